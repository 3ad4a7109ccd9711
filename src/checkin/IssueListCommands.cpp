// The check-in window's commands that correct the issue list: delete, merge and move issues,
// and delete every issue of the order line.

#include "checkin/IssueListEdit.h"
#include "checkin/frmNewCheck.h"

#include "foundation/ErrorReport.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

namespace {

// Anything but an explicit Yes counts as a refusal, so the callers below return before they touch
// the database.
bool confirmed(const QString &question, const QString &caption)
{
    return platform::showMessageBox(platform::MsgIcon::Question, question, caption,
               platform::MsgButtons::YesNo, platform::MsgButton::No)
        == platform::MsgButton::Yes;
}

} // namespace

// Works on the picked rows of either sheet. An issue that holds copies is passed over by
// intDeleteIssues rather than reported as an error, so success does not mean that each picked
// issue is gone.
void frmNewCheck::subDeleteVol()
{
    const int sheet = spdChkInfo->activeSheet();
    if ((sheet != kCardSheet && sheet != kListSheet) || m_varChkInfo.rowCount == 0)
        return;
    if (!confirmed(QStringLiteral("是否确认删除选择卷期。"), windowTitle()))
        return;
    // The cover numbers travel with the peri_id because intDeleteIssues writes its log text from
    // them after the issue's row has been deleted.
    QList<ChkIssueRef> issues;
    for (int i : lstPickedIssues())
        issues.append({ m_varChkInfo.text(kIssPeriId, i), m_varChkInfo.text(kIssCoverVol, i),
            m_varChkInfo.text(kIssCoverIssue, i) });
    int deleted = 0;
    if (intDeleteIssues({ udtCurLine(), m_strCurLocaCode, m_strMarcRecNo }, issues, deleted) != 0) {
        LIB_ShowError();
        return;
    }
    spdSubInfo_Click(spdSubInfo->activeCol(), spdSubInfo->activeRow());
}

// Merges a closed range of the list. The order of the rows in m_varChkInfo decides which issue
// comes first and so keeps its peri_id.
void frmNewCheck::subCombineVol()
{
    const int sheet = spdChkInfo->activeSheet();
    if ((sheet != kCardSheet && sheet != kListSheet) || m_varChkInfo.rowCount == 0)
        return;
    if (!confirmed(QStringLiteral("是否确认合并选择卷期。"), windowTitle()))
        return;
    const QList<int> picked = lstPickedIssues();
    if (picked.size() < 2)
        return;
    // The run takes in the unpicked issues between the first and the last pick: rows 2 and 5
    // picked give the four issues 2, 3, 4 and 5. This relies on lstPickedIssues being ascending; a
    // first above the last would leave the run empty.
    QStringList run;
    for (int i = picked.first(); i <= picked.last(); ++i)
        run << m_varChkInfo.text(kIssPeriId, i);
    const ChkMergeStatus status = enmCombineIssues({ udtCurLine(), m_strCurLocaCode, m_strMarcRecNo }, run);
    switch (status) {
    case ChkMergeStatus::Merged:
        spdSubInfo_Click(spdSubInfo->activeCol(), spdSubInfo->activeRow());
        break;
    case ChkMergeStatus::Failed:
        LIB_ShowError();
        break;
    case ChkMergeStatus::TooFew:
        break;
    // Reached by WrongType and HasCopies, the two statuses strMergeMessage has a text for.
    default:
        platform::showMessageBox(platform::MsgIcon::Information, strMergeMessage(status), windowTitle());
        break;
    }
}

// Mode 1 moves the issue one place towards the start of the list, other values one place towards
// its end.
void frmNewCheck::subMoveVol(int mode)
{
    const int sheet = spdChkInfo->activeSheet();
    const int n = m_varChkInfo.rowCount;
    if ((sheet != kCardSheet && sheet != kListSheet) || n == 0)
        return;
    // The grid's properties are read from the sheet that is set, so the active one is set for
    // reading and the former one put back before the early returns below.
    const int was = spdChkInfo->sheet();
    spdChkInfo->setSheet(sheet);
    const int cols = std::max(1, spdChkInfo->maxCols());
    int p = 0;
    if (sheet == kCardSheet) {
        // Cards fill the sheet row by row. With 5 columns, row 2 and column 3 give (2 - 1) * 5 + 3
        // = 8, the eighth issue.
        p = (spdChkInfo->activeRow() - 1) * cols + spdChkInfo->activeCol();
    } else {
        const QList<int> rows = spdChkInfo->selectedRows();
        p = rows.isEmpty() ? 0 : rows.first();
    }
    spdChkInfo->setSheet(was);
    // Without a selected row p is 0, and an empty card behind the last issue gives a p above n.
    if (p < 1 || p > n)
        return;
    const int q = mode == 1 ? p - 1 : p + 1;
    if (q < 1 || q > n)
        return;
    int f = 0;
    // p and q count from 1, the rows of m_varChkInfo from 0.
    if (intMoveIssue(
            udtCurLine(), m_varChkInfo.text(kIssPeriId, p - 1), m_varChkInfo.text(kIssPeriId, q - 1), f)
        != 0) {
        LIB_ShowError();
        return;
    }
    spdSubInfo_Click(spdSubInfo->activeCol(), spdSubInfo->activeRow());
    // f is 0 when one of the two issues no longer exists, and rowCount is read afresh because the
    // click may have changed the list.
    if (f < 1 || f > m_varChkInfo.rowCount)
        return;
    SpdRedrawGuard noDraw(*spdChkInfo);
    spdChkInfo->setSheet(sheet);
    if (sheet == kCardSheet) {
        const int c = std::max(1, spdChkInfo->maxCols());
        const QColor painted = spdChkInfo->selBackColor();
        spdChkInfo->clearSelection();
        for (int r = 1; r <= spdChkInfo->maxRows(); ++r)
            for (int k = 1; k <= c; ++k)
                spdChkInfo->setBackColor(k, r, Qt::white);
        // The reverse of the card formula above: with 5 columns, f = 8 gives row 2, column 3, and
        // f = 10 gives row 2, column 5 instead of column 0.
        const int row = (f + c - 1) / c, col = f % c == 0 ? c : f % c;
        spdChkInfo->setActiveCell(col, row);
        spdChkInfo->addSelBlock(col, row, col, row);
        spdChkInfo->setBackColor(col, row, painted);
    } else {
        spdChkInfo->selectAllRows(false);
        spdChkInfo->setActiveCell(1, f);
        spdChkInfo->setRowSelected(f, true);
    }
    spdChkInfo->setSheet(was);
    m_strCurPeriId = m_varChkInfo.text(kIssPeriId, f - 1);
}

void frmNewCheck::subDeleteAllVol()
{
    if (spdSubInfo->maxRows() == 0)
        return;
    if (!confirmed(QStringLiteral("是否确认删除所有卷期信息。"), windowTitle()))
        return;
    if (intDeleteAllIssues({ udtCurLine(), m_strCurLocaCode, m_strMarcRecNo }) != 0) {
        LIB_ShowError();
        return;
    }
    spdSubInfo_Click(spdSubInfo->activeCol(), spdSubInfo->activeRow());
}

// Clicks the order line again at the end instead of the subscriber, whose row has just been
// deleted.
void frmNewCheck::subDeleteSubscriber()
{
    if (spdSubInfo->maxRows() == 0 || m_strCurLocaCode.isEmpty())
        return;
    if (!confirmed(QStringLiteral("是否确认删除选择订户。"), windowTitle()))
        return;
    switch (enmDeleteSubscriber(udtCurLine(), m_strCurLocaCode)) {
    case ChkSubDeleteStatus::HasCopies:
        platform::showMessageBox(platform::MsgIcon::Warning,
            QStringLiteral("该订户已有签收信息，不可删除。"), windowTitle(), platform::MsgButtons::Ok,
            platform::MsgButton::Ok);
        return;
    case ChkSubDeleteStatus::Failed:
        LIB_ShowError();
        return;
    case ChkSubDeleteStatus::Deleted:
        break;
    }
    spdMarcInfo_Click(spdMarcInfo->activeCol(), spdMarcInfo->activeRow());
}
