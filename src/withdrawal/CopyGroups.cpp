#include "withdrawal/CopyGroups.h"

#include "foundation/LibDb.h"
#include "platform/Database.h"

QString LIB_CopyGroupTail(const QString &grouped, const QString &order)
{
    const bool onSqlite = !g_objOraDB || g_objOraDB->engine() == platform::Engine::SQLite;
    return QStringLiteral(" GROUP BY ") + (onSqlite ? order : grouped) + QStringLiteral(" ORDER BY ") + order;
}
