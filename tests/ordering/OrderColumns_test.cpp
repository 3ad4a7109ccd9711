// The column tables of the order documents and the subscription-catalogue lists: grid
// positions, value lists from the code tables, visibility by kind, rebuilding.
#include "ordering/OrderColumns.h"

#include "OrderCodeTables.h"

#include "foundation/CodeTables.h"
#include "foundation/QKBaseData.h"
#include "ordering/frmOrdAsordList.h"
#include "ordering/frmOrdList.h"
#include "platform/SpdGrid.h"

#include <gtest/gtest.h>

namespace ordcolumntest {

using ordertest::codeTable;

// RecArray counts from 1, so the walk runs from 1 to upperBound() inclusive. An array whose
// upperBound() is 0 gives an empty list.
QStringList keysOf(const RecArray<FieldDef> &f)
{
    QStringList k;
    for (int i = 1; i <= f.upperBound(); ++i)
        k << f[i].Key;
    return k;
}

// Flattens a value list to "value=text" strings, such as "CN=中国", so that one comparison covers
// values, texts and their order together.
QStringList listOf(const FieldDef &f)
{
    QStringList out;
    for (int i = 1; i <= f.Values.upperBound(); ++i)
        out << f.Values[i].Value + u'=' + f.Values[i].Text;
    return out;
}

// Adds nothing of its own. Its base swaps the code tables in before each test and puts them back
// afterwards, so a test may overwrite a table such as g_varCountry without restoring it.
class OrderColumns : public ordertest::OrderCodeTables
{
};

} // namespace ordcolumntest

using namespace ordcolumntest;

TEST_F(OrderColumns, TheOrderListsGridRunsFromEditFlagToKeyWithFixedPositions)
{
    RecArray<FieldDef> f;
    subInitOrderColumns(f, false);
    // The 38 entries fall into two parts: 1 to 19 are the grid's columns and end with Key, and
    // those from 20 on belong to groups such as Info and SubInfo and have no grid column.
    ASSERT_EQ(f.upperBound(), 38);
    EXPECT_EQ(lngGridFieldCount(f), 19);
    EXPECT_EQ(f[19].Key, QStringLiteral("Key"));
    // entry n stands in grid column n + 1
    EXPECT_EQ(lngFindFieldDef(f, QStringLiteral("Pub")) + 1, kOrdColPub);
    // These constants must follow any entry put in or taken out ahead of them. The grid has one
    // column more than the table has grid entries, and that extra one stands before entry 1.
    EXPECT_EQ(lngFindFieldDef(f, QStringLiteral("Status")) + 1, kOrdColStatus);
    EXPECT_EQ(f[kOrdColStatus - 1].Caption, QStringLiteral("签收状态"));
    EXPECT_EQ(f[20].Group, QStringLiteral("Info"));
    EXPECT_EQ(f[31].Key, QStringLiteral("Location"));
    EXPECT_EQ(f[31].Group, QStringLiteral("SubInfo"));
    EXPECT_EQ(f[1].Group, QStringLiteral("Top"));
    EXPECT_EQ(f[26].CellType, 13);
    EXPECT_EQ(f[26].NumFormat, 3);
    EXPECT_EQ(f[33].NumFormat, 2);
    // The order list gives no entry a colour of its own. In the comparison tables -1 likewise
    // stands on the columns outside the subscription side.
    for (int i = 1; i <= f.upperBound(); ++i) {
        EXPECT_EQ(f[i].BackColor, -1) << f[i].Key.toStdString();
        EXPECT_EQ(f[i].ForeColor, -1);
        EXPECT_FALSE(f[i].Frozen);
        EXPECT_TRUE(f[i].InUse);
    }
}

TEST_F(OrderColumns, CodedColumnsListTheirCodeTablesInOrder)
{
    RecArray<FieldDef> f;
    subInitOrderColumns(f, false);
    // Captures f by reference, so after the second fill below it reads the rebuilt table. The key
    // must exist: lngFindFieldDef answers 0 for an unknown one, which is no entry of an array
    // counted from 1.
    auto col = [&](const char *key) { return f[lngFindFieldDef(f, QString::fromLatin1(key))]; };
    // P2 stands before P1 in the fixture's table on purpose: the list must keep the table's order,
    // and one sorted by code would fail here.
    EXPECT_EQ(listOf(col("Pub")), (QStringList { "P2=中图公司", "P1=邮局发行" }));
    EXPECT_EQ(listOf(col("Country")), (QStringList { "CN=中国", "US=美国" }));
    EXPECT_EQ(listOf(col("Language")), (QStringList { "chi=中文" }));
    EXPECT_EQ(listOf(col("GetMode")), (QStringList { "01=购买", "07=赠送" }));
    EXPECT_EQ(listOf(col("MoneyType")), (QStringList { "0001=人民币", "0002=美元" }));
    EXPECT_EQ(listOf(col("PublFreq")), (QStringList { "M=月刊", "W=周刊" }));
    EXPECT_EQ(listOf(col("Location")), listOf(col("DistLoca")));
    EXPECT_EQ(listOf(col("Location")), (QStringList { "L1=总馆", "L2=分馆" }));
    // These three lists are fixed and take nothing from the fixture's tables. ChkFlag puts 1
    // before 0, so their order is part of what is checked.
    EXPECT_EQ(listOf(col("PeriType")), (QStringList { "0=正常刊", "1=改名刊", "2=停刊", "3=停订刊" }));
    EXPECT_EQ(listOf(col("NewFlag")), (QStringList { "0=新订刊", "1=续订刊" }));
    EXPECT_EQ(listOf(col("ChkFlag")), (QStringList { "1=签收", "0=不签收" }));
    EXPECT_TRUE(listOf(col("Title")).isEmpty());
    EXPECT_EQ(col("Pub").Values[1].Key, QString());
    EXPECT_EQ(col("Pub").Values[1].Tag, QString());

    // a code table without rows, or never loaded, gives an empty list and the column stays
    g_varCarrier = codeTable({});
    // Unlike codeTable({}), which still has two columns with two leading slots each, a default
    // DbResult has no columns at all. Filling must therefore go by the row count before it touches
    // the data.
    g_varCountry = DbResult();
    // Filling the same array again must give 38 entries, not 76, so the fill has to start from
    // empty.
    subInitOrderColumns(f, false);
    EXPECT_EQ(f.upperBound(), 38);
    EXPECT_TRUE(listOf(col("Carrier")).isEmpty());
    EXPECT_TRUE(listOf(col("Country")).isEmpty());
}

TEST_F(OrderColumns, ACodeTableWithoutRowsLeavesItsColumnWithAnEmptyList)
{
    g_varCountry = codeTable({});
    // Only g_varLocations is emptied here, while g_varAllLoca keeps L1 and L2. Empty lists in both
    // Location and DistLoca thus show that both columns read g_varLocations.
    g_varLocations = DbResult();
    RecArray<FieldDef> f;
    subInitOrderColumns(f, false);
    ASSERT_EQ(f.upperBound(), 38) << "the column keeps its entry";
    for (const char *key : { "Country", "Location", "DistLoca" }) {
        const int i = lngFindFieldDef(f, QString::fromLatin1(key));
        // Stops before index 0 could be used, should a key be missing from the table.
        ASSERT_GT(i, 0) << key;
        EXPECT_EQ(f[i].Values.upperBound(), 0) << key;
    }
    EXPECT_EQ(listOf(f[lngFindFieldDef(f, QStringLiteral("Language"))]), QStringList { "chi=中文" });
}

TEST_F(OrderColumns, EachKindGetsItsTableAndItsSupplierColumns)
{
    // gridEntries is also the index of Key, the last grid entry. Kinds 4 and 7 have one entry more
    // than kinds 2 and 3, in the whole table (39 against 38) and in the grid part (20 against 19).
    const struct
    {
        int kind;
        int entries, gridEntries;
        bool supplierShown;
        const char *lastGridKey;
    } cases[] = {
        { 0, 20, 11, false, "Key" },
        { 1, 20, 11, true, "Key" },
        { 2, 38, 19, false, "Key" },
        { 3, 38, 19, true, "Key" },
        { 4, 39, 20, true, "Key" },
        { 5, 13, 13, false, "Key" },
        { 6, 11, 11, false, "Key" },
        { 7, 39, 20, true, "Key" },
    };
    for (const auto &c : cases) {
        RecArray<FieldDef> f;
        subInitKindColumns(f, c.kind);
        EXPECT_EQ(f.upperBound(), c.entries) << "kind " << c.kind;
        EXPECT_EQ(lngGridFieldCount(f), c.gridEntries) << "kind " << c.kind;
        EXPECT_EQ(f[c.gridEntries].Key, QString::fromLatin1(c.lastGridKey)) << "kind " << c.kind;
        const int pub = lngFindFieldDef(f, QStringLiteral("Pub"));
        // Must leave the round before the checks below, which would otherwise index the table with
        // 0.
        if (c.kind == 5 || c.kind == 6) {
            EXPECT_EQ(pub, 0) << "the comparisons have no supplier column";
            continue;
        }
        ASSERT_GT(pub, 0);
        EXPECT_EQ(f[pub].Visible, c.supplierShown) << "kind " << c.kind;
        EXPECT_EQ(f[lngFindFieldDef(f, QStringLiteral("OrdYear"))].Visible, c.supplierShown)
            << "kind " << c.kind;
    }
    RecArray<FieldDef> none;
    // A kind outside 0 to 7 leaves the array empty instead of falling back to some table.
    subInitKindColumns(none, 9);
    EXPECT_EQ(none.upperBound(), 0);
}

TEST_F(OrderColumns, TheDifferenceLayoutChangesTheOrderListsEntries)
{
    RecArray<FieldDef> order, diff;
    subInitOrderColumns(order, true);
    subInitDiffColumns(diff, true);
    QStringList expected = keysOf(order);
    // Goes in directly ahead of Key, so Key stays the last grid entry and moves from 19 to 20.
    expected.insert(expected.indexOf(QStringLiteral("Key")), QStringLiteral("DiffComp"));
    EXPECT_EQ(keysOf(diff), expected);
    auto d = [&](const char *key) { return diff[lngFindFieldDef(diff, QString::fromLatin1(key))]; };
    EXPECT_EQ(d("EditFlag").Group, QStringLiteral("Base"));
    EXPECT_FALSE(d("EditFlag").Visible);
    EXPECT_EQ(d("EditFlag").ColWidth, 0);
    for (const char *key : { "Pub", "OrdYear", "PeriType", "NewFlag" })
        EXPECT_FALSE(d(key).Groupable) << key;
    EXPECT_TRUE(d("EndFlag").Groupable);
    EXPECT_EQ(d("Title").ColWidth, 0);
    EXPECT_EQ(d("EndFlag").CellType, 9);
    EXPECT_EQ(d("MarcNo").CellType, 9);
    EXPECT_FALSE(d("Valid").Visible);
    EXPECT_TRUE(d("DiffComp").Groupable);
    EXPECT_FALSE(d("DiffComp").Visible);
    EXPECT_FALSE(d("DiffComp").Printable);
    for (const char *key : { "GetMode", "Carrier", "PublFreq", "Remark" })
        EXPECT_TRUE(d(key).Printable) << key;
    EXPECT_FALSE(d("Location").Printable);
}

TEST_F(OrderColumns, TheComparisonsMarkTheSubscriptionSide)
{
    RecArray<FieldDef> price, freq;
    subInitPriceCompColumns(price, true);
    subInitFreqCompColumns(freq, true);
    EXPECT_EQ(keysOf(price),
        (QStringList { "AsdYear", "OrdAsordNo", "AsordNo", "OrdTitle", "Title", "OrdISBN", "ISBN",
            "OrderPrice", "AsordPrice", "OrderSumPrice", "AsordSumPrice", "PriceComp", "Key" }));
    EXPECT_EQ(keysOf(freq),
        (QStringList { "AsdYear", "OrdAsordNo", "AsordNo", "OrdTitle", "Title", "OrdISBN", "ISBN",
            "OrderFreq", "AsordFreq", "FreqComp", "Key" }));
    // Collects the coloured keys and demands -1 of the others, so a colour strayed onto an
    // order-side column fails as surely as one missing from the subscription side.
    QStringList asordSide;
    for (int i = 1; i <= price.upperBound(); ++i)
        if (price[i].BackColor == kOrdAsordSideColor)
            asordSide << price[i].Key;
        else
            EXPECT_EQ(price[i].BackColor, -1);
    EXPECT_EQ(asordSide, (QStringList { "AsordNo", "Title", "ISBN", "AsordPrice", "AsordSumPrice" }));
    // The numbers follow the key lists above: price 12 is PriceComp, 1 is AsdYear and 4 is
    // OrdTitle, while freq 9 is AsordFreq.
    EXPECT_TRUE(price[12].Groupable);
    EXPECT_FALSE(price[1].Visible);
    EXPECT_EQ(price[4].ColWidth, 15);
    EXPECT_EQ(freq[9].BackColor, kOrdAsordSideColor);
}

TEST_F(OrderColumns, SettingTheKindTwiceRebuildsTheTableAndTheGridFromEmpty)
{
    frmOrdList list;
    list.setFormType(2);
    list.setFormType(2);
    EXPECT_EQ(list.m_udtFields.upperBound(), 38);
    // 19 grid entries and the one column ahead of them make 20, which is also where Key stands.
    // The entry lists come to 12 in the same way, from 11.
    EXPECT_EQ(list.spdBookInfo->maxCols(), 20);
    EXPECT_EQ(list.spdBookInfo->text(kOrdColStatus, 0), QStringLiteral("签收状态"));
    EXPECT_TRUE(list.spdBookInfo->colHidden(kOrdColPub));
    EXPECT_EQ(list.keyCol(), 20);
    list.setFormType(3);
    EXPECT_EQ(list.m_udtFields.upperBound(), 38);
    EXPECT_FALSE(list.spdBookInfo->colHidden(kOrdColPub));

    frmOrdAsordList entries;
    entries.setFormType(0);
    entries.setFormType(1);
    EXPECT_EQ(entries.m_udtFields.upperBound(), 20);
    EXPECT_EQ(entries.spdBookInfo->maxCols(), 12);
    EXPECT_EQ(entries.keyCol(), 12);
    EXPECT_FALSE(entries.spdBookInfo->colHidden(2));
}

TEST_F(OrderColumns, InsertDataPutsTheResultsColumnsUnderTheirHeadings)
{
    frmOrdList list;
    list.setFormType(2);
    DbResult rows;
    rows.rowCount = 2;
    rows.colCount = 18;
    rows.data.resize(18);
    // Row data begins at index 2 of each column, so two rows need four slots. Each cell names its
    // own column and row, which makes a shifted column show at once.
    for (int c = 0; c < 18; ++c) {
        rows.data[c].resize(4);
        for (int r = 0; r < 2; ++r)
            rows.data[c][r + 2] = QStringLiteral("c%1r%2").arg(c).arg(r);
    }
    EXPECT_EQ(list.State(), 0);
    // The second argument decides between replacing and appending: the counts go 2, then 4 with
    // false, then back to 2 with true.
    list.InsertData(rows, true, 0);
    EXPECT_EQ(list.ItemCount(), 2);
    EXPECT_EQ(list.State(), 1);
    // column 5 (ord_flag) under 签收状态, the last under Key
    EXPECT_EQ(list.spdBookInfo->text(kOrdColStatus, 1), QStringLiteral("c5r0"));
    EXPECT_EQ(list.spdBookInfo->text(list.keyCol(), 2), QStringLiteral("c17r1"));
    list.InsertData(rows, false, 0);
    EXPECT_EQ(list.ItemCount(), 4);
    list.InsertData(rows, true, 0);
    EXPECT_EQ(list.ItemCount(), 2);
    EXPECT_TRUE(list.IsExistItem(QStringLiteral("Status"), QStringLiteral("c5r1")));
    // The whole cell has to match, so the beginning "c5" is not found although "c5r0" and "c5r1"
    // are there. An unknown column key answers false as well.
    EXPECT_FALSE(list.IsExistItem(QStringLiteral("Status"), QStringLiteral("c5")));
    EXPECT_FALSE(list.IsExistItem(QStringLiteral("NoSuchKey"), QStringLiteral("c5r1")));
    list.setCurIndex(2);
    // The list opens with an empty string, so the selected keys count from 1. Row 2 carries the
    // key c17r1.
    EXPECT_EQ(list.GetSelectItems(), (QStringList { QString(), "c17r1" }));
    list.setCurIndex(3);
    EXPECT_EQ(list.CurIndex(), 2) << "a row outside the list is not taken";
}
