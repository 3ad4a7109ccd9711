// The issue save without its window: position moves both ways, the lock of the line's
// positions, a save that changes no copy, and the claiming-stopped flag of a changed issue.
#include "IssueWindowTestData.h"

#include "checkin/IssueDetailData.h"
#include "checkin/IssueListEdit.h"
#include "foundation/ErrorState.h"
#include "server/Catalog.h"

namespace issuesave {

using namespace issuewindowtest;

// Runs the move, lock and save functions of the check-in code straight against the test database
// and reads the tables back to judge them. addTitle comes first in each test, because it fills the
// journal and recNo that the line keys and existing() are built from. The move and lock tests open
// and end the transaction themselves, while the save tests call intSaveIssue without opening one.
// The result is compared as text rows, with columns joined by "|".
class IssueSaveDb : public IssueWindowDb
{
protected:
    // The cover issue numbers of the line in position order.
    static QStringList positions()
    {
        return texts(QStringLiteral("select cover_issue from m_peri_chk_vol order by peri_no"));
    }
    // Builds the save of issue n as if nothing had been edited; a test then alters just the fields
    // it is about.
    IssueSave existing(int n) const
    {
        IssueSave s;
        s.NewIssue = false;
        s.Line = { journal.publ, journal.year, journal.no };
        s.Location = QStringLiteral("L1");
        s.PeriId = periIdOf(n);
        s.MarcRecNo = recNo;
        s.Fields.Vol = QStringLiteral("5");
        s.Fields.Issue = QString::number(n);
        s.Positions = 5;
        // Issue n stands at position n after addTitle, so choosing n asks for no move.
        s.ChosenPosition = n;
        return s;
    }
};

TEST_F(IssueSaveDb, MovesShiftTheIssuesBetweenAndLeaveNoGap)
{
    addTitle(2, 3, 5);
    // The cases build on each other: each starts from the order the previous one left. After 5 to
    // 2 gives 1 5 2 3 4, the move 2 to 5 takes issue 5 back to the end. The numbers are positions,
    // not issue numbers.
    const struct
    {
        int from, to;
        QStringList order;
    } cases[] = {
        { 5, 2, { "1", "5", "2", "3", "4" } },
        { 2, 5, { "1", "2", "3", "4", "5" } },
        { 3, 3, { "1", "2", "3", "4", "5" } },
        { 1, 5, { "2", "3", "4", "5", "1" } },
        { 5, 1, { "1", "2", "3", "4", "5" } },
    };
    for (const auto &c : cases) {
        ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        ASSERT_EQ(intMovePeriNo({ journal.publ, journal.year, journal.no }, c.from, c.to), 0)
            << g_strErrDesc.toStdString();
        ASSERT_EQ(LIB_DB_Commit(), 0);
        EXPECT_EQ(positions(), c.order) << c.from << " to " << c.to;
        // The order alone would also pass with a gap in the numbering, so the position numbers are
        // compared too.
        EXPECT_EQ(texts(QStringLiteral("select peri_no from m_peri_chk_vol order by peri_no")),
            QStringList({ "1", "2", "3", "4", "5" }));
    }
}

TEST_F(IssueSaveDb, TheLinePositionsStayLockedForEverySubscriberUntilTheCallerEnds)
{
    addTitle(2, 3, 4);
    // A second subscriber of the same line, with finish_flag set, shows that the lock covers more
    // than L1's row.
    exec(QStringLiteral(
        "insert into m_peri_chk_cfg (publ_code, peri_ord_year, asord_no, location, finish_flag) "
        "values ('P1', '202401', '123', 'L2', '1')"));
    const std::unique_ptr<platform::Database> other = openOtherSession();
    ASSERT_NE(other, nullptr);
    // Both sessions are driven from this one thread, so an unlimited wait for the lock would never
    // end.
    other->setLockTimeout(200);
    const auto settingsWritten = [&other](const char *location) {
        // Setting color to itself changes no data but still needs the row lock.
        return other->execute(QStringLiteral("update m_peri_chk_cfg set color=color where location='%1'")
                                  .arg(QString::fromLatin1(location)));
    };
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    int highest = 0;
    ASSERT_EQ(intLockLinePositions({ journal.publ, journal.year, journal.no }, highest), 0)
        << g_strErrDesc.toStdString();
    EXPECT_EQ(highest, 4);
    for (const char *location : { "L1", "L2" }) {
        EXPECT_FALSE(settingsWritten(location)) << location;
        EXPECT_TRUE(other->lastError().startsWith(QStringLiteral("ORA-00054")))
            << other->lastError().toStdString();
    }
    EXPECT_TRUE(g_objOraDB->inTransaction());
    ASSERT_EQ(LIB_DB_Rollback(), 0);
    // The same update that was refused now succeeds, so the lock ended with the caller's rollback.
    EXPECT_TRUE(settingsWritten("L2")) << other->lastError().toStdString();
}

TEST_F(IssueSaveDb, ASaveWithoutCopiesStoresTheIssueAndItsFlagAndLogsOnlyTheChange)
{
    addTitle(2, 3, 3);
    IssueSave s = existing(2);
    s.Fields.Remark = QStringLiteral("  补刊  ");
    s.Fields.FinishFlag = true;
    s.Fields.PeriType = QStringLiteral("3"); // never changed on an existing issue
    // Both places are passed with zero copies, so the save must leave m_peri_item empty.
    s.Places = { PlaceCount { QStringLiteral("D1"), false, 0, 0 },
        PlaceCount { QStringLiteral("D2"), false, 0, 0 } };
    IssueSaved saved;
    ASSERT_EQ(intSaveIssue(s, saved), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(saved.PeriId, periIdOf(2));
    EXPECT_EQ(texts(QStringLiteral("select remark, finish_flag, peri_type, peri_no from m_peri_chk_vol where "
                                   "peri_id='%1'")
                        .arg(saved.PeriId)),
        QStringList { QStringLiteral("补刊|1|0|2") });
    EXPECT_EQ(texts(QStringLiteral("select LOG_TYPE from LOG_DETL")), QStringList { "50026" });
    EXPECT_EQ(
        texts(QStringLiteral("select job_type, kind, volume from wkr_job_qty")), QStringList { "505|1|1" });
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_item")), 0);
}

TEST_F(IssueSaveDb, ARefusedLogRowDoesNotStopTheSave)
{
    addTitle(2, 3, 2);
    // The catalog is shared by the whole process, so the real procedure is copied here before it
    // is replaced. The destructor registers it again even when an ASSERT leaves the test early.
    struct Restore
    {
        server::Procedure p;
        ~Restore() { server::Catalog::instance().procedure(p.name, p.argCount, p.fn, p.oneStatement); }
    } restore { *server::Catalog::instance().findProcedure(QStringLiteral("xt_log_detl")) };
    server::Catalog::instance().procedure(QStringLiteral("xt_log_detl"), 10,
        [](server::ProcContext &call) { return call.fail(20999, QStringLiteral("log refused")); });
    IssueSave s = existing(1);
    s.Places = { PlaceCount { QStringLiteral("D1"), false, 2, 0 } };
    IssueSaved saved;
    ASSERT_EQ(intSaveIssue(s, saved), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(copiesOf(1), QStringList({ "D1:1:0", "D1:2:0" }));
    EXPECT_EQ(count(QStringLiteral("select count(*) from LOG_DETL")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from wkr_job_qty")), 1);
    // The refused log row must not leave an error pending after a save that returned 0.
    EXPECT_FALSE(LIB_ErrorPending());
}

} // namespace issuesave
