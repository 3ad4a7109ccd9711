// The take-down and final-disposal windows on a library's years of back issues
// (CheckInBenchData.h): 20,000 order lines of five issues, 100,000 issues, each received
// with a copy at three places, 300,000 copies; issue k of every line was published in year
// 2020 + k, and the copies of issue 4 are taken down ('2', '8', '9', '6' or '7' by line).
// Measures in the windows the take-down search of one place and one year on the shelf and in
// the taken-down view with its per-state counts, and the disposal search of one place and one
// year, each from the search until the grid is filled and painted (limit 1 s), with its parts
// (the command until its grid is filled; its statement read into a DbTexts and into a
// DbResult; the data function; the rows written into a grid); then 1,000 copies taken
// down and 1,000 disposed of in one pass of the data functions (limit 2 s), taken back and
// retrieved untimed after each run, with the statements each pass sent; as the median and
// slowest of the runs, on SQLite (a file in /tmp) and on each PostgreSQL server that
// BenchEngines.h finds. WITHDRAWAL_BENCH_KEEP=file keeps a copy of the filled SQLite
// database; WITHDRAWAL_BENCH_PAUSE=1 waits on each server, its database filled, for a line on
// the input.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "CheckInBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbTexts.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "withdrawal/ListColumns.h"
#include "withdrawal/frmOldFinal.h"
#include "withdrawal/frmOldTakeDown.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <cstdio>
#include <functional>

namespace {

using namespace benchtiming;

constexpr int kRuns = 10;
constexpr int kPassCopies = 1000;
checkinbench::CheckInVolume g_volume;

void fill()
{
    benchsession::addDistributor();
    checkinbench::fillCheckInVolume(g_volume);
    for (int k = 1; k <= g_volume.IssuesPerLine; ++k)
        must(LIB_DB_Execute(QStringLiteral("UPDATE m_peri_chk_vol SET publ_year=? WHERE peri_no=?"),
                 { QString::number(2020 + k), k })
                == 0,
            "publication years");
    const char *states[5] = { "2", "8", "9", "6", "7" };
    for (int s = 0; s < 5; ++s)
        must(LIB_DB_Execute(
                 QStringLiteral("UPDATE m_peri_item SET item_stat=? WHERE peri_id IN (SELECT peri_id FROM "
                                "m_peri_chk_vol WHERE peri_no=4 AND CAST(asord_no AS TEXT) LIKE ?)"),
                 { QString::fromLatin1(states[s]), QStringLiteral("%%1").arg(s * 2) })
                    == 0
                && LIB_DB_Execute(
                       QStringLiteral("UPDATE m_peri_item SET item_stat=? WHERE peri_id IN (SELECT "
                                      "peri_id FROM m_peri_chk_vol WHERE peri_no=4 AND CAST(asord_no AS "
                                      "TEXT) LIKE ?)"),
                       { QString::fromLatin1(states[s]), QStringLiteral("%%1").arg(s * 2 + 1) })
                    == 0,
            "taken down");
}

void report(const char *engine, const char *what, Spread &s, double limit)
{
    benchsession::report(engine, what, s, limit, 52);
}

int placeRow(const DbResult &places)
{
    for (int r = 0; r < places.rowCount; ++r)
        if (places.text(0, r) == checkinbench::benchPlace(0))
            return r + 1;
    qFatal("the place is not in the window's list");
    return -1;
}

// The parts of a search: its statement read into a DbTexts and into a DbResult, the data
// function (statement and rows), and the rows written into a grid of the window's size.
void reportParts(const char *engine, const QString &sql, const std::function<bool(ListColumns &)> &search)
{
    Spread texts, table, data, grid;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer one;
        one.start();
        {
            DbTexts t;
            must(LIB_DB_SelectTexts(sql, t) == 0 && t.rows > 0, "statement");
        }
        texts.add(msSince(one));
        one.start();
        {
            DbResult t;
            must(LIB_DB_Select(sql, t) == 0 && t.rowCount > 0, "statement");
        }
        table.add(msSince(one));
        ListColumns list;
        one.start();
        must(search(list), "search");
        data.add(msSince(one));
        SpdGrid g;
        g.setMaxCols(list.cols());
        g.setMaxRows(list.rows());
        one.start();
        LIB_FillGridColumns(g, list, 1);
        grid.add(msSince(one));
    }
    report(engine, "  the statement into a DbTexts", texts, 1000);
    report(engine, "  the statement into a DbResult", table, 1000);
    report(engine, "  the data function (statement and rows)", data, 1000);
    report(engine, "  the rows into a grid", grid, 1000);
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    std::printf("%-10s %d lines, %lld issues, %lld copies filled in %.1f s\n", engine, g_volume.Lines,
        g_volume.issues(), g_volume.copies(), filled);
    std::fflush(stdout);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    // a copy of the filled SQLite database to look at its statements by hand
    if (const QString keep = qEnvironmentVariable("WITHDRAWAL_BENCH_KEEP");
        !keep.isEmpty() && g_objOraDB->engine() == platform::Engine::SQLite)
        must(LIB_DB_Execute(QStringLiteral("VACUUM INTO ") + LIB_SqlStr(keep)) == 0, "copy of the database");
    // or a pause on a server, its database open to look at, until a line comes on the input
    if (qEnvironmentVariableIsSet("WITHDRAWAL_BENCH_PAUSE")
        && g_objOraDB->engine() != platform::Engine::SQLite) {
        std::printf(
            "%-10s paused on database %s: a line on the input goes on\n", engine, qPrintable(s.database));
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            qFatal("no input");
    }
    g_intChkSearchPathCnt = 0;
    g_blnPrintTrans = false;
    platform::MessageBoxAnswerer boxes;

    // the take-down window: the shelf view of one place and year, then the taken-down view
    auto *down = new frmOldTakeDown;
    must(down->intLoad() == 0, "take-down window");
    g_blnPrintTrans = false;
    down->resize(1280, 760);
    down->show();
    QCoreApplication::processEvents();
    down->lstLoca->setCurrentRow(placeRow(down->m_varDisLoca));
    const struct
    {
        int view;
        const char *year;
        const char *what;
    } views[] = { { kDownShelfView, "2023", "take-down search of one place and year" },
        { kDownTakenView, "2024", "taken-down view of one place and year, counts" } };
    for (const auto &v : views) {
        down->optShowType[v.view]->setChecked(true);
        down->txtPublYear->setText(QString::fromLatin1(v.year));
        Spread search, untilFilled;
        for (int r = 0; r < kRuns; ++r) {
            boxes.clear();
            QElapsedTimer one;
            one.start();
            down->subSearchTakeDown();
            untilFilled.add(msSince(one));
            down->spdDetail->repaint();
            QCoreApplication::processEvents();
            search.add(msSince(one));
            if (down->spdDetail->maxRows() != g_volume.Lines || !boxes.texts().isEmpty())
                qFatal(
                    "%d rows listed: %s", down->spdDetail->maxRows(), qPrintable(boxes.texts().join(u'\n')));
        }
        report(engine, v.what, search, 1000);
        report(engine, "  the command until its grid is filled, unpainted", untilFilled, 1000);
        const TakeDownSearchArgs args = down->udtSearchArgs();
        reportParts(engine, LIB_DownSearchSql(args, QString()),
            [&](ListColumns &list) { return enmSearchTakeDown(args, list) == DownSearchStatus::Found; });
    }

    // 1,000 copies taken down in one pass, each a row of the shelf view
    down->optShowType[kDownShelfView]->setChecked(true);
    down->txtPublYear->setText(QStringLiteral("2023"));
    down->subSearchTakeDown();
    QList<TakeDownRow> rows;
    for (int r = 1; r <= kPassCopies; ++r) {
        QStringList cells { QString() };
        for (int c = 1; c <= kDownColCount; ++c)
            cells << down->spdDetail->text(c, r);
        rows << udtTakeDownRow(cells);
    }
    delete down;
    Spread takeDown;
    qint64 statements = 0;
    for (int r = 0; r < kRuns; ++r) {
        DownPassOutcome out;
        const qint64 before = g_objOraDB->engineCalls();
        QElapsedTimer one;
        one.start();
        must(enmTakeDownPass(rows, false, out) == DownPassStatus::Done, "take-down");
        takeDown.add(msSince(one));
        statements = g_objOraDB->engineCalls() - before;
        if (out.Moved != kPassCopies)
            qFatal("%d copies taken down", out.Moved);
        QList<TakeDownRow> back = rows;
        must(enmTakeDownPass(back, true, out) == DownPassStatus::Done && out.Moved == kPassCopies,
            "take-back");
        must(LIB_DB_Execute(QStringLiteral("UPDATE m_peri_item SET item_stat='0' WHERE item_stat='1'")) == 0,
            "reset");
    }
    report(engine, "1,000 copies taken down in one pass", takeDown, 2000);
    std::printf("%-10s statements of the take-down: %lld\n", engine, statements);

    // the disposal window: one place and year, then 1,000 copies disposed of in one pass
    auto *final = new frmOldFinal;
    must(final->intLoad() == 0, "disposal window");
    final->resize(1280, 760);
    final->show();
    QCoreApplication::processEvents();
    final->lstLoca->setCurrentRow(placeRow(final->m_varDisLoca));
    final->txtPublYear->setText(QStringLiteral("2023"));
    Spread search, untilFilled;
    for (int r = 0; r < kRuns; ++r) {
        boxes.clear();
        QElapsedTimer one;
        one.start();
        final->subSearchDisposable();
        untilFilled.add(msSince(one));
        final->spdDetail->repaint();
        QCoreApplication::processEvents();
        search.add(msSince(one));
        if (final->spdDetail->maxRows() != g_volume.Lines || !boxes.texts().isEmpty())
            qFatal("%d lines listed: %s", final->spdDetail->maxRows(), qPrintable(boxes.texts().join(u'\n')));
    }
    report(engine, "disposal search of one place and year", search, 1000);
    report(engine, "  the command until its grid is filled, unpainted", untilFilled, 1000);
    const FinalSearchArgs finalArgs = final->udtSearchArgs();
    reportParts(engine, LIB_FinalSearchSql(finalArgs, QString()),
        [&](ListColumns &list) { return enmSearchFinal(finalArgs, list) == FinalSearchStatus::Found; });
    QList<FinalLine> lines;
    for (int r = 1; r <= kPassCopies; ++r) {
        QStringList cells { QString() };
        for (int c = 1; c <= kFinColCount; ++c)
            cells << final->spdDetail->text(c, r);
        FinalLine l = udtFinalLine(cells);
        l.Kind = QStringLiteral("报废");
        lines << l;
    }
    delete final;
    Spread dispose;
    for (int r = 0; r < kRuns; ++r) {
        FinalPassOutcome out;
        const qint64 before = g_objOraDB->engineCalls();
        QElapsedTimer one;
        one.start();
        must(enmFinalPass(lines, false, out) == FinalPassStatus::Done, "disposal");
        dispose.add(msSince(one));
        statements = g_objOraDB->engineCalls() - before;
        if (out.Moved != kPassCopies)
            qFatal("%d copies disposed of", out.Moved);
        QList<FinalLine> back = lines;
        for (FinalLine &l : back)
            l.Remark = l.Kind;
        must(enmFinalPass(back, true, out) == FinalPassStatus::Done && out.Moved == kPassCopies, "retrieval");
        must(LIB_DB_Execute(
                 QStringLiteral("UPDATE m_peri_item SET item_stat='0' WHERE item_stat='2' AND peri_id IN "
                                "(SELECT peri_id FROM m_peri_chk_vol WHERE peri_no=3)"))
                == 0,
            "reset");
    }
    report(engine, "1,000 copies disposed of in one pass", dispose, 2000);
    std::printf("%-10s statements of the disposal: %lld\n", engine, statements);
    std::fflush(stdout);
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    g_volume.Lines = 20000;
    g_volume.IssuesPerLine = 5;
    g_volume.ReceivedIssues = 5;
    g_volume.PlacesPerSubscriber = 3;
    g_volume.Quota = 1;
    return benchsession::runProgram(
        argc, argv, QStringLiteral("withdrawal_bench"),
        [](const QString &n) { g_volume.Lines = std::max(200, n.toInt()); }, run);
}
