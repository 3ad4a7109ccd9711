#pragma once
// The group header rows of the comparison grids: a fold sign in the row-header column (minus
// while the group is open, plus while it is folded), the caption spanning every data column
// but the last, the button-face background, dark blue text and an outline. Only a row that
// carries a fold sign is a header, so a data row with empty cells never folds anything.

#include <QString>

class SpdGrid;

// Adds a header row after row `after` (0 appends it); the row it became.
int intInsertGroupHeader(SpdGrid &grid, const QString &caption, int after);
bool blnIsGroupHeader(const SpdGrid &grid, int row);
// A click on row `row`: a header swaps its sign and shows or hides the rows below it up to
// the next header; any other row changes nothing.
void subFoldGroupRows(SpdGrid &grid, int row);
