// The order list's moves, selection, batch change, group view, views, lock and the
// members that report the document's state.
#include "ordering/frmOrdList.h"

#include "marc/worksheet/MarcWorksheet.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdSubInfo.h"
#include "platform/SpdGrid.h"

#include <QHash>

namespace {
// ChangeGray compares a row's colour with these by exact equality, so a row painted in another
// shade is neither greyed nor restored.
const QColor kBlack(0, 0, 0), kGrey(200, 200, 200), kRed(255, 0, 0), kLightRed(255, 200, 200);

// For these kinds, moves, batch change and SelectAll put no items of the list into m_udtCurItems,
// and index 0 does not lead back to the list view.
bool isComparison(qint32 kind)
{
    return kind >= 5 && kind <= 7;
}

// A catalogued ("3") or reviewed ("4") record is not edited here.
bool blnRecordClosed(const MarcRecord &rec)
{
    // The flag is compared as text, so an empty flag or "2" sorts below "3" and leaves the record
    // open.
    return QString(rec.UseFlag) >= QLatin1String("3");
}
} // namespace

// --- state ----------------------------------------------------------------------------

bool frmOrdList::MarcEditMode() const
{
    return vsfBM->m_MarcMode != 0;
}

// Gives 0 for a closed record or a locked document, else 2 while MarcStatus is set and 1 while it
// is not. MarcEditMode only sees the result once it has been put into m_MarcMode, as setMarcStatus
// does.
int frmOrdList::intMarcEditMode() const
{
    if (blnRecordClosed(vsfBM->m_udtMarc) || Locked())
        return 0;
    return MarcStatus() != 0 ? 2 : 1;
}

void frmOrdList::subSetGridMode(int mode)
{
    // a mode change clears every mark, so the same mode is not set again
    const auto m = SpdOpMode(mode);
    if (spdBookInfo->operationMode() != m)
        spdBookInfo->setOperationMode(m);
}

// --- moves ----------------------------------------------------------------------------

void frmOrdList::subKeepMarcEdits()
{
    // Must run before the selection moves, because subSelectItem empties m_udtCurItems. With no
    // current item, or with several, the worksheet cannot be matched to one item and nothing is
    // taken back.
    if (showStatus() != 1 || m_udtCurItems.upperBound() != 1)
        return;
    OrdItem &it = m_udtCurItems[1];
    if (!it.InUse || !it.MarcChanged)
        return;
    // The edits are read into a copy, so a grid that cannot be converted leaves the item as it
    // was.
    MarcRecord rec = vsfBM->m_udtMarc;
    if (vsfBM->blnSimpleShown())
        vsfBM->subSimpleToMarc(rec);
    else if (vsfBM->intGridToMarc(rec, 0) != 0)
        return;
    // The changed item goes into m_udtOrdItems under its key, where udtGetRowItem looks before it
    // reads the database; coming back to the row therefore shows the edits and not the stored
    // record.
    it.Marc = rec;
    it.ItemState = 2;
    subMarkRowChanged(lngFindKeyRow(it.Key), true);
    udtSetRecF(m_udtOrdItems, it, it.Key);
}

void frmOrdList::subSelectItem(int index)
{
    // An index past the end is ignored, so MoveNext on the last item changes nothing; setCurIndex
    // instead cuts such a value down to the item count.
    if (index > m_lngItemCount)
        return;
    const qint32 kind = FormType();
    // Index 0, reached for example by MovePrevious from item 1, leaves the single-item view for
    // the list.
    if (index == 0 && !isComparison(kind)) {
        if (showStatus() != 1)
            return;
        // The status has to drop to 0 before the nested subSelectItem call: if CurIndex() is
        // itself 0, that call then returns at the check above instead of recursing again.
        DataFormBase::setShowStatus(0);
        subShowView(0);
        subSelectItem(CurIndex());
        m_frmInfo->ClearInfo();
        m_frmSubInfo->DataReset();
        return;
    }
    DataFormBase::setCurIndex(index);
    const int row = lngIndexToRow(index);
    // The row may lie hidden in a closed group, so its group is opened first; a row without a
    // header above it is not shown.
    if (GroupMode()) {
        const int header = lngGroupRowAbove(row);
        if (header == 0)
            return;
        if (!blnIsGroupOpen(header))
            subToggleGroup(header, false, true);
    }
    if (!isComparison(kind)) {
        // With multiple selection on, the current items stay empty after a move; otherwise they
        // hold the row's item, or nothing if it could not be loaded.
        m_udtCurItems.clear();
        if (!MultiSelected()) {
            const OrdItem it = udtGetRowItem(row);
            if (it.InUse)
                udtAddRecF(m_udtCurItems, it, it.Key);
        }
    }
    subShowCurItem(row, m_udtCurItems);
}

void frmOrdList::setCurIndex(qint32 value)
{
    DataFormBase::setCurIndex(value > m_lngItemCount ? m_lngItemCount : value);
    subKeepMarcEdits();
    subSelectItem(CurIndex());
}

void frmOrdList::MoveFirst()
{
    subKeepMarcEdits();
    subSelectItem(1);
}

void frmOrdList::MoveLast()
{
    subKeepMarcEdits();
    subSelectItem(m_lngItemCount);
}

void frmOrdList::MoveNext()
{
    subKeepMarcEdits();
    subSelectItem(CurIndex() + 1);
}

void frmOrdList::MovePrevious()
{
    subKeepMarcEdits();
    subSelectItem(CurIndex() - 1);
}

// The last column holds the row's key. A row outside the grid or without a key, such as a group
// header, gives an item with InUse false. Pending items come first, then keys of four parts joined
// by "|", which are read from the database by their first three parts; any other key gives an item
// that carries only the key.
OrdItem frmOrdList::udtGetRowItem(int row)
{
    if (row < 1 || row > spdBookInfo->maxRows())
        return OrdItem();
    const QString key = spdBookInfo->text(spdBookInfo->maxCols(), row);
    if (key.isEmpty())
        return OrdItem();
    if (lngFindRecF(m_udtOrdItems, key) > 0)
        return udtGetRecF(m_udtOrdItems, key);
    OrdItem item;
    const QStringList parts = key.split(u'|');
    if (parts.size() == 4) {
        if (intLoadOrdItems(parts[0], parts[1], parts[2], item, key) != 0)
            item.InUse = false;
        return item;
    }
    item.Key = key;
    item.InUse = true;
    return item;
}

// Does for many rows what udtGetRowItem does for one, but collects the stored keys and reads them
// in one call. The result can be shorter than rows, since rows that gave no item are dropped, so
// its positions must not be matched with those in rows.
QVector<OrdItem> frmOrdList::udtGetRowItems(const QVector<int> &rows)
{
    const SpdGrid *g = spdBookInfo;
    QHash<QString, int> pending;
    for (int i = m_udtOrdItems.upperBound(); i >= 1; --i)
        if (m_udtOrdItems[i].InUse)
            pending.insert(m_udtOrdItems[i].Key, i); // the first slot of a key wins, as a look-up finds it
    QVector<OrdItem> items(rows.size());
    QStringList stored;
    QVector<qsizetype> storedAt;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int row = rows[i];
        if (row < 1 || row > g->maxRows())
            continue;
        const QString key = g->text(g->maxCols(), row);
        if (key.isEmpty())
            continue;
        if (const auto p = pending.constFind(key); p != pending.constEnd()) {
            items[i] = m_udtOrdItems[*p];
        } else if (key.count(u'|') == 3) {
            stored << key;
            // Remembers where each stored key belongs, so the order of the rows survives the joint
            // read: if the second of three rows is pending and the others are stored, storedAt is
            // {0, 2} and read[1] goes to items[2].
            storedAt << i;
        } else {
            items[i].Key = key;
            items[i].InUse = true;
        }
    }
    QVector<OrdItem> read;
    if (!stored.isEmpty() && intLoadOrdItemsOf(stored, read) == 0)
        for (qsizetype k = 0; k < storedAt.size(); ++k)
            items[storedAt[k]] = read[k];
    items.removeIf([](const OrdItem &it) { return !it.InUse; });
    return items;
}

QVector<int> frmOrdList::lngSelectedItemRows() const
{
    QVector<int> rows;
    for (int r = 1; r <= spdBookInfo->maxRows(); ++r)
        if (blnRowSelected(r) && !blnIsGroupRow(r))
            rows << r;
    return rows;
}

// --- views and lock -------------------------------------------------------------------

void frmOrdList::setMarcStatus(qint32 value)
{
    DataFormBase::setMarcStatus(value);
    // A reference to the worksheet's own record, so each conversion updates it in place before the
    // other view is filled from it.
    MarcRecord &rec = vsfBM->m_udtMarc;
    // convert only between the two views, never a view into itself
    if (value != 0 && !vsfBM->blnSimpleShown()) {
        if (vsfBM->intGridToMarc(rec, 1) == 0)
            vsfBM->subShowSimpleMarc(rec);
    } else if (value == 0 && vsfBM->blnSimpleShown()) {
        vsfBM->subSimpleToMarc(rec);
        vsfBM->subMarcToGrid(rec);
    }
    // Comes after the base class has taken the new status, because intMarcEditMode reads
    // MarcStatus().
    vsfBM->m_MarcMode = intMarcEditMode();
}

void frmOrdList::InsertMarcField()
{
    if (!blnRecordClosed(vsfBM->m_udtMarc))
        (void)vsfBM->MARC_EDIT_InsertFieldBlank();
}

void frmOrdList::DeleteMarcField()
{
    if (!blnRecordClosed(vsfBM->m_udtMarc))
        (void)vsfBM->MARC_EDIT_DeleteFields(QString());
}

// --- selection and batch change -------------------------------------------------------

void frmOrdList::setMultiSelected(bool value)
{
    // Switching multiple selection either way also ends a batch change and empties the current
    // items and both panes, in step with the row marks that a change of grid mode clears.
    DataFormBase::setMultiSelected(value);
    DataFormBase::setMultiModify(false);
    subSetGridMode(value ? int(SpdOpMode::Extended) : int(SpdOpMode::Single));
    subClearRecF(m_udtCurItems);
    m_frmInfo->ClearInfo();
    m_frmSubInfo->DataReset();
}

void frmOrdList::setMultiModify(bool value)
{
    const bool own = !isComparison(FormType());
    SpdGrid *g = spdBookInfo;
    m_udtCurItems.clear();
    QVector<int> flagged;
    DataFormBase::setMultiModify(value);
    if (value && own) {
        // The marked rows are read before the grid mode changes, since that change clears the
        // marks; the loop at the end sets them again on the same rows.
        flagged = lngSelectedItemRows();
        subAddRecsF(m_udtCurItems, udtGetRowItems(flagged));
    }
    subShowInPanes(m_udtCurItems);
    subSetGridMode(value ? int(SpdOpMode::Multi) : int(SpdOpMode::Extended));
    for (const int r : std::as_const(flagged))
        g->setRowSelected(r, true);
}

void frmOrdList::SelectAll(bool on)
{
    const bool own = !isComparison(FormType());
    SpdGrid *g = spdBookInfo;
    m_udtCurItems.clear();
    if (on && own) {
        g->selectAllRows(true);
        // Items are loaded only during a batch change; otherwise the rows are just marked and the
        // panes are given an empty set.
        if (MultiModify())
            subAddRecsF(m_udtCurItems, udtGetRowItems(lngSelectedItemRows()));
    } else {
        g->selectAllRows(on);
    }
    if (own)
        subShowInPanes(m_udtCurItems);
}

// Entry 0 is an empty string and the keys start at 1, so two selected rows give a list of three
// and no selection gives a list of one.
QStringList frmOrdList::GetSelectKeys()
{
    QStringList keys { QString() };
    const int col = spdBookInfo->maxCols();
    for (int r = 1; r <= spdBookInfo->maxRows(); ++r)
        if (!blnIsGroupRow(r) && blnRowSelected(r))
            keys << spdBookInfo->text(col, r);
    return keys;
}

// Same layout as GetSelectKeys, but rows are left out for having a blank key, whether or not they
// are group headers.
QStringList frmOrdList::GetSelectItems()
{
    QStringList keys { QString() };
    const int col = spdBookInfo->maxCols();
    for (int r = 1; r <= spdBookInfo->maxRows(); ++r)
        if (blnRowSelected(r) && !spdBookInfo->text(col, r).trimmed().isEmpty())
            keys << spdBookInfo->text(col, r);
    return keys;
}

void frmOrdList::ChangeGray(const QString &KeyValue, bool Gray)
{
    const int row = lngFindKeyRow(KeyValue);
    if (row == 0)
        return;
    // The last column's colour stands for the whole row. Each colour has its own pale partner, so
    // a red row turns light red and comes back as red, not black; a row in another colour is left
    // alone.
    const QColor now = spdBookInfo->foreColor(spdBookInfo->maxCols(), row);
    QColor to;
    if (Gray && now == kBlack)
        to = kGrey;
    else if (Gray && now == kRed)
        to = kLightRed;
    else if (!Gray && now == kGrey)
        to = kBlack;
    else if (!Gray && now == kLightRed)
        to = kRed;
    if (to.isValid())
        spdBookInfo->setForeColor(-1, row, to);
}

QVariant frmOrdList::ChangeSendStatus(bool bStatus)
{
    for (int i = 1; i <= m_udtCurItems.upperBound(); ++i)
        udtSetValueItem(m_udtCurItems[i].Props, bStatus ? QStringLiteral("已发订") : QStringLiteral("未发订"),
            bStatus ? QStringLiteral("1") : QStringLiteral("0"), QString(), QStringLiteral("Status"));
    return QVariant();
}

// --- group view -----------------------------------------------------------------------

void frmOrdList::setGroupByKey(const QString &value)
{
    // Only the key changes here; the rows are regrouped at the next setGroupMode or Refresh.
    DataFormBase::setGroupByKey(value.trimmed());
}

void frmOrdList::setGroupMode(bool value)
{
    // Without a group key, a request to group counts as switching grouping off.
    subApplyGroupView(value && !GroupByKey().isEmpty());
}

void frmOrdList::subApplyGroupView(bool on)
{
    SpdGrid *g = spdBookInfo;
    int col = 0;
    if (on) {
        // Field n sits in grid column n + 1, so field 4 is read from column 5. If the key has no
        // such column, the mode is recorded and the rows are not touched.
        const int def = lngFindFieldDef(m_udtFields, GroupByKey());
        if (def < 2 || def + 1 > g->maxCols()) {
            DataFormBase::setGroupMode(on);
            return;
        }
        col = def + 1;
    }
    m_udtGroups.clear();
    const bool was = g->redraw();
    g->setRedraw(false);
    // GroupMode() still gives the old mode here, which tells whether header rows are in the grid;
    // the new mode must therefore be set only at the end.
    if (GroupMode()) {
        QList<int> groupRows;
        for (int r = 1; r <= g->maxRows(); ++r) {
            if (blnIsGroupRow(r))
                groupRows << r;
            else
                g->setRowHidden(r, false); // rows of a closed group come back into view
        }
        g->removeRowSet(groupRows);
    }
    if (on) {
        // Rows with values A, B, A become header A, A, header B, B, A after two steps, with r at
        // 5. The last A then moves to row 1 + 1 + 1 = 3, and header B goes from row 3 to 4.
        for (int r = 1; r <= g->maxRows();) {
            const QString value = g->text(col, r);
            const int n = lngFindRecD(m_udtGroups, value);
            if (n == 0) {
                const int header = lngAddGroupRow(value, r - 1);
                const int added = lngAddRecD(m_udtGroups, header, 1, value);
                subSetGroupCaption(m_udtGroups[added]);
                // Steps over the new header and the row that it pushed down by one.
                r += 2;
                continue;
            }
            GroupRow &group = m_udtGroups[n];
            bool last = true;
            // Slots are filled from top to bottom, so if no later slot is in use the row already
            // lies directly below its group and need not move.
            for (int k = n + 1; k <= m_udtGroups.upperBound(); ++k)
                if (m_udtGroups[k].InUse)
                    last = false;
            if (!last) {
                // the row joins its group below the group's last item row
                const int to = group.HeaderRow + group.ItemRows + 1;
                // The spare row gives the insert room at the bottom. The insert pushes the source
                // row from r to r + 1, which is why it is moved and deleted there, and then the
                // spare row is taken away again.
                g->setMaxRows(g->maxRows() + 1);
                g->insertRows(to, 1);
                g->moveRow(r + 1, to);
                g->deleteRows(r + 1, 1);
                g->setMaxRows(g->maxRows() - 1);
                for (int k = n + 1; k <= m_udtGroups.upperBound(); ++k)
                    if (m_udtGroups[k].InUse)
                        ++m_udtGroups[k].HeaderRow;
            }
            ++group.ItemRows;
            subSetGroupCaption(group);
            ++r;
        }
    }
    g->setRedraw(was);
    DataFormBase::setGroupMode(on);
    subFormatGroupColumn();
}

// With toggle set the group flips and open is ignored; otherwise it goes to the state in open. A
// row that has a key is no header and is ignored.
void frmOrdList::subToggleGroup(int headerRow, bool toggle, bool open)
{
    SpdGrid *g = spdBookInfo;
    if (headerRow < 1 || headerRow > g->maxRows() || !g->text(g->maxCols(), headerRow).isEmpty())
        return;
    const bool was = g->redraw();
    g->setRedraw(false);
    const bool opened = toggle ? !blnIsGroupOpen(headerRow) : open;
    subSetPicture(headerRow, kColGroup, opened ? QStringLiteral("Minus") : QStringLiteral("Plus"));
    // Item rows have no picture in the group column, so the first row with one is the next header
    // and ends the group.
    for (int r = headerRow + 1; r <= g->maxRows() && g->pictureKey(kColGroup, r).isEmpty(); ++r)
        g->setRowHidden(r, !opened);
    g->setRedraw(was);
}

void frmOrdList::Refresh()
{
    subClearGrid();
    subFormatGroupColumn();
    const RecArray<FieldDef> fields = m_udtFields;
    subInitGridCols(fields);
    // Passing the current mode rebuilds the headers and m_udtGroups for the new rows, or leaves
    // the list flat if it was flat.
    subApplyGroupView(GroupMode());
}
