#include "foundation/ServerDate.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibDb.h"
#include "platform/Database.h"

QString LIB_GetServerDate()
{
    const QString name = QStringLiteral("SVRDATE");
    if (g_objOraDB)
        g_objOraDB->addParameter(name, QString(), platform::ParamDir::Output);
    g_intRet = LIB_DB_Execute(QStringLiteral("Begin SYS_GetServerDate(:SVRDATE); end;"));
    QString value;
    if (g_objOraDB) {
        value = g_objOraDB->parameterValue(name).toString();
        g_objOraDB->removeParameter(name);
    }
    if (g_intRet < 0) {
        LIB_ShowError();
        return QString();
    }
    return value;
}
