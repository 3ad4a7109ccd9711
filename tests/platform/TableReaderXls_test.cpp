#include "platform/TableReader.h"
#include "support/TestData.h"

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

    error.clear();
    EXPECT_FALSE(book->selectSheet(2, &error));
    EXPECT_FALSE(error.isEmpty());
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

} // namespace
