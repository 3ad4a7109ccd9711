/*
 * Checks the client's start-up, from its helpers (version text, login command, database file
 * check, driver error wording, Qt translations) up to whole runs of LIB_StartUp. The whole runs
 * share a fixture that points SERIALS_HOME at a temporary folder, lays the shipped configuration
 * there and puts a hook in place of the process end, so that a failed start returns to the test
 * with its exit code recorded. A second fixture adds settings for an SQLite file in that folder. A
 * run leaves its result in process-wide state: the splash, the connection, the day's log and the
 * message boxes. The tests read these after each run and release them before the next one.
 */
#include "foundation/Startup.h"

#include "foundation/DailyLog.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbConnect.h"
#include "foundation/LibEnv.h"
#include "foundation/frmQKLogo.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "server/FirstWorker.h"
#include "support/SharedState.h"
#include "support/ShippedConfig.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The revision is cut to its first two digits, neither rounded nor padded: 1234 gives "12", 100
// gives "10", and 7 stays "7".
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

// Whatever follows the first slash is the password, further slashes included, so
// "A001/pw/with/slashes" gives the password "pw/with/slashes". Text without a slash is all user
// name, and either side may be empty.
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

// Takes root's right to write past the file modes (CAP_DAC_OVERRIDE) from this thread
// while alive, so that a file or folder made read-only is read-only to a test run as root.
class FileModesHold
{
public:
    // When a system call fails, m_dropped stays false and the destructor leaves the capabilities
    // alone. For a user without these capabilities the drop changes nothing, as file modes bind
    // that user anyway.
    FileModesHold()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Version 3 of the interface passes 64 capability bits as two 32-bit words, hence the
        // array of two. Both capabilities cleared here have numbers below 32, so only the first
        // word changes.
        __user_cap_data_struct less[2] = { m_saved[0], m_saved[1] };
        // CAP_DAC_READ_SEARCH goes too, since it also passes over read and folder search modes.
        // Only the effective set is reduced: the permitted set keeps both bits, which is what lets
        // the destructor raise them again.
        less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = syscall(SYS_capset, &m_header, less) == 0;
    }
    ~FileModesHold()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
    }
    // A copy would put the saved capabilities back when it ends, while the first object is still
    // meant to hold them down.
    FileModesHold(const FileModesHold &) = delete;
    FileModesHold &operator=(const FileModesHold &) = delete;

private:
    // Process id 0 means the calling thread, so an object has to be destroyed on the thread that
    // made it.
    __user_cap_header_struct m_header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct m_saved[2] {};
    bool m_dropped = false;
};

// Makes the file or empties an existing one, and returns false on a failed open or a short write.
// The folder must exist already. Bytes after a NUL are written too, as the length comes from the
// QByteArray.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An empty problem text means that the path may be used, which holds for a file that does not
// exist yet as long as its folder does.
TEST(Startup, EmbeddedDatabaseFileProblems)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.db"));
    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    const QString readOnly = dir.filePath(QStringLiteral("readonly.db"));
    const QString closed = dir.filePath(QStringLiteral("closed"));
    // These 15 bytes are no complete database, yet the case expects no problem: this check looks
    // at the file's kind, size and rights, and leaves the content to the engine.
    ASSERT_TRUE(writeFile(good, "SQLite format 3"));
    ASSERT_TRUE(writeFile(empty, QByteArray()));
    ASSERT_TRUE(writeFile(readOnly, "SQLite format 3"));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("closed")));
    // Must come before the folder loses its write permission, after which no file could be made in
    // it.
    ASSERT_TRUE(writeFile(closed + QStringLiteral("/in.db"), "SQLite format 3"));
    // Read and search rights stay, so in.db can still be found and is itself writable. The problem
    // expected is therefore the folder's, which also matters to SQLite because it creates its
    // journal beside the database.
    ASSERT_TRUE(QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner));
    struct Case
    {
        QString path;
        QString problem;
    };
    const Case cases[] = {
        { dir.filePath(QStringLiteral("new.db")), QString() },
        { good, QString() },
        { dir.filePath(QStringLiteral("DAT/new.db")),
            QStringLiteral("数据库文件夹不存在：") + dir.filePath(QStringLiteral("DAT")) },
        { empty, QStringLiteral("数据库文件已损坏（0 字节）：") + empty },
        { readOnly, QStringLiteral("数据库文件不可写：") + readOnly },
        { closed + QStringLiteral("/in.db"), QStringLiteral("数据库文件夹不可写：") + closed },
        { closed + QStringLiteral("/new.db"), QStringLiteral("数据库文件夹不可写：") + closed },
        { closed, QStringLiteral("数据库文件不是普通文件：") + closed },
    };
    {
        // Without this a run as root could write everywhere, and the read-only cases would report
        // no problem.
        FileModesHold modes;
        for (const Case &c : cases)
            EXPECT_EQ(LIB_SqliteFileProblem(c.path), c.problem) << c.path.toStdString();
    }
    // Deleting in.db needs write permission on its folder, so the mode is given back before the
    // temporary folder is cleaned up.
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(Startup, ConnectFailureReasonFromTheDriversText)
{
    platform::ConnectSettings pg;
    pg.driver = QStringLiteral("QPSQL");
    pg.host = QStringLiteral("127.0.0.1");
    pg.port = 5432;
    pg.database = QStringLiteral("serials");
    pg.user = QStringLiteral("lib");
    // One driver text below repeats this word. Its mask has six asterisks for eight characters, so
    // it does not give the length away either.
    pg.password = QStringLiteral("Hunter22");
    platform::ConnectSettings lite;
    lite.driver = QStringLiteral("QSQLITE");
    lite.database = QStringLiteral("/srv/DAT/serials.db");
    struct Case
    {
        const platform::ConnectSettings *settings;
        const char *driverText;
        const char *reason;
    };
    const Case cases[] = {
        { &pg,
            "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  password authentication "
            "failed for user \"lib\"\nQPSQL: Unable to connect",
            "数据库账号认证失败（账号或口令不对）：lib" },
        { &pg, "fe_sendauth: no password supplied\nQPSQL: Unable to connect",
            "数据库账号认证失败（账号或口令不对）：lib" },
        { &pg, "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  role \"lib\" does not exist",
            "数据库账号认证失败（账号或口令不对）：lib" },
        { &pg,
            "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  database \"serials\" "
            "does not exist\nQPSQL: Unable to connect",
            "数据库不存在：serials（服务器 127.0.0.1:5432）" },
        { &pg,
            "connection to server at \"127.0.0.1\", port 5432 failed: Connection refused\n\tIs the "
            "server running on that host and accepting TCP/IP connections?\nQPSQL: Unable to connect",
            "数据库服务器拒绝连接或不可达：127.0.0.1:5432" },
        { &pg, "could not translate host name \"db.example\" to address: Name or service not known",
            "数据库服务器拒绝连接或不可达：127.0.0.1:5432" },
        { &pg, "ORA-01031: permission denied for schema public",
            "账号 lib 没有在数据库 serials 中建表的权限" },
        { &pg, "something odd about Hunter22\nsecond line", "数据库返回：something odd about ******" },
        { &lite, "file is not a database Unable to execute statement",
            "数据库文件已损坏：/srv/DAT/serials.db" },
        { &lite, "attempt to write a readonly database", "数据库文件不可写：/srv/DAT/serials.db" },
        { &lite, "unable to open database file Error opening database",
            "数据库文件无法打开：/srv/DAT/serials.db" },
    };
    for (const Case &c : cases) {
        const QString reason = LIB_ConnectFailureReason(*c.settings, QString::fromUtf8(c.driverText));
        EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.driverText;
        EXPECT_FALSE(reason.contains(pg.password)) << c.driverText;
    }
}

TEST(Startup, QtsOwnTextsSpeakChinese)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    ASSERT_TRUE(LIB_LoadQtTranslations()) << "no qtbase_zh_CN.qm in " << folder.toStdString()
                                          << " (scripts/deps.sh installs qt6-translations-l10n)";
    // Both are built after the translations are loaded, so that the standard button texts are
    // looked up with the translators in place.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
        QMessageBox::Ok | QMessageBox::Cancel);
    const struct
    {
        QAbstractButton *button;
        const char *text;
    } cases[] = {
        { buttons.button(QDialogButtonBox::Ok), "确定" },
        { buttons.button(QDialogButtonBox::Cancel), "取消" },
        { box.button(QMessageBox::Ok), "确定" },
        { box.button(QMessageBox::Cancel), "取消" },
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.button, nullptr) << c.text;
        EXPECT_EQ(c.button->text(), QString::fromUtf8(c.text));
    }
    // The other tests of this process see Qt's texts as they were.
    for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        // The loop finds the translators as children of the application object. It walks the list
        // returned by findChildren, so deleting a child does not disturb it.
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

// Runs LIB_StartUp against a home folder of its own. Settings, hooks and error state belong to the
// process, so TearDown has to undo what SetUp and the test changed.
struct StartupRun : ::testing::Test
{
    FolderTableScope folders;
    QTemporaryDir home;
    // Null when the variable was not set, which TearDown tells apart from an empty value so that
    // it can unset the variable again.
    QByteArray savedHome = qgetenv("SERIALS_HOME");
    // Exit codes in the order the hook received them. A successful start adds none, and a test
    // with several runs has to clear the list itself.
    QList<int> exits;
    platform::MessageBoxAnswerer answerer;

    void SetUp() override
    {
        // Has to precede the first LIB_StartUp of the test, which finds its settings file and
        // folders through this home.
        qputenv("SERIALS_HOME", home.path().toUtf8());
        ASSERT_TRUE(layOutShippedCfg(home.path()));
        // With the hook set, LIB_StartUp returns after a failure instead of taking the test
        // process with it. The lambda holds this fixture's address, so TearDown must remove it
        // before the fixture is gone.
        LIB_SetEndProcessHook([this](int code) { exits << code; });
    }
    void TearDown() override
    {
        LIB_SetEndProcessHook({});
        server::setFirstWorkerRecorder({}, {});
        LIB_ClearErrState();
        if (savedHome.isNull())
            qunsetenv("SERIALS_HOME");
        else
            qputenv("SERIALS_HOME", savedHome);
        // A run leaves the splash loaded whether it succeeded or not; tests that loop over cases
        // have already deleted theirs.
        if (frmQKLogo::isLoaded())
            delete frmQKLogo::instance();
    }
    // Gives empty text when the file cannot be opened, so a missing log shows up as a failed
    // contains() check in the tests.
    QString todaysLog() const
    {
        QFile f(LIB_LogFileName(home.path() + QStringLiteral("/LOG/"), QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(StartupRun, MissingSettingsFileEndsWithTheConnectMessage)
{
    QDir(home.path()).mkpath(QStringLiteral("LOG"));
    QString logWhenShown;
    // The log is read at the moment the box appears. Reading it after the run would not show
    // whether the line or the box came first.
    answerer.onShown([&](const platform::MessageBoxShown &) { logWhenShown = todaysLog(); });
    LIB_StartUp(QStringLiteral("A001/pw"));

    ASSERT_EQ(answerer.shown().size(), 1);
    const platform::MessageBoxShown &box = answerer.shown().first();
    const QString reason = QStringLiteral("设置文件不存在：") + home.filePath(QStringLiteral("telmos.ini"));
    EXPECT_EQ(box.text, QStringLiteral("与数据库连接失败，启动失败！\n") + reason);
    EXPECT_EQ(box.icon, platform::MsgIcon::Critical);
    EXPECT_TRUE(logWhenShown.contains(reason))
        << "the log line comes before the box: " << logWhenShown.toStdString();
    EXPECT_EQ(exits, QList<int> { 1 });

    // The settings step passed (folder table built) and the splash never reached login mode.
    EXPECT_EQ(g_strSysPath[0], home.path() + QLatin1Char('/'));
    ASSERT_TRUE(frmQKLogo::isLoaded());
    frmQKLogo *logo = frmQKLogo::instance();
    // The status still names the connect step, because the run ended there and no later step
    // replaced the text.
    EXPECT_EQ(logo->lblStatus->text(), QStringLiteral("连接数据库..."));
    EXPECT_NE(logo->mode(), QStringLiteral("登录"));
    EXPECT_TRUE(g_strCommand.isEmpty()) << "the command line is taken only after the loaders";
}

// The engines would take the name only up to the NUL: the client would open (and make) an
// empty database there.
TEST_F(StartupRun, RefusesADatabaseNameThatHoldsANul)
{
    // The data folder is there, so its absence cannot be what stops the embedded cases.
    QDir(home.path()).mkpath(QStringLiteral("DAT"));
    const QString ini = home.filePath(QStringLiteral("telmos.ini"));
    struct Case
    {
        const char *name;
        // A QByteArray built from a literal with its length keeps the NUL and what follows it; a
        // plain const char * would end at the NUL and the case would test an ordinary name.
        QByteArray section;
    };
    const Case cases[] = {
        { "embedded, NUL inside", QByteArrayLiteral("DRIVER=QSQLITE\nDATABASE=DAT/serials.db\0.old\n") },
        { "embedded, NUL first", QByteArrayLiteral("DRIVER=QSQLITE\nDATABASE=\0DAT/serials.db\n") },
        { "embedded, GBK file", QByteArrayLiteral("DRIVER=QSQLITE\nDATABASE=DAT/\xc6\xda\xbf\xaf.db\0x\n") },
        { "server", QByteArrayLiteral("DRIVER=QPSQL\nSERVER=127.0.0.1:1\nDATABASE=serials\0x\n") },
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(writeFile(ini, "[LIB-DATA]\nLIB_SERVER=SERIALS\n[SERIALS]\n" + c.section)) << c.name;
        // Boxes and exit codes pile up over the runs, so both are cleared to let the checks below
        // count this case alone.
        answerer.clear();
        exits.clear();
        LIB_StartUp(QString());
        ASSERT_EQ(answerer.shown().size(), 1) << c.name;
        EXPECT_EQ(answerer.shown().first().text,
            QStringLiteral(
                "与数据库连接失败，启动失败！\n设置文件中的数据库（DATABASE）含有 NUL 字符，设置无效：")
                + ini)
            << c.name;
        EXPECT_EQ(exits, QList<int> { 1 }) << c.name;
        EXPECT_EQ(g_objOraDB, nullptr) << c.name;
        // Had the name been cut at the NUL, the first case would have left DAT/serials.db here.
        const QStringList made = QDir(home.filePath(QStringLiteral("DAT"))).entryList(QDir::Files);
        EXPECT_TRUE(made.isEmpty()) << c.name << ": " << made.join(u' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("serials.db")))) << c.name;
        delete frmQKLogo::instance();
    }
}

// Adds a data folder and settings for an embedded database. DAT/serials.db does not exist at
// first, so the first successful run in a test creates it.
struct StartupOnSqlite : StartupRun
{
    void SetUp() override
    {
        StartupRun::SetUp();
        QDir(home.path()).mkpath(QStringLiteral("DAT"));
        ASSERT_TRUE(layOutShippedCfg(home.path()));
        // Opening with WriteOnly empties the file, so these sections are its whole content. The
        // database path is relative to the home folder.
        QFile f(home.filePath(QStringLiteral("telmos.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[LIB-DATA]\nLIB_SERVER=SERIALS\n[SERIALS]\nDRIVER=QSQLITE\nDATABASE=DAT/"
                "serials.db\nDSN=serials\n");
    }
    void TearDown() override
    {
        // The connection goes while the home folder still exists, as that folder is removed only
        // with the fixture's members. After a refused start the pointer is null and the delete
        // does nothing.
        delete g_objOraDB;
        g_objOraDB = nullptr;
        g_blnWideMarc = false;
        StartupRun::TearDown();
    }
};

// The cases share one database file: the first run creates it and the later ones open it again.
// The exit codes are not cleared in between, so each check covers all runs so far.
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
        // Only the run without a command line must show no box at all; the cases that name a user
        // accept one.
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
        // Splash and connection are both dropped, so that the next case starts up from the
        // beginning.
        delete logo;
        LIB_DB_Close();
    }
}

// The connection succeeds here and the start fails later, in the parameter files. That is why the
// closing box has a different text from the connect failures, and why the database is closed after
// each case.
TEST_F(StartupOnSqlite, FaultyBaseParameterFileEndsTheStartUpNamingIt)
{
    QDir(home.path()).mkpath(QStringLiteral("LOG"));
    const QString folder = home.filePath(QStringLiteral("CFG/BM/BaseParam/"));
    struct Case
    {
        const char *name;
        const char *file;
        QByteArray text; // empty: the file is removed
    };
    const Case cases[] = {
        { "missing field descriptions", "BM_CN_FieldInfo.ini", QByteArray() },
        { "position without its width", "BM_US_FixField.ini",
            "[FixField]\nField01=HDR\n[HDR]\nSubField=00\n[HDR00]\nField01=length\n" },
    };
    for (const Case &c : cases) {
        // Lays out all the shipped files afresh, so that the one file changed below is the only
        // faulty one.
        ASSERT_TRUE(layOutShippedCfg(home.path()));
        const QString path = folder + QLatin1String(c.file);
        QFile::remove(path);
        if (!c.text.isEmpty()) {
            ASSERT_TRUE(writeFile(path, c.text));
        }
        // Both cases write to the same day's log, so the old one is removed and a match must come
        // from this run.
        QFile::remove(LIB_LogFileName(home.path() + QStringLiteral("/LOG/"), QDate::currentDate()));
        answerer.clear();
        exits.clear();
        LIB_StartUp(QString());
        EXPECT_EQ(exits, QList<int> { 1 }) << c.name;
        // Stops the test when no box was shown, since last() must not be called on an empty list.
        // Earlier boxes are allowed; only the final one is fixed.
        ASSERT_FALSE(answerer.shown().isEmpty()) << c.name;
        EXPECT_EQ(answerer.shown().last().text, QStringLiteral("系统启动失败，程序将退出。")) << c.name;
        const QString log = todaysLog();
        EXPECT_TRUE(log.contains(QStringLiteral("文件出错在") + path)) << c.name << log.toStdString();
        ASSERT_TRUE(frmQKLogo::isLoaded()) << c.name;
        EXPECT_NE(frmQKLogo::instance()->mode(), QStringLiteral("登录")) << c.name;
        delete frmQKLogo::instance();
        LIB_DB_Close();
        QFile::remove(path); // the next case lays the shipped file out again
    }
}

// A refused database must stay as it was found, neither repaired, replaced nor created. The first
// two cases and the missing folder fail the file check. The 4096 bytes of 'x' pass it, being a
// writable file with content, and are refused with the reason for a damaged file without the note
// on 0 bytes.
TEST_F(StartupOnSqlite, RefusesADatabaseItCannotUse)
{
    const QString dat = home.filePath(QStringLiteral("DAT"));
    const QString file = dat + QStringLiteral("/serials.db");
    struct Case
    {
        const char *name;
        // Brings the file or folder into the faulty state. A failed ASSERT inside a lambda leaves
        // only that lambda, so the case still runs on.
        std::function<void()> arrange;
        QString reason;
        qint64 sizeAfter; // -1: no file
    };
    const Case cases[] = {
        { "a file of 0 bytes", [&] { ASSERT_TRUE(writeFile(file, QByteArray())); },
            QStringLiteral("数据库文件已损坏（0 字节）：") + file, 0 },
        { "a read-only file",
            [&] {
                ASSERT_TRUE(writeFile(file, "SQLite format 3"));
                ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner));
            },
            QStringLiteral("数据库文件不可写：") + file, 15 },
        { "a file that is no database", [&] { ASSERT_TRUE(writeFile(file, QByteArray(4096, 'x'))); },
            QStringLiteral("数据库文件已损坏：") + file, 4096 },
        { "no data folder", [&] { ASSERT_TRUE(QDir(dat).removeRecursively()); },
            QStringLiteral("数据库文件夹不存在：") + dat, -1 },
    };
    for (const Case &c : cases) {
        // Starts each case from an empty data folder, whatever the case before left there.
        QFile::remove(file);
        QDir(home.path()).mkpath(QStringLiteral("DAT"));
        c.arrange();
        answerer.clear();
        exits.clear();
        {
            // Lasts for the start-up only; the arranging before it and the checks after it run
            // with the usual rights.
            FileModesHold modes;
            LIB_StartUp(QString());
        }
        ASSERT_EQ(answerer.shown().size(), 1) << c.name;
        EXPECT_EQ(answerer.shown().first().text, QStringLiteral("与数据库连接失败，启动失败！\n") + c.reason)
            << c.name;
        EXPECT_EQ(exits, QList<int> { 1 }) << c.name;
        const QFileInfo after(file);
        EXPECT_EQ(after.exists() ? after.size() : -1, c.sizeAfter)
            << c.name << ": the file is left as it was";
        EXPECT_EQ(g_objOraDB, nullptr) << c.name;
        // Makes the read-only file writable again before the next case. Where no file is left the
        // call merely returns false.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        delete frmQKLogo::instance();
    }
}

} // namespace
