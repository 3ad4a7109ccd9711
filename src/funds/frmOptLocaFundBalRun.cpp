// The commands of the settlement window: pre-processing into the result grid, the
// confirmation of its rows, giving the result up, and the rollback of the history rows
// chosen. Each sub-account is settled or rolled back on its own; a refusal or failure is
// reported for it and the others go on. The confirmation stores all of them with a few
// statements.

#include "funds/frmOptLocaFundBal.h"

#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QDateEdit>

namespace {

// Asked for again at each use: the worker cell of a result row is for display and is not read back
// when the row is settled.
QString workerNo()
{
    return LIB_GetEnv(4).toString();
}

} // namespace

// The result of intPreDeal is not needed here, since it reports its own failure.
void frmOptLocaFundBal::cmdPreDeal_Click()
{
    if (platform::showMessageBox(platform::MsgIcon::Question, QStringLiteral("是否确认进行预处理？"),
            windowTitle(), platform::MsgButtons::OkCancel, platform::MsgButton::Ok)
        != platform::MsgButton::Ok)
        return;
    (void)intPreDeal();
}

// Works from the marks, not from the history rows. One failed read gives up the whole run, and the
// review opens only once the figures of each marked sub-account are in; with nothing marked it
// opens empty.
int frmOptLocaFundBal::intPreDeal()
{
    WaitPointerScope busy;
    // Kept for the confirmation: the date picker stays usable during the review, and moving it
    // must not change the date the reviewed figures are settled under.
    m_strDate = dtpTime->date().toString(QStringLiteral("yyyy-MM-dd"));
    {
        SpdRedrawGuard redraw(*spdDetail);
        spdDetail->setMaxRows(0);
        for (int r = 0; r < m_varSubAcct.rowCount; ++r) {
            if (markOf(r) != 1)
                continue;
            SettleFigures f;
            if (intReadSettleFigures({ m_varSubAcct.text(0, r), m_varSubAcct.text(1, r) }, m_strDate, f) != 0)
                return failAndClose();
            appendDetailRow(f);
        }
    }
    setReviewing(true);
    return 0;
}

// The income and the new balance shown are computed from the figures; the receipts and the books
// amount go into hidden cells as they were read, so that detailFigures can rebuild the same
// figures.
void frmOptLocaFundBal::appendDetailRow(const SettleFigures &f)
{
    SpdGrid *g = spdDetail;
    const int row = g->maxRows() + 1;
    g->setMaxRows(row);
    g->setText(kDetailLocaName, row, strGetLocaName(f.Acct.Location));
    g->setText(kDetailFundName, row, strGetFundSrcName(f.Acct.FundSrc));
    g->setText(kDetailPrior, row, LIB_CentsText(f.Prior));
    g->setText(kDetailIn, row, LIB_CentsText(f.moneyIn()));
    g->setText(kDetailOut, row, LIB_CentsText(f.Charges));
    g->setText(kDetailBalance, row, LIB_CentsText(f.newBalance()));
    g->setText(kDetailWkr, row, workerNo());
    g->setText(kDetailLoca, row, f.Acct.Location);
    g->setText(kDetailFund, row, f.Acct.FundSrc);
    g->setText(kDetailLastDate, row, f.LastDate);
    g->setText(kDetailReceipts, row, LIB_CentsText(f.Receipts));
    g->setText(kDetailBooksOut, row, LIB_CentsText(f.BooksOut));
}

SubAcct frmOptLocaFundBal::detailAcctOf(int row) const
{
    return { spdDetail->text(kDetailLoca, row), spdDetail->text(kDetailFund, row) };
}

// The income and balance cells are not read back, because moneyIn() and newBalance() work them out
// again from the fields set here. An amount of 12345 cents is held as 123.45 and returns as 12345.
SettleFigures frmOptLocaFundBal::detailFigures(int row) const
{
    SettleFigures f;
    f.Acct = detailAcctOf(row);
    f.LastDate = spdDetail->text(kDetailLastDate, row);
    // The cells hold what was read, in two decimals: they read back to the same cents.
    const auto cents = [this, row](int col) {
        Cents c = 0;
        (void)LIB_DecimalCents(spdDetail->text(col, row), c);
        return c;
    };
    f.Prior = cents(kDetailPrior);
    f.Receipts = cents(kDetailReceipts);
    f.BooksOut = cents(kDetailBooksOut);
    f.Charges = cents(kDetailOut);
    return f;
}

// Any answer but 1 leaves the review as it stands. After the run the history is loaded again and
// the review ends whatever the outcomes, so a refused sub-account has to be pre-processed again.
void frmOptLocaFundBal::cmdOk_Click()
{
    if (LIB_MsgBox(QStringLiteral("QCF002")) != 1)
        return;
    subDoBalanceAll();
    (void)intShowSubAcct();
}

// Collects the figures of the rows first and hands them over together with the date fixed by
// intPreDeal. The outcome of a sub-account comes back through the callback: success is silent, the
// others show a message, and nothing is returned to the caller.
void frmOptLocaFundBal::subDoBalanceAll()
{
    WaitPointerScope busy;
    QList<SettleFigures> reviewed;
    for (int row = 1; row <= spdDetail->maxRows(); ++row)
        reviewed << detailFigures(row);
    subSettleSubAccts(reviewed, m_strDate, workerNo(),
        [](const SettleFigures &f, SettleOutcome outcome, const QString &latestDate) {
            switch (outcome) {
            case SettleOutcome::Settled:
                break;
            case SettleOutcome::Changed:
                LIB_MsgBox(strSettleChangedText(f.Acct));
                break;
            case SettleOutcome::BeforeLatest:
                LIB_MsgBox(strSettleBeforeLatestText(f.Acct, latestDate));
                break;
            case SettleOutcome::Failed:
                LIB_ShowError();
                break;
            }
        });
}

// Gives up more than the result: intInitForm also marks all sub-accounts again and puts the date
// back to today, so the earlier choices are lost. intShowSubAcct then closes the review.
void frmOptLocaFundBal::cmdCancel_Click()
{
    if (LIB_MsgBox(QStringLiteral("WCF001")) != 1)
        return;
    WaitPointerScope busy;
    if (intInitForm() != 0)
        return;
    (void)intShowSubAcct();
}

// A row without a settlement never stays chosen; the rollback needs one chosen.
void frmOptLocaFundBal::spdRecentAcct_SelChange()
{
    for (int row : spdRecentAcct->selectedRows())
        if (spdRecentAcct->text(kRecentPrior, row).compare(kNotSettledText, Qt::CaseInsensitive) == 0)
            spdRecentAcct->setRowSelected(row, false);
    spdRecentAcct->viewport()->update();
    // Counted after the rows without a settlement were dropped, so choosing only such rows leaves
    // the command disabled.
    cmdRollBack->setEnabled(!m_reviewing && spdRecentAcct->selectedRowCount() > 0);
}

// Refusals were already reported row by row, so the history is reloaded afterwards to show where
// each sub-account now stands.
void frmOptLocaFundBal::cmdRollBack_Click()
{
    if (LIB_MsgBox(QStringLiteral("WCF006")) != 1)
        return;
    WaitPointerScope busy;
    if (intRollBack() < 0)
        return;
    (void)intShowSubAcct();
}

// Passes on the settlement as the row shows it, so that one that differs by now can be answered
// with Changed. The grid is not refilled inside the loop, which keeps the chosen row numbers
// valid; a message for one row does not stop the next.
int frmOptLocaFundBal::intRollBack()
{
    const QString worker = workerNo();
    for (int row : spdRecentAcct->selectedRows()) {
        const SubAcct acct = recentAcctOf(row);
        SerialsSettlement shown;
        // A row that holds no readable settlement has nothing to roll back and is passed over
        // without a message.
        if (!recentSettlement(row, shown))
            continue;
        switch (enmRollBackSettlement(acct, shown, worker)) {
        case RollbackOutcome::RolledBack:
            break;
        case RollbackOutcome::Changed:
            LIB_MsgBox(strRollbackChangedText(acct));
            break;
        case RollbackOutcome::BooksLater:
            LIB_MsgBox(strRollbackBooksLaterText(acct, shown.BalaDate));
            break;
        case RollbackOutcome::Failed:
            LIB_ShowError();
            break;
        }
    }
    return 0;
}
