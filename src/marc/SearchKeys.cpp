#include "marc/SearchKeys.h"

#include "marc/MarcIdxPara.h"
#include "platform/Codec.h"

#include <QSet>
#include <QStringList>

namespace {

// Only the plain blank counts: tabs and full-width spaces are key characters.
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString deleteChars(QString text, const QString &chars)
{
    if (chars.isEmpty())
        return text;
    text.removeIf([&chars](QChar ch) { return chars.contains(ch); });
    return text;
}

QSet<QString> stopwordSet(const QString &words)
{
    const QStringList items = words.split(u',');
    return QSet<QString>(items.cbegin(), items.cend());
}

QStringList phraseList(const QString &phrases)
{
    QStringList out;
    for (const QString &raw : phrases.split(u',')) {
        const QString phrase = trimBlanks(raw);
        if (!phrase.isEmpty())
            out << phrase;
    }
    return out;
}

// A list of the parameters read apart once, and again when its text changes.
template <auto split> const auto &partsOf(const QString &list)
{
    thread_local QString seen;
    thread_local decltype(split(list)) parts;
    thread_local bool made = false;
    if (!made || seen != list) {
        parts = split(list);
        seen = list;
        made = true;
    }
    return parts;
}

QString dropStopwords(const QString &text, const QString &words)
{
    const QSet<QString> &set = partsOf<stopwordSet>(words);
    QStringList kept;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString upper = word.toUpper();
        // A word holding a comma matches the list's text as written, across its entries.
        const bool listed = upper.contains(u',') ? (u',' + words + u',').contains(u',' + upper + u',')
                                                 : set.contains(upper);
        if (!listed)
            kept.append(word);
    }
    return trimBlanks(kept.join(u' '));
}

QString removePhrases(QString text, const QString &phrases)
{
    for (const QString &phrase : partsOf<phraseList>(phrases)) {
        qsizetype at = text.indexOf(phrase);
        while (at >= 0) {
            text.remove(at, phrase.size());
            at = text.indexOf(phrase, at);
        }
    }
    return text;
}

} // namespace

namespace {

// ASCII and the unified ideographs, all of which GBK writes in two bytes, need no table.
inline int displayWidthOf(char16_t unit)
{
    if (unit < 0x80)
        return 1;
    if (unit >= 0x4E00 && unit <= 0x9FA5)
        return 2;
    return codec::gbkUnitLength(unit) == 2 ? 2 : 1;
}

} // namespace

int charDisplayWidth(QChar ch)
{
    return displayWidthOf(ch.unicode());
}

int intCharPosByWidth(QStringView text, int width)
{
    const char16_t *d = text.utf16();
    const qsizetype n = text.size();
    // No unit is wider than two columns: a text this short fits whatever it holds.
    if (2 * n < width)
        return int(n) + 1;
    qint64 total = 0;
    for (qsizetype i = 0; i < n; ++i) {
        total += displayWidthOf(d[i]);
        if (total < width)
            continue;
        qsizetype p = total == width ? i + 1 : i;
        while (p > 0 && d[p - 1] == u' ')
            --p;
        return int(p);
    }
    return int(n) + 1;
}

QString strRemoveStopword(const QString &text)
{
    QString key = trimBlanks(text);
    if (key.isEmpty())
        return key;
    key = trimBlanks(deleteChars(deleteChars(key, g_strStopword[2]), g_strStopword[3]));
    key = dropStopwords(key, g_strStopword[0]);
    return removePhrases(key, g_strStopword[1]);
}
