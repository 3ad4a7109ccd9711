#include "funds/AcctInData.h"

#include "foundation/CodeTables.h"
#include "foundation/Money.h"

namespace {

// The serials subscribers in their list order; the location code keeps the rows of two
// subscribers of one position apart.
QString subscriberOrder(const QString &locationColumn)
{
    return LIB_DigitTextOrder(QStringLiteral("location_sort.sequence")) + QStringLiteral(", ")
        + locationColumn;
}

// Rolls the transaction back; the failed step's error stays pending.
int failed()
{
    LIB_DB_Rollback();
    return -1;
}

int call(const QString &name, QVector<QVariant> args)
{
    return LIB_DB_CallProcValues(name, args);
}

} // namespace

int intLoadAcctIn(const AcctInFilter &filter, DbResult &rows)
{
    QString sql = QStringLiteral(
        "SELECT location_lst.location_name, fund_src_code.fund_src_name, loca_acct_in.rece_amt, "
        "loca_acct_in.rece_date, loca_acct_in.remark, loca_acct_in.resp_wkr, loca_acct_in.location, "
        "loca_acct_in.fund_src_code FROM loca_acct_in, location_lst, fund_src_code, location_sort "
        "WHERE loca_acct_in.location=location_lst.location AND "
        "fund_src_code.fund_src_code=loca_acct_in.fund_src_code AND "
        "location_sort.location=location_lst.location AND location_sort.oper_type='4'");
    QVariantList values;
    if (!filter.Location.isEmpty()) {
        sql += QStringLiteral(" AND loca_acct_in.location=?");
        values << filter.Location;
    }
    if (!filter.AllDates) {
        sql += QStringLiteral(" AND loca_acct_in.rece_date BETWEEN ? AND ?");
        values << filter.From << filter.To;
    }
    sql += QStringLiteral(" ORDER BY ") + subscriberOrder(QStringLiteral("loca_acct_in.location"))
        + QStringLiteral(", loca_acct_in.fund_src_code, loca_acct_in.rece_date");
    g_strSQL = sql;
    return LIB_DB_Select(sql, values, rows);
}

int intLoadRecentAcct(const QString &location, DbResult &rows)
{
    QString sql = QStringLiteral(
        "SELECT location_lst.location_name, fund_src_code.fund_src_name, location_fund_bala.prior_balance, "
        "location_fund_bala.now_in_amt, location_fund_bala.now_out_amt, location_fund_bala.now_balance, "
        "location_fund_bala.bala_date, location_fund_bala.resp_wkr, location_fund_bala.location, "
        "location_fund_bala.fund_src_code "
        "FROM location_fund_bala, location_lst, fund_src_code, sub_acct, location_sort "
        "WHERE location_fund_bala.location=location_lst.location AND "
        "location_fund_bala.fund_src_code=fund_src_code.fund_src_code AND "
        "location_fund_bala.location=sub_acct.location AND "
        "location_fund_bala.fund_src_code=sub_acct.fund_src_code AND "
        "location_sort.location=location_lst.location AND location_fund_bala.peri_book_flag='1' AND "
        "location_sort.oper_type='4'");
    QVariantList values;
    if (!location.isEmpty()) {
        sql += QStringLiteral(" AND location_fund_bala.location=?");
        values << location;
    }
    sql += QStringLiteral(" ORDER BY ") + subscriberOrder(QStringLiteral("location_fund_bala.location"))
        + QStringLiteral(", location_fund_bala.fund_src_code, location_fund_bala.bala_date");
    g_strSQL = sql;
    return LIB_DB_Select(sql, values, rows);
}

QVector<int> LIB_LatestSettlementRows(const DbResult &rows)
{
    QVector<int> shown;
    for (int r = 0; r < rows.rowCount; ++r) {
        const bool last = r + 1 == rows.rowCount;
        if (last || rows.text(kRaLocation, r) != rows.text(kRaLocation, r + 1)
            || rows.text(kRaFundSrc, r) != rows.text(kRaFundSrc, r + 1))
            shown << r;
    }
    return shown;
}

int intLoadAcctFundSrc(const QString &location, bool inUseOnly, DbResult &rows)
{
    QString sql = QStringLiteral(
        "SELECT sub_acct.fund_src_code, fund_src_code.fund_src_name, sub_acct.use_flag FROM fund_src_code, "
        "sub_acct WHERE fund_src_code.fund_src_code=sub_acct.fund_src_code AND sub_acct.location=?");
    if (inUseOnly)
        sql += QStringLiteral(" AND sub_acct.use_flag='0'");
    g_strSQL = sql;
    return LIB_DB_Select(sql, { location }, rows);
}

int intBookReceipt(const ReceiptKey &key, Cents cents, const QString &remark, const QString &worker)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    // Locked before the receipt row is written: the receipt's reference to the sub-account
    // would otherwise hold a share of the row that a second station's lock waits on.
    DbResult balance;
    g_strSQL
        = QStringLiteral("SELECT bala_amt FROM sub_acct WHERE fund_src_code=? AND location=? FOR UPDATE");
    if (LIB_DB_Select(g_strSQL, { key.FundSrc, key.Location }, balance) != 0)
        return failed();
    const Cents held = balance.rowCount > 0 ? LIB_ToCents(balance.value(0, 0)) : 0;
    if (call(QStringLiteral("insert_loca_acct_in"),
            { key.FundSrc, key.Location, key.Date, LIB_CentsNumber(cents), remark, worker })
            != 0
        || call(QStringLiteral("update01_sub_acct"),
               { key.FundSrc, key.Location, LIB_CentsNumber(held + cents), QVariant(), worker })
            != 0
        || LIB_DB_Commit() != 0)
        return failed();
    return 0;
}

int intChangeReceipt(
    const ReceiptKey &key, Cents oldCents, Cents newCents, const QString &remark, const QString &worker)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    const QString stored = remark.isEmpty() ? QStringLiteral(" ") : remark;
    if (call(QStringLiteral("update01_loca_acct_in"),
            { key.FundSrc, key.Location, key.Date, LIB_CentsNumber(newCents), stored, worker })
            != 0
        || call(QStringLiteral("update02_sub_acct"),
               { key.FundSrc, key.Location, LIB_CentsNumber(newCents - oldCents) })
            != 0
        || LIB_DB_Commit() != 0)
        return failed();
    return 0;
}

int intDeleteReceipt(const ReceiptKey &key, Cents cents)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    if (call(QStringLiteral("delete01_loca_acct_in"), { key.FundSrc, key.Location, key.Date }) != 0
        || call(QStringLiteral("update02_sub_acct"), { key.FundSrc, key.Location, LIB_CentsNumber(-cents) })
            != 0
        || LIB_DB_Commit() != 0)
        return failed();
    return 0;
}
