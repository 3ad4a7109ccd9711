// dBase, Access and text tables through the table reader: fixtures written here
// (dBase with shapelib's writer, text files byte by byte).

#include "platform/Codec.h"
#include "platform/TableReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <shapefil.h>

#include <gtest/gtest.h>

namespace {

class TableFilesTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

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
        auto bytes = [gbk](const QString &s) { return gbk ? codec::toGbk(s) : s.toUtf8(); };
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
        DBFMarkRecordDeleted(dbf, 2, 1);
        DBFClose(dbf);
        return file;
    }

    QTemporaryDir m_dir;
};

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
        EXPECT_EQ(reader->sheetNames(), QStringList { QString::fromLatin1(name) });
        ASSERT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
        ASSERT_EQ(reader->rowCount(), 1 + 3); // the deleted record is left out
        EXPECT_EQ(reader->cell(0, 1), QStringLiteral("刊名"));
        EXPECT_EQ(reader->cell(1, QStringLiteral("刊名")), QStringLiteral("中国图书馆学报"));
        EXPECT_EQ(reader->cell(1, QStringLiteral("ASORD_NO")), QStringLiteral("1-101"));
        EXPECT_EQ(reader->cell(1, QStringLiteral("PRICE")).toDouble(), 12.5);
        EXPECT_TRUE(reader->cell(2, QStringLiteral("PRICE")).isNull());
        EXPECT_EQ(reader->cell(3, QStringLiteral("ASORD_NO")), QStringLiteral("4-404"));
        EXPECT_TRUE(reader->cell(3, QStringLiteral("刊名")).isNull());
        EXPECT_FALSE(reader->selectSheet(1, &error));
    }
}

TEST_F(TableFilesTest, DelimitedTextFollowsQuotesAndDelimiters)
{
    using L = TextTableSpec::Layout;
    const QStringList names = { QStringLiteral("no"), QStringLiteral("title"), QStringLiteral("price") };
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
        for (const bool utf8 : { false, true }) {
            const QString file
                = write(QStringLiteral("t.txt"), utf8 ? c.text.toUtf8() : codec::toGbk(c.text));
            QString error;
            auto reader = TableReader::openText(file, { L::Delimited, c.delimiter, names, {}, utf8 }, &error);
            ASSERT_TRUE(reader) << error.toStdString();
            EXPECT_EQ(reader->sheetNames(), QStringList { QStringLiteral("t.txt") });
            ASSERT_EQ(reader->rowCount(), 1 + c.rows.size());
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
    EXPECT_EQ(reader->cell(2, QStringLiteral("title")), QStringLiteral("读者"));
    EXPECT_TRUE(reader->cell(2, QStringLiteral("price")).isNull());
    EXPECT_EQ(reader->cell(3, QStringLiteral("title")), QStringLiteral("四字刊名在"));
    EXPECT_EQ(reader->cell(3, QStringLiteral("price")), QStringLiteral("此  9"));

    // the same table in UTF-8 cuts at the same places
    const QString file8 = write(QStringLiteral("fixed8.txt"), text.toUtf8());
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
    EXPECT_FALSE(TableReader::openText(one, { L::FixedWidth, u',', { "a", "b" }, { 3 }, false }, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(TableReader::openText(one, { L::Delimited, u',', {}, {}, false }, &error));
}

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
