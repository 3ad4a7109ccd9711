// The fund-account procedures as the windows call them: arguments in their order (fund
// source first for sub-accounts and receipts, location first for settlements and fund
// lines), amounts to the cent, the refusals by key, a sub-account kept while anything names
// it, the marks a settlement leaves on exactly the fund lines it charges, and a database of
// an older program given the new columns.
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "server/Server.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace locationfundprocs {

// Each test sends procedure text to the database and then reads the tables back with plain SQL,
// flattened into one string so that one comparison covers values, row order and stray rows. The
// base fixture supplies two fund sources and the helpers for calls expected to succeed or be
// refused. A derived fixture adds order catalogues for the marking tests, and the migration test
// builds a database of its own. Failures are reported through shared error state, so a test that
// expects a refusal reads the number and text first and clears them before going on.
class LocationFundProcedures : public DbTest
{
protected:
    // The base set-up comes first because the inserts run on the connection it prepares. The code
    // fills both %1 places, so F1 is stored with the name 经费F1.
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char *fund : { "F1", "F2" })
            ASSERT_EQ(
                LIB_DB_Execute(QStringLiteral("insert into fund_src_code (fund_src_code, fund_src_name) "
                                              "values ('%1', '经费%1')")
                                   .arg(QLatin1String(fund))),
                0)
                << g_strErrDesc.toStdString();
    }
    // Columns are joined by | and rows by ;, so two rows read as "F1|0;F9|1" and an empty result
    // as "". A failed select is recorded but does not stop the test. Queries that can return
    // several rows need an ORDER BY, and a column that may be NULL needs coalesce to show as such.
    static QString rows(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        QStringList out;
        for (int row = 0; row < r.rowCount; ++row) {
            QStringList cols;
            // The column index comes first and the row index second.
            for (int c = 0; c < r.colCount; ++c)
                cols << r.text(c, row);
            out << cols.join(u'|');
        }
        return out.join(u';');
    }
    // The assertion leaves only this helper, not the test that called it: after a failed call the
    // test goes on and later comparisons may fail as well.
    static void call(const QString &text)
    {
        ASSERT_EQ(LIB_DB_CallProc(text), 0) << text.toStdString() << ": " << g_strErrDesc.toStdString();
    }
    // The error number is taken before the state is cleared, so the next call starts without this
    // refusal. A caller that also needs the error text must make the call itself, as the
    // duplicate-key test does.
    static int refused(const QString &text)
    {
        EXPECT_EQ(LIB_DB_CallProc(text), -1) << text.toStdString();
        const int no = int(LIB_DB_GetOraErrNo());
        LIB_ClearErrState();
        return no;
    }
    // Reads the sub-account of L1 only. A missing row gives an empty string, which differs from a
    // zero balance such as "0|0|W01".
    static QString account(const char *fund = "F1")
    {
        return rows(QStringLiteral("select bala_amt, use_flag, coalesce(resp_wkr,'null') from sub_acct "
                                   "where location='L1' and fund_src_code='%1'")
                        .arg(QLatin1String(fund)));
    }
};

// update01 replaces the balance, flag and clerk, and a NULL argument keeps the stored value;
// update02 adds a signed amount to the balance and touches nothing else.
TEST_F(LocationFundProcedures, SubAccountCallsActOnTheirColumnsAndLeaveNullArgumentsAlone)
{
    struct Case
    {
        const char *call;
        const char *account; // bala_amt|use_flag|resp_wkr of L1/F1 afterwards
    };
    // The cases build on each other, so their order matters: 250.5 less 20 gives 230.5, and less
    // 300.75 gives -70.25, which shows that a balance may go below zero. The last case sets the
    // balance afresh, with 12.344 stored as 12.34.
    const Case cases[] = {
        { "insert_sub_acct 'F1','L1',0,'0','W01'", "0|0|W01" },
        { "update01_sub_acct 'F1','L1',NULL,'1',NULL", "0|1|W01" },
        { "update01_sub_acct 'F1','L1',250.5,NULL,'W02'", "250.5|1|W02" },
        { "update01_sub_acct 'F1','L1',NULL,'0',NULL", "250.5|0|W02" },
        { "update02_sub_acct 'F1','L1',-20", "230.5|0|W02" },
        { "update02_sub_acct 'F1','L1',-300.75", "-70.25|0|W02" },
        { "update01_sub_acct 'F1','L1',12.344,NULL,NULL", "12.34|0|W02" },
    };
    call("insert_sub_acct 'F2','L1',0,'0','W09'");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        call(QString::fromUtf8(c.call));
        EXPECT_EQ(account(), QString::fromUtf8(c.account));
    }
    EXPECT_EQ(account("F2"), "0|0|W09"); // the other sub-account of the subscriber untouched
}

// Binary fractions cannot hold 0.01 or 0.1 exactly, so repeated adding in floating point would
// drift. The sums have to come out exact after every small step.
TEST_F(LocationFundProcedures, BalancesAddUpToTheCentOnTheServer)
{
    call("insert_sub_acct 'F1','L1',0,'0','W01'");
    for (int i = 0; i < 1000; ++i) {
        // The amount goes in as a double value here, not as a literal within call text, so this
        // path is held to the cent too.
        QVector<QVariant> args { QStringLiteral("F1"), QStringLiteral("L1"), 0.01 };
        ASSERT_EQ(LIB_DB_CallProcValues(QStringLiteral("update02_sub_acct"), args), 0)
            << g_strErrDesc.toStdString();
    }
    // The comparison is made in SQL because text read back could hide a tiny remainder; a balance
    // a fraction off 10 would give a count of 0.
    EXPECT_EQ(rows("select count(*) from sub_acct where bala_amt = 10"), "1") << account().toStdString();
    for (int i = 0; i < 3; ++i)
        call("update02_sub_acct 'F1','L1',0.1");
    EXPECT_EQ(rows("select count(*) from sub_acct where bala_amt = 10.3"), "1") << account().toStdString();
}

// The second inserts carry another clerk, and two of them other amounts, so the reads at the end
// would show if a refused call had overwritten the first row.
TEST_F(LocationFundProcedures, ASecondRowUnderOneKeyIsRefusedAsADuplicate)
{
    call("insert_sub_acct 'F1','L1',0,'0','W01'");
    call("insert_loca_acct_in 'F1','L1','2024-03-01',50,'到款','W01'");
    call("insert_location_fund_bala 'L1','F1','2024-03-31',0,0,0,0,'1','W01'");
    struct Case
    {
        const char *call;
        const char *key;
    };
    const Case cases[] = {
        { "insert_sub_acct 'F1','L1',0,'0','W02'", "PK_SUB_ACCT" },
        { "insert_loca_acct_in 'F1','L1','2024-03-01',10,'','W02'", "PK_LOCA_ACCT_IN" },
        { "insert_location_fund_bala 'L1','F1','2024-03-31',5,0,0,5,'1','W02'", "PK_LOCATION_FUND_BALA" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        // Called directly because refused() would clear the error state before the key name in the
        // text could be checked.
        ASSERT_EQ(LIB_DB_CallProc(QString::fromUtf8(c.call)), -1);
        // Number 1 is Oracle's unique constraint violation, and together with the error text it
        // selects the message ECM010.
        EXPECT_EQ(LIB_DB_GetOraErrNo(), 1);
        EXPECT_TRUE(g_strErrDesc.toUpper().contains(QLatin1String(c.key))) << g_strErrDesc.toStdString();
        EXPECT_EQ(LIB_DbErrorMessage(1, g_strErrDesc), "ECM010");
        LIB_ClearErrState();
    }
    EXPECT_EQ(account(), "0|0|W01");
    EXPECT_EQ(rows("select rece_amt, remark, resp_wkr from loca_acct_in"), "50|到款|W01");
    EXPECT_EQ(rows("select now_balance, resp_wkr from location_fund_bala"), "0|W01");
    // a books settlement of the same day is a row of its own
    call("insert_location_fund_bala 'L1','F1','2024-03-31',0,0,7,0,'0','B01'");
}

// Each round creates L1/F1, adds one row that names it and expects the delete to fail. A
// settlement blocks it whether its flag is '1' or '0'.
TEST_F(LocationFundProcedures, ASubAccountStaysWhileAnyRowNamesIt)
{
    struct Case
    {
        const char *what;
        const char *rowSql; // a row that names L1/F1; empty: none
        const char *referring; // the name the refusal gives
    };
    const Case cases[] = {
        { "a receipt",
            "insert into loca_acct_in (location, fund_src_code, rece_date, rece_amt) "
            "values ('L1','F1','2024-01-05',10)",
            "LOCA_ACCT_IN_REF_SUB_ACCT" },
        { "a serials settlement",
            "insert into location_fund_bala (location, fund_src_code, bala_date, peri_book_flag) "
            "values ('L1','F1','2024-01-31','1')",
            "LOCATION_FUND_BALA_REF_SUB_ACCT" },
        { "a books settlement",
            "insert into location_fund_bala (location, fund_src_code, bala_date, peri_book_flag) "
            "values ('L1','F1','2024-01-31','0')",
            "LOCATION_FUND_BALA_REF_SUB_ACCT" },
        { "an order fund line",
            "insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, fund_src_code, "
            "sub_qty) values ('P1','202401','A-1','L1','F1',1)",
            "M_PERI_SUB_FUND_OUT_REF_SUB_ACCT" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        call("insert_sub_acct 'F1','L1',0,'0','W01'");
        // rows of another sub-account of the same subscriber or fund source do not count
        call("insert_sub_acct 'F2','L1',0,'0','W01'");
        // The neighbours share either the location or the fund source with L1/F1. Deleting both
        // later succeeds, which proves that a reference counts only when both columns match.
        call("insert_sub_acct 'F1','L2',0,'0','W01'");
        ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(c.rowSql)), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(LIB_DB_CallProc("delete01_sub_acct 'F1','L1'"), -1);
        // 2292 is Oracle's number for a parent row that still has child rows.
        EXPECT_EQ(LIB_DB_GetOraErrNo(), 2292);
        EXPECT_TRUE(g_strErrDesc.contains(QLatin1String(c.referring))) << g_strErrDesc.toStdString();
        LIB_ClearErrState();
        EXPECT_EQ(account(), "0|0|W01");
        call("delete01_sub_acct 'F2','L1'");
        call("delete01_sub_acct 'F1','L2'");
        EXPECT_EQ(rows("select count(*) from sub_acct"), "1");
        // The next round inserts L1/F1 again and would meet a duplicate key if this one were left.
        // The sub-accounts go last, after the rows that name them.
        for (const char *table : { "loca_acct_in", "location_fund_bala", "m_peri_sub_fund_out", "sub_acct" })
            ASSERT_EQ(LIB_DB_Execute(QStringLiteral("delete from %1").arg(QLatin1String(table))), 0);
    }
    // With no row naming it, the same delete goes through.
    call("insert_sub_acct 'F1','L1',0,'0','W01'");
    call("delete01_sub_acct 'F1','L1'");
    EXPECT_EQ(rows("select count(*) from sub_acct"), "0");
}

// The receipts overlap on purpose: two share the sub-account and two share the date, so an update
// or delete that ignored either part of the key would change a second row.
TEST_F(LocationFundProcedures, ReceiptCallsAddressAReceiptBySubAccountAndDate)
{
    call("insert_sub_acct 'F1','L1',0,'0','W01'");
    call("insert_sub_acct 'F2','L1',0,'0','W01'");
    call("insert_loca_acct_in 'F1','L1','2024-03-01',50.255,'第一笔','W01'");
    call("insert_loca_acct_in 'F1','L1','2024-03-02',20,'','W01'");
    call("insert_loca_acct_in 'F2','L1','2024-03-01',30,'','W01'");
    // The update replaces the amount instead of adding to it, so the row reads 80 afterwards, with
    // the new remark and clerk.
    call("update01_loca_acct_in 'F1','L1','2024-03-01',80,'改过','W02'");
    // An empty remark is stored as NULL, which coalesce turns into the word null.
    const QString all = "select fund_src_code, rece_date, rece_amt, coalesce(remark,'null'), resp_wkr "
                        "from loca_acct_in order by fund_src_code, rece_date";
    EXPECT_EQ(rows(all), "F1|2024-03-01|80|改过|W02;F1|2024-03-02|20|null|W01;F2|2024-03-01|30|null|W01");
    call("delete01_loca_acct_in 'F1','L1','2024-03-01'");
    EXPECT_EQ(rows(all), "F1|2024-03-02|20|null|W01;F2|2024-03-01|30|null|W01");
    // a receipt needs its sub-account
    EXPECT_EQ(refused("insert_loca_acct_in 'F1','L9','2024-03-01',5,'','W01'"), 2291);
    // The sub-account exists, so only the amount can be at fault: 1722 is Oracle's invalid number
    // error.
    EXPECT_EQ(refused("insert_loca_acct_in 'F1','L1','2024-03-05','12x','','W01'"), 1722);
}

// The change is measured against the balance in the sub-account, not against the prior balance
// passed in: 170.5 less 200 gives -29.5, where 170.5 less 100 would give 70.5.
TEST_F(LocationFundProcedures, ASettlementRowHoldsItsFiguresAndTheChangeItMakesToTheBalance)
{
    call("insert_sub_acct 'F1','L1',0,'0','W01'");
    call("update01_sub_acct 'F1','L1',200,NULL,'W01'");
    // The four amounts are the new balance, the prior balance, what went out and what came in,
    // followed by the flag that marks a serials row.
    call("insert_location_fund_bala 'L1','F1','2024-03-31',170.5,100,59.5,130,'1','W03'");
    // the books module's rows change no balance of ours
    call("insert_location_fund_bala 'L1','F1','2024-03-31',0,0,12.5,0,'0','B01'");
    // F9 has no sub-account at L1. The settlement is still accepted, but with no balance to
    // compare against its change stays NULL.
    call("insert_location_fund_bala 'L1','F9','2024-03-31',1,0,0,1,'1','W03'");
    // The figure -999999 stands for NULL, so that a missing change cannot pass for a change of
    // zero.
    EXPECT_EQ(
        rows("select location, fund_src_code, bala_date, peri_book_flag, now_balance, prior_balance, "
             "now_out_amt, now_in_amt, resp_wkr, coalesce(bala_chg_amt, -999999) from location_fund_bala "
             "order by fund_src_code, peri_book_flag"),
        "L1|F1|2024-03-31|0|0|0|12.5|0|B01|-999999;"
        "L1|F1|2024-03-31|1|170.5|100|59.5|130|W03|-29.5;"
        "L1|F9|2024-03-31|1|1|0|0|1|W03|-999999");

    // removing the serials settlement leaves the books settlement of that day
    call("delete01_location_fund_bala 'L1','F1','2024-03-31'");
    // The delete takes no flag argument and removes only the row flagged '1' for that location,
    // fund source and day.
    EXPECT_EQ(rows("select fund_src_code, peri_book_flag from location_fund_bala order by fund_src_code"),
        "F1|0;F9|1");
}

// Two catalogues, one dated before and one after the settlement date; items in both with
// fund lines of every kind the marking must tell apart.
class FundLineMarks : public LocationFundProcedures
{
protected:
    void SetUp() override
    {
        LocationFundProcedures::SetUp();
        // P1 is dated before the March settlement, P2 after it, and P3 has no date. Within P1, A-1
        // is unmarked, A-2 has the order window's mark, A-3 belongs to an earlier settlement, and
        // A-4 has one line of another fund source and one of another location.
        const char *const statements[] = {
            "insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date) values "
            "('P1','202401','2024-01-10'),('P2','202401','2024-05-01'),('P3','202401',NULL)",
            "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, peri_total_price) values "
            "('P1','202401','A-1',10),('P1','202401','A-2',20),('P1','202401','A-3',30),"
            "('P1','202401','A-4',40),('P1','202401','A-5',50),('P2','202401','B-1',60),"
            "('P3','202401','C-1',70)",
            "insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location) values "
            "('P1','202401','A-1','L1'),('P1','202401','A-2','L1'),('P1','202401','A-3','L1'),"
            "('P1','202401','A-4','L1'),('P1','202401','A-4','L2'),('P2','202401','B-1','L1'),"
            "('P3','202401','C-1','L1')",
            // A-5 has no subscriber line of L1: the charges never count it
            "insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, fund_src_code, "
            "sub_qty, bala_flag) values "
            "('P1','202401','A-1','L1','F1',1,NULL),"
            "('P1','202401','A-2','L1','F1',1,'1'),"
            "('P1','202401','A-3','L1','F1',1,'20240131'),"
            "('P1','202401','A-4','L1','F2',1,NULL),"
            "('P1','202401','A-4','L2','F1',1,NULL),"
            "('P1','202401','A-5','L1','F1',1,NULL),"
            "('P2','202401','B-1','L1','F1',1,NULL),"
            "('P3','202401','C-1','L1','F1',1,NULL)",
        };
        for (const char *s : statements)
            ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(s)), 0) << s << ": " << g_strErrDesc.toStdString();
    }
    // No item has two fund lines at one location, so this ordering is complete and the string is
    // stable.
    static QString marks()
    {
        return rows("select asord_no || '/' || location || '/' || fund_src_code || '=' || "
                    "coalesce(bala_flag,'null') from m_peri_sub_fund_out order by asord_no, location");
    }
};

TEST_F(FundLineMarks, ASettlementMarksTheUnsettledLinesItChargesAndItsRollbackUnmarksThem)
{
    // Only A-1 and A-2 qualify, since NULL and '1' both count as unsettled. B-1 is dated after
    // 2024-03-31, and C-1 has no date to compare.
    call("update02_peri_sub_fund_out 'L1','F1','20240331','2024-03-31'");
    EXPECT_EQ(marks(),
        "A-1/L1/F1=20240331;A-2/L1/F1=20240331;A-3/L1/F1=20240131;A-4/L1/F2=null;A-4/L2/F1=null;"
        "A-5/L1/F1=null;B-1/L1/F1=null;C-1/L1/F1=null");

    // the order window's mark and NULL name no settlement
    call("update03_peri_sub_fund_out 'L1','F1','1'");
    call("update03_peri_sub_fund_out 'L1','F1',''");
    call("update03_peri_sub_fund_out 'L2','F1','20240331'");
    call("update03_peri_sub_fund_out 'L1','F2','20240331'");
    // Both marks must survive the four calls above, each of which differs from the settlement in
    // its mark, location or fund source.
    EXPECT_EQ(rows("select count(*) from m_peri_sub_fund_out where bala_flag='20240331'"), "2");

    // The rollback sets the mark to NULL and does not restore the earlier one: A-2 began with '1'
    // and ends unmarked.
    call("update03_peri_sub_fund_out 'L1','F1','20240331'");
    EXPECT_EQ(marks(),
        "A-1/L1/F1=null;A-2/L1/F1=null;A-3/L1/F1=20240131;A-4/L1/F2=null;A-4/L2/F1=null;"
        "A-5/L1/F1=null;B-1/L1/F1=null;C-1/L1/F1=null");

    // a catalogue dated on the settlement date is covered by it
    call("update02_peri_sub_fund_out 'L1','F1','20240501','2024-05-01'");
    // B-1 joins because its date equals the settlement date. A-1 and A-2 are charged again as the
    // rollback freed them, while A-3 keeps its January mark.
    EXPECT_EQ(rows("select asord_no from m_peri_sub_fund_out where bala_flag='20240501' order by asord_no"),
        "A-1;A-2;B-1");
}

// Derives from DbTest directly, as its test fills a separate database and has no use for the
// seeded fund sources.
class LocationFundMigration : public DbTest
{
};

// The schema is first built with the bound 23000, filled with rows, and then upgraded without a
// bound, so the later steps have to work on tables that already hold data.
TEST_F(LocationFundMigration, AnOlderDatabaseGetsTheBalancesAndRoomForASettlementsMark)
{
    platform::Database db;
    ASSERT_TRUE(db.open(emptyDatabase())) << db.lastError().toStdString();
    server::attach(db);
    ASSERT_TRUE(server::upgradeSchema(db, 23000)) << db.lastError().toStdString();
    // an older program made the mark one character wide
    if (onPostgres()) {
        ASSERT_TRUE(db.execute("ALTER TABLE m_peri_sub_fund_out ALTER COLUMN bala_flag TYPE varchar(1)"));
    }
    // The sub-account is inserted without a balance or a clerk, and the fund line carries the
    // one-character mark that fits the narrow column.
    for (const char *s : {
             "insert into fund_src_code (fund_src_code, fund_src_name) values ('F1','经费')",
             "insert into sub_acct (location, fund_src_code, use_flag) values ('L1','F1','1')",
             "insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, fund_src_code, "
             "sub_qty, bala_flag) values ('P1','202401','A-1','L1','F1',2,'1')",
         })
        ASSERT_TRUE(db.execute(QString::fromUtf8(s))) << s << ": " << db.lastError().toStdString();

    ASSERT_TRUE(server::upgradeSchema(db)) << db.lastError().toStdString();
    auto account = db.openResultSet("select bala_amt, use_flag, coalesce(resp_wkr,'null') from sub_acct");
    ASSERT_TRUE(account);
    ASSERT_EQ(account->rowCount(), 1);
    // The existing sub-account comes through the upgrade with a zero balance, its use flag kept
    // and no clerk.
    EXPECT_EQ(account->value(0, 0).toDouble(), 0.0);
    EXPECT_EQ(account->value(1, 0).toString(), "1");
    EXPECT_EQ(account->value(2, 0).toString(), "null");
    // The eight-character mark is the real check of the width: PostgreSQL would refuse it in a
    // column still one character wide.
    ASSERT_TRUE(db.execute("update m_peri_sub_fund_out set bala_flag='20240331'"))
        << db.lastError().toStdString();
    auto mark = db.openResultSet("select bala_flag from m_peri_sub_fund_out");
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->value(0, 0).toString(), "20240331");
}

} // namespace locationfundprocs
