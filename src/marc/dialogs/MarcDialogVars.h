#pragma once
// What the MARC worksheet editors hand to their dialogs and take back when they close.

#include <QString>

// The tag of the fixed field being edited, "HDR" for the leader.
extern QString g_strFixTag;
// The text to edit on the way in, the edited text on the way out ("" after Cancel).
extern QString g_strFixText;
