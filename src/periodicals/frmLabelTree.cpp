/*
 * Builds a two-level tree of order years and distribution places and turns a click on a node into
 * a listing in the host's detail form. The node keys carry what a click needs, so the handler
 * reads year and place from them. A place click fills the detail grid and notes the listing with
 * the host; a year click empties both and reads that year's places again.
 */
#include "periodicals/frmLabelTree.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "periodicals/KerPeriData.h"
#include "periodicals/LabelData.h"
#include "periodicals/frmLabelDetail.h"
#include "periodicals/frmLabelList.h"
#include "platform/DockFrame.h"
#include "platform/SpdGrid.h"

#include <QTreeWidget>

frmLabelTree::frmLabelTree(frmLabelList *host, QWidget *parent)
    : YearTreePane(QStringLiteral("frmLabelTree"), QStringLiteral("分配地"), true, parent)
    , m_host(host)
{
}

void frmLabelTree::subShowYearList()
{
    trvYearTree->clear();
    DbResult years;
    if (intOrderYears(years) != 0) {
        LIB_ShowError();
        return;
    }
    varYear = years;
    for (int r = 0; r < years.rowCount; ++r) {
        const QString year = years.text(0, r);
        addTopNode(QStringLiteral("P") + year, year + QStringLiteral("年"), year);
    }
}

void frmLabelTree::subShowLocaList(QTreeWidgetItem *yearNode)
{
    // takeChildren hands the nodes over to the caller, so they are deleted here; a second click on
    // the same year rebuilds its places instead of doubling them.
    qDeleteAll(yearNode->takeChildren());
    const QString key = keyOf(yearNode);
    DbResult places;
    if (intLabelPlaces(key.mid(1, 4), places) != 0) {
        LIB_ShowError();
        return;
    }
    varDistLoca = places;
    for (int r = 0; r < places.rowCount; ++r) {
        const QString code = places.text(0, r);
        addChildNode(yearNode, QStringLiteral("A") + key + code, strGetLocaName(code));
    }
    trvYearTree->setCurrentItem(yearNode);
}

void frmLabelTree::startingCommandStates()
{
    setCommandsEnabled(false);
}

void frmLabelTree::setCommandsEnabled(bool on)
{
    for (const char *key : { "cmdSave", "cmdPrint" })
        if (DockCommand *c = m_host->tool(key))
            c->setEnabled(on);
}

void frmLabelTree::nodeClicked(QTreeWidgetItem *node)
{
    const QString key = keyOf(node);
    frmLabelDetail *detail = m_host->m_frmLabelDetail;
    if (key.startsWith(u'A')) {
        // A place key is A, then the year's key, then the place code: AP200403 gives year 2004
        // from position 2 and place 03 from position 6.
        const QString year = key.mid(2, 4), place = key.mid(6);
        detail->subGetDetail(year, place);
        m_host->subNoteListing(year, place);
        setCommandsEnabled(detail->spdResult->maxRows() > 0);
    } else if (key.startsWith(u'P')) {
        detail->clearRows();
        m_host->subNoteListing(QString(), QString());
        subShowLocaList(node);
        setCommandsEnabled(false);
    }
}
