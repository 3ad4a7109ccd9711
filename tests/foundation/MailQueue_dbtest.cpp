/*
 * Queues letters through LIB_QueueMail against the test database and reads mail_data back to see
 * what was stored or refused. A key is the prefix, the worker's number and the server's clock text
 * joined together, so two letters of one worker with the same prefix want the same key within one
 * second. Tests that need fixed seconds pass a scripted clock, and the fixture logs in worker W07
 * to fix the middle of the key. One test starts this program twice more to queue from two sessions
 * at once. The file name test at the end needs no database.
 */
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/MailQueue.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace {

// A server clock that gives the texts in turn and then repeats the last one.
MailClock scriptedClock(QStringList texts)
{
    // The list is held by a shared pointer so that copies of the clock go on from the same place
    // instead of starting the script again. Given A and B, the calls return A, B, B and so on; an
    // empty list gives an empty text.
    auto left = std::make_shared<QStringList>(std::move(texts));
    return [left]() { return left->size() > 1 ? left->takeFirst() : left->value(0); };
}

// The order of the fields must follow the column order of the SELECT in queuedMails(), which fills
// them by position.
struct QueuedMail
{
    QString id, typeCode, email, name, getDate, subject, body, attachType, attachName;
    QVariant bytes;
};

QList<QueuedMail> queuedMails()
{
    // Sorted by id, so letters of one prefix and worker come back in the order of their clock
    // texts and tests can address them by index.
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

// A complete letter that each test alters as it needs. The blanks around the address and the CR LF
// in the body are there on purpose: they show whether queuing trims or rewrites a text.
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
        // Starts from the current login state and replaces just the worker's number, which goes
        // into every key: "ORD" + "W07" + the clock text.
        LoginState s = LIB_CurrentLoginState();
        s.userNo = QStringLiteral("W07");
        login = std::make_unique<LoginStateScope>(s);
    }
    void TearDown() override
    {
        // The login scope ends before the base fixture is torn down, the reverse of the order in
        // SetUp.
        login.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<LoginStateScope> login;
};

TEST_F(MailQueueTest, QueuesTheRowWithItsBytesExactly)
{
    const MailQueueRow m = orderMail();
    QString id;
    // The clock text is a date of ten characters followed directly by a time of eight, with
    // nothing between them. The key takes it whole, while get_date takes the date alone.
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
    // Only the name is cleared; the 512 bytes stay in the row. So it is the empty name that makes
    // the letter one without an attachment, and the bytes must not be stored then.
    m.attachmentName.clear();
    QString id;
    ASSERT_EQ(LIB_QueueMail(m, &id, scriptedClock({ "2026-12-1805:00:07" })), 0)
        << g_strErrDesc.toStdString();
    EXPECT_EQ(id, "FIRSTW072026-12-1805:00:07");
    const QList<QueuedMail> rows = queuedMails();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).attachType, "");
    EXPECT_EQ(rows.at(0).attachName, "");
    // An empty column may be read back as null or as no bytes; both count as empty here.
    EXPECT_TRUE(rows.at(0).bytes.isNull() || rows.at(0).bytes.toByteArray().isEmpty());
}

// A key that is already taken must lead to a new reading of the clock, not to a lost letter. It is
// run alone and inside an open transaction, because there the refused insert must not cost the
// caller the work done before it.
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
        // Both cases build the same two keys, so the rows of the first case would collide with
        // those of the second.
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DELETE FROM mail_data")), 0);
        if (c.inCallersTransaction) {
            ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        }
        QString first, second;
        ASSERT_EQ(LIB_QueueMail(orderMail(), &first, scriptedClock({ "2026-12-1805:00:07" })), 0);
        // the second mail sees the same second twice before the server's clock moves on
        const MailClock clock
            = scriptedClock({ "2026-12-1805:00:07", "2026-12-1805:00:07", "2026-12-1805:00:08" });
        // The first reading gives :07, which the first letter holds; the next reading is still :07
        // and the last is :08, so the letter is stored under :08.
        ASSERT_EQ(LIB_QueueMail(orderMail(), &second, clock), 0) << g_strErrDesc.toStdString();
        if (c.inCallersTransaction) {
            // The refused insert and the new try must leave the caller's transaction open; ending
            // it is up to the caller.
            EXPECT_TRUE(g_objOraDB->inTransaction());
            ASSERT_EQ(LIB_DB_Commit(), 0);
        }
        EXPECT_EQ(first, "ORDW072026-12-1805:00:07");
        EXPECT_EQ(second, "ORDW072026-12-1805:00:08");
        // the refusal of the first key tried is not left pending after the mail went in
        EXPECT_FALSE(LIB_ErrorPending()) << g_strErrDesc.toStdString();
        EXPECT_EQ(g_lngErrNo, 0);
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
    // No clock is passed, so the server's own is read. The two calls may well fall within one
    // second, and the second letter must then get a later key.
    ASSERT_EQ(LIB_QueueMail(orderMail(), &first), 0) << g_strErrDesc.toStdString();
    ASSERT_EQ(LIB_QueueMail(orderMail(), &second), 0) << g_strErrDesc.toStdString();
    EXPECT_NE(first, second);
    EXPECT_EQ(queuedMails().size(), 2);
    EXPECT_FALSE(LIB_ErrorPending()) << g_strErrDesc.toStdString();
}

TEST_F(MailQueueTest, KeysTakenAtEveryTryFailWithoutTouchingTheQueuedRows)
{
    QStringList seconds;
    // Takes one key more than kMailKeyTries, from :10 upwards. The scripted clock repeats its last
    // text, which is taken as well, so no further reading could find a free key.
    for (int i = 0; i <= kMailKeyTries; ++i) {
        seconds << QStringLiteral("2026-12-1805:00:%1").arg(10 + i);
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("INSERT INTO mail_data (id, email) VALUES (?, ?)"),
                      { QStringLiteral("ORDW07") + seconds.last(), QStringLiteral("other@station") }),
            0);
    }
    QString id = QStringLiteral("unset");
    EXPECT_EQ(LIB_QueueMail(orderMail(), &id, scriptedClock(seconds)), -1);
    // The caller's id is written only on success, so a failed call leaves the earlier value
    // standing.
    EXPECT_EQ(id, "unset");
    EXPECT_EQ(g_intErrClass, errStatement);
    const QList<QueuedMail> rows = queuedMails();
    // The count shows that nothing was added, and the address in each row that no existing letter
    // was overwritten.
    ASSERT_EQ(rows.size(), kMailKeyTries + 1);
    for (const QueuedMail &q : rows)
        EXPECT_EQ(q.email, "other@station") << q.id.toStdString();
}

// Inside a caller's transaction the queued letter must stand or fall with the caller's other
// steps, so LIB_QueueMail may not commit by itself.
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
    // An empty clock text stands for a failed reading. It must be reported as an error, not used
    // to build a key that ends after the worker's number.
    EXPECT_EQ(LIB_QueueMail(orderMail(), &id, scriptedClock({ QString() })), -1);
    EXPECT_TRUE(LIB_ErrorPending());
    EXPECT_TRUE(queuedMails().isEmpty());
}

// A line break in a header text would let the mail service read what follows as a header
// of its own ("\r\nBcc: ..."): a recipient, sender or subject holding any control character
// is refused, naming the field and the character, and nothing is queued.
TEST_F(MailQueueTest, AControlCharacterInARecipientSenderOrSubjectQueuesNothing)
{
    struct Field
    {
        // A pointer to the member lets one loop put each bad text into each of the three fields.
        QString MailQueueRow::*text;
        const char *caption;
    };
    const Field fields[] = {
        { &MailQueueRow::email, "收件人" },
        { &MailQueueRow::name, "发件人" },
        { &MailQueueRow::subject, "主题" },
    };
    struct Text
    {
        const char *what;
        QString text;
        int place; // of the first control character, in characters
        const char *code;
    };
    const Text texts[] = {
        { "CR LF and a header", QStringLiteral("a@b.example\r\nBcc: all@c.example"), 12, "U+000D" },
        { "LF alone", QStringLiteral("\n"), 1, "U+000A" },
        { "NUL", QStringLiteral("期刊") + QChar(0) + QStringLiteral("部"), 3, "U+0000" },
        { "a control character of the second set after a pair",
            QStringLiteral("😀") + QChar(0x85) + QStringLiteral("x"), 2, "U+0085" },
        { "a tab", QStringLiteral("a\tb"), 2, "U+0009" },
    };
    for (const Field &f : fields) {
        for (const Text &t : texts) {
            SCOPED_TRACE(std::string(f.caption) + ": " + t.what);
            MailQueueRow m = orderMail();
            // The other fields keep their valid texts, so a refusal can come only from this one.
            m.*f.text = t.text;
            QString id = QStringLiteral("unset");
            EXPECT_EQ(LIB_QueueMail(m, &id, scriptedClock({ "2026-12-1805:00:07" })), -1);
            EXPECT_EQ(id, "unset");
            const QString caption = QString::fromUtf8(f.caption);
            const QString reason = LIB_ErrorReason(g_lngErrNo, g_strErrDesc);
            EXPECT_TRUE(reason.startsWith(caption + QStringLiteral("的第 %1 个字符").arg(t.place)))
                << reason.toStdString();
            EXPECT_TRUE(reason.contains(QString::fromLatin1(t.code))) << reason.toStdString();
            // the report shows the same words
            EXPECT_EQ(LIB_DbErrorMessage(g_lngErrNo, g_strErrDesc), u'E' + reason);
            // The error state is global; it is cleared so that the next combination is judged by
            // its own error.
            LIB_ClearErrState();
            EXPECT_TRUE(queuedMails().isEmpty());
        }
    }
    // the body is no header: its CR LF line breaks are queued as they are
    QString id;
    ASSERT_EQ(LIB_QueueMail(orderMail(), &id, scriptedClock({ "2026-12-1805:00:07" })), 0)
        << g_strErrDesc.toStdString();
    ASSERT_EQ(queuedMails().size(), 1);
    EXPECT_EQ(queuedMails().at(0).body, orderMail().body);
}

// A text longer than its column of mail_data is refused alike on both engines, naming the
// field as the composer calls it and the column's width; nothing is queued.
TEST_F(MailQueueTest, ATextLongerThanItsColumnIsRefusedNamingTheFieldAndItsWidth)
{
    // Each length is one above the width, the smallest text that must be refused.
    struct Case
    {
        QString MailQueueRow::*text;
        int length;
        const char *field;
        int width;
    };
    const Case cases[] = {
        { &MailQueueRow::subject, 401, "字段“主题”（mail_data.m_title）", 400 },
        { &MailQueueRow::email, 401, "字段“收件人”（mail_data.email）", 400 },
        { &MailQueueRow::name, 201, "字段“发件人”（mail_data.name）", 200 },
        { &MailQueueRow::attachmentName, 401, "字段“附件名”（mail_data.attachment_name1）", 400 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        MailQueueRow m = orderMail();
        // This character is one QChar but three bytes in UTF-8, so the test also shows that the
        // width counts characters: 400 of them, 1200 bytes, still fit m_title.
        m.*c.text = QString(c.length, u'刊');
        QString id = QStringLiteral("unset");
        EXPECT_EQ(LIB_QueueMail(m, &id, scriptedClock({ "2026-12-1805:00:07" })), -1);
        EXPECT_EQ(id, "unset");
        EXPECT_EQ(g_lngErrNo, platform::Database::kTooLongError);
        const QString message = QStringLiteral("%1最多 %2 个字符，这里有 %3 个，不能保存。请缩短后重新输入。")
                                    .arg(QString::fromUtf8(c.field))
                                    .arg(c.width)
                                    .arg(c.length);
        EXPECT_EQ(LIB_ErrorReason(g_lngErrNo, g_strErrDesc), message);
        EXPECT_EQ(LIB_DbErrorMessage(g_lngErrNo, g_strErrDesc), u'E' + message);
        LIB_ClearErrState();
        EXPECT_TRUE(queuedMails().isEmpty());
        // at the width it is queued whole
        m.*c.text = QString(c.width, u'刊');
        ASSERT_EQ(LIB_QueueMail(m, &id, scriptedClock({ "2026-12-1805:00:07" })), 0)
            << g_strErrDesc.toStdString();
        const QList<QueuedMail> rows = queuedMails();
        ASSERT_EQ(rows.size(), 1);
        // All four texts are compared because any of them may be the one at full width, and none
        // may be cut.
        EXPECT_EQ(rows.at(0).subject, m.subject);
        EXPECT_EQ(rows.at(0).email, m.email);
        EXPECT_EQ(rows.at(0).name, m.name);
        EXPECT_EQ(rows.at(0).attachName, m.attachmentName);
        // The next case uses the same clock text and so the same key, which has to be free again.
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DELETE FROM mail_data")), 0);
    }
}

// Run by TwoStationsOfOneWorkerQueuingAtOnceLoseNoLetter in processes of its own: waits for a
// line on its input, then queues SERIALS_MAIL_COUNT letters as worker W07 on the server's
// clock, and prints their keys and how many left an error pending.
TEST(MailQueueStation, DISABLED_QueueLetters)
{
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    platform::Database *old = g_objOraDB;
    // The library works on the global session, so it is pointed at this process's own one and put
    // back before db is destroyed.
    g_objOraDB = db.get();
    LoginState state = LIB_CurrentLoginState();
    state.userNo = QStringLiteral("W07");
    LoginStateScope scope(state);
    platform::MessageBoxAnswerer boxes;
    const QString station = qEnvironmentVariable("SERIALS_MAIL_STATION");
    std::printf("READY\n");
    // Output to a pipe is buffered; without the flush READY would stay here while the parent waits
    // for it and this process waits for the parent.
    std::fflush(stdout);
    char go[16];
    // Blocks until the parent's line arrives; end of input without a line gives null and fails the
    // test.
    ASSERT_NE(std::fgets(go, sizeof go, stdin), nullptr);
    QStringList keys;
    int failures = 0, pending = 0;
    for (int i = 0; i < qEnvironmentVariableIntValue("SERIALS_MAIL_COUNT"); ++i) {
        MailQueueRow m = orderMail();
        // Station and number make each subject unique, such as "A-0", so the parent can tell which
        // letter is in the table.
        m.subject = QStringLiteral("%1-%2").arg(station).arg(i);
        QString id;
        if (LIB_QueueMail(m, &id) != 0) {
            ++failures;
            std::printf("FAILED:%s\n", qPrintable(g_strErrDesc));
            LIB_ClearErrState();
            continue;
        }
        // Counts letters that went in but left an error behind, as the refusal of a taken key
        // might if it were not cleared.
        if (LIB_ErrorPending() || g_lngErrNo != 0)
            ++pending;
        keys << id;
    }
    g_objOraDB = old;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // One line such as "QUEUED:0;0;key,key". The keys hold dashes and colons but no semicolon or
    // comma, so the parent can split at those.
    std::printf("QUEUED:%d;%d;%s\n", failures, pending, qPrintable(keys.join(u',')));
}

// Two stations of one worker queue letters at the same moment: their keys fall into the
// same server seconds, and every letter still gets one of its own.
TEST_F(MailQueueTest, TwoStationsOfOneWorkerQueuingAtOnceLoseNoLetter)
{
    constexpr int kLetters = 20;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Hands the fixture's session settings to the child processes, so that their letters arrive in
    // the table this test reads.
    exportSessionSettings(env, settings());
    env.insert(QStringLiteral("SERIALS_MAIL_COUNT"), QString::number(kLetters));
    env.remove(QStringLiteral("SERIALS_TEST_KIND"));
    const char *names[2] = { "A", "B" };
    QProcess stations[2];
    for (int i = 0; i < 2; ++i) {
        env.insert(QStringLiteral("SERIALS_MAIL_STATION"), QString::fromLatin1(names[i]));
        // Each process takes its own copy of the environment, so the station name can be changed
        // for the second one.
        stations[i].setProcessEnvironment(env);
        stations[i].start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=MailQueueStation.DISABLED_QueueLetters") });
    }
    // both have their sessions open before either queues
    QByteArray out[2];
    for (int i = 0; i < 2; ++i) {
        // The output arrives in pieces and mixed with the test runner's own lines, so it is
        // collected until the whole READY line is in it.
        while (!out[i].contains("READY\n")) {
            ASSERT_TRUE(stations[i].waitForReadyRead(60000)) << out[i].toStdString();
            out[i] += stations[i].readAllStandardOutput();
        }
    }
    // Both wait in fgets by now; the two lines go out one right after the other, which makes the
    // stations compete for the same seconds.
    for (QProcess &p : stations) {
        p.write("GO\n");
        p.closeWriteChannel();
    }
    QSet<QString> keys;
    for (int i = 0; i < 2; ++i) {
        QProcess &p = stations[i];
        // The limit is generous because a key holds whole seconds: 40 letters of one worker need
        // 40 different seconds between them.
        ASSERT_TRUE(p.waitForFinished(240000));
        out[i] += p.readAllStandardOutput();
        const QString text = QString::fromUtf8(out[i]);
        ASSERT_EQ(p.exitCode(), 0) << text.toStdString();
        const qsizetype at = text.indexOf(QStringLiteral("QUEUED:"));
        ASSERT_GE(at, 0) << text.toStdString();
        // Skips the 7 characters of "QUEUED:" and takes the rest of that line: failures, pending
        // errors and keys.
        const QStringList figures = text.mid(at + 7).section(u'\n', 0, 0).split(u';');
        ASSERT_EQ(figures.size(), 3);
        EXPECT_EQ(figures[0].toInt(), 0) << names[i] << ": every letter queued\n" << text.toStdString();
        EXPECT_EQ(figures[1].toInt(), 0) << names[i] << ": no error left pending after a letter went in";
        // Without skipping empty parts, a station that queued nothing would seem to have one key,
        // an empty one.
        const QStringList queued = figures[2].split(u',', Qt::SkipEmptyParts);
        EXPECT_EQ(queued.size(), kLetters) << names[i];
        for (const QString &k : queued) {
            // 6 characters for "ORDW07" and 18 for the clock text, ten of date and eight of time.
            EXPECT_TRUE(k.startsWith(QStringLiteral("ORDW07")) && k.size() == 6 + 18) << k.toStdString();
            keys.insert(k);
        }
    }
    EXPECT_EQ(keys.size(), 2 * kLetters) << "no key was handed to two letters";
    const QList<QueuedMail> rows = queuedMails();
    ASSERT_EQ(rows.size(), 2 * kLetters);
    QSet<QString> subjects, ids;
    for (const QueuedMail &q : rows) {
        subjects.insert(q.subject);
        ids.insert(q.id);
        // The ten characters after "ORDW07" are the date in the key. Both dates must come from one
        // clock reading, or a letter queued around midnight could carry two different days.
        EXPECT_EQ(q.getDate, q.id.mid(6, 10)) << q.id.toStdString();
    }
    // The keys handed to the callers are exactly those in the table, so no station was given a key
    // that was not stored.
    EXPECT_EQ(ids, keys);
    for (const char *name : names)
        for (int i = 0; i < kLetters; ++i)
            EXPECT_TRUE(subjects.contains(QStringLiteral("%1-%2").arg(QString::fromLatin1(name)).arg(i)))
                << name << "-" << i;
}

// Each unwanted character becomes one underscore, so the length stays the same: "/../" turns into
// four. Single dots inside a name are kept, as in "a.b.xlsx", but a leading dot and a pair of dots
// are replaced. An empty name becomes "_", so there is always something to save under.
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
