// Not a test: reads one file through a reader as the import does, every row and every
// cell, and prints what that took. ReaderBounds_test runs it as a process of its own, so
// that the peak memory it reports is the read's and nothing else's.
//   reader_probe table FILE               every sheet of an .xlsx, .xls, .mdb, .accdb or .dbf file
//   reader_probe delimited FILE COLUMNS   comma-delimited GBK text
//   reader_probe fixed FILE WIDTH...      fixed-width GBK text
//   reader_probe iso FILE gbk|utf8|utf16  an ISO 2709 file, record by record
//   reader_probe department FILE          a department order sheet as its import window reads
//                                         it into the preview grid, or refuses it
// Prints one line: build=K rows=N ms=T cpu_ms=C rise_kib=R child_cpu_ms=D child_peak_kib=P
// error=TEXT, where K says how this program was compiled (optimised, unoptimised, sanitized),
// T is the time the read took, C the processor time this process took for it (user and
// system), R how far the read raised this process's resident memory at its peak
// (PeakResident.h), D and P the processor time and the peak resident memory of the reader
// program when the file was read through one (.xls and Access files; 0 otherwise).
// With SERIALS_PROBE_ADDRESS_ALLOWANCE set (bytes), the process may map no more than that
// beyond what it has mapped before the read: a reader that reserves what a file claims,
// resident or not, then fails.

#include "department/DepartImportData.h"
#include "department/frmCataDepartIn.h"
#include "import/IsoFileReader.h"
#include "platform/SpdGrid.h"
#include "platform/TableReader.h"
#include "support/PeakResident.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <memory>

#include <sys/resource.h>

#include <cstdio>

namespace {

#if defined(__SANITIZE_ADDRESS__)
const char *const kBuild = "sanitized";
#elif defined(__OPTIMIZE__)
const char *const kBuild = "optimised";
#else
const char *const kBuild = "unoptimised";
#endif

// A figure of /proc/self/status in KiB ("VmSize:" mapped).
qint64 statusKib(const QByteArray &key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

// RUSAGE_SELF, or RUSAGE_CHILDREN: the reader programs this process started and waited for
rusage usageOf(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return usage;
}

qint64 processorMs(const rusage &usage)
{
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// A read that loops is ended by the system after ten minutes of processor time, past the
// largest bound of the tests, however busy the machine is.
void limitProcessorTime()
{
    const rlimit cpu { 600, 600 };
    if (setrlimit(RLIMIT_CPU, &cpu) != 0)
        std::perror("setrlimit");
}

void limitAddressSpace()
{
    const qint64 allowance = qEnvironmentVariable("SERIALS_PROBE_ADDRESS_ALLOWANCE").toLongLong();
    if (allowance <= 0)
        return;
    const rlim_t limit = rlim_t(statusKib("VmSize:") * 1024 + allowance);
    const rlimit address { limit, limit };
    if (setrlimit(RLIMIT_AS, &address) != 0)
        std::perror("setrlimit");
}

struct Read
{
    qint64 rows = 0;
    qint64 characters = 0;
    QString error;
};

void readTable(TableReader &reader, int sheet, Read &read)
{
    QString error;
    if (!reader.selectSheet(sheet, &error)) {
        read.error = error;
        return;
    }
    QStringList cells;
    while (reader.nextRow(cells)) {
        ++read.rows;
        for (const QString &cell : cells)
            read.characters += cell.size();
    }
    if (!reader.error().isEmpty())
        read.error = reader.error();
}

Read readTableFile(const QString &path)
{
    Read read;
    auto reader = TableReader::open(path, &read.error);
    if (!reader)
        return read;
    for (int sheet = 0; sheet < reader->sheetNames().size(); ++sheet)
        readTable(*reader, sheet, read);
    return read;
}

Read readText(const QString &path, const TextTableSpec &spec)
{
    Read read;
    auto reader = TableReader::openText(path, spec, &read.error);
    if (reader)
        readTable(*reader, 0, read);
    return read;
}

// The sheet's rows into a preview grid as the import window fills it; the refusal of a
// sheet past the row limit is the read's error.
Read readDepartmentSheet(const QString &path)
{
    Read read;
    auto reader = TableReader::open(path, &read.error);
    if (!reader)
        return read;
    SpdGrid preview;
    preview.setMaxCols(kDeptSheetColumns);
    QList<std::array<tablecells::CellKind, kDeptSheetColumns>> kinds;
    if (subReadDeptPreview(*reader, 0, preview, kinds, &read.error) != DeptSheetRead::Read)
        return read;
    reader.reset();
    read.rows = preview.maxRows();
    for (int r = 1; r <= preview.maxRows(); ++r)
        for (int c = 1; c <= kDeptSheetColumns; ++c)
            read.characters += preview.text(c, r).size();
    return read;
}

Read readIso(const QString &path, IsoFileEncoding encoding)
{
    Read read;
    IsoFileReader reader;
    if (!reader.open(path, encoding, &read.error))
        return read;
    IsoReadRecord record;
    while (reader.next(record)) {
        ++read.rows;
        read.characters += record.good ? record.rec.FieldCount : 0;
    }
    read.error = reader.error();
    return read;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s table|delimited|fixed|iso|department FILE [...]\n", argv[0]);
        return 2;
    }
    const QByteArray kind = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    QStringList rest;
    for (int i = 3; i < argc; ++i)
        rest.append(QString::fromLocal8Bit(argv[i]));
    // .xls and Access files are read by the reader program of this build
    if (qEnvironmentVariableIsEmpty("SERIALS_TABLE_READER"))
        qputenv("SERIALS_TABLE_READER", SERIALS_TABLE_READER_BUILT);
    // the preview grid is a widget
    std::unique_ptr<QApplication> app;
    if (kind == "department") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }
    limitAddressSpace();
    limitProcessorTime();
    const qint64 cpuBefore = processorMs(usageOf(RUSAGE_SELF));
    QElapsedTimer took;
    took.start();
    Read read;
    bool known = true;
    const qint64 rise = peakResidentRise([&] {
        if (kind == "table") {
            read = readTableFile(path);
        } else if (kind == "delimited" || kind == "fixed") {
            TextTableSpec spec;
            spec.layout
                = kind == "fixed" ? TextTableSpec::Layout::FixedWidth : TextTableSpec::Layout::Delimited;
            const int columns = kind == "fixed" ? int(rest.size()) : rest.value(0).toInt();
            for (int c = 0; c < columns; ++c) {
                spec.names.append(QStringLiteral("C%1").arg(c));
                if (kind == "fixed")
                    spec.widths.append(rest[c].toInt());
            }
            read = readText(path, spec);
        } else if (kind == "department") {
            read = readDepartmentSheet(path);
        } else if (kind == "iso") {
            const QString encoding = rest.value(0);
            read = readIso(path,
                encoding == u"utf8"        ? IsoFileEncoding::Utf8
                    : encoding == u"utf16" ? IsoFileEncoding::Utf16
                                           : IsoFileEncoding::Gbk);
        } else {
            known = false;
        }
    });
    if (!known) {
        std::fprintf(stderr, "unknown kind %s\n", argv[1]);
        return 2;
    }
    const qint64 ms = took.elapsed();
    const rusage children = usageOf(RUSAGE_CHILDREN);
    std::printf("build=%s rows=%lld ms=%lld cpu_ms=%lld rise_kib=%lld child_cpu_ms=%lld child_peak_kib=%lld "
                "error=%s\n",
        kBuild, qlonglong(read.rows), qlonglong(ms), qlonglong(processorMs(usageOf(RUSAGE_SELF)) - cpuBefore),
        qlonglong(rise < 0 ? -1 : rise / 1024), qlonglong(processorMs(children)),
        qlonglong(children.ru_maxrss), read.error.toUtf8().constData());
    return 0;
}
