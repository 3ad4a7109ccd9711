/*
 * Derives short cataloguing values from text and from MARC fields: numbers, keys, stems, years,
 * header codes and call-number parts. The string functions return their result, several giving an
 * empty one when the input does not fit. The header codes are written into the record passed in.
 * The call-number split leaves its results in two globals, which the next split overwrites, so
 * read them before then.
 */
#include "marc/MarcText.h"

#include "foundation/TextHelpers.h"
#include "marc/MarcField.h"
#include "marc/SearchKeys.h"
#include "platform/Codec.h"

QString g_strAuthorText;
double g_dblAuthorNum = 0;
QString g_strIdxFields[2];

namespace {

// ASCII digits only: QChar::isDigit also accepts digits of other scripts, which the subtractions
// of '0' below would turn into wrong values.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digit string plus one, at least `width` digits wide.
QString incrementDigits(QStringView digits)
{
    // From the right, each 9 becomes 0 and carries until another digit can be raised: 0199 gives
    // 0200. A carry past the front adds a digit: 99 gives 100.
    QString out = digits.toString();
    qsizetype i = out.size() - 1;
    for (; i >= 0; --i) {
        if (out[i] == u'9') {
            out[i] = u'0';
            continue;
        }
        out[i] = QChar(out[i].unicode() + 1);
        return out;
    }
    return QLatin1Char('1') + out;
}

} // namespace

// Only the digits at the end are raised, so A2-009 gives A2-010; text that is empty or ends
// otherwise gives an empty string.
QString strIncNumber(const QString &text)
{
    if (text.isEmpty() || !isDigit(text.back()))
        return QString();
    qsizetype i = text.size();
    while (i > 0 && isDigit(text[i - 1]))
        --i;
    return text.left(i) + incrementDigits(QStringView(text).mid(i));
}

QString strTruncWidth(const QString &text, int width)
{
    if (width >= codec::gbkLength(text))
        return text;
    return text.left(intCharPosByWidth(text, width - 3)) + QStringLiteral("...");
}

QString strInitialsKey(const QString &text, int kind, bool *ok)
{
    if (ok)
        *ok = true;
    const QString pattern = (kind == 0 || kind == 1) ? g_strIdxFields[kind] : QString();
    QString result;
    if (text.isEmpty() || pattern.isEmpty())
        return result;
    QString rest = text;
    for (int i = 1;; ++i) {
        const QString word = LIB_GetFirstWord(rest);
        if (word.isEmpty())
            break;
        // Words one to four each need their own pattern character; later words add one letter and
        // look only at slot 0, which a non-empty pattern has. With pattern 3A1, Old Stone Bridge
        // takes Old, Stone and B, while a fourth word discards the key.
        const int slot = i <= 4 ? i - 1 : 0;
        if (slot >= pattern.size()) {
            if (ok)
                *ok = false;
            return QString();
        }
        const QChar p = pattern[slot];
        if (i > 4)
            result += word.left(1);
        else if (p == u'A')
            result += word;
        else if (isDigit(p))
            result += word.left(p.unicode() - u'0');
    }
    return result;
}

QString strIsbnStem(const QString &text)
{
    const bool hyphens = text.contains(u'-');
    const qsizetype n = text.size();
    // Each length gives the stem of the other ISBN form, without the check digit but with the
    // hyphen before it: 7-302-01234-5 becomes 978-7-302-01234-.
    if (hyphens) {
        if (n == 13)
            return QStringLiteral("978-") + text.left(12);
        if (n == 17)
            return text.mid(4, 12);
        return QString();
    }
    if (n == 10)
        return QStringLiteral("978") + text.left(9);
    if (n == 13)
        return text.startsWith(QLatin1String("977")) ? text.mid(3, 7) : text.mid(3, 9);
    return QString();
}

QString strExtractYear(const QString &text)
{
    QString t = LIB_TrimBlanks(text).toString();
    const qsizetype bracket = t.indexOf(u'[');
    if (bracket >= 0)
        t = t.mid(bracket + 1);
    qsizetype d = 0;
    while (d < t.size() && !isDigit(t[d]))
        ++d;
    if (d == t.size())
        return QString();
    const QString four = t.mid(d, 4);
    int value = 0;
    for (const QChar c : four) {
        if (!isDigit(c))
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    // The range also rejects short digit runs: 199? counts as 199 and gives nothing, while c1998
    // gives 1998.
    return (value >= 1000 && value <= 2050) ? four : QString();
}

void subSetMarcHeader(MarcRecord &rec)
{
    const QChar type = rec.MarcType.at(0);
    if (type == u'C') {
        strResetMarcPos();
        const QString lang = strGetSubfieldValue(rec, QStringLiteral("101a"));
        strResetMarcPos();
        const QString country = strGetSubfieldValue(rec, QStringLiteral("102a"));
        strResetMarcPos();
        rec.LangCode = LIB_TrimBlanks(lang).isEmpty() ? QStringLiteral("chi") : lang;
        rec.CountryCode = LIB_TrimBlanks(country).isEmpty() ? QStringLiteral("CN") : country;
    } else if (type == u'U') {
        strResetMarcPos();
        const QString f008 = strGetField(rec, QStringLiteral("008"));
        strResetMarcPos();
        // Field 008 holds the language at 35-37 and the place at 15-17. A three-letter place
        // ending in u, c, k or a names its country by that letter: nyu gives US, enk gives UK.
        const QString lang = f008.mid(35, 3);
        const QString place = LIB_TrimBlanks(f008.mid(15, 3).toUpper()).toString();
        QString country = place;
        if (place.size() == 3) {
            switch (place[2].unicode()) {
            case u'U':
                country = QStringLiteral("US");
                break;
            case u'C':
                country = QStringLiteral("CA");
                break;
            case u'K':
                country = QStringLiteral("UK");
                break;
            case u'A':
                country = QStringLiteral("AU");
                break;
            default:
                country = place.left(2);
            }
        }
        rec.LangCode = LIB_TrimBlanks(lang).isEmpty() ? QStringLiteral("eng") : lang;
        rec.CountryCode = LIB_TrimBlanks(country).isEmpty() ? QStringLiteral("US") : country;
    } else if (type == u'c') {
        rec.LangCode = "chi";
        rec.CountryCode = "CN";
    } else if (type == u'u') {
        rec.LangCode = "eng";
        rec.CountryCode = "US";
    }
}

void subSplitAuthorNoBy(const QString &input, const QString &separator)
{
    g_strAuthorText.clear();
    g_dblAuthorNum = 0;
    QString text = input;
    const qsizetype comma = text.indexOf(QLatin1String(", "));
    if (comma >= 0)
        text = text.left(comma);
    if (text.isEmpty())
        return;
    const QString sep = separator.left(1);
    const qsizetype at = sep.isEmpty() ? -1 : text.indexOf(sep);
    if (at < 0) {
        g_strAuthorText = text;
        return;
    }
    g_strAuthorText = text.left(at);
    QString digits;
    // Until the first digit the author text grows, taking in the separator and the letters after
    // it; only the first digit run makes the number. With separator /, I247/A12B3 gives I247/A and
    // 12.
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            if (digits.isEmpty())
                g_strAuthorText = text.left(i);
            digits.append(c);
        } else if (!digits.isEmpty()) {
            break;
        } else {
            g_strAuthorText = text.left(i);
        }
    }
    if (!digits.isEmpty())
        g_dblAuthorNum = digits.toDouble();
}
