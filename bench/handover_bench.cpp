// The handover window on a library's two years: 20,000 sent order items (or the number given
// as the first argument) over ten distribution places, five issues an item and three copies
// an issue, 300,000 copies, of which the last issue's wait for handover and the others have
// been handed over. Measures the option lists of the window (the places and workers found in
// the copies), the handover search of one place and one year on both tabs (limit 500 ms) and
// the handover of 1,000 waiting copies in one command (limit 2 s, taken back untimed after
// each run), as the median and slowest of the runs, on SQLite (a file in /tmp) and on each
// PostgreSQL server that BenchEngines.h finds.

#include "BenchEngines.h"
#include "BenchTiming.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "handover/HandoverData.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr int kBatchRows = 500;
constexpr int kIssuesPerItem = 5;
constexpr int kCopiesPerIssue = 3;
constexpr int kPlaces = 10;
constexpr int kRuns = 10;
constexpr int kCopiesHandedOver = 1000;
int g_items = 20000;

QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

QString yearOf(int item)
{
    return item % 2 ? QStringLiteral("202301") : QStringLiteral("202401");
}

QString placeOf(int item)
{
    return QStringLiteral("D%1").arg(item / 2 % kPlaces + 1, 2, 10, QLatin1Char('0'));
}

void fill()
{
    exec(QStringLiteral("insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')"),
        "distributor");
    for (const char *year : { "202301", "202401" })
        exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, "
                            "peri_ord_flag) values ('P1', '%1', '2024-01-05', 'B001', '1')")
                 .arg(QLatin1String(year)),
            "catalogue");
    exec(QStringLiteral("insert into lib_worker (wkr_no, wkr_name) values ('W01', '签收员')"), "worker");
    must(LIB_DB_BeginTrans() == 0, "begin");
    for (int from = 0; from < g_items; from += kBatchRows) {
        QStringList marc, idx, detl, subs, places, vols, items;
        for (int i = from; i < std::min(g_items, from + kBatchRows); ++i) {
            const QString rec = QString::number(i + 1).rightJustified(10, u'0');
            const QString no = QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0'));
            const QString title = QStringLiteral("交接期刊%1号").arg(i, 6, 10, QLatin1Char('0'));
            const QString year = yearOf(i), place = placeOf(i);
            marc << QStringLiteral("(%1,'C','11','3','chi','CN',%2,'1000-0000','期刊出版社','2024')")
                        .arg(q(rec), q(title));
            idx << QStringLiteral("(%1,'02','200a',%2)").arg(q(rec), q(title));
            detl << QStringLiteral("('P1',%1,%2,%3,3,'1','1','0','01','001','f','1',12,%2)")
                        .arg(q(year), q(no), q(rec));
            subs << QStringLiteral("('P1',%1,%2,'L1',3,'1')").arg(q(year), q(no));
            places << QStringLiteral("('P1',%1,%2,'L1',%3,3,%4)")
                          .arg(q(year), q(no), q(place), q(QStringLiteral("SL-%1").arg(i)));
            for (int k = 0; k < kIssuesPerItem; ++k) {
                const QString id = QString::number(i * kIssuesPerItem + k + 1).rightJustified(10, u'0');
                vols << QStringLiteral(
                    "(%1,'P1',%2,%3,'5','%4','%5','001','2024-01-01','2024-01-20',%4,'0','0')")
                            .arg(q(id), q(year), q(no))
                            .arg(k + 1)
                            .arg(100 + k);
                const bool waiting = k + 1 == kIssuesPerItem;
                for (int c = 1; c <= kCopiesPerIssue; ++c)
                    items << QStringLiteral("(%1,'L1',%2,%3,'%4','2024-0%5-02 10:00:00','W01',%6)")
                                 .arg(q(id), q(place))
                                 .arg(c)
                                 .arg(waiting ? QStringLiteral("0") : QStringLiteral("1"))
                                 .arg(k + 1)
                                 .arg(waiting ? QStringLiteral("NULL")
                                              : QStringLiteral("'2024-0%1-15'").arg(k + 1));
            }
        }
        exec(QStringLiteral("insert into marc (marc_rec_no,marc_type,doc_type_code,marc_use_flag,lang_code,"
                            "country_code,m_title,m_isbn,m_publisher,m_pub_year) values ")
                + marc.join(u','),
            "records");
        exec(QStringLiteral(
                 "insert into marc_idx (marc_rec_no,marc_idx_grp,marc_data_code,marc_idx_cont) values ")
                + idx.join(u','),
            "index rows");
        exec(QStringLiteral(
                 "insert into m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,peri_ord_qty,"
                 "ord_flag,new_ord_flag,end_ord_flag,get_mode_code,carrier_code,publ_freq,aslack_ysno,"
                 "qty_of_year,fmt_asord_no) values ")
                + detl.join(u','),
            "order items");
        exec(
            QStringLiteral(
                "insert into m_sub_ord_lst (publ_code,peri_ord_year,asord_no,location,sub_peri_qty,chk_stat) "
                "values ")
                + subs.join(u','),
            "subscribers");
        exec(QStringLiteral(
                 "insert into m_peri_ord_dist_lst (publ_code,peri_ord_year,asord_no,location,dist_loca,"
                 "dist_qty,label) values ")
                + places.join(u','),
            "places");
        exec(QStringLiteral(
                 "insert into m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_vol,cover_issue,"
                 "cover_issue_total,carrier_code,expect_date,aslack_date,peri_no,finish_flag,peri_type) "
                 "values ")
                + vols.join(u','),
            "issues");
        exec(QStringLiteral(
                 "insert into m_peri_item (peri_id,location,dis_location,item_no,item_stat,chk_date,wkr_no,"
                 "conn_date) values ")
                + items.join(u','),
            "copies");
    }
    must(LIB_DB_Commit() == 0, "commit");
}

void report(const char *engine, const char *what, Spread &s, double limit)
{
    const double median = s.median(), slowest = s.slowest();
    std::printf("%-10s %-48s median %7.1f ms, slowest %7.1f ms (limit %.0f ms) %s\n", engine, what, median,
        slowest, limit, median < limit ? "ok" : "OVER");
    std::fflush(stdout);
}

TransSearchArgs placeAndYear(int tab)
{
    TransSearchArgs a;
    a.Tab = tab;
    a.DisLocation = QStringLiteral("D01");
    a.Year = QStringLiteral("2024");
    return a;
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const auto connect = [&] {
        must(LIB_DB_ConnectTo(s) == 0, engine);
        must(LIB_InitBaseData() == 0, "base data");
        must(intInitMarcIdxPara() == 0, "index parameters");
        subProbeMarcStorage();
    };
    connect();
    QElapsedTimer t;
    t.start();
    benchFillUnsynced(s, connect, fill);
    std::printf("%-10s %d sent items, %d issues, %d copies filled in %.1f s\n", engine, g_items,
        g_items * kIssuesPerItem, g_items * kIssuesPerItem * kCopiesPerIssue, msSince(t) / 1000);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    g_intChkSearchPathCnt = 0;

    Spread lists;
    for (int r = 0; r < kRuns; ++r) {
        DbResult places, workers;
        QElapsedTimer one;
        one.start();
        must(intLoadTransPlaces(places) == 0 && intLoadTransWorkers(workers) == 0, "option lists");
        lists.add(msSince(one));
        if (places.rowCount != kPlaces || workers.rowCount != 1)
            qFatal("%d places and %d workers listed", places.rowCount, workers.rowCount);
    }
    report(engine, "places and workers of the copies", lists, 500);

    const int expectedRows = g_items / 2 / kPlaces; // the waiting issue of each item at the place
    DbResult waiting;
    for (int tab : { int(kTransWaiting), int(kTransHanded) }) {
        Spread search;
        for (int r = 0; r < kRuns; ++r) {
            DbResult rows;
            QElapsedTimer one;
            one.start();
            const TransSearchStatus status = enmSearchTrans(placeAndYear(tab), rows);
            if (status != TransSearchStatus::Found)
                qFatal("search: status %d, %s %s", int(status), qPrintable(g_strErrDesc), qPrintable(g_strSQL));
            search.add(msSince(one));
            const int want = tab == kTransWaiting ? expectedRows : expectedRows * (kIssuesPerItem - 1);
            if (rows.rowCount != want)
                qFatal("%d rows found, %d expected", rows.rowCount, want);
            if (tab == kTransWaiting)
                waiting = rows;
        }
        report(engine,
            tab == kTransWaiting ? "search of one place and year, waiting copies"
                                 : "search of one place and year, handed over",
            search, 500);
    }

    QVector<TransRow> rows;
    int copies = 0;
    for (int r = 0; r < waiting.rowCount && copies < kCopiesHandedOver; ++r) {
        const QStringList g = LIB_TransGridRow(waiting, r);
        TransRow row;
        row.PeriId = g[kTransPeriId];
        row.Location = g[kTransLoca];
        row.DisLocation = g[kTransDisLoca];
        row.Copies = std::min(g[kTransCopies].toInt(), kCopiesHandedOver - copies);
        row.Cover = g[kTransCover];
        row.MarcNo = g[kTransMarcNo];
        row.AsordNo = g[kTransAsordNo];
        row.PublCode = g[kTransPublCode];
        row.OrdYear = g[kTransOrdYear];
        copies += row.Copies;
        rows << row;
    }
    Spread handover;
    for (int r = 0; r < kRuns; ++r) {
        TransOutcome out;
        QElapsedTimer one;
        one.start();
        must(intMoveTransCopies(rows, false, out) == 0, "handover");
        handover.add(msSince(one));
        if (out.Moved != copies)
            qFatal("%d copies handed over, %d expected", out.Moved, copies);
        TransOutcome back;
        must(intMoveTransCopies(rows, true, back) == 0 && back.Moved == copies, "take-back");
    }
    const QByteArray what = QStringLiteral("hand over %1 copies in one command").arg(copies).toUtf8();
    report(engine, what.constData(), handover, 2000);
    LIB_DB_Close();
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        g_items = std::max(200, QString::fromLocal8Bit(argv[1]).toInt());
    g_strUserNo = QStringLiteral("B001");
    benchOnEachEngine(QStringLiteral("handover_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings); });
    return 0;
}
