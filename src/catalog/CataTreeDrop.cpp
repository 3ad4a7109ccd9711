/*
 * Turns drags over the catalogue tree into a paste of the shared copy buffer g_strCopyCata. The
 * event filter on the tree's viewport passes moves to dragOver, which decides whether the node
 * under the pointer may take the drop, and the release to drop, which pastes and reloads the
 * target. Between the two, m_highlight carries the node last hovered. The first letter of a node's
 * key steers both: P opens a distributor during the drag, A marks a catalogue that can receive
 * entries.
 */
#include "catalog/CataTreeDrop.h"

#include "catalog/CatalogueData.h"
#include "catalog/CatalogueTools.h"
#include "catalog/frmCataList.h"
#include "catalog/frmCataLog.h"
#include "catalog/frmCataTree.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>

namespace {

// A drag from another process has no source object, so the grid's name is then taken from the
// drag's own data.
QString sourceNameOf(const QDropEvent *e)
{
    if (const QObject *s = e->source())
        return s->objectName();
    return QString::fromUtf8(e->mimeData()->data(kCataDragSourceFormat));
}

} // namespace

CataTreeDrop::CataTreeDrop(frmCataLog *owner)
    : QObject(owner)
    , m_owner(owner)
    , m_tree(owner->tree()->trvAsordCata)
{
    QTreeWidget *t = m_tree;
    t->setAcceptDrops(true);
    t->viewport()->setAcceptDrops(true);
    t->setAutoScroll(true);
    // Drag events of an item view arrive at its viewport, so a filter on the tree itself would
    // miss them.
    t->viewport()->installEventFilter(this);
    connect(t, &QObject::destroyed, this, [this] { m_highlight = nullptr; });
}

bool CataTreeDrop::dragOver(QTreeWidgetItem *node)
{
    frmCataTree *tree = m_owner->tree();
    const bool changed = node != m_highlight;
    m_highlight = node;
    if (!node)
        return false;
    tree->trvAsordCata->scrollToItem(node);
    const QString key = frmCataTree::keyOf(node);
    // A distributor opens when the pointer enters it, not on each further move, and refuses the
    // drop itself.
    if (key.startsWith(u'P')) {
        if (changed) {
            tree->nodeClick(node);
            node->setExpanded(true);
        }
        return false;
    }
    // The catalogue already open takes a drop unless the result list is the window's current list.
    if (key == tree->strCurrentNode) {
        // the window follows its active document in m_frmCurCataList, also while the tree has the focus
        const DockDocument *result = m_owner->findDocument(QStringLiteral("ASORD_RESULT_LIST"));
        return !(result && result->hostedWindow() == static_cast<QWidget *>(m_owner->m_frmCurCataList));
    }
    return key.startsWith(u'A');
}

void CataTreeDrop::drop(QTreeWidgetItem *node, const QString &sourceName)
{
    if (!node)
        return;
    // The node marked by the last move wins over the one under the pointer at release.
    QTreeWidgetItem *target = m_highlight ? m_highlight : node;
    m_highlight = nullptr;
    frmCataTree *tree = m_owner->tree();
    tree->trvAsordCata->setCurrentItem(target);
    const QString key = frmCataTree::keyOf(target);
    if (!key.startsWith(u'A'))
        return;
    const QString publ = frmCataTree::keyOf(target->parent()).mid(1);
    const QString batch = strYearBatchOfNode(target->text(0));
    // A drop on the catalogue the entries came from ends here, without a paste or a reload.
    if (publ == g_strCopyCata.publCode && batch == g_strCopyCata.yearBatch)
        return;
    if (sourceName == QLatin1String("spdBookInfo"))
        intPasteCataEntries(g_strCopyCata, publ, batch, false);
    // the target's entries are read again even when it is the catalogue shown
    tree->strCurrentNode.clear();
    tree->nodeClick(target);
}

bool CataTreeDrop::eventFilter(QObject *watched, QEvent *event)
{
    QTreeWidget *t = m_tree;
    if (!t || watched != t->viewport())
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        if (dragOver(t->itemAt(e->position().toPoint())))
            e->acceptProposedAction();
        else
            e->ignore();
        // a refused spot still keeps the drag coming, so that moving on can find a catalogue
        if (event->type() == QEvent::DragEnter)
            e->accept();
        return true;
    }
    case QEvent::DragLeave:
        m_highlight = nullptr;
        return true;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        drop(t->itemAt(e->position().toPoint()), sourceNameOf(e));
        e->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}
