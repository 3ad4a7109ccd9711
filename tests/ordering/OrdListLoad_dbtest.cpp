// The order list's items read from the order tables: the whole item with its subscribers,
// fund lines and places, and header values or subscribers taken over from another order
// line or a subscription-catalogue entry.
#include "OrderCodeTables.h"
#include "OrderTestData.h"

#include "foundation/Messages.h"
#include "foundation/OrderListText.h"
#include "marc/MarcStore.h"
#include "ordering/OrderData.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdSubInfo.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace ordloadtest {

using ordertest::run;

// Each test starts from the same three order lines in a fresh set of rows, because SetUp inserts
// them again every time. The numbers contain an apostrophe (A'1, A'2), so a statement that pasted
// them in unquoted would fail. The helpers below SetUp each write one row, and dump with headerOf
// turns a loaded item into text that can be compared whole.
class OrdListLoad : public DbTest
{
protected:
    // Held by pointer so that each is created inside SetUp, after the base fixture is ready, and
    // released in TearDown before the base fixture goes.
    std::unique_ptr<ordertest::OrderCodeTablesScope> codes;
    std::unique_ptr<platform::MessageBoxAnswerer> boxes;
    // Every order row the helpers write belongs to this publisher and batch, so the row keys begin
    // with P1|202401. The catalogue entry has the same publisher but its own period, 202311.
    const QString publ = QStringLiteral("P1"), batch = QStringLiteral("202401");

    void SetUp() override
    {
        DbTest::SetUp();
        codes = std::make_unique<ordertest::OrderCodeTablesScope>();
        // language codes are kept upper-case, a record's may be lower-case
        g_varLanguage = ordertest::codeTable({ { "CHI", "中文" } });
        ordertest::addDistributors();
        boxes = std::make_unique<platform::MessageBoxAnswerer>();
        subProbeMarcStorage();
        run(QStringLiteral("insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values "
                           "('F1', '中央经费', '1')"));
        run(QStringLiteral("insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values "
                           "('F2', '自筹经费', '1')"));
        ordertest::addCatalogue(publ, batch);
        // A'1: two subscribers, the first checking in at two places with two fund lines,
        // the second not checking in, one fund line and no place.
        line(QStringLiteral("A'1"), QStringLiteral("0000000011"), QStringLiteral("it's 说明"));
        subscriber(QStringLiteral("A'1"), "L1", "1", 3, "2024-2025", "总馆的");
        subscriber(QStringLiteral("A'1"), "L2", "0", 1, "", "");
        // F2 goes in before F1, and below, place L2 before place L1, while kSubscribersOfA1
        // expects F1 and L1 first. The expected order therefore cannot come from the order of
        // insertion; keep these rows reversed or the tests stop showing that.
        fund(QStringLiteral("A'1"), "L1", "F2", 1, 40.5, "次");
        fund(QStringLiteral("A'1"), "L1", "F1", 2, 81, "主");
        fund(QStringLiteral("A'1"), "L2", "F2", 1, 40.5, "");
        place(QStringLiteral("A'1"), "L1", "L2", 1, "Z1");
        place(QStringLiteral("A'1"), "L1", "L1", 2, "Z2");
        // A'2: the same subscribers under another line, L1 with lines of its own, L2 with
        // neither fund lines nor places.
        line(QStringLiteral("A'2"), QStringLiteral("0000000012"), QString());
        // A'2 reuses the locations L1 and L2 with other quantities. A read that matched fund lines
        // or places by location alone, without the order number, would mix the two lines up, and
        // the expected texts would differ.
        subscriber(QStringLiteral("A'2"), "L1", "1", 5, "", "");
        subscriber(QStringLiteral("A'2"), "L2", "0", 2, "", "");
        fund(QStringLiteral("A'2"), "L1", "F1", 5, 100, "别的");
        place(QStringLiteral("A'2"), "L1", "L1", 5, "Z9");
        // B1: a line without subscribers.
        line(QStringLiteral("B1"), QStringLiteral("0000000013"), QString());
    }
    // Releases in the reverse of the order SetUp built things: the message box answers, then the
    // code tables, then the database fixture.
    void TearDown() override
    {
        boxes.reset();
        codes.reset();
        DbTest::TearDown();
    }

    // Writes the bibliographic record and the order line that points to it through the same record
    // number. Apart from number, record and remark all lines are alike: 126 is 12 times 10.5 and
    // 15 is 12 times 1.25, a year of a monthly ('M') title. The stored quantity stays 4 whatever
    // subscribers are added, so A'2 shows SumCount 4 although its subscribers add up to 7.
    void line(const QString &no, const QString &rec, const QString &remark)
    {
        // The language goes in as lower-case 'chi' while the code table holds CHI. The expected
        // header has Language=chi/中文, so the name must be found regardless of case and the value
        // kept as stored.
        run(QStringLiteral("insert into marc (marc_rec_no, marc_type, doc_type_code, marc_use_flag, m_title, "
                           "m_isbn, m_publisher, m_pub_year, country_code, lang_code) values "
                           "(%1, 'C', '11', '2', %2, '1000-0011', '某出版社', '2024', 'CN', 'chi')")
                .arg(LIB_SqlStr(rec), LIB_SqlStr(QStringLiteral("刊") + no)));
        run(QStringLiteral("insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, new_ord_flag, "
                           "peri_type, ord_flag, end_ord_flag, marc_rec_no, fmt_asord_no, kind_no, peri_ord_qty, "
                           "get_mode_code, carrier_code, publ_freq, money_code, peri_price, peri_total_price, "
                           "fore_price, fore_total_price, remark) values (%1, %2, %3, '0', '2', '1', '1', %4, "
                           "%5, 'K89', 4, '01', '001', 'M', '0001', 10.5, 126, 1.25, 15, %6)")
                .arg(LIB_SqlStr(publ), LIB_SqlStr(batch), LIB_SqlStr(no), LIB_SqlStr(rec),
                    LIB_SqlStr(no + QStringLiteral("F")), LIB_SqlStr(remark)));
    }
    // Location and check flag are set between plain quotes in the statement, so they must not
    // contain an apostrophe. The number, region and remark pass through LIB_SqlStr and may. Region
    // and remark are decoded as UTF-8 because they can hold Chinese text.
    void subscriber(const QString &no, const char *loca, const char *chk, int qty, const char *region,
        const char *remark)
    {
        run(QStringLiteral("insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, chk_stat, "
                           "sub_peri_qty, peri_region, remark) values (%1, %2, %3, '%4', '%5', %6, %7, %8)")
                .arg(LIB_SqlStr(publ), LIB_SqlStr(batch), LIB_SqlStr(no), QString::fromLatin1(loca),
                    QString::fromLatin1(chk), QString::number(qty), LIB_SqlStr(QString::fromUtf8(region)),
                    LIB_SqlStr(QString::fromUtf8(remark))));
    }
    // The amount is written by QString::number, which keeps six significant digits: 40.5 stays
    // 40.5, but a longer amount would be rounded before it reached the table.
    void fund(const QString &no, const char *loca, const char *code, int qty, double amount, const char *remark)
    {
        run(QStringLiteral("insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
                           "fund_src_code, sub_qty, sub_amt, remark) values (%1, %2, %3, '%4', '%5', %6, %7, %8)")
                .arg(LIB_SqlStr(publ), LIB_SqlStr(batch), LIB_SqlStr(no), QString::fromLatin1(loca),
                    QString::fromLatin1(code), QString::number(qty), QString::number(amount),
                    LIB_SqlStr(QString::fromUtf8(remark))));
    }
    // Two locations are involved: loca is the subscriber the row belongs to, dist the place where
    // its copies are checked in. A'1 has subscriber L1 with places L1 and L2.
    void place(const QString &no, const char *loca, const char *dist, int qty, const char *label)
    {
        run(QStringLiteral("insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                           "dist_loca, dist_qty, label) values (%1, %2, %3, '%4', '%5', %6, '%7')")
                .arg(LIB_SqlStr(publ), LIB_SqlStr(batch), LIB_SqlStr(no), QString::fromLatin1(loca),
                    QString::fromLatin1(dist), QString::number(qty), QString::fromLatin1(label)));
    }
    // Not part of SetUp; a test that needs the entry calls it first. The yearly figures are 52
    // times the single ones for a weekly ('W') title: 156 is 52 times 3 and 26 is 52 times 0.5.
    // They differ from those of the order lines, so a value taken from the wrong source shows.
    void catalogueEntry()
    {
        run(QStringLiteral("insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202311')"));
        run(QStringLiteral("insert into peri_asord_detl (publ_code, publ_year_month, asord_no, asord_marc_rec_no, "
                           "carrier_code, publ_freq, money_code, kind_no, peri_price, peri_year_price, fore_price, "
                           "fore_total_price, remark) values ('P1', '202311', 'Z-7', 'A000000001', '001', 'W', "
                           "'0002', 'K1', 3, 156, 0.5, 26, '目录里的')"));
    }
};

// Slots are numbered from 1, and one that is not in use is skipped, so the result can be smaller
// than upperBound.
int propsInUse(const RecArray<ValueItem> &props)
{
    int n = 0;
    for (int i = 1; i <= props.upperBound(); ++i)
        n += props[i].InUse ? 1 : 0;
    return n;
}

// An item's properties in order, "key=value/text", then each subscriber line with its
// fund lines and places.
QStringList dump(const OrdItem &it)
{
    QStringList out;
    // Joins the properties in slot order without sorting, so comparing two dumps also compares the
    // order in which the properties were added.
    auto bag = [](const RecArray<ValueItem> &props) {
        QStringList s;
        for (int i = 1; i <= props.upperBound(); ++i)
            if (props[i].InUse)
                s << props[i].Key + u'=' + props[i].Value + u'/' + props[i].Text;
        return s.join(u';');
    };
    // The header is always the first entry, even when it is empty. The tests rely on this when
    // they compare first() with a header and mid(1) with the subscriber lines.
    out << bag(it.Props);
    for (int i = 1; i <= it.SubLines.upperBound(); ++i) {
        const SubOrdLine &l = it.SubLines[i];
        if (!l.InUse)
            continue;
        // The text starts with "sub " and the location code right after it; withKeyProps picks the
        // code out by position, so the two must change together.
        out << QStringLiteral("sub %1: ").arg(l.Key) + bag(l.Props);
        // Fund and place lines start with two spaces, which keeps them under their subscriber in
        // the text and lets withKeyProps tell them from subscriber lines.
        for (int f = 1; f <= l.FundLines.upperBound(); ++f)
            if (l.FundLines[f].InUse)
                out << QStringLiteral("  fund %1 %2/%3 qty %4 amount %5 %6")
                           .arg(l.FundLines[f].Key, l.FundLines[f].FundCode, l.FundLines[f].FundName)
                           .arg(l.FundLines[f].Qty)
                           .arg(l.FundLines[f].Amount)
                           .arg(l.FundLines[f].Remark);
        for (int d = 1; d <= l.DistLines.upperBound(); ++d)
            if (l.DistLines[d].InUse)
                out << QStringLiteral("  place %1 %2/%3 qty %4 %5")
                           .arg(l.DistLines[d].Key, l.DistLines[d].PlaceCode, l.DistLines[d].PlaceName)
                           .arg(l.DistLines[d].Qty)
                           .arg(l.DistLines[d].Label);
    }
    return out;
}

// The form the subscribers have after a take-over, without a "Key" property. A load adds that
// property, and withKeyProps derives the loaded form from this list.
const QStringList kSubscribersOfA1 = {
    QStringLiteral("sub L1: Location=L1/总馆;ChkFlag=1/签收;Count=3/3;Region=2024-2025/2024-2025;"
                   "OrdRemark=总馆的/总馆的"),
    QStringLiteral("  fund F1 F1/中央经费 qty 2 amount 81 主"),
    QStringLiteral("  fund F2 F2/自筹经费 qty 1 amount 40.5 次"),
    QStringLiteral("  place L1 L1/总馆 qty 2 Z2"),
    QStringLiteral("  place L2 L2/分馆 qty 1 Z1"),
    QStringLiteral("sub L2: Location=L2/分馆;ChkFlag=0/不签收;Count=1/1;Region=/;OrdRemark=/"),
    QStringLiteral("  fund F2 F2/自筹经费 qty 1 amount 40.5 "),
};

// The subscriber lines of the load carry the location as "Key" too.
QStringList withKeyProps(QStringList lines)
{
    // The list came in by value, so changing its entries through the reference leaves the caller's
    // list alone.
    for (QString &l : lines)
        if (l.startsWith(u"sub "))
            l += QStringLiteral(";Key=%1/%1").arg(l.mid(4, 2));
    // For "sub L1: ..." mid(4, 2) yields L1 and ";Key=L1/L1" is added at the end. This works only
    // for location codes of two characters.
    return lines;
}

// Builds the 28 header properties in the order a load adds them, which is the number propsInUse is
// checked against. Each is the stored value and, after the slash, the text shown: a coded field
// gives its name, as in PublFreq=M/月刊, and a plain one repeats itself. A new property in the load
// needs an entry here at the same position.
QString headerOf(const char *no, const char *recNo, const char *remark)
{
    const QString n = QString::fromUtf8(no), r = QString::fromLatin1(recNo);
    return QStringLiteral("NewPic=0/新订刊;Pub=P1/邮局发行;OrdYear=202401/202401;AsordNo=%1/%1;PeriType=2/停刊;"
                          "Status=1/已发订;Title=刊%1/刊%1;ISSN=1000-0011/1000-0011;Publish=某出版社/某出版社;"
                          "PubYear=2024/2024;Country=CN/中国;Language=chi/中文;EndFlag=1/F;MarcNo=%2/%2;"
                          "NewFlag=0/新订刊;FAsordNo=%1F/%1F;Key=P1|202401|%1|%2/P1|202401|%1|%2;KindNo=K89/K89;"
                          "SumCount=4/4;GetMode=01/购买;Carrier=001/印刷型;PublFreq=M/月刊;MoneyType=0001/人民币;"
                          "Price=10.5/10.5;TotalPrice=126/126;ForePrice=1.25/1.25;ForeTotalPrice=15/15;"
                          "Remark=%3/%3")
        .arg(n, r, QString::fromUtf8(remark));
}

} // namespace ordloadtest

using namespace ordloadtest;

// Loads each of the three lines into an item that already holds something, so that left-over
// content would show up in the dump. ItemState comes out as 0 for a line with subscribers and 3
// for one without.
TEST_F(OrdListLoad, TheWholeItemComesWithEachSubscribersOwnLines)
{
    frmOrdList list;
    list.setFormType(2);
    struct Case
    {
        const char *no, *recNo, *remark;
        int state;
        QStringList subscribers;
    };
    // The cases cover full subscriber lines, a subscriber with neither fund lines nor places (L2
    // of A'2), and no subscribers at all.
    const Case cases[] = {
        { "A'1", "0000000011", "it's 说明", 0, withKeyProps(kSubscribersOfA1) },
        { "A'2", "0000000012", "", 0,
            { QStringLiteral("sub L1: Location=L1/总馆;ChkFlag=1/签收;Count=5/5;Region=/;OrdRemark=/;Key=L1/L1"),
                QStringLiteral("  fund F1 F1/中央经费 qty 5 amount 100 别的"),
                QStringLiteral("  place L1 L1/总馆 qty 5 Z9"),
                QStringLiteral("sub L2: Location=L2/分馆;ChkFlag=0/不签收;Count=2/2;Region=/;OrdRemark=/;Key=L2/L2") } },
        { "B1", "0000000013", "", 3, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.no);
        const QString no = QString::fromUtf8(c.no);
        // The caller supplies the key and the load stores it on the item unchanged. For A'1 it is
        // P1|202401|A'1|0000000011, the same text the header shows under "Key".
        const QString key = strOrdRowKey(publ, batch, no, QString::fromLatin1(c.recNo));
        // what the item held before goes; the flags of its record and its check stay
        OrdItem it;
        // A property no load produces. If it survived, the count would be 29 instead of 28 and the
        // header text would not match.
        udtAddValueItem(it.Props, "old", "old", QString(), "Old");
        it.SubLines.grow();
        it.SubLines[1].InUse = true;
        it.MarcChanged = it.NeedRepeatCheck = it.FromAsord = true;
        // State 2 is neither of the expected results, so the check further down proves that the
        // load set the state itself.
        it.ItemState = 2;
        ASSERT_EQ(list.intLoadOrdItems(publ, batch, no, it, key), 0);
        EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
        EXPECT_TRUE(it.InUse);
        EXPECT_EQ(it.Key, key);
        EXPECT_EQ(it.ItemState, c.state);
        EXPECT_TRUE(it.MarcChanged && it.NeedRepeatCheck && it.FromAsord);
        EXPECT_EQ(propsInUse(it.Props), 28);
        const QStringList got = dump(it);
        EXPECT_EQ(got.first(), headerOf(c.no, c.recNo, c.remark));
        EXPECT_EQ(got.mid(1), c.subscribers) << got.join(u'\n').toStdString();
    }
}

// Both a line that does not exist and a failing statement give -1 here, unlike subReloadOrdItem,
// which returns 1 for a line that is gone.
TEST_F(OrdListLoad, AMissingLineOrAFailingStatementIsReportedAndLeavesTheItemEmpty)
{
    frmOrdList list;
    list.setFormType(2);
    // each table dropped breaks one more statement: places, then funds, then subscribers
    const char *steps[] = { nullptr, "m_peri_ord_dist_lst", "m_peri_sub_fund_out", "m_sub_ord_lst" };
    // The drops add up, since no table comes back between steps. The null step has to run first:
    // it needs all tables in place to show that a missing line alone is enough to fail.
    for (const char *table : steps) {
        SCOPED_TRACE(table ? table : "no such line");
        if (table) {
            ASSERT_EQ(LIB_DB_Execute(QStringLiteral("drop table ") + QString::fromLatin1(table)), 0);
        }
        const QString no = table ? QStringLiteral("A'1") : QStringLiteral("A'9");
        OrdItem it;
        udtAddValueItem(it.Props, "old", "old", QString(), "Old");
        // The item starts in use and with a property, so the empty item checked below is the work
        // of the failed load and not its starting state.
        it.InUse = true;
        boxes->clear();
        EXPECT_EQ(list.intLoadOrdItems(publ, batch, no, it, QStringLiteral("k")), -1);
        ASSERT_EQ(boxes->texts().size(), 1) << "reported once";
        if (!table) {
            EXPECT_EQ(boxes->texts().first(), LIB_MsgShownText(QStringLiteral("ECM206"))) << "the general message";
        }
        EXPECT_FALSE(it.InUse);
        EXPECT_EQ(propsInUse(it.Props), 0);
        EXPECT_EQ(lngCountRecB(it.SubLines), 0);
    }
}

// Takes values from A'1 into a loaded A'2, with header and subscribers switched separately.
// Whichever part is switched off must come out exactly as it was before.
TEST_F(OrdListLoad, HeaderValuesAndSubscribersAreTakenOverFromAnOrderLine)
{
    frmOrdList list;
    list.setFormType(2);
    struct Case
    {
        bool header, subscribers;
    };
    const Case cases[] = { { true, false }, { false, true }, { true, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "header " << c.header << " subscribers " << c.subscribers);
        OrdItem it;
        ASSERT_EQ(list.intLoadOrdItems(publ, batch, QStringLiteral("A'2"), it, QStringLiteral("k2")), 0);
        // A'1 and A'2 have the same carrier, 001, so a header that was not copied would go
        // unnoticed. With "old" put in first, the name 印刷型 can only come from the take-over.
        udtSetValueItem(it.Props, "old", "old", QString(), "Carrier");
        const QStringList before = dump(it);
        it.ItemState = 2;
        // The 0 before the last argument selects an order line as the source; 1 selects a
        // catalogue entry, as in the next test.
        ASSERT_EQ(list.subReloadOrdItem(it, publ, batch, QStringLiteral("A'1"), c.header, 0, c.subscribers), 0);
        EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
        EXPECT_EQ(it.ItemState, 2) << "the caller marks the item";
        const QStringList got = dump(it);
        if (c.header) {
            EXPECT_EQ(udtGetValueItem(it.Props, "AsordNo").Value, QStringLiteral("A'1"));
            EXPECT_EQ(udtGetValueItem(it.Props, "Remark").Text, QStringLiteral("it's 说明"));
            EXPECT_EQ(udtGetValueItem(it.Props, "Carrier").Text, QStringLiteral("印刷型"));
            EXPECT_EQ(udtGetValueItem(it.Props, "TotalPrice").Value, QStringLiteral("126"));
            EXPECT_EQ(udtGetValueItem(it.Props, "Key").Value, QStringLiteral("P1|202401|A'2|0000000012"))
                << "only the header values are taken";
        } else {
            // The comparison includes the "old" carrier set above, so even a value changed in the
            // item stays when the header is not asked for.
            EXPECT_EQ(got.first(), before.first());
        }
        if (c.subscribers)
            EXPECT_EQ(got.mid(1), kSubscribersOfA1) << got.join(u'\n').toStdString();
        else
            EXPECT_EQ(got.mid(1), before.mid(1));
    }
}

// Reads from the catalogue into a newly initialised item. The yearly price arrives as TotalPrice,
// and the item keeps its own key, newitem.
TEST_F(OrdListLoad, ACatalogueEntrysHeaderBringsItsYearlyPriceAndNumber)
{
    catalogueEntry();
    frmOrdList list;
    list.setFormType(2);
    OrdItem it;
    ASSERT_TRUE(list.blnInitNewItem(it));
    // Subscribers are asked for as well; for a catalogue entry that request is no error and simply
    // adds none.
    ASSERT_EQ(list.subReloadOrdItem(it, publ, QStringLiteral("202311"), QStringLiteral("Z-7"), true, 1, true), 0);
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    struct Expect
    {
        const char *key, *value, *text;
    };
    const Expect expected[] = { { "AsordNo", "Z-7", "Z-7" }, { "Carrier", "001", "印刷型" },
        { "PublFreq", "W", "周刊" }, { "MoneyType", "0002", "美元" }, { "KindNo", "K1", "K1" },
        { "Price", "3", "3" }, { "TotalPrice", "156", "156" }, { "ForePrice", "0.5", "0.5" },
        { "ForeTotalPrice", "26", "26" }, { "Remark", "目录里的", "目录里的" }, { "Key", "newitem", "newitem" } };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.key);
        const ValueItem p = udtGetValueItem(it.Props, QString::fromLatin1(e.key));
        EXPECT_EQ(p.Value, QString::fromUtf8(e.value));
        EXPECT_EQ(p.Text, QString::fromUtf8(e.text));
    }
    EXPECT_EQ(lngCountRecB(it.SubLines), 0) << "a catalogue entry has no subscribers";
    EXPECT_EQ(it.ItemState, 1);

    // a key the new item's bag lacks is added
    OrdItem bare;
    ASSERT_EQ(list.subReloadOrdItem(bare, publ, QStringLiteral("202311"), QStringLiteral("Z-7"), true, 1, false), 0);
    // These are the ten values from AsordNo to Remark in the table above. The "Key" checked there
    // is not among them, because the take-over does not supply one and this item was never
    // initialised.
    EXPECT_EQ(propsInUse(bare.Props), 10);
    EXPECT_EQ(udtGetValueItem(bare.Props, "TotalPrice").Value, QStringLiteral("156"));
}

// A source that has disappeared is reported once, with its number in the message, and returns 1,
// which sets it apart from the -1 of a failing statement. The target must be untouched in every
// combination.
TEST_F(OrdListLoad, ALineGoneSinceItWasChosenTakesNothingOver)
{
    catalogueEntry();
    frmOrdList list;
    list.setFormType(2);
    struct Case
    {
        const char *year, *no;
        int source;
        bool header, subscribers;
    };
    // The second case asks for subscribers only. The delete names just the line's own table, so
    // the take-over has to notice the missing line even when no header value is wanted.
    const Case cases[] = {
        { "202401", "A'1", 0, true, true },
        { "202401", "A'1", 0, false, true },
        { "202401", "A'1", 0, true, false },
        { "202311", "Z-7", 1, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.no);
        OrdItem it;
        ASSERT_EQ(list.intLoadOrdItems(publ, batch, QStringLiteral("A'2"), it, QStringLiteral("k2")), 0);
        const QStringList before = dump(it);
        const QString no = QString::fromLatin1(c.no);
        // gone inside a transaction rolled back after the case, so the next finds it again
        ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        ASSERT_EQ(LIB_DB_Execute(c.source == 0
                          ? QStringLiteral("delete from m_peri_ord_detl where asord_no=") + LIB_SqlStr(no)
                          : QStringLiteral("delete from peri_asord_detl where asord_no=") + LIB_SqlStr(no)),
            0);
        boxes->clear();
        EXPECT_EQ(list.subReloadOrdItem(it, publ, QString::fromLatin1(c.year), no, c.header, c.source, c.subscribers),
            1);
        // Rolled back before the checks, because a failing ASSERT leaves the test at once and
        // would otherwise leave the transaction open.
        LIB_DB_Rollback();
        EXPECT_EQ(dump(it), before);
        ASSERT_EQ(boxes->texts().size(), 1);
        EXPECT_TRUE(boxes->texts().first().contains(no)) << boxes->texts().first().toStdString();
    }
}

// All or nothing: a failure in any of the statements returns -1, and values already read are not
// applied.
TEST_F(OrdListLoad, AFailingTakeOverIsReportedAndLeavesTheItemAsItWas)
{
    frmOrdList list;
    list.setFormType(2);
    OrdItem it;
    // Loaded once, before the first table is dropped, because this load needs the same tables. The
    // one item can serve every step since each must leave it as it was.
    ASSERT_EQ(list.intLoadOrdItems(publ, batch, QStringLiteral("A'2"), it, QStringLiteral("k2")), 0);
    const QStringList before = dump(it);
    for (const char *table : { "m_peri_ord_dist_lst", "m_peri_sub_fund_out", "m_sub_ord_lst" }) {
        SCOPED_TRACE(table);
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("drop table ") + QString::fromLatin1(table)), 0);
        boxes->clear();
        // The order line itself can still be read here and only a subscriber statement fails. If
        // the header were written to the item before the subscribers had been read, the dump would
        // differ.
        EXPECT_EQ(list.subReloadOrdItem(it, publ, batch, QStringLiteral("A'1"), true, 0, true), -1);
        EXPECT_EQ(boxes->texts().size(), 1);
        EXPECT_EQ(dump(it), before) << "not even the header values";
    }
    // With subscribers switched off, the failure now has to come from reading the header.
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("drop table m_peri_ord_detl")), 0);
    boxes->clear();
    EXPECT_EQ(list.subReloadOrdItem(it, publ, batch, QStringLiteral("A'1"), true, 0, false), -1);
    EXPECT_EQ(boxes->texts().size(), 1);
    EXPECT_EQ(dump(it), before);
}

// "全选" in a batch change: every item of the document read with its subscribers, fund lines
// and places, a changed one taken as it stands, in four statements, whether the catalogue
// holds three lines or a thousand more; a failing read is reported once.
TEST_F(OrdListLoad, SelectAllInABatchChangeReadsTheItemsInFourStatementsHoweverMany)
{
    frmOrdList list;
    list.setFormType(2);
    list.setPublCode(publ);
    list.setOrdYear(batch);
    list.resize(1200, 800);
    list.show();
    // Fills the grid the way the list is opened: select the rows, convert their status, insert
    // them, then allow several rows and switch the batch change on. Called again later to take in
    // added rows.
    const auto openInBatchChange = [&] {
        DbResult rows;
        ASSERT_EQ(intSelectOrdCataItems(publ, batch, rows), 0) << g_strErrDesc.toStdString();
        subTransStatus(rows);
        list.InsertData(rows, true, 0);
        list.setMultiSelected(true);
        list.setMultiModify(true);
    };
    // Returns the number of database calls SelectAll made, as the difference of a running counter.
    // A read per item would make it grow with the number of rows.
    const auto selectAll = [&] {
        const qint64 before = g_objOraDB->engineCalls();
        list.SelectAll(true);
        return g_objOraDB->engineCalls() - before;
    };
    const auto gridKeys = [&] {
        QStringList keys;
        for (int r = 1; r <= list.spdBookInfo->maxRows(); ++r)
            keys << list.spdBookInfo->text(list.keyCol(), r);
        return keys;
    };
    // Goes through the chosen items in slot order, so comparing the result with gridKeys checks
    // that they follow the rows of the grid as well as that none is missing.
    const auto chosenKeys = [&] {
        QStringList keys;
        for (int i = 1; i <= list.m_udtCurItems.upperBound(); ++i)
            if (list.m_udtCurItems[i].InUse)
                keys << list.m_udtCurItems[i].Key;
        return keys;
    };

    openInBatchChange();
    ASSERT_EQ(gridKeys().size(), 3);
    // A'2 has a remark typed and not saved
    OrdItem changed = list.udtGetRowItem(gridKeys().indexOf(QStringLiteral("P1|202401|A'2|0000000012")) + 1);
    ASSERT_TRUE(changed.InUse);
    udtSetValueItem(
        changed.Props, QStringLiteral("改过"), QStringLiteral("改过"), QString(), QStringLiteral("Remark"));
    changed.ItemState = 2;
    // Stored under its key among the pending items, which is where SelectAll has to find it; the
    // table still holds the old remark.
    udtSetRecF(list.m_udtOrdItems, changed, changed.Key);
    // One statement each for the order lines, the subscribers, the fund lines and the places.
    EXPECT_EQ(selectAll(), 4);
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    ASSERT_EQ(chosenKeys(), gridKeys());
    for (int i = 1; i <= 3; ++i) {
        const OrdItem &it = list.m_udtCurItems[i];
        SCOPED_TRACE(it.Key.toStdString());
        if (it.Key.contains(QStringLiteral("A'1"))) {
            EXPECT_EQ(dump(it),
                QStringList { headerOf("A'1", "0000000011", "it's 说明") } + withKeyProps(kSubscribersOfA1));
            EXPECT_EQ(it.ItemState, 0);
        } else if (it.Key.contains(QStringLiteral("A'2"))) {
            // The unsaved remark wins over the stored row, and the state stays 2; reading it again
            // would have given the old remark and state 0.
            EXPECT_EQ(dump(it), dump(changed));
            EXPECT_EQ(it.ItemState, 2);
        } else {
            EXPECT_EQ(dump(it), QStringList { headerOf("B1", "0000000013", "") });
            EXPECT_EQ(it.ItemState, 3);
        }
    }
    // the panes show the three: the price they share, the remark they do not
    EXPECT_EQ(list.m_frmInfo->shownItems().upperBound(), 3);
    const SpdGrid *info = list.m_frmInfo->spdOrderInfo;
    // The stored 10.5 is shown with two decimals. A value the chosen items do not share leaves its
    // cell empty, as the remark does.
    EXPECT_EQ(info->text(frmOrdInfo::kPrice.col, frmOrdInfo::kPrice.row), QStringLiteral("10.50"));
    EXPECT_EQ(info->text(frmOrdInfo::kRemark.col, frmOrdInfo::kRemark.row), QString());

    // a thousand lines more, without subscribers: the same statements
    ordertest::addItems(publ, batch, QStringLiteral("C"), 1200, 100);
    openInBatchChange();
    // The 1200 added lines and the three from SetUp.
    ASSERT_EQ(gridKeys().size(), 1203);
    EXPECT_EQ(selectAll(), 4);
    EXPECT_EQ(chosenKeys(), gridKeys());
    const int c7 = int(gridKeys().indexOf(QStringLiteral("P1|202401|C-7|0000000106"))) + 1;
    // indexOf counts from 0 and gives -1 when the key is absent, so after adding 1 a row found is
    // at least 1 and a missing one is 0.
    ASSERT_GT(c7, 0);
    EXPECT_EQ(udtGetValueItem(list.m_udtCurItems[c7].Props, QStringLiteral("Title")).Text,
        QStringLiteral("期刊C-7"));
    EXPECT_EQ(udtGetValueItem(list.m_udtCurItems[c7].Props, QStringLiteral("TotalPrice")).Value,
        QStringLiteral("120"));
    EXPECT_EQ(list.m_udtCurItems[c7].ItemState, 3);
    EXPECT_EQ(list.m_frmInfo->shownItems().upperBound(), 1203);

    // everything selected first, then the batch change switched on: read the same way
    list.setMultiModify(false);
    list.SelectAll(true);
    EXPECT_EQ(lngCountRecF(list.m_udtCurItems), 0) << "outside a batch change nothing is read";
    // The counter is read around setMultiModify and not around SelectAll, because here switching
    // the mode on is what starts the read.
    const qint64 before = g_objOraDB->engineCalls();
    list.setMultiModify(true);
    EXPECT_EQ(g_objOraDB->engineCalls() - before, 4);
    EXPECT_EQ(chosenKeys(), gridKeys());
    EXPECT_EQ(list.spdBookInfo->selectedRowCount(), 1203) << "the rows stay selected";

    // a read that fails is reported once, and only the pending items are taken
    openInBatchChange();
    // The changed item is put among the pending ones again after the list was filled anew, so that
    // there is one item that needs no read when the table is gone.
    udtSetRecF(list.m_udtOrdItems, changed, changed.Key);
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("drop table m_peri_ord_dist_lst")), 0);
    boxes->clear();
    (void)selectAll();
    EXPECT_EQ(boxes->texts().size(), 1) << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(chosenKeys(), QStringList { changed.Key });
}

namespace ordloadtest {

// Every cell of the header pane and of the subscriber pane's grids.
QStringList paneCells(frmOrdList &list)
{
    QStringList cells;
    // The order is part of the comparison: the header pane first, then the four grids of the
    // subscriber pane.
    const SpdGrid *grids[] = { list.m_frmInfo->spdOrderInfo, list.m_frmSubInfo->spdSubOrdLst,
        list.m_frmSubInfo->spdSubInfo, list.m_frmSubInfo->spdFundSrc, list.m_frmSubInfo->spdDistLoca };
    for (const SpdGrid *g : grids) {
        for (int r = 1; r <= g->maxRows(); ++r) {
            QStringList row;
            for (int c = 1; c <= g->maxCols(); ++c)
                row << g->text(c, r);
            cells << row.join(u'|');
        }
        // Marks the end of a grid even when it has no rows, so a row that moved from one grid to
        // the next would still make a difference.
        cells << QStringLiteral("--");
    }
    return cells;
}

} // namespace ordloadtest

// A move to another item reads the item with its subscribers in one statement, and its
// subscribers' fund lines and places in two more when it has any: the item and both panes
// come out as the read of several items, which asks for the subscribers apart, gives them.
TEST_F(OrdListLoad, AMoveReadsTheItemWithItsSubscribersInOneStatement)
{
    // C1: one subscriber, with a fund line and a place
    line(QStringLiteral("C1"), QStringLiteral("0000000014"), QStringLiteral("单个"));
    subscriber(QStringLiteral("C1"), "L2", "1", 2, "2024", "分馆的");
    fund(QStringLiteral("C1"), "L2", "F1", 2, 30, "");
    place(QStringLiteral("C1"), "L2", "L1", 2, "Z3");
    frmOrdList list;
    list.setFormType(2);
    list.setPublCode(publ);
    list.setOrdYear(batch);
    list.resize(1200, 800);
    list.show();
    DbResult rows;
    ASSERT_EQ(intSelectOrdCataItems(publ, batch, rows), 0) << g_strErrDesc.toStdString();
    subTransStatus(rows);
    list.InsertData(rows, true, 0);
    QStringList keys;
    for (int r = 1; r <= list.spdBookInfo->maxRows(); ++r)
        keys << list.spdBookInfo->text(list.keyCol(), r);
    ASSERT_EQ(keys.size(), 4);

    struct Case
    {
        const char *key;
        int subscribers, statements;
    };
    // What counts is whether there are subscribers, not how many: none needs 1 statement, one or
    // two need 3. A'2 also needs 3 although its second subscriber has neither fund lines nor
    // places.
    const Case cases[] = {
        { "P1|202401|B1|0000000013", 0, 1 },
        { "P1|202401|C1|0000000014", 1, 3 },
        { "P1|202401|A'1|0000000011", 2, 3 },
        { "P1|202401|A'2|0000000012", 2, 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromUtf8(c.key);
        const int index = int(keys.indexOf(key)) + 1;
        ASSERT_GT(index, 0);
        // the move comes from the row above, or from below onto the first row
        list.setCurIndex(index == 1 ? 2 : index - 1);
        boxes->clear();
        // Taken after setCurIndex, so that any calls made for the starting row are not counted as
        // part of the move.
        const qint64 before = g_objOraDB->engineCalls();
        if (index == 1)
            list.MovePrevious();
        else
            list.MoveNext();
        EXPECT_EQ(g_objOraDB->engineCalls() - before, c.statements);
        EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
        ASSERT_EQ(list.CurIndex(), index);
        ASSERT_EQ(list.m_udtCurItems.upperBound(), 1);
        const OrdItem moved = list.m_udtCurItems[1];
        EXPECT_EQ(moved.Key, key);
        EXPECT_EQ(lngCountRecB(moved.SubLines), c.subscribers);
        EXPECT_EQ(moved.ItemState, c.subscribers == 0 ? 3 : 0);
        // Captured now, because subShowInPanes below fills the same grids again.
        const QStringList shown = paneCells(list);

        // the same item read with another, its subscribers read apart
        const QString other = keys[index == 1 ? 1 : 0];
        QVector<OrdItem> read;
        // The items come back in the order the keys were given, so read[0] is the item under test.
        ASSERT_EQ(list.intLoadOrdItemsOf({ key, other }, read), 0);
        ASSERT_EQ(read.size(), 2);
        EXPECT_EQ(dump(moved), dump(read[0])) << dump(moved).join(u'\n').toStdString();
        EXPECT_EQ(moved.ItemState, read[0].ItemState);
        RecArray<OrdItem> alone;
        // Only the item under test goes to the panes. With both shown, cells in which they differ
        // would be empty and the comparison with the move would fail.
        udtAddRecF(alone, read[0], read[0].Key);
        list.subShowInPanes(alone);
        EXPECT_EQ(shown, paneCells(list)) << shown.join(u'\n').toStdString();
    }
}
