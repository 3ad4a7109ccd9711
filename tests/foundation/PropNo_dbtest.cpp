/*
 * Draws property numbers against a real database and checks that a number goes out once a day at
 * most. A draw first takes the worker's section's pool rows not dated today, smallest first, then
 * the section's range, whose MIN_PROP_NO is the next number to give. Either way the number ends up
 * in RECYCLE_SECTION with today's date, and a failed statement undoes the whole draw. Tests set up
 * range and pool rows through the fixture, draw, then read both tables and the collected message
 * boxes. The last test starts this same program twice to draw concurrently.
 */
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/PropNo.h"
#include "platform/MessageBox.h"
#include "server/Server.h"
#include "support/DbFixture.h"
#include "support/ProcedureCalls.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QSet>

namespace {

// Shown both when the range is used up and when the worker has no section for the class, so the
// tests compare the full text.
const QString kNoRangeMessage = QStringLiteral("请设置个人财产号区间");

// Logs in as W01, who shares section S1 for class 01 with W02. No range and no pool row exists
// until a test adds one.
class PropNoTest : public DbTest
{
protected:
    // The base set-up runs first, because the inserts and the login state below build on it.
    void SetUp() override
    {
        DbTest::SetUp();
        LoginState s = LIB_CurrentLoginState();
        s.userNo = QStringLiteral("W01");
        login = std::make_unique<LoginStateScope>(s);
        today = LIB_GetEnv(1).toString();
        // Yesterday is parsed from this string as an ISO date, so it has to have the ten
        // characters of yyyy-MM-dd.
        ASSERT_EQ(today.size(), 10);
        yesterday = QDate::fromString(today, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
        ASSERT_EQ(LIB_DB_Execute("INSERT INTO section_wkr (wkr,CLASS_TYPE_CODE,SECTION_CODE) VALUES "
                                 "('W01','01','S1'),('W02','01','S1'),('W01','02','S2')"),
            0);
    }
    // Takes things down in the reverse of SetUp: the login goes back before the base fixture ends.
    void TearDown() override
    {
        login.reset();
        DbTest::TearDown();
    }

    void range(const QString &section, const QString &min, const QString &max)
    {
        // The three values go into one arg() call, which replaces the markers in a single pass, so
        // a percent sign inside a value is not taken for a marker.
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("INSERT INTO section_max_number (SECTION_CODE,MIN_PROP_NO,"
                                                "MAX_PROP_NO) VALUES (%1,%2,%3)")
                                     .arg(LIB_SqlStr(section), LIB_SqlStr(min), LIB_SqlStr(max))),
            0);
    }
    // Adds a pool row for class 01. The date decides whether it can be drawn: today's date holds
    // it back, while an earlier one or 0000-00-00 offers it.
    void pool(const QString &serial, const QString &date, const QString &section = "S1")
    {
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("INSERT INTO RECYCLE_SECTION (CLASS_TYPE_CODE,SECTION_CODE,"
                                                "PROP_SERIAL,USE_DATE) VALUES ('01',%1,%2,%3)")
                                     .arg(LIB_SqlStr(section), LIB_SqlStr(serial), LIB_SqlStr(date))),
            0);
    }
    QString one(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString();
        return r.rowCount > 0 ? r.text(0, 0) : QStringLiteral("<none>");
    }
    // Looks up by serial alone, without the section, so a test should not put the same serial into
    // two sections and then ask for its date.
    QString poolDate(const QString &serial)
    {
        return one("SELECT USE_DATE FROM RECYCLE_SECTION WHERE PROP_SERIAL=" + LIB_SqlStr(serial));
    }

    std::unique_ptr<LoginStateScope> login;
    QString today, yesterday;
    // Collects texts over the whole test, so a count taken late includes earlier messages unless
    // clear() was called.
    platform::MessageBoxAnswerer boxes;
};

TEST(PropNoSerial, NextSerialKeepsWidthAndGrows)
{
    // Leading zeros are kept while the carry fits, as in 000099 to 000100, and the text grows when
    // it does not, as in 999 to 1000. The twenty-digit case is beyond a signed 64-bit integer.
    // Empty text, a letter or a blank gives an empty result.
    const struct
    {
        const char *in, *out;
    } cases[] = { { "000098", "000099" }, { "000099", "000100" }, { "999", "1000" }, { "0", "1" },
        { "0999", "1000" }, { "12345678901234567899", "12345678901234567900" }, { "", "" }, { "12a", "" },
        { " 12", "" } };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_NextSerial(c.in), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(PropNoTest, RangeGivesEachNumberOnceThenAsksForARange)
{
    // Three numbers, both ends included. The fourth draw finds 000101 above the maximum, shows the
    // message and must leave the minimum there.
    range("S1", "000098", "000100");
    for (const char *expected : { "000098", "000099", "000100" }) {
        EXPECT_EQ(strGetNewPropNo("01"), expected);
        EXPECT_EQ(poolDate(expected), today) << "handed out today, so in the pool with today's date";
    }
    EXPECT_EQ(one("SELECT MIN_PROP_NO FROM section_max_number"), "000101");
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(strGetNewPropNo("01"), "");
    EXPECT_EQ(boxes.texts(), QStringList { kNoRangeMessage });
    // A refused draw has to close its transaction too, or the next statements would run inside it.
    EXPECT_FALSE(g_objOraDB->inTransaction());
    EXPECT_EQ(one("SELECT MIN_PROP_NO FROM section_max_number"), "000101");
}

TEST_F(PropNoTest, WidthGrowsAndAWiderSerialClosesTheRange)
{
    // Compared as plain text, "999" is greater than "1001" and the range would look closed from
    // the start, so the width has to count.
    range("S1", "999", "1001");
    EXPECT_EQ(strGetNewPropNo("01"), "999");
    EXPECT_EQ(strGetNewPropNo("01"), "1000");
    EXPECT_EQ(strGetNewPropNo("01"), "1001");
    EXPECT_EQ(strGetNewPropNo("01"), "");
    // a range ending at 999 is closed once 999 has been given
    range("S2", "998", "999");
    ASSERT_EQ(
        LIB_DB_Execute("INSERT INTO section_wkr (wkr,CLASS_TYPE_CODE,SECTION_CODE) VALUES ('W01','03','S2')"),
        0);
    // The opposite trap: after 999 the minimum is 1000, which as plain text sorts before 999 and
    // would keep the range open.
    EXPECT_EQ(strGetNewPropNo("03"), "998");
    EXPECT_EQ(strGetNewPropNo("03"), "999");
    EXPECT_EQ(strGetNewPropNo("03"), "");
    EXPECT_EQ(one("SELECT MIN_PROP_NO FROM section_max_number WHERE section_code='S2'"), "1000");
}

TEST_F(PropNoTest, PoolNumbersComeFirstSmallestFirstOncePerDay)
{
    // The smallest row, 000100, belongs to S9 and 000110 is dated today, so the draws give 000120,
    // 000150 and only then 000200 from the range.
    range("S1", "000200", "000999");
    pool("000150", yesterday);
    pool("000120", "0000-00-00");
    pool("000110", today); // handed out today: not again today
    pool("000100", yesterday, "S9"); // another section's
    EXPECT_EQ(strGetNewPropNo("01"), "000120");
    EXPECT_EQ(poolDate("000120"), today);
    EXPECT_EQ(strGetNewPropNo("01"), "000150");
    EXPECT_EQ(poolDate("000150"), today);
    EXPECT_EQ(strGetNewPropNo("01"), "000200");
    EXPECT_EQ(strGetNewPropNo("01"), "000201");
    EXPECT_EQ(poolDate("000100"), yesterday);
}

TEST_F(PropNoTest, PoolOperationsGiveBackAndUseNumbers)
{
    // Follows a number through its life: drawn, given back, used, and put into the pool by hand.
    range("S1", "000001", "000009");
    const QString first = strGetNewPropNo("01");
    ASSERT_EQ(first, "000001");
    // given back at once: offered again before the range
    EXPECT_EQ(intUpdRecycleUseDate("01", first, "0000-00-00"), 0);
    // The zero date makes the row drawable again although it went out a moment ago. The range
    // minimum stays at 000002 meanwhile.
    EXPECT_EQ(strGetNewPropNo("01"), first);
    // used for a stored copy: leaves the pool and is never offered again
    EXPECT_EQ(intDelRecycleNo("01", first), 0);
    EXPECT_EQ(poolDate(first), "<none>");
    // Once its row is deleted, 000001 cannot come back, since the range has already moved past it.
    EXPECT_EQ(strGetNewPropNo("01"), "000002");
    // a number put back into the worker's section
    EXPECT_EQ(intRecyclePropNo("01", "000007", "0000-00-00"), 0);
    EXPECT_EQ(one("SELECT SECTION_CODE FROM RECYCLE_SECTION WHERE PROP_SERIAL='000007'"), "S1");
    // It comes ahead of 000002's successor in the range. Its row stays in the pool with today's
    // date, so adding 000007 again meets an existing row.
    EXPECT_EQ(strGetNewPropNo("01"), "000007");
    // the same number twice in the pool is refused and reported
    EXPECT_EQ(intRecyclePropNo("01", "000007", "0000-00-00"), -1);
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_F(PropNoTest, NoSectionForTheClassGivesNothingAndEndsTheTransaction)
{
    // S1 has numbers to give, but W03 has no section_wkr row that leads to it.
    range("S1", "000001", "000009");
    LoginState s = LIB_CurrentLoginState();
    s.userNo = QStringLiteral("W03");
    // Lies on top of the fixture's W01 login and ends with the test body, before TearDown resets
    // the outer one.
    LoginStateScope other(s);
    EXPECT_EQ(strGetNewPropNo("01"), "");
    EXPECT_EQ(boxes.texts(), QStringList { kNoRangeMessage });
    EXPECT_FALSE(g_objOraDB->inTransaction());
    EXPECT_EQ(one("SELECT MIN_PROP_NO FROM section_max_number"), "000001");
}

TEST_F(PropNoTest, FailedDrawLeavesRangeAndPoolAsTheyWere)
{
    // the range's next number is already in the pool (dated today): writing it again fails
    range("S1", "000050", "000099");
    // Today's date keeps this row from being drawn from the pool, so the draw goes on to the range
    // and meets the same number there.
    pool("000050", today);
    EXPECT_EQ(strGetNewPropNo("01"), "");
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_FALSE(g_objOraDB->inTransaction());
    // The minimum has not moved to 000051: the advance and the pool row are kept or dropped
    // together.
    EXPECT_EQ(one("SELECT MIN_PROP_NO FROM section_max_number"), "000050");
    EXPECT_EQ(one("SELECT count(*) FROM RECYCLE_SECTION"), "1");
}

TEST_F(PropNoTest, NonDigitSerialIsRefused)
{
    range("S1", "A0001", "A0009");
    EXPECT_EQ(strGetNewPropNo("01"), "");
    // Stops here if there is no message, because the next line reads the first one.
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains("A0001"));
    EXPECT_EQ(one("SELECT MIN_PROP_NO FROM section_max_number"), "A0001");
}

TEST_F(PropNoTest, ManyDrawnTogetherComeAsOneAtATimeWouldGiveThem)
{
    // Each case gives the count asked for, the numbers and messages expected, and the minimum left
    // behind. When the range runs out half-way, six are asked for: two come from the pool and
    // three from the range, and the one missing brings a single message. The numbers already found
    // are still handed out.
    const struct
    {
        const char *name;
        const char *min, *max;
        bool givenBack; // 000120 given back, 000150 from yesterday, 000110 handed out today
        int count;
        QStringList numbers, boxes;
        const char *nextMin;
    } cases[] = {
        { "pool first, then the range", "000200", "000999", true, 4,
            { "000120", "000150", "000200", "000201" }, {}, "000202" },
        { "the pool alone", "000200", "000999", true, 2, { "000120", "000150" }, {}, "000200" },
        { "the range exactly", "000098", "000100", false, 3, { "000098", "000099", "000100" }, {}, "000101" },
        { "the range runs out half-way", "000098", "000100", true, 6,
            { "000120", "000150", "000098", "000099", "000100" }, { kNoRangeMessage }, "000101" },
        { "a wider serial closes the range", "999", "1001", false, 5, { "999", "1000", "1001" },
            { kNoRangeMessage }, "1002" },
        { "a range already closed", "1000", "999", false, 2, {}, { kNoRangeMessage }, "1000" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the rows of the case before have to go first.
        ASSERT_EQ(LIB_DB_Execute("DELETE FROM section_max_number"), 0);
        ASSERT_EQ(LIB_DB_Execute("DELETE FROM RECYCLE_SECTION"), 0);
        range("S1", c.min, c.max);
        if (c.givenBack) {
            pool("000150", yesterday);
            pool("000120", "0000-00-00");
            pool("000110", today);
        }
        // Without this the messages of earlier cases would be counted again.
        boxes.clear();
        const QStringList numbers = LIB_GetNewPropNos("01", c.count);
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(boxes.texts(), c.boxes);
        EXPECT_FALSE(g_objOraDB->inTransaction());
        for (const QString &n : numbers)
            EXPECT_EQ(poolDate(n), today) << n.toStdString();
        EXPECT_EQ(one("SELECT MIN_PROP_NO FROM section_max_number"), c.nextMin);
        if (c.givenBack) {
            // Dated today before the drawing, so it was passed over and its row is unchanged.
            EXPECT_EQ(poolDate("000110"), today);
        }
    }
}

TEST_F(PropNoTest, ANonDigitRangeGivesOnlyThePoolsNumbers)
{
    range("S1", "A0001", "A0009");
    pool("000120", "0000-00-00");
    // Three are asked for and one comes back: a range that cannot be counted on does not undo the
    // pool's number, unlike a failing statement in the next test.
    EXPECT_EQ(LIB_GetNewPropNos("01", 3), QStringList { "000120" });
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains("A0001"));
    EXPECT_EQ(poolDate("000120"), today);
    EXPECT_EQ(one("SELECT MIN_PROP_NO FROM section_max_number"), "A0001");
}

// A statement failing after the pool and the range were written ends the whole drawing:
// no number is handed out, none is lost, and the next drawing gives the same numbers.
TEST_F(PropNoTest, AFailureHalfWayThroughADrawingLeavesThePoolAndTheRangeAsTheyWere)
{
    range("S1", "000200", "000999");
    pool("000120", "0000-00-00");
    {
        // Makes the first call of UPDATE_MAX_PROP_NO fail. The block ends its life before the last
        // draw, which has to succeed.
        ProcedureCalls calls({ "UPDATE_MAX_PROP_NO" });
        ASSERT_EQ(calls.watched(), 1);
        calls.failCall(1);
        EXPECT_EQ(LIB_GetNewPropNos("01", 3), QStringList());
        EXPECT_EQ(calls.names(), QStringList { "UPDATE_MAX_PROP_NO" })
            << "the drawing's last statement failed";
    }
    EXPECT_EQ(boxes.texts().size(), 1) << "the error is shown";
    EXPECT_FALSE(g_objOraDB->inTransaction());
    // The zero date is back, so the stamp made in the pool earlier in the drawing was undone as
    // well.
    EXPECT_EQ(poolDate("000120"), "0000-00-00");
    EXPECT_EQ(one("SELECT count(*) FROM RECYCLE_SECTION"), "1");
    EXPECT_EQ(one("SELECT MIN_PROP_NO FROM section_max_number"), "000200");
    EXPECT_EQ(LIB_GetNewPropNos("01", 3), QStringList({ "000120", "000200", "000201" }));
}

// Run by TwoProcessesDrawingAtOnceNeverShareANumber in processes of its own: draws
// SERIALS_PROPNO_COUNT numbers of class 01 as worker SERIALS_PROPNO_WKR, one at a time or
// SERIALS_PROPNO_BLOCK together, and prints them.
TEST(PropNoDrawer, DISABLED_DrawPropNumbers)
{
    // Declared before the login scope and the answerer, so the session is closed after both of
    // them are gone.
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    platform::Database *old = g_objOraDB;
    // The library draws through this global. It is put back before db is destroyed, so that it
    // never points to a closed session.
    g_objOraDB = db.get();
    LoginState state = LIB_CurrentLoginState();
    state.userNo = qEnvironmentVariable("SERIALS_PROPNO_WKR");
    LoginStateScope scope(state);
    platform::MessageBoxAnswerer boxes;
    const int n = qEnvironmentVariableIntValue("SERIALS_PROPNO_COUNT");
    // An unset variable reads as 0, and a step of 0 would keep the loop below running for ever.
    const int block = qMax(1, qEnvironmentVariableIntValue("SERIALS_PROPNO_BLOCK"));
    QStringList numbers;
    // The last block is cut to what is left: 200 in blocks of 40 makes five full ones, while 50
    // would make 40 and 10.
    for (int i = 0; i < n; i += block)
        numbers << (block == 1 ? QStringList { strGetNewPropNo("01") }
                               : LIB_GetNewPropNos("01", qMin(block, n - i)));
    g_objOraDB = old;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // The prefix lets the parent process find this line among the test runner's own output.
    printf("NUMBERS:%s\n", qPrintable(numbers.join(u',')));
}

TEST_F(PropNoTest, TwoProcessesDrawingAtOnceNeverShareANumber)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    // Once with single draws and once with blocks of 40, as the two go through different
    // functions.
    for (const char *block : { "1", "40" }) {
        SCOPED_TRACE(block);
        ASSERT_EQ(LIB_DB_Execute("DELETE FROM section_max_number"), 0);
        ASSERT_EQ(LIB_DB_Execute("DELETE FROM RECYCLE_SECTION"), 0);
        range("S1", "000100", "009999");
        const QStringList givenBack { "000007", "000003", "000050" };
        for (const QString &g : givenBack)
            pool(g, "0000-00-00");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        exportSessionSettings(env, settings());
        env.insert("SERIALS_PROPNO_COUNT", "200");
        env.insert("SERIALS_PROPNO_BLOCK", block);
        env.remove("SERIALS_TEST_KIND");
        QProcess drawers[2];
        const char *workers[2] = { "W01", "W02" };
        // Both processes are started before either is waited for, so that their draws can overlap.
        // Each gets its own copy of the environment, with the worker set just before.
        for (int i = 0; i < 2; ++i) {
            env.insert("SERIALS_PROPNO_WKR", workers[i]);
            drawers[i].setProcessEnvironment(env);
            // The drawing test is disabled by name, so it needs the extra flag to run, and the
            // filter keeps the child from running this test again.
            drawers[i].start(QCoreApplication::applicationFilePath(),
                { "--gtest_also_run_disabled_tests",
                    "--gtest_filter=PropNoDrawer.DISABLED_DrawPropNumbers" });
        }
        QSet<QString> seen;
        for (QProcess &p : drawers) {
            ASSERT_TRUE(p.waitForFinished(180000));
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            // A failed expectation in the child, such as a message box, also ends in a non-zero
            // exit code.
            ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
            const qsizetype at = out.indexOf("NUMBERS:");
            ASSERT_GE(at, 0) << out.toStdString();
            // Skips the eight characters of the prefix and takes the rest of that line only.
            const QStringList numbers = out.mid(at + 8).section(u'\n', 0, 0).split(u',');
            ASSERT_EQ(numbers.size(), 200);
            for (const QString &n : numbers) {
                EXPECT_EQ(n.size(), 6) << n.toStdString();
                seen.insert(n);
            }
        }
        // A set holds a number once, so 400 entries from two lists of 200 mean that none was
        // shared.
        EXPECT_EQ(seen.size(), 400);
        for (const QString &g : givenBack)
            EXPECT_TRUE(seen.contains(g)) << g.toStdString();
        // the given-back numbers went first: the range advanced by exactly the rest
        EXPECT_EQ(one("SELECT MIN_PROP_NO FROM section_max_number"), "000497");
        // The three given-back rows were stamped again and the range added 397, which also takes
        // its minimum from 000100 to 000497.
        EXPECT_EQ(one("SELECT count(*) FROM RECYCLE_SECTION"), "400");
    }
}

} // namespace
