#pragma once
// Money of the fund accounts in whole cents. An amount read from the database becomes cents
// at once and is summed as cents; cents go to a procedure as a bound number with the cents
// as its two decimals and are shown with two decimals, so nothing is lost or gained on the
// way between what a user types and what a balance holds.

#include <QString>
#include <QVariant>

// The cents of an amount as the database layer reads it (a number, or a NULL read as 0),
// rounded to the cent.
qint64 LIB_CentsOf(const QVariant &amount);
// The amount of cents as a procedure takes it: a number whose two decimals are the cents.
QVariant LIB_AmountValue(qint64 cents);
// The amount with two decimals and a minus sign before a negative one: "1234.50", "-0.30".
QString LIB_CentsText(qint64 cents);
// A typed amount: an optional minus sign, digits, and an optional decimal point followed by
// one or two digits, nothing before or after. False, with cents left as they were, for
// anything else ("", "1,000", "abc", "12.345", ".5", "5.", " 5") and for an amount too
// large for cents.
[[nodiscard]] bool LIB_ParseCents(const QString &typed, qint64 &cents);
