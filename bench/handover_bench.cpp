// The handover window on a library's check-in year (CheckInBenchData.h): 5,000 order lines
// (or the number given as the first argument) of twelve issues, each received with a copy at
// five places, 300,000 copies; the first ten issues of each line were handed over, each on
// its own day, the last two wait. Measures the option lists of the window (the places and
// workers found in the copies), the handover search of one place and the year on the first
// tab, and on the second that of one place and one handover date (limit 500 ms), and in the
// window the handover of 1,000 of the 10,000 waiting rows from the click on "交接" until the
// grid has lost them (limit 2 s, the copies taken back untimed after each run), as the median
// and slowest of the runs, with the statements the handover sent as the database layer counts
// them; then the same rows handed over by the data function alone (limit 300 ms), taken back
// untimed after each run; on SQLite (a file in /tmp) and on each PostgreSQL server that
// BenchEngines.h finds.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "CheckInBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "handover/HandoverData.h"
#include "handover/frmNewTrans.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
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

    // the window's handover: the waiting copies of the place and year searched (untimed), the
    // first rows ticked, then from the click on "交接" until the message and the grid without
    // the handed rows; the copies are taken back untimed before the next run
    platform::MessageBoxAnswerer boxes;
    auto *w = new frmNewTrans;
    must(w->intLoad() == 0, "window");
    // the handover list is not printed first: the window's option, read as it loads
    g_blnPrintTrans = false;
    w->resize(1280, 760);
    w->show();
    QCoreApplication::processEvents();
    int placeRow = -1;
    for (int r = 0; r < w->m_varLocaList.rowCount; ++r)
        if (w->m_varLocaList.text(0, r) == checkinbench::benchPlace(0))
            placeRow = r + 1;
    must(placeRow > 0, "the place in the window's list");
    w->lstLoca->setCurrentRow(placeRow);
    const int year = w->cmbYear->findText(g_volume.OrdYear.left(4));
    must(year > 0, "the year in the window's list");
    w->cmbYear->setCurrentIndex(year);
    const int copies = std::min(kCopiesHandedOver, waitingRows);
    const QString today = LIB_GetEnv(1).toString();
    Spread handover;
    qint64 statements = 0;
    for (int r = 0; r < kRuns; ++r) {
        w->subSearchTrans();
        QCoreApplication::processEvents();
        if (w->spdDetail->maxRows() != waitingRows)
            qFatal("the window lists %d rows, %d expected", w->spdDetail->maxRows(), waitingRows);
        for (int row = 1; row <= copies; ++row)
            w->spdDetail->setValue(kTransTick, row, 1);
        boxes.clear();
        const qint64 before = g_objOraDB->engineCalls();
        QElapsedTimer one;
        one.start();
        w->cmdTrans->click();
        w->spdDetail->repaint();
        QCoreApplication::processEvents();
        handover.add(msSince(one));
        statements = g_objOraDB->engineCalls() - before;
        const QString done = QStringLiteral("交接 %1 本；0 本").arg(copies);
        if (boxes.texts().size() != 1 || !boxes.texts().first().contains(done))
            qFatal("the handover said: %s", qPrintable(boxes.texts().join(u'\n')));
        if (w->spdDetail->maxRows() != waitingRows - copies)
            qFatal("%d rows left in the grid", w->spdDetail->maxRows());
        must(LIB_DB_Execute(QStringLiteral("UPDATE m_peri_item SET item_stat='0', conn_date=NULL WHERE "
                                           "item_stat='1' AND conn_date=?"),
                 { today })
                == 0,
            "take-back");
    }
    const QByteArray what = QStringLiteral("the window hands %1 of %2 rows over, grid updated")
                                .arg(copies)
                                .arg(waitingRows)
                                .toUtf8();
    report(engine, what.constData(), handover, 2000);
    std::printf("%-10s statements of the handover: %lld\n", engine, statements);
    std::fflush(stdout);
    delete w;

    // the same 1,000 rows handed over by the data function alone, without the window's grid
    QVector<TransRow> rows;
    for (int r = 0; r < copies; ++r) {
        const QStringList g = LIB_TransGridRow(waiting, r);
        TransRow row;
        row.PeriId = g[kTransPeriId];
        row.Location = g[kTransLoca];
        row.DisLocation = g[kTransDisLoca];
        row.Copies = g[kTransCopies].toInt();
        row.Cover = g[kTransCover];
        row.MarcNo = g[kTransMarcNo];
        row.AsordNo = g[kTransAsordNo];
        row.PublCode = g[kTransPublCode];
        row.OrdYear = g[kTransOrdYear];
        rows << row;
    }
    Spread alone;
    for (int r = 0; r < kRuns; ++r) {
        TransOutcome out;
        const qint64 before = g_objOraDB->engineCalls();
        QElapsedTimer one;
        one.start();
        must(intMoveTransCopies(rows, false, out) == 0, "handover");
        alone.add(msSince(one));
        statements = g_objOraDB->engineCalls() - before;
        if (out.Moved != copies)
            qFatal("%d copies handed over, %d expected", out.Moved, copies);
        TransOutcome back;
        must(intMoveTransCopies(rows, true, back) == 0 && back.Moved == copies, "take-back");
    }
    report(engine, "the same rows handed over without the window", alone, 300);
    std::printf("%-10s statements of the handover alone: %lld\n", engine, statements);
    std::fflush(stdout);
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
