#pragma once
// What the fund-receipts window does with the database, as plain functions: the receipts of
// the subscribers by date range, the latest serials settlement of every sub-account, the
// fund sources of a subscriber's sub-accounts, and a receipt booked, changed or deleted
// together with its sub-account's balance. No widget here.

#include "foundation/LibDb.h"
#include "foundation/Money.h"

#include <QHash>
#include <QString>
#include <QVector>

// Columns of the receipts result.
enum AcctInCol {
    kAiLocaName = 0,
    kAiFundSrcName,
    kAiAmount,
    kAiDate,
    kAiRemark,
    kAiWorker,
    kAiLocation,
    kAiFundSrc,
};

// Columns of the settlements result.
enum SettlementsViewCol {
    kRaLocaName = 0,
    kRaFundSrcName,
    kRaPrior,
    kRaIn,
    kRaOut,
    kRaBalance,
    kRaDate,
    kRaWorker,
    kRaLocation,
    kRaFundSrc,
};

// Columns of a subscriber's fund-source list.
enum AcctFundCol { kAfCode = 0, kAfName, kAfUseFlag };

// --- views ---------------------------------------------------------------------------

// The serials subscribers by location code, each with its place in their list.
using SubscriberRanks = QHash<QString, int>;
// The places of the serials subscribers in their list order (position, then code), by which
// the two lists below come in that order. 0, or -1 with the error pending.
[[nodiscard]] int intLoadSubscriberRanks(SubscriberRanks &ranks);

// Which receipts are listed.
struct AcctInFilter
{
    QString Location; // empty: every subscriber
    bool AllDates = true;
    QString From, To; // "yyyy-mm-dd", both included, when not AllDates
};

// The receipts of the serials subscribers within the filter, by the subscribers' order,
// fund source and date; receipts of a sub-account deleted since are listed too. 0, or -1
// with the error pending.
[[nodiscard]] int intLoadAcctIn(const AcctInFilter &filter, const SubscriberRanks &ranks, DbResult &rows);
// The serials settlements of the existing sub-accounts of the serials subscribers (of one
// subscriber when location is not empty), by the subscribers' order, fund source and date.
// 0, or -1 with the error pending.
[[nodiscard]] int intLoadRecentAcct(const QString &location, const SubscriberRanks &ranks, DbResult &rows);
// The rows of a settlements result that the view shows: of each sub-account (by location
// and fund-source code) the last one, its latest settlement.
QVector<int> LIB_LatestSettlementRows(const DbResult &rows);

// The fund sources of the subscriber's sub-accounts: code and name, and the use flag; only
// those in use when inUseOnly. 0, or -1 with the error pending.
[[nodiscard]] int intLoadAcctFundSrc(const QString &location, bool inUseOnly, DbResult &rows);

// --- receipts ------------------------------------------------------------------------

// A receipt as change and delete name it: its sub-account and its date.
struct ReceiptKey
{
    QString FundSrc, Location, Date; // Date "yyyy-mm-dd"
};

// A new receipt of cents, the sub-account's balance raised by them: the balance is read
// with the sub-account locked, so that receipts booked at once by two workstations both
// count. A second receipt of a sub-account on one day is refused by the key. One
// transaction; 0, or -1 after a rollback with the error pending.
[[nodiscard]] int intBookReceipt(
    const ReceiptKey &key, Cents cents, const QString &remark, const QString &worker);
// What change and delete return, nothing changed, when the receipt no longer holds the
// amount the window loaded: another workstation changed or deleted it since.
inline constexpr int kReceiptChanged = 2;

// The receipt's amount, remark and worker replaced, the balance moved by the difference on
// the server; an empty remark is stored as one blank. One transaction; 0, kReceiptChanged,
// or -1 after a rollback with the error pending.
[[nodiscard]] int intChangeReceipt(
    const ReceiptKey &key, Cents oldCents, Cents newCents, const QString &remark, const QString &worker);
// The receipt removed and its cents taken from the balance. One transaction; 0,
// kReceiptChanged, or -1 after a rollback with the error pending.
[[nodiscard]] int intDeleteReceipt(const ReceiptKey &key, Cents cents);
