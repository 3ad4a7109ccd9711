#pragma once
// The special-character picker's table and its insertion at the caret.

#include <QString>

constexpr int kUniCharRows = 6;
constexpr int kUniCharCols = 12;

// The character of cell (row 1..6, column 1..12) of the picker's table, made from the
// accented capitals of the diacritic table, each followed by its lower-case form; empty
// outside the table.
QString strUniCharCell(int row, int col);

struct CaretText
{
    QString text;
    int caret = 0;
};

// `c` put at the caret of `text` in place of the `selLen` characters after it; a caret
// beyond the end appends. The caret of the result stands after `c`.
CaretText udtInsertAtCaret(const QString &text, int caret, int selLen, const QString &c);

// The character the editors show for the subfield delimiter (option g_intSubIdRep).
QString strSubfieldMark();
