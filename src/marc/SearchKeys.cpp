#include "marc/SearchKeys.h"

#include "foundation/LibDb.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/SerialHelpers.h"
#include "foundation/TextHelpers.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcRecord.h"
#include "marc/WideText.h"
#include "platform/Codec.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

namespace {

// The characters of one or more lists, looked up by code unit.
class CharSet
{
public:
    void add(QStringView chars)
    {
        for (const QChar c : chars)
            m_bits[c.unicode() >> 6] |= quint64(1) << (c.unicode() & 63);
    }
    bool contains(QChar c) const { return m_bits[c.unicode() >> 6] >> (c.unicode() & 63) & 1; }

private:
    std::array<quint64, 0x10000 / 64> m_bits {};
};

// What the stopword lists come to, made again when one of their texts changes.
struct StopwordTables
{
    std::array<QString, 4> lists;
    CharSet deleted; // lists 2 and 3
    CharSet phraseStarts; // first characters of the phrases
    // Entries of list 0, as views into lists[0].
    std::unordered_set<std::u16string_view> words;
    QStringList phrases;
};

const StopwordTables &stopwordTables()
{
    thread_local StopwordTables t;
    thread_local bool made = false;
    if (made && t.lists == g_strStopword)
        return t;
    t = StopwordTables();
    t.lists = g_strStopword;
    t.deleted.add(t.lists[2]);
    t.deleted.add(t.lists[3]);
    const QStringView words(t.lists[0]);
    for (qsizetype from = 0;;) {
        const qsizetype comma = words.indexOf(u',', from);
        const QStringView word = words.sliced(from, (comma < 0 ? words.size() : comma) - from);
        t.words.emplace(reinterpret_cast<const char16_t *>(word.data()), size_t(word.size()));
        if (comma < 0)
            break;
        from = comma + 1;
    }
    for (const QString &raw : t.lists[1].split(u',')) {
        const QString phrase = LIB_TrimBlanks(raw).toString();
        if (!phrase.isEmpty()) {
            t.phrases << phrase;
            t.phraseStarts.add(phrase.first(1));
        }
    }
    made = true;
    return t;
}

// Code units that QString::toUpper leaves as they are: ASCII other than the small letters,
// and the Chinese, Japanese and full-width ranges without letters of two cases.
bool caseless(char16_t u)
{
    return (u < 0x80 && (u < u'a' || u > u'z')) || (u >= 0x3000 && u <= 0x9FFF)
        || (u >= 0xFF00 && u <= 0xFF40) || (u >= 0xFF5B && u <= 0xFFEF);
}

bool caselessText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return caseless(c.unicode()); });
}

bool asciiText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// ASCII in capitals, as QString::toUpper gives them.
void asciiCapitals(QStringView text, QChar *out)
{
    for (const QChar c : text)
        *out++ = c >= u'a' && c <= u'z' ? QChar(char16_t(c.unicode() - 0x20)) : c;
}

// The word in capitals, in `buffer` when it is not so already.
std::u16string_view upperCase(QStringView word, QString &buffer)
{
    if (caselessText(word))
        return { reinterpret_cast<const char16_t *>(word.data()), size_t(word.size()) };
    if (asciiText(word)) {
        buffer.resize(word.size());
        asciiCapitals(word, buffer.data());
    } else {
        buffer = word.toString().toUpper();
    }
    return { reinterpret_cast<const char16_t *>(buffer.constData()), size_t(buffer.size()) };
}

bool listedWord(const StopwordTables &t, QStringView word, QString &buffer)
{
    const std::u16string_view upper = upperCase(word, buffer);
    if (upper.find(u',') == std::u16string_view::npos)
        return t.words.count(upper) > 0;
    // A word holding a comma matches the list's text as written, across its entries.
    const QString entry = u',' + QStringView(upper.data(), qsizetype(upper.size())).toString() + u',';
    return (u',' + t.lists[0] + u',').contains(entry);
}

// The words of the text not in list 0, one blank apart.
QString dropStopwords(const StopwordTables &t, QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    QString buffer;
    for (qsizetype at = 0; at < text.size();) {
        if (text[at] == u' ') {
            ++at;
            continue;
        }
        qsizetype end = text.indexOf(u' ', at);
        if (end < 0)
            end = text.size();
        const QStringView word = text.sliced(at, end - at);
        if (!listedWord(t, word, buffer)) {
            if (!kept.isEmpty())
                kept.append(u' ');
            kept.append(word);
        }
        at = end;
    }
    return kept;
}

QString removePhrases(QString text, const StopwordTables &t)
{
    // Removing never brings in a character: without the first character of any phrase
    // the text holds none of them.
    if (std::none_of(text.cbegin(), text.cend(), [&t](QChar c) { return t.phraseStarts.contains(c); }))
        return text;
    for (const QString &phrase : t.phrases) {
        qsizetype at = text.indexOf(phrase);
        while (at >= 0) {
            text.remove(at, phrase.size());
            at = text.indexOf(phrase, at);
        }
    }
    return text;
}

} // namespace

int charDisplayWidth(QChar ch)
{
    return marcdata::gbkUnitsOf(ch.unicode());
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
        total += marcdata::gbkUnitsOf(d[i]);
        if (total < width)
            continue;
        qsizetype p = total == width ? i + 1 : i;
        while (p > 0 && d[p - 1] == u' ')
            --p;
        return int(p);
    }
    return int(n) + 1;
}

QString strKeyCapitals(const QString &text)
{
    if (caselessText(text))
        return text;
    if (!asciiText(text))
        return text.toUpper();
    QString upper(text.size(), Qt::Uninitialized);
    asciiCapitals(text, upper.data());
    return upper;
}

QString strRemoveStopword(const QString &text)
{
    // Only the plain blank counts: tabs and full-width spaces are key characters.
    QString key = LIB_TrimBlanks(text).toString();
    if (key.isEmpty())
        return key;
    const StopwordTables &t = stopwordTables();
    key.removeIf([&t](QChar c) { return t.deleted.contains(c); });
    return removePhrases(dropStopwords(t, LIB_TrimBlanks(key)), t);
}

QString strCataSearchKey(const QString &text, int pos, const QString &group)
{
    QString v = pos == 1 ? LIB_IssnSearchText(text) : text;
    if (blnIdxGrpStopword(group))
        v = strRemoveStopword(v);
    if (v.trimmed().isEmpty())
        return QString();
    if (pos >= 0 && pos <= 3)
        return LIB_LevelSearchKey(v, g_intIdxKeyWidth);
    QString key = strFoldDiacritics(v.toUpper());
    const int fit = intCharPosByWidth(key, g_intIdxKeyWidth);
    if (fit <= key.size())
        key.truncate(fit);
    return key;
}

QString strChkWayCode(int option)
{
    if (option < 0 || option >= g_intChkSearchPathCnt || option >= 11)
        return QString();
    return g_udtChkSearchPath[option].Code;
}
