#include "../marc/MarcStoreRecords.h"
#include "../marc/MarcTestRecords.h"
#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "printing/PrintGrid.h"
#include "printing/PrintMarcColumn.h"
#include "printing/PrintSetup.h"
#include "printing/PrintTable.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace {

using marctest::sub;

class PrintMarcColumnStore : public marctest::StoreDbTest
{
};

// With no loader of its own, a column reads the catalogue records the rows carry.
TEST_F(PrintMarcColumnStore, RowsReadTheirStoredCatalogueRecords)
{
    MarcRecord chinese = marctest::recordOf(
        { { "200", "1 " + sub('a', "中国图书馆学报") + sub('a', "第二题名") + sub('f', "国家图书馆") } },
        "C");
    MarcRecord us = marctest::recordOf({ { "245", "10" + sub('a', "Library journal") } }, "U");
    ASSERT_EQ(intSaveMarc(chinese, 0), 0) << g_strErrDesc.toStdString();
    ASSERT_EQ(intSaveMarc(us, 0), 0) << g_strErrDesc.toStdString();

    struct Case
    {
        QVariant recordNo;
        QString expected;
    } cases[] = {
        { chinese.RecNo, QStringLiteral("中国图书馆学报") }, // the first of a repeated subfield
        { us.RecNo, QStringLiteral("Library journal") }, // a MARC 21 record takes the second format
        { QStringLiteral("9999999999"), QString() }, // no such record
        { QVariant(), QString() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            marcColumnValue(loadPrintRecord(c.recordNo), QStringLiteral("200a"), QStringLiteral("245a")),
            c.expected)
            << c.recordNo.toString().toStdString();
}

// The numbers of the rows of a long list: stored records, a missing one, an empty row and a
// number with blanks around it, over more rows than one chunk.
QVariantList listNumbers(const QString &chinese, const QString &us)
{
    const QVariant cycle[]
        = { chinese, us, QStringLiteral("9999999999"), QVariant(), QStringLiteral(" %1 ").arg(us) };
    QVariantList out;
    for (int i = 0; i < kMarcLoadChunk + 7; ++i)
        out << cycle[i % 5];
    return out;
}

// Each row's value is the one its own record gives, the rows read a chunk at a time.
TEST_F(PrintMarcColumnStore, ColumnsOfALongListReadTheirRecordsInOneQueryPerChunkOfRows)
{
    MarcRecord chinese
        = marctest::recordOf({ { "200", "1 " + sub('a', "中国图书馆学报") + sub('f', "国家图书馆") } }, "C");
    MarcRecord us = marctest::recordOf({ { "245", "10" + sub('a', "Library journal") } }, "U");
    ASSERT_EQ(intSaveMarc(chinese, 0), 0) << g_strErrDesc.toStdString();
    ASSERT_EQ(intSaveMarc(us, 0), 0) << g_strErrDesc.toStdString();
    const QVariantList numbers = listNumbers(chinese.RecNo, us.RecNo);
    const int rows = int(numbers.size());
    const QString formats[2][2] = { { "200a", "245a" }, { "200f", "245a" } };
    QStringList expected[2];
    for (const QVariant &n : numbers)
        for (int k = 0; k < 2; ++k)
            expected[k] << marcColumnValue(loadPrintRecord(n), formats[k][0], formats[k][1]);
    ASSERT_EQ(expected[0].mid(0, 5),
        QStringList({ "中国图书馆学报", "Library journal", "", "", "Library journal" }));
    ASSERT_EQ(expected[1][0], "国家图书馆");

    FlexGrid grid;
    grid.setCols(2);
    grid.setRows(rows + 2);
    grid.setTextMatrix(1, 1, QStringLiteral("200a;245a."));
    for (int r = 0; r < rows; ++r)
        grid.setRowData(r + 2, numbers[r]);
    qint64 before = g_objOraDB->engineCalls();
    subShowMarc(grid, 1);
    EXPECT_EQ(g_objOraDB->engineCalls() - before, 2);
    EXPECT_EQ(grid.textMatrix(1, 1), "$200a;245a.");
    QStringList shown;
    for (int r = 0; r < rows; ++r)
        shown << grid.textMatrix(r + 2, 1);
    EXPECT_EQ(shown, expected[0]);

    // a saved profile with two columns of the records and one of the print table: the
    // records are read once for both
    g_varPrintData.redim(1, rows);
    g_lngPrintRows = rows;
    g_lngPrintCols = 1;
    g_varPrintData.set(1, 0, QStringLiteral("刊名"));
    for (int r = 1; r <= rows; ++r) {
        g_varPrintData.set(0, r, numbers[r - 1]);
        g_varPrintData.set(1, r, QStringLiteral("刊%1").arg(r));
    }
    FlexGrid setup;
    initSetupGrid(setup);
    setup.setRows(4);
    const QString keys[3] = { "200a;245a.", "刊名", "200f;245a." };
    for (int r = 1; r <= 3; ++r) {
        setup.setTextMatrix(r, 1, keys[r - 1]);
        setup.setRowData(r, r == 2 ? 1 : 0);
        setup.setChecked(r, 3, FlexChecked);
    }
    FlexGrid rebuilt;
    before = g_objOraDB->engineCalls();
    subDrawGrid(setup, rebuilt);
    EXPECT_EQ(g_objOraDB->engineCalls() - before, 2);
    const int cols[2]
        = { printColumnByKey(rebuilt, "$200a;245a."), printColumnByKey(rebuilt, "$200f;245a.") };
    const int titleCol = printColumnByKey(rebuilt, "刊名");
    ASSERT_GE(cols[0], 1);
    ASSERT_GE(cols[1], 1);
    ASSERT_GE(titleCol, 1);
    for (int k = 0; k < 2; ++k) {
        QStringList drawn;
        for (int r = 0; r < rows; ++r)
            drawn << rebuilt.textMatrix(r + 2, cols[k]);
        EXPECT_EQ(drawn, expected[k]) << k;
    }
    EXPECT_EQ(rebuilt.textMatrix(rows + 1, titleCol), QStringLiteral("刊%1").arg(rows));
}

// A loader of many records set by the caller serves the column instead of the database.
TEST_F(PrintMarcColumnStore, ABatchLoaderOfItsOwnFillsTheColumn)
{
    std::vector<QVariantList> asked;
    setPrintRecordsLoader([&](const QVariantList &numbers) {
        asked.push_back(numbers);
        std::vector<MarcRecord> out;
        for (const QVariant &n : numbers)
            out.push_back(marctest::recordOf({ { "200", "1 " + sub('a', "题名" + n.toString()) } }, "C"));
        return out;
    });
    FlexGrid grid;
    grid.setCols(2);
    grid.setRows(4);
    grid.setTextMatrix(1, 1, QStringLiteral("200a;245a."));
    grid.setRowData(2, 7);
    grid.setRowData(3, 8);
    const qint64 before = g_objOraDB->engineCalls();
    subShowMarc(grid, 1);
    setPrintRecordsLoader({});
    EXPECT_EQ(g_objOraDB->engineCalls(), before);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (QVariantList { 7, 8 }));
    EXPECT_EQ(grid.textMatrix(2, 1), "题名7");
    EXPECT_EQ(grid.textMatrix(3, 1), "题名8");
}

} // namespace
