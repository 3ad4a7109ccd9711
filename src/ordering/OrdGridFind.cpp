/*
 * Scans a grid's shown cells in reading order or backwards and returns the first match as (column,
 * row).
 */
#include "ordering/OrdGridFind.h"

#include "ordering/frmOrdList.h"
#include "platform/SpdGrid.h"

QPoint ptOrdFindCell(
    const SpdGrid &g, const QString &text, int way, bool wholeWord, bool matchCase, int startRow, int startCol)
{
    if (way != 0 && way != 1)
        return {};
    const int lastCol = g.maxCols(), lastRow = g.maxRows();
    const auto matches = [&](int col, int row) {
        return !g.colHidden(col) && blnMatchText(g.text(col, row), text, wholeWord, matchCase);
    };
    if (way == 1) {
        for (int row = qMax(startRow, 1); row <= lastRow; ++row)
            for (int col = row == startRow ? qMax(startCol, 1) : 1; col <= lastCol; ++col)
                if (matches(col, row))
                    return { col, row };
    } else {
        // Past the last row, the walk starts at that row's last column.
        for (int row = qMin(startRow, lastRow); row >= 1; --row)
            for (int col = row == startRow ? qMin(startCol, lastCol) : lastCol; col >= 1; --col)
                if (matches(col, row))
                    return { col, row };
    }
    return {};
}
