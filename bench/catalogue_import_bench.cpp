// Importing a catalogue: a 20,000-row .xlsx through a stored format and a 20,000-record
// ISO 2709 file (the CN MARC serials sample repeated, each record with its own
// subscription number), each into a new catalogue with its records, index rows and
// entries, on SQLite (a file in /tmp) and, when SERIALS_PG_HOST and SERIALS_PG_PORT are
// set, on PostgreSQL. Prints rows per second, the statements handed to the engine per row
// (on PostgreSQL round trips) and the memory the process gained.

#include "BenchEngines.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "import/CatalogueImport.h"
#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcRecord.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/TableExport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

const int kRows = qEnvironmentVariableIntValue("SERIALS_BENCH_ROWS") > 0
    ? qEnvironmentVariableIntValue("SERIALS_BENCH_ROWS")
    : 20000;

// Resident and peak resident memory of the process, in KiB.
qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    return -1;
}

QString writeBook(const QString &path)
{
    tableexport::ExportTable t { { "NO", "TITLE", "ISSN", "PUBLISHER", "PRICE", "YEARPRICE", "FREQ", "NOTE" },
        {} };
    for (int i = 0; i < kRows; ++i)
        t.rows.append(
            { QStringLiteral("%1-%2").arg(i / 1000).arg(i % 1000), QStringLiteral("期刊题名%1").arg(i),
                QStringLiteral("1001-%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                QStringLiteral("某某出版社"), QStringLiteral("12.50"), QStringLiteral("150.00"),
                QStringLiteral("月刊"), QStringLiteral("核心期刊") });
    const QString error = tableexport::writeXlsx(path, {}, t);
    if (!error.isEmpty())
        qFatal("xlsx: %s", qPrintable(error));
    return path;
}

QString writeIso(const QString &path)
{
    const QString dir = qEnvironmentVariable("SERIALS_TESTDATA", QStringLiteral(SERIALS_TESTDATA_DIR));
    QFile in(dir + QStringLiteral("/marc/cnmarc-serials-gbk.iso"));
    if (!in.open(QIODevice::ReadOnly))
        qFatal("cannot read the CN MARC sample");
    const QByteArray file = in.readAll();
    QVector<MarcRecord> base;
    IsoRecordSplitter split(file);
    QByteArrayView r;
    qsizetype off = 0;
    while (split.next(r, off)) {
        MarcRecord rec;
        if (intIsoBytesToMarc(r, IsoEncoding::Gbk, rec) == 0)
            base.append(rec);
    }
    if (base.isEmpty())
        qFatal("no record in the sample");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    for (int i = 0; i < kRows; ++i) {
        MarcRecord rec = base[i % base.size()];
        intSetSubfield(rec, QStringLiteral("092b"), QStringLiteral("%1-%2").arg(i / 1000).arg(i % 1000));
        out.write(baMarcToIsoBytes(rec, IsoEncoding::Gbk) + "\n");
    }
    return path;
}

void report(const char *engine, const char *what, const QString &file, const ImportRunResult &result,
    double seconds, qint64 rssBefore, qint64 callsBefore)
{
    const qint64 calls = g_objOraDB->engineCalls() - callsBefore;
    std::printf(
        "%-10s %-5s %6lld rows in %6.2f s: %7.0f rows/s, %5.2f engine calls/row, %lld failed; file %.1f "
        "MiB, memory +%.1f MiB (peak %.1f MiB)\n",
        engine, what, qlonglong(result.stored), seconds, result.stored / seconds,
        double(calls) / qMax<qint64>(1, result.stored), qlonglong(result.failures.size()),
        QFileInfo(file).size() / 1048576.0, (statusKb("VmRSS:") - rssBefore) / 1024.0,
        statusKb("VmHWM:") / 1024.0);
    std::fflush(stdout);
}

void run(const char *engine, const platform::ConnectSettings &s, const QString &book, const QString &iso)
{
    if (LIB_DB_ConnectTo(s) < 0)
        qFatal("%s: %s", engine, qPrintable(g_strErrDesc));
    if (intInitMarcIdxPara() < 0 || intInitQKBaseData() < 0)
        qFatal("base data: %s", qPrintable(g_strErrDesc));
    LIB_DB_Execute(
        QStringLiteral("insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')"));
    FormatEditSettings fs { QStringLiteral("bench"), kFormatTableFile, FormatDelimiter::Tab, {}, true };
    const QVector<FormatEditRow> rows = {
        { QStringLiteral("NO"), {}, {}, QStringLiteral("092"), QStringLiteral("b"), 0, true },
        { QStringLiteral("TITLE"), {}, {}, QStringLiteral("200"), QStringLiteral("a"), 0, true },
        { QStringLiteral("ISSN"), {}, {}, QStringLiteral("011"), QStringLiteral("a"), 0, true },
        { QStringLiteral("PUBLISHER"), {}, {}, QStringLiteral("210"), QStringLiteral("c"), 0, true },
        { QStringLiteral("PRICE"), {}, {}, {}, {}, 1, true },
        { QStringLiteral("YEARPRICE"), {}, {}, {}, {}, 2, true },
        { QStringLiteral("FREQ"), {}, {}, {}, {}, 3, true },
        { QStringLiteral("NOTE"), {}, {}, {}, {}, 4, true },
    };
    ImportFormat format;
    if (intSaveImportFormat(fs, rows, false) != 0 || intReadImportFormat(fs.name, format) != 0)
        qFatal("format: %s", qPrintable(g_strErrDesc));

    ImportTarget target { QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("2024-03-01"),
        QStringLiteral("B"), {}, QStringLiteral("CN"), QStringLiteral("CHI"), QStringLiteral("11") };
    ImportRunResult result;
    qint64 rss = statusKb("VmRSS:");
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
    rss = statusKb("VmRSS:");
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
    const QString book = writeBook(QStringLiteral("/tmp/catalogue_import_bench_%1.xlsx").arg(pid));
    const QString iso = writeIso(QStringLiteral("/tmp/catalogue_import_bench_%1.iso").arg(pid));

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
