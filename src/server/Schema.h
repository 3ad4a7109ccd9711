#pragma once
// Tables described as data, from which each engine's DDL and the registry of
// constraint names are generated.
//
//   TableDef("msg_mst")
//       .text("msg_code", 10).notNull()
//       .text("msg_text", 400)
//       .number("amount", 12, 2)
//       .primaryKey("PK_MSG_MST", {"msg_code"})
//       .foreignKey("MSG_MST_REF_X", {"x_code"}, "x", {"code"});

#include "platform/Database.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace server {

enum class ColType { Text, Integer, Number, Double, Bytes };

struct ColumnDef
{
    QString name;
    ColType type = ColType::Text;
    int size = 0; // text: maximum length (0: unbounded); number: precision
    int scale = 0; // number: decimals
    bool notNull = false;
    QString defaultSql; // an SQL literal or expression valid on both engines
};

struct KeyDef
{
    QString name;
    QStringList columns;
};

struct ForeignKeyDef
{
    QString name;
    QStringList columns;
    QString refTable;
    QStringList refColumns;
    bool cascadeDelete = false;
};

struct IndexDef
{
    QString name;
    QStringList columns;
    bool unique = false;
};

class TableDef
{
public:
    explicit TableDef(const QString &tableName)
        : name(tableName)
    {
    }

    TableDef &text(const QString &column, int size = 0);
    TableDef &integer(const QString &column);
    TableDef &number(const QString &column, int precision = 0, int scale = 0);
    TableDef &real(const QString &column);
    // Bytes kept exactly as given (a file).
    TableDef &bytes(const QString &column);
    TableDef &column(const ColumnDef &column);
    // Modifiers of the column declared last.
    TableDef &notNull();
    TableDef &defaultTo(const QString &sql);

    TableDef &primaryKey(const QString &keyName, const QStringList &columns);
    TableDef &unique(const QString &keyName, const QStringList &columns);
    // refColumns default to the parent's primary key columns named like `columns`.
    TableDef &foreignKey(const QString &keyName, const QStringList &columns, const QString &refTable,
        const QStringList &refColumns = {}, bool cascadeDelete = false);
    TableDef &index(const QString &indexName, const QStringList &columns);
    TableDef &uniqueIndex(const QString &indexName, const QStringList &columns);

    // The column of that name (regardless of letter case); nullptr when absent.
    const ColumnDef *findColumn(const QString &column) const;

    QString name;
    QVector<ColumnDef> columns;
    KeyDef primary;
    QVector<KeyDef> uniques;
    QVector<ForeignKeyDef> foreignKeys;
    QVector<IndexDef> indexes;
};

// A text value cut to the width of a sized text column, in characters as PostgreSQL counts
// them (a character outside the basic plane is one, never split); any other value, or a
// column of no width, as it is.
QVariant cutToColumn(const ColumnDef &c, const QVariant &value);

// SQL type of a column on an engine.
QString columnSql(const ColumnDef &c, platform::Engine engine);
// Statements that create the table with its keys, indexes and (on SQLite) the
// triggers that enforce its named foreign keys.
QStringList createTableSql(const TableDef &t, platform::Engine engine);
// Statements that add one column to an existing table.
QStringList addColumnSql(const QString &table, const ColumnDef &c, platform::Engine engine);
QStringList createIndexSql(const QString &table, const IndexDef &index, platform::Engine engine);
// Makes the table's key and foreign-key names known to the connection's error texts, and
// the widths of its text columns to the check of what a statement writes.
void registerConstraints(const TableDef &t, platform::ConstraintRegistry &registry);

// Creates a table on a connection outside the numbered steps (tests use it for
// tables of their own) and registers its constraints there.
bool createTable(platform::Database &db, const TableDef &t);

} // namespace server
