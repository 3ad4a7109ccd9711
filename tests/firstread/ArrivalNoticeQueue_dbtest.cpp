// The arrival notice queued with its notices: both in one transaction, so a refused commit
// or a refused notice leaves neither, and inside a caller's transaction it commits nothing.

#include "FirstReadTestData.h"

#include "support/CallerTransaction.h"
#include "support/RefusedCommit.h"

namespace {

using namespace firstreadtest;

class ArrivalNoticeQueue : public FirstReadDb
{
protected:
    // Names two issues, so a successful call records two notices. Today is a fixed date far from
    // the fixture's own notices, which lets notices() count only the rows this call added.
    FrArrivalNotice notice() const
    {
        FrArrivalNotice n;
        n.Mail.email = QStringLiteral("wang@example.org");
        n.Mail.name = QStringLiteral("期刊部");
        n.Mail.subject = QStringLiteral("期刊已到卷期信息");
        n.Mail.body = QStringLiteral("\r\n学报 2024年5卷1期\r\n");
        n.Mail.attachmentName = QStringLiteral("left.xlsx"); // never queued with a notice
        n.Mail.attachment = QByteArray("bytes");
        n.Reader = QStringLiteral("R01");
        n.Location = QStringLiteral("L1");
        n.Today = QStringLiteral("2030-01-02");
        n.PeriIds = { issue1, issue3 };
        return n;
    }
    // Counts without a filter, so the tests rely on the mail table being empty at the start.
    static int mails() { return countOf(QStringLiteral("SELECT count(*) FROM mail_data")); }
    static int notices()
    {
        return countOf(
            QStringLiteral("SELECT count(*) FROM m_prio_read_noti WHERE send_noti_date='2030-01-02'"));
    }
};

TEST_F(ArrivalNoticeQueue, TheMailAndItsNoticesGoInTogether)
{
    addReadersAndTitles();
    QString id;
    ASSERT_EQ(intQueueArrivalNotice(notice(), &id), 0) << g_strErrDesc.toStdString();
    EXPECT_TRUE(id.startsWith(QStringLiteral("FIRST"))) << id.toStdString();
    DbResult r;
    // Selected without a condition, so the single row also proves that two issues share one mail.
    // text() takes the column first, then the row.
    ASSERT_EQ(
        LIB_DB_Select(QStringLiteral("SELECT type_code, remark, attachment_name1 FROM mail_data"), r), 0);
    ASSERT_EQ(r.rowCount, 1);
    EXPECT_EQ(r.text(0, 0), "702");
    EXPECT_EQ(r.text(1, 0), "\r\n学报 2024年5卷1期\r\n");
    EXPECT_EQ(r.text(2, 0), "") << "a notice carries no attachment";
    EXPECT_EQ(notices(), 2);
}

// Both inserts may succeed here, as the refusal is aimed at the commit. The id must stay empty and
// the transaction must be closed, otherwise the zero counts would not show a finished rollback.
TEST_F(ArrivalNoticeQueue, ARefusedCommitLeavesNeitherTheMailNorTheNotices)
{
    addReadersAndTitles();
    ASSERT_TRUE(refuseCommitsWriting(QStringLiteral("m_prio_read_noti")));
    QString id;
    EXPECT_NE(intQueueArrivalNotice(notice(), &id), 0);
    EXPECT_TRUE(id.isEmpty());
    EXPECT_FALSE(g_objOraDB->inTransaction());
    EXPECT_EQ(mails(), 0);
    EXPECT_EQ(notices(), 0);
}

TEST_F(ArrivalNoticeQueue, InsideACallersTransactionItCommitsNothing)
{
    addReadersAndTitles();
    makeCallerTable();
    std::unique_ptr<platform::Database> other = openOtherSession();
    ASSERT_TRUE(other);
    // The query gives 2 once the notices of issue1 and issue3 are in and 0 without them. The null
    // id pointer shows that a caller may decline the id.
    const HelperInCaller c { "the arrival notice",
        [this] { return intQueueArrivalNotice(notice(), nullptr) == 0; },
        QStringLiteral("SELECT count(*) FROM m_prio_read_noti WHERE send_noti_date='2030-01-02'"), 2, 0 };
    expectHelperInCallerTransaction(*other, c);
    // The query above looks at the notices alone, so the mail row is checked separately.
    EXPECT_EQ(mails(), 0);
}

} // namespace
