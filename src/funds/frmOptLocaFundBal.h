#pragma once
// The settlement window "经费结算": the sub-accounts chosen by subscriber and fund source,
// the latest serials settlement of each, the settlement pre-processed up to a date for
// review and then confirmed, and the rollback of chosen latest settlements. Every row of
// both grids names its sub-account in hidden cells, so a command acts on the sub-account of
// each row whatever the choices became since.

#include "funds/SettlementData.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class SpdGrid;

// Columns of the history grid spdRecentAcct.
enum RecentAcctCol {
    kRecentLocaName = 1,
    kRecentFundName = 2,
    kRecentPrior = 3, // or kNotSettledText
    kRecentIn = 4,
    kRecentOut = 5,
    kRecentBalance = 6,
    kRecentDate = 7,
    kRecentWkr = 8,
    kRecentLoca = 9, // hidden: the sub-account
    kRecentFund = 10,
    kRecentColCount = 10,
};

// Columns of the result grid spdDetail.
enum DetailCol {
    kDetailLocaName = 1,
    kDetailFundName = 2,
    kDetailPrior = 3,
    kDetailIn = 4,
    kDetailOut = 5,
    kDetailBalance = 6,
    kDetailWkr = 7,
    kDetailLoca = 8, // hidden: the sub-account and what its figures were read from
    kDetailFund = 9,
    kDetailLastDate = 10,
    kDetailReceipts = 11,
    kDetailBooksOut = 12,
    kDetailColCount = 12,
};

inline const QString kNotSettledText = QStringLiteral("未进行过结算");

class frmOptLocaFundBal : public QWidget
{
public:
    explicit frmOptLocaFundBal(QWidget *parent = nullptr);

    // Loading: the choices and the history. Non-zero when a query failed, the failure left
    // pending for the caller to report (no window is then opened).
    int intLoad();

    QGroupBox *fraChoice = nullptr, *fraDate = nullptr;
    // the subscribers, each item carrying its location code
    QListWidget *lstComp = nullptr;
    // the current subscriber's sub-accounts, each item carrying its fund-source code
    QListWidget *lstFundSrc = nullptr;
    QPushButton *cmdCompAll = nullptr, *cmdCompUnAll = nullptr;
    QPushButton *cmdFundSrcAll = nullptr, *cmdFundSrcUnAll = nullptr;
    QCheckBox *chkAllTime = nullptr;
    QDateEdit *dtpTime = nullptr;
    QLabel *lblTitle = nullptr;
    QPushButton *cmdPreDeal = nullptr, *cmdOk = nullptr, *cmdCancel = nullptr;
    QPushButton *cmdRollBack = nullptr, *cmdExit = nullptr;
    SpdGrid *spdRecentAcct = nullptr;
    SpdGrid *spdDetail = nullptr;

    // Every sub-account of the subscribers: location, fund_src_code; the spare column holds
    // each one's mark (1 chosen, 0 not).
    DbResult m_varSubAcct;
    DbResult m_varLocaCompLst; // location, location_name
    DbResult varFund; // the current subscriber's fund sources: fund_src_code, fund_src_name
    QString m_strDate; // the settlement date, set by pre-processing

    static constexpr int kCodeRole = Qt::UserRole;

    // The choices as at load: every sub-account marked, today's date. -1 after a failed
    // query, reported (and the window closed) once the window is open.
    int intInitForm();
    // The history of the marked sub-accounts, and the idle state.
    int intShowSubAcct();
    // The subscriber's fund sources into lstFundSrc.
    int intGetFundSrc(const QString &location);
    // The figures of every marked sub-account up to the picker's date, for review.
    int intPreDeal();
    // The settlement of every reviewed row, each sub-account on its own.
    void subDoBalanceAll();
    // The rollback of every selected history row, each on its own; then the history.
    int intRollBack();

    // The sub-account that a history or result row stands for.
    SubAcct recentAcctOf(int row) const;
    SubAcct detailAcctOf(int row) const;
    // The figures that a result row shows and was read with.
    SettleFigures detailFigures(int row) const;
    // The settlement a history row shows; false for a row without one.
    bool recentSettlement(int row, SerialsSettlement &shown) const;
    bool reviewing() const { return m_reviewing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void initGrids();
    void connectControls();
    // Reports the pending failure and closes the window; -1.
    int failAndClose();
    void setReviewing(bool on);
    void updateFundSrcControls();

    // marks
    int markOf(int subAcctRow) const;
    void setMark(int subAcctRow, bool marked);
    void setLocationMarks(const QString &location, bool marked);
    bool blnLocaSelected(const QString &location) const;
    QString currentLocation() const;
    void selectSubscribers();
    void lstComp_Changed();
    void lstFundSrc_Changed();
    void setAllFundSrcs(bool selected);
    void cmdCompAll_Click(bool all);
    void marksChanged();

    // commands
    void cmdPreDeal_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdRollBack_Click();
    void spdRecentAcct_SelChange();
    void appendHistoryRow(const SubAcct &acct, const SerialsSettlement *latest);
    void appendDetailRow(const SettleFigures &f);

    QStackedWidget *m_grids = nullptr;
    QList<bool> m_compSelected; // each subscriber's selection as last handled
    bool m_filling = false; // lists changed by the window itself
    bool m_loaded = false;
    bool m_reviewing = false;
};
