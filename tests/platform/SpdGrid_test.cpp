#include "platform/SpdDelegate.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A grid of cols x rows whose cell (c, r) reads "r<r>c<c>".
void fill(SpdGrid &g, int cols, int rows)
{
    SpdRedrawGuard off(g);
    g.setMaxCols(cols);
    g.setMaxRows(rows);
    for (int c = 1; c <= cols; ++c)
        for (int r = 1; r <= rows; ++r)
            g.setText(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
}

QStringList column(const SpdGrid &g, int col)
{
    QStringList out;
    for (int r = 1; r <= g.maxRows(); ++r)
        out << g.text(col, r);
    return out;
}

// Everything a row carries, as one text: its cells, the layers set per cell and per row,
// its mark, its height and whether it is hidden, in the model and in the view.
QString rowCarries(const SpdGrid &g, int row)
{
    QStringList out;
    for (int c = 1; c <= g.maxCols(); ++c)
        out << g.text(c, row) << g.backColor(c, row).name() << g.foreColor(c, row).name()
            << QString::number(g.isLocked(c, row)) << g.pictureKey(c, row);
    out << QString::number(g.listIndex(3, row)) << QString::number(g.rowHidden(row))
        << QString::number(g.isRowHidden(row - 1)) << QString::number(g.rowHeightIn(row))
        << QString::number(g.isRowSelected(row));
    return out.join(u'|');
}

// A grid shown in an active window, for typing and clicking as a user does.
class ShownGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.resize(500, 300);
        fill(grid, 4, 8);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
    }

    QPoint centre(int col, int row) const
    {
        return grid.visualRect(grid.model()->index(row - 1, col - 1)).center();
    }
    void click(int col, int row, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, centre(col, row));
    }
    void key(int k, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
    }
    // Each character to the widget that has the focus at that moment.
    void type(const QString &text)
    {
        for (QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
    void clickRowHeader(int row, Qt::KeyboardModifiers mods = {})
    {
        QHeaderView *v = grid.verticalHeader();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, mods,
            QPoint(v->width() / 2, v->sectionViewportPosition(row - 1) + v->sectionSize(row - 1) / 2));
    }

    SpdGrid grid;
};

TEST(SpdGrid, NumberingWithTheSpareHeaderRowAndColumn)
{
    SpdGrid g;
    g.setMaxCols(3);
    g.setMaxRows(2);
    for (int c = 0; c <= 3; ++c)
        for (int r = 0; r <= 2; ++r)
            g.setText(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
    g.setText(4, 1, QStringLiteral("outside"));
    g.setText(1, 3, QStringLiteral("outside"));

    struct Case
    {
        int col, row;
        QString text;
    };
    const Case cases[] = {
        { 0, 0, QStringLiteral("0,0") }, // corner
        { 2, 0, QStringLiteral("2,0") }, // caption
        { 0, 2, QStringLiteral("0,2") }, // row header
        { 3, 2, QStringLiteral("3,2") }, // last data cell
        { 1, 1, QStringLiteral("1,1") },
        { 4, 1, QString() },
        { 1, 3, QString() },
        { -1, 1, QString() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(g.text(c.col, c.row), c.text) << c.col << "," << c.row;

    // View row i is data row i + 1: captions and row headers are the headers, not rows.
    EXPECT_EQ(g.model()->rowCount(), 2);
    EXPECT_EQ(g.model()->columnCount(), 3);
    EXPECT_EQ(g.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("2,0"));
    EXPECT_EQ(g.model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("0,1"));
    EXPECT_EQ(g.model()->index(0, 0).data().toString(), QStringLiteral("1,1"));

    // An empty row header shows a running number and still reads empty.
    g.setText(0, 2, QString());
    EXPECT_EQ(g.model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("2"));
    EXPECT_EQ(g.text(0, 2), QString());
    g.setRowHeadersAutoNumber(false);
    EXPECT_EQ(g.model()->headerData(1, Qt::Vertical).toString(), QString());

    g.setMaxRows(0);
    EXPECT_EQ(g.maxRows(), 0);
    EXPECT_EQ(g.text(1, 1), QString());
    EXPECT_EQ(g.text(1, 0), QStringLiteral("1,0")) << "emptying keeps the captions";
    g.setMaxRows(2);
    EXPECT_EQ(g.text(1, 1), QString()) << "rows come back empty";
}

TEST(SpdGrid, InsertAndDeleteKeepTheRowCount)
{
    struct Case
    {
        const char *name;
        std::function<void(SpdGrid &)> op;
        QStringList after;
    };
    const QString e;
    const Case cases[] = {
        { "insert pushes the last row out", [](SpdGrid &g) { g.insertRows(2, 1); },
            { "r1c1", e, "r2c1", "r3c1", "r4c1" } },
        { "insert two at the first row", [](SpdGrid &g) { g.insertRows(1, 2); },
            { e, e, "r1c1", "r2c1", "r3c1" } },
        { "insert at the last row", [](SpdGrid &g) { g.insertRows(5, 1); },
            { "r1c1", "r2c1", "r3c1", "r4c1", e } },
        { "delete leaves an empty last row", [](SpdGrid &g) { g.deleteRows(2, 1); },
            { "r1c1", "r3c1", "r4c1", "r5c1", e } },
        { "delete two", [](SpdGrid &g) { g.deleteRows(4, 2); }, { "r1c1", "r2c1", "r3c1", e, e } },
        { "delete past the end", [](SpdGrid &g) { g.deleteRows(5, 3); },
            { "r1c1", "r2c1", "r3c1", "r4c1", e } },
        { "row 0 is never a place", [](SpdGrid &g) { g.insertRows(0, 1); },
            { "r1c1", "r2c1", "r3c1", "r4c1", "r5c1" } },
        { "grow, insert, restore: a moved row", // a row moved below row 1 in fixed-size steps
            [](SpdGrid &g) {
                g.setMaxRows(g.maxRows() + 1);
                g.insertRows(2, 1);
                g.moveRow(5, 2); // old row 4, now one further down
                g.deleteRows(5, 1);
                g.setMaxRows(g.maxRows() - 1);
            },
            { "r1c1", "r4c1", "r2c1", "r3c1", "r5c1" } },
    };
    for (const Case &c : cases) {
        SpdGrid g;
        fill(g, 2, 5);
        c.op(g);
        EXPECT_EQ(g.maxRows(), 5) << c.name;
        EXPECT_EQ(column(g, 1), c.after) << c.name;
    }
}

// A span is known by its first cell: setting one there again replaces it where it stands, a
// single cell takes it away, and the others keep their order, after rows moved as well.
TEST(SpdGrid, ASpanIsReplacedOrRemovedByItsFirstCell)
{
    SpdGrid g;
    fill(g, 4, 8);
    g.addSpan(1, 1, 2, 1);
    g.addSpan(1, 3, 1, 2);
    g.addSpan(3, 5, 2, 2);
    g.addSpan(1, 3, 1, 3); // replaced where it stands
    EXPECT_EQ(g.sheetModel(1)->spans(), (QList<QRect> { QRect(1, 1, 2, 1), QRect(1, 3, 1, 3), QRect(3, 5, 2, 2) }));
    g.addSpan(1, 1, 1, 1); // a single cell is no span
    g.removeSpan(2, 2);    // no span starts there
    EXPECT_EQ(g.sheetModel(1)->spans(), (QList<QRect> { QRect(1, 3, 1, 3), QRect(3, 5, 2, 2) }));
    g.insertRows(1, 1);
    g.removeSpan(1, 4); // the first, moved down a row
    g.addSpan(3, 6, 1, 3);
    EXPECT_EQ(g.sheetModel(1)->spans(), QList<QRect> { QRect(3, 6, 1, 3) });
    g.addSpan(1, 1, 3, 1);
    g.removeSpan(3, 6);
    EXPECT_EQ(g.sheetModel(1)->spans(), QList<QRect> { QRect(1, 1, 3, 1) });
}

TEST(SpdGrid, RowAttributesMoveWithTheirRows)
{
    SpdGrid g;
    fill(g, 3, 5);
    g.setOperationMode(SpdOpMode::Multi);
    g.setForeColor(-1, 3, Qt::red);
    g.setRowHidden(4, true);
    g.setRowSelected(3, true);
    g.setPicture(1, 3, QStringLiteral("imgMinus"), QPixmap(8, 8));
    g.setCellBorder(1, 3, 3, 3);
    g.addSpan(2, 3, 2, 1);
    g.insertRows(1, 1);
    EXPECT_EQ(g.text(1, 4), QStringLiteral("r3c1"));
    EXPECT_EQ(g.foreColor(2, 4), QColor(Qt::red));
    EXPECT_EQ(g.foreColor(2, 3), QColor(Qt::black));
    EXPECT_TRUE(g.rowHidden(5));
    EXPECT_FALSE(g.rowHidden(4));
    EXPECT_EQ(g.selectedRows(), QList<int> { 4 });
    EXPECT_EQ(g.pictureKey(1, 4), QStringLiteral("imgMinus"));
    EXPECT_EQ(g.pictureKey(1, 3), QString());
    EXPECT_EQ(g.sheetModel(1)->spans(), QList<QRect> { QRect(2, 4, 2, 1) });
    EXPECT_EQ(g.columnSpan(3, 1), 2) << "the view's span moved too";
    g.deleteRows(1, 2);
    EXPECT_EQ(g.text(1, 2), QStringLiteral("r3c1"));
    EXPECT_EQ(g.foreColor(1, 2), QColor(Qt::red));
    EXPECT_EQ(g.selectedRows(), QList<int> { 2 });
    EXPECT_TRUE(g.rowHidden(3));
}

TEST(SpdGrid, RemovingASetOfRowsMovesEveryOtherRowUpWhole)
{
    constexpr int kRows = 8;
    struct Case
    {
        const char *name;
        QList<int> removed;
        QList<int> left; // the rows that stay, in their order
    };
    const Case cases[] = {
        { "none", {}, { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "the first", { 1 }, { 2, 3, 4, 5, 6, 7, 8 } },
        { "the last", { 8 }, { 1, 2, 3, 4, 5, 6, 7 } },
        { "scattered", { 2, 5, 7 }, { 1, 3, 4, 6, 8 } },
        { "adjacent runs", { 2, 3, 4, 6, 7 }, { 1, 5, 8 } },
        { "all", { 1, 2, 3, 4, 5, 6, 7, 8 }, {} },
        { "any order, repeats and rows outside ignored", { 7, 2, 7, 0, 9, -1 }, { 1, 3, 4, 5, 6, 8 } },
    };
    for (const Case &c : cases) {
        SpdGrid g;
        fill(g, 3, kRows);
        g.setOperationMode(SpdOpMode::Multi);
        g.setCellType(3, -1, SpdCellType::List);
        g.setListItems(3, -1, QStringLiteral("a\tb\tc\t"));
        for (int r = 1; r <= kRows; ++r) {
            g.setBackColor(2, r, QColor(10 * r, 0, 0)); // a cell of every row
            g.setListIndex(3, r, r % 3);
            if (r % 2 == 0)
                g.setLocked(1, r, true);
        }
        g.setForeColor(-1, 3, Qt::red); // a whole row
        g.setForeColor(-1, 6, Qt::blue);
        g.setRowHidden(5, true);
        g.setRowHeightIn(4, 30);
        g.setPicture(1, 6, QStringLiteral("imgMinus"), QPixmap(8, 8));
        g.addSpan(2, 4, 2, 1);
        for (int r : { 6, 1, 4, 8 }) // marked in this order
            g.setRowSelected(r, true);
        QStringList before { QString() };
        for (int r = 1; r <= kRows; ++r)
            before << rowCarries(g, r);
        const QList<int> marked = g.selectedRowsInSelectionOrder();

        g.removeRowSet(c.removed);

        ASSERT_EQ(g.maxRows(), c.left.size()) << c.name;
        EXPECT_EQ(g.model()->rowCount(), c.left.size()) << c.name;
        for (int i = 1; i <= int(c.left.size()); ++i)
            EXPECT_EQ(rowCarries(g, i), before[c.left[i - 1]]) << c.name << ", row " << i;
        QList<int> markedNow; // the marks of the rows that stay, in the order they were marked
        for (int r : marked)
            if (const int at = int(c.left.indexOf(r)); at >= 0)
                markedNow << at + 1;
        EXPECT_EQ(g.selectedRowsInSelectionOrder(), markedNow) << c.name;
        const int spanRow = int(c.left.indexOf(4)) + 1;
        EXPECT_EQ(
            g.sheetModel(1)->spans(), spanRow > 0 ? QList<QRect> { QRect(2, spanRow, 2, 1) } : QList<QRect>())
            << c.name;
        if (spanRow > 0) {
            EXPECT_EQ(g.columnSpan(spanRow - 1, 1), 2) << c.name << ": the view's span moved too";
        }
        g.setMaxRows(kRows);
        EXPECT_EQ(g.text(1, int(c.left.size()) + 1), QString()) << c.name << ": no row comes back";
    }
}

TEST(SpdGrid, LaterSettingsWinOverEarlierOnes)
{
    SpdGrid g;
    fill(g, 4, 4);
    // Lock every cell, then unlock columns 1 and 3, then lock one cell of column 3 and unlock row 4.
    g.setLocked(-1, -1, true);
    g.setLocked(1, -1, false);
    g.setLocked(3, -1, false);
    g.setLocked(3, 2, true);
    g.setLocked(-1, 4, false);
    g.setLockedBlock(1, 1, 2, 1, true);
    struct Case
    {
        int col, row;
        bool locked;
    };
    const Case cases[] = {
        { 1, 1, true },
        { 2, 1, true },
        { 3, 1, false },
        { 1, 2, false },
        { 2, 2, true },
        { 3, 2, true },
        { 4, 3, true },
        { 4, 4, false },
        { 2, 4, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(g.isLocked(c.col, c.row), c.locked) << c.col << "," << c.row;

    g.setBackColor(2, -1, Qt::yellow);
    g.setBackColor(-1, 3, Qt::green);
    g.setBackColor(-1, 1, Qt::green);
    g.setBackColor(2, -1, Qt::cyan);
    EXPECT_EQ(g.backColor(2, 3), QColor(Qt::cyan)) << "the column was set after the row";
    EXPECT_EQ(g.backColor(1, 3), QColor(Qt::green));
    EXPECT_EQ(g.backColor(2, 2), QColor(Qt::cyan));
    g.setBackColor(2, 3, QColor());
    EXPECT_FALSE(g.backColor(2, 3).isValid()) << "an invalid colour is the default again";
    g.setBackColor(-1, -1, Qt::white);
    EXPECT_EQ(g.backColor(2, 1), QColor(Qt::white)) << "the whole grid overrides everything";
}

TEST(SpdGrid, CellTypesReadTheirTextAndValue)
{
    SpdGrid g;
    g.setMaxCols(4);
    g.setMaxRows(2);
    g.setCellType(1, -1, SpdCellType::Number);
    SpdCellFormat whole;
    whole.type = SpdCellType::Number;
    whole.decimals = 0;
    g.setCellFormat(2, -1, whole);
    g.setCellType(3, -1, SpdCellType::Check);
    g.setCellType(4, -1, SpdCellType::Static);
    g.setText(1, 1, QStringLiteral("12.345"));
    g.setText(2, 1, QStringLiteral("7.6"));
    g.setValue(3, 1, 1);
    g.setText(4, 1, QStringLiteral("第1期\r\n第2期"));
    EXPECT_EQ(g.text(1, 1), QStringLiteral("12.35"));
    EXPECT_DOUBLE_EQ(g.value(1, 1).toDouble(), 12.345);
    EXPECT_EQ(g.text(2, 1), QStringLiteral("8"));
    EXPECT_EQ(g.text(3, 1), QStringLiteral("1"));
    EXPECT_EQ(g.value(3, 1).toInt(), 1);
    EXPECT_EQ(g.value(3, 2).toInt(), 0) << "an empty check box is not ticked";
    EXPECT_FALSE(g.value(1, 2).isValid()) << "an empty number cell has no value";
    EXPECT_EQ(g.text(4, 1), QStringLiteral("第1期\r\n第2期"));
    g.setCellType(-1, 2, SpdCellType::Text);
    g.setText(1, 2, QStringLiteral("12.345"));
    EXPECT_EQ(g.text(1, 2), QStringLiteral("12.345")) << "a row made text after its column was a number";
}

TEST(SpdGrid, ListCellsKeepTheirIndex)
{
    SpdGrid g;
    g.setMaxCols(2);
    g.setMaxRows(3);
    g.setCellType(1, -1, SpdCellType::List);
    g.setCellType(2, -1, SpdCellType::EditableList);
    g.setListItems(1, -1, QStringLiteral("期刊部\t阅览室\t书库\t"));
    g.setListItems(2, -1, QStringLiteral("A\tB"));
    EXPECT_EQ(g.listItems(1, 2), (QStringList { "期刊部", "阅览室", "书库" }));

    struct Case
    {
        const char *name;
        int col;
        std::function<void(SpdGrid &)> op;
        int index;
        QString text;
    };
    const Case cases[] = {
        { "nothing chosen", 1, [](SpdGrid &) {}, -1, QString() },
        { "index chosen", 1, [](SpdGrid &g) { g.setListIndex(1, 1, 1); }, 1, "阅览室" },
        { "a text moves the index", 1, [](SpdGrid &g) { g.setText(1, 1, "书库"); }, 2, "书库" },
        { "a text not listed chooses nothing", 1, [](SpdGrid &g) { g.setText(1, 1, "总馆"); }, -1, "总馆" },
        { "index out of range chooses nothing", 1, [](SpdGrid &g) { g.setListIndex(1, 1, 3); }, -1, "" },
        { "value is the index", 1, [](SpdGrid &g) { g.setValue(1, 1, 0); }, 0, "期刊部" },
        { "free text in an editable list", 2, [](SpdGrid &g) { g.setText(2, 1, "TP31"); }, -1, "TP31" },
        { "a listed text in an editable list", 2, [](SpdGrid &g) { g.setText(2, 1, "B"); }, 1, "B" },
        { "a new list keeps the index", 1,
            [](SpdGrid &g) {
                g.setListIndex(1, 1, 1);
                g.setListItems(1, -1, "甲\t乙\t丙\t");
            },
            1, "乙" },
    };
    for (const Case &c : cases) {
        g.setListIndex(1, 1, -1);
        g.setListIndex(2, 1, -1);
        g.setListItems(1, -1, QStringLiteral("期刊部\t阅览室\t书库\t"));
        c.op(g);
        EXPECT_EQ(g.listIndex(c.col, 1), c.index) << c.name;
        EXPECT_EQ(g.value(c.col, 1).toInt(), c.index) << c.name;
        EXPECT_EQ(g.text(c.col, 1), c.text) << c.name;
    }

    g.setMaxRows(4);
    g.setListItems(1, -1, QStringLiteral("期刊部\t阅览室\t书库\t"));
    g.setListIndex(1, 1, -1);
    g.setListIndex(1, 2, 2);
    g.setText(1, 3, QStringLiteral("期刊部"));
    g.insertRows(1, 1);
    EXPECT_EQ(g.listIndex(1, 3), 2) << "the index moves with its row";
    g.setListItems(1, -1, QStringLiteral("B\tC\tA\t"));
    g.sortRows(1, true); // by the entries shown
    EXPECT_EQ(column(g, 1), (QStringList { "", "", "A", "B" }));
    EXPECT_EQ(g.listIndex(1, 3), 2);
    EXPECT_EQ(g.listIndex(1, 4), 0);
}

namespace {

// Five columns of four rows: ticks, a list, whole numbers, texts with one list cell, texts;
// every cell "old" but the list cell, which chose "乙".
void shapedSheet(SpdGrid &g)
{
    g.setMaxCols(5);
    g.setMaxRows(4);
    g.setCellType(1, -1, SpdCellType::Check);
    g.setCellType(2, -1, SpdCellType::List);
    g.setListItems(2, -1, QStringLiteral("期刊部\t阅览室\t"));
    SpdCellFormat count;
    count.type = SpdCellType::Number;
    count.decimals = 0;
    g.setCellFormat(3, -1, count);
    g.setCellType(4, 3, SpdCellType::List); // a single list cell in a text column
    g.setListItems(4, 3, QStringLiteral("甲\t乙\t"));
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 4; ++r)
            g.setText(c, r, QStringLiteral("old"));
    g.setText(4, 3, QStringLiteral("乙"));
}
} // namespace

// A block written at once leaves every cell as writing it cell by cell does, whatever the
// cell's type, and leaves the cells outside the block or the sheet alone.
TEST(SpdGrid, ABlockOfTextsIsWrittenAsCellByCell)
{
    // rows of six entries, the block taking entries 1..4 into columns 2..5; the third row
    // is short, and a fifth row falls past the sheet's four
    const QList<QStringList> rows {
        { "x", "1", "阅览室", "12", "乙", "a" },
        { "x", "0", "总馆", "7", "丙", "" },
        { "x", "1", "期刊部" },
        { "x", "0", "期刊部", "3", "甲", "长一些的文字" },
        { "x", "1", "阅览室", "9", "乙", "past the end" },
    };
    struct Case
    {
        const char *name;
        int col, row, nCols, first;
    };
    const Case cases[] = {
        { "the whole width from column 1", 1, 1, 5, 1 },
        { "a block inside the sheet", 2, 2, 3, 2 },
        { "a block reaching past the last column", 4, 1, 4, 4 },
    };
    for (const Case &k : cases) {
        SpdGrid byCell, byBlock;
        shapedSheet(byCell);
        shapedSheet(byBlock);
        for (int i = 0; i < rows.size(); ++i)
            for (int j = 0; j < k.nCols; ++j)
                byCell.setText(k.col + j, k.row + i, rows[i].value(k.first + j));
        byBlock.setTextBlock(k.col, k.row, k.nCols, rows, k.first);
        for (int c = 1; c <= 5; ++c)
            for (int r = 1; r <= 4; ++r) {
                EXPECT_EQ(byBlock.text(c, r), byCell.text(c, r)) << k.name << " " << c << "," << r;
                EXPECT_EQ(byBlock.value(c, r), byCell.value(c, r)) << k.name << " " << c << "," << r;
                EXPECT_EQ(byBlock.listIndex(c, r), byCell.listIndex(c, r)) << k.name << " " << c << "," << r;
            }
        EXPECT_EQ(byBlock.maxRows(), 4) << k.name;
        EXPECT_EQ(byBlock.maxCols(), 5) << k.name;
    }

    SpdGrid g;
    shapedSheet(g);
    g.setTextBlock(1, 1, 5, rows, 1);
    EXPECT_EQ(g.listIndex(2, 1), 1) << "a list cell chooses its entry";
    EXPECT_EQ(g.listIndex(2, 2), -1) << "a text not listed chooses nothing";
    EXPECT_EQ(g.listIndex(4, 3), -1) << "a short row empties the list cell";
    EXPECT_EQ(g.text(5, 3), QString()) << "a short row empties its cells";
    EXPECT_EQ(g.value(3, 1).toDouble(), 12.0);
    EXPECT_EQ(g.text(1, 2), QStringLiteral("0"));

    g.setTextBlock(0, 0, 2, { { "4", "是否下架" } });
    EXPECT_EQ(g.text(0, 0), QStringLiteral("4")) << "the corner cell";
    EXPECT_EQ(g.text(1, 0), QStringLiteral("是否下架")) << "a caption";
    g.setTextBlock(4, 1, 2, rows, 9);
    EXPECT_EQ(g.text(5, 1), QString()) << "entries past a row's end empty the cells";
    g.setTextBlock(6, 1, 2, rows, 0);
    g.setTextBlock(1, 5, 2, rows, 0);
    g.setTextBlock(1, 1, 0, rows, 0);
    g.setTextBlock(1, 1, 2, {}, 0);
    EXPECT_EQ(g.text(3, 1), QStringLiteral("12")) << "blocks outside the sheet or empty change nothing";
}

// A column set from a function of views holds what cell-by-cell writing gives, lists included,
// and leaves rows past the sheet and the other columns alone.
TEST(SpdGrid, AColumnOfTextsWritesWhatCellByCellWrites)
{
    const QStringList texts { "阅览室", "", "12", "乙", "past the end" };
    struct Case
    {
        const char *name;
        int col, row;
    };
    const Case cases[] = {
        { "a tick column", 1, 1 },
        { "a list column from row 2", 2, 2 },
        { "a number column", 3, 1 },
        { "a text column with one list cell", 4, 1 },
        { "the last column from row 3", 5, 3 },
    };
    for (const Case &k : cases) {
        SpdGrid byCell, byColumn;
        shapedSheet(byCell);
        shapedSheet(byColumn);
        for (int i = 0; i < texts.size(); ++i)
            byCell.setText(k.col, k.row + i, texts[i]);
        byColumn.setColumnTexts(k.col, k.row, int(texts.size()), [&](int i) { return QStringView(texts[i]); });
        for (int c = 1; c <= 5; ++c)
            for (int r = 1; r <= 4; ++r) {
                EXPECT_EQ(byColumn.text(c, r), byCell.text(c, r)) << k.name << " " << c << "," << r;
                EXPECT_EQ(byColumn.value(c, r), byCell.value(c, r)) << k.name << " " << c << "," << r;
                EXPECT_EQ(byColumn.listIndex(c, r), byCell.listIndex(c, r)) << k.name << " " << c << "," << r;
            }
        EXPECT_EQ(byColumn.maxRows(), 4) << k.name;
    }
    SpdGrid g;
    shapedSheet(g);
    g.setColumnTexts(6, 1, 2, [](int) { return QStringView(u"x"); });
    g.setColumnTexts(5, 5, 2, [](int) { return QStringView(u"x"); });
    g.setColumnTexts(5, 1, 0, [](int) { return QStringView(u"x"); });
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(g.text(5, r), QStringLiteral("old")) << "a column outside the sheet or empty changes nothing";
}

// The view hears of a block once, and not at all while the grid does not draw; what it then
// shows is the block.
TEST(SpdGrid, ABlockIsToldToTheViewOnce)
{
    SpdGrid g;
    g.setMaxCols(3);
    g.setMaxRows(1000);
    QList<QStringList> rows;
    for (int r = 1; r <= 1000; ++r)
        rows << QStringList { QStringLiteral("r%1").arg(r), QStringLiteral("b"), QStringLiteral("c") };
    int told = 0;
    QRect changed;
    QObject::connect(g.model(), &QAbstractItemModel::dataChanged, &g,
        [&](const QModelIndex &from, const QModelIndex &to) {
            ++told;
            changed = QRect(QPoint(from.column(), from.row()), QPoint(to.column(), to.row()));
        });
    g.setTextBlock(2, 1, 2, rows);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(changed, QRect(QPoint(1, 0), QPoint(2, 999)));
    {
        SpdRedrawGuard off(g);
        told = 0;
        g.setTextBlock(1, 1, 3, rows);
        EXPECT_EQ(told, 0);
    }
    EXPECT_EQ(g.model()->index(499, 0).data().toString(), QStringLiteral("r500"));
    EXPECT_EQ(g.model()->index(999, 2).data().toString(), QStringLiteral("c"));
}

// Drawing on again tells the headers only when a caption or row header may show something
// else than before: a header told of a change has the grid laid out and drawn a second time.
TEST(SpdGrid, HeadersAreToldAfterAQuietChangeOnlyWhenTheyShowSomethingNew)
{
    const QStringList texts { "甲", "乙", "丙", "丁", "戊", "己" };
    const auto column = [&](int i) { return QStringView(texts[i]); };
    struct Case
    {
        const char *name;
        std::function<void(SpdGrid &)> before; // while drawing
        std::function<void(SpdGrid &)> quiet; // while not drawing
        bool headersTold;
    };
    const auto noRowHeaders = [](SpdGrid &) {};
    const auto rowHeaders = [](SpdGrid &g) {
        for (int r = 1; r <= 6; ++r)
            g.setText(0, r, QStringLiteral("h%1").arg(7 - r));
    };
    const Case cases[] = {
        { "cells of rows 1 on", noRowHeaders, [&](SpdGrid &g) { g.setColumnTexts(2, 1, 6, column); }, false },
        { "a block of cells", noRowHeaders,
            [](SpdGrid &g) { g.setTextBlock(1, 2, 2, { { "a", "b" }, { "c", "d" } }); }, false },
        { "the sheet emptied and filled again under numbered row headers", noRowHeaders,
            [&](SpdGrid &g) {
                g.setMaxRows(0);
                g.setMaxRows(6);
                g.setColumnTexts(1, 1, 6, column);
            },
            false },
        { "rows sorted under numbered row headers", noRowHeaders, [](SpdGrid &g) { g.sortRows(1, false); },
            false },
        { "a cell's text", noRowHeaders, [](SpdGrid &g) { g.setText(3, 4, QStringLiteral("新")); }, false },
        { "a caption", noRowHeaders, [](SpdGrid &g) { g.setText(2, 0, QStringLiteral("新")); }, true },
        { "a row header", noRowHeaders, [](SpdGrid &g) { g.setText(0, 3, QStringLiteral("新")); }, true },
        { "a column of row headers", noRowHeaders, [&](SpdGrid &g) { g.setColumnTexts(0, 1, 6, column); },
            true },
        { "a column from the caption down", noRowHeaders,
            [&](SpdGrid &g) { g.setColumnTexts(2, 0, 6, column); }, true },
        { "a block from the row headers on", noRowHeaders,
            [](SpdGrid &g) { g.setTextBlock(0, 2, 2, { { "a", "b" } }); }, true },
        { "a picture in a row header", noRowHeaders,
            [](SpdGrid &g) { g.setPicture(0, 2, QStringLiteral("imgMinus"), QPixmap(8, 8)); }, true },
        { "a picture in a cell", noRowHeaders,
            [](SpdGrid &g) { g.setPicture(2, 2, QStringLiteral("imgMinus"), QPixmap(8, 8)); }, false },
        { "numbering switched off", noRowHeaders, [](SpdGrid &g) { g.setRowHeadersAutoNumber(false); }, true },
        { "rows sorted under row header texts", rowHeaders, [](SpdGrid &g) { g.sortRows(1, false); }, true },
        { "rows deleted under row header texts", rowHeaders, [](SpdGrid &g) { g.deleteRows(2, 1); }, true },
        { "the sheet emptied and filled again under row header texts", rowHeaders,
            [](SpdGrid &g) {
                g.setMaxRows(0);
                g.setMaxRows(6);
            },
            true },
    };
    for (const Case &k : cases) {
        SpdGrid g;
        g.setMaxCols(3);
        g.setMaxRows(6);
        for (int r = 1; r <= 6; ++r)
            g.setText(1, r, QString::number(r));
        k.before(g);
        int vertical = 0, horizontal = 0;
        QObject::connect(g.model(), &QAbstractItemModel::headerDataChanged, &g,
            [&](Qt::Orientation o) { ++(o == Qt::Vertical ? vertical : horizontal); });
        g.setRedraw(false);
        k.quiet(g);
        EXPECT_EQ(vertical + horizontal, 0) << k.name << ": nothing told while not drawing";
        g.setRedraw(true);
        EXPECT_EQ(vertical > 0 && horizontal > 0, k.headersTold) << k.name;
        EXPECT_EQ(vertical == 0 && horizontal == 0, !k.headersTold) << k.name;
        // and once told, a later quiet change of cells alone tells them nothing again
        vertical = horizontal = 0;
        g.setRedraw(false);
        g.setText(2, 1, QStringLiteral("x"));
        g.setRedraw(true);
        EXPECT_EQ(vertical + horizontal, 0) << k.name;
    }
}

// A sheet emptied and filled again writes its texts into the room the texts before had, and
// whatever rows are left after many are taken out keep theirs.
TEST(SpdGrid, TextsOfRowsTakenOutLeaveTheirRoomToTheNextOnes)
{
    constexpr int kRows = 5000;
    QStringList texts;
    for (int r = 1; r <= kRows; ++r)
        texts << QStringLiteral("第%1期的文字").arg(r);
    const auto fillColumns = [&](SpdGrid &g) {
        for (int c = 1; c <= 2; ++c)
            g.setColumnTexts(c, 1, kRows, [&](int i) { return QStringView(texts[i]); });
    };
    SpdGrid g;
    g.setMaxCols(2);
    g.setText(1, 0, QStringLiteral("刊名"));
    g.setText(2, 0, QStringLiteral("卷期"));
    g.setMaxRows(kRows);
    fillColumns(g);
    const size_t room = g.textBytes();
    for (int round = 0; round < 3; ++round) {
        g.setMaxRows(0);
        g.setMaxRows(kRows);
        fillColumns(g);
        EXPECT_LE(g.textBytes(), room) << "round " << round;
    }
    EXPECT_EQ(g.text(1, 0), QStringLiteral("刊名"));
    EXPECT_EQ(g.text(2, 0), QStringLiteral("卷期"));
    EXPECT_EQ(column(g, 2), texts);

    // every tenth row kept, with its row header; then rewritten longer and shorter
    for (int r = 1; r <= kRows; ++r)
        g.setText(0, r, QString::number(r * 7));
    QList<int> gone;
    for (int r = 1; r <= kRows; ++r)
        if (r % 10 != 0)
            gone << r;
    g.removeRowSet(gone);
    ASSERT_EQ(g.maxRows(), kRows / 10);
    for (int r = 1; r <= g.maxRows(); ++r) {
        EXPECT_EQ(g.text(1, r), texts[r * 10 - 1]) << r;
        EXPECT_EQ(g.text(0, r), QString::number(r * 70)) << r;
    }
    EXPECT_EQ(g.text(1, 0), QStringLiteral("刊名"));
    g.setText(1, 3, QStringLiteral("一个长得多的新文字，放不进原来的地方"));
    g.setText(1, 4, QStringLiteral("短"));
    g.deleteRows(1, 1);
    EXPECT_EQ(g.text(1, 2), QStringLiteral("一个长得多的新文字，放不进原来的地方"));
    EXPECT_EQ(g.text(1, 3), QStringLiteral("短"));
    EXPECT_EQ(g.text(1, 4), texts[49]);
    EXPECT_EQ(g.text(2, 2), texts[29]);
}

TEST(SpdGrid, RedrawGuardsRestoreAtEveryExit)
{
    SpdGrid g;
    g.setMaxCols(2);
    auto fillUntil = [&](int stopAt) {
        SpdRedrawGuard off(g);
        for (int r = 1; r <= 5; ++r) {
            if (r == stopAt)
                return false;
            g.setMaxRows(r);
            g.setText(1, r, QString::number(r));
        }
        return true;
    };
    EXPECT_FALSE(g.redraw() == false);
    EXPECT_FALSE(fillUntil(3));
    EXPECT_TRUE(g.redraw()) << "an early return restores drawing";
    EXPECT_EQ(g.model()->rowCount(), 2) << "rows added while drawing was off reach the view";
    EXPECT_TRUE(g.viewport()->updatesEnabled());

    g.setRedraw(false);
    EXPECT_TRUE(fillUntil(0));
    EXPECT_FALSE(g.redraw()) << "a guard restores the state it found, not drawing on";
    EXPECT_EQ(g.model()->rowCount(), 2) << "the view still has the old count";
    {
        SpdRedrawGuard inner(g);
    }
    EXPECT_FALSE(g.redraw());
    g.setRedraw(true);
    EXPECT_EQ(g.model()->rowCount(), 5);
    EXPECT_EQ(g.model()->index(4, 0).data().toString(), QStringLiteral("5"));
}

TEST(SpdGrid, SortMovesWholeRowsByAKeyColumn)
{
    SpdGrid g;
    g.setMaxCols(3);
    g.setMaxRows(5);
    g.setCellType(2, -1, SpdCellType::Number);
    const char *titles[] = { "丙", "甲", "乙", "甲", "丁" };
    const char *prices[] = { "10", "9.5", "100", "", "-1" };
    const char *keys[] = { "K3", "K1", "K2", "K0", "K4" };
    for (int r = 1; r <= 5; ++r) {
        g.setText(1, r, QString::fromUtf8(titles[r - 1]));
        g.setText(2, r, QString::fromUtf8(prices[r - 1]));
        g.setText(3, r, QString::fromUtf8(keys[r - 1]));
    }
    g.setColHidden(3, true);
    g.setForeColor(-1, 3, Qt::red); // the row of key K2

    g.sortRows(3, true); // by the hidden key column
    EXPECT_EQ(column(g, 3), (QStringList { "K0", "K1", "K2", "K3", "K4" }));
    EXPECT_EQ(column(g, 1), (QStringList { "甲", "甲", "乙", "丙", "丁" }));
    EXPECT_EQ(g.foreColor(1, 3), QColor(Qt::red)) << "the colour went with K2's row";

    g.sortRows(2, false); // numbers as numbers, the empty one last
    EXPECT_EQ(column(g, 3), (QStringList { "K2", "K3", "K1", "K4", "K0" }));
    g.sortRows(2, true, 2, 4); // a part of the rows only
    EXPECT_EQ(column(g, 3), (QStringList { "K2", "K4", "K1", "K3", "K0" }));

    g.sortRows(3, false);
    g.sortRows(1, true); // stable: equal titles keep the order they had
    EXPECT_EQ(column(g, 1).mid(3), (QStringList { "甲", "甲" }));
    EXPECT_EQ(column(g, 3).mid(3), (QStringList { "K1", "K0" }));
}

TEST(SpdGrid, FindText)
{
    SpdGrid g;
    g.setMaxCols(3);
    g.setMaxRows(5);
    const char *texts[5][3] = {
        { "Nature", "0028-0836", "H1" },
        { "nature genetics", "1061-4036", "H2" },
        { "Science", "0036-8075", "nature" },
        { "NATURE", "1476-4687", "H4" },
        { "自然", "0000", "H5" },
    };
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 3; ++c)
            g.setText(c, r, QString::fromUtf8(texts[r - 1][c - 1]));
    g.setColHidden(3, true);

    struct Case
    {
        QString text;
        bool down, whole, matchCase;
        int start;
        bool skipHidden;
        QPoint found;
    };
    const Case cases[] = {
        { "nature", true, false, false, 0, true, { 1, 1 } },
        { "nature", true, false, false, 1, true, { 1, 2 } }, // the start row itself is not searched
        { "nature", true, false, true, 0, true, { 1, 2 } },
        { "nature", true, true, false, 1, true, { 1, 4 } },
        { "nature", true, true, false, 2, false, { 3, 3 } }, // hidden column included
        { "nature", true, true, true, 0, false, { 3, 3 } },
        { "nature", false, false, false, 4, true, { 1, 2 } },
        { "nature", false, false, false, 1, true, { 0, 0 } }, // no wrap-around
        { "自然", true, true, true, 0, true, { 1, 5 } },
        { "missing", true, false, false, 0, false, { 0, 0 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(g.findText(c.text, c.down, c.whole, c.matchCase, c.start, c.skipHidden), c.found)
            << c.text.toStdString() << " start " << c.start << " down " << c.down;

    g.setRowHidden(4, true);
    EXPECT_EQ(
        g.findCell([](QStringView t) { return t.startsWith(u"1476"); }, 0, true, true, true), QPoint(0, 0));
    EXPECT_EQ(g.findCell([](QStringView t) { return t.startsWith(u"1476"); }, 0, true, true), QPoint(2, 4))
        << "hidden rows are searched unless told otherwise";
}

TEST(SpdGrid, SheetsKeepTheirOwnRowsAndSelection)
{
    SpdGrid g;
    g.setSheetCount(3);
    g.setSheetName(1, QStringLiteral("签收信息(卡片方式)"));
    g.setSheetName(2, QStringLiteral("签收信息(列表方式)"));
    g.setOperationMode(SpdOpMode::Normal);
    g.setMaxCols(2);
    g.setMaxRows(2);
    g.setSheet(2);
    g.setOperationMode(SpdOpMode::Extended);
    g.setMaxCols(5);
    g.setMaxRows(4);
    g.setText(1, 1, QStringLiteral("list"));
    g.setRowSelected(2, true);
    g.setSheet(1);
    EXPECT_EQ(g.maxRows(), 2);
    EXPECT_EQ(g.text(1, 1), QString());
    EXPECT_EQ(g.operationMode(), SpdOpMode::Normal);
    EXPECT_EQ(g.model()->rowCount(), 2) << "the view shows the active sheet";
    g.setActiveSheet(2);
    EXPECT_EQ(g.model()->rowCount(), 4);
    EXPECT_EQ(g.sheet(), 1) << "showing a sheet does not change the one the calls address";
    g.setSheet(2);
    EXPECT_EQ(g.selectedRows(), QList<int> { 2 });
    EXPECT_EQ(g.sheetName(2), QStringLiteral("签收信息(列表方式)"));
    auto *tabs = g.findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST(SpdGrid, ExportsCaptionsAndRowsAsXml)
{
    SpdGrid g;
    fill(g, 2, 3);
    g.setText(1, 0, QStringLiteral("刊名"));
    g.setText(2, 0, QStringLiteral("价格<元>"));
    g.setCellType(2, 3, SpdCellType::Number);
    g.setText(2, 3, QStringLiteral("5"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("order.xml"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not xml at all, and longer than what replaces it ...............................");
    old.close();
    ASSERT_TRUE(g.exportXml(path, QStringLiteral("aa"), QStringLiteral("bb")));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    QStringList open, texts;
    QString rootName;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (rootName.isEmpty())
                rootName = xml.name().toString();
            open << xml.name().toString();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            texts << open.last() + QLatin1Char(':') + xml.text().toString();
        } else if (xml.isEndElement()) {
            open.removeLast();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(rootName, QStringLiteral("aa"));
    EXPECT_EQ(texts,
        (QStringList { "column:刊名", "column:价格<元>", "cell:r1c1", "cell:r1c2", "cell:r2c1", "cell:r2c2",
            "cell:r3c1", "cell:5.00" }));
    f.seek(0);
    EXPECT_TRUE(f.readAll().contains("<bb>"));
    EXPECT_FALSE(g.exportXml(dir.filePath(QStringLiteral("missing/order.xml")), "aa", "bb"));
}

TEST(SpdGrid, WidthsInCharactersAndTwips)
{
    SpdGrid g;
    g.setMaxCols(3);
    g.setUnit(SpdUnit::Twips);
    g.setColWidth(1, 1440);
    EXPECT_EQ(g.columnWidth(0), g.logicalDpiX());
    EXPECT_NEAR(g.colWidth(1), 1440, 15);
    g.setUnit(SpdUnit::Chars);
    g.setColWidth(2, 10);
    const int digit = g.fontMetrics().horizontalAdvance(QLatin1Char('0'));
    EXPECT_EQ(g.columnWidth(1), 10 * digit);
    EXPECT_NEAR(g.colWidth(2), 10, 0.01);
    g.setMaxRows(2);
    g.setText(3, 1, QStringLiteral("0000000000000000000"));
    EXPECT_NEAR(g.maxTextColWidth(3), 19.5, 1.0);
    g.setColHidden(2, true);
    EXPECT_TRUE(g.isColumnHidden(1));
    g.setColHidden(0, true);
    EXPECT_FALSE(g.verticalHeader()->isVisibleTo(&g)) << "hiding column 0 hides the row headers";
}

TEST_F(ShownGrid, SingleSelectionFollowsClicksAndArrowKeys)
{
    grid.setOperationMode(SpdOpMode::Single);
    click(2, 3);
    EXPECT_EQ(grid.activeRow(), 3);
    EXPECT_EQ(grid.activeCol(), 2);
    EXPECT_EQ(grid.selectedRows(), QList<int> { 3 });
    key(Qt::Key_Down);
    EXPECT_EQ(grid.activeRow(), 4);
    EXPECT_EQ(grid.selectedRows(), QList<int> { 4 }) << "Down makes the new row the only marked one";
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(grid.selectedRows(), QList<int> { 2 });

    grid.setActiveCell(1, 7);
    EXPECT_EQ(grid.activeRow(), 7);
    EXPECT_EQ(grid.currentIndex().row(), 6);
    EXPECT_EQ(grid.selectedRows(), QList<int> { 2 }) << "the code's active cell marks nothing";
    key(Qt::Key_Down);
    EXPECT_EQ(grid.selectedRows(), QList<int> { 8 }) << "the user moves on from where the code put it";

    grid.setOperationMode(SpdOpMode::Multi);
    EXPECT_EQ(grid.selectedRowCount(), 0) << "changing the mode clears every mark";
    EXPECT_EQ(grid.activeRow(), 8) << "but keeps the active cell";
}

TEST_F(ShownGrid, ModesMarkRowsAsTheirRulesSay)
{
    struct Step
    {
        char what; // c click, k key, h row header click
        int col, row; // for k: row holds the key
        Qt::KeyboardModifiers mods;
    };
    struct Case
    {
        SpdOpMode mode;
        QList<Step> steps;
        QList<int> marked;
        int activeRow;
    };
    const Qt::KeyboardModifiers none, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    const Case cases[] = {
        { SpdOpMode::Single, { { 'c', 1, 2, none }, { 'c', 3, 5, none } }, { 5 }, 5 },
        { SpdOpMode::Single, { { 'h', 0, 6, none } }, { 6 }, 6 },
        { SpdOpMode::Multi, { { 'c', 1, 2, none }, { 'c', 1, 4, none } }, { 2, 4 }, 4 },
        { SpdOpMode::Multi, { { 'c', 1, 2, none }, { 'c', 1, 4, none }, { 'c', 2, 2, none } }, { 4 }, 2 },
        { SpdOpMode::Multi, { { 'c', 1, 2, none }, { 'k', 0, Qt::Key_Down, none } }, { 2 }, 3 },
        { SpdOpMode::Multi,
            { { 'c', 1, 2, none }, { 'k', 0, Qt::Key_Down, none }, { 'k', 0, Qt::Key_Space, none } },
            { 2, 3 }, 3 },
        { SpdOpMode::Extended, { { 'c', 1, 2, none }, { 'c', 1, 4, shift } }, { 2, 3, 4 }, 4 },
        { SpdOpMode::Extended, { { 'c', 1, 2, none }, { 'c', 1, 4, shift }, { 'c', 1, 7, ctrl } },
            { 2, 3, 4, 7 }, 7 },
        { SpdOpMode::Extended, { { 'c', 1, 2, none }, { 'c', 1, 7, ctrl }, { 'c', 1, 5, none } }, { 5 }, 5 },
        { SpdOpMode::Extended, { { 'c', 1, 2, none }, { 'k', 0, Qt::Key_Down, shift } }, { 2, 3 }, 3 },
        { SpdOpMode::Normal, { { 'c', 1, 2, none } }, {}, 2 },
    };
    for (const Case &c : cases) {
        grid.setOperationMode(c.mode);
        for (const Step &s : c.steps) {
            if (s.what == 'c')
                click(s.col, s.row, s.mods);
            else if (s.what == 'h')
                clickRowHeader(s.row, s.mods);
            else
                key(s.row, s.mods);
        }
        EXPECT_EQ(grid.selectedRows(), c.marked) << int(c.mode) << " after " << c.steps.size() << " steps";
        EXPECT_EQ(grid.activeRow(), c.activeRow) << int(c.mode);
    }
}

TEST_F(ShownGrid, NormalModeSelectsCellBlocks)
{
    grid.setOperationMode(SpdOpMode::Normal);
    click(1, 2);
    EXPECT_TRUE(grid.selBlocks().isEmpty()) << "a plain click makes the cell active only";
    click(3, 4, Qt::ShiftModifier);
    EXPECT_EQ(grid.selBlocks(), QList<QRect> { QRect(QPoint(1, 2), QPoint(3, 4)) });
    click(4, 7, Qt::ControlModifier);
    EXPECT_EQ(grid.selBlocks(), QList<QRect> { QRect(4, 7, 1, 1) }) << "one block unless several are allowed";
    grid.setAllowMultiBlocks(true);
    click(1, 2);
    click(3, 4, Qt::ShiftModifier);
    click(4, 7, Qt::ControlModifier);
    EXPECT_EQ(grid.selBlocks().size(), 2);
    EXPECT_EQ(grid.selBlock(), QRect(4, 7, 1, 1));
    EXPECT_TRUE(grid.sheetModel(1)->isSelectedCell(2, 3));
    EXPECT_FALSE(grid.sheetModel(1)->isSelectedCell(4, 3));
    clickRowHeader(6);
    EXPECT_EQ(grid.selBlocks(), QList<QRect> { QRect(1, 6, 4, 1) });
    EXPECT_TRUE(grid.isRowSelected(6));
    grid.setOperationMode(SpdOpMode::Normal);
    EXPECT_TRUE(grid.selBlocks().isEmpty()) << "setting the mode again clears the blocks";
}

TEST_F(ShownGrid, LeaveCellCanKeepTheUserWhereHeIs)
{
    grid.setOperationMode(SpdOpMode::Single);
    click(1, 2);
    QList<QList<int>> seen;
    bool refuse = true;
    QObject::connect(
        &grid, &SpdGrid::leaveCell, &grid, [&](int col, int row, int newCol, int newRow, bool &cancel) {
            seen.append({ col, row, newCol, newRow });
            cancel = refuse;
        });
    click(3, 5);
    key(Qt::Key_Down);
    EXPECT_EQ(seen, (QList<QList<int>> { { 1, 2, 3, 5 }, { 1, 2, 1, 3 } }));
    EXPECT_EQ(grid.activeRow(), 2);
    EXPECT_EQ(grid.activeCol(), 1);
    EXPECT_EQ(grid.selectedRows(), QList<int> { 2 }) << "a refused move marks nothing new";
    refuse = false;
    key(Qt::Key_Right);
    EXPECT_EQ(seen.last(), (QList<int> { 1, 2, 2, 2 }));
    EXPECT_EQ(grid.activeCol(), 2);
}

// Every move of the active row by the user's hand is reported once, after the marks have
// followed it; moves within a row, refused moves and the code's moves are not.
TEST_F(ShownGrid, EveryMoveToAnotherRowByTheUserIsReportedOnceWithItsMarks)
{
    for (const SpdOpMode mode : { SpdOpMode::Single, SpdOpMode::Extended }) {
        SCOPED_TRACE(int(mode));
        grid.setOperationMode(mode);
        click(1, 2);
        QList<QList<int>> seen; // the row reported with the rows marked at that moment
        const QMetaObject::Connection c = QObject::connect(&grid, &SpdGrid::activeRowChanged, &grid,
            [&](int row) { seen.append(QList<int> { row } + grid.selectedRows()); });
        bool refuse = false;
        const QMetaObject::Connection leave = QObject::connect(
            &grid, &SpdGrid::leaveCell, &grid, [&](int, int, int, int, bool &cancel) { cancel = refuse; });
        const struct
        {
            const char *what;
            std::function<void()> act;
            QList<int> reported; // empty: nothing
            int clickMoved; // what a click says of its press; -1: no click
        } steps[] = {
            { "Down", [&] { key(Qt::Key_Down); }, { 3, 3 }, -1 },
            { "Ctrl+End", [&] { key(Qt::Key_End, Qt::ControlModifier); }, { 8, 8 }, -1 },
            { "Ctrl+Home", [&] { key(Qt::Key_Home, Qt::ControlModifier); }, { 1, 1 }, -1 },
            { "Right, within the row", [&] { key(Qt::Key_Right); }, {}, -1 },
            { "End then Tab past the row's end",
                [&] {
                    key(Qt::Key_End);
                    key(Qt::Key_Tab);
                },
                { 2, 2 }, -1 },
            { "a click on another row", [&] { click(3, 6); }, { 6, 6 }, 1 },
            { "a click on the same row", [&] { click(1, 6); }, {}, 0 },
            { "a press released on another row",
                [&] {
                    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centre(2, 4));
                    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre(2, 5));
                },
                { 4, 4 }, 1 },
            { "a row header", [&] { clickRowHeader(7); }, { 7, 7 }, 1 },
            { "the code", [&] { grid.setActiveCell(1, 3); }, {}, -1 },
            { "a refused move",
                [&] {
                    refuse = true;
                    key(Qt::Key_Down);
                    refuse = false;
                },
                {}, -1 },
        };
        for (const auto &s : steps) {
            SCOPED_TRACE(s.what);
            seen.clear();
            s.act();
            EXPECT_EQ(seen, s.reported.isEmpty() ? QList<QList<int>> {} : QList<QList<int>> { s.reported });
            if (s.clickMoved >= 0) {
                EXPECT_EQ(grid.clickMovedRow(), s.clickMoved == 1);
            }
        }
        QObject::disconnect(c);
        QObject::disconnect(leave);
    }
}

TEST_F(ShownGrid, KeyAndClickEventsCarryTheirArguments)
{
    grid.setOperationMode(SpdOpMode::Single);
    QList<QList<int>> clicks, dbl;
    QList<int> ups;
    QObject::connect(&grid, &SpdGrid::clicked, &grid, [&](int c, int r) { clicks.append({ c, r }); });
    QObject::connect(&grid, &SpdGrid::dblClicked, &grid, [&](int c, int r) { dbl.append({ c, r }); });
    QObject::connect(&grid, &SpdGrid::keyUp, &grid, [&](int k, Qt::KeyboardModifiers) { ups.append(k); });
    bool dropDown = true;
    QObject::connect(&grid, &SpdGrid::keyDown, &grid, [&](int &k, Qt::KeyboardModifiers) {
        if (dropDown && k == Qt::Key_Down)
            k = 0;
    });
    click(2, 3);
    click(4, 6);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre(4, 6));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre(4, 6));
    clickRowHeader(5);
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(grid.horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    EXPECT_EQ(clicks, (QList<QList<int>> { { 2, 3 }, { 4, 6 }, { 0, 5 }, { 3, 0 } }));
    EXPECT_EQ(dbl, (QList<QList<int>> { { 4, 6 } }));

    key(Qt::Key_Down);
    EXPECT_EQ(grid.activeRow(), 5) << "a key set to 0 is dropped";
    dropDown = false;
    key(Qt::Key_Down);
    EXPECT_EQ(grid.activeRow(), 6);
    EXPECT_EQ(ups, (QList<int> { Qt::Key_Down, Qt::Key_Down }));

    QList<QList<int>> right;
    QObject::connect(&grid, &SpdGrid::rightClicked, &grid, [&](int c, int r, QPoint) {
        right.append({ c, r });
    });
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, centre(1, 1));
    EXPECT_EQ(right, (QList<QList<int>> { { 1, 1 } }));
    EXPECT_EQ(grid.activeRow(), 6) << "the right button does not move the active cell";
}

TEST_F(ShownGrid, CheckBoxesAndButtonsReportTheirClicks)
{
    grid.setCellType(1, -1, SpdCellType::Check);
    grid.setCellType(4, -1, SpdCellType::Button);
    grid.setLocked(1, 3, true);
    for (int r = 1; r <= grid.maxRows(); ++r)
        grid.setValue(1, r, 0);
    QList<QList<int>> buttons, changes;
    QObject::connect(&grid, &SpdGrid::buttonClicked, &grid, [&](int c, int r, bool down) {
        buttons.append({ c, r, int(down) });
    });
    QObject::connect(&grid, &SpdGrid::changed, &grid, [&](int c, int r) { changes.append({ c, r }); });
    click(1, 2);
    EXPECT_EQ(grid.value(1, 2).toInt(), 1);
    click(1, 2);
    EXPECT_EQ(grid.value(1, 2).toInt(), 0);
    click(1, 3);
    EXPECT_EQ(grid.value(1, 3).toInt(), 0) << "a locked check box stays";
    click(4, 5);
    grid.setActiveCell(1, 4);
    key(Qt::Key_Space);
    EXPECT_EQ(grid.value(1, 4).toInt(), 1);
    EXPECT_EQ(buttons, (QList<QList<int>> { { 1, 2, 1 }, { 1, 2, 0 }, { 4, 5, 0 }, { 1, 4, 1 } }));
    EXPECT_EQ(changes, (QList<QList<int>> { { 1, 2 }, { 1, 2 }, { 1, 4 } }));
}

TEST_F(ShownGrid, TypingIntoCells)
{
    grid.setOperationMode(SpdOpMode::Normal);
    SpdCellFormat number;
    number.type = SpdCellType::Number;
    number.decimals = 2;
    number.minimum = 0;
    number.maximum = 99;
    grid.setCellFormat(2, -1, number);
    SpdCellFormat shortText;
    shortText.maxLength = 4;
    grid.setCellFormat(3, -1, shortText);
    grid.setLocked(4, -1, true);

    QList<QList<int>> changes;
    QStringList whileTyping;
    QObject::connect(&grid, &SpdGrid::keyPress, &grid, [](int &ch) {
        if (ch == 'z')
            ch = 0;
    });
    QObject::connect(&grid, &SpdGrid::changed, &grid, [&](int c, int r) { changes.append({ c, r }); });
    QObject::connect(
        &grid, &SpdGrid::editChanged, &grid, [&](int c, int r) { whileTyping << grid.text(c, r); });

    click(1, 2);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid.isEditing());
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    type(QStringLiteral("azbc"));
    EXPECT_EQ(whileTyping, (QStringList { "a", "ab", "abc" })) << "the cell reads what is typed at once";
    key(Qt::Key_Return);
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(grid.text(1, 2), QStringLiteral("abc"));

    struct Case
    {
        int col, row;
        QString typed;
        Qt::Key end;
        QString text;
        const char *rule;
    };
    const Case cases[] = {
        { 2, 3, "12.5", Qt::Key_Return, "12.50", "a number shows its decimals" },
        { 2, 5, "33", Qt::Key_Escape, "r5c2", "Escape takes the typing back" },
        { 2, 4, "123", Qt::Key_Return, "12.00", "a digit that leaves the range is refused" },
        { 3, 2, "abcdefg", Qt::Key_Return, "abcd", "no more than the maximum length" },
        { 3, 3, "zzq", Qt::Key_Return, "q", "a character set to 0 is dropped" },
        { 4, 2, "x", Qt::Key_Return, "r2c4", "a locked cell takes no typing" },
    };
    for (const Case &c : cases) {
        click(c.col, c.row);
        type(c.typed);
        key(c.end);
        EXPECT_FALSE(grid.isEditing()) << c.rule;
        EXPECT_EQ(grid.text(c.col, c.row), c.text) << c.rule;
    }
    EXPECT_DOUBLE_EQ(grid.value(2, 3).toDouble(), 12.5);
    EXPECT_EQ(changes, (QList<QList<int>> { { 1, 2 }, { 2, 3 }, { 2, 4 }, { 3, 2 }, { 3, 3 } }));
    // a whole number above one cell's own maximum, ended with Return: the cell keeps its text
    SpdCellFormat upToFour = number;
    upToFour.decimals = 0;
    upToFour.maximum = 4;
    grid.setCellFormat(2, 5, upToFour);
    const QString kept = grid.text(2, 5);
    click(2, 5);
    type(QStringLiteral("5"));
    key(Qt::Key_Return);
    EXPECT_EQ(grid.text(2, 5), kept) << "a number above the cell's maximum is refused";
    grid.setOperationMode(SpdOpMode::Single);
    click(1, 5);
    type(QStringLiteral("x"));
    EXPECT_FALSE(grid.isEditing()) << "the row-selection modes do not edit";
}

TEST_F(ShownGrid, ANumberCellThatTakesAnyKeyRefusesANonNumberWhenTheEditEnds)
{
    grid.setOperationMode(SpdOpMode::Normal);
    SpdCellFormat copies;
    copies.type = SpdCellType::Number;
    copies.decimals = 0;
    copies.minimum = 0;
    copies.maximum = 32767;
    copies.keysChecked = false;
    copies.emptyTaken = false;
    grid.setCellFormat(2, -1, copies);
    SpdCellFormat filtered = copies;
    filtered.keysChecked = true;
    filtered.emptyTaken = true;
    grid.setCellFormat(3, -1, filtered);
    for (int r = 1; r <= grid.maxRows(); ++r)
        for (int c : { 2, 3 })
            grid.setText(c, r, QStringLiteral("3"));
    QStringList refused, before, changed;
    QObject::connect(&grid, &SpdGrid::editRefused, &grid, [&](int c, int r, const QString &typed) {
        refused << QStringLiteral("%1,%2:%3").arg(c).arg(r).arg(typed);
    });
    QObject::connect(
        &grid, &SpdGrid::editChanged, &grid, [&](int c, int r) { before << grid.textBeforeEdit(c, r); });
    QObject::connect(&grid, &SpdGrid::changed, &grid, [&](int c, int r) { changed << grid.text(c, r); });
    const struct
    {
        int col, row;
        const char *typed, *shown, *refused;
    } cases[] = {
        { 2, 1, "-1", "3", "2,1:-1" }, { 2, 2, "abc", "3", "2,2:abc" }, { 2, 3, "32768", "3", "2,3:32768" },
        { 2, 4, "2.5", "3", "2,4:2.5" }, { 2, 5, "7", "7", nullptr },
        { 3, 1, "-1", "1", nullptr }, // the sign is dropped as it is typed
        { 3, 2, "32768", "3", "3,2:32768" }, // five digits are typed, the number is refused
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        refused.clear();
        before.clear();
        click(c.col, c.row);
        type(QString::fromLatin1(c.typed));
        EXPECT_FALSE(before.isEmpty());
        for (const QString &b : before)
            EXPECT_EQ(b, QStringLiteral("3")) << "the text before the edit, all through it";
        key(Qt::Key_Return);
        EXPECT_FALSE(grid.isEditing());
        EXPECT_EQ(grid.text(c.col, c.row), QString::fromLatin1(c.shown));
        EXPECT_EQ(refused, c.refused ? QStringList { QString::fromLatin1(c.refused) } : QStringList {});
        EXPECT_EQ(grid.textBeforeEdit(c.col, c.row), grid.text(c.col, c.row)) << "no edit runs";
    }
    EXPECT_EQ(changed, (QStringList { "7", "1" })) << "a refused edit changes nothing";
    // a cell emptied: refused where an empty text is not taken, emptied where it is
    refused.clear();
    for (int col : { 2, 3 }) {
        click(col, 6);
        key(Qt::Key_F2);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        key(Qt::Key_Return);
    }
    EXPECT_EQ(refused, QStringList { "2,6:" });
    EXPECT_EQ(grid.text(2, 6), QStringLiteral("3"));
    EXPECT_EQ(grid.text(3, 6), QString());
    const struct
    {
        const char *text;
        bool fits;
    } numbers[] = { { "0", true }, { "32767", true }, { "32768", false }, { "-1", false }, { "abc", false },
        { "", false }, { "2.5", false } };
    for (const auto &n : numbers) {
        grid.setText(2, 1, QString::fromLatin1(n.text));
        EXPECT_EQ(grid.numberFits(2, 1), n.fits) << n.text;
    }
}

TEST_F(ShownGrid, FormLikeGridsStayInEditMode)
{
    grid.setOperationMode(SpdOpMode::Normal);
    grid.setEditModePermanent(true);
    grid.setEditReplace(true);
    grid.setProcessTab(true);
    grid.setLocked(-1, -1, true);
    grid.setLocked(2, -1, false);
    grid.setLocked(3, -1, false);
    click(2, 2);
    ASSERT_TRUE(grid.isEditing()) << "a click starts editing at once";
    type(QStringLiteral("new"));
    key(Qt::Key_Tab);
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("new")) << "typing replaced the text";
    EXPECT_EQ(grid.activeCol(), 3);
    EXPECT_TRUE(grid.isEditing()) << "Tab goes on editing in the next cell";
    type(QStringLiteral("x"));
    key(Qt::Key_Return);
    EXPECT_EQ(grid.text(3, 2), QStringLiteral("x"));
    click(1, 3);
    EXPECT_FALSE(grid.isEditing()) << "a locked cell is not edited";
}

TEST_F(ShownGrid, PickingFromAListCell)
{
    grid.setCellType(2, -1, SpdCellType::List);
    grid.setListItems(2, -1, QStringLiteral("期刊部\t阅览室\t书库\t"));
    grid.setListIndex(2, 3, 0);
    QList<QList<int>> picks, changes;
    QObject::connect(&grid, &SpdGrid::comboSelChanged, &grid, [&](int c, int r) { picks.append({ c, r }); });
    QObject::connect(&grid, &SpdGrid::changed, &grid, [&](int c, int r) { changes.append({ c, r }); });
    click(2, 3);
    key(Qt::Key_F2);
    auto *box = qobject_cast<QComboBox *>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentIndex(), 0);
    key(Qt::Key_Down);
    EXPECT_EQ(picks, (QList<QList<int>> { { 2, 3 } }));
    EXPECT_EQ(grid.listIndex(2, 3), 1) << "a pick is in the cell at once";
    key(Qt::Key_Return);
    EXPECT_EQ(grid.listIndex(2, 3), 1);
    EXPECT_EQ(grid.text(2, 3), QStringLiteral("阅览室"));
    EXPECT_EQ(changes.first(), (QList<int> { 2, 3 }));
}

TEST_F(ShownGrid, AnEditableListTakesNoMoreThanItsMaximumLength)
{
    grid.setOperationMode(SpdOpMode::Normal);
    SpdCellFormat kind;
    kind.type = SpdCellType::EditableList;
    kind.maxLength = 4;
    grid.setCellFormat(2, -1, kind);
    grid.setListItems(2, -1, QStringLiteral("TP31\tG25\t"));
    click(2, 3);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid.isEditing());
    auto *box = qobject_cast<QComboBox *>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->lineEdit(), nullptr);
    box->lineEdit()->selectAll();
    type(QStringLiteral("abcdefg"));
    key(Qt::Key_Return);
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(grid.text(2, 3), QStringLiteral("abcd"));
}

// One click on the arrow, F4 or Alt+Down open the list at once; a letter picks the first
// entry it begins, Enter or a click on an entry takes it.
TEST(SpdGridList, AListCellOpensOnAClickOnItsArrowF4OrAltDown)
{
    enum class Open { Arrow, F4, AltDown };
    enum class Take { Enter, Letter, Click };
    const struct
    {
        const char *what;
        Open open;
        Take take;
        int expected;
    } cases[] = {
        { "arrow, Down and Enter", Open::Arrow, Take::Enter, 1 },
        { "F4, Down and Enter", Open::F4, Take::Enter, 1 },
        { "Alt+Down, Down and Enter", Open::AltDown, Take::Enter, 1 },
        { "arrow and a letter", Open::Arrow, Take::Letter, 2 },
        { "F4 and a click on an entry", Open::F4, Take::Click, 3 },
    };
    for (const auto &c : cases) {
        SpdGrid grid;
        grid.resize(500, 300);
        fill(grid, 4, 8);
        grid.setCellType(2, -1, SpdCellType::List);
        grid.setListItems(2, -1, QStringLiteral("期刊部\tbook\tarchive\tbinding\t"));
        grid.setListIndex(2, 3, 0);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid)) << c.what;
        grid.setFocus();
        const QRect cell = grid.visualRect(grid.model()->index(2, 1));
        if (c.open == Open::Arrow) {
            QTest::mouseClick(
                grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
        } else {
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
            QTest::keyClick(QApplication::focusWidget(), c.open == Open::F4 ? Qt::Key_F4 : Qt::Key_Down,
                c.open == Open::F4 ? Qt::KeyboardModifiers() : Qt::AltModifier);
        }
        // the editor of the cell, its list open
        auto *box = grid.viewport()->findChild<QComboBox *>();
        ASSERT_NE(box, nullptr) << c.what;
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->view()->isVisible(); })) << c.what;
        EXPECT_EQ(grid.activeRow(), 3) << c.what << ": Alt+Down does not move to the next row";
        QAbstractItemView *v = box->view();
        switch (c.take) {
        case Take::Enter:
            QTest::keyClick(v, Qt::Key_Down);
            QTest::keyClick(v, Qt::Key_Return);
            break;
        case Take::Letter:
            QTest::keyClick(v, Qt::Key_A);
            QTest::keyClick(v, Qt::Key_Return);
            break;
        case Take::Click:
            QTest::mouseClick(
                v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(3, 0)).center());
            break;
        }
        QApplication::processEvents();
        EXPECT_FALSE(v->isVisible()) << c.what;
        EXPECT_EQ(grid.listIndex(2, 3), c.expected) << c.what;
    }
}

TEST_F(ShownGrid, UserSortAlternatesOnEveryCaptionClick)
{
    grid.setUserColumnSort(true);
    QList<int> sorted;
    QObject::connect(&grid, &SpdGrid::afterUserSort, &grid, [&](int col) { sorted << col; });
    auto clickCaption = [&](int col) {
        QHeaderView *h = grid.horizontalHeader();
        QTest::mouseClick(
            h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col - 1) + 5, 5));
    };
    clickCaption(1);
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("r1c1"));
    clickCaption(1);
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("r8c1"));
    clickCaption(2);
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("r1c2")) << "ascending again, whatever the column";
    EXPECT_EQ(sorted, (QList<int> { 1, 1, 2 }));
}

TEST_F(ShownGrid, SheetTabsSwitchTheShownSheet)
{
    grid.setSheetCount(2);
    grid.setSheet(2);
    grid.setMaxCols(1);
    grid.setMaxRows(1);
    grid.setText(1, 1, QStringLiteral("second"));
    QList<QList<int>> changes;
    QObject::connect(&grid, &SpdGrid::sheetChanged, &grid, [&](int o, int n) { changes.append({ o, n }); });
    auto *tabs = grid.findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(tabs->isVisible());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(grid.activeSheet(), 2);
    EXPECT_EQ(changes, (QList<QList<int>> { { 1, 2 } }));
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), QStringLiteral("second"));
}

TEST_F(ShownGrid, FrozenColumnsStayAndTakeTheirClicks)
{
    grid.setColsFrozen(1);
    for (int c = 1; c <= 4; ++c)
        grid.setColWidth(c, 30);
    auto *frozen = grid.findChild<QTableView *>(QStringLiteral("frozenColumns"));
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QTest::mouseClick(
        frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(frozen->model()->index(4, 0)).center());
    EXPECT_EQ(grid.activeCol(), 1);
    EXPECT_EQ(grid.activeRow(), 5);
    grid.setRowHidden(2, true);
    EXPECT_TRUE(frozen->isRowHidden(1)) << "the frozen part hides the same rows";
    grid.setRowHidden(2, false);
    EXPECT_FALSE(frozen->isRowHidden(1));

    grid.setSheetCount(2);
    grid.setActiveSheet(2);
    EXPECT_EQ(frozen->model(), grid.model());
    grid.setActiveSheet(1);
    EXPECT_EQ(frozen->selectionModel(), grid.selectionModel()) << "both parts share one current cell";
    QTest::mouseClick(
        frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(frozen->model()->index(2, 0)).center());
    EXPECT_EQ(grid.activeRow(), 3);
}

TEST_F(ShownGrid, ScrollingPaintsOnlyTheCellsThatShow)
{
    fill(grid, 20, 10000);
    QCoreApplication::processEvents();
    grid.viewport()->repaint();
    const int visibleRows = grid.viewport()->height() / grid.rowHeight(0) + 2;
    const int visibleCols = grid.viewport()->width() / grid.columnWidth(0) + 2;
    grid.cellDelegate()->resetStats();
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    grid.viewport()->repaint();
    const SpdDelegate::PaintStats s = grid.cellDelegate()->stats();
    EXPECT_GT(s.cells, 0);
    EXPECT_LE(s.cells, visibleRows * visibleCols);
    EXPECT_GE(s.firstRow, 10000 - visibleRows);
    EXPECT_EQ(s.lastRow, 10000);
    EXPECT_EQ(grid.topRow(), s.firstRow);
}

// Emptied and filled again with drawing off, the grid is drawn once when it is shown again,
// as a plain repaint draws it, and shows the new texts.
TEST_F(ShownGrid, AQuietRefillIsDrawnOnce)
{
    QCoreApplication::processEvents();
    grid.cellDelegate()->resetStats();
    grid.viewport()->repaint();
    const int once = grid.cellDelegate()->stats().cells;
    ASSERT_GT(once, 0);
    QStringList texts;
    for (int r = 1; r <= 8; ++r)
        texts << QStringLiteral("新%1").arg(r);
    grid.cellDelegate()->resetStats();
    {
        SpdRedrawGuard off(grid);
        grid.setMaxRows(0);
        grid.setMaxRows(8);
        for (int c = 1; c <= 4; ++c)
            grid.setColumnTexts(c, 1, 8, [&](int i) { return QStringView(texts[i]); });
    }
    grid.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.cellDelegate()->stats().cells, once);
    EXPECT_EQ(grid.model()->index(7, 3).data().toString(), QStringLiteral("新8"));
    EXPECT_EQ(grid.model()->headerData(7, Qt::Vertical).toString(), QStringLiteral("8"));
}

TEST_F(ShownGrid, LongTextsRunOnOverEmptyCellsWhenAllowed)
{
    // Row 1: a text one and a half cells wide, then empty cells; row 2: a filled neighbour.
    const int n = int(1.5 * grid.columnWidth(0) / grid.fontMetrics().horizontalAdvance(u'W'));
    const QString longText(n, u'W');
    for (int c = 2; c <= 4; ++c)
        grid.setText(c, 1, QString());
    grid.setText(1, 1, longText);
    grid.setText(1, 2, longText);
    auto inkIn = [&](int col, int row) {
        const QImage shot = grid.viewport()->grab().toImage();
        const QRect r = grid.visualRect(grid.model()->index(row - 1, col - 1)).adjusted(3, 3, -3, -3);
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ink += qGray(shot.pixel(x, y)) < 128;
        return ink;
    };
    const int filledNeighbour = inkIn(2, 2);
    EXPECT_EQ(inkIn(2, 1), 0);
    grid.setAllowOverflow(true);
    EXPECT_GT(inkIn(2, 1), 0) << "the text runs into the empty neighbour";
    EXPECT_EQ(inkIn(3, 1), 0) << "and ends with the text";
    EXPECT_EQ(inkIn(2, 2), filledNeighbour) << "a filled neighbour shows its own text only";
    EXPECT_EQ(grid.text(2, 1), QString());
}

TEST_F(ShownGrid, CornerCellHitTestAndClipboard)
{
    grid.setText(0, 0, QStringLiteral("8"));
    grid.setText(0, 3, QStringLiteral("1"));
    EXPECT_EQ(grid.model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("1"));
    const QPoint inCell = grid.viewport()->mapTo(&grid, centre(3, 2));
    EXPECT_EQ(grid.cellAt(inCell), QPoint(3, 2));
    EXPECT_EQ(grid.cellAt(QPoint(grid.verticalHeader()->width() / 2 + grid.frameWidth(), 3)), QPoint(0, 0));
    EXPECT_EQ(grid.cellAt(QPoint(-5, -5)), QPoint(-1, -1));
    grid.setActiveCell(3, 2);
    grid.copyCurrentCell();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("r2c3"));
}

} // namespace

namespace {

// Fitting a column measures its caption, its first rows and the rows on screen: a wide text
// anywhere in a short list widens it, one far down a long list only once it is scrolled to.
TEST_F(ShownGrid, FittedWidthsMeasureTheFirstRowsAndTheRowsOnScreen)
{
    const int first = SpdGrid::kFittedRows;
    struct Case
    {
        const char *what;
        int rows;
        int wideRow; // 0: the caption
        bool scrolledTo;
        bool widened;
    } cases[] = {
        { "the caption", 5000, 0, false, true },
        { "the last row of a short list", first, first, false, true },
        { "the last of the first rows of a long list", 5000, first, false, true },
        { "a row below them, not on screen", 5000, first + 1, false, false },
        { "a row far down, not on screen", 5000, 4000, false, false },
        { "a row far down, on screen", 5000, 4000, true, true },
        { "the last row, on screen", 5000, 5000, true, true },
    };
    for (const Case &c : cases) {
        fill(grid, 3, c.rows);
        grid.setText(2, 0, QStringLiteral("c2"));
        const double narrow = grid.maxTextColWidth(2);
        grid.setText(2, c.wideRow, QString(60, u'W'));
        if (c.scrolledTo)
            grid.scrollTo(grid.model()->index(c.wideRow - 1, 1));
        else
            grid.scrollToTop();
        QCoreApplication::processEvents();
        const double fitted = grid.maxTextColWidth(2);
        if (c.widened)
            EXPECT_GT(fitted, narrow * 3) << c.what;
        else
            EXPECT_DOUBLE_EQ(fitted, narrow) << c.what;
    }
}

} // namespace
