#pragma once
// What the MARC worksheet editors hand to their dialogs and take back when they close.

#include <QString>

// The tag of the fixed field being edited, "HDR" for the leader.
extern QString g_strFixTag;
// The text a dialog edits: put in by the worksheet before the dialog shows, read back after it
// closes ("" after Cancel in the fixed-field editors).
extern QString g_strFixText;
// The reading picked in the pinyin chooser; empty when the worker declined with Escape.
extern QString g_strPinyin;
