// The handover of many rows in one command: what it costs in statements whatever the number of
// rows, and a failure after the copies have moved that leaves every table as it was.

#include "HandoverTestData.h"

#include "foundation/OperLog.h"
#include "server/Catalog.h"
#include "support/CallerTransaction.h"

namespace {

using namespace handovertest;

// Runs intMoveTransCopies on rows built by the fixture, without the window, and compares what the
// database holds before and after. SetUp sends one title whose subscriber has one copy at D1 and
// one at D2. waitingRows adds issues with waiting copies to it and returns the matching rows; row
// and copy are made in the same loop because their identifiers have to agree. tables writes
// copies, log and workload as one text, so that an undone handover shows as an equal text.
class HandoverMove : public HandoverDb
{
protected:
    void SetUp() override
    {
        HandoverDb::SetUp();
        line.no = QStringLiteral("A1");
        line.title = QStringLiteral("现刊甲");
        line.issn = QStringLiteral("1111-1111");
        line.subscribers = { { QStringLiteral("L1"), 2,
            { { QStringLiteral("D1"), QStringLiteral("K-7"), 1 },
                { QStringLiteral("D2"), QStringLiteral("K-8"), 1 } } } };
        recNo = addSentTitle(line);
    }

    // count issues, each with a waiting copy at D1 and one at D2: a grid row per issue and place.
    QVector<TransRow> waitingRows(int count)
    {
        QVector<TransRow> rows;
        for (int i = 1; i <= count; ++i) {
            const QString issue = addIssue(line, QStringLiteral("12"), QString::number(i));
            for (const char *place : { "D1", "D2" }) {
                // State 0 is a waiting copy. Each place gets a single one, so the number of copies
                // moved equals the number of rows: 5 issues give 10 of each.
                addCopies(issue, { copyOf(1, "0", "2024-03-01 10:00:00", "", place) });
                TransRow row;
                row.PeriId = issue;
                row.Location = QStringLiteral("L1");
                row.DisLocation = QString::fromLatin1(place);
                row.Copies = 1;
                row.Cover = QStringLiteral("12卷%1期").arg(i);
                row.MarcNo = recNo;
                row.AsordNo = line.no;
                row.PublCode = line.publ;
                row.OrdYear = line.year;
                rows << row;
            }
        }
        return rows;
    }

    // Every copy, log row and workload row, as text.
    static QString tables()
    {
        // The order by clauses make the text repeatable. The pattern 5003% takes in both the
        // handovers (50030) and the take-backs (50031), and the "--" line keeps the rows of one
        // table apart from the next.
        QString out;
        for (const char *sql :
            { "select peri_id, location, dis_location, item_no, item_stat, conn_date from "
              "m_peri_item order by 1, 2, 3, 4",
                "select LOG_TYPE, MARC_REC_NO, DATA1, DATA2, DATA3 from LOG_DETL where LOG_TYPE like '5003%' "
                "order by 1, 5, 4",
                "select job_type, kind, volume from wkr_job_qty order by 1" }) {
            DbResult r;
            // A failed select has to be reported here, or two failed readings would compare as
            // equal.
            EXPECT_EQ(LIB_DB_Select(QString::fromLatin1(sql), r), 0) << g_strErrDesc.toStdString();
            for (int i = 0; i < r.rowCount; ++i) {
                QStringList cells;
                for (int c = 0; c < r.colCount; ++c)
                    cells << r.text(c, i);
                out += cells.join(u'|') + u'\n';
            }
            out += QStringLiteral("--\n");
        }
        return out;
    }

    checkintest::Title line;
    QString recNo;
};

TEST_F(HandoverMove, TenRowsAndAHundredRowsCostTheSameStatements)
{
    const QVector<TransRow> few = waitingRows(5);
    const QVector<TransRow> many = waitingRows(50);
    ASSERT_EQ(few.size(), 10);
    ASSERT_EQ(many.size(), 100);
    // The first index is the run, the second the direction: takeBack used as a number, 0 for the
    // handover and 1 for the take-back.
    qint64 cost[2][2] = {};
    const QVector<TransRow> *runs[2] = { &few, &many };
    // The handover comes first in each run because the take-back needs the copies that it has just
    // handed over.
    for (int k = 0; k < 2; ++k)
        for (bool takeBack : { false, true }) {
            TransOutcome out;
            // The counter is read right before and right after the call, so the queries that the
            // checks make later stay out of the cost.
            const qint64 before = g_objOraDB->engineCalls();
            ASSERT_EQ(intMoveTransCopies(*runs[k], takeBack, out), 0) << g_strErrDesc.toStdString();
            cost[k][takeBack] = g_objOraDB->engineCalls() - before;
            EXPECT_EQ(out.Moved, runs[k]->size());
            EXPECT_EQ(out.Rows, runs[k]->size());
            EXPECT_EQ(out.NotMoved, 0);
        }
    // With even one statement per row the larger run would cost at least 90 more than the smaller
    // one.
    EXPECT_EQ(cost[1][0], cost[0][0]) << "a handover of 100 rows against one of 10";
    EXPECT_EQ(cost[1][1], cost[0][1]) << "a take-back of 100 rows against one of 10";
    // 10 and 100 rows make 110 log rows in each direction. The workload still reads 110/110 after
    // the take-backs, so they add nothing to job type 507.
    EXPECT_EQ(countOnSession(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50030'")), 110);
    EXPECT_EQ(countOnSession(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50031'")), 110);
    EXPECT_EQ(workload(QStringLiteral("507")), QStringLiteral("110/110"));
}

TEST_F(HandoverMove, AFailureAfterTheCopiesMovedLeavesEveryTableAsItWas)
{
    const QVector<TransRow> rows = waitingRows(6);
    // a handed-over copy for the take-back, and an earlier log row that stays
    const QString handed = addIssue(line, QStringLiteral("12"), QStringLiteral("99"));
    addCopies(handed, { copyOf(1, "1", "2024-03-01 10:00:00", "2024-03-05") });
    // Borrowed from the waiting rows for its title and order fields, then pointed at the issue
    // whose copy is already handed over.
    TransRow back = rows.first();
    back.PeriId = handed;
    back.DisLocation = QStringLiteral("D1");
    ASSERT_EQ(LIB_WriteOperLog(QStringLiteral("50030"), recNo), 0);
    const struct
    {
        const char *what;
        const char *procedure;
        bool takeBack;
    } cases[] = {
        { "the log rows of a handover refused", "xt_log_detl_rows", false },
        { "the workload of a handover refused", "XT_wkr_job_qty", false },
        { "the log rows of a take-back refused", "xt_log_detl_rows", true },
    };
    for (const auto &c : cases) {
        // Copied out of the catalog, since registering the refusing version under the same name
        // and argument count replaces the entry.
        const server::Procedure original
            = *server::Catalog::instance().findProcedure(QString::fromLatin1(c.procedure));
        // Puts the real procedure back when the loop body is left, whichever way, so that neither
        // the next case nor a later test meets the refusing one. It is set up before the
        // replacement is registered.
        struct Restore
        {
            server::Procedure p;
            ~Restore() { server::Catalog::instance().procedure(p.name, p.argCount, p.fn, p.oneStatement); }
        } restore { original };
        server::Catalog::instance().procedure(original.name, original.argCount,
            [](server::ProcContext &call) { return call.fail(20999, QStringLiteral("refused")); });
        const QString before = tables();
        TransOutcome out;
        // A value that no handover produces, so an outcome left alone can be told from one reset
        // to 0.
        out.Moved = -7;
        EXPECT_NE(intMoveTransCopies(c.takeBack ? QVector<TransRow> { back } : rows, c.takeBack, out), 0)
            << c.what;
        EXPECT_EQ(tables(), before) << c.what;
        EXPECT_EQ(out.Moved, -7) << c.what << ": the outcome is left alone";
        EXPECT_FALSE(g_objOraDB->inTransaction()) << c.what;
    }
}

// A long run, more rows than the log rows go in by at a time on SQLite: each row's texts as
// the handover made them, every row stamped by the same reading of the clock, the empty texts
// stored as NULL.
TEST_F(HandoverMove, ALongRunLogsEveryRowsTextsWithOneStamp)
{
    const QVector<TransRow> rows = waitingRows(300);
    ASSERT_EQ(rows.size(), 600);
    TransOutcome out;
    ASSERT_EQ(intMoveTransCopies(rows, false, out), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(out.Moved, 600);
    QStringList expected;
    for (const TransRow &row : rows) {
        const QStringList v = LIB_TransLogValues(row);
        expected << QStringList { v[0], v[3], v[4], v[5] }.join(u'|');
    }
    // Both lists are sorted because the order in which the log rows are read is not part of what
    // is checked.
    expected.sort();
    QStringList logged = logRows(QStringLiteral("50030"));
    logged.sort();
    EXPECT_EQ(logged, expected);
    // One distinct date and time over 600 rows: a clock read anew for each row could pass into the
    // next second during the run.
    EXPECT_EQ(countOnSession(QStringLiteral("select count(distinct LOG_DATE || LOG_TIME) from LOG_DETL where "
                                            "LOG_TYPE='50030'")),
        1);
    EXPECT_EQ(countOnSession(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50030' and PROP_NO "
                                            "is null and CERT_ID is null and WKR_NO is not null")),
        600);
    EXPECT_EQ(workload(QStringLiteral("507")), QStringLiteral("600/600"));
}

// The last log row of a long run refused by the database: the rows written before it, the
// copies and the workload are undone with it.
TEST_F(HandoverMove, ALogRowRefusedLateInALongRunLeavesEveryTableAsItWas)
{
    const QVector<TransRow> rows = waitingRows(300);
    // LIB_SqlStr makes the text an SQL literal, quotes included, because the trigger conditions
    // below take it in without quotes of their own.
    const QString last = LIB_SqlStr(LIB_TransLogValues(rows.last()).at(5));
    if (onPostgres()) {
        // A PostgreSQL trigger can only call a function, so the refusal is created as one first;
        // SQLite takes the body inside the trigger.
        exec(QStringLiteral("CREATE FUNCTION t_refuse_log() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                            "'log refused'; END $$ LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER t_refuse_log BEFORE INSERT ON LOG_DETL FOR EACH ROW WHEN "
                            "(NEW.DATA3=%1) EXECUTE FUNCTION t_refuse_log()")
                 .arg(last));
    } else {
        // RAISE(ABORT) undoes only the statement it stops and leaves the transaction open, so on
        // SQLite the earlier log rows and the moved copies go back only if the handover itself
        // rolls back.
        exec(QStringLiteral("CREATE TRIGGER t_refuse_log BEFORE INSERT ON LOG_DETL WHEN NEW.DATA3=%1 BEGIN "
                            "SELECT RAISE(ABORT, 'log refused'); END")
                 .arg(last));
    }
    const QString before = tables();
    TransOutcome out;
    EXPECT_NE(intMoveTransCopies(rows, false, out), 0);
    EXPECT_TRUE(LIB_ErrorPending());
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(out.Moved, 0);
    EXPECT_FALSE(g_objOraDB->inTransaction());
    // The failure was expected; its error state is cleared so that it does not reach whatever runs
    // next.
    LIB_ClearErrState();
}

} // namespace
