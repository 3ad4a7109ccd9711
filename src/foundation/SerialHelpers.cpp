/*
 * Converts serials data between its scanned, stored and displayed forms. Barcode functions share
 * one splitter, which separates the EAN-13 from its add-on; the ISSN is then rebuilt with a
 * computed check character, and the search text is made from that result. The other functions
 * stand alone: Roman numerals are built recursively, issue counts come from the length of the year
 * or a fixed table, and the rest tidy texts or make keys.
 */
#include "foundation/SerialHelpers.h"

#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"

#include <QDate>
#include <QUuid>

namespace {

// Compares with "0" to "9" directly because the check sum subtracts the code of "0"; digits of
// other scripts would spoil it. An empty text is refused.
bool allAsciiDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

// 1, 2 and 3 (and the tails of 7 and 8) are the Roman-numeral characters U+2160..U+2162,
// as the printed issue lists of the library have always shown them.
const char16_t *const kRomanDigits[10]
    = { u"", u"\u2160", u"\u2161", u"\u2162", u"IV", u"V", u"VI", u"V\u2161", u"V\u2162", u"IX" };

QString romanLetter(int value)
{
    switch (value) {
    case 10:
        return QStringLiteral("X");
    case 50:
        return QStringLiteral("L");
    case 100:
        return QStringLiteral("C");
    case 500:
        return QStringLiteral("D");
    case 1000:
        return QStringLiteral("M");
    default:
        return QString();
    }
}

} // namespace

QString LIB_IssnCheckChar(const QString &sevenDigits)
{
    if (sevenDigits.size() != 7 || !allAsciiDigits(sevenDigits))
        return QString();
    // The weights run from 8 down to 2. For "1005180" the sum is 8 + 25 + 4 + 24 = 61, the
    // remainder by 11 is 6, and 11 - 6 gives "5", hence 1005-1805.
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (sevenDigits[i].unicode() - u'0') * (8 - i);
    const int c = 11 - sum % 11;
    if (c == 10)
        return QStringLiteral("X");
    // A remainder of 0 leaves 11, which is written "0"; a remainder of 1 leaves 10, written "X".
    if (c == 11)
        return QStringLiteral("0");
    return QString::number(c);
}

namespace {

// A scanned serial barcode as its two parts: the EAN-13 and the add-on of two or five digits
// (empty for a bare EAN-13). A scanner may send a blank between them; it is dropped. False
// when the text is no serial barcode of these forms.
bool splitSerialBarcode(const QString &text, QString &code, QString &addOn)
{
    QString t = text;
    // With the blank the lengths are 13 + 1 + 2 = 16 and 13 + 1 + 5 = 19; without it they are 15
    // and 18, which the next test expects.
    if ((t.size() == 16 || t.size() == 19) && t[13] == u' ')
        t.remove(13, 1);
    if ((t.size() != 13 && t.size() != 15 && t.size() != 18) || !t.startsWith(QLatin1String("977")))
        return false;
    code = t.left(13);
    addOn = t.mid(13);
    return true;
}

} // namespace

QString strBarcodeToIssn(const QString &text)
{
    QString code, addOn;
    if (!splitSerialBarcode(text, code, addOn))
        return text;
    // The seven characters after "977" are the ISSN without its check character. The last three of
    // the EAN-13 are not part of it and are dropped.
    const QString body = code.mid(3, 7);
    if (!allAsciiDigits(body))
        return body;
    return body + LIB_IssnCheckChar(body) + addOn;
}

int intBarcodeIssueNo(const QString &scanned)
{
    QString code, addOn;
    if (!splitSerialBarcode(scanned, code, addOn) || addOn.isEmpty() || !allAsciiDigits(addOn)
        || !allAsciiDigits(code.mid(3, 7)))
        return 0;
    // Leading zeros fall away: "03" gives 3 and "00012" gives 12.
    return addOn.toInt();
}

QString LIB_IssnSearchText(const QString &scanned)
{
    const QString issn = strBarcodeToIssn(scanned);
    // An unchanged text was no serial barcode, so it is searched for as typed.
    if (issn == scanned || issn.size() < 8)
        return issn;
    return issn.left(4) + u'-' + issn.mid(4, 4);
}

// Small numbers, single letters and the subtractive forms are answered directly; the rest is taken
// apart by decimal places. 14 splits into 10 and 4 and gives "X" and "IV"; 30 is 20 with one more
// "X".
QString strToRoman(int n)
{
    if (n < 0) {
        LIB_SetRunError(9, QStringLiteral("no Roman numeral for the negative number %1").arg(n));
        return QString();
    }
    if (n <= 9)
        return QString::fromUtf16(kRomanDigits[n]);
    if (!romanLetter(n).isEmpty())
        return romanLetter(n);
    // This applies only to the whole number: 49 is a one before "L", while 149 goes place by place
    // and ends in "XLIX".
    for (const int value : { 50, 100, 500, 1000 }) {
        if (n == value - 1)
            return QString::fromUtf16(kRomanDigits[1]) + romanLetter(value);
    }
    if (n == 40 || n == 90)
        return QStringLiteral("X") + romanLetter(n + 10);
    if (n == 400 || n == 900)
        return QStringLiteral("C") + romanLetter(n + 100);
    int p = 1;
    // Finds the largest power of ten below n, so p is 10 for 14 and 100 for 110.
    while (p * 10 < n)
        p *= 10;
    if (n % p == 0) {
        if (p == 10 || p == 100 || p == 1000)
            return strToRoman(n - p) + romanLetter(p);
        return QString();
    }
    QString out;
    // A zero place adds nothing, since 0 gives the empty text: 105 becomes "C", nothing, "V".
    while (n != 0 && p >= 1) {
        out += strToRoman(n / p * p);
        n %= p;
        p /= 10;
    }
    return out;
}

double LIB_IssuesPerYear(const QString &freqName, int year)
{
    // The year has 365 or 366 days and so 52 whole weeks either way. That makes 104 issues for
    // twice a week, 26 for every second week, and 182 or 183 for every second day.
    const qint64 days = QDate(year, 1, 1).daysTo(QDate(year + 1, 1, 1));
    const qint64 weeks = days / 7;
    struct Fixed
    {
        const char16_t *name;
        double count;
    };
    static const Fixed fixed[]
        = { { u"半月刊", 24 }, { u"月刊", 12 }, { u"双月刊", 6 }, { u"季刊", 4 }, { u"每年三次", 3 },
              { u"半年刊", 2 }, { u"年刊", 1 }, { u"双年刊", 0.5 }, { u"三年刊", 0.67 }, { u"旬刊", 36 } };
    if (freqName == u"日刊")
        return double(days);
    if (freqName == u"半周刊")
        return double(weeks * 2);
    if (freqName == u"周刊")
        return double(weeks);
    if (freqName == u"双周刊")
        return double(weeks / 2);
    if (freqName == u"双日刊")
        return double(days / 2);
    for (const Fixed &f : fixed)
        if (freqName == QString::fromUtf16(f.name))
            return f.count;
    return 1;
}

double dblGetIssueCount(const QString &freqName, const QString &year)
{
    Q_UNUSED(year);
    bool ok = false;
    // The first four characters of the environment value are the year; the workstation's clock
    // stands in when they are no number.
    const int current = LIB_GetEnv(1).toString().left(4).toInt(&ok);
    return LIB_IssuesPerYear(freqName, ok ? current : QDate::currentDate().year());
}

QString strFormatYearNo(const QString &text)
{
    const qsizetype dash = text.indexOf(u'-');
    // positions counted from 1: a dash at 1 or after 5 is no subscription number
    if (dash < 1 || dash > 4)
        return text;
    auto part = [](const QString &p) {
        bool ok = false;
        const qlonglong v = p.toLongLong(&ok);
        // Pads to four digits but never cuts: "12-34567" becomes "0012-34567". A part that is no
        // number, or a negative one, stays as it is.
        return ok && v >= 0 ? QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0')) : p;
    };
    return part(text.left(dash)) + u'-' + part(text.mid(dash + 1));
}

QString strJoinItems(const QStringList &items, const QString &separator)
{
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].trimmed().isEmpty())
            continue;
        // The separator goes in only once something has been kept, so blank items leave no stray
        // one: "a", "", "b" with "AND" give "a AND b".
        if (!out.isEmpty())
            out += u' ' + separator + u' ';
        out += i == items.size() - 1 ? items[i].trimmed() : items[i];
    }
    return out;
}

QString strCutParenthesis(const QString &text)
{
    // Only the last parenthesis goes; an earlier one stays in the text.
    const qsizetype at = text.lastIndexOf(u'（');
    return at < 0 ? text : text.left(at);
}

QString strNewGUID()
{
    const QUuid id = QUuid::createUuid();
    return id.isNull() ? QString() : id.toString(QUuid::Id128).toUpper();
}
