/*
 * Group headers are told apart from data rows by the key of the picture in column 0, and that key
 * is also the only record here of whether a group is open. Inserting a header writes the minus
 * key; folding swaps it and hides or shows the rows down to the next header.
 */
#include "catalog/CompareGroups.h"

#include "platform/Pictures.h"
#include "platform/SpdGrid.h"

#include <QPalette>

namespace {

const QString kPlus = QStringLiteral("imgPlus");
const QString kMinus = QStringLiteral("imgMinus");

void setSign(SpdGrid &grid, int row, const QString &key)
{
    grid.setPicture(0, row, key, Pictures::pixmap(key));
}

} // namespace

int intInsertGroupHeader(SpdGrid &grid, const QString &caption, int after)
{
    SpdRedrawGuard noDraw(grid);
    grid.setMaxRows(grid.maxRows() + 1);
    int row = grid.maxRows();
    // The grid has already grown by one row: with 5 rows, after = 3 puts the header in row 4 of 6,
    // after = 0 in row 6.
    if (after != 0) {
        row = after + 1;
        grid.insertRows(row);
    }
    grid.setBackColor(-1, row, grid.palette().color(QPalette::Button));
    grid.setForeColor(-1, row, QColor(0, 0, 192));
    setSign(grid, row, kMinus);
    grid.setCellType(1, row, SpdCellType::Text);
    grid.addSpan(1, row, grid.maxCols() - 1, 1);
    grid.setText(1, row, caption);
    grid.setLocked(-1, row, true);
    grid.setCellBorder(1, row, grid.maxCols(), row);
    return row;
}

bool blnIsGroupHeader(const SpdGrid &grid, int row)
{
    const QString sign = grid.pictureKey(0, row);
    return sign == kPlus || sign == kMinus;
}

void subFoldGroupRows(SpdGrid &grid, int row)
{
    if (row < 1 || row > grid.maxRows() || !blnIsGroupHeader(grid, row))
        return;
    SpdRedrawGuard noDraw(grid);
    const bool unfold = grid.pictureKey(0, row) == kPlus;
    setSign(grid, row, unfold ? kMinus : kPlus);
    for (int r = row + 1; r <= grid.maxRows() && !blnIsGroupHeader(grid, r); ++r)
        grid.setRowHidden(r, !unfold);
}
