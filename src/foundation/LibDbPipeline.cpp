#include "foundation/LibDbPipeline.h"

#include "foundation/ErrorState.h"
#include "platform/Database.h"

#include <algorithm>

QList<qsizetype> LIB_DB_LongRunBlocks(qsizetype rows, qsizetype columns)
{
    const qsizetype large = LIB_DB_LongRunBlock(columns);
    QList<qsizetype> blocks;
    qsizetype left = rows;
    for (; left >= large; left -= large)
        blocks << large;
    for (; left > 0; left -= kInsertRowsPerStatement)
        blocks << std::min<qsizetype>(left, kInsertRowsPerStatement);
    return blocks;
}

int LIB_DB_InsertStreamedRows(
    const QString &table, const QList<LIB_DB_ListColumn> &columns, qsizetype rows, const LIB_DB_RowTexts &rowTexts)
{
    const QString proc = QStringLiteral("LIB_DB_InsertStreamedRows");
    if (!g_objOraDB) {
        LIB_SetErrState(errStatement, LIB_DB_GetOraErrNo(), QStringLiteral("not connected to the database"), proc,
            QStringLiteral("INSERT INTO ") + table);
        return -1;
    }
    QList<platform::Database::StreamColumn> streamed;
    for (const LIB_DB_ListColumn &c : columns)
        streamed.append({ QLatin1String(c.Name), QLatin1String(c.Type) });
    bool stopped = false;
    const auto texts = [&](qsizetype first, qsizetype count, std::vector<QStringView> &out) {
        stopped = !rowTexts(first, count, out);
        return !stopped;
    };
    if (g_objOraDB->insertStreamed(table, streamed, LIB_DB_LongRunBlocks(rows, columns.size()), texts))
        return 0;
    if (!stopped)
        LIB_SetErrState(errStatement, LIB_DB_GetOraErrNo(), g_objOraDB->lastError(), proc, g_objOraDB->lastSent());
    return -1;
}
