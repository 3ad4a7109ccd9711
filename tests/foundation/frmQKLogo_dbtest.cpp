// The login dialog driven through its controls against a database with two workers
// registered for this station: W001 with the module right, W002 without it.
#include "foundation/LoginTicket.h"
#include "foundation/Messages.h"
#include "foundation/frmQKLogo.h"

#include "CommandLine.h"

#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Login.h"
#include "foundation/LoginState.h"
#include "foundation/Startup.h"
#include "foundation/SysPara.h"
#include "platform/MessageBox.h"
#include "shell/frmMain.h"
#include "support/DbFixture.h"
#include "support/LoginWindows.h"
#include "support/ShippedConfig.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary home folder and the same seeded rows. The login code keeps its
// result in process-wide variables and in the one dialog instance, so SetUp resets these and
// TearDown closes the windows. Without that, one test's login would show up in the next.
class LoginDialog : public DbTest
{
protected:
    // Start-up from a settings file naming the test database, with a command line.
    void startUpWith(const QString &commandLine)
    {
        const platform::ConnectSettings &s = settings();
        // The two-argument arg() fills both places in one pass, so a percent sign inside the
        // driver or database name is not taken for another placeholder.
        QString ini = QStringLiteral(
            "[LIB-DATA]\nLIB_SERVER=Branch1\n[BRANCH1]\nDSN=serials\nDRIVER=%1\nDATABASE=%2\n")
                          .arg(s.driver, s.database);
        // Server, user and password are written for PostgreSQL only. The port follows the host
        // after a colon when it is not zero: host db with port 5433 gives SERVER=db:5433, and port
        // 0 gives SERVER=db. The password goes in as LIB_ScramblePassword returns it, not in plain
        // text.
        if (onPostgres())
            ini += QStringLiteral("SERVER=%1%2\nUID=%3\nPWD=%4\n")
                       .arg(s.host, s.port ? QStringLiteral(":%1").arg(s.port) : QString(), s.user,
                           LIB_ScramblePassword(s.password));
        // Parameter 99 gets this client's own version text before LIB_StartUp runs. SetUp leaves
        // that parameter alone, so it has to be set here.
        setPara(99, LIB_ClientVersionText());
        QFile f(home.filePath(QStringLiteral("telmos.ini")));
        // A failing ASSERT leaves this helper only and the calling test runs on, so the checks
        // after the call still have to hold by themselves.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini.toUtf8());
        // Closing flushes the text to disk; it has to happen before the start-up below looks for
        // the settings.
        f.close();
        LIB_StartUp(commandLine);
        // No event loop runs in the test body, so windows released with deleteLater would linger.
        // Delivering the DeferredDelete events destroys them before the test looks at the result.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir home;
    // Read while the fixture is constructed, thus before SetUp overwrites the variable. A null
    // value means it was not set at all, which TearDown has to tell apart from a set one.
    QByteArray savedHome = qgetenv("SERIALS_HOME");
    // End codes collected by the hook from SetUp. An empty list means that nothing asked for the
    // program to end.
    QList<int> exits;
    // Held by pointer so that it lives from the end of SetUp to the start of TearDown and not as
    // long as the fixture object. Tests read the message boxes from it and choose the button that
    // answers them.
    std::unique_ptr<platform::MessageBoxAnswerer> answerer;

    void SetUp() override
    {
        DbTest::SetUp();
        // The home folder is redirected before the shipped configuration is laid out there and
        // before LIB_FillSysPath runs, so the paths belong to this test's folder.
        qputenv("SERIALS_HOME", home.path().toUtf8());
        ASSERT_TRUE(layOutShippedCfg(home.path()));
        LIB_FillSysPath(LIB_ProgramFolder());
        LIB_SetEndProcessHook([this](int code) { exits << code; });
        // LIB_SqlStr returns the name as a complete SQL literal, which is why the statements below
        // put %1 without quotes of their own. The name is upper-cased for both station tables.
        const QString station = LIB_SqlStr(strGetComputerName().toUpper());
        // The parameters are deleted first so that each code has one row. 70 is the lock-out time
        // of 30 minutes and 71 the limit of 3 wrong passwords. 72 and 73 stay without a row until
        // a test calls setPara. W002 matches W001 in flag and station and differs in its right,
        // 5001 instead of 5000, so a refusal of W002 with its correct password can only come from
        // the right.
        const QStringList rows = {
            QStringLiteral("DELETE FROM sys_comm_para WHERE sys_para_code IN ('1','70','71','72','73','74')"),
            QStringLiteral(
                "INSERT INTO sys_comm_para (sys_para_code, sys_para_value) VALUES ('1', '测试图书馆')"),
            QStringLiteral("INSERT INTO sys_comm_para (sys_para_code, sys_para_value) VALUES ('70', '30')"),
            QStringLiteral("INSERT INTO sys_comm_para (sys_para_code, sys_para_value) VALUES ('71', '3')"),
            QStringLiteral("INSERT INTO sys_comm_para (sys_para_code, sys_para_value) VALUES ('74', '0')"),
            QStringLiteral(
                "INSERT INTO lib_worker (wkr_no, password, wkr_flag) VALUES ('W001', 'Secret', '1')"),
            QStringLiteral(
                "INSERT INTO lib_worker (wkr_no, password, wkr_flag) VALUES ('W002', 'Other', '1')"),
            QStringLiteral("INSERT INTO loca_comp_lst (comp_name, location) VALUES (%1, '00001')")
                .arg(station),
            QStringLiteral("INSERT INTO user_comp_lst (wkr_no, comp_name) VALUES ('W001', %1)").arg(station),
            QStringLiteral("INSERT INTO user_comp_lst (wkr_no, comp_name) VALUES ('W002', %1)").arg(station),
            QStringLiteral("INSERT INTO user_auth_lst (wkr_no, modu_code) VALUES ('W001', '5000')"),
            QStringLiteral("INSERT INTO user_auth_lst (wkr_no, modu_code) VALUES ('W002', '5001')"),
        };
        for (const QString &sql : rows)
            ASSERT_EQ(LIB_DB_Execute(sql), 0) << sql.toStdString();
        // Has to follow the inserts, as in setPara, so that the base data is taken from the rows
        // just written.
        ASSERT_EQ(LIB_InitBaseData(), 0);
        // These three outlive a test because they belong to the process. A re-login test leaves
        // m_bReLogin set, and a good login leaves g_blnOK true and a worker in force; the checks
        // on refused logins need them cleared.
        LIB_TakeLoginState(LoginState {});
        g_blnOK = false;
        frmQKLogo::m_bReLogin = false;
        answerer = std::make_unique<platform::MessageBoxAnswerer>();
    }
    void TearDown() override
    {
        answerer.reset();
        // The windows go before the base class takes down the database, so that none of them
        // outlives it.
        closeLoginWindows();
        if (savedHome.isNull())
            qunsetenv("SERIALS_HOME");
        else
            qputenv("SERIALS_HOME", savedHome);
        // The base class comes last, the reverse of SetUp, because what was built above rests on
        // its database.
        DbTest::TearDown();
    }

    // Replaces one system parameter. Deleting and inserting works whether or not a row exists; 72
    // and 73, for example, have none after SetUp. The final LIB_InitBaseData brings the new value
    // into effect, so call this before the step that depends on it.
    void setPara(int number, const QString &value)
    {
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DELETE FROM sys_comm_para WHERE sys_para_code = %1")
                                     .arg(LIB_SqlStr(QString::number(number)))),
            0);
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral(
                      "INSERT INTO sys_comm_para (sys_para_code, sys_para_value) VALUES (%1, %2)")
                                     .arg(LIB_SqlStr(QString::number(number)), LIB_SqlStr(value))),
            0);
        ASSERT_EQ(LIB_InitBaseData(), 0);
    }

    // Returns the loaded dialog, or a newly loaded one if the last was unloaded, switched to its
    // login face and active. It uses EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    frmQKLogo *loginFace()
    {
        frmQKLogo *dlg = frmQKLogo::instance();
        dlg->SetMode(QStringLiteral("登录"));
        EXPECT_TRUE(activate(dlg));
        return dlg;
    }

    // Types the worker number (unless its box is closed) and the password as a user does,
    // and logs in with Enter.
    void attempt(frmQKLogo *dlg, const QString &user, const QString &password)
    {
        // After a login that succeeds the dialog is unloaded and the event delivery at the end may
        // destroy it, so a caller must not use dlg again before fetching it anew. After a refused
        // login the pointer stays good.
        ASSERT_TRUE(activate(dlg));
        // When an interval re-login has closed the worker box, the user argument is ignored and
        // the dialog keeps its own worker.
        if (dlg->cboUser->isEnabled()) {
            clickOn(dlg->cboUser->lineEdit());
            retype(user);
            pressKey(Qt::Key_Return); // on to the password box
        }
        // Enter in the worker box has normally moved the focus here already. The click serves the
        // case where the worker box was skipped.
        if (focused() != dlg->txtPwd)
            clickOn(dlg->txtPwd);
        // Checked before typing, since the keys go to whichever control has the focus and would
        // otherwise land in the wrong box.
        ASSERT_EQ(focused(), dlg->txtPwd);
        retype(password);
        pressKey(Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Gives the first column of the first row as a number, or -1 if no row came back, so that a
    // missing result cannot pass for a count of 0. A failing statement is reported together with
    // its text.
    int count(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString();
        return r.rowCount > 0 ? r.value(0, 0).toInt() : -1;
    }
    // Counts by the text in data2 because log type 60042 is also used for the module-entry row of
    // a good login. The number is compared as given, so pass it in upper case.
    int wrongPasswordRows(const QString &userNo)
    {
        return count(QStringLiteral("SELECT count(*) FROM log_detl WHERE log_type = '60042' AND wkr_no = %1"
                                    " AND data2 = '密码输入错误,登录失败'")
                         .arg(LIB_SqlStr(userNo)));
    }
    // Text of the latest message box, or an empty string if none was shown, so that a check on it
    // fails instead of reading past the end.
    QString lastBox() const
    {
        return answerer->shown().isEmpty() ? QString() : answerer->shown().last().text;
    }
};

// Follows one good login through all its effects: the shared login state, the unloaded dialog, the
// main window with its title and status bar, and the log row.
TEST_F(LoginDialog, GoodLoginOpensTheMainWindowOnce)
{
    frmQKLogo *dlg = loginFace();
    attempt(dlg, QStringLiteral("  w001 "), QStringLiteral("Secret"));
    EXPECT_TRUE(answerer->texts().isEmpty()) << answerer->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(g_blnOK);
    EXPECT_EQ(g_strUserNo, QStringLiteral("W001")) << "the worker number is upper-cased and trimmed";
    EXPECT_EQ(g_strLocation, QStringLiteral("00001"));
    EXPECT_FALSE(frmQKLogo::isLoaded()) << "a completed login unloads the dialog";
    ASSERT_TRUE(frmMain::isLoaded());
    frmMain *main = frmMain::instance();
    EXPECT_TRUE(main->isVisible());
    const AppVersion v = LIB_AppVersion();
    EXPECT_EQ(
        main->windowTitle(), QStringLiteral("OrvaneTelmos%1.%2 - 连续出版物").arg(v.major).arg(v.minor));
    auto *sbMain = main->findChild<QLabel *>(QStringLiteral("sbMain"));
    ASSERT_NE(sbMain, nullptr);
    // The status bar joins the library name, seeded as parameter 1, and the worker number in its
    // upper-cased form.
    EXPECT_EQ(sbMain->text(), QStringLiteral("测试图书馆 - W001"));
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM log_detl WHERE log_type = '60042' AND wkr_no = 'W001'"
                             " AND data1 = '连续出版物'")),
        1)
        << "the module-entry row";
    EXPECT_TRUE(exits.isEmpty());
}

// Types without clicking first, so it also relies on the login face starting in the worker box.
// The first Enter must only move the focus. If it also tried to log in, the empty password would
// be counted as a wrong one, as the refused logins below show.
TEST_F(LoginDialog, EnterInTheWorkerBoxIsNoLoginAttempt)
{
    frmQKLogo *dlg = loginFace();
    typeText(QStringLiteral("w001"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(focused(), dlg->txtPwd) << "Enter moves on to the password box";
    EXPECT_TRUE(answerer->texts().isEmpty()) << answerer->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(wrongPasswordRows(QStringLiteral("W001")), 0) << "no wrong password was counted";
    typeText(QStringLiteral("Secret"));
    pressKey(Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(g_blnOK);
    EXPECT_EQ(g_strUserNo, QStringLiteral("W001"));
    EXPECT_TRUE(frmMain::isLoaded());
}

TEST_F(LoginDialog, RefusedLoginsKeepTheDialogAndTheState)
{
    // An empty password counts as a wrong one for a known worker. W009 is not registered, so its
    // attempt shows a box but writes no wrong-password row.
    const struct
    {
        const char *user;
        const char *password;
        int logRows; // wrong-password rows written for the worker
    } cases[] = {
        { "W001", "wrong", 1 },
        { "W001", "", 1 },
        { "W009", "Secret", 0 },
    };
    for (const auto &c : cases) {
        const QString user = QString::fromLatin1(c.user);
        answerer->clear();
        frmQKLogo *dlg = loginFace();
        attempt(dlg, user, QString::fromLatin1(c.password));
        EXPECT_EQ(answerer->shown().size(), 1) << c.user << "/" << c.password;
        // value(0) returns a default entry when the list is empty, so this line stays harmless
        // after a failed size check, which does not stop the test.
        EXPECT_EQ(answerer->shown().value(0).icon, platform::MsgIcon::Critical);
        EXPECT_FALSE(g_blnOK);
        EXPECT_TRUE(g_strUserNo.isEmpty()) << "a refused login changes no shared state";
        EXPECT_FALSE(frmMain::isLoaded());
        ASSERT_TRUE(frmQKLogo::isLoaded());
        EXPECT_EQ(dlg->mode(), QStringLiteral("登录"));
        EXPECT_EQ(dlg->lblStatus->text(), QStringLiteral("用户登录"));
        EXPECT_EQ(wrongPasswordRows(user), c.logRows) << c.user;
        // W001 is used in two cases and each expects exactly 1 row. If log_detl kept the first
        // case's row, the second would count 2.
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DELETE FROM login_log")), 0);
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DELETE FROM log_detl")), 0);
    }
}

// Parameter 71 allows 3 wrong passwords and 70 sets 30 minutes. Rounds 1 to 3 each show one box
// and leave 1, 2 and 3 rows; the third box already announces the lock-out with its 30 minutes.
TEST_F(LoginDialog, LockOutAfterTheConfiguredCountNamesTheMinutes)
{
    frmQKLogo *dlg = loginFace();
    for (int i = 1; i <= 3; ++i) {
        answerer->clear();
        attempt(dlg, QStringLiteral("W001"), QStringLiteral("wrong"));
        ASSERT_EQ(answerer->shown().size(), 1) << "attempt " << i;
        EXPECT_EQ(wrongPasswordRows(QStringLiteral("W001")), i);
    }
    EXPECT_EQ(lastBox(), QStringLiteral("密码输入错误过多，账号被限制登录30分钟"));
    answerer->clear();
    attempt(dlg, QStringLiteral("W001"), QStringLiteral("Secret"));
    // Only the beginning and the end of the text are compared, because the time between them
    // depends on when the test runs.
    EXPECT_TRUE(lastBox().startsWith(QStringLiteral("账号被限制登录，请在 "))) << lastBox().toStdString();
    EXPECT_TRUE(lastBox().endsWith(QStringLiteral(" 之后重试")));
    EXPECT_FALSE(frmMain::isLoaded()) << "the right password is refused during the lock-out";
    EXPECT_EQ(wrongPasswordRows(QStringLiteral("W001")), 3) << "attempts during the lock-out are not counted";
}

TEST_F(LoginDialog, PasswordBreakingTheRuleMustBeChangedFirst)
{
    // With this value the rule asks for at least 8 characters with a digit among them, as the
    // status line checked below says. The seeded password Secret is correct but has 6 letters and
    // no digit, so the dialog turns to the password change instead of completing the login.
    setPara(73, QStringLiteral("00108"));
    frmQKLogo *dlg = loginFace();
    attempt(dlg, QStringLiteral("W001"), QStringLiteral("Secret"));
    EXPECT_FALSE(frmMain::isLoaded());
    EXPECT_FALSE(g_blnOK);
    ASSERT_TRUE(frmQKLogo::isLoaded());
    EXPECT_EQ(dlg->mode(), QStringLiteral("修改密码"));
    EXPECT_EQ(dlg->lblStatus->text(), QStringLiteral("请重新设置密码，长度不少于8位,包含数字"));
    // A colour from the style sheet reaches the palette when the label is polished, so this must
    // come before the palette is read.
    dlg->lblStatus->ensurePolished();
    EXPECT_EQ(dlg->lblStatus->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(g_strUserNo.isEmpty());

    // A new password that breaks the rule, then one whose confirmation differs: the face stays.
    // A mismatch empties both boxes for a new try; a broken rule keeps what was typed.
    const struct
    {
        const char *newPwd;
        const char *confirm;
        // Whether both boxes must be empty after the refusal. The first pair has the required 8
        // characters but no digit, so the digit part of the rule is what refuses it. The second
        // pair satisfies the rule and differs only in the last character.
        bool emptied;
    } refused[] = { { "abcdefgh", "abcdefgh", false }, { "abcdefg1", "abcdefg2", true } };
    ASSERT_TRUE(activate(dlg));
    for (const auto &r : refused) {
        answerer->clear();
        clickOn(dlg->txtNewPwd);
        retype(QString::fromLatin1(r.newPwd));
        // Tab goes from the new password to its confirmation; the check after it makes sure the
        // second text does not end up in the first box.
        pressKey(Qt::Key_Tab);
        ASSERT_EQ(focused(), dlg->txtPwdConfirm);
        retype(QString::fromLatin1(r.confirm));
        clickOn(dlg->cmdSave);
        EXPECT_EQ(answerer->shown().size(), 1) << r.newPwd;
        EXPECT_EQ(dlg->mode(), QStringLiteral("修改密码")) << r.newPwd;
        EXPECT_EQ(dlg->txtNewPwd->text().isEmpty(), r.emptied) << r.newPwd;
        EXPECT_EQ(dlg->txtPwdConfirm->text().isEmpty(), r.emptied) << r.newPwd;
        if (r.emptied) {
            EXPECT_EQ(focused(), dlg->txtNewPwd) << r.newPwd;
        }
    }

    answerer->clear();
    clickOn(dlg->txtNewPwd);
    // Without the blanks this is abcdefg1, 8 characters with a digit, so it passes the rule. The
    // blanks must be gone both from the password box and from what the later login compares.
    retype(QStringLiteral(" abcdefg1 "));
    pressKey(Qt::Key_Tab);
    retype(QStringLiteral(" abcdefg1 "));
    clickOn(dlg->cmdSave);
    EXPECT_EQ(dlg->mode(), QStringLiteral("登录"));
    EXPECT_EQ(dlg->txtPwd->text(), QStringLiteral("abcdefg1")) << "the trimmed new password is ready";
    EXPECT_EQ(lastBox(), QStringLiteral("成功修改登录口令！"));
    EXPECT_EQ(dlg->lblStatus->text(), QStringLiteral("用户登录")) << "the login face's own status line";
    dlg->lblStatus->ensurePolished();
    EXPECT_NE(dlg->lblStatus->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    answerer->clear();
    // Nothing is typed here: the worker number is still in its box and the save has filled the
    // password box, so the button alone must complete the login.
    clickOn(dlg->cmdLogin);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(answerer->texts().isEmpty()) << answerer->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(g_blnOK);
    EXPECT_TRUE(frmMain::isLoaded()) << "the new password logs in";
    EXPECT_EQ(g_strUserNo, QStringLiteral("W001"));
}

// The password and the station are in order, so the login gets as far as the right check. The
// refusal must name the wanted code 5000 and leave neither a worker number nor a list of rights
// behind.
TEST_F(LoginDialog, WorkerWithoutTheModuleRightIsRefused)
{
    frmQKLogo *dlg = loginFace();
    attempt(dlg, QStringLiteral("W002"), QStringLiteral("Other"));
    ASSERT_EQ(answerer->shown().size(), 1);
    EXPECT_TRUE(lastBox().contains(QStringLiteral("5000"))) << lastBox().toStdString();
    EXPECT_FALSE(g_blnOK);
    EXPECT_FALSE(frmMain::isLoaded());
    EXPECT_TRUE(g_strUserNo.isEmpty()) << "the refused worker's state does not come into force";
    EXPECT_TRUE(g_varRight.rowCount == 0);
    ASSERT_TRUE(frmQKLogo::isLoaded());
    EXPECT_EQ(dlg->lblStatus->text(), QStringLiteral("用户登录"));
}

TEST_F(LoginDialog, ReLoginKeepsThePreviousWorkerWhenLeft)
{
    frmQKLogo *dlg = loginFace();
    attempt(dlg, QStringLiteral("W001"), QStringLiteral("Secret"));
    ASSERT_TRUE(frmMain::isLoaded());
    ASSERT_EQ(g_strUserNo, QStringLiteral("W001"));

    // Re-login under another worker with a wrong password, then leave with OK.
    frmQKLogo::m_bReLogin = true;
    dlg = loginFace();
    answerer->clear();
    attempt(dlg, QStringLiteral("W002"), QStringLiteral("wrong"));
    EXPECT_EQ(answerer->shown().size(), 1);
    // Sets the answer before the click, because the question comes up while the click is being
    // handled.
    answerer->answerWith(platform::MsgButton::Ok);
    clickOn(dlg->lblExit);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmQKLogo::isLoaded());
    EXPECT_TRUE(exits.isEmpty()) << "leaving a re-login does not end the program";
    // The failed attempt as W002 and the leaving must both keep W001 and its location in force.
    EXPECT_EQ(g_strUserNo, QStringLiteral("W001"));
    EXPECT_EQ(g_strLocation, QStringLiteral("00001"));
}

TEST_F(LoginDialog, LeavingTheFirstLoginEndsTheProgramUnlessCancelled)
{
    // The order matters. Cancel comes first and leaves the dialog loaded, so the second round
    // works on the same window; OK then unloads it and reports end code 0.
    const struct
    {
        platform::MsgButton answer;
        bool ends;
    } cases[] = { { platform::MsgButton::Cancel, false }, { platform::MsgButton::Ok, true } };
    for (const auto &c : cases) {
        exits.clear();
        frmQKLogo *dlg = loginFace();
        answerer->answerWith(c.answer);
        clickOn(dlg->lblExit);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frmQKLogo::isLoaded(), !c.ends);
        EXPECT_EQ(exits, c.ends ? QList<int> { 0 } : QList<int> {});
    }
}

TEST_F(LoginDialog, ReLoginCommandUnderAnotherWorker)
{
    // SetUp gives W002 only 5001. With 5000 added here the change of worker can succeed.
    ASSERT_EQ(LIB_DB_Execute(
                  QStringLiteral("INSERT INTO user_auth_lst (wkr_no, modu_code) VALUES ('W002', '5000')")),
        0);
    attempt(loginFace(), QStringLiteral("W001"), QStringLiteral("Secret"));
    ASSERT_TRUE(frmMain::isLoaded());
    frmMain *main = frmMain::instance();
    QString statusDuring;
    // subReLogin does not return while its modal dialog is open. The zero timer is queued
    // beforehand and fires inside the dialog's own event loop, where it plays the user. Its login
    // must succeed, since that closes the dialog and lets subReLogin return.
    QTimer::singleShot(0, [&] {
        frmQKLogo *dlg = frmQKLogo::instance();
        statusDuring = dlg->lblStatus->text();
        EXPECT_TRUE(dlg->isModal());
        EXPECT_TRUE(dlg->cboUser->isEnabled()) << "another worker may log in";
        attempt(dlg, QStringLiteral("W002"), QStringLiteral("Other"));
    });
    main->subReLogin();
    EXPECT_EQ(statusDuring, QStringLiteral("用户重新登录"));
    EXPECT_TRUE(g_blnOK);
    EXPECT_EQ(g_strUserNo, QStringLiteral("W002"));
    EXPECT_EQ(frmMain::instance(), main) << "a re-login does not load the main window again";
    EXPECT_EQ(
        main->findChild<QLabel *>(QStringLiteral("sbMain"))->text(), QStringLiteral("测试图书馆 - W002"));
    // Counts the module-entry rows of all workers. Only W001's first login wrote one, so the
    // result stays 1 after W002 has taken over.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM log_detl WHERE data1 = '连续出版物'")), 1);
}

TEST_F(LoginDialog, ReLoginTheIntervalAsksForIsOnlyLeftByLoggingIn)
{
    setPara(72, QStringLiteral("0.02")); // 1.2 minutes: due at the first tick
    attempt(loginFace(), QStringLiteral("W001"), QStringLiteral("Secret"));
    ASSERT_TRUE(frmMain::isLoaded());
    frmMain *main = frmMain::instance();
    ASSERT_TRUE(main->tmrReLogin->isActive());
    // What the timer callback saw while the dialog was open. The flags start at the opposite of
    // what is expected, so if the callback did not run, the checks at the end fail instead of
    // passing on untouched defaults.
    struct Seen
    {
        QString status, user;
        bool userEnabled = true, exitShown = true, changeShown = true, red = false;
        bool exitShownAfterCancel = true;
    } seen;
    QTimer::singleShot(0, [&] {
        frmQKLogo *dlg = frmQKLogo::instance();
        seen.status = dlg->lblStatus->text();
        seen.user = dlg->cboUser->currentText();
        seen.userEnabled = dlg->cboUser->isEnabled();
        seen.exitShown = dlg->lblExit->isVisible();
        seen.changeShown = dlg->lblUpdate->isVisible();
        dlg->lblStatus->ensurePolished();
        seen.red = dlg->lblStatus->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
        EXPECT_TRUE(activate(dlg));
        clickOn(dlg->txtPwd);
        retype(QStringLiteral("Secret"));
        // The password change needs both the name and the password filled in, which is why Secret
        // is typed first. With empty boxes F1 would only bring a warning.
        pressKey(Qt::Key_F1); // still reaches the password change
        EXPECT_EQ(dlg->mode(), QStringLiteral("修改密码"));
        clickOn(dlg->cmdCancel);
        seen.exitShownAfterCancel = dlg->lblExit->isVisible();
        answerer->clear();
        // The worker box is disabled, so attempt leaves it alone and types only the password; the
        // number passed in has no effect.
        attempt(dlg, dlg->cboUser->currentText(), QStringLiteral("wrong"));
        EXPECT_TRUE(frmQKLogo::isLoaded()) << "a wrong password keeps the dialog";
        // The correct password is the one way out of this dialog. Without it the tick handler
        // called below would not return.
        attempt(dlg, dlg->cboUser->currentText(), QStringLiteral("Secret"));
    });
    // Calls the tick handler directly instead of waiting for the timer. It returns once the
    // callback queued above has logged in.
    main->tmrReLogin_Timer();
    EXPECT_EQ(seen.status, QStringLiteral("登录时间超过0.02小时，请重新验证密码"));
    EXPECT_EQ(seen.user, QStringLiteral("W001"));
    EXPECT_FALSE(seen.userEnabled);
    EXPECT_FALSE(seen.exitShown);
    EXPECT_FALSE(seen.changeShown);
    EXPECT_TRUE(seen.red);
    EXPECT_FALSE(seen.exitShownAfterCancel) << "the way out stays closed after the password change";
    EXPECT_FALSE(frmQKLogo::isLoaded());
    // A completed re-login starts the interval again from zero, with the timer still running.
    EXPECT_EQ(g_lngReLoginTicks, 0);
    EXPECT_TRUE(main->tmrReLogin->isActive());
    EXPECT_EQ(g_strUserNo, QStringLiteral("W001"));
}

// The command line gives worker and password separated by a slash. The lower-case w001 must come
// into force as W001, as it does when typed in the dialog.
TEST_F(LoginDialog, CommandLineLogsInAtStartUp)
{
    startUpWith(QStringLiteral("w001/Secret"));
    EXPECT_TRUE(exits.isEmpty()) << answerer->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(g_blnOK);
    EXPECT_EQ(g_strUserNo, QStringLiteral("W001"));
    ASSERT_TRUE(frmMain::isLoaded());
    EXPECT_TRUE(frmMain::instance()->isVisible());
}

// The word -t must not be taken for a worker number. Start-up ends with the dialog waiting, its
// worker box empty and no message shown.
TEST_F(LoginDialog, TerminalModeWordAloneIsNoAutomaticLogin)
{
    const CommandLine command = parseCommandLine({ QStringLiteral("-t") });
    ASSERT_EQ(int(command.action), int(CommandLine::Action::Start));
    startUpWith(command.login);
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_TRUE(answerer->texts().isEmpty()) << answerer->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(g_blnOK);
    EXPECT_FALSE(frmMain::isLoaded());
    ASSERT_TRUE(frmQKLogo::isLoaded());
    EXPECT_TRUE(frmQKLogo::instance()->cboUser->currentText().isEmpty());
}

// The counterpart of the test above: a worker after -t still reaches the login, so the parser must
// drop the first word and keep the second.
TEST_F(LoginDialog, TerminalModeWordThenWorkerLogsIn)
{
    const CommandLine command = parseCommandLine({ QStringLiteral("-t"), QStringLiteral("w001/Secret") });
    ASSERT_EQ(int(command.action), int(CommandLine::Action::Start));
    startUpWith(command.login);
    EXPECT_TRUE(exits.isEmpty()) << answerer->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(g_blnOK);
    EXPECT_EQ(g_strUserNo, QStringLiteral("W001"));
}

TEST_F(LoginDialog, ATicketOnTheCommandLineLogsInOnce)
{
    QString ticket;
    ASSERT_EQ(LIB_IssueTicket(QStringLiteral("W001"), ticket), 0);
    // The marker and the ticket stand where the password would be, after the slash.
    const QString word = QStringLiteral("w001/") + kTicketMarker + ticket;
    startUpWith(word);
    EXPECT_TRUE(exits.isEmpty()) << answerer->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(g_blnOK);
    EXPECT_EQ(g_strUserNo, QStringLiteral("W001"));
    EXPECT_TRUE(frmMain::isLoaded());
    EXPECT_FALSE(g_strCommand.contains(ticket)) << "the used ticket is not kept";
    // Asks isLoaded first because instance() would load a new dialog if there is none.
    EXPECT_TRUE(frmQKLogo::isLoaded() ? !frmQKLogo::instance()->txtPwd->text().contains(ticket) : true);

    // The same command line again: refused with the login's message.
    if (frmMain::isLoaded()) {
        frmMain *m = frmMain::instance();
        m->setAttribute(Qt::WA_DeleteOnClose, false);
        delete m;
    }
    closeLoginWindows();
    answerer->clear();
    g_blnOK = false;
    startUpWith(word);
    EXPECT_FALSE(g_blnOK);
    EXPECT_FALSE(frmMain::isLoaded());
    // Compares the whole list, so exactly one box with this message may appear.
    EXPECT_EQ(answerer->texts(), QStringList { LIB_MsgShownText(QStringLiteral("ECM502")) });
}

} // namespace
