/*
 * Fills and serves the tree of distributors and their subscription catalogues. The base class
 * builds the nodes from the rows intLoadCatalogues reads and has dressCataNode give a catalogue
 * its icon and tag. A click goes through nodeClick, which shows the entry document through the
 * manager and then either fills it with the catalogue or clears it for another node. Dragging and
 * dropping end in the manager's copy and paste.
 */
#include "ordering/frmOrdAsordTree.h"

#include "catalog/CatalogueData.h"
#include "foundation/DataForm.h"
#include "ordering/OrdDrag.h"
#include "ordering/frmOrdManager.h"
#include "platform/DockFrame.h"
#include "platform/Pictures.h"

#include <QTreeWidget>

namespace {

// The keys of the two buttons must match those compared in command().
DockLayout headLayout()
{
    using T = DockTool;
    return DockLayout { "", {},
        { { "HeadTB", "征订目录",
            { { "cmdExpand", "展开", {}, T::Button, "" }, { "cmdRefresh", "刷新", {}, T::Button, "" } },
            Qt::TopToolBarArea, Qt::ToolButtonTextOnly } },
        "", {}, {}, {} };
}

} // namespace

frmOrdAsordTree::frmOrdAsordTree(frmOrdManager *manager, QWidget *parent)
    : OrdCataTree(manager, QStringLiteral("trvAsordCata"), QStringLiteral("trvcata"), headLayout(), parent)
{
    setObjectName(QStringLiteral("frmOrdAsordTree"));
    setWindowTitle(QStringLiteral("征订目录"));
    QTreeWidget *t = tree();
    new OrdRightDrag(
        t->viewport(), QStringLiteral("trvcata"),
        [t](QPoint) {
            const QTreeWidgetItem *sel = t->currentItem();
            // Only a node with a parent can be dragged, so the top level stays put.
            return sel && sel->parent();
        },
        [this, t](QPoint at) {
            // Nothing is copied when no node lies under the point.
            if (!t->itemAt(at))
                return false;
            m_manager->subDetlCopy();
            return true;
        });
}

int frmOrdAsordTree::intLoadCatalogues(DbResult &catalogues)
{
    g_strSQL = LIB_CataHeaderSql(0, QString(), QString());
    return LIB_DB_Select(g_strSQL, catalogues) == 0 ? 0 : -1;
}

void frmOrdAsordTree::dressCataNode(QTreeWidgetItem *node, const DbResult &list, int row) const
{
    node->setIcon(0, Pictures::icon(QStringLiteral("Cata")));
    setTag(node, strCataNodeTag(list.text(2, row), list.text(3, row)));
}

void frmOrdAsordTree::nodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The document is fetched before the node is examined, because both branches below need it.
    const DataFormInfo doc = m_manager->subShowDataForm(
        QStringLiteral("AsordMain"), QStringLiteral("征订明细"), 0, QString(), false, true);
    QString publ, year;
    if (catalogueOf(node, publ, year)) {
        m_strCurKey = keyOf(node);
        if (doc.InUse)
            m_nodCurCata = node;
        else
            tree()->setCurrentItem(m_nodCurCata ? m_nodCurCata : tree()->topLevelItem(0));
        if (m_manager->intShowAsordCata(doc, publ, year) == 0)
            subRefreshFilled(doc);
        return;
    }
    // A node that is no catalogue has no entries to show, so the list is emptied; a node tagged
    // "0" then gets its catalogues loaded.
    if (doc.InUse && doc.DocForm)
        doc.DocForm->ClearItems();
    m_strCurKey = keyOf(node);
    if (tagOf(node) == u"0")
        intGetAsordCata(node);
}

void frmOrdAsordTree::command(const QString &key)
{
    if (key == u"cmdExpand")
        subExpandAll();
    else if (key == u"cmdRefresh") {
        // The remembered node is forgotten before the tree is filled again, so that no pointer to
        // a former node is used by a later click.
        m_nodCurCata = nullptr;
        subShowPublList();
    }
}

void frmOrdAsordTree::dropOn(QTreeWidgetItem *node, const QString &)
{
    // The paste takes no node as argument, so the target has to be the current one beforehand.
    tree()->setCurrentItem(node);
    m_manager->subDetlPaste();
}
