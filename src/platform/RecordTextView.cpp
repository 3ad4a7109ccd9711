#include "platform/RecordTextView.h"

#include "platform/DelimiterMark.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>

RecordTextView::RecordTextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
}

void RecordTextView::setRecordText(const QString &text)
{
    setPlainText(delimitersShown(text));
}

QString RecordTextView::recordText() const
{
    return delimitersStored(toPlainText());
}

QMimeData *RecordTextView::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    // The selection's own text, paragraph separators made line breaks as a plain copy has them.
    QString text = textCursor().selection().toPlainText();
    data->setText(delimitersStored(text));
    return data;
}
