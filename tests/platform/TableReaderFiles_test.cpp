// dBase, Access and text tables through the table reader: fixtures written here
// (dBase with shapelib's writer, text files byte by byte).

#include "platform/Codec.h"
#include "platform/TableReader.h"
#include "support/ProcessorTime.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtEndian>

#include <shapefil.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

// Builds small dBase, delimited and fixed-width files in a temporary folder and reads them back
// through TableReader, checking rows, null cells, row problems and refusal messages. The helpers
// return the path of a finished, closed file, which a test passes to open() for dBase or to
// openText() with a layout for text. A sheet is selected before a dBase table's rows are read,
// while text tables are read straight after opening. In both, row 0 holds the column names, so the
// expected row counts are one more than the data rows.
class TableFilesTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Opening with WriteOnly truncates, so a test may reuse a name within a loop. The destructor
    // of the local QFile flushes and closes it before the caller gets the path. EXPECT is used
    // because ASSERT macros cannot stand in a function that returns a value.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    // A dBase table in the code page given, texts passed as the file's bytes.
    QString writeDbf(const QString &name, const char *codePage, bool gbk)
    {
        const QString file = path(name);
        DBFHandle dbf = DBFCreateEx(QFile::encodeName(file).constData(), codePage);
        EXPECT_NE(dbf, nullptr);
        // Encodes field names and values alike. The temporary array it returns lives until the end
        // of the full expression, so constData() stays valid for the shapelib call it is passed
        // to.
        auto bytes = [gbk](const QString &s) { return gbk ? codec::toGbk(s) : s.toUtf8(); };
        // DBFAddField returns the index of the new field. Checking for 0, 1 and 2 pins the column
        // numbers that the writes below use.
        EXPECT_EQ(DBFAddField(dbf, "ASORD_NO", FTString, 10, 0), 0);
        EXPECT_EQ(DBFAddField(dbf, bytes(QStringLiteral("刊名")).constData(), FTString, 40, 0), 1);
        EXPECT_EQ(DBFAddField(dbf, "PRICE", FTDouble, 8, 2), 2);
        const struct
        {
            const char *no;
            QString title;
            double price; // < 0: no value
        } rows[] = {
            { "1-101", QStringLiteral("中国图书馆学报"), 12.5 },
            { "2-202", QStringLiteral("读者"), -1 },
            { "3-303", QStringLiteral("删去的一行"), 1 },
            { "4-404", QString(), 30 },
        };
        // Shapelib appends a record when the index written equals the current record count, so the
        // rows have to be written in order from 0.
        int r = 0;
        for (const auto &row : rows) {
            DBFWriteStringAttribute(dbf, r, 0, row.no);
            if (row.title.isEmpty())
                DBFWriteNULLAttribute(dbf, r, 1);
            else
                DBFWriteStringAttribute(dbf, r, 1, bytes(row.title).constData());
            if (row.price < 0)
                DBFWriteNULLAttribute(dbf, r, 2);
            else
                DBFWriteDoubleAttribute(dbf, r, 2, row.price);
            ++r;
        }
        // Deleting sets a flag and leaves the record in place: the file still holds four records,
        // with "3-303" at index 2 marked. A reader that ignored the flag would give four data rows
        // instead of three.
        DBFMarkRecordDeleted(dbf, 2, 1);
        // The header and the last record are complete on disk only after the close, so the path
        // must not be read before it.
        DBFClose(dbf);
        return file;
    }

    // Removed with its contents when the fixture is destroyed. GoogleTest makes a new fixture for
    // each test, so equal file names in different tests do not meet.
    QTemporaryDir m_dir;
};

// Covers a code page from the header, one from a .cpg file, and none named at all. In the last
// case the bytes are GBK, so the reader has to fall back to GBK for the texts to match.
TEST_F(TableFilesTest, DbaseTablesReadInTheirCodePage)
{
    // LDID/77 is the Chinese code page; a file with a .cpg of UTF-8 says so itself.
    for (const auto &[name, codePage, gbk] : { std::tuple { "cat", "LDID/77", true },
             std::tuple { "cat8", "UTF-8", false }, std::tuple { "plain", "", true } }) {
        SCOPED_TRACE(name);
        const QString file = writeDbf(QString::fromLatin1(name) + QStringLiteral(".dbf"), codePage, gbk);
        QString error;
        auto reader = TableReader::open(file, &error);
        ASSERT_TRUE(reader) << error.toStdString();
        // A dBase file has one sheet, named after the file without its extension; the text tables
        // below keep the extension.
        EXPECT_EQ(reader->sheetNames(), QStringList { QString::fromLatin1(name) });
        ASSERT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
        ASSERT_EQ(reader->rowCount(), 1 + 3); // the deleted record is left out
        // The field name is itself Chinese, so this checks that names are decoded in the code page
        // as well as values.
        EXPECT_EQ(reader->cell(0, 1), QStringLiteral("刊名"));
        EXPECT_EQ(reader->cell(1, QStringLiteral("刊名")), QStringLiteral("中国图书馆学报"));
        EXPECT_EQ(reader->cell(1, QStringLiteral("ASORD_NO")), QStringLiteral("1-101"));
        EXPECT_EQ(reader->cell(1, QStringLiteral("PRICE")).toDouble(), 12.5);
        // The price was written as a dBase null and must come back as a null cell, not as 0 or an
        // empty text.
        EXPECT_TRUE(reader->cell(2, QStringLiteral("PRICE")).isNull());
        // Records 0, 1 and 3 become rows 1, 2 and 3: the deleted record leaves no gap in the
        // numbering.
        EXPECT_EQ(reader->cell(3, QStringLiteral("ASORD_NO")), QStringLiteral("4-404"));
        EXPECT_TRUE(reader->cell(3, QStringLiteral("刊名")).isNull());
        EXPECT_FALSE(reader->selectSheet(1, &error));
    }
}

// What the code runs writes to standard error (file descriptor 2) meanwhile.
QByteArray standardErrorOf(const std::function<void()> &run)
{
    // Redirection is done on the descriptor, not on a C++ stream, so that output from C libraries
    // is caught too. The code run has to return normally, since descriptor 2 is put back only
    // after it.
    QTemporaryFile capture;
    EXPECT_TRUE(capture.open());
    // Text already buffered belongs to the real standard error and must leave before the switch;
    // the flush after the run likewise sends the run's own text to the capture before switching
    // back.
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(capture.handle(), 2);
    run();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    // The redirected descriptor shares its file offset with the capture, so the offset stands
    // after whatever was written and has to go back to the start before reading.
    capture.seek(0);
    return capture.readAll();
}

// A header counting more records than the file holds: the records there are read, the
// table is then damaged, quickly and without a word from shapelib on standard error.
TEST_F(TableFilesTest, ACutDbaseFileSaysHowManyRowsItHeld)
{
    const QString file = path(QStringLiteral("cut.dbf"));
    DBFHandle dbf = DBFCreateEx(QFile::encodeName(file).constData(), "LDID/77");
    ASSERT_NE(dbf, nullptr);
    ASSERT_EQ(DBFAddField(dbf, "NO", FTString, 10, 0), 0);
    for (int r = 0; r < 3; ++r)
        DBFWriteStringAttribute(dbf, r, 0, QByteArray::number(r + 1).constData());
    DBFClose(dbf);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray whole = f.readAll();
    // In a dBase header, bytes 4 to 7 hold the record count, 8 and 9 the header length, 10 and 11
    // the record length, all little-endian. The lengths are taken from the file so that the cuts
    // below fall at known places.
    const int header = qFromLittleEndian<quint16>(whole.constData() + 8);
    const int record = qFromLittleEndian<quint16>(whole.constData() + 10);
    f.close();
    // A record here is 11 bytes, the deletion flag and ten characters. The cut inside the third
    // record thus keeps the header and 2 * 11 + 5 = 27 bytes, which is two whole records. 2^31 is
    // the first count that does not fit a signed 32-bit integer.
    const struct
    {
        const char *what;
        quint32 claimed;
        qint64 size; // the file cut to it; -1 as written
        int held;
    } cases[] = {
        { "2^31 - 1 records claimed", 0x7FFFFFFFu, -1, 3 },
        { "2^31 records claimed", 0x80000000u, -1, 3 },
        { "4 records claimed", 4, -1, 3 },
        { "cut inside the third record", 3, header + 2 * record + record / 2, 2 },
        { "cut inside the header's records", 3, header, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = c.size < 0 ? whole : whole.left(c.size);
        // data() detaches the copy, so patching the count leaves the shared original unchanged for
        // the next case.
        qToLittleEndian<quint32>(c.claimed, bytes.data() + 4);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        QString error;
        // Starts as true because an ASSERT inside the lambda leaves just the lambda: if opening
        // fails, the check after it still sees true and fails the test.
        bool selected = true;
        const testsupport::ProcessorClock took;
        const QByteArray said = standardErrorOf([&] {
            auto reader = TableReader::open(file, &error);
            ASSERT_TRUE(reader) << error.toStdString();
            selected = reader->selectSheet(0, &error);
        });
        // The budget catches a reader that walks the claimed records, over two thousand million of
        // them, rather than the three in the file.
        EXPECT_LT(took.elapsedMs(), testsupport::processorBudgetMs(500)) << "processor time of the read";
        EXPECT_FALSE(selected);
        // The claimed count is printed unsigned, so 0x80000000 has to appear as 2147483648.
        EXPECT_EQ(error, QStringLiteral("表 cut 已损坏：应有 %1 行，只读出 %2 行").arg(c.claimed).arg(c.held));
        EXPECT_EQ(said, QByteArray());
    }
}

// A GBK text's bytes that decode to nothing (a lead byte without its trail byte, 0xFF, a
// pair outside the code page) make their row a row with a problem naming the line and the
// byte, the byte shown as U+FFFD; the rows around it are as they were. 0x80 is the code
// page's euro sign.
TEST_F(TableFilesTest, BytesThatAreNoGbkMarkTheirRowWithItsLine)
{
    using L = TextTableSpec::Layout;
    const QStringList names = { QStringLiteral("no"), QStringLiteral("title") };
    const QByteArray title = codec::toGbk(QStringLiteral("读者"));
    const QString bad = QString(QChar::ReplacementCharacter);
    const struct
    {
        const char *what;
        TextTableSpec spec;
        // Some literals are split after a hex escape because such an escape takes in all hex
        // digits that follow: an "a" or "b" directly after \xFF would become part of it.
        QByteArray text;
        QList<QStringList> rows;
        QStringList problems; // by row, empty when none
    } cases[] = {
        { "delimited", { L::Delimited, u',', names, {}, false },
            "1," + title + "\r\n2,\x81\r\n\r\n3,a\xFF\xFF" "b\r\n4,\x80\r\n5,\xA2\xA0\r\n6,x\n\x81",
            { { "1", "读者" }, { "2", bad }, { "3", "a" + bad + bad + "b" }, { "4", "€" }, { "5", bad + bad },
                { "6", "x" }, { bad, "~" } },
            { "", "文件第 2 行有不是 GBK 编码的字节 0x81", "文件第 4 行有不是 GBK 编码的字节 0xFF", "",
                "文件第 6 行有不是 GBK 编码的字节 0xA2", "", "文件第 8 行有不是 GBK 编码的字节 0x81" } },
        { "a quoted field over two lines", { L::Delimited, u',', names, {}, false },
            "1,\"a\nb\xFF\"\n2,c\n", { { "1", "a\nb" + bad }, { "2", "c" } },
            { "文件第 2 行有不是 GBK 编码的字节 0xFF", "" } },
        { "fixed width", { L::FixedWidth, u',', names, { 2, 6 }, false },
            "1 " + title + "\r\n2 \xFF" "ab\r\n3 \x81", { { "1", "读者" }, { "2", bad + "ab" }, { "3", bad } },
            { "", "文件第 2 行有不是 GBK 编码的字节 0xFF", "文件第 3 行有不是 GBK 编码的字节 0x81" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        auto reader = TableReader::openText(write(QStringLiteral("bad.txt"), c.text), c.spec, &error);
        ASSERT_TRUE(reader) << error.toStdString();
        ASSERT_EQ(reader->rowCount(), 1 + c.rows.size());
        QStringList cells;
        // Steps over the row of column names, so that r below counts data rows.
        ASSERT_TRUE(reader->nextRow(cells));
        for (int r = 0; r < c.rows.size(); ++r) {
            ASSERT_TRUE(reader->nextRow(cells)) << reader->error().toStdString();
            // QString compares null and empty as equal, so nulls are turned into "~" to tell the
            // two apart.
            for (QString &cell : cells)
                if (cell.isNull())
                    cell = QStringLiteral("~");
            EXPECT_EQ(cells, c.rows[r]) << r;
            EXPECT_EQ(reader->rowProblem(), c.problems[r]) << r;
        }
        // Reading past the last row also clears the problem, even though the last row of two cases
        // had one.
        EXPECT_FALSE(reader->nextRow(cells));
        EXPECT_TRUE(reader->rowProblem().isEmpty());
    }
}

// Fields past the table's columns are dropped as they are read: a line of a million
// fields holds no more than the columns' worth.
TEST_F(TableFilesTest, FieldsPastTheColumnsAreDropped)
{
    using L = TextTableSpec::Layout;
    const QByteArray many = QByteArray("a,").repeated(1 << 20);
    // Mixes three line endings, CRLF, LF and a lone CR. With the names row that makes five rows,
    // the million-field line being row 2.
    const QString file = write(QStringLiteral("wide.txt"), "1,2,3,4\r\n" + many + "\n5\r6\r");
    QString error;
    auto reader = TableReader::openText(file, { L::Delimited, u',', { "x", "y" }, {}, false }, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    EXPECT_EQ(reader->columnCount(), 2);
    ASSERT_EQ(reader->rowCount(), 5);
    EXPECT_EQ(reader->row(1), (QStringList { "1", "2" }));
    EXPECT_EQ(reader->row(2), (QStringList { "a", "a" }));
    EXPECT_EQ(reader->row(3), (QStringList { "5", QString() }));
    EXPECT_EQ(reader->row(4), (QStringList { "6", QString() }));
}

TEST_F(TableFilesTest, DelimitedTextFollowsQuotesAndDelimiters)
{
    using L = TextTableSpec::Layout;
    const QStringList names = { QStringLiteral("no"), QStringLiteral("title"), QStringLiteral("price") };
    // A doubled quote inside a quoted field stands for one quote, and delimiters or line breaks
    // there are text. Nothing between two delimiters, or a field absent at the end of a short row,
    // is null, whereas a quoted empty field is an empty text.
    const struct
    {
        const char *what;
        QChar delimiter;
        QString text;
        QList<QStringList> rows; // "~" stands for a null cell
    } cases[] = {
        { "comma, quotes, CRLF", u',', QStringLiteral("1,\"读者, 文摘\",12.50\r\n2,\"他说\"\"好\"\"\",3\r\n"),
            { { "1", "读者, 文摘", "12.50" }, { "2", "他说\"好\"", "3" } } },
        { "quoted line break, last line unended", u',', QStringLiteral("1,\"上\n下\",\n2,,5"),
            { { "1", "上\n下", "~" }, { "2", "~", "5" } } },
        { "blank lines are no rows, short rows padded", u',', QStringLiteral("\n1,甲\n\n2\n"),
            { { "1", "甲", "~" }, { "2", "~", "~" } } },
        { "tab", u'\t', QStringLiteral("1\t读者\t2,5\n"), { { "1", "读者", "2,5" } } },
        { "custom", u'|', QStringLiteral("1|\"a|b\"|x\n"), { { "1", "a|b", "x" } } },
        { "quoted empty is an empty text", u',', QStringLiteral("\"\",b,c\n"), { { "", "b", "c" } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The expected cells are the same in both encodings, so each text is written and read once
        // as GBK and once as UTF-8.
        for (const bool utf8 : { false, true }) {
            const QString file
                = write(QStringLiteral("t.txt"), utf8 ? c.text.toUtf8() : codec::toGbk(c.text));
            QString error;
            auto reader = TableReader::openText(file, { L::Delimited, c.delimiter, names, {}, utf8 }, &error);
            ASSERT_TRUE(reader) << error.toStdString();
            EXPECT_EQ(reader->sheetNames(), QStringList { QStringLiteral("t.txt") });
            ASSERT_EQ(reader->rowCount(), 1 + c.rows.size());
            // The names come from the layout passed in; the file has no heading line.
            EXPECT_EQ(reader->cell(0, 2), QStringLiteral("price"));
            for (int r = 0; r < c.rows.size(); ++r)
                for (int col = 0; col < 3; ++col) {
                    const QString want = c.rows[r][col];
                    const QString got = reader->cell(r + 1, col);
                    if (want == u"~")
                        EXPECT_TRUE(got.isNull()) << r << "," << col << " " << got.toStdString();
                    else
                        EXPECT_EQ(got, want) << r << "," << col;
                }
        }
    }
}

// Widths are counted in display columns, a Chinese character taking two, and blanks around a value
// are trimmed. The text's last, blank line makes no row.
TEST_F(TableFilesTest, FixedWidthTextCountsChineseAsTwoColumns)
{
    using L = TextTableSpec::Layout;
    // widths 6, 10, 6: "中国" fills four of the title's columns; a value of blanks is null
    const QString text = QStringLiteral("1-101 中国学报  12.50\r\n2-2     读者      \r\n"
                                        "3-3   四字刊名在此  9\n\n");
    const TextTableSpec spec { L::FixedWidth, u',',
        { QStringLiteral("no"), QStringLiteral("title"), QStringLiteral("price") }, { 6, 10, 6 }, false };
    const QString file = write(QStringLiteral("fixed.txt"), codec::toGbk(text));
    QString error;
    auto reader = TableReader::openText(file, spec, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_EQ(reader->rowCount(), 4);
    EXPECT_EQ(reader->cell(1, QStringLiteral("no")), QStringLiteral("1-101"));
    EXPECT_EQ(reader->cell(1, QStringLiteral("title")), QStringLiteral("中国学报"));
    EXPECT_EQ(reader->cell(1, QStringLiteral("price")), QStringLiteral("12.50"));
    EXPECT_EQ(reader->cell(2, QStringLiteral("no")), QStringLiteral("2-2"));
    // This line has five blanks after "2-2", so the title's ten columns begin with two of them,
    // which must not stay in the value.
    EXPECT_EQ(reader->cell(2, QStringLiteral("title")), QStringLiteral("读者"));
    EXPECT_TRUE(reader->cell(2, QStringLiteral("price")).isNull());
    EXPECT_EQ(reader->cell(3, QStringLiteral("title")), QStringLiteral("四字刊名在"));
    // The first five characters of the long title fill its ten columns, so the sixth falls into
    // the price. The inner blanks stay, and the line ending one column short of the full width
    // does no harm.
    EXPECT_EQ(reader->cell(3, QStringLiteral("price")), QStringLiteral("此  9"));

    // the same table in UTF-8 cuts at the same places
    const QString file8 = write(QStringLiteral("fixed8.txt"), text.toUtf8());
    // These characters take three bytes each in UTF-8 against two in GBK, so cutting by bytes
    // would give other cells here.
    auto reader8
        = TableReader::openText(file8, { L::FixedWidth, u',', spec.names, spec.widths, true }, &error);
    ASSERT_TRUE(reader8) << error.toStdString();
    ASSERT_EQ(reader8->rowCount(), 4);
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(reader8->cell(r, c), reader->cell(r, c)) << r << "," << c;
}

TEST_F(TableFilesTest, FilesThatAreNoTablesAreRefusedWithTheReason)
{
    const QString empty = write(QStringLiteral("empty.dbf"), {});
    // The first file is never written. An empty file is refused as empty whatever its extension,
    // junk is refused in terms of the format its extension names, and a .txt is refused by open(),
    // which is given no layout; such files go through openText().
    const struct
    {
        QString file;
        const char *reason; // part of the message
    } cases[] = {
        { path(QStringLiteral("none.dbf")), "不存在" },
        { empty, "空" },
        { write(QStringLiteral("empty.mdb"), {}), "空" },
        { write(QStringLiteral("junk.dbf"), "not a dBase table at all"), "dBase" },
        { write(QStringLiteral("junk.mdb"), QByteArray(4096, 'x')), "Access" },
        { write(QStringLiteral("junk.accdb"), "Standard ACE DB but not really"), "Access" },
        { write(QStringLiteral("junk.xlsx"), "no workbook"), "不是 Excel 工作簿" },
        { write(QStringLiteral("junk.xls"), "no workbook"), "不是 Excel 97-2003 工作簿" },
        { write(QStringLiteral("list.txt"), "1,2,3\n"), "表格文件" },
        { write(QStringLiteral("sheet.ods"), "PK"), "表格文件" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QString error;
        EXPECT_FALSE(TableReader::open(c.file, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }

    using L = TextTableSpec::Layout;
    QString error;
    EXPECT_FALSE(TableReader::openText(
        write(QStringLiteral("e.txt"), {}), { L::Delimited, u',', { "a" }, {}, false }, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("空"))) << error.toStdString();
    const QString one = write(QStringLiteral("one.txt"), "abc\n");
    // Fixed width needs one width for each name: two names with one width are refused. The next
    // call shows that a layout without columns is refused as well.
    EXPECT_FALSE(TableReader::openText(one, { L::FixedWidth, u',', { "a", "b" }, { 3 }, false }, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(TableReader::openText(one, { L::Delimited, u',', {}, {}, false }, &error));
}

// The columns may be asked for in another order than the file has them. When two are missing, the
// message names the first one asked for and leaves out the second.
TEST_F(TableFilesTest, MissingColumnIsNamed)
{
    using L = TextTableSpec::Layout;
    auto reader = TableReader::openText(write(QStringLiteral("c.txt"), "1,2\n"),
        { L::Delimited, u',', { QStringLiteral("征订号"), QStringLiteral("刊名") }, {}, false }, nullptr);
    ASSERT_TRUE(reader);
    QString error;
    EXPECT_TRUE(reader->hasColumns({ QStringLiteral("刊名"), QStringLiteral("征订号") }, &error));
    EXPECT_FALSE(reader->hasColumns(
        { QStringLiteral("刊名"), QStringLiteral("单价"), QStringLiteral("年价") }, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("“单价”"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("年价")));
}

} // namespace
