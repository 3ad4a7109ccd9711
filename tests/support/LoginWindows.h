#pragma once
// Ends a test that opened the login dialog or the main window: both are deleted (the main
// window is kept from closing itself on the way), pending deletions run, and the shared
// login state, the re-login flag and the end-of-process hook are back to their start.
// The keyboard and mouse of a user come with it (UserInput.h).
#include "foundation/LoginState.h"
#include "foundation/Startup.h"
#include "foundation/frmQKLogo.h"
#include "shell/frmMain.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

inline void closeLoginWindows()
{
    if (frmMain::isLoaded()) {
        frmMain *m = frmMain::instance();
        m->setAttribute(Qt::WA_DeleteOnClose, false);
        delete m;
    }
    if (frmQKLogo::isLoaded())
        delete frmQKLogo::instance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmQKLogo::m_bReLogin = false;
    LIB_TakeLoginState(LoginState {});
    LIB_SetEndProcessHook({});
}

// Brings the window to the front and waits until it is the active one.
inline bool activate(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
