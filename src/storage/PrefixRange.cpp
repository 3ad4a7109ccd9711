/*
 * Turns a prefix into plain comparisons to stand beside a LIKE, for SQLite only.
 */
#include "storage/PrefixRange.h"

#include "foundation/LibDb.h"
#include "platform/Database.h"

QString LIB_PrefixRange(const QString &column, const QString &prefix)
{
    if (prefix.isEmpty() || !g_objOraDB || g_objOraDB->engine() != platform::Engine::SQLite)
        return QString();
    QString range = QStringLiteral(" AND %1>=%2").arg(column, LIB_SqlStr(prefix));
    const QChar last = prefix.back();
    // From U+D7FF on no upper bound is added, since the next code is a surrogate.
    if (last.unicode() < 0xD7FF) {
        QString above = prefix;
        above.back() = QChar(last.unicode() + 1);
        range += QStringLiteral(" AND %1<%2").arg(column, LIB_SqlStr(above));
    }
    return range;
}
