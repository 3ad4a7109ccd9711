// Parsing and writing ISO 2709 records: the 20 records of marc.dat repeated to
// 100,000 (about 100 MB), in narrow mode with GBK file bytes. The same file is
// written to /tmp and dumped as lines, here and by yaz-marcdump, for comparison.

#include "foundation/LibDb.h"
#include "marc/MarcField.h"
#include "marc/MarcLines.h"
#include "marc/MarcRecord.h"

#include <QFile>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kRecords = 100000;

struct Corpus
{
    QByteArray file;
    std::vector<QByteArrayView> records;
    std::vector<MarcRecord> parsed;

    Corpus()
    {
        const QString dir = qEnvironmentVariable("SERIALS_TESTDATA", QStringLiteral(SERIALS_TESTDATA_DIR));
        QFile f(dir + QStringLiteral("/marc/marc.dat"));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read marc.dat");
        const QByteArray one = f.readAll();
        int inOne = 0;
        for (char c : one)
            inOne += c == '\x1D';
        file.reserve(one.size() * (kRecords / inOne + 1));
        for (int made = 0; made < kRecords; made += inOne)
            file.append(one);
        IsoRecordSplitter split(file);
        QByteArrayView r;
        qsizetype off = 0;
        while (split.next(r, off) && records.size() < kRecords)
            records.push_back(r);
        QFile out(path());
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            qFatal("cannot write %s", qPrintable(path()));
        parsed.resize(records.size());
        for (size_t i = 0; i < records.size(); ++i)
            if (intIsoBytesToMarc(records[i], IsoEncoding::Gbk, parsed[i]) != 0)
                qFatal("record %zu does not parse", i);
    }

    static QString path() { return QStringLiteral("/tmp/marc_bench_100k.dat"); }
};

const Corpus &corpus()
{
    static const Corpus c;
    return c;
}

void BM_ParseIso(benchmark::State &state)
{
    const Corpus &c = corpus();
    MarcRecord rec;
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const QByteArrayView r : c.records) {
            if (intIsoBytesToMarc(r, IsoEncoding::Gbk, rec) != 0)
                state.SkipWithError("parse failed");
            benchmark::DoNotOptimize(rec.Data.constData());
            bytes += r.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * qint64(c.records.size()));
    state.SetBytesProcessed(bytes);
}

void BM_WriteIso(benchmark::State &state)
{
    const Corpus &c = corpus();
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const MarcRecord &rec : c.parsed) {
            const QByteArray out = baMarcToIsoBytes(rec, IsoEncoding::Gbk);
            benchmark::DoNotOptimize(out.constData());
            bytes += out.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * qint64(c.parsed.size()));
    state.SetBytesProcessed(bytes);
}

// Parsing into a fresh record each time, as a caller that keeps every record does.
void BM_ParseIsoFreshRecord(benchmark::State &state)
{
    const Corpus &c = corpus();
    for (auto _ : state) {
        for (const QByteArrayView r : c.records) {
            MarcRecord rec;
            intIsoBytesToMarc(r, IsoEncoding::Gbk, rec);
            benchmark::DoNotOptimize(rec.Data.constData());
        }
    }
    state.SetItemsProcessed(state.iterations() * qint64(c.records.size()));
}

// Parse and print every record as lines in UTF-8, the work of the dump tools.
void BM_DumpLines(benchmark::State &state)
{
    const Corpus &c = corpus();
    MarcRecord rec;
    for (auto _ : state) {
        qint64 printed = 0;
        for (const QByteArrayView r : c.records) {
            if (intIsoBytesToMarc(r, IsoEncoding::Gbk, rec) != 0)
                state.SkipWithError("parse failed");
            const QByteArray lines = strMarcToLines(rec).toUtf8();
            printed += lines.size();
        }
        benchmark::DoNotOptimize(printed);
    }
    state.SetItemsProcessed(state.iterations() * qint64(c.records.size()));
}

// The same file dumped by yaz-marcdump -o line to /dev/null (wall time).
void BM_YazMarcdumpLine(benchmark::State &state)
{
    const Corpus &c = corpus();
    const QString yaz = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
    if (yaz.isEmpty()) {
        state.SkipWithError("yaz-marcdump is not installed");
        return;
    }
    const QByteArray command
        = (yaz + QStringLiteral(" -o line ") + Corpus::path() + QStringLiteral(" >/dev/null")).toLocal8Bit();
    for (auto _ : state) {
        if (std::system(command.constData()) != 0)
            state.SkipWithError("yaz-marcdump failed");
    }
    state.SetItemsProcessed(state.iterations() * qint64(c.records.size()));
}

// One legal record of 2,701 fields (Chinese and ASCII text), built in memory and read
// field by field, held wide (range 1) or narrow (range 0).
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
}

} // namespace

BENCHMARK(BM_WalkRecordOf2701Fields)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseIso)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseIsoFreshRecord)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteIso)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DumpLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_YazMarcdumpLine)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
