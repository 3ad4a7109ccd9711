#pragma once
// The daily log file: one UTF-8 text file per day, "yyyy-mm-dd_Log.log" in the log folder,
// one line "yyyy-mm-dd hh:mm:ss;text" per entry.

#include <QDateTime>
#include <QString>

// Writes one line; mode 0 appends to today's file, mode 1 starts it anew. The title is not
// written. Returns 0, or -1 with error class 1007 set. Callers that log a fault on the way
// may go on without the line: the log is where faults are told, so one that cannot be
// written has nowhere else to go.
int LIB_WriteLogFile(const QString &title, const QString &text, int mode = 0);

// The same into an explicit folder at an explicit moment (an empty folder is the current one).
int LIB_WriteLogFileAt(const QString &folder, const QDateTime &now, const QString &text, int mode);

// The file name of the log of a day inside a folder.
QString LIB_LogFileName(const QString &folder, const QDate &day);

// The text with every password or password digest that it carries replaced by "******":
// the value of a password column assigned or compared in SQL, and a password argument.
QString LIB_MaskSecrets(const QString &text);
