/*
 * Shows the order catalogues in a tree below their distributors and runs the commands on them. A
 * click on a catalogue has the manager load it into the order document; a click on a distributor
 * clears the document and fetches its catalogues if they are not in the tree yet. Adding, editing
 * and deleting go through a dialog or a delete call, then reload the list or the tree and bring
 * the document into line. Keys carry the distributor code and batch, tags the load or sent state.
 */
#include "ordering/frmOrdTree.h"

#include "catalog/CatalogueData.h"
#include "foundation/DataForm.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "ordering/OrdCataEdit.h"
#include "ordering/frmOrdCataSel.h"
#include "ordering/frmOrdManager.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"

#include <QApplication>
#include <QTreeWidget>

namespace {

const QString kOrderMain = QStringLiteral("OrderMain");

DockLayout headLayout()
{
    using T = DockTool;
    return DockLayout { "", {},
        { { "HeadTB", "订购目录",
            { { "cmdAdd", "新增订购目录", {}, T::Button, "New" },
                { "cmdEdit", "修改订购目录", {}, T::Button, "CataEdit" },
                { "cmdDel", "删除订购目录",
                    { { "cmdDelNormal", "删除订购目录", {}, T::Button, "Del" },
                        { "cmdDelMarc", "删除订购目录(包括MARC)", {}, T::Button, "Del" } },
                    T::Split, "Del" },
                { "cmdComp", "订购比较", {}, T::Button, "Search" },
                { "cmdReNew", "往年批量续订", {}, T::Button, "OrdCata" },
                { "cmdExpand", "展开", {}, T::Button, "" }, { "cmdRefresh", "刷新", {}, T::Button, "" } },
            Qt::TopToolBarArea, Qt::ToolButtonTextOnly } },
        "", {}, {}, {} };
}

// Expects a catalogue node, since the parent is read without a test. A distributor's key is P plus
// its code, so P0012 yields 0012.
QString publOfNode(const QTreeWidgetItem *catalogue)
{
    return OrdCataTree::keyOf(catalogue->parent()).mid(1);
}

// The icon holds both pictures, and Qt takes the Selected one while the row is highlighted, so no
// code has to swap them when the selection moves.
void setPictures(QTreeWidgetItem *node, bool sent)
{
    const QString pic = sent ? QStringLiteral("SendCata") : QStringLiteral("UnSendCata");
    const QString selected = sent ? QStringLiteral("SendSelected") : QStringLiteral("UnSendSelected");
    node->setData(0, frmOrdTree::kPictureRole, pic);
    node->setData(0, frmOrdTree::kSelectedPictureRole, selected);
    QIcon icon;
    for (const int size : { 16, 32 }) {
        icon.addPixmap(Pictures::pixmap(pic, size), QIcon::Normal);
        icon.addPixmap(Pictures::pixmap(selected, size), QIcon::Selected);
    }
    node->setIcon(0, icon);
}

} // namespace

frmOrdTree::frmOrdTree(frmOrdManager *manager, QWidget *parent)
    : OrdCataTree(manager, QStringLiteral("trvOrderList"), QString(), headLayout(), parent)
{
    setObjectName(QStringLiteral("frmOrdTree"));
    setWindowTitle(QStringLiteral("订购目录"));
    if (DockCommand *c = dsTree->command(QStringLiteral("cmdDelMarc")))
        c->setToolTip(QStringLiteral("删除订购目录包括Marc信息"));
    subSetCommands(nullptr);
}

int frmOrdTree::intLoadCatalogues(DbResult &catalogues)
{
    g_strSQL = LIB_OrdCataListSql(g_intFilterType[1], g_strFilterRange[1][0], g_strFilterRange[1][1]);
    return LIB_DB_Select(g_strSQL, catalogues) == 0 ? 0 : -1;
}

// Columns 1 to 3 of the list are batch, order date and sent flag. The flag must stay the last
// character of the tag, because dropOn reads it there: a tag such as "
// [年度批次:2024A][订购日期:2024-01-05]1" refuses drops.
void frmOrdTree::dressCataNode(QTreeWidgetItem *node, const DbResult &list, int row) const
{
    const QString flag = list.text(3, row);
    setPictures(node, flag == u"1");
    setTag(node,
        QStringLiteral(" [年度批次:") + list.text(1, row) + QStringLiteral("][订购日期:") + list.text(2, row)
            + u']' + flag);
}

// Answers false when the tree has no node for the catalogue, for example while its distributor has
// not been loaded.
bool frmOrdTree::blnSetSendPictures(const QString &publCode, const QString &yearBatch, bool sent)
{
    QTreeWidgetItem *node = nodeByKey(QStringLiteral("AP") + publCode + yearBatch);
    if (!node)
        return false;
    setPictures(node, sent);
    return true;
}

int frmOrdTree::subFillOrdTree()
{
    // Dropped before the refill, as the pointer would not survive a rebuild of the items.
    m_nodCurrent = nullptr;
    intFillTree();
    return 0;
}

// A node with a parent is a catalogue; a distributor or no node at all disables the four commands.
void frmOrdTree::subSetCommands(const QTreeWidgetItem *node)
{
    const bool cata = node && node->parent();
    for (const char *key : { "cmdEdit", "cmdDel", "cmdDelNormal", "cmdDelMarc" })
        if (DockCommand *c = dsTree->command(QString::fromLatin1(key)))
            c->setEnabled(cata);
}

DataFormInfo frmOrdTree::orderDocument()
{
    return m_manager->subShowDataForm(kOrderMain, QStringLiteral("订购明细"), 2, QString(), false, true);
}

void frmOrdTree::nodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const DataFormInfo doc = orderDocument();
    QString publ, year;
    if (catalogueOf(node, publ, year)) {
        m_strCurKey = keyOf(node);
        if (doc.InUse) {
            m_nodCurrent = node;
        } else {
            // The document was not handed over, so the selection returns to the last catalogue
            // remembered, or to the first top node when there is none.
            tree()->setCurrentItem(m_nodCurrent ? m_nodCurrent : tree()->topLevelItem(0));
        }
        if (m_manager->intShowOrdCata(doc, publ, year) == 0)
            subRefreshFilled(doc);
    } else {
        if (doc.InUse && doc.DocForm)
            doc.DocForm->ClearItems();
        m_manager->subRefreshCommand(doc, true);
        m_strCurKey = keyOf(node);
        // Tag 0 marks a distributor whose catalogues are not loaded yet; they are fetched when it
        // is clicked.
        if (tagOf(node) == u"0")
            intGetOrdCata(node);
    }
    subSetCommands(node);
}

void frmOrdTree::subNewOrdCata()
{
    QTreeWidgetItem *sel = tree()->currentItem();
    if (!sel)
        return;
    QTreeWidgetItem *publ = sel->parent() ? sel->parent() : sel;
    frmOrdCataSel dlg(window());
    dlg.m_strPublcode = keyOf(publ).mid(1);
    dlg.intLoadMode = 0;
    dlg.m_strAsordCataNo.clear();
    if (!dlg.load())
        return;
    dlg.exec();
    if (!g_blnOK)
        return;
    const QString code = dlg.chosenPublCode(), batch = dlg.typedBatch(), typed = dlg.txtCataNo->text();
    // the list reloads within the year range, so a distributor opened later still shows
    // its sent catalogues
    if (intReloadCatalogues() != 0)
        return;
    QTreeWidgetItem *target = nodeByKey(QStringLiteral("P") + code);
    if (!target) {
        // a distributor added elsewhere since the tree was built
        subFillOrdTree();
        target = nodeByKey(QStringLiteral("P") + code);
        if (!target)
            return;
    }
    const QString key = strCataNodeKey(code, batch);
    QTreeWidgetItem *node = nullptr;
    // Tag 1 means the distributor's catalogues are already in the tree, so the new node is added
    // by hand as unsent and the count in the caption goes up by one. Otherwise a click on the
    // distributor loads them from the list just reloaded, and the new node is then found by its
    // key.
    if (tagOf(target) == u"1") {
        node = addCataNode(target, key, typed);
        setPictures(node, false);
        setTag(node, QStringLiteral("0"));
        target->setText(0, strSetCataCount(target->text(0), 1));
    } else {
        tree()->setCurrentItem(target);
        nodeClick(target);
        node = nodeByKey(key);
    }
    if (!node)
        return;
    target->setExpanded(true);
    tree()->setCurrentItem(node);
    // setCurrentItem raises no click, so the handler is called directly to show the new catalogue.
    nodeClick(node);
}

// Acts only if the open order document shows the catalogue under its old key. The forms are
// searched before orderDocument is called, so rekeying some other catalogue leaves the document
// alone.
void frmOrdTree::followRekeyed(
    const QString &oldPubl, const QString &oldBatch, const QString &newPubl, const QString &newBatch)
{
    DataFormInfo shown;
    for (int n = 1; n <= m_manager->FormCount(); ++n)
        if (m_manager->FormInfo(n).Key == kOrderMain)
            shown = m_manager->FormInfo(n);
    IDataForm *old = shown.InUse ? shown.DocForm.get() : nullptr;
    if (!old || old->PublCode() != oldPubl || old->OrdYear() != oldBatch)
        return;
    const DataFormInfo doc = orderDocument();
    if (doc.InUse) {
        if (m_manager->intShowOrdCata(doc, newPubl, newBatch) == 0)
            subRefreshFilled(doc);
        return;
    }
    // the worker keeps unsaved changes: they belong to the catalogue under its new key now
    old->setPublName(strGetPublName(newPubl));
    old->setPublCode(newPubl);
    old->setOrdYear(newBatch);
}

void frmOrdTree::subEditOrdCata()
{
    QTreeWidgetItem *node = tree()->currentItem();
    if (!node || !node->parent())
        return;
    // Taken before the dialog, as the refill below replaces the nodes and with them the old key.
    const QString oldPubl = publOfNode(node), oldBatch = strYearBatchOfNode(node->text(0));
    frmOrdCataSel dlg(window());
    dlg.m_strPublcode = oldPubl;
    dlg.intLoadMode = 1;
    dlg.m_strAsordCataNo = oldBatch;
    if (!dlg.load())
        return;
    dlg.exec();
    if (!g_blnOK)
        return;
    const QString newPubl = dlg.chosenPublCode(), newBatch = dlg.typedBatch();
    subFillOrdTree();
    followRekeyed(oldPubl, oldBatch, newPubl, newBatch);
}

void frmOrdTree::subDelOrdCata(bool withMarc)
{
    QTreeWidgetItem *node = tree()->currentItem();
    if (!node || !node->parent())
        return;
    if (LIB_MsgBox(QStringLiteral("Q是否删除订购目录") + node->text(0)) == 2)
        return;
    const QString publ = publOfNode(node), batch = strYearBatchOfNode(node->text(0));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const OrdCataDelete r = intDeleteOrdCata(publ, batch, withMarc);
    // Restored before the result is looked at, so none of the early returns below leaves the wait
    // cursor on.
    QApplication::restoreOverrideCursor();
    if (r == OrdCataDelete::Refused) {
        // the database knows better than the picture
        setPictures(node, true);
        return;
    }
    if (r != OrdCataDelete::Deleted || intReloadCatalogues() != 0)
        return;
    QTreeWidgetItem *publNode = node->parent();
    const int at = publNode->indexOfChild(node);
    // The neighbour is chosen while the node still has its place: the next one, else the previous,
    // else the distributor. Deleting the last of three (at = 2) finds no child 3 and takes child
    // 1.
    QTreeWidgetItem *next = publNode->child(at + 1);
    if (!next)
        next = at > 0 ? publNode->child(at - 1) : publNode;
    // Cleared before the delete, since nodeClick may go back to this node when the document is not
    // handed over.
    if (m_nodCurrent == node)
        m_nodCurrent = nullptr;
    delete node;
    publNode->setText(0, strSetCataCount(publNode->text(0), -1));
    tree()->setCurrentItem(next);
    nodeClick(next);
}

void frmOrdTree::dropOn(QTreeWidgetItem *node, const QString &tag)
{
    // a sent catalogue takes nothing
    if (tagOf(node).endsWith(u'1'))
        return;
    if (tag != u"list") {
        OrdCataTree::dropOn(node, tag);
        return;
    }
    // rows of a document's grid: copied, and pasted into the catalogue once it is shown
    if (platform::showMessageBox(platform::MsgIcon::Question,
            QStringLiteral("是否确定将订购记录添加到 ") + node->text(0) + QStringLiteral(" 中?"),
            QStringLiteral("提示"), platform::MsgButtons::OkCancel)
        != platform::MsgButton::Ok)
        return;
    // Copied before the click, because showing the target catalogue replaces the rows the copy is
    // taken from.
    m_manager->subDetlCopy();
    tree()->setCurrentItem(node);
    nodeClick(node);
    m_manager->subDetlPaste();
}

// The split button's own part, cmdDel, deletes like its menu entry cmdDelNormal. LIB_CheckRight is
// reached for cmdReNew alone, because && tests the key first.
void frmOrdTree::command(const QString &key)
{
    if (key == u"cmdAdd")
        subNewOrdCata();
    else if (key == u"cmdEdit")
        subEditOrdCata();
    else if (key == u"cmdDel" || key == u"cmdDelNormal")
        subDelOrdCata(false);
    else if (key == u"cmdDelMarc")
        subDelOrdCata(true);
    else if (key == u"cmdComp")
        m_manager->subShowComp();
    else if (key == u"cmdExpand")
        subExpandAll();
    else if (key == u"cmdRefresh")
        subFillOrdTree();
    else if (key == u"cmdReNew" && LIB_CheckRight(QStringLiteral("9736")))
        m_manager->subShowRenew();
}
