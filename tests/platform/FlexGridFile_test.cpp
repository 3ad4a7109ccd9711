/*
 * Saves grids to files in a temporary folder, loads them into other grids and compares the two. A
 * richly filled grid is the common source, and a text dump of a grid's state is what the
 * whole-grid and damaged-file tests compare, so a property missing from the dump goes unnoticed
 * unless a test checks it directly. The tests cover a whole grid, its format alone, and files that
 * must be refused without altering the grid that tried to load them.
 */
#include "platform/FlexGrid.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A grid with something of every kind that a saved grid keeps.
void makeRichGrid(FlexGrid &grid)
{
    // The damaged-file test searches the saved bytes for values set here, such as 4 rows, 5
    // columns and the grey fixed colour. Changing one of them means changing the matching case
    // there too.
    grid.setCols(5);
    grid.setRows(4);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    // The texts mix non-ASCII characters, a bar and a line break, so a format that splits on bars
    // or lines would not bring them back. Cell (2, 3) gets "格2|3" and a line break.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            grid.setTextMatrix(r, c, QStringLiteral("格%1|%2\n").arg(r).arg(c));
    // Replaces the text the loop just gave the last cell, so an empty text is saved too.
    grid.setTextMatrix(3, 4, "");
    // An integer, a string of digits and a fraction, with row 1 left without data. JSON has one
    // number type, so the integer keeps its type only if the file records it.
    grid.setRowData(0, 1);
    grid.setRowData(2, QStringLiteral("4711"));
    grid.setRowData(3, 2.5);
    grid.setColData(0, QStringLiteral("Hide"));
    grid.setCellData(0, 0, QStringLiteral("9;1;680;680;1440;1440"));
    grid.setCellData(1, 1, QStringLiteral("NewField"));
    grid.setCellData(2, 0, 900);
    // JSON has no date type either; the value must come back as a date and not as its text.
    grid.setCellData(2, 2, QDate(2024, 5, 6));
    grid.setChecked(1, 3, FlexChecked);
    grid.setChecked(2, 3, FlexUnchecked);
    grid.setColWidth(1, 1560);
    grid.setColHidden(4, true);
    grid.setRowHidden(3, true);
    grid.setRowHeight(2, 600);
    grid.setColAlignment(2, FlexAlign::RightCenter);
    grid.setColSort(2, FlexSort::GenericDescending);
    // The texts of column 4 match none of these entries, which the round-trip test relies on when
    // it expects the plain text to be displayed.
    grid.setColComboList(4, QStringLiteral("#0;左对齐|#1;居中对齐|#2;右对齐"));
    grid.setColEditMask(1, "999");
    grid.setMergeCells(FlexMerge::Free);
    grid.setMergeCol(1, true);
    grid.setCellBackColor(1, 1, 2, 2, QColor(0, 0, 255));
    grid.setCellForeColor(2, 2, 2, 2, QColor(255, 0, 0));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"), 11);
    font.setItalic(true);
    grid.setCellFont(1, 2, 1, 2, font);
    // Bold is set on another cell than the font above, so each setting has to survive without the
    // other.
    grid.setCellFontBold(2, 1, 2, 1, true);
    grid.setCellAlignment(1, 1, 1, 1, FlexAlign::CenterCenter);
    grid.setCellTextStyle(2, 2, 2, 2, FlexTextStyle::Inset);
    grid.setCellBorder(1, 1, 1, 1, FlexBorder { QColor(0, 128, 0), 0, 0, 0, 2 });
    grid.setCellPicture(2, 0, 2, 1, QStringLiteral("Minus"));
    grid.setBackColorFixed(QColor(224, 224, 224));
    grid.setGridLines(FlexGridLines::Horizontal);
    grid.setGridColor(QColor(1, 2, 3));
    grid.setGridLineWidth(2);
}

// Everything a saved grid keeps, as comparable text.
QString describe(const FlexGrid &grid)
{
    QString out;
    QTextStream s(&out);
    s << grid.rows() << "x" << grid.cols() << " fixed " << grid.fixedRows() << "," << grid.fixedCols()
      << "\n";
    const FlexLook &l = grid.look();
    // QColor::name() leaves out the alpha channel, so two colours that differ only in alpha
    // compare as equal here.
    s << l.back.name() << l.backFixed.name() << l.gridColor.name() << int(l.gridLines) << l.gridLineWidth
      << int(l.mergeCells) << "\n";
    for (int c = 0; c < grid.cols(); ++c)
        s << "col " << c << " " << grid.colWidth(c) << grid.colHidden(c) << int(grid.colAlignment(c))
          << int(grid.colSort(c)) << grid.colComboList(c) << "/" << grid.colEditMask(c) << grid.mergeCol(c)
          << grid.colData(c).toString() << "\n";
    for (int r = 0; r < grid.rows(); ++r) {
        // The type name goes before the value because the string "4711" and the number 4711 would
        // otherwise print alike.
        s << "row " << r << " " << grid.rowHeight(r) << grid.rowHidden(r) << grid.isSubtotal(r)
          << grid.rowData(r).typeName() << ":" << grid.rowData(r).toString() << "\n";
        for (int c = 0; c < grid.cols(); ++c) {
            const QVariant d = grid.cellData(r, c);
            // Only the colour and the bottom width of a border enter the text; a difference in the
            // other widths would not show.
            const FlexBorder b = grid.cellBorder(r, c);
            s << " [" << grid.textMatrix(r, c) << "] " << d.typeName() << ":" << d.toString() << " "
              << grid.checked(r, c) << grid.cellBackColor(r, c).name() << grid.cellForeColor(r, c).name()
              << grid.cellFont(r, c).toString() << grid.cellFontBold(r, c) << int(grid.cellAlignment(r, c))
              << int(grid.cellTextStyle(r, c)) << b.color.name() << b.bottom << grid.cellPicture(r, c)
              << "\n";
        }
    }
    return out;
}

} // namespace

class FlexGridFileTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without a usable
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // gtest builds a new fixture for each test, so each gets its own folder, and it is deleted
    // with its files when the fixture goes.
    QTemporaryDir dir;
};

TEST_F(FlexGridFileTest, WholeGridRoundTrip)
{
    FlexGrid saved;
    makeRichGrid(saved);
    ASSERT_TRUE(saved.saveGrid(path("whole.grid"), FlexSaveKind::Whole))
        << saved.lastFileError().toStdString();
    FlexGrid loaded;
    // Starts with fewer columns but more rows than the file, 2 by 9 against 5 by 4, and with a
    // text in a row the file lacks. Loading must grow one way, shrink the other and leave nothing
    // old behind.
    loaded.setCols(2);
    loaded.setRows(9);
    loaded.setTextMatrix(8, 1, "old");
    ASSERT_TRUE(loaded.loadGrid(path("whole.grid"), FlexSaveKind::Whole))
        << loaded.lastFileError().toStdString();
    EXPECT_EQ(describe(loaded), describe(saved));
    EXPECT_EQ(loaded.cellData(2, 2).toDate(), QDate(2024, 5, 6));
    EXPECT_EQ(loaded.rowData(2).typeId(), QMetaType::QString);
    EXPECT_EQ(loaded.cellData(2, 0).typeId(), QMetaType::Int);
    // The dump reads colHidden and rowHidden; these two calls check that the view hides the column
    // and row as well.
    EXPECT_TRUE(loaded.isColumnHidden(4));
    EXPECT_TRUE(loaded.isRowHidden(3));
    EXPECT_EQ(loaded.displayText(1, 4), loaded.textMatrix(1, 4)); // no entry for that text
    // subtotal rows stay subtotal rows
    FlexGrid totals;
    totals.setCols(2);
    totals.setRows(3);
    totals.setFixedRows(1);
    totals.setTextMatrix(1, 0, "a");
    totals.setTextMatrix(1, 1, "2");
    totals.setTextMatrix(2, 0, "a");
    totals.setTextMatrix(2, 1, "3");
    // Rows 1 and 2 form the single group "a", so its total lands in a new row 3.
    totals.subtotal(FlexSubtotal::Sum, 0, 1, "##", true, QStringLiteral("总计"));
    ASSERT_TRUE(totals.saveGrid(path("totals.grid")));
    FlexGrid back;
    ASSERT_TRUE(back.loadGrid(path("totals.grid")));
    EXPECT_TRUE(back.isSubtotal(3));
    // Only a row still marked as a subtotal is removed; had the mark been lost in the file, 4 rows
    // would remain.
    back.clearSubtotals();
    EXPECT_EQ(back.rows(), 3);
}

TEST_F(FlexGridFileTest, FormatOnlyKeepsTheGridsOwnRows)
{
    FlexGrid source;
    makeRichGrid(source);
    ASSERT_TRUE(source.saveGrid(path("format.grid"), FlexSaveKind::FormatOnly));
    FlexGrid target;
    // Three columns against the file's five and three rows against its four show which count comes
    // from the file: the columns do, the rows do not.
    target.setCols(3);
    target.setRows(3);
    target.setTextMatrix(2, 1, "mine");
    target.setRowData(2, 5);
    ASSERT_TRUE(target.loadGrid(path("format.grid"), FlexSaveKind::FormatOnly))
        << target.lastFileError().toStdString();
    EXPECT_EQ(target.rows(), 3);
    EXPECT_EQ(target.cols(), 5);
    EXPECT_EQ(target.fixedCols(), 1);
    EXPECT_EQ(target.textMatrix(2, 1), "mine");
    // The source has "4711" as data of the same row, so a load that took row data from the file
    // would show here.
    EXPECT_EQ(target.rowData(2).toInt(), 5);
    EXPECT_EQ(target.colWidth(1), 1560);
    EXPECT_TRUE(target.isColumnHidden(4));
    EXPECT_EQ(target.colSort(2), FlexSort::GenericDescending);
    EXPECT_EQ(target.colEditMask(1), "999");
    EXPECT_EQ(target.look().backFixed, QColor(224, 224, 224));
    // a format-only file holds no contents to load as a whole grid
    FlexGrid other;
    EXPECT_FALSE(other.loadGrid(path("format.grid"), FlexSaveKind::Whole));
    EXPECT_FALSE(other.lastFileError().isEmpty());
}

TEST_F(FlexGridFileTest, DamagedFileChangesNothing)
{
    FlexGrid saved;
    makeRichGrid(saved);
    ASSERT_TRUE(saved.saveGrid(path("good.grid")));
    QFile good(path("good.grid"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    // Works on a copy, so each damaged content differs from the good file in one respect. The
    // check matters because replacing a text that is not there changes nothing, and the case would
    // then load a good file.
    auto replaced = [&bytes](const char *from, const char *to) {
        QByteArray b = bytes;
        EXPECT_TRUE(b.contains(from)) << from;
        return b.replace(from, to);
    };
    // The first three contents cannot be read as a grid file at all; the others stay readable with
    // one wrong value. With "rows" raised to 5 the file still stores 4 rows, and with "cols"
    // lowered to 4 its rows hold a cell too many.
    struct Case
    {
        const char *name;
        QByteArray content;
        const char *reason; // part of the message
    } cases[] = {
        { "truncated", bytes.left(bytes.size() / 2), "损坏" },
        { "empty", QByteArray(), "损坏" },
        { "not json", "rows=4\ncols=5\n", "损坏" },
        { "other tag", replaced("serials-flexgrid", "other-grid"), "不是网格文件" },
        { "other version", replaced("\"version\":1", "\"version\":7"), "版本" },
        { "negative rows", replaced("\"rows\":4", "\"rows\":-4"), "rows" },
        { "rows not matching", replaced("\"rows\":4", "\"rows\":5"), "行数" },
        { "bad colour", replaced("#ffe0e0e0", "#zzzzzz"), "颜色" },
        { "bad check state", replaced("\"checked\":2", "\"checked\":9"), "checked" },
        { "bad alignment", replaced("\"align\":7", "\"align\":42"), "align" },
        { "too many cells", replaced("\"cols\":5", "\"cols\":4"), "列" },
    };
    FlexGrid target;
    target.setCols(2);
    target.setRows(3);
    target.setFixedRows(1);
    target.setTextMatrix(2, 1, "kept");
    target.setColWidth(1, 777);
    // Taken once for all cases, so a change left by one failed load also shows in the cases after
    // it.
    const QString before = describe(target);
    for (const Case &c : cases) {
        QFile f(path("bad.grid"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        // Closing flushes the written bytes; loading before that could read an incomplete file.
        f.close();
        EXPECT_FALSE(target.loadGrid(path("bad.grid"))) << c.name;
        EXPECT_TRUE(target.lastFileError().contains(QString::fromUtf8(c.reason)))
            << c.name << ": " << target.lastFileError().toStdString();
        // Holds only if a load finds the fault before it alters the grid, even when the bad value
        // comes late in the file.
        EXPECT_EQ(describe(target), before) << c.name;
    }
    EXPECT_FALSE(target.loadGrid(path("missing.grid")));
    EXPECT_TRUE(target.lastFileError().contains(QStringLiteral("无法打开")));
    EXPECT_EQ(describe(target), before);
    // a place that cannot be written is a failure with its cause
    EXPECT_FALSE(saved.saveGrid(path("no/such/folder/x.grid")));
    EXPECT_TRUE(saved.lastFileError().contains(QStringLiteral("不存在")))
        << saved.lastFileError().toStdString();
}
