#pragma once
// What the MARC worksheet editors hand to their dialogs and take back from them.

#include <QString>

// The text a dialog edits: put in by the worksheet before the dialog shows, read back
// after it closes.
extern QString g_strFixText;
// The reading picked in the pinyin chooser; empty when the worker declined with Escape.
extern QString g_strPinyin;
