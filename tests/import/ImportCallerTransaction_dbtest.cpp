// The import's transactions of their own (a format saved or deleted, a whole catalogue
// imported) inside a caller's transaction that is then rolled back: none of them commits
// or ends the caller's work; of an import only the record numbers it drew are left, on a
// server, where they are never handed out again.

#include "foundation/LibDb.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "import/CatalogueImport.h"
#include "import/ImportFormat.h"
#include "marc/MarcIdxPara.h"
#include "platform/MessageBox.h"
#include "platform/TableExport.h"
#include "support/CallerTransaction.h"
#include "support/DbFixture.h"
#include "support/TestData.h"
#include "ImportDbTest.h"

#include <QTemporaryDir>

namespace {

// Runs four operations that open transactions of their own inside a transaction held by the
// caller: saving a format, deleting one, importing an xlsx table and importing an ISO 2709 file.
// The fixture adds the caller's table to the import database. The test stores a format and writes
// a workbook first, then hands each case to expectHelperInCallerTransaction together with a second
// session. Each case pairs an operation with a counting query and the two counts expected before
// and after the rollback. The record number counter is compared at the end, across all the cases.
class ImportCallerTransaction : public ImportDbTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp only returns from that function, so the fatal failure
        // has to be tested before the caller's table is made.
        ImportDbTest::SetUp();
        if (HasFatalFailure())
            return;
        makeCallerTable();
    }
    static bool saveFormat(const QString &name)
    {
        const FormatEditSettings s { name, kFormatTableFile, FormatDelimiter::Comma, {}, true };
        const QVector<FormatEditRow> rows = {
            { QStringLiteral("NO"), {}, QStringLiteral("6"), QStringLiteral("092"), QStringLiteral("b"), 0,
                true },
            { QStringLiteral("TITLE"), {}, QStringLiteral("16"), QStringLiteral("200"), QStringLiteral("a"),
                0, true },
        };
        return intSaveImportFormat(s, rows, false) == 0;
    }
};

TEST_F(ImportCallerTransaction, FormatsAndARunLeaveTheCallersTransactionToTheCaller)
{
    auto other = openOtherSession();
    ASSERT_TRUE(other);
    // Stored before any caller's transaction begins, so the delete case has two rows to remove and
    // a rollback has two to bring back. The format is also read into memory here, and the table
    // import works from that copy.
    ASSERT_TRUE(saveFormat(QStringLiteral("kept")));
    ImportFormat format;
    ASSERT_EQ(intReadImportFormat(QStringLiteral("kept"), format), 0);
    const QString path = dir.filePath(QStringLiteral("c.xlsx"));
    const tableexport::ExportTable table { { "NO", "TITLE" },
        { { "1", "刊一" }, { "2", "刊二" }, { "3", "Journal three" } } };
    ASSERT_EQ(tableexport::writeXlsx(path, {}, table), QString());
    // Taken before the cases run, as the starting point for the comparison at the end.
    const qint64 counter
        = countOnSession(QStringLiteral("select last_no from marc_no_counter where marc_family=1"));
    const QString formatRows = QStringLiteral("select count(*) from m_marc_transform where data_type='%1'");
    qint64 isoStored = 0;
    // The two numbers closing a case are the count once the operation has run and the count after
    // the rollback: saving gives 2 then 0, deleting 0 then 2. The table import gives 7, from one
    // catalogue row, three order rows and three MARC rows.
    const HelperInCaller cases[] = {
        { "a format saved", [] { return saveFormat(QStringLiteral("new")); }, formatRows.arg("new"), 2, 0 },
        { "a format deleted", [] { return intDeleteImportFormat(QStringLiteral("kept")) == 0; },
            formatRows.arg("kept"), 0, 2 },
        { "a catalogue imported",
            [&] {
                QString error;
                auto reader = TableReader::open(path, &error);
                ImportRunResult result;
                const ImportTarget target { QStringLiteral("P1"), QStringLiteral("202401"),
                    QStringLiteral("2024-03-01"), QStringLiteral("ab"), {}, QStringLiteral("CN"),
                    QStringLiteral("CHI"), QStringLiteral("11") };
                return reader && reader->selectSheet(0, &error)
                    && intImportTableRows(format, *reader, target, {}, result) == 0 && result.stored == 3;
            },
            "select (select count(*) from peri_asord_cata) + (select count(*) from peri_asord_detl) + "
            "(select count(*) from asord_marc)",
            7, 0 },
        { "an ISO 2709 file imported",
            [&isoStored] {
                ImportRunResult result;
                const ImportTarget target { QStringLiteral("P1"), QStringLiteral("202402"),
                    QStringLiteral("2024-03-01"), QStringLiteral("iso"), {}, QStringLiteral("CN"),
                    QStringLiteral("CHI"), QStringLiteral("11") };
                const bool ok = intImportIsoFile(testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso")),
                                    IsoFileEncoding::Gbk, u'C', target, {}, result)
                        == 0
                    && result.stored > 0;
                // Kept outside the lambda because the number of records in the test file is not
                // fixed here, and the final counter check needs it.
                isoStored = result.stored;
                return ok;
            },
            "select count(*) from peri_asord_cata where publ_year_month='202402'", 1, 0 },
    };
    for (const HelperInCaller &c : cases)
        expectHelperInCallerTransaction(*other, c);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // On PostgreSQL the drawn numbers outlive the rollback: three for the workbook plus one for
    // each ISO record stored. On the other engine the counter is back at its starting value.
    EXPECT_EQ(countOnSession(QStringLiteral("select last_no from marc_no_counter where marc_family=1")),
        onPostgres() ? counter + 3 + isoStored : counter);
}

} // namespace
