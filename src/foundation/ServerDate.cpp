#include "foundation/ServerDate.h"

#include "foundation/LibDb.h"
#include "platform/Database.h"

QString LIB_GetServerDate()
{
    if (!g_objOraDB)
        return QString();
    const QString name = QStringLiteral("SVRDATE");
    g_objOraDB->addParameter(name, QString(), platform::ParamDir::Output);
    g_intRet = LIB_DB_Execute(QStringLiteral("Begin SYS_GetServerDate(:SVRDATE); end;"));
    const QString value = g_objOraDB->parameterValue(name).toString();
    g_objOraDB->removeParameter(name);
    if (g_intRet < 0)
        return QString();
    return value;
}
