/*
 * Reads subscribers and their sub-accounts and opens, marks and deletes sub-accounts through
 * stored procedures. Each write is put together as call text by callText and run by
 * intCallInOwnTransaction, which commits it or rolls it back. After a failed delete,
 * blnStillReferredTo tells from the global error state whether other rows still name the
 * sub-account.
 */
#include "funds/FundAccountData.h"

#include "foundation/ErrorState.h"

namespace {

// Joins name and arguments as they come: "p" with a and b gives "p a,b". Nothing is quoted here,
// so callers pass text through LIB_SqlStr first.
QString callText(const QString &name, const QStringList &args)
{
    return name + u' ' + args.join(u',');
}

// One call in a transaction of its own: begun, the call, committed, each status read.
// 0; -1 rolled back with the error pending.
int intCallInOwnTransaction(const QString &call)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    g_strSQL = call;
    // A failed commit is rolled back like a failed call, so no transaction stays open.
    if (LIB_DB_CallProc(g_strSQL) != 0 || LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    return 0;
}

} // namespace

int intLoadFundSubscribers(DbResult &rows)
{
    g_strSQL = QStringLiteral("select location_sort.location, location_lst.location_name from location_sort "
                              "join location_lst on location_lst.location=location_sort.location "
                              "where location_sort.oper_type=%1 order by location_sort.sequence")
                   .arg(LIB_SqlStr(4));
    return LIB_DB_Select(g_strSQL, rows) == 0 ? 0 : -1;
}

int intLoadSubAccounts(const QString &location, DbResult &rows)
{
    g_strSQL
        = QStringLiteral("select sub_acct.fund_src_code, fund_src_code.fund_src_name, sub_acct.bala_amt, "
                         "sub_acct.use_flag, sub_acct.resp_wkr from sub_acct "
                         "join fund_src_code on fund_src_code.fund_src_code=sub_acct.fund_src_code "
                         "where sub_acct.location=%1 order by sub_acct.fund_src_code")
              .arg(LIB_SqlStr(location));
    return LIB_DB_Select(g_strSQL, rows) == 0 ? 0 : -1;
}

QString strBalanceText(double balance)
{
    return QString::number(balance, 'f', 2);
}

int intOpenSubAccount(const QString &fund, const QString &location, const QString &worker)
{
    return intCallInOwnTransaction(callText(QStringLiteral("insert_sub_acct"),
        { LIB_SqlStr(fund), LIB_SqlStr(location), QStringLiteral("0"), LIB_SqlStr(kSubAcctInUse),
            LIB_SqlStr(worker) }));
}

int intSaveSubAcctUseFlag(const QString &fund, const QString &location, const QString &useFlag)
{
    // The NULLs stand in the places of balance and worker, the two values this call must leave
    // alone.
    return intCallInOwnTransaction(callText(QStringLiteral("update01_sub_acct"),
        { LIB_SqlStr(fund), LIB_SqlStr(location), QStringLiteral("NULL"), LIB_SqlStr(useFlag),
            QStringLiteral("NULL") }));
}

int intDeleteSubAccount(const QString &fund, const QString &location)
{
    return intCallInOwnTransaction(
        callText(QStringLiteral("delete01_sub_acct"), { LIB_SqlStr(fund), LIB_SqlStr(location) }));
}

bool blnStillReferredTo()
{
    // The number counts only together with one of these two error classes, as the same number in
    // another class would mean something else.
    return (g_intErrClass == errQuery || g_intErrClass == errStatement) && g_lngErrNo == 2292;
}
