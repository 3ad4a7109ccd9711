/*
 * Checks the grid through its own calls, mostly without showing it or sending it input. Many tests
 * walk a table of cases, build a fresh grid for each and compare texts, so a row is recognised
 * after a move or a sort by a tag in one of its columns. The tests of block writes and of fitted
 * sizes have no fixed results: they compare the grid's quick way with the plain way of treating
 * the cells one by one. Sizes are in twips where the grid's own calls give them and in pixels
 * where QTableView's are used.
 */
#include "platform/FlexGrid.h"
#include "platform/FlexGridDelegate.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTest>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

// A grid of rows x cols with fixedRows/fixedCols, cell (r, c) holding "r,c".
void fillNumbered(FlexGrid &grid, int rows, int cols, int fixedRows = 1, int fixedCols = 1)
{
    grid.setCols(cols);
    grid.setRows(rows);
    grid.setFixedRows(fixedRows);
    grid.setFixedCols(fixedCols);
    // The fixed cells are filled as well, since r and c are absolute numbers.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid.setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
}

// Reads one column downwards as a list. Passing 1 as from leaves out a caption row.
QStringList column(const FlexGrid &grid, int col, int from = 0)
{
    QStringList out;
    for (int r = from; r < grid.rows(); ++r)
        out << grid.textMatrix(r, col);
    return out;
}

} // namespace

TEST(FlexGrid, AbsoluteNumberingWithFixedRowsAndColumns)
{
    FlexGrid grid;
    // Two fixed rows and one fixed column, so the scrollable cells are rows 2 to 3 and columns 1
    // to 2.
    fillNumbered(grid, 4, 3, 2, 1);
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.cols(), 3);
    // fixed cells are ordinary cells by their absolute numbers
    EXPECT_EQ(grid.textMatrix(0, 0), "0,0");
    EXPECT_EQ(grid.textMatrix(1, 2), "1,2");
    EXPECT_EQ(grid.textMatrix(3, 2), "3,2");
    // the cursor starts on the first scrollable cell
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.col(), 1);
    // outside the grid: reads are empty and writes change nothing
    grid.setTextMatrix(4, 0, "x");
    // Column 3 is one past the last of three columns.
    grid.setTextMatrix(0, 3, "x");
    grid.setTextMatrix(-1, 0, "x");
    EXPECT_EQ(grid.textMatrix(4, 0), "");
    // The write to row 4 must not have added a row.
    EXPECT_EQ(grid.rows(), 4);
    // fixed cells cannot be selected or edited by the user
    const FlexGridModel *m = grid.flexModel();
    // Cell (1, 2) lies in a fixed row and (2, 0) in a fixed column; (2, 1) is the first scrollable
    // cell.
    EXPECT_FALSE(m->flags(m->index(1, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(2, 0)) & Qt::ItemIsSelectable);
    EXPECT_TRUE(m->flags(m->index(2, 1)) & Qt::ItemIsEditable);
    // shrinking keeps the texts that remain; growing adds empty cells
    grid.setCols(2);
    grid.setRows(3);
    EXPECT_EQ(grid.textMatrix(2, 1), "2,1");
    grid.setCols(4);
    EXPECT_EQ(grid.textMatrix(2, 3), "");
    EXPECT_EQ(grid.textMatrix(2, 1), "2,1");
    // With no rows left there is no cell for the cursor, which reads as -1.
    grid.setRows(0);
    EXPECT_EQ(grid.row(), -1);
}

TEST(FlexGrid, RowColumnAndCellDataAndChecks)
{
    FlexGrid grid;
    fillNumbered(grid, 3, 3);
    grid.setRowData(2, 4711);
    grid.setColData(1, QStringLiteral("Hide"));
    grid.setCellData(0, 0, QStringLiteral("9;1;680;680;1440;1440"));
    grid.setChecked(1, 2, FlexChecked);
    grid.setChecked(2, 2, FlexUnchecked);
    EXPECT_EQ(grid.rowData(2).toInt(), 4711);
    // A row that was given no data answers with an invalid QVariant, and so does a row number
    // outside the grid.
    EXPECT_FALSE(grid.rowData(1).isValid());
    EXPECT_EQ(grid.colData(1).toString(), "Hide");
    EXPECT_EQ(grid.cellData(0, 0).toString(), "9;1;680;680;1440;1440");
    EXPECT_EQ(grid.checked(1, 2), FlexChecked);
    EXPECT_EQ(grid.checked(2, 2), FlexUnchecked);
    // "No check box" is a state apart from "unchecked": a cell has a box from the time a state is
    // set.
    EXPECT_EQ(grid.checked(1, 1), FlexNoCheckbox);
    EXPECT_EQ(grid.textMatrix(1, 2), "1,2"); // a check box keeps the cell's text
    EXPECT_FALSE(grid.rowData(99).isValid());
}

TEST(FlexGrid, FormatsPerCellRange)
{
    FlexGrid grid;
    fillNumbered(grid, 5, 4);
    const QColor red(255, 0, 0), blue(0, 0, 255);
    grid.setColAlignment(2, FlexAlign::RightCenter);
    // The block covers column 2 in rows 1 and 2, so there the cells' own alignment and the
    // column's compete.
    grid.setCellAlignment(1, 1, 2, 2, FlexAlign::CenterCenter);
    // The corners (3, 3) and (1, 1) stand for rows 1 to 3 and columns 1 to 3.
    grid.setCellBackColor(3, 3, 1, 1, red); // corners in any order
    grid.setCellForeColor(4, 0, 4, 3, blue);
    grid.setCellFontBold(2, 2, 2, 2, true);
    grid.setCellTextStyle(1, 3, 1, 3, FlexTextStyle::Raised);
    // The last of the four widths is that of the bottom edge, which is read back below.
    grid.setCellBorder(4, 1, 4, 1, FlexBorder { red, 0, 0, 0, 2 });
    // A cell and the formats it should end up with. Cell (3, 2) is in the red block but below the
    // centred one, so it takes the alignment of column 2. Cell (4, 2) is below both and has the
    // blue text of row 4 on the default white.
    struct Case
    {
        int row, col;
        FlexAlign align;
        QColor back, fore;
        bool bold;
    } cases[] = {
        { 1, 1, FlexAlign::CenterCenter, red, Qt::black, false },
        { 2, 2, FlexAlign::CenterCenter, red, Qt::black, true }, // the cell's own over its column's
        { 3, 2, FlexAlign::RightCenter, red, Qt::black, false },
        { 4, 2, FlexAlign::RightCenter, Qt::white, blue, false },
        { 1, 0, FlexAlign::General, grid.look().backFixed, Qt::black, false }, // fixed column
        { 3, 3, FlexAlign::General, red, Qt::black, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(grid.cellAlignment(c.row, c.col), c.align) << c.row << "," << c.col;
        EXPECT_EQ(grid.cellBackColor(c.row, c.col), c.back) << c.row << "," << c.col;
        EXPECT_EQ(grid.cellForeColor(c.row, c.col), c.fore) << c.row << "," << c.col;
        EXPECT_EQ(grid.cellFontBold(c.row, c.col), c.bold) << c.row << "," << c.col;
    }
    EXPECT_EQ(grid.cellTextStyle(1, 3), FlexTextStyle::Raised);
    EXPECT_EQ(grid.cellBorder(4, 1).bottom, 2);
    // clearing the format of a row keeps its texts, data and check boxes
    grid.setCellData(2, 2, 7);
    grid.setChecked(2, 1, FlexChecked);
    // Clears the formats of row 2 in columns 1 to 3. Cell (2, 2) then falls back to white and to
    // its column's alignment, while row 1 keeps its red.
    grid.clearCellFormat(2, 1, 2, 3);
    EXPECT_EQ(grid.cellBackColor(2, 2), Qt::white);
    EXPECT_FALSE(grid.cellFontBold(2, 2));
    EXPECT_EQ(grid.cellAlignment(2, 2), FlexAlign::RightCenter);
    EXPECT_EQ(grid.cellData(2, 2).toInt(), 7);
    EXPECT_EQ(grid.checked(2, 1), FlexChecked);
    EXPECT_EQ(grid.textMatrix(2, 2), "2,2");
    EXPECT_EQ(grid.cellBackColor(1, 1), red);
}

TEST(FlexGrid, SizesInTwips)
{
    FlexGrid grid;
    fillNumbered(grid, 3, 3);
    // At 15 twips to a pixel, 1500 twips are 100 pixels and the 600 of the row below are 40.
    grid.setColWidth(1, 1500);
    grid.setRowHeight(2, 600);
    EXPECT_EQ(grid.colWidth(1), 1500);
    EXPECT_EQ(grid.columnWidth(1), 100);
    EXPECT_EQ(grid.rowHeight(2), 600);
    // FlexGrid has a rowHeight in twips that hides the one of its base class, so the pixels need
    // the qualified name.
    EXPECT_EQ(grid.QTableView::rowHeight(2), 40);
    grid.setColHidden(2, true);
    grid.setRowHidden(1, true);
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_TRUE(grid.isRowHidden(1));
    EXPECT_EQ(grid.rows(), 3); // hidden rows still count
    // A width of -1 goes back to the default, here 960 twips.
    grid.setColWidth(1, -1);
    EXPECT_EQ(grid.colWidth(1), 960);
}

TEST(FlexGrid, MovingRowsAndColumnsCarriesEverything)
{
    struct Case
    {
        // to is the number the row has after the move. Moving 1 to 3 lets rows 2 and 3 close up
        // first, which gives 2, 3, 1, 4.
        int from, to;
        QStringList order; // column 0 of rows 1..4 afterwards
    } rowCases[] = {
        { 1, 3, { "2,0", "3,0", "1,0", "4,0" } }, { 4, 1, { "4,0", "1,0", "2,0", "3,0" } },
        { 2, 2, { "1,0", "2,0", "3,0", "4,0" } },
        { 2, 9, { "1,0", "2,0", "3,0", "4,0" } }, // out of range: nothing moves
    };
    for (const Case &c : rowCases) {
        FlexGrid grid;
        fillNumbered(grid, 5, 3);
        grid.moveRow(c.from, c.to);
        // Column 0 holds the old row number before the comma, so it shows where each row came
        // from.
        EXPECT_EQ(column(grid, 0, 1), c.order) << c.from << "->" << c.to;
    }
    FlexGrid grid;
    fillNumbered(grid, 5, 4);
    grid.setRowData(1, 11);
    grid.setCellBackColor(1, 1, 1, 3, Qt::blue);
    grid.setChecked(1, 2, FlexChecked);
    grid.setRowHeight(1, 450);
    grid.setRowHidden(2, true);
    // Whatever belongs to row 1 must arrive at row 3: its data, colours, check box and height.
    // Rows 2 and 3 move up by one.
    grid.moveRow(1, 3);
    EXPECT_EQ(grid.rowData(3).toInt(), 11);
    EXPECT_EQ(grid.cellBackColor(3, 1), QColor(Qt::blue));
    EXPECT_EQ(grid.checked(3, 2), FlexChecked);
    EXPECT_EQ(grid.rowHeight(3), 450);
    EXPECT_TRUE(grid.rowHidden(1)); // old row 2 moved up with its hidden flag
    // rowHidden is the grid's own answer and isRowHidden that of QTableView. Both are asked
    // because a move has to bring the two into step.
    EXPECT_TRUE(grid.isRowHidden(1));
    EXPECT_FALSE(grid.isRowHidden(2));

    grid.setColWidth(1, 1200);
    grid.setColHidden(1, true);
    grid.setColData(1, QStringLiteral("Hide"));
    grid.setColComboList(1, QStringLiteral("#0;不排序|#1;升序"));
    // The old columns 0, 1, 2, 3 now stand in the order 0, 2, 3, 1. Cell (4, 2) therefore holds
    // "4,3", and the settings of column 1 are found at 3.
    grid.moveCol(1, 3);
    EXPECT_EQ(grid.textMatrix(0, 3), "0,1");
    EXPECT_EQ(grid.textMatrix(0, 1), "0,2");
    EXPECT_EQ(grid.textMatrix(4, 2), "4,3");
    EXPECT_EQ(grid.colWidth(3), 1200);
    EXPECT_TRUE(grid.colHidden(3));
    EXPECT_TRUE(grid.isColumnHidden(3));
    EXPECT_FALSE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.colData(3).toString(), "Hide");
    EXPECT_EQ(grid.colComboList(3), QStringLiteral("#0;不排序|#1;升序"));
    EXPECT_EQ(grid.cellBackColor(3, 3), QColor(Qt::blue)); // old cell (3, 1), moved with its row then column
}

TEST(FlexGrid, AddItemRemoveItemClearAndFind)
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(1);
    grid.setFixedRows(1);
    // Tabs divide the text into cells from column 0 on. Columns without a part of their own stay
    // empty.
    grid.addItem("a\tb\tc");
    // The second argument is the absolute number the new row gets, so "x" goes in at row 1 and "a"
    // moves down to 2.
    grid.addItem("x\ty", 1);
    grid.addItem("only");
    EXPECT_EQ(column(grid, 0, 1), (QStringList { "x", "a", "only" }));
    EXPECT_EQ(grid.textMatrix(1, 1), "y");
    EXPECT_EQ(grid.textMatrix(1, 2), "");
    EXPECT_EQ(grid.findRow("a"), 2);
    // After the text come the row to start from, the column, whether case counts and whether the
    // whole text must match. "A" finds "a" when case is ignored, and "nl" finds "only" when a part
    // is enough.
    EXPECT_EQ(grid.findRow("A", -1, 0, false), 2);
    EXPECT_EQ(grid.findRow("A"), -1);
    EXPECT_EQ(grid.findRow("nl", -1, 0, true, false), 3);
    // The search starts at row 2 and does not go back to the "x" in row 1.
    EXPECT_EQ(grid.findRow("x", 2), -1);
    grid.removeItem(2);
    EXPECT_EQ(column(grid, 0, 1), (QStringList { "x", "only" }));

    FlexGrid other;
    fillNumbered(other, 3, 3);
    other.setCellBackColor(1, 1, 2, 2, Qt::red);
    other.setCellData(1, 1, 5);
    // Empties the texts and cell data of the scrollable cells; the colours and the fixed cells
    // stay.
    other.clear(FlexClearWhere::Scrollable, FlexClearWhat::Data);
    EXPECT_EQ(other.textMatrix(1, 1), "");
    EXPECT_EQ(other.textMatrix(0, 1), "0,1"); // fixed row kept
    EXPECT_EQ(other.textMatrix(1, 0), "1,0"); // fixed column kept
    EXPECT_FALSE(other.cellData(1, 1).isValid());
    EXPECT_EQ(other.cellBackColor(1, 1), QColor(Qt::red));
    // Without arguments the fixed cells and the formats go too.
    other.clear();
    EXPECT_EQ(other.textMatrix(0, 0), "");
    EXPECT_EQ(other.cellBackColor(1, 1), QColor(Qt::white));
}

TEST(FlexGrid, GenericSortComparesNumbersAsNumbers)
{
    // "A" stands before "a", which lets the tables below show how equal keys are ordered.
    const QStringList input { "10", "9", "b", "", "A", "100", "-1.5", "a" };
    // Generic order puts the empty text first, then numbers by value, then texts without regard to
    // case. "A" and "a" are equal there and keep their input order even when descending. By
    // characters "100" comes before "9". In numeric order "b", "", "A" and "a" count as 0 and so
    // stand between -1.5 and 9 in input order.
    struct Case
    {
        FlexSort order;
        QStringList expected;
    } cases[] = {
        { FlexSort::GenericAscending, { "", "-1.5", "9", "10", "100", "A", "a", "b" } },
        { FlexSort::GenericDescending, { "b", "A", "a", "100", "10", "9", "-1.5", "" } },
        { FlexSort::StringAscending, { "", "-1.5", "10", "100", "9", "A", "a", "b" } },
        { FlexSort::NumericAscending, { "-1.5", "b", "", "A", "a", "9", "10", "100" } },
        { FlexSort::None, input },
    };
    for (const Case &c : cases) {
        FlexGrid grid;
        grid.setCols(2);
        grid.setRows(int(input.size()) + 1);
        grid.setFixedRows(1);
        grid.setTextMatrix(0, 0, "head");
        for (int i = 0; i < input.size(); ++i) {
            grid.setTextMatrix(i + 1, 0, input[i]);
            // Column 1 remembers the place in the input. After the sort it must still point to the
            // text beside it, or cells were moved without their row.
            grid.setTextMatrix(i + 1, 1, QString::number(i));
        }
        grid.sortRows(c.order, 0);
        EXPECT_EQ(column(grid, 0, 1), c.expected) << int(c.order);
        EXPECT_EQ(grid.textMatrix(0, 0), "head"); // fixed rows never move
        // whole rows move
        for (int r = 1; r < grid.rows(); ++r)
            EXPECT_EQ(grid.textMatrix(r, 0), input[grid.textMatrix(r, 1).toInt()]);
    }
}

TEST(FlexGrid, SortOfTheSelectedRangeByColumnSettings)
{
    // rows 1..5: key columns 1 and 2
    const char *data[][3] = {
        { "r1", "b", "2" },
        { "r2", "a", "10" },
        { "r3", "b", "1" },
        { "r4", "a", "9" },
        { "r5", "c", "5" },
    };
    // Fills a fresh grid for each block below, as a sort would otherwise start from the order the
    // last one left.
    auto make = [&](FlexGrid &grid) {
        grid.setCols(3);
        grid.setRows(6);
        grid.setFixedRows(1);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                grid.setTextMatrix(r + 1, c, QString::fromLatin1(data[r][c]));
    };
    {
        // one selected row: every scrollable row is sorted, by columns 1 then 2 from their settings
        FlexGrid grid;
        make(grid);
        // Column 1 ascending gives the groups a, b, c. Within them column 2 descends: 10 before 9
        // puts r2 before r4, and 2 before 1 puts r1 before r3.
        grid.setColSort(1, FlexSort::GenericAscending);
        grid.setColSort(2, FlexSort::GenericDescending);
        grid.select(1, 1, 1, 2);
        grid.setSort(FlexSort::UseColSort);
        EXPECT_EQ(column(grid, 0, 1), (QStringList { "r2", "r4", "r1", "r3", "r5" }));
    }
    {
        // a column without a direction is no key
        FlexGrid grid;
        make(grid);
        // Column 1 is selected but has no direction, so column 2 decides alone: 1, 2, 5, 9, 10.
        grid.setColSort(2, FlexSort::GenericAscending);
        grid.select(1, 1, 1, 2);
        grid.setSort(FlexSort::UseColSort);
        EXPECT_EQ(column(grid, 0, 1), (QStringList { "r3", "r1", "r5", "r4", "r2" }));
    }
    {
        // several selected rows: only those move
        FlexGrid grid;
        make(grid);
        // Rows 2 to 4 hold 10, 1 and 9 in column 2, which sorts them to r3, r4, r2. Rows 1 and 5
        // lie outside and stay.
        grid.select(2, 2, 4, 2);
        grid.setSort(FlexSort::GenericAscending);
        EXPECT_EQ(column(grid, 0, 1), (QStringList { "r1", "r3", "r4", "r2", "r5" }));
    }
    {
        // equal keys keep their order; the hidden key column and hidden rows move along
        FlexGrid grid;
        make(grid);
        grid.setColHidden(1, true);
        // Hides r2, which the sort brings to row 1; the flag has to go with it.
        grid.setRowHidden(2, true);
        grid.sortRows(FlexSort::GenericAscending, 1);
        EXPECT_EQ(column(grid, 0, 1), (QStringList { "r2", "r4", "r1", "r3", "r5" }));
        EXPECT_TRUE(grid.rowHidden(1));
        EXPECT_TRUE(grid.isRowHidden(1));
        EXPECT_FALSE(grid.isRowHidden(2));
    }
}

TEST(FlexGrid, SubtotalRowsPerRunOfEqualTexts)
{
    // class name, class number, title, subscriber, copies, price, amount, remark
    const char *lines[][8] = {
        { "A类", "A1", "刊一", "甲", "2", "10", "20", "" },
        { "B类", "B2", "刊二", "乙", "1", "5.5", "5.5", "" },
        { "A类", "A3", "刊三", "丙", "3", "4", "12", "" },
        { "B类", "B1", "刊四", "丁", "x", "8", "0", "" },
    };
    FlexGrid grid;
    grid.setCols(8);
    grid.setRows(5);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            grid.setTextMatrix(r + 1, c, QString::fromUtf8(lines[r][c]));
    grid.clearSubtotals();
    grid.setMergeCells(FlexMerge::Never);
    // A group is a run of neighbouring rows with the same text. Sorting by class number gives B2,
    // B1, A3, A1, which brings the rows of each class name together.
    grid.sortRows(FlexSort::GenericDescending, 1);
    grid.setMergeCells(FlexMerge::Free);
    grid.setMergeCol(0, true);
    grid.setMergeCol(1, true);
    // Groups by column 0 and writes the count of column 2. This call adds a total row after each
    // run; the two that follow find those rows and fill columns 4 and 6.
    grid.subtotal(FlexSubtotal::Count, 0, 2, "##", true, QStringLiteral("总计"));
    grid.subtotal(FlexSubtotal::Sum, 0, 4, "##", true, QStringLiteral("总计"));
    grid.subtotal(FlexSubtotal::Sum, 0, 6, "########.##", true, QStringLiteral("总计"));

    // The texts of a row in five of its columns, and whether it is a total. Class A has 3 + 2 = 5
    // copies and 12 + 20 = 32 in amount.
    struct Row
    {
        const char *c0, *c1, *c2, *c4, *c6;
        bool subtotal;
    } expected[] = {
        { "B类", "B2", "刊二", "1", "5.5", false },
        { "B类", "B1", "刊四", "x", "0", false }, // copies that are no number count 0
        { "总计", "", "2", "1", "5.5", true },
        { "A类", "A3", "刊三", "3", "12", false },
        { "A类", "A1", "刊一", "2", "20", false },
        { "总计", "", "2", "5", "32", true },
    };
    // One caption row, four lines and one total for each of the two runs.
    ASSERT_EQ(grid.rows(), 7);
    for (int i = 0; i < 6; ++i) {
        const Row &e = expected[i];
        const int r = i + 1;
        EXPECT_EQ(grid.textMatrix(r, 0), QString::fromUtf8(e.c0)) << r;
        EXPECT_EQ(grid.textMatrix(r, 1), QString::fromUtf8(e.c1)) << r;
        EXPECT_EQ(grid.textMatrix(r, 2), QString::fromUtf8(e.c2)) << r;
        EXPECT_EQ(grid.textMatrix(r, 4), QString::fromUtf8(e.c4)) << r;
        EXPECT_EQ(grid.textMatrix(r, 6), QString::fromUtf8(e.c6)) << r;
        EXPECT_EQ(grid.isSubtotal(r), e.subtotal) << r;
        // Column 3 gets no total, so this shows that the whole total row is bold and not just the
        // cells that were filled.
        EXPECT_EQ(grid.cellFontBold(r, 3), e.subtotal) << r;
    }
    // the merge shows runs of equal neighbours as one, and not across the subtotal row
    EXPECT_EQ(grid.mergedRange(2, 0), QRect(0, 1, 1, 2));
    EXPECT_EQ(grid.mergedRange(4, 0), QRect(0, 4, 1, 2));
    EXPECT_EQ(grid.mergedRange(3, 0), QRect(0, 3, 1, 1));
    EXPECT_EQ(grid.mergedRange(1, 1), QRect(1, 1, 1, 1));
    // a second run of the same texts further down is a group of its own
    grid.addItem(QStringLiteral("B类\tB9\t刊五\t戊\t4\t1\t4"));
    // The added line is row 7, below the total of class A. Its run gets a new total at row 8,
    // which makes nine rows.
    grid.subtotal(FlexSubtotal::Count, 0, 2, "##", true, QStringLiteral("总计"));
    ASSERT_EQ(grid.rows(), 9);
    EXPECT_TRUE(grid.isSubtotal(8));
    EXPECT_EQ(grid.textMatrix(8, 2), "1");
    EXPECT_EQ(grid.textMatrix(3, 2), "2"); // existing subtotal rows are filled again, not added
    // Takes away the three total rows and leaves the caption and the five lines in their order.
    grid.clearSubtotals();
    EXPECT_EQ(grid.rows(), 6);
    for (int r = 1; r < 6; ++r)
        EXPECT_FALSE(grid.isSubtotal(r));
    EXPECT_EQ(column(grid, 2, 1), (QStringList { "刊二", "刊四", "刊三", "刊一", "刊五" }));
}

TEST(FlexGrid, SortOrdersEachKindAndKeepsTiesInTheirOrder)
{
    // column 0 the row's tag, column 1 the key
    const char *keys[] = { "b", "A", "", "10", "a", "9", " ", "B" };
    // The tags as they read from top to bottom after the sort. In "18254673" the ties b and B, and
    // A and a, keep their input order, while the blank (7) stands before the empty text (3). With
    // case, "37462851" puts A and B before a and b.
    struct Case
    {
        FlexSort order;
        const char *tags;
    } cases[] = {
        // empty texts first, numbers by value, other texts without case
        { FlexSort::GenericAscending, "37642518" },
        { FlexSort::GenericDescending, "18254673" },
        // texts that are no number count 0
        { FlexSort::NumericAscending, "12357864" },
        { FlexSort::NumericDescending, "46123578" },
        { FlexSort::StringNoCaseAscending, "37462518" },
        { FlexSort::StringAscending, "37462851" },
    };
    for (const Case &c : cases) {
        FlexGrid grid;
        grid.setCols(2);
        grid.setRows(1);
        grid.setFixedRows(1);
        // The tab puts the tag in column 0 and the key in column 1.
        for (int i = 0; i < int(std::size(keys)); ++i)
            grid.addItem(QString::number(i + 1) + u'\t' + QString::fromLatin1(keys[i]));
        grid.sortRows(c.order, 1);
        QString tags;
        for (int r = 1; r < grid.rows(); ++r)
            tags += grid.textMatrix(r, 0);
        EXPECT_EQ(tags, QString::fromLatin1(c.tags)) << int(c.order);
    }
}

TEST(FlexGrid, NestedSubtotalsGoBeforeTheRowsThatEndTheirRunsAndAreFilledAgain)
{
    FlexGrid grid;
    grid.setCols(4);
    grid.setRows(1);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    for (const char *line : { "A\tx\t1", "A\tx\t2", "A\ty\t4", "B\ty\t8" })
        grid.addItem(QString::fromLatin1(line));
    // The run of "y" in column 1 goes across the change from A to B in column 0, so its total is 4
    // + 8 = 12.
    grid.subtotal(FlexSubtotal::Sum, 1, 2, "##"); // level of column 1 first
    grid.subtotal(FlexSubtotal::Sum, 0, 2, "##"); // then column 0 around it
    // Each row as its first three columns, then "t" for a total or "-" for a line. The total of A
    // is 1 + 2 + 4 = 7: the 3 of the "x" total in between is not added again. It stands before the
    // first B line, inside the run of "y".
    const QStringList afterBoth { "A x 1 -", "A x 2 -", " x 3 t", "A y 4 -", "A  7 t", "B y 8 -", " y 12 t",
        "B  8 t" };
    auto shown = [&grid] {
        QStringList out;
        for (int r = 1; r < grid.rows(); ++r)
            out << grid.textMatrix(r, 0) + u' ' + grid.textMatrix(r, 1) + u' ' + grid.textMatrix(r, 2)
                    + (grid.isSubtotal(r) ? QStringLiteral(" t") : QStringLiteral(" -"));
        return out;
    };
    EXPECT_EQ(shown(), afterBoth);
    // the same groups again fill the rows they have, into another column
    grid.subtotal(FlexSubtotal::Count, 0, 3, "##");
    EXPECT_EQ(shown(), afterBoth);
    // Row 5 is the total of the three A lines and row 8 that of the one B line. Row 3 belongs to
    // the groups of column 1, so this call leaves its column 3 empty.
    EXPECT_EQ(grid.textMatrix(5, 3), "3");
    EXPECT_EQ(grid.textMatrix(8, 3), "1");
    EXPECT_EQ(grid.textMatrix(3, 3), "");
    grid.clearSubtotals();
    EXPECT_EQ(shown(), (QStringList { "A x 1 -", "A x 2 -", "A y 4 -", "B y 8 -" }));
}

TEST(FlexGrid, ATextBlockWritesWhatCellByCellWrites)
{
    struct Case
    {
        const char *what;
        int row, col;
        // The rows may differ in length and may go past the grid.
        QList<QStringList> texts;
    } cases[] = {
        { "whole rows", 1, 0, { { "a", "b", "c", "d" }, { "e", "", "g", "h" } } },
        { "from column 2, cut at the right", 2, 2, { { "p", "q", "r" }, { "s" } } },
        { "past the last row", 3, 1, { { "u", "v" }, { "w", "x" }, { "y", "z" } } },
        { "a row longer than the grid from column 0", 4, 0, { { "1", "2", "3", "4", "5" } } },
        { "rows of fewer texts leave the others", 1, 0, { { "k" }, {} } },
        { "outside the grid: nothing", 5, 0, { { "n" } } },
        { "a column outside: nothing", 1, 4, { { "n" } } },
    };
    for (const Case &c : cases) {
        // Two equal grids, one written as a block and one cell by cell. All cells are compared, so
        // a write outside the block shows as well.
        FlexGrid block, cells;
        for (FlexGrid *g : { &block, &cells }) {
            g->setCols(4);
            g->setRows(5);
            for (int r = 0; r < 5; ++r)
                for (int col = 0; col < 4; ++col)
                    g->setTextMatrix(r, col, QStringLiteral("%1.%2").arg(r).arg(col));
        }
        block.setTextBlock(c.row, c.col, c.texts);
        // Goes past the edges without a check, because setTextMatrix ignores cells outside the
        // grid.
        for (int i = 0; i < c.texts.size(); ++i)
            for (int j = 0; j < c.texts.at(i).size(); ++j)
                cells.setTextMatrix(c.row + i, c.col + j, c.texts.at(i).at(j));
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(block.textMatrix(r, col), cells.textMatrix(r, col)) << c.what << " " << r << "," << col;
    }
}

TEST(FlexGrid, ABlockOfViewsWritesWhatCellByCellWritesWithOneChange)
{
    // Where the block starts, how many rows and columns it asks for, and how many signals it
    // should raise. A block that meets the grid raises one, however many cells it fills; one that
    // lies outside or is empty raises none.
    struct Case
    {
        const char *what;
        int row, col, count, nCols;
        int changes; // dataChanged signals
    } cases[] = {
        { "whole rows", 1, 0, 2, 4, 1 },
        { "from column 1, cut at the right", 2, 1, 2, 5, 1 },
        { "past the last row", 3, 2, 4, 2, 1 },
        { "a single cell", 4, 3, 1, 1, 1 },
        { "no rows: nothing", 1, 0, 0, 4, 0 },
        { "no columns: nothing", 1, 0, 2, 0, 0 },
        { "a row outside the grid: nothing", 5, 0, 1, 4, 0 },
        { "a column outside: nothing", 1, 4, 1, 1, 0 },
    };
    // texts of several lengths, one empty, so that a whole row's buffer is laid out anew
    const QStringList pool { QStringLiteral("长文字"), QString(), QStringLiteral("x"), QStringLiteral("yz") };
    // Gives row 0 the pool entries 0, 1, 2, 3 and row 1 the entries 3, 0, 1, 2, so neighbouring
    // rows differ in the lengths of their cells. The views point into the strings of pool, which
    // must live until the write is done.
    const auto textOf = [&pool](int i, int j) { return QStringView(pool.at((i * 3 + j) % pool.size())); };
    for (const Case &c : cases) {
        FlexGrid views, cells;
        for (FlexGrid *g : { &views, &cells }) {
            g->setCols(4);
            g->setRows(5);
            for (int r = 0; r < 5; ++r)
                for (int col = 0; col < 4; ++col)
                    g->setTextMatrix(r, col, QStringLiteral("%1.%2").arg(r).arg(col));
        }
        int changes = 0;
        // Connected after the filling, whose own changes would otherwise be counted.
        QObject::connect(views.flexModel(), &QAbstractItemModel::dataChanged, [&changes] { ++changes; });
        views.setTextViews(c.row, c.col, c.count, c.nCols, textOf);
        for (int i = 0; i < c.count; ++i)
            for (int j = 0; j < c.nCols; ++j)
                if (c.row + i < 5 && c.col + j < 4)
                    cells.setTextMatrix(c.row + i, c.col + j, textOf(i, j).toString());
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(views.textMatrix(r, col), cells.textMatrix(r, col)) << c.what << " " << r << "," << col;
        EXPECT_EQ(changes, c.changes) << c.what;
    }
}

TEST(FlexGrid, NumberFormatsOfTotals)
{
    // "#" prints a digit where there is one to show, "0" fills the place: 0.5 is ".5" by "#.##"
    // and "0.50" by "0.00". A decimal point with nothing after it is left out, as in "12". The tie
    // -3.25 rounds away from zero to "-3.3". A value that rounds to zero loses its minus sign, so
    // -0.001 gives "0.00".
    struct Case
    {
        double value;
        const char *pattern, *expected;
    } cases[] = {
        { 12, "##", "12" },
        { 12.6, "##", "13" },
        { 0, "##", "0" },
        { 12, "########.##", "12" },
        { 12.5, "########.##", "12.5" },
        { 12.345, "########.##", "12.35" },
        { 0.5, "#.##", ".5" },
        { 0.5, "0.00", "0.50" },
        { 1234567.891, "#,##0.00", "1,234,567.89" },
        { -3.25, "0.0", "-3.3" },
        { -0.001, "0.00", "0.00" },
        { 7, "", "7" },
        { 2.5, "", "2.5" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(flexFormatNumber(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.expected))
            << c.value << " " << c.pattern;
}

TEST(FlexGrid, MergingEqualNeighbours)
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(6);
    grid.setFixedRows(1);
    // Two runs of equal texts, one of "x" and one of empty cells, between texts that stand alone.
    const char *col0[] = { "head", "x", "x", "", "", "y" };
    for (int r = 0; r < 6; ++r) {
        grid.setTextMatrix(r, 0, QString::fromLatin1(col0[r]));
        grid.setTextMatrix(r, 1, "same");
        grid.setTextMatrix(r, 2, "same");
    }
    // A column or row merges when its own flag is set and merging is switched on for the grid.
    // Here column 0 merges downwards and row 5 across.
    grid.setMergeCol(0, true);
    grid.setMergeRow(5, true);
    // merging switched off: every cell stands alone
    EXPECT_EQ(grid.mergedRange(1, 0), QRect(0, 1, 1, 1));
    grid.setMergeCells(FlexMerge::Free);
    struct Case
    {
        // The cell asked for and the range it belongs to, as first column, first row, columns,
        // rows. Asking for row 1 or row 2 of the "x" run gives the same range. In row 5 the range
        // starts at column 1, because "y" in column 0 differs from "same".
        int row, col;
        QRect range;
    } cases[] = {
        { 1, 0, QRect(0, 1, 1, 2) },
        { 2, 0, QRect(0, 1, 1, 2) },
        { 3, 0, QRect(0, 3, 1, 1) }, // empty cells never merge
        { 0, 0, QRect(0, 0, 1, 1) },
        { 1, 1, QRect(1, 1, 1, 1) }, // column 1 does not merge
        { 5, 1, QRect(1, 5, 2, 1) }, // row 5 merges across
        { 1, 2, QRect(2, 1, 1, 1) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(grid.mergedRange(c.row, c.col), c.range) << c.row << "," << c.col;
    // mergedRange answers at once, but the spans of the view are set through the event loop, so
    // they are read after the events have run. The same holds when merging is switched off.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.rowSpan(1, 0), 2);
    EXPECT_EQ(grid.columnSpan(5, 1), 2);
    EXPECT_EQ(grid.rowSpan(3, 0), 1);
    grid.setMergeCells(FlexMerge::Never);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.rowSpan(1, 0), 1);
}

TEST(FlexGrid, ComboListsKeepTheItemData)
{
    // How a list is read: "|" divides the entries, a "|" in front makes the box editable, "#n;"
    // gives an entry a number to store, and "..." asks for a button. Entries without a number
    // store their own text, so texts and datas are then equal.
    struct Case
    {
        const char *list;
        bool ellipsis, editable, hasData;
        QStringList texts, datas;
    } cases[] = {
        { "#0;不排序|#1;升序|#2;降序", false, false, true, { "不排序", "升序", "降序" }, { "0", "1", "2" } },
        { "a|b", false, false, false, { "a", "b" }, { "a", "b" } },
        { "|a|b", false, true, false, { "a", "b" }, { "a", "b" } },
        { "...", true, false, false, {}, {} },
        { "", false, false, false, {}, {} },
    };
    for (const Case &c : cases) {
        const FlexComboItems items = FlexComboItems::parse(QString::fromUtf8(c.list));
        EXPECT_EQ(items.ellipsis, c.ellipsis) << c.list;
        EXPECT_EQ(items.editable, c.editable) << c.list;
        EXPECT_EQ(items.hasData, c.hasData) << c.list;
        EXPECT_EQ(items.texts, c.texts) << c.list;
        EXPECT_EQ(items.datas, c.datas) << c.list;
    }
    FlexGrid grid;
    fillNumbered(grid, 3, 6);
    grid.setColComboList(4, QStringLiteral("#0;不排序|#1;升序|#2;降序"));
    grid.setTextMatrix(1, 4, "1");
    // No entry has the number 7, which tests what is shown for a value the list does not know.
    grid.setTextMatrix(2, 4, "7");
    EXPECT_EQ(grid.textMatrix(1, 4), "1");
    EXPECT_EQ(grid.displayText(1, 4), QStringLiteral("升序"));
    EXPECT_EQ(grid.displayText(2, 4), "7"); // no such entry: the text itself
    EXPECT_EQ(grid.displayText(0, 4), "0,4"); // fixed cells show their text
}

TEST(FlexGrid, EditMasksInQtNotation)
{
    // The two notations use 9 and 0 the other way round: here 9 is an optional digit and 0 a
    // required one, while in Qt's masks 0 is optional and 9 required. So "9.9" becomes "0.0" and
    // "(0)" becomes "(9)". The point, the dash and the brackets are literals and pass unchanged.
    struct Case
    {
        const char *mask, *expected;
    } cases[] = {
        { "999", "000" }, // optional digits
        { "a9", "n0" }, // a letter or digit, then an optional digit
        { "0", "9" }, // a digit, required
        { "LL-##", "AA-##" }, { "&C?A", "XxaN" }, { "9.9", "0.0" }, { "(0)", "(9)" },
        { "x", "\\x" }, // a literal that Qt reads as a mask character
    };
    for (const Case &c : cases)
        EXPECT_EQ(FlexGridDelegate::inputMask(QString::fromLatin1(c.mask)), QString::fromLatin1(c.expected))
            << c.mask;
}

TEST(FlexGrid, RedrawGuardRestoresOnEveryExit)
{
    FlexGrid grid;
    fillNumbered(grid, 3, 3);
    // Leaves either from within the guarded part or at its end, so both ways out run the guard's
    // destructor.
    auto earlyReturn = [&grid](bool leave) {
        // Remembers the redraw state it finds, switches redrawing off and puts the found state
        // back when the scope ends. It does not simply switch redrawing on, so guards can be
        // nested.
        FlexRedrawGuard quiet(&grid);
        EXPECT_FALSE(grid.redraw());
        grid.setTextMatrix(1, 1, "changed");
        if (leave)
            return 1;
        {
            FlexRedrawGuard inner(&grid);
        }
        EXPECT_FALSE(grid.redraw()); // an inner guard restores "off"
        return 2;
    };
    EXPECT_EQ(earlyReturn(true), 1);
    EXPECT_TRUE(grid.redraw());
    EXPECT_EQ(earlyReturn(false), 2);
    EXPECT_TRUE(grid.redraw());
    grid.setRedraw(false);
    earlyReturn(true);
    EXPECT_FALSE(grid.redraw()); // off before: off after
    grid.setRedraw(true);
    // Redrawing off holds back the painting, not the writing: the text set under the guard is
    // there.
    EXPECT_EQ(grid.textMatrix(1, 1), "changed");
}

TEST(FlexGrid, AutoSizeFitsWidthsOrRowHeights)
{
    FlexGrid grid;
    fillNumbered(grid, 4, 3);
    // Forty wide letters, far more than the 150 twips the column gets below.
    grid.setTextMatrix(2, 1, QString(40, QLatin1Char('W')));
    grid.setColWidth(1, 150);
    grid.setColWidth(2, 150);
    // With one column given, column 1 alone is fitted and column 2 keeps its 150.
    grid.autoSize(1);
    const int wide = grid.colWidth(1);
    EXPECT_GT(wide, 1500);
    EXPECT_EQ(grid.colWidth(2), 150); // outside the range
    const QFontMetrics fm(grid.font());
    EXPECT_GE(grid.columnWidth(1), fm.horizontalAdvance(QString(40, QLatin1Char('W'))));

    grid.setWordWrap(true);
    grid.setColWidth(1, 900);
    grid.setColWidth(2, 3000);
    grid.setTextMatrix(3, 1, QStringLiteral("期刊 名称 很长 要换行 的 一行 文字"));
    // From here on autoSize fits the heights of rows, and its columns say whose texts count.
    grid.setAutoSizeMode(FlexAutoSizeRowHeight);
    // Taken before the fitting, as the height of a row whose texts need one line.
    const int single = grid.rowHeight(1);
    grid.autoSize(1, 2);
    EXPECT_GT(grid.rowHeight(3), 2 * single); // the long text wraps onto several lines
    EXPECT_EQ(grid.rowHeight(1), single);
}

namespace {

// The cast is not checked at run time, so it relies on the grid still having the FlexGridDelegate
// it works with as its item delegate.
const FlexGridDelegate &delegateOf(const FlexGrid &grid)
{
    return *static_cast<const FlexGridDelegate *>(grid.itemDelegate());
}

// What fitting column col to its texts gave when every cell was measured, twips.
int widthMeasuringEveryCell(const FlexGrid &grid, int col)
{
    // An empty cell counts when it has a check box, since the box takes room too. The caption row
    // is measured like the others. The result is turned into twips because colWidth answers in
    // them.
    int widest = 0;
    for (int r = 0; r < grid.rows(); ++r)
        if (!grid.textMatrix(r, col).isEmpty() || grid.checked(r, col) != FlexNoCheckbox)
            widest = std::max(widest, delegateOf(grid).textSize(r, col).width());
    return grid.pixelsToTwips(widest);
}

// What fitting row to the texts of columns 1.. gave when every cell was measured, twips.
int heightMeasuringEveryCell(const FlexGrid &grid, int row)
{
    // Starting from the default height means a row of short or empty texts does not become lower
    // than it. Each text is measured at the width of its column, which decides where it wraps.
    int tallest = grid.verticalHeader()->defaultSectionSize();
    for (int c = 1; c < grid.cols(); ++c)
        if (!grid.colHidden(c) && !grid.textMatrix(row, c).isEmpty())
            tallest = std::max(tallest, delegateOf(grid).textSize(row, c, grid.columnWidth(c)).height());
    return grid.pixelsToTwips(tallest);
}

// Puts the numbers 1 to n into the pattern with two digits, so that up to 99 the texts are equally
// long.
QStringList numbered(const QString &pattern, int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << pattern.arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

} // namespace

// A long column is as wide as its widest text, as when every cell was measured, though only
// the texts that can be the widest are laid out.
TEST(FlexGrid, FittedWidthIsThatOfTheWidestTextOfALongColumn)
{
    struct Case
    {
        const char *name;
        QStringList texts; // column 1 from row 1 on
        // Changes the grid after its texts are set, for the cases that need check boxes or a font.
        // The others leave it out, and an empty std::function tests as false.
        std::function<void(FlexGrid &)> extra = {};
    };
    // narrow letters of as many display columns as the wide text after them, and more of
    // them than are measured
    QStringList narrowFirst = numbered(QStringLiteral("ilil.ilil%1"), 40);
    narrowFirst << QStringLiteral("WMWMWMWMWM");
    // Thirty different short texts and then thirty times the same long one, so the widest text
    // occurs more than once.
    QStringList repeated = numbered(QStringLiteral("第%1期"), 30);
    for (int i = 0; i < 30; ++i)
        repeated << QStringLiteral("中国图书馆学报（季刊）");
    QStringList mixed;
    for (int i = 1; i <= 60; ++i)
        mixed << QStringLiteral("Journal %1 中国期刊 Vol.%2，第%3期")
                     .arg(QString(i % 7, QLatin1Char('x')))
                     .arg(i)
                     .arg(i % 12);
    // The width that counts is that of the longer second line, not of both lines together.
    mixed << QStringLiteral("第一行\n第二行是这一格中最长的一行，比别的行都长");
    const Case cases[] = {
        { "a short text wider than the longer ones",
            [] {
                QStringList t = numbered(QStringLiteral("library-%1-x"), 40);
                t << QStringLiteral("中华图书馆学刊");
                return t;
            }() },
        { "the wide letters after more narrow texts of the same length than are measured", narrowFirst },
        { "Chinese and Latin mixed, the widest line of a text of two lines", mixed },
        { "the widest text repeated", repeated },
        { "a few rows", { QStringLiteral("abc"), QStringLiteral("中文") } },
        { "check boxes widen their cells", numbered(QStringLiteral("abcdefgh%1"), 30),
            [](FlexGrid &g) { g.setCellChecked(3, 1, 6, 1, FlexChecked); } },
        { "a cell of a larger font of its own", numbered(QStringLiteral("abcdefghijklm%1"), 30),
            [](FlexGrid &g) {
                // Doubles the font of row 20 alone. Its text is as long as the others, so a choice
                // by length would not single it out.
                QFont big = g.font();
                big.setPointSizeF(big.pointSizeF() * 2);
                g.setCellFont(20, 1, 20, 1, big);
            } },
    };
    for (const Case &c : cases) {
        FlexGrid grid;
        grid.setCols(3);
        grid.setRows(int(c.texts.size()) + 1);
        grid.setFixedRows(1);
        grid.setTextMatrix(0, 1, QStringLiteral("刊名"));
        for (int i = 0; i < c.texts.size(); ++i) {
            grid.setTextMatrix(i + 1, 1, c.texts[i]);
            grid.setTextMatrix(i + 1, 2, QStringLiteral("x"));
        }
        if (c.extra)
            c.extra(grid);
        // Measured on the same grid before it is fitted, so that texts, fonts and check boxes are
        // the same for both results.
        const int expected = widthMeasuringEveryCell(grid, 1);
        grid.autoSize(1);
        EXPECT_EQ(grid.colWidth(1), expected) << c.name;
    }
}

// Rows fitted to their texts are as high as when every cell was measured at once: the ones
// on one line without a layout of their own, the wrapped ones laid out; each takes its
// height when it is drawn or asked for.
TEST(FlexGrid, RowsFitWhenDrawnOrAskedAsIfEveryCellWereMeasured)
{
    const QStringList texts {
        QStringLiteral("Library Journal"),
        QStringLiteral("中国图书馆学报"),
        QStringLiteral("abc，def"), // a full-width comma drawn from another face
        QStringLiteral("ISSN 1001-8867 期刊"),
        QStringLiteral("中国图书馆学报 中国图书馆学会 国家图书馆 主办 双月刊 北京"),
        QStringLiteral("The Journal of Academic Librarianship and the Serials Librarian"),
        QStringLiteral("一行\n两行\n三行"),
        QStringLiteral("$a题名\x1f"
                       "b副题名"),
        QStringLiteral("𠀀𠀁 扩展汉字"),
        QString(),
        QStringLiteral("1"),
    };
    FlexGrid grid;
    grid.setWordWrap(true);
    grid.resize(500, 200);
    grid.setCols(4);
    grid.setRows(302);
    grid.setFixedRows(1);
    grid.setTextMatrix(0, 1, QStringLiteral("刊名\n（两行的标题）"));
    for (int r = 1; r < grid.rows(); ++r) {
        // Column 1 takes the next text at each row and column 2 after each eleven rows, so 121
        // rows bring together every pair of texts. Column 3 goes through the list in steps of
        // seven.
        grid.setTextMatrix(r, 1, texts[r % texts.size()]);
        grid.setTextMatrix(r, 2, texts[(r / texts.size()) % texts.size()]);
        grid.setTextMatrix(r, 3, texts[(r * 7) % texts.size()]);
    }
    grid.setCellFontBold(5, 2, 5, 2, true);
    // The widths decide where the texts wrap, so they are set before the expected heights are
    // measured.
    grid.setColWidth(1, 1800);
    grid.setColWidth(2, 3000);
    grid.setColWidth(3, 4500);
    // Heights of all rows in twips, found before the fitting and used to check it row by row.
    std::vector<int> expected;
    for (int r = 0; r < grid.rows(); ++r)
        expected.push_back(heightMeasuringEveryCell(grid, r));
    grid.setRowHeight(7, 2000); // set by code before: fitting replaces it

    grid.setAutoSizeMode(FlexAutoSizeRowHeight);
    grid.autoSize(1, 3);
    // a row moved before it is fitted takes its fit along
    grid.moveRow(250, 1);
    // Does to the expected heights what moveRow(250, 1) does to the rows: the entry at 250 goes to
    // 1, and those from 1 to 249 move down by one.
    std::rotate(expected.begin() + 1, expected.begin() + 250, expected.begin() + 251);
    grid.show();
    // Rows are fitted as they are drawn, so the grid has to be on screen before the heights of its
    // visible rows can be checked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.repaint();
    // the caption row at once, the rows on screen as they were drawn, the rest not yet
    const int defaultPx = grid.verticalHeader()->defaultSectionSize();
    // The heights are read through QTableView because the grid's own rowHeight would fit the row
    // it is asked about and so hide whether that had been done.
    EXPECT_EQ(grid.QTableView::rowHeight(0), grid.twipsToPixels(expected[0]));
    EXPECT_EQ(grid.QTableView::rowHeight(2), grid.twipsToPixels(expected[2]));
    EXPECT_EQ(grid.QTableView::rowHeight(150), defaultPx);
    EXPECT_EQ(grid.QTableView::rowHeight(290), defaultPx);
    // scrolled to, a row takes its height
    ASSERT_GT(grid.twipsToPixels(expected[150]), defaultPx);
    grid.setTopRow(150);
    grid.repaint();
    EXPECT_EQ(grid.QTableView::rowHeight(150), grid.twipsToPixels(expected[150]));
    // Row 290 is still out of sight after the scrolling and so keeps the default height.
    EXPECT_EQ(grid.QTableView::rowHeight(290), defaultPx);

    // Asking for the height fits the rows that were not drawn. The row set to 2000 twips stands at
    // 8 since the move and must have its fitted height like the rest.
    for (int r = 0; r < grid.rows(); ++r)
        EXPECT_EQ(grid.rowHeight(r), expected[size_t(r)])
            << "row " << r << ": " << grid.textMatrix(r, 1).toStdString() << " | "
            << grid.textMatrix(r, 2).toStdString() << " | " << grid.textMatrix(r, 3).toStdString();

    // a row the code sizes afterwards keeps that size
    grid.setRowHeight(100, 900);
    EXPECT_EQ(grid.rowHeight(100), 900);
}

TEST(FlexGrid, SelectionByCode)
{
    FlexGrid grid;
    fillNumbered(grid, 6, 5);
    int moves = 0;
    QObject::connect(&grid, &FlexGrid::rowColChanged, [&moves] { ++moves; });
    // The first corner becomes the cursor and the second the end of the selection, here up and to
    // the left of it. The block is rows 2 to 4 and columns 1 to 3, so (3, 2) is inside and (5, 2)
    // is not.
    grid.select(4, 3, 2, 1);
    EXPECT_EQ(grid.row(), 4);
    EXPECT_EQ(grid.col(), 3);
    EXPECT_EQ(grid.rowSel(), 2);
    EXPECT_EQ(grid.colSel(), 1);
    EXPECT_TRUE(grid.isSelected(3, 2));
    EXPECT_FALSE(grid.isSelected(5, 2));
    // At least one signal is asked for; how many a selection raises is left open.
    EXPECT_GE(moves, 1);
    EXPECT_EQ(grid.currentIndex(), grid.flexModel()->index(4, 3));
    // setting the row resets the row selection only
    grid.setRow(5);
    EXPECT_EQ(grid.rowSel(), 5);
    EXPECT_EQ(grid.colSel(), 1);
    // a fixed row may be selected by code (a sort by the selected columns starts so)
    grid.select(0, 1, 0, 4);
    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(grid.colSel(), 4);
    // By row, a selection of column 1 alone takes in the whole of rows 2 and 3, so (3, 4) is
    // selected too.
    grid.setFlexSelectionMode(FlexSelectionMode::ByRow);
    grid.select(2, 1, 3, 1);
    EXPECT_TRUE(grid.isSelected(3, 4));
}

TEST(FlexGrid, CopyFromAnotherGrid)
{
    FlexGrid source;
    fillNumbered(source, 4, 3);
    source.setColWidth(1, 2000);
    source.setColHidden(2, true);
    source.setRowData(2, 42);
    source.setCellBackColor(1, 1, 1, 1, Qt::green);
    source.setBackColorFixed(QColor(224, 224, 224));
    // The copy starts as an empty grid, so its size, texts, widths, data and colours must all come
    // from the source.
    FlexGrid copy;
    copy.copyFrom(source);
    EXPECT_EQ(copy.rows(), 4);
    EXPECT_EQ(copy.fixedRows(), 1);
    EXPECT_EQ(copy.textMatrix(3, 2), "3,2");
    EXPECT_EQ(copy.colWidth(1), 2000);
    // Asked from QTableView, as the column must really be hidden in the copy's view and not just
    // be marked so.
    EXPECT_TRUE(copy.isColumnHidden(2));
    EXPECT_EQ(copy.rowData(2).toInt(), 42);
    EXPECT_EQ(copy.cellBackColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(copy.look().backFixed, QColor(224, 224, 224));
    source.setTextMatrix(1, 1, "later");
    EXPECT_EQ(copy.textMatrix(1, 1), "1,1"); // a copy, not a view
}
