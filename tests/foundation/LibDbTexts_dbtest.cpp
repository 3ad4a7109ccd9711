#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbTexts.h"
#include "platform/Database.h"
#include "server/Catalog.h"
#include "server/Schema.h"
#include "support/DbFixture.h"

using server::TableDef;

namespace {

class LibDbTextsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(server::createTable(*g_objOraDB,
            TableDef("t_texts")
                .text("code", 10)
                .text("name", 100)
                .integer("qty")
                .number("price", 10, 2)
                .primaryKey("PK_T_TEXTS", { "code" })));
        // trailing and leading blanks, NULLs, Chinese, a blank-only text, negative and whole numbers
        const char *rows[] = {
            "('A', '  lead and trail  ', 3, 2.5)",
            "('B', NULL, NULL, NULL)",
            "('C', '中国图书馆学报 ', 0, -0.25)",
            "('D', '   ', -7, 158)",
            "('E', 'x', 12, 1234567.89)",
        };
        for (const char *r : rows)
            ASSERT_EQ(LIB_DB_Execute(QStringLiteral("insert into t_texts values ") + QString::fromUtf8(r)), 0)
                << g_strErrDesc.toStdString();
    }
};

// Every cell of a DbTexts is what the DbResult of the same query holds, and says whether it
// was NULL.
TEST_F(LibDbTextsTest, EveryCellIsWhatTheResultTableHolds)
{
    struct Case
    {
        const char *name;
        QString sql;
        QVariantList values;
    };
    const Case cases[] = {
        { "the table's columns", "select code, name, qty, price from t_texts order by code", {} },
        { "computed columns", "select code, count(*) as n, max(name) as m, sum(price) as s from t_texts "
                              "group by code order by code", {} },
        { "bound values", "select name, price from t_texts where code in (?, ?) order by code",
            { QStringLiteral("C"), QStringLiteral("B") } },
        { "no rows", "select code, qty from t_texts where code = 'none'", {} },
    };
    for (const Case &k : cases) {
        DbResult table;
        DbTexts texts;
        ASSERT_EQ(LIB_DB_Select(k.sql, k.values, table), 0) << k.name << g_strErrDesc.toStdString();
        ASSERT_EQ(LIB_DB_SelectTexts(k.sql, k.values, texts), 0) << k.name << g_strErrDesc.toStdString();
        ASSERT_EQ(table.colCount, texts.fieldCount()) << k.name;
        ASSERT_EQ(table.rowCount, texts.rows) << k.name;
        for (int c = 0; c < table.colCount; ++c) {
            EXPECT_EQ(texts.fields[c].name.toLower(), table.data[c][0].toString().toLower()) << k.name;
            const bool numbers = texts.columns[size_t(c)].holdsNumbers();
            EXPECT_EQ(numbers, table.data[c][1].toInt() != dbText) << k.name << " column " << c;
            for (int r = 0; r < table.rowCount; ++r) {
                if (numbers)
                    EXPECT_EQ(texts.columns[size_t(c)].number(r), table.value(c, r).toDouble())
                        << k.name << " " << c << "," << r;
                else
                    EXPECT_EQ(texts.columns[size_t(c)].text(r).toString(), table.text(c, r))
                        << k.name << " " << c << "," << r;
            }
        }
    }

    DbTexts t;
    ASSERT_EQ(LIB_DB_SelectTexts(QStringLiteral("select name, qty, price from t_texts order by code"), t), 0);
    ASSERT_EQ(t.rows, 5);
    const std::vector<bool> nameNull { false, true, false, false, false };
    for (int r = 0; r < t.rows; ++r) {
        EXPECT_EQ(t.columns[0].isNull(r), nameNull[size_t(r)]) << r;
        EXPECT_EQ(t.columns[1].isNull(r), nameNull[size_t(r)]) << r;
        EXPECT_EQ(t.columns[2].isNull(r), nameNull[size_t(r)]) << r;
    }
    EXPECT_EQ(t.columns[0].text(0), QStringLiteral("  lead and trail")) << "right-trimmed only";
    EXPECT_EQ(t.columns[0].text(2), QStringLiteral("中国图书馆学报"));
    EXPECT_EQ(t.columns[0].text(3), QString()) << "a text of blanks is empty";
    EXPECT_EQ(t.columns[2].number(4), 1234567.89);
    EXPECT_EQ(t.columns[1].text(0), QStringView()) << "a number column holds no texts";
    EXPECT_EQ(t.fieldIndex(QStringLiteral("PRICE")), 2);
    EXPECT_EQ(t.fieldIndex(QStringLiteral("nope")), -1);
}

TEST_F(LibDbTextsTest, AFailedQueryLeavesTheCallersTextsAndSetsTheError)
{
    DbTexts t;
    ASSERT_EQ(LIB_DB_SelectTexts(QStringLiteral("select 'kept' as x"), t), 0);
    EXPECT_EQ(LIB_DB_SelectTexts(QStringLiteral("select x from no_such_table"), t), -1);
    EXPECT_EQ(g_intErrClass, errQuery);
    EXPECT_EQ(g_strErrProc, "LIB_DB_Select");
    ASSERT_EQ(t.rows, 1);
    EXPECT_EQ(t.columns[0].text(0), QStringLiteral("kept"));
}

} // namespace
