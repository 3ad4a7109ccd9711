/*
 * Holds the letter-folding table and fills it during static initialisation; a later call
 * overwrites all fifteen slots, so filling may be repeated.
 */
#include "marc/DiacriticTable.h"

DiacriticEntry g_udtDiacritic[15];

namespace {

QString range(char16_t first, char16_t last)
{
    QString s;
    for (char16_t c = first; c <= last; ++c)
        s.append(QChar(c));
    return s;
}

// Must stay below g_udtDiacritic: objects of one source file are initialised in order of
// definition, so the array exists before it is filled.
const bool g_filledAtStart = (subFillDiacriticTable(), true);

} // namespace

void subFillDiacriticTable()
{
    // The O range stops at 0xD6 because 0xD7 is the multiplication sign, not a letter.
    const DiacriticEntry table[15] = {
        {},
        { QStringLiteral("A"), range(0xC0, 0xC5) },
        { QStringLiteral("E"), range(0xC8, 0xCB) },
        { QStringLiteral("I"), range(0xCC, 0xCF) },
        { QStringLiteral("O"), range(0xD2, 0xD6) + QChar(0xD8) },
        { QStringLiteral("U"), range(0xD9, 0xDC) },
        { QStringLiteral("Y"), QString(QChar(0xDD)) + QChar(0x178) },
        { QStringLiteral("AE"), QString(QChar(0xC6)) },
        { QStringLiteral("C"), QString(QChar(0xC7)) },
        { QStringLiteral("D"), QString(QChar(0xD0)) },
        { QStringLiteral("N"), QString(QChar(0xD1)) },
        { QStringLiteral("OE"), QString(QChar(0x152)) },
        { QStringLiteral("SS"), QString(QChar(0xDF)) },
        { QStringLiteral("P"), QString(QChar(0xDE)) },
        { QStringLiteral("E"), QString(QChar(0x20AC)) },
    };
    for (int i = 0; i < 15; ++i)
        g_udtDiacritic[i] = table[i];
}
