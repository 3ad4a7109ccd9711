#pragma once
// Long lists read without a variant a cell: the rows a search shows in a grid by the ten
// thousand, read into one buffer of texts and one array of numbers a column
// (platform::TextResult) rather than a DbResult table. The values are DbResult's: texts
// right-trimmed, a NULL text empty, a NULL number 0, a column of any other type empty; each
// cell also says whether it was NULL.

#include "foundation/LibDb.h"
#include "platform/TextResult.h"

using DbTexts = platform::TextResult;

// As LIB_DB_Select and its form with "?" placeholders; 0, or -1 with the error state set.
[[nodiscard]] int LIB_DB_SelectTexts(const QString &sql, DbTexts &result);
[[nodiscard]] int LIB_DB_SelectTexts(const QString &sql, const QVariantList &values, DbTexts &result);
// As LIB_DB_SelectPlanned: planned for its values each time.
[[nodiscard]] int LIB_DB_SelectTextsPlanned(const QString &sql, const QVariantList &values, DbTexts &result);

// The text of cell (col, row) as DbResult::text gives it: a text as it is, a number written out
// as the result table writes it ("6", "2.5", a NULL one "0"), a column of another type empty.
QString LIB_DB_TextOf(const DbTexts &texts, int col, int row);
