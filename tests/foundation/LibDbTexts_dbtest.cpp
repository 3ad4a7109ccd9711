#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbTexts.h"
#include "platform/Database.h"
#include "server/Catalog.h"
#include "server/Schema.h"
#include "support/DbFixture.h"

#include <climits>
#include <string>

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

// The DbTexts of a query against the DbResult and the engine's result set of the same query:
// fields named and typed as the result set has them, a column of numbers exactly where the
// table holds numbers, every cell and its text (LIB_DB_TextOf) the table's, NULL where the
// result set has NULL (and in a column of a type that is neither text nor number).
void expectAsTheResultTable(const QString &sql, const QVariantList &values, const std::string &label)
{
    DbResult table;
    DbTexts texts;
    ASSERT_EQ(LIB_DB_Select(sql, values, table), 0) << label << g_strErrDesc.toStdString();
    const auto rs = g_objOraDB->openResultSet(sql, values);
    ASSERT_TRUE(rs) << label;
    ASSERT_EQ(LIB_DB_SelectTexts(sql, values, texts), 0) << label << g_strErrDesc.toStdString();
    ASSERT_EQ(table.colCount, texts.fieldCount()) << label;
    ASSERT_EQ(table.rowCount, texts.rows) << label;
    ASSERT_EQ(texts.columns.size(), size_t(texts.fieldCount())) << label;
    for (int c = 0; c < table.colCount; ++c) {
        const platform::TextResultColumn &column = texts.columns[size_t(c)];
        EXPECT_EQ(texts.fields[c].name, rs->field(c).name) << label;
        EXPECT_EQ(texts.fields[c].type, rs->field(c).type) << label << " column " << c;
        EXPECT_EQ(texts.fields[c].size, rs->field(c).size) << label << " column " << c;
        const bool numbers = column.holdsNumbers();
        const int type = table.data[c][1].toInt();
        EXPECT_EQ(numbers, type == dbInteger || type == dbLong || type == dbDouble)
            << label << " column " << c;
        ASSERT_EQ(column.size(), table.rowCount) << label << " column " << c;
        for (int r = 0; r < table.rowCount; ++r) {
            const std::string at = label + " " + std::to_string(c) + "," + std::to_string(r);
            if (numbers)
                EXPECT_EQ(column.number(r), table.value(c, r).toDouble()) << at;
            else
                EXPECT_EQ(column.text(r).toString(), table.text(c, r)) << at;
            EXPECT_EQ(column.isNull(r), rs->value(c, r).isNull() || (!numbers && type != dbText)) << at;
            EXPECT_EQ(LIB_DB_TextOf(texts, c, r), table.text(c, r)) << at;
        }
    }
}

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
        { "computed columns",
            "select code, count(*) as n, max(name) as m, sum(price) as s from t_texts "
            "group by code order by code",
            {} },
        { "bound values", "select name, price from t_texts where code in (?, ?) order by code",
            { QStringLiteral("C"), QStringLiteral("B") } },
        { "no rows", "select code, qty from t_texts where code = 'none'", {} },
        // computed columns whose first rows are NULL: typed by their first value
        { "NULLs before the first value",
            "select case when code > 'B' then qty end as q, case when code > 'B' then name end as m "
            "from t_texts order by code",
            {} },
        // every value NULL: typed by the expression
        { "only NULLs", "select max(name) as m, sum(qty) as s, null as z from t_texts where code = 'none'",
            {} },
        { "a computed text and a blank-padded literal",
            "select code || '-' || name as cn, 'pad   ' as p from t_texts order by code", {} },
    };
    for (const Case &k : cases)
        expectAsTheResultTable(k.sql, k.values, k.name);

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

// Texts the decoding into the buffer may get wrong: characters of four UTF-8 bytes (two UTF-16
// units), byte-order marks, long texts and many of them (the buffer grows), blanks inside and
// after.
TEST_F(LibDbTextsTest, LongAndWideTextsReadAsTheResultTableReadsThem)
{
    ASSERT_TRUE(server::createTable(*g_objOraDB, TableDef("t_long").integer("n").text("body", 0)));
    const QString wide = QString::fromUcs4(U"\U00020000\U0001F600");
    QString longMixed;
    for (int i = 0; i < 700; ++i)
        longMixed += QStringLiteral("ab 中") + wide;
    const QStringList bodies {
        wide,
        wide + QStringLiteral("   "),
        QStringLiteral("x") + wide + QStringLiteral(" y "),
        QString(5000, u'a') + QStringLiteral("  "),
        longMixed,
        QStringLiteral("\uFEFFmarked"),
        QStringLiteral("mid\uFEFFmark"),
        QStringLiteral("   "),
    };
    QList<QVariantList> rows;
    for (int i = 0; i < bodies.size(); ++i)
        rows.append({ i, bodies[i] });
    // and enough short ones for the buffers to grow many times
    for (int i = 0; i < 3000; ++i)
        rows.append({ 100 + i, QStringLiteral("第%1行 ").arg(i) + (i % 7 ? QString() : wide) });
    ASSERT_EQ(LIB_DB_InsertRows(QStringLiteral("t_long"), { "n", "body" }, rows), 0)
        << g_strErrDesc.toStdString();
    expectAsTheResultTable(QStringLiteral("select n, body from t_long order by n"), {}, "long texts");

    DbTexts t;
    ASSERT_EQ(LIB_DB_SelectTexts(QStringLiteral("select body from t_long where n < 100 order by n"), t), 0);
    ASSERT_EQ(t.rows, int(bodies.size()));
    EXPECT_EQ(t.columns[0].text(0), wide);
    EXPECT_EQ(t.columns[0].text(0).size(), 4) << "two characters of two units each";
    EXPECT_EQ(t.columns[0].text(1), wide);
    EXPECT_EQ(t.columns[0].text(2), QStringLiteral("x") + wide + QStringLiteral(" y"));
    EXPECT_EQ(t.columns[0].text(3), QString(5000, u'a'));
    EXPECT_EQ(t.columns[0].text(4), longMixed);
    EXPECT_EQ(t.columns[0].text(6), QStringLiteral("mid\uFEFFmark"));
    EXPECT_EQ(t.columns[0].text(7), QString());
    EXPECT_FALSE(t.columns[0].isNull(7)) << "a text of blanks is empty, not NULL";
}

// SQLite keeps whatever a column is given: a text in a number column is read for its number as
// the result table reads it (not as the engine would convert it), a number in a text column is
// written out, a blob read as the text of its bytes.
TEST_F(LibDbTextsTest, ValuesOfAnotherTypeThanTheirColumnReadAsTheResultTableReadsThem)
{
    if (onPostgres())
        GTEST_SKIP() << "PostgreSQL keeps a column's values of its type";
    ASSERT_TRUE(server::createTable(*g_objOraDB,
        TableDef("t_loose").text("k", 5).integer("qty").number("price", 10, 2).text("name", 20)));
    const char *rows[] = {
        "('a', '12abc', ' 7 ', 15)",
        "('b', 'abc', 'inf', 2.75)",
        "('c', x'3132', '', -3)",
        "('d', 4, 0.5, x'e4b8ad20')",
        "('e', NULL, NULL, 9007199254740993)",
    };
    for (const char *r : rows)
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("insert into t_loose values ") + QString::fromUtf8(r)), 0)
            << g_strErrDesc.toStdString();
    expectAsTheResultTable(
        QStringLiteral("select k, qty, price, name from t_loose order by k"), {}, "columns");
    // computed columns typed by their first value, holding values of other types after it
    expectAsTheResultTable(QStringLiteral("select case when k = 'a' then name else qty end as v1, "
                                          "case when k = 'a' then 4.5 else name end as v2, "
                                          "case when k = 'd' then price else k end as v3 "
                                          "from t_loose order by k"),
        {}, "computed");

    DbTexts t;
    ASSERT_EQ(LIB_DB_SelectTexts(QStringLiteral("select qty, name from t_loose order by k"), t), 0);
    EXPECT_EQ(t.columns[0].number(0), 0.0) << "'12abc' is no number";
    EXPECT_EQ(t.columns[0].number(2), 12.0) << "the blob '12'";
    EXPECT_EQ(t.columns[1].text(3), QStringLiteral("中")) << "a blob's text, right-trimmed";
    EXPECT_EQ(t.columns[1].text(4), QStringLiteral("9007199254740993"));
}

// A kept statement run again with other values gives the rows of those values only, and so
// does its planned form; a query costs one statement and is what the session last sent.
TEST_F(LibDbTextsTest, AKeptStatementRunAgainGivesTheRowsOfItsNewValues)
{
    const QString sql = QStringLiteral("select code, name, qty from t_texts where code >= ? order by code");
    struct Run
    {
        QString from;
        QStringList codes;
    };
    const Run runs[] = {
        { "A", { "A", "B", "C", "D", "E" } },
        { "D", { "D", "E" } },
        { "Z", {} },
        { "C", { "C", "D", "E" } },
    };
    for (const bool planned : { false, true }) {
        for (const Run &run : runs) {
            const std::string label = (planned ? "planned from " : "kept from ") + run.from.toStdString();
            DbTexts t;
            const qint64 before = g_objOraDB->engineCalls();
            const int status = planned ? LIB_DB_SelectTextsPlanned(sql, { run.from }, t)
                                       : LIB_DB_SelectTexts(sql, { run.from }, t);
            ASSERT_EQ(status, 0) << label << g_strErrDesc.toStdString();
            EXPECT_EQ(g_objOraDB->engineCalls() - before, 1) << label;
            EXPECT_EQ(g_objOraDB->lastSent(), sql) << label;
            ASSERT_EQ(t.rows, int(run.codes.size())) << label;
            ASSERT_EQ(t.fieldCount(), 3) << label;
            EXPECT_TRUE(t.columns[2].holdsNumbers()) << label << " typed the same with no rows";
            for (int r = 0; r < t.rows; ++r)
                EXPECT_EQ(t.columns[0].text(r), run.codes[r]) << label;
            expectAsTheResultTable(sql, { run.from }, label);
        }
    }
}

// A query that fails, when compiled or while its rows are read, sets the error and leaves the
// caller's texts as they were; the statement kept for it runs again with other values, and a
// transaction around it goes on.
TEST_F(LibDbTextsTest, AFailingQueryLeavesTheTransactionAndItsStatementUsable)
{
    // fails on the engine while it runs, not when it is compiled
    const QString failing = onPostgres() ? QStringLiteral("select cast(? as integer) as n from t_texts")
                                         : QStringLiteral("select abs(cast(? as integer)) as n from t_texts");
    const QVariant bad = onPostgres() ? QVariant(QStringLiteral("abc")) : QVariant(qlonglong(LLONG_MIN));
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    ASSERT_EQ(
        LIB_DB_Execute(QStringLiteral("insert into t_texts (code, name) values ('F', 'in the transaction')")),
        0)
        << g_strErrDesc.toStdString();
    struct Case
    {
        const char *name;
        QString sql;
        QVariantList values;
    };
    const Case cases[] = {
        { "no such table", "select x from no_such_table", {} },
        { "no query", "delete from t_texts", {} },
        { "fails while it runs", failing, { bad } },
        { "fails again, kept", failing, { bad } },
    };
    for (const Case &k : cases) {
        DbTexts t;
        ASSERT_EQ(LIB_DB_SelectTexts(QStringLiteral("select 'kept' as x"), t), 0) << k.name;
        EXPECT_EQ(LIB_DB_SelectTexts(k.sql, k.values, t), -1) << k.name;
        EXPECT_EQ(g_intErrClass, errQuery) << k.name;
        EXPECT_EQ(g_strErrProc, "LIB_DB_Select") << k.name;
        EXPECT_FALSE(g_strErrDesc.isEmpty()) << k.name;
        ASSERT_EQ(t.rows, 1) << k.name;
        EXPECT_EQ(t.columns[0].text(0), QStringLiteral("kept")) << k.name;
    }
    DbTexts t;
    ASSERT_EQ(LIB_DB_SelectTexts(failing, { 5 }, t), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(t.rows, 6) << "the row of the transaction among them";
    ASSERT_EQ(LIB_DB_SelectTexts(
                  QStringLiteral("select name from t_texts where code = ?"), { QStringLiteral("F") }, t),
        0)
        << g_strErrDesc.toStdString();
    ASSERT_EQ(t.rows, 1);
    EXPECT_EQ(t.columns[0].text(0), QStringLiteral("in the transaction"));
    EXPECT_EQ(LIB_DB_Rollback(), 0);
    ASSERT_EQ(LIB_DB_SelectTexts(
                  QStringLiteral("select name from t_texts where code = ?"), { QStringLiteral("F") }, t),
        0);
    EXPECT_EQ(t.rows, 0) << "rolled back";
}

} // namespace
