#pragma once
// The rows a statement gives on an SQLite database file (an export's target), read
// outside the program's own database layer.

#include <QList>
#include <QString>
#include <QStringList>

// Each row's cells as texts, NULL as nullText; a file or statement that fails gives one
// row holding the engine's message.
QList<QStringList> sqliteFileRows(const QString &file, const QString &sql, const QString &nullText);
// The same with each row's cells joined by "|", NULL as "-".
QStringList sqliteFileLines(const QString &file, const QString &sql);
