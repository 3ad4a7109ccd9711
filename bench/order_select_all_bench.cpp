// "全选" in a batch change over an order document of a year's catalogue of 20,000 order lines,
// each with two subscribers, a fund line and a distribution place each: the document opened in
// the order workspace, "多选模式" and "批量修改" clicked on its tool bar, then "全选" clicked
// and timed from the click until every item is read, both panes show all of them and the
// window has been drawn; "全选" clicked again takes them off. Then the other way round: all
// selected first, "批量修改" clicked and timed the same way. On SQLite (a file in /tmp) and,
// through scripts/bench-pg.sh, on the PostgreSQL servers that BenchEngines.h names.
//   order_select_all_bench [items [runs]]

#include "BenchEngines.h"
#include <QSqlError> // before the database header, which needs it complete

#include "BenchTiming.h"
#include "foundation/AcqCodes.h"
#include "foundation/DataForm.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcStore.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
#include "ordering/frmOrdSubInfo.h"
#include "platform/Database.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTest>
#include <QToolBar>

#include <cstdio>

namespace {

using benchtiming::exec;
using benchtiming::must;

// Drives the order workspace by real clicks on its tool bar and times two ways of getting a whole
// catalogue into a batch change. run fills and opens the catalogue, then has one loop that clicks
// select-all with the batch change on, and one that selects first and switches the batch change on
// over the selection. The tools are toggles, so each round ends with the click that undoes it and
// the next starts from the same state; the checks between the clicks confirm that state.
// mustHoldEveryItem proves, outside the timing, that the items were really read. Wall time and the
// thread's own CPU time are kept apart.
constexpr int kBatchRows = 500;
int g_items = 20000;
int g_runs = 5;

// The record's number as inserted into marc and named by the item: index 0 becomes 0000000001,
// index 19,999 becomes 0000020000.
QString recordNo(int i)
{
    return QString::number(i + 1).rightJustified(10, u'0');
}

// Thousands from 1 and the position within them, padded to at least two and three digits: index
// 1234 gives 02-235.
QString orderNo(int i)
{
    return QStringLiteral("%1-%2")
        .arg(1 + i / 1000, 2, 10, QLatin1Char('0'))
        .arg(i % 1000 + 1, 3, 10, QLatin1Char('0'));
}

void fillCatalogue()
{
    exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, "
                        "peri_ord_flag) values ('P1', '202501', '2024-11-05', 'B001', '0')"),
        "catalogue");
    exec(QStringLiteral("insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values "
                        "('F1', '中央经费', '1')"),
        "fund source");
    // Each pass builds one insert per table for up to 500 items, which means 1000 subscribers,
    // 1000 fund lines and 1000 places.
    for (int start = 0; start < g_items; start += kBatchRows) {
        QStringList records, items, subs, funds, places;
        for (int i = start; i < qMin(g_items, start + kBatchRows); ++i) {
            const QString no = orderNo(i);
            records << QStringLiteral(
                "('%1','C','11','2','图书馆学刊第%2号','1000-%3','某某出版社','2024','CN','chi')")
                           .arg(recordNo(i))
                           .arg(i, 6, 10, QLatin1Char('0'))
                           .arg(i % 10000, 4, 10, QLatin1Char('0'));
            // The last value is the remark 全年, which mustHoldEveryItem looks for later; both texts
            // have to change together.
            items << QStringLiteral("('P1','202501','%1','001','01','%2','0001',10,120,0,0,2,'B001','0','0',"
                                    "'M','0','%1','0','全年')")
                         .arg(no, recordNo(i));
            for (const char *loca : { "L1", "L2" }) {
                subs << QStringLiteral("('P1','202501','%1','%2','2025',1,'1')").arg(no, QLatin1String(loca));
                funds << QStringLiteral("('P1','202501','%1','%2','F1',1,120,'1')")
                             .arg(no, QLatin1String(loca));
                // The location serves as the distribution place too. The label's number is i
                // modulo 97, so labels run from G25/0 to G25/96 and then repeat.
                places << QStringLiteral("('P1','202501','%1','%2','%2',1,'G25/%3')")
                              .arg(no, QLatin1String(loca))
                              .arg(i % 97);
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
                 "peri_type, fmt_asord_no, end_ord_flag, remark) values ")
                + items.join(u','),
            "items");
        exec(QStringLiteral("insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, "
                            "peri_region, sub_peri_qty, chk_stat) values ")
                + subs.join(u','),
            "subscribers");
        exec(QStringLiteral("insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
                            "fund_src_code, sub_qty, sub_amt, bala_flag) values ")
                + funds.join(u','),
            "fund lines");
        exec(QStringLiteral("insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                            "dist_loca, dist_qty, label) values ")
                + places.join(u','),
            "places");
    }
}

// Clicks the workspace's tool and waits for nothing more than the events the click posted.
void clickTool(frmOrdManager *w, const char *key)
{
    QToolBar *bar = w->toolBar(QStringLiteral("tbMain"));
    DockCommand *c = w->command(QLatin1String(key));
    // A disabled button ignores a click, and the time taken would then be that of doing nothing.
    // The tool's key is passed as the message, so a failure names the tool.
    must(bar && c && c->isEnabled(), key);
    // The click needs the button that the tool bar made for the action, not the action itself;
    // there is none if the action is not on this bar.
    QWidget *button = bar->widgetForAction(c);
    must(button != nullptr, key);
    QTest::mouseClick(button, Qt::LeftButton);
    // Both timed loops stop their clock after this function returns, so the events handled here,
    // repaints among them, are in the measured time.
    QCoreApplication::processEvents();
}

// Every item of the document taken for the batch change and shown in both panes, the one
// checked sample read whole: its remark, both subscribers with their fund lines and places.
void mustHoldEveryItem(frmOrdList *list)
{
    must(lngCountRecF(list->m_udtCurItems) == g_items, "every item taken");
    must(list->m_frmInfo->shownItems().upperBound() == g_items, "the header pane shows every item");
    // The array counts from 1, so this is the last item; reading that stopped part of the way
    // would leave it incomplete.
    const OrdItem &last = list->m_udtCurItems[g_items];
    must(udtGetValueItem(last.Props, QStringLiteral("Remark")).Text == QStringLiteral("全年"),
        "the remark read");
    must(lngCountRecB(last.SubLines) == 2, "both subscribers read");
    // The upper bound of 1 stands for exactly one line, again because these arrays count from 1.
    for (int l = 1; l <= last.SubLines.upperBound(); ++l)
        must(last.SubLines[l].FundLines.upperBound() == 1 && last.SubLines[l].DistLines.upperBound() == 1,
            "a subscriber's fund line and place read");
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    // Called directly below and also given to benchFillUnsynced, so both use the same steps of
    // connecting, loading base data and probing the record storage.
    const auto connect = [&] {
        must(LIB_DB_ConnectTo(s) == 0, engine);
        must(LIB_InitBaseData() == 0, "base data");
        subProbeMarcStorage();
    };
    connect();
    benchFillUnsynced(s, connect, [] {
        exec(QStringLiteral("insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')"),
            "publisher");
        exec(
            QStringLiteral("insert into publish_sort (publ_code, oper_type, sequence) values ('P1', '1', 0)"),
            "order");
        // The large inserts share one transaction; without it each batch would be committed by
        // itself.
        must(LIB_DB_BeginTrans() == 0, "begin");
        fillCatalogue();
        must(LIB_DB_Commit() == 0, "commit");
    });
    // Comes after the fill, so that the fund source inserted there is present when the lists are
    // loaded.
    must(intInitQKBaseData() == 0, "code tables");
    must(LIB_LoadFundSrcLists() == 0, "fund sources");

    auto *w = new frmOrdManager;
    must(w->intLoad() == 0, "workspace");
    w->resize(1280, 800);
    w->show();
    QCoreApplication::processEvents();
    const DataFormInfo doc = w->subShowDataForm(
        QStringLiteral("OrderMain"), QStringLiteral("订购明细"), 2, QString(), false, true);
    must(w->intShowOrdCata(doc, QStringLiteral("P1"), QStringLiteral("202501")) == 0, "open");
    auto *list = dynamic_cast<frmOrdList *>(doc.DocForm.get());
    must(list && list->ItemCount() == g_items, "the items listed");
    w->subRefreshCommand(doc, false);
    // Clears the events of opening the document before the tools are clicked.
    QCoreApplication::processEvents();
    clickTool(w, "cmdMultiSelect");
    clickTool(w, "cmdMultiModify");
    // Confirms both modes before the first loop, which measures select-all with the batch change
    // already on.
    must(list->MultiSelected() && list->MultiModify(), "batch change");

    // Two figures per click: elapsed time, and the CPU time of this thread, which leaves out
    // waiting and work done by a database server.
    benchtiming::Spread selectAll, selectAllCpu, batchChange, batchChangeCpu;
    qint64 calls = 0;
    for (int r = 0; r < g_runs; ++r) {
        const qint64 before = g_objOraDB->engineCalls();
        // In seconds, so the difference is multiplied by 1000 to stand beside the milliseconds of
        // the timer.
        const double cpu = benchtiming::threadCpuSeconds();
        QElapsedTimer t;
        t.start();
        clickTool(w, "cmdSelectAll");
        selectAll.add(benchtiming::msSince(t));
        selectAllCpu.add((benchtiming::threadCpuSeconds() - cpu) * 1000);
        // Read before the checks; the value of the last round is what gets printed.
        calls = g_objOraDB->engineCalls() - before;
        mustHoldEveryItem(list);
        // The same tool takes the selection off again. Unless the items are really gone, the next
        // click would clear them instead of selecting.
        clickTool(w, "cmdSelectAll");
        must(lngCountRecF(list->m_udtCurItems) == 0, "select all taken off");
    }
    // all selected first, then the batch change switched on over them
    clickTool(w, "cmdMultiModify");
    must(!list->MultiModify(), "batch change off");
    for (int r = 0; r < g_runs; ++r) {
        // Not timed here: the batch change is off, and the selection is only the starting point
        // for the click that follows.
        clickTool(w, "cmdSelectAll");
        must(list->spdBookInfo->selectedRowCount() == g_items, "every row selected");
        const double cpu = benchtiming::threadCpuSeconds();
        QElapsedTimer t;
        t.start();
        // With the rows already selected, this one click has to read them all, which is the work
        // measured in this loop.
        clickTool(w, "cmdMultiModify");
        batchChange.add(benchtiming::msSince(t));
        batchChangeCpu.add((benchtiming::threadCpuSeconds() - cpu) * 1000);
        mustHoldEveryItem(list);
        // switched off, the batch change lets the selection and the select-all tool go
        clickTool(w, "cmdMultiModify");
        // An empty selection matters for the next round, whose select-all click must select again
        // and not take off.
        must(list->spdBookInfo->selectedRowCount() == 0, "the selection gone");
    }
    const double load = benchtiming::loadAverage();
    std::printf("%-10s 全选 in a batch change over %d items: median %.0f ms, slowest %.0f ms of %d, this "
                "thread's CPU median %.0f ms (%lld statements; load %.1f)\n",
        engine, g_items, selectAll.median(), selectAll.slowest(), g_runs, selectAllCpu.median(),
        qlonglong(calls), load);
    std::printf("%-10s 批量修改 over %d selected items: median %.0f ms, slowest %.0f ms of %d, this thread's "
                "CPU median %.0f ms\n",
        engine, g_items, batchChange.median(), batchChange.slowest(), g_runs, batchChangeCpu.median());
    std::fflush(stdout);
    // The workspace is destroyed while the connection is still open; closing and deleting the
    // connection follow.
    delete w;
    LIB_DB_Close();
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Lives in main, so it spans the runs on all engines, and the check at the end covers them
    // together.
    platform::MessageBoxAnswerer boxes;
    if (argc > 1)
        g_items = qMax(1, QString::fromLocal8Bit(argv[1]).toInt());
    if (argc > 2)
        g_runs = qMax(1, QString::fromLocal8Bit(argv[2]).toInt());
    g_strUserNo = QStringLiteral("B001");
    benchOnEachEngine(QStringLiteral("order_select_all_bench"),
        [](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings); });
    // A message box means that something was reported during a run, so the figures are not
    // accepted; the texts are joined with a bar into one message.
    if (!boxes.shown().isEmpty())
        qFatal("boxes: %s", qPrintable(boxes.texts().join(u'|')));
    return 0;
}
