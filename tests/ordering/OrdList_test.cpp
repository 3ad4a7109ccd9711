// The order list document: its kinds, grid columns and panes, and the row operations of
// its item grid on a filled grid.
#include "ordering/frmOrdList.h"

#include "OrderCodeTables.h"

#include "ordering/OrderColumns.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdSubInfo.h"
#include "platform/DockFrame.h"
#include "platform/SpdGrid.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace ordlisttest {

// Drives a frmOrdList through its document kinds and reads the results back from its grid and dock
// frame. setFormType comes before any item is built or added, because the columns, the field list
// and a new item's entries follow from the kind. Items then go in through subAppendItemRow, and
// the lookups, marks, group headers and search work on those rows. Grid column 1 is the group
// marker, so a field's column is its index from lngFindFieldDef plus 1. Row 0 holds the headings,
// and its corner cell the item count.
class OrdList : public ordertest::OrderCodeTables
{
};

// Keeps the order of the command group, since the caller compares whole lists and a changed order
// counts as a difference.
QStringList groupCommands(frmOrdList &list)
{
    QStringList keys;
    for (DockCommand *c : list.dsMain->commandsInGroup(QStringLiteral("GroupView")))
        keys << c->key();
    return keys;
}

// A missing menu gives an empty list, which then differs from the expected entries instead of
// crashing the test.
QStringList groupMenuEntries(frmOrdList &list)
{
    QStringList keys;
    if (QMenu *m = list.dsMain->menu(QStringLiteral("pmGroupView")))
        for (QAction *a : m->actions())
            keys << a->objectName();
    return keys;
}

// isVisibleTo asks whether the pane would show once the frame does, so the answer does not depend
// on the frame itself being on screen. A missing pane counts as not shown.
bool paneShown(frmOrdList &list, const char *key)
{
    DockPane *p = list.dsMain->pane(QString::fromLatin1(key));
    return p && p->isVisibleTo(list.dsMain);
}

// An order item of the list's kind with a subscription number and a key.
OrdItem item(const frmOrdList &list, const QString &asordNo, const QString &key, int state = 0)
{
    OrdItem it;
    // The defaults come from the list's current kind, so setFormType must have run. The calls
    // below overwrite entries by the name in their last argument.
    EXPECT_TRUE(list.blnInitNewItem(it));
    udtSetValueItem(it.Props, asordNo, asordNo, QString(), QStringLiteral("AsordNo"));
    udtSetValueItem(it.Props, key, key, QString(), QStringLiteral("Key"));
    udtSetValueItem(it.Props, QStringLiteral("新订刊"), "0", QString(), QStringLiteral("NewPic"));
    // The number is repeated in the title, so AB12 also gives 刊AB12. The search test relies on
    // this to get two hits in one row.
    udtSetValueItem(it.Props, QStringLiteral("刊") + asordNo, QString(), QString(), QStringLiteral("Title"));
    // The key is held twice, as an entry of Props and as the item's own Key, and both must agree.
    // The state replaces the 1 that a new item starts with.
    it.Key = key;
    it.ItemState = state;
    return it;
}

} // namespace ordlisttest

using namespace ordlisttest;

TEST_F(OrdList, EachKindLaysOutItsColumnsPanesAndGroupCommands)
{
    struct Case
    {
        int kind;
        int fields;
        int gridCols; // after the group marker column
        bool publisherShown;
        bool panesShown;
        QStringList groupBy;
    };
    const QStringList orderGroups { "Pub", "OrdYear", "PeriType", "EndFlag", "NewFlag" };
    // Kinds 5 and 6 have as many grid columns as fields. The other kinds have more fields than
    // columns: kind 2 lays out 19 of its 38.
    const Case cases[] = {
        { 2, 38, 19, false, true, orderGroups },
        { 3, 38, 19, true, true, orderGroups },
        { 4, 39, 20, true, true, { "EndFlag", "DiffComp" } },
        { 5, 13, 13, false, false, { "PriceComp" } },
        { 6, 11, 11, false, false, { "FreqComp" } },
        { 7, 39, 20, true, false, { "EndFlag", "DiffComp" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        frmOrdList list;
        list.resize(900, 600);
        list.show();
        list.setFormType(c.kind);
        EXPECT_EQ(list.m_udtFields.upperBound(), c.fields);
        // The marker column is added to the table's count, so kind 2 gives 19 + 1 = 20. The last
        // of these is the hidden key column checked below.
        EXPECT_EQ(list.spdBookInfo->maxCols(), c.gridCols + 1);
        EXPECT_TRUE(list.spdBookInfo->colHidden(frmOrdList::kColGroup)) << "the group view is off";
        EXPECT_EQ(list.spdBookInfo->text(list.spdBookInfo->maxCols(), 0), QString()) << "the key column";
        EXPECT_TRUE(list.spdBookInfo->colHidden(list.spdBookInfo->maxCols()));
        // Kinds 5 and 6 are left out here, as the table expects no publisher or year column to
        // look up for them.
        if (c.kind <= 4 || c.kind == 7) {
            EXPECT_EQ(list.spdBookInfo->colHidden(lngFindFieldDef(list.m_udtFields, "Pub") + 1), !c.publisherShown);
            EXPECT_EQ(list.spdBookInfo->colHidden(lngFindFieldDef(list.m_udtFields, "OrdYear") + 1), !c.publisherShown);
        }
        EXPECT_EQ(paneShown(list, "dwOrderInfo"), c.panesShown);
        EXPECT_EQ(paneShown(list, "dwOrderSubInfo"), c.panesShown);
        EXPECT_EQ(list.FrameStyle(), c.panesShown ? frmOrdList::FrameLevel : frmOrdList::FrameNone);
        EXPECT_EQ(groupCommands(list), c.groupBy);
        EXPECT_EQ(groupMenuEntries(list), c.groupBy);
        // the panes take the header and subscriber columns of the kinds that show them
        EXPECT_EQ(list.m_frmInfo->fieldDefs().upperBound(), c.kind <= 4 || c.kind == 7 ? c.fields : 0);
        // Kind 7 hides both panes and still hands them their columns, so a filled field list does
        // not mean a visible pane. Kinds 5 and 6 leave both lists empty.
        EXPECT_EQ(list.m_frmSubInfo->fieldDefs().upperBound(), c.kind <= 4 || c.kind == 7 ? 8 : 0);
    }
}

TEST_F(OrdList, TheGridColumnsTakeTheirCellKindsAndColours)
{
    frmOrdList list;
    list.setFormType(5);
    // the subscription-catalogue side of a comparison on the tool-tip background
    const int asord = lngFindFieldDef(list.m_udtFields, "AsordPrice") + 1;
    EXPECT_EQ(list.spdBookInfo->backColor(asord, 1), QPalette().color(QPalette::ToolTipBase));
    EXPECT_EQ(list.spdBookInfo->text(asord, 0), QStringLiteral("征订单价"));
    // The same list changes from kind 5 to kind 2, so these checks also cover laying out a grid
    // that already had columns.
    list.setFormType(2);
    EXPECT_EQ(list.spdBookInfo->cellType(frmOrdList::kColNewPic, 1), SpdCellType::Picture);
    EXPECT_EQ(list.spdBookInfo->backColor(frmOrdList::kColGroup, 1), QPalette().color(QPalette::Button));
    EXPECT_EQ(list.spdBookInfo->colWidth(lngFindFieldDef(list.m_udtFields, "Title") + 1), 15);
}

TEST_F(OrdList, TheFiveArrangementsDockOrHideThePanes)
{
    frmOrdList list;
    list.resize(900, 600);
    list.show();
    list.setFormType(2);
    struct Case
    {
        int style;
        bool info, sub, tabbed;
    };
    // Style 0 hides both panes, 1 and 2 show one of them, 3 stacks both as tabs and 4 shows both
    // apart. The tabbed flag is what separates 3 from 4.
    const Case cases[] = { { 0, false, false, false }, { 1, true, false, false }, { 2, false, true, false },
        { 3, true, true, true }, { 4, true, true, false } };
    DockPane *info = list.dsMain->pane("dwOrderInfo");
    DockPane *sub = list.dsMain->pane("dwOrderSubInfo");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        list.setFrameStyle(c.style);
        EXPECT_EQ(paneShown(list, "dwOrderInfo"), c.info);
        EXPECT_EQ(paneShown(list, "dwOrderSubInfo"), c.sub);
        EXPECT_EQ(list.dsMain->tabifiedDockWidgets(info).contains(sub), c.tabbed);
    }
    // Style 1 leaves one pane shown and the other hidden, so if style 5 fell back to any of 0, 2,
    // 3 or 4, at least one of the two checks would fail.
    list.setFrameStyle(1);
    list.setFrameStyle(5);
    EXPECT_TRUE(paneShown(list, "dwOrderInfo")) << "an unknown style changes no pane";
    EXPECT_FALSE(paneShown(list, "dwOrderSubInfo"));
}

TEST_F(OrdList, ANewItemHoldsOneEntryPerGridAndHeaderColumn)
{
    frmOrdList list;
    // Publisher and year are set before the item is made, since blnInitNewItem takes its defaults
    // from the list: the Pub entry shows the name, not the code P1.
    list.setPublCode("P1");
    list.setPublName(QStringLiteral("邮局发行"));
    list.setOrdYear("202401");
    list.setFormType(2);
    OrdItem it;
    ASSERT_TRUE(list.blnInitNewItem(it));
    EXPECT_EQ(it.Props.upperBound(), 29);
    EXPECT_EQ(it.Props[2].Key, QStringLiteral("Pub")) << "entry i belongs to grid column i + 2";
    EXPECT_EQ(udtGetValueItem(it.Props, "Pub").Text, QStringLiteral("邮局发行"));
    EXPECT_EQ(udtGetValueItem(it.Props, "GetMode").Value, QStringLiteral("01"));
    EXPECT_EQ(udtGetValueItem(it.Props, "PublFreq").Value, QString()) << "six frequencies or fewer";
    EXPECT_EQ(udtGetValueItem(it.Props, "Status").Text, QStringLiteral("未发订"));
    // A fresh item starts with this fixed key, which is why the rows of the other tests are given
    // keys of their own.
    EXPECT_EQ(it.Key, QStringLiteral("newitem"));
    EXPECT_EQ(it.ItemState, 1);
    EXPECT_TRUE(it.NeedRepeatCheck);

    // Seven frequencies bring in a default where the shorter table gave none: 月刊, the entry with
    // code M. The form type is set again after the table changes, and the same item is filled
    // anew.
    g_varPublFreq = ordertest::codeTable(
        { { "A", "1" }, { "B", "2" }, { "C", "3" }, { "D", "4" }, { "E", "5" }, { "M", "月刊" }, { "W", "周刊" } });
    list.setFormType(2);
    ASSERT_TRUE(list.blnInitNewItem(it));
    EXPECT_EQ(udtGetValueItem(it.Props, "PublFreq").Text, QStringLiteral("月刊"));
}

TEST_F(OrdList, RowsFoundByKeyAndBySubscriptionNumber)
{
    frmOrdList list;
    list.setFormType(2);
    // Rows 2 and 3 share a key but differ in number, while rows 3 and 4 share a number but differ
    // in key. The two kinds of lookup can therefore be told apart.
    list.subAppendItemRow(item(list, "AB12", "P1|202401|AB12|0000000001"));
    list.subAppendItemRow(item(list, "cd34", "P1|202401|CD34|0000000002"));
    list.subAppendItemRow(item(list, "EF56", "P1|202401|CD34|0000000002"));
    list.subAppendItemRow(item(list, "EF56", "P1|202401|EF56|0000000003"));
    ASSERT_EQ(list.spdBookInfo->maxRows(), 4);

    // 0 can mean "not found" because row 0 is the heading row and holds no item.
    EXPECT_EQ(list.lngFindKeyRow("no such key"), 0);
    EXPECT_EQ(list.lngFindKeyRow("P1|202401|CD34|0000000002"), 2) << "the upper of two rows";
    EXPECT_EQ(list.lngFindKeyRow("P1|202401|EF56|0000000003"), 4);

    struct Case
    {
        const char *no;
        bool includeMode;
        const char *key;
        bool found;
    };
    list.setMultiSelected(true);
    // Row 1 is selected for the cases below. The flag decides whether that matters: AB12 is found
    // in it with false and passed over with true.
    list.spdBookInfo->setRowSelected(1, true);
    // The key names the item being checked, whose own row is not a duplicate. AB12 stands in row 1
    // alone, so with that row's key nothing is found; EF56 with row 4's key is still found, in row
    // 3.
    const Case cases[] = {
        { "AB12", false, "", true },
        { "AB12", true, "", false }, // the selected row is passed over
        { "AB12", false, "P1|202401|AB12|0000000001", false }, // only the item itself
        { "CD34", false, "P1|202401|AB12|0000000001", true }, // written upper-cased
        { "cd34", false, "", false }, // the comparison keeps letter case
        { "EF56", false, "P1|202401|EF56|0000000003", true }, // another row, another key
        { "ZZ99", false, "", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(list.IsExistAsordNo(c.no, c.includeMode, c.key), c.found) << c.no << " " << c.includeMode << " " << c.key;

    EXPECT_TRUE(list.IsExistItem("AsordNo", "EF56"));
    EXPECT_FALSE(list.IsExistItem("AsordNo", "ef56"));
    // An unknown column name gives false rather than falling back to some other column.
    EXPECT_FALSE(list.IsExistItem("NoSuchColumn", "EF56"));
    EXPECT_EQ(list.spdBookInfo->text(0, 0), QStringLiteral("4")) << "the corner count";
}

TEST_F(OrdList, RowsWrittenFromItemsCarryTheirMarks)
{
    frmOrdList list;
    list.setFormType(2);
    // With no rows the corner is blank, not 0.
    EXPECT_EQ(list.spdBookInfo->text(0, 0), QString());
    OrdItem fromCatalogue = item(list, "ab12", "P1|202401|AB12|0000000001");
    fromCatalogue.FromAsord = true;
    list.subAppendItemRow(fromCatalogue);
    // State 3 turns the number red just as FromAsord does for row 1, so the colour alone does not
    // tell the two causes apart.
    OrdItem renewal = item(list, "XY9", "P1|202401|XY9|0000000002", 3);
    // The value 1 leaves the picture cell empty, while the 0 set by item() shows the NewFlag
    // picture, as in row 1.
    udtSetValueItem(renewal.Props, QStringLiteral("续订刊"), "1", QString(), "NewPic");
    list.subAppendItemRow(renewal);
    list.subAppendItemRow(item(list, "QQ1", "P1|202401|QQ1|0000000003"));
    SpdGrid *g = list.spdBookInfo;
    const int noCol = lngFindFieldDef(list.m_udtFields, "AsordNo") + 1;
    EXPECT_EQ(g->text(noCol, 1), QStringLiteral("AB12"));
    EXPECT_EQ(g->foreColor(noCol, 1), QColor(255, 0, 0)) << "taken from a catalogue";
    EXPECT_EQ(g->foreColor(noCol, 2), QColor(255, 0, 0)) << "stored without subscribers";
    EXPECT_EQ(g->foreColor(noCol, 3), QColor(0, 0, 0));
    EXPECT_EQ(g->pictureKey(frmOrdList::kColNewPic, 1), QStringLiteral("NewFlag"));
    EXPECT_EQ(g->pictureKey(frmOrdList::kColNewPic, 2), QString());
    EXPECT_EQ(g->text(0, 0), QStringLiteral("3"));

    // written again after a save: the mark of a failed save, then stored and changed
    OrdItem failed = item(list, "QQ1", "P1|202401|QQ1|0000000003", 2);
    udtSetValueItem(failed.Props, "U", "U", QString(), "Valid");
    udtSetValueItem(failed.Props, "1", "1", QString(), "EndFlag");
    // With row 0 the row is found by key, here row 3. The call further down does the reverse: an
    // empty key and the row given directly.
    list.subShowItemRow(failed.Key, failed, 0);
    const int validCol = lngFindFieldDef(list.m_udtFields, "Valid") + 1;
    // The column beside Valid is read to show that the colour spreads past the cell holding the U.
    EXPECT_EQ(g->foreColor(validCol + 1, 3), QColor(255, 0, 0)) << "the whole row";
    // The stored value 1 appears in the grid as F, so the cell text is not the value of the entry.
    EXPECT_EQ(g->text(lngFindFieldDef(list.m_udtFields, "EndFlag") + 1, 3), QStringLiteral("F"));
    EXPECT_EQ(g->pictureKey(frmOrdList::kColEditFlag, 3), QStringLiteral("EditFlag"));
    // With Valid emptied and the state back at 0, rewriting the row must also take away the red
    // and the edit picture, not just refresh the texts.
    udtSetValueItem(failed.Props, QString(), QString(), QString(), "Valid");
    failed.ItemState = 0;
    list.subShowItemRow(QString(), failed, 3);
    EXPECT_EQ(g->foreColor(noCol, 3), QColor(0, 0, 0));
    EXPECT_EQ(g->pictureKey(frmOrdList::kColEditFlag, 3), QString());
    list.subShowItemRow("no such key", failed, 0);
    EXPECT_EQ(g->text(noCol, 3), QStringLiteral("QQ1")) << "a missing key leaves the grid";
    // Sets the edit picture on a row without writing the item again.
    list.subMarkRowChanged(1, true);
    EXPECT_EQ(g->pictureKey(frmOrdList::kColEditFlag, 1), QStringLiteral("EditFlag"));
}

TEST_F(OrdList, GroupHeaderRowsAndTheIndexesAroundThem)
{
    frmOrdList list;
    list.setFormType(2);
    for (int i = 1; i <= 3; ++i)
        list.subAppendItemRow(item(list, QStringLiteral("N%1").arg(i), QStringLiteral("P1|202401|N%1|1").arg(i)));
    // a key naming no column turns the view on and leaves the rows to this test
    list.setGroupByKey(QStringLiteral("NoSuchColumn"));
    list.setGroupMode(true);
    GroupRow g;
    g.GroupValue = QStringLiteral("邮局发行（北京）");
    // The caption's count is taken from this field: it shows 2 although three item rows follow the
    // header.
    g.ItemRows = 2;
    // The header goes in above the items and pushes them down one row, so N1 moves from row 1 to
    // row 2. The returned row is kept because the caption is written there.
    g.HeaderRow = list.lngAddGroupRow(QString(), 0);
    g.InUse = true;
    list.m_udtGroups.grow();
    list.m_udtGroups[1] = g;
    list.subSetGroupCaption(g);
    SpdGrid *grid = list.spdBookInfo;
    EXPECT_EQ(grid->maxRows(), 4);
    // The caption keeps the group value up to its full-width bracket and puts the count in place
    // of the rest: 邮局发行（北京） with 2 rows becomes 邮局发行（2）.
    EXPECT_EQ(grid->text(frmOrdList::kColEditFlag, 1), QStringLiteral("邮局发行（2）"));
    EXPECT_TRUE(list.blnIsGroupRow(1));
    EXPECT_FALSE(list.blnIsGroupRow(2));
    EXPECT_TRUE(list.blnIsGroupOpen(1));
    EXPECT_EQ(list.lngGroupRowAbove(3), 1);
    EXPECT_EQ(list.lngRowToIndex(2), 1) << "the row just below a group row";
    // Indexes count item rows and skip headers. With the header in row 1, index 3 is row 4, and
    // index 4 gives 0 because there are three items.
    EXPECT_EQ(list.lngIndexToRow(3), 4);
    EXPECT_EQ(list.lngIndexToRow(4), 0);
    EXPECT_EQ(list.lngFindKeyRow("P1|202401|N1|1"), 2);

    // This changes the local copy, not the entry in m_udtGroups; the caption follows the record
    // passed in. A value without a bracket is kept whole.
    g.GroupValue = QStringLiteral("无括号");
    list.subSetGroupCaption(g);
    EXPECT_EQ(grid->text(frmOrdList::kColEditFlag, 1), QStringLiteral("无括号（2）"));
    list.setGroupMode(false);
    EXPECT_FALSE(list.blnIsGroupRow(1)) << "outside the group view no row is a header";
}

TEST_F(OrdList, TheGridSearchVisitsShownCellsInBothDirections)
{
    frmOrdList list;
    list.setFormType(2);
    list.subAppendItemRow(item(list, "AB12", "P1|202401|AB12|1"));
    list.subAppendItemRow(item(list, "XY34", "P1|202401|XY34|2"));
    list.subAppendItemRow(item(list, "AB99", "P1|202401|AB99|3"));
    const int noCol = lngFindFieldDef(list.m_udtFields, "AsordNo") + 1;
    // These two fields are the place where the next search begins, so each call below goes on from
    // where the last one ended.
    list.m_lngFindRow = 1;
    list.m_lngFindCol = 1;
    ASSERT_TRUE(list.blnFindCell("ab", 1, false, false));
    EXPECT_EQ(list.m_lngFindRow, 1);
    // After a forward hit the position moves one column past the cell, so the same cell is not
    // found twice.
    EXPECT_EQ(list.m_lngFindCol, noCol + 1);
    ASSERT_TRUE(list.blnFindCell("ab", 1, false, false));
    EXPECT_EQ(list.spdBookInfo->activeRow(), 1) << "the rest of the row first: its title";
    EXPECT_EQ(list.spdBookInfo->activeCol(), lngFindFieldDef(list.m_udtFields, "Title") + 1);
    ASSERT_TRUE(list.blnFindCell("ab", 1, false, false));
    EXPECT_EQ(list.spdBookInfo->activeRow(), 3) << "then the following rows";
    EXPECT_FALSE(list.blnFindCell("P1|202401", 1, false, false)) << "the hidden key column is passed over";
    EXPECT_EQ(list.m_lngFindRow, 3) << "no match leaves the position";
    // Direction 0 goes backwards from row 3. In row 2 the title 刊XY34 is met first but is not a
    // whole match, so the hit is the number, and the position then lies one column before it.
    ASSERT_TRUE(list.blnFindCell("XY34", 0, true, true));
    EXPECT_EQ(list.m_lngFindRow, 2);
    EXPECT_EQ(list.m_lngFindCol, noCol - 1);
    EXPECT_FALSE(list.blnFindCell("XY34", 2, true, true)) << "no such direction";
    list.m_lngFindRow = 1;
    list.m_lngFindCol = 1;
    // AB12 stands in this very row, but to the right of the start; a backward search does not wrap
    // round to reach it.
    EXPECT_FALSE(list.blnFindCell("AB12", 0, false, false)) << "backwards from column 1 of row 1";
}

// Whole means the entire cell, not a word inside it: China does not match China Daily. With
// matchCase off, CHINA still matches a cell holding China.
TEST(OrdListText, TheFindMatchesByWordAndCase)
{
    struct Case
    {
        const char *cell, *find;
        bool whole, matchCase, match;
    };
    const Case cases[] = {
        { "China Daily", "china", false, false, true },
        { "China Daily", "china", false, true, false },
        { "China Daily", "China", true, true, false },
        { "China", "CHINA", true, false, true },
        { "China", "China", true, true, true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(blnMatchText(c.cell, c.find, c.whole, c.matchCase), c.match) << c.cell << " / " << c.find;
}

TEST_F(OrdList, RowsOfManyKeysFoundInOnePassAreTheRowsOfEachKey)
{
    frmOrdList list;
    list.setFormType(2);
    list.subAppendItemRow(item(list, "AB12", "P1|202401|AB12|0000000001"));
    list.subAppendItemRow(item(list, "cd34", "P1|202401|CD34|0000000002"));
    list.subAppendItemRow(item(list, "EF56", "P1|202401|CD34|0000000002"));
    list.subAppendItemRow(item(list, "EF56", "P1|202401|EF56|0000000003"));
    // The result has one row per key in the order asked, not in grid order: the second list gives
    // 4, 1. An unknown key keeps its place as 0, a repeated key gives its row twice, and no keys
    // give an empty result.
    const QStringList cases[] = {
        {},
        { "P1|202401|EF56|0000000003", "P1|202401|AB12|0000000001" },
        { "no such key", "P1|202401|CD34|0000000002", "" },
        { "P1|202401|AB12|0000000001", "P1|202401|AB12|0000000001" },
    };
    for (const QStringList &keys : cases) {
        QVector<int> each;
        for (const QString &k : keys)
            each << list.lngFindKeyRow(k);
        EXPECT_EQ(list.lngFindKeyRows(keys), each) << keys.join(u',').toStdString();
    }
    // Checked against a fixed number as well, since the loop above would pass if both lookups made
    // the same mistake.
    EXPECT_EQ(list.lngFindKeyRows({ "P1|202401|CD34|0000000002" }), QVector<int> { 2 }) << "the upper of two rows";
}
