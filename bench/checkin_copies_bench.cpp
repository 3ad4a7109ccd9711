// "全部签收" on a library's check-in year: 5,000 order lines (or the number given as the first
// argument) of 20 expected issues each (100,000 issues), a subscriber with 3 places on each
// line and every copy of every issue in (300,000 copies), except on one line, whose issues are
// still outstanding. In the check-in window opened under the offscreen platform on that line,
// 12 picked cards are checked in at all 3 places (36 copies, 36 log rows, the workload row,
// one transaction) and the issue list drawn again (the window's paints that follow the click
// done; the picks are painted before the clock starts), as the median and slowest of 20 runs
// (limit 200 ms), with the statements the command sent as the database layer counts them
// (the issue list read again included); each run's copies are taken out again, untimed, before the next.
// As its parts: the command until the paints start, the command's transaction alone, 20 times
// on the same issues, and the read of the copy counts the list is drawn again from, 20 times. On
// SQLite (a file in /tmp) and on each PostgreSQL server that BenchEngines.h finds; each engine's database is
// filled before the timing starts.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "CheckInBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "checkin/CheckAllItems.h"
#include "checkin/CheckInData.h"
#include "checkin/frmNewCheck.h"
#include "checkin/frmNewSearch.h"
#include "foundation/CodeTables.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "platform/DockFrame.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

using namespace benchtiming;
using namespace checkinbench;

constexpr int kRuns = 20;
constexpr int kPicked = 12;
constexpr double kLimitMs = 200;

CheckInVolume g_volume;

int copiesOnLine(int line)
{
    DbResult rows;
    must(LIB_DB_Select(
             QStringLiteral("SELECT count(*) FROM m_peri_item i JOIN m_peri_chk_vol v ON v.peri_id=i.peri_id "
                            "WHERE v.asord_no=?"),
             { benchAsordNo(line) }, rows)
            == 0,
        "count");
    return rows.value(0, 0).toInt();
}

// The events that follow a change, the view's paints among them. A view hears of a change in
// one round and asks to be painted in the next, so two rounds leave nothing of it undrawn.
void drawPending()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const int target = g_volume.Lines / 2;
    const double filled = benchsession::connectAndFill(engine, s, [&] {
        benchsession::addDistributor();
        fillCheckInVolume(g_volume);
        // the line checked in by the benchmark has nothing in yet
        must(LIB_DB_Execute(QStringLiteral("DELETE FROM m_peri_item WHERE peri_id IN (SELECT peri_id FROM "
                                           "m_peri_chk_vol WHERE asord_no=?)"),
                 { benchAsordNo(target) })
                == 0,
            "outstanding line");
    });
    std::printf("%-10s %d lines, %lld expected issues, %lld copies filled in %.1f s\n", engine,
        g_volume.Lines, g_volume.issues(),
        g_volume.copies() - g_volume.IssuesPerLine * g_volume.PlacesPerSubscriber * g_volume.Quota, filled);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    benchsession::useCheckInSearchPaths();

    auto *w = new frmNewCheck;
    must(w->intLoad() == 0, "window");
    w->resize(1200, 760);
    w->show();
    QCoreApplication::processEvents();
    w->subSearch(w->m_frmSearch->udtSearchArgs(2, benchAsordNo(target)));
    QCoreApplication::processEvents();
    if (w->m_varChkInfo.rowCount != g_volume.IssuesPerLine || w->m_strCurLocaCode != benchLocation(0))
        qFatal("the window shows %d issues of %s", w->m_varChkInfo.rowCount, qPrintable(w->m_strCurLocaCode));
    SpdGrid *g = w->spdChkInfo;
    Spread spread, unpainted;
    qint64 statements = 0;
    for (int r = 0; r < kRuns; ++r) {
        g->setSheet(kCardSheet);
        const int cols = std::max(1, g->maxCols());
        g->clearSelection();
        for (int i = 0; i < kPicked; ++i)
            g->addSelBlock(i % cols + 1, i / cols + 1, i % cols + 1, i / cols + 1);
        drawPending(); // the picks painted before the click
        const qint64 before = g_objOraDB->engineCalls();
        QElapsedTimer one;
        one.start();
        w->subCheckAllItems(kCheckInCopies);
        unpainted.add(msSince(one));
        drawPending();
        spread.add(msSince(one));
        statements = g_objOraDB->engineCalls() - before;
        const int in = copiesOnLine(target);
        if (in != kPicked * g_volume.PlacesPerSubscriber * g_volume.Quota)
            qFatal("run %d: %d copies in", r, in);
        w->subCheckAllItems(kUndoCopies);
        if (copiesOnLine(target) != 0)
            qFatal("run %d: the copies were not taken out again", r);
    }
    benchsession::report(engine, "check in 12 picked issues at 3 places, refresh included", spread, kLimitMs);
    std::printf(
        "%-10s statements of the check-in, the list drawn again included: %lld\n", engine, statements);
    benchsession::report(engine, "of which the command until its paints", unpainted, kLimitMs);
    // the parts: the command's transaction alone, on the same picked issues, without the list
    // drawn again (the rest of the time above is the refresh and its paints)
    ChkCopyRun run { w->udtCurLine(), w->m_strCurLocaCode, w->m_strMarcRecNo,
        lstPlacesOf(w->m_varSubInfo, w->m_strCurLocaCode), {} };
    for (int i = 0; i < kPicked; ++i)
        run.Issues.append({ w->m_varChkInfo.text(kIssPeriId, i), w->m_varChkInfo.text(kIssCoverVol, i),
            w->m_varChkInfo.text(kIssCoverIssue, i) });
    Spread transaction;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer one;
        one.start();
        must(intCheckAllItems(run, kCheckInCopies) == 0, "the transaction alone");
        transaction.add(msSince(one));
        must(intCheckAllItems(run, kUndoCopies) == 0 && copiesOnLine(target) == 0, "its undo");
    }
    benchsession::report(engine, "of which the transaction alone", transaction, kLimitMs);
    Spread countsRead;
    for (int r = 0; r < kRuns; ++r) {
        DbResult counts;
        QElapsedTimer one;
        one.start();
        must(intLoadChkCounts(w->udtCurLine(), w->m_strCurLocaCode, counts) == 0, "the counts read");
        countsRead.add(msSince(one));
    }
    benchsession::report(engine, "of which the counts read again", countsRead, kLimitMs);
    std::fflush(stdout);
    delete w;
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    return benchsession::runProgram(
        argc, argv, QStringLiteral("checkin_copies_bench"),
        [](const QString &n) { g_volume.Lines = std::max(10, n.toInt()); }, run);
}
