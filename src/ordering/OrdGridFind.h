#pragma once
// The cell walk of the order workspace's list documents' text search.

#include <QPoint>
#include <QString>

class SpdGrid;

// The first shown cell from (startCol, startRow) on whose text matches: way 1 forward along
// the row and on to the next rows, 0 backward; (0, 0) when none does or the way is neither.
QPoint ptOrdFindCell(
    const SpdGrid &grid, const QString &text, int way, bool wholeWord, bool matchCase, int startRow, int startCol);
