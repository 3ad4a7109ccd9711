#pragma once
// Turns the pending error (ErrorState.h) into one message for the user, writes its
// technical details to the daily log file and clears it.

#include <QString>
#include <QStringList>

// Reports the pending error; 0, or -1 when the pending run-time error was 364 (nothing shown).
int LIB_ShowError();

// What a report does for one pending error, decided without showing anything.
struct ErrorReportPlan
{
    bool show = true; // false: nothing is shown (run-time error 364)
    bool reconnect = false; // the lost-connection dialogue instead of a message
    QString message; // the text handed to LIB_MsgBox
    QStringList logLines; // written to the daily log file, in order
};

// The plan for an error class, number and description; for a pending run-time error
// (class 0) runErrNo/runErrDesc describe it. sql is the statement that failed.
ErrorReportPlan LIB_PlanErrorReport(int errClass, long errNo, const QString &desc, long runErrNo,
    const QString &runErrDesc, const QString &sql);

// The message for a failed query or statement (classes 1003 and 1005) by the database error
// number and the server's description; empty for a lost connection.
QString LIB_DbErrorMessage(long errNo, const QString &desc);

// The error's description as a window shows it after its own words ("E 发送邮件失败! " + …):
// a refused text's message naming its field without the error number before it, any other
// description as it is.
QString LIB_ErrorReason(long errNo, const QString &desc);

// True for the error numbers that mean the connection to the server is lost.
bool LIB_IsLostConnection(long errNo);

// The lost-connection dialogue: asks whether to reconnect and reconnects until the user stops.
void LIB_ReconnectDialog();
