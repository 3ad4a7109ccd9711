// The order list's editing life: a new item from the worksheet template, the shown items
// or every pending item saved, a new item cancelled, a row taken out, and the questions
// asked before the document closes.
#include "ordering/frmOrdList.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SerialHelpers.h"
#include "foundation/TextHelpers.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "ordering/OrdItemSave.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdSubInfo.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

namespace {

const QString kNewItemKey = QStringLiteral("newitem");
const QString kPromptTitle = QStringLiteral("提示");

// An entry of Props carries a shown text beside its value, and the two may differ, as with the F
// and 1 of EndFlag.
void setBoth(OrdItem &item, const char *key, const QString &text, const QString &value)
{
    udtSetValueItem(item.Props, text, value, QString(), QString::fromLatin1(key));
}

QString propValue(const OrdItem &item, const char *key)
{
    return udtGetValueItem(item.Props, QString::fromLatin1(key)).Value;
}

platform::MsgButton ask(const QString &question, platform::MsgButtons buttons)
{
    return platform::showMessageBox(platform::MsgIcon::Question, question, kPromptTitle, buttons);
}

// After a failed save: OK lets the document close (0), Cancel keeps it open (1).
qint32 intCloseAfterFailedSave()
{
    return ask(QStringLiteral("保存纪录出错，是否退出？"), platform::MsgButtons::OkCancel)
            == platform::MsgButton::Ok
        ? 0
        : 1;
}

} // namespace

// Builds the key an item is known by once stored: Pub P1, OrdYear 2020, AsordNo a12 and MarcNo 55
// give P1|2020|A12|55. Only the AsordNo part is put in capitals.
QString strStoredOrdKey(const OrdItem &item)
{
    return propValue(item, "Pub") + u'|' + propValue(item, "OrdYear") + u'|'
        + propValue(item, "AsordNo").toUpper() + u'|' + propValue(item, "MarcNo");
}

// An amount of zero counts as not entered and becomes quantity times TotalPrice, so a quantity of
// 3 at 12.5 gives 37.5; other amounts stay. An item without a TotalPrice entry is left alone.
void subFillZeroFundAmounts(OrdItem &item)
{
    const ValueItem total = udtGetValueItem(item.Props, QStringLiteral("TotalPrice"));
    if (total.Key.isEmpty())
        return;
    const double price = LIB_Val(total.Value);
    for (int s = 1; s <= item.SubLines.upperBound(); ++s) {
        SubOrdLine &line = item.SubLines[s];
        if (!line.InUse)
            continue;
        for (int f = 1; f <= line.FundLines.upperBound(); ++f) {
            OrdFundLine &fund = line.FundLines[f];
            if (fund.InUse && fund.Amount == 0)
                fund.Amount = fund.Qty * price;
        }
    }
}

// --- one item ---------------------------------------------------------------------------

int frmOrdList::intPrepareOrdItem(OrdItem &item, bool worksheetShown, bool showMessages, bool &storeMarc)
{
    // The result separates two failures. With -2 the item did not pass its checks, which ends the
    // loop of intSaveAllItems; with -1 the worksheet could not be turned into a record, and that
    // loop goes on to the next item.
    if (!intCheckOrdItem(item, showMessages))
        return -2;
    // the worksheet holds the shown item's record only; a pending item saved with the
    // others took its typing along when the worker left it
    if (worksheetShown && item.MarcChanged) {
        // The typing goes into a separate record, so a grid that cannot be read leaves item.Marc
        // as it was.
        MarcRecord rec = item.Marc;
        if (vsfBM->blnSimpleShown())
            vsfBM->subSimpleToMarc(rec);
        else if (vsfBM->intGridToMarc(rec, 0) != 0)
            return -1;
        item.Marc = rec;
    }
    if (item.NeedRepeatCheck) {
        item.NeedRepeatCheck = false;
        QString classNo;
        // whatever the user took over, the save goes on
        (void)intCheckItemRepeat(item, classNo);
    }
    // Worked out only after the duplicate check, because a record taken over there sets
    // MarcChanged and has to be stored as well.
    storeMarc = worksheetShown || item.MarcChanged;
    // These values are set ahead of the store; if it fails, subAfterOrdItemStore turns EndFlag
    // back to 0 and marks the item U.
    setBoth(item, "EndFlag", QStringLiteral("F"), QStringLiteral("1"));
    const QString yearNo = strFormatYearNo(propValue(item, "AsordNo"));
    setBoth(item, "FAsordNo", yearNo, yearNo);
    setBoth(item, "Valid", QString(), QString());
    return 0;
}

void frmOrdList::subAfterOrdItemStore(OrdItem &item, bool stored, bool isNew)
{
    // A refused item stays pending: state 2 keeps it within reach of the next intSaveAllItems,
    // while state 1 is not overwritten.
    if (!stored) {
        setBoth(item, "EndFlag", QString(), QStringLiteral("0"));
        setBoth(item, "Valid", QStringLiteral("U"), QStringLiteral("U"));
        if (item.ItemState != 1)
            item.ItemState = 2;
        return;
    }
    if (isNew) {
        setBoth(item, "NewFlag", QStringLiteral("新订刊"), QStringLiteral("0"));
        setBoth(item, "NewPic", QStringLiteral("新订刊"), QStringLiteral("0"));
    }
    // The key follows the values just stored, so it can differ from the one in the grid and the
    // lists. Callers must keep the key from before the save to find the row and the pending entry.
    const QString key = strStoredOrdKey(item);
    setBoth(item, "Key", key, key);
    item.Key = key;
    item.ItemState = 0;
    // From here on the item counts as an ordinary order line: the next save no longer stores it as
    // new, and subShowItemView reads its record with GetMarcRecord.
    item.FromAsord = false;
}

int frmOrdList::intSaveOrdItem(
    int row, OrdItem &item, int index, bool worksheetShown, bool isNew, bool showMessages)
{
    Q_UNUSED(row);
    Q_UNUSED(index);
    bool storeMarc = false;
    if (const int ready = intPrepareOrdItem(item, worksheetShown, showMessages, storeMarc); ready != 0)
        return ready;
    // the record and the order line go in together or not at all
    const bool stored = intStoreOneItem(item, isNew || item.FromAsord, storeMarc) == 0;
    subAfterOrdItemStore(item, stored, isNew);
    return stored ? 0 : -1;
}

// --- the shown items ------------------------------------------------------------------------

int frmOrdList::intSaveItem()
{
    int shown = 0;
    for (int i = 1; i <= m_udtCurItems.upperBound(); ++i)
        shown += m_udtCurItems[i].InUse ? 1 : 0;
    if (shown == 0)
        return 0;
    // Has to be set before an item is prepared, because intPrepareOrdItem may start the duplicate
    // check, whose outcome depends on it.
    g_strDupChecked = QStringLiteral("1");
    const bool isNew = State() == dfsNewItem;
    const int row = isNew ? 0 : lngIndexToRow(CurIndex());
    const bool batch = MultiModify();
    for (int i = 1; i <= m_udtCurItems.upperBound(); ++i) {
        OrdItem &it = m_udtCurItems[i];
        if (!it.InUse)
            continue;
        const QString key = it.Key;
        // the empty amounts of a batch change go in with the line they belong to
        if (batch)
            subFillZeroFundAmounts(it);
        const int status = intSaveOrdItem(row, it, i, showStatus() == 1, isNew, true);
        // The first failure ends the loop, and the items before it stay saved. After -1 the item
        // also goes into the pending list under its old key. The form's state is not changed, so
        // the user can correct the entry and save again.
        if (status < 0) {
            if (status == -1)
                udtSetRecF(m_udtOrdItems, it, key);
            subShowItemRow(key, it, 0);
            return status;
        }
        subDelRecF(m_udtOrdItems, key);
        it.ItemState = 0;
        if (!isNew)
            subShowItemRow(key, it, 0);
    }
    setState(dfsBrowse);
    // A new item had no row during the save. It is added at the end now, which makes the item
    // count its index.
    if (isNew) {
        for (int i = 1; i <= m_udtCurItems.upperBound(); ++i) {
            if (m_udtCurItems[i].InUse) {
                subAppendItemRow(m_udtCurItems[i]);
                break;
            }
        }
        DataFormBase::setCurIndex(m_lngItemCount);
    }
    platform::showMessageBox(platform::MsgIcon::Information, QStringLiteral("数据成功保存！"), kPromptTitle);
    subSelectItem(CurIndex());
    return 0;
}

bool frmOrdList::SaveItem()
{
    return intSaveItem() == 0;
}

// --- every pending item ------------------------------------------------------------------------

int frmOrdList::intSaveAllItems(bool RefreshMode)
{
    if (State() != dfsBrowse)
        return 0;
    // The worksheet's typing must reach the items first: below, each one is prepared with
    // worksheetShown false, so the worksheet is not read again.
    subKeepMarcEdits();
    setState(dfsSuspended);
    // a save of many items runs its duplicate checks in save mode as well: no dialog for
    // each title unless the check mode asks for one
    g_strDupChecked = QStringLiteral("1");
    // One key per slot, empty where nothing is to be saved, so that rows[i - 1] belongs to record
    // i. The rows are then looked up in a single call.
    QStringList keys;
    for (int i = 1; i <= m_udtOrdItems.upperBound(); ++i)
        keys << (m_udtOrdItems[i].InUse && m_udtOrdItems[i].ItemState == 2 ? m_udtOrdItems[i].Key
                                                                           : QString());
    const QVector<int> rows = RefreshMode ? lngFindKeyRows(keys) : QVector<int>();
    int result = 0;
    const bool was = spdBookInfo->redraw();
    spdBookInfo->setRedraw(false);
    // the item of index i saved (status 0) or left pending (-1), its row drawn again
    const auto saved = [&](int i, OrdItem &it, const QString &key, int status) {
        const int row = RefreshMode ? rows[i - 1] : 0;
        if (status == -1) {
            m_udtOrdItems[i] = it;
            result = -1;
        }
        if (RefreshMode)
            subShowItemRow(key, it, row > 0 ? row : lngFindKeyRow(key));
        if (status == -1)
            return;
        // Entries leave the pending list while the loops below still address it by index, which
        // relies on the later entries keeping their places.
        subDelRecF(m_udtOrdItems, key);
        for (int c = 1; c <= m_udtCurItems.upperBound(); ++c)
            if (m_udtCurItems[c].InUse && m_udtCurItems[c].Key == key)
                m_udtCurItems[c] = it;
    };
    // items rewritten under their own numbers without a record go together at the end, by
    // sets of rows; the others one by one as they come
    QVector<int> togetherAt;
    QVector<OrdItem> together;
    for (int i = 1; i <= m_udtOrdItems.upperBound(); ++i) {
        if (!m_udtOrdItems[i].InUse || m_udtOrdItems[i].ItemState != 2)
            continue;
        // The save works on a separate item; the pending entry is overwritten only after a
        // failure, so that it keeps the marks of the refusal.
        OrdItem it = m_udtOrdItems[i];
        const QString key = it.Key;
        bool storeMarc = false;
        const int ready = intPrepareOrdItem(it, false, true, storeMarc);
        if (ready == -2) {
            // An invalid item ends the search for more, but the items gathered so far are still
            // written below.
            result = -2;
            break;
        }
        if (ready == -1) {
            saved(i, it, key, -1);
            continue;
        }
        if (!storeMarc && blnWritesOrdItemInPlace(it)) {
            togetherAt << i;
            together << it;
            continue;
        }
        const bool stored = intStoreOneItem(it, it.FromAsord, storeMarc) == 0;
        subAfterOrdItemStore(it, stored, false);
        saved(i, it, key, stored ? 0 : -1);
    }
    if (!together.isEmpty()) {
        // The joint write is tried first. If it fails, none of the items is taken as stored and
        // each is stored again by itself, so a bad item holds back only itself: of five with one
        // refused, four are saved and one stays pending.
        const bool stored = intWriteOrdItemsInPlace(together) == 0;
        if (!stored)
            LIB_ClearErrState(); // each item again on its own, each refusal reported
        for (int k = 0; k < together.size(); ++k) {
            OrdItem &it = together[k];
            const QString key = it.Key;
            const bool itemStored = stored || intStoreOneItem(it, false, false) == 0;
            subAfterOrdItemStore(it, itemStored, false);
            saved(togetherAt[k], it, key, itemStored ? 0 : -1);
        }
    }
    spdBookInfo->setRedraw(was);
    setState(dfsBrowse);
    return result;
}

bool frmOrdList::SaveAllItems(bool RefreshMode)
{
    return intSaveAllItems(RefreshMode) == 0;
}

// --- new item and cancel --------------------------------------------------------------------

bool frmOrdList::NewItem()
{
    if (State() != dfsBrowse)
        return false;
    subKeepMarcEdits();
    OrdItem item;
    // Item and template are both fetched before the state changes, so a failure in either leaves
    // the list browsing with its current items.
    if (!blnInitNewItem(item))
        return false;
    MarcRecord rec;
    if (intLoadMarcTemplate(rec) != 0)
        return false;
    setState(dfsNewItem);
    item.Marc = rec;
    // Has the record stored with the item, and keeps subShowItemView from reading another one over
    // it.
    item.MarcChanged = true;
    if (showStatus() == 0) {
        DataFormBase::setShowStatus(1);
        subShowView(1);
    }
    vsfBM->m_udtMarc = rec;
    vsfBM->m_iMarcKind = intGetMarcKind(rec);
    vsfBM->m_iDocClass = intGetDocClass(rec);
    vsfBM->subMarcToGrid(rec);
    vsfBM->m_MarcMode = intMarcEditMode();
    vsfBM->subSetGridColor();
    if (MarcStatus() == 1)
        setMarcStatus(1);
    // The new item becomes the only current one; it is not added to the pending list here.
    m_udtCurItems.clear();
    udtAddRecF(m_udtCurItems, item, item.Key);
    subShowInPanes(m_udtCurItems);
    return false;
}

void frmOrdList::Cancel()
{
    setState(dfsBrowse);
    // Linking a title or taking over a duplicate writes the item to the pending list too, so
    // cancelling has to remove a new item from there as well.
    subDelRecF(m_udtOrdItems, kNewItemKey);
    subSelectItem(CurIndex());
}

// --- a row taken out -----------------------------------------------------------------------

void frmOrdList::DeleteItem(const QString &key)
{
    SpdGrid *g = spdBookInfo;
    const int row = lngFindKeyRow(key);
    if (row > 0) {
        const bool was = g->redraw();
        g->setRedraw(false);
        g->deleteRows(row, 1);
        // deleteRows moves the rows below up but leaves the row count, so the count is lowered
        // separately.
        g->setMaxRows(g->maxRows() - 1);
        int removed = 1;
        // Groups are expected in the order of their rows: going backwards, the first one whose
        // header lies above the deleted row is the one that held it.
        for (int i = m_udtGroups.upperBound(); i >= 1; --i) {
            GroupRow &grp = m_udtGroups[i];
            if (!grp.InUse || grp.HeaderRow >= row)
                continue;
            --grp.ItemRows;
            if (grp.ItemRows > 0) {
                subSetGroupCaption(grp);
            } else {
                g->deleteRows(grp.HeaderRow, 1);
                g->setMaxRows(g->maxRows() - 1);
                grp.InUse = false;
                // An emptied group loses its header too, so the groups below move up by two. With
                // headers in rows 1 and 3 and row 2 deleted, row 1 goes as well and the second
                // header ends up in row 1.
                removed = 2;
            }
            break;
        }
        for (int i = 1; i <= m_udtGroups.upperBound(); ++i)
            if (m_udtGroups[i].InUse && m_udtGroups[i].HeaderRow > row)
                m_udtGroups[i].HeaderRow -= removed;
        g->setRedraw(was);
        --m_lngItemCount;
    }
    subDelRecF(m_udtOrdItems, key);
    subDelRecF(m_udtCurItems, key);
    subShowItemCount();
    // The index must not point past the last item; when the list has been emptied it becomes 0.
    if (CurIndex() > m_lngItemCount)
        DataFormBase::setCurIndex(m_lngItemCount);
}

// --- closing --------------------------------------------------------------------------------

qint32 frmOrdList::confirmClose()
{
    using platform::MsgButton;
    using platform::MsgButtons;
    // The result is 0 to let the document close and 1 to keep it open. An unsaved new item is
    // settled here without further questions; otherwise changed items are asked about first and
    // catalogue entries after them. Cancelling a question keeps the document open.
    if (State() == dfsNewItem) {
        switch (ask(QStringLiteral("新增纪录没有保存，是否保存记录后退出？"), MsgButtons::YesNoCancel)) {
        case MsgButton::Yes:
            return intSaveItem() >= 0 ? 0 : intCloseAfterFailedSave();
        case MsgButton::No:
            return 0;
        default:
            return 1;
        }
    }
    if (FormType() == 2 && blnHasChangedItems()) {
        const MsgButton b
            = ask(QStringLiteral("存在被修改但未保存的记录，是否保存记录后退出？"), MsgButtons::YesNoCancel);
        if (b != MsgButton::Yes && b != MsgButton::No)
            return 1;
        if (b == MsgButton::Yes && intSaveAllItems(true) < 0)
            return intCloseAfterFailedSave();
    }
    // entries taken in from a catalogue and still pending are not dropped unasked
    bool fromCatalogue = false;
    // Looked for after the save above, which clears FromAsord and removes each stored item from
    // the pending list, so the question concerns only entries still waiting.
    for (int i = 1; i <= m_udtOrdItems.upperBound() && !fromCatalogue; ++i)
        fromCatalogue = m_udtOrdItems[i].InUse && m_udtOrdItems[i].FromAsord;
    if (!fromCatalogue)
        return 0;
    switch (ask(QStringLiteral("存在从征订目录转入的临时订购信息，是否保存为订购断点文件？"),
        MsgButtons::YesNoCancel)) {
    case MsgButton::Yes:
        // If the file is not written the document stays open, so the entries are still there.
        return intSaveReviewFile() == 0 ? 0 : 1;
    case MsgButton::No:
        return 0;
    default:
        return 1;
    }
}
