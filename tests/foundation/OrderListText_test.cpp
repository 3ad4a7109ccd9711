/*
 * Checks that subTransStatus replaces the codes of an order list with readable words, in place.
 * Some columns have fixed words, while publisher, country and language are looked up in global
 * tables that the fixture swaps for one-row versions and restores afterwards.
 */
#include "ResultTables.h"
#include "foundation/CodeTables.h"
#include "foundation/OrderListText.h"
#include "foundation/QKBaseData.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

DbResult listOf(int columns, const QList<QStringList> &rows)
{
    // The helper takes column names first; none are given, as the columns here are addressed by
    // number.
    return foundationtest::textResult({}, rows, columns);
}

class OrderListTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order publisher, country, language must match the indexes used in TearDown.
        saved = { g_varPublisher, g_varCountry, g_varLanguage };
        g_varPublisher = listOf(2, { { "P1", "甲社" } });
        g_varCountry = listOf(2, { { "CN", "中国" } });
        g_varLanguage = listOf(2, { { "CHI", "中文" } });
    }
    void TearDown() override
    {
        g_varPublisher = saved[0];
        g_varCountry = saved[1];
        g_varLanguage = saved[2];
    }
    QList<DbResult> saved;
};

// Fixed codes are read without surrounding blanks, so " 0 " counts as "0" and " 2 " as "2". Codes
// missing from a lookup table stay as they are, such as P9, XX and eng, while "chi" finds the
// entry CHI despite its case.
TEST_F(OrderListTextTest, StatusCodesBecomeWords)
{
    //                 0    1     2       3    4    5     6..9           10    11     12   13  14   15   16
    DbResult list = listOf(17,
        {
            { "0", "P1", "2025", "A1", "0", "0", "t", "i", "p", "y", "CN", "chi", "1", "", "m", "0", "x" },
            { "1", "P9", "2025", "A2", "9", "1", "", "", "", "", "XX", "eng", "", "", "", "1", "y" },
            { " 0 ", "", "", "", " 2 ", "2", "", "", "", "", "", "", " ", "", "", "2", "" },
            { "", "", "", "", "3", "3", "", "", "", "", "", "", "0", "", "", "", "" },
            { "", "", "", "", "1", "7", "", "", "", "", "", "", "", "", "", "", "" },
        });
    subTransStatus(list);
    // Unknown codes are handled per column: in column 4 a "9" reads as 正常刊, but in column 5 a "7"
    // stays "7". In columns 0 and 15 anything but "0", even an empty text, becomes 续订刊.
    const QList<QStringList> expected = {
        { "新订刊", "甲社", "正常刊", "未发订", "中国", "中文", "F", "新订刊", "x" },
        { "续订刊", "P9", "正常刊", "已发订", "XX", "eng", "", "续订刊", "y" },
        { "新订刊", "", "停刊", "开始签收", "", "", "", "续订刊", "" },
        { "续订刊", "", "停订刊", "签收完成", "", "", "", "续订刊", "" },
        { "续订刊", "", "改名刊", "7", "", "", "", "续订刊", "" },
    };
    // Gives the list column behind each position of the expected rows. Column 16 is there to show
    // that it stays unchanged.
    const int columns[] = { 0, 1, 4, 5, 10, 11, 12, 15, 16 };
    for (int r = 0; r < list.rowCount; ++r)
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(list.text(columns[i], r), expected[r][i]) << "row " << r << " column " << columns[i];
    // Column 2 holds a plain value, not a code, and must come through untouched.
    EXPECT_EQ(list.text(2, 0), "2025");
}

} // namespace
