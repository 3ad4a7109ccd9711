/*
 * Tests the progress window from its texts up to a cancelled database run. The remaining time is
 * projected from value, maximum and elapsed time, and the window shows it after ValueAdd.
 * Cancelling stops nothing by force: the Cancel button, Esc and the close box make Interrupt
 * return true, and the loop doing the work must ask for it between its steps. The bar also holds a
 * lock source, which it enables when it is destroyed, so two tests keep the bar in an inner block.
 */
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "server/Schema.h"
#include "shell/clsProgressBar.h"
#include "shell/frmShowRate.h"
#include "support/DbFixture.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

TEST(ProgressTexts, RemainingTimeAndCount)
{
    struct Case
    {
        float max, value;
        qint64 elapsed;
        const char *remain;
    };
    // The estimate is (max - value) * elapsed / value in seconds: 180 * 10 / 20 = 90 gives
    // 0:01:30, and 165 * 65 / 35, about 306, gives 0:05:06. At value 0 there is no rate yet, so
    // the text is empty.
    for (const Case &k : { Case { 200, 20, 10, "0:01:30" }, Case { 200, 35, 65, "0:05:06" },
             Case { 100, 100, 30, "0:00:00" }, Case { 100, 0, 30, "" }, Case { 100, 1, 3600, "99:00:00" } })
        EXPECT_EQ(progressRemainingText(progressRemainingSeconds(k.max, k.value, k.elapsed)),
            QString::fromUtf8(k.remain))
            << k.value << "/" << k.max;
    EXPECT_EQ(progressCountText(200, 35), QStringLiteral("总计 200条, 现 35条"));
    EXPECT_EQ(progressCountText(2.5f, 1), QStringLiteral("总计 2.5条, 现 1条"));
}

TEST(ProgressWindow, StepsStopAtMaxAndShowTheEstimate)
{
    QMainWindow owner;
    owner.show();
    {
        clsProgressBar bar;
        bar.setTitle(QStringLiteral("导出"));
        bar.setMin(0);
        bar.setMax(100);
        bar.SetLockSource(&owner);
        EXPECT_FALSE(owner.isEnabled());
        bar.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.window()));
        EXPECT_EQ(bar.window()->windowTitle(), QStringLiteral("导出"));
        // 95 + 10 would pass the maximum, so ValueAdd stops at 100 and still returns 0.
        bar.setValue(95);
        EXPECT_EQ(bar.ValueAdd(10), 0);
        EXPECT_EQ(bar.value(), 100.0f);
        EXPECT_EQ(bar.window()->prgTime->value(), 100);

        bar.setMax(200);
        bar.setValue(0);
        // Replaces the clock with a fixed 10 seconds, as the estimate shown would otherwise depend
        // on the speed of the machine.
        bar.elapsedMs = [] { return qint64(10000); };
        bar.ValueAdd(20);
        EXPECT_EQ(bar.window()->lblRemain->text(), QStringLiteral("0:01:30"));
        EXPECT_EQ(bar.window()->lblCount->text(), QStringLiteral("总计 200条, 现 20条"));
        EXPECT_EQ(bar.TopMost(false), 0);
        EXPECT_FALSE(bar.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(bar.TopMost(true), 0);
        EXPECT_TRUE(bar.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    // The bar was destroyed at the brace above, and that enabled the owner again.
    EXPECT_TRUE(owner.isEnabled());
}

TEST(ProgressWindow, ControlLockSourceIsNotDisabledButEnabledAtTheEnd)
{
    QMainWindow owner;
    auto *button = new QPushButton(&owner);
    button->setEnabled(false);
    {
        clsProgressBar bar;
        bar.SetLockSource(button);
        EXPECT_FALSE(button->isEnabled()); // as it was: a control is not disabled
        button->setEnabled(true);
        bar.SetLockSource(button);
        EXPECT_TRUE(button->isEnabled());
        // Disabled once more so that the enabling done by the bar's end can be seen.
        button->setEnabled(false);
    }
    EXPECT_TRUE(button->isEnabled());
}

class ProgressRunTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(server::createTable(*g_objOraDB,
            server::TableDef(QStringLiteral("t_progress_rows"))
                .integer(QStringLiteral("step"))
                .integer(QStringLiteral("part"))));
    }

    static int rows()
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("SELECT count(*) FROM t_progress_rows"), r), 0);
        return r.value(0, 0).toInt();
    }
};

// A run of ten steps of three rows each, every step one transaction; the user clicks
// Cancel while the fifth step runs.
TEST_F(ProgressRunTest, CancelStopsAtTheNextStepWithEveryStepWhole)
{
    clsProgressBar bar;
    bar.setMax(10);
    bar.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.window()));
    int done = 0;
    for (int step = 0; step < 10; ++step) {
        // Lets the window take waiting clicks and repaint, since this loop does not return to Qt
        // by itself.
        QApplication::processEvents();
        // Asked between transactions, so a cancel cannot leave a step with one or two of its three
        // rows.
        if (bar.Interrupt())
            break;
        ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        for (int part = 0; part < 3; ++part) {
            ASSERT_EQ(LIB_DB_Execute(QStringLiteral("INSERT INTO t_progress_rows (step,part) VALUES (%1,%2)")
                                         .arg(step)
                                         .arg(part)),
                0);
            // The click comes after the second row of the fifth step, with the transaction open.
            // The third row and the commit still follow, and the loop breaks before the next step
            // begins: five steps done, 5 * 3 = 15 rows.
            if (step == 4 && part == 1)
                QTest::mouseClick(bar.window()->cmdCancel, Qt::LeftButton);
        }
        ASSERT_EQ(LIB_DB_Commit(), 0);
        ++done;
        bar.ValueAdd(1);
    }
    EXPECT_TRUE(bar.Interrupt());
    EXPECT_EQ(done, 5);
    EXPECT_EQ(rows(), 15);
    EXPECT_EQ(bar.window()->lblCount->text(), QStringLiteral("总计 10条, 现 5条"));
    // A second click changes nothing.
    QTest::mouseClick(bar.window()->cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(bar.Interrupt());
    EXPECT_TRUE(bar.window()->isVisible());
}

// Esc and the close box cancel the run as the Cancel button does; the window stays, with
// its Cancel button, until the run ends and closes it.
TEST(ProgressWindow, EscAndTheCloseBoxCancelTheRun)
{
    const char *ways[] = { "Esc", "close box" };
    for (const char *way : ways) {
        // A new bar for each way, so that a cancel by Esc cannot pass for one by the close box.
        clsProgressBar bar;
        bar.setMax(10);
        bar.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.window()));
        bar.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(bar.window()));
        if (QLatin1String(way) == QLatin1String("Esc")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            // the close request the window manager makes for the close box
            bar.window()->close();
        }
        QApplication::processEvents();
        EXPECT_TRUE(bar.Interrupt()) << way;
        EXPECT_TRUE(bar.window()->isVisible()) << way;
        EXPECT_TRUE(bar.window()->cmdCancel->isVisible()) << way;
    }
}

} // namespace
