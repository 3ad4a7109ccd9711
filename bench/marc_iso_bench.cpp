// Parsing, writing and printing ISO 2709 records as the program holds them (wide: the
// data area as Unicode text), on two files of 100,000 records each: argument 0 the 20
// MARC 21 records of marc.dat repeated (ASCII, about 100 MB), argument 1 the three CN
// MARC serials of cnmarc-serials-utf8.iso repeated (Chinese text in UTF-8, about 66 MB).
// Both files are written to /tmp and dumped as lines, here, by the marcdump tool and by
// yaz-marcdump, for comparison. Every benchmark reports the process's resident memory
// (rss_MiB) and its peak so far (peak_rss_MiB); the one that keeps every record also
// what the records take (held_MiB).

#include "BenchMemory.h"
#include "foundation/LibDb.h"
#include "marc/MarcField.h"
#include "marc/MarcLines.h"
#include "marc/MarcRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRecords = 100000;

struct Corpus
{
    IsoEncoding encoding;
    QString path; // the file in /tmp
    QByteArray file;
    std::vector<QByteArrayView> records;
    std::vector<MarcRecord> parsed;

    Corpus(const char *sample, IsoEncoding fileEncoding, const char *tmpName)
        : encoding(fileEncoding)
        , path(QStringLiteral("/tmp/") + QLatin1String(tmpName))
    {
        const QString dir = qEnvironmentVariable("SERIALS_TESTDATA", QStringLiteral(SERIALS_TESTDATA_DIR));
        QFile f(dir + QStringLiteral("/marc/") + QLatin1String(sample));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", sample);
        const QByteArray one = f.readAll();
        std::vector<QByteArrayView> inOne;
        IsoRecordSplitter split(one);
        QByteArrayView r;
        qsizetype off = 0;
        while (split.next(r, off))
            inOne.push_back(r);
        if (inOne.empty())
            qFatal("%s holds no record", sample);
        for (int i = 0; i < kRecords; ++i)
            file.append(inOne[size_t(i) % inOne.size()].toByteArray());
        IsoRecordSplitter all(file);
        while (all.next(r, off))
            records.push_back(r);
        if (records.size() != size_t(kRecords))
            qFatal("%s: %zu records, not %d", sample, records.size(), kRecords);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            qFatal("cannot write %s", qPrintable(path));
        parsed.resize(records.size());
        for (size_t i = 0; i < records.size(); ++i)
            if (intIsoBytesToMarc(records[i], encoding, parsed[i]) != 0)
                qFatal("%s: record %zu does not parse", sample, i);
    }
};

// Built on first use, in the mode the program holds records in.
const Corpus &corpus(const benchmark::State &state)
{
    static const std::array<Corpus, 2> c = {
        Corpus("marc.dat", IsoEncoding::Gbk, "marc_bench_100k.dat"),
        Corpus("cnmarc-serials-utf8.iso", IsoEncoding::Utf8, "cnmarc_bench_100k.iso"),
    };
    return c[size_t(state.range(0))];
}

void reportMemory(benchmark::State &state)
{
    state.counters["rss_MiB"] = double(benchStatusKb("VmRSS:")) / 1024.0;
    state.counters["peak_rss_MiB"] = double(benchStatusKb("VmHWM:")) / 1024.0;
}

void BM_ParseIso(benchmark::State &state)
{
    const Corpus &c = corpus(state);
    MarcRecord rec;
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const QByteArrayView r : c.records) {
            if (intIsoBytesToMarc(r, c.encoding, rec) != 0)
                state.SkipWithError("parse failed");
            benchmark::DoNotOptimize(rec.Data.constData());
            bytes += r.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * qint64(c.records.size()));
    state.SetBytesProcessed(bytes);
    reportMemory(state);
}

// Parsing every record into a record of its own and keeping them all, as a caller that
// holds a file's records does, once (a second run would time the allocator's reuse of
// what the first freed); held_MiB is what the records add to resident memory.
void BM_ParseAndKeepEveryRecord(benchmark::State &state)
{
    const Corpus &c = corpus(state);
    double heldMiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const qint64 before = benchStatusKb("VmRSS:");
        std::vector<MarcRecord> kept;
        kept.reserve(c.records.size());
        state.ResumeTiming();
        for (const QByteArrayView r : c.records) {
            kept.emplace_back();
            if (intIsoBytesToMarc(r, c.encoding, kept.back()) != 0)
                state.SkipWithError("parse failed");
        }
        state.PauseTiming();
        heldMiB = qMax(heldMiB, double(benchStatusKb("VmRSS:") - before) / 1024.0);
        reportMemory(state);
        kept = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * qint64(c.records.size()));
    state.counters["held_MiB"] = heldMiB;
}

void BM_WriteIso(benchmark::State &state)
{
    const Corpus &c = corpus(state);
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const MarcRecord &rec : c.parsed) {
            const QByteArray out = baMarcToIsoBytes(rec, c.encoding);
            benchmark::DoNotOptimize(out.constData());
            bytes += out.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * qint64(c.parsed.size()));
    state.SetBytesProcessed(bytes);
    reportMemory(state);
}

// Parse and print every record as lines in UTF-8: the dump's work without reading and
// writing the files.
void BM_DumpLines(benchmark::State &state)
{
    const Corpus &c = corpus(state);
    MarcRecord rec;
    QByteArray out;
    for (auto _ : state) {
        qint64 printed = 0;
        for (const QByteArrayView r : c.records) {
            if (intIsoBytesToMarc(r, c.encoding, rec) != 0)
                state.SkipWithError("parse failed");
            out.clear();
            appendFileRecordLinesUtf8(out, r, rec);
            printed += out.size();
        }
        benchmark::DoNotOptimize(printed);
    }
    state.SetItemsProcessed(state.iterations() * qint64(c.records.size()));
    reportMemory(state);
}

// A dump program run on the corpus's file, its lines sent to /dev/null (wall time).
void runDump(benchmark::State &state, const QString &program, const QString &options)
{
    const Corpus &c = corpus(state);
    if (program.isEmpty()) {
        state.SkipWithError("the program is not there");
        return;
    }
    const QByteArray command
        = (program + QLatin1Char(' ') + options + QLatin1Char(' ') + c.path + QStringLiteral(" >/dev/null"))
              .toLocal8Bit();
    for (auto _ : state) {
        if (std::system(command.constData()) != 0)
            state.SkipWithError("the dump failed");
    }
    state.SetItemsProcessed(state.iterations() * qint64(c.records.size()));
}

// The marcdump tool built beside this benchmark, as a whole process.
void BM_MarcdumpTool(benchmark::State &state)
{
    const QString tool = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString marcdump = QFileInfo(tool).absolutePath() + QStringLiteral("/marcdump");
    runDump(state, QFileInfo::exists(marcdump) ? marcdump : QString(),
        corpus(state).encoding == IsoEncoding::Utf8 ? QStringLiteral("-f utf-8") : QString());
}

void BM_YazMarcdumpLine(benchmark::State &state)
{
    runDump(state, QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump")), QStringLiteral("-o line"));
}

// One legal record of 2,701 fields (Chinese and ASCII text), built in memory and read
// field by field, held wide (range 1) or, as the program once held them, narrow (range 0).
void BM_WalkRecordOf2701Fields(benchmark::State &state)
{
    const bool old = g_blnWideMarc;
    g_blnWideMarc = state.range(0) != 0;
    MarcRecord rec;
    rec.Leader = "00000nam0 2200000   450 ";
    for (int i = 0; i < 2701; ++i)
        intAddField(rec,
            MakeField(QStringLiteral("%1").arg(300 + i % 100), QStringLiteral("  "),
                QChar(0x1F) + QStringLiteral("a期刊%1").arg(i)));
    if (rec.FieldCount != 2701)
        state.SkipWithError("the record did not take 2,701 fields");
    for (auto _ : state) {
        qint64 chars = 0;
        for (int i = 0; i < rec.FieldCount; ++i)
            chars += marcdata::fieldText(rec, i).size();
        benchmark::DoNotOptimize(chars);
    }
    g_blnWideMarc = old;
    reportMemory(state);
}

} // namespace

BENCHMARK(BM_WalkRecordOf2701Fields)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseIso)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseAndKeepEveryRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteIso)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DumpLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MarcdumpTool)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_YazMarcdumpLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    g_blnWideMarc = true; // as the program holds records
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
