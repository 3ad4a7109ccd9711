#pragma once
// What the yearly order lists per subscriber or distribution place and the distribution totals
// read: the subscribers or places of a year, the order items of a year grouped per subscriber
// or per place with their copies and amounts, and the totals per subscriber or place. No
// widget here.

#include "foundation/LibDb.h"
#include "foundation/Money.h"
#include "statistics/StatFilters.h"

#include <QList>

#include <vector>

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
// one place. Its texts are views into the lines of the StatLocaRows that holds it.
struct StatLocaRow
{
    QStringView publCode, asordNo, title, issn, marcRecNo, place;
    qint64 copies = 0;
    Cents amount = 0;
    Cents price = 0;
    QStringView fmtAsordNo, publFreq;
};
// The groups of a list with the lines read for them: a list of 100,000 groups makes no QString
// a text. It moves, and is not copied.
struct StatLocaRows
{
    StatLocaRows() = default;
    StatLocaRows(StatLocaRows &&) = default;
    StatLocaRows &operator=(StatLocaRows &&) = default;
    StatLocaRows(const StatLocaRows &) = delete;
    StatLocaRows &operator=(const StatLocaRows &) = delete;

    DbTexts lines;
    std::vector<StatLocaRow> rows; // in the order of publisher, number, record and place
};
// The groups for the choice, narrowed to one subscriber or place when placeCode is given.
// By subscriber the copies and amounts are the sums of the fund lines; by place the copies
// are summed and the amount is the price times those copies. One statement; rows is left as
// it was when it fails.
[[nodiscard]] int intSelectStatLocaRows(
    const StatChoice &choice, const QString &placeCode, bool bySubscriber, StatLocaRows &rows);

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
