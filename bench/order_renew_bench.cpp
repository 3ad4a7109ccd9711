// Renewing a year's order catalogues into the next year: two catalogues of a distributor
// holding 20,000 order items together (or the number given as the first argument), each
// item with 3 subscribers, a fund line and a distribution place per subscriber. Measures the
// one run that copies them all with their lines into 2025, each catalogue keeping its batch
// number, on SQLite (a file in /tmp) and on each PostgreSQL server that BenchEngines.h finds;
// each engine's database is filled before the timing starts.

#include "BenchEngines.h"
#include "BenchTiming.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "ordering/OrdRenew.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace {

using namespace benchtiming;

// Times one call of udtRenewOrders over a filled year and checks by row counts that the copy is
// complete. run connects, fills the database inside a transaction, calls the renewal with a Host
// that answers its questions without a window, and then counts the rows of the new year. The keys
// of the filled rows come from the item's index through batchOf and no, and g_items, set in main,
// fixes both the amount filled and the amount expected.
constexpr int kBatchRows = 500;
constexpr int kSubscribers = 3;
int g_items = 20000;

// Items alternate between the two catalogues, so 20,000 items make 10,000 in each; an odd number
// gives 202401 one more.
QString batchOf(int i)
{
    return i % 2 == 0 ? QStringLiteral("202401") : QStringLiteral("202402");
}

// Groups of a thousand, both parts counted from 1: i = 0 gives 1-1, i = 999 gives 1-1000, i = 1000
// gives 2-1. No two indexes share a number, not even across the catalogues.
QString no(int i)
{
    return QStringLiteral("%1-%2").arg(1 + i / 1000).arg(i % 1000 + 1);
}

// Opens no transaction itself; run begins one before the call and commits it after.
void fill()
{
    exec(QStringLiteral("insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')"),
        "distributor");
    exec(QStringLiteral("insert into publish_sort (publ_code, oper_type, sequence) values ('P1', '1', 0)"),
        "sort");
    exec(QStringLiteral(
             "insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values ('F1', "
             "'中央经费', '1')"),
        "fund source");
    // Both catalogue rows are written whatever g_items is, so with a single item 202402 exists but
    // is empty.
    for (const char *batch : { "202401", "202402" })
        exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, "
                            "peri_ord_flag) values ('P1', '%1', '2024-01-05', 'B001', '1')")
                 .arg(QLatin1String(batch)),
            "catalogue");
    for (int start = 0; start < g_items; start += kBatchRows) {
        QStringList items, subs, funds, places;
        for (int i = start; i < qMin(g_items, start + kBatchRows); ++i) {
            // The key columns with the bracket left open; the item and its lines are all built on
            // it and so agree on the key.
            const QString head = QStringLiteral("('P1','%1','%2'").arg(batchOf(i), no(i));
            items << head
                    + QStringLiteral(
                        ",'001','01','%1','0001',12,10,120,0,0,1,'B001','1','0','M','0','%2','0')")
                          .arg(QString::number(i + 1).rightJustified(10, u'0'), no(i));
            // The subscriber's number is its quantity as well, and the amount follows it:
            // subscribers 1, 2 and 3 get 1, 2 and 3 copies for 120, 240 and 360. The lines of an
            // item therefore differ from one another.
            for (int s = 1; s <= kSubscribers; ++s) {
                const QString line = head + QStringLiteral(",'L%1'").arg(s);
                subs << line + QStringLiteral(",'2024',%1,'1','')").arg(s);
                funds << line + QStringLiteral(",'F1',%1,%2,'','0')").arg(s).arg(120 * s);
                places << line + QStringLiteral(",'D%1',%1,'架%1')").arg(s);
            }
        }
        exec(QStringLiteral(
                 "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, carrier_code, "
                 "get_mode_code, marc_rec_no, money_code, days_of_items, peri_price, peri_total_price, "
                 "fore_price, fore_total_price, peri_ord_qty, resp_wkr, ord_flag, new_ord_flag, "
                 "publ_freq, peri_type, fmt_asord_no, end_ord_flag) values ")
                + items.join(u','),
            "items");
        exec(QStringLiteral(
                 "insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, peri_region, "
                 "sub_peri_qty, chk_stat, remark) values ")
                + subs.join(u','),
            "subscribers");
        exec(QStringLiteral("insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
                            "fund_src_code, sub_qty, sub_amt, remark, bala_flag) values ")
                + funds.join(u','),
            "fund lines");
        exec(QStringLiteral("insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                            "dist_loca, dist_qty, label) values ")
                + places.join(u','),
            "places");
    }
}

// The run's window as the benchmark plays it: P1 ticked, lines copied, nothing asked.
class Host : public OrdRenewHost
{
public:
    bool blnYield() override
    {
        // Runs within the timed call, so the events handled here count in the result.
        QCoreApplication::processEvents();
        return true;
    }
    QStringList strPublCodes() const override { return { QStringLiteral("P1") }; }
    // The code can be ignored because strPublCodes offers P1 alone.
    bool blnIsPublChecked(const QString &) const override { return true; }
    bool blnCheckExist() const override { return false; }
    bool blnCopyLines() const override { return true; }
    int intAskExistAction(const QString &) override { return 3; }
    // Left empty, so that no drawing of progress enters the time.
    void subProgress(int, int, int) override { }
    void subShowPubl(const QString &) override { }
};

QString count(const char *table)
{
    DbResult n;
    // peri_ord_year holds year and batch together, such as 202501, so the year is matched as a
    // prefix; a comparison with 2025 alone would find nothing. The table name is put into the text
    // because SQL cannot bind a table name as a parameter.
    must(LIB_DB_Select(QStringLiteral("select count(*) from %1 where peri_ord_year like '2025%'")
                           .arg(QLatin1String(table)),
             n)
            == 0,
        table);
    return n.text(0, 0);
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const auto connect = [&]() { must(LIB_DB_ConnectTo(s) == 0, engine); };
    connect();
    benchFillUnsynced(s, connect, [] {
        must(LIB_DB_BeginTrans() == 0, "begin");
        fill();
        must(LIB_DB_Commit() == 0, "commit");
    });
    OrdRenewArgs args;
    args.PastYear = QStringLiteral("2024");
    args.NewYear = QStringLiteral("2025");
    args.TypeFilter = strRenewTypeFilter(false, false, false);
    Host host;
    // The counter also holds the calls of connecting and filling, so its value is noted here and
    // subtracted afterwards.
    const qint64 callsBefore = g_objOraDB->engineCalls();
    QElapsedTimer t;
    t.start();
    const OrdRenewResult result = udtRenewOrders(args, host);
    const double ms = msSince(t);
    // Read before count sends its own selects, which would otherwise be added to the renewal's
    // calls.
    const long long calls = g_objOraDB->engineCalls() - callsBefore;
    must(result.End == OrdRenewEnd::Finished, "renewal");
    const QString items = count("m_peri_ord_detl"), subs = count("m_sub_ord_lst"),
                  funds = count("m_peri_sub_fund_out"), places = count("m_peri_ord_dist_lst");
    // qMax keeps the division from meeting 0 ms. For example, 20,000 items in 4000 ms give 5000
    // items/s.
    std::printf(
        "%-10s renew %d items x %d subscribers: %.0f ms, %.0f items/s, %lld engine calls (%s items, %s "
        "subscribers, %s fund lines, %s places)\n",
        engine, g_items, kSubscribers, ms, g_items * 1000.0 / qMax(ms, 1.0), calls, qPrintable(items),
        qPrintable(subs), qPrintable(funds), qPrintable(places));
    // Flushed first, because qFatal below aborts the program and buffered output would be lost
    // with the counts that explain the failure.
    std::fflush(stdout);
    // For 20,000 items, 20,000 item rows and 60,000 rows in each of the three line tables are
    // expected.
    if (items.toInt() != g_items || subs.toInt() != kSubscribers * g_items
        || funds.toInt() != kSubscribers * g_items || places.toInt() != kSubscribers * g_items)
        qFatal("the run did not copy every item with its lines");
    LIB_DB_Close();
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // No window is opened, so the core application is enough for the events that Host handles.
    QCoreApplication app(argc, argv);
    // Text that is not a number converts to 0 and becomes 1 item.
    if (argc > 1)
        g_items = qMax(1, QString::fromLocal8Bit(argv[1]).toInt());
    g_strUserNo = QStringLiteral("B001");
    benchOnEachEngine(QStringLiteral("order_renew_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings); });
    return 0;
}
