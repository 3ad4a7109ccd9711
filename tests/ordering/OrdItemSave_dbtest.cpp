// Storing one order item: its order line with the subscribers, fund lines and places in
// the four order tables, the workload and operation-log rows, the update path's number
// rules, all or nothing with the item's catalogue record, and two workstations storing
// the same new number.
#include "OrderItemBuilder.h"
#include "OrderTestData.h"

#include "catalog/CatalogueTestData.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "foundation/TextHelpers.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "ordering/OrdItemSave.h"
#include "ordering/frmOrdList.h"
#include "platform/MessageBox.h"
#include "support/CallerTransaction.h"
#include "support/DbFixture.h"
#include "support/ProcedureCalls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using namespace ordertest;

namespace orditemsavetest {

// Call numbers given to failCall count calls of these five procedures. The workload and log
// procedures are left out, so they do not shift the numbering.
const QStringList kOrderProcedures { "insert_m_peri_ord_detl", "insert_m_sub_ord_lst",
    "insert_m_peri_sub_fund_out", "insert_m_peri_ord_dist_lst", "delete02_m_peri_ord_detl" };
const QString kTaken = QStringLiteral("该征订号已存在，请重新输入征订号！");

// The rows of a query, each row's columns joined by "|".
QStringList rowsOf(const QString &sql)
{
    // A failed query is recorded as a test failure and the function still returns, because the
    // ASSERT macros cannot be used in a function that returns a value.
    DbResult r;
    EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << " " << g_strErrDesc.toStdString();
    QStringList rows;
    for (int row = 0; row < r.rowCount; ++row) {
        QStringList cols;
        for (int c = 0; c < r.colCount; ++c)
            cols << r.text(c, row);
        rows << cols.join(u'|');
    }
    return rows;
}

QString one(const QString &sql)
{
    // Without a row this gives an empty string, so a missing row shows up as a failed comparison
    // and not as an index error.
    return rowsOf(sql).value(0);
}

// Everything an item's save may write, as text.
QString snapshot()
{
    QStringList all;
    // The sort orders make two snapshots comparable as plain text. A delete followed by an
    // identical insert therefore leaves the snapshot equal. Of the catalogue, the record number
    // and use flag are all that is compared.
    for (const char *sql : { "select * from m_peri_ord_detl order by publ_code, peri_ord_year, asord_no",
             "select * from m_sub_ord_lst order by asord_no, location",
             "select * from m_peri_sub_fund_out order by asord_no, location, fund_src_code",
             "select * from m_peri_ord_dist_lst order by asord_no, location, dist_loca",
             "select marc_rec_no, marc_use_flag from marc order by marc_rec_no" })
        all << rowsOf(QString::fromLatin1(sql)).join(u'\n');
    return all.join(QStringLiteral("\n--\n"));
}

// Two subscribers: L1 checks in with two places, L2 does not and still holds a place;
// L3 gives no copies; two fund lines for L1 and L2.
OrdItem twoSubscriberItem(const QString &no)
{
    // The copies are 2 for L1, 3 for L2 and none for L3, 5 in all. Stored, the item makes 11 rows:
    // 1 order line, 3 subscribers, 5 fund lines and the 2 places of L1. The place of L2 is not
    // written. The apostrophe in L2's remark puts the quoting of text to the test.
    OrdItem item = orderItem(no);
    withSubscribers(item,
        { subscriber("L1", "总馆", "1", "2", { { "F1", 1, 60.5, "其一" }, { "F2", 1, 60 } },
              { { "D1", 1, "甲架" }, { "D2", 1, "乙架" } }),
            subscriber("L2", "分馆", "0", "3", { { "F1", 2, 100 }, { "F2", 1, 50 } }, { { "D3", 3 } },
                "上半年", "订户's 备注"),
            subscriber("L3", "阅览室", "0", "", { { "F1", 0, 0 } }) });
    return item;
}

// Gives each test the distributors, codes, catalogue entry and worker number that the items refer
// to, together with helpers that store an item and read its rows back by number.
class OrdItemSave : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        catalogtest::addDistributors();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
        // F1 and F2 are the fund codes the test items use. Record 0000900001 is a catalogue record
        // already present, which is why later queries exclude it when they look for new ones.
        for (const char *sql :
            { "insert into fund_src_code (fund_src_code, fund_src_name) values ('F1', '中央经费')",
                "insert into fund_src_code (fund_src_code, fund_src_name) values ('F2', '地方经费')",
                "insert into marc (marc_rec_no, marc_type, doc_type_code, marc_use_flag, m_title) "
                "values ('0000900001', 'C', '11', '2', '期刊一')" })
            ASSERT_TRUE(run(QString::fromUtf8(sql)));
        // P1 and 202401 are the first two parts of the key of the items stored here.
        addCatalogue(QStringLiteral("P1"), QStringLiteral("202401"));
        // This number is expected back in the order line's resp_wkr and in the workload and log
        // rows.
        g_strUserNo = QStringLiteral("W07");
    }

    // A stored item, as the save leaves it: its key of four parts, unchanged.
    OrdItem stored(OrdItem item)
    {
        // The item comes in by value, so the caller's object stays as it was and the returned copy
        // is the one to go on with.
        EXPECT_EQ(intInsertOrdItem(item), 0) << g_strErrDesc.toStdString();
        // The key decides the path of the next save: an item still keyed "newitem" would go down
        // the insert path again instead of being updated.
        item.Key = strOrdKey(item);
        item.ItemState = 0;
        return item;
    }
    static QString strOrdKey(const OrdItem &item)
    {
        // An item entered as a-1 gets the key P1|202401|A-1|0000000001. The number is upper-cased
        // because that is how the table holds it, and the key must match the stored row.
        const auto v
            = [&](const char *k) { return udtGetValueItem(item.Props, QString::fromLatin1(k)).Value; };
        return v("Pub") + u'|' + v("OrdYear") + u'|' + v("AsordNo").toUpper() + u'|' + v("MarcNo");
    }
    static QStringList lineRows(const QString &no)
    {
        // Puts the subscriber rows first, then the fund lines, then the places, each group sorted,
        // in one list. The subscription number is not among the columns, so the rows of two
        // different numbers can be compared directly.
        const QString where = QStringLiteral(" where asord_no=") + LIB_SqlStr(no);
        return rowsOf(QStringLiteral(
                          "select location, peri_region, sub_peri_qty, chk_stat, remark from m_sub_ord_lst")
                   + where + QStringLiteral(" order by location"))
            + rowsOf(
                QStringLiteral("select location, fund_src_code, sub_qty, sub_amt, remark, bala_flag from "
                               "m_peri_sub_fund_out")
                + where + QStringLiteral(" order by location, fund_src_code"))
            + rowsOf(QStringLiteral("select location, dist_loca, dist_qty, label from m_peri_ord_dist_lst")
                + where + QStringLiteral(" order by location, dist_loca"));
    }
    static int count(const QString &table, const QString &no)
    {
        // Both arguments are filled in by one call, so a percent sign and digit inside the number
        // would not be taken for a placeholder.
        return one(QStringLiteral("select count(*) from %1 where asord_no=%2").arg(table, LIB_SqlStr(no)))
            .toInt();
    }
    static int rowsUnder(const QString &no)
    {
        // Adds up the rows of all four tables; a complete twoSubscriberItem gives 11, and a number
        // with nothing left gives 0.
        int n = 0;
        for (const char *t :
            { "m_peri_ord_detl", "m_sub_ord_lst", "m_peri_sub_fund_out", "m_peri_ord_dist_lst" })
            n += count(QString::fromLatin1(t), no);
        return n;
    }
};

// What lineRows must return for twoSubscriberItem. L3's empty copy count is stored as 0, and the
// last column of each fund line is the mark 1 that a newly written line takes.
const QStringList kTwoSubscriberLines {
    "L1|全年|2|1|", "L2|上半年|3|0|订户's 备注", "L3|全年|0|0|", // subscribers
    "L1|F1|1|60.5|其一|1", "L1|F2|1|60||1", "L2|F1|2|100||1", "L2|F2|1|50||1", "L3|F1|0|0||1", // fund lines
    "L1|D1|1|甲架", "L1|D2|1|乙架", // places of L1 only
};

// Follows one insert through each table it writes, then looks at what the save did to the item in
// memory.
TEST_F(OrdItemSave, ANewItemGoesIntoTheFourTablesWithItsWorkloadAndLog)
{
    // Entered in lower case so that the stored A-1 shows the upper-casing.
    OrdItem item = twoSubscriberItem(QStringLiteral("a-1"));
    setProp(item.Props, "Remark", "it's 中文备注");
    setProp(item.Props, "FAsordNo", "0000-0001");
    platform::MessageBoxAnswerer boxes;
    ASSERT_EQ(intInsertOrdItem(item), 0) << g_strErrDesc.toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();

    // The quantity 5 is the sum over the subscribers, 2 + 3 + 0. The worker number comes from the
    // login state, not from the item.
    EXPECT_EQ(
        one("select publ_code, peri_ord_year, asord_no, carrier_code, get_mode_code, marc_rec_no, "
            "book_size_code, money_code, days_of_items, peri_price, peri_total_price, fore_price, "
            "fore_total_price, peri_ord_qty, pay_date, resp_wkr, ord_flag, new_ord_flag, remark, publ_freq, "
            "kind_no, qty_of_vol, days_of_aslack, bind_item_qty, chk_bgn_date, fst_rece_date, peri_type, "
            "fmt_asord_no, end_ord_flag from m_peri_ord_detl"),
        QStringLiteral("P1|202401|A-1|001|01|0000000001||0001|0|12.5|150|0|0|5||W07|0|0|it's "
                       "中文备注|M|K1|0|0|0|||0|0000-0001|1"));
    EXPECT_EQ(lineRows("A-1"), kTwoSubscriberLines);
    EXPECT_EQ(one("select job_type, kind, volume from wkr_job_qty where wkr_no_f='W07'"), "502|1|1");
    // 50017 is the log type of an insert; the update path writes 50018.
    EXPECT_EQ(
        one("select LOG_TYPE, WKR_NO, DATA1, DATA2, DATA3 from LOG_DETL"), "50017|W07|邮局发行|202401|A-1");

    // in memory: the copies total, and no places kept for a subscriber who does not check in
    EXPECT_EQ(udtGetValueItem(item.Props, "SumCount").Value, "5");
    EXPECT_EQ(udtGetValueItem(item.Props, "SumCount").Text, "5");
    // L1 checks in and keeps both places. L2 had one place before the save and has none after it,
    // so the item agrees with the table.
    EXPECT_EQ(item.SubLines[1].DistLines.upperBound(), 2);
    EXPECT_EQ(item.SubLines[2].DistLines.upperBound(), 0);
}

// What a stored item holds, as the order tables keep it: numbers as numbers, the
// subscription number upper-case.
QStringList described(const OrdItem &item)
{
    QStringList out;
    for (const char *key : { "Pub", "OrdYear", "AsordNo", "Carrier", "GetMode", "MarcNo", "MoneyType",
             "Price", "TotalPrice", "ForePrice", "ForeTotalPrice", "SumCount", "NewFlag", "Remark",
             "PublFreq", "KindNo", "PeriType", "FAsordNo" }) {
        // Brings an item in memory and one read from the tables to the same text. An empty price
        // and a stored 0 both become 0, and 12.50 equals 12.5.
        QString v = udtGetValueItem(item.Props, QString::fromLatin1(key)).Value;
        // The test on "Price" covers all four price keys, as each of them contains the word.
        if (QByteArray(key).contains("Price") || QByteArray(key) == "SumCount")
            v = QString::number(LIB_Val(v));
        out << QString::fromLatin1(key) + u'=' + (QByteArray(key) == "AsordNo" ? v.toUpper() : v);
    }
    // These arrays run from 1 up to and including upperBound; starting at 0 would miss the
    // numbering of the elements.
    for (int s = 1; s <= item.SubLines.upperBound(); ++s) {
        const SubOrdLine &line = item.SubLines[s];
        QStringList parts;
        for (const char *key : { "Location", "ChkFlag", "Count", "Region", "OrdRemark" }) {
            const QString v = udtGetValueItem(line.Props, QString::fromLatin1(key)).Value;
            // An empty copy count is turned into 0, as the table stores it. L3 depends on this.
            parts << (QByteArray(key) == "Count" ? QString::number(LIB_Val(v)) : v);
        }
        for (int f = 1; f <= line.FundLines.upperBound(); ++f) {
            const OrdFundLine &fund = line.FundLines[f];
            parts << QStringLiteral("fund %1 %2 %3 %4")
                         .arg(fund.FundCode)
                         .arg(fund.Qty)
                         .arg(fund.Amount)
                         .arg(fund.Remark);
        }
        for (int d = 1; d <= line.DistLines.upperBound(); ++d) {
            const OrdDistLine &place = line.DistLines[d];
            parts << QStringLiteral("place %1 %2 %3").arg(place.PlaceCode).arg(place.Qty).arg(place.Label);
        }
        out << parts.join(u'|');
    }
    return out;
}

// Stores an item, changes it as the case says, and loads it through the order list. Comparing the
// loaded item with the one in memory shows a column that is written but not read back, or the
// other way round.
TEST_F(OrdItemSave, AStoredItemReadsBackAsItWasStored)
{
    frmOrdList list;
    struct Case
    {
        const char *what;
        std::function<int(OrdItem &)> store; // from the stored item of a-1
        const char *readFrom; // the number the item is read back under
    };
    const Case cases[] = {
        { "a new item", [](OrdItem &) { return 0; }, "A-1" },
        { "the number retyped, the remark and the price changed",
            [](OrdItem &i) {
                // Retyping the number in lower case must still count as the same number, so the
                // item is read back under A-1.
                setProp(i.Props, "AsordNo", "a-1");
                setProp(i.Props, "Remark", "改过 'x'");
                setProp(i.Props, "Price", "");
                return intUpdateOrdItem(i);
            },
            "A-1" },
        { "a subscriber dropped, copies changed, renumbered",
            [](OrdItem &i) {
                // The copies are changed together so that L1 stays consistent: count 4, fund
                // copies 3 + 1 and places 3 + 1.
                subDelRecB2(i.SubLines, "L3");
                setProp(i.SubLines[1].Props, "Count", "4");
                i.SubLines[1].FundLines[1].Qty = 3;
                i.SubLines[1].DistLines[1].Qty = 3;
                // The new number makes this save a renumbering, on top of the changed lines.
                setProp(i.Props, "AsordNo", "A-2");
                return intUpdateOrdItem(i);
            },
            "A-2" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with empty order tables, since the cases store under the same number.
        for (const char *t :
            { "m_peri_ord_detl", "m_sub_ord_lst", "m_peri_sub_fund_out", "m_peri_ord_dist_lst" })
            ASSERT_EQ(LIB_DB_Execute(QStringLiteral("delete from ") + QLatin1String(t)), 0);
        OrdItem item = twoSubscriberItem("a-1");
        // Points the item at the record inserted in SetUp; this number is also the last part of
        // the key used for loading.
        setProp(item.Props, "MarcNo", "0000900001");
        setProp(item.Props, "Remark", "it's 中文备注");
        item = stored(item);
        ASSERT_EQ(c.store(item), 0) << g_strErrDesc.toStdString();
        const QString no = QString::fromLatin1(c.readFrom);
        const QString key = "P1|202401|" + no + "|0000900001";
        OrdItem loaded;
        // The key names the order line by all four parts, and the loaded item must carry the same
        // key for a later update to find its row.
        ASSERT_EQ(list.intLoadOrdItems("P1", "202401", no, loaded, key), 0);
        // The item is compared after the save, so the copies total the save put into it is
        // compared as well.
        EXPECT_EQ(described(loaded), described(item));
        EXPECT_EQ(loaded.Key, key);
        EXPECT_EQ(udtGetValueItem(loaded.Props, "Status").Value, "0");
    }
}

// Covers the three ways a number can go on an update: the same, a free one, and one in use. The
// order of the procedure calls is compared too, as the two successful ways differ in when the old
// rows are deleted.
TEST_F(OrdItemSave, TheUpdatePathRewritesTheLineUnderItsNumber)
{
    struct Case
    {
        const char *what;
        const char *newNo;
        bool ok;
        QStringList boxes;
        const char *storedAs; // the number the line is stored under afterwards
        QStringList calls; // the order procedures in the order called
    };
    // Twelve calls: the delete, the order line, then L1 with two fund lines and two places, L2
    // with two fund lines, and L3 with one. A subscriber's own row comes before the rows that hang
    // on it.
    const QStringList rewrite { "delete02_m_peri_ord_detl", "insert_m_peri_ord_detl", "insert_m_sub_ord_lst",
        "insert_m_peri_sub_fund_out", "insert_m_peri_sub_fund_out", "insert_m_peri_ord_dist_lst",
        "insert_m_peri_ord_dist_lst", "insert_m_sub_ord_lst", "insert_m_peri_sub_fund_out",
        "insert_m_peri_sub_fund_out", "insert_m_sub_ord_lst", "insert_m_peri_sub_fund_out" };
    // Dropping the leading delete leaves the eleven inserts, and the delete goes to the end. The
    // old line thus exists until the new one is complete.
    QStringList renumber = rewrite.mid(1);
    renumber << "delete02_m_peri_ord_detl";
    const Case cases[] = {
        { "the number retyped in lower case: no check, stored upper-case", "u-1", true, {}, "U-1", rewrite },
        { "a free number: the new rows first, the old key deleted last", "U-9", true, {}, "U-9", renumber },
        { "a number stored already: refused before any write", "TAKEN", false, { kTaken }, "U-1", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The refused case compares whole snapshots and the log query expects one row, so nothing
        // may remain from the case before.
        ASSERT_EQ(LIB_DB_Execute("delete from m_peri_ord_detl"), 0);
        ASSERT_EQ(LIB_DB_Execute("delete from m_sub_ord_lst"), 0);
        ASSERT_EQ(LIB_DB_Execute("delete from m_peri_sub_fund_out"), 0);
        ASSERT_EQ(LIB_DB_Execute("delete from m_peri_ord_dist_lst"), 0);
        ASSERT_EQ(LIB_DB_Execute("delete from LOG_DETL"), 0);
        // TAKEN serves as the number in use in the last case and as a neighbour that must survive
        // in the others.
        stored(twoSubscriberItem("TAKEN"));
        OrdItem item = stored(twoSubscriberItem("U-1"));
        const QString before = snapshot();
        setProp(item.Props, "AsordNo", QString::fromLatin1(c.newNo));
        setProp(item.Props, "Remark", "改过");
        setProp(item.Props, "Price", "");
        platform::MessageBoxAnswerer boxes;
        // Watching begins after both items are stored, so the list holds the calls of the update
        // alone.
        ProcedureCalls calls(kOrderProcedures);
        // Makes sure that all five procedures were found; a misspelt name would otherwise just
        // never appear in the list.
        ASSERT_EQ(calls.watched(), 5);
        EXPECT_EQ(intUpdateOrdItem(item), c.ok ? 0 : -1)
            << g_strErrDesc.toStdString() << " " << g_strSQL.toStdString();
        EXPECT_EQ(boxes.texts(), c.boxes);
        EXPECT_EQ(calls.names(), c.calls);
        const QString no = QString::fromLatin1(c.storedAs);
        // Holds for all three cases: the lines are rewritten, moved to the new number, or, when
        // refused, still there under U-1.
        EXPECT_EQ(lineRows(no), kTwoSubscriberLines);
        if (!c.ok) {
            EXPECT_EQ(snapshot(), before);
            continue;
        }
        // The emptied price is stored as 0, and the copies total 5 is worked out again on the
        // update.
        EXPECT_EQ(one("select remark, peri_price, peri_ord_qty from m_peri_ord_detl where asord_no="
                      + LIB_SqlStr(no)),
            "改过|0|5");
        // Compares two truths: no rows remain under U-1 exactly when the line now has another
        // number. For the retyped number both sides are false.
        EXPECT_EQ(rowsUnder("U-1") == 0, no != "U-1") << "the old key's rows are gone after a renumbering";
        EXPECT_EQ(count("m_peri_ord_detl", "TAKEN"), 1);
        // The log row carries the number as stored after the update, not the one it replaced.
        EXPECT_EQ(one("select LOG_TYPE, DATA1, DATA2, DATA3 from LOG_DETL where LOG_TYPE='50018'"),
            "50018|邮局发行|202401|" + no);
    }
}

// A settlement's mark on a fund line says its copies were charged: saving the item again,
// under its number or a new one, must not make them chargeable a second time.
TEST_F(OrdItemSave, AFundLineWrittenAgainKeepsItsMarkAndANewOneTakesTheOrderWindowsMark)
{
    // U-1 rewrites the line in place and U-9 moves it to a new number. The mark has to survive
    // both, although the old rows are deleted at different moments.
    for (const char *newNo : { "U-1", "U-9" }) {
        SCOPED_TRACE(newNo);
        for (const char *table :
            { "m_peri_ord_detl", "m_sub_ord_lst", "m_peri_sub_fund_out", "m_peri_ord_dist_lst" })
            ASSERT_EQ(LIB_DB_Execute(QStringLiteral("delete from %1").arg(QLatin1String(table))), 0);
        OrdItem item = stored(twoSubscriberItem("U-1"));
        // Set directly in the table, so the item in memory does not know of it. The update has to
        // take the mark from the stored row.
        ASSERT_EQ(LIB_DB_Execute("update m_peri_sub_fund_out set bala_flag='20240131' where location='L1' "
                                 "and fund_src_code='F1'"),
            0);
        // as batch ordering and the department sheets write it
        ASSERT_EQ(LIB_DB_Execute("update m_peri_sub_fund_out set bala_flag=NULL where location='L2' "
                                 "and fund_src_code='F2'"),
            0);
        // L3 gets a second fund line that was never stored, so there is no earlier mark to keep
        // and it must take 1.
        udtAddRecC(item.SubLines[3].FundLines, QString(), QStringLiteral("F2"), 1, 10, QString(),
            QStringLiteral("F2"));
        item.SubLines[1].FundLines[1].Qty = 3; // a change of the settled line's copies
        setProp(item.Props, "AsordNo", QString::fromLatin1(newNo));
        ASSERT_EQ(intUpdateOrdItem(item), 0) << g_strErrDesc.toStdString();
        // A NULL mark is shown as the word null to tell it from an empty one. L1's F1 keeps
        // 20240131 although its copies went from 1 to 3, L2's F2 stays NULL, and the new F2 of L3
        // gets 1.
        EXPECT_EQ(rowsOf("select location, fund_src_code, sub_qty, coalesce(bala_flag, 'null') from "
                         "m_peri_sub_fund_out where asord_no="
                      + LIB_SqlStr(QString::fromLatin1(newNo)) + " order by location, fund_src_code"),
            (QStringList {
                "L1|F1|3|20240131", "L1|F2|1|1", "L2|F1|2|1", "L2|F2|1|null", "L3|F1|0|1", "L3|F2|1|1" }));
    }
}

// A renumbering writes the new rows before it deletes the old ones. A failure of that last delete
// would leave the order under both numbers unless the inserts were undone with it.
TEST_F(OrdItemSave, AFailedFinalDeleteTakesBackTheNewRowsToo)
{
    OrdItem item = stored(twoSubscriberItem("U-1"));
    const QString before = snapshot();
    setProp(item.Props, "AsordNo", "U-2");
    platform::MessageBoxAnswerer boxes;
    ProcedureCalls calls(kOrderProcedures);
    // The eleven inserts are 1 order line, 3 subscribers, 5 fund lines and 2 places.
    calls.failCall(12); // the delete of the old key, after eleven inserts
    EXPECT_EQ(intUpdateOrdItem(item), -1);
    EXPECT_EQ(calls.names().last(), "delete02_m_peri_ord_detl");
    EXPECT_EQ(boxes.texts().size(), 1) << "reported once";
    // Equal snapshots show both that U-1 is intact and that no row of U-2 was left.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(udtGetValueItem(item.Props, "AsordNo").Value, "U-2") << "the worker's input stays";
}

// The workload and the log are side records: when either fails, the order is still stored, the
// result is 0 and the worker sees no box.
TEST_F(OrdItemSave, AFailedWorkloadOrLogRowDoesNotStopTheSave)
{
    // Call 1 is the workload and call 2 the log, the order in which the save calls them.
    for (int failing : { 1, 2 }) {
        SCOPED_TRACE(failing == 1 ? "the workload" : "the operation log");
        ProcedureCalls calls({ "XT_wkr_job_qty", "xt_log_detl" });
        ASSERT_EQ(calls.watched(), 2);
        calls.failCall(failing);
        const QString no = QStringLiteral("W-%1").arg(failing);
        OrdItem item = twoSubscriberItem(no);
        platform::MessageBoxAnswerer boxes;
        EXPECT_EQ(intInsertOrdItem(item), 0);
        // A failure of the first must not keep the second from being called.
        EXPECT_EQ(calls.names().size(), 2) << "both were called";
        EXPECT_TRUE(boxes.texts().isEmpty());
        // All rows of the item are there: 1 + 3 + 5 + 2.
        EXPECT_EQ(rowsUnder(no), 11);
    }
}

// Each storing function is run inside a transaction that belongs to someone else. If one of them
// committed or rolled back by itself, the caller could no longer undo its own work as a whole.
TEST_F(OrdItemSave, InsideACallersTransactionNothingIsCommittedOrEnded)
{
    makeCallerTable();
    // A separate session is needed because the writing session sees its own uncommitted rows and
    // could not tell whether they were committed.
    const std::unique_ptr<platform::Database> other = openOtherSession();
    ASSERT_NE(other, nullptr);
    frmOrdList list;
    OrdItem updated = stored(twoSubscriberItem("C-2"));
    // Builds an item that brings its own catalogue record, for the two cases that store a record.
    const auto asordRecord = [] {
        OrdItem i = orderItem("C-3");
        i.Marc = catalogtest::serialRecord(QStringLiteral("调用者刊"), QStringLiteral("1111-2222"));
        return i;
    };
    // The two items need different numbers, so the second is renumbered to C-4 and given a
    // subscriber of its own for its query to find.
    OrdItem withRecord = asordRecord(), whole = asordRecord();
    setProp(whole.Props, "AsordNo", "C-4");
    withSubscribers(whole, { subscriber("L1", "总馆", "0", "1", { { "F1", 1, 10 } }) });
    OrdItem inserted = twoSubscriberItem("C-1");
    // Stored beforehand, because the write in place is meant for items that already have their
    // line and key.
    QVector<OrdItem> inPlace { stored(twoSubscriberItem("C-5")) };
    // Each query looks for something that exists just when the step has done its work, such as the
    // new number or the changed remark, so a step that did nothing would be noticed.
    const HelperInCaller cases[] = {
        { "the insert path", [&] { return intInsertOrdItem(inserted) == 0; },
            "select count(*) from m_peri_ord_detl where asord_no='C-1'", 1, 0 },
        { "the update path",
            [&] {
                setProp(updated.Props, "Remark", "调用者");
                return intUpdateOrdItem(updated) == 0;
            },
            "select count(*) from m_peri_ord_detl where asord_no='C-2' and remark='调用者'", 1, 0 },
        { "the record store", [&] { return list.intSaveItemMarc(withRecord) == 0; },
            "select count(*) from marc where m_title='调用者刊'", 1, 0 },
        { "the whole item", [&] { return list.intStoreOneItem(whole, true, true) == 0; },
            "select count(*) from m_sub_ord_lst where asord_no='C-4'", 1, 0 },
        { "items written in place together",
            [&] {
                setProp(inPlace[0].Props, "Remark", "调用者");
                return intWriteOrdItemsInPlace(inPlace) == 0;
            },
            "select count(*) from m_peri_ord_detl where asord_no='C-5' and remark='调用者'", 1, 0 },
    };
    for (const HelperInCaller &c : cases)
        expectHelperInCallerTransaction(*other, c);
}

// The update function looks at the key itself: a caller may hand it an item that was never stored
// and gets an insert.
TEST_F(OrdItemSave, AnItemNeverStoredGoesDownTheInsertPath)
{
    OrdItem item = twoSubscriberItem("N-1");
    ASSERT_EQ(item.Key, "newitem");
    ProcedureCalls calls(kOrderProcedures);
    ASSERT_EQ(intUpdateOrdItem(item), 0) << g_strErrDesc.toStdString();
    // There is no old line, so the delete that opens an ordinary update must not run.
    EXPECT_FALSE(calls.names().contains("delete02_m_peri_ord_detl"));
    EXPECT_EQ(rowsOf("select publ_code, asord_no from m_peri_ord_detl"), QStringList { "P1|N-1" });
    // Logged as an insert, not as the 50018 of an update.
    EXPECT_EQ(one("select LOG_TYPE from LOG_DETL"), "50017");
    // and a second one under the same number is refused by the number check
    OrdItem again = twoSubscriberItem("n-1");
    platform::MessageBoxAnswerer boxes;
    // The number is typed as n-1 while N-1 is stored, so the number check has to ignore the case
    // of letters.
    EXPECT_EQ(intUpdateOrdItem(again), -1);
    EXPECT_EQ(boxes.texts(), QStringList { kTaken });
    EXPECT_EQ(boxes.shown().value(0).title, "提示");
    // The refusal of a taken number is shown as information, unlike the warning used for an item
    // that fails its check.
    EXPECT_EQ(boxes.shown().value(0).icon, platform::MsgIcon::Information);
}

// An update rewrites the order line, yet these columns are set elsewhere and are not part of what
// the worker edits. Losing them would reset the state of a line that has been sent and is being
// checked in.
TEST_F(OrdItemSave, ASentItemKeepsItsStateAndCheckInColumns)
{
    OrdItem item = stored(twoSubscriberItem("S-1"));
    // Values unlike those of a fresh insert, so a column that falls back to its default shows up
    // in the comparison.
    const QString kept
        = "ord_flag='2', book_size_code='16K', days_of_items=30, pay_date='2024-02-01', qty_of_vol=6, "
          "days_of_aslack=10, bind_item_qty=3, chk_bgn_date='2024-01-15', fst_rece_date='2024-01-20', "
          "qty_of_year=12, attachment='附光盘', aslack_ysno='0', aslack_second=20, aslack_third=30, "
          "code1='A'";
    const QString columns
        = "ord_flag, book_size_code, days_of_items, pay_date, qty_of_vol, days_of_aslack, "
          "bind_item_qty, chk_bgn_date, fst_rece_date, qty_of_year, attachment, aslack_ysno, "
          "aslack_second, aslack_third, code1";
    // Written behind the item's back: the item in memory still holds what it held at the insert,
    // so the update must fetch these columns from the stored line.
    ASSERT_TRUE(run("update m_peri_ord_detl set " + kept + " where asord_no='S-1'"));
    const QString sent = one("select " + columns + " from m_peri_ord_detl");
    // Confirms the starting row, so that the later comparisons do not merely find two equally
    // wrong rows.
    ASSERT_EQ(sent, "2|16K|30|2024-02-01|6|10|3|2024-01-15|2024-01-20|12|附光盘|0|20|30|A");
    // the line in check-in: settings of both subscribers and two expected issues under its number
    for (const char *sql :
        { "insert into m_peri_chk_cfg (publ_code, peri_ord_year, asord_no, location) values "
          "('P1', '202401', 'S-1', 'L1'), ('P1', '202401', 'S-1', 'L2')",
            "insert into m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, peri_no) values "
            "('0000000901', 'P1', '202401', 'S-1', 1), ('0000000902', 'P1', '202401', 'S-1', 2)" })
        ASSERT_TRUE(run(QString::fromUtf8(sql)));
    // Gives both counts as one text, settings before the slash and expected issues after it. The
    // number fills both places of the placeholder.
    const auto checkInRows = [](const char *no) {
        return one(
            QStringLiteral("select (select count(*) from m_peri_chk_cfg where asord_no='%1') || '/' || "
                           "(select count(*) from m_peri_chk_vol where asord_no='%1')")
                .arg(QLatin1String(no)));
    };
    struct Case
    {
        const char *what;
        const char *newNo;
        bool ok;
    };
    const QString refused = QStringLiteral("征订号为S-1的订购记录已经发订，征订号不能改为S-2！");
    // The order matters: the first round saves the item and refreshes its key, and the second
    // tries to renumber that same item.
    for (const Case &c :
        { Case { "the remark changed", "S-1", true }, Case { "renumbered", "S-2", false } }) {
        SCOPED_TRACE(c.what);
        // Taken in each round, since the first one changes the remark.
        const QString before = snapshot();
        setProp(item.Props, "Remark", QString::fromLatin1(c.what));
        setProp(item.Props, "AsordNo", QString::fromLatin1(c.newNo));
        platform::MessageBoxAnswerer boxes;
        ProcedureCalls calls(kOrderProcedures);
        EXPECT_EQ(intUpdateOrdItem(item), c.ok ? 0 : -1) << g_strErrDesc.toStdString();
        EXPECT_EQ(one("select " + columns + " from m_peri_ord_detl"), sent);
        EXPECT_EQ(checkInRows("S-1"), "2/2") << "the check-in rows stay with their line";
        // No check-in row may move to the new number, in the refused round included.
        EXPECT_EQ(checkInRows("S-2"), "0/0");
        if (c.ok) {
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
            EXPECT_EQ(one("select asord_no, remark from m_peri_ord_detl"), "S-1|the remark changed");
            // The item was saved, so its key is built again before the next round uses it to find
            // the stored line.
            item.Key = strOrdKey(item);
            continue;
        }
        EXPECT_EQ(boxes.texts(), QStringList { refused });
        EXPECT_TRUE(calls.names().isEmpty()) << "refused before anything is written";
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(udtGetValueItem(item.Props, "AsordNo").Value, "S-2") << "the worker's input stays";
    }
    // an unsent line takes a new number, as before
    ASSERT_TRUE(run("update m_peri_ord_detl set ord_flag='0' where asord_no='S-1'"));
    ASSERT_EQ(intUpdateOrdItem(item), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(one("select asord_no from m_peri_ord_detl"), "S-2");
    // The state is the first column and one character long. Cutting it off and putting 0 in front
    // gives the old row with only the state changed: 2|16K|30 becomes 0|16K|30.
    EXPECT_EQ(one("select " + columns + " from m_peri_ord_detl"), "0" + sent.mid(1))
        << "the set-up columns go along to the new number";
    // a line whose optional columns were never set keeps them empty, not 0
    OrdItem plain = stored(twoSubscriberItem("S-3"));
    ASSERT_EQ(intUpdateOrdItem(plain), 0);
    // The value -1 stands for NULL here. A copy that turned NULL into 0 would give 0|0|1.
    EXPECT_EQ(one("select ord_flag, coalesce(qty_of_year, -1), aslack_ysno from m_peri_ord_detl where "
                  "asord_no='S-3'"),
        "0|-1|1");
}

// The record and the order must be stored together or not at all. After the failure the tables,
// the item in memory and the open worksheet are all compared with their state before, and then the
// same item is saved again.
TEST_F(OrdItemSave, AFailureOfTheFifthCallLeavesNoTraceAndTheNextSaveStoresOneRecord)
{
    frmOrdList list;
    OrdItem item = twoSubscriberItem("F-1");
    item.Marc = catalogtest::serialRecord(QStringLiteral("订单刊"), QStringLiteral("1234-5678"));
    // A number the catalogue does not hold. It shows whether the save draws a number of its own
    // and whether a failed save puts this one back.
    item.Marc.RecNo = QStringLiteral("0000000077");
    item.MarcChanged = true;
    setProp(item.Props, "MarcNo", item.Marc.RecNo);
    // A full copy from before the save, as the item is passed by reference and changed on the way.
    const OrdItem before = item;
    const QString tables = snapshot();
    // the worksheet shows what the worker typed into another record
    const auto shownInWorksheet = [&] {
        // The grid is read into a copy of the worksheet's record, so looking at it does not change
        // the worksheet. The ISO text makes two states comparable.
        MarcRecord grid = list.vsfBM->m_udtMarc;
        EXPECT_EQ(list.vsfBM->intGridToMarc(grid, 1), 0);
        return strMarcToIso(grid);
    };
    // Unlike the item's record, so a worksheet overwritten by the save would show 订单刊 in place of
    // this title.
    const MarcRecord typed
        = catalogtest::serialRecord(QStringLiteral("正在编辑"), QStringLiteral("9999-0000"));
    list.vsfBM->m_udtMarc = typed;
    list.vsfBM->subMarcToGrid(typed);
    const QString shown = shownInWorksheet();
    platform::MessageBoxAnswerer boxes;
    {
        // The block confines the arranged failure, so the second save below runs undisturbed.
        ProcedureCalls calls(kOrderProcedures);
        // The calls run order line, subscriber L1, F1, F2, place D1. The fifth is the first place,
        // by which time the record and four order rows have been written.
        calls.failCall(5);
        EXPECT_EQ(list.intStoreOneItem(item, true, true), -1);
        ASSERT_EQ(calls.names().size(), 5) << boxes.texts().join(u'\n').toStdString();
        EXPECT_EQ(calls.names().last(), "insert_m_peri_ord_dist_lst");
    }
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(u'\n').toStdString();
    // The snapshot includes the catalogue's numbers and flags, so a record stored without its
    // order would be seen.
    EXPECT_EQ(snapshot(), tables) << "no order row and no new catalogue record";
    EXPECT_TRUE(item.MarcChanged);
    EXPECT_EQ(item.Marc.RecNo, before.Marc.RecNo);
    EXPECT_EQ(item.Marc.Kind, 1);
    EXPECT_EQ(strMarcToIso(item.Marc), strMarcToIso(before.Marc));
    EXPECT_EQ(udtGetValueItem(item.Props, "MarcNo").Value, before.Marc.RecNo);
    // The save sets the copies total on success; after a failure the key must not even exist, as
    // before.
    EXPECT_FALSE(blnExistValueItem(item.Props, "SumCount"));
    // A successful save drops the place of L2, who does not check in. Here it must still be there,
    // or the retry would work on a changed item.
    EXPECT_EQ(item.SubLines[2].DistLines.upperBound(), 1) << "the item in memory is as it was";
    EXPECT_EQ(shownInWorksheet(), shown) << "the worksheet keeps what it showed";

    boxes.clear();
    // The very same item is used, without any repair, as a worker would press save again.
    ASSERT_EQ(list.intStoreOneItem(item, true, true), 0) << g_strErrDesc.toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_FALSE(item.MarcChanged);
    const QString recNo = udtGetValueItem(item.Props, "MarcNo").Value;
    EXPECT_EQ(recNo.size(), 10);
    // The record got a drawn number and not the one it came with.
    EXPECT_NE(recNo, "0000000077");
    // Exactly one new record: the failed attempt left none behind that would appear here beside
    // it.
    EXPECT_EQ(rowsOf("select marc_rec_no, marc_use_flag, m_title from marc where marc_rec_no<>'0000900001'"),
        QStringList { recNo + "|2|订单刊" });
    // The order line must point at the number drawn during this save, not at the one the item had
    // before.
    EXPECT_EQ(one("select marc_rec_no from m_peri_ord_detl where asord_no='F-1'"), recNo);
    EXPECT_EQ(lineRows("F-1"), kTwoSubscriberLines);
}

// Whether a new record is made depends on the kind and on the number. Kind 1 is stored as new even
// with a number, kind 0 with a number is left alone, and kind 0 without one is stored as new.
TEST_F(OrdItemSave, TheRecordIsStoredByItsKindAndUseFlag)
{
    frmOrdList list;
    struct Case
    {
        const char *what;
        int kind;
        const char *useFlag;
        const char *recNo;
        bool newRecord; // stored as a new catalogue record
        const char *useFlagAfter;
    };
    const Case cases[] = {
        { "a subscription-catalogue record", 1, "3", "0000000009", true, "2" },
        { "a catalogue record catalogued already", 0, "3", "0000000001", false, "3" },
        { "a catalogue record under revision", 0, "4", "0000000001", false, "4" },
        { "a catalogue record without a number", 0, "1", "", true, "2" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OrdItem item = orderItem("R-1");
        item.Marc = catalogtest::serialRecord(QStringLiteral("记录刊"), QStringLiteral("2222-3333"));
        item.Marc.Kind = c.kind;
        item.Marc.UseFlag = QString::fromLatin1(c.useFlag);
        item.Marc.RecNo = QString::fromLatin1(c.recNo);
        // In lower case, so that the expected CN shows the conversion.
        item.Marc.CountryCode = "cn";
        const QString before = snapshot();
        const int records = one("select count(*) from marc").toInt();
        // the number source's next number, ten digits wide
        const QString drawn = strGetNewMarcNo(0);
        ASSERT_FALSE(drawn.isEmpty());
        // If 0000000041 was drawn, 0000000042 is expected. The conversion to a number loses the
        // leading zeros, and the padding to ten digits puts them back.
        const QString next = QString::number(drawn.toLongLong() + 1).rightJustified(10, u'0');
        platform::MessageBoxAnswerer boxes;
        ASSERT_EQ(list.intSaveItemMarc(item), 0) << g_strErrDesc.toStdString();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
        const QString recNo = udtGetValueItem(item.Props, "MarcNo").Value;
        // The number in the record and the one in the item's properties must agree, whichever way
        // was taken.
        EXPECT_EQ(item.Marc.RecNo, recNo);
        EXPECT_EQ(item.Marc.UseFlag.toString(), QString::fromLatin1(c.useFlagAfter));
        EXPECT_EQ(udtGetValueItem(item.Props, "Title").Value, "记录刊");
        EXPECT_EQ(udtGetValueItem(item.Props, "ISSN").Text, "2222-3333");
        EXPECT_EQ(udtGetValueItem(item.Props, "Country").Value, "CN");
        EXPECT_EQ(udtGetValueItem(item.Props, "Country").Text, strGetCountryName("CN"));
        // The properties were filled from the record all the same; what is skipped is the writing.
        // The use flag stays too, 3 or 4, where a new record gets 2.
        if (!c.newRecord) {
            EXPECT_EQ(snapshot(), before) << "nothing written";
            EXPECT_EQ(recNo, QString::fromLatin1(c.recNo));
            continue;
        }
        // Once stored as a new record it is of kind 0, so saving the item again would not create
        // another.
        EXPECT_EQ(item.Marc.Kind, 0);
        EXPECT_EQ(recNo, next);
        EXPECT_EQ(one("select count(*) from marc").toInt(), records + 1);
        EXPECT_EQ(one("select marc_use_flag, m_title from marc where marc_rec_no=" + LIB_SqlStr(recNo)),
            "2|记录刊");
        EXPECT_EQ(one("select count(*) from asord_marc"), "0") << "not a subscription-catalogue record";
    }
}

// Run by TwoWorkstationsStoringOneNewNumber in processes of its own: stores the new item
// N-1 with one subscriber (SERIALS_ORDITEM_LOCATION) once both stations have checked the
// number, and prints the result and the boxes shown.
TEST(OrdItemStation, DISABLED_StoreOneNewNumber)
{
    // The connection data come from the environment that the parent test prepared. The DISABLED
    // prefix keeps this test out of a normal run, where that environment does not exist.
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    // The second station waits on the first one's new key until it commits; on a loaded
    // machine that can take longer than the usual lock wait, which would refuse it as busy.
    db->setLockTimeout(30000);
    // The functions under test use the global connection. The old one is kept and put back, since
    // the session opened here ends with the test.
    platform::Database *old = g_objOraDB;
    g_objOraDB = db.get();
    g_strUserNo = QStringLiteral("W07");
    // A workstation has its message table from the login on: the refusal is shown in words.
    ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
    const QDir barrier(qEnvironmentVariable("SERIALS_ORDITEM_BARRIER"));
    // Serves as the subscriber's location and as the name of the marker file, so it must differ
    // between the two stations.
    const QString location = qEnvironmentVariable("SERIALS_ORDITEM_LOCATION");
    // Both stations have passed the number check before either writes its line.
    const server::Procedure original = *server::Catalog::instance().findProcedure("insert_m_peri_ord_detl");
    // The order line's insert comes after the number check, so waiting here holds both stations at
    // the point where each has found the number free.
    server::Catalog::instance().procedure(
        original.name, original.argCount,
        [&](server::ProcContext &call) {
            QFile mark(barrier.filePath(location));
            // Failing the call at once is better than waiting, as the other station would never
            // see two files.
            if (!mark.open(QIODevice::WriteOnly))
                return call.fail(20998, QStringLiteral("no barrier file"));
            mark.close();
            // Waits until both marker files exist, at most 600 times 50 ms, that is 30 seconds.
            // After that it goes on regardless, and the parent's count of files tells whether both
            // arrived.
            for (int i = 0; i < 600 && barrier.entryList(QDir::Files).size() < 2; ++i)
                QThread::msleep(50);
            return original.fn(call);
        },
        original.oneStatement);
    OrdItem item = orderItem("N-1");
    withSubscribers(item, { subscriber(location, location, "1", "1", { { "F1", 1, 10 } }, { { "D1", 1 } }) });
    platform::MessageBoxAnswerer boxes;
    const int result = intInsertOrdItem(item);
    // The replacement refers to local variables by reference, so it must not stay registered
    // beyond this test.
    server::Catalog::instance().procedure(
        original.name, original.argCount, original.fn, original.oneStatement);
    g_objOraDB = old;
    // The parent searches the output for this mark. A success without boxes prints RESULT:0| and
    // several boxes would be joined by a tilde.
    printf("RESULT:%d|%s\n", result, qPrintable(boxes.texts().join(u'~')));
}

// Two processes pass the number check for the same new number before either writes. The database's
// own key must then let one through and refuse the other, with nothing left of the loser's rows.
TEST_F(OrdItemSave, TwoWorkstationsStoringOneNewNumber)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    QTemporaryDir barrier;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    exportSessionSettings(env, settings());
    // The directory is shared by both stations and is empty at the start, so the number of files
    // in it is the number of stations that arrived.
    env.insert("SERIALS_ORDITEM_BARRIER", barrier.path());
    env.remove("SERIALS_TEST_KIND");
    QProcess stations[2];
    const char *locations[2] = { "L1", "L2" };
    for (int i = 0; i < 2; ++i) {
        // The environment is copied into the process on the next line, so changing the location
        // for the second station does not affect the first.
        env.insert("SERIALS_ORDITEM_LOCATION", locations[i]);
        stations[i].setProcessEnvironment(env);
        // Starts this same program with the one station test selected. Both are started before
        // either is waited for; otherwise the first would stand alone at the barrier.
        stations[i].start(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests",
                "--gtest_filter=OrdItemStation.DISABLED_StoreOneNewNumber" });
    }
    QStringList results;
    for (QProcess &p : stations) {
        // Two minutes leave room for the 30 seconds at the barrier and the 30 seconds of lock
        // wait.
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
        const qsizetype at = out.indexOf("RESULT:");
        ASSERT_GE(at, 0) << out.toStdString();
        // Skips the seven characters of RESULT: and takes the rest of that line, leaving out what
        // the test framework prints around it.
        results << out.mid(at + 7).section(u'\n', 0, 0);
    }
    ASSERT_EQ(barrier.path().isEmpty(), false);
    EXPECT_EQ(QDir(barrier.path()).entryList(QDir::Files).size(), 2) << "both passed the number check";
    // as the losing station shows it, its message table loaded, whatever this process holds
    const QString refused = QStringLiteral("-1|数据重复，不能保存！");
    // Either station may win, so the winner is read from the results and the other index, 1 -
    // winner, must hold the refusal.
    const int winner = results[0] == "0|" ? 0 : 1;
    EXPECT_EQ(results[winner], "0|");
    EXPECT_EQ(results[1 - winner], refused) << results.join(" / ").toStdString();
    const QString won = QString::fromLatin1(locations[winner]);
    EXPECT_EQ(rowsOf("select asord_no from m_peri_ord_detl"), QStringList { "N-1" });
    // Each lower table must hold the winner's location alone; a second entry would be a row the
    // loser failed to take back.
    EXPECT_EQ(rowsOf("select location from m_sub_ord_lst"), QStringList { won });
    EXPECT_EQ(rowsOf("select location from m_peri_sub_fund_out"), QStringList { won });
    EXPECT_EQ(rowsOf("select location from m_peri_ord_dist_lst"), QStringList { won });
}

// The order line of a number, every column but the number, a NULL shown as such.
QString orderLine(const QString &no)
{
    // A NULL becomes -1 in a numeric column and the word null in a text column, since PostgreSQL
    // wants both arguments of coalesce to have compatible types. A NULL thus differs from a stored
    // 0 or an empty text.
    return one(QStringLiteral(
        "select publ_code, peri_ord_year, carrier_code, get_mode_code, marc_rec_no, "
        "coalesce(book_size_code, 'null'), money_code, coalesce(days_of_items, -1), peri_price, peri_total_price, "
        "fore_price, fore_total_price, peri_ord_qty, coalesce(pay_date, 'null'), resp_wkr, ord_flag, new_ord_flag, "
        "coalesce(remark, 'null'), publ_freq, kind_no, coalesce(qty_of_vol, -1), coalesce(days_of_aslack, -1), "
        "coalesce(bind_item_qty, -1), coalesce(chk_bgn_date, 'null'), coalesce(fst_rece_date, 'null'), peri_type, "
        "fmt_asord_no, end_ord_flag, coalesce(qty_of_year, -1), coalesce(attachment, 'null'), "
        "coalesce(aslack_ysno, 'null'), coalesce(aslack_second, -1), coalesce(aslack_third, -1), "
        "coalesce(code1, 'null') from m_peri_ord_detl where asord_no=%1")
                   .arg(LIB_SqlStr(no)));
}

// Items written together in place store what each stored alone stores: the order line with
// what it keeps, the rows below it, the item in memory and its log row. U-1 goes alone, U-2
// and U-3 together, each after the same change.
TEST_F(OrdItemSave, ItemsWrittenTogetherInPlaceStoreWhatEachStoredAloneStores)
{
    // The single update serves as the yardstick: its result is not spelled out here but compared
    // with that of the joint write.
    struct Case
    {
        const char *what;
        std::function<void(const QString &no)> stored; // on the stored line, before the write
        std::function<void(OrdItem &)> change;
    };
    const Case cases[] = {
        { "the remark and a price changed", [](const QString &) {},
            [](OrdItem &i) {
                setProp(i.Props, "Remark", "改过 'x'");
                setProp(i.Props, "Price", "");
            } },
        { "a subscriber dropped, copies changed", [](const QString &) {},
            [](OrdItem &i) {
                subDelRecB2(i.SubLines, "L3");
                setProp(i.SubLines[1].Props, "Count", "4");
                i.SubLines[1].FundLines[1].Qty = 3;
                i.SubLines[1].DistLines[1].Qty = 3;
            } },
        { "a sent line in check-in with a settled fund line",
            [](const QString &no) {
                // Sets the columns and marks that are not in the item in memory, so both ways of
                // writing must carry them over from the stored rows.
                ASSERT_TRUE(run(
                    "update m_peri_ord_detl set ord_flag='2', book_size_code='16K', days_of_items=30, "
                    "pay_date='2024-02-01', qty_of_vol=6, days_of_aslack=10, bind_item_qty=3, "
                    "chk_bgn_date='2024-01-15', fst_rece_date='2024-01-20', qty_of_year=12, attachment='附光盘', "
                    "aslack_ysno='0', aslack_second=20, aslack_third=30, code1='A' where asord_no="
                    + LIB_SqlStr(no)));
                ASSERT_TRUE(run("update m_peri_sub_fund_out set bala_flag='20240131' where location='L1' and "
                                "fund_src_code='F1' and asord_no="
                    + LIB_SqlStr(no)));
                ASSERT_TRUE(run("update m_peri_sub_fund_out set bala_flag=NULL where location='L2' and "
                                "fund_src_code='F2' and asord_no="
                    + LIB_SqlStr(no)));
            },
            [](OrdItem &i) { setProp(i.Props, "Remark", "签收中"); } },
        { "the line deleted meanwhile by another workstation",
            [](const QString &no) {
                // Both ways then meet a line that is gone although the item has a key, and must
                // end with the same rows.
                for (const char *t :
                    { "m_peri_ord_detl", "m_sub_ord_lst", "m_peri_sub_fund_out", "m_peri_ord_dist_lst" })
                    ASSERT_TRUE(run(QStringLiteral("delete from %1 where asord_no=%2")
                                        .arg(QLatin1String(t), LIB_SqlStr(no))));
            },
            [](OrdItem &i) { setProp(i.Props, "Remark", "又存"); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *t :
            { "m_peri_ord_detl", "m_sub_ord_lst", "m_peri_sub_fund_out", "m_peri_ord_dist_lst", "LOG_DETL" })
            ASSERT_EQ(LIB_DB_Execute(QStringLiteral("delete from ") + QLatin1String(t)), 0);
        OrdItem alone = stored(twoSubscriberItem("U-1"));
        // Two items go into the joint write, so rows attached to the wrong number would show.
        QVector<OrdItem> together { stored(twoSubscriberItem("U-2")), stored(twoSubscriberItem("U-3")) };
        // Applied to all three lines, as a difference in the starting rows would make the
        // comparison worthless.
        for (const char *no : { "U-1", "U-2", "U-3" })
            c.stored(QString::fromLatin1(no));
        c.change(alone);
        for (OrdItem &i : together)
            c.change(i);
        // Kept from before the write, because the items are passed by reference and an unchanged
        // number must leave the key unchanged.
        const QStringList keys { together[0].Key, together[1].Key };
        platform::MessageBoxAnswerer boxes;
        ASSERT_EQ(intUpdateOrdItem(alone), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intWriteOrdItemsInPlace(together), 0) << g_strErrDesc.toStdString();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
        for (int k = 0; k < 2; ++k) {
            const QString no = QStringLiteral("U-%1").arg(k + 2);
            SCOPED_TRACE(no.toStdString());
            // The number is not among the columns compared, so the line of U-2 or U-3 can equal
            // that of U-1.
            EXPECT_EQ(orderLine(no), orderLine("U-1"));
            EXPECT_EQ(lineRows(no), lineRows("U-1"));
            // The item stored alone, with nothing but its number exchanged, is what the joint
            // write must leave in memory.
            OrdItem expected = alone;
            setProp(expected.Props, "AsordNo", no);
            EXPECT_EQ(described(together[k]), described(expected));
            EXPECT_EQ(udtGetValueItem(together[k].Props, "SumCount").Text,
                udtGetValueItem(alone.Props, "SumCount").Text);
            EXPECT_EQ(together[k].Key, keys[k]);
            // The list holds a single entry, so an item logged twice or not at all fails.
            EXPECT_EQ(rowsOf("select LOG_TYPE, DATA1, DATA2 from LOG_DETL where LOG_TYPE='50018' and DATA3="
                          + LIB_SqlStr(no)),
                QStringList { "50018|邮局发行|202401" });
        }
    }
}

// The server refuses a fund line of the second of three items, after the lines were deleted
// and the order lines written again: nothing of any of the three is left changed, the items
// keep what was typed, and the refusal is left to the caller, unreported.
TEST_F(OrdItemSave, ARefusalHalfWayThroughItemsWrittenTogetherLeavesEveryItemAsItWas)
{
    QVector<OrdItem> items;
    for (const char *no : { "H-1", "H-2", "H-3" }) {
        items << stored(twoSubscriberItem(QString::fromLatin1(no)));
        OrdItem &typed = items.last();
        setProp(typed.Props, "Remark", "改过");
        setProp(typed.SubLines[1].Props, "Count", "7");
        // Together with the count of 7 this changes L1, so an item or a row that was half written
        // would differ from what was stored.
        typed.SubLines[1].FundLines[1].Qty = 4;
        // a place typed for a subscriber who does not check in, which a write would drop
        udtAddRecB2(typed.SubLines[2].DistLines, QString(), QStringLiteral("D3"), 1, QString(), QStringLiteral("D3"));
    }
    // Taken after the typing, so the comparison at the end is with the worker's input and not with
    // the stored state.
    const QVector<OrdItem> typed = items;
    // H-2 has an F2 line under L1 and L2. The refusal thus falls on the middle item, with one item
    // before it and one after.
    const QString condition = QStringLiteral("new.asord_no = 'H-2' and new.fund_src_code = 'F2'");
    // PostgreSQL needs a function for its trigger to call, while the other branch states the
    // condition and the abort in the trigger itself. Both refuse the same rows.
    if (onPostgres()) {
        ASSERT_TRUE(run(QStringLiteral("create function t_refuse_fund() returns trigger language plpgsql as $$ "
                                       "begin if %1 then raise exception 'refused'; end if; return new; end $$")
                            .arg(condition)));
        ASSERT_TRUE(run("create trigger t_refuse_fund before insert on m_peri_sub_fund_out for each row "
                        "execute function t_refuse_fund()"));
    } else {
        ASSERT_TRUE(run(QStringLiteral("create trigger t_refuse_fund before insert on m_peri_sub_fund_out when "
                                       "%1 begin select raise(abort, 'refused'); end")
                            .arg(condition)));
    }
    // Taken after the trigger is in place and before the write; the log and workload are counted
    // separately because the snapshot does not cover them.
    const QString before = snapshot();
    const QString log = one("select count(*) from LOG_DETL");
    const QString work = one("select volume from wkr_job_qty where wkr_no_f='W07'");
    platform::MessageBoxAnswerer boxes;
    EXPECT_EQ(intWriteOrdItemsInPlace(items), -1);
    // The error must still be pending for the caller to report. It is then cleared so that it does
    // not carry over into the queries below.
    EXPECT_TRUE(LIB_ErrorPending());
    LIB_ClearErrState();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(one("select count(*) from LOG_DETL"), log);
    EXPECT_EQ(one("select volume from wkr_job_qty where wkr_no_f='W07'"), work);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(described(items[k]), described(typed[k])) << "what was typed stays";
        // The typed count of 7 would raise the total to 10, so the 5 shows that the total from the
        // first save was put back.
        EXPECT_EQ(udtGetValueItem(items[k].Props, "SumCount").Value, "5") << "the copies total as it was";
        EXPECT_EQ(items[k].SubLines[2].DistLines.upperBound(), 1) << "the typed place is kept";
    }
}

// Items stored one at a time by the statements their number of rows needs.
qint64 statementsOfItemsInPlace(const QString &prefix, int n)
{
    // The items are stored singly and changed in memory, and then the joint write alone is
    // measured. The return value is the number of engine calls it took.
    QVector<OrdItem> items;
    for (int i = 1; i <= n; ++i) {
        OrdItem item = orderItem(QStringLiteral("%1-%2").arg(prefix).arg(i));
        withSubscribers(item, { subscriber("L1", "总馆", "1", "1", { { "F1", 1, 10 } }, { { "D1", 1 } }) });
        EXPECT_EQ(intInsertOrdItem(item), 0) << g_strErrDesc.toStdString();
        const auto v = [&](const char *k) { return udtGetValueItem(item.Props, QString::fromLatin1(k)).Value; };
        // Each item gets the key of its stored line, which an item in a write in place must have.
        item.Key = v("Pub") + u'|' + v("OrdYear") + u'|' + v("AsordNo").toUpper() + u'|' + v("MarcNo");
        setProp(item.Props, "Remark", "一起存");
        items << item;
    }
    // Read after the inserts, so their calls are not counted.
    const qint64 before = g_objOraDB->engineCalls();
    EXPECT_EQ(intWriteOrdItemsInPlace(items), 0) << g_strErrDesc.toStdString();
    const qint64 calls = g_objOraDB->engineCalls() - before;
    // Confirms that all n lines were rewritten, as a write that skipped items would also look
    // cheap. The prefix keeps the two groups of one test apart.
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_ord_detl where remark='一起存' and asord_no like '%1-%'")
                      .arg(prefix))
                  .toInt(),
        n);
    return calls;
}

// Ten times the items, within one block of rows, cost the same statements.
TEST_F(OrdItemSave, ItemsWrittenTogetherCostTheSameStatementsForTenTimesTheItems)
{
    const qint64 few = statementsOfItemsInPlace(QStringLiteral("F"), 3);
    const qint64 many = statementsOfItemsInPlace(QStringLiteral("M"), 30);
    // Equal counts for 3 and 30 items mean that rows are sent together; a statement per item would
    // make the second count larger.
    EXPECT_EQ(many, few);
}

} // namespace orditemsavetest
