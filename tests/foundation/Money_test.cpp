/*
 * Checks money held as whole cents in a Cents integer: reading stored amounts, parsing typed
 * decimals, and turning cents back into text or a number. LIB_ToCents is lenient and rounds what a
 * database value may hold, while LIB_DecimalCents accepts only strictly written input. The last
 * test runs both ways, so that cents turned into a number read back as the same cents.
 */
#include "foundation/Money.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(MoneyCents, StoredAmountsReadAsWholeCents)
{
    struct Case
    {
        QVariant amount;
        Cents cents;
        bool ok;
        const char *what;
    };
    // Amounts are rounded, not cut: 0.7 * 3 is stored slightly below 2.1, and cutting would give
    // 209. Halves go away from zero, so 12.345 gives 1235 and -12.345 gives -1235. 12.3449 must be
    // rounded once: going through 12.345 first would wrongly give 1235. NULL and empty text count
    // as 0 and succeed, while "abc" also gives 0 but reports failure.
    const Case cases[] = {
        { QVariant(0.1 + 0.2), 30, true, "a double just off a cent" },
        { QVariant(0.7 * 3), 210, true, "a product just below a cent" },
        { QVariant(-12.5), -1250, true, "a negative number" },
        { QVariant(1234567890.12), 123456789012, true, "a large amount" },
        { QVariant(7), 700, true, "an integer" },
        { QVariant(qint64(3000000000)), 300000000000, true, "a 64-bit integer" },
        { QVariant(QStringLiteral("12.345")), 1235, true, "a text of three decimals, half rounded away" },
        { QVariant(QStringLiteral("-12.345")), -1235, true, "the same, negative" },
        { QVariant(QStringLiteral("12.3449")), 1234, true, "only the third decimal rounds" },
        { QVariant(QStringLiteral(" 0.10 ")), 10, true, "a text with blanks" },
        { QVariant(QStringLiteral("")), 0, true, "an empty text" },
        { QVariant(), 0, true, "NULL" },
        { QVariant(QStringLiteral("abc")), 0, false, "no number" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of the expected value, so a call that never sets it fails the
        // check.
        bool ok = !c.ok;
        EXPECT_EQ(LIB_ToCents(c.amount, &ok), c.cents);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(MoneyCents, SummedInCentsAThousandHundredthsMakeExactlyTen)
{
    Cents sum = 0;
    double naive = 0;
    for (int i = 0; i < 1000; ++i) {
        // Each 0.01 becomes exactly 1 before it is added, so a thousand of them give 1000 with no
        // error building up.
        sum += LIB_ToCents(0.01);
        naive += 0.01;
    }
    EXPECT_EQ(sum, 1000);
    EXPECT_EQ(LIB_CentsText(sum), QStringLiteral("10.00"));
    // 0.01 has no exact binary form, and a thousand additions let the small errors show.
    EXPECT_NE(naive, 10.0) << "the fault the cents avoid";
}

TEST(MoneyCents, TypedDecimalsOfAtMostTwoPlaces)
{
    struct Case
    {
        const char *text;
        bool taken;
        Cents cents;
    };
    // A digit is needed on both sides of the point, so ".5" and "5." are refused. So are blanks, a
    // plus sign, thousands separators, exponents and full-width digits. A third decimal is refused
    // rather than rounded, unlike in LIB_ToCents.
    const Case cases[] = {
        { "12", true, 1200 },
        { "12.5", true, 1250 },
        { "-30", true, -3000 },
        { "0.01", true, 1 },
        { "-0.30", true, -30 },
        { "007.10", true, 710 },
        { "", false, 0 },
        { "-", false, 0 },
        { "1,000", false, 0 },
        { "abc", false, 0 },
        { "12.345", false, 0 },
        { ".5", false, 0 },
        { "5.", false, 0 },
        { "1e3", false, 0 },
        { " 1", false, 0 },
        { "1 ", false, 0 },
        { "+1", false, 0 },
        { "１２", false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Cents cents = -999;
        EXPECT_EQ(LIB_DecimalCents(QString::fromUtf8(c.text), cents), c.taken);
        // After a refusal the content of cents is left unchecked, so callers should go by the
        // return value.
        if (c.taken) {
            EXPECT_EQ(cents, c.cents);
        }
    }
}

TEST(MoneyCents, ShownWithTwoDecimalsAndBoundAsTheNearestNumber)
{
    struct Case
    {
        Cents cents;
        const char *text;
    };
    // Amounts between -1 and 0 have a whole part of 0, which carries no sign, so "-0.30" and
    // "-0.05" check that the minus is kept.
    const Case cases[] = {
        { 0, "0.00" },
        { 5, "0.05" },
        { -30, "-0.30" },
        { 1250, "12.50" },
        { -123456789012, "-1234567890.12" },
        { -5, "-0.05" },
        { 99, "0.99" },
        { 100, "1.00" },
        { 1000000, "10000.00" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LIB_CentsText(c.cents), QString::fromUtf8(c.text));
        EXPECT_EQ(LIB_ToCents(LIB_CentsNumber(c.cents)), c.cents) << c.text;
        // The comparison is exact: the number must be the very double that parsing the text gives.
        EXPECT_EQ(LIB_CentsNumber(c.cents), QString::fromUtf8(c.text).toDouble()) << c.text;
    }
    // the widest amounts, whose magnitude the negative one has no positive of
    EXPECT_EQ(LIB_CentsText(std::numeric_limits<Cents>::max()), QStringLiteral("92233720368547758.07"));
    EXPECT_EQ(LIB_CentsText(std::numeric_limits<Cents>::min()), QStringLiteral("-92233720368547758.08"));
}

} // namespace
