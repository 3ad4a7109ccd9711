#pragma once
// The keyboard and mouse of a user, for window tests: what is typed goes to the widget that
// has the focus (a test fails when none has it), a click goes to the control clicked.

#include "platform/SpdGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QCoreApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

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

// Characters beyond ASCII come as an input method gives them: a key event with the text.
inline void typeText(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(focused(), char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(ch), {});
    }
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

// Selects everything in the focused box and pastes the text over it from the clipboard, as a
// user brings in what no key types (a NUL copied from another program).
inline void pasteOver(const QString &text)
{
    QApplication::clipboard()->setText(text);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    pressKey(Qt::Key_V, Qt::ControlModifier);
}

inline void clickOn(QWidget *control)
{
    QTest::mouseClick(control, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// A click as the window system delivers it, through the control's window: a window that a
// modal one blocks does not get it (clickOn hands the click to the control itself).
inline void clickThroughWindow(QWidget *control)
{
    QWidget *top = control->window();
    QWindow *w = top->windowHandle();
    if (!w) {
        ADD_FAILURE() << "the window of " << control->objectName().toStdString() << " is not shown";
        return;
    }
    QTest::mouseClick(w, Qt::LeftButton, {}, control->mapTo(top, control->rect().center()));
    QCoreApplication::processEvents();
}

// A click on a cell of a grid, counted from 1 as the grid counts; Shift or Control held
// when given.
inline void clickCell(SpdGrid *grid, int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    grid->scrollTo(grid->model()->index(row - 1, col - 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
        grid->visualRect(grid->model()->index(row - 1, col - 1)).center());
    QCoreApplication::processEvents();
}

// A click on the item of a list that shows the text; false when the list has none.
inline bool clickListItem(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    QCoreApplication::processEvents();
    return true;
}

// In the focused list (a combo box, or the editor of a grid's list cell), the arrow keys
// go to the entry with that text. False when the list has none.
inline bool chooseEntry(const QString &text)
{
    auto *box = qobject_cast<QComboBox *>(focused());
    if (!box) {
        ADD_FAILURE() << "the focused widget is no list";
        return false;
    }
    if (box->findText(text, Qt::MatchExactly) < 0)
        return false;
    pressKey(Qt::Key_Home);
    for (int i = 0; i < box->count() && box->currentText() != text; ++i)
        pressKey(Qt::Key_Down);
    return box->currentText() == text;
}

// Opens a grid's list cell by a click on its arrow and clicks the entry of that text in the
// list that drops down, as a user picks with the mouse: the cell gets one pick, none on the
// way. False when the list does not open or has no such entry.
inline bool pickListEntry(SpdGrid *grid, int col, int row, const QString &text)
{
    const QModelIndex cell = grid->model()->index(row - 1, col - 1);
    grid->scrollTo(cell);
    const QRect r = grid->visualRect(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 3, r.center().y()));
    QCoreApplication::processEvents();
    auto *box = qobject_cast<QComboBox *>(grid->indexWidget(cell));
    if (!box)
        box = qobject_cast<QComboBox *>(QApplication::focusWidget());
    if (!box || !box->view()->isVisible()) {
        ADD_FAILURE() << "the list of cell (" << col << ", " << row << ") did not open";
        return false;
    }
    const int entry = box->findText(text, Qt::MatchExactly);
    if (entry < 0) {
        box->hidePopup();
        return false;
    }
    QAbstractItemView *view = box->view();
    const QRect item = view->visualRect(view->model()->index(entry, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QCoreApplication::processEvents();
    return true;
}

// Opens a combo box by a click and walks its open list with the arrow keys to the entry of
// that text, taken with Return, as a user picks from the keyboard once the list is down. False
// when the list does not open or has no such entry.
inline bool pickComboEntry(QComboBox *box, const QString &text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QCoreApplication::processEvents();
    QAbstractItemView *view = box->view();
    if (!view->isVisible()) {
        ADD_FAILURE() << "the list of " << box->objectName().toStdString() << " did not open";
        return false;
    }
    const int entry = box->findText(text, Qt::MatchExactly);
    if (entry < 0) {
        box->hidePopup();
        return false;
    }
    QWidget *list = focused();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < box->count() && view->currentIndex().row() != entry; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
    return box->currentText() == text;
}
