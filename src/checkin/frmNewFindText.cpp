/*
 * Ties the shared find dialog to the check-in window's title grid: a search starts from the active
 * row, and a hit becomes the only selected row before the window's own click handler runs on it.
 */
#include "checkin/frmNewFindText.h"

#include "checkin/frmNewCheck.h"
#include "platform/SpdGrid.h"

frmNewFindText::frmNewFindText(frmNewCheck *owner)
    : FindTextDialog(owner, QStringLiteral("frmNewFindText"))
    , m_owner(owner)
{
    setWindowFlag(Qt::Tool);
}

int frmNewFindText::intFindRow(const QString &value, bool down, bool whole, bool caseBox)
{
    return m_owner->intFindText(value, down ? 1 : 0, whole, caseBox, m_owner->spdMarcInfo->activeRow());
}

void frmNewFindText::showFound(int row)
{
    SpdGrid *g = m_owner->spdMarcInfo;
    g->selectAllRows(false);
    g->setRowSelected(row, true);
    g->setActiveCell(1, row);
    g->showCell(1, row);
    m_owner->spdMarcInfo_Click(1, row);
}
