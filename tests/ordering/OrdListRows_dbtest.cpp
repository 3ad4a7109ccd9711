// The order list's rows from the order lines of a catalogue as the catalogue tree selects
// them: replacing or following the rows shown, under the header rows of their groups in
// the group view, red rows of a failed save, and the document emptied.
#include "OrderCodeTables.h"
#include "OrderTestData.h"

#include "foundation/OrderListText.h"
#include "marc/MarcStore.h"
#include "ordering/OrderData.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdSubInfo.h"
#include "ordering/frmOrdList.h"
#include "platform/SpdGrid.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace ordrowstest {

using ordertest::run;

// Each test builds its own list and fills it from real query results through InsertData. The four
// catalogues differ in size and group mix, so that replacing, following and grouping can be told
// apart by subscription number.
class OrdListRows : public DbTest
{
protected:
    std::unique_ptr<ordertest::OrderCodeTablesScope> codes;
    const QString publ = QStringLiteral("P1");

    void SetUp() override
    {
        DbTest::SetUp();
        // The code tables are set up once the database fixture is ready and released before it is
        // torn down.
        codes = std::make_unique<ordertest::OrderCodeTablesScope>();
        subProbeMarcStorage();
        // 202401: G-1, G-2 正常刊 then G-3 改名刊; 202402: H-1 正常刊; 202403: empty;
        // 202404: J-1 改名刊, J-2 停订刊, J-3 正常刊, J-4 改名刊
        for (const char *b : { "202401", "202402", "202403", "202404" })
            ordertest::addCatalogue(publ, QString::fromLatin1(b));
        // The last number is the MARC record number of the first item: G-1 to G-3 get 1 to 3, so
        // the key of G-3 ends in 0000000003. Starting the others at 10 and 20 keeps the catalogues
        // from sharing a record.
        ordertest::addItems(publ, QStringLiteral("202401"), QStringLiteral("G"), 3, 1);
        ordertest::addItems(publ, QStringLiteral("202402"), QStringLiteral("H"), 1, 10);
        ordertest::addItems(publ, QStringLiteral("202404"), QStringLiteral("J"), 4, 20);
        // These updates come after the inserts and give the rows of 202404 mixed groups, so that
        // one result has to be spread over several.
        run(QStringLiteral("update m_peri_ord_detl set peri_type='1' where asord_no in ('G-3', 'J-1', 'J-4')"));
        run(QStringLiteral("update m_peri_ord_detl set peri_type='3' where asord_no='J-2'"));
    }
    void TearDown() override
    {
        codes.reset();
        DbTest::TearDown();
    }

    // A catalogue's rows as the catalogue tree hands them to the document.
    DbResult rowsOf(const char *batch)
    {
        DbResult rows;
        // A failed read is recorded without stopping, so the caller still gets a result, and its
        // own assertions may fail as well.
        EXPECT_EQ(intSelectOrdCataItems(publ, QString::fromLatin1(batch), rows), 0);
        subTransStatus(rows);
        return rows;
    }

    // What each grid row shows: its subscription number, or the text of a header row.
    static QStringList shownRows(frmOrdList &list)
    {
        QStringList out;
        SpdGrid *g = list.spdBookInfo;
        const int noCol = list.lngFieldCol(QStringLiteral("AsordNo"));
        // A header row carries its label in the edit mark column, and an item row is known by its
        // number.
        for (int r = 1; r <= g->maxRows(); ++r)
            out << (list.blnIsGroupRow(r) ? g->text(frmOrdList::kColEditFlag, r) : g->text(noCol, r));
        return out;
    }
    // Writes the list's own group records as value@header row x item rows, so "正常刊@1x2" has its
    // header on row 1 and two items. It shows whether the records still match the grid after rows
    // were inserted.
    static QString groups(const frmOrdList &list)
    {
        QStringList out;
        for (int i = 1; i <= list.m_udtGroups.upperBound(); ++i)
            if (list.m_udtGroups[i].InUse)
                out << QStringLiteral("%1@%2x%3")
                           .arg(list.m_udtGroups[i].GroupValue)
                           .arg(list.m_udtGroups[i].HeaderRow)
                           .arg(list.m_udtGroups[i].ItemRows);
        return out.join(u' ');
    }
};

} // namespace ordrowstest

using namespace ordrowstest;

TEST_F(OrdListRows, TheRowsReplaceOrFollowThoseShown)
{
    struct Case
    {
        bool refresh;
        const char *batch;
        QStringList rows;
    };
    const Case cases[] = {
        { true, "202402", { "H-1" } },
        { false, "202402", { "G-1", "G-2", "G-3", "H-1" } },
        { false, "202403", { "G-1", "G-2", "G-3" } },
        { true, "202403", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.batch << " refresh " << c.refresh);
        frmOrdList list;
        list.setFormType(2);
        // Each case starts from the three G rows. An empty result then tells the two ways apart:
        // replacing empties the list, following leaves it as it was.
        list.InsertData(rowsOf("202401"), true, 0);
        list.InsertData(rowsOf(c.batch), c.refresh, 0);
        EXPECT_EQ(shownRows(list), c.rows);
        EXPECT_EQ(list.ItemCount(), c.rows.size());
        EXPECT_EQ(list.m_lngItemCount, c.rows.size());
        // The corner cell shows the number of items, and is blank rather than "0" when there are
        // none.
        EXPECT_EQ(list.spdBookInfo->text(0, 0), c.rows.isEmpty() ? QString() : QString::number(c.rows.size()));
    }
}

TEST_F(OrdListRows, EachCellOfARowTakesItsResultColumn)
{
    frmOrdList list;
    list.setFormType(2);
    list.InsertData(rowsOf("202401"), true, 99);
    SpdGrid *g = list.spdBookInfo;
    auto cell = [&](const char *key, int row) { return g->text(list.lngFieldCol(QString::fromLatin1(key)), row); };
    EXPECT_EQ(cell("Pub", 1), QStringLiteral("邮局发行")) << "hidden, still filled";
    EXPECT_EQ(cell("OrdYear", 1), QStringLiteral("202401"));
    EXPECT_EQ(cell("PeriType", 3), QStringLiteral("改名刊"));
    EXPECT_EQ(cell("Status", 1), QStringLiteral("未发订"));
    EXPECT_EQ(cell("Status", 3), QStringLiteral("已发订"));
    EXPECT_EQ(cell("Title", 2), QStringLiteral("期刊G-2"));
    EXPECT_EQ(cell("Country", 1), QStringLiteral("中国"));
    EXPECT_EQ(cell("EndFlag", 1), QStringLiteral("F"));
    EXPECT_EQ(cell("MarcNo", 2), QStringLiteral("0000000002"));
    EXPECT_EQ(cell("NewFlag", 1), QStringLiteral("新订刊"));
    EXPECT_EQ(cell("FAsordNo", 3), QStringLiteral("G-3"));
    // The key joins publisher, catalogue, subscription number and MARC record number with bars.
    // Other tests here build it by hand to find a row.
    EXPECT_EQ(g->text(list.keyCol(), 3), QStringLiteral("P1|202401|G-3|0000000003"));
    EXPECT_EQ(g->pictureKey(frmOrdList::kColNewPic, 1), QStringLiteral("NewFlag"));
    EXPECT_EQ(g->text(frmOrdList::kColNewPic, 1), QString()) << "a picture, no text";
    EXPECT_EQ(list.State(), 1);

    // a renewal shows no picture
    run(QStringLiteral("update m_peri_ord_detl set new_ord_flag='1' where asord_no='G-2'"));
    // The rows are read again after the update and replace the old ones, so the picture of G-2
    // must go while that of G-1 stays.
    list.InsertData(rowsOf("202401"), true, 0);
    EXPECT_EQ(g->pictureKey(frmOrdList::kColNewPic, 2), QString());
    EXPECT_EQ(g->pictureKey(frmOrdList::kColNewPic, 1), QStringLiteral("NewFlag"));
}

TEST_F(OrdListRows, InTheGroupViewRowsGoUnderTheirGroupsHeaderRows)
{
    frmOrdList list;
    list.setFormType(2);
    list.setGroupByKey(QStringLiteral("PeriType"));
    list.setGroupMode(true);
    list.InsertData(rowsOf("202401"), true, 0);
    EXPECT_EQ(shownRows(list), (QStringList { "正常刊（2）", "G-1", "G-2", "改名刊（1）", "G-3" }));
    // The second header is on row 4, after one header and two items.
    EXPECT_EQ(groups(list), QStringLiteral("正常刊@1x2 改名刊@4x1"));
    EXPECT_EQ(list.ItemCount(), 3) << "header rows are no items";
    EXPECT_EQ(list.spdBookInfo->text(0, 0), QStringLiteral("3"));

    list.InsertData(rowsOf("202402"), false, 0);
    // H-1 goes in after G-2, at the end of its group and not at the end of the grid. This pushes
    // the second header from row 4 to row 5, and its group record must follow.
    EXPECT_EQ(shownRows(list), (QStringList { "正常刊（3）", "G-1", "G-2", "H-1", "改名刊（1）", "G-3" }));
    EXPECT_EQ(groups(list), QStringLiteral("正常刊@1x3 改名刊@5x1"));

    // rows of both groups and of a new one at once: each under its own group, the new
    // group last
    list.InsertData(rowsOf("202404"), false, 0);
    EXPECT_EQ(shownRows(list),
        (QStringList { "正常刊（4）", "G-1", "G-2", "H-1", "J-3", "改名刊（3）", "G-3", "J-1", "J-4", "停订刊（1）",
            "J-2" }));
    // The first group fills rows 1 to 5 and the second rows 6 to 9, so the new one starts on row
    // 10.
    EXPECT_EQ(groups(list), QStringLiteral("正常刊@1x4 改名刊@6x3 停订刊@10x1"));
    EXPECT_EQ(list.ItemCount(), 8);
    EXPECT_EQ(list.spdBookInfo->text(0, 0), QStringLiteral("8"));
    // Row 7 less the two header rows above it gives item 5.
    EXPECT_EQ(list.lngRowToIndex(7), 5) << "G-3, below two header rows";

    // a result of no rows changes nothing
    list.InsertData(rowsOf("202403"), false, 0);
    EXPECT_EQ(shownRows(list).size(), 11);
    EXPECT_EQ(list.ItemCount(), 8);
}

TEST_F(OrdListRows, AGroupValueWithAFullWidthParenthesisShowsThePartBeforeIt)
{
    run(QStringLiteral("update marc set m_publisher='人民出版社（北京）' where marc_rec_no in ('0000000001', '0000000002')"));
    frmOrdList list;
    list.setFormType(2);
    list.setGroupByKey(QStringLiteral("Publish"));
    list.setGroupMode(true);
    list.InsertData(rowsOf("202401"), true, 0);
    EXPECT_EQ(shownRows(list), (QStringList { "人民出版社（2）", "G-1", "G-2", "出版社G-3（1）", "G-3" }));
    // Only the label is cut. The group record keeps the full value, so values that differ only
    // inside the parentheses can still be told apart.
    EXPECT_EQ(groups(list), QStringLiteral("人民出版社（北京）@1x2 出版社G-3@4x1"));
}

TEST_F(OrdListRows, AGroupKeyNamingNoGroupColumnAppendsTheRows)
{
    // "EditFlag" is a column of the list but not one to group by, so it is handled like an unknown
    // key and an empty one.
    for (const char *key : { "NoSuchKey", "EditFlag", "" }) {
        SCOPED_TRACE(key);
        frmOrdList list;
        list.setFormType(2);
        list.setGroupByKey(QString::fromLatin1(key));
        list.setGroupMode(true);
        list.InsertData(rowsOf("202401"), true, 0);
        EXPECT_EQ(shownRows(list), (QStringList { "G-1", "G-2", "G-3" }));
        EXPECT_EQ(groups(list), QString());
        EXPECT_EQ(list.ItemCount(), 3);
    }
}

TEST_F(OrdListRows, AFailedSavesRowIsRedWhenAppendedOnly)
{
    DbResult rows = rowsOf("202401");
    ASSERT_EQ(rows.text(13, 1), QString()) << "the catalogue's rows have an empty mark column";
    // This is the cell that text(13, 1) reads: the raw data has the column first and its rows
    // start two places later. Row 1 counts from 0, so the mark falls on G-2.
    rows.data[13][1 + 2] = QStringLiteral("U");
    const QColor red(255, 0, 0);
    for (bool grouped : { false, true }) {
        SCOPED_TRACE(grouped ? "group view" : "plain");
        frmOrdList list;
        list.setFormType(2);
        list.setGroupByKey(QStringLiteral("PeriType"));
        list.setGroupMode(grouped);
        list.InsertData(rows, true, 0);
        SpdGrid *g = list.spdBookInfo;
        const int row = list.lngFindKeyRow(QStringLiteral("P1|202401|G-2|0000000002"));
        ASSERT_GT(row, 0);
        EXPECT_EQ(g->text(list.lngFieldCol(QStringLiteral("Valid")), row), QStringLiteral("U"));
        for (const char *key : { "AsordNo", "Title", "Key" }) {
            const int col = list.lngFieldCol(QString::fromLatin1(key));
            // The two sides are equal when the cell is red in the plain list, or not red in the
            // group view. The mark itself is in the Valid column either way.
            EXPECT_EQ(g->foreColor(col, row) == red, !grouped) << key;
            // G-1 stands directly above G-2 in both views, so the colour must not spill over to
            // it.
            EXPECT_NE(g->foreColor(col, row - 1), red) << key << " of the row above";
        }
    }
}

TEST_F(OrdListRows, EmptyingTheDocumentLeavesNothingOfItsItems)
{
    frmOrdList list;
    list.setFormType(2);
    list.setGroupByKey(QStringLiteral("PeriType"));
    list.setGroupMode(true);
    list.InsertData(rowsOf("202401"), true, 0);
    OrdItem it;
    ASSERT_TRUE(list.blnInitNewItem(it));
    // One item is put by hand into the current items, the pending items and both panes, so that
    // emptying has something to remove in each.
    udtAddRecF(list.m_udtCurItems, it, it.Key);
    udtAddRecF(list.m_udtOrdItems, it, it.Key);
    list.subShowInPanes(list.m_udtCurItems);
    list.setCurIndex(2);
    // Without these checks the zero counts below could pass on stores that were empty from the
    // start.
    ASSERT_EQ(lngCountRecF(list.m_frmInfo->shownItems()), 1);
    ASSERT_EQ(lngCountRecF(list.m_frmSubInfo->shownItems()), 1);

    list.ClearItems();
    EXPECT_EQ(list.spdBookInfo->maxRows(), 0);
    EXPECT_EQ(list.spdBookInfo->text(0, 0), QString());
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_EQ(list.CurIndex(), 0);
    EXPECT_EQ(list.State(), 1);
    EXPECT_EQ(groups(list), QString());
    EXPECT_EQ(lngCountRecF(list.m_udtCurItems), 0);
    EXPECT_EQ(lngCountRecF(list.m_udtOrdItems), 0);
    EXPECT_EQ(lngCountRecF(list.m_frmInfo->shownItems()), 0);
    EXPECT_EQ(lngCountRecF(list.m_frmSubInfo->shownItems()), 0);

    // the groups start again with the next rows
    list.InsertData(rowsOf("202402"), false, 0);
    // The count in the label is 1 and not 3, so nothing of the old group was kept.
    EXPECT_EQ(shownRows(list), (QStringList { "正常刊（1）", "H-1" }));
    EXPECT_EQ(list.spdBookInfo->text(0, 0), QStringLiteral("1"));
}
