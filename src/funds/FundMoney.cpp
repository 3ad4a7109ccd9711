/*
 * Converts amounts between database numbers, whole cents and text, with cents as the form that is
 * added up.
 */
#include "funds/FundMoney.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// More whole digits than this do not fit into 64-bit cents.
constexpr int kMostWholeDigits = 15;

} // namespace

qint64 LIB_CentsOf(const QVariant &amount)
{
    // Rounding is needed because 0.29 * 100.0 comes out just below 29 and would be cut to 28.
    return std::llround(amount.toDouble() * 100.0);
}

QVariant LIB_AmountValue(qint64 cents)
{
    return QVariant(double(cents) / 100.0);
}

QString LIB_CentsText(qint64 cents)
{
    const qint64 whole = cents < 0 ? -cents : cents;
    // The sign is written separately, since -30 / 100 is 0 and would lose the minus of "-0.30".
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(whole / 100) + u'.'
        + QStringLiteral("%1").arg(whole % 100, 2, 10, QLatin1Char('0'));
}

bool LIB_ParseCents(const QString &typed, qint64 &cents)
{
    static const QRegularExpression number(QStringLiteral("^(-?)([0-9]+)(?:\\.([0-9]{1,2}))?$"));
    const QRegularExpressionMatch m = number.match(typed);
    if (!m.hasMatch())
        return false;
    QString whole = m.captured(2);
    // Leading zeros go first, so that they do not count towards the digit limit.
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.size() > kMostWholeDigits)
        return false;
    // Padding on the right makes "12.5" 1250 cents, not 1205.
    const QString decimals = m.captured(3).leftJustified(2, u'0');
    const qint64 value = whole.toLongLong() * 100 + decimals.toLongLong();
    cents = m.captured(1).isEmpty() ? value : -value;
    return true;
}
