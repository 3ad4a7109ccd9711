#pragma once
// The closing clauses of the back-issue windows' searches, which count copies by groups
// (issue, subscriber location, distribution place, and for a disposal line its remark)
// joined to one row of each further table by its key.

#include <QString>

// " GROUP BY ... ORDER BY order". order names the group's keys in the list's order and
// orders every group apart; grouped lists every column the statement selects outside its
// counts. SQLite groups by order alone, so that one sort serves both clauses: each other
// column has one value in a group, as every copy of it meets the same row of each table. A
// server groups by grouped, as it wants each selected column grouped.
QString LIB_CopyGroupTail(const QString &grouped, const QString &order);

// The copy's state i.item_stat as a search that starts from a place's distribution lines
// compares it. SQLite then finds a group's copies by the leading columns of the place's copy
// index and reads their states from its entries, one seek a group rather than one for each
// state asked for (the unary plus keeps the state out of the seek); elsewhere the column.
QString LIB_CopyStateTerm(bool fromPlace);
