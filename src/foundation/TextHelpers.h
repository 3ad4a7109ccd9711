#pragma once
// Small text routines used everywhere: blanks, tokens, markers, numbers, dates.
// Positions are 1-based; every search compares exactly (letter case counts).

#include <QString>
#include <QStringView>
#include <QVariant>

#include <algorithm>

// The text without leading and trailing blanks (" " only).
QStringView LIB_TrimBlanks(QStringView text);
// Trims, then squeezes every inner run of blanks (" " only) to one blank.
QString LIB_SqueezeBlank(const QString &text);
// Squeezes, then drops every blank next to a double-byte character.
QString LIB_NormalizeBlank(const QString &text);
// Replaces every occurrence of `find` from position `start` (0 counts as 1); `start` ends at 0.
QString LIB_Replace(const QString &text, const QString &find, const QString &replacement, int &start);
// The text before the first separator; `text` keeps what follows it (empty without separator).
QString LIB_GetToken(QString &text, const QString &separator);
// The text between the first start marker and the next end marker; `text` keeps what follows
// the end marker. An empty value (null QVariant) and an empty `text` when the start marker is
// missing; with no end marker after it, an empty value and `text` left as it was.
QVariant LIB_GetBetween(QString &text, const QString &startMark, const QString &endMark);
// Key codes of numeric fields: backspace, Enter, "." and the digits.
bool LIB_IsNumKey(int keyCode);
// True when the text takes exactly two bytes in GBK (one Chinese character).
bool LIB_IsDBCSChar(const QString &text);
// The first blank-separated word of the trimmed text; `text` keeps the rest after the blank.
QString LIB_GetFirstWord(QString &text);
// The first number in the text, rounded to two decimals; 0 when it holds no digits.
double LIB_GetNumber(const QString &text);
// The number that the text begins with, after leading blanks: an optional sign, digits with
// at most one ".", an optional exponent; 0 for an empty or non-numeric text ("12abc" is 12).
double LIB_Val(const QString &text);
// Whether the text begins with a number that LIB_Val reads, "0" included: false for an
// empty or non-numeric text.
bool LIB_StartsWithNumber(const QString &text);
// The whole number nearest to the value, a half going to the even neighbour (2.5 is 2,
// 3.5 is 4).
int LIB_RoundHalfEven(double value);
// A date value or date text of many shapes (Republic-of-China and two-digit years included)
// in the pattern ("yyyy-mm-dd" or "yyyy"); the input text when it cannot be read.
QString LIB_FormatDate(const QVariant &value, const QString &pattern);
// The server's date and time "yyyy-mm-ddhh:mm:ss"; empty after reporting a failure.
QString LIB_GetServerDate();

// The answer to a copies count that is refused: whose count it is, what was typed and what
// is taken, "订户【总馆】的复本数不能是“-1”，只能是0到32767之间的整数。"; without an upper
// bound (maximum below 0) "只能是0以上的整数", with one number only "只能是0".
QString LIB_CopiesRefusedText(const QString &whose, const QString &typed, int minimum, int maximum);

// Two texts in the order both engines sort them here: by their characters' code points, as
// SQLite compares texts and PostgreSQL does under a "C" collation; <0, 0 or >0. The long lists
// sort and group their rows with it rather than in the statement (inline: it is called a
// million times for a list).
inline int LIB_CompareCodePoints(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t *x = a.utf16(), *y = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (x[i] == y[i])
            continue;
        // UTF-16 units run in code-point order but for the surrogates, which make the
        // characters above every other unit
        const auto rank = [](char16_t u) {
            return u < 0xD800 ? int(u) : u < 0xE000 ? int(u) + 0x2000 : int(u) - 0x800;
        };
        return rank(x[i]) < rank(y[i]) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
