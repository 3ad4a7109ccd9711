#pragma once
// The built-in table of accented Latin letters and the plain letters they fold to.

#include <QString>

struct DiacriticEntry
{
    QString Base;
    QString Variants;
};

// Slots 1 to 14 in use, slot 0 empty. Filled at program start; the base
// parameter load fills it again with the same values.
extern DiacriticEntry g_udtDiacritic[15];

void subFillDiacriticTable();
