/*
 * Checks the start-up step that writes the server address and local version to an ini file and
 * then starts an updater if the user settings name one. The fixture points the system paths at a
 * temporary folder, puts the address and version in the parameter table and loads them, so
 * LIB_AutoUpdate works on known values. The updater is a small shell script that leaves a file
 * behind; tests poll for that file to see whether, where and with how many arguments it ran. The
 * version texts and the ini text are also checked directly, without a database.
 */
#include "foundation/ClientUpdate.h"

#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/SysPara.h"
#include "foundation/WindowHelpers.h"
#include "platform/Codec.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(ClientUpdateText, VersionNumbersAndHandOverLines)
{
    const struct
    {
        // The digits at the start make the number: 17devel gives 17, and a text that does not
        // start with a digit, or is empty, gives 0.
        const char *text;
        int major;
    } versions[] = { { "11.2.0.1.0", 11 }, { "10.5", 10 }, { "11.5", 11 }, { "3.45.1", 3 }, { "3.50.4", 3 },
        { "16.6 (Debian 16.6-1)", 16 }, { "17devel", 17 }, { "", 0 }, { "beta", 0 } };
    for (const auto &v : versions)
        EXPECT_EQ(intVersionMajor(QString::fromLatin1(v.text)), v.major) << v.text;

    EXPECT_EQ(strHandOverText("http://lib.example", "5.6.12", false),
        "[sys]\r\nurl=http://lib.example/cloud\r\nlocVer=5.6.12\r\nerror=0\r\n");
    // An empty address still gets /cloud appended, and the keys are written even when their values
    // are empty.
    EXPECT_EQ(strHandOverText("", "", true), "[sys]\r\nurl=/cloud\r\nlocVer=\r\nerror=1\r\n");
}

class HandOver : public DbTest
{
protected:
    QTemporaryDir home;
    // The paths are global, so all 11 entries are put back in TearDown for the tests that follow.
    QString saved[11];

    void SetUp() override
    {
        DbTest::SetUp();
        for (int i = 0; i < 11; ++i)
            saved[i] = g_strSysPath[i];
        LIB_FillSysPath(home.path() + QLatin1Char('/'));
        // These settings live outside the database, which is why they are removed both before and
        // after each test.
        LIB_UserSettings()->remove(QStringLiteral("Update"));
        ASSERT_EQ(LIB_DB_Execute("DELETE FROM sys_comm_para WHERE sys_para_code IN ('2', '99')"), 0);
        ASSERT_EQ(LIB_DB_Execute("INSERT INTO sys_comm_para (sys_para_code, sys_para_value) VALUES "
                                 "('2', 'http://服务.example:8080')"),
            0);
        ASSERT_EQ(LIB_DB_Execute(
                      "INSERT INTO sys_comm_para (sys_para_code, sys_para_value) VALUES ('99', '7.1.23')"),
            0);
        // Comes last, after both parameter rows have been replaced, so that the values loaded are
        // those of this test.
        ASSERT_EQ(LIB_InitBaseData(), 0);
    }
    void TearDown() override
    {
        LIB_UserSettings()->remove(QStringLiteral("Update"));
        for (int i = 0; i < 11; ++i)
            g_strSysPath[i] = saved[i];
        DbTest::TearDown();
    }
    QString handOverPath() const { return home.filePath(QStringLiteral("CFG/Update/ver.ini")); }
    // The marker tells an absent file from an empty one in a failed comparison.
    QByteArray handOver() const
    {
        QFile f(handOverPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Leaving out manager stores an empty name, which also clears one set by an earlier call.
    void setUpdater(const QString &program, const QString &manager = QString())
    {
        auto store = LIB_UserSettings();
        store->setValue(QStringLiteral("Update/Program"), program);
        store->setValue(QStringLiteral("Update/ManagerProgram"), manager);
    }
    // An updater that leaves a file with its arguments and working folder behind.
    QString writeUpdater(const QString &name)
    {
        const QString path = home.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The line is the argument count, a colon and the working folder. It is written under
        // another name and then renamed, so the polling side cannot read a half-written file.
        f.write("#!/bin/sh\necho \"$#:$(pwd)\" > \"$(dirname \"$0\")/started.tmp\"\n"
                "mv \"$(dirname \"$0\")/started.tmp\" \"$(dirname \"$0\")/started\"\n");
        // Closed before anyone starts it: Linux refuses to execute a file that is still open for
        // writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Returns as soon as the file can be read, or an empty text once ms have passed. A test that
    // expects no start therefore waits the full time.
    QString waitForStart(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            QFile f(home.filePath(QStringLiteral("started")));
            if (f.open(QIODevice::ReadOnly))
                return QString::fromUtf8(f.readAll()).trimmed();
            QThread::msleep(20);
        }
        return QString();
    }
};

TEST_F(HandOver, IsWrittenAtEveryStartWithOrWithoutAnUpdater)
{
    // Compared as GBK bytes because the address holds Chinese characters; a file in UTF-8 would
    // differ.
    const QByteArray expected
        = codec::toGbk(u"[sys]\r\nurl=http://服务.example:8080/cloud\r\nlocVer=7.1.23\r\nerror=0\r\n");
    EXPECT_EQ(LIB_AutoUpdate(), 0);
    EXPECT_EQ(handOver(), expected) << "no updater is named by default";

    QFile stale(handOverPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The extra line would survive an update key by key, so its absence proves that the file is
    // written anew.
    stale.write("[sys]\r\nurl=old\r\nlocVer=1\r\nerror=0\r\nextra=1\r\n");
    stale.close();
    setUpdater(QStringLiteral("missing-updater"));
    EXPECT_EQ(LIB_AutoUpdate(), 0);
    EXPECT_EQ(handOver(), expected) << "replaced whole, though the updater is missing";
}

TEST_F(HandOver, TheSystemManagementModuleIsMarkedByItsProgramName)
{
    // The test program's own name stands in for the manager module. One letter more must not
    // match, so a comparison by prefix would fail here.
    const QString running = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    setUpdater(QString(), running);
    LIB_AutoUpdate();
    EXPECT_TRUE(handOver().endsWith("error=1\r\n")) << handOver().constData();
    setUpdater(QString(), running + QStringLiteral("x"));
    LIB_AutoUpdate();
    EXPECT_TRUE(handOver().endsWith("error=0\r\n"));
}

TEST_F(HandOver, StartsTheNamedUpdaterOfTheProgramFolderWithoutArguments)
{
    writeUpdater(QStringLiteral("updater"));
    setUpdater(QStringLiteral("updater"));
    EXPECT_EQ(LIB_AutoUpdate(), 0);
    // No arguments gives 0 before the colon. The canonical path is used because the temporary
    // folder may be reached through a link.
    EXPECT_EQ(waitForStart(5000), QStringLiteral("0:") + QDir(home.path()).canonicalPath());
}

TEST_F(HandOver, AnUpdaterOutsideTheProgramFolderIsNotStarted)
{
    QDir(home.path()).mkpath(QStringLiteral("BIN"));
    writeUpdater(QStringLiteral("BIN/updater"));
    // A subfolder, a parent folder, an absolute path and a shell command. The script really exists
    // in BIN, so the first and third names are refused for their form and not because the file is
    // missing.
    for (const QString &name : { QStringLiteral("BIN/updater"), QStringLiteral("../updater"),
             home.filePath(QStringLiteral("BIN/updater")), QStringLiteral("updater; touch started") }) {
        setUpdater(name);
        EXPECT_EQ(LIB_AutoUpdate(), 0) << name.toStdString();
        EXPECT_EQ(handOver().left(5), "[sys]");
    }
    EXPECT_TRUE(waitForStart(500).isEmpty());
    // The script writes next to itself, so a start from BIN would show up here and not in the
    // folder polled above.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("BIN/started"))));
}

TEST_F(HandOver, WithoutAConfigurationFolderNothingIsWrittenOrStarted)
{
    writeUpdater(QStringLiteral("updater"));
    setUpdater(QStringLiteral("updater"));
    // With this entry empty the step still returns 0, but even a valid updater is not started.
    g_strSysPath[3].clear();
    EXPECT_EQ(LIB_AutoUpdate(), 0);
    EXPECT_TRUE(waitForStart(300).isEmpty());
}

TEST_F(HandOver, ServerVersionFromTheEnginesOwnQuery)
{
    const QString sql = onPostgres() ? QStringLiteral("select current_setting('server_version_num')")
                                     : QStringLiteral("select sqlite_version()");
    DbResult r;
    ASSERT_EQ(LIB_DB_Select(sql, r), 0);
    // PostgreSQL reports one number, such as 160006, which divided by 10000 gives 16; SQLite
    // reports 3.45.1, whose first part is 3.
    const int expected
        = onPostgres() ? r.text(0, 0).toInt() / 10000 : r.text(0, 0).section('.', 0, 0).toInt();
    EXPECT_EQ(intGetOraVersion(), expected);
    EXPECT_GT(expected, 0);
    EXPECT_EQ(g_intOraVersion, expected) << "the connect step keeps it";
}

} // namespace
