/*
 * Asks the connected database for its version and hands the start-up over to an external updater.
 * The updater path runs in a fixed order: read the per-user settings, write ver.ini, and start the
 * program only if that file was written. The folder paths in g_strSysPath and the system
 * parameters must be filled before it runs. Failures along the way end the work quietly instead of
 * reaching the user.
 */
#include "foundation/ClientUpdate.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/SysPara.h"
#include "foundation/TextHelpers.h"
#include "foundation/WindowHelpers.h"
#include "platform/Codec.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>

// The whole number before the first ".": rounding the leading decimal would make
// PostgreSQL 16.6 a 17 and SQLite 3.50 a 4.
int intVersionMajor(const QString &versionText)
{
    return int(LIB_Val(versionText.section(QLatin1Char('.'), 0, 0)));
}

int intGetOraVersion()
{
    // Without a connection the answer is 0, the same value as for a failed or empty query, so
    // callers must read 0 as unknown.
    if (!g_objOraDB)
        return 0;
    const QString sql = g_objOraDB->engine() == platform::Engine::PostgreSQL
        ? QStringLiteral("select current_setting('server_version')")
        : QStringLiteral("select sqlite_version()");
    if (LIB_DB_Select(sql, g_varData) < 0) {
        LIB_ClearErrState(); // the session works without it: its failure is not reported
        return 0;
    }
    if (g_varData.rowCount < 1)
        return 0;
    return intVersionMajor(g_varData.text(0, 0));
}

QString strHandOverText(const QString &serviceUrl, const QString &serverVersion, bool managerModule)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("[sys]") + crlf + QStringLiteral("url=") + serviceUrl + QStringLiteral("/cloud")
        + crlf + QStringLiteral("locVer=") + serverVersion + crlf
        + (managerModule ? QStringLiteral("error=1") : QStringLiteral("error=0")) + crlf;
}

UpdaterSettings LIB_UpdaterSettings()
{
    auto store = LIB_UserSettings();
    return { store->value(QStringLiteral("Update/Program")).toString().trimmed(),
        store->value(QStringLiteral("Update/ManagerProgram")).toString().trimmed() };
}

namespace {

bool writeHandOver(const QString &text)
{
    // An empty base path would turn the folder into the relative "Update/" and write under the
    // current directory.
    if (g_strSysPath[3].isEmpty())
        return false;
    const QString folder = g_strSysPath[3] + QStringLiteral("Update/");
    if (!QDir().mkpath(folder))
        return false;
    // QSaveFile writes to a temporary file and replaces ver.ini only on commit, so a failed write
    // keeps the previous file whole.
    QSaveFile file(folder + QStringLiteral("ver.ini"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(codec::toGbk(text));
    return file.commit();
}

// Only a plain file name of the program folder is started: a setting cannot reach elsewhere.
void startUpdater(const QString &program)
{
    if (program.isEmpty() || program.contains(QLatin1Char('/')) || program.contains(QLatin1Char('\\'))
        || program == QLatin1String(".") || program == QLatin1String(".."))
        return;
    // The folder and the name are joined without a separator, so g_strSysPath[0] has to end with
    // one.
    const QFileInfo exe(g_strSysPath[0] + program);
    if (!exe.isFile() || !exe.isExecutable())
        return;
    QProcess::startDetached(exe.absoluteFilePath(), {}, exe.absolutePath());
}

} // namespace

int LIB_AutoUpdate()
{
    const UpdaterSettings settings = LIB_UpdaterSettings();
    const QString running = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // An unset manager name is ruled out first. The comparison is exact, so a difference in letter
    // case counts as another program and writes error=0.
    const bool manager = !settings.managerProgram.isEmpty() && running == settings.managerProgram;
    if (!writeHandOver(strHandOverText(LIB_GetSysPara(2).toString(), LIB_GetSysPara(99).toString(), manager)))
        return 0;
    startUpdater(settings.program);
    return 0;
}
