#include "checkin/CheckInLog.h"

#include "foundation/CodeTables.h"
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
