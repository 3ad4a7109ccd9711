// The order list's item grid: columns from the column table, rows found by key and by
// subscription number, group header rows, the row marks and the corner count, and the
// arrangement of the two panes.
#include "ordering/frmOrdList.h"

#include "foundation/SerialHelpers.h"
#include "ordering/OrderColumns.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdSubInfo.h"
#include "platform/DockFrame.h"
#include "platform/Pictures.h"
#include "platform/SpdGrid.h"

namespace {
// Column-table cell kinds and number formats.
constexpr qint32 kCellList = 8;
constexpr qint32 kCellPicture = 9;
constexpr qint32 kCellNumber = 13;
constexpr qint32 kFormatWhole = 2;
constexpr qint32 kColorDefault = -1;
constexpr qint32 kSysButtonFace = qint32(0x8000000F);
const QColor kGroupText(0x00, 0x00, 0xC0); // 0xC00000 written blue-green-red

// Only fields of these two groups get a grid column. The others stay in m_udtFields and still
// reach the item panes.
bool isGridGroup(const FieldDef &f)
{
    return f.Group == QLatin1String("Top") || f.Group == QLatin1String("Base");
}

// Row 0 takes the caption, and row -1 addresses the column as a whole. Settings the field leaves
// open (width 0 or less, colour -1) keep what the grid already has.
void setUpColumn(SpdGrid *g, int col, const FieldDef &f)
{
    g->setText(col, 0, f.Caption);
    SpdCellFormat format;
    switch (f.CellType) {
    case kCellList:
        format.type = SpdCellType::List;
        break;
    case kCellPicture:
        format.type = SpdCellType::Picture;
        break;
    case kCellNumber:
        format.type = SpdCellType::Number;
        // Format 2 shows whole numbers, and every other format shows two decimals.
        format.decimals = f.NumFormat == kFormatWhole ? 0 : 2;
        break;
    default:
        format.type = SpdCellType::Text;
    }
    g->setCellFormat(col, -1, format);
    if (format.type == SpdCellType::List) {
        QStringList texts;
        // Values count from 1. The tab separates the list entries, so a value's text must not
        // contain one.
        for (int v = 1; v <= f.Values.upperBound(); ++v)
            texts << f.Values[v].Text;
        g->setListItems(col, -1, texts.join(u'\t'));
    }
    if (format.type == SpdCellType::Picture)
        g->setCellAlignment(col, -1, Qt::AlignCenter);
    if (f.ColWidth > 0)
        g->setColWidth(col, f.ColWidth);
    // A hidden column still takes its place, so column numbers do not depend on which fields are
    // visible.
    g->setColHidden(col, !f.Visible);
    if (f.BackColor != kColorDefault)
        g->setBackColor(col, -1, ordColumnColor(f.BackColor));
    if (f.ForeColor != kColorDefault)
        g->setForeColor(col, -1, ordColumnColor(f.ForeColor));
}
// The kinds whose items are edited in the header and subscriber panes.
bool blnHasItemPanes(qint32 kind)
{
    return kind == 2 || kind == 3 || kind == 4 || kind == 7;
}
} // namespace

void ordSetUpFieldColumn(SpdGrid *grid, int col, const FieldDef &field)
{
    setUpColumn(grid, col, field);
}

QColor ordSelectionColor()
{
    return QColor(127, 159, 255);
}

// With wholeWord the cell's entire text must equal findText: "Times" does not match a cell "Times
// Weekly", but does without wholeWord. An empty findText then matches only empty cells, and
// otherwise matches every cell.
bool blnMatchText(const QString &cellText, const QString &findText, bool wholeWord, bool matchCase)
{
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return wholeWord ? cellText.compare(findText, cs) == 0 : cellText.contains(findText, cs);
}

// Columns are appended in table order behind those the grid already has. The row look-ups take the
// last column as the item key, so the key field must be the last one added here.
void frmOrdList::subInitGridCols(const RecArray<FieldDef> &fields)
{
    m_udtFields = fields;
    SpdGrid *g = spdBookInfo;
    // The earlier redraw state is put back rather than simply switched on, so a caller that has
    // drawing off keeps it off.
    const bool was = g->redraw();
    g->setRedraw(false);
    for (int i = 1; i <= fields.upperBound(); ++i) {
        const FieldDef &f = fields[i];
        if (!f.InUse || !isGridGroup(f))
            continue;
        g->setMaxCols(g->maxCols() + 1);
        setUpColumn(g, g->maxCols(), f);
    }
    g->setRedraw(was);
    if (blnHasItemPanes(FormType())) {
        m_frmInfo->SetFieldDefs(m_udtFields);
        m_frmSubInfo->SetFieldDefs(m_udtFields);
    }
    subBuildGroupMenu();
}

void frmOrdList::subTakeLocationList()
{
    subTakeLocationValues(m_udtFields);
    if (blnHasItemPanes(FormType()))
        m_frmSubInfo->subTakeLocationChoices(m_udtFields);
}

// Returns the first matching row, or 0 when there is none. Header rows have an empty key cell, so
// in group mode an empty key finds the first header.
int frmOrdList::lngFindKeyRow(const QString &key) const
{
    const int col = spdBookInfo->maxCols();
    for (int r = 1; r <= spdBookInfo->maxRows(); ++r)
        if (spdBookInfo->text(col, r) == key)
            return r;
    return 0;
}

// Turns an item's position, counted without header rows, into a grid row. With headers in rows 1
// and 4, index 3 passes rows 2 and 3 and ends at row 5. An index out of range gives 0.
int frmOrdList::lngIndexToRow(int index) const
{
    if (index < 1)
        return 0;
    if (!GroupMode())
        return index <= spdBookInfo->maxRows() ? index : 0;
    int seen = 0;
    for (int r = 1; r <= spdBookInfo->maxRows(); ++r)
        if (!blnIsGroupRow(r) && ++seen == index)
            return r;
    return 0;
}

// A header is recognised only by its empty key cell, so an item row without a key would count as a
// header in group mode.
bool frmOrdList::blnIsGroupRow(int row) const
{
    return GroupMode() && row > 0 && spdBookInfo->text(spdBookInfo->maxCols(), row).isEmpty();
}

// The search starts at the row itself, so a header row returns its own number.
int frmOrdList::lngGroupRowAbove(int row) const
{
    for (int r = qMin(row, spdBookInfo->maxRows()); r >= 1; --r)
        if (blnIsGroupRow(r))
            return r;
    return 0;
}

// An afterRow of 0 puts the header in row 1. Rows below move down by one, but m_udtGroups is not
// touched here, so the HeaderRow values held there must be brought into line separately.
int frmOrdList::lngAddGroupRow(const QString &text, int afterRow)
{
    SpdGrid *g = spdBookInfo;
    const int row = afterRow + 1;
    const int last = g->maxCols();
    g->setMaxRows(g->maxRows() + 1);
    g->insertRows(row, 1);
    g->setBackColor(-1, row, ordColumnColor(kSysButtonFace));
    g->setForeColor(-1, row, kGroupText);
    subSetPictureCell(row, kColGroup);
    subSetPicture(row, kColGroup, QStringLiteral("Minus"));
    g->setCellType(kColEditFlag, row, SpdCellType::Text);
    g->setLocked(kColEditFlag, row, true);
    // The span includes both end columns, hence the + 1: columns 2 to 19 would be 18 columns. The
    // caption is written to its first cell, leaving the key cell empty as blnIsGroupRow expects.
    g->addSpan(kColEditFlag, row, last - kColEditFlag + 1, 1);
    g->setText(kColEditFlag, row, text);
    g->setCellBold(kColEditFlag, row, true);
    g->setCellBorder(kColGroup, row, last, row, Qt::black);
    return row;
}

void frmOrdList::subSetGroupCaption(const GroupRow &group)
{
    if (!group.InUse)
        return;
    const bool was = spdBookInfo->redraw();
    spdBookInfo->setRedraw(false);
    // arg() applies to the bracketed part alone, so a "%1" within the group's value stays as it
    // is.
    spdBookInfo->setText(kColEditFlag, group.HeaderRow,
        strCutParenthesis(group.GroupValue) + QStringLiteral("（%1）").arg(group.ItemRows));
    spdBookInfo->setRedraw(was);
}

bool frmOrdList::blnIsGroupOpen(int headerRow) const
{
    // Any picture other than "Plus", or none at all, counts as open.
    return spdBookInfo->pictureKey(kColGroup, headerRow) != QLatin1String("Plus");
}

// Counts headers strictly above the row. An item row less this count is its item index, the
// reverse of lngIndexToRow: row 5 with headers in rows 1 and 4 gives 5 - 2 = 3.
int frmOrdList::intGroupsAbove(int row) const
{
    int n = 0;
    for (int i = 1; i <= m_udtGroups.upperBound(); ++i)
        if (m_udtGroups[i].InUse && m_udtGroups[i].HeaderRow < row)
            ++n;
    return n;
}

void frmOrdList::subAppendItemRow(const OrdItem &item)
{
    SpdGrid *g = spdBookInfo;
    const bool was = g->redraw();
    g->setRedraw(false);
    g->appendRow();
    const int row = g->maxRows();
    g->setActiveCell(qMax(g->activeCol(), kColNewPic), row);
    subSetPicture(row, kColEditFlag, QString());
    for (int c = kColNewPic; c <= g->maxCols(); ++c) {
        // Properties start two columns later than the grid: column 3 shows property 1, and
        // property 17, the key, goes to column 19. An item with fewer properties leaves the
        // remaining cells blank.
        const int i = c - 2;
        const ValueItem p = i <= item.Props.upperBound() ? item.Props[i] : ValueItem();
        if (g->cellType(c, row) == SpdCellType::Picture) {
            if (c == kColNewPic)
                subSetPicture(row, c, p.Text == QStringLiteral("新订刊") ? QStringLiteral("NewFlag") : QString());
        } else {
            // Subscription numbers are shown in capitals, which matters to IsExistAsordNo because
            // it compares case-sensitively.
            g->setText(c, row, p.Key == QLatin1String("AsordNo") ? p.Text.toUpper() : p.Text);
        }
    }
    // Red marks an item without subscribers (state 3) or one with FromAsord set.
    subSetRowColor(row, item.ItemState == 3 || item.FromAsord ? QColor(255, 0, 0) : QColor(0, 0, 0));
    ++m_lngItemCount;
    subShowItemCount();
    g->setRedraw(was);
}

// Only the picture changes. blnHasChangedItems goes by ItemState, which has to be set separately.
void frmOrdList::subMarkRowChanged(int row, bool changed)
{
    subSetPicture(row, kColEditFlag, changed ? QStringLiteral("EditFlag") : QString());
}

bool frmOrdList::blnRowSelected(int row) const
{
    // The range test comes first, so the 0 of a failed row look-up simply gives false.
    return row >= 1 && row <= spdBookInfo->maxRows() && spdBookInfo->isRowSelected(row);
}

void frmOrdList::subShowItemCount()
{
    spdBookInfo->setText(0, 0, m_lngItemCount < 1 ? QString() : QString::number(m_lngItemCount));
}

void frmOrdList::subSetPictureCell(int row, int col)
{
    spdBookInfo->setCellType(col, row, SpdCellType::Picture);
    spdBookInfo->setCellAlignment(col, row, Qt::AlignCenter);
}

bool frmOrdList::blnHasChangedItems() const
{
    for (int i = 1; i <= m_udtOrdItems.upperBound(); ++i)
        if (m_udtOrdItems[i].InUse && m_udtOrdItems[i].ItemState == 2)
            return true;
    return false;
}

void frmOrdList::subSetRowColor(int row, const QColor &color)
{
    spdBookInfo->setForeColor(-1, row, color);
}

void frmOrdList::subSetPicture(int row, int col, const QString &picture)
{
    if (picture.isEmpty())
        spdBookInfo->clearPicture(col, row);
    else
        spdBookInfo->setPicture(col, row, picture, Pictures::pixmap(picture));
}

// With IncludeMode set, selected rows are passed over. The row whose key is sKey never counts, so
// an item does not clash with itself.
bool frmOrdList::IsExistAsordNo(const QString &AsordNo, bool IncludeMode, const QString &sKey)
{
    // A field's column is its position in the table plus one. A result below 2 means the table has
    // no such field.
    const int col = lngFindFieldDef(m_udtFields, QStringLiteral("AsordNo")) + 1;
    if (col < 2)
        return false;
    const int keyCol = spdBookInfo->maxCols();
    for (int r = 1; r <= spdBookInfo->maxRows(); ++r) {
        if (IncludeMode && spdBookInfo->isRowSelected(r))
            continue;
        if (spdBookInfo->text(col, r) == AsordNo && spdBookInfo->text(keyCol, r) != sKey)
            return true;
    }
    return false;
}

bool frmOrdList::IsExistItem(const QString &key, const QString &value)
{
    const int def = lngFindFieldDef(m_udtFields, key);
    if (def < 1)
        return false;
    bool found = false;
    for (int r = 1; r <= spdBookInfo->maxRows(); ++r)
        if (spdBookInfo->text(def + 1, r) == value)
            found = true;
    return found;
}

// An unknown style or a missing pane leaves the arrangement as it is.
void frmOrdList::subArrangePanes()
{
    DockPane *info = dsMain->pane(QStringLiteral("dwOrderInfo"));
    DockPane *sub = dsMain->pane(QStringLiteral("dwOrderSubInfo"));
    const qint32 style = FrameStyle();
    if (style < FrameNone || style > FrameLevel || !info || !sub)
        return;
    DockRedrawGuard noDrawing(dsMain);
    switch (style) {
    case FrameNone:
        dsMain->showPane(info, false);
        dsMain->showPane(sub, false);
        break;
    case FrameOnlyInfo:
        dsMain->showPane(sub, false);
        dsMain->dockPane(info, DockSide::Bottom, 1700);
        break;
    case FrameOnlySubInfo:
        dsMain->showPane(info, false);
        dsMain->dockPane(sub, DockSide::Bottom, 2500);
        break;
    case FrameTabbed:
        dsMain->dockPane(info, DockSide::Bottom, 2800);
        // The pane named as neighbour is docked first, as the second is placed relative to it. The
        // same order holds for FrameLevel, where sub goes before info.
        dsMain->dockPane(sub, DockSide::TabBeside, 2800, info);
        info->raise();
        break;
    case FrameLevel:
        dsMain->dockPane(sub, DockSide::Bottom, 2500);
        dsMain->dockPane(info, DockSide::Bottom, 1700, sub);
        break;
    }
}
