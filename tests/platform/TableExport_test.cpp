/*
 * Checks the writers that export a table as text, HTML, XML, a workbook or a SQLite table, and the
 * reader for workbooks, mostly by writing a file and parsing it back. The fixture fills a grid and
 * turns it into an ExportTable, which the tests then compare with what the files hold. A writer
 * returns an empty string on success and a message on failure, so comparing with QString() means
 * that it succeeded. Other tests hand the writers rows made on demand to limit the memory they
 * hold, or make a writer fail and check that existing files and tables stay as they were.
 */
#include "platform/Codec.h"
#include "platform/FlexGrid.h"
#include "platform/TableExport.h"
#include "platform/TableReader.h"
#include "support/OpenpyxlSheet.h"
#include "support/SqliteFileRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <malloc.h>

using namespace tableexport;

namespace {

// The captions without the hidden column's. The slash and the inner space matter to the database
// export, which names these columns 订户_号 and 备注; the other formats keep the captions unchanged.
const QStringList kExportCaptions
    = { QStringLiteral("序号"), QStringLiteral("刊名"), QStringLiteral("订户/号"), QStringLiteral("备 注") };

// The workbench's layout: caption row, a second heading row, data from row 2; a
// hidden column that must not be exported.
void fillExportGrid(FlexGrid &grid)
{
    grid.setCols(5);
    grid.setRows(6);
    const QStringList captions = { QStringLiteral("序号"), QStringLiteral("刊名"), QStringLiteral("隐藏"),
        QStringLiteral("订户/号"), QStringLiteral("备 注") };
    for (int c = 0; c < 5; ++c)
        grid.setTextMatrix(0, c, captions[c]);
    grid.setColHidden(2, true);
    // The cells cover what a format could damage: both kinds of quotes, markup and a ready-made
    // entity, numbers with leading zeros, and empty cells in the middle and at the end of a row.
    const QList<QStringList> rows = {
        { "1", "人民日报 \"周末\"", "x", "0012", "a < b & c" },
        { "2", "It's 'quoted'", "x", "", "" },
        { "3", "", "x", "000", "<tag>&amp;" },
        { "4", "读者文摘", "x", "7", "" },
    };
    // Grid row 1 stays empty as the second heading row, so data row r goes to grid row r + 2 and
    // the four rows fill rows 2 to 5 of the six.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 5; ++c)
            grid.setTextMatrix(r + 2, c, rows[r][c]);
}

// The same content written out by hand, without the "x" column, so that the conversion from the
// grid is checked against something it did not produce.
ExportTable expectedTable()
{
    return { kExportCaptions,
        { { "1", "人民日报 \"周末\"", "0012", "a < b & c" }, { "2", "It's 'quoted'", "", "" },
            { "3", "", "000", "<tag>&amp;" }, { "4", "读者文摘", "7", "" } } };
}

class TableExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        fillExportGrid(grid);
        // The grid must be filled before this. The 2 is the first data row, and false keeps the
        // serial number column, which true would drop.
        table = tableFromGrid(grid, 2, false);
    }
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    FlexGrid grid;
    ExportTable table;
};

TEST_F(TableExportTest, GridGivesVisibleColumnsFromTheStartRow)
{
    EXPECT_EQ(table.captions, expectedTable().captions);
    EXPECT_EQ(table.rows, expectedTable().rows);
    // Dropping the serial number column moves 刊名 to the front and leaves the number of rows alone.
    const ExportTable noSerial = tableFromGrid(grid, 2, true);
    EXPECT_EQ(noSerial.captions.first(), QStringLiteral("刊名"));
    EXPECT_EQ(noSerial.rows.size(), 4);
}

TEST_F(TableExportTest, TextReadsBackInBothEncodings)
{
    for (TextEncoding encoding : { TextEncoding::Gbk, TextEncoding::Utf8 }) {
        ASSERT_EQ(writeText(path("out.txt"), QStringLiteral("期刊清单"), { QStringLiteral("第一行"), "" },
                      table, encoding),
            QString());
        QFile file(path("out.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString text = encoding == TextEncoding::Gbk ? codec::fromGbk(bytes) : codec::fromUtf8(bytes);
        // Every line ends with CR LF, the last one too, so the split leaves one empty piece at the
        // end, which is taken off before counting.
        QStringList lines = text.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.takeLast(), QString());
        // Five lines of heading (the title, a rule, the two given lines, a rule), one of captions
        // and four of rows. The second given line is empty and still takes its place as lines[3].
        ASSERT_EQ(lines.size(), 5 + 1 + 4);
        EXPECT_EQ(lines[0], QStringLiteral("期刊清单"));
        EXPECT_EQ(lines[1], QString(81, u'='));
        EXPECT_EQ(lines[2], QStringLiteral("第一行"));
        EXPECT_EQ(lines[4], QString(81, u'='));
        // Splitting at the bar gives the cells back because no caption or cell of the fixture
        // contains one.
        EXPECT_EQ(lines[5].split(u'|'), table.captions);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(lines[6 + r].split(u'|'), table.rows[r]) << r;
    }
}

TEST(TableExportNumbers, PlainDecimalsAreNumbersAndEverythingElseText)
{
    struct Case
    {
        const char *text;
        bool number;
        double value;
        int decimals;
    };
    const Case cases[] = {
        { "12.50", true, 12.5, 2 },
        { "300", true, 300, 0 },
        { "-3.125", true, -3.125, 3 },
        { "0", true, 0, 0 },
        { "0.5", true, 0.5, 1 },
        { "123456789012345", true, 123456789012345.0, 0 },
        { "007", false, 0, 0 }, // a subscription number keeps its zeros
        { "0012", false, 0, 0 },
        { "1234567890123456", false, 0, 0 }, // more than a double holds exactly
        { "+1", false, 0, 0 },
        { "-0", false, 0, 0 },
        { ".5", false, 0, 0 },
        { "5.", false, 0, 0 },
        { "1e3", false, 0, 0 },
        { "1,000", false, 0, 0 },
        { " 5", false, 0, 0 },
        { "12.50元", false, 0, 0 },
        { "１２", false, 0, 0 }, // full-width digits
        { "-0.00", false, 0, 0 },
        { "-", false, 0, 0 },
        { "-.5", false, 0, 0 },
        { "1.5.2", false, 0, 0 },
        { "-12345678901234.5", true, -12345678901234.5, 1 },
        { "0252-3116", false, 0, 0 },
        { "", false, 0, 0 },
    };
    for (const Case &c : cases) {
        double value = -1;
        int decimals = -1;
        EXPECT_EQ(xlsxNumber(QString::fromUtf8(c.text), &value, &decimals), c.number) << c.text;
        if (c.number) {
            // An exact comparison: the parsed value must be the same double the compiler makes of
            // the literal, not merely one close to it.
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(decimals, c.decimals) << c.text;
        }
    }
    // a column is numbers only when every cell that holds something is one
    const ExportTable table { { "序号", "单价", "订户号", "空", "备注" },
        { { "1", "12.50", "007", "", "1" }, { "2", "", "12", "", "见附件" }, { "3", "8", "5", "", "" } } };
    // 单价 counts as numbers despite its empty cell, 订户号 fails on 007 and 备注 on 见附件. A column with
    // nothing but empty cells is not a number column.
    EXPECT_EQ(xlsxNumberColumns(table), (QList<bool> { true, true, false, false, false }));
}

// Columns whose kind the writer names: a column of codes made of digits stays text, and a
// number column makes a number only of a cell that reads as one, as openpyxl sees them.
TEST(TableExportNumbers, NamedNumberColumnsHoldNumbersAndEveryOtherColumnText)
{
    // The workbook is read here by a Python library, so the test is skipped rather than failed
    // where that is not installed.
    if (!openpyxlInstalled())
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/deps.sh installs it)";
    const ExportTable table { { "订户号", "ISSN", "复本", "单价", "备注", "未列" },
        { { "15", "0252-3116", "3", "12.50", "12", "5" }, { "0012", "1000-0001", "0", "", "", "" },
            { "7", "", "007", "见附件", "", "" }, { "8", "", "1e3", "-3.125", "", "" } } };
    QTemporaryDir dir;
    const QString file = dir.filePath("named.xlsx");
    // Five kinds are given for six columns, so the last column also tests what happens past the
    // end of the list.
    ASSERT_EQ(writeXlsx(file, { { "催缺清单" } }, TableRows(table),
                  { XlsxColumn::Text, XlsxColumn::Text, XlsxColumn::Number, XlsxColumn::Number, XlsxColumn::Text }),
        QString());
    const OpenpyxlSheet sheet = OpenpyxlSheet::ofFile(file);
    ASSERT_TRUE(sheet.isRead()) << sheet.error().toStdString();
    struct Case
    {
        int row, col; // from 1: the title row, the captions, then the rows
        const char *cell;
    };
    // Each expected text ends with the cell's number format, which follows the decimals written:
    // 12.50 gives 0.00, -3.125 gives 0.000 and 3 gives 0. With the title in row 1 and the captions
    // in row 2, the table's first row is sheet row 3.
    const Case cases[] = {
        { 1, 1, "s str '催缺清单' General" },
        { 2, 3, "s str '复本' General" }, // captions are texts over number columns too
        { 3, 1, "s str '15' General" }, // a subscription number of digits alone
        { 4, 1, "s str '0012' General" },
        { 3, 2, "s str '0252-3116' General" },
        { 3, 3, "n int 3 0" },
        { 4, 3, "n int 0 0" },
        { 5, 3, "s str '007' General" }, // a leading zero keeps a number column's cell text
        { 6, 3, "s str '1e3' General" },
        { 3, 4, "n float 12.5 0.00" },
        { 4, 4, "<empty>" }, // an empty cell of a number column stays blank
        { 5, 4, "s str '见附件' General" },
        { 6, 4, "n float -3.125 0.000" },
        { 3, 5, "s str '12' General" },
        { 3, 6, "s str '5' General" }, // a column past the kinds given is text
    };
    for (const Case &c : cases)
        EXPECT_EQ(sheet.cell(c.row, c.col), QString::fromUtf8(c.cell)) << c.row << "," << c.col;
}

TEST_F(TableExportTest, XlsxReadsBackAsText)
{
    const QString file = path("out.xlsx");
    // The first cell of each title row is empty, so the title text is looked for in column 1 and
    // not 0.
    const QList<QStringList> titles = { { "", "期刊清单" }, { "", "第一行 第二行" } };
    ASSERT_EQ(writeXlsx(file, titles, table), QString());
    QString error;
    auto reader = TableReader::open(file, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_EQ(reader->sheetNames().size(), 1);
    ASSERT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
    // Two title rows, one caption row and four data rows, which is why data row r is read at 3 +
    // r.
    ASSERT_EQ(reader->rowCount(), 2 + 1 + 4);
    EXPECT_EQ(reader->cell(0, 1), QStringLiteral("期刊清单"));
    EXPECT_EQ(reader->cell(1, 1), QStringLiteral("第一行 第二行"));
    for (int c = 0; c < table.captions.size(); ++c)
        EXPECT_EQ(reader->cell(2, c), table.captions[c]);
    // The reader has to return the text as it was in the table, so 0012 and 000 keep their zeros
    // and an empty cell comes back as an empty string.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(reader->cell(3 + r, c), table.rows[r][c]) << r << "," << c;
    const QStringList heading = reader->row(2);
    EXPECT_EQ(reader->cell(3, int(heading.indexOf(QStringLiteral("订户/号")))), QStringLiteral("0012"));
    EXPECT_EQ(heading.indexOf(QStringLiteral("没有")), -1);
    // A row past the end gives an empty string, so a caller can ask for a cell without checking
    // the row count first.
    EXPECT_EQ(reader->cell(99, 0), QString());
}

TEST_F(TableExportTest, LargeXlsxIsStreamedAndReadsBack)
{
    ExportTable big { { "a", "b" }, {} };
    // The first column has a leading zero in each row, so it must stay text. The second is empty
    // in every seventh row, beginning with row 0, so that gaps are read back in their places.
    for (int r = 0; r < 25000; ++r)
        big.rows.append({ QStringLiteral("0%1").arg(r), r % 7 ? QStringLiteral("行%1").arg(r) : QString() });
    const QString file = path("big.xlsx");
    ASSERT_EQ(writeXlsx(file, {}, big), QString());
    QString error;
    auto reader = TableReader::open(file, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
    ASSERT_EQ(reader->rowCount(), 25001);
    for (int r = 0; r < 25000; ++r) {
        // ASSERT and not EXPECT: a shift by one row would otherwise report thousands of failures.
        ASSERT_EQ(reader->cell(r + 1, 0), big.rows[r][0]) << r;
        ASSERT_EQ(reader->cell(r + 1, 1), big.rows[r][1]) << r;
    }
}

// A cell the library refuses far down a long list (a text over its 32,767 characters) ends
// the workbook there: the message says so, and neither the file nor a part of it is left.
TEST_F(TableExportTest, ACellRefusedFarDownEndsTheWorkbookAndLeavesNoFile)
{
    ExportTable big { { "a", "b" }, {} };
    // Row 3000 of 20000 holds 40000 characters, so the refusal comes when many rows are already
    // written and many are still to come.
    for (int r = 0; r < 20000; ++r)
        big.rows.append({ QString::number(r), r == 3000 ? QString(40000, u'x') : QStringLiteral("行") });
    const QString file = path("refused.xlsx");
    const QString message = writeXlsx(file, {}, big);
    EXPECT_TRUE(message.startsWith(QStringLiteral("导出到Excel错误！"))) << message.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    // The temporary folder was empty before the call, so it must list no files afterwards.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList());
}

TEST(TableExportNames, XlsEndingIsCorrectedAndFieldNamesCleaned)
{
    EXPECT_EQ(xlsxFileName("/tmp/a.xls"), QStringLiteral("/tmp/a.xlsx"));
    // The ending is matched without regard to case and only gets an x added, so .XLS becomes
    // .XLSx. A name ending in .xlsx, or without an ending, stays as it is.
    EXPECT_EQ(xlsxFileName("/tmp/a.XLS"), QStringLiteral("/tmp/a.XLSx"));
    EXPECT_EQ(xlsxFileName("/tmp/a.xlsx"), QStringLiteral("/tmp/a.xlsx"));
    EXPECT_EQ(xlsxFileName("/tmp/a"), QStringLiteral("/tmp/a"));
    // Spaces are removed and the slash becomes an underscore, so 订户 / 号 码 gives 订户_号码.
    EXPECT_EQ(fieldName(QStringLiteral("订户 / 号 码")), QStringLiteral("订户_号码"));
    EXPECT_EQ(fieldName(QStringLiteral("序号")), QStringLiteral("序号"));
}

TEST(TableReaderFiles, MissingOrBrokenFilesAreRefused)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(TableReader::open(dir.filePath("none.xlsx"), &error));
    EXPECT_FALSE(error.isEmpty());
    QFile junk(dir.filePath("junk.xlsx"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    // Cleared before each attempt, since the message of the one before would otherwise satisfy the
    // next check.
    error.clear();
    EXPECT_FALSE(TableReader::open(junk.fileName(), &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // The same bytes under the older ending, so that refusing a broken file is tested for both
    // kinds of name.
    QFile::copy(junk.fileName(), dir.filePath("junk.xls"));
    EXPECT_FALSE(TableReader::open(dir.filePath("junk.xls"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(TableExportTest, HtmlEscapesCellsAndParsesBack)
{
    // Ö, Korean letters and a character outside the basic plane, which takes two UTF-16 units, are
    // all beyond what GBK can hold.
    table.rows[1][1] = QStringLiteral("Österreich 한국 𠀀");
    ASSERT_EQ(
        writeHtml(path("out.html"), QStringLiteral("<标题>"), QStringLiteral("a & b"), table), QString());
    QFile file(path("out.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // UTF-8, and the page says so: nothing GBK lacks is lost
    ASSERT_TRUE(codec::isUtf8(bytes));
    const QString page = codec::fromUtf8(bytes);
    EXPECT_TRUE(page.contains(QStringLiteral("content='text/html; charset=utf-8'")));
    EXPECT_FALSE(page.contains(QStringLiteral("gb2312")));
    EXPECT_FALSE(page.contains(QStringLiteral("<tag>")));
    QTextDocument doc;
    // Qt's own HTML parser undoes the escaping, so the title and the heading line must come back
    // with their original signs, and as text rather than as tags.
    doc.setHtml(page);
    EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("<标题>")));
    EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("a & b")));
    QTextTable *html = nullptr;
    // currentTable() is null for a block outside a table, so the walk goes past the title and
    // heading and stops in the first block of the table.
    for (QTextBlock b = doc.begin(); b.isValid() && !html; b = b.next())
        html = QTextCursor(b).currentTable();
    ASSERT_TRUE(html);
    ASSERT_EQ(html->rows(), 5);
    ASSERT_EQ(html->columns(), 4);
    // Selects from the first to the last position in the cell, because a table cell offers no
    // direct access to its text.
    auto cellText = [&](int r, int c) {
        const QTextTableCell cell = html->cellAt(r, c);
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cursor.selectedText();
    };
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(cellText(0, c), table.captions[c]);
    // Row 0 holds the captions, so data row r is at r + 1. The cell <tag>&amp; must come back
    // exactly so, which shows that its ampersand was escaped once and not left alone.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(cellText(r + 1, c), table.rows[r][c]) << r << "," << c;
}

TEST_F(TableExportTest, XmlParsesBackUnderItsElementNames)
{
    ASSERT_EQ(writeXml(path("out.xml"), table), QString());
    QFile file(path("out.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList captions;
    QList<QStringList> rows;
    QString root;
    bool inRows = false;
    // The first start element is the root. Rows are taken only after bb has begun, and each cell
    // joins the row opened last. Empty cells add an empty string, so the cells after them keep
    // their columns.
    while (!xml.atEnd()) {
        if (!xml.readNext() || !xml.isStartElement())
            continue;
        if (root.isEmpty())
            root = xml.name().toString();
        else if (xml.name() == u"bb")
            inRows = true;
        else if (xml.name() == u"column")
            captions.append(xml.readElementText());
        else if (xml.name() == u"row" && inRows)
            rows.append(QStringList());
        else if (xml.name() == u"cell" && !rows.isEmpty())
            rows.last().append(xml.readElementText());
    }
    // The loop also ends at a syntax error, because atEnd() is then true, so a damaged file has to
    // be told apart from a finished one here.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(root, QStringLiteral("aa"));
    EXPECT_EQ(captions, table.captions);
    EXPECT_EQ(rows, table.rows);
}

// Rows of the table, empty cells as NULL shown as "<null>".
QList<QStringList> sqliteRows(const QString &file, const QString &sql)
{
    return sqliteFileRows(file, sql, QStringLiteral("<null>"));
}

// An ASSERT leaves only this function, not the test that called it; the failure is recorded all
// the same.
void execSql(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(TableExportTest, DbTableHoldsTheRowsUnderCleanedNames)
{
    const QString file = path("out.db");
    // The true asks for a new table. Its name is trimmed and put in capitals, so "  orders "
    // becomes ORDERS.
    ASSERT_EQ(writeDbTable({ file, QStringLiteral("  orders "), true, {} }, table), QString());
    EXPECT_EQ(sqliteTableNames(file), QStringList { QStringLiteral("ORDERS") });
    const QList<QStringList> rows = sqliteRows(
        file, QStringLiteral("SELECT \"序号\", \"刊名\", \"订户_号\", \"备注\" FROM ORDERS ORDER BY rowid"));
    ASSERT_EQ(rows.size(), 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Empty cells are stored as NULL and not as empty strings, which the row helper shows
            // as <null>.
            const QString want = table.rows[r][c].isEmpty() ? QStringLiteral("<null>") : table.rows[r][c];
            EXPECT_EQ(rows[r][c], want) << r << "," << c;
        }
}

TEST_F(TableExportTest, DbTableQuotesNamesAndSkipsEmptyRows)
{
    const QString file = path("odd.db");
    // Brackets, quotes and a piece of SQL in the names must end up as plain column names. The
    // second row is empty throughout, while the third has one cell with a single quote.
    ExportTable odd { { "a]b", "c\"d", "x'); DROP TABLE t; --" },
        { { "1", "2", "3" }, { "", "", "" }, { "", "'", "" } } };
    ASSERT_EQ(writeDbTable({ file, QStringLiteral("t\"]x"), true, {} }, odd), QString());
    EXPECT_EQ(sqliteTableNames(file), QStringList { QStringLiteral("T\"]X") });
    // In SQL a double quote inside a quoted name is written twice. The row without content is
    // missing from the result, and the row with one filled cell stays, with NULL around it.
    EXPECT_EQ(sqliteRows(file, QStringLiteral("SELECT * FROM \"T\"\"]X\"")),
        (QList<QStringList> { { "1", "2", "3" }, { "<null>", "'", "<null>" } }));
}

TEST_F(TableExportTest, FailureAtTheTenthRowLeavesTheFileAsItWas)
{
    ExportTable many { { "no", "name" }, {} };
    for (int r = 1; r <= 15; ++r)
        many.rows.append({ QString::number(r), QStringLiteral("名%1").arg(r) });

    // a new table: stopped at the tenth row
    const QString file = path("fail.db");
    execSql(file, "CREATE TABLE KEEP (a TEXT); INSERT INTO KEEP VALUES ('x')");
    int calls = 0;
    // The callback is told how many rows are done and stops the export by returning false. It
    // allows rows 1 to 9 and refuses at 10, hence exactly ten calls.
    DbTableExport target { file, QStringLiteral("NEWONE"), true, [&](int done, int) {
                              ++calls;
                              return done < 10;
                          } };
    EXPECT_FALSE(writeDbTable(target, many).isEmpty());
    EXPECT_EQ(calls, 10);
    // Creating NEWONE is undone together with its rows, and the table that was there before
    // remains.
    EXPECT_EQ(sqliteTableNames(file), QStringList { QStringLiteral("KEEP") });

    // an existing table whose constraint refuses the tenth row
    execSql(file, "CREATE TABLE OLD (no TEXT, name TEXT CHECK (name <> '名10'))");
    // With false the rows go to an existing table, which is found as OLD although the name is
    // given in small letters. The first nine rows pass the constraint, and the refusal of 名10 must
    // take them back too.
    const QString error = writeDbTable({ file, QStringLiteral("old"), false, {} }, many);
    EXPECT_TRUE(error.contains(QStringLiteral("CHECK"), Qt::CaseInsensitive)) << error.toStdString();
    EXPECT_TRUE(sqliteRows(file, QStringLiteral("SELECT * FROM OLD")).isEmpty());

    // creating a table that exists fails before any row
    EXPECT_FALSE(writeDbTable({ file, QStringLiteral("keep"), true, {} }, many).isEmpty());
    EXPECT_EQ(sqliteRows(file, QStringLiteral("SELECT * FROM KEEP")), (QList<QStringList> { { "x" } }));
    // A name of spaces alone is empty after trimming and is refused.
    EXPECT_FALSE(writeDbTable({ file, QStringLiteral("   "), true, {} }, many).isEmpty());
}

TEST_F(TableExportTest, FailingWriteKeepsAnExistingFile)
{
    const QString file = path("keep.xlsx");
    ASSERT_EQ(writeXlsx(file, {}, table), QString());
    // None of the folders on this path exist, so the writer cannot create its file and has to
    // return a message.
    const QString missing = path("no/such/dir/x.xlsx");
    EXPECT_FALSE(writeXlsx(missing, {}, table).isEmpty());
    EXPECT_FALSE(writeText(path("no/such/x.txt"), "", {}, table, TextEncoding::Utf8).isEmpty());
    EXPECT_FALSE(writeXml(path("no/such/x.xml"), table).isEmpty());
    EXPECT_TRUE(TableReader::open(file, nullptr));
}

// Rows made afresh at each reading, as a long list hands them out, that count how many of
// them the writer holds: at each reading the heap in use over what it was at the first,
// in rows.
class CountedRows final : public RowSource
{
public:
    static constexpr int kCells = 4;
    static constexpr int kCellChars = 250;

    explicit CountedRows(qsizetype rows)
        : m_rows(rows)
    {
    }
    QStringList captions() const override { return { "题名", "ISSN", "出版者", "备注" }; }
    qsizetype rowCount() const override { return m_rows; }
    QStringList row(qsizetype index) const override
    {
        // Measured before this call builds its own row, so the figure holds only what the writer
        // has kept from earlier rows and its buffers.
        const qint64 inUse = heapInUse();
        // -1 means not yet measured. The first reading becomes the base, so whatever was allocated
        // before the first row is left out.
        if (m_base < 0)
            m_base = inUse;
        m_peak = qMax(m_peak, inUse - m_base);
        QStringList cells;
        // Each cell starts with its row and column number and is filled up to 250 characters, so
        // all rows are equally large and still differ.
        for (int c = 0; c < kCells; ++c)
            cells.append(QStringLiteral("%1-%2 ").arg(index).arg(c).leftJustified(kCellChars, u'x'));
        return cells;
    }
    static qint64 heapInUse()
    {
        const struct mallinfo2 m = mallinfo2();
        // glibc counts blocks it maps directly, as it does for large ones, apart from the rest.
        // Without hblkhd a writer holding everything in one large buffer would go unnoticed.
        return qint64(m.uordblks + m.hblkhd);
    }
    // the most rows held at once beyond the first, by the heap they take
    qint64 rowsHeld() const { return m_peak / rowBytes(); }
    // 4 cells of 250 characters at 2 bytes are 2000 bytes a row. Since a real row takes more than
    // that, rowsHeld() gives rather too many rows than too few.
    static qint64 rowBytes()
    {
        // the cells' texts alone, without the lists and allocation heads
        return qint64(kCells) * kCellChars * qint64(sizeof(char16_t));
    }

private:
    qsizetype m_rows;
    // Mutable because row() is const in the interface, yet each call updates the measurement.
    mutable qint64 m_base = -1;
    mutable qint64 m_peak = 0;
};

TEST_F(TableExportTest, EveryExportHoldsAFewRowsAtATime)
{
    // An allocator that reports 0 would make every reading equal, and the test would pass without
    // having measured anything.
    if (CountedRows::heapInUse() == 0)
        GTEST_SKIP() << "the allocator does not tell its heap in use";
    // the whole list, were it held, would be this many rows; every writer goes row by row
    // within its own fixed buffers (the file's, the workbook's row, SQLite's page cache)
    constexpr qsizetype kRows = 40000;
    // 40000 / 20 allows 2000 rows, which is about 4 MB against the 80 MB of the whole list.
    constexpr qint64 kMostHeld = kRows / 20;
    struct Case
    {
        const char *name;
        std::function<QString(const QString &path, const RowSource &rows)> write;
    };
    // the workbook is packed: its rows are read back below
    const Case cases[] = {
        { "list.txt",
            [](const QString &p, const RowSource &r) { return writeText(p, "清单", {}, r, TextEncoding::Gbk); } },
        { "list-utf8.txt",
            [](const QString &p, const RowSource &r) { return writeText(p, "清单", {}, r, TextEncoding::Utf8); } },
        { "list.html", [](const QString &p, const RowSource &r) { return writeHtml(p, "清单", "", r); } },
        { "list.xml", [](const QString &p, const RowSource &r) { return writeXml(p, r); } },
        { "list.xlsx", [](const QString &p, const RowSource &r) { return writeXlsx(p, {}, r); } },
        { "list.db",
            [](const QString &p, const RowSource &r) { return writeDbTable({ p, "LIST", true, {} }, r); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New for each writer, so that base and peak start afresh and one format's memory does not
        // count for the next.
        const CountedRows rows(kRows);
        ASSERT_EQ(c.write(path(c.name), rows), QString());
        EXPECT_LE(rows.rowsHeld(), kMostHeld) << "of " << kRows << " rows";
        if (!QString::fromUtf8(c.name).endsWith(QLatin1String(".xlsx"))) {
            // 40000 rows of 4 cells with 250 characters are 40 million characters, so a larger
            // file shows that the rows were written and not dropped to save memory.
            EXPECT_GT(QFileInfo(path(c.name)).size(), kRows * CountedRows::kCells * CountedRows::kCellChars);
        }
    }
    // the last row is in the workbook
    QString error;
    auto reader = TableReader::open(path("list.xlsx"), &error);
    ASSERT_TRUE(reader && reader->selectSheet(0, &error)) << error.toStdString();
    ASSERT_EQ(reader->rowCount(), kRows + 1);
    // The captions take row 0, so the last row, with index 39999, is at kRows and its fourth cell
    // starts with "39999-3 ".
    EXPECT_TRUE(reader->cell(kRows, 3).startsWith(QStringLiteral("%1-3 ").arg(kRows - 1)));
}

TEST_F(TableExportTest, RenameThatFailsKeepsWhatHadTheNameAndLeavesNoPart)
{
    // the name taken by a folder holding a file: the rename over it fails after the whole
    // file is written
    const ExportTable many = [] {
        ExportTable t { { "刊名", "单价" }, {} };
        for (int r = 0; r < 3000; ++r)
            t.rows.append({ QStringLiteral("中国图书馆学报第%1期").arg(r), QStringLiteral("%1.50").arg(r) });
        return t;
    }();
    struct Case
    {
        const char *name;
        std::function<QString(const QString &path)> write;
    };
    const Case cases[] = {
        { "list.txt", [&](const QString &p) { return writeText(p, "清单", {}, many, TextEncoding::Gbk); } },
        { "list.html", [&](const QString &p) { return writeHtml(p, "清单", "", many); } },
        { "list.xml", [&](const QString &p) { return writeXml(p, many); } },
        { "list.xlsx", [&](const QString &p) { return writeXlsx(p, { { "", "清单" } }, many); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path(c.name);
        // Makes a folder under the very name the writer is to use. The file put into it lets the
        // test see that its content is untouched.
        ASSERT_TRUE(QDir().mkpath(target));
        QFile kept(target + QStringLiteral("/old.txt"));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write("old") == 3);
        kept.close();
        // Taken anew for each case, since the folders of earlier cases remain. Hidden entries are
        // included so that a part file with a leading dot would be seen as well.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QString error = c.write(target);
        // The message has to name the reason, that the target is a folder.
        EXPECT_TRUE(error.contains(QStringLiteral("是一个文件夹"))) << error.toStdString();
        EXPECT_TRUE(QFileInfo(target).isDir());
        EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList { QStringLiteral("old.txt") });
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before)
            << "a part file was left";
    }
}

} // namespace

namespace {

TEST(TableReaderCells, NumbersDatesAndBooleansReadAsText)
{
    QTemporaryDir dir;
    const QByteArray file = QFile::encodeName(dir.filePath("typed.xlsx"));
    lxw_workbook *book = workbook_new(file.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "期刊");
    workbook_add_worksheet(book, "second");
    lxw_format *date = workbook_add_format(book);
    // A workbook stores a date as a plain number, and only the cell's format marks it as a date.
    // That is why the reader must look at the format to give 2024-05-06 and not a count of days.
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *stamp = workbook_add_format(book);
    format_set_num_format(stamp, "yyyy/mm/dd hh:mm");
    lxw_format *money = workbook_add_format(book);
    format_set_num_format(money, "\"d\"0.00");
    worksheet_write_string(sheet, 0, 0, "号", nullptr);
    worksheet_write_string(sheet, 0, 3, "日期", nullptr);
    worksheet_write_number(sheet, 1, 0, 12, nullptr);
    worksheet_write_number(sheet, 1, 1, 3.5, money);
    worksheet_write_boolean(sheet, 1, 2, 1, nullptr);
    lxw_datetime day = { 2024, 5, 6, 0, 0, 0 };
    worksheet_write_datetime(sheet, 1, 3, &day, date);
    lxw_datetime moment = { 1999, 12, 31, 13, 45, 0 };
    worksheet_write_datetime(sheet, 2, 3, &moment, stamp);
    worksheet_write_number(sheet, 3, 0, -0.25, nullptr);
    // Closing writes the file and frees the workbook, so book, its sheets and its formats must not
    // be used after this.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    QString error;
    auto reader = TableReader::open(dir.filePath("typed.xlsx"), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    EXPECT_EQ(reader->sheetNames(), (QStringList { QStringLiteral("期刊"), QStringLiteral("second") }));
    ASSERT_TRUE(reader->selectSheet(0, &error));
    // The last cells written are in row 3 and in column 3, both counted from 0, which gives four
    // of each.
    EXPECT_EQ(reader->rowCount(), 4);
    EXPECT_EQ(reader->columnCount(), 4);
    // This form of cell() finds the column by its caption in the first row.
    EXPECT_EQ(reader->cell(1, QStringLiteral("号")), QStringLiteral("12"));
    EXPECT_EQ(reader->cell(1, 1), QStringLiteral("3.5")); // "d" in quotes is no day
    EXPECT_EQ(reader->cell(1, 2), QStringLiteral("TRUE"));
    EXPECT_EQ(reader->cell(1, QStringLiteral("日期")), QStringLiteral("2024-05-06"));
    // The cell's format shows slashes and no seconds, but the reader gives its own fixed form with
    // dashes and seconds.
    EXPECT_EQ(reader->cell(2, 3), QStringLiteral("1999-12-31 13:45:00"));
    EXPECT_EQ(reader->cell(3, 0), QStringLiteral("-0.25"));
    ASSERT_TRUE(reader->selectSheet(1, &error));
    EXPECT_EQ(reader->rowCount(), 0);
    // With two sheets the valid indexes are 0 and 1. The index 2 is refused with a message,
    // whereas the empty second sheet can be selected and has no rows.
    EXPECT_FALSE(reader->selectSheet(2, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
