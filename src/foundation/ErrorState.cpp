/*
 * Keeps two independent pending errors in globals, one from the database or a file and one from
 * the program's own run, and lets callers set, test and clear them.
 */
#include "foundation/ErrorState.h"

int g_intErrClass = 0;
long g_lngErrNo = 0;
QString g_strFatalMsg;
QString g_strErrDesc;
QString g_strErrProc;
QString g_strErrSql;
long g_lngRunErrNo = 0;
QString g_strRunErrDesc;

void LIB_SetErrState(int errClass, long errNo, const QString &desc, const QString &proc, const QString &sql)
{
    g_intErrClass = errClass;
    g_lngErrNo = errNo;
    g_strErrDesc = desc;
    g_strErrProc = proc;
    g_strErrSql = sql;
}

// Leaves a pending run-time error alone: LIB_ErrorPending then stays true until LIB_ClearRunError
// has run too.
void LIB_ClearErrState()
{
    g_intErrClass = 0;
    g_lngErrNo = 0;
    g_strFatalMsg.clear();
    g_strErrDesc.clear();
    g_strErrProc.clear();
    g_strErrSql.clear();
}

bool LIB_ErrorPending()
{
    return g_intErrClass != 0 || g_lngRunErrNo != 0;
}

void LIB_SetRunError(long errNo, const QString &desc)
{
    g_lngRunErrNo = errNo;
    g_strRunErrDesc = desc;
}

void LIB_ClearRunError()
{
    g_lngRunErrNo = 0;
    g_strRunErrDesc.clear();
}
