// Pasting order items through the order workspace on real volumes: 1,000 items, each with
// three subscribers, two fund lines per subscriber and a distribution place, copied from one
// catalogue and pasted into a year's catalogue of 20,000 items shown in "订购明细" (every item
// carried in a transaction of its own, read back and appended to the list). Measured on
// SQLite (a file in /tmp) and, when SERIALS_PG_HOST and SERIALS_PG_PORT are set, on
// PostgreSQL. Arguments: items to paste and items of the target catalogue (default 1000 20000).

#include "BenchEngines.h"
#include "BenchTiming.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/DataForm.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcStore.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
#include "platform/Database.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace {

using namespace benchtiming;

// Fills a scratch database per engine with a source and a target catalogue, then times how long
// the workspace takes to paste the source's rows into the target. main sets the two sizes and the
// user number, and benchOnEachEngine calls run with the settings of an engine. run connects,
// fills, loads the code tables and opens the workspace, in that order, so that the filled rows
// exist before anything is loaded from them. Source items are numbered S-n and target items T-n,
// which lets run delete just the pasted ones and start the next round from the same target.
constexpr int kBatchRows = 500;
constexpr int kSubscribers = 3;
constexpr int kRuns = 3;

// Set by main before an engine runs; run compares the clipboard and the list with these numbers
// exactly.
int g_pasted = 1000, g_target = 20000;

// Items "<prefix>-1".. of a catalogue with their records numbered from firstRecord; with
// lines, each gets its subscribers with fund lines and places.
void fillCatalogue(
    const QString &publ, const QString &batch, const QString &prefix, int n, int firstRecord, bool lines)
{
    exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, "
                        "peri_ord_flag) values ('%1', '%2', '2024-01-05', 'B001', '0')")
             .arg(publ, batch),
        "catalogue");
    // One insert carries up to 500 items, and qMin cuts the last batch: n = 1200 gives items 0 to
    // 499, 500 to 999 and 1000 to 1199. With lines, a full batch brings 1500 subscribers, 3000
    // fund lines and 1500 places.
    for (int start = 0; start < n; start += kBatchRows) {
        QStringList records, items, subs, funds, places;
        for (int i = start; i < qMin(n, start + kBatchRows); ++i) {
            // Padded to ten digits, so record 1 becomes 0000000001. Items refer to their record by
            // this same text.
            const QString rec = QString::number(firstRecord + i).rightJustified(10, u'0');
            const QString no = prefix + u'-' + QString::number(i + 1);
            records << QStringLiteral(
                "('%1','C','11','0','图书馆学刊第%2号','%3-0001','某某出版社','2024','CN','chi')")
                           .arg(rec)
                           .arg(i, 6, 10, QLatin1Char('0'))
                           .arg(1000 + i % 9000);
            // The quantity 6 agrees with the source's three subscribers of 2 copies each.
            // new_ord_flag is 1 for i = 4, 9, 14 and so on, one item in five, and 0 for the
            // others.
            items << QStringLiteral(
                "('%1','%2','%3','001','01','%4','0001',10,120,0,0,6,'B001','0','%5','M','0','%3','0')")
                         .arg(publ, batch, no, rec)
                         .arg(i % 5 == 4 ? 1 : 0);
            if (!lines)
                continue;
            for (int s = 1; s <= kSubscribers; ++s) {
                // The tuple is left open after the four key columns, so that subscriber, fund
                // lines and places share one key and close it with their own values.
                const QString head = QStringLiteral("('%1','%2','%3','L%4'").arg(publ, batch, no).arg(s);
                subs << head + QStringLiteral(",'2024',2,'1','')");
                // Two fund lines of one copy each add up to the subscriber's quantity of 2.
                funds << head + QStringLiteral(",'F1',1,120,'','1')")
                      << head + QStringLiteral(",'F2',1,120,'','1')");
                // One arg call replaces both marks: s = 2 gives D2 and 架2.
                places << head + QStringLiteral(",'D%1',2,'架%1')").arg(s);
            }
        }
        exec(
            QStringLiteral("insert into marc (marc_rec_no, marc_type, doc_type_code, marc_use_flag, m_title, "
                           "m_isbn, m_publisher, m_pub_year, country_code, lang_code) values ")
                + records.join(u','),
            "records");
        exec(QStringLiteral(
                 "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, carrier_code, "
                 "get_mode_code, marc_rec_no, money_code, peri_price, peri_total_price, fore_price, "
                 "fore_total_price, peri_ord_qty, resp_wkr, ord_flag, new_ord_flag, publ_freq, "
                 "peri_type, fmt_asord_no, end_ord_flag) values ")
                + items.join(u','),
            "items");
        // Without lines the lists are empty, and an insert with nothing after "values" is not
        // valid SQL.
        if (!lines)
            continue;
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

void fill()
{
    exec(QStringLiteral("insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')"),
        "publisher");
    exec(QStringLiteral("insert into publish_sort (publ_code, oper_type, sequence) values ('P1', '1', 0)"),
        "order");
    exec(QStringLiteral("insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values "
                        "('F1', '中央经费', '1'), ('F2', '自筹经费', '1')"),
        "fund sources");
    // One transaction spans both catalogues, which saves a commit for each batch insert.
    must(LIB_DB_BeginTrans() == 0, "begin");
    fillCatalogue(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("S"), g_pasted, 1, true);
    // Record numbers go on where the source stopped: with 1000 source items the target starts at
    // 1001, so no number is inserted into marc twice.
    fillCatalogue(
        QStringLiteral("P1"), QStringLiteral("202501"), QStringLiteral("T"), g_target, 1 + g_pasted, false);
    must(LIB_DB_Commit() == 0, "commit");
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    // A lambda because it is needed twice: called directly below, and passed to benchFillUnsynced
    // together with the fill.
    const auto connect = [&] {
        must(LIB_DB_ConnectTo(s) == 0, engine);
        must(LIB_InitBaseData() == 0, "base data");
        subProbeMarcStorage();
    };
    connect();
    QElapsedTimer t;
    t.start();
    benchFillUnsynced(s, connect, fill);
    const double fillSec = msSince(t) / 1000;
    must(intInitQKBaseData() == 0, "code tables");

    auto *w = new frmOrdManager;
    must(w->intLoad() == 0, "workspace");
    w->resize(1280, 800);
    w->show();
    QCoreApplication::processEvents();
    const QString publ = QStringLiteral("P1");

    Spread paste;
    int shown = 0;
    for (int i = 0; i < kRuns; ++i) {
        // the source's rows marked and copied, the target opened: not timed
        const DataFormInfo doc = w->subShowDataForm(
            QStringLiteral("OrderMain"), QStringLiteral("订购明细"), 2, QString(), false, true);
        // Source and target are opened in turn in the same document, so the rows have to be on the
        // clipboard before the target replaces them.
        must(w->intShowOrdCata(doc, publ, QStringLiteral("202401")) == 0, "source");
        w->subRefreshCommand(doc, false);
        auto *list = dynamic_cast<frmOrdList *>(doc.DocForm.get());
        must(list != nullptr, "order list");
        list->setMultiSelected(true);
        // Grid rows count from 1, so maxRows itself is included.
        for (int r = 1; r <= list->spdBookInfo->maxRows(); ++r)
            list->spdBookInfo->setRowSelected(r, true);
        w->subDetlCopy();
        must(w->rowClipboard().upperBound() == g_pasted, "clipboard");
        must(w->intShowOrdCata(doc, publ, QStringLiteral("202501")) == 0, "target");
        w->subRefreshCommand(doc, false);
        // Events left over from opening the target are handled here, otherwise the paste would be
        // charged for them.
        QCoreApplication::processEvents();

        t.restart();
        w->subDetlPaste();
        // Inside the timed stretch on purpose: the events that the paste posted, such as repaints,
        // belong to its cost.
        QCoreApplication::processEvents();
        paste.add(msSince(t));
        shown = list->ItemCount();
        if (shown != g_target + g_pasted)
            fprintf(stderr, "shown %d of %d\n", shown, g_target + g_pasted);
        // By default 20,000 + 1,000 = 21,000 rows. A paste that dropped or repeated an item ends
        // the measurement here instead of giving a wrong figure.
        must(shown == g_target + g_pasted, "every item pasted and shown");

        // the pasted items go again for the next run
        for (const char *table :
            { "m_peri_ord_dist_lst", "m_peri_sub_fund_out", "m_sub_ord_lst", "m_peri_ord_detl" })
            exec(QStringLiteral(
                     "delete from %1 where publ_code='P1' and peri_ord_year='202501' and asord_no like 'S-%'")
                     .arg(QLatin1String(table)),
                "clean up");
    }
    printf("%-10s %d items with %d subscribers each and a catalogue of %d items filled in %.1f s\n", engine,
        g_pasted, kSubscribers, g_target, fillSec);
    // The rate comes from the median: 1000 items in 500 ms are 1000 / 0.5 = 2000 items/s.
    printf("%-10s paste %d items into a catalogue of %d shown in 订购明细: median %.0f ms (%.0f items/s), "
           "slowest "
           "%.0f ms (%d runs)\n",
        engine, g_pasted, g_target, paste.median(), g_pasted / (paste.median() / 1000), paste.slowest(),
        kRuns);
    // The workspace goes before the connection object it worked with, and the global pointer is
    // cleared so that it does not dangle until the next engine connects.
    delete w;
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, which qMax raises to 1.
    if (argc > 1)
        g_pasted = qMax(1, atoi(argv[1]));
    if (argc > 2)
        g_target = qMax(1, atoi(argv[2]));
    g_strUserNo = QStringLiteral("B001");
    benchOnEachEngine(QStringLiteral("order_paste_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings); });
    return 0;
}
