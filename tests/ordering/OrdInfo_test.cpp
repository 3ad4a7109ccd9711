// The header pane of the order list, typed into as a user would: the subscription number
// checked against the other rows on every keystroke, prices computed from the order
// year's issues, shared values of several items, class numbers, the layout.
#include "ordering/frmOrdInfo.h"

#include "OrderCodeTables.h"

#include "ordering/frmOrdList.h"
#include "foundation/SerialHelpers.h"
#include "ordering/frmOrdToolTip.h"
#include "platform/SpdGrid.h"
#include "support/UserInput.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ordinfotest {

// One recorded call of the tooltip hook. The widget argument is dropped, and the two integers the
// hook receives become pos.
struct ToolTipCall
{
    QString text;
    QPoint pos;
};

// Fixture with a real order list of three rows and the info pane inside it. Tests put items into
// the pane with show(), edit through the grid as a user would, then compare the cell text with the
// item's properties, since the two can differ on purpose.
class OrdInfo : public ordertest::OrderCodeTables
{
protected:
    frmOrdList *list = nullptr;
    frmOrdInfo *pane = nullptr;
    QList<ToolTipCall> tips;
    // frmOrdToolTip() hands out a reference to a shared hook, so its former value is kept here and
    // put back in TearDown. Otherwise the lambda would outlive the fixture it captures.
    OrdToolTipShow savedShow;

    void SetUp() override
    {
        OrderCodeTables::SetUp();
        savedShow = frmOrdToolTip();
        frmOrdToolTip() = [this](const QString &t, int l, int top, QWidget *) { tips << ToolTipCall { t, { l, top } }; };
        list = new frmOrdList;
        // The year part matters: the price tests count the issues of 2024.
        list->setOrdYear("202401");
        list->setFormType(2);
        list->resize(1000, 700);
        list->show();
        list->activateWindow();
        pane = list->m_frmInfo;
        // These rows hold the numbers that a typed number can clash with. K1 to K3 land in grid
        // rows 1 to 3, which later checks rely on.
        addRow("AB12", "K1");
        addRow("CD34", "K2");
        addRow("EF56", "K3");
    }
    void TearDown() override
    {
        // The list goes before the hook is restored and before the base fixture is torn down, the
        // reverse of SetUp. The pane is reached through the list and is not deleted separately.
        delete list;
        frmOrdToolTip() = savedShow;
        OrderCodeTables::TearDown();
    }
    // Builds an item from the list's own defaults and overrides what the tests need. The key is
    // stored twice, as a property and in it.Key, and both must agree. ItemState starts at 0 so
    // that a later edit mark can be told apart.
    OrdItem make(const QString &no, const QString &key, const QString &price = "0.00", const QString &count = "1")
    {
        OrdItem it;
        list->blnInitNewItem(it);
        udtSetValueItem(it.Props, no, no, QString(), "AsordNo");
        udtSetValueItem(it.Props, key, key, QString(), "Key");
        udtSetValueItem(it.Props, price, price, QString(), "Price");
        udtSetValueItem(it.Props, count, count, QString(), "SumCount");
        it.Key = key;
        it.ItemState = 0;
        return it;
    }
    void addRow(const QString &no, const QString &key) { list->subAppendItemRow(make(no, key)); }
    // The items become the list's current items and the panes show them.
    void show(const QList<OrdItem> &items)
    {
        // The items replace the current ones without being added to the list's rows. The array
        // counts from 1, so after grow() the new slot is upperBound().
        list->m_udtCurItems.clear();
        for (const OrdItem &it : items) {
            list->m_udtCurItems.grow();
            list->m_udtCurItems[list->m_udtCurItems.upperBound()] = it;
        }
        list->subShowInPanes(list->m_udtCurItems);
    }
    // Reads the Text of a property from the pane's item, counted from 1, not from the grid. The
    // Value beside it may hold a code and is checked separately where it matters.
    QString prop(int item, const char *key) const
    {
        return udtGetValueItem(pane->shownItems()[item].Props, QString::fromLatin1(key)).Text;
    }
    QString cell(frmOrdInfo::Cell c) const { return pane->spdOrderInfo->text(c.col, c.row); }
    // Clicks the cell and sends one key at a time, so the pane handles each intermediate text as
    // an edit of its own. Backspace and typeText continue in the cell opened here.
    void typeInto(frmOrdInfo::Cell c, const QString &text)
    {
        clickCell(pane->spdOrderInfo, c.col, c.row);
        for (const QChar ch : text)
            typeText(QString(ch));
    }
    void backspace() { pressKey(Qt::Key_Backspace); }
    // Sets both the list index and the text, then raises the selection signal by hand so that the
    // pane's handler runs. The entry must be in the cell's list, as indexOf gives -1 otherwise.
    void choose(frmOrdInfo::Cell c, const QString &entry)
    {
        SpdGrid *g = pane->spdOrderInfo;
        g->setListIndex(c.col, c.row, int(g->listItems(c.col, c.row).indexOf(entry)));
        g->setText(c.col, c.row, entry);
        emit g->comboSelChanged(c.col, c.row);
    }
};

} // namespace ordinfotest

using namespace ordinfotest;

TEST_F(OrdInfo, TheSubscriptionNumberIsCheckedAgainstTheOtherRowsAsItIsTyped)
{
    show({ make("ab12", "K1") });
    EXPECT_EQ(cell(frmOrdInfo::kAsordNo), QStringLiteral("AB12"));
    EXPECT_EQ(pane->m_strOldAsordNo, QStringLiteral("AB12"));
    EXPECT_EQ(prop(1, "AsordNo"), QStringLiteral("ab12")) << "showing changes nothing";
    // Created after show(), so it counts edits and not the loading of the item.
    QSignalSpy changed(pane, &frmOrdInfo::Changed);

    // another row carries CD34, typed in lower case
    typeInto(frmOrdInfo::kAsordNo, "cd34");
    EXPECT_EQ(cell(frmOrdInfo::kAsordNo), QStringLiteral("cd34"));
    EXPECT_EQ(prop(1, "AsordNo"), QStringLiteral("cd3")) << "the free numbers typed on the way were taken";
    ASSERT_FALSE(tips.isEmpty());
    EXPECT_EQ(tips.last().text, QStringLiteral("cd34"));
    SpdGrid *g = pane->spdOrderInfo;
    // The cell constants count from 1 and the Qt model from 0, hence the subtraction. The tip is
    // expected at the centre of the cell in the pane's coordinates.
    const QPoint centre = g->viewport()->mapTo(pane,
        g->visualRect(g->model()->index(frmOrdInfo::kAsordNo.row - 1, frmOrdInfo::kAsordNo.col - 1)).center());
    EXPECT_EQ(tips.last().pos, centre);
    // Typing cd34 has already raised events, so the following steps are measured against these
    // counts.
    const qsizetype changesBefore = changed.count();
    const qsizetype tipsBefore = tips.count();
    typeText("5"); // cd345: free
    EXPECT_EQ(prop(1, "AsordNo"), QStringLiteral("cd345"));
    EXPECT_EQ(prop(1, "FAsordNo"), QStringLiteral("cd345"));
    EXPECT_EQ(changed.count(), changesBefore + 1);
    EXPECT_EQ(tips.count(), tipsBefore);
    backspace(); // back to cd34: in use again
    EXPECT_EQ(cell(frmOrdInfo::kAsordNo), QStringLiteral("cd34"));
    EXPECT_EQ(prop(1, "AsordNo"), QStringLiteral("cd345")) << "the number in use is not taken";
    EXPECT_EQ(changed.count(), changesBefore + 1) << "and no event is raised";
    EXPECT_EQ(tips.count(), tipsBefore + 1);

    // the item's own number again, in any case: no check, written as shown
    g->setText(frmOrdInfo::kAsordNo.col, frmOrdInfo::kAsordNo.row, "Ab12");
    // The whole text arrives as one edit here. Typed key by key, it would first pass through A, Ab
    // and Ab1, which would be taken as free numbers on the way.
    emit g->editChanged(frmOrdInfo::kAsordNo.col, frmOrdInfo::kAsordNo.row);
    EXPECT_EQ(prop(1, "AsordNo"), QStringLiteral("Ab12"));
    EXPECT_EQ(tips.count(), tipsBefore + 1);
    // the item's own row does not count against it
    list->setCurIndex(1);
    EXPECT_FALSE(list->IsExistAsordNo("AB12", false, "K1"));
}

TEST_F(OrdInfo, ADashedNumberIsKeptInItsSortableFormToo)
{
    show({ make("X1", "K9") });
    // Each part around the dash is padded to four digits in FAsordNo, while AsordNo keeps what was
    // typed. As plain text 10 sorts before 2, but 0002 sorts before 0010.
    typeInto(frmOrdInfo::kAsordNo, "2-12");
    EXPECT_EQ(prop(1, "AsordNo"), QStringLiteral("2-12"));
    EXPECT_EQ(prop(1, "FAsordNo"), QStringLiteral("0002-0012"));
}

TEST_F(OrdInfo, PricesFollowTheIssuesOfTheOrderYear)
{
    OrdItem it = make("X1", "K9");
    // The Text is the name shown in the cell and the Value is its code. A monthly title has 12
    // issues, the factor behind the sums below.
    udtSetValueItem(it.Props, QStringLiteral("月刊"), "M", QString(), "PublFreq");
    show({ it });
    EXPECT_EQ(cell(frmOrdInfo::kPublFreq), QStringLiteral("月刊"));
    QSignalSpy price(pane, &frmOrdInfo::PriceChanged);

    // 2.5 times 12 issues gives 30. The last signal is the one checked, because the keystrokes
    // before it may raise signals of their own.
    typeInto(frmOrdInfo::kPrice, "2.5");
    EXPECT_DOUBLE_EQ(dblLeadingNumber(cell(frmOrdInfo::kTotalPrice)), 30.0);
    EXPECT_EQ(prop(1, "TotalPrice"), QStringLiteral("30"));
    EXPECT_EQ(udtGetValueItem(pane->shownItems()[1].Props, "TotalPrice").Value, QStringLiteral("30"));
    ASSERT_FALSE(price.isEmpty());
    EXPECT_EQ(price.last().at(0).toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(pane->m_dTotalPrice, 30.0);

    // An edit of the yearly price works backwards: 100 / 12 is stored with 15 significant digits,
    // while the cell displays two decimals.
    typeInto(frmOrdInfo::kTotalPrice, "100");
    EXPECT_EQ(prop(1, "Price"), QStringLiteral("8.33333333333333"));
    EXPECT_EQ(pane->spdOrderInfo->model()->index(frmOrdInfo::kPrice.row - 1, frmOrdInfo::kPrice.col - 1).data().toString(),
        QStringLiteral("8.33"));

    // The foreign price has its own yearly total: 1.5 times 12 gives 18, independent of the price
    // above.
    typeInto(frmOrdInfo::kForePrice, "1.5");
    EXPECT_EQ(prop(1, "ForeTotalPrice"), QStringLiteral("18"));
    choose(frmOrdInfo::kPublFreq, QStringLiteral("周刊"));
    EXPECT_EQ(udtGetValueItem(pane->shownItems()[1].Props, "PublFreq").Value, QStringLiteral("W"));
    EXPECT_EQ(prop(1, "ForeTotalPrice"), QStringLiteral("18")) << "a frequency leaves the foreign prices";
    // The recalculation starts from the 8.33 displayed, not from the longer stored price. With 52
    // issues, for example, that gives 433.16 instead of 433.33.
    EXPECT_EQ(prop(1, "TotalPrice"), strPriceText(LIB_IssuesPerYear(QStringLiteral("周刊"), 2024) * 8.33))
        << "from the unit price shown";
}

TEST_F(OrdInfo, SeveralItemsShowTheirSharedValuesAndKeepTheirOwnYearlyPrices)
{
    // Neither price nor count is common to all three: 10 differs from 12, and 2 from 3. The yearly
    // prices set below are each unit price times 12.
    OrdItem a = make("A1", "K1", "10", "2"), b = make("B1", "K2", "12", "2"), c = make("C1", "K3", "12", "3");
    udtSetValueItem(a.Props, "120", "120", QString(), "TotalPrice");
    udtSetValueItem(b.Props, "144", "144", QString(), "TotalPrice");
    udtSetValueItem(c.Props, "144", "144", QString(), "TotalPrice");
    show({ a, b, c });
    // A number that is not shared shows as zero, not as the first item's value. The subscription
    // number stays blank and locked, since one number cannot serve several items.
    EXPECT_EQ(cell(frmOrdInfo::kSumCount), QStringLiteral("0"));
    EXPECT_EQ(cell(frmOrdInfo::kPrice), QStringLiteral("0.00"));
    EXPECT_EQ(cell(frmOrdInfo::kAsordNo), QString());
    EXPECT_TRUE(pane->spdOrderInfo->isLocked(frmOrdInfo::kAsordNo.col, frmOrdInfo::kAsordNo.row));
    EXPECT_EQ(pane->m_strOldAsordNo, QString());
    QSignalSpy price(pane, &frmOrdInfo::PriceChanged);
    QSignalSpy changed(pane, &frmOrdInfo::Changed);
    // The frequency goes to all three items in one change. No price is computed, because the 0.00
    // in the cell stands for differing prices and would wipe out 120 and 144.
    choose(frmOrdInfo::kPublFreq, QStringLiteral("月刊"));
    EXPECT_EQ(price.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(prop(i, "PublFreq"), QStringLiteral("月刊"));
    EXPECT_EQ(prop(1, "TotalPrice"), QStringLiteral("120"));
    EXPECT_EQ(prop(2, "TotalPrice"), QStringLiteral("144"));

    // a shared unit price: the yearly price is computed for all
    show({ b, c });
    choose(frmOrdInfo::kPublFreq, QStringLiteral("月刊"));
    // Both items already held 144, so these values alone prove little. The single PriceChanged
    // signal shows that the calculation ran.
    EXPECT_EQ(prop(1, "TotalPrice"), QStringLiteral("144"));
    EXPECT_EQ(prop(2, "TotalPrice"), QStringLiteral("144"));
    EXPECT_EQ(price.count(), 1);
    // the document takes the edit back and marks both rows
    EXPECT_EQ(list->m_udtCurItems[1].ItemState, 2);
    EXPECT_GT(lngFindRecF(list->m_udtOrdItems, "K3"), 0);
    // The item with key K3 carries the number C1 while row 3 holds EF56, so the row cannot have
    // been found by its number.
    EXPECT_EQ(list->spdBookInfo->pictureKey(frmOrdList::kColEditFlag, 3), QStringLiteral("EditFlag"));
}

// A value is shared when every item in use holds the first item's text under its key, a
// missing key counting as an empty text, however the items hold their properties: in other
// slots, behind an unused slot, twice (the first counts), or not at all.
TEST_F(OrdInfo, SharedValuesAreFoundWhereverAnItemHoldsThem)
{
    // the item's properties the other way round, behind an unused remark of its own
    const auto reordered = [](OrdItem it, const char *unusedRemark = "不用") {
        // The unused remark takes slot 1 and the properties follow from last to first, so slot i
        // of n moves to n - i + 2. Its text differs from the real remark, so a lookup that ignored
        // InUse would fail the case.
        RecArray<ValueItem> props;
        (void)udtAddValueItem(props, unusedRemark, unusedRemark, QString(), "Remark");
        props[1].InUse = false;
        for (int i = it.Props.upperBound(); i >= 1; --i)
            (void)udtAddValueItem(
                props, it.Props[i].Text, it.Props[i].Value, it.Props[i].Tag, it.Props[i].Key);
        it.Props = props;
        return it;
    };
    // These helpers take the item by value and return the changed copy, so a, b and c stay intact
    // for the other cases.
    const auto with = [](OrdItem it, const char *key, const char *text) {
        (void)udtSetValueItem(it.Props, text, text, QString(), key);
        return it;
    };
    const auto without = [](OrdItem it, const char *key) {
        const int slot = lngFindValueItem(it.Props, key);
        // Slots count from 1, so anything not above 0 means the key is absent and there is nothing
        // to remove.
        if (slot > 0)
            it.Props.removeSlot(slot);
        return it;
    };
    const auto unused = [](OrdItem it) {
        it.InUse = false;
        return it;
    };
    const OrdItem a = with(make("A1", "K1", "12"), "Remark", "全年"),
                  b = with(make("B1", "K2", "12"), "Remark", "全年");
    const OrdItem c = with(make("C1", "K3", "12"), "Remark", "全年");
    // Holds an unused remark, then 全年, then 半年 added at the end. Skipping the unused one and
    // taking the first in use still gives the shared 全年.
    OrdItem twice = reordered(b);
    (void)udtAddValueItem(twice.Props, "半年", "半年", QString(), "Remark");
    // Each case names the expected cell texts. An unshared remark shows empty and an unshared
    // price 0.00. In the last case an empty price and a missing one count as equal, so the shared
    // empty text is shown instead of 0.00.
    const struct
    {
        const char *name;
        QList<OrdItem> items;
        QString remark, price;
    } cases[] = {
        { "the same everywhere", { a, b, c }, "全年", "12.00" },
        { "in other slots", { a, reordered(b), reordered(c) }, "全年", "12.00" },
        { "the first laid out otherwise", { reordered(a), b, c }, "全年", "12.00" },
        { "one differs in another slot", { a, reordered(b), reordered(with(c, "Remark", "半年")) }, "",
            "12.00" },
        { "the last differs", { a, b, with(c, "Price", "13") }, "全年", "0.00" },
        { "an item out of use differs", { a, unused(with(b, "Remark", "半年")), c }, "全年", "12.00" },
        { "held twice, the first counts", { a, twice, c }, "全年", "12.00" },
        { "the second lacks it", { a, without(b, "Price"), c }, "全年", "0.00" },
        { "the first lacks it", { without(a, "Price"), b, c }, "全年", "0.00" },
        { "empty where the other lacks it", { with(a, "Price", ""), without(reordered(b), "Price") }, "全年",
            "" },
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        show(tc.items);
        EXPECT_EQ(cell(frmOrdInfo::kRemark), tc.remark);
        EXPECT_EQ(cell(frmOrdInfo::kPrice), tc.price);
    }
}

TEST_F(OrdInfo, ClassNumbersAreAddedAsChoices)
{
    show({ make("A1", "K1") });
    QSignalSpy changed(pane, &frmOrdInfo::Changed);
    // The first class number fills the empty property and counts as a change. The second merely
    // extends the choices: the selection stays at index 0 and no further event is raised.
    pane->AddKindNo("K1", "1");
    EXPECT_EQ(prop(1, "KindNo"), QStringLiteral("K1"));
    EXPECT_EQ(changed.count(), 1);
    pane->AddKindNo("K2", "1");
    EXPECT_EQ(pane->spdOrderInfo->listItems(frmOrdInfo::kKindNo.col, frmOrdInfo::kKindNo.row),
        (QStringList { "K1", "K2" }));
    EXPECT_EQ(pane->spdOrderInfo->listIndex(frmOrdInfo::kKindNo.col, frmOrdInfo::kKindNo.row), 0);
    EXPECT_EQ(prop(1, "KindNo"), QStringLiteral("K1"));
    EXPECT_EQ(changed.count(), 1);

    show({ make("A1", "K1") });
    // The text is split at blanks and tabs, giving T1 and T2, and the first becomes the value. Two
    // entries in the list show that K1 and K2 went away when the item was shown anew.
    pane->AddKindNo(" T1 \tT2", "1");
    EXPECT_EQ(prop(1, "KindNo"), QStringLiteral("T1"));
    EXPECT_EQ(pane->spdOrderInfo->listItems(frmOrdInfo::kKindNo.col, frmOrdInfo::kKindNo.row).size(), 2);
    EXPECT_EQ(cell(frmOrdInfo::kKindNo).trimmed(), QStringLiteral("T1"));
}

TEST_F(OrdInfo, NothingShownTakesNoEdit)
{
    show({ make("A1", "K1") });
    pane->ClearInfo();
    QSignalSpy changed(pane, &frmOrdInfo::Changed);
    typeInto(frmOrdInfo::kRemark, "x");
    EXPECT_EQ(changed.count(), 0);
    // The lock is set before the item is shown, so showing an item must not open the cells again.
    pane->LockInfo(true);
    show({ make("A1", "K1") });
    EXPECT_TRUE(pane->spdOrderInfo->isLocked(frmOrdInfo::kAsordNo.col, frmOrdInfo::kAsordNo.row));
    EXPECT_TRUE(pane->spdOrderInfo->isLocked(frmOrdInfo::kRemark.col, frmOrdInfo::kRemark.row));
}

TEST_F(OrdInfo, OnlyAnUnsentItemTakesANewNumber)
{
    // The number is open for state 0 and for an empty state, and closed for 1, 2 and 3.
    const struct
    {
        const char *state;
        bool editable;
    } cases[] = { { "0", true }, { "", true }, { "1", false }, { "2", false }, { "3", false } };
    SpdGrid *g = pane->spdOrderInfo;
    const auto locked = [&] { return g->isLocked(frmOrdInfo::kAsordNo.col, frmOrdInfo::kAsordNo.row); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        OrdItem it = make("GH78", "K7");
        // The state is put in the Value with an empty Text, so the lock has to follow the Value.
        udtSetValueItem(it.Props, QString(), QString::fromLatin1(c.state), QString(), "Status");
        show({ it });
        EXPECT_EQ(locked(), !c.editable);
        // Neither z nor zz is used by a row, so if the text is refused, the lock is the reason and
        // not the check for duplicates.
        typeInto(frmOrdInfo::kAsordNo, "zz");
        EXPECT_EQ(prop(1, "AsordNo"), c.editable ? QStringLiteral("zz") : QStringLiteral("GH78"));
        // unlocking the pane again does not open the number of a sent item
        pane->LockInfo(true);
        pane->LockInfo(false);
        EXPECT_EQ(locked(), !c.editable);
        EXPECT_FALSE(g->isLocked(frmOrdInfo::kRemark.col, frmOrdInfo::kRemark.row));
    }
}

TEST_F(OrdInfo, TheValueColumnsShareTheWidthLeftByCaptionsAndSpacers)
{
    EXPECT_EQ(lngInfoValueColWidth(9000), 1280);
    // A pane too narrow for its fixed columns yields a negative width; the function does not clamp
    // it to zero.
    EXPECT_EQ(lngInfoValueColWidth(3702.5), -45) << "rounded half to even, then cut";
    EXPECT_EQ(lngInfoSpacerRowHeight(2025), 230);
    pane->resize(600, 150); // 9,000 twips at 15 twips a pixel
    SpdGrid *g = pane->spdOrderInfo;
    // The grid has to fill the pane's width, as the expected column width below is worked out from
    // 600 pixels.
    ASSERT_EQ(g->width(), 600);
    // The tolerance of 15 twips is one pixel, the most that rounding to whole pixels should cost.
    EXPECT_NEAR(g->colWidth(3), lngInfoValueColWidth(g->fromPixels(600)), 15);
    EXPECT_NEAR(g->colWidth(2), 800, 15);
}

// Reading stops at the first character that cannot continue the number, so 12.5abc gives 12.5.
// Leading blanks are skipped, the zero before the point may be missing, and text without a leading
// number gives 0.
TEST(OrdInfoNumbers, NumbersAreReadFromTheirLeadingPart)
{
    const std::pair<const char *, double> cases[] = { { "12.5abc", 12.5 }, { "", 0 }, { "abc", 0 }, { " 7", 7 },
        { ".5", 0.5 } };
    for (const auto &[text, value] : cases)
        EXPECT_DOUBLE_EQ(dblLeadingNumber(text), value) << text;
}
