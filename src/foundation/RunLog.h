#pragma once
// The run logs of the long batch runs: one text file a day and prefix in the temporary
// folder, a dated line for each problem a run met, and the viewer that shows the file.
// They are apart from the daily log of LIB_WriteLogFile.

#include <QDateTime>
#include <QString>

#include <functional>

inline constexpr const char *kBatchOrderLog = "BatchOrder_";
inline constexpr const char *kOrdDepartmentLog = "OrdDepartment_";

// The temporary folder (LIB_GetEnv 13), the prefix, the date "yyyy-mm-dd" and ".log".
QString LIB_RunLogPath(const QString &prefix, const QDate &date);
// "yyyy-mm-dd hh:mm:ss: " and the text, as one line without its line end.
QString LIB_RunLogLine(const QDateTime &at, const QString &text);
// Appends the line of the text, stamped with the workstation's clock, to the file of the
// day the line is written on; the folder must exist. 0, or -1 with the error state set
// (class 1007, routine "WriteLogFile") and nothing shown.
[[nodiscard]] int LIB_WriteRunLog(const QString &prefix, const QString &text);

// Opens the file in the desktop's text viewer without waiting; false when none started.
bool LIB_OpenRunLog(const QString &path);
// Tests see the path instead of a viewer opening; the hook answers whether one started.
void LIB_SetRunLogViewerHook(std::function<bool(const QString &)> hook);
