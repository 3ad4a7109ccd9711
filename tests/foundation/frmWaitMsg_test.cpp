/*
 * Drives the wait message through its shared instance: showing it loads it disabled with a running
 * one-second timer, and each call of the timer handler flips both labels together. Closing unloads
 * it only once the deferred deletion has been delivered.
 */
#include "foundation/frmWaitMsg.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(WaitMessage, LoadsDisabledAndBlinksBothLinesTogether)
{
    frmWaitMsg *w = frmWaitMsg::instance();
    w->show();
    EXPECT_FALSE(w->isEnabled());
    ASSERT_NE(w->findChild<QLabel *>(QStringLiteral("lblMsg_0")), nullptr);
    ASSERT_NE(w->findChild<QLabel *>(QStringLiteral("lblMsg_1")), nullptr);
    EXPECT_TRUE(w->tmrBlink->isActive());
    EXPECT_EQ(w->tmrBlink->interval(), 1000);

    // The labels start visible after show, so the first tick hides them; calling the handler
    // directly spares four real seconds.
    const bool expected[] = { false, true, false, true };
    for (bool shown : expected) {
        w->tmrBlink_Timer();
        EXPECT_EQ(w->lblMsg[0]->isVisible(), shown);
        EXPECT_EQ(w->lblMsg[1]->isVisible(), shown);
    }
}

TEST(WaitMessage, CloseUnloadsAndIsHarmlessWhenNotLoaded)
{
    frmWaitMsg::instance()->show();
    ASSERT_TRUE(frmWaitMsg::isLoaded());
    LIB_CloseWaitMsg();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmWaitMsg::isLoaded());
    LIB_CloseWaitMsg();
    EXPECT_FALSE(frmWaitMsg::isLoaded());
}

} // namespace
