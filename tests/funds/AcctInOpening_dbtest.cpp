// How the fund-receipts window opens and closes: through the main window's command behind
// its right, one shared window owned by the main window; and closed when a refresh cannot
// read its lists.

#include "AcctInWindow.h"

#include "funds/FundWindows.h"
#include "shell/CommandTable.h"
#include "shell/frmMain.h"
#include "support/LoginWindows.h"
#include "support/WorkerRights.h"

#include <QScopeGuard>

namespace acctinopeningtest {

using namespace acctintest;

class AcctInOpening : public AcctInWindowTest
{
protected:
    // The main window goes first, taking the feature window it owns with it; the base teardown
    // then deletes the test's own window. The rights and the registered windows are global state
    // and would otherwise reach into later tests.
    void TearDown() override
    {
        if (frmMain::isLoaded()) {
            frmMain *m = frmMain::instance();
            // The object is deleted directly on the next line, so closing must not schedule a
            // deletion of its own.
            m->setAttribute(Qt::WA_DeleteOnClose, false);
            delete m;
        }
        closeLoginWindows();
        g_varRight = DbResult();
        for (const char *window : { "frmOptFundAcct", "frmOptLocaAcctIn" })
            LIB_RegisterFeatureWindow(QString::fromLatin1(window), nullptr);
        AcctInWindowTest::TearDown();
    }
};

TEST_F(AcctInOpening, TheMainWindowOpensOneWindowBehindItsRight)
{
    addReceipt(QStringLiteral("L1"), QStringLiteral("F1"), QStringLiteral("2025-01-05"), QStringLiteral("1"));
    LIB_RegisterFundWindows();
    g_varRight = rightsTable({ "5006" });
    frmMain *m = frmMain::instance();
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    DockCommand *command = m->command(QStringLiteral("mnuOptLocaAcctIn"));
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isEnabled());
    EXPECT_EQ(command->toolTip(), QStringLiteral("经费到款管理"));

    m->dsMain_CommandClick(command);
    auto *opened = qobject_cast<frmOptLocaAcctIn *>(LIB_FeatureInstance(QStringLiteral("frmOptLocaAcctIn")));
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_TRUE(opened->isWindow());
    EXPECT_EQ(opened->parentWidget(), m) << "owned by the main window";
    EXPECT_EQ(opened->windowTitle(), QStringLiteral("经费到款管理"));
    EXPECT_EQ(opened->spdLocaAcctIn->maxRows(), 1);
    m->dsMain_CommandClick(command);
    EXPECT_EQ(LIB_FeatureInstance(QStringLiteral("frmOptLocaAcctIn")), opened) << "the one window again";
    EXPECT_EQ(shown(), QStringList());

    // closed, and without the right nothing opens
    clickOn(opened->cmdExit);
    // Closing only posts the deletion; without delivering it here the closed window could still be
    // found as the feature instance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(LIB_FeatureInstance(QStringLiteral("frmOptLocaAcctIn")), nullptr);
    // The right is swapped after the main window was built, so the refusal shows that the click
    // itself consults the current rights. The handler is called directly with the command fetched
    // earlier.
    g_varRight = rightsTable({ "5005" });
    m->dsMain_CommandClick(command);
    EXPECT_EQ(shown(), QStringList { LIB_MsgShownText(QStringLiteral("ECM5045006")) });
    EXPECT_EQ(LIB_FeatureInstance(QStringLiteral("frmOptLocaAcctIn")), nullptr);
}

TEST_F(AcctInOpening, ARefreshThatCannotReadItsListsClosesTheWindow)
{
    open();
    // The settlements list reads this table. The receipts view is the one showing, yet the refresh
    // fails, because a refresh fills both lists.
    exec(QStringLiteral("DROP TABLE location_fund_bala"));
    clickOn(w->cmdView);
    const QStringList texts = shown();
    ASSERT_EQ(texts.size(), 1) << "one report of the failed query";
    EXPECT_EQ(texts[0], LIB_MsgShownText(QStringLiteral("ECM012")));
    EXPECT_FALSE(QApplication::overrideCursor()) << "the pointer is back";
    // The window deletes itself on close, and the guarded pointer turns null only when that posted
    // deletion has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << "the window is closed";
}

} // namespace acctinopeningtest
