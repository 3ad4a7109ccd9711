// Order items copied, carried, repriced and deleted straight in the order tables, with the
// state read where it is stored, and two workstations carrying the same number at once.
#include "OrderDbFixture.h"
#include "OrderLinesTestData.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "ordering/OrdRowOps.h"
#include "server/Catalog.h"
#include "support/DbFixture.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

using namespace ordertest;

// Runs the order item operations against real tables and judges them by what SQL finds there
// afterwards, not by what the calls claim. The fixture stores two P1 catalogues and one empty P2
// catalogue; most tests act from P1 202401 towards P2 202501 and compare row counts of the four
// order tables as one string. Failures are provoked with a conflicting row, a renamed table or a
// swapped stored procedure, so that the undoing of earlier steps can be seen. The last two tests
// form a pair: one starts the test program twice, and the other is what those processes run.
class OrdRowOpsTest : public OrderDbTest
{
protected:
    // The order matters: catalogues come before their items and items before their lines, and the
    // flags are reset last so that the reset reaches the items just added. Tests that need a sent
    // or renewed item set its flag themselves.
    void SetUp() override
    {
        OrderDbTest::SetUp();
        addFundSources();
        addCatalogue("P1", "202401");
        addCatalogue("P1", "202402", "1");
        addCatalogue("P2", "202501");
        // items 1-1 .. 1-3 unsent, renewal flags 0; 1-3 also stands in the sent catalogue
        addItems("P1", "202401", "1", 3, 1);
        // Lines go to the first two items only: 1-1 and 1-2 get two subscribers, which makes
        // "1/2/4/2" in rows(), while 1-3 stays "1/0/0/0". The 202402 items get one subscriber,
        // "1/1/2/1".
        addOrderLines("P1", "202401", "1", 2, 2);
        addItems("P1", "202402", "2", 2, 100);
        addOrderLines("P1", "202402", "2", 2, 1);
        // Has no where clause, so the items of both P1 catalogues start at '0' whatever the test
        // data put there.
        run("update m_peri_ord_detl set ord_flag='0', new_ord_flag='0'");
    }

    // Builds the four-part row key with an empty last part, for example "P1|202401|1-1|". The
    // record number is left out, so tests using this helper show that the operation works without
    // it.
    static OrdRowRef ref(const QString &publ, const QString &year, const QString &no)
    {
        return udtOrdRowRefOf(publ + u'|' + year + u'|' + no + u'|' + QString(), false);
    }
    static int count(const QString &table, const QString &publ, const QString &year, const QString &no)
    {
        // The four values are filled in by one arg() call, so a value that itself contained a
        // percent sign and a digit would not be substituted again.
        return one(QStringLiteral("select count(*) from %1 where publ_code='%2' and peri_ord_year='%3' and "
                                  "asord_no='%4'")
                       .arg(table, publ, year, no))
            .toInt();
    }
    // Item, subscribers, fund lines and places of a line key, as "i/s/f/p".
    static QString rows(const QString &publ, const QString &year, const QString &no)
    {
        // The table order fixes the meaning of each position, and the expected strings in the
        // tests depend on it. The item count has to stay first because the copy test reads just
        // that character.
        QStringList n;
        for (const char *t :
            { "m_peri_ord_detl", "m_sub_ord_lst", "m_peri_sub_fund_out", "m_peri_ord_dist_lst" })
            n << QString::number(count(QString::fromLatin1(t), publ, year, no));
        return n.join(u'/');
    }
    static double number(const QString &column, const QString &publ, const QString &year, const QString &no)
    {
        return one(
            QStringLiteral("select %1 from m_peri_ord_detl where publ_code='%2' and peri_ord_year='%3' and "
                           "asord_no='%4'")
                .arg(column, publ, year, no))
            .toDouble();
    }
    static QString item(const QString &column, const QString &publ, const QString &year, const QString &no)
    {
        // A null column reads as "-", which keeps it apart from an empty string and from '0' in
        // the comparisons.
        return one(QStringLiteral("select coalesce(%1, '-') from m_peri_ord_detl where publ_code='%2' and "
                                  "peri_ord_year='%3' and asord_no='%4'")
                       .arg(column, publ, year, no));
    }

    // Replaces a stored procedure for the life of the scope.
    struct ProcSwap
    {
        // A full copy of the catalogue entry, taken in the initialiser before the constructor body
        // replaces it. The name must already be registered, since the lookup result is
        // dereferenced at once.
        server::Procedure original;
        ProcSwap(const QString &name, server::ProcFn fn)
            : original(*server::Catalog::instance().findProcedure(name))
        {
            // The replacement is registered with the original's argument count, so that existing
            // calls still fit it.
            server::Catalog::instance().procedure(name, original.argCount, std::move(fn));
        }
        // The catalogue is one shared instance, so a replacement left in it would also serve the
        // tests that follow. Restoring in the destructor covers an early return from a failed
        // ASSERT as well.
        ~ProcSwap()
        {
            server::Catalog::instance().procedure(
                original.name, original.argCount, original.fn, original.oneStatement);
        }
    };
};

TEST_F(OrdRowOpsTest, ACopyTakesTheLinesTheTargetYearAndARenewalFlagFromASentCatalogue)
{
    // sourceState and sourceNew are written to the source item before the copy; expectNew and
    // expectRows are read from the target after it.
    struct Case
    {
        const char *name, *year, *no, *sourceState, *sourceNew;
        const char *expectNew, *expectRows;
    };
    // The renewal flag follows the catalogue, not the item's own state: 2-1 becomes a renewal
    // because 202402 is sent, while 1-3 has state 2 in the unsent 202401 and stays a new order.
    // The cases share one target catalogue, which works because no number occurs twice.
    const Case cases[] = {
        { "unsent catalogue keeps a new order", "202401", "1-1", "0", "0", "0", "1/2/4/2" },
        { "unsent catalogue keeps a renewal", "202401", "1-2", "0", "1", "1", "1/2/4/2" },
        { "sent catalogue makes a renewal", "202402", "2-1", "3", "0", "1", "1/1/2/1" },
        { "an item without lines copies alone", "202401", "1-3", "2", "0", "0", "1/0/0/0" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Matches by year and number without the distributor. The copies made by earlier cases lie
        // in 202501, so they are not touched.
        run(QStringLiteral(
            "update m_peri_ord_detl set ord_flag='%1', new_ord_flag='%2' where peri_ord_year='%3' "
            "and asord_no='%4'")
                .arg(c.sourceState, c.sourceNew, c.year, c.no));
        // The call gives 1 for a copied item and -1 for a failed one, unlike the price and
        // frequency updates, which give 0 on success.
        EXPECT_EQ(subCopyOrdDetl("P2", "202501", ref("P1", c.year, c.no)), 1);
        EXPECT_EQ(rows("P2", "202501", c.no), c.expectRows);
        EXPECT_EQ(item("ord_flag", "P2", "202501", c.no), "0") << "a copy is never sent";
        EXPECT_EQ(item("end_ord_flag", "P2", "202501", c.no), "0");
        EXPECT_EQ(item("new_ord_flag", "P2", "202501", c.no), c.expectNew);
        EXPECT_EQ(item("resp_wkr", "P2", "202501", c.no), "T001");
        // The copy points to the same record as its source instead of getting a record of its own.
        // Deleting one of the two must therefore leave the record alone, which the deletion test
        // checks.
        EXPECT_EQ(item("marc_rec_no", "P2", "202501", c.no), item("marc_rec_no", "P1", c.year, c.no));
        EXPECT_EQ(item("fmt_asord_no", "P2", "202501", c.no), c.no);
        EXPECT_EQ(rows("P1", c.year, c.no).left(1), "1") << "the source stays";
    }
    // the subscribers take the target's order year; copies, funds and places come along
    EXPECT_EQ(one("select count(*) from m_sub_ord_lst where publ_code='P2' and peri_region='2025'"), "5");
    // The five subscribers counted above are 2 of 1-1, 2 of 1-2, 1 of 2-1 and none of 1-3. This
    // second count shows that none kept the source's 2024.
    EXPECT_EQ(one("select count(*) from m_sub_ord_lst where publ_code='P2' and peri_region<>'2025'"), "0");
    EXPECT_EQ(one("select sub_peri_qty || '/' || chk_stat || '/' || remark from m_sub_ord_lst where "
                  "publ_code='P2' and asord_no='1-1' and location='L2'"),
        "3/1/订户2");
    const QString fundLine
        = "from m_peri_sub_fund_out where publ_code='P2' and asord_no='1-2' and location='L2' "
          "and fund_src_code='F1'";
    // The settlement mark is null because the copy went from year batch 202401 to 202501; quantity
    // and remark are taken as they were.
    EXPECT_EQ(one("select sub_qty || '/' || remark || '/' || coalesce(bala_flag, 'null') " + fundLine),
        "2/经费2/null");
    // Read apart from the text columns and compared as a number, so the way a database prints 20
    // or 20.00 does not matter.
    EXPECT_EQ(one("select sub_amt " + fundLine).toDouble(), 20);
    EXPECT_EQ(one("select dist_loca || '/' || dist_qty || '/' || label from m_peri_ord_dist_lst where "
                  "publ_code='P2' and asord_no='1-1' and location='L1'"),
        "D1/1/架1");
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
}

// A settlement charged the source's lines in their own year batch: a copy there (the
// workspace's paste into another distributor's catalogue) keeps the marks, a copy into
// another year batch is an order no settlement has charged.
TEST_F(OrdRowOpsTest, ACopyIntoAnotherYearIsUnsettledAndOneWithinItsYearKeepsTheMarks)
{
    // The fixture has P2 only for 202501. The same-year case needs a P2 catalogue for 202401 too,
    // so that distributor changes while the year batch does not.
    addCatalogue("P2", "202401");
    // Marks both fund lines of L1 with a settlement date and leaves L2 with the marks of the test
    // data, 1 and 0. The same-year copy must thus carry three different values, not one constant.
    run("update m_peri_sub_fund_out set bala_flag='20240131' where publ_code='P1' and peri_ord_year='202401' "
        "and asord_no='1-1' and location='L1'");
    struct Case
    {
        const char *year;
        const char *marks;
    };
    // The same source is copied twice. The targets differ in year, so the second copy does not
    // collide with the first.
    const Case cases[] = {
        { "202501", "L1/F1=null;L1/F2=null;L2/F1=null;L2/F2=null" },
        { "202401", "L1/F1=20240131;L1/F2=20240131;L2/F1=1;L2/F2=0" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        ASSERT_EQ(subCopyOrdDetl("P2", c.year, ref("P1", "202401", "1-1")), 1);
        DbResult r;
        // The coalesce makes a cleared mark visible as "null", and the ordering by location and
        // fund gives the joined string one possible form.
        ASSERT_EQ(LIB_DB_Select(QStringLiteral("select location || '/' || fund_src_code || '=' || "
                                               "coalesce(bala_flag, 'null') from m_peri_sub_fund_out where "
                                               "publ_code='P2' and peri_ord_year='%1' and asord_no='1-1' "
                                               "order by location, fund_src_code")
                                    .arg(QLatin1String(c.year)),
                      r),
            0);
        QStringList marks;
        for (int i = 0; i < r.rowCount; ++i)
            marks << r.text(0, i);
        EXPECT_EQ(marks.join(u';'), QString::fromLatin1(c.marks));
    }
}

TEST_F(OrdRowOpsTest, AFailingCopyWritesNothingOfTheItemAndIsReported)
{
    // a place row already under the target key: the last insert of the item fails
    run("insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, dist_loca, dist_qty) "
        "values ('P2', '202501', '1-1', 'L1', 'D1', 9)");
    EXPECT_EQ(subCopyOrdDetl("P2", "202501", ref("P1", "202401", "1-1")), -1);
    // The single place is the row planted above, and the item, subscriber and fund rows written
    // before the failing insert are gone again.
    EXPECT_EQ(rows("P2", "202501", "1-1"), "0/0/0/1");
    // The copy reports its failure itself, in one message box, and leaves no error pending. A
    // caller that showed the error again would report it twice.
    EXPECT_EQ(boxes->texts().size(), 1);
    EXPECT_FALSE(LIB_ErrorPending());
}

TEST_F(OrdRowOpsTest, TheNumberIsLookedUpInOneCatalogueOnly)
{
    struct Case
    {
        const char *publ, *year, *no;
        bool present;
    };
    // The last case passes the beginning of a stored number: "1-" must not find 1-1, 1-2 or 1-3,
    // so the comparison has to be exact.
    const Case cases[] = {
        { "P1", "202401", "1-2", true },
        { "P1", "202402", "1-2", false }, // another year batch of the same distributor
        { "P2", "202401", "1-2", false },
        { "P1", "202401", "1-", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(blnAsordInCatalogue(c.publ, c.year, c.no), c.present) << c.publ << c.year << c.no;
}

TEST_F(OrdRowOpsTest, PriceAndFrequencyChangeWithTheFundAmounts)
{
    // Gives one fund line a quantity of 3, so that an amount multiplied by the quantity can be
    // told from one merely set to the new total price.
    run("update m_peri_sub_fund_out set sub_qty=3 where asord_no='1-1' and location='L2' and "
        "fund_src_code='F1'");
    EXPECT_EQ(subUpdateOrdPrice("P1", "202401", "1-1", 10.5, 120), 0);
    EXPECT_EQ(number("peri_price", "P1", "202401", "1-1"), 10.5);
    EXPECT_EQ(number("peri_total_price", "P1", "202401", "1-1"), 120);
    EXPECT_EQ(one("select sub_amt from m_peri_sub_fund_out where asord_no='1-1' and location='L1' and "
                  "fund_src_code='F1'")
                  .toDouble(),
        120);
    // The amount is quantity times the yearly total, not the unit price: 3 x 120 = 360, where the
    // L1 line above got 120.
    EXPECT_EQ(one("select sub_amt from m_peri_sub_fund_out where asord_no='1-1' and location='L2' and "
                  "fund_src_code='F1'")
                  .toDouble(),
        360);
    EXPECT_EQ(one("select sub_amt from m_peri_sub_fund_out where asord_no='1-2' and location='L2' and "
                  "fund_src_code='F1'")
                  .toDouble(),
        20)
        << "another item keeps its amounts";
    EXPECT_EQ(subUpdateOrdFreq("P1", "202401", "1-2", "W"), 0);
    EXPECT_EQ(item("publ_freq", "P1", "202401", "1-2"), "W");
    EXPECT_EQ(item("publ_freq", "P1", "202401", "1-1"), "M");

    // the fund amounts fail: the prices stay as they were
    run("alter table m_peri_sub_fund_out rename to m_peri_sub_fund_out_gone");
    EXPECT_EQ(subUpdateOrdPrice("P1", "202401", "1-1", 1, 2), -1);
    run("alter table m_peri_sub_fund_out_gone rename to m_peri_sub_fund_out");
    EXPECT_EQ(number("peri_price", "P1", "202401", "1-1"), 10.5);
    EXPECT_EQ(boxes->texts().size(), 1);
}

TEST_F(OrdRowOpsTest, DeletionGoesByTheStoredStateAndKeepsARecordInUse)
{
    // 1-2 shares the record of 1-1 (as a copy does); 1-3 has a holding on its record
    run("update m_peri_ord_detl set marc_rec_no='0000000001' where asord_no='1-2'");
    run("insert into INDI_ACCT (PROP_NO, CALL_NO, MARC_REC_NO) values ('P000001', 'Z1', '0000000003')");
    // The cases run in order and build on each other. The three refusals leave 1-1 in place for
    // the fourth case to delete, and only then is 1-2 the last item on record 0000000001, so that
    // its deletion takes the record too.
    struct Case
    {
        const char *no, *marc, *state;
        bool withMarc;
        OrdDetlDelete result;
        const char *rowsAfter;
        bool recordAfter;
    };
    const Case cases[] = {
        { "1-1", "0000000001", "1", true, OrdDetlDelete::Sent, "1/2/4/2", true },
        { "1-1", "0000000001", "2", true, OrdDetlDelete::Sent, "1/2/4/2", true },
        { "1-1", "0000000001", "3", false, OrdDetlDelete::Sent, "1/2/4/2", true },
        // shared with 1-2: the record stays
        { "1-1", "0000000001", "0", true, OrdDetlDelete::Deleted, "0/0/0/0", true },
        // the last user of the record: it goes
        { "1-2", "0000000001", "0", true, OrdDetlDelete::Deleted, "0/0/0/0", false },
        // a holding still uses it
        { "1-3", "0000000003", "0", true, OrdDetlDelete::Deleted, "0/0/0/0", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.no) + " state " + c.state);
        // The state is written to the table and not handed to the deletion, which gets just the
        // key, the record and the record flag. A refusal can therefore come only from what is
        // stored.
        run(QStringLiteral(
            "update m_peri_ord_detl set ord_flag='%1' where peri_ord_year='202401' and asord_no='%2'")
                .arg(c.state, c.no));
        EXPECT_EQ(subDeleteOrdDetl("P1", "202401", c.no, c.marc, c.withMarc), c.result);
        EXPECT_EQ(rows("P1", "202401", c.no), c.rowsAfter);
        EXPECT_EQ(one(QStringLiteral("select count(*) from marc where marc_rec_no='%1'").arg(c.marc)),
            c.recordAfter ? "1" : "0");
    }
    EXPECT_TRUE(boxes->texts().isEmpty()) << "a refusal is the caller's to show";
    // One log entry for each of the three deletions; the three refusals log nothing.
    EXPECT_EQ(one("select count(*) from LOG_DETL where LOG_TYPE='50019'"), "3");
    EXPECT_EQ(one("select coalesce(DATA1,'-') || '/' || DATA2 || '/' || DATA3 from LOG_DETL where "
                  "LOG_TYPE='50019' and DATA3='1-3'"),
        "邮局发行/202401/1-3");
    // without its record flag an item's record stays even when nothing uses it any more
    EXPECT_EQ(subDeleteOrdDetl("P1", "202402", "2-1", "0000000100", false), OrdDetlDelete::Deleted);
    EXPECT_EQ(one("select count(*) from marc where marc_rec_no='0000000100'"), "1");
}

TEST_F(OrdRowOpsTest, AFailingRecordDeletionKeepsTheItem)
{
    // In this test 1-3 is the sole user of its record and no holding was added, so the deletion
    // gets as far as the procedure that removes the record, and that one fails.
    ProcSwap swap(QStringLiteral("BM_DeleteWholeMarc"),
        [](server::ProcContext &call) { return call.fail(20001, QStringLiteral("record locked")); });
    EXPECT_EQ(subDeleteOrdDetl("P1", "202401", "1-3", "0000000003", true), OrdDetlDelete::Failed);
    EXPECT_EQ(rows("P1", "202401", "1-3"), "1/0/0/0");
    EXPECT_EQ(one("select count(*) from LOG_DETL where LOG_TYPE='50019'"), "0");
    EXPECT_EQ(boxes->texts().size(), 1);
}

TEST_F(OrdRowOpsTest, ACarriedItemIsInOneCatalogueNeverInTwoOrNone)
{
    struct Case
    {
        const char *name, *no;
        bool removeSource;
        OrdCarry result;
        const char *source, *target;
    };
    // 1-2 is already in the target; 1-3 is sent; 1-9 is in neither
    addItems("P2", "202501", "1", 2, 500);
    // Leaves 1-2 as the one item in the target. It has no lines there, so "1/0/0/0" against the
    // source's "1/2/4/2" also shows that a present item is not filled up from the source.
    run("delete from m_peri_ord_detl where publ_code='P2' and asord_no='1-1'");
    run("update m_peri_ord_detl set ord_flag='1' where publ_code='P1' and asord_no='1-3'");
    // Apart from a successful move, every outcome must leave both sides as they were, even where
    // removal of the source was asked for. Present and Missing do not depend on that flag.
    const Case cases[] = {
        { "moved", "1-1", true, OrdCarry::Carried, "0/0/0/0", "1/2/4/2" },
        { "present in the target", "1-2", true, OrdCarry::Present, "1/2/4/2", "1/0/0/0" },
        { "present, copy only", "1-2", false, OrdCarry::Present, "1/2/4/2", "1/0/0/0" },
        { "a sent source stays", "1-3", true, OrdCarry::Sent, "1/0/0/0", "0/0/0/0" },
        { "a source never stored, moved", "1-9", true, OrdCarry::Missing, "0/0/0/0", "0/0/0/0" },
        { "a source never stored, copied", "1-9", false, OrdCarry::Missing, "0/0/0/0", "0/0/0/0" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(intCarryOrdRow("P2", "202501", ref("P1", "202401", c.no), c.removeSource), c.result);
        EXPECT_EQ(rows("P1", "202401", c.no), c.source);
        EXPECT_EQ(rows("P2", "202501", c.no), c.target);
    }
    // a sent item copied without its source deleted is a copy like any other
    EXPECT_EQ(intCarryOrdRow("P2", "202501", ref("P1", "202401", "1-3"), false), OrdCarry::Carried);
    EXPECT_EQ(item("ord_flag", "P2", "202501", "1-3"), "0");
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
}

TEST_F(OrdRowOpsTest, AFailingSourceDeletionLeavesTheItemOnlyInItsSource)
{
    {
        // The braces limit the swap to the failing carry, since the second half of the test needs
        // the real deletion. The failure comes after the copy, so the copy has to be taken back.
        ProcSwap swap(QStringLiteral("delete02_m_peri_ord_detl"),
            [](server::ProcContext &call) { return call.fail(20001, QStringLiteral("source locked")); });
        EXPECT_EQ(intCarryOrdRow("P2", "202501", ref("P1", "202401", "1-1"), true), OrdCarry::Failed);
    }
    EXPECT_EQ(rows("P1", "202401", "1-1"), "1/2/4/2");
    EXPECT_EQ(rows("P2", "202501", "1-1"), "0/0/0/0");
    EXPECT_EQ(boxes->texts().size(), 1);
    EXPECT_FALSE(LIB_ErrorPending());
    // inside a caller's transaction the carry is a savepoint: the caller's rollback undoes it
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    // The carry reports success while the outer transaction is still open, so its result is final
    // only once the caller commits.
    EXPECT_EQ(intCarryOrdRow("P2", "202501", ref("P1", "202401", "1-2"), true), OrdCarry::Carried);
    LIB_DB_Rollback();
    EXPECT_EQ(rows("P1", "202401", "1-2"), "1/2/4/2");
    EXPECT_EQ(rows("P2", "202501", "1-2"), "0/0/0/0");
}

TEST_F(OrdRowOpsTest, CarriedRowsReadBackInTheOrderGivenWithTheirDisplayValues)
{
    // The copies are made in the order 1-3, 1-1 and asked for in that order, against the order of
    // the numbers; 1-9 is not stored and is left out without an error.
    ASSERT_EQ(subCopyOrdDetl("P2", "202501", ref("P1", "202401", "1-3")), 1);
    ASSERT_EQ(subCopyOrdDetl("P2", "202501", ref("P1", "202401", "1-1")), 1);
    DbResult r;
    ASSERT_EQ(intReadCarriedRows("P2", "202501", { "1-3", "1-1", "1-9" }, r), 0);
    ASSERT_EQ(r.rowCount, 2);
    ASSERT_EQ(r.colCount, 18);
    // text() takes the column first and the row second. Column 3 holds the number, and column 17
    // the four-part row key, this time with the record number filled in.
    EXPECT_EQ(r.text(3, 0), "1-3");
    EXPECT_EQ(r.text(3, 1), "1-1");
    EXPECT_EQ(r.text(0, 1), "新订刊");
    EXPECT_EQ(r.text(1, 1), "中图公司");
    EXPECT_EQ(r.text(5, 1), "未发订");
    EXPECT_EQ(r.text(13, 0), "U") << "1-3 has no subscribers";
    EXPECT_EQ(r.text(13, 1), "");
    EXPECT_EQ(r.text(17, 1), "P2|202501|1-1|0000000001");

    // more numbers than one statement takes, in reverse order
    addItems("P2", "202601", "7", 1201, 2000);
    QStringList numbers;
    // Counting down differs from the order of insertion and from sorting by text, so the result
    // can match only if the rows are put back in the order asked for across several statements.
    for (int i = 1201; i >= 1; --i)
        numbers << QStringLiteral("7-%1").arg(i);
    ASSERT_EQ(intReadCarriedRows("P2", "202601", numbers, r), 0);
    ASSERT_EQ(r.rowCount, 1201);
    QStringList back;
    for (int i = 0; i < r.rowCount; ++i)
        back << r.text(3, i);
    EXPECT_EQ(back, numbers);
}

TEST_F(OrdRowOpsTest, TheFirstSelectedRowWhoseStoredItemIsSentIsNamed)
{
    run("update m_peri_ord_detl set ord_flag='2' where publ_code='P1' and asord_no='1-3'");
    // The rows and the keys are parallel lists. The last key part is a dummy "x" that matches no
    // record, so the lookup has to work from distributor, year and number.
    const QStringList keys { "P1|202401|1-1|x", "P1|202401|1-3|x", "P1|202401|gone|x" };
    EXPECT_EQ(intFirstSentRow({ 4, 7, 9 }, keys), 7);
    // Zero means that no row is sent. A key whose item is no longer stored counts as not sent
    // instead of stopping the search.
    EXPECT_EQ(intFirstSentRow({ 4, 9 }, { keys[0], keys[2] }), 0);
    EXPECT_EQ(intFirstSentRow({}, {}), 0);
}

// Run by TwoWorkstationsCarryingOneNumberMakeOneItem in processes of its own: carries the
// item 1-1 of P1 202401 into P2 202501 and prints the outcome.
TEST(OrdRowCarrier, DISABLED_CarryOneItem)
{
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    // The order functions work on the global connection, so it is pointed at this session for the
    // one call. It is put back before db closes the session at the end of the test.
    platform::Database *old = g_objOraDB;
    g_objOraDB = db.get();
    platform::MessageBoxAnswerer boxes;
    OrdRowRef r = udtOrdRowRefOf(QStringLiteral("P1|202401|1-1|0000000001"), false);
    // The source is kept, so the slower process still finds it and the outcome depends on the
    // target alone.
    const OrdCarry result = intCarryOrdRow(QStringLiteral("P2"), QStringLiteral("202501"), r, false);
    g_objOraDB = old;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    printf("CARRY:%d\n", int(result));
}

TEST_F(OrdRowOpsTest, TwoWorkstationsCarryingOneNumberMakeOneItem)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    exportSessionSettings(env, settings());
    env.remove("SERIALS_TEST_KIND");
    // Which process comes first is left to chance, so the race is run three times. Each round
    // clears P2 first, or both processes would just find the number of the round before.
    for (int round = 0; round < 3; ++round) {
        run("delete from m_peri_sub_fund_out where publ_code='P2'");
        run("delete from m_peri_ord_dist_lst where publ_code='P2'");
        run("delete from m_sub_ord_lst where publ_code='P2'");
        run("delete from m_peri_ord_detl where publ_code='P2'");
        QProcess carriers[2];
        // Both processes are started before either is waited for; waiting inside this loop would
        // make them run one after the other.
        for (QProcess &p : carriers) {
            p.setProcessEnvironment(env);
            p.start(QCoreApplication::applicationFilePath(),
                { "--gtest_also_run_disabled_tests", "--gtest_filter=OrdRowCarrier.DISABLED_CarryOneItem" });
        }
        QStringList outcomes;
        for (QProcess &p : carriers) {
            ASSERT_TRUE(p.waitForFinished(120000));
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
            const qsizetype at = out.indexOf("CARRY:");
            ASSERT_GE(at, 0) << out.toStdString();
            // Takes the one character after the six of "CARRY:", which is enough while the enum
            // values stay below 10.
            outcomes << out.mid(at + 6, 1);
        }
        // Either process may win, so the outcomes are sorted as text. The expected list names
        // Carried first and relies on its value being the smaller one.
        outcomes.sort();
        EXPECT_EQ(outcomes,
            (QStringList {
                QString::number(int(OrdCarry::Carried)), QString::number(int(OrdCarry::Present)) }))
            << "round " << round;
        EXPECT_EQ(rows("P2", "202501", "1-1"), "1/2/4/2");
    }
}

} // namespace
