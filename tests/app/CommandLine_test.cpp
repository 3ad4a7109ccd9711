/*
 * Checks how the program reads its command line, first in process and then from outside. A table
 * of argument lists goes through parseCommandLine and the resulting fields are compared, and
 * usageText is searched for the forms it must name. The ProgramRun tests start the built program
 * as a child process and compare its exit code and both output streams with what usageText and the
 * version text give in this process. The shared run() also fails the test when the child leaves
 * anything in its folder.
 */
#include "CommandLine.h"

#include "foundation/Startup.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

TEST(CommandLine, WordsDecideTheAction)
{
    struct Case
    {
        QStringList args;
        Action action;
        bool terminal;
        const char *login;
        // Rows that leave this out expect false. "W001/x#ticket#" expects false too: the marker
        // makes a ticket directly after the slash, not further into the password.
        bool ticket = false;
    };
    // A login is expected back whole, and the slash is what makes a word a login: "/pw" and
    // "W001/" start the program although one side is empty, while "SUPR" is invalid. "-t" is
    // accepted once and before the login.
    const Case cases[] = {
        { {}, Action::Start, false, "" },
        { { "-t" }, Action::Start, true, "" },
        { { "W001/secret" }, Action::Start, false, "W001/secret" },
        { { "-t", "W001/secret" }, Action::Start, true, "W001/secret" },
        { { "W001/pw/with/slashes" }, Action::Start, false, "W001/pw/with/slashes" },
        { { "W001/two words" }, Action::Start, false, "W001/two words" },
        { { "/pw" }, Action::Start, false, "/pw" },
        { { "W001/" }, Action::Start, false, "W001/" },
        { { "W001/#ticket#0123abcd" }, Action::Start, false, "W001/#ticket#0123abcd", true },
        { { "-t", "W001/#ticket#" }, Action::Start, true, "W001/#ticket#", true },
        { { "W001/x#ticket#" }, Action::Start, false, "W001/x#ticket#", false },
        { { "--help" }, Action::Help, false, "" },
        { { "-h" }, Action::Help, false, "" },
        { { "--version" }, Action::Version, false, "" },
        { { "--set-db-password" }, Action::SetDbPassword, false, "" },
        // Anything else is not understood and starts nothing, no login attempt above all.
        { { "SUPR" }, Action::Invalid, false, "" },
        { { "--HELP" }, Action::Invalid, false, "" },
        { { "--help", "W001/pw" }, Action::Invalid, false, "" },
        { { "--version", "x" }, Action::Invalid, false, "" },
        { { "-t", "-t" }, Action::Invalid, false, "" },
        { { "-t", "SUPR" }, Action::Invalid, false, "" },
        { { "W001/pw", "-t" }, Action::Invalid, false, "" },
        { { "W001/pw", "W002/pw" }, Action::Invalid, false, "" },
        { { "-T" }, Action::Invalid, false, "" },
        { { "" }, Action::Invalid, false, "" },
        { { "--set-db-password", "pw" }, Action::Invalid, false, "" },
        { { "-platform", "offscreen" }, Action::Invalid, false, "" },
    };
    for (const Case &c : cases) {
        // The label is empty both for no arguments and for one empty argument; the expected action
        // tells the two rows apart.
        const std::string name = c.args.join(QLatin1Char(' ')).toStdString();
        const CommandLine cl = parseCommandLine(c.args);
        EXPECT_EQ(int(cl.action), int(c.action)) << name;
        // Invalid rows expect false here and an empty login below, so after "-t SUPR" the "-t"
        // already read must not show in the result.
        EXPECT_EQ(cl.terminalMode, c.terminal) << name;
        EXPECT_EQ(cl.login, QString::fromUtf8(c.login)) << name;
        EXPECT_EQ(cl.ticket, c.ticket) << name;
    }
}

TEST(CommandLine, UsageNamesEveryForm)
{
    const QString usage = usageText(QStringLiteral("serials"));
    for (const char *form :
        { "serials", "--set-db-password", "-t", "worker/password", "worker/#ticket#", "--help", "--version" })
        EXPECT_TRUE(usage.contains(QLatin1String(form))) << form;
}

// The built program, run in an empty program folder without a display: what it prints,
// its status, and that it left the folder empty (no database, no log, no window).
struct ProgramRun : ::testing::Test
{
    // gtest builds a new fixture for each test, so the folder is fresh per test but shared by the
    // runs within one.
    QTemporaryDir home;

    struct Result
    {
        int exitCode = -1;
        QString out, err;
    };
    Result run(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SERIALS_HOME"), home.path());
        // The child inherits the environment of the tests, so the display of a desktop they run on
        // has to be taken out by name.
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(SERIALS_PROGRAM), args);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(p.waitForFinished(20000)) << "the program did not end";
        Result r;
        // A crash is reported as -1, which matches neither status the tests expect.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        // Hidden entries count as well; "." and ".." are left out because they would keep the
        // folder from ever being empty.
        EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << "the program folder was touched";
        return r;
    }
};

TEST_F(ProgramRun, HelpAndVersionPrintAndEnd)
{
    const Result help = run({ QStringLiteral("--help") });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, usageText(QStringLiteral("serials")));
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();

    const Result version = run({ QStringLiteral("--version") });
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("serials %1\n").arg(LIB_ClientVersionText()));
    EXPECT_TRUE(version.err.isEmpty()) << version.err.toStdString();
}

TEST_F(ProgramRun, CommandLineNotUnderstoodPrintsTheUsageAndEndsWithTwo)
{
    for (const QStringList &args :
        { QStringList { QStringLiteral("SUPR") }, QStringList { QStringLiteral("--HELP") },
            QStringList { QStringLiteral("-t"), QStringLiteral("W001/pw"), QStringLiteral("x") } }) {
        const Result r = run(args);
        const std::string name = args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.exitCode, kUsageExitCode) << name;
        EXPECT_TRUE(r.out.isEmpty()) << name;
        // The usage goes to standard error here, but to standard output when asked for with
        // --help.
        EXPECT_EQ(r.err, usageText(QStringLiteral("serials"))) << name;
    }
}

} // namespace
