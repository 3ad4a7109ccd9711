/*
 * Runs one statement on an SQLite file and turns its result into rows of text; sqliteFileLines
 * builds on sqliteFileRows to give one joined line per row.
 */
#include "support/SqliteFileRows.h"

#include <QFile>

#include <sqlite3.h>

QList<QStringList> sqliteFileRows(const QString &file, const QString &sql, const QString &nullText)
{
    QList<QStringList> rows;
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    // Without the create flag a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                row.append(text ? QString::fromUtf8(text) : nullText);
            }
            rows.append(row);
        }
    } else {
        // A failed sqlite3_open_v2 normally still leaves a handle, so the message is read from db,
        // and db is closed below on both paths.
        rows.append(QStringList { QString::fromUtf8(sqlite3_errmsg(db)) });
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

QStringList sqliteFileLines(const QString &file, const QString &sql)
{
    QStringList lines;
    for (const QStringList &row : sqliteFileRows(file, sql, QStringLiteral("-")))
        lines.append(row.join(u'|'));
    return lines;
}
