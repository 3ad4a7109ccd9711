/*
 * Operates the publisher picker as a user would, with real clicks and keys, and checks which
 * candidate comes back. The picker is modal and blocks its caller, so pickWith queues the user's
 * actions beforehand and they run inside the picker's own event loop. Two results are compared:
 * the return value, which counts rows from 0 and is -1 when nothing was picked, and the global
 * g_intPubSel, which counts from 1 and keeps its value on cancel.
 */
#include "foundation/frmPubSel.h"

#include "platform/SpdGrid.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QList<QStringList> kCandidates = {
    { "机械工业出版社", "北京", "CN", "110000" },
    { "机械工业出版社华章分社", "北京", "CN", "110000" },
    { "机械工业出版社上海分社", "上海", "CN", "310000" },
};

// The operator's part, run while the picker is shown modally.
int pickWith(const std::function<void(frmPubSel *)> &operate)
{
    bool ran = false;
    // Has to be queued before the call below, which returns only after the window is closed. The
    // operate function must therefore end by closing it, or the test hangs.
    QTimer::singleShot(0, [&] {
        frmPubSel *w = frmPubSel::instance();
        // Until the window is active there is no focus widget to receive the keys.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        ran = true;
        operate(w);
    });
    const int picked = intPickPublisher(kCandidates);
    EXPECT_TRUE(ran);
    // Carries out the posted deletion of the window, which must be done before isLoaded is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmPubSel::isLoaded()) << "either way the window is unloaded";
    return picked;
}

QPoint cellCentre(SpdGrid *grid, int col, int row)
{
    // Grid cells count from 1 and the model from 0, so column 2, row 3 is model row 2, column 1.
    // The point is relative to the viewport, which is why the clicks go there.
    return grid->visualRect(grid->model()->index(row - 1, col - 1)).center();
}

void clickCell(SpdGrid *grid, int col, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, col, row));
}

void pressOnFocus(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

TEST(PublisherPicker, ShowsTheCandidatesUnderItsCaptions)
{
    g_intPubSel = 0;
    QStringList header, third;
    QString title, ok, cancel;
    // The texts are copied out while the window exists, since it is already deleted when pickWith
    // returns.
    pickWith([&](frmPubSel *w) {
        title = w->windowTitle();
        ok = w->cmdOk->text();
        cancel = w->cmdCancel->text();
        for (int c = 1; c <= 4; ++c) {
            header << w->spdPubList->text(c, 0);
            third << w->spdPubList->text(c, 3);
        }
        EXPECT_EQ(w->spdPubList->maxRows(), 3);
        QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(title, QStringLiteral("请选择出版社"));
    EXPECT_EQ(ok, QStringLiteral("确定(&O)"));
    EXPECT_EQ(cancel, QStringLiteral("取消(&C)"));
    EXPECT_EQ(header, (QStringList { "出版社", "出版地", "国家代码", "地区代码" }));
    EXPECT_EQ(third, kCandidates[2]);
}

TEST(PublisherPicker, OkAndDoubleClickTakeTheChosenRowCancelAndEscapeLeaveIt)
{
    g_intPubSel = 0;
    // OK with the third candidate clicked
    EXPECT_EQ(pickWith([](frmPubSel *w) {
        clickCell(w->spdPubList, 2, 3);
        QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    }),
        2);
    // The third row is 2 as a return value and 3 in the global.
    EXPECT_EQ(g_intPubSel, 3);

    // Cancel after choosing another row leaves the last OK's row
    EXPECT_EQ(pickWith([](frmPubSel *w) {
        clickCell(w->spdPubList, 1, 1);
        QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    }),
        -1);
    EXPECT_EQ(g_intPubSel, 3);

    // a double-click takes the row at once
    EXPECT_EQ(pickWith([](frmPubSel *w) {
        QTest::mouseDClick(w->spdPubList->viewport(), Qt::LeftButton, {}, cellCentre(w->spdPubList, 1, 2));
    }),
        1);
    EXPECT_EQ(g_intPubSel, 2);

    // Escape, after moving to the first row with the keys, leaves it
    EXPECT_EQ(pickWith([](frmPubSel *w) {
        clickCell(w->spdPubList, 1, 3);
        pressOnFocus(Qt::Key_Up);
        pressOnFocus(Qt::Key_Up);
        // Confirms that the selection has really moved from row 3 to row 1, so that Escape has a
        // change to discard.
        EXPECT_EQ(w->spdPubList->activeRow(), 1);
        pressOnFocus(Qt::Key_Escape);
    }),
        -1);
    EXPECT_EQ(g_intPubSel, 2);

    // the arrow keys choose, Alt+O confirms; without a click the first row is chosen
    EXPECT_EQ(pickWith([](frmPubSel *w) {
        clickCell(w->spdPubList, 4, 1);
        pressOnFocus(Qt::Key_Down);
        pressOnFocus(Qt::Key_Down);
        // Alt+O comes from the "&O" in the caption of the OK button, so a new caption would break
        // this step.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    }),
        2);
    // Each picker starts on its first row, whatever the one before had chosen.
    EXPECT_EQ(pickWith([](frmPubSel *w) { QTest::mouseClick(w->cmdOk, Qt::LeftButton); }), 0);
    EXPECT_EQ(g_intPubSel, 1);
}

TEST(PublisherPicker, NoCandidatesShowNothing)
{
    g_intPubSel = 2;
    // Called directly, because the timer of pickWith counts on a picker being shown. The global
    // must keep the 2 set above.
    EXPECT_EQ(intPickPublisher({}), -1);
    EXPECT_FALSE(frmPubSel::isLoaded());
    EXPECT_EQ(g_intPubSel, 2);
}

} // namespace
