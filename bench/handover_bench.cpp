// The handover window on a library's check-in year (CheckInBenchData.h): 5,000 order lines
// (or the number given as the first argument) of twelve issues, each received with a copy at
// five places, 300,000 copies; the first ten issues of each line were handed over, each on
// its own day, the last two wait. Measures the option lists of the window (the places and
// workers found in the copies), the handover search of one place and the year on the first
// tab, and on the second that of one place and one handover date (limit 500 ms), and the
// handover of 1,000 waiting copies in one command (limit 2 s, taken back untimed after each
// run), as the median and slowest of the runs, on SQLite (a file in /tmp) and on each
// PostgreSQL server that BenchEngines.h finds.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "CheckInBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "handover/HandoverData.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr int kRuns = 10;
constexpr int kCopiesHandedOver = 1000;
constexpr int kHandedIssues = 10;
checkinbench::CheckInVolume g_volume;

void fill()
{
    exec(QStringLiteral("INSERT INTO publish_busi (publ_code, publ_name) VALUES ('P1', '邮局发行')"),
        "distributor");
    checkinbench::fillCheckInVolume(g_volume);
    // issue k of every line went over on day k of the handover months
    for (int k = 1; k <= kHandedIssues; ++k)
        must(LIB_DB_Execute(
                 QStringLiteral("UPDATE m_peri_item SET item_stat='1', conn_date=? WHERE peri_id IN "
                                "(SELECT peri_id FROM m_peri_chk_vol WHERE peri_no=?)"),
                 { QStringLiteral("2025-03-%1").arg(k, 2, 10, QLatin1Char('0')), k })
                == 0,
            "handed over");
}

void report(const char *engine, const char *what, Spread &s, double limit)
{
    benchsession::report(engine, what, s, limit, 48);
}

TransSearchArgs placeAndYear(int tab)
{
    TransSearchArgs a;
    a.Tab = tab;
    a.DisLocation = checkinbench::benchPlace(0);
    a.Year = g_volume.OrdYear.left(4);
    if (tab == kTransHanded) {
        a.LimitConnDate = true;
        a.ConnDate = QStringLiteral("2025-03-05");
    }
    return a;
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    std::printf("%-10s %d lines, %lld issues, %lld copies filled in %.1f s\n", engine, g_volume.Lines,
        g_volume.issues(), g_volume.copies(), filled);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    g_intChkSearchPathCnt = 0;

    Spread lists;
    for (int r = 0; r < kRuns; ++r) {
        DbResult places, workers;
        QElapsedTimer one;
        one.start();
        must(intLoadTransPlaces(places) == 0 && intLoadTransWorkers(workers) == 0, "option lists");
        lists.add(msSince(one));
        if (places.rowCount != g_volume.PlacesPerSubscriber)
            qFatal("%d places listed", places.rowCount);
    }
    report(engine, "places and workers of the copies", lists, 500);

    // a row per issue at the place: the two waiting issues of each line, or one handed over on the day
    const int waitingRows = g_volume.Lines * (g_volume.IssuesPerLine - kHandedIssues);
    DbResult waiting;
    for (int tab : { int(kTransWaiting), int(kTransHanded) }) {
        Spread search;
        for (int r = 0; r < kRuns; ++r) {
            DbResult rows;
            QElapsedTimer one;
            one.start();
            const TransSearchStatus status = enmSearchTrans(placeAndYear(tab), rows);
            if (status != TransSearchStatus::Found)
                qFatal(
                    "search: status %d, %s %s", int(status), qPrintable(g_strErrDesc), qPrintable(g_strSQL));
            search.add(msSince(one));
            const int want = tab == kTransWaiting ? waitingRows : g_volume.Lines;
            if (rows.rowCount != want)
                qFatal("%d rows found, %d expected", rows.rowCount, want);
            if (tab == kTransWaiting)
                waiting = rows;
        }
        report(engine,
            tab == kTransWaiting ? "search of one place and year, waiting copies"
                                 : "search of one place and handover date",
            search, 500);
    }

    QVector<TransRow> rows;
    int copies = 0;
    for (int r = 0; r < waiting.rowCount && copies < kCopiesHandedOver; ++r) {
        const QStringList g = LIB_TransGridRow(waiting, r);
        TransRow row;
        row.PeriId = g[kTransPeriId];
        row.Location = g[kTransLoca];
        row.DisLocation = g[kTransDisLoca];
        row.Copies = std::min(g[kTransCopies].toInt(), kCopiesHandedOver - copies);
        row.Cover = g[kTransCover];
        row.MarcNo = g[kTransMarcNo];
        row.AsordNo = g[kTransAsordNo];
        row.PublCode = g[kTransPublCode];
        row.OrdYear = g[kTransOrdYear];
        copies += row.Copies;
        rows << row;
    }
    Spread handover;
    for (int r = 0; r < kRuns; ++r) {
        TransOutcome out;
        QElapsedTimer one;
        one.start();
        must(intMoveTransCopies(rows, false, out) == 0, "handover");
        handover.add(msSince(one));
        if (out.Moved != copies)
            qFatal("%d copies handed over, %d expected", out.Moved, copies);
        TransOutcome back;
        must(intMoveTransCopies(rows, true, back) == 0 && back.Moved == copies, "take-back");
    }
    const QByteArray what = QStringLiteral("hand over %1 copies in one command").arg(copies).toUtf8();
    report(engine, what.constData(), handover, 2000);
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    g_volume.Lines = 5000;
    g_volume.IssuesPerLine = 12;
    g_volume.ReceivedIssues = 12;
    g_volume.PlacesPerSubscriber = 5;
    g_volume.Quota = 1;
    return benchsession::runProgram(
        argc, argv, QStringLiteral("handover_bench"),
        [](const QString &n) { g_volume.Lines = std::max(200, n.toInt()); }, run);
}
