// Importing a catalogue: a 20,000-row .xlsx through a stored format and a 20,000-record
// ISO 2709 file (the CN MARC serials sample repeated, each record with its own
// subscription number), each into a new catalogue with its records, index rows and
// entries, on SQLite (a file in /tmp) and, when SERIALS_PG_HOST and SERIALS_PG_PORT are
// set, on PostgreSQL. Prints rows per second, the statements handed to the engine per row
// (on PostgreSQL round trips) and the memory the process gained.

#include "BenchEngines.h"
#include "ImportBenchFiles.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "import/CatalogueImport.h"
#include "marc/MarcIdxPara.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

const int kRows = qEnvironmentVariableIntValue("SERIALS_BENCH_ROWS") > 0
    ? qEnvironmentVariableIntValue("SERIALS_BENCH_ROWS")
    : 20000;

void report(const char *engine, const char *what, const QString &file, const ImportRunResult &result,
    double seconds, qint64 rssBefore, qint64 callsBefore)
{
    const qint64 calls = g_objOraDB->engineCalls() - callsBefore;
    std::printf(
        "%-10s %-5s %6lld rows in %6.2f s: %7.0f rows/s, %5.2f engine calls/row, %lld failed; file %.1f "
        "MiB, memory +%.1f MiB (peak %.1f MiB)\n",
        engine, what, qlonglong(result.stored), seconds, result.stored / seconds,
        double(calls) / qMax<qint64>(1, result.stored), qlonglong(result.failures.size()),
        QFileInfo(file).size() / 1048576.0, (benchStatusKb("VmRSS:") - rssBefore) / 1024.0,
        benchStatusKb("VmHWM:") / 1024.0);
    std::fflush(stdout);
}

void run(const char *engine, const platform::ConnectSettings &s, const QString &book, const QString &iso)
{
    openBenchImportDb(engine, s);
    const ImportFormat format = storeBenchFormat(kFormatTableFile);

    ImportTarget target = benchImportTarget();
    ImportRunResult result;
    qint64 rss = benchStatusKb("VmRSS:");
    qint64 calls = g_objOraDB->engineCalls();
    QElapsedTimer t;
    t.start();
    {
        QString error;
        auto reader = TableReader::open(book, &error);
        if (!reader || !reader->selectSheet(0, &error))
            qFatal("xlsx: %s", qPrintable(error));
        if (intImportTableRows(format, *reader, target, {}, result) != 0)
            qFatal("xlsx import: %s", qPrintable(g_strErrDesc));
        report(engine, "xlsx", book, result, t.nsecsElapsed() / 1e9, rss, calls);
    }
    target.yearBatch = QStringLiteral("202402");
    rss = benchStatusKb("VmRSS:");
    calls = g_objOraDB->engineCalls();
    t.restart();
    if (intImportIsoFile(iso, IsoFileEncoding::Gbk, u'C', target, {}, result) != 0)
        qFatal("ISO import: %s", qPrintable(g_strErrDesc));
    report(engine, "ISO", iso, result, t.nsecsElapsed() / 1e9, rss, calls);
    LIB_DB_Close();
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::MessageBoxAnswerer answerer;
    g_strUserNo = QStringLiteral("B001");
    g_strCatalogLevel = QStringLiteral("1");
    const qint64 pid = QCoreApplication::applicationPid();
    const QString book
        = writeBenchXlsx(QStringLiteral("/tmp/catalogue_import_bench_%1.xlsx").arg(pid), kRows);
    const QString iso = writeBenchIso(QStringLiteral("/tmp/catalogue_import_bench_%1.iso").arg(pid), kRows);

    benchOnEachEngine(QStringLiteral("catalogue_import_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) {
            run(engine, settings, book, iso);
        });
    QFile::remove(book);
    QFile::remove(iso);
    for (const QString &t : answerer.texts())
        std::fprintf(stderr, "message: %s\n", qPrintable(t));
    return 0;
}
