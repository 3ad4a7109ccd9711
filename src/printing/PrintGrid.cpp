/*
 * Loads the print table into a grid and keeps the grid in order while its columns are sorted, cut,
 * inserted and restyled. Row 0 shows the titles, hidden row 1 keeps each column's key, data starts
 * at row 2, and column 0 holds the serial numbers. The key stays when a title is edited, so it
 * tells table columns from free ones and finds a cut column again. A column meant to stay hidden
 * carries kHideMark as its column data, which hidePrintMarks() acts on at the end of each
 * fitPrintColumns().
 */
#include "printing/PrintGrid.h"

#include "platform/FlexGridDelegate.h"
#include "platform/PrintEngine.h"
#include "printing/PrintTable.h"

#include <QFontMetrics>

#include <cmath>

namespace {

constexpr int kKeyRow = 1;
constexpr int kFirstDataRow = 2;

// cut back to the serial column, then the new size with the title row grey
void startLoad(FlexGrid &grid, int cols, int rows)
{
    // Redraw is still off on return; finishLoad() turns it on once the cells are filled.
    grid.setRedraw(false);
    grid.setCols(1);
    grid.setRedraw(true);
    grid.setRedraw(false);
    grid.setCols(cols);
    grid.setRows(rows);
    grid.setFixedRows(2);
    grid.setFixedCols(1);
    grid.setCellBackColor(0, 0, 0, grid.cols() - 1, kTitleGrey);
}

// steps shared by both orientations once the cells are in place
void finishLoad(FlexGrid &grid, int addOrder)
{
    for (int c = 1; c < grid.cols(); ++c) {
        const QString title = grid.textMatrix(kKeyRow, c);
        grid.setTextMatrix(0, c, title);
        grid.setCellAlignment(0, c, 0, c, FlexAlign::CenterCenter);
        // the rows below the title by their column: no format of its own in every cell
        grid.setColAlignment(c, rightAlignedTitle(title, c) ? FlexAlign::RightCenter : FlexAlign::LeftCenter);
    }
    numberSerialColumn(grid, addOrder);
    grid.setRowHidden(kKeyRow, true);
    grid.setRedraw(true);
    grid.setHighlight(FlexHighlight::Never);
    // The count includes column 0: up to 12 columns are made to fill the grid's width, from 13 on
    // they are only auto-sized.
    if (grid.cols() > 12)
        fitPrintColumns(grid);
    else
        ProperSize(grid);
}

} // namespace

// One of the four characters anywhere in the title is enough, so 册数 in column 3 goes right.
// Columns 0 and 1 never do, whatever their title.
bool rightAlignedTitle(const QString &title, int col)
{
    if (col <= 1)
        return false;
    for (const QChar ch : { QChar(0x6570), QChar(0x5957), QChar(0x4EF7), QChar(0x6D0B) }) // 数 套 价 洋
        if (title.contains(ch))
            return true;
    return false;
}

namespace {

// a text in a cell of the grid's font with the cell's margins, twips, wide enough on the
// screen and in print
int cellWidthFor(const FlexGrid &grid, const QFont &font, const QString &text)
{
    const int screen
        = grid.pixelsToTwips(QFontMetrics(font).horizontalAdvance(text) + 2 * kFlexCellMargin + 1);
    const int print = PrintEngine::textWidth(text, font) + 2 * kFlexCellMargin * FlexGrid::kTwipsPerPixel
        + FlexGrid::kTwipsPerPixel;
    return std::max(screen, print);
}

} // namespace

// The base width goes by all rows, the two title rows included: 97 data rows make 99 and get 315,
// 98 make 100 and get 400.
int serialColumnWidth(const FlexGrid &grid)
{
    // wider where the highest number needs it, so no number wraps
    const int rows = std::max(grid.rows() - 2, 1);
    return std::max(grid.rows() < 100 ? 315 : 400, cellWidthFor(grid, grid.font(), QString::number(rows)));
}

void numberSerialColumn(FlexGrid &grid, int addOrder)
{
    if (grid.cols() < 1)
        return;
    FlexRedrawGuard guard(&grid);
    if (addOrder == 1) {
        for (int r = kFirstDataRow; r < grid.rows(); ++r)
            grid.setTextMatrix(r, 0, QString::number(r - 1));
        grid.setColHidden(0, false);
        // With the mark left on, hidePrintMarks() would hide the column again at the next fit.
        grid.setColData(0, QVariant());
    } else {
        for (int r = kFirstDataRow; r < grid.rows(); ++r)
            grid.setTextMatrix(r, 0, QString());
        grid.setColHidden(0, true);
        grid.setColData(0, kHideMark);
    }
}

void initRawGrid(FlexGrid &grid, int addOrder)
{
    startLoad(grid, g_lngPrintCols + 1, g_lngPrintRows + 2);
    // Source row 0 holds the captions, hence the <= and the shift by one: it lands in key row 1,
    // and source row 1 in grid row 2. With 10 source rows the grid has 12, and source row 10 fills
    // the last one.
    for (int r = 0; r <= g_lngPrintRows; ++r) {
        for (int c = 1; c <= g_lngPrintCols; ++c)
            grid.setTextMatrix(r + 1, c, g_varPrintData.text(c, r));
        grid.setRowData(r + 1, g_varPrintData.at(0, r));
    }
    if (grid.textMatrix(0, 0).isEmpty())
        grid.setTextMatrix(0, 0, QStringLiteral("序号"));
    finishLoad(grid, addOrder);
}

void initRawGridTransPos(FlexGrid &grid, int addOrder)
{
    // Source columns become grid rows. With 3 columns and 10 rows the grid is 12 columns by 4
    // rows: the captions go down column 1, and source column 1 fills key row 1 and so supplies the
    // titles.
    startLoad(grid, g_lngPrintRows + 2, g_lngPrintCols + 1);
    for (int r = 0; r <= g_lngPrintRows; ++r)
        for (int c = 1; c <= g_lngPrintCols; ++c)
            grid.setTextMatrix(c, r + 1, g_varPrintData.text(c, r));
    finishLoad(grid, addOrder);
}

void hidePrintMarks(FlexGrid &grid)
{
    if (grid.rows() > kKeyRow)
        grid.setRowHidden(kKeyRow, true);
    for (int c = 0; c < grid.cols(); ++c)
        if (grid.colData(c).toString() == kHideMark)
            grid.setColHidden(c, true);
}

void fitPrintColumns(FlexGrid &grid)
{
    grid.autoSize(1, grid.cols() - 1);
    hidePrintMarks(grid);
}

// natural and least must be equally long. With natural 10, 100, 100, least 50, 20, 20 and total
// 400, the first pass gives column 0 only 19, so it is pinned at 50; the second shares out 350 and
// ends at 50, 175, 175. Pins are never undone, so each repeat has at least one more and the loop
// ends. When the least widths alone exceed total, the result exceeds it too.
std::vector<int> stretchedWidths(const std::vector<int> &natural, const std::vector<int> &least, int total)
{
    const size_t n = natural.size();
    std::vector<int> out(n, 0);
    std::vector<bool> pinned(n, false);
    // a column the proportional share leaves below its least width keeps that width, and the
    // others share what is left, until no share falls short
    for (bool again = true; again;) {
        again = false;
        long long rest = total, weight = 0;
        for (size_t i = 0; i < n; ++i) {
            if (pinned[i])
                rest -= least[i];
            else
                weight += natural[i];
        }
        // each share rounded where the running sum falls, so that the shares add up to the rest
        double shared = 0;
        // Three equal columns over 100 have running sums of 33, 67 and 100 and get 33, 34 and 33;
        // rounding each share alone would lose one.
        long long given = 0;
        for (size_t i = 0; i < n; ++i) {
            if (pinned[i]) {
                out[i] = least[i];
                continue;
            }
            // With no room left, or only zero widths to share it by, a column gets 0; if it has a
            // least width, that pins it for the next pass.
            if (weight > 0 && rest > 0) {
                shared += double(natural[i]) * double(rest) / double(weight);
                const long long upTo = std::llround(shared);
                out[i] = int(upTo - given);
                given = upTo;
            } else {
                out[i] = 0;
            }
            if (out[i] < least[i]) {
                pinned[i] = true;
                again = true;
            }
        }
    }
    return out;
}

int leastPrintWidth(const FlexGrid &grid, int col)
{
    const QString title = grid.textMatrix(0, col);
    if (grid.colHidden(col) || title.isEmpty())
        return 0;
    // The first character of the title is the least to show; one stored as a surrogate pair takes
    // two QChars and must not be split.
    return cellWidthFor(grid, grid.cellFont(0, col), title.left(title.at(0).isHighSurrogate() ? 2 : 1));
}

void ProperSize(FlexGrid &grid, int widthTwips)
{
    if (grid.cols() < 1)
        return;
    FlexRedrawGuard guard(&grid);
    grid.setAutoSizeMode(FlexAutoSizeColWidth);
    // These widths are the proportions for the sharing below, so they are measured before any
    // width is set.
    grid.autoSize(0, grid.cols() - 1);
    // the serial column keeps the width the page layout gives it, hidden columns take none:
    // the columns that print fill the grid
    int room = widthTwips > 0 ? widthTwips : grid.pixelsToTwips(grid.width());
    grid.setColWidth(0, serialColumnWidth(grid));
    if (!grid.colHidden(0))
        room -= grid.colWidth(0);
    std::vector<int> cols, natural, least;
    for (int c = 1; c < grid.cols(); ++c)
        if (!grid.colHidden(c)) {
            cols.push_back(c);
            natural.push_back(grid.colWidth(c));
            least.push_back(leastPrintWidth(grid, c));
        }
    const std::vector<int> widths = stretchedWidths(natural, least, room);
    for (size_t i = 0; i < cols.size(); ++i)
        grid.setColWidth(cols[i], widths[i]);
    // Row heights depend on the widths, so they are fitted last. The grid stays in row-height mode
    // afterwards.
    grid.setAutoSizeMode(FlexAutoSizeRowHeight);
    grid.autoSize(1, grid.cols() - 1);
}

QString printKey(const FlexGrid &grid, int col)
{
    return grid.textMatrix(kKeyRow, col);
}

// Only the stored key is trimmed, so key must come without blanks around it. The first match wins,
// and an empty key finds the first column that has none.
int printColumnByKey(const FlexGrid &grid, const QString &key)
{
    for (int c = 1; c < grid.cols(); ++c)
        if (printKey(grid, c).trimmed() == key)
            return c;
    return -1;
}

void sortPrintColumn(FlexGrid &grid, int col, bool ascending, int addOrder)
{
    if (col < 1 || col >= grid.cols())
        return;
    const FlexSort order = ascending ? FlexSort::GenericAscending : FlexSort::GenericDescending;
    grid.setColSort(col, order);
    grid.select(grid.row(), col, grid.row(), col);
    // Sorting starts below the key row, so titles and keys stay put. The serial numbers move with
    // their rows and are written anew afterwards.
    grid.sortRows(order, col, kFirstDataRow, grid.rows() - 1);
    if (addOrder == 1)
        numberSerialColumn(grid, 1);
}

void alignPrintColumn(FlexGrid &grid, int col, FlexAlign align)
{
    // Starting at row 1 leaves the title in row 0 centred.
    if (col >= 0 && col < grid.cols())
        grid.setCellAlignment(kKeyRow, col, grid.rows() - 1, col, align);
}

void insertFreeColumn(FlexGrid &grid, int at)
{
    grid.setCols(grid.cols() + 1);
    const int last = grid.cols() - 1;
    grid.setTextMatrix(0, last, QStringLiteral("自定义列"));
    grid.setCellAlignment(0, last, 0, last, FlexAlign::CenterCenter);
    // setCols() adds the column at the end; an at outside 1 to last - 1 leaves it there. Its key
    // cell stays empty, which makes its cells editable and lets cutPrintColumn() remove it
    // altogether.
    if (at >= 1 && at < last)
        grid.moveCol(last, at);
    grid.setEditable(FlexEditable::KeyboardMouse);
    finishColumnInsert(grid);
}

QString cutPrintColumn(FlexGrid &grid, int col)
{
    if (col < 1 || col >= grid.cols())
        return {};
    const QString key = printKey(grid, col);
    const bool fromTable = !key.isEmpty() && !key.startsWith(QLatin1Char('$'));
    grid.setColHidden(col, true);
    grid.setColData(col, kHideMark);
    // The move comes after the key is read, as col then means another column, and before
    // setCols(), which drops the last one. A table column waits at the end, hidden, for
    // reinsertPrintColumn(); one with no key or a $ key is deleted.
    grid.moveCol(col, grid.cols() - 1);
    if (!fromTable) {
        grid.setCols(grid.cols() - 1);
        return {};
    }
    return key;
}

bool reinsertPrintColumn(FlexGrid &grid, const QString &key, int at)
{
    const int col = printColumnByKey(grid, key);
    if (col < 0)
        return false;
    grid.setColHidden(col, false);
    // The mark has to go before finishColumnInsert(), which hides each column still carrying it,
    // and before the move, after which col may be another column.
    grid.setColData(col, QVariant());
    if (at >= 1 && at < grid.cols())
        grid.moveCol(col, at);
    finishColumnInsert(grid);
    return true;
}

void finishColumnInsert(FlexGrid &grid)
{
    fitPrintColumns(grid);
    grid.setCellBackColor(0, 0, 0, grid.cols() - 1, kTitleGrey);
}

void alignPrintCells(FlexGrid &grid, FlexAlign align)
{
    // A load sets the highlight to Never; the alignment then goes to everything but the title row
    // and the serial column, otherwise to the selected block.
    if (grid.highlight() != FlexHighlight::Never)
        grid.setCellAlignment(grid.row(), grid.col(), grid.rowSel(), grid.colSel(), align);
    else
        grid.setCellAlignment(1, 1, grid.rows() - 1, grid.cols() - 1, align);
}

void setPrintTextStyle(FlexGrid &grid, FlexTextStyle style)
{
    if (grid.highlight() != FlexHighlight::Never) {
        grid.setCellTextStyle(grid.row(), grid.col(), grid.rowSel(), grid.colSel(), style);
    } else {
        grid.setTextStyle(style);
        grid.setTextStyleFixed(style);
    }
}

void setPrintFont(FlexGrid &grid, const QFont &font)
{
    if (grid.highlight() != FlexHighlight::Never)
        grid.setCellFont(grid.row(), grid.col(), grid.rowSel(), grid.colSel(), font);
    else
        grid.setFont(font);
    // Another font needs other sizes, so the grid is fitted again.
    fitPrintColumns(grid);
}

bool printCellEditable(const FlexGrid &grid, int row, int col)
{
    // Titles can be edited in any column; below them, only cells of columns without a key.
    return row == 0 || printKey(grid, col).isEmpty();
}
