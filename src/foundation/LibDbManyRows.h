#pragma once
// Rows of a long run (a year's expected issues of a whole library) written by few statements,
// beside LIB_DB_InsertRows, which writes the rows of a command by blocks of
// kInsertRowsPerStatement.

#include "foundation/LibDb.h"

// Rows into table as LIB_DB_InsertRows writes them, for a run of many thousand rows: blocks
// of LIB_DB_LongRunBlock(columns) rows while that many are left, then the rest as
// LIB_DB_InsertRows sends it. On a server every statement costs its own start and end besides
// its rows, so a long run goes in by few statements; and it sends no more than a handful of
// statement texts whatever its length (each text is kept compiled on the connection). 0, or
// the status of the statement that failed.
inline constexpr int kInsertRowsPerLongRun = 1024;
// Values a statement of a long run binds at most: well inside what both engines take (SQLite
// 32,766, PostgreSQL 65,535).
inline constexpr int kValuesPerLongRunStatement = 16384;
// Rows a large block holds for a table of so many columns (never fewer than a small block).
[[nodiscard]] qsizetype LIB_DB_LongRunBlock(qsizetype columns);
[[nodiscard]] int LIB_DB_InsertManyRows(
    const QString &table, const QStringList &columns, const QList<QVariantList> &rows);

// The statement once for each block of kKeysPerInList keys at most, its "%1" standing for the
// block's placeholders, bound after the fixed values: a command over many keys costs a
// statement a block, not one a key. 0, or the status of the statement that failed, its
// error pending.
inline constexpr qsizetype kKeysPerInList = 500;
[[nodiscard]] int LIB_DB_ExecuteForKeys(const QString &sql, const QVariantList &fixed, const QStringList &keys);

// A column a statement writes from a list of values, with its type in the table, so that the
// list's first row can name it and PostgreSQL types every row as the table does.
struct LIB_DB_ListColumn
{
    const char *Name;
    const char *Type;
};

// "WITH v (columns) AS (VALUES ...) UPDATE table SET column=v.column, ... FROM v WHERE" the
// key columns (the first keyCount columns) match: rows rows of values, in column order. Each
// row is joined to its own row of the table, so a statement of many rows costs what its rows
// do, not rows times the list.
[[nodiscard]] QString LIB_DB_UpdateFromListSql(
    const char *table, const QList<LIB_DB_ListColumn> &columns, int keyCount, qsizetype rows);
