/*
 * Opens the label window with no printer installed, then lays out again for paper too small, and
 * checks that each gives its own message and no page.
 */
#include "platform/MessageBox.h"
#include "printing/frmBookMark.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(BookMarkWindow, OpensEmptyWithoutAPrinterAndRefusesTooSmallPaper)
{
    PrinterListOverride noPrinters({});
    platform::MessageBoxAnswerer answers;
    frmBookMark window;
    window.m_labels = { { "期刊", "Z1 2" } };
    window.m_params.width = 30;
    window.m_params.height = 20;
    window.m_params.items[0].print = true;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("请确认是否正确安装了打印机。") });
    EXPECT_EQ(window.vspBookMark().pageCount(), 0);

    answers.clear();
    // The printer list is still empty here, yet the paper message is the one shown, and PrintPage
    // returns false.
    window.m_params.height = 500;
    EXPECT_FALSE(window.PrintPage());
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("打印机自定义纸张过小，请重新设置。") });
    EXPECT_EQ(window.vspBookMark().pageCount(), 0);
}

} // namespace
