// Amounts of the database as the binding grids show them: numbers the layer read, a NULL
// amount (the layer's int 0), texts and nothing.

#include "binding/BindVolumes.h"

#include <gtest/gtest.h>

namespace {

TEST(AmountText, NumbersAndTextsShowTwoDecimalsAndNothingStaysEmpty)
{
    struct Case
    {
        const char *name;
        QVariant amount;
        const char *shown;
    };
    const Case cases[] = {
        { "a decimal number", QVariant(80.0), "80.00" },
        { "a number rounded to cents", QVariant(12.345), "12.35" },
        { "a negative number", QVariant(-0.3), "-0.30" },
        { "a NULL number, read as int 0", QVariant(int(0)), "0.00" },
        { "a whole number", QVariant(qlonglong(158)), "158.00" },
        { "a decimal text", QVariant(QStringLiteral("17.5")), "17.50" },
        { "an empty text", QVariant(QStringLiteral("")), "" },
        { "no value", QVariant(), "" },
        { "a null of a number type", QVariant(QMetaType::fromType<double>()), "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(strAmountText(c.amount), QString::fromUtf8(c.shown)) << c.name;
}

} // namespace
