// Comparing two order catalogues by title through the order workspace on real volumes: two
// year catalogues of 20,000 items each, three quarters of the titles in both, compared into
// the result document "订购记录差异比较" (three statements, the status texts of every row,
// the rows filed under their group headers). Measured on SQLite (a file in /tmp) and, when
// SERIALS_PG_HOST and SERIALS_PG_PORT are set, on PostgreSQL. Argument: items per catalogue
// (default 20000).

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
#include "ordering/OrdCompareData.h"
#include "ordering/frmOrdManager.h"
#include "platform/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace {

using namespace benchtiming;

// Need not divide the item count, since fillCatalogue cuts the last batch short: 1200 items go in
// as 500, 500 and 200.
constexpr int kBatchRows = 500;
constexpr int kRuns = 3;

// Set by main before the first run and then left alone, as the fill and the expected row count are
// both worked out from it.
int g_items = 20000;

// Items "<prefix>-1".. of a catalogue with their records numbered from firstRecord, titled by
// their position plus titleShift, so that two catalogues share the titles their ranges share.
void fillCatalogue(const QString &batch, const QString &prefix, int n, int firstRecord, int titleShift)
{
    exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, "
                        "peri_ord_flag) values ('P1', '%1', '2024-01-05', 'B001', '0')")
             .arg(batch),
        "catalogue");
    for (int start = 0; start < n; start += kBatchRows) {
        QStringList records, items;
        for (int i = start; i < qMin(n, start + kBatchRows); ++i) {
            // Ties the item to its record. The ranges of the two catalogues must not overlap, so
            // the second one starts at 1 + g_items.
            const QString rec = QString::number(firstRecord + i).rightJustified(10, u'0');
            const QString no = prefix + u'-' + QString::number(i + 1);
            // Only the title takes the shift; the number after it follows i. Title 005000 is thus
            // item 5000 in the first catalogue with 6000-0001, and item 0 in the second with
            // 1000-0001. Titles the catalogues share can be matched by title but not by that
            // number.
            records << QStringLiteral(
                "('%1','C','11','0','图书馆学刊第%2号','%3-0001','某某出版社','2024','CN','chi')")
                           .arg(rec)
                           .arg(i + titleShift, 6, 10, QLatin1Char('0'))
                           .arg(1000 + i % 9000);
            // %2 stands twice, so asord_no and fmt_asord_no are the same text. Every fifth item
            // has new_ord_flag 1.
            items << QStringLiteral(
                "('P1','%1','%2','001','01','%3','0001',10,120,0,0,6,'B001','0','%4','M','0','%2','0')")
                         .arg(batch, no, rec)
                         .arg(i % 5 == 4 ? 1 : 0);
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

// Takes no arguments because benchFillUnsynced is handed it as a callable; the size comes from
// g_items.
void fill()
{
    exec(QStringLiteral("insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')"),
        "publisher");
    exec(QStringLiteral("insert into publish_sort (publ_code, oper_type, sequence) values ('P1', '1', 0)"),
        "order");
    must(LIB_DB_BeginTrans() == 0, "begin");
    fillCatalogue(QStringLiteral("202401"), QStringLiteral("A"), g_items, 1, 0);
    // With 20000 items the shift is 5000, so this catalogue has titles 5000 to 24999 against 0 to
    // 19999 in the first. They share 5000 to 19999, which is 15000 titles.
    fillCatalogue(QStringLiteral("202501"), QStringLiteral("B"), g_items, 1 + g_items, g_items / 4);
    must(LIB_DB_Commit() == 0, "commit");
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    // Kept as one callable because benchFillUnsynced takes it too. The base data and the storage
    // probe belong to making a connection, so they go with it each time it is called.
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
    // Comes after the fill and outside its time, when the publisher rows are already in the
    // database.
    must(intInitQKBaseData() == 0, "code tables");

    auto *w = new frmOrdManager;
    must(w->intLoad() == 0, "workspace");
    w->resize(1280, 800);
    w->show();
    QCoreApplication::processEvents();
    const OrdCompSide first { QStringLiteral("P1"), QStringLiteral("202401"), QString() };
    const OrdCompSide second { QStringLiteral("P1"), QStringLiteral("202501"), QString() };
    // Subtracts the same g_items / 4 that fill uses as its shift, so the rounding agrees for sizes
    // that four does not divide. Ten items give a shift of 2 and 8 shared titles.
    const int shared = g_items - g_items / 4;
    // A shared title makes one row, and a title found on one side only makes one row for that
    // side. For 20000 items that is 15000 + 2 * 5000 = 25000.
    const int expected = shared + 2 * (g_items - shared);

    Spread compare;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        // The result has to be false for the run to go on.
        must(!w->blnRunComparison(kOrdCompDiff, first, second, false), "comparison");
        QCoreApplication::processEvents();
        compare.add(msSince(t));
        const DataFormInfo doc = w->ActiveFormInfo();
        // InUse is tested first, so DocForm is not touched when there is no active document.
        must(doc.InUse && doc.DocForm->FormType() == kOrdCompDiff, "result document");
        const int shown = doc.DocForm->ItemCount();
        // Prints both counts before the check below, whose own text names no numbers.
        if (shown != expected)
            fprintf(stderr, "shown %d of %d\n", shown, expected);
        must(shown == expected, "every row shown");
    }
    printf("%-10s two catalogues of %d items filled in %.1f s\n", engine, g_items, fillSec);
    printf("%-10s compare by title into 订购记录差异比较 (%d rows in three groups): median %.0f ms, slowest %.0f ms "
           "(%d runs)\n",
        engine, expected, compare.median(), compare.slowest(), kRuns);
    // The workspace is deleted while the database object still exists, and the pointer is cleared
    // for the next engine.
    delete w;
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is no number gives 0 and is raised to 4. From 4 on, g_items / 4 is at least 1, so
    // shared titles and titles of one side only all occur and none of the three groups is empty.
    if (argc > 1)
        g_items = qMax(4, atoi(argv[1]));
    g_strUserNo = QStringLiteral("B001");
    benchOnEachEngine(QStringLiteral("order_compare_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings); });
    return 0;
}
