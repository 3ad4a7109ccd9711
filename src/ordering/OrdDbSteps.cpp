/*
 * Runs one statement per call through the LIB_DB functions, recording text and status in globals
 * that the next call overwrites, so a failure must be reported before another step runs.
 */
#include "ordering/OrdDbSteps.h"

#include "foundation/LibDb.h"
#include "foundation/QKBaseData.h"

namespace ordsteps {

int execute(const QString &sql)
{
    g_strSQL = sql;
    g_intRet = LIB_DB_Execute(g_strSQL, 0);
    return g_intRet == 0 ? 0 : -1;
}

int select(const QString &sql, DbResult &rows)
{
    g_strSQL = sql;
    g_intRet = LIB_DB_Select(g_strSQL, rows);
    return g_intRet == 0 ? 0 : -1;
}

int callProc(const QString &procedure, const QStringList &args)
{
    QStringList quoted;
    for (const QString &a : args)
        quoted << LIB_SqlStr(a);
    // Arguments A and 1 give the procedure name, a space, then 'A','1'.
    g_strSQL = procedure + u' ' + quoted.join(u',');
    g_intRet = LIB_DB_CallProc(g_strSQL, 0);
    return g_intRet == 0 ? 0 : -1;
}

} // namespace ordsteps
