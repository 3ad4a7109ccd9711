#pragma once
// Program start and end: the start-up sequence behind the splash, the end routine and
// the version of this client.

#include <QLocale>
#include <QString>

#include <functional>

// The automatic login of the command line, "worker/password", or empty.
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

// The start-up sequence behind the splash; a login word "worker/password" logs in at once
// when the loaders are done.
void LIB_StartUp(const QString &loginWord);

// Closes the database and ends the process at once; a start-up that failed ends with 1.
void LIB_EndApp(int exitCode = 0);

// Qt's own texts (standard buttons, file and print dialogs) in the locale's language,
// from Qt's translations folder; false when that translation is not installed.
bool LIB_LoadQtTranslations(const QLocale &locale = QLocale(QLocale::Chinese, QLocale::China));

// Tests replace the ending of the process with a hook that receives the exit code and
// returns; the start-up then stops where it would have ended. An empty hook restores
// the real ending.
void LIB_SetEndProcessHook(std::function<void(int exitCode)> hook);
