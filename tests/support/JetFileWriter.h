#pragma once
// Writes small Access 2000-2003 (Jet 4) .mdb files for tests, as a distributor's database
// would hold them, or the same tables as an Access 2007 .accdb (whose pages are laid out
// alike): user tables of text, integer, currency, double and date/time columns,
// NULLs, and as many data pages as the rows need. No indexes, memos, relations or
// properties: a reader finds the tables through the system catalog and their rows through
// each table's page usage map.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace jetfile {

enum class FileVersion { Access2000, Access2007 };

enum class ColumnType { Text, Integer, LongInteger, Currency, Double, DateTime };

struct Column
{
    QString name;
    ColumnType type = ColumnType::Text;
    int maxChars = 255; // Text: the longest value in UTF-16 units, at most 255
    // Text: values stored a byte a character where that is shorter (Access's "Unicode
    // compression"); else two bytes a character
    bool compressed = true;
};

struct Table
{
    QString name;
    QList<Column> columns;
    // One value per column; a null QVariant is NULL. Text takes a QString, Integer and
    // LongInteger an int, Currency and Double a double, DateTime a QDateTime or a QDate.
    QList<QVariantList> rows;
};

// The database's bytes; empty with the reason in *error when something does not fit or a
// value does not suit its column.
QByteArray jetFile(const QList<Table> &tables, QString *error, FileVersion version = FileVersion::Access2000);

// Writes jetFile(tables, version) to path; the reason it failed, empty when written.
QString writeJetFile(
    const QString &path, const QList<Table> &tables, FileVersion version = FileVersion::Access2000);

} // namespace jetfile
