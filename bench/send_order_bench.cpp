// Sending a whole order catalogue: 5,000 order items (or the number given as the first
// argument), each with two subscribers that check in, whose numbers were all sent the year
// before with their settings rows and 12 expected issues each. Measures the one run that
// sends them all (every line's parameters carried over, 10,000 settings rows written, the
// catalogue marked sent), on SQLite (a file in /tmp) and on each PostgreSQL server that
// BenchEngines.h finds; each engine's database is filled before the timing starts.

#include "BenchEngines.h"
#include "BenchTiming.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "ordering/OrdSendOrder.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr int kBatchRows = 500;
constexpr int kIssues = 12;
int g_items = 5000;

QString no(int i)
{
    return QStringLiteral("%1-%2").arg(1 + i / 1000).arg(i % 1000 + 1);
}

// The lines of a year batch with their subscribers L1 and L2; sent lines get settings
// rows and expected issues too.
void fillYear(const QString &year, bool sent)
{
    exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, "
                        "peri_ord_flag) values ('P1', '%1', '2024-01-05', 'B001', '%2')")
             .arg(year, sent ? "1" : "0"),
        "catalogue");
    const QString year4 = year.left(4);
    for (int start = 0; start < g_items; start += kBatchRows) {
        QStringList lines, subs, settings, issues;
        for (int i = start; i < qMin(g_items, start + kBatchRows); ++i) {
            lines << QStringLiteral("('P1','%1','%2','%3',2,'%4','%5-02-15','3',24,15,'',6,'1',30,15,10,3)")
                         .arg(year, no(i), QString::number(i + 1).rightJustified(10, u'0'), sent ? "1" : "0",
                             year4);
            for (const char *loc : { "L1", "L2" }) {
                subs << QStringLiteral("('P1','%1','%2','%3',1,'1')").arg(year, no(i), QLatin1String(loc));
                if (sent)
                    settings << QStringLiteral(
                        "('P1','%1','%2','%3','%4-01-01','%4-12-31','1','12','1','145','1',"
                        "1,0,0,0,'','','1','1','1')")
                                    .arg(year, no(i), QLatin1String(loc), year4);
            }
            for (int k = 0; sent && k < kIssues; ++k)
                issues << QStringLiteral("('%1','P1','%2','%3','12','%4','%5',%6,'0','0')")
                              .arg(QString::number(i * kIssues + k + 1).rightJustified(10, u'0'), year, no(i),
                                  QString::number(k + 1), QString::number(145 + k), QString::number(k + 1));
        }
        exec(QStringLiteral(
                 "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, "
                 "peri_ord_qty, ord_flag, chk_bgn_date, fst_rece_date, qty_of_year, days_of_items, "
                 "attachment, qty_of_vol, aslack_ysno, days_of_aslack, aslack_second, aslack_third, "
                 "bind_item_qty) values ")
                + lines.join(u','),
            "lines");
        exec(QStringLiteral("insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, "
                            "sub_peri_qty, chk_stat) values ")
                + subs.join(u','),
            "subscribers");
        if (!sent)
            continue;
        exec(QStringLiteral(
                 "insert into m_peri_chk_cfg (publ_code, peri_ord_year, asord_no, location, begin_date, "
                 "end_date, auto_update_loca, beg_vol, beg_issue, beg_total_issue, bind_ysno, "
                 "bind_copy_qty, pres_copy_qty, exch_copy_qty, issue_keep_qty, color, frame, "
                 "finish_flag, issue_continue, vol_beg_issue) values ")
                + settings.join(u','),
            "settings");
        exec(QStringLiteral(
                 "insert into m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, cover_vol, "
                 "cover_issue, cover_issue_total, peri_no, finish_flag, peri_type) values ")
                + issues.join(u','),
            "issues");
    }
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const auto connect = [&]() { must(LIB_DB_ConnectTo(s) == 0, engine); };
    connect();
    benchFillUnsynced(s, connect, [] {
        must(LIB_DB_BeginTrans() == 0, "begin");
        fillYear(QStringLiteral("202301"), true);
        fillYear(QStringLiteral("202401"), false);
        must(LIB_DB_Commit() == 0, "commit");
    });
    QList<OrdLineKey> lines;
    for (int i = 0; i < g_items; ++i)
        lines << OrdLineKey { QStringLiteral("P1"), QStringLiteral("202401"), no(i) };
    QElapsedTimer t;
    t.start();
    OrdSendResult result;
    must(intSendOrders(lines, lines.last(), result) == 0, "send");
    const double ms = msSince(t);
    DbResult n;
    must(LIB_DB_Select(QStringLiteral("select count(*) from m_peri_chk_cfg where peri_ord_year='202401' and "
                                      "beg_total_issue='157'"),
             n)
            == 0,
        "count");
    std::printf("%-10s send %d items x 2 subscribers: %.0f ms (%d sent, %s settings rows carried over)\n",
        engine, g_items, ms, int(result.Changed.size()), qPrintable(n.text(0, 0)));
    std::fflush(stdout);
    if (int(result.Changed.size()) != g_items || n.text(0, 0).toInt() != 2 * g_items)
        qFatal("the run did not send every line with its carried-over settings");
    LIB_DB_Close();
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        g_items = qMax(1, QString::fromLocal8Bit(argv[1]).toInt());
    g_strUserNo = QStringLiteral("B001");
    benchOnEachEngine(QStringLiteral("send_order_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings); });
    return 0;
}
