/*
 * Builds the two-level tree of order years and levels, and turns a click on a node into a refill
 * of the window's detail form. A node's key tells its kind: P plus the year for a year, L plus the
 * year's key and the level code for a level. A level click reads that level's titles, while a year
 * click empties both grids. Each refill also updates the heading note kept by the host window,
 * which subPrint() uses there.
 */
#include "periodicals/frmKerPeriTree.h"

#include "foundation/ErrorReport.h"
#include "periodicals/KerPeriData.h"
#include "periodicals/frmKerPeriDetail.h"
#include "periodicals/frmKerPeriList.h"
#include "platform/DockFrame.h"
#include "platform/SpdGrid.h"

#include <QTreeWidget>

frmKerPeriTree::frmKerPeriTree(frmKerPeriList *host, QWidget *parent)
    : YearTreePane(QStringLiteral("frmKerPeriTree"), QStringLiteral("期刊级别"), true, parent)
    , m_host(host)
{
}

bool frmKerPeriTree::blnLevelOfNode(
    const QString &key, const QString &parentTag, QString &year, QString &level)
{
    // For year 2005 and level code 1 the key is LP20051: the last character gives level 1 and the
    // parent's tag gives 2005. This needs level codes of one character. On false, year and level
    // are left untouched.
    if (!key.startsWith(u'L') || key.size() < 2)
        return false;
    year = parentTag;
    level = key.right(1);
    return true;
}

void frmKerPeriTree::subShowYearList()
{
    trvYearTree->clear();
    DbResult years;
    if (intOrderYears(years) != 0) {
        LIB_ShowError();
        return;
    }
    varYear = years;
    QList<QTreeWidgetItem *> yearNodes;
    for (int r = 0; r < years.rowCount; ++r) {
        const QString year = years.text(0, r);
        yearNodes << addTopNode(QStringLiteral("P") + year, year + QStringLiteral("年"), year);
    }
    // The years are in place before the levels are read, so a failed level read leaves a tree of
    // years without children.
    if (!yearNodes.isEmpty())
        trvYearTree->setCurrentItem(yearNodes.first());
    DbResult levels;
    if (intKerPeriLevels(levels) != 0) {
        LIB_ShowError();
        return;
    }
    varKernLevel = levels;
    // The year's key is part of the level's key, which keeps the same level distinct under
    // different years.
    for (QTreeWidgetItem *year : yearNodes)
        for (int r = 0; r < levels.rowCount; ++r)
            addChildNode(year, QStringLiteral("L") + keyOf(year) + levels.text(0, r), levels.text(1, r));
}

void frmKerPeriTree::startingCommandStates()
{
    setPrintEnabled(false);
}

void frmKerPeriTree::setPrintEnabled(bool on)
{
    if (DockCommand *c = m_host->tool("cmdPrint"))
        c->setEnabled(on);
}

void frmKerPeriTree::nodeClicked(QTreeWidgetItem *node)
{
    const QString key = keyOf(node);
    frmKerPeriDetail *detail = m_host->m_frmPeriDetail;
    QString year, level;
    if (blnLevelOfNode(key, tagOf(node->parent()), year, level)) {
        subGetKernOrd(year, level);
        // The row count decides, not the outcome of the read: after a failed read the earlier
        // titles are still listed and can still be printed.
        setPrintEnabled(detail->spdPeriInfo->maxRows() > 0);
    } else if (key.startsWith(u'P')) {
        detail->clearTitles();
        detail->intGetOrderInfos(QString(), QString(), QString(), QString());
        m_host->subNoteListing(QString(), QString());
        setPrintEnabled(false);
    }
}

void frmKerPeriTree::subGetKernOrd(const QString &strOrdYear, const QString &strLevel)
{
    DbResult titles;
    if (intKernTitles(strOrdYear, strLevel, titles) != 0) {
        LIB_ShowError();
        return;
    }
    frmKerPeriDetail *detail = m_host->m_frmPeriDetail;
    detail->fillTitles(titles, strOrdYear);
    // No title has been picked yet, so the order row is blanked.
    detail->intGetOrderInfos(QString(), QString(), QString(), QString());
    m_host->subNoteListing(strOrdYear, strLevel);
}
