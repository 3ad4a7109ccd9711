#pragma once
// Which rows of an order document's item grid a command on "the selected rows" acts on.
// Sending, unsending and row deletion all go by this one rule.

#include <QList>

class SpdGrid;

// True when the grid is in single-selection mode and row is its active row, or in
// extended-selection mode and row carries the selection mark. In any other mode no row
// counts as selected.
bool blnRowCountsSelected(const SpdGrid &grid, int row);

// The rows that count as selected, in grid order.
QList<int> lstRowsCountedSelected(const SpdGrid &grid);
