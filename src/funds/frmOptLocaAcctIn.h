#pragma once
// The fund-receipts window "经费到款管理": the money each subscriber received per fund
// source, by subscriber and date range, and the latest serials settlement of every
// sub-account, one list shown at a time and either printed; in the receipts view a receipt
// is entered, changed or deleted, its sub-account's balance moving with it.

#include "foundation/LibDb.h"
#include "funds/AcctInData.h"

#include <QDate>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class SpdGrid;

// The two views of cboView.
enum AcctInView { kViewReceipts = 0, kViewSettlements = 1 };

// m_intEditMode: nothing loaded, a new receipt being entered, a listed receipt loaded.
enum AcctInEditMode { kEditNone = 0, kEditNew = 1, kEditLoaded = 2 };

// Columns of the receipts grid.
enum AcctInGridCol {
    kGiLocaName = 1,
    kGiFundSrcName,
    kGiAmount,
    kGiDate,
    kGiRemark,
    kGiWorker,
    kGiColCount = kGiWorker,
};

// Columns of the settlements grid.
enum RecentGridCol {
    kGrLocaName = 1,
    kGrFundSrcName,
    kGrPrior,
    kGrIn,
    kGrOut,
    kGrBalance,
    kGrDate,
    kGrWorker,
    kGrColCount = kGrWorker,
};

// The elements of txtLocaAcctIn.
enum AcctInField { kTxtLoca = 0, kTxtAmount = 1, kTxtRemark = 2 };

class frmOptLocaAcctIn : public QWidget
{
    Q_OBJECT
public:
    explicit frmOptLocaAcctIn(QWidget *parent = nullptr);

    // Form_Load: the lists and choices prepared and both grids filled, the range pickers on
    // today. 0, or -1 when the window cannot open (a failed query reported, a failed
    // subscriber list left pending).
    int intLoad();
    // The subscriber and view lists filled, every subscriber and every date chosen, the
    // receipts view shown. 0, or -1.
    int intInitForm();
    // Both queries run again and both grids refilled; in the receipts view the first
    // receipt loaded. 0, or -1 after the failure was reported.
    int intShowSpread();

    QGroupBox *fraBack[4] = {};
    QComboBox *cboLoca = nullptr;
    QCheckBox *chkAllLoca = nullptr;
    QCheckBox *chkAllTime = nullptr;
    QDateEdit *dtpFromTime = nullptr;
    QDateEdit *dtpToTime = nullptr;
    QComboBox *cboView = nullptr;
    QPushButton *cmdView = nullptr;
    QLineEdit *txtLocaAcctIn[3] = {};
    QComboBox *cboFundSrc = nullptr;
    QDateEdit *dtpArriDate = nullptr;
    QStackedWidget *m_grids = nullptr;
    SpdGrid *spdLocaAcctIn = nullptr;
    SpdGrid *spdRecentAcct = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;

    DbResult m_varAcctIn; // the receipts of the last refresh
    DbResult m_varRecentAcct; // the settlements of the last refresh
    DbResult m_varFundSrc; // the fund-source list of the edit area
    int m_intEditMode = kEditNone;
    // The workstation's date, for the receipt date of a new receipt and the empty edit area.
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };

    void cboView_Click();
    void chkAllLoca_Click();
    void chkAllTime_Click();
    void cboLoca_Click();
    void cmdView_Click();
    void cmdPrint_Click();
    void cmdNew_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void subReceiptChanged();
    // Loads the receipt of grid row `row` into the edit area; the header row loads nothing.
    void spdLocaAcctIn_Click(int col, int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void setUpGrids();
    void fillReceipts();
    void fillSettlements();
    // The subscriber chosen in cboLoca; empty when "所有订户" is ticked or none is chosen.
    QString strChosenLocation() const;
    bool blnReceiptsView() const;
    // Amount, remark and subscriber emptied, no fund source chosen, the date today.
    void subClearEditArea();
    // New is offered in the receipts view while one subscriber is chosen.
    void subSetNewState();
    // The receipt of grid row `row` into the edit area; false after a failed read of its
    // fund sources was reported and the window unloaded.
    bool blnLoadReceipt(int row);
    // The fund sources into cboFundSrc, in list order; false after the failed read was
    // reported and the window unloaded.
    bool blnFillFundSrc(const QString &location, bool inUseOnly);
    void closeOnFailure();

    bool m_blnPreparing = false; // the view commands of the preparation wait for its one refresh
    QString m_strNewLocation; // the subscriber New loaded the fund sources of
    ReceiptKey m_udtLoaded; // the receipt loaded into the edit area
    Cents m_lngLoadedCents = 0;
};
