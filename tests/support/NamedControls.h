#pragma once
// Finding a window's controls by their object names, as a user's script or a test reaches
// them, and checking a window's list of named controls at once.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

// One control a window must hold: its name, its class (or a base class) and, when given,
// its caption (the text of a button, label, box or menu item, the title of a menu).
struct NamedControl
{
    const char *name;
    const char *type;
    const char *caption = nullptr;
};

// Each control exists exactly once under its name, is of its class and shows its caption.
inline void expectNamedControls(const QObject &window, std::initializer_list<NamedControl> controls)
{
    for (const NamedControl &c : controls) {
        const QString name = QString::fromLatin1(c.name);
        const QList<QObject *> found = window.findChildren<QObject *>(name);
        EXPECT_EQ(found.size(), 1) << c.name;
        if (found.isEmpty())
            continue;
        QObject *o = found.constFirst();
        EXPECT_TRUE(o->inherits(c.type))
            << c.name << " is a " << o->metaObject()->className() << ", not a " << c.type;
        if (c.caption) {
            QVariant caption = o->property("text");
            if (!caption.isValid())
                caption = o->property("title");
            EXPECT_EQ(caption.toString(), QString::fromUtf8(c.caption)) << c.name;
        }
    }
}

// The named control of the window; a failure when there is none.
template <typename T> T *namedChild(const QObject &window, const QString &name)
{
    T *child = window.findChild<T *>(name);
    if (!child)
        ADD_FAILURE() << "no " << name.toStdString();
    return child;
}

template <typename T> T *namedChild(const QObject &window, const char *name)
{
    return namedChild<T>(window, QString::fromLatin1(name));
}

// The modal window that is up, when it carries that object name; else none.
inline QWidget *modalNamed(const QString &name)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->objectName() == name ? modal : nullptr;
}

// Runs fn on the modal window of that object name once it is up and holds the keyboard
// focus, so that the keys fn types reach it and not the window below it.
inline void whenModalShown(const QString &name, std::function<void(QWidget &)> fn)
{
    QTimer::singleShot(10, [name, fn] {
        QWidget *modal = modalNamed(name);
        if (modal && QApplication::activeWindow() == modal
            && modal->isAncestorOf(QApplication::focusWidget())) {
            fn(*modal);
            return;
        }
        if (modal)
            modal->activateWindow();
        whenModalShown(name, fn);
    });
}

// The item of a menu by its name: an action, or the entry of the sub-menu of that name.
inline QAction *menuItem(const QWidget &menu, const QString &name)
{
    for (QAction *a : menu.actions())
        if (a->objectName() == name || (a->menu() && a->menu()->objectName() == name))
            return a;
    return nullptr;
}
