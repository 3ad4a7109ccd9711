// Creating, re-dating and deleting order catalogues on both engines: the year batch rules,
// the log rows, every line following the catalogue, the send state read under the lock, the
// records kept while another catalogue uses them, and two workstations at once.
#include "OrderDbFixture.h"

#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "ordering/OrdCataEdit.h"
#include "platform/MessageBox.h"
#include "server/Catalog.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace ordertest;

namespace ordcataedit {

// Helpers that look at the tables directly, so the tests compare stored rows with what the save
// and delete functions report.
class OrdCataEditTest : public OrderDbTest
{
protected:
    static int count(const QString &table, const QString &publ, const QString &batch)
    {
        // Works for any table keyed by distributor and batch. The arguments are put into the SQL
        // text as they are, so they must not contain quotes.
        return one(QStringLiteral("select count(*) from %1 where publ_code='%2' and peri_ord_year='%3'")
                       .arg(table, publ, batch))
            .toInt();
    }
    // A subscriber, a distribution place and a fund line under every item of the catalogue.
    static void addLines(const QString &publ, const QString &batch)
    {
        // The fund lines below use the code F1. The guard lets this helper run for several
        // catalogues in one test without inserting the code twice.
        run(QStringLiteral("insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) "
                           "select 'F1', '经费', '1' where not exists (select 1 from fund_src_code where "
                           "fund_src_code='F1')"));
        // Selects from the item table, so the items must be added first. Each item gets one row,
        // and a catalogue without items gets none.
        run(QStringLiteral(
            "insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, sub_peri_qty) "
            "select publ_code, peri_ord_year, asord_no, 'L1', 1 from m_peri_ord_detl where "
            "publ_code='%1' and peri_ord_year='%2'")
                .arg(publ, batch));
        run(QStringLiteral(
            "insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
            "dist_loca, dist_qty) select publ_code, peri_ord_year, asord_no, 'L1', 'D1', 1 from "
            "m_peri_ord_detl where publ_code='%1' and peri_ord_year='%2'")
                .arg(publ, batch));
        run(QStringLiteral(
            "insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
            "fund_src_code, sub_qty, sub_amt) select publ_code, peri_ord_year, asord_no, 'L1', "
            "'F1', 1, 10 from m_peri_ord_detl where publ_code='%1' and peri_ord_year='%2'")
                .arg(publ, batch));
    }
    // Adds up the rows under one catalogue key in five tables: one catalogue row, then for each
    // item its own row and three lines. Three items give 1 + 4 * 3 = 13, an empty catalogue gives
    // 1, and 0 means that nothing was left behind.
    static int lineRows(const QString &publ, const QString &batch)
    {
        int n = 0;
        for (const char *t : { "m_peri_ord_lst", "m_peri_ord_detl", "m_sub_ord_lst", "m_peri_ord_dist_lst",
                 "m_peri_sub_fund_out" })
            n += count(QString::fromLatin1(t), publ, batch);
        return n;
    }
    // Joins seven log columns into one text for a single comparison. Without coalesce, one NULL
    // column would turn the whole joined text into NULL. Meant for a log type that has one row at
    // that point.
    static QString logRow(const QString &code)
    {
        // an empty text is NULL: "-" stands for it
        return one(
            QStringLiteral("select coalesce(MARC_REC_NO,'-') || '/' || coalesce(PROP_NO,'-') || '/' || "
                           "coalesce(CERT_ID,'-') || '/' || coalesce(DATA1,'-') || '/' || "
                           "coalesce(DATA2,'-') || '/' || coalesce(DATA3,'-') || '/' || coalesce(WKR_NO,'-') "
                           "from LOG_DETL where LOG_TYPE='%1'")
                .arg(code));
    }
    // Expects a ready list of quoted record numbers separated by commas, which goes straight into
    // the IN clause.
    static int records(const QString &list)
    {
        return one(QStringLiteral("select count(*) from marc where marc_rec_no in (%1)").arg(list)).toInt();
    }
};

} // namespace ordcataedit

using namespace ordcataedit;

TEST_F(OrdCataEditTest, TypedYearBatchesBecomeStoredOnlyInTheirOneForm)
{
    // Accepted are four digits, one separator (hyphen, slash or blank) and two digits, stored
    // without the separator. Everything else gives an empty text, including the already stored
    // form "202501" and digits in full width.
    const struct
    {
        const char *typed, *stored;
    } cases[] = { { "2025-01", "202501" }, { "2025/01", "202501" }, { "2025 12", "202512" },
        { "2025-AB", "" }, { "2025-1", "" }, { "202501", "" }, { "2025-001", "" }, { "A025-01", "" },
        { "", "" }, { "２０２５-01", "" } };
    for (const auto &c : cases)
        EXPECT_EQ(strOrdStoredBatch(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
}

TEST_F(OrdCataEditTest, ANewCatalogueIsUnsentWithTheServerDateTheWorkerAndItsLogRow)
{
    // Empty old keys mean a new catalogue; the last two arguments are the distributor and the
    // batch as typed.
    ASSERT_EQ(intSaveOrdCata({}, {}, QStringLiteral("P1"), QStringLiteral("2025/01")), OrdCataSave::Saved);
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    // Flag "0" is the unsent state. The date is compared with the server's own date, so the clock
    // of the workstation plays no part.
    EXPECT_EQ(one("select peri_ord_flag || '/' || peri_ord_date || '/' || resp_wkr from m_peri_ord_lst where "
                  "publ_code='P1' and peri_ord_year='202501'"),
        QStringLiteral("0/") + LIB_GetEnv(1).toString() + QStringLiteral("/T001"));
    // The log keeps the distributor's name, not its code P1, and the stored batch 202501, not the
    // typed 2025/01.
    EXPECT_EQ(logRow("50014"), QStringLiteral("-/-/-/邮局发行/202501/-/T001"));
    EXPECT_EQ(one("select count(*) from LOG_DETL"), "1");
}

TEST_F(OrdCataEditTest, RefusedSavesShowTheirMessageAndWriteNothing)
{
    // The catalogue that the two EQK146 cases run into. "2025-01" and "2025/01" both become
    // 202501, so the separator does not get round the existence check.
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202501"));
    const struct
    {
        const char *publ, *typed, *shown;
        OrdCataSave result;
    } cases[] = {
        { "P1", "2025-AB", "EQK126", OrdCataSave::BadBatch },
        { "P1", "2025-1", "EQK126", OrdCataSave::BadBatch },
        { "P1", "202501", "EQK126", OrdCataSave::BadBatch },
        { "P1", "2025-001", "EQK126", OrdCataSave::BadBatch },
        { "P1", "2025-01", "EQK146", OrdCataSave::Exists },
        { "P1", "2025/01", "EQK146", OrdCataSave::Exists },
        { "", "2025-02", "E请选择发行商！", OrdCataSave::NoPublisher },
    };
    for (const auto &c : cases) {
        // Cleared for each case; otherwise the message of the case before would still be in the
        // list that is compared.
        boxes->clear();
        EXPECT_EQ(intSaveOrdCata({}, {}, QString::fromUtf8(c.publ), QString::fromUtf8(c.typed)), c.result)
            << c.typed;
        EXPECT_EQ(boxes->texts(), QStringList { LIB_MsgShownText(QString::fromUtf8(c.shown)) }) << c.typed;
    }
    // Still only the catalogue added at the start, and no log row, since a refused save must not
    // be logged.
    EXPECT_EQ(one("select count(*) from m_peri_ord_lst"), "1");
    EXPECT_EQ(one("select count(*) from LOG_DETL"), "0");
}

TEST_F(OrdCataEditTest, AKeyTakenBetweenTheCheckAndTheInsertIsShownAsExisting)
{
    // the other workstation inserts the same key just before this one does
    auto &cat = server::Catalog::instance();
    // Copied by value, because registering a procedure under the same name replaces the entry that
    // the pointer refers to.
    const server::Procedure original = *cat.findProcedure(QStringLiteral("insert_m_peri_ord_lst"));
    // Runs the real insert twice within one call. The first run succeeds, the second meets the key
    // just written, so the save sees a duplicate that its earlier check could not have found.
    cat.procedure(QStringLiteral("insert_m_peri_ord_lst"), 5,
        [original](server::ProcContext &call) { return original.fn(call) && original.fn(call); });
    const OrdCataSave r = intSaveOrdCata({}, {}, QStringLiteral("P1"), QStringLiteral("2025-01"));
    // The catalog is one shared instance, so the real procedure is put back before anything is
    // compared. Later tests would otherwise insert twice as well.
    cat.procedure(original.name, original.argCount, original.fn, original.oneStatement);
    EXPECT_EQ(r, OrdCataSave::Exists);
    EXPECT_EQ(boxes->texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK146")) });
    EXPECT_FALSE(LIB_ErrorPending());
    // Not even the first of the two inserts remains: the save rolls back its whole transaction
    // when the key turns out to be taken.
    EXPECT_EQ(one("select count(*) from m_peri_ord_lst"), "0");
    EXPECT_EQ(one("select count(*) from LOG_DETL"), "0");
}

TEST_F(OrdCataEditTest, ReDatingMovesTheCatalogueWithEveryLineAndKeepsItsSendState)
{
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202501"), QStringLiteral("1"));
    addItems(QStringLiteral("P1"), QStringLiteral("202501"), QStringLiteral("A"), 3, 1);
    addLines(QStringLiteral("P1"), QStringLiteral("202501"));
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202601"));
    addItems(QStringLiteral("P1"), QStringLiteral("202601"), QStringLiteral("B"), 2, 10);
    addLines(QStringLiteral("P1"), QStringLiteral("202601"));
    ASSERT_EQ(lineRows(QStringLiteral("P1"), QStringLiteral("202501")), 1 + 4 * 3);

    const struct
    {
        // Each step starts from the key that the step before produced: 202501 to 202502, then to
        // 202503, and finally 202503 to itself.
        const char *publ, *batch, *typed;
    } steps[]
        = { { "P1", "202501", "2025-02" }, { "P1", "202502", "2025-03" }, { "P1", "202503", "2025-03" } };
    // the last step changes nothing and finds the catalogue itself
    for (const auto &s : steps) {
        boxes->clear();
        const QString typed = QString::fromUtf8(s.typed);
        const OrdCataSave r = intSaveOrdCata(
            QString::fromUtf8(s.publ), QString::fromUtf8(s.batch), QStringLiteral("P1"), typed);
        // The typed batch is the one the catalogue already has. Saving it finds the catalogue's
        // own key and is answered like any other existing key.
        if (strOrdStoredBatch(typed) == QString::fromUtf8(s.batch)) {
            EXPECT_EQ(r, OrdCataSave::Exists);
            EXPECT_EQ(boxes->texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK146")) });
        } else {
            EXPECT_EQ(r, OrdCataSave::Saved) << s.typed;
            // Nothing may stay under the old key in any of the five tables; a line left there
            // would have lost its catalogue.
            EXPECT_EQ(lineRows(QStringLiteral("P1"), QString::fromUtf8(s.batch)), 0) << s.batch;
        }
    }
    EXPECT_EQ(lineRows(QStringLiteral("P1"), QStringLiteral("202503")), 1 + 4 * 3);
    // The catalogue was created as sent and keeps flag "1" through both moves, unlike a new one,
    // which starts with "0".
    EXPECT_EQ(one("select peri_ord_flag || '/' || resp_wkr from m_peri_ord_lst where peri_ord_year='202503'"),
        "1/T001");
    // another distributor, same batch; the other catalogue untouched
    ASSERT_EQ(intSaveOrdCata(QStringLiteral("P1"), QStringLiteral("202503"), QStringLiteral("P2"),
                  QStringLiteral("2025-03")),
        OrdCataSave::Saved);
    EXPECT_EQ(lineRows(QStringLiteral("P2"), QStringLiteral("202503")), 1 + 4 * 3);
    EXPECT_EQ(lineRows(QStringLiteral("P1"), QStringLiteral("202503")), 0);
    // The second catalogue of P1, with two items, still has its 1 + 4 * 2 = 9 rows, so the moves
    // were limited to one batch.
    EXPECT_EQ(lineRows(QStringLiteral("P1"), QStringLiteral("202601")), 1 + 4 * 2);
    // Two changes of batch and one change of distributor. The step that ended in Exists left no
    // row.
    EXPECT_EQ(one("select count(*) from LOG_DETL where LOG_TYPE='50015'"), "3");
    // The log row of the last move names the new distributor, not the one the catalogue came from.
    EXPECT_EQ(one("select max(DATA1) || '/' || max(DATA2) from LOG_DETL where LOG_TYPE='50015' and "
                  "DATA1='中图公司'"),
        "中图公司/202503");
}

TEST_F(OrdCataEditTest, ReDatingACatalogueGoneMeanwhileWritesNothing)
{
    // No catalogue was added, so the old key points to nothing. The save must fail with one
    // message and must not create 2025-02 in its place.
    EXPECT_EQ(intSaveOrdCata(QStringLiteral("P1"), QStringLiteral("202501"), QStringLiteral("P1"),
                  QStringLiteral("2025-02")),
        OrdCataSave::Failed);
    EXPECT_EQ(boxes->texts().size(), 1);
    EXPECT_EQ(one("select count(*) from m_peri_ord_lst"), "0");
    EXPECT_EQ(one("select count(*) from LOG_DETL"), "0");
}

TEST_F(OrdCataEditTest, DeletingDecidesByTheStoredSendStateAndLeavesNoOrphans)
{
    // The three situations that matter: unsent with items and sent without items may go, sent with
    // items may not. Neither the send state nor the item count decides alone.
    const struct
    {
        const char *batch, *sent;
        int items;
        OrdCataDelete result;
    } cases[] = { { "202501", "0", 3, OrdCataDelete::Deleted }, { "202502", "1", 0, OrdCataDelete::Deleted },
        { "202503", "1", 2, OrdCataDelete::Refused } };
    // Start number for the records of each catalogue. Steps of 10 (1, 11, 21) keep the catalogues
    // from sharing a record.
    int record = 1;
    for (const auto &c : cases) {
        addCatalogue(QStringLiteral("P1"), QString::fromUtf8(c.batch), QString::fromUtf8(c.sent));
        addItems(
            QStringLiteral("P1"), QString::fromUtf8(c.batch), QString::fromUtf8(c.batch), c.items, record);
        addLines(QStringLiteral("P1"), QString::fromUtf8(c.batch));
        record += 10;
    }
    for (const auto &c : cases) {
        boxes->clear();
        const QString batch = QString::fromUtf8(c.batch);
        // Read before the call, so the refused catalogue can be compared with itself; 202503 with
        // two items has 9 rows.
        const int before = lineRows(QStringLiteral("P1"), batch);
        EXPECT_EQ(intDeleteOrdCata(QStringLiteral("P1"), batch, false), c.result) << c.batch;
        if (c.result == OrdCataDelete::Refused) {
            EXPECT_EQ(boxes->texts(),
                QStringList { LIB_MsgShownText(QStringLiteral("E已经发订，且不为空，不可删除！")) });
            EXPECT_EQ(lineRows(QStringLiteral("P1"), batch), before);
        } else {
            EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
            EXPECT_EQ(lineRows(QStringLiteral("P1"), batch), 0) << c.batch;
        }
    }
    // One row for each of the two deletions; the refusal writes none.
    EXPECT_EQ(one("select count(*) from LOG_DETL where LOG_TYPE='50016'"), "2");
    EXPECT_EQ(one("select DATA1 || '/' || DATA2 from LOG_DETL where LOG_TYPE='50016' and DATA2='202502'"),
        "邮局发行/202502");
    // the records stay without the MARC flag
    EXPECT_EQ(records("'0000000001','0000000002','0000000003'"), 3);
}

TEST_F(OrdCataEditTest, DeletingWithTheRecordsKeepsThoseAnotherCatalogueStillUses)
{
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202501"));
    addItems(QStringLiteral("P1"), QStringLiteral("202501"), QStringLiteral("A"), 3, 1);
    addLines(QStringLiteral("P1"), QStringLiteral("202501"));
    // a copy of item A-2 in another catalogue shares its record
    addCatalogue(QStringLiteral("P2"), QStringLiteral("202501"));
    // Only the item row is copied. It carries record 0000000002, so that record is in use by P1
    // and P2 at the same time.
    run("insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, ord_flag) values "
        "('P2', '202501', 'A-2', '0000000002', '0')");
    // Has no items on purpose, for the deletion at the end of the test.
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202502"));

    // The last argument asks for the bibliographic records to be deleted along with the catalogue.
    EXPECT_EQ(intDeleteOrdCata(QStringLiteral("P1"), QStringLiteral("202501"), true), OrdCataDelete::Deleted);
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    // Records 1 and 3 were used by this catalogue alone and go with it. Record 2 stays, because
    // the item under P2 would otherwise point to nothing.
    EXPECT_EQ(records("'0000000001','0000000003'"), 0);
    EXPECT_EQ(records("'0000000002'"), 1);
    EXPECT_EQ(lineRows(QStringLiteral("P1"), QStringLiteral("202501")), 0);
    EXPECT_EQ(count(QStringLiteral("m_peri_ord_detl"), QStringLiteral("P2"), QStringLiteral("202501")), 1);
    // a catalogue without items deletes no record at all
    EXPECT_EQ(intDeleteOrdCata(QStringLiteral("P1"), QStringLiteral("202502"), true), OrdCataDelete::Deleted);
    // Record 2 is the one left. An empty item list must not turn into a deletion without a
    // condition.
    EXPECT_EQ(one("select count(*) from marc"), "1");
}

TEST_F(OrdCataEditTest, ARecordThatCannotBeDeletedRollsTheWholeDeletionBack)
{
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202501"));
    addItems(QStringLiteral("P1"), QStringLiteral("202501"), QStringLiteral("A"), 3, 1);
    addLines(QStringLiteral("P1"), QStringLiteral("202501"));
    auto &cat = server::Catalog::instance();
    const server::Procedure original = *cat.findProcedure(QStringLiteral("BM_DeleteWholeMarc"));
    // Fails for the third record only and passes the others to the real procedure. Deletions made
    // before the failure then have to be undone, which a failure on every record would not show.
    cat.procedure(QStringLiteral("BM_DeleteWholeMarc"), 1, [original](server::ProcContext &call) {
        return call.text(0) == u"0000000003" ? call.fail(20001, QStringLiteral("record busy"))
                                             : original.fn(call);
    });
    const OrdCataDelete r = intDeleteOrdCata(QStringLiteral("P1"), QStringLiteral("202501"), true);
    // Put back before the comparisons, since the replaced procedure would otherwise stay in the
    // shared catalog for the tests that follow.
    cat.procedure(original.name, original.argCount, original.fn, original.oneStatement);
    EXPECT_EQ(r, OrdCataDelete::Failed);
    EXPECT_EQ(boxes->texts().size(), 1) << "reported once";
    EXPECT_FALSE(LIB_ErrorPending());
    // All 13 rows, the three records and the empty log show that catalogue, lines, records and log
    // row belong to one transaction.
    EXPECT_EQ(lineRows(QStringLiteral("P1"), QStringLiteral("202501")), 1 + 4 * 3);
    EXPECT_EQ(records("'0000000001','0000000002','0000000003'"), 3);
    EXPECT_EQ(one("select count(*) from LOG_DETL"), "0");
}

TEST_F(OrdCataEditTest, TheYearRangeOfTheTreeKeepsWholeYears)
{
    for (const char *b : { "201912", "202001", "202012", "202101", "202112", "202201" })
        addCatalogue(QStringLiteral("P1"), QString::fromLatin1(b));
    // A second distributor within the range: 202102 must appear between P1's 202101 and 202112, so
    // the list is ordered by batch across distributors. 202103 with flag "9" is missing from every
    // expected list.
    addCatalogue(QStringLiteral("P2"), QStringLiteral("202102"), QStringLiteral("1"));
    addCatalogue(QStringLiteral("P2"), QStringLiteral("202103"), QStringLiteral("9"));
    const struct
    {
        // Kind 2 uses both years, kind 1 only the first, and kind 0 ignores both. The bounds cover
        // whole years: up to 2021 includes 202112 but not 202201. In the last case "20x1" is no
        // year, so the upper bound is dropped and 202201 appears.
        int kind;
        const char *from, *to, *batches;
    } cases[] = {
        { 2, "2020", "2021", "202001,202012,202101,202102,202112" },
        { 1, "2021", "", "202101,202102,202112,202201" },
        { 0, "2021", "2021", "201912,202001,202012,202101,202102,202112,202201" },
        { 2, "2021", "20x1", "202101,202102,202112,202201" },
    };
    for (const auto &c : cases) {
        DbResult rows;
        ASSERT_EQ(
            LIB_DB_Select(
                LIB_OrdCataListSql(c.kind, QString::fromLatin1(c.from), QString::fromLatin1(c.to)), rows),
            0)
            << g_strErrDesc.toStdString();
        QStringList got;
        for (int r = 0; r < rows.rowCount; ++r)
            got << rows.text(1, r);
        EXPECT_EQ(got.join(u','), QString::fromLatin1(c.batches)) << c.kind << " " << c.from << " " << c.to;
    }
}

// Run by the two-workstation tests in processes of their own: SERIALS_ORDCATA_DO "new"
// creates P1 2025-01, "delete" deletes P1 202501; prints the outcome and what was shown.
TEST(OrdCataStation, DISABLED_Act)
{
    // Takes its connection from the environment that startStation prepared, so it is of use only
    // in a process started that way.
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    platform::Database *old = g_objOraDB;
    // The functions under test reach the database through this global. The old pointer is put back
    // at the end, before `db` closes the session.
    g_objOraDB = db.get();
    ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
    LoginState state = LIB_CurrentLoginState();
    // Only the worker number differs from the current login state, so rows and log entries can be
    // told apart by station.
    state.userNo = qEnvironmentVariable("SERIALS_ORDCATA_WKR");
    LoginStateScope scope(state);
    ASSERT_EQ(intInitQKBaseData(), 0);
    platform::MessageBoxAnswerer boxes;
    // Stands for "no outcome yet" until one of the two calls has returned.
    int outcome = -1;
    if (qEnvironmentVariable("SERIALS_ORDCATA_DO") == u"new")
        outcome = int(intSaveOrdCata({}, {}, QStringLiteral("P1"), QStringLiteral("2025-01")));
    else
        outcome = int(intDeleteOrdCata(QStringLiteral("P1"), QStringLiteral("202501"), false));
    g_objOraDB = old;
    // The parent process searches for this mark. What follows is the outcome as a number, a colon
    // and the message texts, which are empty after a success.
    printf("OUTCOME:%d:%s\n", outcome, qPrintable(boxes.texts().join(u'|')));
}

namespace ordcataedit {

QString runStation(QProcess &p)
{
    EXPECT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // The test framework prints its own lines around the result, so the mark is searched for. The
    // 8 skipped characters are "OUTCOME:" itself, and the text ends at the line break:
    // "OUTCOME:0:" gives "0:".
    const qsizetype at = out.indexOf(QLatin1String("OUTCOME:"));
    EXPECT_GE(at, 0) << out.toStdString();
    return at < 0 ? QString() : out.mid(at + 8).section(u'\n', 0, 0);
}

void startStation(
    QProcess &p, const platform::ConnectSettings &settings, const char *action, const char *worker)
{
    // Starts from the environment of this process and adds the session settings, the action and
    // the worker number. The process is only started here; runStation waits for it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    exportSessionSettings(env, settings);
    env.remove("SERIALS_TEST_KIND");
    env.insert("SERIALS_ORDCATA_DO", QString::fromLatin1(action));
    env.insert("SERIALS_ORDCATA_WKR", QString::fromLatin1(worker));
    p.setProcessEnvironment(env);
    // The station is this same test program, limited to the one test that acts. That test is
    // disabled so that a normal run skips it, hence the first option.
    p.start(QCoreApplication::applicationFilePath(),
        { "--gtest_also_run_disabled_tests", "--gtest_filter=OrdCataStation.DISABLED_Act" });
}

// Until a session of the database waits on a lock (the station has reached the row another
// session holds); false after a minute.
bool stationWaits()
{
    for (int i = 0; i < 600; ++i) {
        DbResult r;
        // Looks only at sessions of the current database, so waits elsewhere on the server do not
        // count. A failed query is treated as "not yet" and tried again.
        if (LIB_DB_Select(
                QStringLiteral("select count(*) from pg_stat_activity where wait_event_type='Lock' and "
                               "datname=current_database()"),
                r)
                == 0
            && r.text(0, 0).toInt() > 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace ordcataedit

using namespace ordcataedit;

TEST_F(OrdCataEditTest, TwoWorkstationsCreatingTheSameCatalogueAtOnceGetItOnce)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    QProcess stations[2];
    // Both processes are started before either is waited for; otherwise the second would only ever
    // meet a finished catalogue.
    startStation(stations[0], settings(), "new", "W01");
    startStation(stations[1], settings(), "new", "W02");
    QStringList outcomes { runStation(stations[0]), runStation(stations[1]) };
    // Which station wins is open, so the outcomes are sorted before they are compared: one Saved
    // without a message, one Exists with EQK146.
    outcomes.sort();
    EXPECT_EQ(outcomes,
        (QStringList { QStringLiteral("%1:").arg(int(OrdCataSave::Saved)),
            QStringLiteral("%1:%2").arg(int(OrdCataSave::Exists)).arg(LIB_MsgShownText("EQK146")) }));
    EXPECT_EQ(one("select count(*) from m_peri_ord_lst"), "1");
    EXPECT_EQ(one("select count(*) from LOG_DETL where LOG_TYPE='50014'"), "1");
}

TEST_F(OrdCataEditTest, AKeyCommittedByAnotherWorkstationAfterTheCheckIsShownAsExisting)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    // both pass the check before either inserts: the first holds the new key uncommitted
    // until the second has checked too
    auto other = openOtherSession();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->beginTrans());
    // Written past the save function and left uncommitted. Other sessions cannot see the row, so
    // the station's check passes, but its insert has to wait for the key.
    ASSERT_TRUE(
        other->execute(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, "
                                      "peri_ord_date, resp_wkr, peri_ord_flag) values ('P1', '202501', "
                                      "'2025-01-01', 'W00', '0')")));
    QProcess station;
    startStation(station, settings(), "new", "W01");
    // the station has found no such catalogue and waits on the key the open transaction holds
    ASSERT_TRUE(stationWaits());
    // The commit settles the wait: the key now exists, and the station's insert fails as a
    // duplicate.
    ASSERT_TRUE(other->commitTrans());
    const QString out = runStation(station);
    EXPECT_EQ(out, QStringLiteral("%1:%2").arg(int(OrdCataSave::Exists)).arg(LIB_MsgShownText("EQK146")));
    // The row of the first workstation is untouched. The log is empty, because that row was
    // inserted directly and the station's attempt was rolled back.
    EXPECT_EQ(one("select resp_wkr from m_peri_ord_lst"), "W00");
    EXPECT_EQ(one("select count(*) from LOG_DETL"), "0");
}

TEST_F(OrdCataEditTest, ADeleteWaitsForAnotherWorkstationSendingTheCatalogueAndIsRefused)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    // Starts unsent and empty, a state in which deletion is allowed. A station that judged by what
    // it could see before the commit would delete the catalogue.
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202501"));
    auto other = openOtherSession();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->beginTrans());
    // the other workstation fills and sends the catalogue, holding its row
    ASSERT_TRUE(
        other->execute(QStringLiteral("update m_peri_ord_lst set peri_ord_flag='1' where publ_code='P1'")));
    ASSERT_TRUE(
        other->execute(QStringLiteral("insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, "
                                      "ord_flag) values ('P1', '202501', 'X-1', '1')")));
    QProcess station;
    startStation(station, settings(), "delete", "W01");
    // the station waits on the catalogue row before it reads the send state and the count
    ASSERT_TRUE(stationWaits());
    // Only now do flag "1" and the item become visible to the station, and together they lead to
    // the refusal.
    ASSERT_TRUE(other->commitTrans());
    const QString out = runStation(station);
    EXPECT_EQ(out,
        QStringLiteral("%1:%2")
            .arg(int(OrdCataDelete::Refused))
            .arg(LIB_MsgShownText(QStringLiteral("E已经发订，且不为空，不可删除！"))));
    // The catalogue row and the one item row; this item was inserted without any further lines.
    EXPECT_EQ(lineRows(QStringLiteral("P1"), QStringLiteral("202501")), 2);
}
