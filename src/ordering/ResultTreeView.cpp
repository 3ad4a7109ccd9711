/*
 * Fills a tree widget from a flat list of nodes and keeps the node pictures in step with folding.
 * LIB_InitResultTree connects the signals, so it comes first; LIB_AddResultNodes then stores the
 * key and both picture names in the item's data roles, where showPicture and LIB_ResultNodeKey
 * find them.
 */
#include "ordering/ResultTreeView.h"

#include "platform/Pictures.h"

#include <QHash>
#include <QSet>
#include <QTreeWidget>

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kOpenImageRole = Qt::UserRole + 2;

// The pictures are drawn once per key: a tree of thousands of nodes shares them.
QIcon pictureOf(const QString &key)
{
    static QHash<QString, QIcon> drawn;
    auto it = drawn.find(key);
    if (it == drawn.end())
        it = drawn.insert(key, Pictures::icon(key));
    return *it;
}

void showPicture(QTreeWidgetItem *node)
{
    const int role = node->isExpanded() ? kOpenImageRole : kImageRole;
    node->setIcon(0, pictureOf(node->data(0, role).toString()));
}

} // namespace

void LIB_InitResultTree(QTreeWidget *tree)
{
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, showPicture);
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, showPicture);
}

void LIB_AddResultNodes(QTreeWidget *tree, const QVector<ResultNode> &nodes)
{
    QHash<QString, QTreeWidgetItem *> byKey;
    byKey.reserve(nodes.size());
    QList<QTreeWidgetItem *> roots;
    QSet<QTreeWidgetItem *> open;
    for (const ResultNode &n : nodes) {
        // A parent has to come before its children, and within the same call: a key not found in
        // byKey gives null and the node lands at the top level. With a repeated key, later
        // children go to the newest node.
        QTreeWidgetItem *parent = n.parentKey.isEmpty() ? nullptr : byKey.value(n.parentKey);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
        item->setText(0, n.text);
        item->setData(0, kKeyRole, n.key);
        item->setData(0, kImageRole, n.image);
        item->setData(0, kOpenImageRole, n.expandedImage);
        item->setIcon(0, pictureOf(n.image));
        if (!parent)
            roots << item;
        byKey.insert(n.key, item);
        // Only noted for now, since an item outside a tree cannot be expanded.
        if (n.expanded)
            open.insert(item);
    }
    tree->addTopLevelItems(roots);
    // one layout for the whole tree when every node with children opens, as in the trees of
    // the search and the check; one per node otherwise
    bool allOpen = true;
    // Nodes from earlier calls are visited too and are not in open, so one of those with children
    // makes allOpen false.
    for (QTreeWidgetItemIterator it(tree); *it && allOpen; ++it)
        allOpen = (*it)->childCount() == 0 || open.contains(*it);
    if (allOpen) {
        tree->expandAll();
        // Setting the pictures directly means they do not depend on expandAll sending
        // itemExpanded.
        for (QTreeWidgetItem *item : std::as_const(open))
            showPicture(item);
        return;
    }
    for (QTreeWidgetItem *item : open)
        if (item->childCount() > 0)
            item->setExpanded(true);
}

QString LIB_ResultNodeKey(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}
