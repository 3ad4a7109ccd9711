#pragma once
// What the data-management window does with the database, as plain functions: the order
// years on file, the order items of one distributor in one year (the deletion list and its
// print texts), and the purge of that year's check-in data, or of its order and check-in
// data together. No widget here.
//
// A year is its four digits; every batch of it ("202301", "202307", ...) belongs to it.
// Nothing of another year or another distributor is touched: a bound volume goes only when
// every copy bound into it is a copy of the purged year (or, with no copy naming it, when the
// title has no order item outside it), a holdings summary only when its title has no order
// item outside the purged year.

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>

// Columns of the deletion list as intLoadPurgeList gives them.
enum PurgeListCol {
    kPlAsordNo = 0,
    kPlTitle = 1,
    kPlIssn = 2,
    kPlOrdQty = 3,
    kPlPublisher = 4,
    kPlPubYear = 5,
    kPlCountry = 6, // the code; the list shows its name
    kPlLang = 7, // likewise
    kPlFreqName = 8,
    kPlPrice = 9,
    kPlFmtAsordNo = 10,
};

// What a purge removes.
enum class PurgeKind {
    OrderAndCheckIn = 0, // the order data and the check-in data
    CheckInOnly = 1, // the check-in data; the order data stays
};

// The distinct years of the order catalogues, newest first. 0, or -1 with the error pending.
[[nodiscard]] int intLoadPurgeYears(QStringList &years);

// The order items of the distributor in the year (columns PurgeListCol), an item whose
// frequency or record is unknown among them. 0, or -1 with the error pending.
[[nodiscard]] int intLoadPurgeList(const QString &publCode, const QString &year, DbResult &rows);

// The question asked before a purge.
QString strPurgeQuestion(const QString &year, const QString &publName, PurgeKind kind);

// The title of the deletion list (also the name of its print profile) and the seven lines
// of its printed page.
QString strPurgeListTitle(const QString &publName, const QString &year);
QStringList purgePrintInfo(
    const QString &publName, const QString &year, int items, const QString &today, const QString &workerNo);

// The check-in data of the distributor in the year deleted in the caller's transaction:
// bound volumes, holdings summaries, claims, first-read notices, copies, issues, check-in
// settings. 0, or -1 with the error pending; the caller rolls back.
[[nodiscard]] int intDeleteCheckInData(const QString &publCode, const QString &year);
// The order data likewise: distribution places, fund lines, subscribers, order items,
// order catalogues. Run after intDeleteCheckInData, whose statements read the order items.
[[nodiscard]] int intDeleteOrderData(const QString &publCode, const QString &year);

// The purge of the kind in one transaction (a savepoint inside one the caller holds), with
// the log row "50046" naming the year, the distributor and the kind: 0 committed, or -1
// rolled back with the error pending for the caller to report.
[[nodiscard]] int intPurgeYearData(
    const QString &publCode, const QString &publName, const QString &year, PurgeKind kind);
