#pragma once
// A long run of rows written while it is being made (a year's expected issues of a whole
// library): the rows go to the engine a block at a time, each block's texts made when it is
// its turn, so that on a server the program makes the next block while the server writes the
// last, and no value of the run is held as a QVariant.

#include "foundation/LibDbManyRows.h"

#include <QStringView>

#include <functional>
#include <vector>

// The texts of rows [first, first + count), appended row after row, a text a column (an
// empty text is NULL), as views that stay valid until the next call; false stops the run,
// with the caller's error pending.
using LIB_DB_RowTexts = std::function<bool(qsizetype first, qsizetype count, std::vector<QStringView> &texts)>;

// The blocks LIB_DB_InsertManyRows writes rows rows of a table of so many columns in: large
// blocks (LIB_DB_LongRunBlock) while that many are left, then blocks of
// kInsertRowsPerStatement.
[[nodiscard]] QList<qsizetype> LIB_DB_LongRunBlocks(qsizetype rows, qsizetype columns);

// rows rows into table by those blocks, a statement a block (platform::Database::
// insertStreamed): on PostgreSQL the blocks are sent as one COPY, each while the next is made,
// its status read before it returns. 0, or -1 with the error
// pending (the caller's own when rowTexts stopped the run); the caller's transaction decides
// what becomes of the rows.
[[nodiscard]] int LIB_DB_InsertStreamedRows(const QString &table, const QList<LIB_DB_ListColumn> &columns,
    qsizetype rows, const LIB_DB_RowTexts &rowTexts);

// The statement LIB_DB_UpdateFromListSql gives, for PostgreSQL with each column's values bound
// as one array: "UPDATE table SET column=v.column, ... FROM unnest(CAST(? AS type[]), ...) AS v
// (columns) WHERE" the key columns (the first keyCount) match. Any number of rows is one
// statement of as many values as columns (LIB_DB_ColumnArrays gives them), and the server
// reads a few arrays instead of binding a value a cell.
[[nodiscard]] QString LIB_DB_UpdateFromArraysSql(
    const char *table, const QList<LIB_DB_ListColumn> &columns, int keyCount);
// The values of rows (each in column order) as one PostgreSQL array text a column: a null
// value or an empty text as NULL, numbers as their digits, every element quoted.
[[nodiscard]] QVariantList LIB_DB_ColumnArrays(const QList<QVariantList> &rows, qsizetype columns);
