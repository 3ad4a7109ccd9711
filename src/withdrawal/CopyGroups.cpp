/*
 * Builds SQL text that varies with the engine behind g_objOraDB, so that a search's callers need
 * not test for it.
 */
#include "withdrawal/CopyGroups.h"

#include "foundation/LibDb.h"
#include "platform/Database.h"

namespace {

bool onSqlite()
{
    // A null g_objOraDB selects the SQLite forms.
    return !g_objOraDB || g_objOraDB->engine() == platform::Engine::SQLite;
}

} // namespace

QString LIB_CopyStateTerm(bool fromPlace)
{
    return fromPlace && onSqlite() ? QStringLiteral("+i.item_stat") : QStringLiteral("i.item_stat");
}

QString LIB_CopyGroupTail(const QString &grouped, const QString &order)
{
    return QStringLiteral(" GROUP BY ") + (onSqlite() ? order : grouped) + QStringLiteral(" ORDER BY ")
        + order;
}
