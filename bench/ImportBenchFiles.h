#pragma once
// The source files of the import benchmarks: one distributor's catalogue of eight columns
// (subscription number, title, ISSN, publisher, unit and yearly price, frequency, remark)
// as an .xlsx, a comma-delimited GBK text, a dBase table in the Chinese code page, and
// ISO 2709 records (records of a collection made from the CN MARC serials sample, each with
// its own title, ISSN, publisher and subscription number); and the stored format that reads
// the tables.

#include "BenchMemory.h"
#include "BenchSampleRecords.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/QKBaseData.h"
#include "import/CatalogueImport.h"
#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcRecord.h"
#include "platform/Codec.h"
#include "platform/Database.h"
#include "platform/TableExport.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <shapefil.h>

inline const QStringList kBenchColumns
    = { "NO", "TITLE", "ISSN", "PUBLISHER", "PRICE", "YEARPRICE", "FREQ", "NOTE" };

inline QStringList benchRow(int i)
{
    return { QStringLiteral("%1-%2").arg(i / 1000).arg(i % 1000), QStringLiteral("期刊题名%1").arg(i),
        QStringLiteral("1001-%1").arg(i % 10000, 4, 10, QLatin1Char('0')), QStringLiteral("某某出版社"),
        QStringLiteral("12.50"), QStringLiteral("150.00"), QStringLiteral("月刊"),
        QStringLiteral("核心期刊") };
}

inline QString writeBenchXlsx(const QString &path, int rows)
{
    tableexport::ExportTable t { kBenchColumns, {} };
    for (int i = 0; i < rows; ++i)
        t.rows.append(benchRow(i));
    const QString error = tableexport::writeXlsx(path, {}, t);
    if (!error.isEmpty())
        qFatal("xlsx: %s", qPrintable(error));
    return path;
}

inline QString writeBenchText(const QString &path, int rows)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray chunk;
    for (int i = 0; i < rows; ++i) {
        QStringList cells = benchRow(i);
        cells[3] = u'"' + cells[3] + QStringLiteral(", 北京\"");
        chunk += codec::toGbk(cells.join(u',') + QStringLiteral("\r\n"));
        if (chunk.size() > (1 << 20)) {
            out.write(chunk);
            chunk.clear();
        }
    }
    out.write(chunk);
    return path;
}

inline QString writeBenchDbf(const QString &path, int rows)
{
    DBFHandle dbf = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/77");
    if (!dbf)
        qFatal("cannot write %s", qPrintable(path));
    const int widths[] = { 10, 40, 9, 30, 8, 8, 10, 20 };
    for (int c = 0; c < kBenchColumns.size(); ++c) {
        const bool number = c == 4 || c == 5;
        DBFAddField(dbf, kBenchColumns[c].toLatin1().constData(), number ? FTDouble : FTString, widths[c],
            number ? 2 : 0);
    }
    for (int i = 0; i < rows; ++i) {
        const QStringList cells = benchRow(i);
        for (int c = 0; c < cells.size(); ++c) {
            if (c == 4 || c == 5)
                DBFWriteDoubleAttribute(dbf, i, c, cells[c].toDouble());
            else
                DBFWriteStringAttribute(dbf, i, c, codec::toGbk(cells[c]).constData());
        }
    }
    DBFClose(dbf);
    return path;
}

// Records first .. first+rows-1 of the collection (benchCollectionRecord), in GBK; the
// subscription numbers count from 0-0 in each file, as each distributor's catalogue does.
inline QString writeBenchIso(const QString &path, int rows, int first = 0)
{
    const QVector<MarcRecord> base = benchSampleRecords();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    for (int i = 0; i < rows; ++i) {
        MarcRecord rec = benchCollectionRecord(base, first + i, false);
        intSetSubfield(rec, QStringLiteral("092b"), QStringLiteral("%1-%2").arg(i / 1000).arg(i % 1000));
        out.write(baMarcToIsoBytes(rec, IsoEncoding::Gbk) + "\n");
    }
    return path;
}

// Stores the format "bench" of the source kind (the tables' columns to 092b, 200a, 011a,
// 210c and the four entry values) and reads it back.
inline ImportFormat storeBenchFormat(QChar kind)
{
    FormatEditSettings fs { QStringLiteral("bench"), kind, FormatDelimiter::Comma, {}, true };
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
    return format;
}

// Connects to the benchmark's database and loads what an import needs: the base data
// and the publisher "P1" that the target names.
inline void openBenchImportDb(const char *engine, const platform::ConnectSettings &s)
{
    if (LIB_DB_ConnectTo(s) < 0)
        qFatal("%s: %s", engine, qPrintable(g_strErrDesc));
    if (intInitMarcIdxPara() < 0 || intInitQKBaseData() < 0)
        qFatal("base data: %s", qPrintable(g_strErrDesc));
    if (LIB_DB_Execute(
            QStringLiteral("insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')"))
        != 0)
        qFatal("distributor: %s", qPrintable(g_strErrDesc));
}

inline ImportTarget benchImportTarget()
{
    return { QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("2024-03-01"),
        QStringLiteral("B"), {}, QStringLiteral("CN"), QStringLiteral("CHI"), QStringLiteral("11") };
}
