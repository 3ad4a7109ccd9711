// Writing an order line's expected issues and refreshing them, inside the caller's
// transaction, on both engines.
#include "checkin/ExpectedIssues.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbManyRows.h"
#include "platform/MessageBox.h"
#include "support/CallerTransaction.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace {

// The two order lines share the first two key fields and differ only in the order number. That is
// enough to keep them apart here, because lineRows selects by AsordNo alone.
const ChkLineKey kExpLine { QStringLiteral("P01"), QStringLiteral("2024"), QStringLiteral("0001-0001") };
const ChkLineKey kExpOtherLine { QStringLiteral("P01"), QStringLiteral("2024"), QStringLiteral("0001-0002") };

// Each test builds its issues with monthlyYear, writes them through saveRun and reads them back
// with lineRows. The functions under test neither begin nor end a transaction, so saveRun or the
// test itself has to do both.
class ExpectedIssueTest : public DbTest
{
protected:
    // Builds twelve issues without touching the database: volume 5, issues 1 to 12, running totals
    // 100 to 111, expected on the 5th of each month of 2024. The claim date is the expected date
    // plus claimDays, so with 30 days the issue of 2024-01-05 is claimed on 2024-02-04.
    static QList<ChkExpectedIssue> monthlyYear(int claimDays = 30)
    {
        const ChkDateArgs dates { QStringLiteral("f"), QDate(2024, 1, 1), 5, QDate(), 0, claimDays };
        const auto issues = lstExpectedIssues(dates, ChkNumbering { 5, 1, 0, 100, 12, false, false }, 12);
        EXPECT_TRUE(issues.has_value());
        // EXPECT_TRUE does not stop the function, so a failed calculation gives an empty list here
        // and the caller's row counts fail, instead of an empty optional being read.
        return issues.value_or(QList<ChkExpectedIssue> {});
    }
    // The tests address columns by their place in this SELECT: 0 is peri_id, 5 expect_date, 6
    // aslack_date, 8 attachment, 9 peri_no. A column added in the middle shifts the indexes in
    // every test that uses it. Sorting by peri_no makes row r the issue numbered r + 1.
    static DbResult lineRows(const ChkLineKey &line)
    {
        DbResult r;
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("SELECT peri_id, cover_vol, cover_issue, cover_issue_total, "
                                         "carrier_code, expect_date, aslack_date, publ_year, attachment, "
                                         "peri_no, finish_flag, peri_type FROM m_peri_chk_vol WHERE "
                                         "asord_no=? ORDER BY peri_no"),
                { line.AsordNo }, r),
            0)
            << g_strErrDesc.toStdString();
        return r;
    }
    // Plays the caller that owns the transaction: commits when the insert returns 0, rolls back
    // otherwise, and hands back the status of the insert itself. Tests that expect a failure
    // therefore look at the tables after the rollback.
    static int saveRun(const ChkLineKey &line, const QList<ChkExpectedIssue> &issues)
    {
        EXPECT_EQ(LIB_DB_BeginTrans(), 0);
        const int status
            = intInsertExpectedIssues(line, QStringLiteral("01"), QStringLiteral("光盘"), issues);
        if (status == 0)
            EXPECT_EQ(LIB_DB_Commit(), 0);
        else
            LIB_DB_Rollback();
        return status;
    }
    platform::MessageBoxAnswerer boxes;
};

TEST_F(ExpectedIssueTest, ARunIsWrittenWithConsecutiveNumbersAndTheNextLineFollowsOn)
{
    ASSERT_EQ(saveRun(kExpLine, monthlyYear()), 0) << g_strErrDesc.toStdString();
    const DbResult rows = lineRows(kExpLine);
    ASSERT_EQ(rows.rowCount, 12);
    // Samples the first, second and last issue. The second crosses the leap day: 2024-02-05 plus
    // 30 days is 2024-03-06, since February has 29 days in 2024. The last one carries the claim
    // date into the next year.
    const struct
    {
        int r;
        const char *id, *vol, *issue, *total, *expect, *claim;
    } cases[] = {
        { 0, "0000000001", "5", "1", "100", "2024-01-05", "2024-02-04" },
        { 1, "0000000002", "5", "2", "101", "2024-02-05", "2024-03-06" },
        { 11, "0000000012", "5", "12", "111", "2024-12-05", "2025-01-04" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rows.text(0, c.r), QString::fromLatin1(c.id));
        EXPECT_EQ(rows.text(1, c.r), QString::fromLatin1(c.vol));
        EXPECT_EQ(rows.text(2, c.r), QString::fromLatin1(c.issue));
        EXPECT_EQ(rows.text(3, c.r), QString::fromLatin1(c.total));
        EXPECT_EQ(rows.text(4, c.r), QStringLiteral("01"));
        EXPECT_EQ(rows.text(5, c.r), QString::fromLatin1(c.expect));
        EXPECT_EQ(rows.text(6, c.r), QString::fromLatin1(c.claim));
        EXPECT_EQ(rows.text(7, c.r), QStringLiteral("2024"));
        EXPECT_EQ(rows.text(8, c.r), QStringLiteral("光盘"));
        // peri_no counts from 1 within the line, while the result rows count from 0.
        EXPECT_EQ(rows.value(9, c.r).toInt(), c.r + 1);
        EXPECT_EQ(rows.text(10, c.r), QStringLiteral("0"));
        EXPECT_EQ(rows.text(11, c.r), QStringLiteral("0"));
    }
    // peri_id is drawn from one counter shared by all lines, so the second line goes on after the
    // twelve numbers already committed and gets 13 to 24.
    ASSERT_EQ(saveRun(kExpOtherLine, monthlyYear()), 0) << g_strErrDesc.toStdString();
    const DbResult other = lineRows(kExpOtherLine);
    ASSERT_EQ(other.rowCount, 12);
    EXPECT_EQ(other.text(0, 0), QStringLiteral("0000000013"));
    EXPECT_EQ(other.text(0, 11), QStringLiteral("0000000024"));
}

TEST_F(ExpectedIssueTest, AnEmptyRunWritesNothingAndDrawsNoNumber)
{
    // An empty list is a success, not an error, so saveRun commits a transaction in which nothing
    // was written.
    ASSERT_EQ(saveRun(kExpLine, {}), 0);
    EXPECT_EQ(countOnSession(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol")), 0);
    // The counter must still stand at 0: a run without issues may not use up a number that the
    // next run would then skip.
    EXPECT_EQ(countOnSession(QStringLiteral("SELECT last_no FROM peri_id_counter")), 0);
}

TEST_F(ExpectedIssueTest, AFailedTenthInsertLeavesNoIssueOfTheRun)
{
    // a row that holds the number the tenth issue draws, written past the counter
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("INSERT INTO m_peri_chk_vol (peri_id, publ_code, peri_ord_year, "
                                            "asord_no, peri_no) VALUES ('0000000010', 'X', '2023', 'X', 1)")),
        0);
    // The run draws the numbers 1 to 12 and meets the planted 0000000010 at its tenth issue.
    // Whatever went in before that point has to disappear with the rollback in saveRun.
    EXPECT_NE(saveRun(kExpLine, monthlyYear()), 0);
    EXPECT_EQ(lineRows(kExpLine).rowCount, 0);
    // The one row left is the planted one. It was written before the transaction began, so the
    // rollback does not reach it.
    EXPECT_EQ(countOnSession(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol")), 1);
}

// A run of a hundred lines goes in by a large block and small ones after it: a number taken
// already, in the large block or after it, fails the run, and the rollback leaves no issue of
// it; without the clash every issue is there under its own number and line.
TEST_F(ExpectedIssueTest, ALongRunRefusedInAnyBlockLeavesNoIssueOfIt)
{
    // One hundred lines, L000 to L099, of twelve issues each make 1200 rows. The three-digit
    // padding gives each line an order number of its own, by which lineRows can find it later.
    QList<ChkLineIssues> run;
    for (int l = 0; l < 100; ++l)
        run << ChkLineIssues { ChkLineKey { QStringLiteral("P01"), QStringLiteral("2024"),
                                   QStringLiteral("L%1").arg(l, 3, 10, QChar(u'0')) },
            QStringLiteral("01"), QString(), monthlyYear() };
    // Guards the premise of the test: if the block size ever grew to 1200 rows, nothing would be
    // left to go in after the large block and the second clash below would no longer test what it
    // is there for.
    ASSERT_GT(1200, LIB_DB_LongRunBlock(15)) << "the run fills a large block and goes on after it";
    // Same transaction handling as saveRun, but for a list of lines in a single call, so that one
    // failure has to undo all hundred lines and not just the line it happened in.
    const auto save = [&] {
        EXPECT_EQ(LIB_DB_BeginTrans(), 0);
        const int status = intInsertExpectedIssueRuns(run);
        if (status == 0)
            EXPECT_EQ(LIB_DB_Commit(), 0);
        else
            LIB_DB_Rollback();
        return status;
    };
    // With the counter at 0, number 10 is the tenth issue of L000, at the very start of the run.
    // Number 1100 falls to L091: 91 lines take 1092 numbers, so it is that line's eighth issue.
    for (const char *taken : { "0000000010", "0000001100" }) {
        SCOPED_TRACE(taken);
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("INSERT INTO m_peri_chk_vol (peri_id, publ_code, "
                                                "peri_ord_year, asord_no, peri_no) VALUES (?, 'X', '2023', "
                                                "'X', 1)"),
                      { QString::fromLatin1(taken) }),
            0);
        EXPECT_NE(save(), 0);
        // The error text is read after save has rolled back, so the rollback must not overwrite
        // the description of the insert that failed. It has to name the primary key, which shows
        // that the clash and nothing else stopped the run.
        EXPECT_TRUE(g_strErrDesc.contains(QStringLiteral("PK_M_PERI_CHK_VOL"), Qt::CaseInsensitive))
            << g_strErrDesc.toStdString();
        // Clears the expected error so that the next round is judged by its own.
        LIB_ClearErrState();
        EXPECT_EQ(countOnSession(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol")), 1);
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DELETE FROM m_peri_chk_vol")), 0);
        // Puts the counter back to 0 so that the next run draws 1 to 1200 again. Without it the
        // planted 1100 might not be met, and the exact numbers expected after the loop would not
        // hold.
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("UPDATE peri_id_counter SET last_no=0")), 0);
    }
    ASSERT_EQ(save(), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(countOnSession(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol")), 1200);
    EXPECT_EQ(countOnSession(QStringLiteral("SELECT count(DISTINCT peri_id) FROM m_peri_chk_vol")), 1200);
    const DbResult last = lineRows(run.last().Line);
    ASSERT_EQ(last.rowCount, 12);
    // The 99 lines before L099 take 1188 numbers, so its first issue is 1189 and its twelfth is
    // 1200.
    EXPECT_EQ(last.text(0, 0), QStringLiteral("0000001189"));
    EXPECT_EQ(last.text(0, 11), QStringLiteral("0000001200"));
    EXPECT_EQ(last.text(5, 11), QStringLiteral("2024-12-05"));
    // The lines were given a null attachment. isEmpty accepts null and the empty string alike, so
    // the check does not depend on which of them the engine returns.
    EXPECT_TRUE(last.text(8, 0).isEmpty());
}

// Lines whose issues are made only when their rows are written, among lines given whole: each
// line is made once, when the run reaches it, and its rows are those of the issues it made,
// under the numbers its place among the lines gives it. A line that cannot be made, or makes
// another number of issues than it counted, after blocks before it went out, leaves nothing
// of the run, with its own error pending.
TEST_F(ExpectedIssueTest, LinesMadeWhileTheRunIsWrittenGoInWholeOrTheRunLeavesNothing)
{
    ASSERT_GT(1200, LIB_DB_LongRunBlock(15)) << "the last lines come after a block that went out";
    const QList<ChkExpectedIssue> year = monthlyYear();
    QList<int> madeAt; // the lines made, in the order they were made
    int failAt = -1, shortAt = -1;
    // Builds a fresh run each time. Lines whose index divides by 3 carry their issues, the other
    // 66 carry a Count and a Make function. These functions refer to madeAt, failAt, shortAt and
    // year of the test, so changing failAt or shortAt before save changes how the run behaves.
    const auto runOf = [&] {
        QList<ChkLineIssues> run;
        for (int l = 0; l < 100; ++l) {
            ChkLineIssues line { ChkLineKey { QStringLiteral("P01"), QStringLiteral("2024"),
                                     QStringLiteral("L%1").arg(l, 3, 10, QChar(u'0')) },
                QStringLiteral("01"), QString(), {} };
            if (l % 3 == 0) {
                line.Issues = year;
            } else {
                // The count is given ahead of the issues, so the numbers of later lines can be
                // settled before this line is made. Make has to deliver exactly that many.
                line.Count = year.size();
                // The line index is captured by value because Make runs after the loop has ended;
                // by reference it would point to a variable that no longer exists.
                line.Make = [&, l]() -> std::optional<QList<ChkExpectedIssue>> {
                    madeAt << l;
                    if (l == failAt) {
                        LIB_SetRunError(6, QStringLiteral("line %1 cannot be dated").arg(l));
                        return std::nullopt;
                    }
                    // year.mid(1) drops the first issue, which gives 11 issues where 12 were
                    // counted.
                    return l == shortAt ? year.mid(1) : year;
                };
            }
            run << line;
        }
        return run;
    };
    const auto save = [&] {
        madeAt.clear();
        EXPECT_EQ(LIB_DB_BeginTrans(), 0);
        const int status = intInsertExpectedIssueRuns(runOf());
        if (status == 0)
            EXPECT_EQ(LIB_DB_Commit(), 0);
        else
            LIB_DB_Rollback();
        return status;
    };
    const struct
    {
        const char *what;
        int fail, shorter;
        const char *error;
    } failures[] = {
        { "a line that cannot be made", 98, -1, "line 98 cannot be dated" },
        { "a line that makes one issue too few", -1, 97, "L097" },
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.what);
        failAt = c.fail;
        shortAt = c.shorter;
        EXPECT_NE(save(), 0);
        EXPECT_TRUE(g_strRunErrDesc.contains(QString::fromLatin1(c.error))) << g_strRunErrDesc.toStdString();
        LIB_ClearRunError();
        EXPECT_EQ(countOnSession(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol")), 0);
    }
    failAt = shortAt = -1;
    // Takes the counter as the failed runs left it, so the expected numbers hold whether or not a
    // rollback also gives back the numbers drawn.
    const qint64 drawn = countOnSession(QStringLiteral("SELECT last_no FROM peri_id_counter"));
    ASSERT_EQ(save(), 0) << g_strErrDesc.toStdString();
    QList<int> made;
    for (int l = 0; l < 100; ++l)
        if (l % 3 != 0)
            made << l;
    EXPECT_EQ(madeAt, made) << "each made line made once, in the order of the line index";
    EXPECT_EQ(countOnSession(QStringLiteral("SELECT count(DISTINCT peri_id) FROM m_peri_chk_vol")), 1200);
    for (const int l : { 0, 1, 98, 99 }) {
        SCOPED_TRACE(l);
        const DbResult rows = lineRows(runOf().at(l).Line);
        ASSERT_EQ(rows.rowCount, 12);
        EXPECT_EQ(rows.text(0, 0), strPeriId(drawn + 12 * l + 1));
        EXPECT_EQ(rows.text(2, 11), QStringLiteral("12"));
        EXPECT_EQ(rows.text(5, 11), QStringLiteral("2024-12-05"));
    }
}

TEST_F(ExpectedIssueTest, ARefreshRewritesOnlyAttachmentAndClaimDatesOfItsLine)
{
    ASSERT_EQ(saveRun(kExpLine, monthlyYear()), 0) << g_strErrDesc.toStdString();
    ASSERT_EQ(saveRun(kExpOtherLine, monthlyYear()), 0) << g_strErrDesc.toStdString();
    const DbResult before = lineRows(kExpLine);
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    // The refresh gets a new attachment and 10 claim days in place of 30, so both refreshed
    // columns must differ from what saveRun wrote.
    ASSERT_EQ(intRefreshExpectedIssues(kExpLine, QStringLiteral("磁带"), 10), 0)
        << g_strErrDesc.toStdString();
    ASSERT_EQ(LIB_DB_Commit(), 0);
    const DbResult after = lineRows(kExpLine);
    ASSERT_EQ(after.rowCount, 12);
    for (int r = 0; r < 12; ++r) {
        EXPECT_EQ(after.text(8, r), QStringLiteral("磁带"));
        // The claim date is worked out from the expected date stored in the same row, because the
        // refresh counts from that date and not from the old claim date.
        EXPECT_EQ(after.text(6, r),
            QDate::fromString(after.text(5, r), QStringLiteral("yyyy-MM-dd"))
                .addDays(10)
                .toString(QStringLiteral("yyyy-MM-dd")));
        // Every selected column except 6, the claim date, and 8, the attachment, must be as it
        // was.
        for (const int c : { 0, 1, 2, 3, 4, 5, 7, 9, 10, 11 })
            EXPECT_EQ(after.text(c, r), before.text(c, r)) << "column " << c << " row " << r;
    }
    // A fixed value beside the computed ones: 2024-02-05 plus 10 days.
    EXPECT_EQ(after.text(6, 1), QStringLiteral("2024-02-15"));
    const DbResult other = lineRows(kExpOtherLine);
    // The second line keeps its old attachment and its 30-day claim date, so the refresh was
    // limited to the line it was given.
    EXPECT_EQ(other.text(8, 0), QStringLiteral("光盘"));
    EXPECT_EQ(other.text(6, 0), QStringLiteral("2024-02-04"));
    EXPECT_EQ(countOnSession(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol")), 24);
}

TEST_F(ExpectedIssueTest, ARefreshStopsAtAnIssueWithoutAnExpectedDate)
{
    ASSERT_EQ(saveRun(kExpLine, monthlyYear()), 0) << g_strErrDesc.toStdString();
    // Only kExpLine has rows here, so peri_no alone picks out its fifth issue. Four issues with
    // usable dates come before it.
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("UPDATE m_peri_chk_vol SET expect_date='' WHERE peri_no=5")), 0);
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    EXPECT_NE(intRefreshExpectedIssues(kExpLine, QStringLiteral("磁带"), 10), 0);
    LIB_DB_Rollback();
    // After the rollback issues 1 to 4 must carry the old attachment too: the refresh reports the
    // failure, and the caller's rollback removes whatever it had already changed.
    const DbResult rows = lineRows(kExpLine);
    for (int r = 0; r < rows.rowCount; ++r)
        EXPECT_EQ(rows.text(8, r), QStringLiteral("光盘")) << r;
}

} // namespace
