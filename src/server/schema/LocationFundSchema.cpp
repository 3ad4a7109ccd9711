// The subscribers' fund accounts: a sub-account per subscriber and fund source with its
// balance, the receipts booked to it, the settlements that close a period (shared with the
// books module, which stores its own with peri_book_flag "0"), and the marks a serials
// settlement leaves on the order fund lines it charged.
//
// Every amount a procedure writes is rounded to the cent first, and every sum is formed in
// whole cents, so that a balance is exactly the sum of what moved it.

#include "foundation/FundLineMarks.h"
#include "platform/Database.h"
#include "server/Catalog.h"

#include <cmath>

namespace server {

namespace {

    constexpr int kLocationFundStep = 23001;

    const QString kLocation = QStringLiteral("location");
    const QString kFund = QStringLiteral("fund_src_code");
    const QString kAccounts = QStringLiteral("sub_acct");
    const QString kReceipts = QStringLiteral("loca_acct_in");
    const QString kSettlements = QStringLiteral("location_fund_bala");
    const QString kFundLines = QStringLiteral("m_peri_sub_fund_out");

    // An amount argument in whole cents. A call text hands numbers as texts at times; one
    // that is no number is refused as the old server refused it.
    bool centsOf(ProcContext &call, int i, qint64 &cents)
    {
        const QVariant &arg = call.args.value(i);
        bool ok = true;
        const double v
            = arg.typeId() == QMetaType::QString ? arg.toString().trimmed().toDouble(&ok) : arg.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return call.fail(1722, QStringLiteral("invalid number"));
        cents = std::llround(v * 100.0);
        return true;
    }

    QVariant amount(qint64 cents)
    {
        return QVariant(double(cents) / 100.0);
    }

    // A NULL amount argument stays NULL (the column is left as it is).
    bool optionalAmount(ProcContext &call, int i, QVariant &out)
    {
        if (call.isNull(i)) {
            out = QVariant();
            return true;
        }
        qint64 cents = 0;
        if (!centsOf(call, i, cents))
            return false;
        out = amount(cents);
        return true;
    }

    TableDef receipts()
    {
        return TableDef(kReceipts)
            .text(kLocation, 20)
            .notNull()
            .text(kFund, 10)
            .notNull()
            .text(QStringLiteral("rece_date"), 10)
            .notNull()
            .number(QStringLiteral("rece_amt"), 14, 2)
            .text(QStringLiteral("remark"), 255)
            .text(QStringLiteral("resp_wkr"), 20)
            .primaryKey(QStringLiteral("PK_LOCA_ACCT_IN"), { kLocation, kFund, QStringLiteral("rece_date") })
            .foreignKey(QStringLiteral("LOCA_ACCT_IN_REF_SUB_ACCT"), { kLocation, kFund }, kAccounts)
            .index(QStringLiteral("IDX_LOCA_ACCT_IN_DATE"), { kLocation, QStringLiteral("rece_date") });
    }

    TableDef settlements()
    {
        return TableDef(kSettlements)
            .text(kLocation, 20)
            .notNull()
            .text(kFund, 10)
            .notNull()
            .text(QStringLiteral("bala_date"), 10)
            .notNull()
            .text(QStringLiteral("peri_book_flag"), 1)
            .notNull()
            .number(QStringLiteral("prior_balance"), 14, 2)
            .number(QStringLiteral("now_in_amt"), 14, 2)
            .number(QStringLiteral("now_out_amt"), 14, 2)
            .number(QStringLiteral("now_balance"), 14, 2)
            .text(QStringLiteral("resp_wkr"), 20)
            .number(QStringLiteral("bala_chg_amt"), 14, 2)
            .primaryKey(QStringLiteral("PK_LOCATION_FUND_BALA"),
                { kLocation, kFund, QStringLiteral("bala_date"), QStringLiteral("peri_book_flag") })
            // the latest settlement of a kind of a sub-account
            .index(QStringLiteral("IDX_LOCATION_FUND_BALA_KIND"),
                { kLocation, kFund, QStringLiteral("peri_book_flag"), QStringLiteral("bala_date") });
    }

    // --- sub-accounts, fund source first ---

    bool insertAccount(ProcContext &call)
    {
        qint64 cents = 0;
        if (!centsOf(call, 2, cents))
            return false;
        return call.exec(QStringLiteral("INSERT INTO sub_acct (fund_src_code, location, bala_amt, use_flag, "
                                        "resp_wkr) VALUES (?,?,?,?,?)"),
            { call.text(0), call.text(1), amount(cents), call.text(3), call.text(4) });
    }

    // A NULL argument leaves its column as it is.
    bool updateAccount(ProcContext &call)
    {
        QVariant balance;
        if (!optionalAmount(call, 2, balance))
            return false;
        return call.exec(QStringLiteral("UPDATE sub_acct SET bala_amt=coalesce(?, bala_amt), "
                                        "use_flag=coalesce(?, use_flag), resp_wkr=coalesce(?, resp_wkr) "
                                        "WHERE fund_src_code=? AND location=?"),
            { balance, call.args.value(3), call.args.value(4), call.text(0), call.text(1) });
    }

    // Adds on the server, in the statement that holds the row's lock: two workstations
    // moving one balance at once both count.
    bool addToAccount(ProcContext &call)
    {
        qint64 cents = 0;
        if (!centsOf(call, 2, cents))
            return false;
        return call.exec(QStringLiteral("UPDATE sub_acct SET bala_amt=round(coalesce(bala_amt,0)+?, 2) "
                                        "WHERE fund_src_code=? AND location=?"),
            { amount(cents), call.text(0), call.text(1) });
    }

    // A sub-account that a receipt, a settlement of either module or an order fund line
    // names stays: refused as a row still referred to, naming the referring table.
    bool deleteAccount(ProcContext &call)
    {
        const QString fund = call.text(0), location = call.text(1);
        auto used = call.db.openResultSet(
            QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM loca_acct_in WHERE location=? AND "
                           "fund_src_code=?) THEN 1 ELSE 0 END, "
                           "CASE WHEN EXISTS (SELECT 1 FROM location_fund_bala WHERE location=? AND "
                           "fund_src_code=?) THEN 1 ELSE 0 END, "
                           "CASE WHEN EXISTS (SELECT 1 FROM m_peri_sub_fund_out WHERE location=? AND "
                           "fund_src_code=?) THEN 1 ELSE 0 END"),
            { location, fund, location, fund, location, fund });
        if (!used)
            return false;
        const char *const referring[] = { "LOCA_ACCT_IN", "LOCATION_FUND_BALA", "M_PERI_SUB_FUND_OUT" };
        for (int i = 0; i < 3; ++i)
            if (used->value(i, 0).toInt() != 0)
                return call.fail(2292,
                    QStringLiteral("integrity constraint (%1.%2_REF_SUB_ACCT) violated - child record found")
                        .arg(QLatin1String(platform::kConstraintOwner), QLatin1String(referring[i])));
        return call.exec(
            QStringLiteral("DELETE FROM sub_acct WHERE fund_src_code=? AND location=?"), { fund, location });
    }

    // --- receipts, fund source first ---

    bool insertReceipt(ProcContext &call)
    {
        qint64 cents = 0;
        if (!centsOf(call, 3, cents))
            return false;
        return call.exec(
            QStringLiteral("INSERT INTO loca_acct_in (fund_src_code, location, rece_date, rece_amt, "
                           "remark, resp_wkr) VALUES (?,?,?,?,?,?)"),
            { call.text(0), call.text(1), call.text(2), amount(cents), call.text(4), call.text(5) });
    }

    bool updateReceipt(ProcContext &call)
    {
        qint64 cents = 0;
        if (!centsOf(call, 3, cents))
            return false;
        return call.exec(QStringLiteral("UPDATE loca_acct_in SET rece_amt=?, remark=?, resp_wkr=? "
                                        "WHERE fund_src_code=? AND location=? AND rece_date=?"),
            { amount(cents), call.text(4), call.text(5), call.text(0), call.text(1), call.text(2) });
    }

    bool deleteReceipt(ProcContext &call)
    {
        return call.exec(
            QStringLiteral("DELETE FROM loca_acct_in WHERE fund_src_code=? AND location=? AND rece_date=?"),
            { call.text(0), call.text(1), call.text(2) });
    }

    // --- settlements and fund lines, location first ---

    // (location, fund source, date, new balance, prior balance, charges, money in, kind,
    // worker). A serials settlement also keeps the change it makes to the balance: the new
    // balance less the balance the sub-account holds now, read in the caller's transaction,
    // which sets the new balance after this call. One statement: the balance is read by it.
    bool insertSettlement(ProcContext &call)
    {
        qint64 now = 0, prior = 0, out = 0, in = 0;
        if (!centsOf(call, 3, now) || !centsOf(call, 4, prior) || !centsOf(call, 5, out)
            || !centsOf(call, 6, in))
            return false;
        const QString location = call.text(0), fund = call.text(1), kind = call.text(7);
        QVariantList values { location, fund, call.text(2), amount(now), amount(prior), amount(out), amount(in),
            kind, call.text(8) };
        // without a sub-account row the change stays NULL
        QString change = QStringLiteral("NULL");
        if (kind == QLatin1String("1")) {
            change = QStringLiteral(
                "(SELECT round(? - coalesce(bala_amt, 0), 2) FROM sub_acct WHERE location=? AND fund_src_code=?)");
            values << amount(now) << location << fund;
        }
        return call.exec(QStringLiteral("INSERT INTO location_fund_bala (location, fund_src_code, bala_date, "
                                        "now_balance, prior_balance, now_out_amt, now_in_amt, peri_book_flag, "
                                        "resp_wkr, bala_chg_amt) VALUES (?,?,?,?,?,?,?,?,?,%1)")
                             .arg(change),
            values);
    }

    // The serials settlement only: a books settlement of the same date is the books
    // module's.
    bool deleteSettlement(ProcContext &call)
    {
        return call.exec(QStringLiteral("DELETE FROM location_fund_bala WHERE location=? AND fund_src_code=? "
                                        "AND bala_date=? AND peri_book_flag='1'"),
            { call.text(0), call.text(1), call.text(2) });
    }

    // (location, fund source, compact date, date): marks exactly the lines a settlement of
    // that date charges, the sub-account's unsettled lines of an order item whose catalogue
    // is dated on or before the date and that has the subscriber's line. Each row the line
    // needs is found by its own key from the line's columns, so that the lines of the
    // sub-account are read by their index and every other row by its key.
    bool markFundLines(ProcContext &call)
    {
        return call.exec(
            QStringLiteral(
                "UPDATE m_peri_sub_fund_out SET bala_flag=? WHERE location=? AND fund_src_code=? AND %1 "
                "AND EXISTS (SELECT 1 FROM m_sub_ord_lst s WHERE s.publ_code=m_peri_sub_fund_out.publ_code "
                "AND s.peri_ord_year=m_peri_sub_fund_out.peri_ord_year "
                "AND s.asord_no=m_peri_sub_fund_out.asord_no AND s.location=m_peri_sub_fund_out.location) "
                "AND EXISTS (SELECT 1 FROM m_peri_ord_detl d WHERE d.publ_code=m_peri_sub_fund_out.publ_code "
                "AND d.peri_ord_year=m_peri_sub_fund_out.peri_ord_year "
                "AND d.asord_no=m_peri_sub_fund_out.asord_no) "
                "AND EXISTS (SELECT 1 FROM m_peri_ord_lst c WHERE c.publ_code=m_peri_sub_fund_out.publ_code "
                "AND c.peri_ord_year=m_peri_sub_fund_out.peri_ord_year AND c.peri_ord_date<=?)")
                .arg(LIB_FundLineUnsettled()),
            { call.text(2), call.text(0), call.text(1), call.text(3) });
    }

    // (location, fund source, compact date): the lines that settlement marked are unsettled
    // again.
    bool unmarkFundLines(ProcContext &call)
    {
        const QString mark = call.text(2);
        // NULL and the order window's mark name no settlement.
        if (!LIB_FundLineSettled(mark))
            return true;
        return call.exec(QStringLiteral("UPDATE m_peri_sub_fund_out SET bala_flag=NULL "
                                        "WHERE location=? AND fund_src_code=? AND bala_flag=?"),
            { call.text(0), call.text(1), mark });
    }

} // namespace

void addLocationFundSchema(Catalog &c)
{
    c.step(kLocationFundStep,
         QStringLiteral("location funds: balances, receipts, settlements, fund-line marks"))
        .addColumn(
            kAccounts, { QStringLiteral("bala_amt"), ColType::Number, 14, 2, false, QStringLiteral("0") })
        .addColumn(kAccounts, { QStringLiteral("resp_wkr"), ColType::Text, 20, 0, false, {} })
        .table(receipts())
        .table(settlements())
        // The mark of a settlement is its compact date (the table's definition says 8).
        .sql(platform::Engine::PostgreSQL,
            QStringLiteral("ALTER TABLE m_peri_sub_fund_out ALTER COLUMN bala_flag TYPE varchar(8)"))
        .index(kFundLines,
            { QStringLiteral("IDX_M_PERI_SUB_FUND_OUT_BALA"),
                { kLocation, kFund, QStringLiteral("bala_flag") } });

    c.procedure(QStringLiteral("insert_sub_acct"), 5, insertAccount, true);
    c.procedure(QStringLiteral("update01_sub_acct"), 5, updateAccount, true);
    c.procedure(QStringLiteral("update02_sub_acct"), 3, addToAccount, true);
    c.procedure(QStringLiteral("delete01_sub_acct"), 2, deleteAccount);
    c.procedure(QStringLiteral("insert_loca_acct_in"), 6, insertReceipt, true);
    c.procedure(QStringLiteral("update01_loca_acct_in"), 6, updateReceipt, true);
    c.procedure(QStringLiteral("delete01_loca_acct_in"), 3, deleteReceipt, true);
    c.procedure(QStringLiteral("insert_location_fund_bala"), 9, insertSettlement, true);
    c.procedure(QStringLiteral("delete01_location_fund_bala"), 3, deleteSettlement, true);
    c.procedure(QStringLiteral("update02_peri_sub_fund_out"), 4, markFundLines, true);
    c.procedure(QStringLiteral("update03_peri_sub_fund_out"), 3, unmarkFundLines, true);
}

} // namespace server
