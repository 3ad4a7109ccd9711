// Saving and loading MARC records: 10,000 records (the records of the CN MARC serials
// sample, repeated, with a Chinese note long enough to need two text pieces) saved with
// their text, index rows and brief columns, then loaded back, on SQLite (a file in /tmp)
// and, when SERIALS_PG_HOST and SERIALS_PG_PORT are set, on PostgreSQL. Prints records
// per second for each direction, loading one record a query and a list of records in chunks,
// and the statements (PostgreSQL: round trips) each sends.

#include "BenchEngines.h"
#include "BenchSampleRecords.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcRecord.h"
#include "marc/MarcStore.h"
#include "platform/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

const int kRecords = qEnvironmentVariableIntValue("SERIALS_BENCH_RECORDS") > 0
    ? qEnvironmentVariableIntValue("SERIALS_BENCH_RECORDS")
    : 10000;
constexpr size_t kImportBatch = 100;
// SERIALS_BENCH_LOAD_ONLY=N: the records are only imported, then loaded as a list N times
// (for comparing builds of the loaders without waiting for the saves).
const int kLoadOnlyRuns = qEnvironmentVariableIntValue("SERIALS_BENCH_LOAD_ONLY");
// SERIALS_BENCH_SAVE_ONLY=1: only the saves with a transaction each (for profiling them).
const bool kSaveOnly = qEnvironmentVariableIntValue("SERIALS_BENCH_SAVE_ONLY") > 0;

std::vector<MarcRecord> sampleRecords()
{
    const QVector<MarcRecord> base = benchSampleRecords();
    QString note;
    for (int i = 0; i < 130; ++i)
        note += QStringLiteral("期刊编目与馆藏管理");
    std::vector<MarcRecord> out;
    out.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        MarcRecord rec = base[i % base.size()];
        rec.MarcType = "C";
        rec.DocType = "11";
        rec.Kind = 0;
        intDeleteField(rec, QStringLiteral("001"));
        if (i % 2 == 0)
            intSetSubfield(rec, QStringLiteral("330a"), note);
        out.push_back(rec);
    }
    return out;
}

int countOf(const QString &sql)
{
    DbResult r;
    if (LIB_DB_Select(sql, r) < 0)
        qFatal("%s", qPrintable(g_strErrDesc));
    return r.value(0, 0).toInt();
}

void importRecords(std::vector<MarcRecord> &imported)
{
    for (size_t i = 0; i < imported.size(); i += kImportBatch) {
        if (LIB_DB_BeginTrans() < 0)
            qFatal("begin: %s", qPrintable(g_strErrDesc));
        for (size_t k = i; k < std::min(imported.size(), i + kImportBatch); ++k)
            if (intSaveMarc(imported[k], 0) < 0)
                qFatal("import: %s", qPrintable(g_strErrDesc));
        if (LIB_DB_Commit() < 0)
            qFatal("commit: %s", qPrintable(g_strErrDesc));
    }
}

// The records loaded as a list loads them, kMarcLoadChunk numbers a query, kLoadOnlyRuns
// times; each run's figures, checked against the fields the records have.
void runLoadsOnly(const char *engine, const std::vector<MarcRecord> &records)
{
    std::vector<MarcRecord> imported = records;
    importRecords(imported);
    QStringList numbers;
    qint64 fields = 0;
    for (const MarcRecord &rec : imported) {
        numbers << rec.RecNo;
        fields += rec.FieldCount;
    }
    for (int run = 0; run < kLoadOnlyRuns; ++run) {
        QElapsedTimer t;
        t.start();
        const std::clock_t cpu = std::clock();
        qint64 batchFields = 0;
        for (const MarcRecord &rec : GetMarcRecords(numbers))
            batchFields += rec.FieldCount;
        const double sec = t.nsecsElapsed() / 1e9;
        const double cpuSec = double(std::clock() - cpu) / CLOCKS_PER_SEC;
        if (batchFields != fields)
            qFatal("batch load: %lld fields, saved %lld", static_cast<long long>(batchFields),
                static_cast<long long>(fields));
        printf("%-10s batch load %8.0f records/s (%.3f s, %.3f s client CPU)\n", engine, kRecords / sec, sec,
            cpuSec);
    }
}

void run(const char *engine, const platform::ConnectSettings &s, const std::vector<MarcRecord> &records)
{
    if (LIB_DB_ConnectTo(s) < 0)
        qFatal("%s: %s", engine, qPrintable(g_strErrDesc));
    if (!g_blnWideMarc)
        qFatal("%s: the records were read wide, the database stores them narrow", engine);
    if (intInitMarcIdxPara() < 0)
        qFatal("index parameters: %s", qPrintable(g_strErrDesc));
    if (kLoadOnlyRuns > 0) {
        runLoadsOnly(engine, records);
        delete g_objOraDB;
        g_objOraDB = nullptr;
        return;
    }
    // Each save in a transaction of its own, as a cataloguer saves.
    std::vector<MarcRecord> saved = records;
    qint64 calls = g_objOraDB->engineCalls();
    QElapsedTimer t;
    t.start();
    for (MarcRecord &rec : saved)
        if (intSaveMarc(rec, 0) < 0)
            qFatal("save: %s", qPrintable(g_strErrDesc));
    const double saveSec = t.nsecsElapsed() / 1e9;
    const double saveCalls = double(g_objOraDB->engineCalls() - calls) / kRecords;
    if (kSaveOnly) {
        printf("%-10s save %8.0f records/s (%.2f s, %.2f statements a record)\n", engine, kRecords / saveSec,
            saveSec, saveCalls);
        delete g_objOraDB;
        g_objOraDB = nullptr;
        return;
    }
    calls = g_objOraDB->engineCalls();
    // An import: the same records again, kImportBatch saves per transaction.
    std::vector<MarcRecord> imported = records;
    t.restart();
    importRecords(imported);
    const double importSec = t.nsecsElapsed() / 1e9;
    const double importCalls = double(g_objOraDB->engineCalls() - calls) / kRecords;
    calls = g_objOraDB->engineCalls();
    t.restart();
    std::clock_t cpu = std::clock();
    qint64 fields = 0;
    for (const MarcRecord &rec : saved)
        fields += GetMarcRecord(rec.RecNo).FieldCount;
    const double loadSec = t.nsecsElapsed() / 1e9;
    const double loadCpu = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    const double loadCalls = double(g_objOraDB->engineCalls() - calls) / kRecords;
    // The same records loaded as a list loads them: kMarcLoadChunk numbers a query.
    QStringList numbers;
    for (const MarcRecord &rec : saved)
        numbers << rec.RecNo;
    calls = g_objOraDB->engineCalls();
    t.restart();
    cpu = std::clock();
    qint64 batchFields = 0;
    for (const MarcRecord &rec : GetMarcRecords(numbers))
        batchFields += rec.FieldCount;
    const double batchSec = t.nsecsElapsed() / 1e9;
    const double batchCpu = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    const double batchCalls = double(g_objOraDB->engineCalls() - calls) / kRecords;
    if (batchFields != fields)
        qFatal("batch load: %lld fields, one by one %lld", static_cast<long long>(batchFields),
            static_cast<long long>(fields));
    const double textRows = countOf(QStringLiteral("SELECT count(*) FROM marc_data")) / double(2 * kRecords);
    const double keyRows = countOf(QStringLiteral("SELECT count(*) FROM marc_idx")) / double(2 * kRecords);
    printf(
        "%-10s save %8.0f records/s (%.2f s)   import %8.0f records/s (%.2f s, %zu per transaction)   "
        "load %8.0f records/s (%.2f s, %.2f s client CPU, %lld fields)   batch load %8.0f records/s (%.2f s, "
        "%.2f s client CPU, %d a query)\n",
        engine, kRecords / saveSec, saveSec, kRecords / importSec, importSec, kImportBatch,
        kRecords / loadSec, loadSec, loadCpu, static_cast<long long>(fields), kRecords / batchSec, batchSec,
        batchCpu, kMarcLoadChunk);
    printf("%-10s %s per record: save %.2f, import %.2f, load %.2f, batch load %.4f (%.2f text rows and "
           "%.2f index rows a record)\n",
        engine, qstrcmp(engine, "SQLite") == 0 ? "statements" : "round trips", saveCalls, importCalls,
        loadCalls, batchCalls, textRows, keyRows);
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_strUserNo = QStringLiteral("B001");
    g_strCatalogLevel = QStringLiteral("1");
    const std::vector<MarcRecord> records = sampleRecords();

    benchOnEachEngine(QStringLiteral("marc_store_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) {
            run(engine, settings, records);
        });
    return 0;
}
