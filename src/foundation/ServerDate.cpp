/*
 * Reads the server's date and time through a procedure's output parameter. While a ServerDateOnce
 * lives, the first successful reading is kept and returned to later calls; nested ones only raise
 * the depth, and the outermost drops the reading.
 */
#include "foundation/ServerDate.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibDb.h"
#include "platform/Database.h"

namespace {

int g_heldDepth = 0;
QString g_heldDate; // the reading while a ServerDateOnce lives; empty until the first

} // namespace

ServerDateOnce::ServerDateOnce()
    : m_outer(g_heldDepth == 0)
{
    ++g_heldDepth;
}

ServerDateOnce::~ServerDateOnce()
{
    --g_heldDepth;
    if (m_outer)
        g_heldDate.clear();
}

QString LIB_GetServerDate()
{
    if (g_heldDepth > 0 && !g_heldDate.isEmpty())
        return g_heldDate;
    const QString name = QStringLiteral("SVRDATE");
    if (g_objOraDB)
        g_objOraDB->addParameter(name, QString(), platform::ParamDir::Output);
    g_intRet = LIB_DB_Execute(QStringLiteral("Begin SYS_GetServerDate(:SVRDATE); end;"));
    QString value;
    if (g_objOraDB) {
        value = g_objOraDB->parameterValue(name).toString();
        // Removed before the result is checked, so a failed call leaves no parameter behind.
        g_objOraDB->removeParameter(name);
    }
    if (g_intRet < 0) {
        LIB_ShowError();
        return QString();
    }
    // Failures have returned by now and are not held; the next call asks the server again.
    if (g_heldDepth > 0)
        g_heldDate = value;
    return value;
}
