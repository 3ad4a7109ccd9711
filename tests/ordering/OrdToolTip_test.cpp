// The balloon of the header pane: shown over the number cell when a typed number is
// carried by another row, gone five seconds later or at once for a free number.
#include "ordering/frmOrdToolTip.h"

#include "OrderCodeTables.h"

#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdList.h"
#include "platform/SpdGrid.h"
#include "support/UserInput.h"

#include <QLabel>
#include <QRegion>
#include <QTimer>

#include <gtest/gtest.h>

namespace ordtooltiptest {

class OrdToolTip : public ordertest::OrderCodeTables
{
protected:
    // The list owns the header pane. The raw pane pointer is borrowed from list->m_frmInfo and
    // must not be used after list.reset().
    std::unique_ptr<frmOrdList> list;
    frmOrdInfo *pane = nullptr;

    void SetUp() override
    {
        OrderCodeTables::SetUp();
        list = std::make_unique<frmOrdList>();
        list->setFormType(2);
        list->resize(1000, 700);
        list->show();
        list->activateWindow();
        pane = list->m_frmInfo;
        // The key is "K" plus the number, so a row keyed "KCD34" carries the number "CD34" and the
        // two can't be mixed up in a lookup.
        for (const char *no : { "AB12", "CD34" }) {
            OrdItem it;
            ASSERT_TRUE(list->blnInitNewItem(it));
            const QString n = QString::fromLatin1(no), key = QStringLiteral("K") + n;
            udtSetValueItem(it.Props, n, n, QString(), "AsordNo");
            udtSetValueItem(it.Props, key, key, QString(), "Key");
            it.Key = key;
            it.ItemState = 0;
            list->subAppendItemRow(it);
            udtSetRecF(list->m_udtOrdItems, it, key);
        }
        // Makes the AB12 row current, so that CD34 belongs to another row and ab12 is the item's
        // own number.
        list->MoveFirst();
    }
    void TearDown() override
    {
        // The first call returns a callable and the second runs it. This comes before list.reset()
        // because the balloon's parent is the pane.
        frmOrdToolTipClose()();
        list.reset();
        OrderCodeTables::TearDown();
    }
    void typeNumber(const QString &text)
    {
        SpdGrid *g = pane->spdOrderInfo;
        clickCell(g, frmOrdInfo::kAsordNo.col, frmOrdInfo::kAsordNo.row);
        // Ctrl+A selects what the cell holds, so the typed text replaces it instead of being added
        // to it.
        pressKey(Qt::Key_A, Qt::ControlModifier);
        typeText(text);
    }
    QPoint cellCentre() const
    {
        SpdGrid *g = pane->spdOrderInfo;
        // kAsordNo counts rows and columns from 1, the model from 0. The centre is mapped to the
        // pane because a child widget's pos() is relative to its parent.
        return g->viewport()->mapTo(pane,
            g->visualRect(g->model()->index(frmOrdInfo::kAsordNo.row - 1, frmOrdInfo::kAsordNo.col - 1)).center());
    }
};

} // namespace ordtooltiptest

using namespace ordtooltiptest;

TEST_F(OrdToolTip, ANumberOfAnotherRowShowsTheBalloonAtTheCellForFiveSeconds)
{
    typeNumber("cd34");
    QWidget *tip = frmOrdToolTipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->parentWidget(), pane);
    EXPECT_EQ(tip->pos(), cellCentre()) << "its top-left corner, the pointer's tip, at the cell's centre";
    EXPECT_EQ(tip->findChild<QLabel *>("Label1")->text(), QStringLiteral("征订号已存在"));
    EXPECT_EQ(tip->findChild<QLabel *>("lblAsordNo")->text(), QStringLiteral("cd34"));
    EXPECT_EQ(tip->size(), QSize(117, 69)) << "1755 x 1035 twips";
    // the pointer's tip belongs to the shape, the corner beside it does not
    EXPECT_TRUE(tip->mask().contains(QPoint(1, 1)));
    EXPECT_FALSE(tip->mask().contains(QPoint(110, 5)));
    EXPECT_TRUE(tip->mask().contains(QPoint(110, 60)));
    // c, cd and cd3 are free and are stored key by key; cd34 matches CD34 and is held back, so cd3
    // stays.
    EXPECT_EQ(udtGetValueItem(list->m_udtCurItems[1].Props, "AsordNo").Text, QStringLiteral("cd3"))
        << "the taken number is the last free one";
    EXPECT_TRUE(pane->spdOrderInfo->isEditing()) << "typing goes on in the cell";
    auto *timer = tip->findChild<QTimer *>("tmMain");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 5000);
    // The two waits together allow 6000 ms, which leaves the 5000 ms timer a second of slack.
    QTest::qWait(4500);
    EXPECT_NE(frmOrdToolTipWindow(), nullptr) << "still shown before five seconds";
    EXPECT_TRUE(QTest::qWaitFor([] { return frmOrdToolTipWindow() == nullptr; }, 1500));
}

TEST_F(OrdToolTip, AFreeNumberClosesTheBalloonAtOnce)
{
    typeNumber("cd34");
    ASSERT_NE(frmOrdToolTipWindow(), nullptr);
    // The cell is still being edited, so the 5 is added to the refused cd34 and makes the free
    // cd345.
    typeText("5");
    EXPECT_EQ(frmOrdToolTipWindow(), nullptr);
    EXPECT_EQ(udtGetValueItem(list->m_udtCurItems[1].Props, "AsordNo").Text, QStringLiteral("cd345"));
    // the item's own number, in any case, shows nothing
    typeNumber("ab12");
    EXPECT_EQ(frmOrdToolTipWindow(), nullptr);
}

TEST(OrdToolTipShape, SevenPointsWithThePointerAtTheTopLeftCorner)
{
    // The body runs from y 23 to 69; above it there is just the pointer, which narrows from x
    // 23..46 to the corner. Hence (110, 5) lies outside the shape and (110, 60) inside.
    EXPECT_EQ(polOrdToolTipShape(117, 69),
        QPolygon({ { 0, 0 }, { 46, 23 }, { 117, 23 }, { 117, 69 }, { 0, 69 }, { 0, 23 }, { 23, 23 } }));
}
