#pragma once
// A user at a fixed-field editor: each step is what a user does with mouse or keyboard,
// always on the focused widget or the control a user would click.

#include "marc/dialogs/FixFieldInputBase.h"
#include "marc/dialogs/MarcDialogVars.h"
#include "platform/MessageBox.h"
#include "support/TestData.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace fixuser {

struct Step
{
    enum Kind {
        Click, // click position box n
        Replace, // select the whole text of the focused box and type text
        Type, // type text into the focused widget
        Key, // press key n on the focused widget
        Pick, // click line n of the value list, then the select button
        DoublePick, // double-click line n of the value list
        Switch, // click the subfield or material-type button
        ClickContent, // click the whole-content box at character n
    };
    Kind kind;
    int n = 0;
    QString text = QString();
};

inline Step click(int box)
{
    return { Step::Click, box };
}
inline Step replace(const char *text)
{
    return { Step::Replace, 0, QString::fromUtf8(text) };
}
inline Step type(const char *text)
{
    return { Step::Type, 0, QString::fromUtf8(text) };
}
inline Step key(Qt::Key k)
{
    return { Step::Key, int(k) };
}
inline Step down(int times = 1)
{
    return { Step::Key, int(Qt::Key_Down), QString::number(times) };
}
inline Step pick(int line)
{
    return { Step::Pick, line };
}
inline Step doublePick(int line)
{
    return { Step::DoublePick, line };
}
inline Step switchGroup()
{
    return { Step::Switch };
}
inline Step clickContent(int at)
{
    return { Step::ClickContent, at };
}

inline void clickAt(QWidget *w, QPoint at = QPoint())
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
}

// The folder of the shipped cataloguing parameter files.
inline QString shippedParamFolder()
{
    return testDataDir() + QStringLiteral("/../../cfg/BM/BaseParam");
}

// Presses a button's access key on the focused widget and waits for the click it starts.
inline bool accessKey(QPushButton *button, Qt::Key key)
{
    int clicks = 0;
    const auto connection = QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    const bool clicked = QTest::qWaitFor([&clicks] { return clicks > 0; }, 2000);
    QObject::disconnect(connection);
    return clicked;
}

inline QPoint lineCentre(QListWidget *list, int line)
{
    list->scrollToItem(list->item(line));
    return list->visualItemRect(list->item(line)).center();
}

// Runs the steps; false, with what failed in `what`, when a step cannot be done.
inline bool run(FixFieldInputBase &dlg, std::initializer_list<Step> steps, std::string &what)
{
    for (const Step &s : steps) {
        QWidget *focus = QApplication::focusWidget();
        switch (s.kind) {
        case Step::Click:
            if (s.n >= dlg.txtFrame.size() || !dlg.txtFrame[s.n]->isVisible()) {
                what = "box " + std::to_string(s.n) + " is not shown";
                return false;
            }
            clickAt(dlg.txtFrame[s.n]);
            break;
        case Step::Replace:
            if (!focus) {
                what = "nothing has the focus";
                return false;
            }
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focus, s.text);
            break;
        case Step::Type:
            if (!focus) {
                what = "nothing has the focus";
                return false;
            }
            QTest::keyClicks(focus, s.text);
            break;
        case Step::Key: {
            const int times = s.text.isEmpty() ? 1 : s.text.toInt();
            for (int i = 0; i < times; ++i) {
                focus = QApplication::focusWidget();
                if (!focus) {
                    what = "nothing has the focus";
                    return false;
                }
                QTest::keyClick(focus, Qt::Key(s.n));
            }
            break;
        }
        case Step::Pick:
        case Step::DoublePick:
            if (s.n >= dlg.lstEntry->count()) {
                what = "the value list has no line " + std::to_string(s.n);
                return false;
            }
            if (s.kind == Step::Pick) {
                clickAt(dlg.lstEntry->viewport(), lineCentre(dlg.lstEntry, s.n));
                if (!dlg.cmdSelect->isEnabled()) {
                    what = "the select button stays disabled";
                    return false;
                }
                clickAt(dlg.cmdSelect);
            } else {
                // a double click: the press and release of the first click come before it
                clickAt(dlg.lstEntry->viewport(), lineCentre(dlg.lstEntry, s.n));
                QTest::mouseDClick(
                    dlg.lstEntry->viewport(), Qt::LeftButton, Qt::NoModifier, lineCentre(dlg.lstEntry, s.n));
            }
            break;
        case Step::Switch:
            if (!dlg.cmdSubField->isVisible()) {
                what = "the switch button is hidden";
                return false;
            }
            clickAt(dlg.cmdSubField);
            break;
        case Step::ClickContent: {
            QLineEdit *box = dlg.txtFieldContent;
            clickAt(box);
            // the caret where the user wants it, by keyboard
            QTest::keyClick(box, Qt::Key_Home);
            for (int i = 0; i < s.n; ++i)
                QTest::keyClick(box, Qt::Key_Right);
            break;
        }
        }
    }
    return true;
}

// One row of a table of edits: the steps, then OK, the text expected back and how many
// messages were shown on the way.
struct EditCase
{
    const char *what;
    std::initializer_list<Step> steps;
    QString expected;
    int messages = 0;
};

// Does the steps of an edit on an open editor, clicks OK and checks what it hands back.
inline void confirmEdit(
    FixFieldInputBase &dlg, const EditCase &k, const platform::MessageBoxAnswerer &answerer)
{
    std::string what;
    ASSERT_TRUE(run(dlg, k.steps, what)) << k.what << ": " << what;
    clickAt(dlg.cmdOk);
    EXPECT_FALSE(dlg.isVisible()) << k.what;
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << k.what;
    EXPECT_EQ(g_strFixText, k.expected) << k.what;
    EXPECT_EQ(answerer.shown().size(), k.messages) << k.what;
}

} // namespace fixuser
