// The choices of the settlement window: the marks of the sub-accounts, kept in the spare
// column of m_varSubAcct and set through the subscriber and fund-source lists, and the
// history of the marked sub-accounts, filled again whenever the marks change.

#include "funds/frmOptLocaFundBal.h"

#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/LibEnv.h"
#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>

// The mark lies one column past the queried ones, at index colCount. A cell that was not set reads
// as 0, not chosen.
int frmOptLocaFundBal::markOf(int subAcctRow) const
{
    return m_varSubAcct.value(m_varSubAcct.colCount, subAcctRow).toInt();
}

// Writes to the raw array, whose row index runs 2 ahead of the one value() and text() take: with
// colCount 2, the mark of row 0 goes to data[2][2], and markOf(0) reads it back.
void frmOptLocaFundBal::setMark(int subAcctRow, bool marked)
{
    m_varSubAcct.data[m_varSubAcct.colCount][subAcctRow + 2] = marked ? 1 : 0;
}

void frmOptLocaFundBal::setLocationMarks(const QString &location, bool marked)
{
    for (int r = 0; r < m_varSubAcct.rowCount; ++r)
        if (m_varSubAcct.text(0, r) == location)
            setMark(r, marked);
}

// One marked sub-account is enough, so a partly marked subscriber counts as selected; one without
// sub-accounts does not.
bool frmOptLocaFundBal::blnLocaSelected(const QString &location) const
{
    for (int r = 0; r < m_varSubAcct.rowCount; ++r)
        if (m_varSubAcct.text(0, r) == location && markOf(r) == 1)
            return true;
    return false;
}

// The current entry is the one with the focus, which need not be selected. The result is empty
// when there is none, and intGetFundSrc then shows an empty list.
QString frmOptLocaFundBal::currentLocation() const
{
    const QListWidgetItem *item = lstComp->currentItem();
    return item ? item->data(kCodeRole).toString() : QString();
}

// Also run by cmdCancel_Click to put the choices back. The marks are set before the lists are
// filled, because both lists take their selection from them.
int frmOptLocaFundBal::intInitForm()
{
    if (intLoadSettleSubAccts(m_varSubAcct) != 0)
        return failAndClose();
    for (int r = 0; r < m_varSubAcct.rowCount; ++r)
        setMark(r, true);
    m_strDate = LIB_GetEnv(1).toString();
    if (intLoadSettleSubscribers(m_varLocaCompLst) != 0)
        return failAndClose();
    // Clearing and filling the list emits selection and current-row signals; with m_filling set,
    // their handlers leave the marks alone and run no query.
    m_filling = true;
    lstComp->clear();
    for (int r = 0; r < m_varLocaCompLst.rowCount; ++r) {
        auto *item = new QListWidgetItem(m_varLocaCompLst.text(1, r), lstComp);
        item->setData(kCodeRole, m_varLocaCompLst.text(0, r));
    }
    selectSubscribers();
    // NoUpdate makes the first subscriber current without selecting it, so the selection just
    // taken from the marks stands.
    if (lstComp->count() > 0)
        lstComp->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    m_filling = false;
    chkAllTime->setChecked(true);
    // The toggled signal is not emitted when the box was ticked already, so the picker is disabled
    // here without relying on it.
    dtpTime->setEnabled(false);
    dtpTime->setDate(QDate::currentDate());
    // The failure has already been through failAndClose, so only the code is passed on.
    if (intGetFundSrc(currentLocation()) != 0)
        return -1;
    updateFundSrcControls();
    return 0;
}

// Each subscriber selected when one of its sub-accounts is marked.
void frmOptLocaFundBal::selectSubscribers()
{
    // intInitForm calls this with the flag already set and still needs it afterwards, so the old
    // value is restored instead of false.
    const bool was = m_filling;
    m_filling = true;
    m_compSelected.clear();
    for (int i = 0; i < lstComp->count(); ++i) {
        QListWidgetItem *item = lstComp->item(i);
        const bool selected = blnLocaSelected(item->data(kCodeRole).toString());
        item->setSelected(selected);
        m_compSelected << selected;
    }
    m_filling = was;
}

// Empties the list first, so an empty location or a failed query leaves no entries of the previous
// subscriber behind.
int frmOptLocaFundBal::intGetFundSrc(const QString &location)
{
    const bool was = m_filling;
    m_filling = true;
    lstFundSrc->clear();
    m_filling = was;
    if (location.isEmpty())
        return 0;
    if (intLoadSubAcctFundSrcs(location, varFund) != 0)
        return failAndClose();
    m_filling = true;
    // The entries come from m_varSubAcct, which holds the marks; varFund supplies only the names.
    // A code not found there gives a negative row and takes its name from the code table.
    for (int r = 0; r < m_varSubAcct.rowCount; ++r) {
        if (m_varSubAcct.text(0, r) != location)
            continue;
        const QString code = m_varSubAcct.text(1, r);
        const int named = intFindCodeRow(varFund, code).toInt();
        auto *item
            = new QListWidgetItem(named >= 0 ? varFund.text(1, named) : strGetFundSrcName(code), lstFundSrc);
        item->setData(kCodeRole, code);
        item->setSelected(markOf(r) == 1);
    }
    m_filling = was;
    return 0;
}

// The signal does not say which entries changed, so each is compared with its last handled state.
// If that was on, on, on and the second is clicked, only entry 1 differs: its sub-accounts lose
// their marks, while the fund sources singled out under the other subscribers are kept.
void frmOptLocaFundBal::lstComp_Changed()
{
    if (m_filling)
        return;
    // A subscriber chosen brings all its sub-accounts, one given up takes them all away.
    for (int i = 0; i < lstComp->count() && i < m_compSelected.size(); ++i) {
        QListWidgetItem *item = lstComp->item(i);
        if (item->isSelected() == m_compSelected[i])
            continue;
        m_compSelected[i] = item->isSelected();
        setLocationMarks(item->data(kCodeRole).toString(), item->isSelected());
    }
    // The marks of the current subscriber may just have changed, so its fund sources are listed
    // again with the new selection.
    if (intGetFundSrc(currentLocation()) != 0)
        return;
    updateFundSrcControls();
    marksChanged();
}

// Writes the selection of the whole list back to the marks of the current subscriber. The
// subscriber list is left alone, so a subscriber whose last fund source is given up stays selected
// and its fund sources can still be chosen again.
void frmOptLocaFundBal::lstFundSrc_Changed()
{
    if (m_filling)
        return;
    const QString location = currentLocation();
    for (int k = 0; k < lstFundSrc->count(); ++k) {
        const QListWidgetItem *item = lstFundSrc->item(k);
        const QString code = item->data(kCodeRole).toString();
        for (int r = 0; r < m_varSubAcct.rowCount; ++r)
            if (m_varSubAcct.text(0, r) == location && m_varSubAcct.text(1, r) == code)
                setMark(r, item->isSelected());
    }
    marksChanged();
}

void frmOptLocaFundBal::setAllFundSrcs(bool selected)
{
    // Holding the flag keeps each entry from reloading the history. It must be dropped before
    // lstFundSrc_Changed, which returns at once while it is set, and which then handles the whole
    // change in one go.
    m_filling = true;
    for (int k = 0; k < lstFundSrc->count(); ++k)
        lstFundSrc->item(k)->setSelected(selected);
    m_filling = false;
    lstFundSrc_Changed();
}

// The marks are changed first and both lists are then redrawn from them; m_filling keeps
// lstComp_Changed out of this.
void frmOptLocaFundBal::cmdCompAll_Click(bool all)
{
    for (int r = 0; r < m_varSubAcct.rowCount; ++r)
        setMark(r, all);
    selectSubscribers();
    if (intGetFundSrc(currentLocation()) != 0)
        return;
    updateFundSrcControls();
    marksChanged();
}

// The result can be dropped because intShowSubAcct has already dealt with a failure.
void frmOptLocaFundBal::marksChanged()
{
    (void)intShowSubAcct();
}

// The settlements are read before the grid is touched and then looked up by sub-account. Marked
// sub-accounts without one still get a row. This also ends a review, which is how the window
// returns to idle after a confirmation or a cancel.
int frmOptLocaFundBal::intShowSubAcct()
{
    WaitPointerScope busy;
    QHash<SubAcct, SerialsSettlement> latest;
    if (intLoadLatestSettlements(latest) != 0)
        return failAndClose();
    {
        SpdRedrawGuard redraw(*spdRecentAcct);
        // New rows reuse the old row numbers, so a selection left over could point the rollback at
        // a different sub-account.
        spdRecentAcct->selectAllRows(false);
        spdRecentAcct->setMaxRows(0);
        for (int r = 0; r < m_varSubAcct.rowCount; ++r) {
            if (markOf(r) != 1)
                continue;
            const SubAcct acct { m_varSubAcct.text(0, r), m_varSubAcct.text(1, r) };
            const auto found = latest.constFind(acct);
            appendHistoryRow(acct, found == latest.constEnd() ? nullptr : &found.value());
        }
    }
    setReviewing(false);
    return 0;
}

// A null latest means not settled yet: the text stands in the prior-balance column, and the other
// amounts, the date and the worker stay empty. recentSettlement and spdRecentAcct_SelChange
// recognise such a row by this.
void frmOptLocaFundBal::appendHistoryRow(const SubAcct &acct, const SerialsSettlement *latest)
{
    SpdGrid *g = spdRecentAcct;
    const int row = g->maxRows() + 1;
    g->setMaxRows(row);
    g->setText(kRecentLoca, row, acct.Location);
    g->setText(kRecentFund, row, acct.FundSrc);
    if (!latest) {
        g->setText(kRecentLocaName, row, strGetLocaName(acct.Location));
        g->setText(kRecentFundName, row, strGetFundSrcName(acct.FundSrc));
        g->setText(kRecentPrior, row, kNotSettledText);
        return;
    }
    // The names that came with the settlement go first; the code tables fill in only where they
    // are empty.
    g->setText(
        kRecentLocaName, row, latest->LocaName.isEmpty() ? strGetLocaName(acct.Location) : latest->LocaName);
    g->setText(kRecentFundName, row,
        latest->FundSrcName.isEmpty() ? strGetFundSrcName(acct.FundSrc) : latest->FundSrcName);
    g->setText(kRecentPrior, row, LIB_CentsText(latest->Prior));
    g->setText(kRecentIn, row, LIB_CentsText(latest->MoneyIn));
    g->setText(kRecentOut, row, LIB_CentsText(latest->Charges));
    g->setText(kRecentBalance, row, LIB_CentsText(latest->Balance));
    g->setText(kRecentDate, row, latest->BalaDate);
    g->setText(kRecentWkr, row, latest->RespWkr);
}

SubAcct frmOptLocaFundBal::recentAcctOf(int row) const
{
    return { spdRecentAcct->text(kRecentLoca, row), spdRecentAcct->text(kRecentFund, row) };
}

// Reads the settlement back from the cells, so the rollback works with what the user saw and not
// with newer data. A row without a date fails before any amount is parsed. After false, shown may
// be only partly filled; its names are not set in either case.
bool frmOptLocaFundBal::recentSettlement(int row, SerialsSettlement &shown) const
{
    shown = SerialsSettlement();
    shown.BalaDate = spdRecentAcct->text(kRecentDate, row);
    shown.RespWkr = spdRecentAcct->text(kRecentWkr, row);
    return !shown.BalaDate.isEmpty() && LIB_DecimalCents(spdRecentAcct->text(kRecentPrior, row), shown.Prior)
        && LIB_DecimalCents(spdRecentAcct->text(kRecentIn, row), shown.MoneyIn)
        && LIB_DecimalCents(spdRecentAcct->text(kRecentOut, row), shown.Charges)
        && LIB_DecimalCents(spdRecentAcct->text(kRecentBalance, row), shown.Balance);
}
