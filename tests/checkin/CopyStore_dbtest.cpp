// The copies of an issue at a distribution place: check-in fills the place up to its quota
// with numbers after the highest one, undo takes out exactly the copies still on the shelf,
// both inside the caller's transaction; and two workstations checking in and undoing the
// same issue and place at once neither lose nor double a copy.
#include "checkin/CheckAllItems.h"
#include "checkin/CopyStore.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "support/CallerTransaction.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Filled by position: publication code, order year, order number. The inserts below read the same
// three fields, so the rows and the key handed to the code under test cannot drift apart.
const ChkLineKey kCopyLine { QStringLiteral("P1"), QStringLiteral("202501"), QStringLiteral("C-1") };
const QString kCopyIssue = QStringLiteral("0000000001");

// A copy already at the place: its number and state.
struct HeldCopy
{
    int no;
    // The state code as stored in item_stat. "0" is a copy on the shelf, the one state that undo
    // may delete.
    const char *stat;
};

// Runs a setup statement and reports the error text with the SQL. A failed ASSERT leaves just this
// function, not the test that called it, so the test goes on after a failed setup and is still
// marked as failed.
void copyExec(const QString &sql, const QVariantList &values = {})
{
    ASSERT_EQ(LIB_DB_Execute(sql, values), 0) << g_strErrDesc.toStdString() << " " << sql.toStdString();
}

// The issue and the subscriber L1's place D1 with its quota.
void addCopyPlace(int quota)
{
    // Volume 45 and issue 3 are repeated in the run that CopyStation builds; change them together.
    copyExec(
        QStringLiteral("INSERT INTO m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, cover_vol, "
                       "cover_issue, peri_no, peri_type) VALUES (?, ?, ?, ?, '45', '3', 1, '0')"),
        { kCopyIssue, kCopyLine.PublCode, kCopyLine.OrdYear, kCopyLine.AsordNo });
    copyExec(QStringLiteral("INSERT INTO m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                            "dist_loca, dist_qty) VALUES (?, ?, ?, 'L1', 'D1', ?)"),
        { kCopyLine.PublCode, kCopyLine.OrdYear, kCopyLine.AsordNo, quota });
}

// Writes the rows directly, so a case can start with gaps and states that check-in alone would not
// produce. The check-in date and worker are left out, which lets a test tell these rows from the
// ones check-in adds.
void holdCopies(const QList<HeldCopy> &held, const QString &place = QStringLiteral("D1"))
{
    for (const HeldCopy &c : held)
        copyExec(
            QStringLiteral("INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat) "
                           "VALUES (?, 'L1', ?, ?, ?)"),
            { kCopyIssue, place, c.no, QString::fromLatin1(c.stat) });
}

// The place's copies as "number:state", by number.
QStringList copiesAt(const QString &place = QStringLiteral("D1"))
{
    DbResult rows;
    // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a value.
    // The ordering by number is what makes the result comparable with a literal list.
    EXPECT_EQ(LIB_DB_Select(QStringLiteral("SELECT item_no, item_stat FROM m_peri_item WHERE peri_id=? AND "
                                           "location='L1' AND dis_location=? ORDER BY item_no"),
                  { kCopyIssue, place }, rows),
        0);
    QStringList out;
    // The column comes first and the row second. Copy 2 in state 1 reads "2:1".
    for (int r = 0; r < rows.rowCount; ++r)
        out << QString::number(rows.value(0, r).toInt()) + u':' + rows.text(1, r);
    return out;
}

CopyPlace copyPlace(const QString &place = QStringLiteral("D1"))
{
    return { kCopyLine, kCopyIssue, QStringLiteral("L1"), place };
}

class CopyStoreTest : public DbTest
{
protected:
    // The base class sets up first. The user number is a global and is set anew for each test,
    // since check-in writes it to the new rows and a test looks for B001 there.
    void SetUp() override
    {
        DbTest::SetUp();
        g_strUserNo = QStringLiteral("B001");
    }
};

// Check-in adds the quota less the copies held, whatever their state, and numbers on from the
// highest. With quota 3 and copies 1 and 4 held, one is missing and it becomes copy 5, not 2 or 3.
TEST_F(CopyStoreTest, CheckInFillsThePlaceToItsQuotaNumberedAfterTheHighestCopy)
{
    const struct
    {
        const char *what;
        int quota;
        QList<HeldCopy> held;
        // The number of copies reported by check-in, checked against both the list of copies and
        // the stamped rows.
        int added;
        QStringList after;
    } cases[] = {
        { "an empty place", 3, {}, 3, { "1:0", "2:0", "3:0" } },
        { "copies 1 and 2 in: copy 3 only", 3, { { 1, "0" }, { 2, "0" } }, 1, { "1:0", "2:0", "3:0" } },
        { "full: nothing", 3, { { 1, "0" }, { 2, "1" }, { 3, "3" } }, 0, { "1:0", "2:1", "3:3" } },
        { "more than the quota: nothing", 1, { { 1, "0" }, { 2, "0" } }, 0, { "1:0", "2:0" } },
        // copy 1 was undone after copy 2 was handed over: the new copy is 3, never a second 2
        { "a gap below the highest", 2, { { 2, "1" } }, 1, { "2:1", "3:0" } },
        { "copies in every state count", 3, { { 1, "4" }, { 4, "5" } }, 1, { "1:4", "4:5", "5:0" } },
        { "a quota of 0", 0, {}, 0, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one test database, so each starts by emptying the three tables; copies
        // left by the case before would count toward the quota.
        copyExec(QStringLiteral("DELETE FROM m_peri_item"));
        copyExec(QStringLiteral("DELETE FROM m_peri_ord_dist_lst"));
        copyExec(QStringLiteral("DELETE FROM m_peri_chk_vol"));
        addCopyPlace(c.quota);
        holdCopies(c.held);
        // The test plays the caller: it opens and commits the transaction around the check-in.
        ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        // Starts at -1, a value no case expects, so a call that leaves the result unset is noticed
        // even where 0 copies are added.
        int added = -1;
        ASSERT_EQ(
            intCheckInPlace(copyPlace(), { QStringLiteral("2025-03-01 10:11:12"), g_strUserNo }, added), 0)
            << g_strErrDesc.toStdString();
        ASSERT_EQ(LIB_DB_Commit(), 0);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(copiesAt(), c.after);
        // the new rows carry the stamp and the worker
        EXPECT_EQ(countOnSession(QStringLiteral("SELECT count(*) FROM m_peri_item WHERE chk_date='2025-03-01 "
                                                "10:11:12' AND wkr_no='B001' AND item_stat='0'")),
            c.added);
    }
}

// Undo takes copies in state "0" only, from the highest number down, and a count larger than the
// shelf holds is no error. With shelf copies 1, 3 and 4 and a stored copy 2, removing two takes 4
// and 3 and leaves "1:0" and "2:4".
TEST_F(CopyStoreTest, UndoRemovesExactlyTheShelfCopiesHighestFirst)
{
    const struct
    {
        const char *what;
        int count; // -1: all
        QList<HeldCopy> held;
        int removed;
        QStringList after;
    } cases[] = {
        { "all on the shelf: all go", -1, { { 1, "0" }, { 2, "0" }, { 3, "0" } }, 3, {} },
        // handover took the highest copy: undo keeps it and deletes the two on the shelf
        { "after a handover of copy 3", -1, { { 1, "0" }, { 2, "0" }, { 3, "1" } }, 2, { "3:1" } },
        { "none left on the shelf", -1, { { 1, "1" }, { 2, "3" }, { 3, "B" } }, 0, { "1:1", "2:3", "3:B" } },
        { "one: the highest shelf copy", 1, { { 1, "0" }, { 2, "2" }, { 3, "0" } }, 1, { "1:0", "2:2" } },
        { "two of three with a stored copy between", 2, { { 1, "0" }, { 2, "4" }, { 3, "0" }, { 4, "0" } }, 2,
            { "1:0", "2:4" } },
        { "more than there are", 5, { { 1, "0" }, { 2, "1" } }, 1, { "2:1" } },
        { "none asked for", 0, { { 1, "0" } }, 0, { "1:0" } },
        { "an empty place", -1, {}, 0, {} },
    };
    // The place is added once, as undo changes no quota; just the copies are renewed for each
    // case.
    addCopyPlace(3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        copyExec(QStringLiteral("DELETE FROM m_peri_item"));
        holdCopies(c.held);
        holdCopies({ { 1, "0" } }, QStringLiteral("D2")); // another place is never touched
        ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        int removed = -1;
        // The -1 of a case row is a mark of this table and is not passed on: it selects the call
        // without a count, while 0 and above go to the one that takes a count.
        const int status = c.count < 0 ? intUndoPlace(copyPlace(), removed)
                                       : intRemoveShelfCopies(copyPlace(), c.count, removed);
        ASSERT_EQ(status, 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(LIB_DB_Commit(), 0);
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(copiesAt(), c.after);
        EXPECT_EQ(copiesAt(QStringLiteral("D2")), QStringList { "1:0" });
    }
}

TEST_F(CopyStoreTest, APlaceThatNoLongerExistsGetsNoCopy)
{
    addCopyPlace(2);
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    int quota = 0, added = -1;
    // A place that is gone is not a failure: the status is 0 and the quota comes back as -1, which
    // keeps it apart from an existing place with a quota of 0.
    ASSERT_EQ(intLockCopyPlace(copyPlace(QStringLiteral("D9")), quota), 0);
    EXPECT_EQ(quota, -1);
    // Check-in treats the missing place the same way, with status 0 and no copy added, so a caller
    // has to look at the number added to notice it.
    ASSERT_EQ(intCheckInPlace(copyPlace(QStringLiteral("D9")), udtCopyStampNow(), added), 0);
    ASSERT_EQ(LIB_DB_Commit(), 0);
    EXPECT_EQ(added, 0);
    EXPECT_TRUE(copiesAt(QStringLiteral("D9")).isEmpty());
}

// Each case starts from the one copy held here. Check-in fills the quota of 2, so the count goes
// from 1 to 2; undo takes the copy, so it goes from 1 to 0. Undo expects to remove exactly one, so
// the check-in case must leave nothing behind.
TEST_F(CopyStoreTest, CheckInAndUndoStayInsideTheCallersTransaction)
{
    addCopyPlace(2);
    holdCopies({ { 1, "0" } });
    makeCallerTable();
    const std::unique_ptr<platform::Database> other = openOtherSession();
    ASSERT_NE(other, nullptr);
    // The issue number is put into the text itself, because the case carries the query as one
    // string without bind values.
    const QString count
        = QStringLiteral("SELECT count(*) FROM m_peri_item WHERE peri_id='%1'").arg(kCopyIssue);
    const HelperInCaller cases[] = {
        { "check-in",
            [] {
                int added = 0;
                return intCheckInPlace(copyPlace(), udtCopyStampNow(), added) == 0 && added == 1;
            },
            count, 2, 1 },
        { "undo",
            [] {
                int removed = 0;
                return intUndoPlace(copyPlace(), removed) == 0 && removed == 1;
            },
            count, 0, 1 },
    };
    for (const auto &c : cases)
        expectHelperInCallerTransaction(*other, c);
}

// On a server the places of a move are locked by one statement whatever their number, a
// place named twice once: every place named is locked, and no other. SQLite locks no rows.
TEST_F(CopyStoreTest, LockingManyPlacesLocksEveryPlaceNamedAndNoOther)
{
    if (!onPostgres())
        GTEST_SKIP() << "row locks are a PostgreSQL matter";
    // 700 rows are made, P000 to P699, and P350 is the one left out of the request.
    constexpr int kPlaces = 700, kLeftOut = 350;
    // The names are padded to three digits in SQL and again by arg() below. Both must give the
    // same text, or the request would name places that are not there.
    copyExec(QStringLiteral("INSERT INTO m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                            "dist_loca, dist_qty) SELECT ?, ?, ?, 'L1', 'P' || lpad(CAST(g AS text), 3, '0'), 1 "
                            "FROM generate_series(0, ?) AS g"),
        { kCopyLine.PublCode, kCopyLine.OrdYear, kCopyLine.AsordNo, kPlaces - 1 });
    QList<CopyPlace> places;
    // Named from the highest down, so the request does not arrive in the order of the names.
    for (int k = kPlaces - 1; k >= 0; --k)
        if (k != kLeftOut)
            places << copyPlace(QStringLiteral("P%1").arg(k, 3, 10, QLatin1Char('0')));
    // Names P699 a second time: 700 entries for 699 different places.
    places << places.front();
    const std::unique_ptr<platform::Database> other = openOtherSession();
    ASSERT_NE(other, nullptr);

    ASSERT_TRUE(g_objOraDB->beginTrans());
    DbResult one;
    // A statement runs before the counter is read, so that whatever the first statement of a
    // transaction costs stays out of the measured span.
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT 1"), one), 0) << g_strErrDesc.toStdString();
    const qint64 before = g_objOraDB->engineCalls();
    ASSERT_EQ(intLockCopyPlaces(places), 0) << g_strErrDesc.toStdString();
    // One engine call for all 700 entries; a loop locking place by place would show here.
    EXPECT_EQ(g_objOraDB->engineCalls() - before, 1);
    // This must run on the other session, since a session is not stopped by its own row locks.
    // SKIP LOCKED leaves out rows locked elsewhere instead of waiting for them, so what comes back
    // is exactly what the first session did not lock.
    const std::unique_ptr<platform::ResultSet> free = other->openResultSet(
        QStringLiteral("SELECT dist_loca FROM m_peri_ord_dist_lst WHERE location='L1' ORDER BY dist_loca "
                       "FOR UPDATE SKIP LOCKED"));
    ASSERT_NE(free, nullptr) << other->lastError().toStdString();
    QStringList unlocked;
    for (int r = 0; r < free->rowCount(); ++r)
        unlocked << free->value(0, r).toString();
    EXPECT_EQ(unlocked, QStringList { QStringLiteral("P%1").arg(kLeftOut) });
    // Ends the transaction and with it the row locks.
    g_objOraDB->rollbackTrans();
}

// Run by TwoStationsCheckingInAndUndoingAtOnceNeitherLoseNorDoubleACopy in a process of its
// own: SERIALS_COPY_ROUNDS commands on the issue and place, check-in and undo in turn (the
// undo first when SERIALS_COPY_UNDO_FIRST is set); after each one the place holds at most
// its quota, no number twice and the handed-over copy. Prints the failures it saw.
TEST(CopyStation, DISABLED_CheckInAndUndoInTurn)
{
    // This is a plain TEST without the fixture, so the session and the user number are set by
    // hand. The DISABLED_ prefix keeps it out of an ordinary run; the parent test asks for it by
    // name.
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    // The session opened here is destroyed when the test ends, so the global pointer must be put
    // back before that.
    platform::Database *old = g_objOraDB;
    g_objOraDB = db.get();
    g_strUserNo = QStringLiteral("B001");
    // An unset variable reads as 0 and the loop is not entered, so the parent has to set it.
    const int rounds = qEnvironmentVariableIntValue("SERIALS_COPY_ROUNDS");
    // Only the presence of the variable counts, not its value.
    const bool undoFirst = qEnvironmentVariableIsSet("SERIALS_COPY_UNDO_FIRST");
    const ChkCopyRun run { kCopyLine, QStringLiteral("L1"), QStringLiteral("0000000009"),
        { QStringLiteral("D1") }, { { kCopyIssue, QStringLiteral("45"), QStringLiteral("3") } } };
    int failures = 0, badRounds = 0;
    for (int i = 0; i < rounds; ++i) {
        // Odd rounds are undo, and undoFirst flips that: round 0 is a check-in for one station and
        // an undo for the other, so the two tend to work against each other.
        const bool undo = (i % 2 == 1) != undoFirst;
        if (intCheckAllItems(run, undo ? kUndoCopies : kCheckInCopies) != 0) {
            ++failures;
            printf("FAILED:%s\n", qPrintable(g_strErrDesc));
        }
        DbResult rows;
        // The three numbers come from one statement and so from one snapshot; separate queries
        // could see the other station's commit in between and report a bad round that was none.
        // Good is at most 3 copies, as many different numbers as copies, and exactly one copy in
        // state 1.
        if (LIB_DB_Select(
                QStringLiteral("SELECT count(*), count(DISTINCT item_no), sum(CASE WHEN item_stat='1' "
                               "THEN 1 ELSE 0 END) FROM m_peri_item WHERE peri_id=? AND location='L1' "
                               "AND dis_location='D1'"),
                { kCopyIssue }, rows)
                != 0
            || rows.value(0, 0).toInt() > 3 || rows.value(1, 0).toInt() != rows.value(0, 0).toInt()
            || rows.value(2, 0).toInt() != 1) {
            ++badRounds;
            printf("BAD:%d %d %d\n", rows.value(0, 0).toInt(), rows.value(1, 0).toInt(),
                rows.value(2, 0).toInt());
        }
    }
    g_objOraDB = old;
    // Failures do not fail this test itself. The parent reads them from this line, so its form
    // must match the text searched for there.
    printf("RESULT:%d:%d\n", failures, badRounds);
}

TEST_F(CopyStoreTest, TwoStationsCheckingInAndUndoingAtOnceNeitherLoseNorDoubleACopy)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    addCopyPlace(3);
    holdCopies({ { 1, "1" } }); // handed over: no undo may take it
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The children open their session from these settings, which is how they reach the same data
    // as this test.
    exportSessionSettings(env, settings());
    // An even number, so each station makes 100 check-ins and 100 undos; the log counts below rest
    // on it.
    env.insert("SERIALS_COPY_ROUNDS", "200");
    env.remove("SERIALS_TEST_KIND");
    QProcess stations[2];
    for (int i = 0; i < 2; ++i) {
        // Each station gets its own copy of the environment, so the undo-first mark reaches the
        // second one only.
        QProcessEnvironment own = env;
        if (i == 1)
            own.insert("SERIALS_COPY_UNDO_FIRST", "1");
        stations[i].setProcessEnvironment(own);
        // Starts this same test program again with a filter for the one station test, so renaming
        // that test means changing the filter too. start() does not wait for the end, which lets
        // both stations run at once.
        stations[i].start(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests",
                "--gtest_filter=CopyStation.DISABLED_CheckInAndUndoInTurn" });
    }
    for (QProcess &p : stations) {
        // The limit is in milliseconds, five minutes for each wait.
        ASSERT_TRUE(p.waitForFinished(300000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("RESULT:0:0"))) << out.toStdString();
    }
    // each process's 100 check-ins and 100 undos: a log row each, one workload row a command
    EXPECT_EQ(countOnSession(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50023'")), 200);
    EXPECT_EQ(countOnSession(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50024'")), 200);
    // Two stations with 200 commands each, check-in and undo counted alike, give 400.
    EXPECT_EQ(
        countOnSession(QStringLiteral("SELECT sum(volume) FROM wkr_job_qty WHERE job_type='505'")), 400);
    const QStringList left = copiesAt();
    // The exact number depends on which station finishes last: one ends with an undo, which leaves
    // just the handed-over copy, the other with a check-in, which fills the place to 3.
    EXPECT_LE(left.size(), 3);
    // value(0) gives an empty string for an empty list, so a lost copy shows as a failed
    // comparison and not as a crash.
    EXPECT_EQ(left.value(0), "1:1") << "the handed-over copy stays";
    // the stored count of the issue and subscriber, written by both stations, is the copies'
    EXPECT_EQ(countOnSession(QStringLiteral("SELECT coalesce(sum(item_qty), 0) FROM m_peri_item_qty WHERE "
                                            "location='L1'")),
        countOnSession(QStringLiteral("SELECT count(*) FROM m_peri_item WHERE location='L1'")));
}

} // namespace
