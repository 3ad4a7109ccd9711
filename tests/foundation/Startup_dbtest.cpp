#include "foundation/Startup.h"

#include "foundation/LibEnv.h"
#include "foundation/frmQKLogo.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Start-up from a settings file that names the test database, on either engine.
class StartupFromSettings : public DbTest
{
protected:
    QTemporaryDir home;
    QByteArray savedHome = qgetenv("SERIALS_HOME");
    QList<int> exits;

    void SetUp() override
    {
        DbTest::SetUp();
        qputenv("SERIALS_HOME", home.path().toUtf8());
        LIB_SetEndProcessHook([this](int code) { exits << code; });
    }
    void TearDown() override
    {
        LIB_SetEndProcessHook({});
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
    void writeSettings(const QString &password)
    {
        const platform::ConnectSettings &s = settings();
        QString text = QStringLiteral(
            "[LIB-DATA]\nLIB_SERVER=Branch1\n[BRANCH1]\nDSN=serials\nDRIVER=%1\nDATABASE=%2\n")
                           .arg(s.driver, s.database);
        if (onPostgres()) {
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
    EXPECT_EQ(g_strDBPwd, settings().password);
    ASSERT_TRUE(frmQKLogo::isLoaded());
    EXPECT_EQ(frmQKLogo::instance()->mode(), QStringLiteral("登录"));
}

TEST_F(StartupFromSettings, VersionNewerThanTheClientEndsTheProgram)
{
    writeSettings(settings().password);
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("UPDATE sys_comm_para SET sys_para_value = '999.0.0' "
                                            "WHERE sys_para_code = '99'")),
        0);
    platform::MessageBoxAnswerer answerer;
    LIB_StartUp(QString());
    ASSERT_EQ(answerer.shown().size(), 1);
    EXPECT_EQ(answerer.shown().first().text, QStringLiteral("客户端和服务端版本不一致。"));
    EXPECT_EQ(answerer.shown().first().title, QStringLiteral("Orvane"));
    EXPECT_EQ(answerer.shown().first().icon, platform::MsgIcon::Critical);
    EXPECT_EQ(exits, QList<int> { 0 });
    EXPECT_NE(frmQKLogo::instance()->mode(), QStringLiteral("登录"));
}

TEST_F(StartupFromSettings, OlderDeclaredVersionIsUpgradedAndStartUpGoesOn)
{
    expectLoginModeWithDeclared(QStringLiteral("0.0.0"));
}

TEST_F(StartupFromSettings, DeclaredVersionWithTrailingBlanksStillMatches)
{
    expectLoginModeWithDeclared(LIB_ClientVersionText() + QStringLiteral("   "));
}

TEST_F(StartupFromSettings, MissingDeclaredVersionEndsTheProgram)
{
    writeSettings(settings().password);
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DELETE FROM sys_comm_para WHERE sys_para_code = '99'")), 0);
    platform::MessageBoxAnswerer answerer;
    LIB_StartUp(QString());
    EXPECT_EQ(answerer.texts(), QStringList { QStringLiteral("客户端和服务端版本不一致。") });
    EXPECT_EQ(exits, QList<int> { 0 });
}

TEST_F(StartupFromSettings, UnreachableServerEndsWithTheConnectMessage)
{
    if (!onPostgres())
        GTEST_SKIP() << "the embedded database needs no server";
    const platform::ConnectSettings &s = settings();
    QFile f(home.filePath(QStringLiteral("telmos.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[LIB-DATA]\nLIB_SERVER=S\n[S]\nDRIVER=QPSQL\nSERVER=%1:1\nDATABASE=%2\nUID=%3\n")
                .arg(s.host, s.database, s.user)
                .toUtf8());
    f.close();
    platform::MessageBoxAnswerer answerer;
    LIB_StartUp(QString());
    ASSERT_EQ(answerer.shown().size(), 1);
    EXPECT_TRUE(answerer.shown().first().text.startsWith(QStringLiteral("与数据库连接失败，启动失败！")));
    EXPECT_EQ(exits, QList<int> { 0 });
}

} // namespace
