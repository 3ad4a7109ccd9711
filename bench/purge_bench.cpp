// The data management's purge of one distributor's year (order and check-in data together)
// on a database of three order years, 2022 to 2024, each of 20,000 order items, 100,000
// issues and 300,000 copies, half of them the purged distributor's, with a subscriber, fund
// line, place, check-in settings, a bound volume and a holdings summary per item, a claim
// for each item's first issue and a first-read notice for the second issue of one item in ten: from the call
// until the commit, limit 30 s, one run per engine (a purge cannot be repeated on the same data). The rows of
// every table are counted by year before and after: the other years and the other distributor keep all of
// theirs, the purged ones keep none. The first argument scales the order items of a year. On SQLite (a file
// in /tmp) and on each PostgreSQL server that BenchEngines.h finds; each engine's database is filled before
// the timing starts.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include <QSqlError> // before the database header, which needs it complete

#include "withdrawal/DataPurge.h"

#include <QElapsedTimer>
#include <QMap>
#include <QStringList>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr double kLimitMs = 30000;
constexpr int kIssuesPerItem = 5;
constexpr int kCopiesPerIssue = 3;
const int kYears[] = { 2022, 2023, 2024 };

int g_items = 20000;

// "WITH RECURSIVE n(i) ... " counting 0 to count-1, before an INSERT that selects from n.
QString numbers(int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<%1) ")
        .arg(count - 1);
}

// i modulo n, in the arithmetic both engines share
QString mod(int n)
{
    return QStringLiteral("(i-(i/%1)*%1)").arg(n);
}

QString txt(const QString &expr)
{
    return QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(expr);
}

// One year: the first half of the items are P's, the others Q's; every item orders title
// 100000+i, so each title is ordered in all three years.
void fillYear(int year)
{
    const QString y = QString::number(year);
    const QString publ = QStringLiteral("CASE WHEN %1<%2 THEN 'P' ELSE 'Q' END");
    const QString itemPubl = publ.arg(QStringLiteral("i")).arg(g_items / 2);
    const QString batch = u'\'' + y + QStringLiteral("01'");
    const QString asord = QStringLiteral("'N' || ") + txt(QStringLiteral("i"));
    const int issues = g_items * kIssuesPerItem;
    for (const char *p : { "P", "Q" })
        exec(QStringLiteral("INSERT INTO m_peri_ord_lst (publ_code,peri_ord_year) VALUES ('%1',%2)")
                 .arg(QLatin1String(p), batch),
            "catalogues");
    exec(numbers(g_items)
            + QStringLiteral("INSERT INTO m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,"
                             "peri_ord_qty,publ_freq,fmt_asord_no) SELECT %1,%2,%3,%4,3,'f',%3 FROM n")
                  .arg(itemPubl, batch, asord, txt(QStringLiteral("100000+i"))),
        "items");
    for (const char *sql :
        { "INSERT INTO m_sub_ord_lst (publ_code,peri_ord_year,asord_no,location,sub_peri_qty) SELECT "
          "publ_code,peri_ord_year,asord_no,'L1',3 FROM m_peri_ord_detl WHERE peri_ord_year=%1",
            "INSERT INTO m_peri_sub_fund_out "
            "(publ_code,peri_ord_year,asord_no,location,fund_src_code,sub_qty,"
            "sub_amt) SELECT publ_code,peri_ord_year,asord_no,'L1','F1',3,90 FROM m_peri_ord_detl WHERE "
            "peri_ord_year=%1",
            "INSERT INTO m_peri_ord_dist_lst (publ_code,peri_ord_year,asord_no,location,dist_loca,dist_qty) "
            "SELECT publ_code,peri_ord_year,asord_no,'L1','D1',3 FROM m_peri_ord_detl WHERE peri_ord_year=%1",
            "INSERT INTO m_peri_chk_cfg (publ_code,peri_ord_year,asord_no,location) SELECT "
            "publ_code,peri_ord_year,asord_no,'L1' FROM m_peri_ord_detl WHERE peri_ord_year=%1",
            "INSERT INTO m_peri_loca_rec (location,loca_year,marc_rec_no,hold_qty) SELECT "
            "'L1',substr(peri_ord_year,1,4),marc_rec_no,12 FROM m_peri_ord_detl WHERE peri_ord_year=%1" })
        exec(QString::fromLatin1(sql).arg(batch), "order lines");
    // issue j of item j/5, numbered year*10^6+j
    const QString item = QStringLiteral("(i/%1)").arg(kIssuesPerItem);
    exec(numbers(issues)
            + QStringLiteral("INSERT INTO m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,peri_no) "
                             "SELECT %1,%2,%3,'N' || %4,%5 FROM n")
                  .arg(txt(QStringLiteral("%1+i").arg(year * 1000000)), publ.arg(item).arg(g_items / 2),
                      batch, txt(item), mod(kIssuesPerItem)),
        "issues");
    // copy k of issue k/3; the first copy of each item's first issue is bound into its volume
    const int copies = issues * kCopiesPerIssue;
    const QString issue = QStringLiteral("(i/%1)").arg(kCopiesPerIssue);
    const QString volume = QStringLiteral("'V%1-' || %2")
                               .arg(y, txt(QStringLiteral("i/%1").arg(kCopiesPerIssue * kIssuesPerItem)));
    const QString firstOfItem = mod(kCopiesPerIssue * kIssuesPerItem) + QStringLiteral("=0");
    exec(numbers(copies)
            + QStringLiteral(
                "INSERT INTO m_peri_item (peri_id,location,dis_location,item_no,item_stat,remark) "
                "SELECT %1,'L1','D1',%2+1,CASE WHEN %3 THEN '3' ELSE '1' END,CASE WHEN %3 THEN %4 "
                "END FROM n")
                  .arg(txt(QStringLiteral("%1+%2").arg(year * 1000000).arg(issue)), mod(kCopiesPerIssue),
                      firstOfItem, volume),
        "copies");
    exec(numbers(g_items)
            + QStringLiteral(
                "INSERT INTO m_peri_bind_detl (bind_no,marc_rec_no,bound_flag) SELECT 'V%1-' || %2,"
                "%3,'1' FROM n")
                  .arg(y, txt(QStringLiteral("i")), txt(QStringLiteral("100000+i"))),
        "volumes");
    exec(QStringLiteral("INSERT INTO m_aslack_rec (peri_id,location,aslack_detl_date,aslack_detl_qty) SELECT "
                        "peri_id,'L1','%1-03-01',1 FROM m_peri_chk_vol WHERE peri_ord_year=%2 AND peri_no=0")
             .arg(y, batch),
        "claims");
    exec(
        QStringLiteral("INSERT INTO m_prio_read_noti (peri_id,location,prio_reader_code) SELECT peri_id,'L1',"
                       "'R1' FROM m_peri_chk_vol WHERE peri_ord_year=%1 AND peri_no=1 AND "
                       "substr(asord_no,length(asord_no))='0'")
            .arg(batch),
        "notices");
}

void fill()
{
    exec(QStringLiteral(
             "INSERT INTO publish_busi (publ_code,publ_name) VALUES ('P','甲发行商'),('Q','乙发行商')"),
        "distributors");
    exec(QStringLiteral("INSERT INTO fund_src_code (fund_src_code,fund_src_name) VALUES ('F1','经费')"),
        "fund");
    exec(QStringLiteral("INSERT INTO prio_reader (prio_reader_code,prio_reader_name) VALUES ('R1','读者')"),
        "reader");
    for (int y : kYears)
        fillYear(y);
}

// The rows of every table by "distributor|year" ("*|year" where a table has no distributor).
QMap<QString, qlonglong> counts()
{
    QMap<QString, qlonglong> out;
    const auto add = [&](const char *table, const QString &sql) {
        DbResult r;
        must(LIB_DB_Select(sql, r) == 0, qPrintable(g_strErrDesc));
        for (int i = 0; i < r.rowCount; ++i)
            out[QLatin1String(table) + u':' + r.text(0, i)] = r.value(1, i).toLongLong();
    };
    for (const char *t : { "m_peri_ord_lst", "m_peri_ord_detl", "m_sub_ord_lst", "m_peri_sub_fund_out",
             "m_peri_ord_dist_lst", "m_peri_chk_cfg", "m_peri_chk_vol" })
        add(t,
            QStringLiteral("SELECT publ_code || '|' || substr(peri_ord_year,1,4), COUNT(*) FROM %1 GROUP BY "
                           "publ_code || '|' || substr(peri_ord_year,1,4)")
                .arg(QLatin1String(t)));
    // copies, claims and notices by the number of their issue, which carries its year; the
    // distributor by the issue's half of the numbers
    const QString owner = QStringLiteral(
        "CASE WHEN CAST(substr(peri_id,5) AS INTEGER)<%1 THEN 'P' ELSE 'Q' END || '|' || substr(peri_id,1,4)")
                              .arg(g_items / 2 * kIssuesPerItem);
    for (const char *t : { "m_peri_item", "m_aslack_rec", "m_prio_read_noti", "m_peri_item_qty" })
        add(t, QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY %1").arg(owner, QLatin1String(t)));
    add("m_peri_bind_detl",
        QStringLiteral(
            "SELECT CASE WHEN CAST(substr(bind_no,7) AS INTEGER)<%1 THEN 'P' ELSE 'Q' END || '|' || "
            "substr(bind_no,2,4), COUNT(*) FROM m_peri_bind_detl GROUP BY 1")
            .arg(g_items / 2));
    add("m_peri_loca_rec",
        QStringLiteral("SELECT '*|' || loca_year, COUNT(*) FROM m_peri_loca_rec GROUP BY loca_year"));
    return out;
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    std::printf("%-10s 3 years of %d order items, %d issues, %d copies filled in %.1f s (load %.2f)\n",
        engine, g_items, g_items * kIssuesPerItem, g_items * kIssuesPerItem * kCopiesPerIssue, filled,
        loadAverage());
    std::fflush(stdout);
    const QMap<QString, qlonglong> before = counts();
    Spread purge;
    QElapsedTimer one;
    one.start();
    must(intPurgeYearData(QStringLiteral("P"), QStringLiteral("甲发行商"), QStringLiteral("2023"),
             PurgeKind::OrderAndCheckIn)
            == 0,
        qPrintable(g_strErrDesc));
    purge.add(msSince(one));
    const QMap<QString, qlonglong> after = counts();
    int tables = 0;
    for (auto it = before.begin(); it != before.end(); ++it) {
        const bool purged = it.key().endsWith(QLatin1String(":P|2023"));
        const qlonglong left = after.value(it.key(), 0);
        if (purged ? left != 0 : left != it.value())
            qFatal("%s: %lld rows before, %lld after", qPrintable(it.key()), it.value(), left);
        tables += purged ? 1 : 0;
    }
    if (tables != 12)
        qFatal("rows of P in 2023 were found in %d tables, not 12", tables);
    std::printf("%-10s P's 2023 rows gone from 12 tables, %lld other counts unchanged\n", engine,
        qlonglong(before.size()) - tables);
    benchsession::report(engine, "purge of one distributor's year", purge, kLimitMs);
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    return benchsession::runProgram(
        argc, argv, QStringLiteral("purge_bench"),
        [](const QString &n) { g_items = std::max(20, n.toInt() / 20 * 20); }, run);
}
