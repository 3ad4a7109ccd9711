#pragma once
// Printing a list through the simple print preview as a user does: the print button is
// clicked, and in the preview that opens the document goes to a PDF file and the preview is
// closed.

#include "printing/frmNewPrint.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

struct PreviewPrinted
{
    bool opened = false; // a preview opened
    QString footer; // its footer label
    bool ok = false; // its document went to the file
};

inline PreviewPrinted printThroughPreview(QWidget *printButton, const QString &pdf)
{
    PreviewPrinted p;
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<frmNewPrint *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        p.opened = true;
        p.footer = preview->lblFooter()->text();
        p.ok = preview->vsp().printToPdf(pdf);
        preview->close();
    });
    QTest::mouseClick(printButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    return p;
}
