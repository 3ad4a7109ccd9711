/*
 * Cuts, cleans and converts short texts, and keeps no state between calls. The routines that take
 * a text by reference consume it, so a caller gets the next piece by calling again with the same
 * variable. Numbers are read in two ways: LIB_GetNumber looks anywhere in the text and rounds,
 * while LIB_Val and LIB_StartsWithNumber share leadingNumber and look only at the beginning. A
 * date passes through LIB_FormatDate, which reduces it to digits and dashes, then readDate, which
 * checks it, then formatWithPattern, which writes it out.
 */
#include "foundation/TextHelpers.h"

#include "platform/Codec.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace {

const QChar kBlank = QLatin1Char(' ');

QString trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == kBlank)
        ++from;
    while (to > from && text.at(to - 1) == kBlank)
        --to;
    return text.mid(from, to - from);
}

// Bytes the text takes in GBK; a character GBK cannot hold counts as the one-byte "?"
// that the conversion puts in its place (a pair of surrogates is one such character).
qsizetype gbkByteCount(QStringView text)
{
    qsizetype total = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            ++total;
        } else {
            total += codec::gbkUnitLength(u);
        }
    }
    return total;
}

bool isWide(QChar c)
{
    // ASCII is settled by the first test, without asking the codec.
    return c.unicode() >= 0x80 && codec::gbkUnitLength(c.unicode()) == 2;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Rounds a text of digits with at most one "." to two decimals, half away from zero.
double roundedNumber(const QString &collected)
{
    QString intPart;
    QString fracPart;
    bool afterDot = false;
    for (QChar c : collected) {
        if (c == QLatin1Char('.')) {
            // A second point ends the number, so "1.2.3" is read as 1.2.
            if (afterDot)
                break;
            afterDot = true;
        } else if (isDigit(c)) {
            (afterDot ? fracPart : intPart).append(c);
        }
    }
    if (intPart.isEmpty() && fracPart.isEmpty())
        return 0;
    // Padding to three digits makes the two decimals and the rounding digit below exist: "5"
    // becomes "500".
    fracPart = fracPart.leftJustified(3, QLatin1Char('0'));
    QString cents = (intPart.isEmpty() ? QStringLiteral("0") : intPart) + fracPart.left(2);
    // cents as an integer text, then carry the third decimal
    qulonglong value = 0;
    for (QChar c : cents)
        value = value * 10 + qulonglong(c.digitValue());
    // Only the third decimal decides. "12.345" gives 1234 and a 5, so 1235 and 12.35; "0.9949"
    // stays 0.99. Adding to the whole number also carries: "1.995" goes from 199 to 200. Working
    // on digits avoids the binary error that 12.345 has as a double.
    if (fracPart.at(2).digitValue() >= 5)
        ++value;
    return double(value) / 100.0;
}

// Years written with two digits, as the workstation's date reading takes them.
int fullYear(int twoDigit)
{
    // 29 becomes 2029 and 30 becomes 1930. This serves years inside a longer date; LIB_FormatDate
    // completes a year standing alone itself, with its turn after 50.
    return twoDigit < 30 ? 2000 + twoDigit : 1900 + twoDigit;
}

// Reads "y-m[-d]" (year first, a missing day is the 1st) or an eight-digit yyyymmdd.
QDate readDate(const QString &text)
{
    // The test for a dash is needed because "2024-1-5" also has eight characters.
    if (text.size() == 8 && !text.contains(QLatin1Char('-'))) {
        QDate d(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
        return d;
    }
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() < 2 || parts.size() > 3)
        return {};
    int numbers[3] = { 0, 0, 1 };
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok);
        // An empty part, as in "2024-" or "2024--5", makes the whole date unreadable.
        if (!ok || parts.at(i).isEmpty())
            return {};
    }
    int year = numbers[0];
    if (parts.at(0).size() <= 2)
        year = fullYear(year);
    else if (parts.at(0).size() != 4)
        return {};
    // An impossible day such as 2024-02-30 gives an invalid QDate, which the caller has to test
    // for.
    return QDate(year, numbers[1], numbers[2]);
}

// Formats a date with a pattern of y, m and d runs ("yyyy-mm-dd", "yyyymmdd", "yy/m/d").
QString formatWithPattern(const QDate &date, const QString &pattern)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        QChar c = pattern.at(i).toLower();
        qsizetype run = 1;
        // A run is counted without regard to case, and its length picks the form: for 2024-05-06
        // "yyyy-mm-dd" gives "2024-05-06" and "yy/m/d" gives "24/5/6". Runs of other characters
        // are copied as they stand.
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == c)
            ++run;
        if (c == QLatin1Char('y')) {
            out += run <= 2 ? QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'))
                            : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        } else if (c == QLatin1Char('m')) {
            out += run >= 2 ? QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'))
                            : QString::number(date.month());
        } else if (c == QLatin1Char('d')) {
            out += run >= 2 ? QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'))
                            : QString::number(date.day());
        } else {
            out += pattern.mid(i, run);
        }
        i += run;
    }
    return out;
}

} // namespace

// The result is a view into the caller's characters, so it must not outlive them.
QStringView LIB_TrimBlanks(QStringView text)
{
    while (!text.isEmpty() && text.front() == kBlank)
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == kBlank)
        text.chop(1);
    return text;
}

QString LIB_SqueezeBlank(const QString &text)
{
    const QChar *d = text.constData();
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && d[from] == kBlank)
        ++from;
    while (to > from && d[to - 1] == kBlank)
        --to;
    // Looks for the first pair of blanks; without one, a single cut of the text is enough. An
    // empty or all-blank text has from equal to to, so the loop reads nothing and the result is
    // empty.
    qsizetype i = from + 1;
    while (i < to && !(d[i] == kBlank && d[i - 1] == kBlank))
        ++i;
    if (i >= to)
        return text.mid(from, to - from);
    // The trimmed length is the most the result can need; the unused end is cut off after the
    // copy.
    QString result(to - from, Qt::Uninitialized);
    QChar *out = std::copy(d + from, d + i, result.data());
    // The comparison looks back in the source, not in the output, so the first blank of each run
    // is kept and the others are dropped.
    for (; i < to; ++i)
        if (d[i] != kBlank || d[i - 1] != kBlank)
            *out++ = d[i];
    result.truncate(out - result.constData());
    return result;
}

QString LIB_NormalizeBlank(const QString &text)
{
    const QString squeezed = LIB_SqueezeBlank(text);
    if (!squeezed.contains(kBlank))
        return squeezed;
    // Squeezed and trimmed: every blank stands between two other characters, and
    // dropping one leaves the neighbours of the others as they were.
    QString result(squeezed.size(), Qt::Uninitialized);
    QChar *out = result.data();
    const QChar *in = squeezed.constData();
    const qsizetype n = squeezed.size();
    for (qsizetype i = 0; i < n; ++i) {
        // "中文 A b" becomes "中文A b": the first blank touches a double-byte character, the second
        // stands between two single-byte ones.
        if (in[i] != kBlank || !(isWide(in[i - 1]) || isWide(in[i + 1])))
            *out++ = in[i];
    }
    result.truncate(out - result.constData());
    return result;
}

QString LIB_Replace(const QString &text, const QString &find, const QString &replacement, int &start)
{
    // An empty `find` would match at every position and the loop below would not end. On this way
    // out `start` keeps its value.
    if (text.isEmpty() || find.isEmpty())
        return text;
    QString result = text;
    qsizetype pos = start <= 0 ? 0 : start - 1;
    while (true) {
        pos = result.indexOf(find, pos);
        if (pos < 0)
            break;
        result.replace(pos, find.size(), replacement);
        // Steps over the inserted text, so a replacement that contains `find`, such as "aa" for
        // "a", is not replaced again.
        pos += replacement.size();
    }
    start = 0;
    return result;
}

// Repeated calls on "a,b" give "a", then "b", and leave the text empty. After "a," the text is
// empty at once, so a loop that runs while text remains does not see the empty last field. The
// separator must not be empty: it would match at 0 and take nothing off.
QString LIB_GetToken(QString &text, const QString &separator)
{
    const qsizetype pos = text.isEmpty() ? -1 : text.indexOf(separator);
    if (pos < 0) {
        QString whole = text;
        text.clear();
        return whole;
    }
    QString token = text.left(pos);
    text = text.mid(pos + separator.size());
    return token;
}

QVariant LIB_GetBetween(QString &text, const QString &startMark, const QString &endMark)
{
    const qsizetype from = startMark.isEmpty() ? -1 : text.indexOf(startMark);
    if (from < 0) {
        text.clear();
        return QVariant();
    }
    const qsizetype inner = from + startMark.size();
    const qsizetype to = endMark.isEmpty() ? -1 : text.indexOf(endMark, from);
    // One test covers both a missing end mark (-1) and one found within the start mark, since the
    // search begins at the start mark.
    if (to < inner)
        return QVariant();
    // Two marks side by side give an empty text in a valid QVariant, which a caller can tell from
    // the null one for missing marks.
    QString between = text.mid(inner, to - inner);
    text = text.mid(to + endMark.size());
    return between;
}

bool LIB_IsNumKey(int keyCode)
{
    return keyCode == 8 || keyCode == 13 || keyCode == 46 || (keyCode >= 48 && keyCode <= 57);
}

bool LIB_IsDBCSChar(const QString &text)
{
    if (text.isEmpty())
        return false;
    if (text.size() == 1)
        return isWide(text.at(0));
    // The bytes of the whole text are added up, so two one-byte characters pass as well.
    return gbkByteCount(text) == 2;
}

QString LIB_GetFirstWord(QString &text)
{
    text = trimBlanks(text);
    const qsizetype pos = text.indexOf(kBlank);
    if (pos < 0) {
        QString whole = text;
        text.clear();
        return whole;
    }
    QString word = text.left(pos);
    // Only one blank goes with the word: "ab  cd" leaves " cd", and the next call trims the rest.
    text = text.mid(pos + 1);
    return word;
}

double LIB_GetNumber(const QString &text)
{
    QString collected;
    for (QChar c : text) {
        // The first character that does not belong ends the number once something is collected.
        // The key test also lets the codes 8 and 13 in, which roundedNumber skips. A sign is not
        // collected, so the result is not negative.
        if (LIB_IsNumKey(c.unicode()))
            collected.append(c);
        else if (!collected.isEmpty())
            break;
    }
    return roundedNumber(collected);
}

namespace {

// Where the number that the text begins with lies, after leading blanks and tabs: false
// when it begins with none.
bool leadingNumber(const QString &text, qsizetype &start, qsizetype &end)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == kBlank || text.at(i) == QLatin1Char('\t')))
        ++i;
    start = i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text.at(i))) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(text.at(i))) {
            ++i;
            ++digits;
        }
    }
    // Digits on both sides of the point count together, so ".5" and "5." are numbers while "-" and
    // "." are not.
    if (digits == 0)
        return false;
    end = i;
    // The exponent belongs to the number only when it has a digit of its own: "12e+3" is 12000,
    // but "12e" and "12e+" end after 12.
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            ++j;
        const qsizetype expStart = j;
        while (j < n && isDigit(text.at(j)))
            ++j;
        if (j > expStart)
            end = j;
    }
    return true;
}

} // namespace

double LIB_Val(const QString &text)
{
    qsizetype start = 0, end = 0;
    if (!leadingNumber(text, start, end))
        return 0;
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok);
    // A number beyond the range of a double, such as "1e999", fails to convert and gives 0,
    // although LIB_StartsWithNumber is true for it.
    return ok ? value : 0;
}

bool LIB_StartsWithNumber(const QString &text)
{
    qsizetype start = 0, end = 0;
    return leadingNumber(text, start, end);
}

QString LIB_FormatDate(const QVariant &value, const QString &pattern)
{
    QString input;
    if (value.typeId() == QMetaType::QDate)
        input = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    else if (value.typeId() == QMetaType::QDateTime)
        input = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    else
        input = value.toString();

    // Has to be tested before the cut to the first digit, which removes these characters.
    const bool republic
        = input.startsWith(QStringLiteral("民国")) || input.startsWith(QStringLiteral("民國"));

    qsizetype first = 0;
    while (first < input.size() && !isDigit(input.at(first)))
        ++first;
    QString text = input.mid(first);

    qsizetype end = 0;
    while (end < text.size()
        && (isDigit(text.at(end)) || text.at(end) == QLatin1Char('.') || text.at(end) == QLatin1Char('-')
            || text.at(end) == QLatin1Char('/')))
        ++end;
    // Ending at the first other character also drops the time: "2024-05-06 10:20:30" keeps
    // "2024-05-06".
    text.truncate(end);

    // Two characters left are a year alone: 88 becomes 1999 after the Republic prefix (88 + 1911),
    // otherwise 1988, and 24 becomes 2024.
    if (text.size() == 2) {
        int n = 0;
        for (QChar c : text) {
            if (!isDigit(c))
                break;
            n = n * 10 + c.digitValue();
        }
        if (republic)
            text = QString::number(n + 1911);
        else
            text.prepend(n > 50 ? QStringLiteral("19") : QStringLiteral("20"));
    }
    // A year alone, whether typed in full or completed above, gets January here and the 1st in
    // readDate.
    if (text.size() == 4)
        text += QStringLiteral("-01");
    for (QChar &c : text) {
        if (!isDigit(c))
            c = QLatin1Char('-');
    }

    // The year is taken without reading a date, so "1998." gives "1998" although readDate would
    // refuse it.
    if (pattern == QLatin1String("yyyy"))
        return text.left(4);
    const QDate date = readDate(text);
    if (date.isValid())
        text = formatWithPattern(date, pattern);
    // An unreadable date comes back as the reduced text, its separators turned into dashes, cut to
    // the pattern's length.
    return text.left(pattern.size());
}

int LIB_RoundHalfEven(double value)
{
    return int(std::nearbyint(value)); // the default rounding mode rounds a half to even
}

QString LIB_CopiesRefusedText(const QString &whose, const QString &typed, int minimum, int maximum)
{
    if (maximum == minimum)
        return QStringLiteral("%1不能是“%2”，只能是%3。").arg(whose, typed).arg(minimum);
    const QString range = maximum < 0 ? QStringLiteral("%1以上").arg(minimum)
                                      : QStringLiteral("%1到%2之间").arg(minimum).arg(maximum);
    return QStringLiteral("%1不能是“%2”，只能是%3的整数。").arg(whose, typed, range);
}
