#pragma once
// What the sub-accounts window does with the database, as plain functions: the subscribers
// of the serials module, one subscriber's sub-accounts, and opening, marking and deleting
// a sub-account, each in a transaction of its own. No widget here.

#include "foundation/LibDb.h"

#include <QString>

// Columns of a subscriber's sub-accounts as intLoadSubAccounts gives them.
enum SubAcctCol {
    kSubAcctFund = 0, // fund_src_code
    kSubAcctFundName = 1,
    kSubAcctBalance = 2,
    kSubAcctUseFlag = 3,
    kSubAcctWorker = 4,
};

// The use flag of a sub-account in use; any other value is not in use.
inline const QString kSubAcctInUse = QStringLiteral("0");
inline const QString kSubAcctNotInUse = QStringLiteral("1");

// The subscribers of the serials module (location_sort rows of operation type 4, every
// one, not only the worker's own) by their sequence: location, location_name. 0, or -1
// with the error pending.
[[nodiscard]] int intLoadFundSubscribers(DbResult &rows);

// The sub-accounts of a location with the name of their fund source, by fund-source code
// (columns SubAcctCol). 0, or -1 with the error pending.
[[nodiscard]] int intLoadSubAccounts(const QString &location, DbResult &rows);

// A balance as the grid and the balance box show it: two decimals.
QString strBalanceText(double balance);

// Opens the sub-account in use with balance 0 and the worker as its responsible worker.
// 0; -1 rolled back with the error pending (a sub-account the location has already is
// refused by its key).
[[nodiscard]] int intOpenSubAccount(const QString &fund, const QString &location, const QString &worker);

// Writes the use flag; balance and responsible worker stay. 0; -1 rolled back with the
// error pending.
[[nodiscard]] int intSaveSubAcctUseFlag(const QString &fund, const QString &location, const QString &useFlag);

// Removes the sub-account. 0; -1 rolled back with the error pending: error 2292 while a
// receipt, a settlement or an order fund line names it.
[[nodiscard]] int intDeleteSubAccount(const QString &fund, const QString &location);

// Whether the pending error is the refusal of a row still referred to.
bool blnStillReferredTo();
