/*
 * Runs logins, lock-outs, password changes and the creation of the first worker against a real
 * test database. A login takes its settings and a LoginState to fill, so the tests change
 * m_settings, call login and then read m_state, the message boxes and the login_log and log_detl
 * tables. The shared login state and the log folder in g_strSysPath are global, so the fixtures
 * save and restore them. First-worker tests connect to an empty database, because the worker is
 * created during that connection and its recorder must be set beforehand.
 */
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/Login.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "foundation/ServerDate.h"
#include "foundation/Startup.h"
#include "foundation/SysPara.h"
#include "foundation/clsMD5Chi.h"
#include "platform/MessageBox.h"
#include "server/FirstWorker.h"
#include "support/DbFixture.h"

#include "server/Server.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kStation = QStringLiteral("WS01");

// What one guessing process saw, sent back to the test through a pipe.
struct GuessTally
{
    // The four counters exclude each other except for lockouts, which is a part of counted. So
    // counted + refused + other equals the number of attempts.
    int counted = 0; // wrong passwords answered as counted (ECM502 or the lock-out message)
    int lockouts = 0; // of these, the ones answered with the lock-out message
    int refused = 0; // refused unread because the worker was locked out
    int other = 0; // anything else: a failure
    // A fixed array rather than a QString, because the struct crosses the pipe as raw bytes and a
    // pointer would mean nothing in the other process.
    char firstOther[256] = {};
};

// One guessing station: a process with a session of its own on the test database that
// types `attempts` wrong passwords for W001 as fast as it can once `start` is closed.
[[noreturn]] void guessAsAnotherStation(const platform::ConnectSettings &database,
    const LoginSettings &settings, platform::MessageBoxAnswerer &boxes, int start, int report, int attempts)
{
    // The session belongs to this process until it ends. The process leaves by _exit, which runs
    // neither destructors nor the test framework's clean-up inherited from the parent.
    auto *session = new platform::Database;
    if (!session->open(database))
        ::_exit(2);
    server::attach(*session);
    // The library functions work on this global session, so it has to be set before the first
    // login.
    g_objOraDB = session;
    char c = 0;
    // Nothing is ever written to this pipe. read blocks until every copy of the write end is
    // closed and then returns 0, which releases all stations together.
    while (::read(start, &c, 1) > 0) { }
    const QString counted = LIB_MsgShownText(QStringLiteral("ECM502"));
    const QString lockout = LIB_MsgShownText(QStringLiteral("E密码输入错误过多，账号被限制登录")
        + QString::number(settings.lockMinutes) + QStringLiteral("分钟"));
    // Only the beginning of the message, since the rest names the time at which the lock ends.
    const QString locked = LIB_MsgShownText(QStringLiteral("E账号被限制登录，请在"));
    GuessTally tally;
    for (int i = 0; i < attempts; ++i) {
        boxes.clear();
        LoginState state;
        // A failed check in a forked process does not reach the parent's test result. That is why
        // each outcome is also sorted into the tally below.
        EXPECT_EQ(LIB_UserLoginWith(settings, QStringLiteral("W001"), QStringLiteral("wrong"), state), -1);
        const QStringList texts = boxes.texts();
        // value(0) gives an empty string for an empty list, so an attempt without a message ends
        // up in other instead of stopping the process.
        const QString text = texts.value(0);
        if (texts.size() == 1 && text == counted) {
            ++tally.counted;
        } else if (texts.size() == 1 && text == lockout) {
            ++tally.counted;
            ++tally.lockouts;
        } else if (texts.size() == 1 && text.startsWith(locked)) {
            ++tally.refused;
        } else {
            // Only the first unexpected text is kept. At most 255 bytes are copied into the zeroed
            // array, so the last byte stays 0 and ends the string.
            if (tally.other++ == 0)
                std::strncpy(
                    tally.firstOther, texts.join(u'|').toUtf8().constData(), sizeof tally.firstOther - 1);
        }
    }
    // The tally is small enough for POSIX to write it to a pipe in one piece, so reports of
    // several stations don't mix. Exit code 3 tells the parent of a failed write, 2 of a failed
    // connection.
    const bool sent = ::write(report, &tally, sizeof tally) == ssize_t(sizeof tally);
    ::_exit(sent ? 0 : 3);
}

// Sets up one worker, W001, who may log in at two stations, and keeps the settings, the filled
// state and the shown messages as members for the tests to change and read. The shared login state
// is cleared for the test and restored afterwards.
class LoginTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0);
        m_savedState = LIB_CurrentLoginState();
        LIB_TakeLoginState(LoginState());
        m_settings.station = kStation;
        exec(
            "INSERT INTO location_lst (location, location_name, branch_id) VALUES ('00100', '采编部', 'B2')");
        // Registered in lower case while the station is called WS01, so each successful login at
        // this station also shows that letter case does not matter.
        exec("INSERT INTO loca_comp_lst (comp_name, location) VALUES ('ws01', '00100')");
        exec("INSERT INTO loca_comp_lst (comp_name) VALUES ('WS02')");
        addWorker("W001", "Secret");
        exec("INSERT INTO user_comp_lst (wkr_no, comp_name) VALUES ('W001', 'ws01')");
        exec("INSERT INTO user_comp_lst (wkr_no, comp_name) VALUES ('W001', 'WS02')");
        exec("INSERT INTO user_auth_lst (wkr_no, modu_code) VALUES ('W001', '5000')");
        exec("INSERT INTO user_auth_lst (wkr_no, modu_code) VALUES ('W001', '5002')");
        exec("INSERT INTO user_location (wkr_no, location) VALUES ('W001', '00001')");
    }
    void TearDown() override
    {
        LIB_TakeLoginState(m_savedState);
        DbTest::TearDown();
    }

    // ASSERT_EQ only leaves this helper. The failure is recorded, but the calling test continues
    // with its next statement.
    static void exec(const char *sql) { ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(sql)), 0) << sql; }

    // The password is stored exactly as given, so a test can create a worker with plain text or
    // with a ready digest.
    static void addWorker(const QString &no, const QString &stored, const QString &flag = QStringLiteral("1"))
    {
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("INSERT INTO lib_worker (wkr_no, password, wkr_flag, code2, "
                                                "wkr_email, catalog_level) VALUES (")
                      + LIB_SqlStr(no) + u',' + LIB_SqlStr(stored) + u',' + LIB_SqlStr(flag)
                      + QStringLiteral(",'1','w@lib.example','2')")),
            0);
    }

    static QString scalar(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString();
        return r.rowCount > 0 ? r.text(0, 0) : QStringLiteral("<none>");
    }

    // Counts only the rows logged under the name WS01. Attempts made while m_settings.station
    // holds another name are not included.
    static int wrongPasswordRows(const QString &worker)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM log_detl WHERE log_type='60042' AND wkr_no=")
            + LIB_SqlStr(worker) + QStringLiteral(" AND computer=") + LIB_SqlStr(kStation))
            .toInt();
    }

    // m_state is not reset between calls, which lets a test see whether a refused login left it
    // alone.
    int login(const QString &user, const QString &pwd)
    {
        return LIB_UserLoginWith(m_settings, user, pwd, m_state);
    }

    static QString shown(const QString &text) { return LIB_MsgShownText(text); }

    LoginSettings m_settings;
    LoginState m_state;
    LoginState m_savedState;
    // A member rather than a local, so it already answers message boxes while SetUp runs.
    platform::MessageBoxAnswerer m_boxes;
};

TEST_F(LoginTest, AcceptedLoginFillsTheNewStateOnly)
{
    // A marker value in the shared state: if the login wrote there directly, PREV would be gone at
    // the check below.
    g_strUserNo = QStringLiteral("PREV");
    ASSERT_EQ(login(QStringLiteral("W001"), QStringLiteral("sEcReT")), 0);
    EXPECT_TRUE(m_boxes.shown().isEmpty()) << m_boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(m_state.userNo, QStringLiteral("W001"));
    // The state takes the spelling stored in lib_worker, not the one typed, which differed in
    // letter case.
    EXPECT_EQ(m_state.userPwd, QStringLiteral("Secret"));
    EXPECT_EQ(m_state.station, kStation);
    EXPECT_EQ(m_state.location, QStringLiteral("00100")); // the registered name matches upper-cased
    EXPECT_EQ(m_state.mail, QStringLiteral("w@lib.example"));
    EXPECT_EQ(m_state.catalogLevel, QStringLiteral("2"));
    EXPECT_TRUE(m_state.specialRight);
    EXPECT_FALSE(m_state.mustChangePwd);
    EXPECT_EQ(m_state.right.rowCount, 2);
    EXPECT_EQ(m_state.userLoca.rowCount, 1);
    EXPECT_EQ(m_state.userLoca.text(0, 0), QStringLiteral("00001"));
    EXPECT_FALSE(m_state.branchRead);
    EXPECT_EQ(g_strUserNo, QStringLiteral("PREV")); // the shared state waits for the caller

    // The earlier login left branchRead false although the location has a branch, so it is this
    // setting that makes the login read B2.
    m_settings.branchMode = true;
    ASSERT_EQ(login(QStringLiteral("W001"), QStringLiteral("Secret")), 0);
    EXPECT_TRUE(m_state.branchRead);
    EXPECT_EQ(m_state.branchId, QStringLiteral("B2"));

    m_settings.station = QStringLiteral("WS02"); // registered with an empty location
    ASSERT_EQ(login(QStringLiteral("W001"), QStringLiteral("Secret")), 0);
    EXPECT_EQ(m_state.location, QString());
}

TEST_F(LoginTest, RefusalsShowTheirMessages)
{
    // W002 is switched off. Its case below uses the correct password, so only the flag can cause
    // the refusal.
    addWorker(QStringLiteral("W002"), QStringLiteral("x"), QStringLiteral("0"));
    // Each case fails at one check: unknown worker, worker switched off, wrong password, station
    // without a registration and no station name. The last two use the correct password, so they
    // get as far as the station check.
    struct Case
    {
        const char *user, *pwd, *station, *message;
    } cases[] = {
        { "W999", "x", "WS01", "ECM500" },
        { "W002", "x", "WS01", "ECM501" },
        { "W001", "wrong", "WS01", "ECM502" },
        { "W001", "Secret", "WS09", "ECM503" },
        { "W001", "Secret", "", "ECM503" },
    };
    for (const Case &c : cases) {
        m_boxes.clear();
        m_settings.station = QString::fromUtf8(c.station);
        // Set again for each case, as a marker that must survive the refusal.
        m_state.userNo = QStringLiteral("UNCHANGED");
        EXPECT_EQ(login(QString::fromUtf8(c.user), QString::fromUtf8(c.pwd)), -1) << c.user << c.station;
        EXPECT_EQ(m_boxes.texts(), QStringList { shown(QString::fromUtf8(c.message)) })
            << c.user << c.station;
        EXPECT_EQ(m_state.userNo, QStringLiteral("UNCHANGED"));
    }
}

TEST_F(LoginTest, SuperUserAtAnUnregisteredStation)
{
    // The super-user of the start-up rows, with a password of the test's own.
    ASSERT_EQ(LIB_DB_Execute(
                  QStringLiteral("UPDATE lib_worker SET password='root', must_change_pwd='0' WHERE wkr_no=")
                  + LIB_SqlStr(g_strSuperUser)),
        0);
    m_settings.station = QStringLiteral("NOWHERE");
    ASSERT_EQ(login(g_strSuperUser, QStringLiteral("root")), 0);
    // The super-user gets this fixed location where no registered one exists. The login of W001
    // below shows that the exception is not for everyone at this station.
    EXPECT_EQ(m_state.location, QStringLiteral("99999"));
    ASSERT_EQ(login(QStringLiteral("W001"), QStringLiteral("Secret")), -1);
    EXPECT_EQ(m_boxes.texts().last(), shown(QStringLiteral("ECM503")));
}

TEST_F(LoginTest, WrongPasswordsAreCountedAndLockTheWorkerOut)
{
    // With a limit of 3, attempts 1 and 2 give the ordinary message and only the third one locks.
    // The stored count and the operation log must keep step with the attempts.
    m_settings.lockMinutes = 30;
    m_settings.lockCount = 3;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        m_boxes.clear();
        EXPECT_EQ(login(QStringLiteral("W001"), QStringLiteral("wrong")), -1);
        EXPECT_EQ(m_boxes.texts(), QStringList { shown(QStringLiteral("ECM502")) });
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT error_count FROM login_log WHERE wkr_no='W001'")).toInt(), attempt);
        EXPECT_EQ(wrongPasswordRows(QStringLiteral("W001")), attempt);
    }
    m_boxes.clear();
    EXPECT_EQ(login(QStringLiteral("W001"), QStringLiteral("wrong")), -1);
    EXPECT_EQ(
        m_boxes.texts(), QStringList { shown(QStringLiteral("E密码输入错误过多，账号被限制登录30分钟")) });
    EXPECT_EQ(wrongPasswordRows(QStringLiteral("W001")), 3);
    // The lock is stored as its starting time, not its end. The end is derived from it with the
    // lock minutes.
    const QString lockStart
        = scalar(QStringLiteral("SELECT limit_login_time FROM login_log WHERE wkr_no='W001'"));
    const QDateTime start = QDateTime::fromString(lockStart, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(start.isValid()) << lockStart.toStdString();
    // Only the time of day is shown, so a lock may end on the next day: one that starts at
    // 23:45:00 is announced as ending at 00:15:00.
    const QString unlockAt = start.addSecs(30 * 60).toString(QStringLiteral("HH:mm:ss"));

    // Locked: even the right password is refused before it is looked at, and nothing is counted.
    for (const char *pwd : { "Secret", "wrong" }) {
        m_boxes.clear();
        EXPECT_EQ(login(QStringLiteral("W001"), QString::fromUtf8(pwd)), -1);
        EXPECT_EQ(m_boxes.texts(),
            QStringList {
                shown(QStringLiteral("E账号被限制登录，请在 ") + unlockAt + QStringLiteral(" 之后重试")) });
    }
    // Still 3 after two more attempts, one of them wrong. Attempts during a lock neither raise the
    // count nor add log rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT error_count FROM login_log WHERE wkr_no='W001'")).toInt(), 3);
    EXPECT_EQ(wrongPasswordRows(QStringLiteral("W001")), 3);

    // Lapsed: a wrong password starts a new count at 1.
    const QString past = start.addSecs(-31 * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Moves the start 31 minutes back. A lock of 30 minutes is then over by a minute, without the
    // test having to wait.
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("UPDATE login_log SET limit_login_time=") + LIB_SqlStr(past)), 0);
    m_boxes.clear();
    EXPECT_EQ(login(QStringLiteral("W001"), QStringLiteral("wrong")), -1);
    EXPECT_EQ(m_boxes.texts(), QStringList { shown(QStringLiteral("ECM502")) });
    // The count is 1 and not 4, so the three attempts before the lock don't count towards the next
    // one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT error_count FROM login_log WHERE wkr_no='W001'")).toInt(), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT limit_login_time FROM login_log WHERE wkr_no='W001'")), QString());

    // The right password clears the count.
    EXPECT_EQ(login(QStringLiteral("W001"), QStringLiteral("Secret")), 0);
    // Success deletes the worker's row instead of setting the count to 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM login_log")).toInt(), 0);
}

// Four stations typing wrong passwords at once: every one is counted, none fails, and
// the worker ends locked out as soon as the limit is reached.
TEST_F(LoginTest, StationsGuessingAtOnceEndLockedWithinTheLimit)
{
    // Together 120 attempts against a limit of 5, so nearly all of them meet a worker who is
    // already locked.
    constexpr int kStations = 4, kAttempts = 30, kLimit = 5;
    m_settings.lockMinutes = 30;
    m_settings.lockCount = kLimit;
    // No process may inherit a session in use: the test's own is closed meanwhile.
    delete g_objOraDB;
    // Each child inherits a copy of this pointer. Null keeps it from pointing at the deleted
    // session until the child sets its own.
    g_objOraDB = nullptr;
    int start[2], report[2];
    // The first pipe is the starting gate and carries no data; the second brings the tallies back.
    // Both must exist before the first fork so that all children share them.
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(report), 0);
    std::vector<pid_t> stations;
    for (int i = 0; i < kStations; ++i) {
        const pid_t pid = ::fork();
        // The child closes the ends it does not use. If it kept its copy of start[1], it would
        // wait for itself and the gate would never open.
        if (pid == 0) {
            ::close(start[1]);
            ::close(report[0]);
            // Does not return, so a child can't run on into the loop and fork stations of its own.
            guessAsAnotherStation(settings(), m_settings, m_boxes, start[0], report[1], kAttempts);
        }
        if (pid > 0)
            stations.push_back(pid);
    }
    ::close(start[0]);
    ::close(report[1]);
    ::close(start[1]); // they all start now
    GuessTally total;
    GuessTally one;
    int reports = 0;
    // Reading ends when the last child has exited and no write end is left. This depends on the
    // parent having closed its own copy of report[1] above.
    while (::read(report[0], &one, sizeof one) == ssize_t(sizeof one)) {
        ++reports;
        total.counted += one.counted;
        total.lockouts += one.lockouts;
        total.refused += one.refused;
        total.other += one.other;
        EXPECT_EQ(one.other, 0) << one.firstOther;
    }
    ::close(report[0]);
    // Every child is waited for before the numbers are judged, so that a failed total does not
    // leave stations running behind the next test.
    for (pid_t pid : stations) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // A failed fork adds no pid and so shows up here. A station that ended without a report shows
    // up in the next check.
    ASSERT_EQ(int(stations.size()), kStations);
    ASSERT_EQ(reports, kStations);
    // The parent's session was deleted before the forks. The queries below and the clean-up need a
    // new one.
    ASSERT_EQ(LIB_DB_ConnectTo(settings()), 0) << g_strErrDesc.toStdString();

    EXPECT_EQ(total.other, 0);
    // All 120 attempts are either counted or refused; none may vanish or end in a database error.
    EXPECT_EQ(total.counted + total.refused, kStations * kAttempts);
    // A station can have one attempt under way when another one reaches the limit.
    EXPECT_GE(total.counted, kLimit);
    // The upper bound is 5 + 4 - 1 = 8: while one station makes the fifth count, the three others
    // may each have passed the lock check already.
    EXPECT_LE(total.counted, kLimit + kStations - 1);
    EXPECT_GE(total.lockouts, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT error_count FROM login_log WHERE wkr_no='W001'")).toInt(),
        total.counted); // no count lost
    EXPECT_NE(
        scalar(QStringLiteral("SELECT limit_login_time FROM login_log WHERE wkr_no='W001'")), QString());
    // The log rows are compared with the same total, so a counted attempt whose log row was lost
    // would be noticed too.
    EXPECT_EQ(wrongPasswordRows(QStringLiteral("W001")), total.counted);
    m_boxes.clear();
    EXPECT_EQ(login(QStringLiteral("W001"), QStringLiteral("Secret")), -1);
    ASSERT_EQ(m_boxes.texts().size(), 1);
    EXPECT_TRUE(m_boxes.texts().first().startsWith(shown(QStringLiteral("E账号被限制登录，请在"))));
}

// A count that reached the limit while the limit was higher locks at the next wrong password.
TEST_F(LoginTest, CountAtOrPastTheLimitLocks)
{
    m_settings.lockMinutes = 30;
    m_settings.lockCount = 3;
    // The stored 7 is well above the limit of 3, so a comparison for equality would miss it. The
    // next wrong password makes 8 and must lock.
    exec("INSERT INTO login_log (wkr_no, error_count) VALUES ('W001', 7)");
    EXPECT_EQ(login(QStringLiteral("W001"), QStringLiteral("wrong")), -1);
    EXPECT_EQ(
        m_boxes.texts(), QStringList { shown(QStringLiteral("E密码输入错误过多，账号被限制登录30分钟")) });
    EXPECT_EQ(scalar(QStringLiteral("SELECT error_count FROM login_log WHERE wkr_no='W001'")).toInt(), 8);
    EXPECT_NE(
        scalar(QStringLiteral("SELECT limit_login_time FROM login_log WHERE wkr_no='W001'")), QString());

    // A limit of 1 locks at the first wrong password, which finds no row yet.
    exec("DELETE FROM login_log");
    m_settings.lockCount = 1;
    m_boxes.clear();
    EXPECT_EQ(login(QStringLiteral("W001"), QStringLiteral("wrong")), -1);
    EXPECT_EQ(
        m_boxes.texts(), QStringList { shown(QStringLiteral("E密码输入错误过多，账号被限制登录30分钟")) });
    EXPECT_NE(
        scalar(QStringLiteral("SELECT limit_login_time FROM login_log WHERE wkr_no='W001'")), QString());
}

// A station named by the remote client can be longer than any column: the wrong
// password is still logged, under the name cut to the log's column.
TEST_F(LoginTest, WrongPasswordFromALongRemoteStationNameIsLogged)
{
    // All three variables are kept, because each can influence the name of the remote station and
    // they belong to the whole test process.
    const QByteArray saved[] = { qgetenv("SSH_CLIENT"), qgetenv("SSH_CONNECTION"), qgetenv("REMOTEHOST") };
    qunsetenv("SSH_CLIENT");
    qunsetenv("SSH_CONNECTION");
    // 300 characters, but 600 bytes in UTF-8, since each of the Chinese ones takes three.
    const QString remote = QString(150, u'r') + QString(150, u'终');
    qputenv("REMOTEHOST", remote.toUtf8());
    LIB_SetStation(m_settings, LIB_GetCmdArgsOf(QStringLiteral("-t")));
    const char *names[] = { "SSH_CLIENT", "SSH_CONNECTION", "REMOTEHOST" };
    // Restored before the first check that could leave the test early. A null array means the
    // variable was not set at all, which differs from one set to an empty text.
    for (int i = 0; i < 3; ++i)
        if (saved[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    EXPECT_EQ(m_settings.termMode, 1);
    ASSERT_EQ(m_settings.station, remote.toUpper());

    // Counting must be on here, since a wrong password is logged only then;
    // CountingOffOrNeverLocking shows the other case.
    m_settings.lockMinutes = 30;
    m_settings.lockCount = 5;
    EXPECT_EQ(login(QStringLiteral("W001"), QStringLiteral("wrong")), -1);
    EXPECT_EQ(m_boxes.texts(), QStringList { shown(QStringLiteral("ECM502")) });
    // The first 150 characters are the letter r, so the 100 that are kept are all R. The counting
    // and the message must be unaffected by the cut.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT computer FROM log_detl WHERE log_type='60042' AND wkr_no='W001'")),
        remote.toUpper().left(100));
}

TEST_F(LoginTest, CountingOffOrNeverLocking)
{
    // With 0 minutes nothing is counted or logged. With a limit of 0 attempts are counted and
    // logged, but none of them locks the worker.
    struct Case
    {
        int minutes, count;
        int logRows; // login_log rows and operation-log rows after four wrong passwords
    } cases[] = { { 0, 3, 0 }, { 30, 0, 1 } };
    for (const Case &c : cases) {
        exec("DELETE FROM login_log");
        m_settings.lockMinutes = c.minutes;
        m_settings.lockCount = c.count;
        // The log rows of the first case would still be there for the second, so the difference is
        // checked: 4 * 0 and then 4 * 1.
        const int before = wrongPasswordRows(QStringLiteral("W001"));
        for (int i = 0; i < 4; ++i) {
            m_boxes.clear();
            EXPECT_EQ(login(QStringLiteral("W001"), QStringLiteral("wrong")), -1);
            EXPECT_EQ(m_boxes.texts(), QStringList { shown(QStringLiteral("ECM502")) }) << c.minutes;
        }
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM login_log")).toInt(), c.logRows) << c.minutes;
        EXPECT_EQ(wrongPasswordRows(QStringLiteral("W001")) - before, 4 * c.logRows) << c.minutes;
        // The correct password still works after four wrong ones, which proves that neither
        // setting locked the worker.
        EXPECT_EQ(login(QStringLiteral("W001"), QStringLiteral("Secret")), 0) << c.minutes;
    }
}

TEST_F(LoginTest, DigestModeMatchesOnlyTheDigestOfTheTypedPassword)
{
    m_settings.digestMode = true;
    // The digest is made from upper-case text while the login below types lower case, so digest
    // mode keeps passwords independent of letter case too.
    const QString digest = LIB_Md5Text(QStringLiteral("SECRET"));
    addWorker(QStringLiteral("W003"), digest);
    exec("INSERT INTO user_comp_lst (wkr_no, comp_name) VALUES ('W003', 'ws01')");
    EXPECT_EQ(login(QStringLiteral("W003"), QStringLiteral("secret")), 0);
    // The state holds the stored digest, never the typed text.
    EXPECT_EQ(m_state.userPwd, digest);
    EXPECT_EQ(login(QStringLiteral("W003"), digest), -1); // the stored value read from a table
    EXPECT_EQ(m_boxes.texts().last(), shown(QStringLiteral("ECM502")));
    // A worker still stored in plain text logs in as before.
    EXPECT_EQ(login(QStringLiteral("W001"), QStringLiteral("SECRET")), 0);
}

TEST_F(LoginTest, CommandLineLogin)
{
    // The password contains a slash and a blank, the two characters that a careless split of the
    // login word would break on.
    addWorker(QStringLiteral("W004"), QStringLiteral("a/b c"));
    exec("INSERT INTO user_comp_lst (wkr_no, comp_name) VALUES ('W004', 'ws01')");
    // Only the first slash separates, so this gives the user W004 and the password "a/b c".
    const LoginCommand cmd = LIB_SplitLoginCommand(QStringLiteral("W004/a/b c"));
    EXPECT_EQ(login(cmd.user, cmd.password), 0);
    EXPECT_EQ(m_state.userNo, QStringLiteral("W004"));
    // Gives the password "a", which is just the beginning of the real one and must not be enough.
    const LoginCommand wrong = LIB_SplitLoginCommand(QStringLiteral("W004/a"));
    EXPECT_EQ(login(wrong.user, wrong.password), -1);
}

TEST_F(LoginTest, ModuleRightIsCheckedAgainstTheNewState)
{
    // W005 may log in at this station but has no row in user_auth_lst, so the login succeeds and
    // only the right is missing.
    addWorker(QStringLiteral("W005"), QStringLiteral("x"));
    exec("INSERT INTO user_comp_lst (wkr_no, comp_name) VALUES ('W005', 'ws01')");
    struct Case
    {
        const char *user, *pwd;
        bool granted;
    } cases[] = { { "W001", "Secret", true }, { "W005", "x", false } };
    for (const Case &c : cases) {
        m_boxes.clear();
        ASSERT_EQ(login(QString::fromUtf8(c.user), QString::fromUtf8(c.pwd)), 0);
        bool granted = false;
        {
            // LIB_CheckRight looks at the shared login state, which the login did not touch. The
            // scope puts the new state there for this one call and ends with the block.
            LoginStateScope scope(m_state);
            granted = LIB_CheckRight(QStringLiteral("5000"));
        }
        EXPECT_EQ(granted, c.granted) << c.user;
        // The refusal names the module: the message code ECM504 is followed directly by 5000.
        EXPECT_EQ(
            m_boxes.texts(), c.granted ? QStringList() : QStringList { shown(QStringLiteral("ECM5045000")) })
            << c.user;
        EXPECT_EQ(g_strUserNo, QString()); // the previous state is back
    }
}

TEST_F(LoginTest, PasswordChangeStoresTheRuleCheckedPassword)
{
    const PwdRule rule = LIB_ParsePwdRule(QStringLiteral("00108"));
    // The first password has 8 characters but no digit. The second one meets the rule and fails
    // only on its confirmation. The third has 10 characters with its blanks and is accepted,
    // though just 6 are stored.
    struct Case
    {
        const char *newPwd, *confirm;
        bool stored;
        const char *message;
    } cases[] = {
        { "abcdefgh", "abcdefgh", false, "E密码长度不少于8位,包含数字" },
        { "abcdefg1", "abcdefg2", false, "ECM510" },
        { "  abcde1  ", "  abcde1  ", true, "I成功修改登录口令！" }, // blanks count, and are not stored
    };
    for (const Case &c : cases) {
        m_boxes.clear();
        // The worker number is passed in lower case with blanks around it and must still find
        // W001.
        EXPECT_EQ(LIB_ChangePwdWith(rule, true, QStringLiteral(" w001 "), QString::fromUtf8(c.newPwd),
                      QString::fromUtf8(c.confirm)),
            c.stored)
            << c.newPwd;
        EXPECT_EQ(m_boxes.texts(), QStringList { shown(QString::fromUtf8(c.message)) }) << c.newPwd;
    }
    // The digest is that of the trimmed text. A password stored with its blanks would give another
    // value.
    EXPECT_EQ(scalar(QStringLiteral("SELECT password FROM lib_worker WHERE wkr_no='W001'")),
        LIB_Md5Text(QStringLiteral("abcde1")));

    m_boxes.clear();
    // A rule that can't be read refuses the change rather than letting any password through, and
    // the one stored before stays valid.
    EXPECT_FALSE(LIB_ChangePwdWith(LIB_ParsePwdRule(QStringLiteral("1111")), true, QStringLiteral("W001"),
        QStringLiteral("x"), QStringLiteral("x")));
    EXPECT_EQ(m_boxes.shown().size(), 1); // the unreadable rule, as a run-time error
    EXPECT_EQ(scalar(QStringLiteral("SELECT password FROM lib_worker WHERE wkr_no='W001'")),
        LIB_Md5Text(QStringLiteral("abcde1")));
}

// The engine checks the deferred key only at COMMIT: the change must not be reported as made.
TEST_F(LoginTest, PasswordChangeRefusedAtCommitKeepsTheOldPassword)
{
    // SQLite checks foreign keys only where the session asks for it, while PostgreSQL needs no
    // switch. The two also need different trigger syntax below.
    const bool postgres = onPostgres();
    if (!postgres)
        exec("PRAGMA foreign_keys = ON");
    exec("create table t_head (id varchar(10) primary key)");
    // Deferring moves the check of this key from the insert to the commit, so the statement that
    // breaks it succeeds.
    exec("create table t_line (id varchar(10) primary key, head varchar(10) "
         "references t_head (id) deferrable initially deferred)");
    if (postgres) {
        // Each update of a worker now adds a line whose head does not exist. The password update
        // itself runs without error, and the commit that follows fails.
        exec("create function t_line_on_change() returns trigger language plpgsql as "
             "$$ begin insert into t_line values (new.wkr_no, 'nohead'); return new; end $$");
        exec("create trigger t_worker_changed after update on lib_worker "
             "for each row execute function t_line_on_change()");
    } else {
        // SQLite takes the body in the trigger itself, with the same effect as the function above.
        exec("create trigger t_worker_changed after update on lib_worker "
             "begin insert into t_line values (new.wkr_no, 'nohead'); end");
    }
    const QString before = scalar(QStringLiteral("SELECT password FROM lib_worker WHERE wkr_no='W001'"));
    m_boxes.clear();
    // The change must return false although its update statement succeeded, because only the
    // commit decides.
    EXPECT_FALSE(LIB_ChangePwdWith(
        PwdRule(), false, QStringLiteral("W001"), QStringLiteral("Fresh1"), QStringLiteral("Fresh1")));
    ASSERT_EQ(m_boxes.texts().size(), 1);
    EXPECT_NE(m_boxes.texts().first(), shown(QStringLiteral("I成功修改登录口令！")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT password FROM lib_worker WHERE wkr_no='W001'")), before);
    // The line added by the trigger has to be gone as well, which shows that the whole transaction
    // was rolled back.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_line")), QStringLiteral("0"));
}

TEST_F(LoginTest, ForcedChangeAndTheNewPasswordWorking)
{
    // The flag does not block the login. It is passed on in the state, and LIB_PwdChangeDue then
    // reports the change as due, even without any password rule.
    exec("UPDATE lib_worker SET must_change_pwd='1' WHERE wkr_no='W001'");
    ASSERT_EQ(login(QStringLiteral("W001"), QStringLiteral("Secret")), 0);
    EXPECT_TRUE(m_state.mustChangePwd);
    EXPECT_TRUE(LIB_PwdChangeDue(QStringLiteral("Secret"), m_state));
    ASSERT_TRUE(LIB_ChangePwdWith(
        PwdRule(), false, QStringLiteral("W001"), QStringLiteral("Fresh1"), QStringLiteral("Fresh1")));
    EXPECT_EQ(login(QStringLiteral("W001"), QStringLiteral("Secret")), -1);
    // Logging in again reads the worker anew, so the cleared flag below comes from the table and
    // not from the old state.
    ASSERT_EQ(login(QStringLiteral("W001"), QStringLiteral("fresh1")), 0);
    EXPECT_FALSE(m_state.mustChangePwd);
}

// A new database creates the super-user with a generated password, reported once.
TEST_F(LoginTest, FirstWorkerOfANewDatabase)
{
    server::takeFirstWorkerNotice(); // a notice from the test template
    // Connecting to an empty database builds its tables and creates the super-user, so the notice
    // is waiting once this call returns.
    ASSERT_EQ(LIB_DB_ConnectTo(emptyDatabase()), 0) << g_strErrDesc.toStdString();
    QTemporaryDir dir;
    const QString savedLog = g_strSysPath[4];
    // The LOG folder does not exist yet inside the new directory, so reporting has to create it.
    g_strSysPath[4] = dir.path() + QStringLiteral("/LOG/");
    const int reported = LIB_ReportFirstWorker();
    const QString path = g_strSysPath[4] + QStringLiteral("first_login.txt");
    // Put back before the first check that can leave the test, since later tests would otherwise
    // write to a deleted directory.
    g_strSysPath[4] = savedLog;
    ASSERT_EQ(reported, 0);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Masks out the owner's read and write bits. Any bit that remains, such as reading by the
    // group, fails the test.
    EXPECT_EQ(file.permissions()
            & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                | QFileDevice::WriteUser),
        QFileDevice::Permissions());
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype at = text.indexOf(QStringLiteral("初始口令："));
    ASSERT_GE(at, 0) << text.toStdString();
    // The label is five characters long including its colon, so the password starts at + 5 and
    // runs to the end of the line.
    const QString password = text.mid(at + 5).section(u'\n', 0, 0);
    ASSERT_GE(password.size(), 12);

    const QString stored = scalar(
        QStringLiteral("SELECT password FROM lib_worker WHERE wkr_no=") + LIB_SqlStr(g_strSuperUser));
    EXPECT_TRUE(LIB_IsPwdDigest(stored)) << "stored in the clear";
    EXPECT_FALSE(stored.contains(password));

    // The parameters of the new database: digest mode and the lock-out of its start-up rows.
    ASSERT_EQ(LIB_InitBaseData(), 0);
    // Replaces the fixture's settings with those read from the new database, which is why
    // LIB_InitBaseData has to run first.
    m_settings = LIB_LoginSettings();
    EXPECT_TRUE(m_settings.digestMode);
    EXPECT_GE(m_settings.lockMinutes, 1);
    // In digest mode the stored value is no password: someone who can read the table can't log in
    // with what it shows.
    EXPECT_EQ(login(g_strSuperUser, stored), -1);
    ASSERT_EQ(login(g_strSuperUser, password), 0) << m_boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(m_state.mustChangePwd);
    EXPECT_TRUE(LIB_PwdChangeDue(password, m_state));
    // It serves the library's own location and holds the module's rights, so that it checks
    // issues in for that location's subscribers from its first login.
    QStringList served, rights;
    for (int r = 0; r < m_state.userLoca.rowCount; ++r)
        served << m_state.userLoca.text(0, r);
    for (int r = 0; r < m_state.right.rowCount; ++r)
        rights << m_state.right.text(0, r);
    // The query order of the rights is not fixed, so they are sorted before being compared with
    // the module's list.
    rights.sort();
    EXPECT_EQ(served, QStringList { QStringLiteral("00001") });
    EXPECT_EQ(rights, LIB_ModuleRights());

    // Handed over once only.
    EXPECT_EQ(LIB_ReportFirstWorker(), 0);
    EXPECT_TRUE(server::takeFirstWorkerNotice().password.isEmpty());
}

// The first worker's file, in a log folder of the test's own.
class FirstLoginFileTest : public LoginTest
{
protected:
    // Prepares the log folder and the settings of an empty database but does not connect. Each
    // test first chooses its recorder, because the recorder is called while the connection creates
    // the worker.
    void SetUp() override
    {
        LoginTest::SetUp();
        server::takeFirstWorkerNotice(); // a notice from the test template
        m_savedLog = g_strSysPath[4];
        g_strSysPath[4] = m_dir.path() + QStringLiteral("/LOG/");
        m_path = g_strSysPath[4] + QStringLiteral("first_login.txt");
        m_fresh = emptyDatabase();
    }
    void TearDown() override
    {
        // The recorders set by the tests hold references to their local variables. They must be
        // removed before another connection could call them.
        server::setFirstWorkerRecorder({}, {});
        g_strSysPath[4] = m_savedLog;
        LoginTest::TearDown();
    }

    static QString fileText(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
    }
    static QString passwordIn(const QString &text)
    {
        const qsizetype at = text.indexOf(QStringLiteral("初始口令："));
        return at < 0 ? QString() : text.mid(at + 5).section(u'\n', 0, 0);
    }
    // Workers and first-worker steps that another session sees committed in the new database.
    QString committed()
    {
        // A second session sees only what has been committed, even when called from inside the
        // recorder. The result is workers and steps, so "0 0" means that the tables exist without
        // the worker and "1 1" that both rows arrived together.
        platform::Database other;
        if (!other.open(m_fresh))
            return QStringLiteral("<no session>");
        auto workers = other.openResultSet(QStringLiteral("SELECT count(*) FROM lib_worker"));
        auto steps
            = other.openResultSet(QStringLiteral("SELECT count(*) FROM sys_schema_step WHERE step_no=1999"));
        if (!workers || !steps)
            return QStringLiteral("<no tables>");
        return QStringLiteral("%1 %2").arg(workers->value(0, 0).toInt()).arg(steps->value(0, 0).toInt());
    }
    // Mode and kind of what stands at the name, links not followed.
    static mode_t modeAt(const QString &path)
    {
        struct stat st
        {
        };
        // lstat describes a link itself, where stat would describe its target. The result 0 means
        // that nothing stands at the name, as a real entry has its type bits set.
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
    }
    void expectLoginWith(const QString &password)
    {
        // The parameters are read from the database connected at that moment, so this must follow
        // the connection to the new one.
        ASSERT_EQ(LIB_InitBaseData(), 0);
        m_settings = LIB_LoginSettings();
        m_settings.station = kStation;
        EXPECT_EQ(login(g_strSuperUser, password), 0) << m_boxes.texts().join(u'|').toStdString();
    }

    QTemporaryDir m_dir;
    QString m_savedLog, m_path;
    platform::ConnectSettings m_fresh;
};

TEST_F(FirstLoginFileTest, PasswordIsOnDiskBeforeTheWorkerCommits)
{
    QString seenInFile, seenCommitted;
    // The first function writes the file and returns its path; the second one is given that path
    // to remove the file if the worker is not committed. Reading inside the first one catches the
    // state before the commit.
    server::setFirstWorkerRecorder(
        [&](const server::FirstWorkerNotice &notice, platform::Database &, QString *error) {
            const QString path = LIB_WriteFirstLoginFile(LIB_FirstLoginFolder(), notice, error);
            seenInFile = passwordIn(fileText(path));
            seenCommitted = committed();
            return path;
        },
        [](const QString &file) { QFile::remove(file); });
    ASSERT_EQ(LIB_DB_ConnectTo(m_fresh), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(seenCommitted, QStringLiteral("0 0")); // the file came first
    const QString password = passwordIn(fileText(m_path));
    ASSERT_GE(password.size(), 12);
    EXPECT_EQ(seenInFile, password);
    // The mask also covers the set-id and sticky bits, so the mode must be exactly read and write
    // for the owner.
    EXPECT_EQ(modeAt(m_path) & 07777, mode_t(0600));
    EXPECT_EQ(committed(), QStringLiteral("1 1"));

    // Start-up shows it once more and leaves the file as it is.
    EXPECT_EQ(LIB_ReportFirstWorker(), 0);
    // The unchanged password shows that reporting does not write another file or generate a new
    // password.
    EXPECT_EQ(passwordIn(fileText(m_path)), password);
    expectLoginWith(password);
}

TEST_F(FirstLoginFileTest, WorkerThatDoesNotCommitTakesItsFileAlong)
{
    // Writes the real file and then takes the step number that the creation is about to record.
    // Its own insert then fails, after the file exists and before the commit.
    server::setFirstWorkerRecorder(
        [&](const server::FirstWorkerNotice &notice, platform::Database &db, QString *error) {
            const QString path = LIB_WriteFirstLoginFile(LIB_FirstLoginFolder(), notice, error);
            // Something fails between the file and the commit: here the step's own record.
            EXPECT_TRUE(db.execute(QStringLiteral(
                "INSERT INTO sys_schema_step (step_no, title, applied_at) VALUES (1999, 'taken', 'x')")))
                << db.lastError().toStdString();
            return path;
        },
        [](const QString &file) { QFile::remove(file); });
    EXPECT_EQ(LIB_DB_ConnectTo(m_fresh), -1);
    EXPECT_EQ(modeAt(m_path), mode_t(0)) << "the file of a worker that does not exist stays";
    // The row planted by the recorder used the same transaction and was rolled back too, so
    // nothing blocks a later attempt.
    EXPECT_EQ(committed(), QStringLiteral("0 0"));
    EXPECT_TRUE(server::takeFirstWorkerNotice().password.isEmpty());
    // With no worker created there is nothing to report, and that is no error.
    EXPECT_EQ(LIB_ReportFirstWorker(), 0);

    // The next start creates the worker with a password of its own, and its file.
    LIB_RecordFirstWorkerInFile();
    // The same database is used again, now with the library's own recorder. It must succeed
    // without any repair after the failed attempt.
    ASSERT_EQ(LIB_DB_ConnectTo(m_fresh), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(committed(), QStringLiteral("1 1"));
    expectLoginWith(passwordIn(fileText(m_path)));
}

TEST_F(FirstLoginFileTest, WhatStandsAtTheNameIsReplacedNeverFollowed)
{
    // The folder has to exist already, because the link is planted in it before the file is
    // written.
    ASSERT_TRUE(QDir().mkpath(g_strSysPath[4]));
    const QString target = m_dir.filePath(QStringLiteral("target.txt"));
    {
        // The block closes the file, so its content is on disk before the link points to it.
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("keep");
    }
    ASSERT_TRUE(QFile::link(target, m_path));
    LIB_RecordFirstWorkerInFile();
    ASSERT_EQ(LIB_DB_ConnectTo(m_fresh), 0) << g_strErrDesc.toStdString();
    // Writing through the link would have put the password into this file. Its old content shows
    // that the link was replaced instead.
    EXPECT_EQ(fileText(target), QStringLiteral("keep"));
    EXPECT_TRUE(S_ISREG(modeAt(m_path)));
    EXPECT_EQ(modeAt(m_path) & 07777, mode_t(0600));
    expectLoginWith(passwordIn(fileText(m_path)));

    const server::FirstWorkerNotice notice { QStringLiteral("SUPR"), QStringLiteral("pw"), {} };
    QString error;
    // plant puts something at the name, and written says whether the file can take its place.
    // Links and files are replaced, but a folder is refused.
    struct Case
    {
        const char *name;
        std::function<void()> plant;
        bool written;
    } cases[] = {
        { "dangling link", [&] { QFile::link(m_dir.filePath(QStringLiteral("nowhere")), m_path); }, true },
        { "older file",
            [&] {
                QFile f(m_path);
                f.open(QIODevice::WriteOnly);
                f.write("old");
            },
            true },
        { "a folder", [&] { QDir().mkpath(m_path); }, false },
    };
    for (const Case &c : cases) {
        // Clears the name for the next case. For a link this removes the link itself.
        QFile::remove(m_path);
        c.plant();
        error.clear();
        const QString path = LIB_WriteFirstLoginFile(g_strSysPath[4], notice, &error);
        // The two results go together: a path with no error, or an empty path with an error text.
        EXPECT_EQ(!path.isEmpty(), c.written) << c.name;
        EXPECT_EQ(error.isEmpty(), c.written) << c.name;
        if (c.written) {
            EXPECT_TRUE(S_ISREG(modeAt(m_path))) << c.name;
            EXPECT_EQ(passwordIn(fileText(m_path)), QStringLiteral("pw")) << c.name;
        }
    }
    // Following the dangling link would have created this file.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("nowhere"))));

    // A file that cannot be written leaves the new database without the worker.
    ASSERT_TRUE(QDir(m_path).exists());
    // The folder of the last case still stands at the name, so the recorder fails here. A second
    // empty database is needed because the first one already has its worker.
    const platform::ConnectSettings another = emptyDatabase();
    // committed() opens the database in m_fresh, so it has to point to the new one.
    m_fresh = another;
    EXPECT_EQ(LIB_DB_ConnectTo(another), -1);
    EXPECT_TRUE(g_strErrDesc.contains(QStringLiteral("first_login.txt"))) << g_strErrDesc.toStdString();
    // A worker whose password was recorded nowhere could not be used by anyone, so neither the
    // worker nor its step may be kept.
    EXPECT_EQ(committed(), QStringLiteral("0 0"));
}

} // namespace
