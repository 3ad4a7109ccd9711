/*
 * Builds the picker's character grid from the diacritic table and a few fixed signs, and works out
 * text and caret after an insertion.
 */
#include "marc/dialogs/UniChar.h"

#include "foundation/OptionVars.h"
#include "marc/DiacriticTable.h"

#include <array>

namespace {

using Table = std::array<std::array<QString, kUniCharCols + 1>, kUniCharRows + 1>;

// Puts the characters of `chars` into the row from `col` on, each capital followed by its
// lower-case form when `withLower`.
void put(Table &t, int row, int col, const QString &chars, bool withLower = true)
{
    // A capital with its lower case takes two columns, so four capitals starting at column 1 end
    // at column 8.
    for (const QChar c : chars) {
        t[row][col++] = QString(c);
        if (withLower)
            t[row][col++] = QString(c.toLower());
    }
}

Table buildTable()
{
    // Row and column 0 stay empty, which lets cells be addressed from 1.
    Table t;
    for (int row = 1; row <= 5; ++row)
        put(t, row, 1, g_udtDiacritic[row].Variants);
    put(t, 2, 9, g_udtDiacritic[7].Variants + g_udtDiacritic[11].Variants);
    put(t, 3, 9, g_udtDiacritic[6].Variants);
    put(t, 5, 9, g_udtDiacritic[8].Variants + g_udtDiacritic[9].Variants);
    put(t, 6, 1, g_udtDiacritic[10].Variants + g_udtDiacritic[13].Variants);
    put(t, 6, 5, g_udtDiacritic[12].Variants, false);
    const char16_t signs[] = { 0xA9, 0xB0, 0xB1, 0xA4, 0xA2, 0xA3, 0x20AC };
    // Seven signs from column 6 end exactly at column 12, the last one.
    int col = 6;
    for (const char16_t s : signs)
        t[6][col++] = QString(QChar(s));
    return t;
}

} // namespace

QString strUniCharCell(int row, int col)
{
    if (row < 1 || row > kUniCharRows || col < 1 || col > kUniCharCols)
        return QString();
    return buildTable()[row][col];
}

CaretText udtInsertAtCaret(const QString &text, int caret, int selLen, const QString &c)
{
    // Clamped first, so a caret of 9 in a text of 4 appends at 4.
    const int at = qBound(0, caret, int(text.size()));
    CaretText result;
    result.text = text.left(at) + c + text.mid(at + qMax(0, selLen));
    result.caret = at + int(c.size());
    return result;
}

QString strSubfieldMark()
{
    return QString(QChar(char16_t(g_intSubIdRep)));
}
