// The spreadsheet-like grid at a library's volumes: 100,000 rows x 20 text columns filled
// through the cell calls with drawing off, and the same as one block; a first sort by one column of a grid just filled
// with unsorted rows; a search from the first row for a text that only the last row holds.
// Memory is what the process holds resident (VmRSS): the growth a fill brings, measured
// from a process whose free memory was handed back to the system first (malloc_trim), so
// that blocks the allocator maps for the grid count and memory freed by earlier runs does
// not hide it; and the process's whole resident memory with the grid filled.

#include "BenchMemory.h"
#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 20;

// Texts like those of a list of expected issues: titles, numbers, dates, codes.
QString cellText(int col, int row, quint32 noise)
{
    switch (col % 5) {
    case 0:
        return QStringLiteral("中国图书馆学报 %1").arg(noise % 5000);
    case 1:
        return QStringLiteral("%1-%2")
            .arg(noise % 10000, 4, 10, QLatin1Char('0'))
            .arg(row % 10000, 4, 10, QLatin1Char('0'));
    case 2:
        return QStringLiteral("2026-%1-%2")
            .arg(1 + noise % 12, 2, 10, QLatin1Char('0'))
            .arg(1 + row % 28, 2, 10, QLatin1Char('0'));
    case 3:
        return QString::number(noise % 100000);
    default:
        return QStringLiteral("R%1C%2").arg(row).arg(col);
    }
}

// Texts made beforehand, so that the fill times the cell calls only: 100,000 distinct
// rows of them would weigh more than the grid.
constexpr int kPatterns = 4096;

const std::vector<QString> &madeTexts()
{
    static const std::vector<QString> texts = [] {
        QRandomGenerator rnd(7);
        std::vector<QString> t;
        t.reserve(size_t(kPatterns) * kCols);
        for (int r = 1; r <= kPatterns; ++r)
            for (int c = 1; c <= kCols; ++c)
                t.push_back(cellText(c, r, rnd.generate()));
        return t;
    }();
    return texts;
}

void fill(SpdGrid &g, bool makeTexts)
{
    const std::vector<QString> &made = madeTexts();
    QRandomGenerator rnd(7);
    SpdRedrawGuard off(g);
    g.setMaxCols(kCols);
    g.setMaxRows(kRows);
    for (int r = 1; r <= kRows; ++r) {
        const QString *row = &made[size_t(r % kPatterns) * kCols];
        for (int c = 1; c <= kCols; ++c)
            g.setText(c, r, makeTexts ? cellText(c, r, rnd.generate()) : row[c - 1]);
    }
    g.setText(kCols, kRows, QStringLiteral("最后一行"));
}

// Resident memory with what the allocator holds free handed back to the system.
double trimmedResidentMiB()
{
    malloc_trim(0);
    return benchStatusMiB("VmRSS:");
}

void BM_Fill(benchmark::State &state)
{
    madeTexts();
    double grown = 0, whole = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = trimmedResidentMiB();
        state.ResumeTiming();
        auto *g = new SpdGrid;
        fill(*g, state.range(0) != 0);
        state.PauseTiming();
        whole = benchStatusMiB("VmRSS:");
        grown = whole - before;
        delete g;
        state.ResumeTiming();
    }
    state.counters["resident_MB"] = grown;
    state.counters["process_MB"] = whole;
}

// The same texts written as one block (setTextBlock), the rows of texts made beforehand as a
// search hands them to its window.
void BM_FillByBlock(benchmark::State &state)
{
    const std::vector<QString> &made = madeTexts();
    QList<QStringList> rows;
    rows.reserve(kRows);
    for (int r = 1; r <= kRows; ++r) {
        const QString *row = &made[size_t(r % kPatterns) * kCols];
        rows.append(QStringList(row, row + kCols));
    }
    rows.last().last() = QStringLiteral("最后一行");
    double grown = 0, whole = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = trimmedResidentMiB();
        state.ResumeTiming();
        auto *g = new SpdGrid;
        {
            SpdRedrawGuard off(*g);
            g->setMaxCols(kCols);
            g->setMaxRows(kRows);
            g->setTextBlock(1, 1, kCols, rows);
        }
        state.PauseTiming();
        if (g->text(kCols, kRows) != QStringLiteral("最后一行"))
            state.SkipWithError("the last cell was not written");
        whole = benchStatusMiB("VmRSS:");
        grown = whole - before;
        delete g;
        state.ResumeTiming();
    }
    state.counters["resident_MB"] = grown;
    state.counters["process_MB"] = whole;
}

// The same fill as an item list writes it: every row's text colour, a list column that
// keeps an index, a tick column and column colours, all set through the cell calls.
void BM_FillWithAttributes(benchmark::State &state)
{
    madeTexts();
    const QString carriers = QStringLiteral("印刷型\t电子型\t缩微型\t");
    double grown = 0, whole = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = trimmedResidentMiB();
        state.ResumeTiming();
        auto *g = new SpdGrid;
        {
            SpdRedrawGuard off(*g);
            fill(*g, false);
            g->setCellType(1, -1, SpdCellType::Check);
            g->setCellType(2, -1, SpdCellType::List);
            g->setListItems(2, -1, carriers);
            g->setBackColor(3, -1, QColor(166, 202, 240));
            g->setLocked(-1, -1, true);
            g->setLocked(3, -1, false);
            for (int r = 1; r <= kRows; ++r) {
                g->setForeColor(-1, r, r % 7 ? QColor(Qt::black) : QColor(Qt::red));
                g->setValue(1, r, r % 2);
                g->setListIndex(2, r, r % 3);
            }
        }
        state.PauseTiming();
        whole = benchStatusMiB("VmRSS:");
        grown = whole - before;
        delete g;
        state.ResumeTiming();
    }
    state.counters["resident_MB"] = grown;
    state.counters["process_MB"] = whole;
}

SpdGrid &filled()
{
    static SpdGrid *g = [] {
        auto *grid = new SpdGrid;
        fill(*grid, true);
        return grid;
    }();
    return *g;
}

// The first sort of a list as it came: each run sorts a grid just filled with rows in no
// order of the key column (the fill is not timed).
void BM_FirstSortOneColumn(benchmark::State &state)
{
    const int key = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<SpdGrid>();
        fill(*g, true);
        const QString firstBefore = g->text(key, 1);
        state.ResumeTiming();
        g->sortRows(key, true);
        state.PauseTiming();
        // Moved, and (column 1, fixed-width digits) in order.
        for (int r = 2; key == 1 && r <= kRows; r += 997)
            if (QString::compare(g->text(key, r - 1), g->text(key, r)) > 0) {
                state.SkipWithError("not sorted");
                break;
            }
        if (g->text(key, 1) == firstBefore)
            state.SkipWithError("the first row did not move");
        g.reset();
        state.ResumeTiming();
    }
}

void BM_FindInLastRow(benchmark::State &state)
{
    SpdGrid &g = filled();
    for (auto _ : state) {
        const QPoint hit = g.findText(QStringLiteral("最后一行"), true, true, false, 0, false);
        if (hit.y() != kRows)
            state.SkipWithError("not found in the last row");
        benchmark::DoNotOptimize(hit);
    }
}

// The log search's fitting of its 12 columns to their texts, on a shown grid of 100,000 rows
// of texts like the operation log's.
void BM_FitColumnsOfALogList(benchmark::State &state)
{
    SpdGrid g;
    {
        SpdRedrawGuard off(g);
        g.setMaxCols(12);
        g.setMaxRows(kRows);
        QRandomGenerator rnd(11);
        for (int r = 1; r <= kRows; ++r) {
            const quint32 n = rnd.generate();
            g.setText(1, r, QString::number(r));
            g.setText(2, r,
                QStringLiteral("2026-%1-%2 %3:%4:%5")
                    .arg(1 + n % 12, 2, 10, QLatin1Char('0'))
                    .arg(1 + r % 28, 2, 10, QLatin1Char('0'))
                    .arg(n % 24, 2, 10, QLatin1Char('0'))
                    .arg(n % 60, 2, 10, QLatin1Char('0'))
                    .arg(r % 60, 2, 10, QLatin1Char('0')));
            g.setText(3, r, QStringLiteral("%1").arg(50001 + n % 8));
            g.setText(4, r, QStringLiteral("征订目录导入 %1").arg(n % 900));
            g.setText(5, r, QStringLiteral("W%1").arg(n % 50, 3, 10, QLatin1Char('0')));
            g.setText(6, r, QStringLiteral("工作人员%1").arg(n % 50));
            g.setText(7, r, QStringLiteral("PC-%1").arg(n % 30));
            g.setText(8, r, QStringLiteral("192.168.%1.%2").arg(n % 4).arg(n % 250));
            g.setText(9, r, QStringLiteral("期刊采访"));
            g.setText(10, r, QStringLiteral("目录 2027-%1 共 %2 条").arg(n % 100).arg(n % 20000));
            g.setText(11, r, QString::number(n % 100000));
            g.setText(12, r, QStringLiteral("成功"));
        }
    }
    g.resize(1000, 700);
    g.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        LIB_GridColAdjust(&g, 0, 12);
}

} // namespace

BENCHMARK(BM_FitColumnsOfALogList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Fill)->ArgName("making_texts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FillByBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FillWithAttributes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstSortOneColumn)->ArgName("column")->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindInLastRow)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
