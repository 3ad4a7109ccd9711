/*
 * Turns profile texts into numbers and fixed-width strings. A lenient path takes whatever number
 * the text begins with, a strict one demands that the whole text be a decimal number. The integer
 * readers of both paths end in toInt16, so a value out of range comes back as nothing instead of
 * wrapping.
 */
#include "marc/ProfileValues.h"

#include "foundation/TextHelpers.h"
#include "platform/Codec.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace profilevalue {

namespace {

    constexpr qsizetype kValueBytes = 255;

    bool skipped(QChar c)
    {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
            || c == QLatin1Char('\n');
    }

    int digitValue(QChar c, int base)
    {
        int v = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            v = c.unicode() - '0';
        else if (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'))
            v = c.toUpper().unicode() - 'A' + 10;
        return v < base ? v : -1;
    }

    // The whole text as a decimal number: an optional sign, digits with at most one ".",
    // an optional exponent.
    std::optional<double> wholeDecimal(const QString &text)
    {
        // "5." and ".5" pass; "1,000", "inf", a lone sign and an empty text do not.
        static const QRegularExpression decimal(
            QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        const QString t = text.trimmed();
        if (!decimal.match(t).hasMatch())
            return std::nullopt;
        bool ok = false;
        const double v = QLocale::c().toDouble(t, &ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        return v;
    }

} // namespace

QString read(const platform::IniFile &file, const QString &section, const QString &key)
{
    QString v = file.value(section, key);
    // GBK bytes are counted but characters dropped, so no two-byte character is split: 128 Chinese
    // characters (256 bytes) become 127 (254 bytes).
    while (codec::gbkLength(v) > kValueBytes)
        v.chop(1);
    return v;
}

double leadingNumber(const QString &text)
{
    QString t;
    t.reserve(text.size());
    for (const QChar c : text)
        if (!skipped(c))
            t.append(c);
    if (t.size() >= 2 && t.at(0) == QLatin1Char('&')) {
        const QChar kind = t.at(1).toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base == 0)
            return 0;
        double v = 0;
        for (qsizetype i = 2; i < t.size(); ++i) {
            // The number ends at the first character that is no digit of the base: "&O18" gives 1,
            // "&H1F" gives 1 * 16 + 15 = 31.
            const int d = digitValue(t.at(i), base);
            if (d < 0)
                break;
            v = v * base + d;
        }
        return v;
    }
    return LIB_Val(t);
}

std::optional<qint16> toInt16(double value)
{
    const double r = std::nearbyint(value); // the default rounding mode: halves to even
    // Tested after rounding, so 32767.5 becomes 32768 and fails. The negated form also turns away
    // NaN, for which each comparison is false.
    if (!(r >= -32768 && r <= 32767))
        return std::nullopt;
    return qint16(r);
}

std::optional<qint16> number(const QString &text)
{
    return toInt16(leadingNumber(text));
}

std::optional<qint16> integer(const QString &text)
{
    const auto v = wholeDecimal(text);
    return v ? toInt16(*v) : std::nullopt;
}

std::optional<float> real(const QString &text)
{
    const auto v = wholeDecimal(text);
    if (!v)
        return std::nullopt;
    return float(*v);
}

QString fixedText(const QString &text, int n)
{
    return text.left(n).leftJustified(n, QLatin1Char(' '));
}

} // namespace profilevalue
