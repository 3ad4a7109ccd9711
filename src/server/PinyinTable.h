#pragma once
// The character readings carried by the program for the pytable start-up rows.

#include <QString>
#include <QVector>

struct PinyinReading
{
    QString hz;
    QString py;
    int counts = 0;
};

// Every reading of the built-in table, characters in code order, each
// character's readings most common first.
QVector<PinyinReading> builtInPinyinReadings();

// Number of readings the built-in table holds.
int builtInPinyinReadingCount();
