// The order list's window events: clicks, double clicks, navigation keys and the
// right-button menu of its item grid, heading sorts, the edits of its two panes, and the
// refreshed prices and frequencies of a comparison.
#include "ordering/frmOrdList.h"

#include "foundation/QKBaseData.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdSubInfo.h"
#include "platform/DockFrame.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QMenu>

namespace {
// Windows virtual-key codes; dockKeyCode turns the Qt key into one before the comparison.
constexpr int kKeyPageUp = 33, kKeyPageDown = 34, kKeyUp = 38, kKeyDown = 40;
// Columns of a comparison row written by a refresh.
constexpr int kColCompPrice = 9, kColCompTotalPrice = 11, kColCompFreq = 9;

bool isComparison(qint32 kind)
{
    return kind >= 5 && kind <= 7;
}

bool isPriceOrFreq(qint32 kind)
{
    return kind == 5 || kind == 6;
}
} // namespace

void frmOrdList::subConnectGridEvents()
{
    // the shared document's own row click gives way to the order list's
    disconnect(spdBookInfo, &SpdGrid::clicked, this, nullptr);
    connect(spdBookInfo, &SpdGrid::clicked, this, [this](int col, int row) { spdBookInfo_Click(col, row); });
    connect(spdBookInfo, &SpdGrid::dblClicked, this,
        [this](int col, int row) { spdBookInfo_DblClick(col, row); });
    // A row can be changed by key or by mouse. A press that moves to another row brings its item
    // through this signal, and spdBookInfo_Click then leaves that item alone.
    connect(spdBookInfo, &SpdGrid::activeRowChanged, this, [this](int row) { spdBookInfo_RowChanged(row); });
    connect(spdBookInfo, &SpdGrid::keyUp, this,
        [this](int key, Qt::KeyboardModifiers) { spdBookInfo_KeyUp(dockKeyCode(key)); });
    connect(spdBookInfo, &SpdGrid::rightClicked, this,
        [this](int col, int row, QPoint pos) { spdBookInfo_RightClick(col, row, pos); });
    connect(m_frmSubInfo, &frmOrdSubInfo::Changed, this, [this] { m_frmSubInfo_Changed(); });
}

void frmOrdList::spdBookInfo_Click(int col, int row)
{
    SpdGrid *g = spdBookInfo;
    const qint32 kind = FormType();
    if (row == 0 && col >= 1) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int last = g->maxCols();
        // Columns 6 and 3 are sorted by other columns near the right edge: with 20 columns, 6 uses
        // 19 and 3 uses 18. The direction flag is shared by the headings, so a click on a
        // different heading turns it too.
        const int sortCol = col == 6 ? last - 1 : col == 3 ? last - 2 : col;
        m_blnSortAscending = !m_blnSortAscending;
        g->sortRows(sortCol, m_blnSortAscending);
        QApplication::restoreOverrideCursor();
        // The rows have changed places, so their colours are set again from their marks before the
        // first row is chosen.
        subColourRows();
        if (m_lngItemCount > 0)
            MoveFirst();
        return;
    }
    if (row < 1 || row > g->maxRows())
        return;
    subSetGridMode(int(!MultiSelected() ? SpdOpMode::Single
            : MultiModify()             ? SpdOpMode::Multi
                                        : SpdOpMode::Extended));
    if (GroupMode() && col == kColGroup && blnIsGroupRow(row)) {
        subToggleGroup(row, true, false);
        return;
    }
    // the press that moved to the row has already brought its item
    if (g->clickMovedRow() && blnTakesMovedRow(row))
        return;
    // Kinds 5 and 6 get no current item from a click. Kind 7 does, but it is not shown in the
    // panes.
    if (!isPriceOrFreq(kind)) {
        DataFormBase::setCurIndex(lngRowToIndex(row));
        const OrdItem it = udtGetRowItem(row);
        // With single selection the clicked item replaces the current ones. In a batch change it
        // is added or removed according to whether its row is now selected. With multi-selection
        // alone the current items stay as they are.
        if (it.InUse && !MultiSelected()) {
            m_udtCurItems.clear();
            udtAddRecF(m_udtCurItems, it, it.Key);
        } else if (it.InUse && MultiModify()) {
            if (blnRowSelected(row))
                udtSetRecF(m_udtCurItems, it, it.Key);
            else
                subDelRecF(m_udtCurItems, it.Key);
        }
        if (kind != 7)
            subShowCurItem(row, m_udtCurItems);
    }
    if (!MultiSelected() && onRowChanged)
        onRowChanged();
}

void frmOrdList::spdBookInfo_DblClick(int, int row)
{
    if (row < 1)
        return;
    if (GroupMode() && blnIsGroupRow(row)) {
        subToggleGroup(row, true, false);
        return;
    }
    // A comparison offers no editing, just as its right-button menu hides the command.
    if (!isComparison(FormType()) && onCommand)
        onCommand(QStringLiteral("cmdEdit"));
}

void frmOrdList::spdBookInfo_KeyUp(int key)
{
    if (isComparison(FormType()))
        return;
    if (key != kKeyUp && key != kKeyDown && key != kKeyPageUp && key != kKeyPageDown)
        return;
    // the row's item came with the move (spdBookInfo_RowChanged); a group's header row opens
    const int row = spdBookInfo->activeRow();
    if (row >= 1 && GroupMode() && blnIsGroupRow(row))
        subToggleGroup(row, true, false);
}

// Shared by the row move and the click, so that the two agree on which of them brings the item: a
// row accepted here has been taken by spdBookInfo_RowChanged, and the click must not take it
// again. Comparisons, group headers and multi-selection without batch change are refused.
bool frmOrdList::blnTakesMovedRow(int row)
{
    return !isComparison(FormType()) && row >= 1 && row <= spdBookInfo->maxRows()
        && !(GroupMode() && blnIsGroupRow(row)) && !(MultiSelected() && !MultiModify());
}

void frmOrdList::spdBookInfo_RowChanged(int row)
{
    if (blnTakesMovedRow(row))
        subTakeCurrentRow(row);
    else if (MultiSelected() && !MultiModify() && !isComparison(FormType()) && row >= 1)
        DataFormBase::setCurIndex(lngRowToIndex(row)); // multi-select alone keeps no current items
}

void frmOrdList::subTakeCurrentRow(int row)
{
    DataFormBase::setCurIndex(lngRowToIndex(row));
    const OrdItem it = udtGetRowItem(row);
    if (it.InUse && !MultiSelected()) {
        m_udtCurItems.clear();
        udtAddRecF(m_udtCurItems, it, it.Key);
    } else if (it.InUse) {
        // In a batch change the current items follow the selection. An item already among them is
        // not added again, so what was changed in it stays.
        if (!blnRowSelected(row))
            subDelRecF(m_udtCurItems, it.Key);
        else if (lngFindRecF(m_udtCurItems, it.Key) == 0)
            udtAddRecF(m_udtCurItems, it, it.Key);
    }
    subShowInPanes(m_udtCurItems);
    // the workspace's record number follows the keys as it follows the clicks
    if (!MultiSelected() && onRowChanged)
        onRowChanged();
}

void frmOrdList::spdBookInfo_RightClick(int col, int row, const QPoint &globalPos)
{
    // the row and cell are taken before the menu opens, so its commands act on them
    SpdGrid *g = spdBookInfo;
    if (row >= 1 && row <= g->maxRows() && col >= 1) {
        // In single mode the old selection is dropped; in the other modes the row joins those
        // already selected, so that a menu command can act on them together.
        if (g->operationMode() == SpdOpMode::Single)
            g->selectAllRows(false);
        g->setRowSelected(row, true);
        g->setActiveCell(col, row);
        // the panes follow the row the menu will act on
        if (!isComparison(FormType()) && !(GroupMode() && blnIsGroupRow(row)))
            subTakeCurrentRow(row);
    }
    subShowPopupMenu(globalPos);
}

void frmOrdList::subShowPopupMenu(const QPoint &globalPos)
{
    const qint32 kind = FormType();
    // Check mark and visibility are set at each opening, since the grouping may have changed since
    // the last one.
    if (DockCommand *c = dsMain->command(QStringLiteral("cmdListShow")))
        c->setCheckedValue(GroupMode() ? 0 : 1);
    for (const char *key : { "cmdEdit", "cmdDel", "cmdMove" })
        if (DockCommand *c = dsMain->command(QString::fromLatin1(key)))
            c->setVisible(!isComparison(kind));
    if (DockCommand *c = dsMain->command(QStringLiteral("cmdPrint")))
        c->setVisible(kind == 2);
    // popup returns at once, so the chosen command runs later, from the event loop.
    if (QMenu *m = dsMain->menu(QStringLiteral("pmRight")))
        m->popup(globalPos);
}

void frmOrdList::subCopyCellText()
{
    spdBookInfo->copyCurrentCell();
}

void frmOrdList::subShowCurItem(int row, const RecArray<OrdItem> &items)
{
    if (!isComparison(FormType()))
        subShowInPanes(items);
    if (row != 0 && items.upperBound() >= 1) {
        // Taken by reference, so that a record read by subShowItemView stays in the current item.
        OrdItem &first = m_udtCurItems[1];
        subShowItemView(row, first, showStatus(), MarcStatus());
    } else if (row != 0 && showStatus() == 0) {
        spdBookInfo->setActiveCell(qMax(spdBookInfo->activeCol(), kColNewPic), row);
    }
}

void frmOrdList::subShowItemView(int row, OrdItem &item, int view, int simple)
{
    SpdGrid *g = spdBookInfo;
    if (view == 0) {
        // Selecting this row alone would undo what the user has selected.
        if (MultiSelected())
            return;
        // Keeps the active column if it lies at or right of kColNewPic, and otherwise moves there.
        const int col = qMax(g->activeCol(), kColNewPic);
        g->setActiveCell(col, row);
        g->selectAllRows(false);
        g->setRowSelected(row, true);
        g->showCell(col, row);
        return;
    }
    const ValueItem marcNo = udtGetValueItem(item.Props, QStringLiteral("MarcNo"));
    // An item without a MarcNo entry has no record to look up, so the worksheet is left as it is.
    if (view != 1 || marcNo.Key.isEmpty())
        return;
    // A changed record is held by the item and must not be read over. Otherwise the record is
    // fetched at each showing, from the catalogue as long as FromAsord is set.
    if (!item.MarcChanged)
        item.Marc = item.FromAsord ? GetAsordMarcRecord(marcNo.Value) : GetMarcRecord(marcNo.Value);
    vsfBM->m_udtMarc = item.Marc;
    vsfBM->m_iMarcKind = intGetMarcKind(item.Marc);
    vsfBM->m_iDocClass = intGetDocClass(item.Marc);
    (void)vsfBM->subShowMarcInfo(item.Marc);
    vsfBM->subMarcToGrid(item.Marc);
    vsfBM->m_MarcMode = intMarcEditMode();
    vsfBM->subSetGridColor();
    if (simple == 1)
        setMarcStatus(1);
}

void frmOrdList::m_frmSubInfo_Changed()
{
    m_frmSubInfo->CopySubLines(m_udtCurItems);
    // every keystroke in batch change lands here: the rows of all the items in one pass
    QStringList keys;
    // Slots out of use are given a key as well, which keeps rows[i - 1] in line with item i.
    for (int i = 1; i <= m_udtCurItems.upperBound(); ++i)
        keys << m_udtCurItems[i].Key;
    const QVector<int> rows = lngFindKeyRows(keys);
    for (int i = 1; i <= m_udtCurItems.upperBound(); ++i) {
        OrdItem &it = m_udtCurItems[i];
        if (!it.InUse)
            continue;
        // State 1 is kept; other items become 2, so that intSaveAllItems finds them in the pending
        // list written below.
        if (it.ItemState != 1)
            it.ItemState = 2;
        subShowItemRow(it.Key, it, rows[i - 1]);
        udtSetRecF(m_udtOrdItems, it, it.Key);
    }
}

void frmOrdList::subColourRows()
{
    SpdGrid *g = spdBookInfo;
    // The mark column filled by CheckDataValid, counted from the right because that is where it
    // lies: 16 in a grid of 20 columns.
    const int valid = g->maxCols() - 4;
    for (int r = 1; r <= g->maxRows(); ++r)
        if (!blnIsGroupRow(r))
            subSetRowColor(r, g->text(valid, r) == QLatin1String("U") ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

// Writes only in a form of kind 5, because the same column 9 holds the frequency in kind 6. A key
// without a row changes nothing.
void frmOrdList::UpdatePrice(const QString &key, double NewPrice, double NewTotalPrice)
{
    if (FormType() != 5)
        return;
    SpdGrid *g = spdBookInfo;
    const bool was = g->redraw();
    g->setRedraw(false);
    if (const int row = lngFindKeyRow(key); row > 0) {
        g->setValue(kColCompPrice, row, NewPrice);
        g->setValue(kColCompTotalPrice, row, NewTotalPrice);
    }
    // The setting found on entry comes back rather than plain true, so a caller that has turned
    // drawing off is not overruled.
    g->setRedraw(was);
}

// The counterpart for kind 6; the frequency arrives as a code and is shown by its name.
void frmOrdList::UpdateFreq(const QString &key, const QString &NewFreq)
{
    if (FormType() != 6)
        return;
    SpdGrid *g = spdBookInfo;
    const bool was = g->redraw();
    g->setRedraw(false);
    if (const int row = lngFindKeyRow(key); row > 0)
        g->setText(kColCompFreq, row, strGetFreqName(NewFreq));
    g->setRedraw(was);
}
