#pragma once
// Messages: a text whose first letter chooses the kind of box, or a six-character message
// code resolved through the message table, with an extra text for its "%S".

#include "foundation/LibDb.h"

#include <QString>
#include <QVariant>

// The message table: msg_id, msg_content, loaded by LIB_InitBaseData in descending code order.
extern DbResult g_varMsg;

enum MsgIcon { msgIconError, msgIconInformation, msgIconWarning, msgIconQuestion };

// The box a kind letter stands for.
struct MsgKind
{
    bool beep = false;
    MsgIcon icon = msgIconError;
    bool okCancel = false; // OK and Cancel, else OK alone
    bool defaultOk = true; // the default button is OK, else Cancel
    bool known = false; // the letter is a kind letter
};
MsgKind LIB_MsgKindOf(const QString &text);

// The message text of the code at the start of the text, or the text unchanged.
QString LIB_GetMsgText(const QString &text);
// The text that LIB_MsgBox shows for a text.
QString LIB_MsgShownText(const QString &text);

// The number of codes the message table holds; 0 when it is not loaded.
int LIB_MsgCount();

// One short sound, where there is a screen to make it.
void LIB_Beep();

// Shows the box of the text's kind: 1 for OK, 2 for Cancel or when no box could be shown.
int LIB_MsgBox(const QString &text, const QVariant &unused = QVariant());
// Yes/No/Cancel for a "Q" text: 6 Yes, 7 No, 2 Cancel; an error box with OK (1) otherwise.
int LIB_MsgBoxYNC(const QString &text);
