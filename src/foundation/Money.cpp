/*
 * Converts amounts between database values, decimal texts and whole cents. Both readers of text
 * share one digit-by-digit parser, so ordinary decimal text never passes through a double; a
 * double is used only for floating-point values and for texts the parser refuses in LIB_ToCents.
 */
#include "foundation/Money.h"

#include <cmath>
#include <iterator>

namespace {

Cents roundedCents(double value)
{
    return Cents(std::llround(value * 100.0));
}

// A decimal text in cents; a third decimal rounds half away from zero, later ones are
// passed over. False when the text is no decimal number or has more than maxDecimals (-1: any).
bool decimalText(QStringView text, Cents &cents, int maxDecimals)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (negative)
        ++i;
    Cents whole = 0;
    const qsizetype firstDigit = i;
    // isDigit also accepts the digits of other scripts, for which subtracting '0' would give a
    // wrong value; the second test keeps to ASCII.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80; ++i) {
        whole = whole * 10 + (text[i].unicode() - '0');
        // Checked after each digit, this bound keeps the next step by ten and the later step to
        // cents inside 64 bits.
        if (whole > Cents(1) << 50)
            return false;
    }
    if (i == firstDigit)
        return false;
    Cents fraction = 0;
    int decimals = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        const qsizetype firstDecimal = i;
        for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80; ++i, ++decimals) {
            const int digit = text[i].unicode() - '0';
            // For "12.345" the fraction is 34 and roundUp is set, giving 1200 + 34 + 1 = 1235. The
            // sign is applied last, so "-12.345" gives -1235.
            if (decimals < 2)
                fraction = fraction * 10 + digit;
            else if (decimals == 2)
                roundUp = digit >= 5;
        }
        if (i == firstDecimal)
            return false;
    }
    // Anything left over, such as the ",000" of "1,000", refuses the text, and cents keeps the
    // value it had.
    if (i != text.size() || (maxDecimals >= 0 && decimals > maxDecimals))
        return false;
    // Pads to two decimals: the 5 of "12.5" becomes 50, and the amount 1250.
    for (int d = decimals; d < 2; ++d)
        fraction *= 10;
    const Cents value = whole * 100 + fraction + (roundUp ? 1 : 0);
    cents = negative ? -value : value;
    return true;
}

} // namespace

Cents LIB_ToCents(const QVariant &amount, bool *ok)
{
    if (ok)
        *ok = true;
    if (amount.isNull() || !amount.isValid())
        return 0;
    switch (amount.typeId()) {
    case QMetaType::QString: {
        const QString text = amount.toString().trimmed();
        if (text.isEmpty())
            return 0;
        Cents cents = 0;
        if (decimalText(text, cents, -1))
            return cents;
        bool read = false;
        // Reads the forms the parser refuses, such as "1e3", which gives 100000 cents.
        const double value = text.toDouble(&read);
        if (ok)
            *ok = read;
        return read ? roundedCents(value) : 0;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Whole numbers are multiplied as integers and so need no rounding.
        return amount.toLongLong() * 100;
    default: {
        bool read = false;
        const double value = amount.toDouble(&read);
        if (ok)
            *ok = read;
        return read ? roundedCents(value) : 0;
    }
    }
}

bool LIB_DecimalCents(QStringView text, Cents &cents)
{
    return decimalText(text, cents, 2);
}

QString LIB_CentsText(Cents cents)
{
    // written from the last digit back into a buffer: lists format an amount for every row
    char16_t digits[24];
    qsizetype at = std::size(digits);
    // Negated as unsigned, so that even the lowest 64-bit value has a magnitude.
    quint64 rest = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    digits[--at] = char16_t(u'0' + rest % 10);
    rest /= 10;
    digits[--at] = char16_t(u'0' + rest % 10);
    rest /= 10;
    digits[--at] = u'.';
    // Runs at least once, so 5 cents reads "0.05" with its leading zero.
    do {
        digits[--at] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (cents < 0)
        digits[--at] = u'-';
    return QString(reinterpret_cast<const QChar *>(digits + at), qsizetype(std::size(digits)) - at);
}

double LIB_CentsNumber(Cents cents)
{
    return double(cents) / 100.0;
}
