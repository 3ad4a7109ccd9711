// Access databases through the table reader: Jet 4 files written by the tests' own writer.

#include "platform/TableReader.h"
#include "support/JetFileWriter.h"
#include "support/TestData.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using jetfile::Column;
using jetfile::ColumnType;

// Writes Jet databases with the tests' own writer, reads them back through TableReader and
// compares sheet names, row counts and cell text with what went in. Most tests call write for the
// file and opened for a reader with its table selected; the damage tests instead patch the bytes
// of a good database held in memory, save them and open the result. Row 0 of a selected table
// holds its column names, so a table of n rows counts n + 1. The writer's own refusals are tested
// as well, because the reading tests rest on its output, and two committed databases are read at
// the end.
class MdbReaderTest : public ::testing::Test
{
protected:
    // A failed write is recorded but the path is still returned, so the reader's own failure
    // follows in the log. Loops may reuse a name, since the reader of the last pass is destroyed
    // before the next file is written.
    QString write(const QString &name, const QList<jetfile::Table> &tables,
        jetfile::FileVersion version = jetfile::FileVersion::Access2000) const
    {
        const QString file = m_dir.filePath(name);
        const QString error = jetfile::writeJetFile(file, tables, version);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return file;
    }

    // Returns null when either the open or the selection fails, with the reason already recorded
    // as a test failure. Callers still have to assert on the result before they use it, because a
    // failure recorded here does not end their test.
    static std::unique_ptr<TableReader> opened(const QString &file, int sheet)
    {
        QString error;
        auto reader = TableReader::open(file, &error);
        EXPECT_TRUE(reader) << error.toStdString();
        if (reader && !reader->selectSheet(sheet, &error)) {
            ADD_FAILURE() << error.toStdString();
            return nullptr;
        }
        return reader;
    }

    // Each test gets its own fixture and so its own directory, which is removed with the files in
    // it when the test ends.
    QTemporaryDir m_dir;
};

TEST_F(MdbReaderTest, UserTablesAndTheirColumnNames)
{
    // Both file versions get the same tables and must meet the same expectations.
    for (const auto &[name, version] : { std::pair { "names.mdb", jetfile::FileVersion::Access2000 },
             std::pair { "names.accdb", jetfile::FileVersion::Access2007 } }) {
        SCOPED_TRACE(name);
        const QString file = write(QString::fromLatin1(name),
            { { QStringLiteral("征订目录"),
                  { { QStringLiteral("ASORD_NO") }, { QStringLiteral("刊名"), ColumnType::Text, 100 },
                      { QStringLiteral("定价"), ColumnType::Currency } },
                  { { QStringLiteral("1-101"), QStringLiteral("读者"), 5.0 } } },
                { QStringLiteral("Empty"), { { QStringLiteral("A"), ColumnType::Text, 10 } }, {} },
                { QStringLiteral("Notes"), { { QStringLiteral("Line") } }, { { QStringLiteral("x") } } } },
            version);
        QString error;
        auto reader = TableReader::open(file, &error);
        ASSERT_TRUE(reader) << error.toStdString();
        // the system catalog is no user table
        EXPECT_EQ(reader->sheetNames(),
            (QStringList { QStringLiteral("征订目录"), QStringLiteral("Empty"), QStringLiteral("Notes") }));

        ASSERT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
        // One heading row and one data row.
        ASSERT_EQ(reader->rowCount(), 2);
        ASSERT_EQ(reader->columnCount(), 3);
        EXPECT_EQ(reader->cell(0, 1), QStringLiteral("刊名"));
        EXPECT_EQ(reader->cell(1, QStringLiteral("刊名")), QStringLiteral("读者"));
        // Columns are looked up by name, so the two asked for need not stand side by side.
        EXPECT_TRUE(reader->hasColumns({ QStringLiteral("ASORD_NO"), QStringLiteral("定价") }, &error));

        // a table without rows has its heading line only
        ASSERT_TRUE(reader->selectSheet(1, &error)) << error.toStdString();
        EXPECT_EQ(reader->rowCount(), 1);
        EXPECT_EQ(reader->cell(0, 0), QStringLiteral("A"));

        // choosing another table replaces the rows
        ASSERT_TRUE(reader->selectSheet(2, &error)) << error.toStdString();
        ASSERT_EQ(reader->rowCount(), 2);
        EXPECT_EQ(reader->cell(1, 0), QStringLiteral("x"));

        // Three tables have the indexes 0 to 2, so 3 is the first one past the end.
        EXPECT_FALSE(reader->selectSheet(3, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(MdbReaderTest, ValuesOfEachColumnTypeAndNulls)
{
    // A row with a value in the column and one with NULL: the value comes back as the text
    // given, NULL as a null cell, whatever the type.
    const QString longText = QString(255, QChar(u'刊'));
    // The value goes to the writer and the text is what the reader must give back. A false as the
    // column's fourth member has the writer store two bytes a character. The case of the zero low
    // byte uses 一, U+4E00, stored as 00 4E: a reader that takes every zero byte for a switch of
    // the compression would break there.
    const struct
    {
        const char *what;
        Column column;
        // Currency is stored as a whole number of ten-thousandths: 1234567.8912 becomes
        // 12345678912, which no longer fits 32 bits, so that case needs the full eight bytes.
        QVariant value;
        // Trailing zeros are dropped, so 30.0 reads as 30, and a date at midnight comes without a
        // time. For dates before day 0 the whole part and the fraction count in opposite
        // directions: noon of 1899-12-29 is stored as -1.5, day -1 plus half a day forward. Adding
        // -1.5 days to 1899-12-30 would give noon of the 28th.
        QString text;
    } cases[] = {
        { "ASCII text, compressed", { QStringLiteral("t"), ColumnType::Text, 40 },
            QStringLiteral("Reader's Digest"), QStringLiteral("Reader's Digest") },
        { "ASCII text, two bytes a character", { QStringLiteral("t"), ColumnType::Text, 40, false },
            QStringLiteral("Reader's Digest"), QStringLiteral("Reader's Digest") },
        { "Chinese text", { QStringLiteral("t"), ColumnType::Text, 40 }, QStringLiteral("中国图书馆学报"),
            QStringLiteral("中国图书馆学报") },
        { "Latin and Chinese runs switch the compression", { QStringLiteral("t"), ColumnType::Text, 80 },
            QStringLiteral("Chinese Journal 中国学报 (monthly) 月刊 end"),
            QStringLiteral("Chinese Journal 中国学报 (monthly) 月刊 end") },
        { "a character with a zero low byte", { QStringLiteral("t"), ColumnType::Text, 80 },
            QStringLiteral("Volume 一 of the year"), QStringLiteral("Volume 一 of the year") },
        { "Latin-1 letters", { QStringLiteral("t"), ColumnType::Text, 40 }, QStringLiteral("Revue générale"),
            QStringLiteral("Revue générale") },
        { "the longest text", { QStringLiteral("t"), ColumnType::Text, 255 }, longText, longText },
        { "long integer", { QStringLiteral("n"), ColumnType::LongInteger }, 2147483647,
            QStringLiteral("2147483647") },
        { "negative long integer", { QStringLiteral("n"), ColumnType::LongInteger }, -42,
            QStringLiteral("-42") },
        { "integer", { QStringLiteral("n"), ColumnType::Integer }, -300, QStringLiteral("-300") },
        { "currency", { QStringLiteral("p"), ColumnType::Currency }, 12.5, QStringLiteral("12.5") },
        { "whole currency", { QStringLiteral("p"), ColumnType::Currency }, 30.0, QStringLiteral("30") },
        { "currency in ten-thousandths", { QStringLiteral("p"), ColumnType::Currency }, 1234567.8912,
            QStringLiteral("1234567.8912") },
        { "double", { QStringLiteral("d"), ColumnType::Double }, 0.25, QStringLiteral("0.25") },
        { "double of many digits", { QStringLiteral("d"), ColumnType::Double }, 1234567.891,
            QStringLiteral("1234567.891") },
        { "date and time", { QStringLiteral("w"), ColumnType::DateTime },
            QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9)), QStringLiteral("2024-03-01 08:05:09") },
        { "date alone", { QStringLiteral("w"), ColumnType::DateTime }, QDate(1998, 12, 31),
            QStringLiteral("1998-12-31") },
        // days before 1899-12-30 count back, their time of day forward
        { "a date of the century before", { QStringLiteral("w"), ColumnType::DateTime }, QDate(1880, 5, 1),
            QStringLiteral("1880-05-01") },
        { "noon of the day before day 0", { QStringLiteral("w"), ColumnType::DateTime },
            QDateTime(QDate(1899, 12, 29), QTime(12, 0)), QStringLiteral("1899-12-29 12:00:00") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The column k is filled in both rows, so the row with the NULL can still be told by its
        // key and the tested column is never the first.
        const QString file = write(QStringLiteral("v.mdb"),
            { { QStringLiteral("T"), { { QStringLiteral("k"), ColumnType::LongInteger }, c.column },
                { { 1, c.value }, { 2, QVariant() } } } });
        auto reader = opened(file, 0);
        ASSERT_TRUE(reader);
        ASSERT_EQ(reader->rowCount(), 3);
        EXPECT_EQ(reader->cell(1, 0), QStringLiteral("1"));
        // A null and an empty string both turn into an empty std::string here, so this comparison
        // cannot tell them apart. That is why the NULL row is checked with isNull.
        EXPECT_EQ(reader->cell(1, 1).toStdString(), c.text.toStdString());
        EXPECT_EQ(reader->cell(2, 0), QStringLiteral("2"));
        EXPECT_TRUE(reader->cell(2, 1).isNull()) << reader->cell(2, 1).toStdString();
    }
}

TEST_F(MdbReaderTest, RowsOverManyPagesComeInOrder)
{
    // About fifty rows fill a page. A table's pages are found through its usage map: up to
    // 472 pages inline in the map, beyond that through a page of its own.
    for (const auto &[rows, leastPages] : { std::pair { 2000, 30 }, std::pair { 40000, 480 } }) {
        SCOPED_TRACE(rows);
        jetfile::Table t { QStringLiteral("Catalogue"),
            { { QStringLiteral("No"), ColumnType::LongInteger },
                { QStringLiteral("Title"), ColumnType::Text, 60 },
                { QStringLiteral("Price"), ColumnType::Currency },
                { QStringLiteral("Note"), ColumnType::Text, 20 } },
            {} };
        // Every value follows from i, so the reading loop can work out what to expect without
        // keeping a copy. Row 7 has a NULL note, row 8 the note 第9期 and the price 8.5.
        for (int i = 0; i < rows; ++i)
            t.rows.append({ i, QStringLiteral("中国期刊 Journal number %1").arg(i), i + 0.5,
                i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("第%1期").arg(i % 12 + 1)) });
        const QString file = write(QStringLiteral("pages.mdb"), { t });
        // At about fifty rows a page, 2,000 rows take some 40 pages and 40,000 some 800. The bound
        // of 480 proves that the second file really goes past the 472 pages an inline map covers;
        // without it a denser layout could leave that path untested.
        ASSERT_GT(QFile(file).size() / 4096, leastPages);
        auto reader = opened(file, 0);
        ASSERT_TRUE(reader);
        ASSERT_EQ(reader->rowCount(), 1 + rows);
        for (int i = 0; i < rows; ++i) {
            // The heading is row 0, so record i stands in row i + 1.
            const int r = i + 1;
            ASSERT_EQ(reader->cell(r, 0), QString::number(i));
            ASSERT_EQ(reader->cell(r, 1), QStringLiteral("中国期刊 Journal number %1").arg(i)) << i;
            // QString::number gives six significant digits by default. The largest price, 39999.5,
            // needs just six; from 100,000 rows on the expected text itself would be rounded.
            ASSERT_EQ(reader->cell(r, 2), QString::number(i + 0.5)) << i;
            if (i % 7 == 0)
                ASSERT_TRUE(reader->cell(r, 3).isNull()) << i;
            else
                ASSERT_EQ(reader->cell(r, 3), QStringLiteral("第%1期").arg(i % 12 + 1)) << i;
        }
    }
}

// Works in memory only: jetFile returns no bytes for a table it refuses and gives the reason in
// error.
TEST(JetFileWriter, RefusesWhatNoAccessFileCouldHold)
{
    // Each such text takes 510 bytes at two bytes a character, so nine of them make 4,590, more
    // than a page of 4,096.
    const QString wide = QString(255, QChar(u'刊'));
    // The names alone, at least 27 characters each, come to over 5,400 bytes even at one byte a
    // character. 200 columns are still fewer than the 255 Access allows, so it is their size and
    // not their number that is too much.
    QList<Column> manyColumns;
    for (int i = 0; i < 200; ++i)
        manyColumns.append(
            { QStringLiteral("a rather long column name %1").arg(i), ColumnType::LongInteger });
    // A fault of one column or value must name the column; one of a whole row or of the table's
    // layout must name the table, T. A column given without a type is a text column.
    const struct
    {
        const char *what;
        jetfile::Table table;
        const char *named; // in the reason
    } cases[] = {
        { "a text longer than its column", { "T", { { "title", ColumnType::Text, 3 } }, { { "abcd" } } },
            "title" },
        { "a text column of no characters", { "T", { { "title", ColumnType::Text, 0 } }, {} }, "title" },
        { "a text column over 255 characters", { "T", { { "title", ColumnType::Text, 256 } }, {} }, "title" },
        { "a number in a text column", { "T", { { "title" } }, { { 5 } } }, "title" },
        { "an integer out of 16 bits", { "T", { { "n", ColumnType::Integer } }, { { 40000 } } }, "n" },
        { "a text in a long integer column", { "T", { { "n", ColumnType::LongInteger } }, { { "abc" } } },
            "n" },
        { "a date column given a number", { "T", { { "d", ColumnType::DateTime } }, { { 5 } } }, "d" },
        { "a row of too few values", { "T", { { "a" }, { "b" } }, { { "x" } } }, "T" },
        { "a row larger than a page",
            { "T", { { "a" }, { "b" }, { "c" }, { "d" }, { "e" }, { "f" }, { "g" }, { "h" }, { "i" } },
                { { wide, wide, wide, wide, wide, wide, wide, wide, wide } } },
            "T" },
        { "columns that fill more than a page", { "T", manyColumns, {} }, "T" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_TRUE(jetfile::jetFile({ c.table }, &error).isEmpty());
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.named))) << error.toStdString();
    }
}

// Holds one good database in memory for each test, which damages a copy of it, saves that and
// opens it.
class DamagedMdbTest : public MdbReaderTest
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can count on the page
    // layout checked below.
    void SetUp() override
    {
        jetfile::Table t { QStringLiteral("期刊目录"), { { QStringLiteral("Title"), ColumnType::Text, 100 } },
            {} };
        for (int i = 0; i < 300; ++i)
            t.rows.append({ QStringLiteral("A journal title of some length, number %1").arg(i) });
        QString error;
        whole = jetfile::jetFile({ t }, &error);
        ASSERT_FALSE(whole.isEmpty()) << error.toStdString();
        // At least seven pages: rows start on page 4 and the catalog's rows take the last page, so
        // page 5 is certain to be a data page of the table.
        ASSERT_GT(whole.size() / kPage, 6);
    }

    // The file is closed when f goes out of scope at the return, so all bytes are written before
    // the caller opens the path. The name is fixed and the file is truncated each time.
    QString save(const QByteArray &bytes) const
    {
        QFile f(m_dir.filePath(QStringLiteral("damaged.mdb")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return f.fileName();
    }

    static constexpr int kPage = 4096;
    QByteArray whole; // page 0 the header, 1 the usage maps, 2 the system catalog, 3 the table, then its rows
};

TEST_F(DamagedMdbTest, ACutOffDatabaseShowsNoTables)
{
    // the last page holds the system catalog's rows: without it no table is known
    for (const int pages : { 1, 2, int(whole.size() / kPage) - 1 }) {
        SCOPED_TRACE(pages);
        QString error;
        // One page leaves just the header and two add the usage maps; the last case loses nothing
        // but the final page.
        auto reader = TableReader::open(save(whole.left(pages * kPage)), &error);
        // Either outcome will do, a refusal that speaks of Access or a reader without sheets. What
        // must not happen is a table being listed.
        if (reader)
            EXPECT_EQ(reader->sheetNames(), QStringList());
        else
            EXPECT_TRUE(error.contains(QStringLiteral("Access"))) << error.toStdString();
    }
}

TEST_F(DamagedMdbTest, ATableWithADamagedPageIsRefusedNotCut)
{
    // Page 5 is the second page of rows. The table's own page is 3, so the 9 makes the data page
    // claim a different owner.
    for (const char *how : { "zeroed", "another table's" }) {
        SCOPED_TRACE(how);
        // The copy detaches from whole on the first write, so the second pass starts from
        // undamaged bytes again.
        QByteArray bytes = whole;
        if (QByteArray(how) == "zeroed")
            bytes.replace(5 * kPage, kPage, QByteArray(kPage, '\0'));
        else
            bytes[5 * kPage + 4] = char(9); // the table page the data page belongs to
        QString error;
        auto reader = TableReader::open(save(bytes), &error);
        ASSERT_TRUE(reader) << error.toStdString();
        // The catalog is intact, so the table is still listed; the damage shows only once its
        // pages are read.
        ASSERT_EQ(reader->sheetNames(), QStringList { QStringLiteral("期刊目录") });
        EXPECT_FALSE(reader->selectSheet(0, &error)) << reader->rowCount();
        EXPECT_TRUE(error.contains(QStringLiteral("期刊目录"))) << error.toStdString();
    }
}

// The committed databases (the fuzzer's seeds) read alike in both versions.
TEST(MdbCommittedFiles, TheCataloguesOfBothVersionsRead)
{
    for (const char *name : { "access/catalogue.mdb", "access/catalogue.accdb" }) {
        SCOPED_TRACE(name);
        QString error;
        auto reader = TableReader::open(testDataPath(QString::fromLatin1(name)), &error);
        ASSERT_TRUE(reader) << error.toStdString();
        EXPECT_EQ(
            reader->sheetNames(), (QStringList { QStringLiteral("征订目录"), QStringLiteral("出版社") }));
        ASSERT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
        // A heading and 80 records: record 0 is in row 1 and record 79 in row 80.
        ASSERT_EQ(reader->rowCount(), 81);
        EXPECT_EQ(reader->row(0),
            (QStringList { "统一刊号", "刊名", "定价", "期数", "邮发代号", "年价", "到刊日期", "备注" }));
        EXPECT_EQ(reader->row(1),
            (QStringList { "CN11-1000/G2", "期刊 Journal 0（月刊）", "12.5", "12", "80000", "150",
                "2024-01-01", QString() }));
        // The list comparison above treats null and empty strings as equal, so the NULL needs a
        // check of its own.
        EXPECT_TRUE(reader->cell(1, 7).isNull());
        EXPECT_EQ(reader->row(80),
            (QStringList { "CN11-1079/G2", "期刊 Journal 79（月刊）", "91.5", "12", "80079", "1098",
                "2024-08-24", "备注 79" }));
        ASSERT_TRUE(reader->selectSheet(1, &error)) << error.toStdString();
        ASSERT_EQ(reader->rowCount(), 3);
        EXPECT_EQ(reader->cell(2, 0), QStringLiteral("Elsevier"));
        EXPECT_TRUE(reader->cell(2, 1).isNull());
    }
}

} // namespace
