/*
 * Checks, against a real database, the rows written by LIB_WriteOperLog to LOG_DETL and by
 * LIB_AddWorkQty to wkr_job_qty. Worker, station and location are not passed in but come from the
 * current login state, which the fixture sets together with the global location list g_varAllLoca.
 * The tests write through these calls and read back with plain SELECTs, covering quoting, cutting
 * to column width, adding up, transactions and refusals.
 */
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "foundation/OperLog.h"
#include "foundation/ServerDate.h"
#include "support/DbFixture.h"

#include <QStringList>

namespace {

// A text table of the given columns and rows, as a query leaves it.
DbResult textTable(const QStringList &columns, const QList<QStringList> &rows)
{
    // Cells are laid out by column: name in cell 0, type in cell 1, rows from cell 2 on. One
    // column and one cell per column are allocated beyond what is filled.
    DbResult t;
    t.rowCount = int(rows.size());
    t.colCount = int(columns.size());
    t.data.resize(t.colCount + 1);
    for (auto &col : t.data)
        col.resize(t.rowCount + 3);
    for (int c = 0; c < t.colCount; ++c) {
        t.data[c][0] = columns[c];
        t.data[c][1] = int(dbText);
        // value(c) yields an empty text when a row has fewer entries than there are columns, so
        // short rows do not read out of range.
        for (int r = 0; r < t.rowCount; ++r)
            t.data[c][r + 2] = rows[r].value(c);
    }
    return t;
}

class OperLogTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Starts from the current state and changes three fields, so the rest of it stays as it
        // was. The values contain single quotes on purpose, as they end up in SQL text.
        LoginState s = LIB_CurrentLoginState();
        s.userNo = QStringLiteral("O'NEIL");
        s.station = QStringLiteral("PC-'7'");
        s.location = QStringLiteral("QK01");
        login = std::make_unique<LoginStateScope>(s);
        // Kept so that TearDown can put the global back for tests that use another list.
        savedLoca = g_varAllLoca;
        g_varAllLoca
            = textTable({ "location", "location_name" }, { { "QK00", "总馆" }, { "QK01", "期刊'阅览室" } });
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the list and the login are put back before the base
        // fixture is torn down.
        g_varAllLoca = savedLoca;
        login.reset();
        DbTest::TearDown();
    }

    std::unique_ptr<LoginStateScope> login;
    DbResult savedLoca;
};

TEST_F(OperLogTest, LogRowKeepsEveryTextAndTheServerDate)
{
    // Server time is read before and after the write, and the stamp of the row must lie between
    // the two. The server's clock is used on both sides, so the clock of the test machine does not
    // matter.
    const QString before = LIB_GetServerDate();
    ASSERT_EQ(LIB_WriteOperLog("50017", "0000000123", "P'01", "", "书名'甲'", "2024-01", "a''b"), 0)
        << g_strErrDesc.toStdString();
    const QString after = LIB_GetServerDate();
    DbResult r;
    ASSERT_EQ(
        LIB_DB_Select("SELECT LOG_DATE, LOG_TIME, LOG_TYPE, WKR_NO, COMPUTER, LOCATION_NAME, MARC_REC_NO, "
                      "PROP_NO, CERT_ID, DATA1, DATA2, DATA3 FROM LOG_DETL",
            r),
        0);
    ASSERT_EQ(r.rowCount, 1);
    // Lists the columns from LOG_TYPE on, in the order of the SELECT. Location code QK01 is
    // expected as its name from the list, and "a''b" comes back with both quotes.
    const QStringList expected { "50017", "O'NEIL", "PC-'7'", "期刊'阅览室", "0000000123", "P'01", "",
        "书名'甲'", "2024-01", "a''b" };
    // The offset of 2 skips LOG_DATE and LOG_TIME, which are checked by the stamp.
    for (int c = 0; c < expected.size(); ++c)
        EXPECT_EQ(r.text(c + 2, 0), expected[c]) << "column " << c + 2;
    // stamped with the server's clock: date "yyyy-mm-dd", time "hh:mm:ss"
    const QString stamp = r.text(0, 0) + r.text(1, 0);
    EXPECT_EQ(r.text(0, 0).size(), 10);
    EXPECT_EQ(r.text(1, 0).size(), 8);
    // Comparing as text works because date and time have a fixed width and run from the largest
    // unit to the smallest.
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    // an absent text is stored as NULL, as the old server did with ''
    ASSERT_EQ(LIB_DB_Select("SELECT count(*) FROM LOG_DETL WHERE CERT_ID IS NULL", r), 0);
    // Reading CERT_ID as text gives "" above, so only IS NULL proves how it was stored.
    EXPECT_EQ(r.value(0, 0).toInt(), 1);
}

// Whatever a text carries, the row is written: each text longer than its column is cut to it.
TEST_F(OperLogTest, TextsLongerThanTheirColumnsAreCutToThem)
{
    // Characters outside the basic plane count one each, as the server counts them.
    const QString wide = QString::fromUcs4(U"\U00020000");
    LoginState s = LIB_CurrentLoginState();
    s.userNo = QString(30, u'W');
    // Makes 103 characters. The first 100 must stay, and the hundredth is the wide one, which
    // takes two UTF-16 units in a QString. Cutting at 100 units would split it in half.
    s.station = QString(99, u'S') + wide + QStringLiteral("XYZ");
    // Laid over the login of the fixture and gone at the end of the test, before TearDown runs.
    LoginStateScope scope(s);
    ASSERT_EQ(LIB_WriteOperLog(QStringLiteral("5004242"), QString(101, u'R'), QString(150, u'期'), QString(),
                  QString(1001, u'a'), QStringLiteral("short"), wide.repeated(2000)),
        0)
        << g_strErrDesc.toStdString();
    DbResult r;
    ASSERT_EQ(
        LIB_DB_Select(
            "SELECT LOG_TYPE, WKR_NO, COMPUTER, MARC_REC_NO, PROP_NO, DATA1, DATA2, DATA3 FROM LOG_DETL", r),
        0);
    ASSERT_EQ(r.rowCount, 1);
    // Shows the widths: 5 for LOG_TYPE, 20 for WKR_NO, 100 for COMPUTER, MARC_REC_NO and PROP_NO,
    // and 1000 for the data texts. The last value is 1000 characters but 2000 units of a QString.
    const QString expected[] = { "50042", QString(20, u'W'), QString(99, u'S') + wide, QString(100, u'R'),
        QString(100, u'期'), QString(1000, u'a'), "short", wide.repeated(1000) };
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(r.text(c, 0), expected[c]) << "column " << c;
}

// The code stands in for a name that cannot be found, so the row is still written and the place is
// not lost.
TEST_F(OperLogTest, LocationNotInTheListIsLoggedByItsCode)
{
    LoginState s = LIB_CurrentLoginState();
    s.location = QStringLiteral("XX9");
    LoginStateScope other(s);
    ASSERT_EQ(LIB_WriteOperLog("60042"), 0);
    DbResult r;
    ASSERT_EQ(LIB_DB_Select("SELECT LOCATION_NAME, MARC_REC_NO FROM LOG_DETL", r), 0);
    ASSERT_EQ(r.rowCount, 1);
    EXPECT_EQ(r.text(0, 0), "XX9");
    EXPECT_EQ(r.text(1, 0), "");
}

// Neither call commits by itself. After the rollback both tables are empty; after the commit each
// holds one row, so the sum is 2.
TEST_F(OperLogTest, RowsGoWithTheCallersTransaction)
{
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    ASSERT_EQ(LIB_WriteOperLog("50018", "1"), 0);
    ASSERT_EQ(LIB_AddWorkQty("502", 1, 1, 10), 0);
    LIB_DB_Rollback();
    DbResult r;
    ASSERT_EQ(LIB_DB_Select(
                  "SELECT (SELECT count(*) FROM LOG_DETL) + (SELECT count(*) FROM wkr_job_qty) FROM dual", r),
        0);
    EXPECT_EQ(r.value(0, 0).toInt(), 0);

    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    ASSERT_EQ(LIB_WriteOperLog("50018", "1"), 0);
    ASSERT_EQ(LIB_AddWorkQty("502", 1, 1, 10), 0);
    ASSERT_EQ(LIB_DB_Commit(), 0);
    ASSERT_EQ(LIB_DB_Select(
                  "SELECT (SELECT count(*) FROM LOG_DETL) + (SELECT count(*) FROM wkr_job_qty) FROM dual", r),
        0);
    EXPECT_EQ(r.value(0, 0).toInt(), 2);
}

// Calls for the same worker, job and day add to one row. For 505 the titles give 1 + 1 + 0 = 2,
// the copies 2 + 3 - 1 = 4 and the amount 12.5 + 0.25 - 2.75 = 10. Job 507 keeps a row of its own.
TEST_F(OperLogTest, WorkloadAddsToTheDaysRowOfWorkerAndJob)
{
    struct Call
    {
        const char *job;
        int titles, copies;
        double amount;
    } calls[] = {
        { "505", 1, 2, 12.5 }, { "505", 1, 3, 0.25 }, { "507", 2, 2, 0 },
        { "505", 0, -1, -2.75 }, // an undo takes away
    };
    for (const Call &c : calls)
        ASSERT_EQ(LIB_AddWorkQty(c.job, c.titles, c.copies, c.amount), 0) << g_strErrDesc.toStdString();
    DbResult r;
    // The sort order matters: the rows are compared by position with the expected list, 505 before
    // 507.
    ASSERT_EQ(LIB_DB_Select("SELECT wkr_no_f, job_type, oper_date, kind, volume, amount FROM wkr_job_qty "
                            "ORDER BY job_type",
                  r),
        0);
    ASSERT_EQ(r.rowCount, 2);
    // The first ten characters are the date, which is what oper_date holds.
    const QString today = LIB_GetServerDate().left(10);
    struct Row
    {
        const char *job;
        int kind, volume;
        double amount;
    } expected[] = { { "505", 2, 4, 10.0 }, { "507", 2, 2, 0.0 } };
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(r.text(0, i), "O'NEIL");
        EXPECT_EQ(r.text(1, i), expected[i].job);
        EXPECT_EQ(r.text(2, i), today);
        EXPECT_EQ(r.value(3, i).toInt(), expected[i].kind) << expected[i].job;
        EXPECT_EQ(r.value(4, i).toInt(), expected[i].volume) << expected[i].job;
        EXPECT_DOUBLE_EQ(r.value(5, i).toDouble(), expected[i].amount) << expected[i].job;
    }
}

TEST_F(OperLogTest, OtherWorkerAndOtherDayStartRowsOfTheirOwn)
{
    ASSERT_EQ(LIB_AddWorkQty("505", 1, 1, 1), 0);
    // Moves the first row to another day, so the next call for the same worker and job finds no
    // row for today and starts a new one.
    ASSERT_EQ(LIB_DB_Execute("UPDATE wkr_job_qty SET oper_date = '2000-01-01'"), 0);
    ASSERT_EQ(LIB_AddWorkQty("505", 1, 1, 1), 0);
    LoginState s = LIB_CurrentLoginState();
    s.userNo = QStringLiteral("W2");
    LoginStateScope other(s);
    ASSERT_EQ(LIB_AddWorkQty("505", 1, 1, 1), 0);
    DbResult r;
    ASSERT_EQ(LIB_DB_Select("SELECT count(*), sum(kind) FROM wkr_job_qty", r), 0);
    // Three rows whose titles sum to 3 mean one title in each. Had two calls shared a row, the sum
    // would still be 3 but the count lower, so both are checked.
    EXPECT_EQ(r.value(0, 0).toInt(), 3);
    EXPECT_EQ(r.value(1, 0).toInt(), 3);
}

TEST_F(OperLogTest, RefusedCallsFailAsStatements)
{
    // the server refuses a workload row without a job: nothing is written
    EXPECT_EQ(LIB_AddWorkQty("", 1, 1, 1), -1);
    // The error globals are read before the next call, which fails as well.
    EXPECT_EQ(g_intErrClass, errStatement);
    EXPECT_EQ(g_strErrProc, "LIB_DB_CallProc");
    // A log row needs its type, just as a workload row needs its job.
    EXPECT_EQ(LIB_WriteOperLog(""), -1);
    DbResult r;
    ASSERT_EQ(LIB_DB_Select(
                  "SELECT (SELECT count(*) FROM LOG_DETL) + (SELECT count(*) FROM wkr_job_qty) FROM dual", r),
        0);
    EXPECT_EQ(r.value(0, 0).toInt(), 0);
}

} // namespace
