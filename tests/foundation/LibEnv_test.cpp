/*
 * Checks how the program finds its folder, lays out a new one, and reads and writes the settings
 * file telmos.ini there. SERIALS_HOME points the routines at a temporary folder; LIB_ReadIniFile
 * then fills the folder table g_strSysPath and the connection globals from the section that
 * LIB_SERVER names. The password is stored scrambled under PWD: LIB_WriteDbPassword puts it there
 * and LIB_ReadIniFile returns it in clear. Because environment and globals belong to the whole
 * process, the tests restore or overwrite them around their checks.
 */
#include "foundation/LibEnv.h"

#include "platform/Codec.h"
#include "support/SharedState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Redirects the program folder to a fresh temporary one for each test. The order of the members
// matters: home is built from dir, so dir must be declared before it, and savedHome is read at
// construction, before SetUp() replaces the variable.
struct ProgramFolder : ::testing::Test
{
    FolderTableScope folders;
    QTemporaryDir dir;
    QByteArray savedHome = qgetenv("SERIALS_HOME");
    QString home = dir.path() + QLatin1Char('/');

    void SetUp() override { qputenv("SERIALS_HOME", dir.path().toUtf8()); }
    void TearDown() override
    {
        // A null array means that the variable was not set at all, which is different from being
        // set to an empty text, so it is removed again instead of being set to "".
        if (savedHome.isNull())
            qunsetenv("SERIALS_HOME");
        else
            qputenv("SERIALS_HOME", savedHome);
    }
    // Replaces the whole file. It is closed on return, so a read that follows sees the complete
    // text.
    void writeIni(const QByteArray &text)
    {
        QFile f(dir.filePath(QStringLiteral("telmos.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray iniText() const
    {
        QFile f(dir.filePath(QStringLiteral("telmos.ini")));
        // The marker keeps a missing file from looking like an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Fills the connection globals with a value no settings file here contains. Without it,
    // expectAllEmpty() would also pass if the read had left them untouched.
    void fillWithJunk()
    {
        g_strDSN = g_strDBUser = g_strDBPwd = g_strDBDriver = g_strDBServer = g_strDBDatabase
            = QStringLiteral("stale");
    }
    void expectAllEmpty()
    {
        EXPECT_EQ(g_strDSN, QString());
        EXPECT_EQ(g_strDBUser, QString());
        EXPECT_EQ(g_strDBPwd, QString());
        EXPECT_EQ(g_strDBDriver, QString());
        EXPECT_EQ(g_strDBServer, QString());
        EXPECT_EQ(g_strDBDatabase, QString());
    }
};

TEST_F(ProgramFolder, FolderTableBelowTheProgramFolder)
{
    // No settings file exists yet: the folder table is filled all the same, and entry 0 is the
    // program folder itself.
    ASSERT_EQ(LIB_ReadIniFile(), 0);
    const char *const expected[11] = { "", "BIN/", "DOC/", "CFG/", "LOG/", "TMP/", "DAT/",
        "CFG/BM/BaseParam/", "CFG/BM/CardParam/", "CFG/BM/Template/", "CFG/BM/Z3950/" };
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(g_strSysPath[i], home + QLatin1String(expected[i])) << i;
    EXPECT_EQ(LIB_SettingsFilePath(), home + QStringLiteral("telmos.ini"));
}

TEST_F(ProgramFolder, ProgramFolderFromTheEnvironment)
{
    struct Case
    {
        QString env;
        QString expected;
    };
    // The result is an absolute, cleaned path with exactly one slash at the end. In the third case
    // the double slash collapses and "sub/.." cancels out although sub does not exist; a relative
    // path is taken from the current directory.
    const Case cases[] = {
        { dir.path(), home },
        { dir.path() + QStringLiteral("/"), home },
        { dir.path() + QStringLiteral("//sub/../"), home },
        { QStringLiteral("relative/x"),
            QDir::current().absoluteFilePath(QStringLiteral("relative/x")) + "/" },
    };
    for (const Case &c : cases) {
        qputenv("SERIALS_HOME", c.env.toUtf8());
        EXPECT_EQ(LIB_ProgramFolder(), c.expected) << c.env.toStdString();
    }
    // Without the variable, the folder of the running executable is used. TearDown() puts the old
    // value back.
    qunsetenv("SERIALS_HOME");
    EXPECT_EQ(LIB_ProgramFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

// An installed program in a folder the user cannot write keeps its settings in the user's
// data folder; a program folder that can be used, or that holds settings, stays the one.
TEST(ProgramFolderChoice, TheUsersDataFolderOnlyWhenTheProgramsOwnCannotBeUsed)
{
    QTemporaryDir writable;
    QTemporaryDir withSettings;
    QFile ini(withSettings.filePath(QStringLiteral("telmos.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    const QString user = QStringLiteral("/home/u/.local/share/serials");
    // a folder nobody can write: one that is not there (root writes any folder that is)
    const QString closed = writable.filePath(QStringLiteral("no/such/bin"));
    // The cases go down the order of preference: the environment, then the program's own folder if
    // usable, then the user's data folder. If none of these serves, the program's folder is
    // returned even though it cannot be written.
    const struct
    {
        const char *what;
        QString home, exe, userFolder, expected;
    } cases[] = {
        { "the environment first", QStringLiteral("/srv/serials"), closed, user,
            QStringLiteral("/srv/serials") },
        { "a program folder that can be written", QString(), writable.path(), user, writable.path() },
        { "a program folder that holds settings", QString(), withSettings.path(), user, withSettings.path() },
        { "a folder of the system", QString(), closed, user, user },
        { "no data folder known", QString(), closed, QString(), closed },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_ChooseProgramFolder(c.home, c.exe, c.userFolder), c.expected) << c.what;
}

TEST(ProgramFolderLayOut, ANewFolderGetsItsFoldersTheShippedFilesAndSettingsForTheEmbeddedDatabase)
{
    QTemporaryDir shipped;
    QTemporaryDir user;
    const QString folder = user.filePath(QStringLiteral("serials"));
    // The files are made read-only after writing, which lets the test see whether the copies
    // become writable. The lambda returns nothing because ASSERT needs that.
    const auto write = [](const QString &path, const QByteArray &text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(text);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther); // as installed
    };
    write(shipped.filePath(QStringLiteral("CFG/BM/BaseParam/base.ini")), "shipped base");
    write(shipped.filePath(QStringLiteral("CFG/print.cfg")), "shipped print");
    write(shipped.filePath(QStringLiteral("license.txt")), "agreement");

    QString why;
    ASSERT_EQ(LIB_LayOutProgramFolder(folder, shipped.path(), why), 0) << why.toStdString();
    // Only CFG exists in the shipped folder, so the other five must be created by the routine
    // itself.
    for (const char *sub : { "BIN", "DOC", "CFG", "LOG", "TMP", "DAT" })
        EXPECT_TRUE(QFileInfo(folder + u'/' + QLatin1String(sub)).isDir()) << sub;
    const auto read = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    EXPECT_EQ(read(folder + QStringLiteral("/CFG/BM/BaseParam/base.ini")), "shipped base");
    EXPECT_EQ(read(folder + QStringLiteral("/license.txt")), "agreement");
    const QString settings = folder + QStringLiteral("/telmos.ini");
    // The settings can hold the database password, so group and others must not be able to read
    // them.
    EXPECT_EQ(QFile::permissions(settings) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_TRUE(QFile::permissions(folder + QStringLiteral("/CFG/print.cfg")) & QFile::WriteOwner)
        << "the user's copy can be edited";

    // the settings written lead the client to the embedded database below the folder
    {
        // This test does not use the ProgramFolder fixture, so it guards the folder table and
        // restores the environment variable itself.
        FolderTableScope folders;
        const QByteArray savedHome = qgetenv("SERIALS_HOME");
        qputenv("SERIALS_HOME", folder.toUtf8());
        ASSERT_EQ(LIB_ReadIniFile(), 0);
        EXPECT_EQ(g_strDBDriver, QStringLiteral("QSQLITE"));
        // The path is handed on as written, relative to the program folder.
        EXPECT_EQ(g_strDBDatabase, QStringLiteral("DAT/serials.db"));
        if (savedHome.isNull())
            qunsetenv("SERIALS_HOME");
        else
            qputenv("SERIALS_HOME", savedHome);
    }

    // a folder in use is left as it is: an edited file and the settings stay
    write(folder + QStringLiteral("/CFG/print.cfg"), "edited");
    write(settings, "[LIB-DATA]\nLIB_SERVER=OTHER\n");
    ASSERT_EQ(LIB_LayOutProgramFolder(folder, shipped.path(), why), 0) << why.toStdString();
    EXPECT_EQ(read(folder + QStringLiteral("/CFG/print.cfg")), "edited");
    EXPECT_EQ(read(settings), "[LIB-DATA]\nLIB_SERVER=OTHER\n");

    // a folder that cannot be made is told, in the user's words
    QString refused;
    // On Linux nobody can create a folder below /proc, not even root, so the refusal does not
    // depend on who runs the tests.
    EXPECT_EQ(LIB_LayOutProgramFolder(QStringLiteral("/proc/serials"), shipped.path(), refused), -1);
    EXPECT_TRUE(refused.contains(QStringLiteral("/proc/serials"))) << refused.toStdString();
}

TEST_F(ProgramFolder, MissingFileOrSectionReadsAsEmptyAndIsNoFailure)
{
    struct Case
    {
        const char *name;
        QByteArray text; // empty: no file
    };
    // In the second case a full section is present, but nothing selects it. In the third, an empty
    // LIB_SERVER must not match the section whose name is empty, or its DRIVER would be taken.
    const Case cases[] = {
        { "no file", QByteArray() },
        { "no LIB-DATA section", "[SERIALS]\nDRIVER=QSQLITE\nDSN=x\nUID=u\nPWD=p\nDATABASE=d\n" },
        { "empty LIB_SERVER", "[LIB-DATA]\nLIB_SERVER=\n[]\nDRIVER=QSQLITE\n" },
        { "named section missing", "[LIB-DATA]\nLIB_SERVER=OTHER\n[SERIALS]\nDRIVER=QSQLITE\n" },
    };
    for (const Case &c : cases) {
        // Removes the file of the previous case, so that "no file" holds whatever the order of the
        // cases.
        QFile::remove(dir.filePath(QStringLiteral("telmos.ini")));
        if (!c.text.isEmpty())
            writeIni(c.text);
        fillWithJunk();
        EXPECT_EQ(LIB_ReadIniFile(), 0) << c.name;
        expectAllEmpty();
        EXPECT_EQ(g_strSysPath[0], home) << c.name;
    }
}

TEST_F(ProgramFolder, ServerSectionValues)
{
    const QString pwd = LIB_ScramblePassword(QStringLiteral("s3cret口令"));
    // Sections and keys are matched regardless of case: "Pg" selects [PG], and "driver" is read as
    // DRIVER. The port stays part of the server text.
    writeIni("[lib-data]\nlib_server=Pg\n[PG]\ndriver=QPSQL\nDSN=serials\nSERVER=db.example:5433\nUID=lib\n"
             "PWD="
        + pwd.toUtf8() + "\nDATABASE=serials_db\n");
    ASSERT_EQ(LIB_ReadIniFile(), 0);
    EXPECT_EQ(g_strDBDriver, QStringLiteral("QPSQL"));
    EXPECT_EQ(g_strDSN, QStringLiteral("serials"));
    EXPECT_EQ(g_strDBServer, QStringLiteral("db.example:5433"));
    EXPECT_EQ(g_strDBUser, QStringLiteral("lib"));
    EXPECT_EQ(g_strDBPwd, QStringLiteral("s3cret口令"));
    EXPECT_EQ(g_strDBDatabase, QStringLiteral("serials_db"));
}

TEST_F(ProgramFolder, PasswordIsCutTo255BeforeUnscrambling)
{
    // 122 bytes scramble to exactly 255 characters; what follows must be ignored.
    const QString plain(122, QLatin1Char('p'));
    const QString scrambled = LIB_ScramblePassword(plain);
    ASSERT_EQ(scrambled.size(), 255);
    // The 46 zeros are valid hex digits, so without the cut they would be decoded as 23 further
    // bytes and the password would come out wrong.
    writeIni("[LIB-DATA]\nLIB_SERVER=S\n[S]\nPWD=" + scrambled.toLatin1() + QByteArray(46, '0') + "\n");
    ASSERT_EQ(LIB_ReadIniFile(), 0);
    EXPECT_EQ(g_strDBPwd, plain);
}

TEST(PasswordScrambling, RoundTrip)
{
    // Includes characters with a meaning in settings files, blanks at both ends, multi-byte
    // characters and the longest password allowed.
    const QString cases[] = {
        QStringLiteral("secret"),
        QStringLiteral("口令密码"),
        QStringLiteral(";=\"[] #\\ x"),
        QStringLiteral(" leading and trailing "),
        QString(122, QChar(0x41)),
        QStringLiteral("😀emoji"),
    };
    const QRegularExpression form(QStringLiteral("^S1:[0-9A-F]+$"));
    for (const QString &plain : cases) {
        const QString s = LIB_ScramblePassword(plain);
        EXPECT_TRUE(form.match(s).hasMatch()) << s.toStdString();
        EXPECT_FALSE(s.contains(plain)) << plain.toStdString();
        EXPECT_EQ(LIB_UnscramblePassword(s), plain) << plain.toStdString();
        // The salt differs from call to call, so a stored value can be checked only by
        // unscrambling it, not by scrambling again and comparing.
        EXPECT_NE(LIB_ScramblePassword(plain), s) << "equal passwords must not look equal";
    }
    EXPECT_EQ(LIB_ScramblePassword(QString()), QString());
    EXPECT_EQ(LIB_UnscramblePassword(QString()), QString());
}

TEST(PasswordScrambling, MalformedStoredValuesGiveNoPassword)
{
    const QString good = LIB_ScramblePassword(QStringLiteral("abc"));
    const QString cases[] = {
        QStringLiteral("abc"), // clear text is not accepted
        QStringLiteral("S1:"), // no salt
        QStringLiteral("S1:0011"), // short salt
        good.left(good.size() - 1), // odd length
        QStringLiteral("S1:0011223G"), // not hex
        QStringLiteral("s2:") + good.mid(3), // other form
    };
    for (const QString &s : cases)
        EXPECT_EQ(LIB_UnscramblePassword(s), QString()) << s.toStdString();
    // Hex digits are accepted in lower case too. toLower() also changes the prefix, so that is put
    // back; no hex digit is an "s", so nothing else is replaced.
    EXPECT_EQ(LIB_UnscramblePassword(good.toLower().replace(QStringLiteral("s1:"), QStringLiteral("S1:"))),
        QStringLiteral("abc"));
}

TEST_F(ProgramFolder, WritingThePasswordIntoTheServerSection)
{
    writeIni("[LIB-DATA]\nLIB_SERVER=serials\n\n[SERIALS]\nDRIVER=QSQLITE\nPWD=\nDATABASE=DAT/"
             "x.db\n[OTHER]\nPWD=o\n");
    QString error;
    ASSERT_EQ(LIB_WriteDbPassword(QStringLiteral("新口令;=x"), error), 0) << error.toStdString();
    const QByteArray text = iniText();
    // Only the section named by LIB_SERVER may change, although [OTHER] has a PWD line as well.
    EXPECT_TRUE(text.contains("[OTHER]\nPWD=o\n"));
    EXPECT_FALSE(text.contains("新口令"));
    ASSERT_EQ(LIB_ReadIniFile(), 0);
    EXPECT_EQ(g_strDBPwd, QStringLiteral("新口令;=x"));
    EXPECT_EQ(g_strDBDatabase, QStringLiteral("DAT/x.db"));
}

// A settings file written on a Windows workstation: GBK, CRLF, readable by all.
TEST_F(ProgramFolder, GbkSettingsFileIsReadAndThePasswordSwitchWritesItBackInGbk)
{
    const QByteArray before
        = codec::toGbk(u"; 期刊系统\r\n[LIB-DATA]\r\nLIB_SERVER=期刊库\r\n\r\n[期刊库]\r\n"
                       u"DRIVER=QSQLITE\r\nDATABASE=DAT/期刊.db\r\nPWD=\r\nDSN=期刊\r\n");
    const QString ini = dir.filePath(QStringLiteral("telmos.ini"));
    const QString program
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../bin/serials"));
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "the program is not built: " << program.toStdString();
    struct Case
    {
        const char *name;
        bool throughTheProgram; // else through the routine the switch calls
    } cases[] = { { "routine", false }, { "--set-db-password", true } };
    for (const Case &c : cases) {
        writeIni(before);
        // Opened to everybody first, so that the check below can show the write narrowing the
        // rights.
        QFile::setPermissions(
            ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        ASSERT_EQ(LIB_ReadIniFile(), 0);
        EXPECT_EQ(g_strDBDatabase, QStringLiteral("DAT/期刊.db")) << c.name;
        EXPECT_EQ(g_strDSN, QStringLiteral("期刊")) << c.name;

        if (c.throughTheProgram) {
            // The child process inherits SERIALS_HOME and therefore edits the same file. The
            // password goes in as one line on standard input, and closing the channel marks its
            // end.
            QProcess p;
            p.start(program, { QStringLiteral("--set-db-password") });
            ASSERT_TRUE(p.waitForStarted());
            p.write("新口令\n");
            p.closeWriteChannel();
            ASSERT_TRUE(p.waitForFinished(30000));
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        } else {
            QString error;
            ASSERT_EQ(LIB_WriteDbPassword(QStringLiteral("新口令"), error), 0) << error.toStdString();
        }

        // Splitting at the line feed leaves the carriage return on each line, so equal lines prove
        // that both the GBK bytes and the CRLF endings survived.
        const QList<QByteArray> was = before.split('\n');
        const QList<QByteArray> now = iniText().split('\n');
        ASSERT_EQ(now.size(), was.size()) << c.name;
        for (qsizetype i = 0; i < was.size(); ++i) {
            if (was[i].startsWith("PWD="))
                EXPECT_TRUE(now[i].startsWith("PWD=S1:") && now[i].endsWith('\r')) << now[i].toStdString();
            else
                EXPECT_EQ(now[i], was[i]) << c.name << " line " << i;
        }
        // Qt also reports the rights of the current user; those flags are masked out so that the
        // comparison covers owner, group and others.
        EXPECT_EQ(QFile::permissions(ini) & ~(QFile::ReadUser | QFile::WriteUser),
            QFile::ReadOwner | QFile::WriteOwner)
            << c.name;
        ASSERT_EQ(LIB_ReadIniFile(), 0);
        EXPECT_EQ(g_strDBPwd, QStringLiteral("新口令")) << c.name;
        EXPECT_EQ(g_strDBDatabase, QStringLiteral("DAT/期刊.db")) << c.name;
    }
}

TEST_F(ProgramFolder, WritingThePasswordRefusesAndLeavesTheFile)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        QString password;
    };
    // 123 characters would need 3 + 2 * (123 + 4) = 257, more than the 255 that are read back, so
    // the password is refused instead of being stored and cut.
    const Case cases[] = {
        { "no LIB_SERVER", "[SERIALS]\nPWD=\n", QStringLiteral("x") },
        { "too long", "[LIB-DATA]\nLIB_SERVER=S\n[S]\nPWD=\n", QString(123, QLatin1Char('x')) },
    };
    for (const Case &c : cases) {
        writeIni(c.text);
        QString error;
        EXPECT_EQ(LIB_WriteDbPassword(c.password, error), -1) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        // The comparison is made on the raw bytes: a refusal must come before anything is written.
        EXPECT_EQ(iniText(), c.text) << c.name;
    }
}

} // namespace
