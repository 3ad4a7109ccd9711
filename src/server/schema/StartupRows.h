#pragma once
// Start-up rows of the schema steps.

#include "platform/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace server {

// Inserts the rows with one statement and bound values, in the step's transaction; each
// row holds one text per column, an empty text going in as NULL. Meant for the small
// start-up tables: an engine binds at most some 32,000 values in one statement.
inline bool insertRows(
    platform::Database &db, const QString &table, const QStringList &columns, const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return true;
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    const QString rowMarks = u'(' + marks.join(u',') + u')';
    QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u',')
        + QStringLiteral(") VALUES ");
    QVariantList values;
    values.reserve(rows.size() * columns.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0)
            sql += u',';
        sql += rowMarks;
        for (qsizetype c = 0; c < columns.size(); ++c)
            values << rows[r].value(c);
    }
    return db.execute(sql, values);
}

} // namespace server
