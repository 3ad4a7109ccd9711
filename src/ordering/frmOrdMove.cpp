/*
 * Lets the worker choose the order catalogue that selected items go to, from a tree of
 * distributors whose catalogue nodes are created only when a distributor is first opened.
 * subBuildTree reads the distributors and then one catalogue list, m_varCata; opening a node picks
 * its rows from that list without another query. Changing the filter or refreshing rebuilds the
 * tree, while creating a catalogue rereads the list and selects the new node. The global g_blnOK
 * carries the outcome and is shared with the catalogue creation dialog, so it must be cleared
 * after that dialog before it can stand for this one's confirmation.
 */
#include "ordering/frmOrdMove.h"

#include "catalog/CatalogueData.h"
#include "foundation/ErrorReport.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "ordering/OrdCataEdit.h"
#include "ordering/frmOrdCataSel.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Node data sits in column 0. The key is "P" plus the code for a distributor and the result of
// strCataNodeKey for a catalogue; the first letter tells the two kinds apart, and mid(1) gives
// back the distributor code.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int kFlagColumn = 2; // peri_ord_flag in the catalogue list

// The picture of a node, with its own picture while it is selected.
QIcon nodeIcon(const QString &normal, const QString &selected)
{
    QIcon icon;
    icon.addPixmap(Pictures::pixmap(normal), QIcon::Normal);
    icon.addPixmap(Pictures::pixmap(selected), QIcon::Selected);
    return icon;
}

// The name of the normal picture is kept on the node too, in the role after the tag, so icon and
// name have to change together.
void dressCatalogue(QTreeWidgetItem *node, bool sent)
{
    node->setIcon(0,
        sent ? nodeIcon(QStringLiteral("SendCata"), QStringLiteral("SendSelected"))
             : nodeIcon(QStringLiteral("UnSendCata"), QStringLiteral("UnSendSelected")));
    node->setData(0, Qt::UserRole + 2, sent ? QStringLiteral("SendCata") : QStringLiteral("UnSendCata"));
}

// The key becomes the object name of both the action and its tool button, so either can be found
// by it. widgetForAction may return null, hence the test.
QAction *addButton(
    QToolBar *bar, const QString &key, const QString &text, const QString &picture, bool toggle)
{
    QAction *a = bar->addAction(Pictures::icon(picture), text);
    a->setObjectName(key);
    a->setCheckable(toggle);
    if (QWidget *button = bar->widgetForAction(a))
        button->setObjectName(key);
    return a;
}

} // namespace

frmOrdMove::frmOrdMove(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOrdMove"));
    setWindowTitle(QStringLiteral("移至年度批次"));
    setModal(true);
    lblTitle = new QLabel(QStringLiteral("将选定的目标移动至年度批次："), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    btnUnSend = addButton(
        tbMain, QStringLiteral("UnSend"), QStringLiteral("未发订"), QStringLiteral("UnSendCata"), true);
    btnSended = addButton(
        tbMain, QStringLiteral("Sended"), QStringLiteral("已发订"), QStringLiteral("SendCata"), true);
    btnExpand = addButton(
        tbMain, QStringLiteral("Expand"), QStringLiteral("展开"), QStringLiteral("Expanded"), false);
    btnRefresh = addButton(
        tbMain, QStringLiteral("Refresh"), QStringLiteral("刷新"), QStringLiteral("Refresh"), false);
    btnUnSend->setChecked(true);
    trvOrderList = new QTreeWidget(this);
    trvOrderList->setObjectName(QStringLiteral("trvOrderList"));
    trvOrderList->setHeaderHidden(true);
    cmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdNew = new QPushButton(QStringLiteral("新建(&N)..."), this);
    cmdNew->setObjectName(QStringLiteral("cmdNew"));
    // In a QDialog a focused auto-default button takes over the Enter key; with it off here, 确定
    // stays the default button.
    for (QPushButton *b : { cmdCancel, cmdNew })
        b->setAutoDefault(false);

    auto *left = new QVBoxLayout;
    left->addWidget(lblTitle);
    left->addWidget(tbMain);
    left->addWidget(trvOrderList, 1);
    auto *right = new QVBoxLayout;
    right->addSpacing(lblTitle->sizeHint().height());
    right->addWidget(cmdOk);
    right->addWidget(cmdCancel);
    right->addStretch();
    right->addWidget(cmdNew);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    resize(420, 380);

    connect(trvOrderList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *n, int) { nodeClick(n); });
    connect(trvOrderList, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *n) {
        if (n->parent())
            return;
        n->setIcon(0, Pictures::icon(QStringLiteral("PubOpen")));
        // opening a distributor by its arrow lists it as its first click would
        if (tagOf(n) == u"0") {
            // intGetOrdCata leaves the node collapsed, so it has to be expanded again afterwards;
            // with the signals blocked this does not enter the handler a second time.
            QSignalBlocker quiet(trvOrderList);
            intGetOrdCata(n);
            n->setExpanded(true);
        }
    });
    connect(trvOrderList, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *n) {
        if (!n->parent())
            n->setIcon(0, Pictures::icon(QStringLiteral("PubClose")));
    });
    // triggered comes from the user's action and not from setChecked, so filterToggled can check a
    // button again without calling itself.
    connect(btnUnSend, &QAction::triggered, this, [this] { filterToggled(btnUnSend); });
    connect(btnSended, &QAction::triggered, this, [this] { filterToggled(btnSended); });
    connect(btnExpand, &QAction::triggered, this, [this] { subExpand(); });
    connect(btnRefresh, &QAction::triggered, this, [this] { (void)subBuildTree(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { subNewTarget(); });
    // a cancel and a close through the frame alike
    connect(this, &QDialog::rejected, this, [] { g_blnOK = false; });
}

// A null node gives an empty key, which matches neither the "P" nor the "A" prefix, so callers can
// test the key directly.
QString frmOrdMove::keyOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

QString frmOrdMove::tagOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kTagRole).toString() : QString();
}

// Walks the nodes that exist now. Catalogues of a distributor not yet opened have no node, so null
// does not mean that the catalogue is absent from m_varCata.
QTreeWidgetItem *frmOrdMove::nodeByKey(const QString &key) const
{
    for (QTreeWidgetItemIterator it(trvOrderList); *it; ++it)
        if (keyOf(*it) == key)
            return *it;
    return nullptr;
}

bool frmOrdMove::load()
{
    g_blnOK = false;
    LIB_CenterForm(this, 0);
    return subBuildTree() == 0;
}

// Every distributor starts again with the tag "0", so its children are made from the newly read
// list when it is next opened. The distributors come first; when only the catalogue query fails,
// the new nodes stand beside the previous list.
int frmOrdMove::subBuildTree()
{
    QSignalBlocker quiet(trvOrderList);
    trvOrderList->clear();
    if (intLoadPublisher(QStringLiteral("-1")) != 0) {
        LIB_ShowError();
        return -1;
    }
    for (int r = 0; r < g_varPublisher.rowCount; ++r) {
        auto *node = new QTreeWidgetItem(trvOrderList, { g_varPublisher.text(1, r) });
        node->setData(0, kKeyRole, QStringLiteral("P") + g_varPublisher.text(0, r));
        node->setData(0, kTagRole, QStringLiteral("0"));
        node->setIcon(0, Pictures::icon(QStringLiteral("PubClose")));
        // The node has no children yet; without this policy it would show no arrow and could not
        // be opened by one.
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    if (trvOrderList->topLevelItemCount() > 0)
        trvOrderList->setCurrentItem(trvOrderList->topLevelItem(0));
    return intReloadList();
}

int frmOrdMove::intReloadList(const QString &alsoPubl, const QString &alsoBatch)
{
    // The query fills a local result, and m_varCata is replaced only after success.
    DbResult list;
    if (LIB_DB_Select(LIB_OrdMoveCataListSql(m_intFilter, alsoPubl, alsoBatch), list) != 0) {
        LIB_ShowError();
        return -1;
    }
    m_varCata = list;
    return 0;
}

int frmOrdMove::intGetOrdCata(QTreeWidgetItem *nodPubl)
{
    // takeChildren only detaches the nodes and hands them to the caller, so they are deleted here.
    qDeleteAll(nodPubl->takeChildren());
    const QString code = keyOf(nodPubl).mid(1);
    int n = 0;
    for (int r = 0; r < m_varCata.rowCount; ++r) {
        if (m_varCata.text(0, r) != code)
            continue;
        const QString batch = m_varCata.text(1, r);
        auto *node = new QTreeWidgetItem(nodPubl, { strCataNodeText(batch) });
        node->setData(0, kKeyRole, strCataNodeKey(code, batch));
        // each catalogue by its own state: a catalogue just created is listed while only
        // the sent ones are
        dressCatalogue(node, m_varCata.text(kFlagColumn, r) != u"0");
        ++n;
    }
    // The count also stands at zero, as "[0]". subNewTarget takes a leading "[" as the sign that
    // the distributor has been listed, so the caption format and that test belong together.
    nodPubl->setText(0, strSetCataCount(nodPubl->text(0), 2).prepend(u'[' + QString::number(n) + u']'));
    // From now on the arrow depends on real children: a distributor without catalogues loses it.
    nodPubl->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    {
        QSignalBlocker quiet(trvOrderList);
        nodPubl->setExpanded(false);
    }
    nodPubl->setIcon(0, Pictures::icon(QStringLiteral("PubClose")));
    nodPubl->setData(0, kTagRole, QStringLiteral("1"));
    return 0;
}

// Catalogue nodes are ignored, and a distributor is listed on its first click only; listing it
// again would collapse it and replace its nodes.
void frmOrdMove::nodeClick(QTreeWidgetItem *node)
{
    if (!node || node->parent())
        return;
    if (tagOf(node) == u"0")
        intGetOrdCata(node);
}

void frmOrdMove::filterToggled(QAction *)
{
    const bool unsent = btnUnSend->isChecked(), sent = btnSended->isChecked();
    // One filter stays on: when the last button is released, 未发订 is checked again. The two values
    // were read before that, and both false gives filter 0, which agrees with it. Both on gives 2,
    // 已发订 alone gives 1.
    if (!unsent && !sent)
        btnUnSend->setChecked(true);
    m_intFilter = unsent && sent ? 2 : sent && !unsent ? 1 : 0;
    (void)subBuildTree();
}

void frmOrdMove::subExpand()
{
    QList<QTreeWidgetItem *> publishers;
    for (int i = 0; i < trvOrderList->topLevelItemCount(); ++i)
        if (keyOf(trvOrderList->topLevelItem(i)).startsWith(u'P'))
            publishers << trvOrderList->topLevelItem(i);
    for (QTreeWidgetItem *node : std::as_const(publishers)) {
        // Listing first sets the tag to "1", so the expansion that follows only changes the
        // picture. A distributor already listed keeps its nodes, and one without catalogues stays
        // closed.
        nodeClick(node);
        if (node->childCount() > 0)
            node->setExpanded(true);
    }
}

void frmOrdMove::subNewTarget()
{
    QTreeWidgetItem *sel = trvOrderList->currentItem();
    if (!sel)
        return;
    // A selected catalogue stands for its distributor, which is only the preset of the creation
    // dialog: the worker's final choice is read back from chosenPublCode.
    QTreeWidgetItem *publ = sel->parent() ? sel->parent() : sel;
    frmOrdCataSel dlg(this);
    dlg.m_strPublcode = keyOf(publ).mid(1);
    dlg.intLoadMode = 0;
    dlg.m_strAsordCataNo.clear();
    if (!dlg.load())
        return;
    dlg.exec();
    if (!g_blnOK)
        return;
    const QString code = dlg.chosenPublCode(), batch = dlg.typedBatch();
    // The new catalogue is named in the query so that it is in the list even while the filter
    // shows only sent ones.
    if (intReloadList(code, batch) != 0) {
        // the catalogue is saved, but nothing here can show it
        reject();
        return;
    }
    // The flag was set for the creation dialog. Nothing has been confirmed in this one yet.
    g_blnOK = false;
    QTreeWidgetItem *target = nodeByKey(QStringLiteral("P") + code);
    // subBuildTree reads the list by the filter alone, so the list is read once more afterwards
    // with the new catalogue named.
    if (!target) {
        // a distributor added elsewhere since the tree was built
        if (subBuildTree() != 0 || intReloadList(code, batch) != 0)
            return;
        target = nodeByKey(QStringLiteral("P") + code);
        if (!target)
            return;
    }
    const QString key = strCataNodeKey(code, batch);
    QTreeWidgetItem *node = nullptr;
    // A distributor already listed gets just the one node and a new count, which leaves its other
    // nodes in place. One not yet listed is filled from the reloaded list, which should hold the
    // new catalogue, and the node is then looked up by key.
    if (target->text(0).startsWith(u'[')) {
        node = new QTreeWidgetItem(target, { strCataNodeText(batch) });
        node->setData(0, kKeyRole, key);
        dressCatalogue(node, false);
        target->setText(0, strSetCataCount(target->text(0), 1));
    } else {
        intGetOrdCata(target);
        node = nodeByKey(key);
    }
    if (!node)
        return;
    target->setExpanded(true);
    trvOrderList->setCurrentItem(node);
}

void frmOrdMove::confirm()
{
    QTreeWidgetItem *node = trvOrderList->currentItem();
    // A distributor is no valid target: the node must have a catalogue key and a parent, because
    // the distributor code is taken from that parent.
    if (!node || !keyOf(node).startsWith(u'A') || !node->parent()) {
        platform::showMessageBox(
            platform::MsgIcon::Information, QStringLiteral("请选择目的订购目录！"), QStringLiteral("提示"));
        return;
    }
    // The batch is read back from the node's caption, so strCataNodeText and strYearBatchOfNode
    // must remain each other's inverse.
    m_strPublYear = strYearBatchOfNode(node->text(0));
    m_strPublcode = keyOf(node->parent()).mid(1);
    g_blnOK = true;
    hide();
    done(QDialog::Accepted);
}

OrdMoveTarget ordChooseMoveTarget(QWidget *owner)
{
    // A dialog kept from an earlier choice is used without load(), so its filter, tree and
    // selection are as they were; 刷新 reads the data anew.
    frmOrdMove *dlg = owner ? owner->findChild<frmOrdMove *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!dlg) {
        dlg = new frmOrdMove(owner);
        if (!dlg->load()) {
            delete dlg;
            g_blnOK = false;
            return {};
        }
    }
    dlg->exec();
    OrdMoveTarget choice;
    // Both conditions count, since other dialogs write g_blnOK too, while the result belongs to
    // this dialog alone.
    if (g_blnOK && dlg->result() == QDialog::Accepted) {
        choice.ok = true;
        choice.publCode = dlg->m_strPublcode;
        choice.yearBatch = dlg->m_strPublYear;
        // Without an owner no later call could find the dialog and no parent would delete it. The
        // choice has already been copied out.
        if (!owner)
            delete dlg;
        return choice;
    }
    g_blnOK = false;
    // After a cancel nothing is kept, and the next call builds a new dialog that starts with the
    // unsent catalogues.
    delete dlg;
    return choice;
}
