#pragma once
// Ends a test that opened the login dialog or the main window: both are deleted (the main
// window is kept from closing itself on the way), pending deletions run, and the shared
// login state, the re-login flag and the end-of-process hook are back to their start.
// The keyboard and mouse of a user come with it (UserInput.h), and the main window's menus
// opened with the mouse (chooseMenu).
#include "foundation/LoginState.h"
#include "foundation/Startup.h"
#include "foundation/frmQKLogo.h"
#include "shell/frmMain.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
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

// Opens the menus of the path with the mouse, as a user does, and clicks the entry.
inline void chooseMenu(frmMain *m, const QStringList &menus, const QString &key)
{
    QMenu *open = m->menu(menus.first());
    ASSERT_NE(open, nullptr) << menus.first().toStdString();
    QTest::mouseClick(m->menuBar(), Qt::LeftButton, {}, m->menuBar()->actionGeometry(open->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([open] { return open->isVisible(); }));
    for (int i = 1; i < menus.size(); ++i) {
        QMenu *sub = m->menu(menus[i]);
        ASSERT_NE(sub, nullptr) << menus[i].toStdString();
        QTest::mouseClick(open, Qt::LeftButton, {}, open->actionGeometry(sub->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([sub] { return sub->isVisible(); })) << menus[i].toStdString();
        open = sub;
    }
    QAction *entry = m->command(key);
    ASSERT_TRUE(open->actions().contains(entry)) << key.toStdString();
    QTest::mouseClick(open, Qt::LeftButton, {}, open->actionGeometry(entry).center());
    QCoreApplication::processEvents();
    // A click on a disabled entry leaves the menus open.
    for (QMenu *menu : m->findChildren<QMenu *>())
        menu->hide();
}
