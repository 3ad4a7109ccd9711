// The order list driven by clicks, keys and its interface members on rows whose items are
// pending (so no order table is read): moves, the group view, batch change, heading sorts,
// grey rows, the right-button menu, the lock and the worksheet's edit mode.
#include "ordering/frmOrdList.h"

#include "OrderCodeTables.h"

#include "marc/worksheet/MarcWorksheet.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdSubInfo.h"
#include "platform/DockFrame.h"
#include "platform/SpdGrid.h"
#include "support/UserInput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>

#include <gtest/gtest.h>

namespace ordlistnavtest {

// One row for fill(). Its place in the list gives its key, so the first row becomes k1 and the
// second k2.
struct Row
{
    const char *no;
    const char *group; // the item's PeriType
    const char *valid = "";
};

// Holds one list on form type 2 and a plain pointer to its grid. The grid belongs to the list, so
// g must not be used once the list is reset. The helpers count rows and columns from 1, as the
// grid does.
class OrdListNav : public ordertest::OrderCodeTables
{
protected:
    std::unique_ptr<frmOrdList> list;
    SpdGrid *g = nullptr;

    void SetUp() override
    {
        // The base fixture is set up before the form is built and torn down after the form is
        // gone, so the form does not outlive what the base provides.
        OrderCodeTables::SetUp();
        list = std::make_unique<frmOrdList>();
        list->resize(1000, 700);
        // The list is sized and shown because the mouse helpers aim at the on-screen rectangles of
        // cells and headings.
        list->show();
        list->setFormType(2);
        g = list->spdBookInfo;
    }
    void TearDown() override
    {
        list.reset();
        OrderCodeTables::TearDown();
    }

    // Rows k1.. whose items are among the pending ones, as a read would leave them.
    void fill(const QList<Row> &rows)
    {
        // Numbering starts again at k1 on each call, so a test that fills a second time must first
        // drop the old rows.
        int n = 0;
        for (const Row &r : rows) {
            OrdItem it;
            // A failed assertion here leaves only fill(), not the test that called it, which then
            // goes on with too few rows.
            ASSERT_TRUE(list->blnInitNewItem(it));
            const QString key = QStringLiteral("k%1").arg(++n);
            const QString no = QString::fromLatin1(r.no);
            udtSetValueItem(it.Props, no, no, QString(), "AsordNo");
            udtSetValueItem(it.Props, no, no, QString(), "FAsordNo");
            // The first text is the one the group view gathers by: the rows all have "x" as the
            // second, yet they part into A, B and C.
            udtSetValueItem(it.Props, QString::fromLatin1(r.group), "x", QString(), "PeriType");
            udtSetValueItem(it.Props, QString::fromLatin1(r.valid), QString(), QString(), "Valid");
            udtSetValueItem(it.Props, QStringLiteral("备注") + no, QString(), QString(), "Remark");
            udtSetValueItem(it.Props, key, key, QString(), "Key");
            // The same key goes into the item, the grid's last column and the record store.
            // Looking up a row by key and looking up an item by key agree only because of this.
            it.Key = key;
            // State 0 is the unedited start. The batch change test sees it become 2 once a remark
            // is typed.
            it.ItemState = 0;
            // The new row is appended last, so maxRows() is this item's row in the next statement.
            list->subAppendItemRow(it);
            // the comparisons' tables place their key by their own columns
            g->setText(g->maxCols(), g->maxRows(), key);
            // Tests read edits back from this store by key, which shows what reached the pending
            // item and not just the grid.
            udtSetRecF(list->m_udtOrdItems, it, key);
        }
    }
    // Grid columns are one higher than the field's index. The fields are those of the current form
    // type, so the result holds only until the type changes.
    int col(const char *key) const { return lngFindFieldDef(list->m_udtFields, QString::fromLatin1(key)) + 1; }
    QString key(int row) const { return g->text(g->maxCols(), row); }
    // The keys in row order. A header row has an empty key and is given by its label in brackets,
    // so a group A of two rows reads "[A（2）]".
    QStringList keysInRows() const
    {
        QStringList keys;
        for (int r = 1; r <= g->maxRows(); ++r)
            keys << (key(r).isEmpty() ? QStringLiteral("[") + g->text(frmOrdList::kColEditFlag, r) + u']' : key(r));
        return keys;
    }
    // The keys of the items loaded in the header pane. Slots of the array that are not in use are
    // passed over, so its upper bound may exceed the number of items.
    QStringList shownKeys() const
    {
        QStringList keys;
        const RecArray<OrdItem> &items = list->m_frmInfo->shownItems();
        for (int i = 1; i <= items.upperBound(); ++i)
            if (items[i].InUse)
                keys << items[i].Key;
        return keys;
    }
    // The keys of the current items in the order they were added, which need not be row order.
    QStringList currentKeys() const
    {
        QStringList keys;
        for (int i = 1; i <= list->m_udtCurItems.upperBound(); ++i)
            if (list->m_udtCurItems[i].InUse)
                keys << list->m_udtCurItems[i].Key;
        return keys;
    }
    // Selected grid rows in ascending order, header rows included. In the group view these numbers
    // are not item indexes.
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (int r = 1; r <= g->maxRows(); ++r)
            if (g->isRowSelected(r))
                rows << r;
        return rows;
    }
    // Adds a row to the selection or takes it out. The cell is scrolled into view first, since a
    // click at a point outside the viewport would not reach it. The model counts from 0, hence the
    // subtraction.
    void ctrlClick(int c, int row)
    {
        g->scrollTo(g->model()->index(row - 1, c - 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier,
            g->visualRect(g->model()->index(row - 1, c - 1)).center());
        // Lets queued events run, so that the assertions after the click see its full effect.
        QCoreApplication::processEvents();
    }
    // Sends an ordinary click before the double click, as a user's hand would. It does not scroll,
    // so the cell must already be in view.
    void doubleClick(int c, int row)
    {
        const QPoint at = g->visualRect(g->model()->index(row - 1, c - 1)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // Clicks the middle of a heading, away from the section edges where a press would start
    // resizing the column. The heading must be in view.
    void clickHeading(int c)
    {
        QHeaderView *h = g->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
            QPoint(h->sectionViewportPosition(c - 1) + h->sectionSize(c - 1) / 2, h->height() / 2));
        QCoreApplication::processEvents();
    }
    // The key is set before the mode because switching the view on gathers the rows by the key
    // held at that moment. Calling this again while the view is on gathers them anew.
    void groupBy(const char *key)
    {
        list->setGroupByKey(QString::fromLatin1(key));
        list->setGroupMode(true);
    }
};

} // namespace ordlistnavtest

using namespace ordlistnavtest;

TEST_F(OrdListNav, MovesMakeTheItemCurrentAndShowItInTheHeaderPane)
{
    fill({ { "1-1", "A" }, { "1-2", "B" }, { "1-3", "A" }, { "1-4", "C" } });
    ASSERT_EQ(list->ItemCount(), 4);
    struct Step
    {
        const char *what;
        std::function<void()> move;
        int index;
    };
    // The steps form a chain, each starting where the one before ended, so their order matters:
    // "previous" gives 3 because "next on the last" stayed on 4. An index of 99 is brought down to
    // 4. The four rows fit on one page, so Page Up from 3 lands on 1 and Page Down on 4.
    const Step steps[] = {
        { "first", [&] { list->MoveFirst(); }, 1 },
        { "next", [&] { list->MoveNext(); }, 2 },
        { "last", [&] { list->MoveLast(); }, 4 },
        { "next on the last", [&] { list->MoveNext(); }, 4 },
        { "previous", [&] { list->MovePrevious(); }, 3 },
        { "index beyond the count", [&] { list->setCurIndex(99); }, 4 },
        { "index", [&] { list->setCurIndex(2); }, 2 },
        { "a click", [&] { clickCell(g, col("Title"), 3); }, 3 },
        { "Down", [&] { pressKey(Qt::Key_Down); }, 4 },
        { "Up", [&] { pressKey(Qt::Key_Up); }, 3 },
        { "Page Up", [&] { pressKey(Qt::Key_PageUp); }, 1 },
        { "Page Down", [&] { pressKey(Qt::Key_PageDown); }, 4 },
    };
    // Without the group view an item's index is also its row, so one number serves for the index,
    // the key and the selected row.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.move();
        EXPECT_EQ(list->CurIndex(), s.index);
        EXPECT_EQ(shownKeys(), QStringList { QStringLiteral("k%1").arg(s.index) });
        EXPECT_EQ(selectedRows(), QList<int> { s.index });
    }
}

TEST_F(OrdListNav, MovingBeforeTheFirstItemLeavesTheGridOrComesBackFromTheWorksheet)
{
    fill({ { "1-1", "A" }, { "1-2", "B" } });
    list->MoveFirst();
    list->MovePrevious();
    EXPECT_EQ(list->CurIndex(), 1);
    EXPECT_EQ(shownKeys(), QStringList { "k1" }) << "with the grid shown nothing changes";

    // Status 1 puts the worksheet in place of the grid, and moving before the first item then has
    // a different result.
    list->setShowStatus(1);
    ASSERT_EQ(list->showStatus(), 1);
    list->MovePrevious();
    EXPECT_EQ(list->showStatus(), 0) << "back to the grid";
    // isVisibleTo asks whether the grid would show inside the list, so the answer does not depend
    // on the window itself being visible.
    EXPECT_TRUE(g->isVisibleTo(list.get()));
    // The index still names item 1 although the panes are empty, so a nonzero index does not prove
    // that an item is loaded.
    EXPECT_EQ(list->CurIndex(), 1);
    EXPECT_TRUE(shownKeys().isEmpty()) << "and the panes cleared";

    // A list with no rows has index 0, and a move must leave it there.
    frmOrdList empty;
    empty.setFormType(2);
    empty.MoveLast();
    EXPECT_EQ(empty.CurIndex(), 0);
}

TEST_F(OrdListNav, GroupViewGathersRowsUnderHeaderRowsThatOpenAndClose)
{
    fill({ { "1-1", "A" }, { "1-2", "B" }, { "1-3", "A" }, { "1-4", "C" } });
    groupBy("PeriType");
    ASSERT_TRUE(list->GroupMode());
    // Groups come in the order their values first appear, and rows keep their order within a
    // group. A header's label is the value and its number of items in full-width parentheses.
    EXPECT_EQ(keysInRows(), (QStringList { "[A（2）]", "k1", "k3", "[B（1）]", "k2", "[C（1）]", "k4" }));
    EXPECT_FALSE(g->colHidden(frmOrdList::kColGroup));
    EXPECT_EQ(g->pictureKey(frmOrdList::kColGroup, 1), QStringLiteral("Minus"));
    EXPECT_EQ(list->ItemCount(), 4);
    // Item indexes skip header rows: k1 is item 1 on row 2, k3 is item 2 on row 3, and k2 is item
    // 3 on row 5, below the header on row 4.
    EXPECT_EQ(list->lngIndexToRow(3), 5) << "the third item, k2, under B";

    // the marker cell of a header closes and opens its group
    clickCell(g, frmOrdList::kColGroup, 1);
    EXPECT_EQ(g->pictureKey(frmOrdList::kColGroup, 1), QStringLiteral("Plus"));
    // Closing hides the rows of the group and does not remove them, so the row numbers below stay
    // as they were.
    EXPECT_TRUE(g->rowHidden(2));
    EXPECT_TRUE(g->rowHidden(3));
    EXPECT_FALSE(g->rowHidden(5));
    clickCell(g, frmOrdList::kColGroup, 1);
    EXPECT_FALSE(g->rowHidden(2));

    // a double click anywhere on a header row does the same
    doubleClick(col("Title"), 4);
    // One toggle is expected from the click and double click together. Had the single click on the
    // Title cell toggled as well, the group would be open again.
    EXPECT_TRUE(g->rowHidden(5));
    EXPECT_EQ(g->pictureKey(frmOrdList::kColGroup, 4), QStringLiteral("Plus"));
    EXPECT_EQ(list->showStatus(), 0) << "a header row's double click switches no view";

    // selecting an item of a closed group opens it
    list->setCurIndex(3);
    // The current row has to be visible, so the move opens B before its item is shown in the
    // panes.
    EXPECT_FALSE(g->rowHidden(5));
    EXPECT_EQ(g->pictureKey(frmOrdList::kColGroup, 4), QStringLiteral("Minus"));
    EXPECT_EQ(shownKeys(), QStringList { "k2" });

    // off again: the new order, no header rows, every row in view
    doubleClick(col("Title"), 1);
    // Group A has just been closed, so switching the view off has hidden rows to bring back.
    list->setGroupMode(false);
    EXPECT_FALSE(list->GroupMode());
    EXPECT_EQ(keysInRows(), (QStringList { "k1", "k3", "k2", "k4" }));
    EXPECT_FALSE(g->rowHidden(2));
    EXPECT_TRUE(g->colHidden(frmOrdList::kColGroup));
}

// Gathering moves rows to new positions, so the colour and the edit mark have to travel with the
// item and not stay at the old row number.
TEST_F(OrdListNav, GroupedRowsKeepTheirColourAndMarks)
{
    fill({ { "1-1", "A" }, { "1-2", "B", "U" }, { "1-3", "A" }, { "1-4", "B" } });
    // Column -1 stands for the whole row.
    g->setForeColor(-1, 2, QColor(255, 0, 0));
    list->subMarkRowChanged(4, true);
    groupBy("PeriType");
    ASSERT_EQ(keysInRows(), (QStringList { "[A（2）]", "k1", "k3", "[B（2）]", "k2", "k4" }));
    // k2 went from row 2 to row 5 and k4 from row 4 to row 6, because header rows now stand above
    // them.
    EXPECT_EQ(g->foreColor(col("Title"), 5), QColor(255, 0, 0)) << "k2 stays red";
    EXPECT_EQ(g->foreColor(col("Title"), 3), QColor(0, 0, 0));
    EXPECT_EQ(g->pictureKey(frmOrdList::kColEditFlag, 6), QStringLiteral("EditFlag")) << "k4 keeps its mark";
    EXPECT_EQ(g->pictureKey(frmOrdList::kColEditFlag, 3), QString());
}

TEST_F(OrdListNav, GroupingByNoColumnOrNoKey)
{
    fill({ { "1-1", "A" }, { "1-2", "B" } });
    // a key that names no column turns the flag on and leaves the rows
    groupBy("NoSuchColumn");
    // The mode reads as on here although there are no header rows, so GroupMode() alone does not
    // tell whether the grid has any.
    EXPECT_TRUE(list->GroupMode());
    EXPECT_EQ(keysInRows(), (QStringList { "k1", "k2" }));

    groupBy("PeriType");
    // Two items and two header rows.
    ASSERT_EQ(g->maxRows(), 4);
    // a key of blanks is stored empty, and the view goes off
    list->setGroupByKey("   ");
    EXPECT_EQ(list->GroupByKey(), QString());
    // Asking for the view with an empty key ends with it off, unlike a key that names no column.
    list->setGroupMode(true);
    EXPECT_FALSE(list->GroupMode());
    EXPECT_EQ(keysInRows(), (QStringList { "k1", "k2" }));
}

TEST_F(OrdListNav, BatchChangeEditsTheSelectedItemsTogether)
{
    fill({ { "1-1", "A" }, { "1-2", "B" }, { "1-3", "A" }, { "1-4", "C" } });
    // This gives header A on row 1, k1 and k3 on rows 2 and 3, header B on 4, k2 on 5, header C on
    // 6 and k4 on 7. The row numbers below rely on it.
    groupBy("PeriType"); // [A] k1 k3 [B] k2 [C] k4
    list->MoveFirst();
    list->setMultiSelected(true);
    // Turning multi-select on drops the selection and the pane contents that MoveFirst left.
    EXPECT_TRUE(shownKeys().isEmpty());
    EXPECT_TRUE(selectedRows().isEmpty());
    clickCell(g, col("Title"), 2);
    ctrlClick(col("Title"), 3);
    ctrlClick(col("Title"), 4); // the header row of B
    ctrlClick(col("Title"), 7);
    EXPECT_EQ(selectedRows(), (QList<int> { 2, 3, 4, 7 }));
    EXPECT_TRUE(currentKeys().isEmpty()) << "multi-select alone keeps no current items";

    // Batch change takes over the selection already made. Of rows 2, 3, 4 and 7 three hold items,
    // and header row 4 falls away.
    list->setMultiModify(true);
    EXPECT_EQ(currentKeys(), (QStringList { "k1", "k3", "k4" }));
    EXPECT_EQ(shownKeys(), (QStringList { "k1", "k3", "k4" }));
    EXPECT_EQ(selectedRows(), (QList<int> { 2, 3, 7 })) << "the header row is not selected again";
    // the shared value is shown, a value the items do not share is not
    EXPECT_EQ(list->m_frmInfo->spdOrderInfo->text(frmOrdInfo::kAsordNo.col, frmOrdInfo::kAsordNo.row), QString());

    // a click in batch change adds or takes away one row and keeps the others
    clickCell(g, col("Title"), 5);
    EXPECT_EQ(selectedRows(), (QList<int> { 2, 3, 5, 7 }));
    // k2 comes last although its row lies between k3 and k4: the current items keep the order in
    // which they were added.
    EXPECT_EQ(currentKeys(), (QStringList { "k1", "k3", "k4", "k2" }));
    clickCell(g, col("Title"), 5);
    EXPECT_EQ(selectedRows(), (QList<int> { 2, 3, 7 }));
    EXPECT_EQ(currentKeys(), (QStringList { "k1", "k3", "k4" }));

    // a remark typed into the header pane goes into all three
    SpdGrid *info = list->m_frmInfo->spdOrderInfo;
    clickCell(info, frmOrdInfo::kRemark.col, frmOrdInfo::kRemark.row);
    typeText(QStringLiteral("同改"));
    // Return ends the editing of the cell, and the text is then passed on to the items.
    pressKey(Qt::Key_Return);
    for (const char *k : { "k1", "k3", "k4" }) {
        SCOPED_TRACE(k);
        const OrdItem it = udtGetRecF(list->m_udtOrdItems, QString::fromLatin1(k));
        EXPECT_EQ(it.ItemState, 2);
        EXPECT_EQ(udtGetValueItem(it.Props, "Remark").Text, QStringLiteral("同改"));
        // The row is found by key because header rows shift the items: k4 is on row 7.
        const int row = list->lngFindKeyRow(QString::fromLatin1(k));
        EXPECT_EQ(g->pictureKey(frmOrdList::kColEditFlag, row), QStringLiteral("EditFlag"));
    }
    EXPECT_EQ(udtGetRecF(list->m_udtOrdItems, "k2").ItemState, 0) << "the row left out is untouched";

    // Leaving multi-select also ends batch change, and both the panes and the current items are
    // emptied.
    list->setMultiSelected(false);
    EXPECT_FALSE(list->MultiModify());
    EXPECT_TRUE(shownKeys().isEmpty());
    EXPECT_TRUE(currentKeys().isEmpty());
}

TEST_F(OrdListNav, SelectAllInAndOutsideBatchChange)
{
    fill({ { "1-1", "A" }, { "1-2", "B" }, { "1-3", "A" } });
    groupBy("PeriType"); // [A] k1 k3 [B] k2
    list->setMultiSelected(true);
    list->SelectAll(true);
    // Select-all takes header rows too: three items and two headers make five rows.
    EXPECT_EQ(selectedRows(), (QList<int> { 1, 2, 3, 4, 5 }));
    EXPECT_TRUE(currentKeys().isEmpty());
    // The list has an empty first entry so that keys count from 1; three keys make four entries.
    EXPECT_EQ(list->GetSelectKeys(), (QStringList { "", "k1", "k3", "k2" })) << "header rows give no key";
    EXPECT_EQ(list->GetSelectItems(), (QStringList { "", "k1", "k3", "k2" }));

    list->setMultiModify(true);
    // The same call now loads the items as well, whereas with multi-select alone it only marked
    // rows.
    list->SelectAll(true);
    EXPECT_EQ(currentKeys(), (QStringList { "k1", "k3", "k2" }));
    EXPECT_EQ(shownKeys(), (QStringList { "k1", "k3", "k2" }));
    list->SelectAll(false);
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_TRUE(currentKeys().isEmpty());
    EXPECT_EQ(list->GetSelectKeys(), QStringList { "" }) << "nothing selected: upper bound 0";
}

TEST_F(OrdListNav, GreyRowsFromBlackAndRedAndBack)
{
    fill({ { "1-1", "A" }, { "1-2", "A" }, { "1-3", "A" } });
    // k1 stays black, k2 starts red and k3 blue, so the cases cover the two colours that have a
    // grey form and one that has none.
    g->setForeColor(-1, 2, QColor(255, 0, 0));
    g->setForeColor(-1, 3, QColor(0, 0, 255));
    struct Case
    {
        const char *key;
        bool gray;
        QColor after;
    };
    // The cases run in order on the same rows. Red turns to a pale red of its own, 255,200,200,
    // and not to the plain grey, so that going back can tell a red row from a black one.
    const Case cases[] = {
        { "k1", true, QColor(200, 200, 200) },
        { "k2", true, QColor(255, 200, 200) },
        { "k3", true, QColor(0, 0, 255) }, // another colour is kept
        { "k1", true, QColor(200, 200, 200) }, // grey again stays grey
        { "k1", false, QColor(0, 0, 0) },
        { "k2", false, QColor(255, 0, 0) },
        { "k3", false, QColor(0, 0, 255) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.gray ? " grey" : " back"));
        list->ChangeGray(QString::fromLatin1(c.key), c.gray);
        const int row = list->lngFindKeyRow(QString::fromLatin1(c.key));
        EXPECT_EQ(g->foreColor(col("Title"), row), c.after);
        // The last column is checked too, because the change must cover the whole row.
        EXPECT_EQ(g->foreColor(g->maxCols(), row), c.after);
    }
    list->ChangeGray("none", true); // no row: nothing happens
    EXPECT_EQ(g->foreColor(col("Title"), 1), QColor(0, 0, 0));
}

TEST_F(OrdListNav, HeadingClicksSortByTheHiddenKeyColumnsAndColourTheRows)
{
    fill({ { "3-1", "A" }, { "10-1", "A", "U" }, { "2-1", "A" }, { "1-1", "A", "U" } });
    // the sortable number differs from the shown one: the sort follows the hidden column
    const QStringList sortable { "0003-0001", "0010-0001", "0002-0001", "0001-0001" };
    // As text "10-1" comes before "3-1", but "0010-0001" comes after "0003-0001". The orders
    // expected below can therefore only come from the padded column.
    for (int r = 1; r <= 4; ++r)
        g->setText(col("FAsordNo"), r, sortable[r - 1]);
    g->setForeColor(-1, 3, QColor(255, 0, 0)); // red without "U": black after a sort
    list->subMarkRowChanged(2, true); // k2's mark goes with its row
    // The current item is put on row 3 so that the return to the first item after sorting can be
    // seen.
    list->setCurIndex(3);

    // The first click sorts ascending: 0001 is k4, 0002 is k3, 0003 is k1 and 0010 is k2. The next
    // two clicks turn the order round each time.
    clickHeading(6);
    EXPECT_EQ(keysInRows(), (QStringList { "k4", "k3", "k1", "k2" }));
    clickHeading(6);
    EXPECT_EQ(keysInRows(), (QStringList { "k2", "k1", "k3", "k4" }));
    clickHeading(6);
    EXPECT_EQ(keysInRows(), (QStringList { "k4", "k3", "k1", "k2" }));
    EXPECT_EQ(g->pictureKey(frmOrdList::kColEditFlag, 4), QStringLiteral("EditFlag"));
    EXPECT_EQ(g->pictureKey(frmOrdList::kColEditFlag, 2), QString());
    EXPECT_EQ(g->text(col("AsordNo"), 4), QStringLiteral("10-1")) << "the shown number moves with its row";
    // the order alternates whichever column comes next: the price column descending
    g->setText(9, 1, "5");
    g->setText(9, 2, "7");
    g->setText(9, 3, "1");
    g->setText(9, 4, "3");
    // The third click was ascending, so this one is descending: 7 for k3, 5 for k4, 3 for k2 and 1
    // for k1.
    clickHeading(9); // rows k4 5, k3 7, k1 1, k2 3
    EXPECT_EQ(keysInRows(), (QStringList { "k3", "k4", "k2", "k1" }));
    for (int r = 1; r <= 4; ++r) {
        SCOPED_TRACE(r);
        // The expected colour is worked out from the validity text in the row itself. k4 and k2
        // carry "U" and must be red wherever they land, while k3 loses the red set by hand.
        const bool invalid = g->text(g->maxCols() - 4, r) == QLatin1String("U");
        EXPECT_EQ(g->foreColor(col("Title"), r), invalid ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
    // A sort makes the item now on row 1 current, whichever was current before.
    EXPECT_EQ(list->CurIndex(), 1);
    EXPECT_EQ(shownKeys(), QStringList { "k3" }) << "the first item is current";
    EXPECT_EQ(selectedRows(), QList<int> { 1 });
}

TEST_F(OrdListNav, AClickInAComparisonTouchesNoPane)
{
    struct Case
    {
        int kind;
        int index; // after a click on row 2
    };
    // A click moves the current index in kind 7 but leaves it on 1 in kind 5. In both the panes
    // keep what they had.
    for (const Case c : { Case { 5, 1 }, Case { 7, 2 } }) {
        SCOPED_TRACE(c.kind);
        list->setFormType(c.kind);
        // One list serves both kinds, so the count is put back to 0 before the rows are filled
        // again from k1.
        list->m_lngItemCount = 0;
        fill({ { "1-1", "A" }, { "1-2", "A" } });
        list->MoveFirst();
        // Whatever the panes hold after the move is taken as the reference, so the test asks only
        // that the click changes nothing.
        const QStringList shown = shownKeys();
        clickCell(g, 4, 2);
        EXPECT_EQ(list->CurIndex(), c.index);
        EXPECT_EQ(shownKeys(), shown) << "no pane loaded";
        EXPECT_EQ(list->showStatus(), 0);
        doubleClick(4, 2);
        EXPECT_EQ(list->showStatus(), 0) << "a comparison has no worksheet";
    }
}

TEST_F(OrdListNav, TheRightButtonMenuActsOnTheCellClicked)
{
    fill({ { "1-1", "A" }, { "1-2", "B" }, { "1-3", "C" } });
    list->MoveFirst();
    // A known text is put on the clipboard first, so a copy that did nothing would be noticed at
    // the end.
    QGuiApplication::clipboard()->setText("before");
    const int c = col("AsordNo");
    // Model row 1 is grid row 2, while the current item is still on row 1.
    const QPoint at = g->visualRect(g->model()->index(1, c - 1)).center();
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, at);
    QCoreApplication::processEvents();
    QMenu *menu = list->dsMain->menu("pmRight");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(selectedRows(), QList<int> { 2 }) << "the row clicked is selected before the menu opens";
    EXPECT_EQ(list->CurIndex(), 2);
    EXPECT_EQ(shownKeys(), QStringList { key(2) }) << "the panes show the row the menu acts on";
    // Visible and enabled entries are gathered apart, because the find entry is shown but cannot
    // be chosen here.
    QStringList shown, enabled;
    for (QAction *a : menu->actions())
        if (a->isVisible()) {
            shown << a->text();
            if (a->isEnabled())
                enabled << a->text();
        }
    EXPECT_EQ(shown, (QStringList { "MARC模式", "复制当前单元文本", "查找文本", "发送邮件订单", "删除订购明细",
                         "打印订单", "移至订购目录", "列表显示", "分组显示" }));
    EXPECT_EQ(enabled,
        (QStringList { "MARC模式", "复制当前单元文本", "发送邮件订单", "删除订购明细", "打印订单", "移至订购目录",
            "列表显示", "分组显示" }));
    EXPECT_TRUE(list->dsMain->command("cmdListShow")->isChecked()) << "the plain list is ticked";
    QAction *copy = list->dsMain->command("cmdCopy");
    EXPECT_EQ(copy->toolTip(), QStringLiteral("复制当前文本"));
    // The entry is clicked at its place in the open menu, which tests the path from menu to
    // command. The text copied is that of the cell clicked with the right button, 1-2.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1-2"));
}

TEST_F(OrdListNav, LockAndViewDecideTheWorksheetsEditMode)
{
    struct Case
    {
        const char *useFlag;
        bool locked;
        int marcStatus;
        int mode;
    };
    // A lock gives mode 0 whatever the flag, and so does a flag other than "2". With "2" and no
    // lock the status decides: 1 gives mode 2, and 0 gives mode 1.
    const Case cases[] = {
        { "2", false, 1, 2 }, { "2", false, 0, 1 }, { "3", false, 1, 0 }, { "3", false, 0, 0 },
        { "4", false, 0, 0 }, { "2", true, 0, 0 }, { "2", true, 1, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.useFlag) + (c.locked ? " locked" : "") + " status "
            + std::to_string(c.marcStatus));
        // The flag is written straight into the record, which by itself changes no mode. It has to
        // come before the two setters, since they work the mode out from it.
        list->vsfBM->m_udtMarc.UseFlag = QString::fromLatin1(c.useFlag);
        list->setLocked(c.locked);
        list->setMarcStatus(c.marcStatus);
        EXPECT_EQ(list->vsfBM->m_MarcMode, c.mode);
        // Both nonzero modes count as edit mode.
        EXPECT_EQ(list->MarcEditMode(), c.mode != 0);
    }
    // unlocking leaves a catalogued record read-only
    list->setMarcStatus(0);
    list->vsfBM->m_udtMarc.UseFlag = QStringLiteral("3");
    list->setLocked(true);
    EXPECT_FALSE(list->MarcEditMode());
    list->setLocked(false);
    EXPECT_FALSE(list->MarcEditMode());
    // The header pane is unlocked even though the worksheet stays read-only, so the two do not
    // always agree.
    EXPECT_FALSE(list->m_frmInfo->Locked());
    list->vsfBM->m_udtMarc.UseFlag = QStringLiteral("2");
    // The list is already unlocked, but the call still works the mode out again and so picks up
    // the new flag.
    list->setLocked(false);
    EXPECT_TRUE(list->MarcEditMode());
}

TEST_F(OrdListNav, SendStatusRefreshAndRowPrices)
{
    fill({ { "1-1", "A" }, { "1-2", "A" } });
    list->MoveFirst();
    list->ChangeSendStatus(true);
    // The new status is in the current item's copy. The pending item with the same key keeps "0",
    // so the two may differ after this call.
    const ValueItem status = udtGetValueItem(list->m_udtCurItems[1].Props, "Status");
    EXPECT_EQ(status.Value, QStringLiteral("1"));
    EXPECT_EQ(status.Text, QStringLiteral("已发订"));
    EXPECT_EQ(udtGetValueItem(udtGetRecF(list->m_udtOrdItems, "k1").Props, "Status").Value, QStringLiteral("0"))
        << "only the current items";

    // prices and frequencies are written only in their comparisons
    const QString before = g->text(9, 1);
    list->UpdatePrice("k1", 9.5, 114);
    list->UpdateFreq("k1", "W");
    EXPECT_EQ(g->text(9, 1), before);

    // Form type 5 takes prices, the first number into column 9 and the second into column 11. The
    // rows are filled again after the change of type, with the count set back first.
    list->setFormType(5);
    list->m_lngItemCount = 0;
    fill({ { "1-1", "A" } });
    ASSERT_EQ(key(1), QStringLiteral("k1"));
    list->UpdatePrice("k1", 9.5, 114);
    EXPECT_EQ(g->value(9, 1).toDouble(), 9.5);
    EXPECT_EQ(g->value(11, 1).toDouble(), 114.0);
    // Painting must be on again after the update, or the grid would stop showing changes.
    EXPECT_TRUE(g->redraw());
    list->UpdatePrice("none", 1, 2); // no row: nothing written, painting on
    EXPECT_EQ(g->value(9, 1).toDouble(), 9.5);
    EXPECT_TRUE(g->redraw());
    // In form type 6 column 9 takes the frequency, and the code "W" is shown as its name.
    list->setFormType(6);
    list->m_lngItemCount = 0;
    fill({ { "1-1", "A" } });
    list->UpdateFreq("k1", "W");
    EXPECT_EQ(g->text(9, 1), QStringLiteral("周刊"));

    list->setFormType(2);
    list->m_lngItemCount = 0;
    fill({ { "1-1", "A" }, { "1-2", "A" } });
    list->Refresh();
    EXPECT_EQ(g->maxRows(), 0);
    EXPECT_EQ(g->maxCols(), 20);
    // Refresh empties the grid's rows but the count stays at 2, so ItemCount() is not to be read
    // as the number of rows shown.
    EXPECT_EQ(list->ItemCount(), 2);
}
