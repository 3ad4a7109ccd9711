// Saving every pending item of an order document of a year's catalogue of 20,000 order
// lines: 500 items spread over the list, each with two subscribers and a fund line each,
// changed (a new remark) and saved together with the rows drawn again; the save repeated with
// another remark each time, the median and slowest of the runs given with the statements a
// save sent. On SQLite (a file in /tmp) and, when SERIALS_PG_HOST and SERIALS_PG_PORT are
// set, on PostgreSQL.
//   order_save_bench [items [changed [runs]]]

#include "BenchEngines.h"
#include <QSqlError> // before the database header, which needs it complete

#include "BenchTiming.h"
#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/LoginState.h"
#include "foundation/OrderListText.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcStore.h"
#include "ordering/OrderData.h"
#include "ordering/frmOrdList.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace {

using benchtiming::exec;
using benchtiming::must;

// Fills one catalogue, lists it in a frmOrdList without the workspace around it, and times
// intSaveAllItems over a set of changed items. In each round run reads the items picked by
// isChanged, gives them a new remark, puts them back into the list's m_udtOrdItems as pending and
// saves. After the clock has stopped it checks the three tables, so a fast save that lost data
// does not pass. The sizes in g_items, g_changed and g_runs are set by main and shared by the
// fill, the choice of items and the checks.
constexpr int kBatchRows = 500;
int g_items = 20000;
int g_changed = 500;
int g_runs = 7;

// Counts from 1 in ten digits: i = 0 gives 0000000001. Record and item both use it, which ties
// them together.
QString recordNo(int i)
{
    return QString::number(i + 1).rightJustified(10, u'0');
}

// i = 0 gives 01-001 and i = 1000 gives 02-001. The widths are minimums, so i = 999 gives 01-1000
// with four digits.
QString orderNo(int i)
{
    return QStringLiteral("%1-%2")
        .arg(1 + i / 1000, 2, 10, QLatin1Char('0'))
        .arg(i % 1000 + 1, 3, 10, QLatin1Char('0'));
}

// Spreads the changes evenly: 20,000 / 500 is a step of 40, so items 0, 40, 80 up to 19,960 are
// taken. The division drops the remainder, so the number can exceed g_changed: 1000 items with 300
// asked give a step of 3 and 334 changes. run counts what was really changed for this reason.
bool isChanged(int i)
{
    return i % (g_items / g_changed) == 0;
}

void fillCatalogue()
{
    exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, "
                        "peri_ord_flag) values ('P1', '202501', '2024-11-05', 'B001', '0')"),
        "catalogue");
    exec(QStringLiteral("insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values "
                        "('F1', '中央经费', '1')"),
        "fund source");
    for (int start = 0; start < g_items; start += kBatchRows) {
        QStringList records, items, subs, funds;
        for (int i = start; i < qMin(g_items, start + kBatchRows); ++i) {
            const QString no = orderNo(i);
            records << QStringLiteral(
                "('%1','C','11','2','图书馆学刊第%2号','1000-%3','某某出版社','2024','CN','chi')")
                           .arg(recordNo(i))
                           .arg(i, 6, 10, QLatin1Char('0'))
                           .arg(i % 10000, 4, 10, QLatin1Char('0'));
            // The order number fills both asord_no and fmt_asord_no. No remark is given, so a
            // stored remark can come from a save alone.
            items << QStringLiteral(
                "('P1','202501','%1','001','01','%2','0001',10,120,0,0,2,'B001','0','0','M','0','%1','1')")
                         .arg(no, recordNo(i));
            // Two subscribers with one copy each make up the item's quantity of 2.
            for (const char *loca : { "L1", "L2" }) {
                subs << QStringLiteral("('P1','202501','%1','%2','2025',1,'0')").arg(no, QLatin1String(loca));
                funds << QStringLiteral("('P1','202501','%1','%2','F1',1,120,'1')")
                             .arg(no, QLatin1String(loca));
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
        exec(QStringLiteral("insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, "
                            "peri_region, sub_peri_qty, chk_stat) values ")
                + subs.join(u','),
            "subscribers");
        exec(QStringLiteral("insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
                            "fund_src_code, sub_qty, sub_amt, bala_flag) values ")
                + funds.join(u','),
            "fund lines");
    }
}

void run(const char *engine, const platform::ConnectSettings &s)
{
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
        // The catalogue is committed once as a whole; the two small inserts before it stand
        // outside the transaction.
        must(LIB_DB_BeginTrans() == 0, "begin");
        fillCatalogue();
        must(LIB_DB_Commit() == 0, "commit");
    });
    // The code tables and fund sources are loaded after the fill, when the fund source F1 is
    // already in the database.
    must(intInitQKBaseData() == 0, "code tables");
    must(LIB_LoadFundSrcLists() == 0, "fund sources");

    frmOrdList list;
    list.setFormType(2);
    list.setPublCode(QStringLiteral("P1"));
    list.setPublName(QStringLiteral("邮局发行"));
    list.setOrdYear(QStringLiteral("202501"));
    list.ClearItems();
    DbResult rows;
    must(intSelectOrdCataItems(QStringLiteral("P1"), QStringLiteral("202501"), rows) == 0, "the catalogue");
    subTransStatus(rows);
    list.InsertData(rows, true, 0);
    // The loops below address rows 1 to g_items directly, so the list has to hold exactly that
    // many.
    must(list.ItemCount() == g_items, "every item listed");
    list.resize(1280, 800);
    list.show();
    QCoreApplication::processEvents();

    // Stands before the first save, so that the check after each save can tell whether a message
    // box came up.
    platform::MessageBoxAnswerer boxes;
    benchtiming::Spread saves;
    qint64 calls = 0;
    int pending = 0;
    for (int run = 1; run <= g_runs; ++run) {
        // the changed items, as the header pane leaves them: read whole, a new remark, pending
        const QString remark = QStringLiteral("改订%1").arg(run);
        // Counted anew in each round; the last round's number is the one printed.
        pending = 0;
        for (int row = 1; row <= g_items; ++row) {
            // Rows count from 1 and indexes from 0, so the index 40 is row 41.
            if (!isChanged(row - 1))
                continue;
            // A copy of the row's item. The changes below reach the list only when udtSetRecF
            // stores the copy under its key.
            OrdItem it = list.udtGetRowItem(row);
            must(it.InUse && it.SubLines.upperBound() == 2, "the item with its two subscribers");
            (void)udtSetValueItem(it.Props, remark, remark, QString(), QStringLiteral("Remark"));
            it.ItemState = 2;
            (void)udtSetRecF(list.m_udtOrdItems, it, it.Key);
            ++pending;
        }
        const qint64 before = g_objOraDB->engineCalls();
        QElapsedTimer t;
        t.start();
        const int status = list.intSaveAllItems(true);
        // Handled before the time is taken, so that the redrawing the save asked for is measured
        // too.
        QCoreApplication::processEvents();
        saves.add(benchtiming::msSince(t));
        // Taken before the checking selects, which would otherwise count as statements of the
        // save.
        calls = g_objOraDB->engineCalls() - before;
        must(status == 0 && boxes.shown().isEmpty(), "every item saved, nothing reported");
        DbResult check;
        // The remark carries the round's number, such as 改订3, so rows left from earlier rounds do
        // not match and the count must equal this round's changes.
        must(LIB_DB_Select(QStringLiteral("select count(*) from m_peri_ord_detl where remark=?"), { remark },
                 check)
                    == 0
                && check.value(0, 0).toInt() == pending,
            "the remarks stored");
        // Counted over the whole table: 20,000 items must still have 40,000 subscribers, so lines
        // dropped or doubled by rewriting an item show up.
        must(LIB_DB_Select(QStringLiteral("select count(*) from m_sub_ord_lst"), check) == 0
                && check.value(0, 0).toInt() == 2 * g_items,
            "the subscribers kept");
        must(LIB_DB_Select(QStringLiteral("select count(*) from m_peri_sub_fund_out"), check) == 0
                && check.value(0, 0).toInt() == 2 * g_items,
            "the fund lines kept");
    }
    // The time for an item is the median divided by the items changed: 1000 ms over 500 items is
    // 2.0 ms.
    std::printf("%-10s SaveAllItems: %d changed items of two subscribers each in %d order lines: median "
                "%.0f ms, slowest %.0f ms of %d (%.1f ms an item; %lld statements; load %.1f)\n",
        engine, pending, g_items, saves.median(), saves.slowest(), g_runs, saves.median() / pending,
        qlonglong(calls), benchtiming::loadAverage());
    std::fflush(stdout);
    // The list is a local and is destroyed after the connection object has gone, so it is emptied
    // while the connection still exists.
    list.ClearItems();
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
        g_items = qMax(1, QString::fromLocal8Bit(argv[1]).toInt());
    // Needs g_items from the argument before it as the upper limit: with 20,000 items, 30,000 is
    // cut to 20,000, and 0 or plain text becomes 1.
    if (argc > 2)
        g_changed = qBound(1, QString::fromLocal8Bit(argv[2]).toInt(), g_items);
    if (argc > 3)
        g_runs = qMax(1, QString::fromLocal8Bit(argv[3]).toInt());
    g_strUserNo = QStringLiteral("B001");
    benchOnEachEngine(QStringLiteral("order_save_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings); });
    return 0;
}
