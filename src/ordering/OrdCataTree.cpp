#include "ordering/OrdCataTree.h"

#include "catalog/CatalogueData.h"
#include "foundation/QKBaseData.h"
#include "ordering/frmOrdManager.h"
#include "platform/DockFrame.h"
#include "platform/Pictures.h"

#include <QHash>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kKeyRole = Qt::UserRole;
}

OrdCataTree::OrdCataTree(frmOrdManager *manager, const QString &treeName, QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(treeName);
    m_tree->setHeaderHidden(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node, int) {
        // a click while the workspace fills a document waits for nothing: it is dropped
        if (!m_manager || !m_manager->busy())
            nodeClick(node);
    });
}

QString OrdCataTree::keyOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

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
    publCode = keyOf(node->parent()).mid(1);
    yearBatch = strYearBatchOfNode(node->text(0));
    return true;
}

void OrdCataTree::subRefreshFilled(const DataFormInfo &doc)
{
    const DockDocument *front = m_manager->activeDocument();
    if (front && front->key() != doc.Key)
        return;
    m_manager->subRefreshCommand(doc, false);
}

int OrdCataTree::intFillTree()
{
    m_tree->clear();
    if (intLoadPublisher(QStringLiteral("-1")) != 0)
        return -1;
    QHash<QString, QTreeWidgetItem *> byCode;
    for (int r = 0; r < g_varPublisher.rowCount; ++r) {
        auto *node = new QTreeWidgetItem(m_tree, { g_varPublisher.text(1, r) });
        node->setData(0, kKeyRole, QStringLiteral("P") + g_varPublisher.text(0, r));
        node->setIcon(0, Pictures::icon(QStringLiteral("PubClose")));
        byCode.insert(g_varPublisher.text(0, r), node);
    }
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    DbResult catalogues;
    if (intLoadCatalogues(catalogues) != 0)
        return -1;
    for (int r = 0; r < catalogues.rowCount; ++r) {
        QTreeWidgetItem *parent = byCode.value(catalogues.text(0, r));
        if (!parent)
            continue;
        auto *node = new QTreeWidgetItem(parent, { strCataNodeText(catalogues.text(1, r)) });
        node->setData(0, kKeyRole, strCataNodeKey(catalogues.text(0, r), catalogues.text(1, r)));
        node->setIcon(0, Pictures::icon(cataPicture(catalogues, r)));
    }
    for (QTreeWidgetItem *node : std::as_const(byCode))
        node->setText(0, u'[' + QString::number(node->childCount()) + u']' + node->text(0));
    return 0;
}
