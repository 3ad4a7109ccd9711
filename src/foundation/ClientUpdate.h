#pragma once
// The server's version, asked once when the session opens, and the hand-over to the
// suite's updater at every start.

#include <QString>

// The server's major version from the engine's own version query; 0 when the query fails.
int intGetOraVersion();
// The whole number that a version text begins with ("11.2.0.1.0" gives 11, "10.5" gives 10).
int intVersionMajor(const QString &versionText);

// The updater hand-over file's lines: the update service address, the version the server
// expects of its clients, and whether the running program is the system-management module.
QString strHandOverText(const QString &serviceUrl, const QString &serverVersion, bool managerModule);

// Per-user settings, section "Update": "Program" names the updater (a file of the program
// folder; none by default), "ManagerProgram" the file name of the system-management module.
struct UpdaterSettings
{
    QString program;
    QString managerProgram;
};
UpdaterSettings LIB_UpdaterSettings();

// Rewrites CFG/Update/ver.ini and starts the updater named in the settings, without waiting
// and without a shell. Always 0: nothing here stops the start-up, and nothing is shown.
int LIB_AutoUpdate();
