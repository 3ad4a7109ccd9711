#pragma once
// Start-up rows of the schema steps: fixed texts written as quoted literals.

#include "platform/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace server {

// A text as an SQL literal, quotes doubled; an empty text is NULL.
inline QString startupLiteral(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("NULL");
    QString body = text;
    body.replace(u'\'', QStringLiteral("''"));
    return u'\'' + body + u'\'';
}

// Inserts the rows, one statement for all of them; each row holds one text per column.
inline bool insertRows(
    platform::Database &db, const QString &table, const QStringList &columns, const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return true;
    QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u',')
        + QStringLiteral(") VALUES ");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0)
            sql += u',';
        sql += u'(';
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (c > 0)
                sql += u',';
            sql += startupLiteral(rows[r].value(c));
        }
        sql += u')';
    }
    return db.execute(sql);
}

} // namespace server
