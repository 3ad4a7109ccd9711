/*
 * Takes a block of consecutive issue numbers from a stored procedure that returns the last one,
 * and works back to the first.
 */
#include "checkin/IssueNumbers.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"

#include <QVariant>
#include <QVector>

bool blnDrawIssueNumbers(int count, qint64 &first)
{
    QVector<QVariant> args { count, QVariant() };
    if (LIB_DB_CallProcValues(QStringLiteral("SP_reg_peri_ids"), args) != 0)
        return false;
    bool ok = false;
    const qint64 last = args.value(1).toString().toLongLong(&ok);
    if (!ok) {
        LIB_SetRunError(5, QStringLiteral("the server gave no issue number"));
        return false;
    }
    // A last number of 120 with count 5 gives 116.
    first = last - count + 1;
    return true;
}
