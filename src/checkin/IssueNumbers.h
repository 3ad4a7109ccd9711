#pragma once
// Issue numbers (peri_id) of expected issues, drawn from the server's counter in blocks:
// the parameters save, a batch of issues and the issue editor take theirs from here, so
// that two workstations generating at once never write the same number.

#include <QtGlobal>

// Draws count (1 or more) consecutive issue numbers and gives the first of them. False with
// the database error pending (for LIB_ShowError) when the server refuses or gives no number.
[[nodiscard]] bool blnDrawIssueNumbers(int count, qint64 &first);
