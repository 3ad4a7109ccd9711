#pragma once
// The rights of the logged-in worker as the login loads them into g_varRight: one
// `modu_code` column, one row per right.
#include "foundation/LibDb.h"

#include <QStringList>

inline DbResult rightsTable(const QStringList &codes)
{
    DbResult t;
    t.rowCount = int(codes.size());
    t.colCount = 1;
    t.data.resize(1);
    t.data[0].resize(t.rowCount + 2);
    t.data[0][0] = QStringLiteral("modu_code");
    for (int r = 0; r < t.rowCount; ++r)
        t.data[0][r + 2] = codes[r];
    return t;
}
