/*
 * Shows a two-level tree in a small docking frame and passes clicks on its nodes to the derived
 * pane. Each node's key decides how it is treated: a leading "P" marks a top node, which gets the
 * open and closed pictures and takes part in expanding, while other nodes get the selected and
 * unselected pictures. load() calls pure virtual functions, so it has to wait until the derived
 * pane is constructed; the refresh command runs the same load() again.
 */
#include "periodicals/YearTreePane.h"

#include "platform/DockFrame.h"
#include "platform/Pictures.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Key and tag are kept as item data in column 0, apart from the visible text.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;

DockLayout treeLayout()
{
    DockLayout l;
    l.bars = { { "tbToolBar", "",
        { { "cmdExpand", "展开", {}, DockTool::Button, "Expand" },
            { "cmdRefresh", "刷新", {}, DockTool::Button, "Refresh" } },
        Qt::TopToolBarArea, Qt::ToolButtonTextOnly } };
    return l;
}

// Looks at the key, not at the position in the tree, so a child whose key began with "P" would be
// treated as a top node. A null node has an empty key and gives false.
bool isTopNode(const QTreeWidgetItem *node)
{
    return YearTreePane::keyOf(node).startsWith(u'P');
}

QIcon picture(const char *key)
{
    return Pictures::icon(QString::fromLatin1(key));
}

} // namespace

YearTreePane::YearTreePane(
    const QString &objectName, const QString &caption, bool expandClicksYears, QWidget *parent)
    : QWidget(parent)
    , m_expandClicksYears(expandClicksYears)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    dsTree = new DockFrame(this);
    dsTree->setObjectName(QStringLiteral("dsTree"));
    dsTree->setWindowFlags(Qt::Widget);
    dsTree->applyLayout(treeLayout());
    trvYearTree = new QTreeWidget;
    trvYearTree->setObjectName(QStringLiteral("trvYearTree"));
    trvYearTree->setHeaderHidden(true);
    // the tree lies a small band inside its frame on every side
    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("PBTree"));
    auto *inner = new QVBoxLayout(frame);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->addWidget(trvYearTree);
    DockDocument *body = dsTree->addDocument(QStringLiteral("dcTree"), QString(), frame, false);
    body->setWindowFlags(Qt::FramelessWindowHint);
    dsTree->maximize(body);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(dsTree);
    connect(trvYearTree, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem *node, int) { trvYearTree_NodeClick(node); });
    connect(trvYearTree, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *node) {
        if (isTopNode(node))
            node->setIcon(0, picture("PubOpen"));
    });
    connect(trvYearTree, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *node) {
        if (isTopNode(node))
            node->setIcon(0, picture("PubClose"));
    });
    // Either pointer can be null: before at the first selection, now when the current item goes
    // away. Top nodes are left out because their picture shows open or closed.
    connect(trvYearTree, &QTreeWidget::currentItemChanged, this,
        [](QTreeWidgetItem *now, QTreeWidgetItem *before) {
            if (before && !isTopNode(before))
                before->setIcon(0, picture("Cata"));
            if (now && !isTopNode(now))
                now->setIcon(0, picture("CataEdit"));
        });
    connect(dsTree, &DockFrame::commandClick, this, [this](DockCommand *c) { command(c->key()); });
}

QString YearTreePane::keyOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

QString YearTreePane::tagOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kTagRole).toString() : QString();
}

// Walks the whole tree, children included, and returns the first match; with duplicate keys the
// later nodes are not found.
QTreeWidgetItem *YearTreePane::node(const QString &key) const
{
    for (QTreeWidgetItemIterator it(trvYearTree); *it; ++it)
        if (keyOf(*it) == key)
            return *it;
    return nullptr;
}

QString YearTreePane::selectedKey() const
{
    return keyOf(trvYearTree->currentItem());
}

// The key has to begin with "P". Otherwise the node keeps its closed picture when expanded, and
// cmdExpand() passes it over.
QTreeWidgetItem *YearTreePane::addTopNode(const QString &key, const QString &text, const QString &tag)
{
    auto *n = new QTreeWidgetItem(trvYearTree, { text });
    n->setData(0, kKeyRole, key);
    n->setData(0, kTagRole, tag);
    n->setIcon(0, picture("PubClose"));
    return n;
}

// Sets no tag, so tagOf() gives an empty string for a child.
QTreeWidgetItem *YearTreePane::addChildNode(QTreeWidgetItem *parent, const QString &key, const QString &text)
{
    auto *n = new QTreeWidgetItem(parent, { text });
    n->setData(0, kKeyRole, key);
    n->setIcon(0, picture("Cata"));
    return n;
}

// The tree is not cleared here: on a refresh buildTree() meets the nodes of the previous run.
void YearTreePane::load()
{
    buildTree();
    startingCommandStates();
}

// The null test serves cmdExpand(), which passes the current item even when nothing is selected.
void YearTreePane::trvYearTree_NodeClick(QTreeWidgetItem *node)
{
    if (node)
        nodeClicked(node);
}

void YearTreePane::command(const QString &key)
{
    if (key == QLatin1String("cmdExpand"))
        cmdExpand();
    else if (key == QLatin1String("cmdRefresh"))
        load();
}

void YearTreePane::cmdExpand()
{
    const int n = trvYearTree->topLevelItemCount();
    if (n == 0)
        return;
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem *top = trvYearTree->topLevelItem(i);
        if (!isTopNode(top))
            continue;
        // The click comes before the child count is read, so children it adds are expanded too.
        // Should a click remove top nodes, topLevelItem() gives null for the missing ones and
        // isTopNode() skips them.
        if (m_expandClicksYears)
            nodeClicked(top);
        if (top->childCount() > 0)
            top->setExpanded(true);
    }
    // The loop has clicked all the year nodes, so the selected node is clicked once more to have
    // the last word. With three years and the second selected, the clicks run 1, 2, 3, 2.
    if (m_expandClicksYears)
        trvYearTree_NodeClick(trvYearTree->currentItem());
}
