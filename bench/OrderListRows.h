#pragma once
// A year's order catalogue in an order list's item grid, for the order list's benchmarks:
// rows numbered 2024-00001 upward, each with its title and its key, and small code tables.

#include "foundation/LibDb.h"
#include "ordering/frmOrdList.h"

#include <QList>
#include <QStringList>

inline void fillOrderListRows(frmOrdList &list, int items)
{
    DbResult rows;
    rows.rowCount = items;
    rows.colCount = 18;
    rows.data.resize(18);
    for (int c = 0; c < 18; ++c)
        rows.data[c].resize(items + 2);
    for (int r = 0; r < items; ++r) {
        const QString no = QStringLiteral("2024-%1").arg(r + 1, 5, 10, QLatin1Char('0'));
        rows.data[2][r + 2] = no; // asord_no
        rows.data[6][r + 2] = QStringLiteral("期刊%1").arg(r);
        rows.data[17][r + 2] = QStringLiteral("P1|202401|%1|%2").arg(no).arg(r + 1, 10, 10, QLatin1Char('0'));
    }
    list.InsertData(rows, true, 0);
}

// A code table of two columns, code and name, from its rows.
inline DbResult benchCodeTable(const QList<QStringList> &rows)
{
    DbResult t;
    t.rowCount = int(rows.size());
    t.colCount = 2;
    t.data.resize(2);
    for (int c = 0; c < 2; ++c) {
        t.data[c].resize(t.rowCount + 2);
        for (int r = 0; r < t.rowCount; ++r)
            t.data[c][r + 2] = rows[r][c];
    }
    return t;
}
