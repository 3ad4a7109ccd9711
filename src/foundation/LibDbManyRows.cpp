/*
 * Builds the text of an update whose new values come from a bound list of rows, joined to the
 * table on its key columns.
 */
#include "foundation/LibDbManyRows.h"

QString LIB_DB_UpdateFromListSql(
    const char *table, const QList<LIB_DB_ListColumn> &columns, int keyCount, qsizetype rows)
{
    QStringList names, firstRow, sets, keys;
    for (int c = 0; c < columns.size(); ++c) {
        const QString name = QLatin1String(columns.at(c).Name);
        names << name;
        firstRow << QStringLiteral("CAST(? AS %1)").arg(QLatin1String(columns.at(c).Type));
        if (c < keyCount)
            keys << QStringLiteral("%1.%2=v.%2").arg(QLatin1String(table), name);
        else
            sets << QStringLiteral("%1=v.%1").arg(name);
    }
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    QString sql = QStringLiteral("WITH v (%1) AS (VALUES (%2)").arg(names.join(u','), firstRow.join(u','));
    const QString other = QStringLiteral(",(") + marks.join(u',') + u')';
    // Starts at 1 because row 0 is already in the text with its casts: 3 rows of 2 columns end as
    // the cast row followed by ",(?,?),(?,?)".
    for (qsizetype r = 1; r < rows; ++r)
        sql += other;
    return sql
        + QStringLiteral(") UPDATE %1 SET %2 FROM v WHERE %3")
              .arg(QLatin1String(table), sets.join(u','), keys.join(QStringLiteral(" AND ")));
}
