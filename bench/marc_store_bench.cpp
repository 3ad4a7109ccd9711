// Saving and loading MARC records at a library's volume: into a database that already holds
// 200,000 records, 10,000 more are saved with their text, index rows and brief columns, each
// in a transaction of its own as a cataloguer saves, then 10,000 others imported 100 a
// transaction, then the saved ones loaded back. Every record has a title, ISSN and publisher
// of its own (made from the CN MARC serials sample, bench/BenchSampleRecords.h), and every
// second one a Chinese note long enough for a second text row. On SQLite (a file in /tmp)
// and on each PostgreSQL server the environment names (bench/BenchEngines.h). Prints records
// per second for each direction, loading one record a query and a list of records in chunks,
// the statements (PostgreSQL: round trips) each sends, and the text and index rows a record.
// On SQLite the bare engine stores the same rows beside the program, block by block (see
// BareEngine), and the program's rates are given as a share of the engine's.
// SERIALS_BENCH_RECORDS and SERIALS_BENCH_PRELOAD change the 10,000 and the 200,000;
// SERIALS_BENCH_PRELOADED names a SQLite file that keeps the collection between runs (made
// by the first run, copied by the next ones instead of saving it again).

#include "BenchEngines.h"
#include "BenchSampleRecords.h"
#include "BenchTiming.h"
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

#include <functional>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <time.h>
#include <vector>

namespace {

const int kRecords = qEnvironmentVariableIntValue("SERIALS_BENCH_RECORDS") > 0
    ? qEnvironmentVariableIntValue("SERIALS_BENCH_RECORDS")
    : 10000;
const int kPreload = qEnvironmentVariableIsSet("SERIALS_BENCH_PRELOAD")
    ? qEnvironmentVariableIntValue("SERIALS_BENCH_PRELOAD")
    : 200000;
constexpr size_t kImportBatch = 100;
constexpr int kPreloadBatch = 1000;
// SERIALS_BENCH_LOAD_ONLY=N: the records are only imported, then loaded as a list N times
// (for comparing builds of the loaders without waiting for the saves).
const int kLoadOnlyRuns = qEnvironmentVariableIntValue("SERIALS_BENCH_LOAD_ONLY");
// SERIALS_BENCH_SAVE_ONLY=1: only the saves with a transaction each (for profiling them).
const bool kSaveOnly = qEnvironmentVariableIntValue("SERIALS_BENCH_SAVE_ONLY") > 0;

// Records first .. first+count-1 of the collection, ready for a first save.
std::vector<MarcRecord> collectionRecords(const QVector<MarcRecord> &base, int first, int count)
{
    std::vector<MarcRecord> out;
    out.reserve(size_t(count));
    for (int i = first; i < first + count; ++i) {
        MarcRecord rec = benchCollectionRecord(base, i, i % 2 == 0);
        rec.MarcType = "C";
        rec.DocType = "11";
        rec.Kind = 0;
        intDeleteField(rec, QStringLiteral("001"));
        out.push_back(std::move(rec));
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

// Records from .. to-1 saved perTransaction a transaction (1: each in a transaction of its own).
void saveRecords(std::vector<MarcRecord> &records, size_t from, size_t to, size_t perTransaction)
{
    for (size_t i = from; i < to; i += perTransaction) {
        if (perTransaction > 1 && LIB_DB_BeginTrans() < 0)
            qFatal("begin: %s", qPrintable(g_strErrDesc));
        for (size_t k = i; k < std::min(to, i + perTransaction); ++k)
            if (intSaveMarc(records[k], 0) < 0)
                qFatal("save: %s", qPrintable(g_strErrDesc));
        if (perTransaction > 1 && LIB_DB_Commit() < 0)
            qFatal("commit: %s", qPrintable(g_strErrDesc));
    }
}

// The collection already in the library: records 0 .. kPreload-1 saved kPreloadBatch a
// transaction, made as they are saved. Returns the number of the last one.
QString preloadCollection(const char *engine, const QVector<MarcRecord> &base)
{
    QElapsedTimer t;
    t.start();
    for (int first = 0; first < kPreload; first += kPreloadBatch) {
        std::vector<MarcRecord> batch
            = collectionRecords(base, first, std::min(kPreloadBatch, kPreload - first));
        if (LIB_DB_BeginTrans() < 0)
            qFatal("begin: %s", qPrintable(g_strErrDesc));
        for (MarcRecord &rec : batch)
            if (intSaveMarc(rec, 0) < 0)
                qFatal("preload: %s", qPrintable(g_strErrDesc));
        if (LIB_DB_Commit() < 0)
            qFatal("commit: %s", qPrintable(g_strErrDesc));
    }
    DbResult r;
    if (LIB_DB_Select(QStringLiteral("SELECT count(*), max(marc_rec_no) FROM marc"), r) < 0)
        qFatal("%s", qPrintable(g_strErrDesc));
    printf("%-10s the database holds %d records before the run (saved in %.1f s)\n", engine,
        r.value(0, 0).toInt(), t.nsecsElapsed() / 1e9);
    std::fflush(stdout);
    return r.text(1, 0);
}

// The records loaded as a list loads them, kMarcLoadChunk numbers a query, kLoadOnlyRuns
// times; each run's figures, checked against the fields the records have.
void runLoadsOnly(const char *engine, const std::vector<MarcRecord> &records)
{
    std::vector<MarcRecord> imported = records;
    saveRecords(imported, 0, imported.size(), kImportBatch);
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

// --- the engine alone --------------------------------------------------------------

using Row = std::vector<std::optional<std::string>>;

struct StoredRecord
{
    Row header, brief;
    std::vector<Row> texts, keys;
};

struct RawDb
{
    sqlite3 *db = nullptr;
    explicit RawDb(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK)
            qFatal("open %s: %s", qPrintable(path), sqlite3_errmsg(db));
    }
    ~RawDb() { sqlite3_close(db); }
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;
    void exec(const char *sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(db));
    }
    sqlite3_stmt *prepare(const std::string &sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql.c_str(), sqlite3_errmsg(db));
        return st;
    }
    // Each row of sql: its first column names the record, the rest are its values.
    void eachRow(const std::string &sql, const std::function<void(const std::string &, Row)> &take)
    {
        sqlite3_stmt *st = prepare(sql);
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                if (sqlite3_column_type(st, c) == SQLITE_NULL)
                    row.emplace_back();
                else
                    row.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
            const std::string record = row[0].value_or(std::string());
            take(record, std::move(row));
        }
        sqlite3_finalize(st);
    }
};

void bindRow(sqlite3_stmt *st, const Row &row, int first)
{
    for (size_t c = 0; c < row.size(); ++c)
        if (row[c])
            sqlite3_bind_text(st, first + int(c), row[c]->data(), int(row[c]->size()), SQLITE_STATIC);
        else
            sqlite3_bind_null(st, first + int(c));
}

void stepOnce(sqlite3 *db, sqlite3_stmt *st)
{
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) { }
    if (rc != SQLITE_DONE)
        qFatal("%s: %s", sqlite3_sql(st), sqlite3_errmsg(db));
    sqlite3_reset(st);
}

// The rows the saves stored of the records numbered after `after` up to `last`, read back
// by record, in the order of their numbers.
std::vector<StoredRecord> storedRows(const QString &path, const QString &after, const QString &last)
{
    RawDb live(path);
    const std::string newer = " WHERE marc_rec_no > '" + after.toStdString() + "' AND marc_rec_no <= '"
        + last.toStdString() + "'";
    std::map<std::string, StoredRecord> byNo;
    live.eachRow("SELECT marc_rec_no,doc_type_code,marc_use_flag,marc_type,cata_oper,cata_date,create_oper,"
                 "create_date,lang_code,country_code,opac_flag,catalog_level,m_call_no,m_title,m_author,"
                 "m_publisher,m_pub_year,m_isbn,pub_year FROM marc"
        + newer,
        [&](const std::string &no, Row row) {
            StoredRecord &r = byNo[no];
            r.brief.assign(row.begin() + 12, row.end());
            r.brief.push_back(no);
            row.resize(12);
            r.header = std::move(row);
        });
    live.eachRow("SELECT marc_rec_no,data_serial,marc01,marc02,marc03 FROM marc_data" + newer + " ORDER BY 1, 2",
        [&](const std::string &no, Row row) { byNo[no].texts.push_back(std::move(row)); });
    live.eachRow(
        "SELECT marc_rec_no,marc_idx_grp,marc_data_code,marc_idx_cont FROM marc_idx" + newer + " ORDER BY rowid",
        [&](const std::string &no, Row row) {
            row.erase(row.begin());
            byNo[no].keys.push_back(std::move(row));
        });
    std::vector<StoredRecord> out;
    for (auto &entry : byNo)
        out.push_back(std::move(entry.second));
    return out;
}

// The settings of the program's connection that decide what a save costs the engine: the
// durability of a commit, the page cache and the memory-mapped reads, as PRAGMA statements.
std::string programEngineSettings()
{
    std::string out;
    for (const char *name : { "synchronous", "cache_size", "mmap_size", "temp_store" }) {
        DbResult r;
        if (LIB_DB_Select(QStringLiteral("PRAGMA %1").arg(QLatin1String(name)), r) < 0 || r.rowCount != 1)
            qFatal("PRAGMA %s: %s", name, qPrintable(g_strErrDesc));
        out += "PRAGMA " + std::string(name) + "=" + r.text(0, 0).toStdString() + "; ";
    }
    return out;
}

// Copies the whole log into the database file and empties it, on a connection of its own:
// the file is then the database as it stands.
void copyLogIntoFile(const QString &path)
{
    std::string busy;
    RawDb(path).eachRow(
        "PRAGMA wal_checkpoint(TRUNCATE)", [&](const std::string &first, Row) { busy = first; });
    if (busy != "0")
        qFatal("the log of %s could not be copied into the file", qPrintable(path));
}

// The bare engine: the rows the program stored, stored again by the engine alone with the
// program's statements and engine settings into a copy of the program's database, which it
// keeps the same as the program's. The two take turns, a block of records each (storeBeside),
// so that both meet the disk as it is at the time: a disk whose syncs slow down for a minute
// slows both. The engine copies its log into the database every block (1,000 records) on its
// own connection, timed apart; the program copies its log in a thread of its own while it
// saves, and its turn ends when that thread has finished, so its rate is compared with the
// engine's checkpoints counted in.
class BareEngine
{
public:
    BareEngine(const QString &path, const std::string &settings)
        : m_db(path)
    {
        m_db.exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0");
        m_db.exec(settings.c_str());
        m_counter = m_db.prepare("UPDATE marc_no_counter SET last_no=last_no+1 WHERE marc_family=0 "
                                 "RETURNING last_no, datetime('now', 'localtime')");
        m_header = m_db.prepare("INSERT INTO marc (marc_rec_no,doc_type_code,marc_use_flag,marc_type,"
                                "cata_oper,cata_date,create_oper,create_date,lang_code,country_code,"
                                "opac_flag,catalog_level) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
        m_text = m_db.prepare(
            "INSERT INTO marc_data (marc_rec_no,data_serial,marc01,marc02,marc03) VALUES (?,?,?,?,?)");
        m_brief = m_db.prepare("UPDATE marc SET m_call_no=?,m_title=?,m_author=?,m_publisher=?,"
                               "m_pub_year=?,m_isbn=?,pub_year=? WHERE marc_rec_no=?");
        m_begin = m_db.prepare("BEGIN");
        m_commit = m_db.prepare("COMMIT");
    }
    ~BareEngine()
    {
        for (sqlite3_stmt *st : { m_counter, m_header, m_text, m_brief, m_begin, m_commit })
            sqlite3_finalize(st);
        for (auto &entry : m_keyInserts)
            sqlite3_finalize(entry.second);
    }
    BareEngine(const BareEngine &) = delete;
    BareEngine &operator=(const BareEngine &) = delete;

    struct Totals
    {
        qint64 records = 0;
        qint64 ns = 0; // storing, the checkpoints left out
        qint64 checkpointNs = 0;
        double cpuSeconds = 0; // the storing thread's, checkpoints included
        double perSecond() const { return records / (ns / 1e9); }
        double withCheckpoints() const { return records / ((ns + checkpointNs) / 1e9); }
    };

    // Stores the records perTransaction a transaction, then checkpoints.
    void store(const std::vector<StoredRecord> &records, size_t perTransaction, Totals &into)
    {
        for (const StoredRecord &r : records)
            keyInsert(r.keys.size());
        QElapsedTimer t;
        const double cpu = benchtiming::threadCpuSeconds();
        t.start();
        for (size_t i = 0; i < records.size(); ++i) {
            const StoredRecord &r = records[i];
            if (i % perTransaction == 0)
                stepOnce(m_db.db, m_begin);
            stepOnce(m_db.db, m_counter);
            bindRow(m_header, r.header, 1);
            stepOnce(m_db.db, m_header);
            for (const Row &piece : r.texts) {
                bindRow(m_text, piece, 1);
                stepOnce(m_db.db, m_text);
            }
            if (!r.keys.empty()) {
                sqlite3_stmt *keys = keyInsert(r.keys.size());
                bindRow(keys, { r.header[0] }, 1);
                for (size_t k = 0; k < r.keys.size(); ++k)
                    bindRow(keys, r.keys[k], 2 + int(3 * k));
                stepOnce(m_db.db, keys);
            }
            bindRow(m_brief, r.brief, 1);
            stepOnce(m_db.db, m_brief);
            if (i % perTransaction == perTransaction - 1 || i + 1 == records.size())
                stepOnce(m_db.db, m_commit);
        }
        into.ns += t.nsecsElapsed();
        t.restart();
        m_db.exec("PRAGMA wal_checkpoint(PASSIVE)");
        into.checkpointNs += t.nsecsElapsed();
        into.cpuSeconds += benchtiming::threadCpuSeconds() - cpu;
        into.records += qint64(records.size());
    }

private:
    sqlite3_stmt *keyInsert(size_t rows)
    {
        sqlite3_stmt *&st = m_keyInserts[rows];
        if (!st) {
            std::string sql
                = "INSERT INTO marc_idx (marc_rec_no,marc_idx_grp,marc_data_code,marc_idx_cont) VALUES ";
            for (size_t i = 0; i < rows; ++i)
                sql += i ? ",(?1,?,?,?)" : "(?1,?,?,?)";
            st = m_db.prepare(sql);
        }
        return st;
    }

    RawDb m_db;
    sqlite3_stmt *m_counter = nullptr, *m_header = nullptr, *m_text = nullptr, *m_brief = nullptr,
                 *m_begin = nullptr, *m_commit = nullptr;
    std::map<size_t, sqlite3_stmt *> m_keyInserts; // by row count
};

constexpr size_t kBesideBlock = 1000;

struct ProgramTotals
{
    double seconds = 0;
    double cpuSeconds = 0; // the saving thread's
};

// The records saved by the program perTransaction a transaction, a block at a time; after
// each block, with bare, the rows the program stored of it stored again by the bare engine.
// `after` is the number of the last record stored before; it becomes that of the last saved.
ProgramTotals storeBeside(std::vector<MarcRecord> &records, size_t perTransaction, const QString &path,
    BareEngine *bare, BareEngine::Totals &bareTotals, QString &after)
{
    ProgramTotals program;
    QElapsedTimer t;
    for (size_t i = 0; i < records.size(); i += kBesideBlock) {
        const size_t end = std::min(records.size(), i + kBesideBlock);
        const double cpu = benchtiming::threadCpuSeconds();
        t.start();
        saveRecords(records, i, end, perTransaction);
        // The program's checkpoint still running beside the saves is its work too, and
        // would slow the engine's turn.
        g_objOraDB->waitForSideCheckpoints();
        program.seconds += t.nsecsElapsed() / 1e9;
        program.cpuSeconds += benchtiming::threadCpuSeconds() - cpu;
        const QString last = records[end - 1].RecNo;
        if (bare) {
            const std::vector<StoredRecord> rows = storedRows(path, after, last);
            if (rows.size() != end - i)
                qFatal("the block stored %zu records, %zu were saved", rows.size(), end - i);
            bare->store(rows, perTransaction, bareTotals);
        }
        after = last;
    }
    return program;
}

// The program's rate beside the bare engine's, as printed.
void printBeside(const char *engine, const char *what, const ProgramTotals &program, size_t records,
    const BareEngine::Totals &bare)
{
    const double rate = records / program.seconds;
    printf("%-10s %s beside the bare engine: the program %8.0f records/s (%.3f ms CPU a record), the engine "
           "%8.0f, %8.0f with its checkpoints (%.3f ms CPU a record): %.0f %% and %.0f %%\n",
        engine, what, rate, 1000 * program.cpuSeconds / records, bare.perSecond(), bare.withCheckpoints(),
        1000 * bare.cpuSeconds / bare.records, 100 * rate / bare.perSecond(),
        100 * rate / bare.withCheckpoints());
    std::fflush(stdout);
}

void run(const char *engine, const platform::ConnectSettings &s, const QVector<MarcRecord> &base)
{
    const auto connect = [&] {
        if (LIB_DB_ConnectTo(s) < 0)
            qFatal("%s: %s", engine, qPrintable(g_strErrDesc));
        if (!g_blnWideMarc)
            qFatal("%s: the records were read wide, the database stores them narrow", engine);
        if (intInitMarcIdxPara() < 0)
            qFatal("index parameters: %s", qPrintable(g_strErrDesc));
    };
    const bool lite = qstrcmp(engine, "SQLite") == 0;
    const auto disconnect = [&] {
        if (LIB_DB_Close() < 0)
            qFatal("close: %s", qPrintable(g_strErrDesc));
        delete g_objOraDB;
        g_objOraDB = nullptr;
    };
    connect();
    QString lastPreloaded;
    const QString kept = lite ? qEnvironmentVariable("SERIALS_BENCH_PRELOADED") : QString();
    if (!kept.isEmpty() && QFile::exists(kept)) {
        disconnect();
        if (!QFile::remove(s.database) || !QFile::copy(kept, s.database))
            qFatal("the kept collection %s could not be copied", qPrintable(kept));
        connect();
        DbResult r;
        if (LIB_DB_Select(QStringLiteral("SELECT count(*), max(marc_rec_no) FROM marc"), r) < 0)
            qFatal("%s", qPrintable(g_strErrDesc));
        if (r.value(0, 0).toInt() != kPreload)
            qFatal("%s holds %d records, not %d", qPrintable(kept), r.value(0, 0).toInt(), kPreload);
        lastPreloaded = r.text(1, 0);
        printf("%-10s the database holds %d records before the run (copied from %s)\n", engine, kPreload,
            qPrintable(kept));
    } else {
        benchFillUnsynced(s, connect, [&] { lastPreloaded = preloadCollection(engine, base); });
    }
    const std::vector<MarcRecord> records = collectionRecords(base, kPreload, kRecords);
    if (kLoadOnlyRuns > 0) {
        runLoadsOnly(engine, records);
        delete g_objOraDB;
        g_objOraDB = nullptr;
        return;
    }
    // The bare engine's database: the program's file as it stands, page for page. The
    // program's connection is opened again, so that both start with an empty page cache.
    const QString mirror = s.database + QStringLiteral("-bare");
    std::optional<BareEngine> bare;
    if (lite) {
        copyLogIntoFile(s.database);
        if (!kept.isEmpty() && !QFile::exists(kept) && !QFile::copy(s.database, kept))
            qFatal("the collection could not be kept in %s", qPrintable(kept));
        QFile::remove(mirror);
        if (!QFile::copy(s.database, mirror))
            qFatal("the database could not be copied to %s", qPrintable(mirror));
        disconnect();
        connect();
        const std::string settings = programEngineSettings();
        printf("%-10s the program's engine settings: %s\n", engine, settings.c_str());
        bare.emplace(mirror, settings);
    }
    const auto removeMirror = [&] {
        bare.reset();
        for (const char *end : { "", "-wal", "-shm" })
            QFile::remove(mirror + QLatin1String(end));
    };
    // Each save in a transaction of its own, as a cataloguer saves.
    std::vector<MarcRecord> saved = records;
    QString after = lastPreloaded;
    BareEngine::Totals bareSaves, bareImport;
    qint64 calls = g_objOraDB->engineCalls();
    const ProgramTotals save = storeBeside(saved, 1, s.database, bare ? &*bare : nullptr, bareSaves, after);
    const double saveCalls = double(g_objOraDB->engineCalls() - calls) / kRecords;
    if (bare)
        printBeside(engine, "save, a transaction each,", save, saved.size(), bareSaves);
    if (kSaveOnly) {
        printf("%-10s save %8.0f records/s (%.2f s, %.2f s CPU of the saving thread, %.2f statements a "
               "record)\n",
            engine, kRecords / save.seconds, save.seconds, save.cpuSeconds, saveCalls);
        removeMirror();
        delete g_objOraDB;
        g_objOraDB = nullptr;
        return;
    }
    calls = g_objOraDB->engineCalls();
    // An import: as many records again, records of their own, kImportBatch saves per transaction.
    std::vector<MarcRecord> imported = collectionRecords(base, kPreload + kRecords, kRecords);
    const ProgramTotals import
        = storeBeside(imported, kImportBatch, s.database, bare ? &*bare : nullptr, bareImport, after);
    const double importCalls = double(g_objOraDB->engineCalls() - calls) / kRecords;
    if (bare)
        printBeside(engine, "import, 100 a transaction,", import, imported.size(), bareImport);
    removeMirror();
    const double saveSec = save.seconds, saveCpu = save.cpuSeconds;
    const double importSec = import.seconds, importCpu = import.cpuSeconds;
    QElapsedTimer t;
    calls = g_objOraDB->engineCalls();
    t.start();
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
    // The rows of the saved and imported records.
    const QString newer = QStringLiteral(" WHERE marc_rec_no > ") + LIB_SqlStr(lastPreloaded);
    const double textRows = countOf(QStringLiteral("SELECT count(*) FROM marc_data") + newer) / double(2 * kRecords);
    const double keyRows = countOf(QStringLiteral("SELECT count(*) FROM marc_idx") + newer) / double(2 * kRecords);
    printf(
        "%-10s save %8.0f records/s (%.2f s, %.2f s thread CPU)   import %8.0f records/s (%.2f s, %.2f s "
        "thread "
        "CPU, %zu per transaction)   "
        "load %8.0f records/s (%.2f s, %.2f s client CPU, %lld fields)   batch load %8.0f records/s (%.2f s, "
        "%.2f s client CPU, %d a query)\n",
        engine, kRecords / saveSec, saveSec, saveCpu, kRecords / importSec, importSec, importCpu,
        kImportBatch, kRecords / loadSec, loadSec, loadCpu, static_cast<long long>(fields),
        kRecords / batchSec, batchSec, batchCpu, kMarcLoadChunk);
    printf("%-10s %s per record: save %.2f, import %.2f, load %.2f, batch load %.4f (%.2f text rows and "
           "%.2f index rows a record)\n",
        engine, lite ? "statements" : "round trips", saveCalls, importCalls,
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
    const QVector<MarcRecord> base = benchSampleRecords();

    benchOnEachEngine(QStringLiteral("marc_store_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings, base); });
    return 0;
}
