// The check-in window's commands that check copies in and out: "全部签收", "全部退签" and
// the check-in of a scanned issue, which runs the same command on the issue it marked.

#include "checkin/CheckAllItems.h"
#include "checkin/frmNewBatch.h"
#include "checkin/frmNewCheck.h"

#include "foundation/ErrorReport.h"
#include "platform/SpdGrid.h"

QList<int> frmNewCheck::lstPickedIssues() const
{
    // Holds zero-based indexes into m_varChkInfo, whichever sheet they come from; another active
    // sheet gives an empty list.
    QList<int> picked;
    const int sheet = spdChkInfo->activeSheet();
    if (sheet != kCardSheet && sheet != kListSheet)
        return picked;
    const int n = m_varChkInfo.rowCount;
    const int was = spdChkInfo->sheet();
    spdChkInfo->setSheet(sheet);
    if (sheet == kCardSheet) {
        // The lower bound of 1 keeps the division and remainder below from dividing by zero.
        const int cols = std::max(1, spdChkInfo->maxCols());
        const QList<QRect> blocks = spdChkInfo->selBlocks();
        const QColor painted = spdChkInfo->selBackColor();
        for (int i = 0; i < n; ++i) {
            // Cards fill the grid row by row and cells count from 1: with 5 columns, issue 7 lies
            // in row 2, column 3.
            const int r = i / cols + 1, c = i % cols + 1;
            // A card counts as picked when it is painted in the selection colour or lies in a
            // selected block, so a pick that is shown by colour alone is found too.
            bool on = spdChkInfo->backColor(c, r) == painted;
            for (const QRect &b : blocks)
                on = on || b.contains(c, r);
            if (on)
                picked << i;
        }
    } else {
        // Rows outside 1..n carry no issue and are dropped before the index is used.
        for (int row : spdChkInfo->selectedRows())
            if (row >= 1 && row <= n)
                picked << row - 1;
    }
    spdChkInfo->setSheet(was);
    return picked;
}

void frmNewCheck::subCheckAllItems(int mode)
{
    const int sheet = spdChkInfo->activeSheet();
    if ((sheet != kCardSheet && sheet != kListSheet) || m_varChkInfo.rowCount == 0)
        return;
    const int was = spdChkInfo->sheet();
    spdChkInfo->setSheet(sheet);
    // The scroll position is read before the command runs, so it can be handed on to the refresh
    // together with the picks.
    const int topRow = spdChkInfo->topRow();
    spdChkInfo->setSheet(was);
    const QList<int> picked = lstPickedIssues();
    // An empty pick is not stopped here: the run then has no issues, and intCheckAllItems still
    // writes its workload row.
    ChkCopyRun run { udtCurLine(), m_strCurLocaCode, m_strMarcRecNo,
        lstPlacesOf(m_varSubInfo, m_strCurLocaCode), {} };
    for (int i : picked)
        run.Issues.append({ m_varChkInfo.text(kIssPeriId, i), m_varChkInfo.text(kIssCoverVol, i),
            m_varChkInfo.text(kIssCoverIssue, i) });
    if (intCheckAllItems(run, mode) != 0) {
        LIB_ShowError();
        return;
    }
    // Indexes stay usable for picking again because the command changes copies and not the order
    // line's issues.
    subRefreshIssuesPicking(picked, topRow);
}

// The result tells whether the key belonged to this group, not whether the command succeeded.
bool frmNewCheck::blnRunIssueCommand(const QString &key)
{
    if (key == QLatin1String("cmdAllCheck"))
        subCheckAllItems(kCheckInCopies);
    else if (key == QLatin1String("cmdAllUnCheck"))
        subCheckAllItems(kUndoCopies);
    else if (key == QLatin1String("cmdDelete"))
        subDeleteVol();
    else if (key == QLatin1String("cmdCombine"))
        subCombineVol();
    else if (key == QLatin1String("cmdPrevious"))
        subMoveVol(1);
    else if (key == QLatin1String("cmdNext"))
        subMoveVol(2);
    else if (key == QLatin1String("cmdNewBatch"))
        cmdNewBatch_Click();
    else
        return false;
    return true;
}

void frmNewCheck::cmdNewBatch_Click()
{
    // The line, the subscriber and the record are handed over before intLoad; the dialog is shown
    // whatever intLoad returns.
    frmNewBatch dialog(this, this);
    dialog.m_strPublcode = m_strCurPublCode;
    dialog.m_strPeriOrdYear = m_strCurOrdYear;
    dialog.m_strAsordNo = m_strCurAsordNo;
    dialog.m_strLocaCode = m_strCurLocaCode;
    dialog.m_strMarcRecNo = m_strMarcRecNo;
    (void)dialog.intLoad();
    dialog.exec();
}
