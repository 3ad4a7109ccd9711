/*
 * Joins the key parts of a check-in log row into colon-separated texts, looking up the
 * distributor's and location's names from their codes, and passes finished texts to the operation
 * log, whose status goes back to the caller unchanged.
 */
#include "checkin/CheckInLog.h"

#include "foundation/CodeTables.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"

QString strChkLogLine(const ChkLineKey &line)
{
    return strGetPublName(line.PublCode) + QLatin1Char(':') + line.OrdYear;
}

QString strChkLogSubscriber(const ChkLineKey &line, const QString &location)
{
    return line.AsordNo + QLatin1Char(':') + strGetLocaName(location);
}

QString strChkLogIssue(const QString &vol, const QString &issue)
{
    return vol + QLatin1Char(':') + issue;
}

int intChkWriteLog(const QString &code, const QString &recNo, const QString &data1, const QString &data2,
    const QString &data3)
{
    return LIB_WriteOperLog(code, recNo, QString(), QString(), data1, data2, data3);
}
