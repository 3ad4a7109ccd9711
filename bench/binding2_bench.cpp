// Binding by hand on a library's check-in year (CheckInBenchData.h): 2,000 order lines (or the
// number given as the first argument) of fifteen issues, each received with two copies at
// five places, 300,000 copies; beside them 100,000 bound volumes, 20,000 of them of the year
// in five batches still at the binder, one batch of 500 volumes among them. Measures listing
// that batch's volumes (limit 200 ms) and the single binding of twelve picked issues in three
// copies with the record of the dialog taken as proposed (both phases and the dialog's reads;
// limit 300 ms, the volumes taken back untimed after each run), as the median and slowest of
// the runs, with the statements sent; on SQLite (a file in /tmp) and on each PostgreSQL server
// that BenchEngines.h finds.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "BindingBenchData.h"
#include "CheckInBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "binding/BindVolumes.h"
#include "binding/BindingData.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "platform/MessageBox.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr int kRuns = 10;
constexpr int kIssues = 12;
constexpr int kCopies = 3;
using namespace bindingbench;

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

    const QString listed = listedBatch();
    Spread listing;
    for (int r = 0; r < kRuns; ++r) {
        DbResult v;
        QElapsedTimer t;
        t.start();
        must(intLoadBatchVolumes(QStringLiteral("01"), listed, v) == 0, "listing");
        listing.add(msSince(t));
        if (v.rowCount != kListed)
            qFatal("%d volumes listed", v.rowCount);
    }
    report(engine, "a batch of 500 volumes at the binder listed", listing, 200);

    // twelve issues of the first title at two places: four copies each, three to bind
    BindSearchArgs args;
    args.Places = { checkinbench::benchPlace(0), checkinbench::benchPlace(1) };
    args.Year = g_volume.OrdYear.left(4);
    BindSearchResult found;
    must(enmSearchBindable(args, found) == BindSearchStatus::Found, "search");
    const BindRows &rows = found.SingleRows;
    const QString rec = rows.text(kBcMarcRecNo, 0);
    QList<int> picked;
    QStringList issues;
    for (int r = 0; r < rows.rowCount; ++r) {
        if (rows.text(kBcMarcRecNo, r) != rec)
            continue;
        const QString issue = rows.text(kBcPeriId, r);
        if (!issues.contains(issue)) {
            if (issues.size() == kIssues)
                continue;
            issues << issue;
        }
        picked << r + 1;
    }
    must(issues.size() == kIssues, "twelve issues");
    Spread binding;
    qint64 statements = 0;
    for (int r = 0; r < kRuns; ++r) {
        const qint64 before = g_objOraDB->engineCalls();
        QElapsedTimer t;
        t.start();
        const SingleBindPick pick = udtSingleBindPick(rows, picked, rec);
        QStringList bindNos;
        if (enmMakeSingleVolumes(pick, kCopies, QStringLiteral("01"), QStringLiteral("B7"), bindNos)
            != SingleBindStatus::Done)
            qFatal("first phase: %s", qPrintable(g_strErrDesc));
        VolumeProposal p;
        must(intVolumeProposal(pick, bindNos.first(), QStringLiteral("01"), p) == 0, "proposal");
        VolumeRecord record;
        record.Title = p.Title;
        record.YearText = p.YearText;
        record.Range = p.Range;
        record.EditPrice = strPlainMoney(p.EditPrice + p.BindPrice);
        record.CallNo = p.CallNos.value(0);
        record.SpineTitle = p.SpineTitle;
        record.BookSize = QStringLiteral("16开");
        record.Color = p.Color;
        record.Frame = p.Frame;
        record.BindPrice = strDotMoney(p.BindPrice);
        QList<BoundVolumeRow> made;
        if (intCompleteSingleVolumes(bindNos, pick, record, p.BindPrice, made) != 0)
            qFatal("second phase: %s", qPrintable(g_strErrDesc));
        binding.add(msSince(t));
        statements = g_objOraDB->engineCalls() - before;
        if (made.size() != kCopies || made.first()[7] != QString::number(kIssues))
            qFatal("%d volumes made", int(made.size()));
        must(LIB_DB_BeginTrans() == 0
                && LIB_DB_Execute(QStringLiteral("UPDATE m_peri_item SET item_stat='0', remark=NULL WHERE "
                                                 "item_stat='3' AND remark IN (SELECT bind_no FROM "
                                                 "m_peri_bind_detl WHERE bind_batch_no='B7')"))
                    == 0
                && LIB_DB_Execute(QStringLiteral("DELETE FROM m_peri_bind_detl WHERE bind_batch_no='B7'"))
                    == 0
                && LIB_DB_Commit() == 0,
            "take-back");
    }
    report(engine, "single binding of 12 issues in 3 copies", binding, 300);
    std::printf("%-10s statements of the single binding: %lld\n", engine, statements);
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
        argc, argv, QStringLiteral("binding2_bench"),
        [](const QString &n) { g_volume.Lines = std::max(200, n.toInt()); }, run);
}
