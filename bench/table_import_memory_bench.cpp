// The memory a large import takes against the size of its file.
//   table_import_memory_bench write DIR [XLSX_ROWS TEXT_ROWS DBF_ROWS ISO_RECORDS]
//     writes DIR/rows.xlsx, DIR/rows.txt (comma-delimited GBK), DIR/rows.dbf and DIR/rows.iso
//     (100,000, 500,000, 200,000 and 100,000 by default)
//   table_import_memory_bench import FILE
//     imports the file (the kind by its ending) into a new catalogue on SQLite (and on
//     PostgreSQL when SERIALS_PG_HOST and SERIALS_PG_PORT are set)
//   table_import_memory_bench read FILE
//     only opens the table and reads every cell, row by row
// Each run prints the rows, the time, the file's size and the peak resident memory the
// process reached during the import above what it held before (the peak is reset first).

#include "BenchEngines.h"
#include "ImportBenchFiles.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "marc/MarcIdxPara.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

// Resets the peak resident figure to the present one; the resident memory then, in KiB.
qint64 resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (!f.open(QIODevice::WriteOnly) || f.write("5") != 1)
        qWarning("cannot reset the peak resident memory");
    f.close();
    return benchStatusKb("VmRSS:");
}

void report(const char *engine, const QString &file, qint64 rows, double seconds, qint64 rssBefore)
{
    const double fileMiB = QFileInfo(file).size() / 1048576.0;
    const double gainMiB = (benchStatusKb("VmHWM:") - rssBefore) / 1024.0;
    std::printf("%-10s %-5s %7lld rows in %6.2f s: %7.0f rows/s; file %.1f MiB, peak memory +%.1f MiB "
                "(%.2f x the file)\n",
        engine, qPrintable(QFileInfo(file).suffix()), qlonglong(rows), seconds, rows / seconds, fileMiB,
        gainMiB, gainMiB / fileMiB);
    std::fflush(stdout);
}

std::unique_ptr<TableReader> openTable(const QString &file, const ImportFormat &format)
{
    QString error;
    std::unique_ptr<TableReader> reader = file.endsWith(QStringLiteral(".txt"))
        ? TableReader::openText(file, textSpecOfFormat(format), &error)
        : TableReader::open(file, &error);
    if (reader && !file.endsWith(QStringLiteral(".txt")) && !reader->selectSheet(0, &error))
        reader.reset();
    if (!reader)
        qFatal("%s: %s", qPrintable(file), qPrintable(error));
    return reader;
}

void runImport(const char *engine, const platform::ConnectSettings &s, const QString &file)
{
    openBenchImportDb(engine, s);
    const bool iso = file.endsWith(QStringLiteral(".iso"));
    const ImportFormat format
        = storeBenchFormat(file.endsWith(QStringLiteral(".txt")) ? kFormatDelimitedText : kFormatTableFile);
    const ImportTarget target = benchImportTarget();
    ImportRunResult result;
    const qint64 rss = resetPeak();
    QElapsedTimer t;
    t.start();
    if (iso) {
        if (intImportIsoFile(file, IsoFileEncoding::Gbk, u'C', target, {}, result) != 0)
            qFatal("ISO import: %s", qPrintable(g_strErrDesc));
    } else {
        auto reader = openTable(file, format);
        if (intImportTableRows(format, *reader, target, {}, result) != 0)
            qFatal("import: %s", qPrintable(g_strErrDesc));
    }
    report(engine, file, result.stored, t.nsecsElapsed() / 1e9, rss);
    if (!result.failures.isEmpty())
        std::printf("%lld rows failed, the first: %s\n", qlonglong(result.failures.size()),
            qPrintable(result.failures.first()));
    LIB_DB_Close();
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

void runRead(const QString &file)
{
    ImportFormat format;
    for (const QString &name : kBenchColumns) {
        ImportFormatRow row;
        row.fieldCode = name;
        row.dataFormat = file.endsWith(QStringLiteral(".txt")) ? QString(kFormatDelimitedText)
                                                               : QString(kFormatTableFile);
        row.delimited = QStringLiteral(",");
        format.rows.append(row);
    }
    const qint64 rss = resetPeak();
    QElapsedTimer t;
    t.start();
    auto reader = openTable(file, format);
    qint64 chars = 0;
    const int columns = reader->columnCount();
    for (qint64 r = 1; r < reader->rowCount(); ++r)
        for (int c = 0; c < columns; ++c)
            chars += reader->cell(int(r), c).size();
    report("read", file, reader->rowCount() - 1, t.nsecsElapsed() / 1e9, rss);
    std::printf("%lld characters\n", qlonglong(chars));
}

int argRows(int argc, char **argv, int i, int otherwise)
{
    return argc > i ? QByteArray(argv[i]).toInt() : otherwise;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray mode = argc > 2 ? argv[1] : "";
    const QString target = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (mode == "write") {
        const QDir dir(target);
        writeBenchXlsx(dir.filePath(QStringLiteral("rows.xlsx")), argRows(argc, argv, 3, 100000));
        writeBenchText(dir.filePath(QStringLiteral("rows.txt")), argRows(argc, argv, 4, 500000));
        writeBenchDbf(dir.filePath(QStringLiteral("rows.dbf")), argRows(argc, argv, 5, 200000));
        writeBenchIso(dir.filePath(QStringLiteral("rows.iso")), argRows(argc, argv, 6, 100000));
        return 0;
    }
    if (mode == "read") {
        runRead(target);
        return 0;
    }
    if (mode != "import") {
        std::fprintf(
            stderr, "usage: %s write DIR [XLSX TEXT DBF ISO rows] | import FILE | read FILE\n", argv[0]);
        return 2;
    }
    platform::MessageBoxAnswerer answerer;
    g_strUserNo = QStringLiteral("B001");
    g_strCatalogLevel = QStringLiteral("1");
    benchOnEachEngine(QStringLiteral("table_import_memory_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) {
            runImport(engine, settings, target);
        });
    for (const QString &t : answerer.texts())
        std::fprintf(stderr, "message: %s\n", qPrintable(t));
    return 0;
}
