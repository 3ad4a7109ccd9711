// Opening a subscription catalogue of 20,000 entries in "征订明细" as its tree node does:
// the click on the node, through the query, the names, the list and the terms of the first
// entry, to the repainted window. Median and slowest of several runs, on each engine.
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
#include "ordering/OrderData.h"
#include "ordering/frmOrdAsordList.h"
#include "ordering/frmOrdAsordTree.h"
#include "ordering/frmOrdManager.h"
#include "platform/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace benchtiming;

// Must be a multiple of kBatchRows, because fillCatalogue writes a full batch on each pass: 20,000
// over 500 gives exactly 40 passes.
constexpr int kEntries = 20000;
constexpr int kBatchRows = 500;
// With seven runs alternating between two catalogues, the first is opened four times and the
// second three times.
constexpr int kRuns = 7;

// Fills one catalogue with kEntries entries and as many records, numbered from firstRecord.
// Callers must pass ranges that do not overlap: run gives 1 and 20001, so the two catalogues use
// records 1 to 20000 and 20001 to 40000.
void fillCatalogue(const QString &publ, const QString &batch, int firstRecord)
{
    exec(QStringLiteral(
             "insert into peri_asord_cata (publ_code, publ_year_month, asord_end_date, remark) values "
             "('%1', '%2', '2024-11-30', '')")
             .arg(publ, batch),
        "catalogue");
    // Each pass sends two multi-row inserts, one for the records and one for the entries that
    // refer to them, so a catalogue takes 80 such statements instead of 40,000.
    for (int start = 0; start < kEntries; start += kBatchRows) {
        QStringList records, entries;
        for (int i = start; i < start + kBatchRows; ++i) {
            const QString rec = QString::number(firstRecord + i).rightJustified(10, u'0');
            // Entry numbers stay unique within a catalogue: i = 0 gives 1-1, 999 gives 1-1000,
            // 1000 gives 2-1 and the last, 19999, gives 20-1000.
            const QString no = QStringLiteral("%1-%2").arg(1 + i / 1000).arg(i % 1000 + 1);
            // Title and ISSN come from i alone, so both catalogues carry the same ones and only
            // the record numbers differ. The two halves of the ISSN wrap at different points: i =
            // 12345 gives 4345-2345.
            records << QStringLiteral(
                "('%1','C','11','图书馆学刊第%2号','%3-%4','某某出版社','2024','CN','chi')")
                           .arg(rec)
                           .arg(i, 6, 10, QLatin1Char('0'))
                           .arg(1000 + i % 9000)
                           .arg(i % 10000, 4, 10, QLatin1Char('0'));
            entries << QStringLiteral("('%1','%2','%3','%4','0001',10,120,0,0,'','M','K1','001')")
                           .arg(publ, batch, no, rec);
        }
        // The records go in before the entries, so each entry names a record that is already
        // there.
        exec(QStringLiteral(
                 "insert into asord_marc (asord_marc_rec_no, marc_type, doc_type_code, m_title, m_isbn, "
                 "m_publisher, m_pub_year, country_code, lang_code) values ")
                + records.join(u','),
            "records");
        exec(QStringLiteral(
                 "insert into peri_asord_detl (publ_code, publ_year_month, asord_no, asord_marc_rec_no, "
                 "money_code, peri_price, peri_year_price, fore_price, fore_total_price, remark, "
                 "publ_freq, kind_no, carrier_code) values ")
                + entries.join(u','),
            "entries");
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
    // Both catalogues are filled in one transaction, so the engine commits once and not after
    // every insert.
    must(LIB_DB_BeginTrans() == 0, "begin");
    fillCatalogue(QStringLiteral("P1"), QStringLiteral("202401"), 1);
    fillCatalogue(QStringLiteral("P1"), QStringLiteral("202402"), 1 + kEntries);
    must(LIB_DB_Commit() == 0, "commit");
    // PostgreSQL plans by table statistics, which a bulk insert leaves behind the real row counts.
    // Gathering them here keeps the timed query from depending on when the server would do it by
    // itself. The time counts towards the fill.
    if (g_objOraDB->engine() == platform::Engine::PostgreSQL)
        exec(QStringLiteral("analyze"), "analyze");
    const double fillSec = msSince(t) / 1000;
    must(intInitQKBaseData() == 0, "code tables");

    auto *w = new frmOrdManager;
    must(w->intLoad() == 0, "workspace");
    w->resize(1280, 800);
    w->show();
    // Lets the first showing of the window finish before anything is timed.
    QCoreApplication::processEvents();
    frmOrdAsordTree *tree = w->asordTree();
    QTreeWidgetItem *publ = tree->nodeByKey(QStringLiteral("PP1"));
    must(publ != nullptr, "distributor node");
    // The distributor's node is clicked before its catalogue nodes are looked up below, and
    // outside the timing.
    tree->nodeClick(publ);

    Spread open, query;
    int rows = 0;
    for (int i = 0; i < kRuns; ++i) {
        // Even runs open 202401 and odd runs 202402, so a click never lands on the catalogue that
        // the run before has just opened.
        QTreeWidgetItem *node
            = tree->nodeByKey(i % 2 ? QStringLiteral("APP1202402") : QStringLiteral("APP1202401"));
        must(node != nullptr, "catalogue node");
        t.restart();
        tree->trvAsordCata()->setCurrentItem(node);
        tree->nodeClick(node);
        // Handles the pending events, repainting among them, inside the timed span; without it the
        // figure would end when the click handler returns.
        QCoreApplication::processEvents();
        open.add(msSince(t));
        // With no active form the count is 0, which fails the check after the loop.
        rows = w->ActiveFormInfo().DocForm ? w->ActiveFormInfo().DocForm->ItemCount() : 0;

        DbResult r;
        // The query is timed by a call of its own after the opening, not cut out of it. It reads
        // 202401 in every run, which is as large as the other catalogue.
        t.restart();
        must(intSelectAsordCataItems(QStringLiteral("P1"), QStringLiteral("202401"), r) == 0, "query");
        query.add(msSince(t));
    }
    must(rows == kEntries, "every entry listed");
    printf("%-10s %d entries with records filled in %.1f s\n", engine, 2 * kEntries, fillSec);
    printf("%-10s open a catalogue of %d entries into 征订明细: median %.0f ms, slowest %.0f ms (%d runs)\n",
        engine, rows, open.median(), open.slowest(), kRuns);
    printf("%-10s   of which the query %.0f ms (median)\n", engine, query.median());
    // The window goes before the database object, and the global pointer is cleared so that it
    // does not dangle when the next engine's run begins.
    delete w;
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform name while QApplication is constructed, so it must be set first. With
    // "offscreen" the windows need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_strUserNo = QStringLiteral("B001");
    benchOnEachEngine(QStringLiteral("asord_list_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings); });
    return 0;
}
