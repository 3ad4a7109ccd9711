#pragma once
// What the yearly order lists per subscriber or distribution place and the distribution totals
// read: the subscribers or places of a year, the order items of a year grouped per subscriber
// or per place with their copies and amounts, and the totals per subscriber or place. No
// widget here.

#include "foundation/LibDb.h"
#include "foundation/Money.h"
#include "statistics/StatFilters.h"

#include <QList>

// Columns of the order list's grid.
enum StatLocaCol {
    kLocaPubl = 1,
    kLocaSubscriber = 2,
    kLocaPlace = 3,
    kLocaAsordNo = 4,
    kLocaTitle = 5,
    kLocaIssn = 6,
    kLocaCopies = 7,
    kLocaPrice = 8,
    kLocaAmount = 9,
    kLocaMarcNo = 10,
    kLocaFmtAsordNo = 11,
    kLocaFreq = 12,
    kLocaColCount = 12,
};

inline const QString kLocaTotal = QStringLiteral("总计");

// The distinct subscribers (location) or places (dist_loca) of the distribution lines of the
// year's batches, of one distributor when its code is given: one column.
[[nodiscard]] int intSelectStatPlaces(
    const QString &year, const QString &publCode, bool bySubscriber, DbResult &rows);

// One group of the order list: an order item (the year batch left out) for one subscriber or
// one place.
struct StatLocaRow
{
    QString publCode, asordNo, title, issn, marcRecNo, place;
    qint64 copies = 0;
    Cents amount = 0;
    Cents price = 0;
    QString fmtAsordNo, publFreq;
};
// The groups for the choice, narrowed to one subscriber or place when placeCode is given.
// By subscriber the copies and amounts are the sums of the fund lines; by place the copies
// are summed and the amount is the price times those copies. One statement.
[[nodiscard]] int intSelectStatLocaRows(
    const StatChoice &choice, const QString &placeCode, bool bySubscriber, QList<StatLocaRow> &rows);

// One row of the distribution totals.
struct StatTotalRow
{
    QString place;
    qint64 copies = 0;
    Cents amount = 0;
};
// The totals per subscriber (its fund lines) or per place (copies times the yearly price)
// for the choice; an empty year is the caller's to refuse. One statement.
[[nodiscard]] int intSelectStatTotals(const StatChoice &choice, bool bySubscriber, QList<StatTotalRow> &rows);
