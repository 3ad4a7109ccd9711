#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/MailQueue.h"
#include "platform/Database.h"
#include "support/DbFixture.h"

#include <QStringList>

#include <memory>

namespace {

// A server clock that gives the texts in turn and then repeats the last one.
MailClock scriptedClock(QStringList texts)
{
    auto left = std::make_shared<QStringList>(std::move(texts));
    return [left]() { return left->size() > 1 ? left->takeFirst() : left->value(0); };
}

struct QueuedMail
{
    QString id, typeCode, email, name, getDate, subject, body, attachType, attachName;
    QVariant bytes;
};

QList<QueuedMail> queuedMails()
{
    auto rs = g_objOraDB->openResultSet(QStringLiteral(
        "SELECT id, type_code, email, name, get_date, m_title, remark, attachment_type1, attachment_name1, "
        "attachment_file_bytes1 FROM mail_data ORDER BY id"));
    QList<QueuedMail> out;
    if (!rs)
        return out;
    for (int r = 0; r < rs->rowCount(); ++r)
        out.append({ rs->value(0, r).toString(), rs->value(1, r).toString(), rs->value(2, r).toString(),
            rs->value(3, r).toString(), rs->value(4, r).toString(), rs->value(5, r).toString(),
            rs->value(6, r).toString(), rs->value(7, r).toString(), rs->value(8, r).toString(),
            rs->value(9, r) });
    return out;
}

MailQueueRow orderMail()
{
    MailQueueRow m;
    m.prefix = QStringLiteral("ORD");
    m.email = QStringLiteral(" sales@press.example ");
    m.name = QStringLiteral("期刊部");
    m.subject = QStringLiteral("图书馆 [202601] 订单");
    m.body = QStringLiteral("出版社：\r\n收到订单后，请务必来电确认。");
    m.attachmentName = QStringLiteral("出版社_202601.xlsx");
    // every byte value, a NUL among them, as a workbook's bytes are
    for (int i = 0; i < 512; ++i)
        m.attachment.append(char(i % 256));
    return m;
}

class MailQueueTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        LoginState s = LIB_CurrentLoginState();
        s.userNo = QStringLiteral("W07");
        login = std::make_unique<LoginStateScope>(s);
    }
    void TearDown() override
    {
        login.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<LoginStateScope> login;
};

TEST_F(MailQueueTest, QueuesTheRowWithItsBytesExactly)
{
    const MailQueueRow m = orderMail();
    QString id;
    ASSERT_EQ(LIB_QueueMail(m, &id, scriptedClock({ "2026-12-1805:00:07" })), 0)
        << g_strErrDesc.toStdString();
    EXPECT_EQ(id, "ORDW072026-12-1805:00:07");
    const QList<QueuedMail> rows = queuedMails();
    ASSERT_EQ(rows.size(), 1);
    const QueuedMail &q = rows.at(0);
    EXPECT_EQ(q.id, id);
    EXPECT_EQ(q.typeCode, "702");
    EXPECT_EQ(q.email, m.email); // as typed, blanks kept
    EXPECT_EQ(q.name, m.name);
    EXPECT_EQ(q.getDate, "2026-12-18");
    EXPECT_EQ(q.subject, m.subject);
    EXPECT_EQ(q.body, m.body);
    EXPECT_EQ(q.attachType, "2");
    EXPECT_EQ(q.attachName, m.attachmentName);
    EXPECT_EQ(q.bytes.toByteArray(), m.attachment);
}

TEST_F(MailQueueTest, WithoutAnAttachmentTheAttachmentColumnsStayEmpty)
{
    MailQueueRow m = orderMail();
    m.prefix = QStringLiteral("FIRST");
    m.attachmentName.clear();
    QString id;
    ASSERT_EQ(LIB_QueueMail(m, &id, scriptedClock({ "2026-12-1805:00:07" })), 0)
        << g_strErrDesc.toStdString();
    EXPECT_EQ(id, "FIRSTW072026-12-1805:00:07");
    const QList<QueuedMail> rows = queuedMails();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).attachType, "");
    EXPECT_EQ(rows.at(0).attachName, "");
    EXPECT_TRUE(rows.at(0).bytes.isNull() || rows.at(0).bytes.toByteArray().isEmpty());
}

TEST_F(MailQueueTest, AKeyTakenWithinTheSecondIsBuiltFromTheNextSecond)
{
    struct Case
    {
        const char *what;
        bool inCallersTransaction;
    };
    const Case cases[] = { { "alone", false }, { "inside the caller's transaction", true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DELETE FROM mail_data")), 0);
        if (c.inCallersTransaction) {
            ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        }
        QString first, second;
        ASSERT_EQ(LIB_QueueMail(orderMail(), &first, scriptedClock({ "2026-12-1805:00:07" })), 0);
        // the second mail sees the same second twice before the server's clock moves on
        const MailClock clock
            = scriptedClock({ "2026-12-1805:00:07", "2026-12-1805:00:07", "2026-12-1805:00:08" });
        ASSERT_EQ(LIB_QueueMail(orderMail(), &second, clock), 0) << g_strErrDesc.toStdString();
        if (c.inCallersTransaction) {
            EXPECT_TRUE(g_objOraDB->inTransaction());
            ASSERT_EQ(LIB_DB_Commit(), 0);
        }
        EXPECT_EQ(first, "ORDW072026-12-1805:00:07");
        EXPECT_EQ(second, "ORDW072026-12-1805:00:08");
        const QList<QueuedMail> rows = queuedMails();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows.at(0).id, first);
        EXPECT_EQ(rows.at(1).id, second);
        EXPECT_EQ(rows.at(1).bytes.toByteArray(), orderMail().attachment);
    }
}

TEST_F(MailQueueTest, TwoMailsOnTheServersClockBothQueue)
{
    QString first, second;
    ASSERT_EQ(LIB_QueueMail(orderMail(), &first), 0) << g_strErrDesc.toStdString();
    ASSERT_EQ(LIB_QueueMail(orderMail(), &second), 0) << g_strErrDesc.toStdString();
    EXPECT_NE(first, second);
    EXPECT_EQ(queuedMails().size(), 2);
}

TEST_F(MailQueueTest, KeysTakenAtEveryTryFailWithoutTouchingTheQueuedRows)
{
    QStringList seconds;
    for (int i = 0; i <= kMailKeyTries; ++i) {
        seconds << QStringLiteral("2026-12-1805:00:%1").arg(10 + i);
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("INSERT INTO mail_data (id, email) VALUES (?, ?)"),
                      { QStringLiteral("ORDW07") + seconds.last(), QStringLiteral("other@station") }),
            0);
    }
    QString id = QStringLiteral("unset");
    EXPECT_EQ(LIB_QueueMail(orderMail(), &id, scriptedClock(seconds)), -1);
    EXPECT_EQ(id, "unset");
    EXPECT_EQ(g_intErrClass, errStatement);
    const QList<QueuedMail> rows = queuedMails();
    ASSERT_EQ(rows.size(), kMailKeyTries + 1);
    for (const QueuedMail &q : rows)
        EXPECT_EQ(q.email, "other@station") << q.id.toStdString();
}

TEST_F(MailQueueTest, TheCallersRollbackAfterTheInsertLeavesNoRow)
{
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    QString id;
    ASSERT_EQ(LIB_QueueMail(orderMail(), &id, scriptedClock({ "2026-12-1805:00:07" })), 0);
    LIB_DB_Rollback(); // a later step of the caller failed
    EXPECT_TRUE(queuedMails().isEmpty());
}

TEST_F(MailQueueTest, AFailedClockQueuesNothing)
{
    QString id;
    EXPECT_EQ(LIB_QueueMail(orderMail(), &id, scriptedClock({ QString() })), -1);
    EXPECT_TRUE(LIB_ErrorPending());
    EXPECT_TRUE(queuedMails().isEmpty());
}

TEST(MailFileNameTest, KeepsTheNameOneNameInItsFolder)
{
    struct Case
    {
        QString given, expected;
    };
    const Case cases[] = {
        { "人民出版社_202601.xlsx", "人民出版社_202601.xlsx" },
        { "a/../b_202601.xlsx", "a____b_202601.xlsx" },
        { "..\\x", "___x" },
        { "c:d", "c_d" },
        { ".hidden", "_hidden" },
        { QString("tab\there") + QChar(0x7f), "tab_here_" },
        { "a.b.xlsx", "a.b.xlsx" },
        { "", "_" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(LIB_SafeFileName(c.given), c.expected) << c.given.toStdString();
}

} // namespace
