// The printed order list of a year's catalogue: 20,000 order items (or the number given as
// the first argument) with their records, a quarter of them under check-in over 20 expected
// issues each (100,000 for the full size), most of those issues with their copies. Measures
// the list's query and its print table with the check-in state column, then the print
// workbench opened on it until its first preview page is painted; on SQLite (a file in
// /tmp) and on each PostgreSQL server that BenchEngines.h finds. Each engine's database is
// filled before the timing starts.

#include "BenchEngines.h"
#include "BenchTiming.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "ordering/OrdPrintList.h"
#include "platform/Database.h"
#include "platform/PrintEngine.h"
#include "platform/PrintPreview.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStringList>

#include <cstdio>

namespace {

using namespace benchtiming;

// Bounds the order items taken in one round, and also the copies written by one statement.
constexpr int kBatchRows = 500;
constexpr int kIssues = 20;
int g_items = 20000;

// Both parts are padded with zeros, so the numbers sort as text in item order: i = 0 gives
// 01-0001, i = 1000 gives 02-0001 and i = 19999 gives 20-1000.
QString no(int i)
{
    return QStringLiteral("%1-%2").arg(1 + i / 1000, 2, 10, QChar(u'0')).arg(i % 1000 + 1, 4, 10, QChar(u'0'));
}

// Every fourth item is under check-in; of its issues all but the last have their 2 copies.
void fillCatalogue()
{
    exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, "
                        "peri_ord_flag) values ('P1', '202401', '2024-01-05', 'B001', '1')"),
        "catalogue");
    // Counts on across the batches. Starting again in each batch would repeat peri_id values and
    // mix up the copies of different issues.
    int issueId = 0;
    for (int start = 0; start < g_items; start += kBatchRows) {
        QStringList records, lines, issues, copies, places;
        for (int i = start; i < qMin(g_items, start + kBatchRows); ++i) {
            const QString rec = QString::number(i + 1).rightJustified(10, u'0');
            // True for items 3, 7, 11 and so on, which makes g_items / 4 of them, rounded down.
            // The check at the end of run counts on exactly this number.
            const bool checkIn = i % 4 == 3;
            records << QStringLiteral("('%1','C','11','0','中国图书馆学报%2','1000-%3','出版社','2024','CN','chi')")
                           .arg(rec, no(i), QString::number(1000 + i % 9000));
            // %1 stands three times: in both order numbers and in the remark. An item under
            // check-in has ord_flag 2, the others 0 or 1 by turns of i. The numbers are made
            // strings first because the arg that fills several markers at once takes strings only.
            lines << QStringLiteral("('P1','202401','%1','%1','%2','001','01','0001',12.5,150,0,0,2,'%3','%4','M',"
                                    "'0','备注%1')")
                         .arg(no(i), rec, checkIn ? QStringLiteral("2") : QString::number(i % 2),
                             QString::number(i % 5 == 0 ? 0 : 1));
            // One place takes the whole ordered quantity of 2. Only items under check-in carry a
            // label.
            places << QStringLiteral("('P1','202401','%1','L1','D1',2,'%2')").arg(no(i), checkIn ? "A-1" : "");
            // checkIn is part of the loop condition, so other items get no issues and no copies.
            for (int k = 0; checkIn && k < kIssues; ++k) {
                const QString id = QString::number(++issueId).rightJustified(10, u'0');
                issues << QStringLiteral("('%1','P1','202401','%2','%3',%4,'0','0')")
                              .arg(id, no(i), QString::number(k + 1), QString::number(k + 1));
                // k + 1 < kIssues leaves out the last issue. Each item under check-in so gets 19 *
                // 2 = 38 copies, which is 190,000 for 20,000 items.
                for (int c = 1; k + 1 < kIssues && c <= 2; ++c)
                    copies << QStringLiteral("('%1','L1','D1',%2,'0')").arg(id).arg(c);
            }
        }
        exec(QStringLiteral("insert into marc (marc_rec_no, marc_type, doc_type_code, marc_use_flag, m_title, "
                            "m_isbn, m_publisher, m_pub_year, country_code, lang_code) values ")
                + records.join(u','),
            "records");
        exec(QStringLiteral("insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, fmt_asord_no, "
                            "marc_rec_no, carrier_code, get_mode_code, money_code, peri_price, "
                            "peri_total_price, fore_price, fore_total_price, peri_ord_qty, ord_flag, "
                            "new_ord_flag, publ_freq, peri_type, remark) values ")
                + lines.join(u','),
            "lines");
        exec(QStringLiteral("insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                            "dist_loca, dist_qty, label) values ")
                + places.join(u','),
            "places");
        // A short last batch may hold no item under check-in: with 502 items it has only 500 and
        // 501. The insert would then have an empty values list, which is not valid SQL.
        if (!issues.isEmpty())
            exec(QStringLiteral("insert into m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, "
                                "cover_issue_total, peri_no, finish_flag, peri_type) values ")
                    + issues.join(u','),
                "issues");
        // A full batch has 125 items under check-in and so 4750 copies, written as nine statements
        // of 500 and one of 250. Without copies the loop does not run.
        for (qsizetype at = 0; at < copies.size(); at += kBatchRows)
            exec(QStringLiteral("insert into m_peri_item (peri_id, location, dis_location, item_no, item_stat) "
                                "values ")
                    + copies.mid(at, kBatchRows).join(u','),
                "copies");
    }
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const auto connect = [&]() { must(LIB_DB_ConnectTo(s) == 0, engine); };
    connect();
    // The fill is over before the clock below starts, so none of the figures contains it.
    benchFillUnsynced(s, connect, [] {
        must(LIB_DB_BeginTrans() == 0, "begin");
        fillCatalogue();
        must(LIB_DB_Commit() == 0, "commit");
    });
    QElapsedTimer t;
    t.start();
    DbResult rows;
    OrdListTotals totals;
    // The table is built only when the rows were read, as && stops at the first failure. Both
    // steps fall into the table time.
    must(intReadOrdListRows(QStringLiteral("P1"), QStringLiteral("202401"), OrdListScope::Catalogue, QString(),
             rows)
                == 0
            && intFillOrdPrintTable(QStringLiteral("P1"), QStringLiteral("202401"), rows, totals) == 0,
        "print table");
    const double tableMs = msSince(t);
    auto *w = new frmFlexPrint;
    w->m_strApp = QStringLiteral("订购组织");
    w->m_iSimplePrint = 0;
    // Needs the totals that the print table step has just worked out, so it cannot move above it.
    const QStringList texts = ordListPageTexts(OrdListScope::Catalogue,
        { QStringLiteral("图书馆"), QStringLiteral("邮局发行"), QString(), QStringLiteral("202401"),
            QStringLiteral("2024-01-05"), QStringLiteral("B001") },
        totals);
    // Writes labels 0 to 6, so the list of texts must have at least seven entries.
    for (int i = 0; i < 7; ++i)
        w->lblInfo(i)->setText(texts[i]);
    w->show();
    QCoreApplication::processEvents();
    w->togglePreview();
    // repaint draws at once instead of leaving a paint event for later, so the first page is
    // finished when the total time is taken.
    w->preview()->repaint();
    // Read from the same start as the table time, which it therefore includes.
    const double totalMs = msSince(t);
    int inCheckIn = 0;
    // The print rows count from 1 up to and including g_lngPrintRows. Column 12 is the check-in
    // state, and its opening words mark the items under check-in. The count is made after the last
    // clock reading.
    for (int r = 1; r <= g_lngPrintRows; ++r)
        if (g_varPrintData.text(12, r).startsWith(QStringLiteral("开始签收")))
            ++inCheckIn;
    std::printf("%-10s order list of %d items (%d under check-in): table %.0f ms, workbench's first page "
                "%.0f ms in all (%d pages)\n",
        engine, g_items, inCheckIn, tableMs, totalMs, w->vpOrder().pageCount());
    // qFatal ends the process without flushing stdout, so the figures are pushed out before the
    // check.
    std::fflush(stdout);
    // For 20,000 items this wants 20,000 rows and titles and 5,000 items under check-in. A list
    // that lost rows or states would give times for less work.
    if (g_lngPrintRows != g_items || inCheckIn != g_items / 4 || totals.titles != g_items)
        qFatal("the list did not hold every item with its check-in state");
    w->close();
    // Objects given to deleteLater normally wait for an event loop to take control, and
    // processEvents does not delete them. Sending these events here lets them go while the
    // connection is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LIB_DB_Close();
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Text that is no number gives 0 and is raised to 4, the smallest size with an item under
    // check-in, namely i = 3.
    if (argc > 1)
        g_items = qMax(4, QString::fromLocal8Bit(argv[1]).toInt());
    g_strUserNo = QStringLiteral("B001");
    benchOnEachEngine(QStringLiteral("order_list_print_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings); });
    return 0;
}
