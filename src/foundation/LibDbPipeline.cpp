/*
 * Writes long runs of rows as streamed blocks, and builds the statement and the values of an
 * update bound as PostgreSQL arrays. The insert fixes the block sizes first, then the engine asks
 * for the texts of a block through a callback. The two array functions belong together: the
 * statement has one placeholder a column, and the value list holds one array text a column in the
 * same order.
 */
#include "foundation/LibDbPipeline.h"

#include "foundation/ErrorState.h"
#include "platform/Database.h"

#include <algorithm>

// If a large block were 1000 rows and a small one 100, 2250 rows would give 1000, 1000, 100, 100,
// 50. No rows give an empty list.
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
    // Tells a run the caller ended from one the engine failed; insertStreamed returns false for
    // both.
    bool stopped = false;
    const auto texts = [&](qsizetype first, qsizetype count, std::vector<QStringView> &out) {
        stopped = !rowTexts(first, count, out);
        return !stopped;
    };
    if (g_objOraDB->insertStreamed(table, streamed, LIB_DB_LongRunBlocks(rows, columns.size()), texts))
        return 0;
    // When the caller stopped the run its own error is pending, and setting one here would replace
    // it.
    if (!stopped)
        LIB_SetErrState(errStatement, LIB_DB_GetOraErrNo(), g_objOraDB->lastError(), proc, g_objOraDB->lastSent());
    return -1;
}

QString LIB_DB_UpdateFromArraysSql(const char *table, const QList<LIB_DB_ListColumn> &columns, int keyCount)
{
    QStringList names, arrays, sets, keys;
    for (int c = 0; c < columns.size(); ++c) {
        const QString name = QLatin1String(columns.at(c).Name);
        names << name;
        arrays << QStringLiteral("CAST(? AS %1[])").arg(QLatin1String(columns.at(c).Type));
        if (c < keyCount)
            keys << QStringLiteral("%1.%2=v.%2").arg(QLatin1String(table), name);
        else
            sets << QStringLiteral("%1=v.%1").arg(name);
    }
    return QStringLiteral("UPDATE %1 SET %2 FROM unnest(%3) AS v (%4) WHERE %5")
        .arg(QLatin1String(table), sets.join(u','), arrays.join(u','), names.join(u','),
            keys.join(QStringLiteral(" AND ")));
}

// The values a"b, null and 2.5 in one column become {"a\"b",NULL,"2.5"}. A row shorter than
// columns gives NULL for the cells it lacks.
QVariantList LIB_DB_ColumnArrays(const QList<QVariantList> &rows, qsizetype columns)
{
    QVariantList out;
    for (qsizetype c = 0; c < columns; ++c) {
        QString a(u'{');
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (r > 0)
                a += u',';
            const QVariant v = rows.at(r).value(c);
            // 17 significant digits are enough for a double to be read back as exactly the same
            // value.
            const QString text = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                                  : v.toString();
            // NULL stands without quotes: in quotes PostgreSQL would read it as the four-letter
            // text.
            if (v.isNull() || text.isEmpty()) {
                a += QStringLiteral("NULL");
                continue;
            }
            a += u'"';
            for (const QChar ch : text) {
                if (ch == u'"' || ch == u'\\')
                    a += u'\\';
                a += ch;
            }
            a += u'"';
        }
        out << QString(a + u'}');
    }
    return out;
}
