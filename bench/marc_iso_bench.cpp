// Parsing and writing ISO 2709 records: the 20 records of marc.dat repeated to
// 100,000 (about 100 MB), in narrow mode with GBK file bytes.

#include "marc/MarcRecord.h"

#include <QFile>

#include <benchmark/benchmark.h>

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
        const QString dir = qEnvironmentVariable("SERIALS_TESTDATA", QStringLiteral("/work/shared/testdata"));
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
        parsed.resize(records.size());
        for (size_t i = 0; i < records.size(); ++i)
            if (intIsoBytesToMarc(records[i], IsoEncoding::Gbk, parsed[i]) != 0)
                qFatal("record %zu does not parse", i);
    }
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

} // namespace

BENCHMARK(BM_ParseIso)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseIsoFreshRecord)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteIso)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
