/*
 * Lists the receipts and settlements of the serials subscribers and writes receipts together with
 * the balance they move. Both lists need the ranks from intLoadSubscriberRanks, so that call comes
 * first; their queries carry no ORDER BY, and orderBySubscriber sorts the rows after the fetch.
 * Booking, changing and deleting each run in one transaction that locks the sub-account row, calls
 * the procedures for receipt and balance, and commits. A step that fails once the transaction has
 * begun leads to a rollback, so receipt and balance move together or not at all.
 */
#include "funds/AcctInData.h"

#include "foundation/CodeTables.h"
#include "foundation/Money.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <tuple>
#include <vector>

namespace {

// Each row's text of the column as the place of that text among the column's distinct texts
// in text order: rows compare by it as by their texts, at the cost of a number.
std::vector<int> textPlaces(const DbResult &rows, int col)
{
    const int n = rows.rowCount;
    QHash<QString, int> ids;
    QStringList distinct;
    std::vector<int> place(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        const QString text = rows.text(col, r);
        auto it = ids.constFind(text);
        // Texts are first numbered in order of appearance, and only the distinct ones are sorted.
        // For the rows B, A, B the numbers are 0, 1, 0; sorting gives byText = 1, 0, its inverse
        // placeOf is also 1, 0, and the rows end up with the places 1, 0, 1.
        if (it == ids.constEnd()) {
            it = ids.insert(text, int(distinct.size()));
            distinct << text;
        }
        place[size_t(r)] = *it;
    }
    std::vector<int> byText(static_cast<size_t>(distinct.size()));
    std::iota(byText.begin(), byText.end(), 0);
    std::sort(byText.begin(), byText.end(), [&distinct](int a, int b) { return distinct[a] < distinct[b]; });
    std::vector<int> placeOf(byText.size());
    for (size_t i = 0; i < byText.size(); ++i)
        placeOf[size_t(byText[i])] = int(i);
    // Swaps each row's number of appearance for the place of its text in sorted order.
    for (int &p : place)
        p = placeOf[size_t(p)];
    return place;
}

// The rows of a result brought into the subscribers' list order, then by fund source and
// date. The client orders them: the server's sort of 20,000 rows by their texts, in its
// collation, costs it more than the whole query.
void orderBySubscriber(
    DbResult &rows, int locationCol, int fundCol, int dateCol, const SubscriberRanks &ranks)
{
    const int n = rows.rowCount;
    const std::vector<int> location = textPlaces(rows, locationCol);
    const std::vector<int> fund = textPlaces(rows, fundCol);
    const std::vector<int> date = textPlaces(rows, dateCol);
    std::vector<int> rank(static_cast<size_t>(n));
    QHash<int, int> rankOfPlace;
    for (int r = 0; r < n; ++r) {
        // The rank is looked up once per distinct location, not once per row. A location missing
        // from ranks gets the largest int and so sorts behind every ranked subscriber.
        auto it = rankOfPlace.constFind(location[size_t(r)]);
        if (it == rankOfPlace.constEnd())
            it = rankOfPlace.insert(
                location[size_t(r)], ranks.value(rows.text(locationCol, r), std::numeric_limits<int>::max()));
        rank[size_t(r)] = *it;
    }
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        // The location follows the rank so that unranked subscribers, who share one rank, still
        // have their rows grouped. The row number comes last because std::sort is not stable: rows
        // equal in everything else keep the order in which the query gave them.
        const auto key = [&](int r) {
            const size_t i = size_t(r);
            return std::make_tuple(rank[i], location[i], fund[i], date[i], r);
        };
        return key(a) < key(b);
    });
    for (QVector<QVariant> &column : rows.data) {
        // A column holds two leading slots before its rows, so row r sits at index r + 2. The two
        // slots stay in front, and a column too short to hold all rows is left as it is. With
        // order = 2, 0, 1 the first sorted row, at index 2, comes from index 4. Moving out of the
        // old column is possible because order names each row exactly once.
        if (column.size() < n + 2)
            continue;
        QVector<QVariant> sorted(column.size());
        sorted[0] = column[0];
        sorted[1] = column[1];
        for (int r = 0; r < n; ++r)
            sorted[r + 2] = std::move(column[order[size_t(r)] + 2]);
        column = std::move(sorted);
    }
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

int intLoadSubscriberRanks(SubscriberRanks &ranks)
{
    DbResult rows;
    g_strSQL = QStringLiteral("SELECT location FROM location_sort WHERE oper_type='4' ORDER BY ")
        + LIB_DigitTextOrder(QStringLiteral("sequence")) + QStringLiteral(", location");
    if (LIB_DB_Select(g_strSQL, rows) != 0)
        return -1;
    // Cleared only after the query has succeeded, so a failure leaves the caller's earlier ranks
    // in place.
    ranks.clear();
    for (int r = 0; r < rows.rowCount; ++r)
        ranks.insert(rows.text(0, r), r);
    return 0;
}

int intLoadAcctIn(const AcctInFilter &filter, const SubscriberRanks &ranks, DbResult &rows)
{
    // The query does not join sub_acct, which is why a receipt stays listed after its sub-account
    // is gone. The join to location_sort keeps out locations without a row of type 4.
    QString sql = QStringLiteral(
        "SELECT location_lst.location_name, fund_src_code.fund_src_name, loca_acct_in.rece_amt, "
        "loca_acct_in.rece_date, loca_acct_in.remark, loca_acct_in.resp_wkr, loca_acct_in.location, "
        "loca_acct_in.fund_src_code FROM loca_acct_in, location_lst, fund_src_code, location_sort "
        "WHERE loca_acct_in.location=location_lst.location AND "
        "fund_src_code.fund_src_code=loca_acct_in.fund_src_code AND "
        "location_sort.location=location_lst.location AND location_sort.oper_type='4'");
    QVariantList values;
    // Each condition appends its placeholders and its values together, so the two stay in step.
    // With both conditions set, the values are Location, From, To.
    if (!filter.Location.isEmpty()) {
        sql += QStringLiteral(" AND loca_acct_in.location=?");
        values << filter.Location;
    }
    if (!filter.AllDates) {
        sql += QStringLiteral(" AND loca_acct_in.rece_date BETWEEN ? AND ?");
        values << filter.From << filter.To;
    }
    g_strSQL = sql;
    if (LIB_DB_Select(sql, values, rows) != 0)
        return -1;
    orderBySubscriber(rows, kAiLocation, kAiFundSrc, kAiDate, ranks);
    return 0;
}

int intLoadRecentAcct(const QString &location, const SubscriberRanks &ranks, DbResult &rows)
{
    // Unlike the receipts query, this one joins sub_acct on location and fund source, so
    // settlements of a deleted sub-account drop out.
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
    g_strSQL = sql;
    if (LIB_DB_Select(sql, values, rows) != 0)
        return -1;
    orderBySubscriber(rows, kRaLocation, kRaFundSrc, kRaDate, ranks);
    return 0;
}

// Relies on the order intLoadRecentAcct leaves: rows of one sub-account adjacent, the latest date
// last. A row is kept when the next one belongs to another sub-account. Rows L1/F1, L1/F1, L1/F2
// give 1 and 2; an empty result gives an empty list.
QVector<int> LIB_LatestSettlementRows(const DbResult &rows)
{
    QVector<int> shown;
    for (int r = 0; r < rows.rowCount; ++r) {
        // Tested first in the condition below, so that row r + 1 is never read past the end.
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
    // Without a sub-account row the sum starts from 0. The new balance is computed here and
    // written as a total: 10000 cents held and 2550 received give 12550. That is correct only
    // while the lock above is held, as another booking could otherwise change the balance between
    // reading and writing.
    const Cents held = balance.rowCount > 0 ? LIB_ToCents(balance.value(0, 0)) : 0;
    // The || chain stops at the first step that fails, so the commit is reached only when both
    // procedures returned 0. The empty QVariant stands in the use flag's place.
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

namespace {

// With the sub-account locked, in the order every receipt command takes its locks: 0 when
// the receipt still holds the cents the window loaded, kReceiptChanged when another
// workstation changed or deleted it since, -1 on a failure with the error pending.
int intHoldLoadedReceipt(const ReceiptKey &key, Cents loaded)
{
    // The first select serves only to take the lock; its balance is not used, and the second
    // select reuses r.
    DbResult r;
    g_strSQL = QStringLiteral("SELECT bala_amt FROM sub_acct WHERE fund_src_code=? AND location=? FOR UPDATE");
    if (LIB_DB_Select(g_strSQL, { key.FundSrc, key.Location }, r) != 0)
        return -1;
    g_strSQL = QStringLiteral(
        "SELECT rece_amt FROM loca_acct_in WHERE location=? AND fund_src_code=? AND rece_date=?");
    if (LIB_DB_Select(g_strSQL, { key.Location, key.FundSrc, key.Date }, r) != 0)
        return -1;
    // No row means the receipt was deleted. With 5000 cents loaded, a stored amount of 60.00
    // becomes 6000 and also counts as changed.
    return r.rowCount == 1 && LIB_ToCents(r.value(0, 0)) == loaded ? 0 : kReceiptChanged;
}

// Ends the transaction, and with it the lock, when nothing was written. Unlike failed() it passes
// the caller's status on, since no database error is pending.
int unchanged(int held)
{
    LIB_DB_Rollback();
    return held;
}

} // namespace

int intChangeReceipt(
    const ReceiptKey &key, Cents oldCents, Cents newCents, const QString &remark, const QString &worker)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    // A negative status is a database failure and a positive one a changed receipt; both must
    // leave through a rollback, as the transaction is already open.
    if (const int held = intHoldLoadedReceipt(key, oldCents); held != 0)
        return held < 0 ? failed() : unchanged(held);
    const QString stored = remark.isEmpty() ? QStringLiteral(" ") : remark;
    // The balance gets only the difference, not a total as in intBookReceipt. Lowering a receipt
    // from 5000 to 4200 cents passes -800, so the balance falls by 8.00.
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
    if (const int held = intHoldLoadedReceipt(key, cents); held != 0)
        return held < 0 ? failed() : unchanged(held);
    // The negative amount takes from the balance what the receipt had added. It equals the stored
    // amount, because intHoldLoadedReceipt has just compared the two.
    if (call(QStringLiteral("delete01_loca_acct_in"), { key.FundSrc, key.Location, key.Date }) != 0
        || call(QStringLiteral("update02_sub_acct"), { key.FundSrc, key.Location, LIB_CentsNumber(-cents) })
            != 0
        || LIB_DB_Commit() != 0)
        return failed();
    return 0;
}
