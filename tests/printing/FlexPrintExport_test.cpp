/*
 * Exports grids to text, workbook, HTML, XML and SQLite files and checks the results. Text,
 * workbook and SQLite files are read back and compared with the grid; HTML and XML are checked
 * only for a clean return, a size above zero and the memory used. The grids share one layout, with
 * captions in row 0, data from row 2 and sequence numbers in column 0. The export functions return
 * an empty string on success, while frmExp2Table runs its export when OK is pressed and reports by
 * message box. Each test builds its own grid, and the files go to a temporary directory that is
 * removed at its end.
 */
#include "platform/Codec.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "platform/TableReader.h"
#include "printing/FlexPrintExport.h"
#include "printing/frmExp2Table.h"
#include "support/OpenpyxlSheet.h"
#include "support/PeakResident.h"
#include "support/SqliteFileRows.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// The workbench's layout: captions in row 0, a second heading row, data from row 2;
// column 0 the sequence numbers, column 2 cut.
void fillWorkbenchGrid(FlexGrid &grid)
{
    grid.setCols(4);
    grid.setRows(4);
    const QStringList captions = { "序号", "刊名", "删除的", "订户/号" };
    for (int c = 0; c < 4; ++c) {
        grid.setTextMatrix(0, c, captions[c]);
        grid.setTextMatrix(1, c, captions[c]);
    }
    grid.setColHidden(2, true);
    // The values hold what an export easily damages: leading zeros, markup characters with quotes,
    // and an empty cell.
    const QList<QStringList> rows
        = { { "1", "人民日报", "x", "0012" }, { "2", "<读者> & \"文摘\"", "y", "" } };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            grid.setTextMatrix(2 + r, c, rows[r][c]);
}

TEST(FlexPrintExport, ExcelKeepsColumnPlacesUnderTwoTitleRows)
{
    FlexGrid grid;
    fillWorkbenchGrid(grid);
    // The row has one entry for each grid column. The title stands in column 1 with a space after
    // it, and an empty title still leaves that space.
    EXPECT_EQ(flexprintexport::excelTitleRow(grid, "清单"), (QStringList { "", "清单 ", " ", "" }));
    EXPECT_EQ(flexprintexport::excelTitleRow(grid, ""), (QStringList { "", " ", " ", "" }));
    QTemporaryDir dir;
    ASSERT_EQ(flexprintexport::exportExcel(grid, "清单", "第一 第二", dir.filePath("out.xls")), QString());
    // The file is written as xlsx, so the asked name out.xls turns into out.xlsx and nothing
    // appears under the old one.
    EXPECT_FALSE(QFile::exists(dir.filePath("out.xls")));
    QString error;
    auto reader = TableReader::open(dir.filePath("out.xlsx"), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_TRUE(reader->selectSheet(0, &error));
    // The cut column keeps its place as an empty cell, so 订户/号 stays in column 3. Of the two
    // heading rows one is written: two titles, one caption row and two data rows make five.
    const QList<QStringList> want
        = { { "", "清单 ", " ", "" }, { "", "第一 第二 ", " ", "" }, { "序号", "刊名", "", "订户/号" },
              { "1", "人民日报", "", "0012" }, { "2", "<读者> & \"文摘\"", "", "" } };
    ASSERT_EQ(reader->rowCount(), want.size());
    for (int r = 0; r < want.size(); ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(reader->cell(r, c), want[r][c]) << r << "," << c;
    // The title rows go to the file alone; the grid itself must not grow.
    EXPECT_EQ(grid.rows(), 4);
}

TEST(FlexPrintExport, WorkbookHoldsPricesAsNumbersAndSubscriptionNumbersAsText)
{
    FlexGrid grid;
    grid.setCols(5);
    grid.setRows(5);
    const QStringList captions = { "序号", "订户号", "刊名", "单价", "总价" };
    // 007 and 0012 would lose their zeros as numbers, so 订户号 has to stay text. The two price
    // columns mix decimals, whole numbers and an empty cell.
    const QList<QStringList> rows = { { "1", "007", "Österreich 한국", "12.50", "300" },
        { "2", "0012", "人民日报", "8", "96.00" }, { "3", "15", "读者", "", "0.5" } };
    for (int c = 0; c < 5; ++c) {
        grid.setTextMatrix(0, c, captions[c]);
        // Data row r sits in grid row r + 2 and comes out on sheet row r + 4, below two titles and
        // the captions, as the sheet counts from 1.
        for (int r = 0; r < 3; ++r)
            grid.setTextMatrix(r + 2, c, rows[r][c]);
    }
    if (!openpyxlInstalled())
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/deps.sh installs it)";
    QTemporaryDir dir;
    const QString path = dir.filePath("list.xlsx");
    ASSERT_EQ(flexprintexport::exportExcel(grid, "2026年订购清单", "供应商 007", path), QString());
    // A cell is described by its cell type, Python type, value and number format, in that order.
    const OpenpyxlSheet sheet = OpenpyxlSheet::ofFile(path);
    ASSERT_TRUE(sheet.isRead()) << sheet.error().toStdString();
    // title rows 1 and 2, captions on row 3, the data from row 4; columns from 1
    EXPECT_EQ(sheet.cell(1, 2), "s str '2026年订购清单 ' General");
    EXPECT_EQ(sheet.cell(2, 2), "s str '供应商 007 ' General");
    EXPECT_EQ(sheet.cell(3, 4), "s str '单价' General");
    EXPECT_EQ(sheet.cell(4, 1), "n int 1 0");
    EXPECT_EQ(sheet.cell(4, 2), "s str '007' General");
    EXPECT_EQ(sheet.cell(5, 2), "s str '0012' General");
    EXPECT_EQ(sheet.cell(6, 2), "s str '15' General"); // a column of texts keeps its numbers as text too
    EXPECT_EQ(sheet.cell(4, 3), "s str 'Österreich 한국' General");
    // The format repeats the decimals as written: 12.50 becomes the number 12.5 under 0.00, and
    // the 8 below it gets 0.
    EXPECT_EQ(sheet.cell(4, 4), "n float 12.5 0.00");
    EXPECT_EQ(sheet.cell(5, 4), "n int 8 0");
    EXPECT_EQ(sheet.cell(6, 4), "<empty>");
    EXPECT_EQ(sheet.cell(4, 5), "n int 300 0");
    EXPECT_EQ(sheet.cell(5, 5), "n int 96 0.00"); // the number 96, shown as written
    EXPECT_EQ(sheet.cell(6, 5), "n float 0.5 0.0");
}

TEST(FlexPrintExport, GbkLossesNameEveryPlaceAndWhatItLoses)
{
    FlexGrid grid;
    fillWorkbenchGrid(grid);
    // 한 stands twice in this cell but is named once in the result. 𠀀 takes two UTF-16 units and
    // must still be reported as one character.
    grid.setTextMatrix(2, 1, QStringLiteral("Österreich 한국 𠀀 한"));
    grid.setTextMatrix(3, 3, QStringLiteral("ก"));
    grid.setTextMatrix(3, 2, QStringLiteral("한")); // a cut column is not exported
    // Texts are numbered from 0, so entry 2 is reported as 页面文字 2, without its space, which GBK
    // can hold. Ω is in GBK too. Entry 6 is not, yet goes unreported, because exportText does not
    // write that text.
    const QStringList texts = { "Ωmega", "", "한 줄", "", "", "", "ǅ" };
    const QStringList losses = flexprintexport::gbkLosses(grid, texts);
    // Places count data rows from 1, so grid row 2 is named 第 1 行.
    EXPECT_EQ(losses, (QStringList { "页面文字 2：한줄", "第 1 行 刊名：Ö한국𠀀", "第 2 行 订户/号：ก" }));
    // The title fits GBK, which leaves only the two losses in the cells.
    EXPECT_EQ(flexprintexport::gbkLosses(grid, { "标题" }).size(), 2);
    FlexGrid plain;
    fillWorkbenchGrid(plain);
    EXPECT_TRUE(flexprintexport::gbkLosses(plain, { "标题", "一" }).isEmpty());

    QStringList many;
    for (int i = 1; i <= 25; ++i)
        many << QStringLiteral("第 %1 行 刊名：한").arg(i);
    // The question names the first ten places and only counts the others: 25 - 10 = 15.
    const QString question = flexprintexport::gbkLossQuestion(many);
    EXPECT_TRUE(question.contains(QStringLiteral("第 10 行 刊名：한")));
    EXPECT_FALSE(question.contains(QStringLiteral("第 11 行")));
    EXPECT_TRUE(question.contains(QStringLiteral("另有 15 处")));
    EXPECT_TRUE(question.contains(QStringLiteral("UTF-8")));
}

TEST(FlexPrintExport, TextLeavesOutTheSequenceAndCutColumns)
{
    FlexGrid grid;
    fillWorkbenchGrid(grid);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    // Without an encoding argument exportText writes GBK, so the expected lines below are encoded
    // the same way.
    ASSERT_EQ(
        flexprintexport::exportText(grid, { "标题", "一", "二", "三", "四", "五", "六" }, path), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Bytes can be split at the line feed because no second byte of a GBK character has the value
    // 0x0A. The carriage return stays at the end of each piece.
    const QList<QByteArray> got = bytes.split('\n');
    ASSERT_EQ(got.size(), 12); // nine heading lines, two rows, and what follows the last CR LF
    EXPECT_FALSE(bytes.contains(codec::toGbk(u"六"))); // box 6 is not written
    EXPECT_EQ(got[0], codec::toGbk(u"标题\r"));
    EXPECT_EQ(got[6], codec::toGbk(u"五\r"));
    EXPECT_EQ(got[8], codec::toGbk(u"刊名|订户/号\r"));
    EXPECT_EQ(got[9], codec::toGbk(u"人民日报|0012\r"));
}

TEST(FlexPrintExport, EveryExportReadsTheGridAsItWritesIt)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps freed memory resident";
#endif
    // a list whose copy would show: each cell a text of its own, as the grid hands out a new
    // text at each reading
    constexpr int kRows = 6000, kCols = 4, kChars = 400;
    FlexGrid grid;
    grid.setCols(kCols + 1);
    grid.setRows(flexprintexport::kDataRow + kRows);
    for (int c = 0; c <= kCols; ++c)
        grid.setTextMatrix(0, c, QStringLiteral("列%1").arg(c));
    for (int r = 0; r < kRows; ++r) {
        grid.setTextMatrix(flexprintexport::kDataRow + r, 0, QString::number(r + 1));
        // The row and column numbers make each text different, and the padding with 刊 brings it to
        // 400 characters.
        for (int c = 1; c <= kCols; ++c)
            grid.setTextMatrix(flexprintexport::kDataRow + r, c,
                QStringLiteral("第%1行第%2列 ").arg(r).arg(c).leftJustified(kChars, u'刊'));
    }
    // the least the grid holds: its cells' characters
    constexpr qint64 kGridBytes = qint64(kRows) * kCols * kChars * qint64(sizeof(char16_t));
    QTemporaryDir dir;
    struct Case
    {
        const char *file;
        std::function<QString(const QString &path)> write;
    };
    const Case cases[] = {
        { "list.txt",
            [&](const QString &p) { return flexprintexport::exportText(grid, { "清单" }, p, tableexport::TextEncoding::Utf8); } },
        { "list.html", [&](const QString &p) { return flexprintexport::exportHtml(grid, { "清单" }, p); } },
        { "list.xml", [&](const QString &p) { return flexprintexport::exportXml(grid, p); } },
        { "list.xlsx", [&](const QString &p) { return flexprintexport::exportExcel(grid, "清单", "", p); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromUtf8(c.file));
        QString error;
        // Only the export runs inside the measured call, and its error is checked afterwards. The
        // cells take at least 6000 * 4 * 400 * 2 = 38,400,000 bytes, so the limit of a fifth is
        // 7,680,000.
        const qint64 rise = peakResidentRise([&] { error = c.write(path); });
        // A negative value means that nothing could be measured, and the skip ends the whole test,
        // not just this case.
        if (rise < 0)
            GTEST_SKIP() << "the system does not tell the resident memory";
        ASSERT_EQ(error, QString());
        EXPECT_GT(QFileInfo(path).size(), 0);
        // a second copy of the list would take at least the grid's characters again
        EXPECT_LT(rise, kGridBytes / 5) << rise << " bytes over a grid of at least " << kGridBytes;
    }
    // the workbook holds every row (two title rows and the captions first)
    QString error;
    auto reader = TableReader::open(dir.filePath("list.xlsx"), &error);
    ASSERT_TRUE(reader && reader->selectSheet(0, &error)) << error.toStdString();
    ASSERT_EQ(reader->rowCount(), kRows + 3);
    // The reader counts from 0: the last of 6003 rows is 6002, and its text carries 5999, the last
    // r of the filling loop.
    EXPECT_TRUE(reader->cell(kRows + 2, 4).startsWith(QStringLiteral("第%1行第4列 ").arg(kRows - 1)));
}

TEST(Exp2Table, NewFileTakesATypedNameTrimmedAndUpperCased)
{
    FlexGrid grid;
    fillWorkbenchGrid(grid);
    QTemporaryDir dir;
    const QString file = dir.filePath("new.db");
    platform::MessageBoxAnswerer answers;
    // Row 2 is the first data row. visibleColumns drops the cut column but, called with false,
    // leaves 序号 in, so three columns reach the table.
    const tableexport::GridRows rows(grid, 2, tableexport::visibleColumns(grid, false));
    frmExp2Table dialog(file, false, rows);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_TRUE(dialog.optTable(0)->isChecked());
    // A new file has no tables to choose from, so the option for an existing one is disabled.
    EXPECT_FALSE(dialog.optTable(1)->isEnabled());
    EXPECT_FALSE(dialog.cmdOK()->isEnabled());
    QTest::mouseClick(dialog.txtTable(), Qt::LeftButton);
    // Blanks alone make no name, so OK stays disabled. They remain in the box, and the next keys
    // are added after them.
    QTest::keyClicks(QApplication::focusWidget(), "   ");
    EXPECT_FALSE(dialog.cmdOK()->isEnabled());
    QTest::keyClicks(QApplication::focusWidget(), "orders ");
    ASSERT_TRUE(dialog.cmdOK()->isEnabled());
    // The export runs within this click, so the result, the message and the table can be checked
    // right after it.
    QTest::mouseClick(dialog.cmdOK(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.tableName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("数据导出完毕!") });
    // The slash in the caption 订户/号 becomes an underscore in the field name. The empty cell of the
    // second row is read back as a dash.
    EXPECT_EQ(sqliteFileLines(file, "SELECT \"序号\", \"刊名\", \"订户_号\" FROM ORDERS ORDER BY rowid"),
        (QStringList { "1|人民日报|0012", "2|<读者> & \"文摘\"|-" }));
    // the cut column is no field of the table
    EXPECT_EQ(sqliteFileLines(file, "SELECT count(*) FROM pragma_table_info('ORDERS')"), QStringList { "3" });
}

TEST(Exp2Table, ExistingFileOffersItsTablesAndFillsOneFromTheList)
{
    FlexGrid grid;
    fillWorkbenchGrid(grid);
    QTemporaryDir dir;
    const QString file = dir.filePath("old.db");
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    // T1 also has the field 删除的, which the exported columns lack; the export must fill the table
    // all the same.
    sqlite3_exec(db, "CREATE TABLE T1 (\"序号\" TEXT, \"刊名\" TEXT, \"删除的\" TEXT, \"订户_号\" TEXT)",
        nullptr, nullptr, nullptr);
    // Closed before the window opens the same file, so this connection holds no lock on it.
    sqlite3_close(db);
    platform::MessageBoxAnswerer answers;
    const tableexport::GridRows rows(grid, 2, tableexport::visibleColumns(grid, false));
    frmExp2Table dialog(file, true, rows);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_TRUE(dialog.optTable(1)->isChecked());
    EXPECT_TRUE(dialog.txtTable()->isReadOnly());
    ASSERT_EQ(dialog.lstTable()->count(), 1);
    const QRect item = dialog.lstTable()->visualItemRect(dialog.lstTable()->item(0));
    // The name box is read-only for an existing table, so the click on the list entry is what
    // fills it.
    QTest::mouseClick(dialog.lstTable()->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(dialog.txtTable()->text(), QStringLiteral("T1"));
    QTest::mouseClick(dialog.cmdOK(), Qt::LeftButton);
    EXPECT_EQ(sqliteFileLines(file, "SELECT count(*) FROM T1"), QStringList { "2" });

    // a second export into a new table under an existing name fails and adds nothing
    frmExp2Table again(file, true, rows);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    // The option for a new table makes the name box writable again.
    QTest::mouseClick(again.optTable(0), Qt::LeftButton);
    EXPECT_FALSE(again.txtTable()->isReadOnly());
    QTest::mouseClick(again.txtTable(), Qt::LeftButton);
    // The name is upper-cased to T1, which exists, and SQLite ignores case in table names anyway,
    // so the table cannot be created.
    QTest::keyClicks(QApplication::focusWidget(), "t1");
    QTest::mouseClick(again.cmdOK(), Qt::LeftButton);
    EXPECT_EQ(again.result(), QDialog::Rejected);
    // The same answerer served both windows: entry 0 is the message of the first export, entry 1
    // the failure.
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_TRUE(answers.texts()[1].startsWith(QStringLiteral("数据导出失败")))
        << answers.texts()[1].toStdString();
    EXPECT_EQ(sqliteFileLines(file, "SELECT count(*) FROM T1"), QStringList { "2" });
}

} // namespace
