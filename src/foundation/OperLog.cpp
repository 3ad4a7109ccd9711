/*
 * Builds and sends the procedure calls that log operations and add to a worker's workload. The
 * single calls are composed as text in the shared g_strSQL and sent from there, while the call for
 * many rows passes its values separately and leaves g_strSQL alone. The log writers take worker,
 * station and location from the login globals, so these must be set first.
 */
#include "foundation/OperLog.h"

#include "foundation/CodeTables.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace {

// A number as plain decimal text: the shortest form that reads back the same, never with
// an exponent ("0", "12.5", "-3").
QString plainNumber(double value)
{
    // Infinity and NaN have no decimal form that could stand in the call.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace

QString LIB_OperLogCall(const QString &logCode, const QString &userNo, const QString &station,
    const QString &locationName, const QString (&data)[6])
{
    QStringList args { LIB_SqlStr(logCode), LIB_SqlStr(userNo), LIB_SqlStr(station),
        LIB_SqlStr(locationName) };
    for (const QString &d : data)
        args << LIB_SqlStr(d);
    // The arguments go by position: code, worker, station, location name, then the six data texts.
    return QStringLiteral("xt_log_detl ") + args.join(u',');
}

int LIB_WriteOperLog(const QString &logCode, const QString &data1, const QString &data2, const QString &data3,
    const QString &data4, const QString &data5, const QString &data6)
{
    const QString data[6] = { data1, data2, data3, data4, data5, data6 };
    g_strSQL = LIB_OperLogCall(logCode, g_strUserNo, g_strStation, strGetLocaName(g_strLocation), data);
    return LIB_DB_CallProc(g_strSQL, 0);
}

int LIB_WriteOperLogRows(const QString &logCode, const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return 0;
    QStringList texts;
    texts.reserve(rows.size() * 6);
    for (const QStringList &row : rows)
        for (int k = 0; k < 6; ++k)
            texts << row.value(k);
    QVector<QVariant> args { logCode, g_strUserNo, g_strStation, strGetLocaName(g_strLocation), texts };
    return LIB_DB_CallProcValues(QStringLiteral("xt_log_detl_rows"), args);
}

QString LIB_WorkQtyCall(const QString &jobCode, const QString &userNo, int titles, int copies, double amount)
{
    // One arg call with all five texts replaces the marks in a single pass, so a "%3" inside a job
    // code is not taken for a mark.
    return QStringLiteral("XT_wkr_job_qty %1,%2,%3,%4,%5")
        .arg(LIB_SqlStr(jobCode), LIB_SqlStr(userNo), QString::number(titles), QString::number(copies),
            plainNumber(amount));
}

int LIB_AddWorkQty(const QString &jobCode, int titles, int copies, double amount)
{
    g_strSQL = LIB_WorkQtyCall(jobCode, LIB_GetEnv(4).toString(), titles, copies, amount);
    return LIB_DB_CallProc(g_strSQL, 0);
}
