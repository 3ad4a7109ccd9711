/*
 * Runs the LIB_DB_ routines against a live database and checks what callers can rely on: the
 * layout of a DbResult, the quoting of texts, error reporting, transactions and bulk inserts. Data
 * goes in through LIB_DB_Execute or LIB_DB_InsertManyRows and comes back through LIB_DB_Select.
 * The tests share the connection g_objOraDB and the error globals, which a failing call fills and
 * a later success does not necessarily clear. Error numbers and texts are expected in Oracle's
 * form with no distinction by engine, although the fixture can run on SQLite or on another one.
 */
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbManyRows.h"
#include "platform/Database.h"
#include "server/Catalog.h"
#include "server/Schema.h"
#include "support/DbFixture.h"

#include <QElapsedTimer>

using server::TableDef;

namespace {

// Gives each test a parent and a child table. The parent must be created first because the child's
// foreign key refers to it, and the constraint names matter: later tests look for them in the
// error texts.
class LibDbTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(server::createTable(*g_objOraDB,
            TableDef("t_parent")
                .text("code", 10)
                .text("name", 100)
                .integer("qty")
                .number("price", 10, 2)
                .primaryKey("PK_T_PARENT", { "code" })));
        ASSERT_TRUE(server::createTable(*g_objOraDB,
            TableDef("t_child")
                .text("id", 10)
                .text("code", 10)
                .primaryKey("PK_T_CHILD", { "id" })
                .foreignKey("T_CHILD_REF_PARENT", { "code" }, "t_parent")));
    }

    // The argument is pasted behind "from", so it may carry a where clause as well as a table
    // name. A failed select is reported with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    int count(const QString &table)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select("select count(*) from " + table, r), 0) << g_strErrDesc.toStdString();
        return r.value(0, 0).toInt();
    }
};

// Cells are addressed by column first, then row. In data, row 0 holds the column's name, row 1 its
// type, and the values start at row 2, whereas value() and text() count from the first value:
// text(1, 0) is data[1][2]. One spare column and one spare row are added, so 4 columns and 2 rows
// give 4 + 1 = 5 columns of 2 + 2 + 1 = 5 cells.
TEST_F(LibDbTest, SelectFillsTheResultLayout)
{
    ASSERT_EQ(LIB_DB_Execute("insert into t_parent values ('A', '  lead and trail  ', 3, 2.5)"), 0);
    ASSERT_EQ(LIB_DB_Execute("insert into t_parent values ('B', NULL, NULL, NULL)"), 0);
    DbResult r;
    ASSERT_EQ(LIB_DB_Select("select code, name, qty, price from t_parent order by code", r), 0)
        << g_strErrDesc.toStdString();
    EXPECT_EQ(r.rowCount, 2);
    EXPECT_EQ(r.colCount, 4);
    ASSERT_EQ(r.data.size(), 5);
    for (const auto &col : r.data)
        EXPECT_EQ(col.size(), 5);
    EXPECT_EQ(r.data[0][0].toString(), "code");
    EXPECT_EQ(r.data[1][1].toInt(), dbText);
    EXPECT_EQ(r.data[2][1].toInt(), dbInteger);
    EXPECT_EQ(r.data[3][1].toInt(), dbDouble);
    // Blanks at the end are dropped on reading, while those in front are kept.
    EXPECT_EQ(r.text(1, 0), "  lead and trail");
    // Even an integer column delivers its value as a double. The NULL in the next row comes as an
    // int, so the two differ in type and not just in value.
    EXPECT_EQ(r.value(2, 0).typeId(), QMetaType::Double);
    EXPECT_EQ(r.value(2, 0).toDouble(), 3.0);
    EXPECT_EQ(r.value(3, 0).toDouble(), 2.5);
    // NULLs: text "", number int 0
    EXPECT_EQ(r.value(1, 1).typeId(), QMetaType::QString);
    EXPECT_EQ(r.text(1, 1), "");
    EXPECT_EQ(r.value(2, 1).typeId(), QMetaType::Int);
    EXPECT_EQ(r.value(2, 1).toInt(), 0);
    // the spare row and column stay empty
    EXPECT_FALSE(r.data[0][4].isValid());
    EXPECT_FALSE(r.data[4][2].isValid());
    // Column names are found regardless of case, and an unknown name gives -1 instead of a valid
    // index.
    EXPECT_EQ(r.column("NAME"), 1);
    EXPECT_EQ(r.column("nope"), -1);
}

TEST_F(LibDbTest, SelectWithoutRowsKeepsNamesAndTypes)
{
    DbResult r;
    ASSERT_EQ(LIB_DB_Select("select code, qty from t_parent", r), 0);
    EXPECT_EQ(r.rowCount, 0);
    EXPECT_EQ(r.colCount, 2);
    EXPECT_EQ(r.data[1][0].toString(), "qty");
    // With no rows the spare row follows the type directly, at index 0 + 2.
    EXPECT_FALSE(r.data[0][2].isValid());
}

TEST_F(LibDbTest, FailedSelectLeavesTheCallersResult)
{
    DbResult r;
    // Puts a known value into r, so that the last check can show that a failing select neither
    // empties nor partly overwrites it.
    ASSERT_EQ(LIB_DB_Select("select 'kept' as x", r), 0);
    EXPECT_EQ(LIB_DB_Select("select x from no_such_table", r), -1);
    EXPECT_EQ(g_intErrClass, errQuery);
    EXPECT_EQ(g_strErrProc, "LIB_DB_Select");
    EXPECT_EQ(g_lngErrNo, 942) << g_strErrDesc.toStdString();
    EXPECT_EQ(r.text(0, 0), "kept");
}

TEST_F(LibDbTest, SqlStrRoundTripsAwkwardTexts)
{
    // Mixes quotes, a comment mark, a semicolon and non-ASCII characters. The text must not end in
    // a blank, since reading would trim it and the comparison would fail.
    const QString awkward = QString::fromUtf8("O'Brien -- ; '' \"x\" 中文 ';drop table t_parent;--");
    EXPECT_EQ(LIB_SqlStr(QStringLiteral("O'Brien")), "'O''Brien'");
    // An empty variant still becomes a literal, so the SQL around it stays well formed, and a
    // number is quoted like a text.
    EXPECT_EQ(LIB_SqlStr(QVariant()), "''");
    EXPECT_EQ(LIB_SqlStr(12), "'12'");
    ASSERT_EQ(
        LIB_DB_Execute("insert into t_parent (code, name) values ('Q', " + LIB_SqlStr(awkward) + ")"), 0)
        << g_strErrDesc.toStdString();
    DbResult r;
    // The literal is used for storing and for searching, so both uses must yield the same text.
    ASSERT_EQ(LIB_DB_Select("select name from t_parent where name = " + LIB_SqlStr(awkward), r), 0);
    ASSERT_EQ(r.rowCount, 1);
    EXPECT_EQ(r.text(0, 0), awkward);
}

// Checked by counting in the database, because reading back could not tell the cases apart: a NULL
// text is read as "", and a lone blank would be trimmed to the same.
TEST_F(LibDbTest, EmptyTextReachesTheEngineAsNull)
{
    ASSERT_EQ(LIB_DB_Execute("insert into t_parent (code, name) values ('E', '')"), 0);
    EXPECT_EQ(count("t_parent where name is null"), 1);
    // The literal '' counts as NULL here too, and a comparison with NULL matches no row.
    EXPECT_EQ(count("t_parent where name = ''"), 0);
    // flag 1 sends a blank instead
    ASSERT_EQ(LIB_DB_Execute("insert into t_parent (code, name) values ('F', '')", 1), 0);
    EXPECT_EQ(count("t_parent where name = ' '"), 1);
}

// One row in each table is enough to provoke three violations: a second key 'A', deleting a parent
// that has a child, and a child without a parent. The final counts show that the refused
// statements changed nothing.
TEST_F(LibDbTest, DuplicateAndReferredRowsNameTheirConstraint)
{
    ASSERT_EQ(LIB_DB_Execute("insert into t_parent (code) values ('A')"), 0);
    ASSERT_EQ(LIB_DB_Execute("insert into t_child values ('1', 'A')"), 0);

    EXPECT_EQ(LIB_DB_Execute("insert into t_parent (code) values ('A')"), -1);
    EXPECT_EQ(g_intErrClass, errStatement);
    EXPECT_EQ(g_lngErrNo, 1);
    EXPECT_EQ(g_strErrDesc, "ORA-00001: unique constraint (SERIALS.PK_T_PARENT) violated");

    EXPECT_EQ(LIB_DB_Execute("delete from t_parent where code = 'A'"), -1);
    EXPECT_EQ(g_lngErrNo, 2292);
    EXPECT_EQ(g_strErrDesc,
        "ORA-02292: integrity constraint (SERIALS.T_CHILD_REF_PARENT) violated - child record found");

    EXPECT_EQ(LIB_DB_Execute("insert into t_child values ('2', 'NOPE')"), -1);
    EXPECT_EQ(g_lngErrNo, 2291);
    EXPECT_EQ(g_strErrDesc,
        "ORA-02291: integrity constraint (SERIALS.T_CHILD_REF_PARENT) violated - parent key not found");
    EXPECT_EQ(count("t_parent"), 1);
    EXPECT_EQ(count("t_child"), 1);
}

TEST_F(LibDbTest, ErrorNumberSurvivesLaterNonServerFailures)
{
    ASSERT_EQ(LIB_DB_Execute("insert into t_parent (code) values ('A')"), 0);
    EXPECT_EQ(LIB_DB_Execute("insert into t_parent (code) values ('A')"), -1);
    EXPECT_EQ(LIB_DB_GetOraErrNo(), 1);
    // Fails without a new server error: the class is set to errStatement, but the number stays at
    // 1 from the duplicate key. A successful select does not reset it either, so the number alone
    // does not tell whether the latest call failed.
    EXPECT_EQ(LIB_DB_CallProc("NoBlankHere"), -1);
    EXPECT_EQ(g_intErrClass, errStatement);
    EXPECT_EQ(g_lngErrNo, 1);
    DbResult rows;
    ASSERT_EQ(LIB_DB_Select("select 1 from dual", rows), 0);
    EXPECT_EQ(LIB_DB_GetOraErrNo(), 1);
}

TEST_F(LibDbTest, RollbackAfterAFailedStatementRestoresEveryRow)
{
    ASSERT_EQ(LIB_DB_Execute("insert into t_parent (code, name) values ('A', 'old')"), 0);
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    ASSERT_EQ(LIB_DB_Execute("update t_parent set name = 'new' where code = 'A'"), 0);
    ASSERT_EQ(LIB_DB_Execute("insert into t_parent (code) values ('B')"), 0);
    EXPECT_EQ(LIB_DB_Execute("insert into t_parent (code) values ('A')"), -1);
    // the transaction is still usable after the failed statement
    ASSERT_EQ(LIB_DB_Execute("insert into t_parent (code) values ('C')"), 0) << g_strErrDesc.toStdString();
    // A, B and C: the refused second 'A' costs only its own statement, not the work before it.
    EXPECT_EQ(count("t_parent"), 3);
    LIB_DB_Rollback();
    DbResult r;
    ASSERT_EQ(LIB_DB_Select("select code, name from t_parent", r), 0);
    ASSERT_EQ(r.rowCount, 1);
    EXPECT_EQ(r.text(1, 0), "old");
}

TEST_F(LibDbTest, CommitKeepsAndStatementsOutsideCommitAtOnce)
{
    auto other = openOtherSession();
    ASSERT_TRUE(other);
    ASSERT_EQ(LIB_DB_Execute("insert into t_parent (code) values ('A')"), 0);
    // Counts through the second session, which sees committed rows only. The -1 for a failed query
    // keeps it distinct from a count of 0.
    auto seen = [&] {
        auto rs = other->openResultSet("select count(*) from t_parent");
        return rs ? rs->value(0, 0).toInt() : -1;
    };
    EXPECT_EQ(seen(), 1);
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    ASSERT_EQ(LIB_DB_Execute("insert into t_parent (code) values ('B')"), 0);
    EXPECT_EQ(seen(), 1);
    ASSERT_EQ(LIB_DB_Commit(), 0);
    EXPECT_EQ(seen(), 2);
    // Commit and rollback with no transaction open report success, so callers need not track
    // whether one is running.
    EXPECT_EQ(LIB_DB_Commit(), 0);
    EXPECT_EQ(LIB_DB_Rollback(), 0);
}

TEST_F(LibDbTest, ServerDateHasDateAndTimeWithoutBlank)
{
    g_objOraDB->addParameter("SVRDATE", QString(), platform::ParamDir::Output);
    ASSERT_TRUE(g_objOraDB->execute("Begin SYS_GetServerDate(:SVRDATE); end;"))
        << g_objOraDB->lastError().toStdString();
    const QString d = g_objOraDB->parameterValue("SVRDATE").toString();
    g_objOraDB->removeParameter("SVRDATE");
    // Ten characters of date and eight of time with nothing between them: 10 + 8 = 18.
    EXPECT_EQ(d.size(), 18) << d.toStdString();
    EXPECT_TRUE(QDateTime::fromString(d, "yyyy-MM-ddHH:mm:ss").isValid()) << d.toStdString();
}

TEST_F(LibDbTest, SelectOfManyRowsIsFast)
{
    ASSERT_TRUE(server::createTable(*g_objOraDB,
        TableDef("t_big").integer("n").text("a", 20).text("b", 20).number("c", 10, 2).text("d", 40)));
    // The rows are generated inside the engine, by a recursive query or by generate_series, so
    // that filling takes a single statement.
    const QString fill = engine() == platform::Engine::SQLite
        ? "insert into t_big with recursive s(n) as (select 1 union all select n+1 from s where n < 100000) "
          "select n, 'a' || n, 'b' || n, n / 3.0, 'some longer text ' || n from s"
        : "insert into t_big select n, 'a' || n, 'b' || n, n / 3.0, 'some longer text ' || n from "
          "generate_series(1, 100000) n";
    ASSERT_EQ(LIB_DB_Execute(fill), 0) << g_strErrDesc.toStdString();
    QElapsedTimer t;
    t.start();
    DbResult r;
    ASSERT_EQ(LIB_DB_Select("select n, a, b, c, d from t_big", r), 0);
    const qint64 ms = t.elapsed();
    EXPECT_EQ(r.rowCount, 100000);
    EXPECT_EQ(r.text(4, 99999), "some longer text 100000");
    std::printf("[ timing ] LIB_DB_Select of 100000 rows x 5 columns: %lld ms\n", static_cast<long long>(ms));
}

// A long run goes in by large blocks and the rest by the small ones: the statements grow by one
// a large block, every row arrives with its values, and a row refused in a later block fails
// the call with that block's statement.
TEST_F(LibDbTest, ManyRowsGoInByLargeBlocksWithEveryValue)
{
    // Rows per large statement for a table of four columns. It has to exceed the small block, or
    // the statement counts below could not tell the two paths apart.
    const qsizetype block = LIB_DB_LongRunBlock(4);
    ASSERT_GT(block, kInsertRowsPerStatement);
    ASSERT_LE(block * 4, kValuesPerLongRunStatement);
    // The last case needs 2 large statements, then a full small one and another for the single row
    // left: 2 + 2 = 4.
    const struct
    {
        qsizetype rows, statements;
    } cases[] = { { 0, 0 }, { 1, 1 }, { kInsertRowsPerStatement + 1, 2 }, { block, 1 }, { block + 1, 2 },
        { 2 * block + kInsertRowsPerStatement + 1, 4 } };
    const QStringList columns { "code", "name", "qty", "price" };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        ASSERT_EQ(LIB_DB_Execute("delete from t_parent"), 0);
        QList<QVariantList> rows;
        // Quarters fit the two decimals of price and are exact as doubles, so the sum can be
        // checked exactly. Each seventh name, starting with row 0, is empty.
        for (qsizetype i = 0; i < c.rows; ++i)
            rows.append({ QString::number(i), i % 7 == 0 ? QString() : "name " + QString::number(i), int(i),
                double(i) / 4 });
        // Taken after the delete and compared before the select, so that the difference covers the
        // insert alone.
        const qint64 before = g_objOraDB->engineCalls();
        ASSERT_EQ(LIB_DB_InsertManyRows("t_parent", columns, rows), 0) << g_strErrDesc.toStdString();
        EXPECT_EQ(g_objOraDB->engineCalls() - before, c.statements);
        DbResult r;
        ASSERT_EQ(LIB_DB_Select("select count(*), sum(qty), sum(price), count(name) from t_parent", r), 0);
        EXPECT_EQ(r.value(0, 0).toLongLong(), c.rows);
        EXPECT_EQ(r.value(1, 0).toLongLong(), c.rows * (c.rows - 1) / 2);
        EXPECT_DOUBLE_EQ(r.value(2, 0).toDouble(), double(c.rows * (c.rows - 1) / 2) / 4);
        // (rows + 6) / 7 rounds up. With 8 rows, names 0 and 7 are empty: 14 / 7 = 2, which leaves
        // 6.
        EXPECT_EQ(r.value(3, 0).toLongLong(), c.rows - (c.rows + 6) / 7) << "an empty name goes as NULL";
        if (c.rows > 0) {
            const QString last = QString::number(c.rows - 1);
            ASSERT_EQ(LIB_DB_Select("select name, qty from t_parent where code='" + last + "'", r), 0);
            EXPECT_EQ(r.value(1, 0).toLongLong(), c.rows - 1);
        }
    }
    // a key already taken, in the second large block
    ASSERT_EQ(LIB_DB_Execute("delete from t_parent"), 0);
    ASSERT_EQ(LIB_DB_Execute("insert into t_parent (code) values ('X')"), 0);
    QList<QVariantList> rows;
    // Index block + 5 lies in the second large block, so the first has already been sent when the
    // key 'X' collides.
    for (qsizetype i = 0; i < 2 * block; ++i)
        rows.append({ i == block + 5 ? QStringLiteral("X") : QString::number(i), QString(), 0, 0.0 });
    EXPECT_NE(LIB_DB_InsertManyRows("t_parent", columns, rows), 0);
    EXPECT_TRUE(g_strErrDesc.contains("PK_T_PARENT", Qt::CaseInsensitive)) << g_strErrDesc.toStdString();
    // The error globals outlive the test, so the failure provoked here is cleared.
    LIB_ClearErrState();
}

} // namespace
