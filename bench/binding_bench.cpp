// The binding window's data on a library's check-in year (CheckInBenchData.h): 2,000 order
// lines (or the number given as the first argument) of fifteen issues, each received with two
// copies at five places, 300,000 copies, twelve issues a volume; beside them 100,000 bound
// volumes of earlier batches. Measures the search of bindable copies of one place and the year
// in the window, from the search tool until both sheets are filled and drawn (limit 500 ms), of
// that the data function alone (both sheets' cells and their hidden tables), the copies'
// statements (the copies, the issues, then their order lines and titles in one statement) read
// and joined into the rows found alone, the issues' statement alone and the copies' statement
// alone, and the rule binding of 20
// picked title groups, two copies of one planned volume each, into a batch of its own (limit
// 2 s, the volumes taken back untimed after each run), as the median and slowest of the runs,
// with the statements the binding sent; on SQLite (a file in /tmp) and on each PostgreSQL
// server that BenchEngines.h finds.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "CheckInBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "binding/BindingData.h"
#include "binding/frmOldBind.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbTexts.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>

#include <cstdio>
#include <limits>

namespace {

using namespace benchtiming;

constexpr int kRuns = 10;
constexpr int kPicked = 20;
constexpr int kOldVolumes = 100000;
constexpr int kVolumesPerOldBatch = 5000;
checkinbench::CheckInVolume g_volume;

void fill()
{
    exec(QStringLiteral("INSERT INTO publish_busi (publ_code, publ_name) VALUES ('P1', '邮局发行')"),
        "distributor");
    checkinbench::fillCheckInVolume(g_volume);
    must(LIB_DB_BeginTrans() == 0, "begin");
    for (const char *sql :
        { "UPDATE m_peri_ord_detl SET bind_item_qty=12, book_size_code='16', peri_price=12.5",
            "UPDATE m_peri_chk_cfg SET issue_keep_qty=2, color='深蓝', frame='精装'",
            "INSERT INTO bookbinder (bookbinder_code, bookbinder_name) VALUES ('01', '新华装订厂')",
            "INSERT INTO book_size (book_size_code, book_size_name) VALUES ('16', '16开')",
            "INSERT INTO bind_price (bookbinder_code, book_size_code, bind_price) VALUES ('01', '16', 8)",
            "INSERT INTO m_bind_batch_lst (bookbinder_code, bind_batch_no, send_bind_date) VALUES ('01', "
            "'B7', "
            "'2025-06-01')" })
        exec(QString::fromUtf8(sql), sql);
    QList<QVariantList> batches, volumes;
    for (int b = 0; b < kOldVolumes / kVolumesPerOldBatch; ++b) {
        const QString batch = QStringLiteral("H%1").arg(b + 1, 2, 10, QLatin1Char('0'));
        batches.append({ QStringLiteral("01"), batch, QStringLiteral("2024-06-01") });
        for (int v = 1; v <= kVolumesPerOldBatch; ++v)
            volumes.append({ strBindNo(batch, v), QStringLiteral("01"), batch,
                checkinbench::benchRecNo(v % g_volume.Lines), QStringLiteral("2"), QStringLiteral("旧合订本"),
                QStringLiteral("2024"), QStringLiteral("1卷1-12期"), 158, 12, 8 });
    }
    must(LIB_DB_InsertRows(QStringLiteral("m_bind_batch_lst"),
             { "bookbinder_code", "bind_batch_no", "send_bind_date" }, batches)
            == 0,
        "old batches");
    must(LIB_DB_InsertRows(QStringLiteral("m_peri_bind_detl"),
             { "bind_no", "bookbinder_code", "bind_batch_no", "marc_rec_no", "bound_flag", "m_title",
                 "bgn_end_year", "bgn_end_vol", "bound_edit_price", "qty_of_bind", "bound_price" },
             volumes)
            == 0,
        "old volumes");
    must(LIB_DB_Commit() == 0, "commit");
}

void report(const char *engine, const char *what, Spread &s, double limit)
{
    benchsession::report(engine, what, s, limit, 56);
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    std::printf("%-10s %d lines, %lld issues, %lld copies, %d volumes filled in %.1f s\n", engine,
        g_volume.Lines, g_volume.issues(), g_volume.copies(), kOldVolumes, filled);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    g_intChkSearchPathCnt = 0;
    g_blnBindYear = true;
    g_strCustomVol = QStringLiteral("卷");
    g_strCustomNo = QStringLiteral("期");
    g_strPosition = QStringLiteral("1");
    platform::MessageBoxAnswerer boxes;

    BindSearchArgs args;
    args.Places = { checkinbench::benchPlace(0) };
    args.Year = g_volume.OrdYear.left(4);
    const int groups = g_volume.Lines;
    const int issueRows = g_volume.Lines * g_volume.IssuesPerLine;

    // the window: the place and the year chosen, then the search tool, until both sheets
    // are drawn
    {
        auto *bw = new frmOldBind;
        must(bw->intLoad() == 0, "binding window");
        bw->resize(1400, 900);
        bw->show();
        QCoreApplication::processEvents();
        bw->lstLoca->item(0)->setSelected(false);
        for (int i = 1; i < bw->lstLoca->count(); ++i)
            bw->lstLoca->item(i)->setSelected(bw->m_varDisLoca.text(0, i - 1) == args.Places.first());
        bw->tool("cmbYear")->setToolText(args.Year);
        bw->tool("cmbKeep")->setListIndex(1);
        Spread window;
        for (int r = 0; r < kRuns; ++r) {
            boxes.clear();
            QElapsedTimer t;
            t.start();
            bw->dsSingle_CommandClick(QStringLiteral("cmdSearch"));
            bw->spdSingle->repaint();
            QCoreApplication::processEvents();
            window.add(msSince(t));
            bw->spdSingle->setSheet(1);
            const int ruleRows = bw->spdSingle->maxRows();
            bw->spdSingle->setSheet(2);
            const int singleRows = bw->spdSingle->maxRows();
            bw->spdSingle->setSheet(bw->spdSingle->activeSheet());
            if (ruleRows != groups || singleRows != issueRows || !boxes.texts().isEmpty())
                qFatal(
                    "%d and %d rows listed: %s", ruleRows, singleRows, qPrintable(boxes.texts().join(u'|')));
        }
        report(engine, "search of one place and year in the window", window, 500);
        // of which the window's own part: both sheets filled from the data function's result
        // and drawn
        Spread sheets;
        for (int r = 0; r < kRuns; ++r) {
            BindSearchResult one;
            if (enmSearchBindable(args, one) != BindSearchStatus::Found)
                qFatal("search: %s", qPrintable(g_strErrDesc));
            QElapsedTimer t;
            t.start();
            bw->fillSheets(std::move(one));
            bw->spdSingle->repaint();
            QCoreApplication::processEvents();
            sheets.add(msSince(t));
        }
        report(engine, "  of which both sheets filled and drawn", sheets, 500);
        bw->close();
        delete bw;
    }

    BindSearchResult found;
    Spread search;
    qint64 searchStatements = 0;
    for (int r = 0; r < kRuns; ++r) {
        BindSearchResult one;
        const qint64 before = g_objOraDB->engineCalls();
        QElapsedTimer t;
        t.start();
        const BindSearchStatus status = enmSearchBindable(args, one);
        search.add(msSince(t));
        searchStatements = g_objOraDB->engineCalls() - before;
        if (status != BindSearchStatus::Found)
            qFatal("search: status %d, %s", int(status), qPrintable(g_strErrDesc));
        if (one.RuleRows.rowCount != groups || one.SingleRows.rowCount != issueRows)
            qFatal("%d groups and %d issues found", one.RuleRows.rowCount, one.SingleRows.rowCount);
        found = std::move(one);
    }
    report(engine, "  of which the data function, both sheets' cells", search, 500);
    std::printf("%-10s statements of the search: %lld\n", engine, searchStatements);
    // of which the copies' statements read into their result table, the rest being the two grouped
    // statements and the sheets built from it
    const QString key = strBindSearchKey(args);
    Spread statement;
    for (int r = 0; r < kRuns; ++r) {
        BindFound copies;
        QElapsedTimer t;
        t.start();
        must(intReadBindable(args, key, copies) == 0, "the copies' statements");
        statement.add(msSince(t));
    }
    report(engine, "  of which the copies' statements into their table", statement, 500);
    // one statement alone, read into its text columns, each run reading from least to most rows
    const auto timeStatement = [&](const QString &sql, const char *what, int least, int most) {
        Spread spread;
        for (int r = 0; r < kRuns; ++r) {
            DbTexts rows;
            QElapsedTimer t;
            t.start();
            must(LIB_DB_SelectTexts(sql, rows) == 0, what);
            spread.add(msSince(t));
            if (rows.rows < least || rows.rows > most)
                qFatal("%s: %d rows read", what, rows.rows);
        }
        return spread;
    };
    // of which the issue rows' statement, one row an issue, and the copies' statement, one row a copy
    Spread issueStatement
        = timeStatement(strBindSearchSql(args, key), "the issue rows' statement", issueRows, issueRows);
    report(engine, "    of which the issue rows' statement", issueStatement, 500);
    Spread copyStatement = timeStatement(
        strBindCopiesSql(args, key), "the copies' statement", issueRows, std::numeric_limits<int>::max());
    report(engine, "    of which the copies' statement", copyStatement, 500);

    QList<int> picked;
    for (int r = 1; r <= kPicked; ++r)
        picked << r;
    const RuleBindArgs bind { QStringLiteral("01"), QStringLiteral("B7"), false, 0, true };
    Spread binding;
    qint64 statements = 0;
    for (int r = 0; r < kRuns; ++r) {
        int made = 0;
        const qint64 before = g_objOraDB->engineCalls();
        QElapsedTimer t;
        t.start();
        const RuleBindStatus status = enmRuleBind(
            found.RuleRows, picked, bind, [&made](const QList<BoundVolumeRow> &v) { made += int(v.size()); });
        binding.add(msSince(t));
        statements = g_objOraDB->engineCalls() - before;
        if (status != RuleBindStatus::Done)
            qFatal("rule binding: %s", qPrintable(g_strErrDesc));
        if (made != 2 * kPicked)
            qFatal("%d volumes made", made);
        must(LIB_DB_BeginTrans() == 0
                && LIB_DB_Execute(
                       QStringLiteral("UPDATE m_peri_item SET item_stat='0', remark=NULL WHERE item_stat='3' "
                                      "AND remark IN (SELECT bind_no FROM m_peri_bind_detl WHERE "
                                      "bind_batch_no='B7')"))
                    == 0
                && LIB_DB_Execute(QStringLiteral("DELETE FROM m_peri_bind_detl WHERE bind_batch_no='B7'"))
                    == 0
                && LIB_DB_Commit() == 0,
            "take-back");
    }
    report(engine, "rule binding of 20 titles, 12 issues, 2 copies", binding, 2000);
    std::printf("%-10s statements of the rule binding: %lld\n", engine, statements);
    if (!boxes.texts().isEmpty())
        std::printf("%-10s boxes: %s\n", engine, qPrintable(boxes.texts().join(u'|')));
    std::fflush(stdout);
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    g_volume.Lines = 2000;
    g_volume.IssuesPerLine = 15;
    g_volume.ReceivedIssues = 15;
    g_volume.PlacesPerSubscriber = 5;
    g_volume.Quota = 2;
    return benchsession::runProgram(
        argc, argv, QStringLiteral("binding_bench"),
        [](const QString &n) { g_volume.Lines = std::max(200, n.toInt()); }, run);
}
