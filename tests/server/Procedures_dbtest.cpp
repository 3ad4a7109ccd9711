/*
 * Registers three small procedures in the catalogue and calls them by text, by values and through
 * the connection itself, to pin how arguments, NULL, outputs and errors pass between caller and
 * procedure. SetUp creates the t_note table they write to, and the tests read it back to see which
 * rows survived. The error globals are shared by all calls, so the loops that check them clear
 * them before each case.
 */
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "server/Catalog.h"
#include "server/Schema.h"
#include "support/DbFixture.h"

using server::ProcContext;
using server::TableDef;

namespace {

class ProcTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(server::createTable(*g_objOraDB,
            TableDef("t_note").text("id", 10).text("body", 100).primaryKey("PK_T_NOTE", { "id" })));
        // The catalogue is one shared instance, so the same three names are registered again
        // before each test.
        auto &c = server::Catalog::instance();
        // Inserts two rows: the first from its arguments, the second with a suffix.
        c.procedure("T_Insert_Two", 2, [](ProcContext &p) {
            // A null argument has to be spliced in as the bare word NULL; inside quotes it would
            // be stored as a text.
            const QString body = p.isNull(1) ? "NULL" : LIB_SqlStr(p.text(1));
            // Called with 'A' this stores the rows A and Ab. A failed first insert stops the
            // second and its false result makes the whole call fail.
            return p.exec("insert into t_note values (" + LIB_SqlStr(p.text(0)) + ", " + body + ")")
                && p.exec("insert into t_note values (" + LIB_SqlStr(p.text(0) + "b") + ", 'second')");
        });
        // The insert succeeds before the refusal, so a test can tell whether the row was taken
        // back.
        c.procedure("T_Fail_After_Insert", 1, [](ProcContext &p) {
            return p.exec("insert into t_note values (" + LIB_SqlStr(p.text(0)) + ", 'x')")
                && p.fail(20001, "refused by the rule");
        });
        c.procedure("T_Echo", 2, [](ProcContext &p) {
            // Parameters count from 0, so this fills the second one: 'hi' comes back as hi! there.
            p.setOutput(1, p.text(0) + "!");
            return true;
        });
    }

    int rows()
    {
        DbResult r;
        // EXPECT is needed here, since a fatal gtest check may only stand in a function that
        // returns void.
        EXPECT_EQ(LIB_DB_Select("select count(*) from t_note", r), 0);
        return r.value(0, 0).toInt();
    }
};

TEST_F(ProcTest, CallRunsTheProcedureWithItsArguments)
{
    // The lower-case name still finds T_Insert_Two, and the doubled quote reaches the procedure as
    // a single one.
    ASSERT_EQ(LIB_DB_CallProc("t_insert_two 'A', 'it''s'"), 0) << g_strErrDesc.toStdString();
    DbResult r;
    ASSERT_EQ(LIB_DB_Select("select id, body from t_note order by id", r), 0);
    ASSERT_EQ(r.rowCount, 2);
    EXPECT_EQ(r.text(1, 0), "it's");
    EXPECT_EQ(r.text(0, 1), "Ab");
}

TEST_F(ProcTest, EmptyArgumentIsNullAndFlagOneSendsABlank)
{
    // Both calls pass '' as the body. Without the flag it arrives as NULL, so row A has a null
    // body; with flag 1 it arrives as one blank, so row B matches ' '. The suffixed rows hold
    // 'second' and match neither query.
    ASSERT_EQ(LIB_DB_CallProc("T_Insert_Two 'A', ''"), 0);
    ASSERT_EQ(LIB_DB_CallProc("T_Insert_Two 'B', ''", 1), 0);
    DbResult r;
    ASSERT_EQ(LIB_DB_Select("select id from t_note where body is null", r), 0);
    ASSERT_EQ(r.rowCount, 1);
    EXPECT_EQ(r.text(0, 0), "A");
    ASSERT_EQ(LIB_DB_Select("select id from t_note where body = ' '", r), 0);
    ASSERT_EQ(r.rowCount, 1);
    EXPECT_EQ(r.text(0, 0), "B");
}

TEST_F(ProcTest, BadCallsFailAsStatementsAndChangeNothing)
{
    struct Case
    {
        const char *call;
        const char *inText;
    };
    const Case cases[] = {
        { "T_Insert_Two 'A', 'unclosed", "PLS-00103" },
        { "T_Insert_Two 'A', bogus", "PLS-00103" },
        { "T_Insert_Two 'A'", "PLS-00306" },
        { "T_Insert_Two 'A', 'b', 'c'", "PLS-00306" },
        { "No_Such_Proc 'A'", "PLS-00201" },
        { "T_Insert_Two 'A', 'b'); delete from t_note; --", "PLS-00103" },
        { "T_Insert_Two 'A', -inf", "PLS-00103" },
        { "T_Insert_Two 'A', 1e300", "PLS-00103" },
    };
    // This row would vanish if the case that carries a delete were run as SQL, and a half-done
    // insert would add another, so a count of 1 rules out both.
    ASSERT_EQ(LIB_DB_Execute("insert into t_note values ('keep', 'x')"), 0);
    for (const Case &c : cases) {
        LIB_ClearErrState();
        EXPECT_EQ(LIB_DB_CallProc(QString::fromUtf8(c.call)), -1) << c.call;
        EXPECT_EQ(g_intErrClass, errStatement) << c.call;
        // The number is the same for all the cases; the PLS code in the text tells a syntax error
        // from a wrong argument count or an unknown name.
        EXPECT_EQ(g_lngErrNo, 6550) << c.call;
        EXPECT_EQ(g_strErrProc, "LIB_DB_CallProc");
        EXPECT_TRUE(g_strErrDesc.contains(c.inText)) << c.call << ": " << g_strErrDesc.toStdString();
        EXPECT_EQ(rows(), 1) << c.call;
    }
    // A bare name is a call with no arguments, which is too few for a procedure of two.
    EXPECT_EQ(LIB_DB_CallProc("T_Insert_Two"), -1);
    EXPECT_EQ(g_intErrClass, errStatement);
}

TEST_F(ProcTest, FailingProcedureUndoesItsOwnWorkOnly)
{
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    ASSERT_EQ(LIB_DB_Execute("insert into t_note values ('before', 'x')"), 0);
    EXPECT_EQ(LIB_DB_CallProc("T_Fail_After_Insert 'inside'"), -1);
    EXPECT_EQ(g_lngErrNo, 20001);
    EXPECT_EQ(g_strErrDesc, "ORA-20001: refused by the rule");
    // a constraint error inside a procedure passes through with its name
    ASSERT_EQ(LIB_DB_CallProc("T_Insert_Two 'C', 'x'"), 0);
    EXPECT_EQ(LIB_DB_CallProc("T_Insert_Two 'C', 'x'"), -1);
    // Error 1 is the unique-key violation. It keeps its own number instead of becoming a 6550, so
    // callers can still recognise a duplicate.
    EXPECT_EQ(g_lngErrNo, 1);
    EXPECT_TRUE(g_strErrDesc.contains("(SERIALS.PK_T_NOTE)")) << g_strErrDesc.toStdString();
    // The three rows are before, C and Cb. The row inside went with its failed call, and the
    // repeated C call added nothing.
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(LIB_DB_Commit(), 0);
    EXPECT_EQ(rows(), 3);
    // outside a transaction a failing call leaves nothing either
    EXPECT_EQ(LIB_DB_CallProc("T_Fail_After_Insert 'alone'"), -1);
    EXPECT_EQ(rows(), 3);
}

TEST_F(ProcTest, OutputParameterReceivesTheValue)
{
    // The placeholder is declared as an output before the block runs, and its value is read back
    // under the same name afterwards.
    g_objOraDB->addParameter("RESULT", QString(), platform::ParamDir::Output);
    ASSERT_TRUE(g_objOraDB->execute("Begin T_Echo('hi', :RESULT); end;"))
        << g_objOraDB->lastError().toStdString();
    EXPECT_EQ(g_objOraDB->parameterValue("RESULT").toString(), "hi!");
    // Without the parameter the same block refers to a variable that is not bound, which is what
    // ORA-01008 reports.
    g_objOraDB->removeParameter("RESULT");
    EXPECT_FALSE(g_objOraDB->execute("Begin T_Echo('hi', :RESULT); end;"));
    EXPECT_TRUE(g_objOraDB->lastServerError().startsWith("ORA-01008"))
        << g_objOraDB->lastServerError().toStdString();
}

TEST_F(ProcTest, CallWithValuesTakesEveryTextAsItIs)
{
    // Texts that a call text would have to quote, and an empty one that is NULL.
    const QStringList bodies = { "it's", "a,b)", "'); delete from t_note; --", "行\n2", "" };
    for (int i = 0; i < bodies.size(); ++i) {
        // The index serves as the id, which keeps the keys distinct and the rows in step with
        // bodies. Ids sort as texts, so this holds only up to ten bodies: 10 would come before 2.
        QVector<QVariant> args { QString::number(i), bodies[i] };
        ASSERT_EQ(LIB_DB_CallProcValues("t_insert_two", args), 0) << g_strErrDesc.toStdString();
    }
    DbResult r;
    // The case column tells NULL from an empty text, and the filter leaves out the suffixed second
    // rows, so one row per body remains.
    ASSERT_EQ(LIB_DB_Select("select id, body, case when body is null then 1 else 0 end from t_note "
                            "where id not like '%b' order by id",
                  r),
        0);
    ASSERT_EQ(r.rowCount, bodies.size());
    for (int i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(r.text(1, i), bodies[i]);
        EXPECT_EQ(r.value(2, i).toInt(), bodies[i].isEmpty() ? 1 : 0) << i;
    }
    // The null second value is the slot for the output. The result is written into the caller's
    // own vector, so a variable has to be passed.
    QVector<QVariant> echo { QStringLiteral("hi"), QVariant() };
    ASSERT_EQ(LIB_DB_CallProcValues("T_Echo", echo), 0);
    EXPECT_EQ(echo.value(1).toString(), "hi!");
}

TEST_F(ProcTest, CallWithValuesFailsAsACallTextWould)
{
    struct Case
    {
        const char *name;
        QVector<QVariant> args;
        long errNo;
        const char *inText;
        const char *sent; // the call as the error report shows it
    };
    // The report shows values as literals: it's appears as 'it''s', and a null QVariant as NULL
    // without quotes.
    const Case cases[] = {
        { "No_Such_Proc", { "A" }, 6550, "PLS-00201", "Begin No_Such_Proc('A'); end;" },
        { "T_Insert_Two", { "A" }, 6550, "PLS-00306", "Begin T_Insert_Two('A'); end;" },
        { "T_Fail_After_Insert", { "it's" }, 20001, "refused by the rule",
            "Begin T_Fail_After_Insert('it''s'); end;" },
        { "T_Insert_Two", { "keep", QVariant() }, 1, "(SERIALS.PK_T_NOTE)",
            "Begin T_Insert_Two('keep',NULL); end;" },
    };
    // The last case runs into this row on its first insert.
    ASSERT_EQ(LIB_DB_Execute("insert into t_note values ('keep', 'x')"), 0);
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    ASSERT_EQ(LIB_DB_Execute("insert into t_note values ('before', 'x')"), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LIB_ClearErrState();
        // The call can write outputs into its vector, so it gets a copy of the const case.
        QVector<QVariant> args = c.args;
        EXPECT_EQ(LIB_DB_CallProcValues(c.name, args), -1);
        EXPECT_EQ(g_intErrClass, errStatement);
        EXPECT_EQ(g_lngErrNo, c.errNo);
        EXPECT_TRUE(g_strErrDesc.contains(c.inText)) << g_strErrDesc.toStdString();
        EXPECT_EQ(g_strErrSql, c.sent);
    }
    // Each failure took back its own rows only: the caller's transaction goes on.
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(LIB_DB_Commit(), 0);
    EXPECT_EQ(rows(), 2);
}

} // namespace
