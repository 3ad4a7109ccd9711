// Sending a whole order catalogue from the order workspace: 5,000 order items (or the number
// given as the first argument), each with two subscribers that check in, whose numbers were
// all sent the year before with their settings rows and 12 expected issues each. The
// catalogue is opened in the workspace, every row selected, and "发订" clicked with its
// question answered; timed from the click until the list shows every row's new state (every
// line's parameters carried over, 10,000 settings rows written, the catalogue marked sent),
// with the statements the click sent. On SQLite (a file in /tmp) and on each PostgreSQL
// server that BenchEngines.h finds; each engine's database is filled before the timing starts.
//   send_order_bench [items]

#include "BenchEngines.h"
#include "BenchTiming.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcStore.h"
#include "ordering/OrderColumns.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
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

using namespace benchtiming;

// Each insert statement carries the rows of at most this many items, so the default 5,000 items
// take ten passes of the loop in fillYear. A pass for the sent year puts 1,000 settings rows and
// 6,000 issues into single statements.
constexpr int kBatchRows = 500;
// The settings rows in fillYear start at total issue 145, so 12 issues cover totals 145 to 156.
// The count of totals equal to 157 in run depends on this value.
constexpr int kIssues = 12;
// Set in main before the first engine runs; the fill and the final checks both read it, so it must
// not change in between.
int g_items = 5000;

// Turns a zero-based index into an order number in groups of a thousand: 0 gives 1-1, 999 gives
// 1-1000 and 1000 gives 2-1. Both years call it with the same indexes, so an item keeps its number
// from one year to the next.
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
    // The batch 202301 gives 2023, used for the dates of the lines and settings.
    const QString year4 = year.left(4);
    for (int start = 0; start < g_items; start += kBatchRows) {
        QStringList records, lines, subs, settings, issues;
        for (int i = start; i < qMin(g_items, start + kBatchRows); ++i) {
            // Bibliographic records are made only with the unsent year. The lines of both years
            // point to the same record numbers, so making them in both calls would insert each
            // number twice.
            if (!sent)
                records << QStringLiteral("('%1','C','11','2','图书馆学刊第%2号','1000-%3','某某出版社','2024','CN',"
                                          "'chi')")
                               .arg(QString::number(i + 1).rightJustified(10, u'0'))
                               .arg(i, 6, 10, QLatin1Char('0'))
                               .arg(i % 10000, 4, 10, QLatin1Char('0'));
            // The values stand in the order of the column list in the insert below; a column added
            // there needs its value at the same place here.
            lines << QStringLiteral("('P1','%1','%2','%3',2,'%4','%5-02-15','3',24,15,'',6,'1',30,15,10,3)")
                         .arg(year, no(i), QString::number(i + 1).rightJustified(10, u'0'), sent ? "1" : "0",
                             year4);
            for (const char *loc : { "L1", "L2" }) {
                subs << QStringLiteral("('P1','%1','%2','%3',1,'1')").arg(year, no(i), QLatin1String(loc));
                // The settings begin at volume 12, issue 1, total issue 145. With twelve issues in
                // the year, the following year has to begin at total 157, which run looks for
                // after the click.
                if (sent)
                    settings << QStringLiteral(
                        "('P1','%1','%2','%3','%4-01-01','%4-12-31','1','12','1','145','1',"
                        "1,0,0,0,'','','1','1','1')")
                                    .arg(year, no(i), QLatin1String(loc), year4);
            }
            // The issue ids run on across items without a gap or a repeat: item 0 takes 1 to 12,
            // item 1 takes 13 to 24. The test of sent in the loop condition leaves the list empty
            // for the unsent year.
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
        // The unsent year stops here because its settings and issues lists are empty, and an
        // insert with nothing after "values" is not valid SQL.
        if (!sent) {
            exec(QStringLiteral("insert into marc (marc_rec_no, marc_type, doc_type_code, marc_use_flag, "
                                "m_title, m_isbn, m_publisher, m_pub_year, country_code, lang_code) values ")
                    + records.join(u','),
                "records");
            continue;
        }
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

// Clicks the workspace's tool and handles the events the click posted, the drawing among them.
void clickTool(frmOrdManager *w, const char *key)
{
    QToolBar *bar = w->toolBar(QStringLiteral("tbMain"));
    DockCommand *c = w->command(QLatin1String(key));
    // A click on a disabled button does nothing, so the state is checked first; otherwise a later
    // check would fail far from the cause.
    must(bar && c && c->isEnabled(), key);
    QWidget *button = bar->widgetForAction(c);
    must(button != nullptr, key);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    // Kept as a lambda because it is needed twice: called directly here and handed to
    // benchFillUnsynced.
    const auto connect = [&]() {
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
        // Both years go in under one transaction, so the many inserts share a single commit.
        must(LIB_DB_BeginTrans() == 0, "begin");
        fillYear(QStringLiteral("202301"), true);
        fillYear(QStringLiteral("202401"), false);
        must(LIB_DB_Commit() == 0, "commit");
    });
    // Runs after the fill, when the publisher rows are already in the database.
    must(intInitQKBaseData() == 0, "code tables");

    auto *w = new frmOrdManager;
    must(w->intLoad() == 0, "workspace");
    w->resize(1280, 800);
    w->show();
    QCoreApplication::processEvents();
    const DataFormInfo doc = w->subShowDataForm(
        QStringLiteral("OrderMain"), QStringLiteral("订购明细"), 2, QString(), false, true);
    must(w->intShowOrdCata(doc, QStringLiteral("P1"), QStringLiteral("202401")) == 0, "open");
    // The cast gives null if the document holds another kind of form. The count must equal one
    // year's items, which also shows that last year's lines are not listed.
    auto *list = dynamic_cast<frmOrdList *>(doc.DocForm.get());
    must(list && list->ItemCount() == g_items, "the items listed");
    w->subRefreshCommand(doc, false);
    QCoreApplication::processEvents();
    // Multiple selection is switched on before everything is selected; the check on the grid's
    // selected rows confirms that both clicks worked.
    clickTool(w, "cmdMultiSelect");
    clickTool(w, "cmdSelectAll");
    SpdGrid *grid = list->spdBookInfo;
    must(grid->selectedRowCount() == g_items, "every row selected");

    // Must exist before the send click, since the question comes up while clickTool is still
    // running.
    platform::MessageBoxAnswerer boxes;
    boxes.answerWith(platform::MsgButton::Yes);
    // The engine's counter keeps running, so the click's share is the difference between two
    // readings.
    const qint64 calls = g_objOraDB->engineCalls();
    QElapsedTimer t;
    t.start();
    clickTool(w, "cmdSend");
    // The time and the statement count are both read before the checks below, whose own queries
    // would otherwise be included.
    const double ms = msSince(t);
    const qint64 sentCalls = g_objOraDB->engineCalls() - calls;
    // Comparing the whole list means that a second box, such as an error message, fails the run as
    // well as a missing question.
    must(boxes.texts() == QStringList { QStringLiteral("是否确认发订选择订购明细") }, "only the question asked");
    // Counts what the list displays, separately from the database counts below; grid rows start at
    // 1.
    int shown = 0;
    for (int row = 1; row <= grid->maxRows(); ++row)
        shown += grid->text(kOrdColStatus, row) == QStringLiteral("已发订") ? 1 : 0;
    DbResult n;
    // Total 157 is last year's start of 145 plus its 12 issues, so this counts only settings rows
    // that continue the numbering, not merely rows that exist.
    must(LIB_DB_Select(QStringLiteral("select count(*) from m_peri_chk_cfg where peri_ord_year='202401' and "
                                      "beg_total_issue='157'"),
             n)
            == 0,
        "count");
    DbResult sent;
    must(LIB_DB_Select(QStringLiteral("select count(*) from m_peri_ord_detl where peri_ord_year='202401' and "
                                      "ord_flag='1'"),
             sent)
            == 0,
        "sent");
    std::printf("%-10s 发订 of %d items x 2 subscribers, clicked until the states are shown: %.0f ms "
                "(%lld statements; %d shown sent, %s lines sent, %s settings rows carried over; load %.1f)\n",
        engine, g_items, ms, qlonglong(sentCalls), shown, qPrintable(sent.text(0, 0)), qPrintable(n.text(0, 0)),
        benchtiming::loadAverage());
    std::fflush(stdout);
    // With 5,000 items this requires 5,000 rows shown, 5,000 lines marked and 10,000 settings
    // rows. The figures are printed first so that a failed run still shows them.
    if (shown != g_items || sent.text(0, 0).toInt() != g_items || n.text(0, 0).toInt() != 2 * g_items)
        qFatal("the run did not send every line with its carried-over settings");
    // The workspace goes while the connection is still open. The global pointer is then cleared so
    // that the next engine does not start with a deleted object.
    delete w;
    LIB_DB_Close();
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // first; it lets the windows run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number converts to 0, which is raised to 1, so the fill always has at
    // least one item.
    if (argc > 1)
        g_items = qMax(1, QString::fromLocal8Bit(argv[1]).toInt());
    // The same worker code that fillYear writes into the catalogue rows as the one responsible.
    g_strUserNo = QStringLiteral("B001");
    benchOnEachEngine(QStringLiteral("send_order_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings); });
    return 0;
}
