#pragma once
// Ends a test that opened the login dialog or the main window: both are deleted (the main
// window is kept from closing itself on the way), pending deletions run, and the shared
// login state, the re-login flag and the end-of-process hook are back to their start.
#include "foundation/LoginState.h"
#include "foundation/Startup.h"
#include "foundation/frmQKLogo.h"
#include "shell/frmMain.h"

#include <QCoreApplication>
#include <QEvent>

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
