// Catalogues imported from table files through stored formats and from ISO 2709 files,
// checked in the database: entries, records, failed rows and what a failure leaves.

#include "foundation/AcqCodes.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "foundation/LibEnv.h"
#include "import/frmImportReport.h"
#include "import/CatalogueImport.h"
#include "import/ImportRun.h"
#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "platform/Codec.h"
#include "platform/MessageBox.h"
#include "platform/TableExport.h"
#include "support/DbFixture.h"
#include "support/JetFileWriter.h"
#include "support/TestData.h"
#include "ImportDbTest.h"

#include <QApplication>
#include <QTimer>
#include <QPlainTextEdit>
#include <QFile>
#include <QTemporaryDir>

#include <iostream>

#include <shapefil.h>

namespace {

using tableexport::ExportTable;
using tableexport::writeXlsx;

// Imports small catalogues into a test database and reads back what was stored, what was reported
// and how far the record-number counter moved. Table tests save a format, read it back, open a
// file through TableReader and call run(); ISO tests write altered sample records to a file and
// call intImportIsoFile. Both paths use the same target and result members, and entries() turns
// each stored entry and its record into one line, so they are compared alike. A second run for the
// same publisher and year is refused while the catalogue exists, so tests that import repeatedly
// empty the tables in between.
struct SourceRow
{
    // A null text stands for a cell without a value and an empty one for a cell with empty text.
    // The DBF and MDB writers below keep the two apart.
    QString no, title, price, freq, note;
};

// Row 3 repeats the subscription number of row 2.
const QVector<SourceRow> kRows = {
    { QStringLiteral(" 12x "), QStringLiteral("中国图书馆学报"), QStringLiteral("12.50元"),
        QStringLiteral("月刊"), QStringLiteral("新刊") },
    { QStringLiteral("A2"), QStringLiteral("Journal two"), QStringLiteral("30"), QString(), QString() },
    { QStringLiteral("A2"), QStringLiteral("Journal three"), QStringLiteral("8"), QString(), QString() },
};

// Declared ahead because workbook() in the fixture uses it before its definition.
std::unique_ptr<TableReader> selected(std::unique_ptr<TableReader> r);

// Holds the target and the result of the latest run, with helpers to store formats, write
// workbooks and read the database back. A run overwrites result, so a test checks it before
// starting the next.
class CatalogueImportTest : public ImportDbTest
{
public:
    void SetUp() override
    {
        ImportDbTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // asked for here before going on.
        if (HasFatalFailure())
            return;
        // These values can be followed into the expectations: the prefix ab is stored in capitals
        // in front of each number, P1 and 202401 together form the batch number P1202401, and CN
        // and CHI come back from 102$a and 101$a of the records.
        target = { QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("2024-03-01"),
            QStringLiteral("ab"), QStringLiteral("说明"), QStringLiteral("CN"), QStringLiteral("CHI"),
            QStringLiteral("11") };
    }

    // A format of the five columns of kRows, of the kind given, read back from the database.
    ImportFormat storeFormat(QChar kind, FormatDelimiter delimiter = FormatDelimiter::Comma)
    {
        FormatEditSettings s { QStringLiteral("测试格式"), kind, delimiter, {}, true };
        // NO and TITLE name the MARC subfield they fill, 092$b and 200$a. PRICE, FREQ and NOTE
        // name none: the price ends up in the entry, and the last two are joined into its remark.
        // The widths 6, 16, 8, 4 and 4 matter for the fixed-width file and must agree with the
        // widths used to write it.
        QVector<FormatEditRow> rows = {
            { QStringLiteral("NO"), {}, QStringLiteral("6"), QStringLiteral("092"), QStringLiteral("b"), 0,
                true },
            { QStringLiteral("TITLE"), {}, QStringLiteral("16"), QStringLiteral("200"), QStringLiteral("a"),
                0, true },
            { QStringLiteral("PRICE"), {}, QStringLiteral("8"), {}, {}, 1, true },
            { QStringLiteral("FREQ"), {}, QStringLiteral("4"), {}, {}, 3, true },
            { QStringLiteral("NOTE"), {}, QStringLiteral("4"), {}, {}, 4, true },
        };
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a
        // failure the caller gets whatever the format holds at that point.
        EXPECT_EQ(intSaveImportFormat(s, rows, false), 0) << g_strErrDesc.toStdString();
        ImportFormat f;
        EXPECT_EQ(intReadImportFormat(s.name, f), 0) << g_strErrDesc.toStdString();
        return f;
    }

    int run(const ImportFormat &f, TableReader &t)
    {
        // The empty argument is the progress callback, so the run cannot be cancelled from here.
        const int rc = intImportTableRows(f, t, target, {}, result);
        // The return code does not say why a run failed, so the texts of the message boxes go to
        // the test output. Tests that expect a failure print them too.
        if (rc != 0)
            std::cerr << boxes.texts().join(u'\n').toStdString() << std::endl;
        return rc;
    }

    // asord_no|price|year price|remark|title of the record|101a|102a, by subscription number
    static QStringList entries(const QString &publ = QStringLiteral("P1"))
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select asord_no, peri_price, peri_year_price, remark, "
                                               "asord_marc_rec_no from peri_asord_detl where publ_code='%1' "
                                               "order by asord_no")
                                    .arg(publ),
                      r),
            0)
            << g_strErrDesc.toStdString();
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i) {
            // The entry holds just the number of its record, so title, language and country are
            // read from the record itself. This also shows that the entry points to the right one.
            MarcRecord rec = GetAsordMarcRecord(r.text(4, i));
            // The reset takes no record as argument, so the position it clears is shared between
            // lookups. Resetting before each one keeps a lookup from depending on where the last
            // one stopped.
            strResetMarcPos();
            const QString title = strGetSubfieldValue(rec, QStringLiteral("200a"));
            strResetMarcPos();
            const QString lang = strGetSubfieldValue(rec, QStringLiteral("101a"));
            strResetMarcPos();
            const QString country = strGetSubfieldValue(rec, QStringLiteral("102a"));
            // Going through a double drops trailing zeros, so a price of 12.50 reads "12.5" and a
            // missing one "0".
            out.append(QStringList { r.text(0, i), QString::number(r.value(1, i).toDouble()),
                QString::number(r.value(2, i).toDouble()), r.text(3, i), title, lang, country }
                           .join(u'|'));
        }
        return out;
    }
    static int count(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        return r.value(0, 0).toInt();
    }
    // The last subscription-record number drawn.
    static qint64 lastNumber()
    {
        // The same family, 1, is used where the tests draw numbers themselves, so the values can
        // be compared directly.
        return count(QStringLiteral("select last_no from marc_no_counter where marc_family=1"));
    }
    std::unique_ptr<TableReader> workbook(const ExportTable &table)
    {
        // The counter gives each workbook its own name, so a test can open several without
        // overwriting a file that a reader still uses.
        const QString path = dir.filePath(QStringLiteral("t%1.xlsx").arg(++books));
        // writeXlsx returns an error text, and an empty one means success.
        EXPECT_EQ(writeXlsx(path, {}, table), QString());
        QString error;
        auto reader = selected(TableReader::open(path, &error));
        EXPECT_TRUE(reader) << error.toStdString();
        return reader;
    }
    int books = 0;

    // Row 1 of kRows shows the conversions: " 12x " is trimmed, put in capitals and given the
    // prefix, which makes AB12X; "12.50元" becomes 12.5; 月刊 and 新刊 are joined by "; ". Row 3 has no
    // line here because it repeats the number A2.
    const QStringList kExpected = {
        QStringLiteral("AB12X|12.5|0|月刊; 新刊|中国图书馆学报|CHI|CN"),
        QStringLiteral("ABA2|30|0||Journal two|CHI|CN"),
    };

    ImportTarget target;
    ImportRunResult result;
};

std::unique_ptr<TableReader> selected(std::unique_ptr<TableReader> r)
{
    // A null reader is handed on as it is, so the caller can report why opening failed. If the
    // sheet cannot be selected, the test is marked as failed but the reader is still returned.
    QString error;
    if (r && !r->selectSheet(0, &error))
        ADD_FAILURE() << error.toStdString();
    return r;
}

QString writeDbf(const QString &path)
{
    // The code page named here has to match the GBK bytes written into the cells below.
    DBFHandle h = DBFCreateEx(path.toLocal8Bit().constData(), "CP936");
    if (!h)
        return {};
    // The fields are 40 bytes wide, counted in GBK bytes and not in characters. The longest
    // Chinese title, 7 characters, needs 14.
    for (const char *name : { "NO", "TITLE", "PRICE", "FREQ", "NOTE" })
        DBFAddField(h, name, FTString, 40, 0);
    for (int r = 0; r < kRows.size(); ++r) {
        const SourceRow &s = kRows[r];
        const QString cells[] = { s.no, s.title, s.price, s.freq, s.note };
        for (int c = 0; c < 5; ++c) {
            // A null text is written as a DBF null, so the import also meets cells that hold no
            // value.
            if (cells[c].isNull())
                DBFWriteNULLAttribute(h, r, c);
            else
                DBFWriteStringAttribute(h, r, c, codec::toGbk(cells[c]).constData());
        }
    }
    // Closing writes out what is still buffered, so it must come before a reader opens the path.
    DBFClose(h);
    return path;
}

TEST_F(CatalogueImportTest, EachFileKindGivesItsEntriesAndRecords)
{
    // Each case stores the format that suits its kind of file, writes the rows of kRows and
    // returns an open reader. The loop below then runs the same import and the same checks on each
    // of them.
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<TableReader>(CatalogueImportTest &, QString *)> open;
    } cases[] = {
        { "xlsx",
            [](CatalogueImportTest &t, QString *error) {
                t.storeFormat(kFormatTableFile);
                ExportTable table { { "NO", "TITLE", "PRICE", "FREQ", "NOTE" }, {} };
                for (const SourceRow &s : kRows)
                    table.rows.append({ s.no, s.title, s.price, s.freq, s.note });
                const QString path = t.dir.filePath("c.xlsx");
                EXPECT_EQ(writeXlsx(path, {}, table), QString());
                return selected(TableReader::open(path, error));
            } },
        { "dbf",
            [](CatalogueImportTest &t, QString *error) {
                t.storeFormat(kFormatTableFile);
                return selected(TableReader::open(writeDbf(t.dir.filePath("c.dbf")), error));
            } },
        { "mdb, prices in a currency column",
            [](CatalogueImportTest &t, QString *error) {
                t.storeFormat(kFormatTableFile);
                using jetfile::ColumnType;
                // The price is a currency column here, so the import receives a number instead of
                // a text such as "12.50元" and must still reach the same entries.
                jetfile::Table table { QStringLiteral("征订目录"),
                    { { "NO", ColumnType::Text, 20 }, { "TITLE", ColumnType::Text, 100 },
                        { "PRICE", ColumnType::Currency }, { "FREQ", ColumnType::Text, 10 },
                        { "NOTE", ColumnType::Text, 10 } },
                    {} };
                // The prices of kRows as numbers, in the same order. A change to kRows has to be
                // repeated here.
                const double prices[] = { 12.5, 30, 8 };
                // A null text becomes a null value and not an empty string, so the cell is stored
                // without a value.
                auto value = [](const QString &s) { return s.isNull() ? QVariant() : QVariant(s); };
                for (int r = 0; r < kRows.size(); ++r) {
                    const SourceRow &s = kRows[r];
                    table.rows.append({ s.no, s.title, prices[r], value(s.freq), value(s.note) });
                }
                const QString path = t.dir.filePath("c.mdb");
                EXPECT_EQ(jetfile::writeJetFile(path, { table }), QString());
                return selected(TableReader::open(path, error));
            } },
        { "csv",
            [](CatalogueImportTest &t, QString *error) {
                const ImportFormat f = t.storeFormat(kFormatDelimitedText, FormatDelimiter::Comma);
                QByteArray text;
                // The cells are joined without quoting, so a comma in one of the texts of kRows
                // would shift the columns after it.
                for (const SourceRow &s : kRows)
                    text += codec::toGbk(QStringList { s.no, s.title, s.price, s.freq, s.note }.join(u',')
                        + QStringLiteral("\r\n"));
                const QString path = t.dir.filePath("c.txt");
                QFile file(path);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(text);
                file.close();
                // The delimiter comes from the format read back from the database, so this case
                // also checks that it was stored.
                return TableReader::openText(path, textSpecOfFormat(f), error);
            } },
        { "fixed-width GBK",
            [](CatalogueImportTest &t, QString *error) {
                const ImportFormat f = t.storeFormat(kFormatFixedText);
                // These must be the widths that storeFormat gives its rows, otherwise the columns
                // are cut at the wrong places.
                const int widths[] = { 6, 16, 8, 4, 4 };
                QByteArray text;
                for (const SourceRow &s : kRows) {
                    const QString cells[] = { s.no, s.title, s.price, s.freq, s.note };
                    // The text is converted first and padded afterwards, because the widths count
                    // bytes. 中国图书馆学报 takes 14 bytes and gets 2 blanks to fill 16, while 月刊 fills
                    // its 4 bytes exactly. Padding does not shorten, so a longer text would push
                    // the next columns along.
                    for (int c = 0; c < 5; ++c)
                        text += codec::toGbk(cells[c]).leftJustified(widths[c], ' ');
                    text += "\r\n";
                }
                const QString path = t.dir.filePath("f.txt");
                QFile file(path);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(text);
                file.close();
                return TableReader::openText(path, textSpecOfFormat(f), error);
            } },
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without emptying the tables the second case would find the catalogue of P1 for 202401 in
        // place and be refused.
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("delete from peri_asord_detl")), 0);
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("delete from peri_asord_cata")), 0);
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("delete from m_marc_transform")), 0);
        QString error;
        std::unique_ptr<TableReader> table = c.open(*this, &error);
        ASSERT_TRUE(table) << error.toStdString();
        ImportFormat f;
        ASSERT_EQ(intReadImportFormat(QStringLiteral("测试格式"), f), 0);
        ASSERT_EQ(run(f, *table), 0) << g_strErrDesc.toStdString();
        EXPECT_EQ(entries().join(u'\n').toStdString(), kExpected.join(u'\n').toStdString());
        // Rows 1 and 2 are stored. Row 3 repeats A2, so it fails alone and the run still returns
        // 0.
        EXPECT_EQ(result.stored, 2);
        ASSERT_EQ(result.failures.size(), 1);
        EXPECT_TRUE(result.failures[0].startsWith(QStringLiteral("第 3 条记录转入失败!")))
            << result.failures[0].toStdString();
        // the failed row left no record behind
        EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl")), 2);
    }
}

TEST_F(CatalogueImportTest, XlsWorkbookImportsItsRows)
{
    FormatEditSettings s { QStringLiteral("xls"), kFormatTableFile, FormatDelimiter::Comma, {}, true };
    // The column names are the headings in the workbook. No column feeds the remark, so that part
    // of the expected entries is empty.
    QVector<FormatEditRow> rows = {
        { QStringLiteral("统一刊号"), {}, {}, QStringLiteral("092"), QStringLiteral("b"), 0, true },
        { QStringLiteral("题名"), {}, {}, QStringLiteral("200"), QStringLiteral("a"), 0, true },
        { QStringLiteral("定价"), {}, {}, {}, {}, 1, true },
    };
    ASSERT_EQ(intSaveImportFormat(s, rows, false), 0);
    ImportFormat f;
    ASSERT_EQ(intReadImportFormat(s.name, f), 0);
    QString error;
    auto table = selected(TableReader::open(testDataPath(QStringLiteral("xls/catalogue.xls")), &error));
    ASSERT_TRUE(table) << error.toStdString();
    ASSERT_EQ(run(f, *table), 0);
    // The price of the last entry is 0, and the run reports no failure for it.
    EXPECT_EQ(entries(),
        (QStringList { QStringLiteral("AB00123|35.5|0||中国图书馆学报|CHI|CN"),
            QStringLiteral("AB0456|120|0||Journal \"Quotes\" & <tags>|CHI|CN"),
            QStringLiteral("AB0789|0|0||期刊（增刊）|CHI|CN") }));
    EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join(u'\n').toStdString();
}

TEST_F(CatalogueImportTest, BadRowsAreNamedAndTheGoodOnesKept)
{
    const ImportFormat f = storeFormat(kFormatTableFile);
    // Four cases in one file: a good row, one without a subscription number, one whose price has
    // no digits, and one with an empty price.
    ExportTable table { { "NO", "TITLE", "PRICE", "FREQ", "NOTE" },
        { { "1", "good", "5", "", "" }, { "", "no number", "5", "", "" },
            { "3", "text price", "约五元", "", "" }, { "4", "good too", "", "", "" } } };
    const QString path = dir.filePath("bad.xlsx");
    ASSERT_EQ(writeXlsx(path, {}, table), QString());
    QString error;
    auto reader = selected(TableReader::open(path, &error));
    ASSERT_TRUE(reader);
    ASSERT_EQ(run(f, *reader), 0);
    // Rows 1, 3 and 4 are stored. A missing number costs the row, an unreadable price does not.
    EXPECT_EQ(result.stored, 3);
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_TRUE(result.failures[0].startsWith(QStringLiteral("第 2 条记录转入失败!")));
    // a price without a number keeps its row at 0, and the log names the row
    EXPECT_EQ(result.notes, QStringList { QStringLiteral("第 3 条记录的单价“约五元”不是数字，记为 0") });
    // The entries come sorted by number as AB1, AB3 and AB4, so index 1 is the row with the text
    // price.
    EXPECT_EQ(entries()[1].section(u'|', 0, 1), QStringLiteral("AB3|0"));
    EXPECT_EQ(count("select count(*) from peri_asord_detl"), 3);

    const QString log = strWriteImportLog(dir.path(), result.failures + result.notes);
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(logFile.readAll());
    // The note about the price also names a row but does not use the words of a failure, so the
    // phrase is found once.
    EXPECT_EQ(logged.count(QStringLiteral("条记录转入失败!")), 1);
    EXPECT_TRUE(logged.contains(QStringLiteral("第 3 条记录的单价“约五元”不是数字")));
}

// A CN MARC serial gives its price in 011 $d; 010 $d, where a record has one, comes first.
TEST_F(CatalogueImportTest, AnIsoRecordIsPricedFrom010dOrElse011d)
{
    IsoFileReader reader;
    QString error;
    ASSERT_TRUE(reader.open(
        testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso")), IsoFileEncoding::Gbk, &error))
        << error.toStdString();
    QByteArray file;
    IsoReadRecord read;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(reader.next(read));
        ASSERT_TRUE(read.good);
        // Each record gets its own number, N1 to N3, which makes the entries come back in the
        // order of the file.
        intSetSubfield(read.rec, QStringLiteral("092b"), QStringLiteral("N%1").arg(i + 1));
        // The second record keeps its 011 and gains a 010 $d, so the 12 expected below shows which
        // of them comes first.
        if (i == 1)
            intSetSubfield(read.rec, QStringLiteral("010d"), QStringLiteral("CNY12.00"));
        // Without its 011 the third record has no price in either place and is stored at 0. The
        // first is left alone and gets 5 from 011 $d.
        if (i == 2) {
            ASSERT_GE(intDeleteField(read.rec, QStringLiteral("011")), 0);
        }
        // A line break follows each record, so the import is also shown to get past breaks between
        // records.
        file += baMarcToIsoBytes(read.rec, IsoEncoding::Gbk) + "\n";
    }
    const QString path = dir.filePath(QStringLiteral("priced.iso"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    ASSERT_EQ(intImportIsoFile(path, IsoFileEncoding::Gbk, u'C', target, {}, result), 0);
    QStringList prices;
    for (const QString &e : entries())
        prices << e.section(u'|', 0, 1);
    EXPECT_EQ(prices, (QStringList { "ABN1|5", "ABN2|12", "ABN3|0" }));
}

// Reading repairs a "?" in the fields 010 and 020 of a US MARC file (a name ending in U02);
// the records stored are the ones repaired, as the preview shows them.
TEST_F(CatalogueImportTest, TheUsMarcRepairReachesTheStoredRecords)
{
    IsoFileReader reader;
    QString error;
    ASSERT_TRUE(reader.open(testDataPath(QStringLiteral("marc/one.dat")), IsoFileEncoding::Utf8, &error))
        << error.toStdString();
    IsoReadRecord read;
    ASSERT_TRUE(reader.next(read));
    ASSERT_TRUE(read.good);
    intSetSubfield(read.rec, QStringLiteral("010a"), QStringLiteral("?85012345"));
    intSetSubfield(read.rec, QStringLiteral("020a"), QStringLiteral("?0123456789"));
    // The number is put into 092 $a here, while the CN MARC records in the other tests carry it in
    // 092 $b.
    intSetSubfield(read.rec, QStringLiteral("092a"), QStringLiteral("U1"));
    // Both files hold the same bytes and differ in name alone, so a difference in the stored
    // records can come only from the name.
    for (const char *name : { "us.U02", "us.C02" }) {
        SCOPED_TRACE(name);
        // The second file brings the same number, U1, for the same publisher and year, so the
        // first catalogue has to go beforehand.
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("delete from peri_asord_detl")), 0);
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("delete from peri_asord_cata")), 0);
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(baMarcToIsoBytes(read.rec, IsoEncoding::Gbk));
        out.close();
        ASSERT_EQ(intImportIsoFile(path, IsoFileEncoding::Gbk, u'U', target, {}, result), 0)
            << result.failures.join(u'\n').toStdString();
        ASSERT_EQ(result.stored, 1) << result.failures.join(u'\n').toStdString();
        DbResult r;
        ASSERT_EQ(LIB_DB_Select(QStringLiteral("select asord_marc_rec_no from peri_asord_detl"), r), 0);
        MarcRecord stored = GetAsordMarcRecord(r.text(0, 0));
        strResetMarcPos();
        const QString lccn = strGetSubfieldValue(stored, QStringLiteral("010a"));
        strResetMarcPos();
        const QString isbn = strGetSubfieldValue(stored, QStringLiteral("020a"));
        const bool repaired = QByteArray(name).contains(".U");
        // The "?" becomes "+0" in field 010 and two blanks in field 020. Under the name ending in
        // C02 both texts stay as they were.
        EXPECT_EQ(lccn, repaired ? QStringLiteral("+085012345") : QStringLiteral("?85012345"));
        EXPECT_EQ(isbn, repaired ? QStringLiteral("  0123456789") : QStringLiteral("?0123456789"));
    }
}

TEST_F(CatalogueImportTest, AFailureOrCancelLeavesNoCatalogue)
{
    const ImportFormat f = storeFormat(kFormatTableFile);
    ExportTable table { { "NO", "TITLE", "PRICE", "FREQ", "NOTE" },
        { { "1", "a", "", "", "" }, { "2", "b", "", "", "" }, { "3", "c", "", "", "" } } };
    const QString path = dir.filePath("c.xlsx");
    ASSERT_EQ(writeXlsx(path, {}, table), QString());
    QString error;
    auto reader = selected(TableReader::open(path, &error));
    ASSERT_TRUE(reader);
    // Taken before the run, since the counter is compared with it after the cancel.
    const qint64 numbers = lastNumber();
    // cancelled at the second row
    EXPECT_EQ(intImportTableRows(
                  f, *reader, target, [](qint64 done, qint64) { return done < 2; }, result),
        -1);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(count("select count(*) from peri_asord_cata"), 0);
    EXPECT_EQ(count("select count(*) from peri_asord_detl"), 0);
    EXPECT_EQ(count("select count(*) from asord_marc"), 0);
    // on a server the run drew its numbers (one block, a number a row) apart from its
    // transaction: they are used up; on SQLite they went with the run's rollback
    EXPECT_EQ(lastNumber(), onPostgres() ? numbers + 3 : numbers);

    // a column the file lacks
    ImportFormat wrong = f;
    // Index 1 is the TITLE row. Its column is not in the workbook, and the message has to name the
    // missing column.
    wrong.rows[1].fieldCode = QStringLiteral("MISSING");
    boxes.clear();
    EXPECT_EQ(run(wrong, *reader), -1);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("MISSING")));
    // no subscription-number row
    ImportFormat noNumber = f;
    // The first row is NO, the one that supplies the subscription number through 092 $b.
    noNumber.rows.removeFirst();
    boxes.clear();
    EXPECT_EQ(run(noNumber, *reader), -1);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("征订号为必备字段，且不可重复！") });
    EXPECT_EQ(count("select count(*) from peri_asord_cata"), 0);

    // the catalogue exists: nothing is stored a second time
    ASSERT_EQ(run(f, *reader), 0);
    EXPECT_EQ(run(f, *reader), -1);
    EXPECT_EQ(count("select count(*) from peri_asord_detl"), 3);
}

// Writes the server refuses, on PostgreSQL only when the row's writes have gone out
// together: a record number another record has (the record's own header), a subscription
// number the catalogue has (the entry). Each takes back its own row, record, text, index
// rows and booking, and the rows around it are kept.
TEST_F(CatalogueImportTest, ARefusedWriteTakesBackItsRowAlone)
{
    const ImportFormat f = storeFormat(kFormatTableFile);
    // The run will give out numbers from here on: row 1 gets first, row 2 first + 1, and so on.
    // With the counter at 7, first is 8 and row 2 meets the number 9.
    const qint64 first = lastNumber() + 1;
    // Record numbers are stored with leading zeros to ten digits, so the number must be padded to
    // collide.
    const QString taken = QString::number(first + 1).rightJustified(10, u'0');
    // the record number the second row will get already belongs to another batch's record
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("insert into asord_marc (asord_marc_rec_no, marc_type, "
                                            "input_batch_no) values ('%1', 'C', 'OTHER')")
                                 .arg(taken)),
        0)
        << g_strErrDesc.toStdString();
    // Rows 2, 4 and 6 fail, each for its own reason: the record number is taken, the subscription
    // number 1 is repeated, and there is no number. A good row stands before each of them, so the
    // test sees whether a failure touches its neighbours.
    auto reader = workbook({ { "NO", "TITLE", "PRICE", "FREQ", "NOTE" },
        { { "1", "one", "1", "", "" }, { "2", "two", "2", "", "" }, { "3", "three", "3", "", "" },
            { "1", "one again", "4", "", "" }, { "5", "five", "5", "", "" },
            { "", "no number", "6", "", "" } } });
    ASSERT_TRUE(reader);
    ASSERT_EQ(run(f, *reader), 0);
    EXPECT_EQ(result.stored, 3);
    ASSERT_EQ(result.failures.size(), 3) << result.failures.join(u'\n').toStdString();
    EXPECT_TRUE(result.failures[0].startsWith(QStringLiteral("第 2 条记录转入失败! ORA-00001")))
        << result.failures[0].toStdString();
    // The name of the constraint tells which write was refused, here the record's own header.
    EXPECT_TRUE(result.failures[0].contains(QStringLiteral("PK_ASORD_MARC")))
        << result.failures[0].toStdString();
    EXPECT_TRUE(result.failures[1].startsWith(QStringLiteral("第 4 条记录转入失败! ORA-00001")))
        << result.failures[1].toStdString();
    // Here the record was accepted and the entry was refused, so the record already written has to
    // be taken back as well.
    EXPECT_TRUE(result.failures[1].contains(QStringLiteral("PK_ASORD_CATA_DETL")))
        << result.failures[1].toStdString();
    EXPECT_TRUE(result.failures[2].startsWith(QStringLiteral("第 6 条记录转入失败!")));

    QStringList titles;
    for (const QString &e : entries())
        titles << e.section(u'|', 0, 0) + u' ' + e.section(u'|', 4, 4);
    EXPECT_EQ(titles, QStringList({ "AB1 one", "AB3 three", "AB5 five" }));
    // every record left belongs to a stored entry and is booked into the catalogue's batch
    EXPECT_EQ(count("select count(*) from asord_marc where input_batch_no='P1202401'"), 3);
    // Looks for records without an entry. Counting the records alone would miss a case where one
    // was left behind and another one lost.
    EXPECT_EQ(count("select count(*) from asord_marc m where input_batch_no='P1202401' and not exists "
                    "(select 1 from peri_asord_detl d where d.asord_marc_rec_no=m.asord_marc_rec_no)"),
        0);
    for (const char *table : { "asord_marc_data", "asord_marc_idx" }) {
        SCOPED_TRACE(table);
        // Three distinct record numbers remain in the text and index tables, and the next check
        // makes sure each of them belongs to a stored entry.
        EXPECT_EQ(count(QStringLiteral("select count(distinct asord_marc_rec_no) from %1").arg(table)), 3);
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 d where not exists (select 1 from "
                                       "peri_asord_detl e where e.asord_marc_rec_no=d.asord_marc_rec_no)")
                            .arg(table)),
            0);
    }
    // the other batch's record is as it was
    EXPECT_EQ(count(QStringLiteral("select count(*) from asord_marc where asord_marc_rec_no='%1' and "
                                   "input_batch_no='OTHER' and m_title is null")
                        .arg(taken)),
        1);
    // five rows reached their numbering; the number left over went back
    EXPECT_EQ(lastNumber(), first + 4);
    // The number given back is the next one drawn, so no gap remains. This function returns plain
    // digits, without the leading zeros that the stored numbers have.
    EXPECT_EQ(strGetNewMarcNo(1), QString::number(first + 5));
}

// An ISO 2709 run knows no record count beforehand: its numbers come in a block whose
// rest goes back at the end. A record whose entry the server refuses (a repeated
// subscription number) is taken back alone, its number used up.
TEST_F(CatalogueImportTest, AnIsoRecordRefusedByTheServerIsTakenBackAlone)
{
    IsoFileReader reader;
    QString error;
    ASSERT_TRUE(reader.open(
        testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso")), IsoFileEncoding::Gbk, &error))
        << error.toStdString();
    // The second record repeats N1, which makes the server refuse its entry after the record has
    // received a number.
    const QStringList numbers = { "N1", "N1", "N3" };
    QByteArray file;
    IsoReadRecord read;
    for (const QString &no : numbers) {
        ASSERT_TRUE(reader.next(read));
        ASSERT_TRUE(read.good);
        intSetSubfield(read.rec, QStringLiteral("092b"), no);
        file += baMarcToIsoBytes(read.rec, IsoEncoding::Gbk) + "\n";
    }
    const QString path = dir.filePath(QStringLiteral("twice.iso"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    // The three records get first, first + 1 and first + 2, so the refused one is known by its
    // number.
    const qint64 first = lastNumber() + 1;
    ASSERT_EQ(intImportIsoFile(path, IsoFileEncoding::Gbk, u'C', target, {}, result), 0);
    EXPECT_EQ(result.stored, 2);
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_TRUE(result.failures[0].startsWith(QStringLiteral("第 2 条记录转入失败! ORA-00001")))
        << result.failures[0].toStdString();
    EXPECT_TRUE(result.failures[0].contains(QStringLiteral("PK_ASORD_CATA_DETL")));
    QStringList stored;
    for (const QString &e : entries())
        stored << e.section(u'|', 0, 0);
    EXPECT_EQ(stored, QStringList({ "ABN1", "ABN3" }));
    EXPECT_EQ(count("select count(*) from asord_marc where input_batch_no='P1202401'"), 2);
    // The refused record must not remain under its number, even though the number itself stays
    // used.
    EXPECT_EQ(count(QStringLiteral("select count(*) from asord_marc where asord_marc_rec_no='%1'")
                        .arg(QString::number(first + 1).rightJustified(10, u'0'))),
        0);
    // Three numbers were used, the refused one included. The unused rest of the block is back in
    // the counter.
    EXPECT_EQ(lastNumber(), first + 2);
}

// Numbers drawn in blocks inside a transaction come one after the other, and what a block
// has left goes back to the counter, unless a number was drawn after the block.
TEST_F(CatalogueImportTest, RecordNumbersComeInBlocksAndWhatIsLeftGoesBack)
{
    const struct
    {
        const char *what;
        // The number of records the caller expects; -1 means that it is not known.
        qint64 expected;
        int take;
        // When set, another number is drawn from the counter while part of the block is still
        // unused.
        bool drawnBetween;
        qint64 counterAfter; // past the numbers before the case
    } cases[] = {
        { "an unknown number of records", -1, 3, false, 3 },
        { "all expected taken", 2, 2, false, 2 },
        { "more than expected", 2, 3, false, 3 },
        { "fewer than expected", 5, 1, false, 1 },
        { "a number drawn after the block", 5, 1, true, 6 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = lastNumber();
        // The blocks are drawn and given back inside one transaction, as in an import, and the
        // counter is read again after the commit.
        ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        ImportRecordNumbers numbers(1, c.expected);
        // The numbers have to follow each other without a gap even where a further block is
        // needed, as when 3 are taken and 2 were expected.
        for (int i = 1; i <= c.take; ++i)
            EXPECT_EQ(numbers.take(), QString::number(before + i).rightJustified(10, u'0'));
        if (c.drawnBetween) {
            // A block of 5 moves the counter to before + 5, so the next single draw gives before +
            // 6. The four unused numbers now lie below a number in use and cannot go back, which
            // is why this case leaves the counter at 6.
            EXPECT_EQ(strGetNewMarcNo(1), QString::number(before + c.expected + 1));
        }
        // Giving back also reports success when nothing is left or when the rest has to stay used.
        EXPECT_TRUE(numbers.giveBack()) << g_strErrDesc.toStdString();
        ASSERT_EQ(LIB_DB_Commit(), 0) << g_strErrDesc.toStdString();
        EXPECT_EQ(lastNumber(), before + c.counterAfter);
    }
    const qint64 last = lastNumber();
    // Asking for a block of no numbers is an error.
    QVector<QVariant> none { 1, 0, QVariant() };
    EXPECT_NE(LIB_DB_CallProcValues(QStringLiteral("SP_reg_marc_numbers"), none), 0);
    // A return may lower the counter but not raise it: going from last to last + 1 is refused, and
    // the counter stays where it was.
    QVector<QVariant> upwards { 1, last, last + 1 };
    EXPECT_NE(LIB_DB_CallProcValues(QStringLiteral("SP_return_marc_numbers"), upwards), 0);
    EXPECT_EQ(lastNumber(), last);
}

TEST_F(CatalogueImportTest, AFileCutWhileItImportsLeavesNoCatalogue)
{
    const ImportFormat f = storeFormat(kFormatDelimitedText, FormatDelimiter::Comma);
    QFile file(dir.filePath("cut.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1,a,,,\n2,b,,,\n3,c,,,\n");
    file.close();
    QString error;
    auto reader = TableReader::openText(file.fileName(), textSpecOfFormat(f), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    // Three lines are written, but the row count is 4, since the empty piece after the last line
    // break counts too.
    ASSERT_EQ(reader->rowCount(), 4);
    // The first line takes 7 bytes with its line break, so cutting at 8 leaves one byte of the
    // second. The reader has already counted the rows and finds the file changed when it comes to
    // that row.
    ASSERT_TRUE(file.resize(8)); // the first row is left: the second is read from nothing
    boxes.clear();
    // A row that cannot be read because the file changed ends the whole run, unlike a row with bad
    // content, which fails alone.
    EXPECT_EQ(run(f, *reader), -1);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("打开文件出错！")))
        << boxes.texts()[0].toStdString();
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("改动"))) << boxes.texts()[0].toStdString();
    // The first row was still readable, yet it does not remain either: the entry, its record and
    // the catalogue are all gone.
    EXPECT_EQ(result.stored, 0);
    EXPECT_EQ(count("select count(*) from peri_asord_cata"), 0);
    EXPECT_EQ(count("select count(*) from peri_asord_detl"), 0);
    EXPECT_EQ(count("select count(*) from asord_marc"), 0);
}

// A row of a GBK text that holds bytes that are no GBK text fails alone: its line and the
// byte go to the run's log, the rows around it are stored, and no entry or record holds a
// stand-in for the bytes.
TEST_F(CatalogueImportTest, RowsWithBytesThatAreNoGbkFailAndGoToTheLog)
{
    const ImportFormat f = storeFormat(kFormatDelimitedText, FormatDelimiter::Comma);
    // 0x81 opens a two-byte character, but a comma cannot be its second byte, and 0xFF cannot open
    // one. The bytes before 0x81 are a proper character, so the message has to name the bad byte
    // and not the start of the cell. The blank line in the middle is there to make record and line
    // numbers differ.
    const QByteArray text = codec::toGbk(QStringLiteral("1,读者,5,,\r\n")) + "2,\xB6\xC1\x81,5,,\r\n\r\n"
        + codec::toGbk(QStringLiteral("3,中国,6,月刊,\r\n")) + "4,ab,7,\xFF,\r\n"
        + codec::toGbk(QStringLiteral("5,学报,8,,\r\n"));
    QFile file(dir.filePath(QStringLiteral("gbk.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    QString error;
    auto reader = TableReader::openText(file.fileName(), textSpecOfFormat(f), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_EQ(run(f, *reader), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(result.stored, 3);
    EXPECT_EQ(result.failures,
        (QStringList { QStringLiteral("第 2 条记录转入失败! 文件第 2 行有不是 GBK 编码的字节 0x81"),
            QStringLiteral("第 4 条记录转入失败! 文件第 5 行有不是 GBK 编码的字节 0xFF") }));
    EXPECT_EQ(entries(),
        (QStringList { QStringLiteral("AB1|5|0||读者|CHI|CN"), QStringLiteral("AB3|6|0|月刊|中国|CHI|CN"),
            QStringLiteral("AB5|8|0||学报|CHI|CN") }));
    EXPECT_EQ(count(QStringLiteral("select count(*) from asord_marc")), 3);

    // the closing report writes the failed rows to the day's import log
    const QString savedLogFolder = g_strSysPath[4];
    QTemporaryDir logs;
    g_strSysPath[4] = logs.path() + u'/';
    boxes.clear();
    QString shown;
    // The report is a modal dialog and blocks until it is closed. The timer is therefore set
    // beforehand: it fires in the dialog's own event loop, copies the text shown and accepts the
    // dialog.
    QTimer::singleShot(0, [&shown] {
        if (auto *report = qobject_cast<frmImportReport *>(QApplication::activeModalWidget())) {
            shown = report->txtFailures()->toPlainText();
            report->accept();
        }
    });
    const QString log = strReportImport(result, QStringLiteral("I转入完成！"), nullptr);
    g_strSysPath[4] = savedLogFolder;
    ASSERT_FALSE(log.isEmpty()) << g_strErrDesc.toStdString();
    // The report has its own window, so no message box may appear beside it.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    for (const QString &failure : result.failures)
        EXPECT_TRUE(shown.contains(failure)) << shown.toStdString();
    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(written.readAll());
    for (const QString &failure : result.failures)
        EXPECT_TRUE(logged.contains(failure)) << logged.toStdString();
}

TEST_F(CatalogueImportTest, IsoFilesImportTheirRecords)
{
    const struct
    {
        const char *file;
        IsoFileEncoding encoding;
        int good, bad;
    } cases[] = {
        { "marc/cnmarc-serials-gbk.iso", IsoFileEncoding::Gbk, -1, 0 },
        { "marc/cnmarc-serials-utf8.iso", IsoFileEncoding::Utf8, -1, 0 },
        { "marc/bad_records.mrc", IsoFileEncoding::Utf8, -1, -1 },
    };
    // Stays -1 until the first of the two serials files has been imported; the second must then
    // give the same number of records.
    int serials = -1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("delete from peri_asord_detl")), 0);
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("delete from peri_asord_cata")), 0);
        // what the reader finds good and damaged in the file
        IsoFileReader reader;
        QString error;
        ASSERT_TRUE(reader.open(testDataPath(QString::fromLatin1(c.file)), c.encoding, &error));
        IsoReadRecord rec;
        int good = 0, bad = 0;
        QStringList titles;
        // The expected figures come from reading the file with the same reader the import uses, so
        // the test needs no fixed counts for the sample files.
        while (reader.next(rec)) {
            if (rec.good) {
                ++good;
                strResetMarcPos();
                titles.append(strGetSubfieldValue(rec.rec, QStringLiteral("200a")));
            } else {
                ++bad;
            }
        }
        // Without a good record the comparisons below would hold for an import that stored
        // nothing.
        ASSERT_GT(good, 0);
        ASSERT_EQ(
            intImportIsoFile(testDataPath(QString::fromLatin1(c.file)), c.encoding, u'C', target, {}, result),
            0)
            << result.failures.join(u'\n').toStdString();
        EXPECT_EQ(result.stored, good);
        EXPECT_EQ(result.failures.size(), bad);
        if (c.bad != 0) {
            // The file of damaged records has to contain some, otherwise the comparison of
            // failures would prove nothing.
            EXPECT_GT(bad, 0);
        }
        const QStringList rows = entries();
        EXPECT_EQ(rows.size(), good);
        for (const QString &r : rows)
            EXPECT_TRUE(r.endsWith(QStringLiteral("|CHI|CN"))) << r.toStdString();
        QStringList stored;
        for (const QString &r : rows)
            stored.append(r.section(u'|', 4, 4));
        // The entries are ordered by subscription number and the titles by their place in the
        // file, so both are sorted before they are compared.
        stored.sort();
        titles.sort();
        EXPECT_EQ(stored, titles);
        // the GBK and the UTF-8 file hold the same serials, priced in their 011 $d
        if (QByteArray(c.file).contains("serials")) {
            QStringList prices;
            for (const QString &r : rows)
                prices.append(r.section(u'|', 1, 1));
            prices.sort();
            // The prices are sorted as texts, which puts "30" before "5".
            EXPECT_EQ(prices, (QStringList { "30", "5", "80" }));
            if (serials >= 0) {
                EXPECT_EQ(good, serials);
            }
            serials = good;
        }
    }
}

TEST_F(CatalogueImportTest, SubscriptionNumbersPricesAndRemarks)
{
    // Blanks around the number are cut, and prefix and number are both put in capitals.
    EXPECT_EQ(strImportAsordNo(QStringLiteral("ab"), QStringLiteral(" 12x ")), QStringLiteral("AB12X"));
    // Without a number the prefix alone comes back, so an empty result cannot be used to detect a
    // missing number.
    EXPECT_EQ(strImportAsordNo(QStringLiteral("ab"), QString()), QStringLiteral("AB"));
    // The pairs show the rules: blanks inside a number are skipped, so " 1 2.5" is 12.5; a second
    // point ends it, so "3.5.1" is 3.5; a currency sign or code such as RMB or US$ may stand in
    // front, but other words such as ABCD may not; Chinese numerals do not count as digits.
    const struct
    {
        const char *text;
        double price;
        bool hasNumber;
    } prices[] = { { "12.50元", 12.5, true }, { " 1 2.5", 12.5, true }, { "元", 0, false }, { "", 0, false },
        { "3.5.1", 3.5, true }, { "￥12.50", 12.5, true }, { "¥ 8", 8, true }, { "RMB 12", 12, true },
        { "CNY5.00", 5, true }, { "usd 3.5", 3.5, true }, { "US$ 20", 20, true }, { "约十五元", 0, false },
        { "RMB", 0, false }, { "$", 0, false }, { "￥.5", 0.5, true }, { "ABCD 5", 0, false } };
    for (const auto &p : prices) {
        // Starts as the opposite of what is expected, so a call that leaves the flag unset fails
        // the test.
        bool hasNumber = !p.hasNumber;
        EXPECT_DOUBLE_EQ(dblImportPrice(QString::fromUtf8(p.text), &hasNumber), p.price) << p.text;
        EXPECT_EQ(hasNumber, p.hasNumber) << p.text;
    }
    // Each part is trimmed, and the separator appears only when both parts have text.
    EXPECT_EQ(
        strImportRemark(QStringLiteral(" 月刊 "), QStringLiteral("新刊")), QStringLiteral("月刊; 新刊"));
    EXPECT_EQ(strImportRemark(QString(), QStringLiteral("新刊")), QStringLiteral("新刊"));
    EXPECT_EQ(strImportRemark(QStringLiteral("月刊"), QString()), QStringLiteral("月刊"));
    EXPECT_EQ(strImportRemark(QString(), QString()), QString());
}

} // namespace
