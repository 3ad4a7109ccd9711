/*
 * Shows distributors as top-level nodes with their catalogues beneath, and drives the title list
 * of the owning window from the chosen node. subShowPublList() builds the distributors and reads
 * the catalogue headers into m_varPublAsord; a distributor's children are cut from that result
 * when it is first clicked or expanded, which its tag records as 0 before and 1 after. Clicking a
 * catalogue reads its titles into m_varShowAsord and passes them to the list. After a change to
 * the stored catalogues the headers must be reloaded before children are built, or the tree shows
 * the old state.
 */
#include "catalog/frmCataTree.h"

#include "catalog/CatalogueData.h"
#include "catalog/frmCataAsordComp.h"
#include "catalog/frmCataList.h"
#include "catalog/frmCataLog.h"
#include "catalog/frmCataNewCata.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "platform/SpdGrid.h"

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A node's key starts with P for a distributor and A for a catalogue. The tag has two uses: the
// loaded flag 0 or 1 on a distributor, the tool tip text on a catalogue.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;

// Needs a catalogue node: the parent's key is P plus the code, so P12 gives 12. A distributor has
// no parent, and the result is then empty.
QString publCodeOf(const QTreeWidgetItem *catalogue)
{
    return frmCataTree::keyOf(catalogue->parent()).mid(1);
}

} // namespace

frmCataTree::frmCataTree(frmCataLog *owner)
    : m_owner(owner)
{
    setObjectName(QStringLiteral("frmCataTree"));
    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct
    {
        QAction **action;
        const char *key, *caption;
    } tools[] = { { &cmdAdd, "cmdAdd", "新增征订目录" }, { &cmdEdit, "cmdEdit", "修改征订目录" },
        { &cmdDel, "cmdDel", "删除征订目录" }, { &cmdComp, "cmdComp", "征订比较" },
        { &cmdExpand, "cmdExpand", "展开" }, { &cmdRefresh, "cmdRefresh", "刷新" } };
    for (const auto &t : tools) {
        QAction *a = tbToolBar->addAction(QString::fromUtf8(t.caption));
        a->setObjectName(QString::fromLatin1(t.key));
        *t.action = a;
        connect(a, &QAction::triggered, this, [this, a] { command(a); });
    }
    trvAsordCata = new QTreeWidget(this);
    trvAsordCata->setObjectName(QStringLiteral("trvAsordCata"));
    trvAsordCata->setHeaderHidden(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(tbToolBar);
    layout->addWidget(trvAsordCata, 1);
    connect(
        trvAsordCata, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { nodeClick(node); });
    // The fill collapses the node, so it is expanded again here, with signals blocked to keep that
    // second expansion from re-entering this handler.
    connect(trvAsordCata, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        if (!node->parent() && tagOf(node) == QLatin1String("0")) {
            QSignalBlocker quiet(trvAsordCata);
            if (intGetAsordCata(node) >= 0)
                node->setExpanded(true);
        }
    });
    subEnableButtons(0);
}

QString frmCataTree::keyOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

QString frmCataTree::tagOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kTagRole).toString() : QString();
}

QTreeWidgetItem *frmCataTree::nodeByKey(const QString &key) const
{
    for (QTreeWidgetItemIterator it(trvAsordCata); *it; ++it)
        if (keyOf(*it) == key)
            return *it;
    return nullptr;
}

QTreeWidgetItem *frmCataTree::selectedNode() const
{
    return trvAsordCata->currentItem();
}

void frmCataTree::subShowPublList()
{
    trvAsordCata->clear();
    if (intLoadPublisher(QStringLiteral("-1")) != 0) {
        LIB_ShowError();
        return;
    }
    for (int r = 0; r < g_varPublisher.rowCount; ++r) {
        auto *node = new QTreeWidgetItem(trvAsordCata, { g_varPublisher.text(1, r) });
        node->setData(0, kKeyRole, QStringLiteral("P") + g_varPublisher.text(0, r));
        node->setData(0, kTagRole, QStringLiteral("0"));
        // There are no children yet; without a forced arrow the user could not expand the node to
        // load them.
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    if (trvAsordCata->topLevelItemCount() > 0)
        trvAsordCata->setCurrentItem(trvAsordCata->topLevelItem(0));
    intLoadCataHeaders(m_varPublAsord, g_intFilterType[0], g_strFilterRange[0][0], g_strFilterRange[0][1]);
}

QTreeWidgetItem *frmCataTree::addCataNode(QTreeWidgetItem *publ, const QString &yearBatch, const QString &tag)
{
    auto *node = new QTreeWidgetItem(publ, { strCataNodeText(yearBatch) });
    // The distributor's whole key is embedded, so code 12 with batch 202405 gives AP12202405.
    // strCataNodeKey() has to yield the same string, as nodeByKey() looks catalogues up by it.
    node->setData(0, kKeyRole, QStringLiteral("A") + keyOf(publ) + yearBatch);
    node->setData(0, kTagRole, tag);
    node->setToolTip(0, tag);
    return node;
}

// Rebuilds a distributor's children from the headers in memory, without a query. The old items are
// deleted, so a pointer to a former child is dead afterwards; look the catalogue up again by key.
int frmCataTree::intGetAsordCata(QTreeWidgetItem *publNode)
{
    qDeleteAll(publNode->takeChildren());
    const QString code = keyOf(publNode).mid(1);
    int n = 0;
    for (int r = 0; r < m_varPublAsord.rowCount; ++r) {
        if (m_varPublAsord.text(0, r) != code)
            continue;
        addCataNode(publNode, m_varPublAsord.text(1, r),
            strCataNodeTag(m_varPublAsord.text(2, r), m_varPublAsord.text(3, r)));
        ++n;
    }
    // The count is set afresh, not added to: two matching headers put [2] in front of the text
    // that strSetCataCount() returns in mode 2.
    publNode->setText(0, u'[' + QString::number(n) + u']' + strSetCataCount(publNode->text(0), 2));
    publNode->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    publNode->setExpanded(false);
    publNode->setData(0, kTagRole, QStringLiteral("1"));
    return 0;
}

int frmCataTree::intGetAsordDetl(const QString &publCode, const QString &yearBatch)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int r = ::intGetAsordDetl(publCode, yearBatch, m_varShowAsord);
    QApplication::restoreOverrideCursor();
    return r;
}

// Puts m_varShowAsord into the current list and sets the window's position and buttons to match,
// so the titles must have been read first. Result row r lands in grid row r + 1, because row 0 is
// kept for the heading, whose corner cell shows the number of titles.
void frmCataTree::subShowSpread()
{
    frmCataList *list = m_owner->m_frmCurCataList;
    SpdGrid *g = list->spdBookInfo;
    g->setRedraw(false);
    g->setMaxRows(m_varShowAsord.rowCount);
    g->setOperationMode(SpdOpMode::Single);
    g->setColHidden(1, true);
    g->setColHidden(2, true);
    for (int r = 0; r < m_varShowAsord.rowCount; ++r)
        list->setTitleRow(r + 1, m_varShowAsord, r);
    // Position 0 stands for no title; a filled catalogue starts at 1, its first row.
    if (m_varShowAsord.rowCount == 0) {
        list->HideMarc(true, 0);
        g->setText(0, 0, QStringLiteral("0"));
        m_owner->m_intMaxRows = 0;
        m_owner->m_intSpdPos = 0;
        m_owner->subLocate(0, 0);
        list->subGetAsordInfos(-1);
        m_owner->subButtonControl(10);
    } else {
        g->setText(0, 0, QString::number(m_varShowAsord.rowCount));
        m_owner->m_intMaxRows = m_varShowAsord.rowCount;
        m_owner->m_intSpdPos = 1;
        m_owner->subLocate(1, 0);
        // A checked cmdSwitch keeps the worksheet on view for the new catalogue, with button set
        // 13 for the simple form and 12 otherwise.
        if (m_owner->isChecked("cmdSwitch")) {
            const bool simple = m_owner->isChecked("cmdMarcSimpl");
            m_owner->subButtonControl(simple ? 13 : 12);
            list->HideMarc(false, 1);
            if (simple)
                list->subSimpleBM(true);
        } else {
            m_owner->subButtonControl(g->operationMode() == SpdOpMode::Extended ? 32 : 11);
        }
    }
    g->setRedraw(true);
}

// Kind 0 is a distributor, under which a catalogue can be added; kind 1 is a catalogue, which can
// be edited or deleted. Other values change nothing.
void frmCataTree::subEnableButtons(int kind)
{
    if (kind != 0 && kind != 1)
        return;
    cmdAdd->setEnabled(kind == 0);
    cmdEdit->setEnabled(kind == 1);
    cmdDel->setEnabled(kind == 1);
}

// Brings the list and the buttons in line with a node. setCurrentItem() raises no itemClicked, so
// code that wants the list to follow a move of the current item has to call this itself.
void frmCataTree::nodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    m_owner->m_frmCurCataList
        = m_owner->ShowListForm(QStringLiteral("ASORD_RESULT_LIST"), QStringLiteral("征订明细"));
    frmCataList *list = m_owner->m_frmCurCataList;
    const QString key = keyOf(node);
    if (key.startsWith(u'A')) {
        // A repeated click on the shown catalogue costs no query unless the list is empty.
        // cmdRefresh empties the list but leaves strCurrentNode alone, and the second test lets
        // the same catalogue load again.
        if (strCurrentNode != key || list->spdBookInfo->maxRows() == 0) {
            strCurrentNode = key;
            intGetAsordDetl(publCodeOf(node), strYearBatchOfNode(node->text(0)));
            subEnableButtons(1);
            subShowSpread();
            list->spdBookInfo->setOperationMode(SpdOpMode::Single);
            list->spdAsordInfo->setVisible(true);
        }
        return;
    }
    list->HideMarc(true, 0);
    strCurrentNode = key;
    if (tagOf(node) == QLatin1String("0")) {
        QSignalBlocker quiet(trvAsordCata);
        if (intGetAsordCata(node) >= 0)
            node->setData(0, kTagRole, QStringLiteral("1"));
    }
    list->spdBookInfo->setMaxRows(0);
    list->spdBookInfo->setText(0, 0, QString());
    subEnableButtons(0);
    m_owner->subButtonControl(0);
}

// Rereads the headers, passing -1 and an empty range where subShowPublList() passes the filter
// options. On failure it hides the pane and returns false, and callers stop there without touching
// the nodes.
bool frmCataTree::reloadHeaders()
{
    if (intLoadCataHeaders(m_varPublAsord, -1, QString(), QString()) == 0)
        return true;
    hide();
    return false;
}

void frmCataTree::subNewCata()
{
    QTreeWidgetItem *publ = selectedNode();
    if (!publ || publ->parent())
        return;
    frmCataNewCata dlg(window());
    dlg.m_strPublcode = keyOf(publ).mid(1);
    dlg.intLoadMode = 0;
    dlg.m_strAsordCataNo.clear();
    if (!dlg.load())
        return;
    dlg.exec();
    if (!g_blnOK || !reloadHeaders())
        return;
    // a distributor not opened yet gets its catalogues first, the new one among them
    if (tagOf(publ) != QLatin1String("1")) {
        intGetAsordCata(publ);
        trvAsordCata->setCurrentItem(nodeByKey(strCataNodeKey(dlg.m_strPublcode, dlg.m_strAsordCataNo)));
    } else {
        // A distributor already loaded gains just this node at the end and one more in its count,
        // which spares rebuilding the siblings.
        QTreeWidgetItem *node
            = addCataNode(publ, dlg.m_strAsordCataNo, strCataNodeTag(dlg.m_strEndDate, dlg.m_strRemark));
        publ->setText(0, strSetCataCount(publ->text(0), 1));
        trvAsordCata->setCurrentItem(node);
    }
    publ->setExpanded(true);
    nodeClick(selectedNode());
}

void frmCataTree::subEditCata()
{
    QTreeWidgetItem *node = selectedNode();
    if (!node || !node->parent())
        return;
    frmCataNewCata dlg(window());
    dlg.m_strPublcode = publCodeOf(node);
    dlg.intLoadMode = 1;
    dlg.m_strAsordCataNo = strYearBatchOfNode(node->text(0));
    if (!dlg.load())
        return;
    dlg.exec();
    if (!g_blnOK || !reloadHeaders())
        return;
    QTreeWidgetItem *publ = node->parent();
    // Tag 0 makes the nodeClick() below rebuild the children from the reloaded headers. That
    // deletes the node just edited, so it must not be used afterwards, and the selection moves to
    // the distributor.
    publ->setData(0, kTagRole, QStringLiteral("0"));
    publ->setText(0, strSetCataCount(publ->text(0), 2));
    trvAsordCata->setCurrentItem(publ);
    nodeClick(publ);
}

void frmCataTree::DelCatalist(const QString &publCode, const QString &yearBatch)
{
    if (intDeleteCatalogue(publCode, yearBatch) != 0)
        return;
    if (!reloadHeaders())
        return;
    QTreeWidgetItem *node = nodeByKey(strCataNodeKey(publCode, yearBatch));
    if (!node)
        return;
    QTreeWidgetItem *publ = node->parent();
    const int at = publ->indexOfChild(node);
    // The neighbour is chosen while the node still has its place: of children 0, 1 and 2, deleting
    // 1 selects 2, deleting 2 selects 1, and a sole child hands over to the distributor.
    QTreeWidgetItem *next = at + 1 < publ->childCount() ? publ->child(at + 1)
        : at > 0                                        ? publ->child(at - 1)
                                                        : publ;
    publ->setText(0, strSetCataCount(publ->text(0), -1));
    delete node;
    strCurrentNode.clear();
    trvAsordCata->setCurrentItem(next);
    nodeClick(next);
}

void frmCataTree::subShowNewCatalogue(const QString &publCode, const QString &yearBatch)
{
    // Kept as a key, not a pointer, because the rebuilds below can delete the item.
    const QString chosen = keyOf(selectedNode());
    QTreeWidgetItem *publ = nodeByKey(QStringLiteral("P") + publCode);
    if (!publ) {
        // a distributor put on the list after the tree was filled
        subShowPublList();
        publ = nodeByKey(QStringLiteral("P") + publCode);
        if (!publ)
            return;
    }
    if (!reloadHeaders())
        return;
    QSignalBlocker quiet(trvAsordCata);
    intGetAsordCata(publ);
    publ->setExpanded(true);
    if (QTreeWidgetItem *node = nodeByKey(strCataNodeKey(publCode, yearBatch)))
        trvAsordCata->scrollToItem(node);
    // The current item is put back without nodeClick(), so the list goes on showing what it did.
    if (QTreeWidgetItem *before = nodeByKey(chosen))
        trvAsordCata->setCurrentItem(before);
}

void frmCataTree::command(QAction *a)
{
    if (trvAsordCata->topLevelItemCount() == 0)
        return;
    if (a == cmdAdd) {
        subNewCata();
    } else if (a == cmdEdit) {
        subEditCata();
    } else if (a == cmdDel) {
        QTreeWidgetItem *node = selectedNode();
        if (!node || !node->parent())
            return;
        if (LIB_MsgBox(QStringLiteral("QQK102")) == 2)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        DelCatalist(publCodeOf(node), strYearBatchOfNode(node->text(0)));
        QApplication::restoreOverrideCursor();
    } else if (a == cmdComp) {
        frmCataAsordComp::shared(m_owner)->exec();
    } else if (a == cmdExpand) {
        const int n = trvAsordCata->topLevelItemCount();
        for (int i = 0; i < n; ++i) {
            QTreeWidgetItem *publ = trvAsordCata->topLevelItem(i);
            // nodeClick() fills a distributor not loaded yet but leaves it collapsed, and it
            // empties the list. Hence the expansion here and the nodeClick() after the loop, which
            // brings the user's own node back into the list.
            nodeClick(publ);
            if (publ->childCount() > 0)
                publ->setExpanded(true);
        }
        nodeClick(selectedNode());
    } else if (a == cmdRefresh) {
        subShowPublList();
        frmCataList *list = m_owner->m_frmCurCataList;
        list->spdBookInfo->setMaxRows(0);
        list->spdBookInfo->setText(0, 0, QString());
        list->subGetAsordInfos(-1);
        m_owner->subButtonControl(0);
        subEnableButtons(0);
    }
}
