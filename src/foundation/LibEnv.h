#pragma once
// Settings file, folder table and the environment look-up.

#include <QString>
#include <QVariant>

// Connection values read from the server section of the settings file.
extern QString g_strDSN;
extern QString g_strDBUser;
extern QString g_strDBPwd; // already unscrambled
extern QString g_strDBDriver; // QSQLITE or QPSQL; chooses the engine
extern QString g_strDBServer; // host[:port] of a PostgreSQL server
extern QString g_strDBDatabase; // SQLite file (relative to the program folder) or server database
extern QString g_strDBStmtTimeout; // seconds a server statement may take; empty for the default

// Folder table, indexes 0..10, each ending in "/".
extern QString g_strSysPath[11];

// The program folder: SERIALS_HOME when set, else the folder of the executable; ends in "/".
QString LIB_ProgramFolder();

[[nodiscard]] int LIB_ReadIniFile();
QVariant LIB_GetEnv(int index);

// The reversible scrambling of the settings file's PWD value.
QString LIB_ScramblePassword(const QString &plain);
QString LIB_UnscramblePassword(const QString &stored);

// The folder table below a program folder that ends in "/".
void LIB_FillSysPath(const QString &programFolder);
// The settings file: the program folder followed by "telmos.ini".
QString LIB_SettingsFilePath();
// Stores the password, scrambled, as PWD of the server section named by LIB-DATA/LIB_SERVER
// of the settings file, which is then readable by its owner only; its other lines stay as
// they were, in the file's encoding. 0, or -1 with the reason in error (the file is then
// unchanged).
[[nodiscard]] int LIB_WriteDbPassword(const QString &plain, QString &error);
