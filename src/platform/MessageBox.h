#pragma once
// The one message box of the program. Every window asks through showMessageBox;
// tests install a MessageBoxAnswerer, which records each box and answers it, so
// that no test waits on a dialog.

#include <QList>
#include <QString>

#include <functional>

namespace platform {

enum class MsgIcon { None, Critical, Warning, Information, Question };

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// The button pressed; the numbers are the classic message-box answer codes.
enum class MsgButton { NoButton = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The buttons of a set, left to right.
QList<MsgButton> buttonsOf(MsgButtons set);

// The default button actually used: the wanted one when the set has it, else the first of the set.
MsgButton effectiveDefault(MsgButtons set, MsgButton wanted);

struct MessageBoxShown
{
    MsgIcon icon = MsgIcon::None;
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgButton defaultButton = MsgButton::Ok; // after effectiveDefault
};

// Shows a modal box and returns the button pressed (Escape or closing the box gives
// Cancel where the set has it, else the default). With an answerer installed nothing
// is shown. Under the offscreen platform without an answerer the box cannot be
// answered by anyone: it is written to the warning log and the default is returned.
MsgButton showMessageBox(MsgIcon icon, const QString &text, const QString &title,
    MsgButtons buttons = MsgButtons::Ok, MsgButton defaultButton = MsgButton::NoButton);

// Installed for its lifetime (the most recently created one answers).
class MessageBoxAnswerer
{
public:
    MessageBoxAnswerer();
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer &) = delete;
    MessageBoxAnswerer &operator=(const MessageBoxAnswerer &) = delete;

    // Queues the answers to the next boxes; once the queue is empty each box gets its default.
    void answerWith(MsgButton button) { m_queue.append(button); }
    const QList<MessageBoxShown> &shown() const { return m_shown; }
    // The texts of the boxes shown, in order.
    QStringList texts() const;
    void clear() { m_shown.clear(); }
    // Called with each box as it is shown, before it is answered.
    void onShown(std::function<void(const MessageBoxShown &)> fn) { m_onShown = std::move(fn); }

private:
    friend MsgButton showMessageBox(MsgIcon, const QString &, const QString &, MsgButtons, MsgButton);
    MsgButton answer(const MessageBoxShown &box);

    QList<MsgButton> m_queue;
    QList<MessageBoxShown> m_shown;
    MessageBoxAnswerer *m_previous = nullptr;
    std::function<void(const MessageBoxShown &)> m_onShown;
};

} // namespace platform
