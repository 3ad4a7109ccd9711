// Tables read as streams of rows: workbooks whose parts are written here by hand, tables
// longer than 65,536 rows read in order and by index, and files damaged or changed
// under the reader.

#include "platform/Codec.h"
#include "platform/TableExport.h"
#include "platform/TableReader.h"
#include "support/CraftedWorkbooks.h"
#include "support/ProcessorTime.h"

#include <QFile>
#include <QTemporaryDir>

#include <shapefil.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Feeds TableReader workbooks, delimited text and dBase files made on the spot, and checks the
// rows it streams, the cells it gives by index and the reasons it gives for refusing. sheetXml,
// bookParts and writePackage turn XML text into a real package; the crafted helpers supply the
// ones built to exhaust a reader. A workbook goes through open, selectSheet and then nextRow or
// access by index. Faults in the workbook, style or shared string parts surface at open, those of
// a sheet at selectSheet, and a file changed afterwards only while rows are read.
const char *kWorkbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="目录" sheetId="1" r:id="rId1"/></sheets></workbook>)";

// The Id has to match the r:id of the sheet in kWorkbook. The target is relative to xl/, which
// gives xl/worksheets/sheet1.xml, the name that the refusals quote.
const char *kWorkbookRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/></Relationships>)";

// The rows go in as they are, with no escaping or checking, so tests can pass broken XML through
// it as well.
QByteArray sheetXml(const QByteArray &rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        + rows + "</sheetData></worksheet>";
}

// A package of the parts given (name to content), stored deflated.
QString writePackage(const QString &path, const std::map<QByteArray, QByteArray> &parts)
{
    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive even if an earlier pass of a loop left a file of
    // the same name; without it the old parts would still be there.
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    EXPECT_NE(zip, nullptr);
    if (!zip)
        return path;
    for (const auto &[name, bytes] : parts) {
        // The final 0 leaves the buffer with the caller, and libzip reads it only on closing, so
        // parts has to stay alive and unchanged until zip_close returns.
        zip_source_t *src = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        EXPECT_GE(zip_file_add(zip, name.constData(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    // The parts are compressed and written only here, so a failure to write the file shows up in
    // this result and not in the calls that add them.
    EXPECT_EQ(zip_close(zip), 0);
    return path;
}

// With no shared strings given the part is left out altogether and not written empty. Styles are
// added by the tests that need them.
std::map<QByteArray, QByteArray> bookParts(const QByteArray &sheetRows, const QByteArray &sharedStrings = {})
{
    std::map<QByteArray, QByteArray> parts { { "xl/workbook.xml", kWorkbook },
        { "xl/_rels/workbook.xml.rels", kWorkbookRels },
        { "xl/worksheets/sheet1.xml", sheetXml(sheetRows) } };
    if (!sharedStrings.isEmpty())
        parts["xl/sharedStrings.xml"] = sharedStrings;
    return parts;
}

// Every row of the selected sheet through nextRow, null cells written as "~".
QList<QStringList> streamedRows(TableReader &reader)
{
    QList<QStringList> rows;
    QString error;
    // Starting from the first row makes the result independent of what was read before, so a test
    // can call this twice and compare.
    EXPECT_TRUE(reader.rewind(&error)) << error.toStdString();
    QStringList cells;
    while (reader.nextRow(cells)) {
        // Qt compares null and empty strings as equal, so without the mark a lost cell and an
        // empty text would look the same in the lists.
        for (QString &cell : cells)
            if (cell.isNull())
                cell = QStringLiteral("~");
        rows.append(cells);
    }
    // nextRow returns false both at the end and on a failure; only error tells the two apart.
    EXPECT_TRUE(reader.error().isEmpty()) << reader.error().toStdString();
    return rows;
}

// Keeps the files of one test in a directory of their own, which is removed with the fixture.
class TableStreamTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(TableStreamTest, WorkbookCellsOfEveryKindInFileOrder)
{
    // shared strings: plain, rich text with a phonetic run left out, an empty one
    const QByteArray shared = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><t>刊名</t></si>
<si><r><rPr><b/></rPr><t>读</t></r><r><t xml:space="preserve"> 者</t></r><rPh sb="0" eb="1"><t>ドク</t></rPh></si>
<si><t/></si></sst>)";
    // row 2 is missing; B1 and C3 are empty cells between cells; row 4 has no numbers at all
    const QByteArray rows
        = R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><t>价格</t></is></c></row>
<row r="3" spans="1:4"><c r="A3" t="s"><v>1</v></c><c r="B3" t="str"><f>A1&amp;"x"</f><v>公式</v></c><c r="D3" t="b"><v>1</v></c></row>
<row><c t="inlineStr"><is><r><t>a</t></r><r><t>b</t></r></is></c><c><v>7</v></c><c t="s"><v>2</v></c></row>
<row r="5"><c r="B5" t="e"><v>#N/A</v></c><c r="C5"><v></v></c><c r="D5" t="b"><v>0</v></c></row>)";
    QString error;
    auto reader = TableReader::open(writePackage(path("cells.xlsx"), bookParts(rows, shared)), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
    // The missing row 2 counts, as it keeps its place in the sheet.
    EXPECT_EQ(reader->rowCount(), 5);
    // The width is that of the widest row; rows 3 and 5 reach column D.
    EXPECT_EQ(reader->columnCount(), 4);
    // Rows end at their last cell and are not filled up to the sheet's width: the first has three
    // cells of four. In row 4 neither the row nor its cells carry a reference, so it follows row 3
    // and its cells take A, B and C in turn. Its last cell points at shared string 2, which exists
    // but is empty, and so gives an empty text, while the empty value of C5 gives a null cell.
    const QList<QStringList> want = {
        { "刊名", "~", "价格" },
        {},
        { "读 者", "公式", "~", "TRUE" },
        { "ab", "7", "" },
        { "~", "#N/A", "~", "FALSE" },
    };
    EXPECT_EQ(streamedRows(*reader), want);
    // the same rows again: the stream starts over
    EXPECT_EQ(streamedRows(*reader), want);
    // Names are looked up in the first row, and the empty B1 still takes up index 1.
    EXPECT_EQ(reader->columnIndex(QStringLiteral("价格")), 2);
}

TEST_F(TableStreamTest, CellStylesShowDatesByTheirNumberFormats)
{
    // 164 is a date format of the file's own; 14, a built-in date, is redefined as a number
    const QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="3"><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d"/>
<numFmt numFmtId="165" formatCode="&quot;day&quot; 0.0"/><numFmt numFmtId="14" formatCode="0.00"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="22"/></cellStyleXfs>
<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="22"/><xf numFmtId="165"/></cellXfs>
</styleSheet>)";
    // The attribute s is an index into cellXfs, not a format number. B1 uses format 14, redefined
    // as a plain number; C1 uses 164 and D1 the built-in 22, both dates. E1 uses 165, whose only
    // date letters stand inside a quoted literal. F1 points at entry 9 of five and falls back to a
    // plain number. The xf in cellStyleXfs must not be counted along: it would become entry 0 and
    // turn A1 into a date.
    const QByteArray rows = R"(<row r="1"><c r="A1"><v>45000.5</v></c><c r="B1" s="1"><v>45000.5</v></c>)"
                            R"(<c r="C1" s="2"><v>45000</v></c><c r="D1" s="3"><v>45000.5</v></c>)"
                            R"(<c r="E1" s="4"><v>45000</v></c><c r="F1" s="9"><v>45000</v></c></row>)";
    std::map<QByteArray, QByteArray> parts = bookParts(rows);
    // The relationships name only the sheet, so the reader has to find this part by its path.
    parts["xl/styles.xml"] = styles;
    QString error;
    auto reader = TableReader::open(writePackage(path("dates.xlsx"), parts), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
    // Day 45000 is 2023-03-15, and the half in D1 is noon. C1 has no fraction and so shows no
    // time.
    EXPECT_EQ(reader->row(0),
        (QStringList { "45000.5", "45000.5", "2023-03-15", "2023-03-15 12:00:00", "45000", "45000" }));
}

// Beside its text a cell says when it holds a date, an error value or a formula whose
// result the file does not hold; the kinds belong to the row they stand in, also after a
// row missing from the file.
TEST_F(TableStreamTest, CellsSayWhatTheyHoldBesidesTheirText)
{
    using Kind = TableReader::CellKind;
    const QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
    // E1 has a formula and no value at all, G1 one whose stored value is empty; both lack a
    // result, while F1 holds its 6. H1 is a date by its type, without a date style. I1 and J1 have
    // the date style but a text and nothing to show, and the style alone does not make a date.
    const QByteArray rows = R"(<row r="1"><c r="A1"><v>3</v></c><c r="B1" s="1"><v>3</v></c>)"
                            R"(<c r="C1" s="1"><v>45000</v></c><c r="D1" t="e"><f>1/0</f><v>#DIV/0!</v></c>)"
                            R"(<c r="E1"><f>A1*2</f></c><c r="F1"><f>A1*2</f><v>6</v></c>)"
                            R"(<c r="G1" t="str"><f>"x"</f><v></v></c><c r="H1" t="d"><v>2023-03-15</v></c>)"
                            R"(<c r="I1" s="1" t="inlineStr"><is><t>三</t></is></c><c r="J1" s="1"/></row>)"
                            R"(<row r="3"><c r="A3" s="1"><v>1</v></c><c r="B3"><v>1</v></c></row>)";
    std::map<QByteArray, QByteArray> parts = bookParts(rows);
    parts["xl/styles.xml"] = styles;
    QString error;
    auto reader = TableReader::open(writePackage(path("kinds.xlsx"), parts), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
    // Days count from 1899-12-30, so 3 reads as 1900-01-02 and 1 as 1899-12-31. The missing row 2
    // comes as an empty row without kinds, and B3 has to be plain although B1 above it was a date.
    const struct
    {
        QStringList cells;
        QList<Kind> kinds; // by column, the rest Plain
    } want[] = {
        { { "3", "1900-01-02", "2023-03-15", "#DIV/0!", "~", "6", "", "2023-03-15", "三", "~" },
            { Kind::Plain, Kind::Date, Kind::Date, Kind::Error, Kind::NoResult, Kind::Plain, Kind::NoResult,
                Kind::Date } },
        { {}, {} },
        { { "1899-12-31", "1" }, { Kind::Date } },
    };
    QStringList cells;
    for (const auto &row : want) {
        ASSERT_TRUE(reader->nextRow(cells)) << reader->error().toStdString();
        for (QString &cell : cells)
            if (cell.isNull())
                cell = QStringLiteral("~");
        EXPECT_EQ(cells, row.cells);
        // Column 10 is one past the widest row, so this also asks for kinds beyond the cells;
        // value gives Plain for whatever the list leaves out.
        for (int c = 0; c < 11; ++c)
            EXPECT_EQ(reader->cellKind(c), row.kinds.value(c, Kind::Plain))
                << "column " << c << " of " << cells.join(u'|').toStdString();
    }
    EXPECT_FALSE(reader->nextRow(cells));
    EXPECT_EQ(reader->cellKind(1), Kind::Plain) << "past the end no row has kinds";
}

// The quick count of a sheet's rows is the count of its parse, whatever the file does with
// its row elements: numbers that skip or go back, prefixes, empty rows, quotes that hold
// ">", "<row" inside a comment or a CDATA section, rows outside the sheet's data, tags split
// between the pieces the part inflates in. A part past the bounds of a read is not counted.
TEST_F(TableStreamTest, RowsAreCountedQuicklyAsTheParseCountsThem)
{
    // Forty cells of 49 bytes make each row almost 2,000 bytes long, so 3,000 rows come to nearly
    // 6 MB and cannot inflate in one small piece.
    const QByteArray wide = R"(<row r="%1">)"
        + QByteArray(R"(<c t="inlineStr"><is><t>期刊题名</t></is></c>)").repeated(40) + "</row>";
    QByteArray many;
    // Rows carry only even numbers up to 6000, so 3,000 elements have to count as 6,000 rows.
    // After every seventh row a comment holds a row numbered 900000, which would spoil the count
    // if it were taken for an element.
    for (int r = 1; r <= 3000; ++r)
        many += QByteArray(wide).replace("%1", QByteArray::number(r * 2))
            + (r % 7 ? QByteArray() : QByteArray("<!-- <row r=\"900000\"> -->"));
    // The count is the number of the last row. A row without a number follows the one before, and
    // so does one whose number does not go forward: 3, 2, 0 are taken as rows 3, 4 and 5.
    const struct
    {
        const char *what;
        QByteArray sheet; // the part's text
        qint64 rows;
    } cases[] = {
        { "numbered rows", sheetXml(R"(<row r="1"><c><v>1</v></c></row><row r="2"/><row r="3"></row>)"), 3 },
        { "rows without numbers", sheetXml("<row/><row><c><v>1</v></c></row>"), 2 },
        { "rows missing between", sheetXml(R"(<row r="1"/><row r="5"/>)"), 5 },
        { "a number behind the row before", sheetXml(R"(<row r="3"/><row r="2"/><row r="0"/>)"), 5 },
        { "prefixed elements and attributes",
            R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>)"
            R"(<x:row x:r="4"/><x:row/></x:sheetData></x:worksheet>)",
            5 },
        { "single quotes and a quoted >",
            sheetXml(R"(<row spans='1:2>3' r='7' /><row x="a>b" r="9">)"
                     R"(<c><v>1</v></c></row>)"),
            9 },
        { "<row inside a comment, a CDATA section and a processing instruction",
            sheetXml(
                R"(<row r="2"/><!-- <row r="50"> --><row><c t="inlineStr"><is><t><![CDATA[<row r="60">]]>)"
                R"(</t></is></c></row><?x <row r="70"?>)"),
            3 },
        { "rows outside the sheet's data",
            R"(<worksheet><row r="80"/><sheetData><row/></sheetData><extLst><row r="90"/></extLst></worksheet>)",
            1 },
        { "tags split between pieces", sheetXml(many), 6000 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        auto reader = TableReader::open(
            writePackage(path("quick.xlsx"),
                { { "xl/workbook.xml", kWorkbook }, { "xl/_rels/workbook.xml.rels", kWorkbookRels },
                    { "xl/worksheets/sheet1.xml", c.sheet } }),
            &error);
        ASSERT_TRUE(reader) << error.toStdString();
        // Asked before any sheet is selected, so the count cannot come from the parse it is
        // compared with.
        EXPECT_EQ(reader->quickRowCount(0), c.rows);
        ASSERT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
        EXPECT_EQ(reader->rowCount(), c.rows) << "the parse's own count";
        EXPECT_EQ(reader->quickRowCount(1), -1) << "no such sheet";
    }
    using namespace crafted;
    const QByteArray head = "<worksheet xmlns=\"" + kMain + "\"><sheetData>";
    // A sheet holds at most 1,048,576 rows, so the second case is one past the end. The unclosed
    // tag runs to over 5 MiB and would have to be held whole while its end is looked for.
    const struct
    {
        const char *what;
        ZipPart part;
    } uncounted[] = {
        { "a sheet inflating to a gibibyte",
            inflatingPart(kSheetPart, head, " ", qint64(1) << 30, "</sheetData></worksheet>") },
        { "a row past the last a sheet holds", part(kSheetPart, sheetXml(R"(<row r="1048577"/>)")) },
        { "a tag that never ends", part(kSheetPart, head + "<row r=\"" + QByteArray(5 << 20, '1')) },
    };
    for (const auto &c : uncounted) {
        SCOPED_TRACE(c.what);
        QString error;
        auto reader
            = TableReader::open(writeFile(path("uncounted.xlsx"), package(workbookWith(c.part))), &error);
        // Opening succeeds because the sheet part is not judged until it is counted or selected.
        ASSERT_TRUE(reader) << error.toStdString();
        // -1 says that the count is unknown; a caller must not take it for an empty sheet.
        EXPECT_EQ(reader->quickRowCount(0), -1);
    }
}

// A number comes in the shortest text that gives it back exactly, of fifteen digits at most.
TEST_F(TableStreamTest, NumbersComeInTheirShortestExactForm)
{
    // Sixteen digits are rounded to fifteen and, being one digit too long for the plain form,
    // written with an exponent; 123456789012345 still fits. On the small side 0.0001 stays plain
    // and 0.00001 turns into 1e-05. Values that are no numbers, such as 1,5 and a lone minus, come
    // through untouched.
    const struct
    {
        const char *stored;
        const char *given;
    } cases[] = { { "12", "12" }, { "-3", "-3" }, { "0", "0" }, { "-0", "0" }, { "12.50", "12.5" },
        { "1.5", "1.5" }, { "-0.25", "-0.25" }, { "0.0001", "0.0001" }, { "0.00001", "1e-05" },
        { "1e3", "1000" }, { "123456789012345", "123456789012345" },
        { "1234567890123456", "1.23456789012346e+15" }, { "0.1234567890123456", "0.123456789012346" },
        { "007", "7" }, { ".5", "0.5" }, { "3.", "3" }, { "1.10", "1.1" }, { "1,5", "1,5" }, { "-", "-" } };
    QByteArray rows;
    int r = 0;
    // Neither rows nor cells are numbered, so each case lands in column 0 of the row with its own
    // index, and the loop that checks them can simply count along.
    for (const auto &c : cases)
        rows += "<row><c><v>" + QByteArray(c.stored) + "</v></c></row>";
    QString error;
    auto reader = TableReader::open(writePackage(path("numbers.xlsx"), bookParts(rows)), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
    for (const auto &c : cases)
        EXPECT_EQ(reader->cell(r++, 0), QString::fromLatin1(c.given)) << c.stored;
}

// Workbooks made to exhaust the reader: parts that inflate far past their size, a directory
// that claims a size the part does not have, elements nested millions deep, rows and texts
// past what a sheet holds. Each is refused with the part named, at once, but for the claim,
// which is never taken at its word: the part is read as it is.
TEST_F(TableStreamTest, HostileWorkbooksAreRefusedNamingThePart)
{
    using namespace crafted;
    const qint64 gib = qint64(1) << 30;
    const QByteArray styleHead = "<styleSheet xmlns=\"" + kMain + "\">";
    const QByteArray bookHead = "<workbook xmlns=\"" + kMain + "\"><sheets>";
    const QByteArray sheetHead = "<worksheet xmlns=\"" + kMain + "\"><sheetData>";
    // Only the size given in the directory is changed; the content stays a proper workbook, which
    // is why this case must read normally. The value is one below 0xFFFFFFFF, which would refer
    // the reader to a ZIP64 record instead.
    ZipPart claiming = part(kWorkbookPart, workbookXml());
    claiming.size = 0xFFFFFFFEu;
    // Opening parses the workbook, its relationships, the styles and the shared strings; the sheet
    // itself is parsed on selection. The outcome thus follows from the part that carries the
    // fault.
    enum Outcome { RefusedAtOpen, RefusedAtSelect, Read };
    // A cell counts with all the columns before it. XFD is column 16,384, so 1,024 such rows reach
    // exactly 16,777,216 cells and the next one goes over, although the 5,000 rows hold just one
    // real cell each. Empty shared strings likewise count towards a limit of their own, though
    // they contain no text.
    const struct
    {
        const char *what;
        ZipPart part;
        Outcome outcome;
        const char *reason;
    } cases[] = {
        { "styles inflating to a gibibyte", inflatingPart(kStylesPart, styleHead, " ", gib, "</styleSheet>"),
            RefusedAtOpen, "无法读取 xl/styles.xml：解压后超过 32 MB" },
        { "workbook inflating to a gibibyte",
            inflatingPart(kWorkbookPart, bookHead, " ", gib, "</sheets></workbook>"), RefusedAtOpen,
            "无法读取 xl/workbook.xml：解压后超过 32 MB" },
        { "shared strings inflating to a gibibyte", inflatingPart(kStringsPart, "<sst>", " ", gib, "</sst>"),
            RefusedAtOpen, "无法读取 xl/sharedStrings.xml：解压后超过 32 MB" },
        { "millions of tiny shared strings",
            inflatingPart(kStringsPart, "<sst>", "<si/>", 30 << 20, "</sst>"), RefusedAtOpen,
            "无法读取 xl/sharedStrings.xml：共享字符串超过 32 MB" },
        { "a directory claiming a 4 GiB workbook", claiming, Read, "" },
        { "sheet inflating to a gibibyte",
            inflatingPart(kSheetPart, sheetHead, " ", gib, "</sheetData></worksheet>"), RefusedAtSelect,
            "无法读取 xl/worksheets/sheet1.xml：解压后超过 " },
        { "nested workbook", nestedPart(kWorkbookPart, bookHead, 1 << 20), RefusedAtOpen,
            "无法读取 xl/workbook.xml：元素嵌套超过 256 层" },
        { "nested relationships", nestedPart(kRelationshipsPart, "<Relationships>", 1 << 20), RefusedAtOpen,
            "无法读取 xl/_rels/workbook.xml.rels：元素嵌套超过 256 层" },
        { "nested styles", nestedPart(kStylesPart, styleHead, 1 << 20), RefusedAtOpen,
            "无法读取 xl/styles.xml：元素嵌套超过 256 层" },
        { "nested shared string", nestedPart(kStringsPart, "<sst><si>", 1 << 20), RefusedAtOpen,
            "无法读取 xl/sharedStrings.xml：元素嵌套超过 256 层" },
        { "nested sheet", nestedPart(kSheetPart, sheetHead + "<row><c>", 1 << 20), RefusedAtSelect,
            "无法读取 xl/worksheets/sheet1.xml：元素嵌套超过 256 层" },
        { "rows that name only the last column",
            part(kSheetPart, sheetXml(QByteArray("<row><c r=\"XFD1\"><v>1</v></c></row>").repeated(5000))),
            RefusedAtSelect, "无法读取 xl/worksheets/sheet1.xml：单元格超过 16777216 个" },
        { "a cell longer than a cell holds",
            part(kSheetPart,
                sheetXml("<row><c t=\"inlineStr\"><is><t>" + QByteArray(100000, 'x') + "</t></is></c></row>")),
            RefusedAtSelect, "无法读取 xl/worksheets/sheet1.xml：单元格的文字超过 32767 个字符" },
        { "a shared string longer than a cell holds",
            part(kStringsPart, "<sst><si><t>" + QByteArray(100000, 'x') + "</t></si></sst>"), RefusedAtOpen,
            "无法读取 xl/sharedStrings.xml：单元格的文字超过 32767 个字符" },
        { "an attribute of 5 MiB",
            part(kSheetPart, sheetXml("<row><c r=\"A1\" x=\"" + QByteArray(5 << 20, 'y') + "\"/></row>")),
            RefusedAtSelect, "无法读取 xl/worksheets/sheet1.xml：有超过 4 MB 的元素" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = package(workbookWith(c.part));
        // Keeps the packages small on disk, so the refusals cannot rest on the size of the file.
        // Deflate shrinks a run of equal bytes about a thousandfold, which brings a gibibyte down
        // to roughly one megabyte.
        ASSERT_LT(bytes.size(), 2 << 20);
        const QString file = writeFile(path("hostile.xlsx"), bytes);
        // Started only after the package is built and written, so the time is that of opening and
        // selecting alone.
        const testsupport::ProcessorClock took;
        QString error;
        auto reader = TableReader::open(file, &error);
        if (c.outcome == RefusedAtOpen) {
            EXPECT_FALSE(reader);
        } else if (c.outcome == RefusedAtSelect) {
            ASSERT_TRUE(reader) << error.toStdString();
            EXPECT_FALSE(reader->selectSheet(0, &error));
            // A refused sheet must not leave behind the rows parsed before the fault was met.
            EXPECT_EQ(reader->rowCount(), 0);
        } else {
            ASSERT_TRUE(reader) << error.toStdString();
            ASSERT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
            EXPECT_EQ(reader->sheetNames(), QStringList { QStringLiteral("目录") });
            EXPECT_EQ(reader->rowCount(), 2);
            EXPECT_EQ(reader->row(1), QStringList { QStringLiteral("1") });
        }
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        // Reading a gibibyte to its end before refusing would use up the time allowed here; the
        // limits have to stop the work early.
        EXPECT_LT(took.elapsedMs(), testsupport::processorBudgetMs(5000)) << "processor time of the refusal";
    }
}

TEST_F(TableStreamTest, RowsPastSixteenBitsReadInOrderAndByIndex)
{
    // Beyond 65,536, so a row number kept in sixteen bits would wrap and give the wrong row.
    const int rows = 70000;
    auto number = [](int r) { return QStringLiteral("N%1").arg(r); };
    // Each kind builds the same table in its own format and returns a reader that is ready to
    // stream, with the names NO and TITLE in row 0. The checks below can then be the same for all
    // three.
    const struct
    {
        const char *what;
        std::function<std::unique_ptr<TableReader>(QString *)> open;
    } kinds[] = {
        { "xlsx",
            [&](QString *error) {
                tableexport::ExportTable table { { "NO", "TITLE" }, {} };
                for (int r = 1; r <= rows; ++r)
                    table.rows.append({ number(r), QStringLiteral("刊%1").arg(r) });
                const QString file = path("long.xlsx");
                EXPECT_EQ(tableexport::writeXlsx(file, {}, table), QString());
                auto reader = TableReader::open(file, error);
                // A reader whose sheet cannot be selected is dropped, so the caller gets null
                // together with the reason in error.
                return reader && reader->selectSheet(0, error) ? std::move(reader) : nullptr;
            } },
        { "delimited GBK text",
            [&](QString *error) {
                // The text has no heading line. Row 0 comes from the column names passed to
                // openText, which keeps the row count the same as for the other kinds.
                QByteArray text;
                for (int r = 1; r <= rows; ++r)
                    text += codec::toGbk(number(r) + QStringLiteral(",刊%1\r\n").arg(r));
                QFile f(path("long.txt"));
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(text);
                // Without closing first, the end of the text could still sit in the buffer of f
                // when the reader opens the file.
                f.close();
                return TableReader::openText(f.fileName(),
                    { TextTableSpec::Layout::Delimited, u',', { "NO", "TITLE" }, {}, false }, error);
            } },
        { "dBase",
            [&](QString *error) {
                const QString file = path("long.dbf");
                // The language driver given here goes with the GBK bytes written to TITLE below.
                DBFHandle dbf = DBFCreateEx(QFile::encodeName(file).constData(), "LDID/77");
                EXPECT_NE(dbf, nullptr);
                DBFAddField(dbf, "NO", FTString, 10, 0);
                DBFAddField(dbf, "TITLE", FTString, 20, 0);
                for (int r = 1; r <= rows; ++r) {
                    // Records count from 0 and the rows of the table from 1, as row 0 is made of
                    // the field names. The field widths are in bytes: N70000 takes 6 of 10, and
                    // 刊70000 in GBK 7 of 20.
                    DBFWriteStringAttribute(dbf, r - 1, 0, number(r).toLatin1().constData());
                    DBFWriteStringAttribute(
                        dbf, r - 1, 1, codec::toGbk(QStringLiteral("刊%1").arg(r)).constData());
                }
                // Closing completes the file, its record count included, so it has to come before
                // the reader opens it.
                DBFClose(dbf);
                auto reader = TableReader::open(file, error);
                return reader && reader->selectSheet(0, error) ? std::move(reader) : nullptr;
            } },
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.what);
        QString error;
        auto reader = kind.open(&error);
        ASSERT_TRUE(reader) << error.toStdString();
        ASSERT_EQ(reader->rowCount(), rows + 1);

        QStringList cells;
        // No rewind is needed: after the selection, and after asking for the row count, the stream
        // stands at the heading.
        ASSERT_TRUE(reader->nextRow(cells));
        EXPECT_EQ(cells, (QStringList { "NO", "TITLE" }));
        // Wrong rows are counted and reported once, where a check on each row could fill the log
        // with 70,000 failures.
        int mismatches = 0;
        for (int r = 1; r <= rows; ++r) {
            // The number is that of the row nextRow will give next, so it is checked before the
            // call; after the heading it is 1.
            ASSERT_EQ(reader->nextRowNumber(), r);
            ASSERT_TRUE(reader->nextRow(cells)) << r << " " << reader->error().toStdString();
            if (cells != QStringList { number(r), QStringLiteral("刊%1").arg(r) })
                ++mismatches;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_FALSE(reader->nextRow(cells));
        // The stream ran out because the table ended, not because of a failure.
        EXPECT_TRUE(reader->error().isEmpty()) << reader->error().toStdString();

        // by index: forward, behind the last row read, from the first rows kept, past the end
        for (const int r : { 65537, 70000, 65536, 3, 69999, 40000 }) {
            EXPECT_EQ(reader->cell(r, 0), number(r)) << r;
            EXPECT_EQ(reader->cell(r, QStringLiteral("TITLE")), QStringLiteral("刊%1").arg(r)) << r;
        }
        // With the heading as row 0 the last index is rows itself, so this is the first one past
        // the end. An index out of range gives an empty row and, as checked below, is no error.
        EXPECT_TRUE(reader->row(rows + 1).isEmpty());
        EXPECT_TRUE(reader->row(-1).isEmpty());
        EXPECT_TRUE(reader->error().isEmpty()) << reader->error().toStdString();
    }
}

TEST_F(TableStreamTest, DamagedWorkbooksAreRefusedWithTheReason)
{
    // A proper first row, so in the sheets built on it the fault is met after a row has been
    // parsed.
    const QByteArray goodRows = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>NO</t></is></c></row>)";
    // The closing tags that sheetXml appends arrive while the text, the cell and row 2 are still
    // open, which is not well-formed.
    QByteArray cut = sheetXml(goodRows + R"(<row r="2"><c r="A2" t="inlineStr"><is><t>1-)");
    // XFE is column 16,385 and 1048577 the row after the last, each one step past what a sheet
    // holds. A missing sheet part is noticed on selection only, whereas shared strings are read at
    // open, so that case never gets a reader.
    const struct
    {
        const char *what;
        std::map<QByteArray, QByteArray> parts;
        const char *openReason; // part of the message when open fails, else null
        const char *selectReason;
    } cases[] = {
        { "sheet cut inside a row",
            { { "xl/workbook.xml", kWorkbook }, { "xl/_rels/workbook.xml.rels", kWorkbookRels },
                { "xl/worksheets/sheet1.xml", cut } },
            nullptr, "无法读取 xl/worksheets/sheet1.xml" },
        { "cell past the last column", bookParts(goodRows + R"(<row r="2"><c r="XFE2"><v>1</v></c></row>)"),
            nullptr, "无法读取 xl/worksheets/sheet1.xml" },
        { "row past the last row",
            bookParts(goodRows + R"(<row r="1048577"><c r="A1048577"><v>1</v></c></row>)"), nullptr,
            "无法读取 xl/worksheets/sheet1.xml" },
        { "elements that do not close", bookParts(goodRows + "<row r=\"2\"><c></row>"), nullptr,
            "无法读取 xl/worksheets/sheet1.xml" },
        { "sheet part missing",
            { { "xl/workbook.xml", kWorkbook }, { "xl/_rels/workbook.xml.rels", kWorkbookRels } }, nullptr,
            "文件中缺少 xl/worksheets/sheet1.xml" },
        { "shared strings cut", bookParts(goodRows, "<sst><si><t>刊名</t></si><si><t>读"),
            "无法读取 xl/sharedStrings.xml", nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        auto reader = TableReader::open(writePackage(path("bad.xlsx"), c.parts), &error);
        if (c.openReason) {
            EXPECT_FALSE(reader);
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.openReason))) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(reader) << error.toStdString();
        EXPECT_FALSE(reader->selectSheet(0, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.selectReason))) << error.toStdString();
        // The good first row must not stay behind as if the sheet had one row.
        EXPECT_EQ(reader->rowCount(), 0);
    }
}

TEST_F(TableStreamTest, DamagedOrCutPackageBytesAreRefused)
{
    tableexport::ExportTable table { { "NO", "TITLE" }, {} };
    // The multiplication scatters the numbers and keeps deflate from shrinking the sheet to almost
    // nothing, so that it remains the bulk of the file. The largest product, 2999 times 7919, is
    // far within an int.
    for (int r = 0; r < 3000; ++r)
        table.rows.append(
            { QStringLiteral("%1").arg(r * 7919 % 100003), QStringLiteral("刊名%1").arg(r * r) });
    const QString file = path("whole.xlsx");
    ASSERT_EQ(tableexport::writeXlsx(file, {}, table), QString());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // the sheet is by far the largest part: the middle of the file lies in its deflated data
    QByteArray scrambled = bytes;
    // XOR with a value other than zero changes each of the 64 bytes for certain, which overwriting
    // with a constant would not.
    for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i)
        scrambled[i] = char(scrambled[i] ^ 0x5A);
    // A zip archive keeps its directory at the end, so the half file has lost it and does not open
    // at all. Scrambling leaves the directory and the small parts intact: the workbook opens, and
    // the damage comes to light when the sheet is inflated.
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool opens;
    } cases[] = {
        { "cut in the middle", bytes.left(bytes.size() / 2), false },
        { "deflated data scrambled", scrambled, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile out(path("damaged.xlsx"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        // Closed before the reader opens the path, so that all the bytes are in the file by then.
        out.close();
        QString error;
        auto reader = TableReader::open(out.fileName(), &error);
        if (!c.opens) {
            EXPECT_FALSE(reader);
            EXPECT_TRUE(error.contains(QStringLiteral("无法打开文件"))) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(reader) << error.toStdString();
        EXPECT_FALSE(reader->selectSheet(0, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("无法读取 xl/worksheets/sheet1.xml")))
            << error.toStdString();
    }
}

TEST_F(TableStreamTest, AFileCutAfterItWasCountedStopsWithTheReason)
{
    QFile f(path("cut.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1,a\n2,b\n3,c\n");
    f.close();
    QString error;
    auto reader = TableReader::openText(
        f.fileName(), { TextTableSpec::Layout::Delimited, u',', { "NO", "TITLE" }, {}, false }, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    // Three lines and the heading made of the given names. Counting here, before the file is cut,
    // is what gives the reader a number to hold the later rows against.
    ASSERT_EQ(reader->rowCount(), 4);
    ASSERT_TRUE(f.resize(4)); // "1,a\n" is left
    // Going back to the start still works, as the change is noticed only when rows run short.
    ASSERT_TRUE(reader->rewind(&error)) << error.toStdString();
    QStringList cells;
    // This is the heading, which does not come from the file; the call after it gives the one line
    // that is left.
    EXPECT_TRUE(reader->nextRow(cells));
    EXPECT_TRUE(reader->nextRow(cells));
    EXPECT_EQ(cells, (QStringList { "1", "a" }));
    // Four rows were counted and two have come, so the end of the file is reported as a change and
    // not as the end of the table.
    EXPECT_FALSE(reader->nextRow(cells));
    EXPECT_TRUE(reader->error().contains(QStringLiteral("改动"))) << reader->error().toStdString();
    // Asking again after the failure must not start delivering rows anew.
    EXPECT_FALSE(reader->nextRow(cells));
}

} // namespace
