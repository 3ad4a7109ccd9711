#include "platform/TableReader.h"
#include "support/TestData.h"
#include "support/XlsFileWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// catalogue.xls was written by Excel-format tooling, not by this program: text cells
// (leading zeros kept), numbers, date and date-time cells, empty cells and two sheets.
TEST(TableReaderXlsFile, SheetsRowsAndTypedCellsOfARealWorkbook)
{
    QString error;
    const std::unique_ptr<TableReader> book = TableReader::open(testDataPath("xls/catalogue.xls"), &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(book->sheetNames(), (QStringList { QStringLiteral("目录"), QStringLiteral("汇总") }));

    ASSERT_TRUE(book->selectSheet(0, &error)) << error.toStdString();
    ASSERT_EQ(book->rowCount(), 4);
    ASSERT_EQ(book->columnCount(), 6);
    const QList<QStringList> rows {
        { "统一刊号", "题名", "定价", "份数", "到刊日期", "备注" },
        { "00123", "中国图书馆学报", "35.5", "2", "2024-03-01", "<&\"'>" },
        { "0456", "Journal \"Quotes\" & <tags>", "120", "10", "2024-03-02 10:30:00", "" },
        { "0789", "期刊（增刊）", "", "-1", "1999-12-31", "" },
    };
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            EXPECT_EQ(book->cell(r, c), rows[r][c]) << "row " << r << " col " << c;
    // outside the sheet: empty, never a fault
    EXPECT_EQ(book->cell(4, 0), QString());
    EXPECT_EQ(book->cell(0, 6), QString());

    // by column name
    EXPECT_EQ(book->columnIndex(QStringLiteral("份数")), 3);
    EXPECT_EQ(book->columnIndex(QStringLiteral("出版社")), -1);
    EXPECT_EQ(book->cell(2, QStringLiteral("统一刊号")), QStringLiteral("0456"));
    EXPECT_EQ(book->cell(2, QStringLiteral("出版社")), QString());

    ASSERT_TRUE(book->selectSheet(1, &error)) << error.toStdString();
    ASSERT_EQ(book->rowCount(), 1);
    EXPECT_EQ(book->cell(0, 0), QStringLiteral("合计"));
    EXPECT_EQ(book->cell(0, 1), QStringLiteral("1234567.25"));

    for (const int missing : { 2, -1 }) {
        error.clear();
        EXPECT_FALSE(book->selectSheet(missing, &error)) << missing;
        EXPECT_FALSE(error.isEmpty());
    }
}

// The date and date-time cells of a workbook read through the reader program come marked
// as dates; the number and text cells beside them do not.
TEST(TableReaderXlsFile, DateCellsAreMarkedAsDates)
{
    QString error;
    const std::unique_ptr<TableReader> book = TableReader::open(testDataPath("xls/catalogue.xls"), &error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_TRUE(book->selectSheet(0, &error)) << error.toStdString();
    QStringList cells;
    ASSERT_TRUE(book->nextRow(cells));
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(book->cellKind(c), TableReader::CellKind::Plain) << "caption " << c;
    for (int r = 1; r <= 3; ++r) {
        ASSERT_TRUE(book->nextRow(cells)) << r;
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(book->cellKind(c), c == 4 ? TableReader::CellKind::Date : TableReader::CellKind::Plain)
                << "row " << r << " col " << c << ": " << cells.value(c).toStdString();
    }
}

// The ending chooses the reader: the same workbook named .XLS reads alike, and an .xls
// file that holds an .xlsx package is refused rather than misread.
TEST(TableReaderXlsFile, TheEndingChoosesTheFormat)
{
    QTemporaryDir dir;
    const QString upper = dir.filePath("CATALOGUE.XLS");
    ASSERT_TRUE(QFile::copy(testDataPath("xls/catalogue.xls"), upper));
    QString error;
    const std::unique_ptr<TableReader> book = TableReader::open(upper, &error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_TRUE(book->selectSheet(0, &error));
    EXPECT_EQ(book->cell(1, 0), QStringLiteral("00123"));

    const QString misnamed = dir.filePath("catalogue.xlsx");
    ASSERT_TRUE(QFile::copy(testDataPath("xls/catalogue.xls"), misnamed));
    error.clear();
    EXPECT_FALSE(TableReader::open(misnamed, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Workbooks of the tests' own writer: texts, numbers and gaps as the cells hold them, each
// row as wide as the sheet.
TEST(TableReaderXlsFile, AWrittenWorkbookReadsCellForCell)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("written.xls");
    const xlsfile::Sheet orders { QStringLiteral("订单"),
        { { QStringLiteral("刊名"), QStringLiteral("份数"), QStringLiteral("定价") },
            { QStringLiteral("读者"), 2, 12.5 }, { QStringLiteral("读者"), QVariant(), -0.25 },
            { QVariant(), QVariant(), QVariant() }, { QStringLiteral("Journal of \"Serials\""), 1e15 } },
        {}, {} };
    ASSERT_EQ(xlsfile::writeXlsFile(file, { orders, { QStringLiteral("空"), {}, {}, {} } }), QString());
    QString error;
    auto book = TableReader::open(file, &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(book->sheetNames(), (QStringList { QStringLiteral("订单"), QStringLiteral("空") }));
    ASSERT_TRUE(book->selectSheet(0, &error)) << error.toStdString();
    ASSERT_EQ(book->rowCount(), 5);
    ASSERT_EQ(book->columnCount(), 3);
    const QList<QStringList> rows {
        { "刊名", "份数", "定价" },
        { "读者", "2", "12.5" },
        { "读者", QString(), "-0.25" },
        { QString(), QString(), QString() },
        { "Journal of \"Serials\"", "1e+15", QString() },
    };
    QStringList cells;
    for (const QStringList &expected : rows) {
        ASSERT_TRUE(book->nextRow(cells)) << book->error().toStdString();
        EXPECT_EQ(cells, expected);
        for (qsizetype c = 0; c < expected.size(); ++c)
            EXPECT_EQ(cells.value(c).isNull(), expected[c].isNull()) << c;
    }
    EXPECT_FALSE(book->nextRow(cells));
    EXPECT_EQ(book->error(), QString());

    ASSERT_TRUE(book->selectSheet(1, &error)) << error.toStdString();
    EXPECT_EQ(book->rowCount(), 0);
}

// A sheet's size comes from its dimensions record; one that claims more than an .xls sheet
// can hold is damaged and refused, naming the file and the sheet, before a row is read. The
// most rows and the most columns the format allows still read.
TEST(TableReaderXlsFile, ASheetClaimingMoreThanTheFormatHoldsIsRefused)
{
    QTemporaryDir dir;
    const struct
    {
        quint32 rows;
        quint16 columns;
        bool refused;
    } cases[] = {
        { 65537, 4, true },
        { 4, 257, true },
        { 200000, 6, true },
        { 65536, 4, false },
        { 4, 256, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.columns << " columns");
        const QString file = dir.filePath("claims.xls");
        const xlsfile::Sheet sheet { QStringLiteral("征订"),
            { { QStringLiteral("刊名"), QStringLiteral("定价") }, { QStringLiteral("读者"), 12.5 } }, c.rows,
            c.columns };
        ASSERT_EQ(xlsfile::writeXlsFile(file, { sheet }), QString());
        QString error;
        auto book = TableReader::open(file, &error);
        ASSERT_TRUE(book) << error.toStdString();
        if (c.refused) {
            EXPECT_FALSE(book->selectSheet(0, &error));
            EXPECT_TRUE(error.contains(file)) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("征订"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("65536 行 256 列"))) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(book->selectSheet(0, &error)) << error.toStdString();
        EXPECT_EQ(book->rowCount(), c.rows);
        EXPECT_EQ(book->columnCount(), c.columns);
        EXPECT_EQ(book->cell(1, 1), QStringLiteral("12.5"));
        EXPECT_TRUE(book->cell(c.rows - 1, c.columns - 1).isNull());
    }
}

} // namespace
