// FlexGrid with 100,000 rows of 20 text columns: filling through the cell calls with
// drawing off, the memory the filled grid holds, a sort on one column, a row search
// from the first row for a text only the last row holds, and painting the visible part.

#include "BenchMemory.h"
#include "platform/FlexGrid.h"
#include "platform/FlexGridDelegate.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 20;

QString makeText(int row, int col)
{
    return QStringLiteral("期刊%1-%2").arg(qint64(row) * 7919 % kRows).arg(col);
}

// The fill takes ready texts, as a list filled from a query result does; the grid copies
// them into its own storage, so a pool of distinct texts measures the same work.
const QString &cellText(int row, int col)
{
    static const std::vector<QString> pool = [] {
        std::vector<QString> texts;
        for (int i = 0; i < 65536; ++i)
            texts.push_back(makeText(i * 13 + 1, i % kCols));
        return texts;
    }();
    return pool[size_t(row * kCols + col) & 65535];
}

void fill(FlexGrid &grid)
{
    FlexRedrawGuard quiet(&grid);
    grid.setCols(kCols);
    grid.setRows(kRows + 1);
    grid.setFixedRows(1);
    for (int c = 0; c < kCols; ++c)
        grid.setTextMatrix(0, c, QStringLiteral("列%1").arg(c));
    for (int r = 1; r <= kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            grid.setTextMatrix(r, c, cellText(r, c));
}

void BM_Fill(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<FlexGrid>();
        grid->resize(800, 600);
        grid->show();
        const qint64 before = benchStatusKb("VmRSS:");
        state.ResumeTiming();
        fill(*grid);
        state.PauseTiming();
        // freed memory stays with the allocator, so only the first fill shows the growth
        if (!state.counters.count("MB_filled"))
            state.counters["MB_filled"] = double(benchStatusKb("VmRSS:") - before) / 1024.0;
        grid.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond)->Iterations(3);

// what making the texts would cost a caller that formats each one
void BM_MakeTextsOnly(benchmark::State &state)
{
    for (auto _ : state)
        for (int r = 1; r <= kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                benchmark::DoNotOptimize(makeText(r, c));
}
BENCHMARK(BM_MakeTextsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// the same list added row by row as tab-joined texts
void BM_AddItem(benchmark::State &state)
{
    QString line;
    for (int c = 0; c < kCols; ++c)
        line += cellText(1, c) + QLatin1Char('\t');
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<FlexGrid>();
        grid->setCols(kCols);
        grid->setRows(1);
        grid->setFixedRows(1);
        state.ResumeTiming();
        {
            FlexRedrawGuard quiet(grid.get());
            for (int r = 1; r <= kRows; ++r)
                grid->addItem(line);
        }
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddItem)->Unit(benchmark::kMillisecond)->Iterations(2);

struct Filled
{
    FlexGrid grid;
    Filled()
    {
        grid.resize(800, 600);
        grid.show();
        fill(grid);
    }
};

// A widget: made on first use and released in main while the application still runs.
std::unique_ptr<Filled> filledGrid;

Filled &filled()
{
    if (!filledGrid)
        filledGrid = std::make_unique<Filled>();
    return *filledGrid;
}

void BM_SortOneColumn(benchmark::State &state)
{
    FlexGrid &grid = filled().grid;
    bool up = true;
    for (auto _ : state) {
        grid.sortRows(up ? FlexSort::GenericAscending : FlexSort::GenericDescending, 3);
        up = !up;
    }
}
BENCHMARK(BM_SortOneColumn)->Unit(benchmark::kMillisecond)->Iterations(4);

// A search from the first row for a text that only the last row holds, whatever order an
// earlier run left the rows in: the texts of the pool repeat every few thousand rows.
void BM_FindLastRow(benchmark::State &state)
{
    FlexGrid &grid = filled().grid;
    const QString last = QStringLiteral("最后一行");
    grid.setTextMatrix(kRows, 5, last);
    for (auto _ : state) {
        const int hit = grid.findRow(last, 1, 5);
        if (hit != kRows)
            state.SkipWithError("not found in the last row");
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_FindLastRow)->Unit(benchmark::kMillisecond)->Iterations(10);

// counts the cells a paint draws
class CountingDelegate : public FlexGridDelegate
{
public:
    using FlexGridDelegate::FlexGridDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++painted;
        FlexGridDelegate::paint(painter, option, index);
    }
    mutable long painted = 0;
};

// one full paint of the visible area, at the top and at the bottom of the list
void BM_PaintVisible(benchmark::State &state)
{
    FlexGrid &grid = filled().grid;
    auto *counting = new CountingDelegate(&grid);
    grid.setItemDelegate(counting);
    QPixmap target(grid.size());
    int top = 1;
    for (auto _ : state) {
        grid.setTopRow(top);
        grid.render(&target);
        top = top == 1 ? kRows - 40 : 1;
    }
    state.counters["cells_per_paint"] = double(counting->painted) / double(state.iterations());
}
BENCHMARK(BM_PaintVisible)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    filledGrid.reset();
    return 0;
}
