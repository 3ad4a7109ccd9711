// The issue window's sheets and the commands that belong to them: the copy counts spread
// over the places, the check-in date of a place, the claims, the priority readers and
// their notices, and the contents page.
#include "checkin/frmNewDetail.h"
#include "checkin/frmNewModifyDate.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/OptionVars.h"
#include "foundation/TextHelpers.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "shell/WebPages.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Shared title of the message boxes this window shows.
const QString kCaption = QStringLiteral("签收信息");

// A count of copies typed into a total box: digits only; an empty box counts as none.
bool blnCountTyped(const QString &text)
{
    // The loop has nothing to object to in an empty or blank text, so clearing a box is a valid
    // edit. A sign or a decimal point fails: "-3" and "1.5" are both refused.
    for (const QChar c : text.trimmed())
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// An empty or blank text makes toInt fail and so gives 0, which fits blnCountTyped letting it
// pass.
int numberIn(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The text is stored with claims and notices as it comes; cmdAslack_Click takes its first ten
// characters as a yyyy-MM-dd date.
QString serverToday()
{
    return LIB_GetEnv(1).toString();
}

} // namespace

// --- copy counts -----------------------------------------------------------------------

void frmNewDetail::txtChkNewQty_Change()
{
    // Box, up-down and column must belong together: spreadTotal takes the limit from the up-down
    // and writes the shares into the column.
    spreadTotal(txtChkNewQty, udChkNewQty, kCpCheckIn);
}

void frmNewDetail::txtUnChkNewQty_Change()
{
    spreadTotal(txtUnChkNewQty, udUnChkNewQty, kCpUndo);
}

void frmNewDetail::spreadTotal(QLineEdit *box, QSpinBox *ud, int col)
{
    // a text that is no count is not spread: the end of the edit refuses it
    if (m_blnSpreading || !blnCountTyped(box->text()))
        return;
    // Raised before the box, the cells and the up-down are written, since a change handler set off
    // by these writes would start a second spread inside this one. Lowered on the last line, so a
    // return added in between must lower it too.
    m_blnSpreading = true;
    // With a maximum of 5, a typed 12 turns into 5 in the box, and the number read back below is 5
    // as well.
    if (numberIn(box->text()) > ud->maximum())
        box->setText(QString::number(ud->maximum()));
    // a negative total takes nothing, as the up-downs count from 0
    const int n = std::max(0, numberIn(box->text()));
    spdItemInfo->setSheet(kCopiesSheet);
    // One limit for each row, row r at index r - 1. A locked cell gets 0, so that no copy falls on
    // it but the list still lines up with the rows.
    QList<int> limits;
    for (int r = 1; r <= spdItemInfo->maxRows(); ++r) {
        const bool open = !spdItemInfo->isLocked(col, r);
        limits << (open ? int(spdItemInfo->cellFormat(col, r).maximum) : 0);
    }
    const QList<std::optional<int>> cells = lstSpreadTotal(n, limits);
    for (int r = 1; r <= spdItemInfo->maxRows(); ++r) {
        // An entry without a value blanks its cell, which is different from an entry of 0, written
        // as "0".
        const std::optional<int> &v = cells[r - 1];
        spdItemInfo->setText(col, r, v ? QString::number(*v) : QString());
    }
    ud->setValue(std::min(n, ud->maximum()));
    m_blnSpreading = false;
}

void frmNewDetail::checkTotalTyped(QLineEdit *box, const QString &caption)
{
    // Kept before the box is restored, as the message quotes the refused text. m_strTotalBefore
    // holds the last good text at 0 for the check-in box and at 1 for the undo box.
    const QString typed = box->text();
    if (blnCountTyped(typed))
        return;
    // the box first (spread again as it was), so that an end of the edit the box raises
    // meanwhile finds a count
    box->setText(m_strTotalBefore[box == txtChkNewQty ? 0 : 1]);
    warn(LIB_CopiesRefusedText(
        QStringLiteral("订户【%1】的%2").arg(strGetLocaName(m_strLocaCode), caption), typed, 0, -1));
}

void frmNewDetail::refuseCellCount(int col, int row, const QString &typed)
{
    // The cell text and cell format read below come from the sheet chosen here.
    spdItemInfo->setSheet(kCopiesSheet);
    if (col != kCpCheckIn && col != kCpUndo)
        return;
    // Row 0 is the heading row, so text(col, 0) puts the column's own title into the message.
    const QString whose
        = QStringLiteral("订户【%1】在分配地【%2】的%3")
              .arg(strGetLocaName(m_strLocaCode), spdItemInfo->text(kCpName, row), spdItemInfo->text(col, 0));
    warn(LIB_CopiesRefusedText(whose, typed, 0, int(spdItemInfo->cellFormat(col, row).maximum)));
}

// --- check-in date ---------------------------------------------------------------------

void frmNewDetail::cmdModifyDate_Click()
{
    spdItemInfo->setSheet(kCopiesSheet);
    const int row = spdItemInfo->activeRow();
    // No active row and a place without a check-in date both leave this empty and end in the same
    // refusal.
    const QString old = row >= 1 && row <= spdItemInfo->maxRows()
        ? strFirstCheckInDate(spdItemInfo->text(kCpDates, row))
        : QString();
    if (old.isEmpty()) {
        warn(QStringLiteral("不能修改该签收日期。"));
        return;
    }
    // The dialog's answer comes back in this member, and exec's result is not looked at. Without
    // the clearing, a date left by an earlier call would be saved again after a cancel.
    m_strNewDate.clear();
    frmNewModifyDate dlg(m_strNewDate, this);
    dlg.lblOldDate->setText(old);
    dlg.dtpNewDate->setDate(QDate::currentDate());
    dlg.exec();
    if (m_strNewDate.isEmpty())
        return;
    // The database goes first: when it fails, the cell still shows the date that is stored.
    if (intChangeCheckInDate(m_strPeriId, m_strLocaCode, spdItemInfo->text(kCpPlace, row), m_strNewDate)
        != 0) {
        LIB_ShowError();
        return;
    }
    spdItemInfo->setText(kCpDates, row, m_strNewDate);
}

// --- sheets ----------------------------------------------------------------------------

void frmNewDetail::spdItemInfo_SheetChanged(int, int newSheet)
{
    // The range test relies on the four sheet constants running without a gap from kCopiesSheet to
    // kContentsSheet.
    if (newSheet < kCopiesSheet || newSheet > kContentsSheet)
        return;
    spdItemInfo->setActiveSheet(newSheet);
    wbCcc->setVisible(newSheet == kContentsSheet);
    // a new issue not saved yet has no claims, readers or page of its own
    const bool stored = blnIssueStored();
    // The date button depends on the sheet alone; cmdModifyDate_Click itself refuses a place that
    // has no date.
    cmdModifyDate->setEnabled(newSheet == kCopiesSheet);
    cmdAslack->setEnabled(newSheet == kClaimsSheet && stored);
    cmdFirstRead->setEnabled(newSheet == kReadersSheet && stored);
    // Lists are read anew at each call, so the claim and notice commands call this handler
    // directly to refresh their sheet.
    if (newSheet == kClaimsSheet)
        loadClaims();
    else if (newSheet == kReadersSheet)
        loadReaders();
    else if (newSheet == kContentsSheet)
        openContentsPage();
}

void frmNewDetail::loadClaims()
{
    spdItemInfo->setSheet(kClaimsSheet);
    if (!blnIssueStored()) {
        spdItemInfo->setMaxRows(0);
        return;
    }
    DbResult rows;
    // Read before the rows are cleared, so that a failed read leaves the former list on the sheet.
    if (intLoadIssueClaims(m_strPeriId, m_strLocaCode, rows) != 0) {
        LIB_ShowError();
        return;
    }
    SpdRedrawGuard noDraw(*spdItemInfo);
    // Going through 0 rows keeps the previous list's rows from being carried into the new one.
    spdItemInfo->setMaxRows(0);
    spdItemInfo->setMaxRows(rows.rowCount);
    // The result counts from 0 and the grid from 1: result column 0 of row 0 lands in cell (1, 1).
    for (int r = 0; r < rows.rowCount; ++r)
        for (int c = 0; c < 4; ++c)
            spdItemInfo->setText(c + 1, r + 1, rows.text(c, r));
}

void frmNewDetail::loadReaders()
{
    spdItemInfo->setSheet(kReadersSheet);
    if (!blnIssueStored()) {
        // List and rows are emptied together, because cmdFirstRead_Click finds a reader's code by
        // row number.
        m_varReaderInfo.clear();
        spdItemInfo->setMaxRows(0);
        return;
    }
    QList<IssueReader> readers;
    if (intLoadIssueReaders(m_strMarcRecNo, m_strPeriId, m_strLocaCode, readers) != 0) {
        LIB_ShowError();
        return;
    }
    // Replaced only after a good read; on failure the old list still matches the old rows.
    m_varReaderInfo = readers;
    SpdRedrawGuard noDraw(*spdItemInfo);
    spdItemInfo->setMaxRows(0);
    spdItemInfo->setMaxRows(int(readers.size()));
    for (int i = 0; i < readers.size(); ++i) {
        const IssueReader &rd = readers[i];
        const int r = i + 1;
        // The order here is the order of sheet columns 1 to 5.
        const QString cells[] = { rd.Name, rd.Email, rd.Tele, rd.Postcode, rd.Address };
        for (int c = 0; c < 5; ++c)
            spdItemInfo->setText(c + 1, r, cells[c]);
        // Column 6 is ticked as soon as one notice date exists, and column 7 lists the dates
        // joined by commas.
        spdItemInfo->setValue(6, r, rd.NoticeDates.isEmpty() ? 0 : 1);
        spdItemInfo->setText(7, r, rd.NoticeDates.join(u','));
        for (int c = 1; c <= 7; ++c)
            spdItemInfo->setLocked(c, r, true);
    }
    // The first reader starts out selected, so the notice command has someone to work on without a
    // click.
    if (!readers.isEmpty()) {
        spdItemInfo->setActiveCell(1, 1);
        spdItemInfo->setRowSelected(1, true);
    }
}

void frmNewDetail::openContentsPage()
{
    if (!blnIssueStored()) {
        m_urlPage.clear();
        lblCccUrl->setText(QStringLiteral("新增卷期保存后才有目次信息。"));
        return;
    }
    // The four setting names are paired by position with the ISSN, year, volume and issue that
    // follow.
    m_urlPage = urlContentsPage(g_strCCCBaseUrl, { g_strCCCIssn, g_strCCCYear, g_strCCCVol, g_strCCCIssue },
        m_strIssn, m_strPeriYear, m_strPeriVol, m_strPeriIssue);
    lblCccUrl->setText(m_urlPage.toString(QUrl::FullyEncoded));
    // The address is already on the label at this point, so the user can still read one that is
    // refused.
    if (!blnOpensInBrowser(m_urlPage)) {
        warn(QStringLiteral("目次信息的网址“%1”不是 http 或 https 地址，不能打开。").arg(g_strCCCBaseUrl));
        return;
    }
    LIB_OpenWebPage(m_urlPage);
}

// --- claim and reader notice -----------------------------------------------------------

void frmNewDetail::cmdAslack_Click()
{
    if (!blnIssueStored())
        return;
    const QString today = serverToday();
    ClaimIssueState issue;
    // The up-down's upper limit, not the number typed in it, is taken as the missing copies.
    issue.MissingCopies = udChkNewQty->maximum();
    issue.FinishFlag = m_varPeriInfo.text(kPeriFinish, 0);
    issue.AslackDate = m_varPeriInfo.text(kPeriAslack, 0);
    ClaimSettings settings;
    if (intLoadClaimSettings({ m_strPublcode, m_strPeriOrdYear, m_strAsordNo }, settings) != 0) {
        LIB_ShowError();
        return;
    }
    // Read from the database again, so the verdict rests on the stored claims and not on what the
    // sheet shows.
    DbResult claims;
    if (intLoadIssueClaims(m_strPeriId, m_strLocaCode, claims) != 0) {
        LIB_ShowError();
        return;
    }
    issue.ClaimCount = claims.rowCount;
    // The last row is taken as the latest claim, so intLoadIssueClaims must return the claims
    // oldest first.
    issue.LatestClaimDate = claims.rowCount > 0 ? claims.text(0, claims.rowCount - 1) : QString();
    const QDate day = QDate::fromString(today.left(10), QStringLiteral("yyyy-MM-dd"));
    // Verdicts other than Due share one message; nothing has been written at this point.
    if (udtClaimVerdict(issue, settings, day) != ClaimVerdict::Due) {
        warn(QStringLiteral("不符合催缺条件，不能够催缺。"));
        return;
    }
    if (intRecordClaim(m_strPeriId, m_strLocaCode, issue.MissingCopies, today, g_strUserNo) != 0) {
        LIB_ShowError();
        return;
    }
    spdItemInfo_SheetChanged(kClaimsSheet, kClaimsSheet);
    inform(QStringLiteral("订购催缺通知发送成功。"));
}

void frmNewDetail::cmdFirstRead_Click()
{
    if (!blnIssueStored())
        return;
    // selectedRows must be asked of the readers sheet, whose row r belongs to entry r - 1 of
    // m_varReaderInfo.
    spdItemInfo->setSheet(kReadersSheet);
    QStringList codes;
    for (const int r : spdItemInfo->selectedRows())
        if (r >= 1 && r <= m_varReaderInfo.size())
            codes << m_varReaderInfo[r - 1].Code;
    if (codes.isEmpty()) {
        warn(QStringLiteral("至少选择一个以上优先阅览者。"));
        return;
    }
    int recorded = 0;
    const int status = intRecordReaderNotices(m_strPeriId, m_strLocaCode, codes, serverToday(), recorded);
    if (status != 0) {
        LIB_ShowError();
        return;
    }
    // Reloads the readers, so that the notice columns are filled from what is now stored.
    spdItemInfo_SheetChanged(kReadersSheet, kReadersSheet);
    inform(QStringLiteral("优先阅览通知发送成功。"));
}
