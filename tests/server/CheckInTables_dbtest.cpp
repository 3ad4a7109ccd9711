// The check-in tables of an order line: the settings row per subscriber under its named
// key with no defaults, the copies refused without their expected issue, and a re-keyed
// catalogue taking its check-in rows along.
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "server/Catalog.h"
#include "server/Server.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace checkintables {

// Helpers shared by the tests below, which run their SQL on the fixture's database. A statement
// expected to fail is sent through LIB_DB_Execute directly, since exec treats a failure as an
// error of the test.
class CheckInTables : public DbTest
{
protected:
    // Returns the columns of a single row joined by "|", for example "P2|202403". Any other number
    // of rows gives "rows: n", so a comparison with the expected text also checks that exactly one
    // row was found. It returns a value, so it has to use EXPECT: an ASSERT may only leave a void
    // function.
    static QString one(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << g_strErrDesc.toStdString();
        QStringList cols;
        for (int c = 0; c < r.colCount; ++c)
            cols << r.text(c, 0);
        return r.rowCount == 1 ? cols.join(u'|') : QStringLiteral("rows: %1").arg(r.rowCount);
    }
    // A failed ASSERT leaves this helper only; the test that called it goes on and records the
    // failure.
    static void exec(const QString &sql)
    {
        ASSERT_EQ(LIB_DB_Execute(sql), 0) << sql.toStdString() << g_strErrDesc.toStdString();
    }

    // The ten columns sending names for a number without an earlier year.
    static QString firstSettings(const QString &publ, const QString &year, const QString &location)
    {
        // The dates and flags are the same for every row, so rows differ only in publication, year
        // batch and subscriber. The three values go in with one arg call, so a "%" inside one of
        // them is not taken for a place marker.
        return QStringLiteral(
            "INSERT INTO m_peri_chk_cfg (publ_code, peri_ord_year, asord_no, location, begin_date, "
            "end_date, auto_update_loca, bind_ysno, bind_copy_qty, finish_flag) VALUES ('%1', "
            "'%2', '1-1', '%3', '2024-01-01', '2024-12-31', '1', '1', 2, '0')")
            .arg(publ, year, location);
    }
};

TEST_F(CheckInTables, SettingsRowsAreOnePerSubscriberAndTakeNoDefaults)
{
    exec(firstSettings("P1", "202401", "L1"));
    // every column the ten-column insert leaves out stays empty
    EXPECT_EQ(one("SELECT coalesce(beg_vol,'-'), coalesce(beg_issue,'-'), coalesce(beg_total_issue,'-'), "
                  "coalesce(pres_copy_qty,-1), coalesce(exch_copy_qty,-1), coalesce(issue_keep_qty,-1), "
                  "coalesce(color,'-'), coalesce(frame,'-'), coalesce(issue_continue,'-'), "
                  "coalesce(vol_beg_issue,'-') FROM m_peri_chk_cfg"),
        "-|-|-|-1|-1|-1|-|-|-|-");
    EXPECT_EQ(one("SELECT begin_date, end_date, auto_update_loca, bind_ysno, bind_copy_qty, finish_flag FROM "
                  "m_peri_chk_cfg"),
        "2024-01-01|2024-12-31|1|1|2|0");

    // a second row of the same line and subscriber is refused by the key's name
    EXPECT_NE(LIB_DB_Execute(firstSettings("P1", "202401", "L1")), 0);
    // The error text is put into upper case because databases report names in different cases.
    EXPECT_TRUE(g_strErrDesc.toUpper().contains("PK_M_PERI_CHK_CFG")) << g_strErrDesc.toStdString();
    // Clears the expected error, so that a later failure does not report this one's text.
    LIB_ClearErrState();
    // another subscriber, year batch or distributor is another row
    exec(firstSettings("P1", "202401", "L2"));
    exec(firstSettings("P1", "202501", "L1"));
    exec(firstSettings("P2", "202401", "L1"));
    // The first row and the three added after the refusal make 4; the refused row left nothing
    // behind.
    EXPECT_EQ(one("SELECT count(*) FROM m_peri_chk_cfg"), "4");
}

TEST_F(CheckInTables, ACopyNeedsItsExpectedIssue)
{
    // No issue with this peri_id exists yet, so the foreign key refuses the copy.
    EXPECT_NE(
        LIB_DB_Execute("INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat) VALUES "
                       "('0000000001', 'L1', 'D1', 1, '0')"),
        0);
    EXPECT_TRUE(g_strErrDesc.toUpper().contains("M_PERI_ITEM_REF_CHK_VOL")) << g_strErrDesc.toStdString();
    LIB_ClearErrState();
    // Once the issue is there, the very same insert of a copy goes through.
    exec("INSERT INTO m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, cover_issue_total, "
         "peri_no) "
         "VALUES ('0000000001', 'P1', '202401', '1-1', '157', 1)");
    exec("INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat) VALUES "
         "('0000000001', 'L1', 'D1', 1, '0')");
    // Repeating the insert now fails on the primary key instead, because issue, subscriber, place
    // and copy number are all the same.
    EXPECT_NE(
        LIB_DB_Execute("INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat) VALUES "
                       "('0000000001', 'L1', 'D1', 1, '0')"),
        0);
    EXPECT_TRUE(g_strErrDesc.toUpper().contains("PK_M_PERI_ITEM")) << g_strErrDesc.toStdString();
    LIB_ClearErrState();
    // the expected issue is not removed while a copy refers to it
    EXPECT_NE(LIB_DB_Execute("DELETE FROM m_peri_chk_vol"), 0);
    LIB_ClearErrState();
}

TEST_F(CheckInTables, ARekeyedCatalogueTakesItsCheckInRowsAlong)
{
    exec("INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) "
         "VALUES "
         "('P1', '202401', '2024-01-05', 'T001', '1')");
    exec(firstSettings("P1", "202401", "L1"));
    exec(firstSettings("P1", "202402", "L1")); // another catalogue stays
    exec("INSERT INTO m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, cover_issue_total, "
         "peri_no) "
         "VALUES ('0000000001', 'P1', '202401', '1-1', '157', 1)");
    exec("INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat) VALUES "
         "('0000000001', 'L1', 'D1', 1, '0')");
    // Moves the catalogue from P1 / 202401 to P2 / 202403. The settings and the issues carry these
    // two values themselves and must follow, or they would be left under a catalogue that is gone.
    ASSERT_EQ(LIB_DB_CallProc("update_m_whole_ordlst 'P1','202401','P2','202403','2024-02-01','T001','0'"), 0)
        << g_strErrDesc.toStdString();
    // The filter leaves out the 202402 row, so exactly one row has to remain for the text to
    // match.
    EXPECT_EQ(one("SELECT publ_code, peri_ord_year FROM m_peri_chk_cfg WHERE peri_ord_year<>'202402'"),
        "P2|202403");
    EXPECT_EQ(
        one("SELECT publ_code, peri_ord_year FROM m_peri_chk_cfg WHERE peri_ord_year='202402'"), "P1|202402");
    EXPECT_EQ(one("SELECT publ_code, peri_ord_year FROM m_peri_chk_vol"), "P2|202403");
    // A copy refers to its issue by peri_id, which the new key does not touch, so it is still
    // there afterwards.
    EXPECT_EQ(one("SELECT count(*) FROM m_peri_item"), "1");
}

TEST_F(CheckInTables, TheCheckInWindowsReadsHaveTheirIndexes)
{
    const char *const names[] = { "idx_m_peri_chk_vol_peri_no", "idx_m_peri_ord_dist_label",
        "idx_indi_acct_marc_rec_no", "indi_barcode_idx" };
    for (const char *name : names) {
        // PostgreSQL and SQLite list their indexes in different system tables. Names are compared
        // in lower case, and a count of 1 means the index exists.
        const QString sql = onPostgres()
            ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE lower(indexname)='%1'")
                  .arg(QLatin1String(name))
            : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND lower(name)='%1'")
                  .arg(QLatin1String(name));
        EXPECT_EQ(one(sql), "1") << name;
    }
    // a holding's barcode is its own: a second copy under it is refused by the index's name
    exec("INSERT INTO indi_acct (prop_no, marc_rec_no, bar_code, year, vol_peri) VALUES ('P1', '0000000001', "
         "'B1', "
         "'2024', '1')");
    EXPECT_NE(LIB_DB_Execute(
                  "INSERT INTO indi_acct (prop_no, marc_rec_no, bar_code) VALUES ('P2', '0000000001', 'B1')"),
        0);
    EXPECT_TRUE(g_strErrDesc.toUpper().contains("INDI_BARCODE_IDX")) << g_strErrDesc.toStdString();
    LIB_ClearErrState();
}

// The stored count of copies per issue and subscriber, as "peri_id/location=n ..." in key
// order, beside the same count taken from the copies themselves.
struct CopyCounts
{
    QString stored, counted;
};

// Expects the issue, the subscriber and the count in that order and joins the rows with blanks, as
// in "0000000001/L1=2 0000000001/L2=1". Values are trimmed, so that padding in a fixed-width
// column does not matter. An empty table gives an empty text, and a failed query gives the error,
// which matches no expected count.
static QString countsText(platform::Database &db, const QString &sql)
{
    const auto rs = db.openResultSet(sql);
    if (!rs)
        return QStringLiteral("error: ") + db.lastError();
    QStringList parts;
    for (int r = 0; r < rs->rowCount(); ++r)
        parts << rs->value(0, r).toString().trimmed() + u'/' + rs->value(1, r).toString().trimmed() + u'='
                + rs->value(2, r).toString();
    return parts.join(u' ');
}

// Both queries use the same order, so the two texts can be compared directly. The grouped count
// has no row for a pair without copies; the stored table must therefore drop a pair whose count
// falls to zero, since a row with 0 would make the texts differ.
static CopyCounts copyCounts(platform::Database &db)
{
    return { countsText(
                 db, "SELECT peri_id, location, item_qty FROM m_peri_item_qty ORDER BY peri_id, location"),
        countsText(db,
            "SELECT peri_id, location, count(*) FROM m_peri_item GROUP BY peri_id, location ORDER BY "
            "peri_id, "
            "location") };
}

// Adds the issues that the copies refer to; without them the foreign key would refuse each copy.
// The number is padded to ten digits, so i = 3 gives peri_id "0000000003" and peri_no 3.
static void addIssues(int count)
{
    for (int i = 1; i <= count; ++i)
        ASSERT_EQ(
            LIB_DB_Execute(QStringLiteral("INSERT INTO m_peri_chk_vol (peri_id, publ_code, peri_ord_year, "
                                          "asord_no, peri_no) VALUES ('%1', 'P1', '202401', '1-1', %2)")
                               .arg(i, 10, 10, QLatin1Char('0'))
                               .arg(i)),
            0)
            << g_strErrDesc.toStdString();
}

TEST_F(CheckInTables, TheCopyCountOfAnIssueAndSubscriberFollowsEveryChangeOfItsCopies)
{
    addIssues(3);
    // The steps build on one another, so their order matters: each expected text is the state
    // after all statements up to that one. The second step, for example, adds one copy to the pair
    // 1/L1, which already has one, and opens 1/L2 with one and 2/L1 with two.
    const struct
    {
        const char *what, *sql, *counts;
    } steps[] = {
        { "one copy",
            "INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat) VALUES "
            "('0000000001', 'L1', 'D1', 1, '0')",
            "0000000001/L1=1" },
        { "several pairs in one statement",
            "INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat) VALUES "
            "('0000000001', 'L1', 'D2', 1, '0'), ('0000000001', 'L2', 'D1', 1, '0'), "
            "('0000000002', 'L1', 'D1', 1, '0'), ('0000000002', 'L1', 'D1', 2, '0')",
            "0000000001/L1=2 0000000001/L2=1 0000000002/L1=2" },
        { "a state or place changed, the count stays",
            "UPDATE m_peri_item SET item_stat='1', dis_location='D9' WHERE peri_id='0000000002'",
            "0000000001/L1=2 0000000001/L2=1 0000000002/L1=2" },
        { "one copy of two removed", "DELETE FROM m_peri_item WHERE peri_id='0000000002' AND item_no=2",
            "0000000001/L1=2 0000000001/L2=1 0000000002/L1=1" },
        { "a copy moved to another subscriber",
            "UPDATE m_peri_item SET location='L2' WHERE peri_id='0000000001' AND dis_location='D2'",
            "0000000001/L1=1 0000000001/L2=2 0000000002/L1=1" },
        { "a copy moved to another issue",
            "UPDATE m_peri_item SET peri_id='0000000003' WHERE peri_id='0000000002'",
            "0000000001/L1=1 0000000001/L2=2 0000000003/L1=1" },
        { "a statement changing nothing", "DELETE FROM m_peri_item WHERE peri_id='0000000002'",
            "0000000001/L1=1 0000000001/L2=2 0000000003/L1=1" },
        { "the last copies of pairs removed in one statement",
            "DELETE FROM m_peri_item WHERE location='L2' OR peri_id='0000000003'", "0000000001/L1=1" },
        { "every copy removed", "DELETE FROM m_peri_item", "" },
    };
    for (const auto &step : steps) {
        // Stops at the first statement that fails, because the counts of later steps would be
        // wrong as a consequence.
        ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(step.sql)), 0)
            << step.what << ": " << g_strErrDesc.toStdString();
        const CopyCounts c = copyCounts(*g_objOraDB);
        // The fixed text shows that the count is the right one; the comparison with the counted
        // copies shows that the stored table agrees with the rows. Two queries failing in the same
        // way would pass the second check but not the first.
        EXPECT_EQ(c.stored.toStdString(), step.counts) << step.what;
        EXPECT_EQ(c.stored, c.counted) << step.what;
    }
}

TEST_F(CheckInTables, ARolledBackCopyLeavesTheCountAsItWas)
{
    addIssues(1);
    exec("INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat) VALUES "
         "('0000000001', 'L1', 'D1', 1, '0')");
    // Inside the transaction the count goes from 1 to 2 with the new copy and back to 1 with the
    // delete.
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    exec("INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat) VALUES "
         "('0000000001', 'L1', 'D1', 2, '0')");
    exec("DELETE FROM m_peri_item WHERE item_no=1");
    // a copy refused by its key changes no count either
    EXPECT_NE(
        LIB_DB_Execute("INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat) VALUES "
                       "('0000000001', 'L2', 'D1', 1, '0'), ('0000000001', 'L1', 'D1', 2, '0')"),
        0);
    LIB_ClearErrState();
    // Read before the rollback: the transaction must still be usable after the refused statement
    // and show its own changes.
    EXPECT_EQ(copyCounts(*g_objOraDB).stored, "0000000001/L1=1");
    LIB_DB_Rollback();
    // The rollback brings copy 1 back and removes copy 2. The stored text is the same as before
    // it, so the comparison with the counted copies is what ties it to the rows now there.
    const CopyCounts c = copyCounts(*g_objOraDB);
    EXPECT_EQ(c.stored, "0000000001/L1=1");
    EXPECT_EQ(c.stored, c.counted);
}

// A database whose copies were checked in before the counts existed starts with their counts.
TEST_F(CheckInTables, AnUpgradeCountsTheCopiesAlreadyCheckedIn)
{
    // A database of its own, since the fixture's already has the counts.
    platform::Database db;
    ASSERT_TRUE(db.open(emptyDatabase())) << db.lastError().toStdString();
    server::attach(db);
    constexpr int kBeforeCounts = 9003;
    // Upgrades only up to the given schema number, which stops before the counts are introduced.
    // The copies below are then stored with nothing counting them.
    ASSERT_TRUE(server::upgradeSchema(db, kBeforeCounts)) << db.lastError().toStdString();
    ASSERT_TRUE(db.execute(
        "INSERT INTO m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, peri_no) "
        "VALUES ('0000000001', 'P1', '202401', '1-1', 1), ('0000000002', 'P1', '202401', '1-1', 2)"))
        << db.lastError().toStdString();
    ASSERT_TRUE(
        db.execute("INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat) VALUES "
                   "('0000000001', 'L1', 'D1', 1, '0'), ('0000000001', 'L1', 'D2', 1, '1'), "
                   "('0000000002', 'L2', 'D1', 1, '0')"))
        << db.lastError().toStdString();
    // Without a number the upgrade runs to the end, and on the way it has to fill the counts from
    // the copies already stored.
    ASSERT_TRUE(server::upgradeSchema(db)) << db.lastError().toStdString();
    CopyCounts c = copyCounts(db);
    // Issue 1 has two copies for L1, in places D1 and D2, and issue 2 has one for L2.
    EXPECT_EQ(c.stored, "0000000001/L1=2 0000000002/L2=1");
    // and the triggers count from there on
    ASSERT_TRUE(db.execute("DELETE FROM m_peri_item WHERE dis_location='D2'"))
        << db.lastError().toStdString();
    c = copyCounts(db);
    // Only one of the two copies was in D2, so the first pair falls from 2 to 1 and the other pair
    // stays.
    EXPECT_EQ(c.stored, "0000000001/L1=1 0000000002/L2=1");
    EXPECT_EQ(c.stored, c.counted);
}

} // namespace checkintables
