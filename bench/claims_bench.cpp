// The claims window on a library's year: 5,000 order lines (or the number given as the first
// argument) of two suppliers with their records, one subscriber of four copies each, 100,000
// expected issues (twenty a line) and 300,000 copies (four for each of the first fifteen
// issues of a line), a claim already made for one missing issue of a line in ten. Measures
// the late-issue search over all suppliers of the year for the issues due (show type 0) and
// for every missing issue (show type 1), as the data function returns its rows and as the
// window fills its grid, and recording 500 claims in one transaction; the median and slowest
// of 10 runs each, limit 1 s, on SQLite (a file in /tmp) and each PostgreSQL server that
// BenchEngines.h finds; each database is filled before the timing starts.

#include "BenchEngines.h"
#include "BenchTiming.h"
#include <QSqlError> // before the database header, which needs it complete

#include "claims/ClaimsData.h"
#include "claims/frmNewAskLack.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QStringList>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr int kBatchRows = 250;
constexpr int kIssuesPerLine = 20;
constexpr int kIssuesIn = 15;
constexpr int kCopies = 4;
constexpr int kRuns = 10;
constexpr int kClaims = 500;
int g_lines = 5000;

QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

QString asordNo(int i)
{
    return QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0'));
}

QString publOf(int i)
{
    return i % 2 ? QStringLiteral("P2") : QStringLiteral("P1");
}

QString day(int offset)
{
    return QDate::fromString(LIB_GetEnv(1).toString(), QStringLiteral("yyyy-MM-dd"))
        .addDays(offset)
        .toString(QStringLiteral("yyyy-MM-dd"));
}

void fill()
{
    for (const char *sql : { "insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')",
             "insert into publish_busi (publ_code, publ_name) values ('P2', '中图公司')",
             "insert into publish_sort (publ_code, oper_type, sequence) values ('P1', '1', 0)",
             "insert into publish_sort (publ_code, oper_type, sequence) values ('P2', '1', 1)",
             "insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) "
             "values "
             "('P1', '202401', '2024-01-05', 'B001', '1')",
             "insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) "
             "values "
             "('P2', '202401', '2024-01-05', 'B001', '1')" })
        exec(QString::fromUtf8(sql), "code rows");
    const QString past = day(-40), recent = day(-5), future = day(30);
    must(LIB_DB_BeginTrans() == 0, "begin");
    int id = 0;
    for (int from = 0; from < g_lines; from += kBatchRows) {
        QStringList marc, detl, subs, places, vols, items, claims;
        for (int i = from; i < std::min(g_lines, from + kBatchRows); ++i) {
            const QString rec = QString::number(i + 1).rightJustified(10, u'0');
            const QString no = asordNo(i), publ = publOf(i);
            marc << QStringLiteral("(%1,'C','11','3','chi','CN',%2,'1000-0000','期刊出版社','2024')")
                        .arg(q(rec), q(QStringLiteral("期刊题名%1号").arg(i)));
            detl << QStringLiteral("(%1,'202401',%2,%3,4,'1','1','0','01','001','f','1',12,10,15,20,18.5)")
                        .arg(q(publ), q(no), q(rec));
            subs << QStringLiteral("(%1,'202401',%2,'L1',%3,'1')").arg(q(publ), q(no)).arg(kCopies);
            places << QStringLiteral("(%1,'202401',%2,'L1','D1',4,%3)")
                          .arg(q(publ), q(no), q(QStringLiteral("A-%1").arg(i)));
            for (int k = 1; k <= kIssuesPerLine; ++k) {
                const QString peri = QString::number(++id).rightJustified(10, u'0');
                // the last two issues of a line are not yet due for a claim
                vols << QStringLiteral("(%1,%2,'202401',%3,'5','%4','001','2024-01-01',%5,'2024',%4,'0','0')")
                            .arg(q(peri), q(publ), q(no))
                            .arg(k)
                            .arg(q(k > kIssuesPerLine - 2 ? future : past));
                for (int c = 1; k <= kIssuesIn && c <= kCopies; ++c)
                    items << QStringLiteral("(%1,'L1','D1',%2,'0')").arg(q(peri)).arg(c);
                if (k == kIssuesIn + 1 && i % 10 == 0)
                    claims << QStringLiteral("(%1,'L1',%2,1,'B001')").arg(q(peri), q(recent));
            }
        }
        exec(QStringLiteral("insert into marc (marc_rec_no,marc_type,doc_type_code,marc_use_flag,lang_code,"
                            "country_code,m_title,m_isbn,m_publisher,m_pub_year) values ")
                + marc.join(u','),
            "records");
        exec(QStringLiteral(
                 "insert into m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,peri_ord_qty,"
                 "ord_flag,new_ord_flag,end_ord_flag,get_mode_code,carrier_code,publ_freq,aslack_ysno,"
                 "qty_of_year,days_of_aslack,aslack_second,aslack_third,peri_price) values ")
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
                 "carrier_code,expect_date,aslack_date,publ_year,peri_no,finish_flag,peri_type) values ")
                + vols.join(u','),
            "issues");
        exec(QStringLiteral(
                 "insert into m_peri_item (peri_id,location,dis_location,item_no,item_stat) values ")
                + items.join(u','),
            "copies");
        if (!claims.isEmpty())
            exec(
                QStringLiteral(
                    "insert into m_aslack_rec (peri_id,location,aslack_detl_date,aslack_detl_qty,aslack_wkr) "
                    "values ")
                    + claims.join(u','),
                "claims");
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
    std::printf("%-10s %d order lines, %d expected issues, %d copies filled in %.1f s\n", engine, g_lines,
        g_lines * kIssuesPerLine, g_lines * kIssuesIn * kCopies, msSince(t) / 1000);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    g_udtChkSearchPath[0] = { QStringLiteral("02"), QStringLiteral("刊名"), 0 };
    g_intChkSearchPathCnt = 1;

    // the missing issues: 5 a line; due: 3 a line less the lines claimed 5 days ago
    const int missing = g_lines * (kIssuesPerLine - kIssuesIn);
    const int due = g_lines * 3 - (g_lines + 9) / 10;
    const struct
    {
        const char *what;
        int type;
        int expected;
    } searches[] = { { "due for a claim (show type 0), data", kShowDue, due },
        { "every missing issue (show type 1), data", kShowMissing, missing } };
    for (const auto &c : searches) {
        LackSearchArgs args;
        args.ShowType = c.type;
        args.Year = QStringLiteral("2024");
        args.Today = LIB_GetEnv(1).toString();
        Spread spread;
        for (int r = 0; r < kRuns; ++r) {
            QVector<LackRow> rows;
            QElapsedTimer one;
            one.start();
            must(intSearchLack(args, rows) == 0, c.what);
            spread.add(msSince(one));
            if (rows.size() != c.expected)
                qFatal("%s: %d rows, %d expected", c.what, int(rows.size()), c.expected);
        }
        report(engine, c.what, spread, 1000);
    }

    platform::MessageBoxAnswerer boxes;
    auto *w = new frmNewAskLack;
    must(w->intLoad() == 0, "window");
    w->resize(1200, 760);
    w->show();
    QCoreApplication::processEvents();
    w->cmbYear->setCurrentIndex(1);
    for (const auto &c : searches) {
        Spread spread;
        for (int r = 0; r < kRuns; ++r) {
            w->optShowType_Click(c.type);
            QElapsedTimer one;
            one.start();
            w->optShowType[c.type]->setChecked(true);
            w->cmdSearch_Click();
            w->spdDetail->repaint();
            QCoreApplication::processEvents();
            spread.add(msSince(one));
            if (w->spdDetail->maxRows() != c.expected)
                qFatal("window %s: %d rows, %d expected", c.what, w->spdDetail->maxRows(), c.expected);
        }
        report(engine,
            c.type == kShowDue ? "due for a claim, grid filled" : "every missing issue, grid filled", spread,
            1000);
    }
    delete w;

    // 500 claims of the missing issues, each run in its own transaction, then taken away
    Spread record;
    for (int r = 0; r < kRuns; ++r) {
        QVector<ClaimEntry> entries;
        for (int i = 0; i < kClaims; ++i) {
            const int line = (r * kClaims + i) % g_lines;
            ClaimEntry e;
            e.PeriId = QString::number(line * kIssuesPerLine + kIssuesIn + 2).rightJustified(10, u'0');
            e.Location = QStringLiteral("L1");
            e.Date = LIB_GetEnv(1).toString();
            e.Worker = QStringLiteral("B001");
            e.Qty = kCopies;
            e.Remark = QStringLiteral("第%1次").arg(r);
            entries << e;
        }
        QElapsedTimer one;
        one.start();
        must(intRecordClaims(entries) == 0, "claims");
        record.add(msSince(one));
    }
    report(engine, "record 500 claims in one transaction", record, 1000);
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
        g_lines = std::max(100, QString::fromLocal8Bit(argv[1]).toInt());
    g_strUserNo = QStringLiteral("B001");
    benchOnEachEngine(QStringLiteral("claims_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings); });
    return 0;
}
