#pragma once
// What the yearly check-in list reads and computes: the year batches of a distributor, the
// place lines of a year with their expected issues and the copies received of each (read once:
// the detail sheet lists the issues with copies, the summary sheet counts states, issues and
// values per place line), and the bound volumes held for the titles. No widget here.

#include "foundation/LibDb.h"
#include "foundation/Money.h"
#include "statistics/StatFilters.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

// Columns of the detail sheet.
enum StatArrivalDetailCol {
    kArrPubl = 1,
    kArrYear = 2,
    kArrAsordNo = 3,
    kArrTitle = 4,
    kArrIssn = 5,
    kArrSubscriber = 6,
    kArrPlace = 7,
    kArrOrdered = 8,
    kArrArrived = 9,
    kArrIssue = 10,
    kArrBind = 11,
    kArrMarcNo = 12,
    kArrDetailCols = 12,
};
// the key cells a group of detail rows shares
inline constexpr int kArrKeyCols = 7;

// Columns of the summary sheet.
enum StatArrivalBaseCol {
    kBasPubl = 1,
    kBasState = 8,
    kBasIssues = 9,
    kBasComplete = 10,
    kBasPartial = 11,
    kBasMissing = 12,
    kBasOrdered = 13,
    kBasYearPrice = 14,
    kBasPrice = 15,
    kBasReceivedValue = 16,
    kBasOutstandingValue = 17,
    kBasLabel = 18,
    kBasMarcNo = 19,
    kBasCols = 19,
};

// The year batches of one distributor's order catalogues in the year (as stored, in the
// server's order). An empty code gives none without asking. 0 or -1.
[[nodiscard]] int intSelectArrivalBatches(const QString &publCode, const QString &year, QStringList &batches);

// One expected issue of a place line with the copies received there (no issue, periId empty,
// when the order line has none): the line's and the issue's values and the copy count.
struct ArrivalCopyRow
{
    QString publCode, ordYear, asordNo, title, issn, location, place, periId, issue, marcRecNo;
    qint64 ordered = 0; // dist_qty of the place
    qint64 arrived = 0;
    bool listed = true; // the distributor is on the statistics list
    QString ordFlag, label;
    Cents yearPrice = 0, price = 0;
};
// The place lines of the choice's year, document type, language and distributor (every
// distributor when none is chosen), each with every expected issue of its order line and the
// copies received of it there, sorted by order line, subscriber, place and issue. One
// statement; the detail sheet and the summary are both drawn from it.
[[nodiscard]] int intSelectArrivalIssueRows(const StatChoice &choice, QList<ArrivalCopyRow> &rows);
// Of those, the rows the detail sheet lists: the issues with copies, for every distributor of
// the distributors of the statistics list only, each order item once.
QList<ArrivalCopyRow> LIB_ArrivalDetailRows(const StatChoice &choice, const QList<ArrivalCopyRow> &rows);

// The runs of consecutive rows whose key cells are equal, as first and last row (1-based, as
// the sheet counts); runs of one row are left out.
QList<QPair<int, int>> LIB_ArrivalMergeRuns(const QList<QStringList> &keyCells);

// The bound volumes held for the titles of the year: per record number, its lines (year, a
// blank, volume text), distinct, each ended by CR LF. One statement.
[[nodiscard]] int intSelectArrivalBindInfo(const QString &year, QHash<QString, QString> &linesByRecord);

// One line of the summary sheet with its figures.
struct ArrivalSummaryLine
{
    QString publCode, ordYear, asordNo, title, issn, location, place, label, marcRecNo;
    QString state; // empty when neither the flag nor the copies give one
    bool hasIssues = false; // columns 9 to 12, 16 and 17 are shown only then
    qint64 issues = 0, complete = 0, partial = 0, missing = 0, ordered = 0;
    Cents yearPrice = 0, price = 0, receivedValue = 0, outstandingValue = 0;
};
struct ArrivalSummary
{
    QList<ArrivalSummaryLine> lines;
    // 未发订, 已发订, 开始签收, 签收中, 签收完成
    qint64 states[5] = { 0, 0, 0, 0, 0 };
    Cents receivedCents = 0, outstandingCents = 0;
    // the value totals as printed: whole numbers, rounded once, an exact half to the even one
    qint64 receivedTotal() const;
    qint64 outstandingTotal() const;
};
inline const QString kArrStateTexts[5] = { QStringLiteral("未发订"), QStringLiteral("已发订"),
    QStringLiteral("开始签收"), QStringLiteral("签收中"), QStringLiteral("签收完成") };

// The summary of the rows intSelectArrivalIssueRows gave, for a batch (empty: every batch of
// the year); for every distributor it has no distributor condition.
ArrivalSummary LIB_ArrivalSummaryOf(const QList<ArrivalCopyRow> &rows, const QString &batch);
