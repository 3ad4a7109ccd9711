// The handover window as the user works it on a long list: a library's check-in year
// (CheckInBenchData.h) of 5,000 order lines (or the number given as the first argument) of
// twelve issues, each received with a copy at five places; the first ten issues of each line
// went over, so one place and the year list the two waiting issues of every line, 10,000
// rows. In the window opened under the offscreen platform, 1,000 of those rows, every tenth,
// are ticked and "交接" is clicked; timed from the click until the message that the copies
// went over, the handed rows gone from the grid and its rows painted (limit 150 ms), as the
// median and slowest of the runs, beside the same copies moved by the data function alone.
// Each run's copies are taken back and the list searched again, untimed, before the next.
// On PostgreSQL the filled database is vacuumed and a checkpoint written before the runs; the
// first run's click is printed apart: the first change of a page after a checkpoint writes the
// whole page to the server's log, which every handover of copies last changed before the
// server's latest checkpoint pays (in a library, nearly every handover); the later runs hand
// over the same copies again.
// Also printed: the statements a click sent (round trips on PostgreSQL), counted by the
// database layer. On SQLite (a file in /tmp) and on each PostgreSQL server that BenchEngines.h finds.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "CheckInBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/CodeTables.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "handover/HandoverData.h"
#include "handover/frmNewTrans.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr int kRuns = 10;
constexpr int kTickEvery = 10;
constexpr int kHandedIssues = 10;
constexpr double kLimitMs = 150;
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

// the combo's entry of that text chosen, as the user picks it
void choose(QComboBox *box, const QString &text)
{
    const int at = box->findText(text);
    if (at < 0)
        qFatal("no entry %s", qPrintable(text));
    box->setCurrentIndex(at);
}

// The waiting copies of the first place and the year into the grid; the rows listed.
int searchWaiting(frmNewTrans &w)
{
    int place = -1;
    for (int r = 0; r < w.m_varLocaList.rowCount; ++r)
        if (w.m_varLocaList.text(0, r) == checkinbench::benchPlace(0))
            place = r + 1;
    if (place < 0)
        qFatal("the place %s is not listed", qPrintable(checkinbench::benchPlace(0)));
    w.lstLoca->setCurrentRow(place);
    choose(w.cmbYear, g_volume.OrdYear.left(4));
    QTest::mouseClick(w.cmdSearch, Qt::LeftButton);
    QCoreApplication::processEvents();
    return w.spdDetail->maxRows();
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    std::printf("%-10s %d lines, %lld issues, %lld copies filled in %.1f s\n", engine, g_volume.Lines,
        g_volume.issues(), g_volume.copies(), filled);
    if (s.driver == QStringLiteral("QPSQL")) {
        // what the fill left to the server's autovacuum done before the runs, as it has long been
        // done in a library's database: it otherwise works through the filled tables meanwhile
        exec(QStringLiteral("VACUUM"), "vacuum");
        exec(QStringLiteral("CHECKPOINT"), "checkpoint");
    }
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    g_intChkSearchPathCnt = 0;

    auto *w = new frmNewTrans;
    must(w->intLoad() == 0, "window");
    // the handover list is not printed first: the option as the worker set it
    g_blnPrintTrans = false;
    w->resize(1280, 760);
    w->show();
    QCoreApplication::processEvents();
    const int listed = g_volume.Lines * (g_volume.IssuesPerLine - kHandedIssues);
    Spread spread, byData;
    double first = -1;
    qint64 sent = -1;
    for (int r = 0; r < kRuns; ++r) {
        if (const int rows = searchWaiting(*w); rows != listed)
            qFatal("run %d: %d rows listed, %d expected", r, rows, listed);
        QVector<TransRow> ticked;
        for (int row = 1; row <= listed; row += kTickEvery) {
            w->spdDetail->setValue(kTransTick, row, 1);
            TransRow t;
            t.PeriId = w->spdDetail->text(kTransPeriId, row);
            t.Location = w->spdDetail->text(kTransLoca, row);
            t.DisLocation = w->spdDetail->text(kTransDisLoca, row);
            t.Copies = w->spdDetail->text(kTransCopies, row).toInt();
            t.Cover = w->spdDetail->text(kTransCover, row);
            t.MarcNo = w->spdDetail->text(kTransMarcNo, row);
            t.AsordNo = w->spdDetail->text(kTransAsordNo, row);
            t.PublCode = w->spdDetail->text(kTransPublCode, row);
            t.OrdYear = w->spdDetail->text(kTransOrdYear, row);
            ticked << t;
        }
        w->spdDetail->repaint();
        QCoreApplication::processEvents();

        platform::MessageBoxAnswerer boxes;
        QElapsedTimer one;
        double ms = -1;
        boxes.onShown([&](const platform::MessageBoxShown &) {
            w->spdDetail->viewport()->repaint();
            ms = msSince(one);
        });
        const qint64 before = g_objOraDB->engineCalls();
        one.start();
        QTest::mouseClick(w->cmdTrans, Qt::LeftButton);
        sent = g_objOraDB->engineCalls() - before;
        if (ms < 0)
            qFatal("run %d: no message after the handover", r);
        spread.add(ms);
        if (r == 0)
            first = ms;
        const QString done = QStringLiteral("交接完成！交接 %1 本；0 本").arg(ticked.size());
        if (boxes.texts().size() != 1 || !boxes.texts().front().contains(done))
            qFatal("run %d: %s", r, qPrintable(boxes.texts().join(u'|')));
        if (w->spdDetail->maxRows() != listed - int(ticked.size()))
            qFatal("run %d: %d rows left in the grid", r, w->spdDetail->maxRows());

        TransOutcome back;
        must(intMoveTransCopies(ticked, true, back) == 0 && back.Moved == int(ticked.size()), "take-back");
        // the same copies moved by the data function alone: what of the click is the window's
        TransOutcome alone;
        one.start();
        must(intMoveTransCopies(ticked, false, alone) == 0 && alone.Moved == int(ticked.size()), "handover");
        byData.add(msSince(one));
        must(intMoveTransCopies(ticked, true, back) == 0 && back.Moved == int(ticked.size()), "take-back");
    }
    const QByteArray what = QStringLiteral("hand over %1 ticked of %2 rows, grid updated")
                                .arg(listed / kTickEvery)
                                .arg(listed)
                                .toUtf8();
    benchsession::report(engine, what.constData(), spread, kLimitMs, 48);
    benchsession::report(engine, "the same copies moved by intMoveTransCopies alone", byData, kLimitMs, 48);
    if (s.driver == QStringLiteral("QPSQL"))
        std::printf("%-10s the first click, after the checkpoint: %.1f ms\n", engine, first);
    std::printf("%-10s statements of a click: %lld\n", engine, sent);
    delete w;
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
        argc, argv, QStringLiteral("handover_window_bench"),
        [](const QString &n) { g_volume.Lines = std::max(200, n.toInt()); }, run);
}
