#include "platform/DateBox.h"

#include "platform/MessageBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace platform {

namespace {

    const QChar kSeparator = u'-';
    constexpr int kWidths[3] = { 4, 2, 2 }; // year, month, day

    bool isDigit(QChar c)
    {
        return c >= u'0' && c <= u'9';
    }

    // The parts of a text as it may stand while a date is typed: at most three runs of
    // digits joined by "-", none longer than its part and none empty but the last. False for
    // any other text.
    bool typedParts(const QString &text, QStringList *parts)
    {
        const QStringList p = text.split(kSeparator);
        if (p.size() > 3)
            return false;
        for (qsizetype i = 0; i < p.size(); ++i) {
            if (p[i].size() > kWidths[i] || (p[i].isEmpty() && i + 1 < p.size()))
                return false;
            for (QChar c : p[i])
                if (!isDigit(c))
                    return false;
        }
        *parts = p;
        return true;
    }

    // Every part typed to its full width.
    bool complete(const QStringList &p)
    {
        return p.size() == 3 && p[0].size() == kWidths[0] && p[1].size() == kWidths[1]
            && p[2].size() == kWidths[2];
    }

    // Where the part holding position `at` of the text begins and ends, and which part it is.
    struct Part
    {
        int index, begin, end;
    };
    Part partAt(const QString &text, int at)
    {
        const int index = int(text.left(at).count(kSeparator));
        const int begin = index == 0 ? 0 : int(text.lastIndexOf(kSeparator, at - 1)) + 1;
        const int next = int(text.indexOf(kSeparator, at));
        return { index, begin, next < 0 ? int(text.size()) : next };
    }

} // namespace

DateBox::DateBox(QWidget *parent)
    : DateBox(QDate::currentDate(), parent)
{
}

DateBox::DateBox(const QDate &date, QWidget *parent)
    : QDateEdit(date, parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    m_before = this->date();
    // A date set by the program, the arrow keys or the calendar is the one to go back to.
    connect(this, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (!m_typing)
            m_before = d;
    });
}

QString DateBox::whyNoDate(const QString &text, const QDate &minimum, const QDate &maximum, QDate *date)
{
    const QString shown = QStringLiteral("“") + text + QStringLiteral("”");
    QStringList p;
    if (!typedParts(text, &p) || p.size() != 3 || p[0].size() != kWidths[0] || p[1].isEmpty()
        || p[2].isEmpty())
        return QStringLiteral("日期%1不完整：请按“年-月-日”输入，如 2026-02-28。").arg(shown);
    const int y = p[0].toInt(), m = p[1].toInt(), d = p[2].toInt();
    if (y == 0)
        return QStringLiteral("日期%1不存在：没有0年。").arg(shown);
    if (m < 1 || m > 12)
        return QStringLiteral("日期%1不存在：月份只有1至12月。").arg(shown);
    const int days = QDate(y, m, 1).daysInMonth();
    if (d < 1)
        return QStringLiteral("日期%1不存在：没有0日。").arg(shown);
    if (d > days)
        return QStringLiteral("日期%1不存在：%2年%3月只有%4天。").arg(shown).arg(y).arg(m).arg(days);
    const QDate typed(y, m, d);
    if (typed < minimum || typed > maximum)
        return QStringLiteral("日期%1不在可选的范围内（%2至%3）。")
            .arg(shown, minimum.toString(Qt::ISODate), maximum.toString(Qt::ISODate));
    *date = typed;
    return QString();
}

QValidator::State DateBox::validate(QString &input, int &) const
{
    QStringList p;
    if (!typedParts(input, &p))
        return QValidator::Invalid;
    QDate d;
    if (complete(p) && whyNoDate(input, minimumDate(), maximumDate(), &d).isEmpty())
        return QValidator::Acceptable;
    return QValidator::Intermediate;
}

bool DateBox::typing() const
{
    return lineEdit()->text() != textFromDateTime(dateTime());
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A refused date is no Enter for the dialog's default button.
        if (!settle()) {
            event->accept();
            return;
        }
        QDateEdit::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && text.size() == 1
        && (isDigit(text[0]) || text[0] == kSeparator || text[0] == u'/' || text[0] == u'.')) {
        type(text[0]);
        event->accept();
        return;
    }
    if (plain && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        type(key == Qt::Key_Backspace ? QChar(u'\b') : QChar(0x7f));
        event->accept();
        return;
    }
    // Anything else (a step, a move of the cursor) works on the date typed so far.
    if (typing() && !settle()) {
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::mousePressEvent(QMouseEvent *event)
{
    if (typing() && !settle()) {
        event->accept();
        return;
    }
    QDateEdit::mousePressEvent(event);
}

void DateBox::wheelEvent(QWheelEvent *event)
{
    if (typing() && !settle()) {
        event->accept();
        return;
    }
    QDateEdit::wheelEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    // The calendar opening takes the focus in the middle of the choice.
    if (event->reason() != Qt::PopupFocusReason)
        (void)settle();
    QDateEdit::focusOutEvent(event);
}

void DateBox::type(QChar c)
{
    QLineEdit *edit = lineEdit();
    const auto selectPartAfter = [edit](int separator) {
        const QString text = edit->text();
        const int begin = separator + 1;
        const int next = int(text.indexOf(kSeparator, begin));
        edit->setSelection(begin, (next < 0 ? int(text.size()) : next) - begin);
    };
    {
        // The date box's own handling of the text would put the last date back at every
        // move of the cursor: it hears of the typing only once a date stands there.
        const QSignalBlocker quiet(edit);
        const QString before = edit->text();
        const int at = edit->cursorPosition();
        if (c == u'\b') {
            edit->backspace();
        } else if (c == QChar(0x7f)) {
            edit->del();
        } else if (!isDigit(c)) {
            // At a separator that stands there already, the next part is typed over.
            if (!edit->hasSelectedText() && at < before.size() && before[at] == kSeparator) {
                selectPartAfter(at);
            } else {
                edit->insert(QString(kSeparator));
                const int next = int(before.indexOf(kSeparator, at));
                if (edit->text() == before && next >= 0)
                    selectPartAfter(next);
            }
        } else {
            if (!edit->hasSelectedText()) {
                // A digit into a complete part replaces it from the cursor on, or the next
                // part when the cursor stands at its end.
                const Part part = partAt(before, at);
                if (part.end - part.begin >= kWidths[part.index]) {
                    if (at < part.end)
                        edit->setSelection(at, part.end - at);
                    else if (part.end < before.size())
                        selectPartAfter(part.end);
                }
            }
            edit->insert(QString(c));
            const QString now = edit->text();
            const int cursor = edit->cursorPosition();
            const Part part = partAt(now, cursor);
            // A year or month typed to its width goes on to the next part.
            if (now != before && cursor == part.end && part.end - part.begin == kWidths[part.index]
                && part.index < 2) {
                if (part.end < now.size())
                    selectPartAfter(part.end);
                else
                    edit->insert(QString(kSeparator));
            }
        }
    }
    // A part typed in the middle leaves the parts after it as they stood: the date is judged
    // once the day is typed to its end, or when editing ends.
    QStringList parts;
    if (!typedParts(edit->text(), &parts) || !complete(parts))
        return;
    const bool lastTyped = !edit->hasSelectedText() && edit->cursorPosition() == edit->text().size();
    QDate date;
    const QString why = whyNoDate(edit->text(), minimumDate(), maximumDate(), &date);
    if (!why.isEmpty()) {
        if (lastTyped)
            refuse(why);
        return;
    }
    // A whole date is the box's date at once; the one to go back to stays until editing ends.
    const int cursor = edit->cursorPosition();
    const int selected = edit->selectionLength(), from = edit->selectionStart();
    m_typing = true;
    setDate(date);
    m_typing = false;
    if (selected > 0)
        edit->setSelection(from, selected);
    else
        edit->setCursorPosition(cursor);
}

bool DateBox::settle()
{
    const QString text = lineEdit()->text();
    if (text != textFromDateTime(dateTime())) {
        QDate typed;
        const QString why = whyNoDate(text, minimumDate(), maximumDate(), &typed);
        if (!why.isEmpty()) {
            refuse(why);
            return false;
        }
        setDate(typed);
    }
    m_before = date();
    return true;
}

void DateBox::refuse(const QString &why)
{
    const QDate previous = m_before;
    setDate(previous);
    lineEdit()->setText(textFromDateTime(dateTime()));
    selectAll();
    showMessageBox(MsgIcon::Warning, why, window()->windowTitle());
}

} // namespace platform
