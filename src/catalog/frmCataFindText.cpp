/*
 * Feeds the base find dialog with the cells of the owner's current title list, starting from its
 * active row, and passes a hit on to the owner.
 */
#include "catalog/frmCataFindText.h"

#include "catalog/CatalogueTools.h"
#include "catalog/frmCataList.h"
#include "catalog/frmCataLog.h"
#include "platform/SpdGrid.h"

frmCataFindText::frmCataFindText(frmCataLog *owner)
    : FindTextDialog(owner, QStringLiteral("frmCataFindText"))
    , m_owner(owner)
{
}

int frmCataFindText::intFindRow(const QString &value, bool down, bool whole, bool caseBox)
{
    frmCataList *list = m_owner->m_frmCurCataList;
    // Title rows count from 1, so 0 stands for no hit.
    if (!list)
        return 0;
    SpdGrid *g = list->spdBookInfo;
    return intFindCellText([g](int c, int r) { return g->text(c, r); }, g->maxRows(), g->maxCols(), value,
        down, whole, caseBox, g->activeRow());
}

void frmCataFindText::showFound(int row)
{
    m_owner->m_intSpdPos = row;
    m_owner->subLocate(row, 0);
}
