#pragma once
// The pending error: database and file routines fill it before returning -1;
// the error reporter turns it into a message, logs it and clears it.

#include <QString>

enum ErrClass {
    errConnect = 1001,
    errClose = 1002,
    errQuery = 1003,
    errStatement = 1005,
    errFileWrite = 1007,
};

extern int g_intErrClass;
extern long g_lngErrNo;
extern QString g_strFatalMsg;
extern QString g_strErrDesc;
extern QString g_strErrProc;
// The statement, query or procedure call that the failing routine sent (or was handed,
// when it failed before sending); the error reporter logs it.
extern QString g_strErrSql;

// The pending run-time error (number 0 when none): a failure of the program itself rather
// than of the database, e.g. 5 invalid argument, 6 overflow.
extern long g_lngRunErrNo;
extern QString g_strRunErrDesc;

// Fills the error state in one call.
void LIB_SetErrState(
    int errClass, long errNo, const QString &desc, const QString &proc, const QString &sql = QString());
void LIB_ClearErrState();
// Whether a database or run-time error waits to be reported.
bool LIB_ErrorPending();
void LIB_SetRunError(long errNo, const QString &desc);
void LIB_ClearRunError();
