/*
 * Answers which grid rows count as selected, for one row or as a list. Both functions switch on
 * the same operation modes, so a change to one mode belongs in both.
 */
#include "ordering/OrdRowSelection.h"

#include "platform/SpdGrid.h"

bool blnRowCountsSelected(const SpdGrid &grid, int row)
{
    if (row < 1 || row > grid.maxRows())
        return false;
    switch (grid.operationMode()) {
    case SpdOpMode::Single:
        return grid.activeRow() == row;
    case SpdOpMode::Extended:
        return grid.isRowSelected(row);
    default:
        return false;
    }
}

QList<int> lstRowsCountedSelected(const SpdGrid &grid)
{
    QList<int> rows;
    switch (grid.operationMode()) {
    case SpdOpMode::Single:
        // An active row outside 1 to maxRows gives an empty list.
        if (grid.activeRow() >= 1 && grid.activeRow() <= grid.maxRows())
            rows.append(grid.activeRow());
        break;
    case SpdOpMode::Extended:
        rows = grid.selectedRows();
        break;
    default:
        break;
    }
    return rows;
}
