#pragma once
// What the settlement window "经费结算" does with the database, as plain functions: the
// sub-accounts and subscribers it chooses from, the latest serials settlement of each
// sub-account, the figures of a settlement up to a date, the settlement of the reviewed
// sub-accounts all at once (or each in a transaction of its own) and the rollback, each
// sub-account in a transaction of its own. Amounts are whole cents
// (foundation/Money.h) and go to the procedures as bound numbers. No widget here, and
// nothing is shown: each function says what it reports back.

#include "foundation/LibDb.h"
#include "foundation/Money.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// A subscriber's account in one fund source.
struct SubAcct
{
    QString Location;
    QString FundSrc;
    bool operator==(const SubAcct &o) const { return Location == o.Location && FundSrc == o.FundSrc; }
};
size_t qHash(const SubAcct &acct, size_t seed = 0);

// A stored serials settlement (a location_fund_bala row of peri_book_flag "1").
struct SerialsSettlement
{
    QString BalaDate; // "yyyy-mm-dd"
    Cents Prior = 0, MoneyIn = 0, Charges = 0, Balance = 0;
    QString RespWkr;
    // The names the history shows, from the code tables (empty where they lack the code).
    QString LocaName, FundSrcName;
    // The change the confirmation made to the sub-account's balance; a settlement stored
    // without one (before the column existed) has none.
    bool HasChange = false;
    Cents Change = 0;
    bool sameFigures(const SerialsSettlement &o) const
    {
        return BalaDate == o.BalaDate && Prior == o.Prior && MoneyIn == o.MoneyIn && Charges == o.Charges
            && Balance == o.Balance;
    }
};

// The date before every stored date: the start of a sub-account that was never settled.
inline const QString kNeverSettled = QStringLiteral("0000-00-00");

// The figures a serials settlement of a sub-account up to a date would store.
struct SettleFigures
{
    SubAcct Acct;
    QString LastDate = kNeverSettled; // its latest serials settlement
    Cents Prior = 0; // that settlement's balance, 0 without one
    Cents Receipts = 0; // received after LastDate up to the date
    Cents BooksOut = 0; // charged by the books module's settlements in the same days
    Cents Charges = 0; // the unsettled fund lines of catalogues dated up to the date
    Cents moneyIn() const { return Receipts - BooksOut; }
    Cents newBalance() const { return Prior + moneyIn() - Charges; }
};

// --- lists to choose from --------------------------------------------------------------

// Every sub-account of the serials subscribers, whatever its use flag: location,
// fund_src_code, by the subscriber's sequence and then the fund source.
[[nodiscard]] int intLoadSettleSubAccts(DbResult &rows);
// The serials subscribers: location, location_name, by sequence.
[[nodiscard]] int intLoadSettleSubscribers(DbResult &rows);
// The fund sources of a subscriber's sub-accounts: fund_src_code, fund_src_name, by code.
[[nodiscard]] int intLoadSubAcctFundSrcs(const QString &location, DbResult &rows);

// --- settlements ------------------------------------------------------------------------

// The latest serials settlement of every sub-account that has one, with its names, in one
// query.
[[nodiscard]] int intLoadLatestSettlements(QHash<SubAcct, SerialsSettlement> &latest);
// The latest serials settlement of one sub-account; found false when it has none.
[[nodiscard]] int intReadLatestSettlement(const SubAcct &acct, SerialsSettlement &latest, bool &found);
// The figures of a settlement of the sub-account up to date ("yyyy-mm-dd"): its latest
// serials settlement and the sums of receipts, books charges and unsettled fund lines.
// Writes nothing. -1 with the error state set when a query failed.
[[nodiscard]] int intReadSettleFigures(const SubAcct &acct, const QString &date, SettleFigures &figures);

enum class SettleOutcome {
    Settled,
    Changed, // the figures read again differ from the reviewed ones: nothing stored
    BeforeLatest, // the date is before the latest serials settlement's: nothing stored
    Failed, // a statement failed (a second settlement of the date among them): error state set
};

// Settles the sub-account as reviewed, in a transaction of its own (a savepoint inside an
// open one), with its sub_acct row locked: the figures are read again and must be the
// reviewed ones, the unsettled fund lines of catalogues dated up to the date are marked, and
// their charges must be the reviewed charges; then the settlement row with the change it
// makes to the balance, the marks and the new balance are stored together. latestDate
// receives the latest settlement's date when the outcome is BeforeLatest.
[[nodiscard]] SettleOutcome enmSettleSubAcct(
    const SettleFigures &reviewed, const QString &date, const QString &worker, QString &latestDate);

// What the confirmation of one sub-account came to; latestDate as enmSettleSubAcct gives it.
// A Failed outcome is handed over while its error state is still set.
using SettleReport
    = std::function<void(const SettleFigures &reviewed, SettleOutcome outcome, const QString &latestDate)>;

// Settles the reviewed sub-accounts on the date, each to the outcome enmSettleSubAcct gives
// it, with statements for all of them at once (a fixed number, whatever the sub-accounts and
// their lines): in one transaction (a savepoint inside an open one), their sub_acct rows
// locked, the same checks, then the settlement rows, the marks and the new balances. When any
// of those statements fails, or a sum of marked lines is not the reviewed one, nothing of the
// set stays and each sub-account is settled by enmSettleSubAcct in its own transaction, so that
// only the failing ones fail; a second settlement of one date goes that way too. Each outcome
// goes to report in the order of reviewed.
void subSettleSubAccts(const QList<SettleFigures> &reviewed, const QString &date, const QString &worker,
    const SettleReport &report);

enum class RollbackOutcome {
    RolledBack,
    Changed, // the sub-account's latest serials settlement is no longer the one shown
    BooksLater, // the books module settled the sub-account after it
    Failed, // a statement failed: error state set
};

// Rolls back the settlement shown, the sub-account's latest, in a transaction of its own (a
// savepoint inside an open one), with its sub_acct row locked: the settlement row goes, the
// fund lines it marked are unsettled again and the balance loses the change the settlement
// made, so every receipt booked since stays in it.
[[nodiscard]] RollbackOutcome enmRollBackSettlement(
    const SubAcct &acct, const SerialsSettlement &shown, const QString &worker);

// The refusals, naming the sub-account by its subscriber's and fund source's names.
QString strSettleChangedText(const SubAcct &acct);
QString strSettleBeforeLatestText(const SubAcct &acct, const QString &latestDate);
QString strRollbackChangedText(const SubAcct &acct);
QString strRollbackBooksLaterText(const SubAcct &acct, const QString &balaDate);
