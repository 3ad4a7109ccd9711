/*
 * Checks the conversions between typed amounts, whole cents, shown text and database values. The
 * first test gives strings to the parser and looks at both its answer and the variable it fills;
 * the second takes cents out to text and to a database value and back, so the two directions must
 * agree to the cent.
 */
#include "funds/FundMoney.h"

#include <gtest/gtest.h>

namespace {

TEST(FundMoney, ATypedAmountIsADecimalNumberToTheCent)
{
    struct Case
    {
        const char *typed;
        bool taken;
        qint64 cents;
    };
    const Case cases[] = {
        { "50", true, 5000 },
        { "12.5", true, 1250 },
        { "-30", true, -3000 },
        { "0.01", true, 1 },
        { "-0.99", true, -99 },
        { "007.10", true, 710 },
        { "123456789012345.99", true, 12345678901234599 },
        { "", false, 0 },
        { "abc", false, 0 },
        { "1,000", false, 0 },
        { "12.345", false, 0 },
        { "12.340", false, 0 },
        { ".5", false, 0 },
        { "5.", false, 0 },
        { "-", false, 0 },
        { "+5", false, 0 },
        { " 5", false, 0 },
        { "5 ", false, 0 },
        { "1e3", false, 0 },
        { "--5", false, 0 },
        { "１２", false, 0 }, // full-width digits
        { "1234567890123456", false, 0 }, // more than cents hold safely
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // No case yields -7, so a refused string that still writes a result, even 0, is caught.
        qint64 cents = -7;
        EXPECT_EQ(LIB_ParseCents(QString::fromUtf8(c.typed), cents), c.taken);
        EXPECT_EQ(cents, c.taken ? c.cents : -7) << "a refused amount leaves the figure as it was";
    }
}

TEST(FundMoney, CentsAreShownWithTwoDecimalsAndReadBackExactly)
{
    const std::pair<qint64, const char *> shown[]
        = { { 0, "0.00" }, { 5, "0.05" }, { -30, "-0.30" }, { 25000, "250.00" }, { -123456, "-1234.56" } };
    for (const auto &[cents, text] : shown) {
        EXPECT_EQ(LIB_CentsText(cents), QLatin1String(text));
        qint64 back = 0;
        ASSERT_TRUE(LIB_ParseCents(LIB_CentsText(cents), back)) << text;
        EXPECT_EQ(back, cents);
        EXPECT_EQ(LIB_CentsOf(LIB_AmountValue(cents)), cents) << text;
    }
    // what the database hands back as a binary number still gives its cents
    EXPECT_EQ(LIB_CentsOf(QVariant(0.1 + 0.2)), 30);
    // A null database value counts as zero cents.
    EXPECT_EQ(LIB_CentsOf(QVariant()), 0);
    EXPECT_EQ(LIB_CentsOf(QVariant(QStringLiteral("12.34"))), 1234);
}

} // namespace
