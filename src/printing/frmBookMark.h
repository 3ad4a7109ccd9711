#pragma once
// Spine-label printing: the labels laid out on label sheets in a preview, printed on
// the label printer remembered by name. Fill m_labels and m_params, set m_iMode 0 and
// show the window; F1 prints, F2 prints page by page.

#include "platform/PrintEngine.h"
#include "printing/SpineLabels.h"

#include <QDialog>

class QMenuBar;
class PrintPreview;

class frmBookMark : public QDialog
{
    Q_OBJECT
public:
    explicit frmBookMark(QWidget *parent = nullptr);

    int m_iMode = 0;
    int m_iPrintStart = 1;
    QList<QStringList> m_labels; // lines 0..6 the items, 7 the attachment text
    spinelabels::LabelParams m_params;
    QString m_separator = QStringLiteral(" ");

    // lays the labels out into a new document; false after a message
    bool PrintPage();
    PrintEngine &vspBookMark() { return m_engine; }
    // each page shown and, after the paper prompt, printed alone; the pages printed
    int printPageByPage();
    int previewPage() const; // 1-based

protected:
    void showEvent(QShowEvent *event) override;

private:
    void relayout();

    PrintEngine m_engine;
    QMenuBar *m_menuBar = nullptr;
    PrintPreview *m_preview = nullptr;
    bool m_loaded = false;
};
