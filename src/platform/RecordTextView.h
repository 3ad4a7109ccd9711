#pragma once
// A read-only view of a record's text (an import preview, a record display). The subfield
// delimiter, character 31, is drawn as a visible mark; what the view hands out (its record
// text, a copy to the clipboard, a drag) keeps character 31.

#include <QPlainTextEdit>

class RecordTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RecordTextView(QWidget *parent = nullptr);

    void setRecordText(const QString &text);
    // The text as the record holds it, delimiters as character 31.
    QString recordText() const;

protected:
    QMimeData *createMimeDataFromSelection() const override;
};
