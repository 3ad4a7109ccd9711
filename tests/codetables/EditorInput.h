#pragma once
// Clicks and typing into the editor windows as a user gives them.

#include "platform/SpdGrid.h"
#include "printing/frmNewPrint.h"
#include "shell/CommandTable.h"
#include "support/PreviewToPdf.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace editorInput {

inline void click(QWidget *c)
{
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
    QCoreApplication::processEvents();
}

inline void clickRow(SpdGrid *g, int row)
{
    QTest::mouseClick(
        g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row - 1, 1)).center());
    QCoreApplication::processEvents();
}

// Clicks into the box and types over its text; characters beyond ASCII come as an input
// method gives them, as a key event with the text only.
inline void type(QLineEdit *box, const QString &text)
{
    click(box);
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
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

using Printed = PreviewPrinted;

// Clicks Print, and in the preview that opens prints the document to the PDF file and closes.
inline Printed printToPdf(QWidget *printButton, const QString &pdf)
{
    return printThroughPreview(printButton, pdf);
}

// Takes back what LIB_RegisterCodeTableWindows made available.
inline void forgetCodeTableWindows()
{
    for (const char *name : { "frmOptBinder", "frmOptBookSize", "frmOptDealed", "frmOptLevel",
             "frmOptPublMan", "frmOptPriord", "frmOptMaxNumber", "frmOptLocaSort", "frmOptPublSort",
             "frmOptBindPrice", "frmOptFundSrc", "frmOptLevelMan", "frmOptPriordMan" })
        LIB_RegisterFeatureWindow(QString::fromLatin1(name), nullptr);
}

} // namespace editorInput
