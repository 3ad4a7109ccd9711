#pragma once
// Program start and end: the start-up sequence behind the splash, the end routine and
// the version of this client.

#include <QString>

#include <functional>

// The command line after the program name; holds "worker/password" for an automatic login.
extern QString g_strCommand;

struct AppVersion
{
    int major = 0;
    int minor = 0;
    int revision = 0;
};
// The version of this build.
AppVersion LIB_AppVersion();
// major.minor. and the first two digits of the revision: 5, 6, 1234 give "5.6.12".
QString LIB_ClientVersionText(const AppVersion &version);
QString LIB_ClientVersionText();

// The worker number and password of an automatic-login command line: the text before the
// first "/" and everything after it.
struct LoginCommand
{
    QString user;
    QString password;
};
LoginCommand LIB_SplitLoginCommand(const QString &command);

// The start-up sequence with the program's own command line.
void Main();
// The same with a given command line.
void LIB_StartUp(const QString &commandLine);

// Closes the database and ends the process at once.
void LIB_EndApp();

// Tests replace the ending of the process with a hook that receives the exit code and
// returns; the start-up then stops where it would have ended. An empty hook restores
// the real ending.
void LIB_SetEndProcessHook(std::function<void(int exitCode)> hook);
