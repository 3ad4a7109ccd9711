// The row look-ups of the order list that run on every keystroke in the header pane's
// subscription-number cell: a year's order catalogue of 20,000 items in the item grid,
// a number that no row carries (every row visited) and the key of the last row.
#include "OrderListRows.h"

#include "ordering/frmOrdList.h"
#include "ordering/OrderColumns.h"
#include "platform/SpdGrid.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 20000;

frmOrdList &filledList()
{
    static frmOrdList *list = [] {
        auto *l = new frmOrdList;
        l->setFormType(2);
        fillOrderListRows(*l, kItems);
        return l;
    }();
    return *list;
}

void BM_IsExistAsordNo_NoRowHasIt(benchmark::State &state)
{
    frmOrdList &list = filledList();
    for (auto _ : state)
        benchmark::DoNotOptimize(list.IsExistAsordNo(QStringLiteral("2025-99999"), false, QStringLiteral("newitem")));
    state.counters["rows"] = list.spdBookInfo->maxRows();
}
BENCHMARK(BM_IsExistAsordNo_NoRowHasIt)->Unit(benchmark::kMillisecond);

void BM_lngFindKeyRow_LastRow(benchmark::State &state)
{
    frmOrdList &list = filledList();
    const QString key = list.spdBookInfo->text(list.spdBookInfo->maxCols(), kItems);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.lngFindKeyRow(key));
    if (list.lngFindKeyRow(key) != kItems)
        state.SkipWithError("the last row's key was not found");
}
BENCHMARK(BM_lngFindKeyRow_LastRow)->Unit(benchmark::kMillisecond);

} // namespace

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
