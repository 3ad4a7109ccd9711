#pragma once
// The claims window "订购催缺": the issues a supplier still owes (due for a claim, all
// missing, gaps in a run) and the subscribers whose check-in is not set up, by supplier,
// year, subscriber, document type, acquisition mode and search text; claims recorded for the
// ticked rows, the claim list printed and a claim letter queued to the chosen supplier.

#include "claims/ClaimsData.h"

#include <QWidget>

class OneCellBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QStringListModel;
class SpdGrid;

class frmNewAskLack : public QWidget
{
public:
    explicit frmNewAskLack(QWidget *parent = nullptr);

    // The option lists filled, the grid set up and the stored list positions restored.
    // Always 0: a list that could not be filled is reported and the window opens without it.
    int intLoad();

    QGroupBox *fraBack[2] = {};
    QLabel *lblTitle[5] = {};
    QListView *lstPubl = nullptr;
    QWidget *picBack[2] = {};
    QComboBox *cmbYear = nullptr, *cmbLoca = nullptr, *cmbDocType = nullptr, *cmbGetMode = nullptr;
    QComboBox *cmbNo = nullptr;
    OneCellBox *txtSearch = nullptr;
    QRadioButton *optShowType[4] = {};
    QPushButton *cmdSearch = nullptr;
    SpdGrid *spdDetail = nullptr;
    QPushButton *cmdSelectAll = nullptr, *cmdDisselect = nullptr, *cmdAsk = nullptr, *cmdPrint = nullptr;
    QPushButton *cmdSendMail = nullptr, *cmdCancel = nullptr;

    DbResult m_varSubLocaList;
    int m_lngLackQty = 0;
    double m_dblLackMoney = 0;

    // The list position of the supplier list; 0 is "<不定>".
    int intPublIndex() const;
    void setPublIndex(int index);
    // The text of the chosen supplier entry.
    QString strPublText() const;
    // The code of the chosen supplier entry; empty for "<不定>" or none.
    QString strPublCode() const;
    // The grid texts (columns 0 to 25) of the ticked rows, in grid order.
    QList<QStringList> tickedRows() const;
    int intShowType() const;

    void cmdSearch_Click();
    void optShowType_Click(int index);
    void cmdSelectAll_Click();
    void cmdDisselect_Click();
    void cmdAsk_Click();
    void cmdPrint_Click();
    void cmdSendMail_Click();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildControls();
    void subInitLackOption();
    void subSetupGrid();
    void subRestoreOptions();
    void subSaveOptions();
    void subPrintLackList();
    void fillGrid(const QVector<LackRow> &rows);
    LackSearchArgs udtSearchArgs() const;
    bool blnAnyOption() const;

    QStringListModel *m_publNames = nullptr;
    QStringList m_publCodes; // behind the supplier entries from 1 on, as the list was filled
};

// Makes the window available to the command dispatcher.
void LIB_RegisterClaimsWindow();
