/*
 * Shows the distributors as top nodes and lists the catalogues of each beneath it once it is
 * opened. intFillTree makes the distributor nodes with the tag "0" and loads m_varCata; intGetCata
 * later fills one node from that list and sets its tag to "1". Subclasses supply the list, the
 * look of the catalogue nodes and the answers to clicks and commands. Drags pass through
 * eventFilter, which keeps the node under the pointer in m_dropHighlight and hands it to dropOn.
 * That member is a plain pointer, so it has to be reset before its node is deleted.
 */
#include "ordering/OrdCataTree.h"

#include "catalog/CatalogueData.h"
#include "foundation/ErrorReport.h"
#include "foundation/QKBaseData.h"
#include "ordering/OrdDrag.h"
#include "ordering/frmOrdManager.h"
#include "platform/DockFrame.h"
#include "platform/Pictures.h"

#include <QDropEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Key and tag are kept as item data in column 0, apart from the text, which changes when the
// catalogue count is put in front of it.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;
}

OrdCataTree::OrdCataTree(frmOrdManager *manager, const QString &treeName, const QString &tag,
    const DockLayout &layout, QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
{
    dsTree = new DockFrame(this);
    dsTree->setObjectName(QStringLiteral("dsTree"));
    dsTree->setWindowFlags(Qt::Widget);
    dsTree->applyLayout(layout);
    m_tree = new QTreeWidget;
    m_tree->setObjectName(treeName);
    m_tree->setProperty("tag", tag);
    m_tree->setHeaderHidden(true);
    DockDocument *body = dsTree->addDocument(QStringLiteral("dcTree"), windowTitle(), m_tree, false);
    body->setWindowFlags(Qt::FramelessWindowHint);
    dsTree->maximize(body);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(dsTree);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node, int) {
        // a click while the workspace fills a document waits for nothing: it is dropped
        if (!m_manager || !m_manager->busy())
            nodeClick(node);
    });
    // opening a distributor by its arrow lists it as its first click would
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *node) {
        // Only distributor nodes have no parent; the pictures of catalogue nodes belong to
        // dressCataNode and are left alone.
        if (!node->parent())
            node->setIcon(0, Pictures::icon(QStringLiteral("PubClose")));
    });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        if (!node->parent())
            node->setIcon(0, Pictures::icon(QStringLiteral("PubOpen")));
        if (!node->parent() && tagOf(node) == u"0") {
            // intGetCata collapses the node and the line after it expands it again. With the
            // signals on, the first would bring back the closed picture and the second would enter
            // this handler anew.
            QSignalBlocker quiet(m_tree);
            intGetCata(node);
            node->setExpanded(true);
        }
    });
    m_tree->viewport()->setAcceptDrops(true);
    // An item view receives its drag events on the viewport, so the filter has to sit there and
    // not on the tree itself.
    m_tree->viewport()->installEventFilter(this);
    connect(dsTree, &DockFrame::commandClick, this, [this](DockCommand *c) {
        if (!m_manager || !m_manager->busy())
            command(c->key());
    });
}

QString OrdCataTree::keyOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

QString OrdCataTree::tagOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kTagRole).toString() : QString();
}

void OrdCataTree::setTag(QTreeWidgetItem *node, const QString &tag)
{
    node->setData(0, kTagRole, tag);
}

// Searches the nodes that exist now: a catalogue whose distributor has not been listed yet is not
// found and gives nullptr.
QTreeWidgetItem *OrdCataTree::nodeByKey(const QString &key) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (keyOf(*it) == key)
            return *it;
    return nullptr;
}

bool OrdCataTree::catalogueOf(const QTreeWidgetItem *node, QString &publCode, QString &yearBatch)
{
    if (!node || !node->parent())
        return false;
    // The code is the parent's key without its leading "P", while the year batch is read back from
    // the node's own text, so that text has to keep the form strCataNodeText gave it. For a
    // distributor node both outputs stay untouched.
    publCode = keyOf(node->parent()).mid(1);
    yearBatch = strYearBatchOfNode(node->text(0));
    return true;
}

void OrdCataTree::subRefreshFilled(const DataFormInfo &doc)
{
    // With no active document the refresh goes ahead. m_manager is used without a test, so this
    // may only be called when there is a manager.
    const DockDocument *front = m_manager->activeDocument();
    if (front && front->key() != doc.Key)
        return;
    m_manager->subRefreshCommand(doc, false);
}

int OrdCataTree::intFillTree()
{
    // Blocked for the whole rebuild, so that clearing the tree and choosing the first node do not
    // reach the tree's listeners as if the user had acted.
    QSignalBlocker quiet(m_tree);
    // clear() deletes the nodes, and the highlight would be left pointing at a deleted one.
    m_dropHighlight = nullptr;
    m_tree->clear();
    if (intLoadPublisher(QStringLiteral("-1")) != 0) {
        LIB_ShowError();
        return -1;
    }
    for (int r = 0; r < g_varPublisher.rowCount; ++r) {
        auto *node = new QTreeWidgetItem(m_tree, { g_varPublisher.text(1, r) });
        node->setData(0, kKeyRole, QStringLiteral("P") + g_varPublisher.text(0, r));
        node->setIcon(0, Pictures::icon(QStringLiteral("PubClose")));
        // The node has no children yet; without a forced arrow the user could not open it and the
        // listing on first opening would never start.
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        setTag(node, QStringLiteral("0"));
    }
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    return intReloadCatalogues();
}

// Changes the list only. Distributors that are already listed keep their old catalogue nodes until
// intGetCata runs for them again.
int OrdCataTree::intReloadCatalogues()
{
    DbResult list;
    if (intLoadCatalogues(list) != 0) {
        LIB_ShowError();
        return -1;
    }
    m_varCata = list;
    return 0;
}

QTreeWidgetItem *OrdCataTree::addCataNode(QTreeWidgetItem *publ, const QString &key, const QString &text)
{
    auto *node = new QTreeWidgetItem(publ, { text });
    node->setData(0, kKeyRole, key);
    return node;
}

int OrdCataTree::intGetCata(QTreeWidgetItem *nodPubl)
{
    // The highlighted node may be one of the children about to be deleted.
    if (m_dropHighlight && m_dropHighlight->parent() == nodPubl)
        m_dropHighlight = nullptr;
    // takeChildren() hands the nodes over to the caller, so they have to be deleted here.
    qDeleteAll(nodPubl->takeChildren());
    const QString code = keyOf(nodPubl).mid(1);
    int n = 0;
    for (int r = 0; r < m_varCata.rowCount; ++r) {
        if (m_varCata.text(0, r) != code)
            continue;
        const QString batch = m_varCata.text(1, r);
        QTreeWidgetItem *node = addCataNode(nodPubl, strCataNodeKey(code, batch), strCataNodeText(batch));
        dressCataNode(node, m_varCata, r);
        ++n;
    }
    // With three catalogues the name gets "[3]" in front, and with none "[0]".
    nodPubl->setText(0, strSetCataCount(nodPubl->text(0), 2).prepend(u'[' + QString::number(n) + u']'));
    // From here on the arrow follows the real children, so a distributor without catalogues loses
    // it.
    nodPubl->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // Left collapsed on purpose of the callers: one that wants the node open expands it
    // afterwards, as the expand handler and subExpandAll do.
    nodPubl->setExpanded(false);
    setTag(nodPubl, QStringLiteral("1"));
    return 0;
}

void OrdCataTree::subExpandAll()
{
    // The nodes are collected before the first click is run, so nodeClick must not delete
    // distributor nodes while this loop goes on.
    QList<QTreeWidgetItem *> publishers;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        publishers << m_tree->topLevelItem(i);
    for (QTreeWidgetItem *node : std::as_const(publishers)) {
        m_tree->setCurrentItem(node);
        nodeClick(node);
        if (node->childCount() > 0)
            node->setExpanded(true);
    }
}

void OrdCataTree::setDropHighlight(QTreeWidgetItem *node)
{
    // Drag moves arrive in quick succession over the same node, and repainting it each time is
    // spared.
    if (m_dropHighlight == node)
        return;
    if (m_dropHighlight)
        m_dropHighlight->setData(0, Qt::BackgroundRole, QVariant());
    m_dropHighlight = node;
    if (node)
        node->setData(0, Qt::BackgroundRole, m_tree->palette().color(QPalette::Highlight).lighter(160));
}

void OrdCataTree::dropOn(QTreeWidgetItem *node, const QString &)
{
    if (keyOf(node) != m_strCurKey && m_tree->currentItem())
        m_tree->setCurrentItem(node);
}

bool OrdCataTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_tree->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so the cast holds for both event types.
        auto *e = static_cast<QDragMoveEvent *>(event);
        const QString tag = strOrdDragTag(e->mimeData());
        if (tag != u"list" && tag != u"trvcata") {
            // A foreign drag is refused and the event still counts as handled, so the tree's own
            // drag code does not see it.
            e->ignore();
            return true;
        }
        QTreeWidgetItem *node = m_tree->itemAt(e->position().toPoint());
        // A distributor node is highlighted too, but only a node with a parent, a catalogue,
        // accepts the drop below.
        setDropHighlight(node);
        if (node)
            m_tree->scrollToItem(node);
        if (node && node->parent())
            e->acceptProposedAction();
        else
            e->ignore();
        // a refused spot keeps the drag coming, so that moving on can find a catalogue
        if (event->type() == QEvent::DragEnter)
            e->accept();
        return true;
    }
    case QEvent::DragLeave:
        setDropHighlight(nullptr);
        return true;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        // The target is the node last highlighted, not one looked up again from the drop position.
        // It is copied first because the next line resets the member.
        QTreeWidgetItem *node = m_dropHighlight;
        setDropHighlight(nullptr);
        if (node && node->parent()) {
            dropOn(node, strOrdDragTag(e->mimeData()));
            e->acceptProposedAction();
        }
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
