// Reading a large ISO 2709 file as the ISO 2709 import does: 100,000 records (the CN
// MARC serials sample, repeated, one record per line) written to a GBK file in /tmp,
// then read record by record, keeping where each lies. Prints records per second and
// the peak memory of the process against the file's size.

#include "BenchMemory.h"
#include "import/IsoFileReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QVector>

#include <cstdio>

namespace {

constexpr int kRecords = 100000;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = qEnvironmentVariable("SERIALS_TESTDATA", QStringLiteral(SERIALS_TESTDATA_DIR));
    QFile sample(dir + QStringLiteral("/marc/cnmarc-serials-gbk.iso"));
    if (!sample.open(QIODevice::ReadOnly))
        qFatal("cannot read the CN MARC sample");
    QList<QByteArray> records = sample.readAll().split('\x1d');
    records.removeLast();
    for (QByteArray &r : records)
        r = r.trimmed() + "\x1d\r\n";

    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("big.iso"));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write the file");
        for (int i = 0; i < kRecords; ++i)
            out.write(records[i % records.size()]);
    }
    const qint64 size = QFile(path).size();
    const long before = benchStatusKb("VmHWM:");

    QElapsedTimer t;
    t.start();
    IsoFileReader reader;
    reader.marcType = u'C';
    QString error;
    if (!reader.open(path, IsoFileEncoding::Gbk, &error))
        qFatal("%s", qPrintable(error));
    QVector<IsoRecordSpan> spans;
    IsoReadRecord rec;
    qint64 damaged = 0;
    while (reader.next(rec)) {
        if (rec.good)
            spans.append(rec.span);
        else
            ++damaged;
    }
    const double secs = t.nsecsElapsed() / 1e9;
    const long after = benchStatusKb("VmHWM:");
    std::printf("%d records, %.1f MiB file: %lld good, %lld damaged, %.2f s, %.0f records/s\n", kRecords,
        size / 1048576.0, qlonglong(spans.size()), qlonglong(damaged), secs, spans.size() / secs);
    std::printf("peak memory %.1f MiB before reading, %.1f MiB after (%.2f times the file)\n",
        before / 1024.0, after / 1024.0, after * 1024.0 / double(size));
    return spans.size() == kRecords ? 0 : 1;
}
