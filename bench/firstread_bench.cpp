// The first-read frame on a library's check-in year: 5,000 order lines of 20 expected issues
// each (100,000 issues, the first 15 of each line received), 500 priority readers with four
// titles each on their lists (2,000 assigned titles, one subscriber each) and notices of the
// first 10 issues of every assigned title. In the frame opened under the offscreen platform it
// measures a reader's titles of the year, listed from the reader's tree node until both grids
// are drawn (the first title's issues included), and a title's issues, listed from a title
// row (limit 200 ms each), as the median and slowest of 20 runs. The first argument scales the
// number of lines (readers and titles follow). On SQLite (a file in /tmp) and on each
// PostgreSQL server that BenchEngines.h finds; each engine's database is filled before the
// timing starts.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "CheckInBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "firstread/frmFirstReadDetail.h"
#include "firstread/frmFirstReadList.h"
#include "firstread/frmFirstReadTree.h"
#include "foundation/CodeTables.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTreeWidget>

#include <cstdio>

namespace {

using namespace benchtiming;
using namespace checkinbench;

constexpr int kRuns = 20;
constexpr double kLimitMs = 200;
constexpr int kTitlesPerReader = 4;
constexpr int kNotifiedIssues = 10;
constexpr int kBatchRows = 500;

CheckInVolume g_volume;
int g_readers = 500;

QString readerCode(int r)
{
    return QStringLiteral("R%1").arg(r, 5, 10, QLatin1Char('0'));
}

// The j-th title of reader r: the lines are spread over the whole year.
int lineOf(int r, int j)
{
    return (r + j * g_readers) % g_volume.Lines;
}

void insertRows(const QString &head, const QStringList &rows, const char *what)
{
    for (qsizetype from = 0; from < rows.size(); from += kBatchRows)
        exec(head + rows.mid(from, kBatchRows).join(u','), what);
}

void fillReaders()
{
    QStringList readers, lists, notices;
    for (int r = 0; r < g_readers; ++r) {
        readers << QStringLiteral("(%1,%2,%3)")
                       .arg(LIB_SqlStr(readerCode(r)), LIB_SqlStr(QStringLiteral("阅览者%1").arg(r)),
                           LIB_SqlStr(QStringLiteral("reader%1@example.org").arg(r)));
        for (int j = 0; j < kTitlesPerReader; ++j) {
            const int line = lineOf(r, j);
            lists << QStringLiteral("(%1,%2)").arg(LIB_SqlStr(readerCode(r)), LIB_SqlStr(benchRecNo(line)));
            for (int k = 0; k < kNotifiedIssues; ++k)
                notices << QStringLiteral("(%1,%2,%3,'2025-0%4-15')")
                               .arg(LIB_SqlStr(benchPeriId(g_volume, line, k)), LIB_SqlStr(readerCode(r)),
                                   LIB_SqlStr(benchLocation(0)))
                               .arg(k % 9 + 1);
        }
    }
    insertRows(QStringLiteral(
                   "INSERT INTO prio_reader (prio_reader_code,prio_reader_name,prio_reader_email) VALUES "),
        readers, "readers");
    insertRows(
        QStringLiteral("INSERT INTO prio_read_lst (prio_reader_code,marc_rec_no) VALUES "), lists, "lists");
    insertRows(QStringLiteral(
                   "INSERT INTO m_prio_read_noti (peri_id,prio_reader_code,location,send_noti_date) VALUES "),
        notices, "notices");
}

void report(const char *engine, const char *what, Spread &s)
{
    benchsession::report(engine, what, s, kLimitMs);
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, [&] {
        benchsession::addDistributor();
        fillCheckInVolume(g_volume);
        fillReaders();
    });
    std::printf("%-10s %d lines, %lld expected issues, %d readers, %d assigned titles filled in %.1f s\n",
        engine, g_volume.Lines, g_volume.issues(), g_readers, g_readers * kTitlesPerReader, filled);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    benchsession::useCheckInSearchPaths();

    auto *w = new frmFirstReadList;
    w->resize(1200, 760);
    w->show();
    QCoreApplication::processEvents();
    QTreeWidget *tree = w->m_frmFirstReadTree->trvYearTree;
    frmFirstReadDetail *d = w->m_frmFirstReadDetail;
    const QString year = g_volume.OrdYear.left(4);
    QTreeWidgetItem *yearNode = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (frmFirstReadTree::tagOf(tree->topLevelItem(i)) == year)
            yearNode = tree->topLevelItem(i);
    if (!yearNode || yearNode->childCount() != g_readers)
        qFatal("the tree has no year %s with %d readers", qPrintable(year), g_readers);
    yearNode->setExpanded(true);
    const int received = std::min(g_volume.ReceivedIssues, g_volume.IssuesPerLine);

    Spread titles;
    for (int r = 0; r < kRuns; ++r) {
        const int reader = (r * 97) % g_readers;
        QTreeWidgetItem *node = yearNode->child(reader);
        tree->setCurrentItem(node);
        QElapsedTimer one;
        one.start();
        w->m_frmFirstReadTree->trvYearTree_NodeClick(node);
        d->spdResult->repaint();
        d->spdNotiDetail->repaint();
        QCoreApplication::processEvents();
        titles.add(msSince(one));
        if (d->spdResult->maxRows() != kTitlesPerReader || d->spdNotiDetail->maxRows() != received)
            qFatal("reader %d: %d titles, %d issues", reader, d->spdResult->maxRows(),
                d->spdNotiDetail->maxRows());
    }
    report(engine, "a reader's titles of the year, first issues drawn", titles);

    Spread issues;
    for (int r = 0; r < kRuns; ++r) {
        const int row = r % kTitlesPerReader + 1;
        QElapsedTimer one;
        one.start();
        d->subGetNotiDetail(row);
        d->spdNotiDetail->repaint();
        QCoreApplication::processEvents();
        issues.add(msSince(one));
        if (d->spdNotiDetail->maxRows() != received || d->spdNotiDetail->text(kFiDates, 1).isEmpty())
            qFatal("title row %d: %d issues", row, d->spdNotiDetail->maxRows());
    }
    report(engine, "a title's issues with their notices, drawn", issues);
    delete w;
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    g_volume.ReceivedIssues = 15;
    return benchsession::runProgram(
        argc, argv, QStringLiteral("firstread_bench"),
        [](const QString &n) {
            g_volume.Lines = std::max(40, n.toInt());
            g_readers = g_volume.Lines / 10;
        },
        run);
}
