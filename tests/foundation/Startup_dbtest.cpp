/*
 * Runs the whole of LIB_StartUp against the test database and checks where it ends: at the login
 * face, or in one message box and exit code 1. Each test writes a settings file into a temporary
 * home directory, may spoil the declared version or a parameter file, and then starts up. The
 * results are read from the logo window's mode, the recorded boxes and exit codes, the log, the
 * updater's file and the loaded globals. Those globals outlive a test, so they are reset before
 * the start-ups that check them.
 */
#include "foundation/Startup.h"

#include "foundation/DailyLog.h"
#include "foundation/LibEnv.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "foundation/frmQKLogo.h"
#include "marc/CardParam.h"
#include "marc/LabelParam.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"
#include "support/ShippedConfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// Start-up from a settings file that names the test database, on either engine.
class StartupFromSettings : public DbTest
{
protected:
    QTemporaryDir home;
    // Fetched while the fixture is constructed, before SetUp overwrites the variable.
    QByteArray savedHome = qgetenv("SERIALS_HOME");
    QList<int> exits;

    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown, so the database outlives what
        // this class adds.
        DbTest::SetUp();
        qputenv("SERIALS_HOME", home.path().toUtf8());
        ASSERT_TRUE(layOutShippedCfg(home.path()));
        // Records the exit code instead of letting the program end, so the test goes on after a
        // failed start-up.
        LIB_SetEndProcessHook([this](int code) { exits << code; });
        // Empties what an earlier test may have loaded; a filled Name[0] afterwards proves that
        // this start-up read the card parameters.
        g_udtCardParam = CardParam();
        g_udtLabelParam = LabelParam();
    }
    void TearDown() override
    {
        // The hook captures this object and must be gone before the fixture is destroyed.
        LIB_SetEndProcessHook({});
        // A null value means the variable was not set at all, which differs from set but empty.
        if (savedHome.isNull())
            qunsetenv("SERIALS_HOME");
        else
            qputenv("SERIALS_HOME", savedHome);
        if (frmQKLogo::isLoaded())
            delete frmQKLogo::instance();
        DbTest::TearDown();
    }
    // Start-up on a database that declares the version reaches the login.
    void expectLoginModeWithDeclared(const QString &declared)
    {
        writeSettings(settings().password);
        // The row with code 99 holds the version that the database declares, and it must be
        // changed before the start-up compares it.
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral(
                      "UPDATE sys_comm_para SET sys_para_value = %1 WHERE sys_para_code = '99'")
                                     .arg(LIB_SqlStr(declared))),
            0);
        platform::MessageBoxAnswerer answerer;
        LIB_StartUp(QString());
        EXPECT_TRUE(answerer.texts().isEmpty()) << answerer.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(exits.isEmpty());
        EXPECT_EQ(frmQKLogo::instance()->mode(), QStringLiteral("登录"));
    }
    // Gives the file written for the updater, or a marker that no expectation matches when it is
    // not there.
    QByteArray handOver() const
    {
        QFile f(home.filePath(QStringLiteral("CFG/Update/ver.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A log that cannot be opened gives an empty text, so a check for a message in it fails
    // instead of passing unnoticed.
    QString todaysLog() const
    {
        QFile f(LIB_LogFileName(home.path() + QStringLiteral("/LOG/"), QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Must run before LIB_StartUp, which connects from this file. LIB_SERVER names the section to
    // use, here in other letter case than the section itself. Server, account and password are
    // written only for PostgreSQL, with the password in its scrambled form.
    void writeSettings(const QString &password)
    {
        const platform::ConnectSettings &s = settings();
        QString text = QStringLiteral(
            "[LIB-DATA]\nLIB_SERVER=Branch1\n[BRANCH1]\nDSN=serials\nDRIVER=%1\nDATABASE=%2\n")
                           .arg(s.driver, s.database);
        if (onPostgres()) {
            // One arg call with all the texts fills the places in a single pass, so a percent sign
            // inside a value is not taken for another place. The port is added only when it is not
            // 0.
            text += QStringLiteral("SERVER=%1%2\nUID=%3\nPWD=%4\n")
                        .arg(s.host, s.port ? QStringLiteral(":%1").arg(s.port) : QString(), s.user,
                            LIB_ScramblePassword(password));
        }
        QFile f(home.filePath(QStringLiteral("telmos.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
};

TEST_F(StartupFromSettings, ConnectsWithTheSettingsAndReachesLoginMode)
{
    writeSettings(settings().password);
    platform::MessageBoxAnswerer answerer;
    LIB_StartUp(QString());
    EXPECT_TRUE(answerer.texts().isEmpty()) << answerer.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(exits.isEmpty());
    // The file held the scrambled form, so equality here shows that start-up turned it back into
    // the plain password.
    EXPECT_EQ(g_strDBPwd, settings().password);
    ASSERT_TRUE(frmQKLogo::isLoaded());
    EXPECT_EQ(frmQKLogo::instance()->mode(), QStringLiteral("登录"));
}

TEST_F(StartupFromSettings, CompleteStartUpRunsEveryLoaderUpToTheLogin)
{
    writeSettings(settings().password);
    platform::MessageBoxAnswerer answerer;
    // Both globals are emptied first, so the values checked below must come from this start-up.
    g_varPublFreq = DbResult();
    g_intOraVersion = 0;
    LIB_StartUp(QString());
    EXPECT_TRUE(answerer.texts().isEmpty()) << answerer.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_EQ(frmQKLogo::instance()->mode(), QStringLiteral("登录"));
    EXPECT_GT(g_intOraVersion, 0);
    EXPECT_EQ(g_varPublFreq.rowCount, 18);
    // The hand-over is compared byte for byte, CR LF included; its address is built from system
    // parameter 2 and its version is the client's.
    EXPECT_EQ(handOver(),
        QStringLiteral("[sys]\r\nurl=%1/cloud\r\nlocVer=%2\r\nerror=0\r\n")
            .arg(LIB_GetSysPara(2).toString(), LIB_ClientVersionText())
            .toUtf8());
    // the three files the shipped compose-parameter file names
    EXPECT_EQ(g_udtCardParam.Name[0], QStringLiteral("主要款目卡"));
    EXPECT_EQ(g_udtCardParagraphs[1].size(), 3);
    EXPECT_EQ(g_udtLabelParam.PrintItem[1].FontSize, 12);
}

TEST_F(StartupFromSettings, CardParameterFaultsEndTheStartUpBeforeTheLogin)
{
    writeSettings(settings().password);
    const QString base = home.filePath(QStringLiteral("CFG/BM/CardParam/BM_CardBase.ini"));
    const QString compose = home.filePath(QStringLiteral("CFG/BM/CardParam/BM_ComposeParam"));
    // The log folder has to exist for the failure reason to be read back from the log.
    QDir(home.path()).mkpath(QStringLiteral("LOG"));
    {
        QFile f(base);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        // A word where a number belongs makes the first of the two faults.
        text.replace("YornIndex=1", "YornIndex=yes");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    {
        // The braces end this answerer's life before the second one is made further down.
        platform::MessageBoxAnswerer answerer;
        LIB_StartUp(QString());
        EXPECT_EQ(answerer.texts(), QStringList { QStringLiteral("系统初始化出错，启动失败！") });
        EXPECT_EQ(exits, QList<int> { 1 });
        EXPECT_NE(frmQKLogo::instance()->mode(), QStringLiteral("登录"));
        EXPECT_TRUE(todaysLog().contains(QStringLiteral("初始化卡片基本参数出错")));
    }
    // The second start-up needs an empty exit list and a new logo window, otherwise it would be
    // judged by what the first one left.
    exits.clear();
    delete frmQKLogo::instance();
    // a compose-parameter file that names fewer than three files fails the load like the others
    QFile f(compose);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One name instead of three. The base file still holds its bad value, so the log line checked
    // below must come from the count of names.
    f.write("BM_CardBase.ini\n");
    f.close();
    platform::MessageBoxAnswerer answerer;
    LIB_StartUp(QString());
    EXPECT_EQ(answerer.texts(), QStringList { QStringLiteral("系统初始化出错，启动失败！") });
    EXPECT_EQ(exits, QList<int> { 1 });
    EXPECT_TRUE(todaysLog().contains(QStringLiteral("列出的文件不足三个"))) << todaysLog().toStdString();
}

TEST_F(StartupFromSettings, NewDatabaseLoadsTheSerialsListsInAFixedNumberOfStatements)
{
    writeSettings(settings().password);
    platform::MessageBoxAnswerer answerer;
    g_varPublFreq = DbResult();
    // An invalid value reads as 0, so the 4 expected below can only have been loaded.
    g_varPriceType[0][0] = QVariant();
    QElapsedTimer clock;
    clock.start();
    LIB_StartUp(QString());
    const qint64 ms = clock.elapsed();
    // Without a database object the count is -1, which fails the check for more than 0.
    const qint64 calls = g_objOraDB ? g_objOraDB->engineCalls() : -1;
    EXPECT_TRUE(answerer.texts().isEmpty()) << answerer.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_EQ(frmQKLogo::instance()->mode(), QStringLiteral("登录"));
    EXPECT_EQ(g_varPublFreq.rowCount, 18);
    EXPECT_EQ(g_varPriceType[0][0].toInt(), 4);
    std::printf("start-up to the login face: %lld ms, %lld statements\n", static_cast<long long>(ms),
        static_cast<long long>(calls));
    // the lists come a statement each, never a statement a row
    EXPECT_GT(calls, 0);
    // The limit leaves room for a few more lists but not for a statement a row: the 18 frequencies
    // alone would add 17 and turn 47 into 64.
    EXPECT_LT(calls, 60) << "47 when this was written";
}

TEST_F(StartupFromSettings, VersionNewerThanTheClientEndsTheProgram)
{
    writeSettings(settings().password);
    // 999.0.0 stands above the client's version, and a database newer than the client must stop
    // the start-up.
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("UPDATE sys_comm_para SET sys_para_value = '999.0.0' "
                                            "WHERE sys_para_code = '99'")),
        0);
    platform::MessageBoxAnswerer answerer;
    LIB_StartUp(QString());
    ASSERT_EQ(answerer.shown().size(), 1);
    EXPECT_EQ(answerer.shown().first().text, QStringLiteral("客户端和服务端版本不一致。"));
    EXPECT_EQ(answerer.shown().first().title, QStringLiteral("Orvane"));
    EXPECT_EQ(answerer.shown().first().icon, platform::MsgIcon::Critical);
    EXPECT_EQ(exits, QList<int> { 1 });
    EXPECT_NE(frmQKLogo::instance()->mode(), QStringLiteral("登录"));
    // The updater's hand-over comes before the check, the card parameters after it.
    EXPECT_TRUE(handOver().contains("locVer=999.0.0\r\n")) << handOver().constData();
    // SetUp emptied the name, so it is still empty only if the start-up stopped before loading the
    // card parameters.
    EXPECT_TRUE(g_udtCardParam.Name[0].isEmpty());
}

TEST_F(StartupFromSettings, OlderDeclaredVersionIsUpgradedAndStartUpGoesOn)
{
    // Lower than the client's version, so the start-up has to go on without a message or an exit.
    expectLoginModeWithDeclared(QStringLiteral("0.0.0"));
}

TEST_F(StartupFromSettings, DeclaredVersionWithTrailingBlanksStillMatches)
{
    expectLoginModeWithDeclared(LIB_ClientVersionText() + QStringLiteral("   "));
}

TEST_F(StartupFromSettings, MissingDeclaredVersionEndsTheProgram)
{
    writeSettings(settings().password);
    // With no version row there is nothing to compare, and the outcome must be the same as for a
    // version that does not match.
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DELETE FROM sys_comm_para WHERE sys_para_code = '99'")), 0);
    platform::MessageBoxAnswerer answerer;
    LIB_StartUp(QString());
    EXPECT_EQ(answerer.texts(), QStringList { QStringLiteral("客户端和服务端版本不一致。") });
    EXPECT_EQ(exits, QList<int> { 1 });
}

// The second line of the connect message says why; the password shows nowhere.
TEST_F(StartupFromSettings, FailedConnectSaysWhy)
{
    if (!onPostgres())
        GTEST_SKIP() << "the embedded database's refusals are tested with the start-up on SQLite";
    const platform::ConnectSettings &s = settings();
    // The roles are created and dropped over a session of their own, apart from the connection
    // that the start-ups below fail to open.
    auto other = openOtherSession();
    ASSERT_TRUE(other);
    // roles belong to the whole server: a killed run's roles stay, and its number comes again
    const QString pid = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(
        QString::number(QRandomGenerator::system()->generate(), 36));
    const QString checked = QStringLiteral("serials_pw_") + pid; // must give its password
    const QString noRights = QStringLiteral("serials_nr_") + pid;
    const QString secret = QStringLiteral("Right-Pw-7");
    ASSERT_TRUE(other->execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE "
                                              "serials_password_checked")
                                   .arg(checked, secret)))
        << other->lastError().toStdString();
    // This role gets no rights beyond login, so it can connect but not create tables.
    ASSERT_TRUE(other->execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(noRights)));
    // A database without the program's tables, so the start-up has to create them and meets the
    // missing right.
    const platform::ConnectSettings empty = emptyDatabase();
    const QString server = QStringLiteral("%1:%2").arg(s.host).arg(s.port);

    struct Case
    {
        const char *name;
        QString server, database, user, password;
        QString reason;
    };
    // Each case spoils one thing and keeps the rest valid, so the reason can name only that. The
    // wrong port is the server's host with port 1; the wrong password belongs to the role that
    // must give one.
    const Case cases[] = {
        { "wrong port", s.host + QStringLiteral(":1"), s.database, s.user, QString(),
            QStringLiteral("数据库服务器拒绝连接或不可达：%1:1").arg(s.host) },
        { "wrong password", server, s.database, checked, QStringLiteral("Wrong-Pw-3"),
            QStringLiteral("数据库账号认证失败（账号或口令不对）：") + checked },
        { "unknown account", server, s.database, QStringLiteral("serials_nobody"), QString(),
            QStringLiteral("数据库账号认证失败（账号或口令不对）：serials_nobody") },
        { "unknown database", server, QStringLiteral("serials_no_such_db"), s.user, QString(),
            QStringLiteral("数据库不存在：serials_no_such_db（服务器 %1）").arg(server) },
        { "no right to create the tables", server, empty.database, noRights, QString(),
            QStringLiteral("账号 %1 没有在数据库 %2 中建表的权限").arg(noRights, empty.database) },
    };
    QDir(home.path()).mkpath(QStringLiteral("LOG"));
    for (const Case &c : cases) {
        QFile f(home.filePath(QStringLiteral("telmos.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[LIB-DATA]\nLIB_SERVER=S\n[S]\nDRIVER=QPSQL\nSERVER=%1\nDATABASE=%2\nUID=%3\n"
                               "PWD=%4\n")
                    .arg(c.server, c.database, c.user, LIB_ScramblePassword(c.password))
                    .toUtf8());
        // Closing writes out the buffered text before the start-up reads the file.
        f.close();
        // The list is shared by all the cases, and each must add exactly one exit code of its own.
        exits.clear();
        platform::MessageBoxAnswerer answerer;
        LIB_StartUp(QString());
        ASSERT_EQ(answerer.shown().size(), 1) << c.name;
        EXPECT_EQ(answerer.shown().first().text, QStringLiteral("与数据库连接失败，启动失败！\n") + c.reason)
            << c.name;
        EXPECT_EQ(exits, QList<int> { 1 }) << c.name;
        // Cases without a password are left out because every text contains the empty text, which
        // would make the last check fail. For the others the log must hold the reason but not the
        // password.
        if (!c.password.isEmpty()) {
            QFile log(LIB_LogFileName(home.path() + QStringLiteral("/LOG/"), QDate::currentDate()));
            ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << c.name;
            const QString text = QString::fromUtf8(log.readAll());
            EXPECT_TRUE(text.contains(c.reason)) << c.name;
            EXPECT_FALSE(text.contains(c.password)) << c.name;
        }
        // Removes the window, so the next case's start-up does not find the one left by this case.
        delete frmQKLogo::instance();
    }

    // The account that was refused logs in with its own password: the refusal was the password's.
    platform::ConnectSettings right = s;
    right.user = checked;
    right.password = secret;
    // A database object of its own, so this login does not touch the global connection.
    platform::Database probe;
    EXPECT_TRUE(probe.open(right)) << probe.lastError().toStdString();
    probe.close();
    for (const QString &role : { checked, noRights })
        EXPECT_TRUE(other->execute(QStringLiteral("DROP ROLE %1").arg(role)))
            << other->lastError().toStdString();
}

} // namespace
