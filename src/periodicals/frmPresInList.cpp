/*
 * Hosts the tree of partner units and the detail form, and carries out the tool bar commands that
 * work on both. Items reach the grid either through the tree, by unit, kind and handled state, or
 * through a search over all units. m_last remembers which of the two was listed last, with its
 * arguments, so that fillAgain can repeat it after a batch order has changed the data. The two
 * display toggles choose the handled state, and the multi-select toggles choose the rows that are
 * handed to the batch order window.
 */
#include "periodicals/frmPresInList.h"

#include "catalog/frmCataBatchOrd.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/SearchPatterns.h"
#include "foundation/WindowHelpers.h"
#include "periodicals/frmPresDept.h"
#include "periodicals/frmPresInDetail.h"
#include "periodicals/frmPresInTree.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QComboBox>
#include <QSettings>
#include <QTreeWidget>

namespace {

YearTreeListSpec spec()
{
    using T = DockTool;
    YearTreeListSpec s { "frmPresInList", "受赠与换入管理", "PresInList", "dwPresInTree", "赠换单位",
        "受赠与换入明细",
        { { "cmbType", "业务类型", {}, T::Combo }, { "cmbUnit", "赠换单位", {}, T::Combo },
            { "cmbCondition", "查询选项", {}, T::Combo } },
        { { "cmdSearch", "查询", {}, T::Button, "Search" },
            { "cmdShowUnDeal", "显示未处理记录", {}, T::Toggle },
            { "cmdShowDeal", "显示已处理记录", {}, T::Toggle },
            { "cmdNew", "新增受赠与交换明细", {}, T::Button, "New" },
            { "cmdDelete", "删除受赠与交换明细", {}, T::Button, "Delete" },
            { "cmdSave", "保存", {}, T::Button, "Save" }, { "cmdMultiSelect", "多选", {}, T::Toggle },
            { "cmdSelectAll", "全选", {}, T::Toggle, "", "", "", false },
            { "cmdDeal", "赠换数据批量订购", {}, T::Button } } };
    s.yearCombo = false;
    return s;
}

const QString kSection = QStringLiteral("PresInList");

} // namespace

frmPresInList::frmPresInList(QWidget *parent)
    : YearTreeList(spec(), parent)
{
    // Loading happens here and not in the base constructor, because virtual calls made there would
    // not yet reach the overrides of this class.
    load();
    setPressed("cmdShowUnDeal", true);
}

// The typed pointer is kept beside the returned one, since the commands call methods that the base
// pane does not have.
YearTreePane *frmPresInList::newTreeForm()
{
    m_frmPresInTree = new frmPresInTree(this);
    return m_frmPresInTree;
}

QWidget *frmPresInList::newDetailForm()
{
    return new frmPresInDetail(this);
}

void frmPresInList::detailFormReady(QWidget *detail)
{
    // The cast holds as long as newDetailForm creates a frmPresInDetail.
    m_frmPresInDetail = static_cast<frmPresInDetail *>(detail);
}

void frmPresInList::fillOwnLists()
{
    FillSearchCond();
    FillType();
    FillUnit();
}

// The choice is saved by its text, not by its key. If the saved text matches no entry, or nothing
// is saved, the first entry is chosen.
void frmPresInList::FillSearchCond()
{
    DockCommand *c = tool("cmbCondition");
    c->clearItems();
    c->addItem(QStringLiteral("刊名"), QStringLiteral("1"));
    c->addItem(QStringLiteral("ISSN"), QStringLiteral("2"));
    const QString saved
        = LIB_UserSettings()->value(kSection + QStringLiteral("/cmbCondition"), c->itemText(0)).toString();
    int at = 0;
    for (int i = 0; i < c->itemCount(); ++i)
        if (c->itemText(i) == saved)
            at = i;
    c->setListIndex(at);
}

void frmPresInList::FillType()
{
    DockCommand *c = tool("cmbType");
    c->clearItems();
    c->addItem(kAnyItem, kAnyKey);
    c->addItem(QStringLiteral("受赠"), kPresGift);
    c->addItem(QStringLiteral("换入"), kPresExchange);
    c->setListIndex(0);
}

void frmPresInList::FillUnit()
{
    DbResult units;
    // The units are read before the box is cleared, so a failed load leaves the former entries in
    // place.
    if (intLoadPresTreeUnits(units) != 0) {
        LIB_ShowError();
        return;
    }
    m_varUnitList = units;
    DockCommand *c = tool("cmbUnit");
    c->clearItems();
    c->addItem(kAnyItem, kAnyKey);
    for (int r = 0; r < units.rowCount; ++r)
        c->addItem(units.text(1, r), units.text(0, r));
    c->setListIndex(0);
}

// Reads the units from the database on every call. An empty result means either a failed load,
// which has been reported, or an unknown code.
QString frmPresInList::strGetUnitName(const QString &strUnitCode)
{
    DbResult units;
    if (intLoadPresTreeUnits(units) != 0) {
        LIB_ShowError();
        return QString();
    }
    for (int r = 0; r < units.rowCount; ++r)
        if (units.text(0, r) == strUnitCode)
            return units.text(1, r);
    return QString();
}

// The reverse lookup; if two units share a name, the code of the first one is returned.
QString frmPresInList::strGetUnitCode(const QString &strUnitName)
{
    DbResult units;
    if (intLoadPresTreeUnits(units) != 0) {
        LIB_ShowError();
        return QString();
    }
    for (int r = 0; r < units.rowCount; ++r)
        if (units.text(1, r) == strUnitName)
            return units.text(0, r);
    return QString();
}

bool frmPresInList::isPressed(const char *key) const
{
    DockCommand *c = tool(key);
    return c && c->checkedValue() == 1;
}

void frmPresInList::setPressed(const char *key, bool pressed)
{
    if (DockCommand *c = tool(key))
        c->setCheckedValue(pressed ? 1 : 0);
}

void frmPresInList::setMultiSelect(bool on)
{
    SpdGrid *g = m_frmPresInDetail->spdPresDetail;
    // a mode set anew would drop the row the list selected
    if (const SpdOpMode mode = on ? SpdOpMode::Extended : SpdOpMode::Single; g->operationMode() != mode)
        g->setOperationMode(mode);
    setPressed("cmdMultiSelect", on);
    // Selecting all rows makes sense only with several rows to choose, so the command follows the
    // mode and starts unpressed after each change.
    tool("cmdSelectAll")->setEnabled(on);
    setPressed("cmdSelectAll", false);
}

// Starts from an empty Listing, so that the arguments of an earlier search don't survive into a
// tree listing.
void frmPresInList::noteListing(const QString &unitCode, const QString &kind, int iType)
{
    m_last = Listing();
    m_last.any = true;
    m_last.unitCode = unitCode;
    m_last.kind = kind;
    m_last.iType = iType;
}

// Splits the selected node's key: BB07 gives an exchange with unit 07.
void frmPresInList::nodeUnit(QString &kind, QString &unitCode) const
{
    const QString key = m_frmPresInTree ? m_frmPresInTree->selectedKey() : QString();
    kind = key.startsWith(QStringLiteral("AA")) ? kPresGift : kPresExchange;
    unitCode = key.mid(2);
}

// For the toggles, isPressed is read as the state before the click; the handlers set the new state
// themselves.
void frmPresInList::commandClicked(const QString &key)
{
    frmPresInDetail *d = m_frmPresInDetail;
    if (key == QLatin1String("cmdNew"))
        d->subNew();
    else if (key == QLatin1String("cmdSave"))
        d->subSave();
    else if (key == QLatin1String("cmdDelete"))
        d->subDelete();
    else if (key == QLatin1String("cmdShowDeal"))
        showDealToggled(true);
    else if (key == QLatin1String("cmdShowUnDeal"))
        showDealToggled(false);
    else if (key == QLatin1String("cmdMultiSelect"))
        setMultiSelect(!isPressed("cmdMultiSelect"));
    else if (key == QLatin1String("cmdSelectAll"))
        selectAllToggled();
    else if (key == QLatin1String("cmdDeal"))
        subBatchOrderPresIn();
}

// Keeps at least one of the two toggles pressed. With both pressed, a click on cmdShowDeal
// releases it and lists type 0, the unhandled items. With only cmdShowUnDeal pressed, the same
// click presses cmdShowDeal as well and lists all items. With only cmdShowDeal pressed, it
// switches over to cmdShowUnDeal.
void frmPresInList::showDealToggled(bool dealClicked)
{
    const char *clicked = dealClicked ? "cmdShowDeal" : "cmdShowUnDeal";
    const char *other = dealClicked ? "cmdShowUnDeal" : "cmdShowDeal";
    int iType = kPresAllItems;
    if (isPressed(clicked)) {
        setPressed(clicked, false);
        setPressed(other, true);
        // the other filter alone
        iType = dealClicked ? 0 : 1;
    } else {
        setPressed(clicked, true);
        iType = isPressed(other) ? kPresAllItems : (dealClicked ? 1 : 0);
    }
    // The list comes from the selected tree node, so a toggle used after a search replaces the
    // found items with those of the node.
    QString kind, unitCode;
    nodeUnit(kind, unitCode);
    m_frmPresInTree->subGetPresInDetail(unitCode, kind, iType);
}

void frmPresInList::selectAllToggled()
{
    const bool on = !isPressed("cmdSelectAll");
    setPressed("cmdSelectAll", on);
    m_frmPresInDetail->spdPresDetail->selectAllRows(on);
}

void frmPresInList::subSearchPresIn()
{
    DockCommand *box = tool("edtSearch");
    // The text is checked as typed, and only then trimmed and checked together with the other
    // choices; the first refusal ends the search.
    if (const QString broken = LIB_SearchTextRefusal(box->text(), box->toolText()); !broken.isEmpty()) {
        LIB_MsgBox(broken);
        return;
    }
    PresSearchArgs args;
    args.text = box->toolText().trimmed();
    args.condition = chosenKey("cmbCondition");
    args.kind = chosenKey("cmbType");
    args.unitCode = chosenKey("cmbUnit");
    if (const QString refusal = strPresSearchRefusal(args); !refusal.isEmpty()) {
        LIB_MsgBox(refusal);
        return;
    }
    searchWith(args);
}

void frmPresInList::searchWith(const PresSearchArgs &args)
{
    DbResult rows;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int failed = intSearchPresItems(args, rows);
    // The cursor is restored before the result is looked at, so that no message appears under the
    // wait cursor.
    QApplication::restoreOverrideCursor();
    if (failed != 0) {
        LIB_ShowError();
        return;
    }
    m_frmPresInDetail->fillRows(rows, true);
    // Noted only after the query succeeded; a failed search leaves both the grid and the
    // remembered listing untouched.
    m_last = Listing();
    m_last.any = true;
    m_last.search = true;
    m_last.args = args;
    if (rows.rowCount < 1)
        LIB_MsgBox(QStringLiteral("EQK002"));
    // The search sets no handled state in its arguments, so both toggles are shown pressed.
    setPressed("cmdShowUnDeal", true);
    setPressed("cmdShowDeal", true);
}

void frmPresInList::fillAgain()
{
    if (!m_last.any)
        return;
    // Works on a copy, which keeps its values even if a call below notes a new listing in m_last.
    const Listing last = m_last;
    if (last.search) {
        DbResult rows;
        if (intSearchPresItems(last.args, rows) != 0) {
            LIB_ShowError();
            return;
        }
        m_frmPresInDetail->fillRows(rows, true);
        return;
    }
    // Puts the key together the way nodeUnit takes it apart.
    const QString key
        = (last.kind == kPresGift ? QStringLiteral("AA") : QStringLiteral("BB")) + last.unitCode;
    // The node is selected first, so that later commands, which read the tree, refer to the unit
    // listed. If the node is gone, the items are still asked for.
    if (QTreeWidgetItem *node = m_frmPresInTree->node(key))
        m_frmPresInTree->trvYearTree->setCurrentItem(node);
    m_frmPresInTree->subGetPresInDetail(last.unitCode, last.kind, last.iType);
}

void frmPresInList::subBatchOrderPresIn()
{
    frmCataBatchOrd dlg(nullptr, this);
    dlg.m_iSrcFrom = 1;
    frmPresInDetail *d = m_frmPresInDetail;
    SpdGrid *g = d->spdPresDetail;
    for (int row = 1; row <= g->maxRows(); ++row) {
        if (!g->isRowSelected(row))
            continue;
        // Loading the row into the fields is what makes the codes available: the grid has only the
        // names, and chosenCode reads the boxes. It must therefore come before the three calls
        // below.
        d->spdPresDetail_Click(1, row);
        BatchGiftItem item;
        item.kind = g->text(kPcKind, row);
        item.docId = g->text(kPcDocId, row);
        item.title = g->text(kPcTitle, row);
        item.issn = g->text(kPcIssn, row);
        item.unitPrice = g->text(kPcUnitPrice, row).toDouble();
        item.countryCode = d->chosenCode(d->cboCountry);
        item.langCode = d->chosenCode(d->cboLang);
        item.moneyCode = d->chosenCode(d->cboMoneyType);
        dlg.m_udtPresItems.append(item);
    }
    dlg.exec();
    // The tree is built again before fillAgain, which looks up its node in it.
    load();
    setPressed("cmdShowUnDeal", true);
    fillAgain();
}

// Registers functions that create the windows, so no window is built until its function is called.
void LIB_RegisterPresWindows()
{
    LIB_RegisterFeatureWindow(QStringLiteral("frmPresInList"), [] { return new frmPresInList; });
    LIB_RegisterFeatureWindow(QStringLiteral("frmPresDept"), [] { return new frmPresDept; });
}
