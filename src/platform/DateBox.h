#pragma once
// The program's date box ("yyyy-MM-dd", with its calendar): a date typed into it is the date
// typed, or refused.
//
// What is typed goes into the text as it is typed (a digit over a complete part replaces it,
// the separator comes by itself after a complete year or month, "/" and "." stand for "-");
// a complete text that is a date is taken at once. One that is none ("2026-02-30") puts back
// the date the box had before the typing began and says why in a message box titled with the
// window's caption; so does a text still incomplete when Enter is pressed or the box loses the
// focus, while a date typed with a one-digit month or day ("2026-2-3") is taken as typed.
// Arrow keys, the wheel and the calendar work as in any date box.

#include <QDateEdit>

namespace platform {

class DateBox : public QDateEdit
{
public:
    explicit DateBox(QWidget *parent = nullptr);
    explicit DateBox(const QDate &date, QWidget *parent = nullptr);

    // Why a typed text is no date from minimum to maximum, for the user; empty when it is
    // one, which is then in *date.
    static QString whyNoDate(const QString &text, const QDate &minimum, const QDate &maximum, QDate *date);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Something is typed that is not yet the box's date.
    bool typing() const;
    // A digit, a separator, or erasing ("\b" the character before, DEL the one after).
    void type(QChar c);
    // Takes what was typed when editing ends; false when it was refused.
    bool settle();
    void refuse(const QString &why);

    QDate m_before; // the date before the typing began
    bool m_typing = false;
};

} // namespace platform
