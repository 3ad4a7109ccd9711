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

// The program folder, ending in "/": SERIALS_HOME when set; else the folder of the
// executable when it holds a settings file or can be written; else (an installed program
// in a system folder) the program folder under the user's data folder.
QString LIB_ProgramFolder();
// The choice LIB_ProgramFolder makes, from the value of SERIALS_HOME, the executable's folder
// and the user's data folder; not yet cleaned.
QString LIB_ChooseProgramFolder(const QString &home, const QString &exeFolder, const QString &userFolder);
// Lays out a program folder that holds no settings file, as a new installation needs it: the
// folders of the folder table, the shipped configuration files and agreement copied from
// shippedFrom (the executable's folder; a file already there is kept), and a settings file,
// readable by its owner only, for the embedded database DAT/serials.db. A folder that holds a
// settings file is left alone. 0, or -1 with the reason in error.
[[nodiscard]] int LIB_LayOutProgramFolder(const QString &folder, const QString &shippedFrom, QString &error);
// LIB_LayOutProgramFolder for the program folder in use when it is the user's own (the
// executable's folder could not be used); 0 when there is nothing to do.
[[nodiscard]] int LIB_PrepareProgramFolder(QString &error);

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
