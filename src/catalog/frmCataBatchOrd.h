#pragma once
// The batch-ordering dialog: the target order catalogue (an unsent one of a distributor or
// a new year batch), the subscriber with a fund source, the copies and the distribution
// places; OK checks them and orders the selected entries of the catalogue window's current
// list, or the received items the gift list handed over.

#include "catalog/BatchOrderData.h"

#include <QDialog>

class frmCataLog;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class SpdGrid;

class frmCataBatchOrd : public QDialog
{
public:
    explicit frmCataBatchOrd(frmCataLog *owner, QWidget *parent = nullptr);

    // 0 the catalogue window's selected entries, 1 the received items in m_udtPresItems;
    // any other value starts no run.
    int m_iSrcFrom = 0;
    // The received items selected in the gift list, set by the gift list with m_iSrcFrom 1.
    QVector<BatchGiftItem> m_udtPresItems;

    QGroupBox *fraBack = nullptr, *frmBack = nullptr;
    QComboBox *cmbPubl = nullptr, *cmbYear = nullptr, *cmbSubscriber = nullptr, *cmbFundSrc = nullptr;
    QRadioButton *optMulu[2] = {};
    QLineEdit *txtYear = nullptr, *txtCounts = nullptr;
    QCheckBox *chkCheck = nullptr;
    SpdGrid *spdDistLoca = nullptr;
    QProgressBar *pbTime = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

    int subFillPublisher();
    int subFillLocaList();
    // One line of the day's batch-order log; 0, or -1 with the error state set.
    int WriteLogFile(const QString &text);

    // The grid's columns.
    static constexpr int kPlaceCol = 1, kCopiesCol = 2, kDeleteCol = 3;

private:
    void subInitDistRow(int row);
    // -1 only the open row, -2 a place twice, 0 a place with copies "0", 1 done (the total
    // written into txtCounts).
    int intCheckDistRows();
    // The first failing check's message, shown; true when every check passed.
    bool blnCheckValues();
    BatchOrderTarget targetValues() const;
    int intBatchOrderCata();
    int intBatchOrderPres();
    // Hides the bar, tells the user the outcome of the run and closes the dialog.
    void closeRun(const BatchOrderRun &run);
    bool startRun(BatchOrderRun &run, int maximum);
    // A run that ends before its last row leaves the dialog open with the user's values.
    void endEarly();

    void onPublChosen();
    void onSubscriberChosen();
    void onModeClicked(int index);
    void onCheckClicked();
    void onPlaceButton(int col, int row);
    void onPlaceChosen(int col, int row);
    void onOk();

    frmCataLog *m_owner;
    DbResult m_varFundSrc; // fund_src_code, fund_src_name
    QString m_strPlaceList; // the subscribers' names, each followed by a tab
};
