#include "funds/SettlementData.h"

#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/FundLineMarks.h"
#include "platform/Database.h"

#include <cmath>
#include <optional>

namespace {

// A fund line charges its item's price for one copy times its copies, rounded to the cent;
// the sum is taken in cents.
const QString kChargesFrom = QStringLiteral(
    "SELECT sum(round(d.peri_total_price * f.sub_qty * 100)) FROM m_peri_sub_fund_out f "
    "JOIN m_sub_ord_lst s ON s.publ_code=f.publ_code AND s.peri_ord_year=f.peri_ord_year AND "
    "s.asord_no=f.asord_no AND s.location=f.location "
    "JOIN m_peri_ord_detl d ON d.publ_code=s.publ_code AND d.peri_ord_year=s.peri_ord_year AND "
    "d.asord_no=s.asord_no "
    "JOIN m_peri_ord_lst c ON c.publ_code=d.publ_code AND c.peri_ord_year=d.peri_ord_year "
    "WHERE f.location=? AND f.fund_src_code=? AND ");

// The fund lines no settlement has charged, of catalogues dated up to the date.
const QString kUnsettledCharges
    = kChargesFrom + LIB_FundLineUnsettled(QStringLiteral("f.")) + QStringLiteral(" AND c.peri_ord_date<=?");
// The fund lines a settlement marked: the marking took only lines of a subscriber line and a
// catalogue dated up to the date, so their items give their prices.
const QString kMarkedCharges = QStringLiteral(
    "SELECT sum(round(d.peri_total_price * f.sub_qty * 100)) FROM m_peri_sub_fund_out f "
    "JOIN m_peri_ord_detl d ON d.publ_code=f.publ_code AND d.peri_ord_year=f.peri_ord_year AND "
    "d.asord_no=f.asord_no WHERE f.location=? AND f.fund_src_code=? AND f.bala_flag=?");

const QString kReceipts = QStringLiteral("SELECT sum(round(rece_amt * 100)) FROM loca_acct_in WHERE "
                                         "location=? AND fund_src_code=? AND rece_date>? AND rece_date<=?");
const QString kBooksOut
    = QStringLiteral("SELECT sum(round(now_out_amt * 100)) FROM location_fund_bala WHERE location=? AND "
                     "fund_src_code=? AND peri_book_flag='0' AND bala_date>? AND bala_date<=?");
const QString kBooksLater = QStringLiteral("SELECT count(*) FROM location_fund_bala WHERE location=? AND "
                                           "fund_src_code=? AND peri_book_flag='0' AND bala_date>?");

// A settlement's columns, as settlementAt reads them, of the table that alias names.
QString settlementColumns(const QString &alias)
{
    QStringList columns;
    for (const char *c : { "bala_date", "prior_balance", "now_in_amt", "now_out_amt", "now_balance",
             "resp_wkr", "bala_chg_amt" })
        columns << alias + u'.' + QLatin1String(c);
    columns << QStringLiteral("CASE WHEN %1.bala_chg_amt IS NULL THEN 0 ELSE 1 END").arg(alias);
    return columns.join(QStringLiteral(", "));
}

const QString kLatestOne = QStringLiteral("SELECT ") + settlementColumns(QStringLiteral("b"))
    + QStringLiteral(" FROM location_fund_bala b WHERE b.location=? AND b.fund_src_code=? AND "
                     "b.peri_book_flag='1' ORDER BY b.bala_date DESC LIMIT 1");

const QString kLockSubAcct
    = QStringLiteral("SELECT bala_amt FROM sub_acct WHERE location=? AND fund_src_code=? FOR UPDATE");

// What a confirmation compares with the reviewed row, read after the sub-account's row is
// locked, in one query: whether the sub-account is still there, the date and balance of its
// latest serials settlement, and the period's receipts and books charges after the reviewed
// latest date up to the date. When the latest date read differs from the reviewed one the
// sums are not used.
const QString kSettleCheck = QStringLiteral(
    "SELECT (SELECT count(*) FROM sub_acct WHERE location=? AND fund_src_code=?), "
    "(SELECT b.bala_date FROM location_fund_bala b WHERE b.location=? AND b.fund_src_code=? AND "
    "b.peri_book_flag='1' ORDER BY b.bala_date DESC LIMIT 1), "
    "(SELECT b.now_balance FROM location_fund_bala b WHERE b.location=? AND b.fund_src_code=? AND "
    "b.peri_book_flag='1' ORDER BY b.bala_date DESC LIMIT 1), (")
    + kReceipts + QStringLiteral("), (") + kBooksOut + u')';

// Columns from `first` on: the settlement as settlementColumns lists it.
SerialsSettlement settlementAt(const DbResult &rows, int r, int first)
{
    SerialsSettlement s;
    s.BalaDate = rows.text(first, r);
    s.Prior = LIB_ToCents(rows.value(first + 1, r));
    s.MoneyIn = LIB_ToCents(rows.value(first + 2, r));
    s.Charges = LIB_ToCents(rows.value(first + 3, r));
    s.Balance = LIB_ToCents(rows.value(first + 4, r));
    s.RespWkr = rows.text(first + 5, r);
    s.Change = LIB_ToCents(rows.value(first + 6, r));
    s.HasChange = rows.value(first + 7, r).toInt() == 1;
    return s;
}

// A sum of whole cents that one query takes; no row (NULL) is 0.
int sumOf(const QString &sql, const QVariantList &values, Cents &sum)
{
    DbResult r;
    g_strSQL = sql;
    if (LIB_DB_Select(g_strSQL, values, r) != 0)
        return -1;
    sum = r.rowCount > 0 ? Cents(std::llround(r.value(0, 0).toDouble())) : 0;
    return 0;
}

// The period's receipts and books charges after `after` up to `date`.
int periodSums(const SubAcct &a, const QString &after, const QString &date, SettleFigures &f)
{
    const QVariantList window { a.Location, a.FundSrc, after, date };
    if (sumOf(kReceipts, window, f.Receipts) != 0 || sumOf(kBooksOut, window, f.BooksOut) != 0)
        return -1;
    return 0;
}

QString accountNames(const SubAcct &a)
{
    return QStringLiteral("订户:") + strGetLocaName(a.Location) + QStringLiteral(" 经费来源:")
        + strGetFundSrcName(a.FundSrc);
}

// Ends the sub-account's transaction with the outcome; a refused commit is a failure.
template <typename Outcome> Outcome ended(Outcome outcome, Outcome done, Outcome failed)
{
    if (outcome != done) {
        LIB_DB_Rollback();
        return outcome;
    }
    if (LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return failed;
    }
    return done;
}

int callProc(const char *name, QVector<QVariant> args)
{
    g_strSQL = QString::fromLatin1(name);
    return LIB_DB_CallProcValues(g_strSQL, args);
}

// Locks the sub-account's row and reads its balance; found false when it is gone.
int lockSubAcct(const SubAcct &a, bool &found, Cents *balance = nullptr)
{
    DbResult r;
    g_strSQL = kLockSubAcct;
    if (LIB_DB_Select(g_strSQL, { a.Location, a.FundSrc }, r) != 0)
        return -1;
    found = r.rowCount > 0;
    if (balance)
        *balance = found ? LIB_ToCents(r.value(0, 0)) : 0;
    return 0;
}

// The statements of one confirmation are few and fixed: the lock, which gives nothing back,
// travels with the query of what is compared; the settlement row and the marks travel with the
// sum of what was marked; the new balance with the commit (on a server each group is one
// round trip, and a held statement's failure is read with the query it travels with).
SettleOutcome settleLocked(
    const SettleFigures &want, const QString &date, const QString &worker, QString &latestDate)
{
    const SubAcct &a = want.Acct;
    // Written out: on SQLite, whose transaction holds the one writer lock, the clause is dropped.
    g_strSQL = QStringLiteral("SELECT 1 FROM sub_acct WHERE location=%1 AND fund_src_code=%2 FOR UPDATE")
                   .arg(LIB_SqlStr(a.Location), LIB_SqlStr(a.FundSrc));
    if (LIB_DB_Execute(g_strSQL) != 0)
        return SettleOutcome::Failed;
    DbResult now;
    g_strSQL = kSettleCheck;
    if (LIB_DB_Select(g_strSQL,
            { a.Location, a.FundSrc, a.Location, a.FundSrc, a.Location, a.FundSrc, a.Location, a.FundSrc,
                want.LastDate, date, a.Location, a.FundSrc, want.LastDate, date },
            now)
        != 0)
        return SettleOutcome::Failed;
    if (now.value(0, 0).toInt() == 0)
        return SettleOutcome::Changed;
    // no latest settlement: no date (an empty text is stored as NULL)
    const bool settled = !now.text(1, 0).isEmpty();
    const QString lastDate = settled ? now.text(1, 0) : kNeverSettled;
    if (lastDate != want.LastDate || (settled ? LIB_ToCents(now.value(2, 0)) : 0) != want.Prior)
        return SettleOutcome::Changed;
    if (date < lastDate) {
        latestDate = lastDate;
        return SettleOutcome::BeforeLatest;
    }
    const auto cents = [&now](int c) { return Cents(std::llround(now.value(c, 0).toDouble())); };
    if (cents(3) != want.Receipts || cents(4) != want.BooksOut)
        return SettleOutcome::Changed;
    // The row first: a second settlement of the date is refused by its key before any line
    // takes the date's mark. The row keeps the change it makes to the balance read under the
    // lock, which a rollback takes away again.
    const Cents newBalance = want.newBalance();
    if (callProc("insert_location_fund_bala",
            { a.Location, a.FundSrc, date, LIB_CentsNumber(newBalance), LIB_CentsNumber(want.Prior),
                LIB_CentsNumber(want.Charges), LIB_CentsNumber(want.moneyIn()), QStringLiteral("1"), worker })
        != 0)
        return SettleOutcome::Failed;
    const QString mark = LIB_CompactDate(date);
    if (callProc("update02_peri_sub_fund_out", { a.Location, a.FundSrc, mark, date }) != 0)
        return SettleOutcome::Failed;
    Cents marked = 0;
    if (sumOf(kMarkedCharges, { a.Location, a.FundSrc, mark }, marked) != 0)
        return SettleOutcome::Failed;
    if (marked != want.Charges)
        return SettleOutcome::Changed;
    if (callProc(
            "update01_sub_acct", { a.FundSrc, a.Location, LIB_CentsNumber(newBalance), QVariant(), worker })
        != 0)
        return SettleOutcome::Failed;
    return SettleOutcome::Settled;
}

// --- the confirmation of many sub-accounts at once ---------------------------------------

// Sub-accounts a statement of the set confirmation takes at most, so that its values stay
// within what either engine binds in one statement.
constexpr int kSubAcctsPerStatement = 1000;

// "(VALUES (?,..),..) v" of rows rows of columns values each; the columns are v.column1 ...
QString valuesList(qsizetype rows, int columns)
{
    const QString row = u'(' + QStringList(columns, QStringLiteral("?")).join(u',') + u')';
    return QStringLiteral("(VALUES ") + QStringList(int(rows), row).join(u',') + QStringLiteral(") v");
}

// Runs each on the blocks of kSubAcctsPerStatement of the indexes into want.
bool byBlocks(const QList<int> &indexes, const std::function<bool(const QList<int> &)> &each)
{
    for (qsizetype from = 0; from < indexes.size(); from += kSubAcctsPerStatement)
        if (!each(indexes.mid(from, kSubAcctsPerStatement)))
            return false;
    return true;
}

// The check of settleLocked for every sub-account in one query a block: whether it is still
// there, the date and balance of its latest serials settlement, and the period's receipts and
// books charges after its reviewed latest date up to the date.
const QString kSetCheck = QStringLiteral(
    "SELECT (SELECT count(*) FROM sub_acct a WHERE a.location=v.column1 AND a.fund_src_code=v.column2), "
    "(SELECT b.bala_date FROM location_fund_bala b WHERE b.location=v.column1 AND b.fund_src_code=v.column2 "
    "AND b.peri_book_flag='1' ORDER BY b.bala_date DESC LIMIT 1), "
    "(SELECT b.now_balance FROM location_fund_bala b WHERE b.location=v.column1 AND "
    "b.fund_src_code=v.column2 AND b.peri_book_flag='1' ORDER BY b.bala_date DESC LIMIT 1), "
    "(SELECT sum(round(r.rece_amt * 100)) FROM loca_acct_in r WHERE r.location=v.column1 AND "
    "r.fund_src_code=v.column2 AND r.rece_date>v.column3 AND r.rece_date<=?), "
    "(SELECT sum(round(b.now_out_amt * 100)) FROM location_fund_bala b WHERE b.location=v.column1 AND "
    "b.fund_src_code=v.column2 AND b.peri_book_flag='0' AND b.bala_date>v.column3 AND b.bala_date<=?) "
    "FROM ");

// The charges of the lines of each sub-account that carry the mark.
const QString kSetMarkedCharges = QStringLiteral(
    "SELECT (SELECT sum(round(d.peri_total_price * f.sub_qty * 100)) FROM m_peri_sub_fund_out f "
    "JOIN m_peri_ord_detl d ON d.publ_code=f.publ_code AND d.peri_ord_year=f.peri_ord_year AND "
    "d.asord_no=f.asord_no WHERE f.location=v.column1 AND f.fund_src_code=v.column2 AND f.bala_flag=?) "
    "FROM ");

QVariantList acctValues(const QList<SettleFigures> &want, const QList<int> &block)
{
    QVariantList values;
    for (int i : block)
        values << want[i].Acct.Location << want[i].Acct.FundSrc;
    return values;
}

// What settleLocked decides from its check, for the row of the check query: Settled when the
// sub-account is to be stored.
SettleOutcome checkedOutcome(
    const SettleFigures &want, const QString &date, const DbResult &now, int r, QString &latestDate)
{
    if (now.value(0, r).toInt() == 0)
        return SettleOutcome::Changed;
    const bool settled = !now.text(1, r).isEmpty();
    const QString lastDate = settled ? now.text(1, r) : kNeverSettled;
    if (lastDate != want.LastDate || (settled ? LIB_ToCents(now.value(2, r)) : 0) != want.Prior)
        return SettleOutcome::Changed;
    if (date < lastDate) {
        latestDate = lastDate;
        return SettleOutcome::BeforeLatest;
    }
    const auto cents = [&now, r](int c) { return Cents(std::llround(now.value(c, r).toDouble())); };
    if (cents(3) != want.Receipts || cents(4) != want.BooksOut)
        return SettleOutcome::Changed;
    return SettleOutcome::Settled;
}

// The statements of settleLocked, each for all sub-accounts at once: their rows locked, the
// check read, the settlement rows, the marks, the sums of what was marked and the new balances.
// A sub-account refused by the check gets its outcome here; one settled already on the date is
// left to settleLocked (its key refuses it) as pending, like every sub-account when this
// returns false. false also when a sum of marked lines differs from the reviewed charges.
bool settleAllLocked(const QList<SettleFigures> &want, const QString &date, const QString &worker,
    QList<std::optional<SettleOutcome>> &outcomes, QStringList &latestDates)
{
    QList<int> all;
    for (int i = 0; i < want.size(); ++i)
        all << i;
    // in one order on every workstation, so that two confirmations wait rather than deadlock
    const bool locked = byBlocks(all, [&](const QList<int> &block) {
        // written out, as settleLocked writes it: on SQLite the clause is dropped
        QStringList rows;
        for (int i : block)
            rows << QStringLiteral("(%1,%2)").arg(
                LIB_SqlStr(want[i].Acct.Location), LIB_SqlStr(want[i].Acct.FundSrc));
        g_strSQL = QStringLiteral("SELECT 1 FROM sub_acct WHERE EXISTS (SELECT 1 FROM (VALUES %1) v WHERE "
                                  "v.column1=sub_acct.location AND v.column2=sub_acct.fund_src_code) "
                                  "ORDER BY location, fund_src_code FOR UPDATE")
                       .arg(rows.join(u','));
        return LIB_DB_Execute(g_strSQL) == 0;
    });
    if (!locked)
        return false;
    QList<int> stored;
    const bool checked = byBlocks(all, [&](const QList<int> &block) {
        QVariantList values { date, date };
        for (int i : block)
            values << want[i].Acct.Location << want[i].Acct.FundSrc << want[i].LastDate;
        DbResult now;
        g_strSQL = kSetCheck + valuesList(block.size(), 3);
        if (LIB_DB_SelectPlanned(g_strSQL, values, now) != 0 || now.rowCount != block.size())
            return false;
        for (int r = 0; r < block.size(); ++r) {
            const int i = block[r];
            const SettleOutcome o = checkedOutcome(want[i], date, now, r, latestDates[i]);
            if (o != SettleOutcome::Settled)
                outcomes[i] = o;
            else if (now.text(1, r) != date) // a second settlement of the date: left pending
                stored << i;
        }
        return true;
    });
    if (!checked)
        return false;
    const QString mark = LIB_CompactDate(date);
    // The rows keep the change each makes to its balance read under the lock, as
    // insert_location_fund_bala stores it.
    const bool written = byBlocks(stored, [&](const QList<int> &block) {
        QVariantList values { date, worker };
        for (int i : block) {
            const SettleFigures &f = want[i];
            values << f.Acct.Location << f.Acct.FundSrc << LIB_CentsNumber(f.newBalance())
                   << LIB_CentsNumber(f.Prior) << LIB_CentsNumber(f.Charges) << LIB_CentsNumber(f.moneyIn());
        }
        g_strSQL
            = QStringLiteral(
                  "INSERT INTO location_fund_bala (location, fund_src_code, bala_date, now_balance, "
                  "prior_balance, now_out_amt, now_in_amt, peri_book_flag, resp_wkr, bala_chg_amt) "
                  "SELECT v.column1, v.column2, ?, CAST(v.column3 AS numeric), CAST(v.column4 AS numeric), "
                  "CAST(v.column5 AS numeric), CAST(v.column6 AS numeric), '1', ?, (SELECT "
                  "round(CAST(v.column3 AS numeric) - coalesce(a.bala_amt, 0), 2) FROM sub_acct a WHERE "
                  "a.location=v.column1 AND a.fund_src_code=v.column2) FROM ")
            + valuesList(block.size(), 6);
        if (LIB_DB_Execute(g_strSQL, values) != 0)
            return false;
        // the lines update02_peri_sub_fund_out marks
        g_strSQL = QStringLiteral("UPDATE m_peri_sub_fund_out SET bala_flag=? FROM ")
            + valuesList(block.size(), 2)
            + QStringLiteral(
                " WHERE m_peri_sub_fund_out.location=v.column1 AND "
                "m_peri_sub_fund_out.fund_src_code=v.column2 "
                "AND %1 AND EXISTS (SELECT 1 FROM m_sub_ord_lst s WHERE "
                "s.publ_code=m_peri_sub_fund_out.publ_code "
                "AND s.peri_ord_year=m_peri_sub_fund_out.peri_ord_year "
                "AND s.asord_no=m_peri_sub_fund_out.asord_no AND s.location=m_peri_sub_fund_out.location) "
                "AND EXISTS (SELECT 1 FROM m_peri_ord_detl d WHERE d.publ_code=m_peri_sub_fund_out.publ_code "
                "AND d.peri_ord_year=m_peri_sub_fund_out.peri_ord_year "
                "AND d.asord_no=m_peri_sub_fund_out.asord_no) "
                "AND EXISTS (SELECT 1 FROM m_peri_ord_lst c WHERE c.publ_code=m_peri_sub_fund_out.publ_code "
                "AND c.peri_ord_year=m_peri_sub_fund_out.peri_ord_year AND c.peri_ord_date<=?)")
                  .arg(LIB_FundLineUnsettled(QStringLiteral("m_peri_sub_fund_out.")));
        return LIB_DB_Execute(
                   g_strSQL, QVariantList { mark } + acctValues(want, block) + QVariantList { date })
            == 0;
    });
    if (!written)
        return false;
    const bool asReviewed = byBlocks(stored, [&](const QList<int> &block) {
        DbResult marked;
        g_strSQL = kSetMarkedCharges + valuesList(block.size(), 2);
        if (LIB_DB_SelectPlanned(g_strSQL, QVariantList { mark } + acctValues(want, block), marked) != 0
            || marked.rowCount != block.size())
            return false;
        for (int r = 0; r < block.size(); ++r)
            if (Cents(std::llround(marked.value(0, r).toDouble())) != want[block[r]].Charges)
                return false;
        return true;
    });
    if (!asReviewed)
        return false;
    // the balances update01_sub_acct sets
    const bool balanced = byBlocks(stored, [&](const QList<int> &block) {
        QVariantList values { worker };
        for (int i : block)
            values << want[i].Acct.Location << want[i].Acct.FundSrc << LIB_CentsNumber(want[i].newBalance());
        g_strSQL = QStringLiteral("UPDATE sub_acct SET bala_amt=CAST(v.column3 AS numeric), "
                                  "resp_wkr=coalesce(?, sub_acct.resp_wkr) FROM ")
            + valuesList(block.size(), 3)
            + QStringLiteral(" WHERE sub_acct.location=v.column1 AND sub_acct.fund_src_code=v.column2");
        return LIB_DB_Execute(g_strSQL, values) == 0;
    });
    if (!balanced)
        return false;
    for (int i : stored)
        outcomes[i] = SettleOutcome::Settled;
    return true;
}

RollbackOutcome rollBackLocked(const SubAcct &a, const SerialsSettlement &shown, const QString &worker)
{
    Cents balance = 0;
    bool exists = false;
    if (lockSubAcct(a, exists, &balance) != 0)
        return RollbackOutcome::Failed;
    if (!exists)
        return RollbackOutcome::Changed;
    SerialsSettlement latest;
    bool settled = false;
    if (intReadLatestSettlement(a, latest, settled) != 0)
        return RollbackOutcome::Failed;
    if (!settled || !latest.sameFigures(shown))
        return RollbackOutcome::Changed;
    DbResult later;
    g_strSQL = kBooksLater;
    if (LIB_DB_Select(g_strSQL, { a.Location, a.FundSrc, latest.BalaDate }, later) != 0)
        return RollbackOutcome::Failed;
    if (later.value(0, 0).toInt() > 0)
        return RollbackOutcome::BooksLater;
    if (callProc("delete01_location_fund_bala", { a.Location, a.FundSrc, latest.BalaDate }) != 0
        || callProc("update03_peri_sub_fund_out", { a.Location, a.FundSrc, LIB_CompactDate(latest.BalaDate) })
            != 0)
        return RollbackOutcome::Failed;
    // A settlement stored without its change is undone as it was once undone: back to its
    // prior balance.
    const Cents restored = latest.HasChange ? balance - latest.Change : latest.Prior;
    if (callProc(
            "update01_sub_acct", { a.FundSrc, a.Location, LIB_CentsNumber(restored), QVariant(), worker })
        != 0)
        return RollbackOutcome::Failed;
    return RollbackOutcome::RolledBack;
}

} // namespace

size_t qHash(const SubAcct &acct, size_t seed)
{
    return qHashMulti(seed, acct.Location, acct.FundSrc);
}

int intLoadSettleSubAccts(DbResult &rows)
{
    g_strSQL = QStringLiteral("SELECT location_sort.location, sub_acct.fund_src_code FROM location_sort JOIN "
                              "sub_acct ON sub_acct.location=location_sort.location WHERE "
                              "location_sort.oper_type=%1 ORDER BY location_sort.sequence, "
                              "sub_acct.fund_src_code")
                   .arg(LIB_SqlStr(QStringLiteral("4")));
    return LIB_DB_Select(g_strSQL, rows);
}

int intLoadSettleSubscribers(DbResult &rows)
{
    g_strSQL = QStringLiteral("SELECT location_sort.location, location_lst.location_name FROM location_sort "
                              "JOIN location_lst ON location_lst.location=location_sort.location WHERE "
                              "location_sort.oper_type=%1 ORDER BY location_sort.sequence")
                   .arg(LIB_SqlStr(QStringLiteral("4")));
    return LIB_DB_Select(g_strSQL, rows);
}

int intLoadSubAcctFundSrcs(const QString &location, DbResult &rows)
{
    g_strSQL
        = QStringLiteral("SELECT fund_src_code.fund_src_code, fund_src_code.fund_src_name FROM "
                         "fund_src_code JOIN sub_acct ON sub_acct.fund_src_code=fund_src_code.fund_src_code "
                         "WHERE sub_acct.location=? ORDER BY fund_src_code.fund_src_code");
    return LIB_DB_Select(g_strSQL, { location }, rows);
}

int intLoadLatestSettlements(QHash<SubAcct, SerialsSettlement> &latest)
{
    latest.clear();
    g_strSQL = QStringLiteral("SELECT b.location, b.fund_src_code, l.location_name, s.fund_src_name, ")
        + settlementColumns(QStringLiteral("b"))
        + QStringLiteral(" FROM location_fund_bala b LEFT JOIN location_lst l ON l.location=b.location LEFT "
                         "JOIN fund_src_code s ON s.fund_src_code=b.fund_src_code WHERE b.peri_book_flag='1' "
                         "AND b.bala_date=(SELECT max(x.bala_date) FROM location_fund_bala x WHERE "
                         "x.location=b.location AND x.fund_src_code=b.fund_src_code AND "
                         "x.peri_book_flag='1')");
    DbResult rows;
    if (LIB_DB_Select(g_strSQL, rows) != 0)
        return -1;
    for (int r = 0; r < rows.rowCount; ++r) {
        SerialsSettlement s = settlementAt(rows, r, 4);
        s.LocaName = rows.text(2, r);
        s.FundSrcName = rows.text(3, r);
        latest.insert({ rows.text(0, r), rows.text(1, r) }, s);
    }
    return 0;
}

int intReadLatestSettlement(const SubAcct &acct, SerialsSettlement &latest, bool &found)
{
    g_strSQL = kLatestOne;
    DbResult rows;
    if (LIB_DB_Select(g_strSQL, { acct.Location, acct.FundSrc }, rows) != 0)
        return -1;
    found = rows.rowCount > 0;
    latest = found ? settlementAt(rows, 0, 0) : SerialsSettlement();
    return 0;
}

int intReadSettleFigures(const SubAcct &acct, const QString &date, SettleFigures &figures)
{
    figures = SettleFigures();
    figures.Acct = acct;
    SerialsSettlement latest;
    bool settled = false;
    if (intReadLatestSettlement(acct, latest, settled) != 0)
        return -1;
    if (settled) {
        figures.LastDate = latest.BalaDate;
        figures.Prior = latest.Balance;
    }
    g_strSQL = kUnsettledCharges;
    if (sumOf(g_strSQL, { acct.Location, acct.FundSrc, date }, figures.Charges) != 0)
        return -1;
    return periodSums(acct, figures.LastDate, date, figures);
}

SettleOutcome enmSettleSubAcct(
    const SettleFigures &reviewed, const QString &date, const QString &worker, QString &latestDate)
{
    // Statements that give nothing back are held and go with the next one answered.
    bool ran = false;
    SettleOutcome outcome = SettleOutcome::Failed;
    if (g_objOraDB->atomicallyHeld([&] {
            ran = true;
            outcome = settleLocked(reviewed, date, worker, latestDate);
            return outcome == SettleOutcome::Settled;
        }))
        return SettleOutcome::Settled;
    // The transaction could not begin, or the commit (with the new balance held for it) failed.
    if (!ran || outcome == SettleOutcome::Settled) {
        LIB_SetErrState(errStatement, LIB_DB_GetOraErrNo(), g_objOraDB->lastError(),
            QStringLiteral("enmSettleSubAcct"), ran ? QStringLiteral("COMMIT") : QStringLiteral("BEGIN"));
        return SettleOutcome::Failed;
    }
    return outcome;
}

void subSettleSubAccts(const QList<SettleFigures> &reviewed, const QString &date, const QString &worker,
    const SettleReport &report)
{
    QList<std::optional<SettleOutcome>> outcomes(reviewed.size());
    QStringList latestDates(reviewed.size());
    if (!reviewed.isEmpty()) {
        QList<std::optional<SettleOutcome>> found(reviewed.size());
        // Whatever made the set fail is found again, and reported, sub-account by sub-account.
        if (g_objOraDB->atomicallyHeld(
                [&] { return settleAllLocked(reviewed, date, worker, found, latestDates); }))
            outcomes = found;
    }
    for (int i = 0; i < reviewed.size(); ++i) {
        if (!outcomes[i]) {
            latestDates[i].clear();
            outcomes[i] = enmSettleSubAcct(reviewed[i], date, worker, latestDates[i]);
        }
        report(reviewed[i], *outcomes[i], latestDates[i]);
    }
}

RollbackOutcome enmRollBackSettlement(
    const SubAcct &acct, const SerialsSettlement &shown, const QString &worker)
{
    if (LIB_DB_BeginTrans() != 0)
        return RollbackOutcome::Failed;
    return ended(rollBackLocked(acct, shown, worker), RollbackOutcome::RolledBack, RollbackOutcome::Failed);
}

QString strSettleChangedText(const SubAcct &acct)
{
    return accountNames(acct) + QStringLiteral("，预处理之后数据已改变，请重新预处理！");
}

QString strSettleBeforeLatestText(const SubAcct &acct, const QString &latestDate)
{
    return accountNames(acct) + QStringLiteral("，已在%1结算，结算日期不能早于%1！").arg(latestDate);
}

QString strRollbackChangedText(const SubAcct &acct)
{
    return accountNames(acct) + QStringLiteral("，结算记录已改变，请重新选择！");
}

QString strRollbackBooksLaterText(const SubAcct &acct, const QString &balaDate)
{
    return accountNames(acct) + QStringLiteral("\r\n已在%1之后被图书结算,必须先取消图书结算!").arg(balaDate);
}
