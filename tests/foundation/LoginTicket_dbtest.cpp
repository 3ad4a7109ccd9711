// Handing a logged-in worker to a sibling module with a one-time ticket: used once it logs
// in; used again, late, or by another worker it is refused like a wrong password; only its
// digest is stored, and the ticket itself is written nowhere.
#include "foundation/LoginTicket.h"

#include "foundation/DailyLog.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Login.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/SysPara.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test starts with nobody logged in and four workers who differ in one respect each: W001 has
// everything, W002 lacks the module right, W003 is switched off and W004 is not registered at
// WS01. Tickets are issued and used through handOver and login, and the outcome is read from
// boxes, login_ticket and log_detl.
class TicketLogin : public DbTest
{
protected:
    LoginSettings settings;
    LoginState saved;
    std::unique_ptr<platform::MessageBoxAnswerer> boxes;
    QTemporaryDir logDir;

    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(logDir.isValid());
        // Slot 4 is the folder that LIB_GetEnv(15) returns, which is where the log test looks for
        // its file.
        g_strSysPath[4] = logDir.path() + u'/'; // the daily log of this test alone
        ASSERT_EQ(LIB_InitBaseData(), 0);
        // The shared login state outlives a test, so it is kept here and put back in TearDown.
        saved = LIB_CurrentLoginState();
        LIB_TakeLoginState(LoginState());
        settings.station = QStringLiteral("WS01");
        for (const char *sql :
            {
                "INSERT INTO location_lst (location, location_name) VALUES ('00100', '采编部')",
                "INSERT INTO loca_comp_lst (comp_name, location) VALUES ('WS01', '00100')",
                "INSERT INTO lib_worker (wkr_no, password, wkr_flag, code2) VALUES ('W001', 'Secret', '1', "
                "'1')",
                "INSERT INTO lib_worker (wkr_no, password, wkr_flag, code2) VALUES ('W002', 'Other', '1', "
                "'1')",
                "INSERT INTO lib_worker (wkr_no, password, wkr_flag, code2) VALUES ('W003', 'Off', '0', '1')",
                "INSERT INTO lib_worker (wkr_no, password, wkr_flag, code2) VALUES ('W004', 'Away', '1', "
                "'1')",
                "INSERT INTO user_comp_lst (wkr_no, comp_name) VALUES ('W001', 'WS01')",
                "INSERT INTO user_comp_lst (wkr_no, comp_name) VALUES ('W002', 'WS01')",
                "INSERT INTO user_comp_lst (wkr_no, comp_name) VALUES ('W003', 'WS01')",
                "INSERT INTO user_auth_lst (wkr_no, modu_code) VALUES ('W001', '5000')",
            })
            ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(sql)), 0) << sql;
        boxes = std::make_unique<platform::MessageBoxAnswerer>();
    }
    void TearDown() override
    {
        boxes.reset();
        LIB_TakeLoginState(saved);
        DbTest::TearDown();
    }
    // Gives the first column of the first row, or an empty string without a row. A failing
    // statement is recorded as a test failure, but the test goes on.
    static QString scalar(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString();
        return r.rowCount > 0 ? r.text(0, 0) : QString();
    }
    // The data2 text separates refused tickets from mistyped passwords, which are logged under the
    // same log_type. Rows pile up during a test, so callers compare the count before and after.
    static int refusalRows(const QString &worker)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM log_detl WHERE log_type = '60042' AND wkr_no = ")
            + LIB_SqlStr(worker) + QStringLiteral(" AND data2 = '登录凭证无效,登录失败'"))
            .toInt();
    }
    // The password part of a login word that hands the worker over.
    static QString handOver(const QString &worker)
    {
        // A login word is worker, slash, marker and ticket. Cutting size + 1 characters, 5 for
        // W001, leaves marker and ticket, which is what the login takes as a password.
        const QString word = LIB_TicketLoginWord(worker);
        EXPECT_TRUE(word.startsWith(worker + QLatin1Char('/') + kTicketMarker)) << word.toStdString();
        return word.mid(worker.size() + 1);
    }
    int login(const QString &worker, const QString &password)
    {
        // A fresh state for each call, so that a user number left by an earlier login can't
        // satisfy the check below.
        LoginState state;
        const int r = LIB_UserLoginWith(settings, worker, password, state);
        if (r == 0) {
            EXPECT_EQ(state.userNo, worker);
        }
        return r;
    }
};

TEST_F(TicketLogin, OnlyTheDigestIsStoredWithTheWorkerAndAMinute)
{
    QString a, b;
    // LIB_IssueTicket gives the bare ticket without the marker, and the stored digest is made from
    // that bare form. Two are issued to show that a second one neither repeats nor replaces the
    // first.
    ASSERT_EQ(LIB_IssueTicket(QStringLiteral("W001"), a), 0);
    ASSERT_EQ(LIB_IssueTicket(QStringLiteral("W001"), b), 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(a).hasMatch()) << "128 bits";
    EXPECT_NE(a, b);
    DbResult rows;
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT ticket_digest, wkr_no, expire_time FROM login_ticket"
                                           " ORDER BY ticket_digest"),
                  rows),
        0);
    ASSERT_EQ(rows.rowCount, 2);
    // text() takes the column first and then the row, so these are the digests of both rows. Their
    // sort order says nothing about which was issued first, hence the contains() checks.
    const QStringList digests = { rows.text(0, 0), rows.text(0, 1) };
    EXPECT_TRUE(digests.contains(LIB_TicketDigest(a)));
    EXPECT_FALSE(digests.contains(a)) << "the ticket itself is not stored";
    EXPECT_EQ(rows.text(1, 0), QStringLiteral("W001"));
    const QDateTime now
        = QDateTime::fromString(LIB_GetEnv(9).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDateTime expiry = QDateTime::fromString(rows.text(2, 0), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(expiry.isValid());
    // The clock is read after issuing, so slightly less than 60 seconds may be left. The tolerance
    // of 2 covers a slow run and the rounding to whole seconds.
    EXPECT_NEAR(now.secsTo(expiry), 60, 2);
}

TEST_F(TicketLogin, UsedOnceItLogsInWithoutThePassword)
{
    const QString ticket = handOver(QStringLiteral("W001"));
    EXPECT_EQ(login(QStringLiteral("W001"), ticket), 0);
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM login_ticket")), QStringLiteral("0"))
        << "the ticket is gone";
    // The empty LoginState asks for no change by itself, so the answer depends on the ticket text
    // alone.
    EXPECT_FALSE(LIB_PwdChangeDue(ticket, LoginState())) << "a ticket is not held to the password rule";

    // A plain password keeps working beside it.
    EXPECT_EQ(login(QStringLiteral("W001"), QStringLiteral("Secret")), 0);
}

TEST_F(TicketLogin, RefusedTicketsGiveTheLoginsMessageAndALogRow)
{
    // An empty issuedFor means that no ticket is issued and a well-formed but unknown one is made
    // up instead. The flags say what happens to the ticket before the attempt that must be
    // refused.
    const struct
    {
        const char *name;
        const char *issuedFor, *usedBy;
        bool useBefore, expire;
    } cases[] = {
        { "used twice", "W001", "W001", true, false },
        { "after its expiry", "W001", "W001", false, true },
        { "with another worker number", "W001", "W002", false, false },
        { "never issued", "", "W001", false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString usedBy = QString::fromLatin1(c.usedBy);
        QString ticket = *c.issuedFor ? handOver(QString::fromLatin1(c.issuedFor))
                                      : kTicketMarker + QStringLiteral("0123456789abcdef0123456789abcdef");
        if (c.useBefore) {
            ASSERT_EQ(login(usedBy, ticket), 0);
        }
        if (c.expire) {
            ASSERT_EQ(
                LIB_DB_Execute(QStringLiteral("UPDATE login_ticket SET expire_time = '2000-01-01 00:00:00'")),
                0);
        }
        // W001 is refused in several cases of this loop, so only the growth by one row is
        // meaningful.
        const int rowsBefore = refusalRows(usedBy);
        boxes->clear();
        EXPECT_EQ(login(usedBy, ticket), -1);
        EXPECT_EQ(boxes->texts(), QStringList { LIB_MsgShownText(QStringLiteral("ECM502")) });
        EXPECT_EQ(refusalRows(usedBy), rowsBefore + 1);
        // Zero holds for each case by its own route: the first use removed the row, the refusal
        // removed it, or there never was one.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM login_ticket")), QStringLiteral("0"))
            << "a refused ticket is void too";
        // Runs only for the case with W002. The refused attempt has used up the ticket, so W001,
        // for whom it was issued, can't log in with it afterwards.
        if (usedBy != QLatin1String(c.issuedFor) && *c.issuedFor) {
            EXPECT_EQ(login(QString::fromLatin1(c.issuedFor), ticket), -1)
                << "and not left for its own worker";
        }
    }
}

TEST_F(TicketLogin, EveryOtherCheckOfTheLoginStillHolds)
{
    // The tickets here are valid, so the message must come from the check that follows for this
    // worker, not from the ticket.
    const struct
    {
        const char *worker;
        const char *message;
    } cases[] = {
        { "W003", "ECM501" }, // switched off
        { "W004", "ECM503" }, // not registered at this station
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.worker);
        const QString ticket = handOver(QString::fromLatin1(c.worker));
        boxes->clear();
        EXPECT_EQ(login(QString::fromLatin1(c.worker), ticket), -1);
        EXPECT_EQ(boxes->texts(), QStringList { LIB_MsgShownText(QString::fromLatin1(c.message)) });
    }

    // A worker locked out after wrong passwords stays locked out with a ticket.
    settings.lockMinutes = 10;
    // Two wrong passwords reach this limit exactly, so the ticket login below meets a worker who
    // is already locked. Issuing a ticket to that worker still works; only its use is refused.
    settings.lockCount = 2;
    for (int i = 0; i < 2; ++i)
        login(QStringLiteral("W001"), QStringLiteral("wrong"));
    const QString ticket = handOver(QStringLiteral("W001"));
    boxes->clear();
    EXPECT_EQ(login(QStringLiteral("W001"), ticket), -1);
    ASSERT_EQ(boxes->texts().size(), 1);
    // Only a part is compared, because the message for a locked worker also names the time of day
    // at which the lock ends.
    EXPECT_TRUE(boxes->texts().first().contains(QStringLiteral("账号被限制登录")))
        << boxes->texts().first().toStdString();
}

TEST_F(TicketLogin, TheTicketIsWrittenToNoLog)
{
    // The name depends on the date, so it is fixed before the logins. Removing the file leaves
    // only what this test causes to be written.
    const QString logFile = LIB_LogFileName(LIB_GetEnv(15).toString(), QDate::currentDate());
    QFile::remove(logFile);
    const QString good = handOver(QStringLiteral("W001"));
    ASSERT_EQ(login(QStringLiteral("W001"), good), 0);
    const QString refused = handOver(QStringLiteral("W001"));
    ASSERT_EQ(login(QStringLiteral("W002"), refused), -1);
    // A failing statement is reported and written to the daily log with what it ran.
    const QString failing = handOver(QStringLiteral("W001"));
    // Without this table the use of a ticket fails in the database. That forces an error entry in
    // the daily log, the place where a ticket inside a statement would show up.
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DROP TABLE login_ticket_used")), 0);
    ASSERT_EQ(login(QStringLiteral("W001"), failing), -1);

    QFile f(logFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the failure was logged: " << logFile.toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    // Finding the digest proves that the failing ticket statement did reach the log. Without this
    // check the search for the tickets below would also pass on a log that lacks the statement.
    EXPECT_TRUE(text.contains(LIB_TicketDigest(failing.mid(kTicketMarker.size())))) << text.toStdString();
    for (const QString &t : { good, refused, failing })
        EXPECT_FALSE(text.contains(t.mid(kTicketMarker.size()))) << text.toStdString();
    // The operation log is the second place to search. It holds the refusal of W002, and its three
    // data columns are read for every row.
    DbResult rows;
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT data1, data2, data3 FROM log_detl"), rows), 0);
    for (int r = 0; r < rows.rowCount; ++r)
        for (int c = 0; c < 3; ++c)
            for (const QString &t : { good, refused, failing })
                EXPECT_FALSE(rows.text(c, r).contains(t.mid(kTicketMarker.size())));
}

} // namespace
