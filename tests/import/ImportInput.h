#pragma once
// Clicks and typing into the import windows and their dialogs as a user gives them.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace importInput {

// Runs the steps once a modal dialog of type T is up and active; *shown tells whether it came.
template <typename T> void whenShown(std::function<void(T *)> steps, bool *shown = nullptr)
{
    QTimer::singleShot(0, [steps, shown] {
        auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!d || !QTest::qWaitForWindowActive(d))
            return;
        // keys go where the focus is: give the dialog a moment to take it; steps that only
        // click need none
        const bool focused = QTest::qWaitFor(
            [d] { return d->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == d; },
            1000);
        Q_UNUSED(focused);
        if (shown)
            *shown = true;
        steps(d);
    });
}

// Types into the widget that has the focus; characters beyond ASCII come as an input
// method gives them.
inline void typeText(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128) {
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), {});
            QTest::sendKeyEvent(
                QTest::Release, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), {});
        }
    }
}

inline void clickOn(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    QCoreApplication::processEvents();
}

} // namespace importInput
