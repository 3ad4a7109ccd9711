// The row look-ups of the order list that run on every keystroke in the header pane's
// subscription-number cell: a year's order catalogue of 20,000 items in the item grid,
// a number that no row carries (every row visited) and the key of the last row.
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
        DbResult rows;
        rows.rowCount = kItems;
        rows.colCount = 18;
        rows.data.resize(18);
        for (int c = 0; c < 18; ++c)
            rows.data[c].resize(kItems + 2);
        for (int r = 0; r < kItems; ++r) {
            const QString no = QStringLiteral("2024-%1").arg(r + 1, 5, 10, QLatin1Char('0'));
            rows.data[2][r + 2] = no; // asord_no
            rows.data[6][r + 2] = QStringLiteral("期刊%1").arg(r);
            rows.data[17][r + 2] = QStringLiteral("P1|202401|%1|%2").arg(no).arg(r + 1, 10, 10, QLatin1Char('0'));
        }
        l->InsertData(rows, true, 0);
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
