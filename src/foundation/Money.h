#pragma once
// Money in whole cents. An amount read from the database or typed is turned into cents at
// once and every sum is taken in cents, so that a thousand receipts of 0.01 make exactly
// 10.00 and a balance is the exact sum of what moved it. Amounts go back to the database
// as bound numbers (LIB_CentsNumber), never as texts written into a statement.

#include <QStringView>
#include <QVariant>

using Cents = qint64;

// A stored amount in cents, rounded half away from zero: a number, a decimal text, or a
// NULL or empty value (0). ok, when given, is false for a text that reads as no number.
Cents LIB_ToCents(const QVariant &amount, bool *ok = nullptr);
// Whether the whole text is a decimal number of at most two decimals: an optional minus
// sign, digits, and an optional decimal point followed by digits ("12", "-30", "12.5",
// "0.01"; not "", "1,000", ".5", "5.", "12.345", "1e3" or " 1"); its value in cents.
bool LIB_DecimalCents(QStringView text, Cents &cents);
// The amount with two decimals, "-" before a negative one: "0.00", "12.50", "-0.30".
QString LIB_CentsText(Cents cents);
// The amount as the number a procedure or statement is given.
double LIB_CentsNumber(Cents cents);
