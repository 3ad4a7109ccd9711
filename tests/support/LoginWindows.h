#pragma once
// Ends a test that opened the login dialog or the main window: both are deleted (the main
// window is kept from closing itself on the way), pending deletions run, and the shared
// login state, the re-login flag and the end-of-process hook are back to their start.
// Also the keyboard and mouse of a user for these windows.
#include "foundation/LoginState.h"
#include "foundation/Startup.h"
#include "foundation/frmQKLogo.h"
#include "shell/frmMain.h"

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

// The widget that receives what the user types.
inline QWidget *focused()
{
    QCoreApplication::processEvents();
    QWidget *w = QApplication::focusWidget();
    if (!w)
        ADD_FAILURE() << "no widget has the focus";
    return w ? w : QApplication::activeWindow();
}

inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focused(), key, modifiers);
}

inline void typeText(const QString &text)
{
    QTest::keyClicks(focused(), text);
}

// Selects everything in the focused box and types over it (erases it for an empty text).
inline void retype(const QString &text)
{
    pressKey(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        pressKey(Qt::Key_Backspace);
    else
        typeText(text);
}

inline void clickOn(QWidget *control)
{
    QTest::mouseClick(control, Qt::LeftButton);
    QCoreApplication::processEvents();
}
