// The print workbench on a list of 10,000 rows by 12 columns: intake into its grid with
// the page laid out, the document built and its first page drawn as the preview would;
// then every page drawn. A list of 100,000 rows builds its document too, and the memory
// held after it is reported.

#include "platform/PrintEngine.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <benchmark/benchmark.h>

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
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// a page at 96 dpi, as the preview shows it at 100 %
void drawPage(const PrintEngine &engine, int index)
{
    const double scale = 96.0 / 1440.0;
    QImage image(
        int(engine.pageWidth() * scale) + 1, int(engine.pageHeight() * scale) + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    engine.paintPage(painter, index, scale);
}

void BM_IntakeLayoutFirstPage(benchmark::State &state)
{
    fillTable(int(state.range(0)));
    for (auto _ : state) {
        auto *w = new frmFlexPrint;
        w->m_strApp = QStringLiteral("征订目录清单");
        w->m_iSimplePrint = 1;
        w->lblInfo(0)->setText(QStringLiteral("征订目录清单"));
        w->show();
        w->makeDoc();
        drawPage(w->vpOrder(), 0);
        state.counters["pages"] = w->vpOrder().pageCount();
        state.PauseTiming();
        w->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IntakeLayoutFirstPage)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EveryPage(benchmark::State &state)
{
    fillTable(int(state.range(0)));
    auto *w = new frmFlexPrint;
    w->m_iSimplePrint = 1;
    w->show();
    w->makeDoc();
    for (auto _ : state)
        for (int p = 0; p < w->vpOrder().pageCount(); ++p)
            drawPage(w->vpOrder(), p);
    state.counters["pages"] = w->vpOrder().pageCount();
    w->close();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_EveryPage)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LargeListDocument(benchmark::State &state)
{
    fillTable(int(state.range(0)));
    const long before = residentKiB();
    for (auto _ : state) {
        auto *w = new frmFlexPrint;
        w->m_iSimplePrint = 1;
        w->show();
        w->makeDoc();
        drawPage(w->vpOrder(), w->vpOrder().pageCount() - 1);
        state.counters["pages"] = w->vpOrder().pageCount();
        state.counters["rss_growth_MiB"] = double(residentKiB() - before) / 1024.0;
        state.PauseTiming();
        w->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LargeListDocument)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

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
