#pragma once
// The subscriber editor "订户信息": a new subscriber of the current title's order line, or a
// change of one, with its fund lines and distribution places; the copies are the total of
// the fund lines, split over the places. Saving writes the lines afresh in one transaction
// and moves the received copies of a replaced place (SubscriberSave.h).

#include "checkin/SubscriberSave.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class SpdGrid;
class frmNewCheck;

class frmNewSubInfo : public QDialog
{
public:
    // The fund grid's and the place grid's columns.
    static constexpr int kFundSrc = 1, kFundQty = 2, kFundAmt = 3, kFundRemark = 4, kFundDel = 5;
    static constexpr int kDistLoca = 1, kDistQty = 2, kDistLabel = 3, kDistDel = 4;

    explicit frmNewSubInfo(QWidget *parent = nullptr);

    int m_intType = 1; // 1 new subscriber, 2 change m_strLocaCode
    QString m_strPublcode, m_strPeriOrdYear, m_strAsordNo, m_strLocaCode;
    // The check-in window shown afresh after a save; none in a test of the dialog alone.
    frmNewCheck *m_frmCheck = nullptr;

    QComboBox *cmbLoca = nullptr;
    QLineEdit *txtQty = nullptr;
    QLineEdit *txtRegion = nullptr;
    QLineEdit *txtRemark = nullptr;
    SpdGrid *spdFund = nullptr;
    SpdGrid *spdDistLoca = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    DbResult m_varFundSrc;
    StoredSubscriber m_varStored;
    QStringList m_strOldDistLoca; // slot r - 1: the stored place of place row r
    QStringList m_strNewDistLoca; // slot r - 1: where its received copies move, empty for none

    // Loads the dialog for the fields set (Form_Load); the failure of a read is reported and
    // the dialog keeps what was filled.
    void subLoad();
    // The input as the save takes it.
    SubscriberEdit udtEdit() const;
    void cmdOk_Click();

private:
    void cmbLoca_Click(int index);
    void onFundPicked(int col, int row);
    void onFundButton(int col, int row);
    void onPlacePicked(int col, int row);
    void onPlaceButton(int col, int row);
    void setFundRows(int rows);
    void setPlaceRows(int rows);
    void appendFundRow();
    void appendPlaceRow();
    // The received copies at the stored place of row `row`; -1 after a reported failure.
    int intReceivedAtRow(int row);
    void message(const QString &text);
    // A copies count refused by its cell: the worker is told whose count, what was typed and
    // what the cell takes.
    void refuseCopies(const QString &whose, const QString &typed);
    QString chosenLocation() const;

    QString m_strFundList;
    QString m_strLocaList;
    int m_intStoredPlaces = 0;
};

// The check-in window's subscriber commands open the editor through this.
void LIB_OpenSubscriberEditor(frmNewCheck *check, int type, const ChkLineKey &line, const QString &location);
