#pragma once
// Query results built by hand for the tests of code that reads them.

#include "foundation/LibDb.h"

#include <QList>
#include <QStringList>

namespace foundationtest {

// A text result with the given column names (or as many unnamed columns) and rows.
inline DbResult textResult(const QStringList &columns, const QList<QStringList> &rows, int columnCount = -1)
{
    DbResult t;
    t.rowCount = int(rows.size());
    t.colCount = columnCount < 0 ? int(columns.size()) : columnCount;
    t.data.resize(t.colCount + 1);
    for (auto &col : t.data)
        col.resize(t.rowCount + 3);
    for (int c = 0; c < t.colCount; ++c) {
        t.data[c][0] = columns.value(c);
        t.data[c][1] = int(dbText);
        for (int r = 0; r < t.rowCount; ++r)
            t.data[c][r + 2] = rows[r].value(c);
    }
    return t;
}

} // namespace foundationtest
