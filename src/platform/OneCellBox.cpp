/*
 * Presents a line edit as a grid with one cell, (1, 1), and offers key presses to listeners before
 * the line edit acts on them. A key goes out as keyDownEdit, then, if it carries text or is Enter,
 * as keyPressEdit. Slots answer through the int reference, which is read back right after the
 * emit, so they must be connected directly, not queued.
 */
#include "platform/OneCellBox.h"

#include <QKeyEvent>

namespace {
// QLineEdit's own default maximum, used here as the mark for no limit: setEditMaxLength(0) stores
// it and editMaxLength turns it back into 0.
constexpr int kNoLimit = 32767;
}

OneCellBox::OneCellBox(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(this, &QLineEdit::textChanged, this, &OneCellBox::changeEdit);
}

QString OneCellBox::textMatrix(int row, int col) const
{
    return row == 1 && col == 1 ? text() : QString();
}

void OneCellBox::setTextMatrix(int row, int col, const QString &text)
{
    if (row == 1 && col == 1)
        setText(text);
}

void OneCellBox::setEditMaxLength(int n)
{
    setMaxLength(n > 0 ? n : kNoLimit);
}

int OneCellBox::editMaxLength() const
{
    return maxLength() == kNoLimit ? 0 : maxLength();
}

int OneCellBox::editSelStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void OneCellBox::setEditSelStart(int pos)
{
    deselect();
    setCursorPosition(pos);
}

int OneCellBox::editSelLength() const
{
    return int(selectedText().size());
}

void OneCellBox::setEditSelLength(int n)
{
    setSelection(editSelStart(), n);
}

void OneCellBox::editCell()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void OneCellBox::keyPressEvent(QKeyEvent *event)
{
    if (m_replaying) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    int key = event->key();
    emit keyDownEdit(1, 1, key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!event->text().isEmpty() || enter) {
        const int original = enter ? 13 : event->text().at(0).unicode();
        int ch = original;
        emit keyPressEdit(1, 1, ch);
        if (ch == 0) {
            event->accept();
            return;
        }
        if (enter && ch == 13) {
            event->accept();
            emit accepted();
            return;
        }
        if (ch != original) {
            // The replacement carries key code 0 and only text, so the base class inserts the new
            // character instead of acting on the old key.
            QKeyEvent other(QEvent::KeyPress, 0, event->modifiers(), QString(QChar(char16_t(ch))));
            // While this is set, a key event that comes back here goes straight to the base class
            // and is not offered to listeners twice.
            m_replaying = true;
            QLineEdit::keyPressEvent(&other);
            m_replaying = false;
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}
