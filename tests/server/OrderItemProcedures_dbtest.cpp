// The procedures that write an order item, called with the call texts the order list
// sends: the values take their columns' kinds, an empty text is NULL, and the removal of
// an order line takes its subscribers, fund lines and places with it and nothing else.
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace orderitemprocs {

// Calls the procedures by their call texts through LIB_DB_CallProc and reads the stored rows back
// as one line of text.
class OrderItemProcedures : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // F1 is the fund source that the fund lines in these tests name, so it is in place before
        // a test writes one.
        ASSERT_EQ(
            LIB_DB_Execute("insert into fund_src_code (fund_src_code, fund_src_name) values ('F1', 'f')"), 0)
            << g_strErrDesc.toStdString();
    }
    // Joins the columns of a single row with '|', so a whole row can be compared with one expected
    // text.
    static QString row(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        QStringList cols;
        for (int c = 0; c < r.colCount; ++c)
            cols << r.text(c, 0);
        // Two rows give "rows: 2" and none gives "rows: 0", which match no expected value here and
        // tell the reader what was found. A count query returns one row even for an empty table,
        // so it yields "0".
        return r.rowCount == 1 ? cols.join(u'|') : QStringLiteral("rows: %1").arg(r.rowCount);
    }
    // A whole item of the key under the number: line, subscriber, fund line, place.
    static void storeItem(const QString &no)
    {
        const QString q = "'" + no + "'";
        // The four calls share the code P1, the year 202401 and the item number, so two items
        // stored this way differ in the number alone. A failed assertion ends this helper but not
        // the test that called it.
        for (const QString &call : { "insert_m_peri_ord_detl 'P1','202401'," + q
                     + ",'001','01','0000000001','','0001',0,12.5,150,0,0,3,'',"
                       "'W07',0,'0','','M','K1',0,0,0,'','','0','','1'",
                 "insert_m_sub_ord_lst 'P1','202401'," + q + ",'L1','全年','3','1',''",
                 "insert_m_peri_sub_fund_out 'P1','202401'," + q + ",'L1','F1',3,30,'','1'",
                 "insert_m_peri_ord_dist_lst 'P1','202401','L1'," + q + ",'D1',3,'架'" })
            ASSERT_EQ(LIB_DB_CallProc(call), 0) << call.toStdString() << " " << g_strErrDesc.toStdString();
    }
};

TEST_F(OrderItemProcedures, EachInsertFillsItsColumnsInArgumentOrder)
{
    struct Case
    {
        const char *call;
        const char *select;
        const char *expected;
    };
    // The expected text follows the order of the select, so a value in the wrong column shows at
    // its place: 7.25, the thirteenth argument, must come back as fore_total_price. An empty text
    // is read back through coalesce as 'null', or as -1 for the quantity. The quantity '3' is sent
    // as text and selected plus one, giving 4. The rows of earlier cases stay in the tables, so
    // the select without a condition on m_sub_ord_lst has to come before the case that adds A-2,
    // which filters by its number.
    const Case cases[] = {
        { "insert_m_peri_ord_detl "
          "'P1','202401','A-1','001','01','0000000001','','0001',0,12.5,150,0,7.25,5,'',"
          "'W07',0,'1','it''s 备注','M','K1',0,0,0,'','','2','0000-0001','1'",
            "select publ_code, peri_ord_year, asord_no, carrier_code, get_mode_code, marc_rec_no, "
            "coalesce(book_size_code,'null'), money_code, days_of_items, peri_price, peri_total_price, "
            "fore_price, "
            "fore_total_price, peri_ord_qty, coalesce(pay_date,'null'), resp_wkr, ord_flag, new_ord_flag, "
            "remark, "
            "publ_freq, kind_no, qty_of_vol, days_of_aslack, bind_item_qty, coalesce(chk_bgn_date,'null'), "
            "coalesce(fst_rece_date,'null'), peri_type, fmt_asord_no, end_ord_flag from m_peri_ord_detl",
            "P1|202401|A-1|001|01|0000000001|null|0001|0|12.5|150|0|7.25|5|null|W07|0|1|it's "
            "备注|M|K1|0|0|0|null|null|2|0000-0001|1" },
        { "insert_m_sub_ord_lst 'P1','202401','A-1','L1','全年','3','1','备注'",
            "select publ_code, peri_ord_year, asord_no, location, peri_region, sub_peri_qty + 1, chk_stat, "
            "remark "
            "from m_sub_ord_lst",
            "P1|202401|A-1|L1|全年|4|1|备注" },
        { "insert_m_sub_ord_lst 'P1','202401','A-2','L2','','','0',''",
            "select location, coalesce(peri_region,'null'), coalesce(sub_peri_qty,-1), "
            "coalesce(remark,'null') "
            "from m_sub_ord_lst where asord_no='A-2'",
            "L2|null|-1|null" },
        { "insert_m_peri_sub_fund_out 'P1','202401','A-1','L1','F1',3,45.5,'经费','1'",
            "select publ_code, peri_ord_year, asord_no, location, fund_src_code, sub_qty, sub_amt, remark, "
            "bala_flag "
            "from m_peri_sub_fund_out",
            "P1|202401|A-1|L1|F1|3|45.5|经费|1" },
        { "insert_m_peri_ord_dist_lst 'P1','202401','L1','A-1','D1',2,'甲架'",
            "select publ_code, peri_ord_year, location, asord_no, dist_loca, dist_qty, label from "
            "m_peri_ord_dist_lst",
            "P1|202401|L1|A-1|D1|2|甲架" },
    };
    // The trace adds the call text to a failure message, which would otherwise not tell which case
    // broke.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_EQ(LIB_DB_CallProc(QString::fromUtf8(c.call)), 0) << g_strErrDesc.toStdString();
        EXPECT_EQ(row(QString::fromUtf8(c.select)), QString::fromUtf8(c.expected));
    }
}

TEST_F(OrderItemProcedures, ATextThatIsNoNumberIsRefusedForANumberColumn)
{
    EXPECT_EQ(LIB_DB_CallProc("insert_m_sub_ord_lst 'P1','202401','A-1','L1','全年','3x','1',''"), -1);
    // ORA-01722 is Oracle's "invalid number": '3x' must be refused as a whole, not cut down to 3,
    // and the count after it shows that no row was left.
    EXPECT_EQ(LIB_DB_GetOraErrNo(), 1722) << g_strErrDesc.toStdString();
    EXPECT_EQ(row("select count(*) from m_sub_ord_lst"), "0");
}

TEST_F(OrderItemProcedures, ASecondLineUnderOneKeyIsRefusedByItsKeyName)
{
    storeItem("A-1");
    // Has the same code, year and number as the stored line but other prices and quantities, so it
    // is the key that gets it refused and not an identical row.
    EXPECT_EQ(
        LIB_DB_CallProc("insert_m_peri_ord_detl 'P1','202401','A-1','001','01','0000000001','','0001',0,0,0,"
                        "0,0,0,'','W07',0,'0','','M','K1',0,0,0,'','','0','','1'"),
        -1);
    // ORA-00001 is Oracle's error for a broken unique constraint. The constraint's name in the
    // message tells which key was hit, and it is looked for in upper case so that the spelling of
    // the message does not matter.
    EXPECT_EQ(LIB_DB_GetOraErrNo(), 1);
    EXPECT_TRUE(g_strErrDesc.toUpper().contains("PK_M_PERI_ORD_DETL")) << g_strErrDesc.toStdString();
}

TEST_F(OrderItemProcedures, RemovingALineTakesItsRowsInTheFourTablesOnly)
{
    // Two items that differ in their number alone: a removal that matched by code and year would
    // take A-2 as well.
    storeItem("A-1");
    storeItem("A-2");
    ASSERT_EQ(LIB_DB_CallProc("delete02_m_peri_ord_detl 'P1','202401','A-1'"), 0)
        << g_strErrDesc.toStdString();
    // Every table is checked both ways: A-1 has no row left, and A-2 still has the one that
    // storeItem gave it.
    for (const char *table :
        { "m_peri_ord_detl", "m_sub_ord_lst", "m_peri_sub_fund_out", "m_peri_ord_dist_lst" }) {
        SCOPED_TRACE(table);
        const QString t = QString::fromLatin1(table);
        EXPECT_EQ(row("select count(*) from " + t + " where asord_no='A-1'"), "0");
        EXPECT_EQ(row("select count(*) from " + t + " where asord_no='A-2'"), "1");
    }
}

} // namespace orderitemprocs
