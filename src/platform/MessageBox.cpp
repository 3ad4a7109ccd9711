/*
 * Puts a question to the user and returns the button chosen. showMessageBox first settles the
 * default button, then tries three ways in order: an installed answerer, the offscreen platform's
 * immediate default, and a real QMessageBox from makeMessageBox. buttonsOf is the one source for a
 * set's buttons, used to check the default, build the box and read the click back. Answerers form
 * a stack through g_answerer and m_previous.
 */
#include "platform/MessageBox.h"
#include "platform/MessageBoxView.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

    // The top of the stack, not owned; null while no answerer is installed.
    MessageBoxAnswerer *g_answerer = nullptr;

    // Used both to add the buttons and to find the clicked one, so each button needs a standard
    // button of its own.
    QMessageBox::StandardButton toStandard(MsgButton b)
    {
        switch (b) {
        case MsgButton::Ok:
            return QMessageBox::Ok;
        case MsgButton::Cancel:
            return QMessageBox::Cancel;
        case MsgButton::Abort:
            return QMessageBox::Abort;
        case MsgButton::Retry:
            return QMessageBox::Retry;
        case MsgButton::Ignore:
            return QMessageBox::Ignore;
        case MsgButton::Yes:
            return QMessageBox::Yes;
        case MsgButton::No:
            return QMessageBox::No;
        case MsgButton::NoButton:
            break;
        }
        return QMessageBox::NoButton;
    }

    QMessageBox::Icon toQtIcon(MsgIcon icon)
    {
        switch (icon) {
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::None:
            break;
        }
        return QMessageBox::NoIcon;
    }

    // The character 7 that starts a listed problem's line has no glyph in any font: it is
    // drawn as a list mark, the text itself keeps it.
    QString shownText(const QString &text)
    {
        // Works on a copy, so an answerer records the text with its character 7 still in it.
        QString shown = text;
        shown.replace(QChar(7), QChar(0x00B7));
        return shown;
    }

    // The answer when the box is dismissed without a choice. YesNoCancel gives Cancel; YesNo has
    // none, so with No as default it gives No.
    MsgButton escapeAnswer(MsgButtons set, MsgButton def)
    {
        const QList<MsgButton> buttons = buttonsOf(set);
        if (buttons.contains(MsgButton::Cancel))
            return MsgButton::Cancel;
        if (set == MsgButtons::Ok)
            return MsgButton::Ok;
        return def;
    }

} // namespace

QList<MsgButton> buttonsOf(MsgButtons set)
{
    switch (set) {
    case MsgButtons::Ok:
        return { MsgButton::Ok };
    case MsgButtons::OkCancel:
        return { MsgButton::Ok, MsgButton::Cancel };
    case MsgButtons::YesNo:
        return { MsgButton::Yes, MsgButton::No };
    case MsgButtons::YesNoCancel:
        return { MsgButton::Yes, MsgButton::No, MsgButton::Cancel };
    case MsgButtons::RetryCancel:
        return { MsgButton::Retry, MsgButton::Cancel };
    case MsgButtons::AbortRetryIgnore:
        return { MsgButton::Abort, MsgButton::Retry, MsgButton::Ignore };
    }
    // Reached only by a value outside the enum. The list is never empty, which effectiveDefault
    // needs for first().
    return { MsgButton::Ok };
}

MsgButton effectiveDefault(MsgButtons set, MsgButton wanted)
{
    const QList<MsgButton> buttons = buttonsOf(set);
    // NoButton is in no set, so leaving the default out picks the first button: Yes for YesNo.
    return buttons.contains(wanted) ? wanted : buttons.first();
}

MessageBoxAnswerer::MessageBoxAnswerer()
    : m_previous(g_answerer)
{
    g_answerer = this;
}

// Puts back the answerer that was current at construction. Nested answerers must therefore go in
// reverse order of creation, or g_answerer would point at a destroyed one.
MessageBoxAnswerer::~MessageBoxAnswerer()
{
    g_answerer = m_previous;
}

QStringList MessageBoxAnswerer::texts() const
{
    QStringList out;
    for (const MessageBoxShown &b : m_shown)
        out << b.text;
    return out;
}

// The box is recorded and the callback run before the queue is looked at, so the callback finds
// the box last in shown() and can still queue the answer to it with answerWith. A queued answer is
// returned even if the set lacks that button.
MsgButton MessageBoxAnswerer::answer(const MessageBoxShown &box)
{
    m_shown.append(box);
    if (m_onShown)
        m_onShown(box);
    if (m_queue.isEmpty())
        return box.defaultButton;
    return m_queue.takeFirst();
}

std::unique_ptr<QMessageBox> makeMessageBox(const MessageBoxShown &box, QWidget *parent)
{
    auto mb = std::make_unique<QMessageBox>(
        toQtIcon(box.icon), box.title, shownText(box.text), QMessageBox::NoButton, parent);
    for (MsgButton b : buttonsOf(box.buttons))
        mb->addButton(toStandard(b));
    mb->setDefaultButton(toStandard(box.defaultButton));
    // button() finds only buttons already added, so this has to follow the loop. Naming the escape
    // button lets Escape work in a set without Cancel too.
    mb->setEscapeButton(mb->button(toStandard(escapeAnswer(box.buttons, box.defaultButton))));
    return mb;
}

MsgButton showMessageBox(
    MsgIcon icon, const QString &text, const QString &title, MsgButtons buttons, MsgButton defaultButton)
{
    MessageBoxShown box { icon, text, title, buttons, effectiveDefault(buttons, defaultButton) };
    // Asked before the platform check, so an answerer also serves under the offscreen platform.
    if (g_answerer)
        return g_answerer->answer(box);

    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        qWarning("unanswered message box [%s]: %s", qUtf8Printable(title), qUtf8Printable(text));
        return box.defaultButton;
    }

    // The active window becomes the parent; with none active it is null and the box stands alone.
    const std::unique_ptr<QMessageBox> shown = makeMessageBox(box, QApplication::activeWindow());
    QMessageBox &mb = *shown;
    mb.exec();
    const QList<MsgButton> offered = buttonsOf(buttons);
    // Escape makes QMessageBox report the escape button as clicked, so this loop covers it as
    // well.
    for (MsgButton b : offered) {
        if (mb.clickedButton() == mb.button(toStandard(b)))
            return b;
    }
    // Reached when the box ended without a clicked button, for instance when it was closed from
    // code.
    return escapeAnswer(buttons, box.defaultButton);
}

} // namespace platform
