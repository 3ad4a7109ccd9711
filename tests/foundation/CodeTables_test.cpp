/*
 * Checks the lookups from code to name, name to code and code to row on tables built in memory, so
 * no database is needed. The fixture fills the global tables in the layout of a query result, and
 * the lookups search them as they would after a load. Fixed lists built into the program and the
 * SQL text of the subscriber list are tested without the fixture, as they use none of these
 * tables.
 */
#include "foundation/CodeTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A DbResult laid out as a query gives it: row 0 the names, row 1 the types, the
// result rows, a spare row; a spare column.
DbResult table(const std::vector<std::vector<const char *>> &rows, int columns)
{
    DbResult t;
    t.rowCount = int(rows.size());
    t.colCount = columns;
    // One column more than colCount and, below, three cells more than rowCount: two for the names
    // and types and one spare. Result row 0 is therefore cell 2.
    t.data.resize(columns + 1);
    for (int c = 0; c <= columns; ++c) {
        t.data[c].resize(t.rowCount + 3);
        t.data[c][0] = QStringLiteral("c%1").arg(c);
        t.data[c][1] = int(dbText);
        // A row may give fewer values than there are columns; the rest stay unset. The subscriber
        // rows below give 2 of 8.
        for (int r = 0; r < t.rowCount; ++r)
            if (size_t(c) < rows[r].size())
                t.data[c][r + 2] = QString::fromUtf8(rows[r][c]);
    }
    return t;
}

class CodeLookups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 00001 appears twice so that a search has to choose; the first row wins.
        g_varAllLoca = table({ { "00001", "期刊部" }, { "00002", "阅览室" }, { "00001", "重复" } }, 2);
        // One code in upper and one in lower case, to show what upper-casing the argument does:
        // chi finds CHI, but eng becomes ENG and misses its own row.
        g_varLanguage = table({ { "CHI", "中文" }, { "eng", "小写英文" } }, 2);
        g_varCountry = table({ { "CN", "中国" } }, 2);
        g_varStatType = table({ { "期刊统计", "S1" } }, 2);
        g_varClsScheme = table({ { "1", "中图法", "690a" }, { "2", "科图法", "692a" } }, 3);
        g_varDocType = table({ { "11", "中文期刊", "1" }, { "01", "中文图书", "0" } }, 3);
        g_varClsGroup = table({ { "A", "甲组" } }, 2);
        // The reverse order of g_varAllLoca, so the row number tells which table was searched:
        // 00001 is row 1 here and row 0 there.
        g_varLocations = table({ { "00002", "阅览室" }, { "00001", "期刊部" } }, 8);
    }
    // The tables are global and would otherwise leak into later tests. Only empty results are
    // assigned, so running it twice does no harm, which the test of empty tables relies on.
    void TearDown() override
    {
        for (DbResult *t : { &g_varAllLoca, &g_varLanguage, &g_varCountry, &g_varStatType, &g_varClsScheme,
                 &g_varDocType, &g_varClsGroup, &g_varLocations })
            *t = DbResult();
    }
};

TEST_F(CodeLookups, CodeToNameAndBack)
{
    struct Case
    {
        // The lookups share one signature, so a single table of cases can call them all.
        QString (*fn)(const QString &);
        const char *arg, *expected;
    } cases[] = {
        { strGetLocaName, "00002", "阅览室" },
        { strGetLocaName, "00001", "期刊部" }, // the first of two rows with the same code
        { strGetLocaName, "99999", "99999" }, // unknown: the code itself
        { strGetLocaName, "00002 ", "00002 " }, // no trimming
        { strGetLangName, "chi", "中文" }, // upper-cased before the search
        { strGetLangName, "eng", "eng" }, // a code stored in lower case is never found
        { strGetLangName, "xyz", "xyz" }, // unknown comes back as passed
        { strGetCountryName, "cn", "中国" }, { strGetStatTypeCode, "期刊统计", "S1" },
        { strGetStatTypeCode, "其他", "" }, // unknown name: empty
        { strGetClsIdByName, "科图法", "2" }, { strGetClsIdByName, "科图", "" },
        { strGetClsName, "1", "中图法" }, { strGetDocTypeName, "11", "中文期刊" },
        { strGetClsGroupName, "a", "a" }, // letter case counts
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.fn(QString::fromUtf8(c.arg)), QString::fromUtf8(c.expected)) << c.arg;
}

TEST_F(CodeLookups, RowPositionsAndDocTypeProperty)
{
    // Positions count result rows from 0, without the two heading cells; no match gives -1.
    EXPECT_EQ(intGetDocTypeIndex(QStringLiteral("01")), 1);
    EXPECT_EQ(intGetDocTypeIndex(QStringLiteral("02")), -1);
    EXPECT_EQ(intGetClsIndex(QStringLiteral("2")), 1);
    EXPECT_EQ(intGetClsGroupIndex(QStringLiteral("A")), 0);
    EXPECT_EQ(intGetLocaIndex(QStringLiteral("00001")), 1);
    EXPECT_EQ(intFindInArray(g_varAllLoca, QStringLiteral("00001")), 0);
    EXPECT_EQ(intGetDocTypeProp(QStringLiteral("11")), 1);
    EXPECT_EQ(intGetDocTypeProp(QStringLiteral("01")), 0);
    // An unknown type gives 0, the same as a known type whose property is 0, so the caller cannot
    // tell them apart.
    EXPECT_EQ(intGetDocTypeProp(QStringLiteral("19")), 0);
}

TEST_F(CodeLookups, EmptyTablesGiveTheNoMatchValues)
{
    TearDown();
    EXPECT_EQ(strGetLocaName(QStringLiteral("00001")), QStringLiteral("00001"));
    EXPECT_EQ(strGetStatTypeCode(QStringLiteral("x")), QString());
    EXPECT_EQ(intGetLocaIndex(QStringLiteral("00001")), -1);
    // Even an empty search text finds nothing in a result without rows or columns.
    EXPECT_EQ(intFindInArray(DbResult(), QStringLiteral("")), -1);
    EXPECT_EQ(intGetDocTypeProp(QStringLiteral("11")), 0);
}

TEST(FixedCodeLists, NamesAndCodes)
{
    struct Case
    {
        QString (*fn)(const QString &);
        // Letter case carries meaning: C gives CN but c gives CN规范, and N is known while n is not.
        // Unknown codes give an empty text, except for the item status, where 7 comes back as 7.
        const char *arg, *expected;
    } cases[] = {
        { strGetMarcTypeName, "C", "CN" },
        { strGetMarcTypeName, "N", "CN" },
        { strGetMarcTypeName, "U", "US" },
        { strGetMarcTypeName, "c", "CN规范" },
        { strGetMarcTypeName, "u", "US规范" },
        { strGetMarcTypeName, "n", "" },
        { strGetMarcTypeName, "X", "" },
        { strGetMarcStatusName, "0", "待订" },
        { strGetMarcStatusName, "4", "审校" },
        { strGetMarcStatusName, "5", "" },
        { strGetCheckKindCode, "丢失", "38" },
        { strGetCheckKindCode, "分馆藏书", "46" },
        { strGetCheckKindCode, "不存在", "" },
        { strGetCheckKindName, "3C", "停借" },
        { strGetCheckKindName, "3c", "" },
        { strGetCheckKindName, "11", "正常验收" },
        { strGetCheckKindName, "40", "" },
        { strGetItemStatName, "0", "在馆" },
        { strGetItemStatName, "5", "馆际还回" },
        { strGetItemStatName, "7", "7" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.fn(QString::fromUtf8(c.arg)), QString::fromUtf8(c.expected)) << c.arg;
}

TEST(SubscriberListSql, QuotesTheWorkerAndChoosesTheJoin)
{
    // Type -1 takes precedence over branch mode: the text ends right after location_lst with the
    // order by name, so there is no join or filter.
    const QString all = LIB_LocaListSql(-1, QStringLiteral("W1"), true);
    EXPECT_TRUE(all.endsWith(QStringLiteral("FROM location_lst ORDER BY location_name")))
        << all.toStdString();
    // The quote in the worker number is doubled, O'B becoming 'O''B', so it cannot end the SQL
    // text early.
    const QString branch = LIB_LocaListSql(4, QStringLiteral("O'B"), true);
    EXPECT_TRUE(branch.contains(QStringLiteral("user_location.wkr_no='O''B'"))) << branch.toStdString();
    EXPECT_TRUE(branch.contains(QStringLiteral("location_sort.oper_type='4'")));
    // Without branch mode the same worker number is passed but leaves no trace in the text, and
    // the sequence decides the order.
    const QString plain = LIB_LocaListSql(4, QStringLiteral("O'B"), false);
    EXPECT_FALSE(plain.contains(QStringLiteral("user_location")));
    EXPECT_TRUE(plain.endsWith(QStringLiteral("ORDER BY ") + LIB_DigitTextOrder("location_sort.sequence")));
}

} // namespace
