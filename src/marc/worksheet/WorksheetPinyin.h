#pragma once
// Pinyin of a text: phrases of the phrase table first, longest first, then character by
// character, with a question to the worker for a character of several readings.

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

struct PinyinPhrase
{
    QString Phrase;
    QString Pinyin;
};

struct PinyinLookups
{
    // the phrases that begin with the character, longest first
    std::function<QVector<PinyinPhrase>(QChar)> phrases;
    // the readings of one character, most used first
    std::function<QStringList(QChar)> readings;
    // the reading meant for the character at `index` of `text`
    std::function<QString(const QString &text, int index, const QStringList &readings)> choose;
};

// Words separated by single blanks, each with an upper-case first letter; text that is
// not Chinese passes through, a Chinese character without reading stays as it is.
QString strComposePinyin(const QString &text, const PinyinLookups &lookups);
