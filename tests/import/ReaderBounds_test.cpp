// What reading a file may take, whatever the file: its peak memory at most 64 MiB and five
// times its size, and no more than ten seconds of processor time for a file under 10 MB.
// Each file is read, every row and cell, by reader_probe in a process of its own, whose
// peak resident memory above what it held before the read (PeakResident.h) is the read's.
// An .xls or Access file is read by the reader program, which reader_probe starts as the
// client does: the peak measured is the client's own, the program's is printed beside it
// and its processor time counts with the client's. The ten seconds hold for the program as
// it is built for use, optimised; the unoptimised test build runs the same code four to
// eight times slower and is given four times as long, which still finds a read that goes on
// without end. SERIALS_READER_PROBE names another reader_probe to run (that of an optimised
// build, for the figures of the program as it is used). The files are the largest of each
// kind that the tests make and the hostile ones: parts that inflate a thousandfold,
// directories that claim what is not there, nesting, rows and fields without end, headers
// that count records the file does not hold, and the damaged files that crashed or hung
// the libraries the reader program uses. A department order sheet is read as its import
// window reads it, into the preview grid: the longest it takes, and a full sheet of a million
// rows and some 35 MB, which it refuses within the same ten seconds and memory.

#include "import/IsoFileReader.h"
#include "marc/MarcRecord.h"
#include "platform/Codec.h"
#include "platform/TableExport.h"
#include "support/CraftedWorkbooks.h"
#include "support/JetFileWriter.h"
#include "support/PeakResident.h"
#include "support/TestData.h"
#include "support/XlsFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <shapefil.h>
#include <xlsxwriter.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <random>

namespace {

constexpr qint64 kMiB = 1 << 20;
// the largest files made here: under 10 MB
constexpr qint64 kLarge = 9 * kMiB;

struct Figures
{
    QString build; // optimised, unoptimised or sanitized
    qint64 rows = -1;
    qint64 ms = -1;
    qint64 cpuMs = -1; // this process's and the reader program's
    qint64 riseKib = -1;
    qint64 childPeakKib = 0; // the reader program's, when one read the file
    QString error;
};

#if !defined(__SANITIZE_ADDRESS__)
// The probe's mapped memory may grow by at most this: an allocation of what a file claims,
// touched or not, fails the read.
qint64 addressAllowance(qint64 fileSize)
{
    return 512 * kMiB + 10 * fileSize;
}
#endif

QString probeProgram()
{
    const QString other = qEnvironmentVariable("SERIALS_READER_PROBE");
    return other.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/reader_probe") : other;
}

Figures probe(const QStringList &arguments, qint64 fileSize)
{
    QProcess child;
    // the sanitizers map memory of their own without end
#if !defined(__SANITIZE_ADDRESS__)
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(
        QStringLiteral("SERIALS_PROBE_ADDRESS_ALLOWANCE"), QString::number(addressAllowance(fileSize)));
    child.setProcessEnvironment(environment);
#endif
    child.start(probeProgram(), arguments);
    Figures f;
    if (!child.waitForStarted(10000)) {
        ADD_FAILURE() << "reader_probe: " << child.errorString().toStdString();
        return f;
    }
    // The probe limits its own processor time; the time that passes on a busy machine is
    // bounded by the test's time-out only.
    if (!child.waitForFinished(-1)) {
        ADD_FAILURE() << "reader_probe: " << child.errorString().toStdString();
        return f;
    }
    const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << child.readAllStandardError().toStdString();
    QHash<QString, QString> values;
    for (const QString &field : out.section(QStringLiteral(" error="), 0, 0).split(u' '))
        values.insert(field.section(u'=', 0, 0), field.section(u'=', 1));
    f.build = values.value(QStringLiteral("build"));
    f.rows = values.value(QStringLiteral("rows"), QStringLiteral("-1")).toLongLong();
    f.ms = values.value(QStringLiteral("ms"), QStringLiteral("-1")).toLongLong();
    f.cpuMs = values.value(QStringLiteral("cpu_ms"), QStringLiteral("-1")).toLongLong()
        + values.value(QStringLiteral("child_cpu_ms")).toLongLong();
    f.riseKib = values.value(QStringLiteral("rise_kib"), QStringLiteral("-1")).toLongLong();
    f.childPeakKib = values.value(QStringLiteral("child_peak_kib")).toLongLong();
    f.error = out.section(QStringLiteral(" error="), 1);
    return f;
}

struct BoundCase
{
    const char *what;
    // makes the file in the folder; the probe's arguments after its kind and file
    std::function<QString(const QString &folder)> make;
    QStringList arguments;
    const char *error; // part of what the read reports; empty: it reads without one; null: not looked at
    qint64 rows = -1; // the rows the read gives, when it is known
    qint64 largest = 10'000'000; // the file is smaller than this
};

void expectWithinBounds(const char *kind, const BoundCase &c, const QString &folder)
{
    SCOPED_TRACE(c.what);
    const QString file = c.make(folder);
    const qint64 size = QFileInfo(file).size();
    ASSERT_GT(size, 0);
    ASSERT_LT(size, c.largest);
    const Figures f = probe(QStringList { QString::fromLatin1(kind), file } + c.arguments, size);
    ASSERT_GE(f.rows, 0);
    if (c.error && *c.error) {
        EXPECT_TRUE(f.error.contains(QString::fromUtf8(c.error))) << f.error.toStdString();
    } else if (c.error) {
        EXPECT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    }
    if (c.rows >= 0) {
        EXPECT_EQ(f.rows, c.rows);
    }
    const qint64 limit = 64 * kMiB + 5 * size;
    ASSERT_GE(f.riseKib, 0) << "the system does not tell the peak memory";
    // the sanitizers' shadow memory and quarantine are no figure of the reader's
    if (f.build != u"sanitized") {
        EXPECT_LE(f.riseKib * 1024, limit) << "peak memory of the read";
    }
    // The processor time the read took: on a machine busy with other work the time that
    // passes is longer, and no figure of the reader's. The sanitizers slow the unoptimised
    // code some three times more, and up to twice that again where the processor's other
    // threads are busy.
    const qint64 limitMs = f.build == u"optimised" ? 10000 : f.build == u"unoptimised" ? 40000 : 240000;
    EXPECT_GE(f.cpuMs, 0);
    EXPECT_LE(f.cpuMs, limitMs) << "processor time of the read, " << f.build.toStdString() << " build";
    // A reader program that hangs takes no processor time: the client gives it up after its
    // time-out and says so, whatever else the machine is doing meanwhile.
    if (f.childPeakKib > 0) {
        EXPECT_FALSE(f.error.contains(QStringLiteral("没有响应"))) << f.error.toStdString();
    }
    std::cout << "[ bounds   ] " << kind << ", " << c.what << ": file " << size / 1024 << " KiB, " << f.rows
              << " rows in " << f.cpuMs << " ms (" << f.ms << " ms passed), peak memory +" << f.riseKib / 1024
              << " MiB (limit " << limit / kMiB << " MiB)";
    if (f.childPeakKib > 0)
        std::cout << ", reader program's peak " << f.childPeakKib / 1024 << " MiB";
    std::cout << ", " << f.build.toStdString() << std::endl;
}

QString writeBytes(const QString &path, const QByteArray &bytes)
{
    return crafted::writeFile(path, bytes);
}

// Text of whole lines, the line made for each number, up to about size bytes.
QByteArray linesUpTo(qint64 size, const std::function<QByteArray(int)> &line)
{
    QByteArray text;
    for (int i = 0; text.size() < size; ++i)
        text += line(i);
    return text;
}

class ReaderBoundsTest : public ::testing::Test
{
protected:
    void check(const char *kind, const std::vector<BoundCase> &cases)
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const BoundCase &c : cases)
            expectWithinBounds(kind, c, m_dir.path());
    }
    QTemporaryDir m_dir;
};

QByteArray catalogueLine(int i)
{
    return codec::toGbk(
        QStringLiteral("%1-%2,期刊题名%3,1001-%4,\"某某出版社, 北京\",12.50,150.00,月刊,核心期刊\r\n")
            .arg(i / 1000)
            .arg(i % 1000)
            .arg(i)
            .arg(i % 10000, 4, 10, QLatin1Char('0')));
}

TEST_F(ReaderBoundsTest, Workbooks)
{
    using namespace crafted;
    const qint64 gib = qint64(1) << 30;
    const QByteArray styleHead = "<styleSheet xmlns=\"" + kMain + "\">";
    const QByteArray bookHead = "<workbook xmlns=\"" + kMain + "\"><sheets>";
    const QByteArray sheetHead = "<worksheet xmlns=\"" + kMain + "\"><sheetData>";
    const QByteArray sheetTail = "</sheetData></worksheet>";
    auto hostile = [](const char *name, std::function<ZipPart()> part) {
        return [name, part](const QString &folder) {
            return writeFile(folder + u'/' + QLatin1String(name), package(workbookWith(part())));
        };
    };
    // Rows of 64 numbers, a quarter of them drawn at random: the sheet deflates some
    // fifteenfold, nearly as much as a sheet may inflate past the bound of the parts read
    // whole, to a file of about 9 MB, which inflates to nearly the most such a file may.
    auto denseSheet = [&] {
        std::mt19937 random(7);
        QByteArray drawn;
        while (drawn.size() < 270 * 1024) {
            drawn += "<row>";
            for (int c = 0; c < 64; ++c)
                drawn += "<c><v>" + QByteArray::number(int(random() % 1000000)) + "</v></c>";
            drawn += "</row>";
        }
        QByteArray block = drawn;
        const QByteArray same = "<row>" + QByteArray("<c><v>1</v></c>").repeated(64) + "</row>";
        while (block.size() + same.size() <= kMiB)
            block += same;
        return repeatedPart(kSheetPart, sheetHead, block, 125, sheetTail);
    };
    check("table",
        {
            { "the largest workbook of catalogue rows",
                [](const QString &folder) {
                    tableexport::ExportTable t { { "NO", "TITLE", "ISSN", "PUBLISHER", "PRICE", "NOTE" },
                        {} };
                    for (int i = 0; i < 150000; ++i)
                        t.rows.append({ QStringLiteral("%1-%2").arg(i / 1000).arg(i % 1000),
                            QStringLiteral("期刊题名%1").arg(i), QStringLiteral("1001-%1").arg(i % 10000),
                            QStringLiteral("某某出版社"), QStringLiteral("12.50"),
                            QStringLiteral("核心期刊%1").arg(i % 97) });
                    const QString file = folder + QStringLiteral("/large.xlsx");
                    EXPECT_EQ(tableexport::writeXlsx(file, {}, t), QString());
                    return file;
                },
                {}, "" },
            { "a sheet inflating as far as a file of 9 MB may", hostile("dense.xlsx", denseSheet), {}, "" },
            { "styles inflating to a gibibyte",
                hostile("styles.xlsx",
                    [&] { return inflatingPart(kStylesPart, styleHead, " ", gib, "</styleSheet>"); }),
                {}, "xl/styles.xml" },
            { "workbook inflating to a gibibyte",
                hostile("book.xlsx",
                    [&] { return inflatingPart(kWorkbookPart, bookHead, " ", gib, "</sheets></workbook>"); }),
                {}, "xl/workbook.xml" },
            { "shared strings as many as they may be",
                hostile("strings.xlsx",
                    [&] { return inflatingPart(kStringsPart, "<sst>", "<si><t>x</t></si>", gib, "</sst>"); }),
                {}, "xl/sharedStrings.xml" },
            { "empty shared strings as many as they may be",
                hostile("nulls.xlsx",
                    [&] { return inflatingPart(kStringsPart, "<sst>", "<si/>", gib, "</sst>"); }),
                {}, "xl/sharedStrings.xml" },
            // read as they are: the claims are never allocated
            { "a directory claiming a 4 GiB workbook",
                hostile("claim.xlsx",
                    [&] {
                        ZipPart p = part(kWorkbookPart, workbookXml());
                        p.size = 0xFFFFFFFEu;
                        return p;
                    }),
                {}, "" },
            { "a directory claiming a 4 GiB sheet",
                hostile("claimsheet.xlsx",
                    [&] {
                        ZipPart p = part(kSheetPart, sheetXml("<row><c><v>1</v></c></row>"));
                        p.size = 0xFFFFFFFEu;
                        return p;
                    }),
                {}, "" },
            { "sheet inflating to a gibibyte",
                hostile(
                    "sheet.xlsx", [&] { return inflatingPart(kSheetPart, sheetHead, " ", gib, sheetTail); }),
                {}, "xl/worksheets/sheet1.xml" },
            { "rows of the last column up to the cells a sheet may have",
                hostile("wide.xlsx",
                    [&] {
                        return part(kSheetPart,
                            sheetXml(QByteArray("<row><c r=\"XFD1\"><v>1</v></c></row>").repeated(1024)));
                    }),
                {}, "" },
            { "nested shared strings",
                hostile("nested.xlsx", [&] { return nestedPart(kStringsPart, "<sst><si>", 3 << 20); }), {},
                "元素嵌套" },
            { "nested sheet",
                hostile("nestedsheet.xlsx",
                    [&] { return nestedPart(kSheetPart, sheetHead + "<row><c>", 3 << 20); }),
                {}, "元素嵌套" },
        });
}

TEST_F(ReaderBoundsTest, DbaseTables)
{
    auto write = [](const QString &path, int rows) {
        DBFHandle dbf = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/77");
        EXPECT_NE(dbf, nullptr);
        const int widths[] = { 10, 40, 9, 20 };
        const char *names[] = { "NO", "TITLE", "ISSN", "NOTE" };
        for (int c = 0; c < 4; ++c)
            DBFAddField(dbf, names[c], FTString, widths[c], 0);
        for (int i = 0; i < rows; ++i) {
            DBFWriteStringAttribute(dbf, i, 0, QByteArray::number(i).constData());
            DBFWriteStringAttribute(dbf, i, 1, codec::toGbk(QStringLiteral("期刊题名%1").arg(i)).constData());
            DBFWriteStringAttribute(dbf, i, 2, "1001-0001");
            DBFWriteStringAttribute(dbf, i, 3, codec::toGbk(QStringLiteral("核心期刊")).constData());
        }
        DBFClose(dbf);
        return path;
    };
    check("table",
        {
            { "the largest table",
                [&](const QString &folder) { return write(folder + "/large.dbf", 118000); }, {}, "" },
            { "a header of 2^31 - 1 records over three",
                [&](const QString &folder) {
                    const QString file = write(folder + "/cut.dbf", 3);
                    QFile f(file);
                    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
                    QByteArray bytes = f.readAll();
                    qToLittleEndian<quint32>(0x7FFFFFFFu, bytes.data() + 4);
                    f.seek(0);
                    f.write(bytes);
                    return file;
                },
                {}, "应有 2147483647 行，只读出 3 行" },
            { "a million one-byte records",
                [&](const QString &folder) {
                    const QString file = folder + "/narrow.dbf";
                    DBFHandle dbf = DBFCreateEx(QFile::encodeName(file).constData(), "LDID/77");
                    DBFAddField(dbf, "A", FTString, 1, 0);
                    for (int i = 0; i < 1000000; ++i)
                        DBFWriteStringAttribute(dbf, i, 0, "x");
                    DBFClose(dbf);
                    return file;
                },
                {}, "" },
        });
}

TEST_F(ReaderBoundsTest, TextTables)
{
    const QStringList eight = { QStringLiteral("8") };
    check("delimited",
        {
            { "the largest delimited text",
                [](const QString &folder) {
                    return writeBytes(folder + "/large.txt", linesUpTo(kLarge, catalogueLine));
                },
                eight, "" },
            { "a quote that never closes",
                [](const QString &folder) {
                    return writeBytes(folder + "/quote.txt", "1,\"" + linesUpTo(kLarge, catalogueLine));
                },
                eight, "" },
            { "one line of fields without end",
                [](const QString &folder) {
                    return writeBytes(folder + "/fields.txt", QByteArray("a,").repeated(kLarge / 2));
                },
                eight, "" },
            { "rows of one character ended by carriage returns",
                [](const QString &folder) {
                    return writeBytes(folder + "/returns.txt", QByteArray("a\r").repeated(kLarge / 2));
                },
                eight, "" },
            { "bytes that are no GBK text",
                [](const QString &folder) {
                    return writeBytes(folder + "/nogbk.txt", QByteArray(kLarge, '\xFF'));
                },
                eight, "" },
        });
    check("fixed",
        {
            { "the largest fixed-width text",
                [](const QString &folder) {
                    return writeBytes(folder + "/fixed.txt", linesUpTo(kLarge, [](int i) {
                        return codec::toGbk(QStringLiteral("%1期刊题名%2").arg(i, 8).arg(i, -30)) + "\r\n";
                    }));
                },
                { "8", "12", "20" }, "" },
            { "one line without end",
                [](const QString &folder) {
                    return writeBytes(folder + "/oneline.txt", QByteArray(kLarge, 'x'));
                },
                { "8", "12", "20" }, "" },
        });
}

TEST_F(ReaderBoundsTest, XlsAndAccessFiles)
{
    auto largestXls = [](const QString &folder) {
        // the most rows a sheet of the format holds
        xlsfile::Sheet sheet { QStringLiteral("目录"), {}, {}, {} };
        sheet.rows.append({ QStringLiteral("统一刊号"), QStringLiteral("题名"), QStringLiteral("定价"),
            QStringLiteral("份数") });
        for (int i = 1; i < 65536; ++i)
            sheet.rows.append(
                { QStringLiteral("CN%1").arg(i), QStringLiteral("期刊 %1").arg(i), 12.5 + i % 100, i % 9 });
        const QString file = folder + QStringLiteral("/largest.xls");
        EXPECT_EQ(xlsfile::writeXlsFile(file, { sheet }), QString());
        return file;
    };
    auto largestAccess = [](const char *name, jetfile::FileVersion version) {
        return [name, version](const QString &folder) {
            jetfile::Table table { QStringLiteral("Catalogue"),
                { { QStringLiteral("No"), jetfile::ColumnType::LongInteger },
                    { QStringLiteral("Title"), jetfile::ColumnType::Text, 60 },
                    { QStringLiteral("Price"), jetfile::ColumnType::Currency },
                    { QStringLiteral("Note"), jetfile::ColumnType::Text, 20 } },
                {} };
            for (int i = 0; i < 100000; ++i)
                table.rows.append({ i, QStringLiteral("中国期刊 Journal number %1").arg(i), i + 0.5,
                    i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("第%1期").arg(i % 12 + 1)) });
            const QString file = folder + u'/' + QLatin1String(name);
            EXPECT_EQ(jetfile::writeJetFile(file, { table }, version), QString());
            return file;
        };
    };
    std::vector<BoundCase> cases {
        { "the largest workbook", largestXls, {}, "", 65536 },
        { "the largest Access 2000 database", largestAccess("largest.mdb", jetfile::FileVersion::Access2000),
            {}, "", 100001 },
        { "the largest Access 2007 database",
            largestAccess("largest.accdb", jetfile::FileVersion::Access2007), {}, "", 100001 },
    };
    // the files that crashed or hung the libraries: a damaged-file message, within the bounds
    const QDir damaged(testDataPath(QStringLiteral("damaged")));
    std::vector<QByteArray> names;
    for (const QString &name :
        damaged.entryList({ QStringLiteral("*.xls"), QStringLiteral("*.mdb"), QStringLiteral("*.accdb") },
            QDir::Files, QDir::Name))
        names.push_back(name.toUtf8());
    ASSERT_FALSE(names.empty());
    for (const QByteArray &name : names)
        cases.push_back({ name.constData(),
            [&damaged, name](const QString &) { return damaged.filePath(QString::fromUtf8(name)); }, {},
            nullptr });
    check("table", cases);
}

// The rows of a department order sheet as the export writes them, every cell a text, with
// this year's copies filled in; made one at a time as they are written.
class DepartmentRows final : public tableexport::RowSource
{
public:
    explicit DepartmentRows(qsizetype rows)
        : m_rows(rows)
    {
    }
    QStringList captions() const override
    {
        return { QStringLiteral("征订号"), QStringLiteral("刊名"), QStringLiteral("ISSN"),
            QStringLiteral("出版频率"), QStringLiteral("年价"), QStringLiteral("往年份数"),
            QStringLiteral("今年份数") };
    }
    qsizetype rowCount() const override { return m_rows; }
    QStringList row(qsizetype i) const override
    {
        return { QStringLiteral("%1-%2").arg(i / 1000 + 1).arg(i % 1000 + 1),
            QStringLiteral("期刊题名%1").arg(i),
            QStringLiteral("1000-%1").arg(i % 10000, 4, 10, QLatin1Char('0')), QStringLiteral("月刊"),
            QString::number(100 + i % 250) + QStringLiteral(".5"), QString::number(i % 7),
            QString::number(1 + i % 3) };
    }

private:
    qsizetype m_rows;
};

// A sheet of as many rows as a workbook holds, 1,048,575 below its captions, written as the
// export writes a sheet (every cell a text, constant-memory mode) with the writer's own calls,
// which take seconds where the export's rows take a minute in the unoptimised build.
QString fullDepartmentSheet(const QString &folder)
{
    const QString file = folder + QStringLiteral("/full_L1.xlsx");
    const QByteArray name = QFile::encodeName(file);
    const QByteArray tmp = QFile::encodeName(folder);
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(tmp.constData());
    lxw_workbook *book = workbook_new_opt(name.constData(), &options);
    EXPECT_NE(book, nullptr);
    if (!book)
        return file;
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    const DepartmentRows rows(0);
    const QStringList captions = rows.captions();
    for (int c = 0; c < captions.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), captions[c].toUtf8().constData(), nullptr);
    const QByteArray title = QStringLiteral("期刊题名").toUtf8();
    const QByteArray monthly = QStringLiteral("月刊").toUtf8();
    char cell[64];
    for (lxw_row_t r = 1; r <= 1048575; ++r) {
        const unsigned i = r - 1;
        std::snprintf(cell, sizeof cell, "%u-%u", i / 1000 + 1, i % 1000 + 1);
        worksheet_write_string(sheet, r, 0, cell, nullptr);
        std::snprintf(cell, sizeof cell, "%s%u", title.constData(), i);
        worksheet_write_string(sheet, r, 1, cell, nullptr);
        std::snprintf(cell, sizeof cell, "1000-%04u", i % 10000);
        worksheet_write_string(sheet, r, 2, cell, nullptr);
        worksheet_write_string(sheet, r, 3, monthly.constData(), nullptr);
        std::snprintf(cell, sizeof cell, "%u.5", 100 + i % 250);
        worksheet_write_string(sheet, r, 4, cell, nullptr);
        std::snprintf(cell, sizeof cell, "%u", i % 7);
        worksheet_write_string(sheet, r, 5, cell, nullptr);
        std::snprintf(cell, sizeof cell, "%u", 1 + i % 3);
        worksheet_write_string(sheet, r, 6, cell, nullptr);
    }
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return file;
}

TEST_F(ReaderBoundsTest, DepartmentSheets)
{
    check("department",
        {
            // as many rows as an .xls sheet holds below its captions, as the export writes them
            { "the longest sheet taken",
                [](const QString &folder) {
                    const QString file = folder + QStringLiteral("/longest_L1.xlsx");
                    EXPECT_EQ(tableexport::writeXlsx(
                                  file, {}, DepartmentRows(65535), tableexport::XlsxCellKinds::Text),
                        QString());
                    return file;
                },
                {}, "", 65535 },
            { "a full sheet", fullDepartmentSheet, {},
                "工作表有 1048575 行数据，超过了院系征订表最多 65535 行的限度", 0, 40'000'000 },
        });
}

TEST_F(ReaderBoundsTest, ThePeakProbeSeesMemoryTaken)
{
    const qint64 rise = peakResidentRise([] {
        QByteArray block(32 * kMiB, Qt::Uninitialized);
        for (qsizetype i = 0; i < block.size(); i += 4096)
            block[i] = char(i);
    });
    EXPECT_GE(rise, 30 * kMiB);
    EXPECT_LT(rise, 40 * kMiB);
}

TEST_F(ReaderBoundsTest, IsoFiles)
{
    // the serial records of the samples, repeated
    auto records = [](const char *sample) {
        QFile f(testDataPath(QString::fromLatin1(sample)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray one = f.readAll();
        return one.repeated(int(kLarge / one.size()));
    };
    check("iso",
        {
            { "the largest GBK file",
                [&](const QString &folder) {
                    return writeBytes(folder + "/gbk.iso", records("marc/cnmarc-serials-gbk.iso"));
                },
                { "gbk" }, "" },
            { "the largest UTF-8 file",
                [&](const QString &folder) {
                    return writeBytes(folder + "/utf8.iso", records("marc/cnmarc-serials-utf8.iso"));
                },
                { "utf8" }, "" },
            { "a file without a record terminator",
                [](const QString &folder) {
                    return writeBytes(folder + "/none.iso", QByteArray(kLarge, '0'));
                },
                { "gbk" }, "" },
            { "a file of record terminators only",
                [](const QString &folder) {
                    return writeBytes(folder + "/ends.iso", QByteArray(kLarge, '\x1D'));
                },
                { "gbk" }, "" },
            { "UTF-16 records without terminators",
                [](const QString &folder) {
                    return writeBytes(folder + "/utf16.iso", QByteArray("0\0", 2).repeated(kLarge / 2));
                },
                { "utf16" }, "" },
        });
}

} // namespace
