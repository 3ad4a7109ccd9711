/*
 * Turns a message text into the words and the kind of box to show. The first six characters are
 * looked up in g_varMsg: a hit gives the table's message with the rest of the text filled in, a
 * miss leaves the text as it came. The first letter of the text as passed, not of the resolved
 * message, chooses icon, buttons and sound. Codes resolve only once g_varMsg has been loaded;
 * until then they are treated like free text.
 */
#include "foundation/Messages.h"

#include "foundation/SysPara.h"
#include "platform/MessageBox.h"

#include <QApplication>

DbResult g_varMsg;

namespace {

const QString kPlaceholder = QStringLiteral("%S");
const QString kLineBreak = QStringLiteral("\\N");
constexpr int kCodeLength = 6;

// The library's name heads every box.
QString msgTitle()
{
    return LIB_GetSysPara(1).toString();
}

// The message text of a code, or a null text when the table does not hold it.
QString messageOfCode(const QString &code)
{
    // Both columns 0 and 1 are read below, so a table without them counts as not loaded.
    if (g_varMsg.colCount < 2)
        return QString();
    for (int r = 0; r < g_varMsg.rowCount; ++r)
        if (g_varMsg.text(0, r) == code) {
            const QString text = g_varMsg.text(1, r);
            // Null means "no such code" to resolve, so a code whose message is null has to come
            // back as an empty text that is not null.
            return text.isNull() ? QStringLiteral("") : text;
        }
    return QString();
}

QString replaceFirst(const QString &text, const QString &mark, const QString &by)
{
    // The mark is found in either case, so "%s" and "\n" written as two characters work like "%S"
    // and "\N"; only the first one is replaced.
    const qsizetype at = text.indexOf(mark, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    QString out = text;
    out.replace(at, mark.size(), by);
    return out;
}

// The resolved text, and whether a code of the table was found.
QString resolve(const QString &text, bool *found)
{
    *found = false;
    const QString message = messageOfCode(text.left(kCodeLength));
    if (message.isNull())
        return text;
    *found = true;
    // With the message "No right %S", the text "ECM5045001" becomes "No right 5001". A message
    // without the mark drops the extra text. The line break comes second, so a "\N" inside the
    // extra text can be the one replaced.
    QString out = replaceFirst(message, kPlaceholder, text.mid(kCodeLength));
    return replaceFirst(out, kLineBreak, QString(QChar(13)));
}

platform::MsgIcon platformIcon(MsgIcon icon)
{
    switch (icon) {
    case msgIconInformation:
        return platform::MsgIcon::Information;
    case msgIconWarning:
        return platform::MsgIcon::Warning;
    case msgIconQuestion:
        return platform::MsgIcon::Question;
    case msgIconError:
        // Shares the Critical icon below with a value outside the enum.
        break;
    }
    return platform::MsgIcon::Critical;
}

// A carriage return alone breaks the line in the box.
QString forDisplay(const QString &text)
{
    QString out = text;
    // The pair goes first; otherwise its carriage return would turn into a second line break.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

} // namespace

int LIB_MsgCount()
{
    return g_varMsg.colCount < 2 ? 0 : g_varMsg.rowCount;
}

void LIB_Beep()
{
    // The cast gives null when there is no application object or only one without a user
    // interface, and then no sound is made.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

MsgKind LIB_MsgKindOf(const QString &text)
{
    MsgKind k;
    if (text.isEmpty())
        return k;
    switch (text.at(0).unicode()) {
    case u'E':
        return { true, msgIconError, false, true, true };
    case u'I':
        return { false, msgIconInformation, false, true, true };
    case u'W':
        return { true, msgIconWarning, true, false, true };
    case u'Q':
        return { true, msgIconQuestion, true, false, true };
    case u'S':
        // Differs from "Q" only in the default button, which is OK here and Cancel there.
        return { true, msgIconQuestion, true, true, true };
    default:
        return k;
    }
}

QString LIB_GetMsgText(const QString &text)
{
    bool found = false;
    return resolve(text, &found);
}

QString LIB_MsgShownText(const QString &text)
{
    bool found = false;
    const QString resolved = resolve(text, &found);
    // Free text loses its kind letter, so "ESave failed" shows "Save failed". A message from the
    // table is shown whole, and so is text starting with an unknown letter.
    if (found || !LIB_MsgKindOf(text).known)
        return resolved;
    return resolved.mid(1);
}

int LIB_MsgBox(const QString &text, const QVariant &)
{
    const MsgKind kind = LIB_MsgKindOf(text);
    const QString shown = forDisplay(LIB_MsgShownText(text));
    if (kind.beep)
        LIB_Beep();
    const platform::MsgButtons buttons
        = kind.okCancel ? platform::MsgButtons::OkCancel : platform::MsgButtons::Ok;
    // The kinds with OK alone all have defaultOk set, so the default is a button the box really
    // has.
    const platform::MsgButton def = kind.defaultOk ? platform::MsgButton::Ok : platform::MsgButton::Cancel;
    const platform::MsgButton pressed
        = platform::showMessageBox(platformIcon(kind.icon), shown, msgTitle(), buttons, def);
    return pressed == platform::MsgButton::Ok ? 1 : 2;
}

int LIB_MsgBoxYNC(const QString &text)
{
    const QString shown = forDisplay(LIB_GetMsgText(text));
    if (text.startsWith(u'Q')) {
        const platform::MsgButton pressed = platform::showMessageBox(platform::MsgIcon::Question, shown,
            msgTitle(), platform::MsgButtons::YesNoCancel, platform::MsgButton::Cancel);
        switch (pressed) {
        case platform::MsgButton::Yes:
            return 6;
        case platform::MsgButton::No:
            return 7;
        // Any answer other than Yes or No counts as Cancel.
        default:
            return 2;
        }
    }
    const platform::MsgButton pressed = platform::showMessageBox(
        platform::MsgIcon::Critical, shown, msgTitle(), platform::MsgButtons::Ok, platform::MsgButton::Ok);
    return pressed == platform::MsgButton::Ok ? 1 : 2;
}
