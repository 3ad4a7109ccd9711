#include "codetables/CodeTableEdit.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibDb.h"

QString LIB_CodeCallText(const QString &procedure, const QStringList &args)
{
    QStringList quoted;
    for (const QString &a : args)
        quoted << LIB_SqlStr(a);
    return procedure + u' ' + quoted.join(u',');
}

int LIB_CodeReferenced(const QString &table, const QString &column, const QString &code)
{
    DbResult found;
    const QString sql
        = QStringLiteral("select distinct %1 from %2 where %1=%3").arg(column, table, LIB_SqlStr(code));
    if (LIB_DB_Select(sql, found) != 0)
        return -1;
    return found.rowCount > 0 ? 1 : 0;
}

int LIB_CodeWrite(const QString &callText, int emptyFlag)
{
    g_strSQL = callText;
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return -1;
    }
    g_intRet = LIB_DB_CallProc(g_strSQL, emptyFlag);
    if (g_intRet < 0 || LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        LIB_ShowError();
        return -1;
    }
    return 0;
}
