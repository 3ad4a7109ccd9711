#pragma once
// The store grid's typing and call-number events, alike in both storage windows: a click in
// the property-number or barcode column edits it, Enter there edits the same column of the
// next row (a scanner fills row after row), opening a call-number list reads it afresh, and a
// double-click on a call-number cell makes a new number in "新增索书号".

#include "foundation/LibDb.h"

#include <QString>

#include <functional>

class SpdGrid;

// The registered call numbers of the row's title into the row's call-number list, the choice
// left as it is; the numbers as read in callNos. -1 with the error state set on a failure,
// the list then as it was.
[[nodiscard]] int intLoadRowCallNos(SpdGrid *grid, int row, DbResult &callNos);

// The call-number dialog for the row's title, shown modally for the window key ("CheckStore"
// or "SnglStore"); after a registration the row's list is read again with the new number
// chosen, and handBack receives the number.
void subNewRowCallNo(
    SpdGrid *grid, int row, const QString &windowKey, const std::function<void(const QString &)> &handBack);

// Connects the events above to the grid.
void LIB_ConnectStoreGridEvents(
    SpdGrid *grid, const QString &windowKey, std::function<void(const QString &)> handBack);
