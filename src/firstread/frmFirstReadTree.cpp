/*
 * Shows a two-level tree, order years with the priority readers below them, and turns a click into
 * a change of the detail window. Every node carries a key whose first letter tells its level, and
 * the click handler decides by that letter. A reader node loads the titles of that reader and
 * year; a year node empties the detail window. Only clicks and the expand command reach the detail
 * window: building or refreshing the tree leaves it as it is.
 */
#include "firstread/frmFirstReadTree.h"

#include "firstread/FirstReadData.h"
#include "firstread/frmFirstReadDetail.h"
#include "foundation/ErrorReport.h"
#include "platform/DockFrame.h"
#include "platform/Pictures.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The key role identifies the node; the tag role is set on year nodes only and holds the bare
// year.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;

DockLayout treeLayout()
{
    DockLayout l;
    l.bars = { { "tbTree", "优先阅览者", { { "cmdExpand", "展开" }, { "cmdRefresh", "刷新" } },
        Qt::TopToolBarArea, Qt::ToolButtonTextOnly } };
    return l;
}

// A null node has an empty key and so does not count as a year.
bool isYearNode(const QTreeWidgetItem *node)
{
    return frmFirstReadTree::keyOf(node).startsWith(u'P');
}

} // namespace

frmFirstReadTree::frmFirstReadTree(frmFirstReadDetail *detail, QWidget *parent)
    : QWidget(parent)
    , m_detail(detail)
{
    setObjectName(QStringLiteral("frmFirstReadTree"));
    dsTree = new DockFrame(this);
    dsTree->setObjectName(QStringLiteral("dsTree"));
    dsTree->setWindowFlags(Qt::Widget);
    dsTree->applyLayout(treeLayout());
    trvYearTree = new QTreeWidget;
    trvYearTree->setObjectName(QStringLiteral("trvYearTree"));
    trvYearTree->setHeaderHidden(true);
    DockDocument *body = dsTree->addDocument(QStringLiteral("dcTree"), QString(), trvYearTree, false);
    body->setWindowFlags(Qt::FramelessWindowHint);
    dsTree->maximize(body);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(dsTree);
    connect(trvYearTree, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem *node, int) { trvYearTree_NodeClick(node); });
    connect(trvYearTree, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *node) {
        if (isYearNode(node))
            node->setIcon(0, Pictures::icon(QStringLiteral("PubOpen")));
    });
    connect(trvYearTree, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *node) {
        if (isYearNode(node))
            node->setIcon(0, Pictures::icon(QStringLiteral("PubClose")));
    });
    // Reader nodes show a picture of their own while current; year nodes are left out because
    // their picture follows expanding and collapsing.
    connect(trvYearTree, &QTreeWidget::currentItemChanged, this,
        [](QTreeWidgetItem *now, QTreeWidgetItem *before) {
            if (before && !isYearNode(before))
                before->setIcon(0, Pictures::icon(QStringLiteral("Cata")));
            if (now && !isYearNode(now))
                now->setIcon(0, Pictures::icon(QStringLiteral("CataEdit")));
        });
    connect(dsTree, &DockFrame::commandClick, this, [this](DockCommand *c) { command(c->key()); });
    subShowYearList();
}

QString frmFirstReadTree::keyOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

QString frmFirstReadTree::tagOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kTagRole).toString() : QString();
}

void frmFirstReadTree::subShowYearList()
{
    trvYearTree->clear();
    DbResult years;
    if (intFirstReadYears(years) != 0) {
        LIB_ShowError();
        return;
    }
    QList<QTreeWidgetItem *> yearNodes;
    for (int r = 0; r < years.rowCount; ++r) {
        const QString year = years.text(0, r);
        auto *node = new QTreeWidgetItem(trvYearTree, { year + QStringLiteral("年") });
        node->setData(0, kKeyRole, QStringLiteral("P") + year);
        node->setData(0, kTagRole, year);
        node->setIcon(0, Pictures::icon(QStringLiteral("PubClose")));
        yearNodes << node;
    }
    // The first node is the newest year, as the years come newest first. This only marks it: the
    // detail window reacts to itemClicked, which setCurrentItem does not emit.
    if (!yearNodes.isEmpty())
        trvYearTree->setCurrentItem(yearNodes.first());
    DbResult readers;
    if (intFirstReadReaders(readers) != 0) {
        LIB_ShowError();
        return;
    }
    // One reader result serves all years, so a reader appears under a year whether or not there
    // are titles for it.
    for (QTreeWidgetItem *year : yearNodes)
        for (int r = 0; r < readers.rowCount; ++r) {
            auto *node = new QTreeWidgetItem(year, { readers.text(1, r) });
            // For year 2024 and a reader code R7 the key is LP2024R7: L, the year node's key
            // P2024, then the code.
            node->setData(0, kKeyRole, QStringLiteral("L") + keyOf(year) + readers.text(0, r));
            node->setIcon(0, Pictures::icon(QStringLiteral("Cata")));
        }
}

void frmFirstReadTree::trvYearTree_NodeClick(QTreeWidgetItem *node)
{
    const QString key = keyOf(node);
    // mid(6) drops L, P and the four characters of the year, so LP2024R7 gives R7; this relies on
    // years of exactly four characters. The year comes from the parent's tag, since reader nodes
    // have none.
    if (key.startsWith(u'L'))
        subPeriDetail(tagOf(node->parent()), key.mid(6));
    else if (key.startsWith(u'P'))
        m_detail->clearTitles();
}

void frmFirstReadTree::subPeriDetail(const QString &strOrdYear, const QString &strReaderCode)
{
    QString sql = LIB_FirstReadTitlesSql(strOrdYear, strReaderCode);
    DbResult rows;
    if (LIB_DB_SelectEx(sql, rows) != 0) {
        LIB_ShowError();
        return;
    }
    m_detail->fillTitles(rows);
}

void frmFirstReadTree::command(const QString &key)
{
    if (key == QLatin1String("cmdExpand")) {
        if (trvYearTree->topLevelItemCount() == 0)
            return;
        for (int i = 0; i < trvYearTree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *year = trvYearTree->topLevelItem(i);
            if (year->childCount() > 0)
                year->setExpanded(true);
        }
        // Treats the current node as if it were clicked: a reader's titles are loaded again, a
        // year empties the titles. Without a current node the key is empty and nothing happens.
        trvYearTree_NodeClick(trvYearTree->currentItem());
    } else if (key == QLatin1String("cmdRefresh")) {
        subShowYearList();
    }
}
