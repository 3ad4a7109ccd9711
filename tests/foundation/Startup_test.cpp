#include "foundation/Startup.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/frmQKLogo.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Startup, ClientVersionTextTakesTwoDigitsOfTheRevision)
{
    struct Case
    {
        AppVersion version;
        const char *expected;
    };
    const Case cases[] = {
        { { 5, 6, 1234 }, "5.6.12" },
        { { 1, 0, 7 }, "1.0.7" },
        { { 1, 0, 1 }, "1.0.1" },
        { { 2, 3, 0 }, "2.3.0" },
        { { 1, 2, 99 }, "1.2.99" },
        { { 10, 20, 100 }, "10.20.10" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(LIB_ClientVersionText(c.version), QLatin1String(c.expected)) << c.expected;
}

TEST(Startup, LoginCommandSplitsAtTheFirstSlash)
{
    struct Case
    {
        const char *command, *user, *password;
    };
    const Case cases[] = {
        { "", "", "" },
        { "A001/secret", "A001", "secret" },
        { "A001/pw/with/slashes", "A001", "pw/with/slashes" },
        { "A001", "A001", "" },
        { "/pw", "", "pw" },
        { "A001/", "A001", "" },
        { "张三/口令", "张三", "口令" },
    };
    for (const Case &c : cases) {
        const LoginCommand lc = LIB_SplitLoginCommand(QString::fromUtf8(c.command));
        EXPECT_EQ(lc.user, QString::fromUtf8(c.user)) << c.command;
        EXPECT_EQ(lc.password, QString::fromUtf8(c.password)) << c.command;
    }
}

struct StartupRun : ::testing::Test
{
    QTemporaryDir home;
    QByteArray savedHome = qgetenv("SERIALS_HOME");
    QList<int> exits;
    platform::MessageBoxAnswerer answerer;

    void SetUp() override
    {
        qputenv("SERIALS_HOME", home.path().toUtf8());
        LIB_SetEndProcessHook([this](int code) { exits << code; });
    }
    void TearDown() override
    {
        LIB_SetEndProcessHook({});
        LIB_ClearErrState();
        if (savedHome.isNull())
            qunsetenv("SERIALS_HOME");
        else
            qputenv("SERIALS_HOME", savedHome);
        if (frmQKLogo::isLoaded())
            delete frmQKLogo::instance();
    }
};

TEST_F(StartupRun, MissingSettingsFileEndsWithTheConnectMessage)
{
    LIB_StartUp(QStringLiteral("A001/pw"));

    ASSERT_EQ(answerer.shown().size(), 1);
    const platform::MessageBoxShown &box = answerer.shown().first();
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("与数据库连接失败，启动失败！")))
        << box.text.toStdString();
    EXPECT_EQ(box.icon, platform::MsgIcon::Critical);
    EXPECT_EQ(exits, QList<int> { 0 });

    // The settings step passed (folder table built) and the splash never reached login mode.
    EXPECT_EQ(g_strSysPath[0], home.path() + QLatin1Char('/'));
    ASSERT_TRUE(frmQKLogo::isLoaded());
    frmQKLogo *logo = frmQKLogo::instance();
    EXPECT_EQ(logo->lblStatus->text(), QStringLiteral("连接数据库..."));
    EXPECT_NE(logo->mode(), QStringLiteral("登录"));
    EXPECT_TRUE(g_strCommand.isEmpty()) << "the command line is taken only after the loaders";
}

struct StartupOnSqlite : StartupRun
{
    void SetUp() override
    {
        StartupRun::SetUp();
        QDir(home.path()).mkpath(QStringLiteral("DAT"));
        QFile f(home.filePath(QStringLiteral("telmos.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[LIB-DATA]\nLIB_SERVER=SERIALS\n[SERIALS]\nDRIVER=QSQLITE\nDATABASE=DAT/"
                "serials.db\nDSN=serials\n");
    }
    void TearDown() override
    {
        delete g_objOraDB;
        g_objOraDB = nullptr;
        StartupRun::TearDown();
    }
};

TEST_F(StartupOnSqlite, ReachesLoginModeAndHandsTheCommandLineToTheLogin)
{
    struct Case
    {
        const char *command, *user, *password;
    };
    const Case cases[] = {
        { "", "", "" },
        { "A001/pw/x", "A001", "pw/x" },
        { "A001", "A001", "" },
    };
    for (const Case &c : cases) {
        answerer.clear();
        LIB_StartUp(QString::fromUtf8(c.command));
        EXPECT_TRUE(exits.isEmpty()) << c.command;
        if (!*c.command) {
            for (const auto &box : answerer.shown())
                ADD_FAILURE() << "unexpected box " << box.text.toStdString();
        }
        ASSERT_TRUE(frmQKLogo::isLoaded()) << c.command;
        frmQKLogo *logo = frmQKLogo::instance();
        EXPECT_EQ(logo->mode(), QStringLiteral("登录")) << c.command;
        EXPECT_EQ(logo->cboUser->currentText(), QString::fromUtf8(c.user)) << c.command;
        EXPECT_EQ(logo->txtPwd->text(), QString::fromUtf8(c.password)) << c.command;
        EXPECT_EQ(logo->cursor().shape(), Qt::ArrowCursor) << c.command << ": the hourglass stays";
        delete logo;
        LIB_DB_Close();
    }
}

} // namespace
