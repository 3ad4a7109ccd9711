// The order workspace on real volumes: 40,000 order items with their catalogue records in
// two order catalogues of 20,000 each. Measures, on SQLite (a file in /tmp) and, when
// SERIALS_PG_HOST and SERIALS_PG_PORT are set, on PostgreSQL: opening one catalogue into
// "订购明细" as its tree node does (the query, the status texts, the order list filled, the
// first item current, the commands refreshed), the three parts of it on their own, and a
// catalogue read and shown in the group view by order state.

#include "BenchEngines.h"
#include "BenchTiming.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/DataForm.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/OrderListText.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcStore.h"
#include "ordering/OrderData.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
#include "platform/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace benchtiming;

// Has to stay a multiple of kBatchRows, because the inner loop of fillCatalogue runs to start +
// kBatchRows without stopping at the catalogue's end. With 20100 each catalogue would get 20500
// rows, and the record numbers of the first would run into those of the second.
constexpr int kPerCatalogue = 20000;
constexpr int kBatchRows = 500;
constexpr int kRuns = 5;

// Most titles go on as they are; one in twenty was renamed, ceased or dropped.
int periType(int i)
{
    // Item 19 gets 1 + 19 % 3 = 2, item 39 gets 1, item 59 gets 3, and so on in turn. All four
    // values 0 to 3 therefore occur in a catalogue, which the check for four groups in run relies
    // on.
    return i % 20 == 19 ? 1 + i % 3 : 0;
}

// Writes one catalogue head and its items, each with a record of its own. Callers must pass ranges
// of record numbers that do not overlap, and texts without quotes, since publ and batch are pasted
// into the SQL as they are.
void fillCatalogue(const QString &publ, const QString &batch, int firstRecord)
{
    exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, "
                        "peri_ord_flag) values ('%1', '%2', '2024-01-05', 'B001', '0')")
             .arg(publ, batch),
        "catalogue");
    // One statement carries 500 rows, so a catalogue takes 40 inserts into each of the two tables
    // instead of 20,000.
    for (int start = 0; start < kPerCatalogue; start += kBatchRows) {
        QStringList records, items;
        for (int i = start; i < start + kBatchRows; ++i) {
            // The same padded string goes into the record and into the item, which is what joins
            // the two: firstRecord 20001 with i = 0 gives 0000020001 in both.
            const QString rec = QString::number(firstRecord + i).rightJustified(10, u'0');
            // Unique within a catalogue: i = 0 gives 1-1, i = 1000 gives 2-1 and i = 19999 gives
            // 20-1000.
            const QString no = QStringLiteral("%1-%2").arg(1 + i / 1000).arg(i % 1000 + 1);
            // Title and number depend on i alone, so both catalogues hold the same titles under
            // different record numbers.
            records << QStringLiteral(
                "('%1','C','11','0','图书馆学刊第%2号','%3-%4','某某出版社','2024','CN','chi')")
                           .arg(rec)
                           .arg(i, 6, 10, QLatin1Char('0'))
                           .arg(1000 + i % 9000)
                           .arg(i % 10000, 4, 10, QLatin1Char('0'));
            // The four-string arg fills %1 to %4 in one go, and the later calls each take the
            // lowest marker left. %3 stands twice, so asord_no and fmt_asord_no are equal.
            // ord_flag cycles through 0 to 3, and every fifth item has new_ord_flag 1.
            items << QStringLiteral(
                "('%1','%2','%3','001','01','%4','0001',10,120,0,0,1,'B001','%5','%6','M','%7','%3','1')")
                         .arg(publ, batch, no, rec)
                         .arg(i % 4)
                         .arg(i % 5 == 4 ? 1 : 0)
                         .arg(periType(i));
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
    }
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    must(LIB_DB_ConnectTo(s) == 0, engine);
    must(LIB_InitBaseData() == 0, "base data");
    subProbeMarcStorage();
    exec(QStringLiteral("insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')"),
        "publisher");
    exec(QStringLiteral("insert into publish_sort (publ_code, oper_type, sequence) values ('P1', '1', 0)"),
        "order");
    QElapsedTimer t;
    t.start();
    // One transaction spans both catalogues, so the engine commits once and not after each of the
    // batches.
    must(LIB_DB_BeginTrans() == 0, "begin");
    fillCatalogue(QStringLiteral("P1"), QStringLiteral("202401"), 1);
    // Starts at 20001, right after the last record number of the first catalogue.
    fillCatalogue(QStringLiteral("P1"), QStringLiteral("202402"), 1 + kPerCatalogue);
    must(LIB_DB_Commit() == 0, "commit");
    // The bulk load leaves PostgreSQL's planner statistics behind the real row counts, and the
    // timed queries could be planned on wrong estimates. This step counts in the fill time, which
    // is taken after it.
    if (g_objOraDB->engine() == platform::Engine::PostgreSQL)
        exec(QStringLiteral("analyze"), "analyze");
    const double fillSec = msSince(t) / 1000;
    must(intInitQKBaseData() == 0, "code tables");

    auto *w = new frmOrdManager;
    must(w->intLoad() == 0, "workspace");
    w->resize(1280, 800);
    w->show();
    // Handles the events of the first show now, so that they do not fall into the first timed run.
    QCoreApplication::processEvents();

    Spread open, query, status, insert, grouped;
    int rows = 0;
    for (int i = 0; i < kRuns; ++i) {
        // as the order-catalogue tree's node click does it
        t.restart();
        // The clock covers everything from here to the end of processEvents, so drawing that is
        // already pending counts as part of opening.
        const DataFormInfo doc = w->subShowDataForm(
            QStringLiteral("OrderMain"), QStringLiteral("订购明细"), 2, QString(), false, true);
        // Even runs open 202401 and odd runs 202402, so each run replaces the catalogue opened by
        // the one before.
        must(w->intShowOrdCata(
                 doc, QStringLiteral("P1"), i % 2 ? QStringLiteral("202402") : QStringLiteral("202401"))
                == 0,
            "open");
        w->subRefreshCommand(doc, false);
        QCoreApplication::processEvents();
        open.add(msSince(t));
        rows = doc.DocForm->ItemCount();

        // The parts are timed on a result and a list of their own, apart from the workspace, and
        // for 202401 in each run. Their sum is less than the whole, which also covers the form,
        // the commands and the events.
        DbResult r;
        t.restart();
        must(intSelectOrdCataItems(QStringLiteral("P1"), QStringLiteral("202401"), r) == 0, "query");
        query.add(msSince(t));
        t.restart();
        // Works on the rows just read, so it stands between the query and InsertData, which takes
        // the same result.
        subTransStatus(r);
        status.add(msSince(t));
        frmOrdList list;
        list.setFormType(2);
        t.restart();
        list.InsertData(r, true, 0);
        insert.add(msSince(t));

        // read and shown in the group view by order state
        frmOrdList byState;
        // Grouping is set up before the clock starts and before any rows go in. The figure
        // therefore holds the query, the status texts and the insertion into a list that is
        // already grouped.
        byState.setFormType(2);
        byState.setGroupByKey(QStringLiteral("PeriType"));
        byState.setGroupMode(true);
        t.restart();
        DbResult g;
        must(intSelectOrdCataItems(QStringLiteral("P1"), QStringLiteral("202402"), g) == 0, "query");
        subTransStatus(g);
        byState.InsertData(g, true, 0);
        grouped.add(msSince(t));
        must(byState.ItemCount() == kPerCatalogue && byState.m_udtGroups.upperBound() == 4, "four groups");
    }
    printf("%-10s %d order items with records filled in %.1f s\n", engine, 2 * kPerCatalogue, fillSec);
    printf("%-10s open a catalogue of %d items into 订购明细: median %.0f ms, slowest %.0f ms (%d runs)\n",
        engine, rows, open.median(), open.slowest(), kRuns);
    printf("%-10s   of which query %.0f ms, status texts %.0f ms, InsertData %.0f ms (medians)\n", engine,
        query.median(), status.median(), insert.median());
    printf("%-10s read %d items and show them in the group view by order state (4 groups): median %.0f ms, "
           "slowest %.0f ms (%d runs)\n",
        engine, kPerCatalogue, grouped.median(), grouped.slowest(), kRuns);
    // The workspace goes before the connection it was working on. Clearing the pointer afterwards
    // keeps the next engine's run from meeting a deleted object.
    delete w;
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt chooses its platform plugin while QApplication is constructed, so this must come first.
    // No display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_strUserNo = QStringLiteral("B001");
    benchOnEachEngine(QStringLiteral("order_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings); });
    return 0;
}
