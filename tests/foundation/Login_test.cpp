/*
 * Drives the login helpers through tables of cases and repeated calls: a command line is split
 * into words, generated passwords are put to the password rules, and a word list together with the
 * environment decides the terminal mode and the station. The word lists keep an empty element 0,
 * so the first real word is element 1 in the splitting and station tests alike. The station test
 * changes process-wide environment variables and puts them back at its end.
 */
#include "foundation/Login.h"
#include "server/FirstWorker.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineWords, SplitsAtBlanksAndTabs)
{
    struct Case
    {
        const char *line;
        // Words beyond this number are dropped, not joined to the last one: "a b c d" with 2 gives
        // "a" and "b".
        int maxWords;
        QStringList words; // without the empty element 0
    } cases[] = {
        { "", 10, {} },
        { "   ", 10, {} },
        { "-t", 10, { "-t" } },
        { "  -t\tW001  x ", 10, { "-t", "W001", "x" } },
        { "a b c d", 2, { "a", "b" } },
        { "a b", 0, {} },
        { "W001/pa ss", 10, { "W001/pa", "ss" } },
    };
    for (const Case &c : cases) {
        const QStringList words = LIB_GetCmdArgsOf(QString::fromUtf8(c.line), c.maxWords);
        // Element 0 must be there even for an empty line or a limit of 0; first() needs a list
        // that is not empty.
        ASSERT_FALSE(words.isEmpty()) << c.line;
        EXPECT_EQ(words.first(), QString()) << c.line;
        EXPECT_EQ(words.mid(1), c.words) << c.line;
    }
}

TEST(FirstWorkerPassword, MeetsEveryRuleAndDiffersEachTime)
{
    const PwdRule strictest = LIB_ParsePwdRule(QStringLiteral("111112"));
    QStringList seen;
    for (int i = 0; i < 50; ++i) {
        const QString pwd = server::generatePassword(12);
        EXPECT_EQ(pwd.size(), 12);
        EXPECT_TRUE(blnCheckPwdRuleWith(strictest, pwd)) << pwd.toStdString();
        EXPECT_EQ(pwd, pwd.trimmed()); // the password change trims
        EXPECT_FALSE(pwd.contains(u'/')); // the command-line login splits at the first "/"
        EXPECT_FALSE(seen.contains(pwd));
        seen << pwd;
    }
    // A request for 1 character must still give a password that this rule accepts.
    EXPECT_TRUE(blnCheckPwdRuleWith(LIB_ParsePwdRule(QStringLiteral("11114")), server::generatePassword(1)));
}

TEST(Station, TerminalModeTakesTheRemoteClient)
{
    const QByteArray saved = qgetenv("SSH_CLIENT");
    const QByteArray savedConn = qgetenv("SSH_CONNECTION");
    const QByteArray savedHost = qgetenv("REMOTEHOST");
    // With these two gone, SSH_CLIENT alone of the three variables differs between the cases.
    qunsetenv("SSH_CONNECTION");
    qunsetenv("REMOTEHOST");
    const QString computer = strGetComputerName().toUpper();
    struct Case
    {
        QStringList words;
        const char *sshClient; // nullptr: unset
        int termMode;
        QString station;
    } cases[] = {
        { { "", "-t" }, "10.1.2.3 50022 22", 1, "10.1.2.3" },
        { { "", "-t", "W001/x" }, "client-a 1 22", 1, "CLIENT-A" },
        { { "", "-t" }, nullptr, 1, computer }, // no remote client: as without "-t"
        { { "", "-T" }, "10.1.2.3 50022 22", 0, computer },
        { { "", "x", "-t" }, "10.1.2.3 50022 22", 0, computer },
        { { "" }, "10.1.2.3 50022 22", 0, computer },
    };
    for (const Case &c : cases) {
        if (c.sshClient)
            qputenv("SSH_CLIENT", c.sshClient);
        else
            qunsetenv("SSH_CLIENT");
        LoginSettings s;
        LIB_SetStation(s, c.words);
        EXPECT_EQ(s.termMode, c.termMode) << c.words.join(u' ').toStdString();
        EXPECT_EQ(s.station, c.station) << c.words.join(u' ').toStdString();
    }
    qputenv("SSH_CLIENT", saved);
    qputenv("SSH_CONNECTION", savedConn);
    qputenv("REMOTEHOST", savedHost);
    // qgetenv gives an empty array for an unset variable too, so an empty saved value means
    // removing the variable again.
    if (saved.isEmpty())
        qunsetenv("SSH_CLIENT");
    if (savedConn.isEmpty())
        qunsetenv("SSH_CONNECTION");
    if (savedHost.isEmpty())
        qunsetenv("REMOTEHOST");
}

} // namespace
