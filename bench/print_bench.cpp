// The print workbench on lists of 12 columns as the user meets it: the window opened on the
// list (intake and page layout) until its design view is painted, the preview command run
// from the design view until its first page is on screen, the same from the print command
// (the workbench opened first), paging from there to the last page, and the document
// written to a PDF file. Each reports the pages and the resident memory: the process's after the step,
// what the step added and the peak it reached.

#include "BenchMemory.h"
#include "platform/PrintEngine.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"

#include "platform/PrintPreview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

constexpr int kCols = 12;

void fillTable(int rows)
{
    g_varPrintData.redim(kCols, rows);
    g_lngPrintRows = rows;
    g_lngPrintCols = kCols;
    for (int c = 1; c <= kCols; ++c) {
        g_varPrintData.set(c, 0, c == 2 ? QStringLiteral("刊名") : QStringLiteral("列%1").arg(c));
        for (int r = 1; r <= rows; ++r)
            g_varPrintData.set(
                c, r, c == 2 ? QStringLiteral("中国图书馆学报%1").arg(r) : QString::number(r * 31 + c));
    }
}

long residentKiB()
{
    return benchStatusKb("VmRSS:");
}

// the peak from here on: the kernel's high-water mark set back to what is resident now
void resetPeak()
{
    benchResetPeak();
}

long peakKiB()
{
    return benchStatusKb("VmHWM:");
}

double mib(long kib)
{
    return double(kib) / 1024.0;
}

// the workbench open on the list in its design view, painted, as a list's print command
// leaves it
frmFlexPrint *openWorkbench()
{
    auto *w = new frmFlexPrint;
    w->m_strApp = QStringLiteral("征订目录清单");
    w->m_iSimplePrint = 1;
    w->lblInfo(0)->setText(QStringLiteral("征订目录清单"));
    w->show();
    QCoreApplication::processEvents();
    w->repaint();
    return w;
}

void closeWorkbench(frmFlexPrint *w)
{
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    malloc_trim(0);
}

// what is on screen, painted now
void showNow(PrintPreview *preview)
{
    preview->repaint();
}

void memoryCounters(benchmark::State &state, long before)
{
    state.counters["rss_MiB"] = mib(residentKiB());
    state.counters["rss_growth_MiB"] = mib(residentKiB() - before);
    state.counters["peak_growth_MiB"] = mib(peakKiB() - before);
    state.counters["peak_MiB"] = mib(peakKiB());
}

void BM_OpenWorkbench(benchmark::State &state)
{
    fillTable(int(state.range(0)));
    for (auto _ : state) {
        frmFlexPrint *w = openWorkbench();
        state.PauseTiming();
        closeWorkbench(w);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWorkbench)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// the preview command from the design view until its first page is painted
void BM_PreviewFirstPage(benchmark::State &state)
{
    fillTable(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        frmFlexPrint *w = openWorkbench();
        const long before = residentKiB();
        resetPeak();
        state.ResumeTiming();
        w->togglePreview();
        showNow(w->preview());
        state.PauseTiming();
        state.counters["pages"] = w->vpOrder().pageCount();
        state.counters["pages_drawn"] = w->preview()->pagesDrawn();
        if (w->preview()->pagesDrawn() == 0)
            state.SkipWithError("the preview painted no page");
        memoryCounters(state, before);
        closeWorkbench(w);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreviewFirstPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// from the print command: the workbench opened on the list, then its preview command until
// the first page is painted
void BM_PrintCommandToFirstPage(benchmark::State &state)
{
    fillTable(int(state.range(0)));
    for (auto _ : state) {
        frmFlexPrint *w = openWorkbench();
        w->togglePreview();
        showNow(w->preview());
        state.PauseTiming();
        state.counters["pages"] = w->vpOrder().pageCount();
        if (w->preview()->pagesDrawn() == 0)
            state.SkipWithError("the preview painted no page");
        closeWorkbench(w);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PrintCommandToFirstPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// in the preview on its first page: to the last page until it is painted
void BM_PreviewToLastPage(benchmark::State &state)
{
    fillTable(int(state.range(0)));
    frmFlexPrint *w = openWorkbench();
    w->togglePreview();
    PrintPreview *preview = w->preview();
    showNow(preview);
    const long before = residentKiB();
    resetPeak();
    for (auto _ : state) {
        preview->setCurrentPage(w->vpOrder().pageCount());
        showNow(preview);
        state.PauseTiming();
        state.counters["shown_page"] = preview->currentPage();
        state.counters["pages_drawn"] = preview->pagesDrawn();
        state.counters["pages_kept"] = preview->pagesKept();
        preview->setCurrentPage(1);
        showNow(preview);
        state.ResumeTiming();
    }
    state.counters["pages"] = w->vpOrder().pageCount();
    memoryCounters(state, before);
    closeWorkbench(w);
}
BENCHMARK(BM_PreviewToLastPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// the whole way on a large list: the window opened, the preview's first page and then its
// last; the memory is the process's against the list alone
void BM_PreviewLargeList(benchmark::State &state)
{
    fillTable(int(state.range(0)));
    malloc_trim(0);
    const long listOnly = residentKiB();
    resetPeak();
    for (auto _ : state) {
        frmFlexPrint *w = openWorkbench();
        w->togglePreview();
        PrintPreview *preview = w->preview();
        showNow(preview);
        preview->setCurrentPage(w->vpOrder().pageCount());
        showNow(preview);
        state.PauseTiming();
        state.counters["pages"] = w->vpOrder().pageCount();
        memoryCounters(state, listOnly);
        closeWorkbench(w);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreviewLargeList)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// the document to a PDF file, page by page
void BM_PrintToPdf(benchmark::State &state)
{
    fillTable(int(state.range(0)));
    frmFlexPrint *w = openWorkbench();
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("list.pdf"));
    const long before = residentKiB();
    resetPeak();
    for (auto _ : state)
        if (!w->printToPdf(pdf))
            state.SkipWithError("no PDF written");
    state.counters["pdf_MiB"] = mib(QFile(pdf).size() / 1024);
    memoryCounters(state, before);
    closeWorkbench(w);
}
BENCHMARK(BM_PrintToPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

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
