// Importing a catalogue: a 20,000-row .xlsx through a stored format and a 20,000-record
// ISO 2709 file (records with a title, ISSN and publisher of their own, made from the CN
// MARC serials sample), each into a new catalogue with its records, index rows and entries,
// into a database that already holds ten years' catalogues of 20,000 records each (200,000
// records, imported from ISO 2709 files of other records of the same collection). On SQLite
// (a file in /tmp) and on each PostgreSQL server the environment names (bench/BenchEngines.h).
// Prints rows per second, the statements handed to the engine per row (on PostgreSQL round
// trips) and the memory the process gained. SERIALS_BENCH_ROWS and SERIALS_BENCH_PRELOAD
// change the 20,000 and the 200,000.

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

#include <algorithm>
#include <cstdio>

namespace {

const int kRows = qEnvironmentVariableIntValue("SERIALS_BENCH_ROWS") > 0
    ? qEnvironmentVariableIntValue("SERIALS_BENCH_ROWS")
    : 20000;
const int kPreload = qEnvironmentVariableIsSet("SERIALS_BENCH_PRELOAD")
    ? qEnvironmentVariableIntValue("SERIALS_BENCH_PRELOAD")
    : 200000;
constexpr int kPreloadCatalogue = 20000;

// The earlier years' catalogues: kPreload records in catalogues of kPreloadCatalogue, of
// other records than the timed imports', from 2014 on.
void preloadCatalogues(const char *engine, const QString &path)
{
    QElapsedTimer t;
    t.start();
    ImportTarget target = benchImportTarget();
    int year = 2014;
    for (int first = 0; first < kPreload; first += kPreloadCatalogue, ++year) {
        const QString iso = writeBenchIso(path,
            std::min(kPreloadCatalogue, kPreload - first), kRows + first);
        target.yearBatch = QStringLiteral("%1").arg(year * 100 + 1);
        ImportRunResult result;
        if (intImportIsoFile(iso, IsoFileEncoding::Gbk, u'C', target, {}, result) != 0 || !result.failures.isEmpty())
            qFatal("preload: %s %s", qPrintable(g_strErrDesc), qPrintable(result.failures.value(0)));
        QFile::remove(iso);
    }
    DbResult r;
    if (LIB_DB_Select(QStringLiteral("SELECT count(*) FROM asord_marc"), r) < 0)
        qFatal("%s", qPrintable(g_strErrDesc));
    std::printf("%-10s the database holds %d catalogue records before the run (imported in %.1f s)\n", engine,
        r.value(0, 0).toInt(), t.nsecsElapsed() / 1e9);
    std::fflush(stdout);
}

void report(const char *engine, const char *what, const QString &file, const ImportRunResult &result,
    double seconds, qint64 rssBefore, qint64 callsBefore)
{
    const qint64 calls = g_objOraDB->engineCalls() - callsBefore;
    std::printf(
        "%-10s %-5s %6lld rows in %6.2f s: %7.0f rows/s, %5.2f engine calls/row, %lld failed; file %.1f "
        "MiB, memory %+.1f MiB (peak %.1f MiB)\n",
        engine, what, qlonglong(result.stored), seconds, result.stored / seconds,
        double(calls) / qMax<qint64>(1, result.stored), qlonglong(result.failures.size()),
        QFileInfo(file).size() / 1048576.0, (benchStatusKb("VmRSS:") - rssBefore) / 1024.0,
        benchStatusKb("VmHWM:") / 1024.0);
    std::fflush(stdout);
}

void run(const char *engine, const platform::ConnectSettings &s, const QString &book, const QString &iso)
{
    openBenchImportDb(engine, s);
    benchFillUnsynced(
        s,
        [&] {
            if (LIB_DB_ConnectTo(s) < 0)
                qFatal("%s: %s", engine, qPrintable(g_strErrDesc));
            if (intInitMarcIdxPara() < 0 || intInitQKBaseData() < 0)
                qFatal("base data: %s", qPrintable(g_strErrDesc));
        },
        [&] { preloadCatalogues(engine, iso + QStringLiteral("-earlier")); });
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
