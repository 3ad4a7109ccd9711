#pragma once
// A helper that begins a transaction of its own, called inside a caller's transaction
// that is then rolled back. The caller begins and writes a row of its own (t_caller, made
// by makeCallerTable); after the helper its transaction must still be open with its row in
// it and nothing of it committed (another session sees no row); after the rollback the
// caller's row is gone, and of the helper's rows only those its rules keep.
//
//   makeCallerTable();
//   const HelperInCaller cases[] = { { "the save", [] { return intSave(...) == 0; },
//       "SELECT count(*) FROM t WHERE ...", 1, 0 } };
//   for (const auto &c : cases) expectHelperInCallerTransaction(*other, c);

#include "platform/Database.h"

#include <QString>

#include <functional>

struct HelperInCaller
{
    const char *what;
    // The helper; true when it did what the case asks of it (also a failure it reports).
    std::function<bool()> call;
    // A count of the helper's rows (one number), or empty; its value inside the caller's
    // transaction after the helper, and after the caller's rollback.
    QString rows;
    int rowsInside = 0;
    int rowsAfterRollback = 0;
};

void makeCallerTable();
void expectHelperInCallerTransaction(platform::Database &other, const HelperInCaller &c);
// The first column of the first row of a query on the session (-1 when it fails).
int countOnSession(const QString &sql);
