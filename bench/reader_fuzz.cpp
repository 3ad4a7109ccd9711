// Random-mutation fuzzing of the file readers, meant for the sanitizer build: the
// cataloguing base-parameter, card and spine-label readers, the ISO 2709 record and file
// readers, and the table reader for each kind of file it reads.
// Each round mutates one seed (a shipped or test file, or one made here: bit flips, byte
// edits, cut and copied runs, separators and extreme numbers put in), writes it into a
// scratch folder and loads it; the loaded field descriptions then make the field hint box's
// rows, the fixed-field definitions go through the editors' text cutting, a record read is
// written out as lines and as ISO bytes again, and a table is read row by row and by index.
// A memory fault or undefined behaviour ends the run in the sanitizer's report; a load that
// throws or takes longer than ten seconds is reported here with the input kept in the
// scratch folder.
//
//   reader_fuzz <reader> <seconds> [random seed]
//
// reader: fieldinfo, cnfix, usfix, us008, simple, dupcheck, autofield, cardbase, cardfield,
// label, isogbk, isoutf8, isomarc21, isofile, xlsx, xlsxparts, dbf, delimited, fixed, xls, mdb,
// accdb, or all (each reader in turn for the given seconds). A kind of file is one entry of
// readers().
// Built on its own with the sanitizers:
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSERIALS_SANITIZE=ON
//         -DSERIALS_BUILD_TESTS=OFF -DSERIALS_BUILD_BENCH=ON
//   cmake --build build/fuzz --target reader_fuzz
//   export ASAN_OPTIONS=max_allocation_size_mb=512:allocator_may_return_null=0:hard_rss_limit_mb=3072
//   build/fuzz/bench/reader_fuzz all 60
// (an allocation past 512 MiB, or the process past 3 GiB with the sanitizers' own, ends the run)

#include "BenchMemory.h"
#include "foundation/LibDb.h"
#include "import/IsoFileReader.h"
#include "marc/CardParam.h"
#include "marc/CataBaseParam.h"
#include "marc/LabelParam.h"
#include "marc/MarcLines.h"
#include "marc/MarcRecord.h"
#include "marc/dialogs/FieldHint.h"
#include "marc/dialogs/FixFieldText.h"
#include "platform/Codec.h"
#include "platform/TableExport.h"
#include "platform/TableReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <shapefil.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <random>
#include <stdexcept>

#include <malloc.h>

namespace {

struct Reader
{
    const char *name;
    // the bytes that each round mutates, given the scratch folder
    std::function<QByteArray(const QString &folder)> seed;
    // Loads the mutated file at `path`; `folder` holds the unmutated companions.
    std::function<void(const QString &path, const QString &folder)> load;
    // the ending of the mutated file's name, which tells a table's kind
    const char *ending = "";
};

QString sourcePath(const char *relative)
{
    return QStringLiteral(SERIALS_SOURCE_DIR "/") + QLatin1String(relative);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::fprintf(stderr, "%s: cannot read\n", qPrintable(path));
    return f.readAll();
}

// the seed of a shipped or test file, relative to the checkout
std::function<QByteArray(const QString &)> sourceFile(const char *relative)
{
    return [relative](const QString &) { return fileBytes(sourcePath(relative)); };
}

const char *const kBase = "cfg/BM/BaseParam/";

// Every record of an ISO 2709 file, read in the file's encoding into both storage forms, and
// its lines.
void readIsoFile(const QString &path, IsoEncoding encoding)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    for (const bool wide : { false, true }) {
        g_blnWideMarc = wide;
        IsoRecordSplitter records(bytes);
        QByteArrayView record;
        qsizetype offset = 0;
        while (records.next(record, offset)) {
            MarcRecord rec;
            QString problem;
            if (intIsoBytesToMarc(record, encoding, rec, &problem) == 0) {
                strMarcToLines(rec);
                strFileRecordToLines(record, rec);
                baMarcToIsoBytes(rec, encoding);
            }
        }
    }
    g_blnWideMarc = false;
}

// What the fixed-field editors do with the definitions of a kind: cut a field's text into
// groups and positions, list each position's codes and apply them.
void useFixFields(int kind)
{
    const QString text = QStringLiteral("a20241217d2024    em y0chiy50      ea1234567890");
    for (int i = 0; i < g_intFixFieldCnt[kind]; ++i) {
        const FixFieldDef &def = g_udtFixField[kind][i];
        LIB_CutCNFixText(def, text, true);
        const QStringList groups
            = kind == 0 ? LIB_CutCNFixText(def, text, false) : LIB_CutUSFixText(def, text);
        for (int g = 0; g < LIB_FixGroupCount(def); ++g) {
            const QStringList values = LIB_SplitFixPositions(def, g, groups.value(g).mid(kind == 0 ? 2 : 0));
            for (int k = 0; k < LIB_FixPosCount(def, g); ++k) {
                const FixCodeList &codes = LIB_FixPosCodes(def, g, k);
                for (int e = 0; e < codes.Count; ++e) {
                    LIB_FixCodeLine(codes, e);
                    LIB_ApplyFixCode(values.value(k), codes.Code.value(e), LIB_FixPosLen(def, g, k));
                }
            }
        }
    }
}

// Every sheet of the table read row by row, then rows by index behind and ahead of the
// last read, as the import and its previews do.
void readTable(std::unique_ptr<TableReader> reader)
{
    if (!reader)
        return;
    for (int sheet = 0; sheet < reader->sheetNames().size(); ++sheet) {
        QString error;
        if (!reader->selectSheet(sheet, &error))
            continue;
        reader->hasColumns({ QStringLiteral("NO"), QStringLiteral("刊名") }, &error);
        QStringList cells;
        qint64 characters = 0;
        while (reader->nextRow(cells)) {
            for (const QString &cell : cells)
                characters += cell.size();
            characters += reader->rowProblem().size();
        }
        const qint64 rows = reader->rowCount();
        for (const qint64 r : { rows - 1, rows / 2, qint64(1), rows + 1 })
            characters += reader->row(r).size();
        if (characters < 0)
            std::fprintf(stderr, "impossible\n");
    }
}

void readTableFile(const QString &path)
{
    QString error;
    readTable(TableReader::open(path, &error));
}

void readText(const QString &path, TextTableSpec::Layout layout, bool utf8)
{
    TextTableSpec spec { layout, u',', { "NO", QStringLiteral("刊名"), "PRICE", "NOTE" }, { 6, 16, 8, 10 }, utf8 };
    QString error;
    readTable(TableReader::openText(path, spec, &error));
}

// An ISO 2709 file read through the file reader in each encoding, every record also at its span.
void readIsoFileRecords(const QString &path)
{
    for (const IsoFileEncoding encoding : { IsoFileEncoding::Gbk, IsoFileEncoding::Utf8, IsoFileEncoding::Utf16 }) {
        IsoFileReader reader;
        QString error;
        if (!reader.open(path, encoding, &error))
            continue;
        IsoReadRecord read;
        QList<IsoRecordSpan> spans;
        while (reader.next(read)) {
            if (read.good) {
                strMarcDisplayText(read.rec, '$');
                baMarcToIsoBytes(read.rec, IsoEncoding::Utf8);
            }
            if (spans.size() < 64)
                spans.append(read.span);
        }
        for (const IsoRecordSpan &span : spans) {
            MarcRecord rec;
            QString problem;
            reader.recordAt(span, rec, &problem);
        }
    }
}

const char *const kPartMark = "\n@@";

// The parts of a small workbook, each after a line "@@" and its name: shared and inline
// strings, rich text, numbers, dates by style, booleans, errors, rows out of order.
QByteArray workbookPartsSeed()
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QList<QPair<QByteArray, QByteArray>> parts = {
        { "xl/workbook.xml",
            "<workbook " + ns
                + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                  "<sheet name=\"目录\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"二\" sheetId=\"2\" "
                  "r:id=\"rId2\"/></sheets></workbook>" },
        { "xl/_rels/workbook.xml.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
            "<Relationship Id=\"rId2\" Target=\"/xl/worksheets/sheet2.xml\"/></Relationships>" },
        { "xl/sharedStrings.xml",
            "<sst " + ns
                + " count=\"3\" uniqueCount=\"3\"><si><t>刊名</t></si><si><r><rPr><b/></rPr><t>读</t></r>"
                  "<r><t xml:space=\"preserve\"> 者</t></r><rPh sb=\"0\" eb=\"1\"><t>ドク</t></rPh></si>"
                  "<si><t/></si></sst>" },
        { "xl/styles.xml",
            "<styleSheet " + ns
                + "><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/>"
                  "<numFmt numFmtId=\"165\" formatCode=\"&quot;d&quot;0.0\"/></numFmts><cellXfs count=\"3\">"
                  "<xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"22\"/></cellXfs></styleSheet>" },
        { "xl/worksheets/sheet1.xml",
            "<worksheet " + ns
                + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"inlineStr\">"
                  "<is><t>NO</t></is></c></row><row r=\"3\" spans=\"1:4\"><c r=\"A3\" t=\"s\"><v>1</v></c>"
                  "<c r=\"B3\" t=\"str\"><f>A1</f><v>公式</v></c><c r=\"D3\" t=\"b\"><v>1</v></c></row>"
                  "<row><c t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is></c><c s=\"1\"><v>45000</v>"
                  "</c><c s=\"2\"><v>45000.25</v></c><c t=\"s\"><v>2</v></c></row><row r=\"2\"><c r=\"XFD2\" "
                  "t=\"e\"><v>#N/A</v></c></row></sheetData></worksheet>" },
        { "xl/worksheets/sheet2.xml",
            "<worksheet " + ns + "><sheetData><row><c><v>1</v></c><c><v>-2.5e3</v></c></row></sheetData></worksheet>" },
    };
    QByteArray seed;
    for (const auto &[name, text] : parts)
        seed += kPartMark + name + '\n' + R"(<?xml version="1.0" encoding="UTF-8"?>)" + text;
    return seed;
}

// The parts of the seed above, however mutated, zipped into a workbook and read.
void readWorkbookParts(const QString &path, const QString &folder)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = f.readAll();
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at <= text.size();) {
        const qsizetype next = text.indexOf(kPartMark, at);
        pieces.append(text.mid(at, (next < 0 ? text.size() : next) - at));
        if (next < 0)
            break;
        at = next + qstrlen(kPartMark);
    }
    const QString book = folder + QStringLiteral("/parts.xlsx");
    QFile::remove(book);
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(book).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return;
    QList<QByteArray> kept; // libzip reads the buffers when it closes the package
    for (const QByteArray &piece : pieces) {
        const qsizetype eol = piece.indexOf('\n');
        if (piece.isEmpty() || eol <= 0)
            continue;
        const QByteArray name = piece.left(eol);
        kept.append(piece.mid(eol + 1));
        zip_source_t *src = zip_source_buffer(zip, kept.last().constData(), zip_uint64_t(kept.last().size()), 0);
        if (!src || zip_file_add(zip, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0)
            zip_source_free(src);
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return;
    }
    readTableFile(book);
}

QByteArray workbookSeed(const QString &folder)
{
    tableexport::ExportTable t { { "NO", QStringLiteral("刊名"), "PRICE", "NOTE" }, {} };
    for (int i = 0; i < 12; ++i)
        t.rows.append({ QString::number(i), QStringLiteral("期刊%1").arg(i), QStringLiteral("%1.5").arg(i),
            i % 3 ? QString() : QStringLiteral("核心") });
    const QString path = folder + QStringLiteral("/seed.xlsx");
    if (!tableexport::writeXlsx(path, {}, t).isEmpty())
        std::fprintf(stderr, "cannot write the workbook seed\n");
    return fileBytes(path);
}

QByteArray dbaseSeed(const QString &folder)
{
    const QString path = folder + QStringLiteral("/seed.dbf");
    DBFHandle dbf = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/77");
    if (!dbf)
        return {};
    DBFAddField(dbf, "NO", FTString, 10, 0);
    DBFAddField(dbf, codec::toGbk(QStringLiteral("刊名")).constData(), FTString, 30, 0);
    DBFAddField(dbf, "PRICE", FTDouble, 8, 2);
    DBFAddField(dbf, "COUNT", FTInteger, 5, 0);
    DBFAddField(dbf, "DAY", FTDate, 8, 0);
    DBFAddField(dbf, "OK", FTLogical, 1, 0);
    for (int i = 0; i < 6; ++i) {
        DBFWriteStringAttribute(dbf, i, 0, QByteArray::number(i).constData());
        DBFWriteStringAttribute(dbf, i, 1, codec::toGbk(QStringLiteral("期刊%1").arg(i)).constData());
        if (i == 2)
            DBFWriteNULLAttribute(dbf, i, 2);
        else
            DBFWriteDoubleAttribute(dbf, i, 2, i * 1.25);
        DBFWriteIntegerAttribute(dbf, i, 3, i * 7);
        DBFWriteStringAttribute(dbf, i, 4, QByteArray::number(20240301 + i).constData());
        DBFWriteLogicalAttribute(dbf, i, 5, i % 2 ? 'T' : 'F');
    }
    DBFMarkRecordDeleted(dbf, 4, 1);
    DBFClose(dbf);
    return fileBytes(path);
}

QByteArray delimitedSeed(const QString &)
{
    return codec::toGbk(QStringLiteral("1,中国图书馆学报,12.50,新刊\r\n2,\"读者, 文摘\",3,\"他说\"\"好\"\"\"\r\n\r\n"
                                       "3,\"上\n下\",,\n4,期刊（增刊）,€5,\n"))
        + "5,\x81\xFF,1,\x80\r\n";
}

QByteArray fixedSeed(const QString &)
{
    return codec::toGbk(QStringLiteral("1-101 中国学报        12.50   核心期刊\r\n2-2   读者                      \r\n"
                                       "3-3   四字刊名在此五六七八9       \n\n"))
        + "4-4   \xFF\x81" "ab\n";
}

// .xls and Access files through the client's own path: the reader program reads the file and
// the client takes every row of every table, as an import does. The program is built with the
// sanitizers too; its reports go to files of the scratch folder (log_path), since the client
// throws its standard error away. A report from inside FreeXL or libmdb is what the program
// exists for: the input is kept with the report in a folder beside the scratch folder
// (<scratch>-library/<kind>-N.<ending>) and the run goes on. A report from our own code, a
// client-side peak above 64 MiB plus five times the file's size, or a file the client refuses
// without naming it, ends the run (as a throw).
struct ProgramReadStats
{
    int libraryFaults = 0;
    QSet<QString> places; // the library functions that faulted
};

// The first frame of a sanitizer report outside the sanitizer runtime and the C library.
QString faultingFrame(const QString &report)
{
    static const QRegularExpression frame(QStringLiteral(R"(^\s*#\d+ 0x[0-9a-f]+\s+(?:in )?(.*)$)"));
    for (const QString &line : report.split(u'\n')) {
        const QRegularExpressionMatch m = frame.match(line);
        if (!m.hasMatch())
            continue;
        const QString where = m.captured(1);
        static const QStringList runtime { "libasan", "libubsan", "libsanitizer", "__interceptor_", "__asan_",
            "__sanitizer", "libc.so", "libm.so", "libstdc++" };
        if (std::none_of(runtime.begin(), runtime.end(), [&](const QString &r) { return where.contains(r); }))
            return where;
    }
    return {};
}

void readThroughReaderProgram(
    const QString &input, const QString &folder, const char *ending, ProgramReadStats &stats)
{
    static bool childOptionsSet = false;
    if (!childOptionsSet) {
        childOptionsSet = true;
        const QByteArray log = "log_path=" + QFile::encodeName(folder) + "/child-report";
        qputenv("ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + ":detect_leaks=0:" + log);
        qputenv("UBSAN_OPTIONS", qgetenv("UBSAN_OPTIONS") + ":print_stacktrace=1:" + log);
        if (qEnvironmentVariableIsEmpty("SERIALS_TABLE_READER"))
            qputenv("SERIALS_TABLE_READER", SERIALS_TABLE_READER_BUILT);
    }
    const qint64 size = QFileInfo(input).size();

    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 before = benchStatusKb("VmRSS:");
    QString error;
    if (auto reader = TableReader::open(input, &error)) {
        QStringList cells;
        for (int s = 0; s < reader->sheetNames().size(); ++s) {
            if (!reader->selectSheet(s, &error))
                continue;
            while (reader->nextRow(cells)) { }
        }
    } else if (!error.contains(input)) {
        throw std::runtime_error(("a file refused without naming it: " + error).toStdString());
    }
    const qint64 peak = benchStatusKb("VmHWM:") - before;
    if (peak * 1024 > 64 * 1048576 + 5 * size)
        throw std::runtime_error(QStringLiteral("the client's peak rose by %1 KiB").arg(peak).toStdString());

    const QDir dir(folder);
    // beside the scratch folder, which a run without a finding of ours removes
    const QString keep = folder + QStringLiteral("-library");
    for (const QString &name : dir.entryList({ QStringLiteral("child-report.*") }, QDir::Files)) {
        QFile f(dir.filePath(name));
        const QString report = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        f.close();
        const QString where = faultingFrame(report);
        const bool library = !report.contains(u"runtime error:")
            && (where.contains(u"libfreexl") || where.contains(u"libmdb") || where.contains(u"libglib"));
        if (!library) {
            throw std::runtime_error(
                QStringLiteral("the reader program failed in our code (%1); report in %2")
                    .arg(where, dir.filePath(name))
                    .toStdString());
        }
        QDir().mkpath(keep);
        const QString kept
            = keep + QStringLiteral("/%1-%2.%3").arg(ending).arg(++stats.libraryFaults).arg(ending);
        QFile::copy(input, kept);
        QFile::rename(dir.filePath(name), kept + QStringLiteral(".report"));
        const QString place = where.section(u' ', 0, 0);
        if (!stats.places.contains(place)) {
            stats.places.insert(place);
            std::printf("  library fault in %s: %s\n", qPrintable(place), qPrintable(kept));
            std::fflush(stdout);
        }
    }
}

const std::vector<Reader> &readers()
{
    static const std::vector<Reader> all = {
        { "fieldinfo", sourceFile("cfg/BM/BaseParam/BM_CN_FieldInfo.ini"),
            [](const QString &p, const QString &) {
                QString e;
                LIB_LoadFieldInfoFile(p, 0, e);
                for (int i = 0; i < g_intFieldInfoCnt[0]; ++i)
                    FieldHintRows(g_udtFieldInfo[0][i], g_udtFieldInfo[0][i].Tag);
            } },
        { "cnfix", sourceFile("cfg/BM/BaseParam/BM_CN_FixField.ini"),
            [](const QString &p, const QString &) {
                QString e, f;
                LIB_LoadFixFieldFile(p, QString(), 0, QChar(31), e, f);
                useFixFields(0);
            } },
        { "usfix", sourceFile("cfg/BM/BaseParam/BM_US_FixField.ini"),
            [](const QString &p, const QString &folder) {
                QString e, f;
                LIB_LoadFixFieldFile(p, folder + "/BM_US_008_FixField.ini", 1, QChar(u'$'), e, f);
                useFixFields(1);
            } },
        { "us008", sourceFile("cfg/BM/BaseParam/BM_US_008_FixField.ini"),
            [](const QString &p, const QString &folder) {
                QString e, f;
                LIB_LoadFixFieldFile(folder + "/BM_US_FixField.ini", p, 1, QChar(u'$'), e, f);
                useFixFields(1);
            } },
        { "simple", sourceFile("cfg/BM/BaseParam/BM_SimpleMarc.ini"),
            [](const QString &p, const QString &) {
                QString e;
                LIB_LoadSimpleMarcFile(p, e);
            } },
        { "dupcheck", sourceFile("cfg/BM/BaseParam/BM_MarcIDX.ini"),
            [](const QString &p, const QString &) {
                QString e;
                LIB_LoadMarcDupStrategies(p, e);
            } },
        { "autofield", sourceFile("cfg/BM/BaseParam/BM_AutoField.ini"),
            [](const QString &p, const QString &) {
                QString e;
                LIB_LoadAutoFieldFile(p, e);
            } },
        { "cardbase", sourceFile("cfg/BM/CardParam/BM_CardBase.ini"),
            [](const QString &p, const QString &) { intLoadCardBaseParam(p); } },
        { "cardfield", sourceFile("cfg/BM/CardParam/BM_CardField.ini"),
            [](const QString &p, const QString &) { intLoadCardFieldParam(p); } },
        { "label", sourceFile("cfg/BM/CardParam/BM_Label.ini"),
            [](const QString &p, const QString &) { intLoadLabelParam(p); } },
        { "isogbk", sourceFile("tests/data/marc/cnmarc-serials-gbk.iso"),
            [](const QString &p, const QString &) { readIsoFile(p, IsoEncoding::Gbk); } },
        { "isoutf8", sourceFile("tests/data/marc/cnmarc-serials-utf8.iso"),
            [](const QString &p, const QString &) { readIsoFile(p, IsoEncoding::Utf8); } },
        { "isomarc21", sourceFile("tests/data/marc/marc.dat"),
            [](const QString &p, const QString &) { readIsoFile(p, IsoEncoding::Gbk); } },
        { "isofile", sourceFile("tests/data/marc/cnmarc-serials-gbk.iso"),
            [](const QString &p, const QString &) { readIsoFileRecords(p); }, ".iso" },
        { "xlsx", workbookSeed, [](const QString &p, const QString &) { readTableFile(p); }, ".xlsx" },
        { "xlsxparts", [](const QString &) { return workbookPartsSeed(); }, readWorkbookParts, ".txt" },
        { "dbf", dbaseSeed, [](const QString &p, const QString &) { readTableFile(p); }, ".dbf" },
        { "delimited", delimitedSeed,
            [](const QString &p, const QString &) {
                readText(p, TextTableSpec::Layout::Delimited, false);
                readText(p, TextTableSpec::Layout::Delimited, true);
            },
            ".txt" },
        { "fixed", fixedSeed,
            [](const QString &p, const QString &) {
                readText(p, TextTableSpec::Layout::FixedWidth, false);
                readText(p, TextTableSpec::Layout::FixedWidth, true);
            },
            ".txt" },
        { "xls", sourceFile("tests/data/xls/catalogue.xls"),
            [](const QString &p, const QString &folder) {
                static ProgramReadStats stats;
                readThroughReaderProgram(p, folder, "xls", stats);
            },
            ".xls" },
        { "mdb", sourceFile("tests/data/access/catalogue.mdb"),
            [](const QString &p, const QString &folder) {
                static ProgramReadStats stats;
                readThroughReaderProgram(p, folder, "mdb", stats);
            },
            ".mdb" },
        { "accdb", sourceFile("tests/data/access/catalogue.accdb"),
            [](const QString &p, const QString &folder) {
                static ProgramReadStats stats;
                readThroughReaderProgram(p, folder, "accdb", stats);
            },
            ".accdb" },
    };
    return all;
}

const QByteArray kTokens[] = { ",", ",,", "|", "||||", "=", "[", "]", "\n", "\r\n", "\r", "$", "_", "-", ":",
    ";", "\"", "0", "1", "-1", "99", "100", "101", "255", "256", "32767", "32768", "-32769", "65535",
    "2147483647", "-2147483648", "4294967296", "99999999999999999999", "1e308", "-1e308", "nan", "inf", "&H",
    "&HFFFF", "&O777", ".5", "2.5", "Field01", "Field24", "Field99", "Entry1", "Entry102",
    "SubField=", "MaxNum=", "paragraph=", "sectionnum=", "fieldnum=", "font=", "\xef\xbb\xbf", "\x81",
    "\xfe\xfe", "\xc0\x80", "\xed\xa0\x80", "\xf0\x9f\x98\x80", QByteArray(300, 'x'), QByteArray(1, '\0'),
    // the parts of a workbook and of an ISO 2709 record
    "<", ">", "/>", "</", "<row>", "</row>", "<row r=\"1048576\">", "<c>", "</c>", "<c r=\"XFD1\">",
    "<c t=\"s\">", "<c t=\"inlineStr\"><is><t>", "<v>", "</v>", "<si><t>", "</t></si>", " r=\"A0\"",
    " s=\"99999\"", " t=\"b\"", " t=\"e\"", "&amp;", "&#0;", "&#x10FFFF;", "<![CDATA[", "]]>", "<!--", "-->",
    "<!DOCTYPE a [<!ENTITY e \"eeeeeeee\">]>", "&e;", "xmlns:x=\"u\"", "<x:row>", "\x1D", "\x1E", "\x1F",
    "00000", "99999", "\x1A" };

class Mutator
{
public:
    explicit Mutator(quint32 seed)
        : m_rng(seed)
    {
    }

    QByteArray mutate(QByteArray data)
    {
        const int steps = 1 + pick(8);
        for (int s = 0; s < steps; ++s)
            step(data);
        return data;
    }

private:
    int pick(qsizetype n) { return n <= 0 ? 0 : int(m_rng() % quint64(n)); }

    void step(QByteArray &d)
    {
        const qsizetype size = d.size();
        switch (pick(9)) {
        case 0: // flip one bit
            if (size > 0)
                d[pick(size)] ^= char(1 << pick(8));
            break;
        case 1: // set a random byte
            if (size > 0)
                d[pick(size)] = char(pick(256));
            break;
        case 2: // insert a random byte
            d.insert(pick(size + 1), char(pick(256)));
            break;
        case 3: // delete a run
            if (size > 0) {
                const qsizetype at = pick(size);
                d.remove(at, 1 + pick(qMin<qsizetype>(size - at, 64)));
            }
            break;
        case 4: // copy a run elsewhere
            if (size > 0) {
                const qsizetype at = pick(size);
                const QByteArray run = d.mid(at, 1 + pick(qMin<qsizetype>(size - at, 256)));
                d.insert(pick(size + 1), run);
            }
            break;
        case 5: // put a token in
        case 6: {
            const QByteArray &t = kTokens[pick(std::size(kTokens))];
            d.insert(pick(size + 1), t);
            break;
        }
        case 7: { // replace the number at a random place by a token
            if (size == 0)
                break;
            qsizetype at = pick(size);
            while (at < size && !(d[at] >= '0' && d[at] <= '9'))
                ++at;
            qsizetype end = at;
            while (end < size && d[end] >= '0' && d[end] <= '9')
                ++end;
            d.replace(at, end - at, kTokens[16 + pick(25)]);
            break;
        }
        default: { // cut the line at a random place
            if (size == 0)
                break;
            const qsizetype at = pick(size);
            const qsizetype nl = d.indexOf('\n', at);
            d.remove(at, (nl < 0 ? size : nl) - at);
            break;
        }
        }
    }

    std::mt19937 m_rng;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Rounds of one reader for `seconds`; false after a finding.
bool fuzz(const Reader &r, double seconds, quint32 seed, const QString &folder)
{
    const QByteArray original = r.seed(folder);
    if (original.isEmpty())
        return false;
    const QString input = folder + QStringLiteral("/input-") + QLatin1String(r.name) + QLatin1String(r.ending);
    Mutator m(seed);
    QElapsedTimer total;
    total.start();
    qint64 rounds = 0, slowest = 0;
    while (total.elapsed() < qint64(seconds * 1000)) {
        const QByteArray bytes = m.mutate(original);
        if (!writeFile(input, bytes)) {
            std::fprintf(stderr, "%s: cannot write\n", qPrintable(input));
            return false;
        }
        QElapsedTimer one;
        one.start();
        try {
            r.load(input, folder);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: threw %s; input kept in %s\n", r.name, e.what(), qPrintable(input));
            return false;
        }
        const qint64 ms = one.elapsed();
        slowest = qMax(slowest, ms);
        if (ms > 10000) {
            std::fprintf(stderr, "%s: one load took %lld ms; input kept in %s\n", r.name,
                static_cast<long long>(ms), qPrintable(input));
            return false;
        }
        ++rounds;
    }
    std::printf("%-10s %8lld rounds in %.0f s, slowest load %lld ms\n", r.name,
        static_cast<long long>(rounds), seconds, static_cast<long long>(slowest));
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <reader|all> <seconds> [random seed]\n", argv[0]);
        return 2;
    }
    const QString which = QString::fromLocal8Bit(argv[1]);
    const double seconds = QString::fromLocal8Bit(argv[2]).toDouble();
    const quint32 seed = argc > 3 ? QString::fromLocal8Bit(argv[3]).toUInt() : std::random_device()();

    QTemporaryDir scratch;
    scratch.setAutoRemove(false); // a finding keeps its input
    const QString folder = scratch.path();
    for (const char *companion : { "BM_US_FixField.ini", "BM_US_008_FixField.ini" })
        QFile::copy(sourcePath(kBase) + QLatin1String(companion), folder + u'/' + QLatin1String(companion));
    QDir::setCurrent(folder); // the daily log of a failed load goes here
    std::printf("seed %u, scratch folder %s\n", seed, qPrintable(folder));

    bool known = false;
    for (const Reader &r : readers()) {
        if (which != QLatin1String("all") && which != QLatin1String(r.name))
            continue;
        known = true;
        if (!fuzz(r, seconds, seed, folder))
            return 1;
    }
    if (!known) {
        std::fprintf(stderr, "unknown reader %s\n", argv[1]);
        return 2;
    }
    QDir(folder).removeRecursively();
    return 0;
}
