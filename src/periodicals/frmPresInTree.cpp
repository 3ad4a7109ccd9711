/*
 * Builds a two-level tree of gift and exchange partners and turns a click on a node into a listing
 * of that unit's items. Building and clicking share one key convention: two letters for the
 * branch, then the unit code. A click sets the host window's tools, loads the rows and puts them
 * into the host's editor, which must exist by then.
 */
#include "periodicals/frmPresInTree.h"

#include "foundation/ErrorReport.h"
#include "periodicals/PresData.h"
#include "periodicals/frmPresInDetail.h"
#include "periodicals/frmPresInList.h"
#include "platform/DockFrame.h"

#include <QApplication>
#include <QTreeWidget>

frmPresInTree::frmPresInTree(frmPresInList *host, QWidget *parent)
    : YearTreePane(QStringLiteral("frmPresInTree"), QStringLiteral("赠换单位"), false, parent)
    , m_host(host)
{
}

void frmPresInTree::subShowType()
{
    DbResult units;
    // Loaded into a local first, so a failed load leaves the old tree and m_varUnits standing.
    if (intLoadPresTreeUnits(units) != 0) {
        LIB_ShowError();
        return;
    }
    m_varUnits = units;
    trvYearTree->clear();
    QTreeWidgetItem *gifts = addTopNode(QStringLiteral("PA"), QStringLiteral("受赠"), QString());
    for (int r = 0; r < units.rowCount; ++r)
        if (blnUnitGivesGifts(units.text(2, r)))
            addChildNode(gifts, QStringLiteral("AA") + units.text(0, r), units.text(1, r));
    QTreeWidgetItem *exchanges = addTopNode(QStringLiteral("PB"), QStringLiteral("换入"), QString());
    for (int r = 0; r < units.rowCount; ++r)
        if (blnUnitExchanges(units.text(2, r)))
            addChildNode(exchanges, QStringLiteral("BB") + units.text(0, r), units.text(1, r));
    trvYearTree->setCurrentItem(gifts);
}

void frmPresInTree::nodeClicked(QTreeWidgetItem *node)
{
    // The two filter tools are set to agree with the 0 (undealt) passed as iType below.
    m_host->setPressed("cmdShowUnDeal", true);
    m_host->setPressed("cmdShowDeal", false);
    // A key "AA012" gives the gift kind and unit "012"; mid(2) relies on two-letter prefixes.
    const QString key = keyOf(node);
    const bool unit = key.startsWith(QStringLiteral("AA")) || key.startsWith(QStringLiteral("BB"));
    if (key.startsWith(QStringLiteral("PA")) || key.startsWith(QStringLiteral("PB")))
        // a blank code, which no unit has, lists nothing
        subGetPresInDetail(QStringLiteral(" "), kPresGift, 0);
    else if (unit)
        subGetPresInDetail(key.mid(2), key.startsWith(QStringLiteral("AA")) ? kPresGift : kPresExchange, 0);
    else
        return;
    if (DockCommand *c = m_host->tool("cmdNew"))
        c->setEnabled(unit);
    m_host->setMultiSelect(false);
}

void frmPresInTree::subGetPresInDetail(const QString &strUnitCode, const QString &strPEProp, int iType)
{
    DbResult rows;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int failed = intListPresItems(strUnitCode, strPEProp, iType, rows);
    // Restored ahead of the failure check, so the error does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (failed != 0) {
        LIB_ShowError();
        return;
    }
    m_host->m_frmPresInDetail->fillRows(rows, false);
    // Reached only after a successful load, so a failed one does not replace the listing the host
    // remembers.
    m_host->noteListing(strUnitCode, strPEProp, iType);
}
