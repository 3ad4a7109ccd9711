#include "catalog/BatchOrderData.h"

#include <gtest/gtest.h>

namespace {

// The unit and yearly price of an ordered entry, the issue count asked only when one price
// must come from the other.
TEST(BatchOrderPrices, UnitAndYearlyPriceFromTheEntrysPrices)
{
    struct Case
    {
        double p, y, issues;
        double unit, year;
        bool asksIssues;
    };
    const Case cases[] = {
        { 0, 120, 12, 10, 120, true }, // a monthly with its yearly price only
        { 5, 0, 4, 5, 20, true }, // a quarterly with its unit price only
        { 8, 100, 12, 8, 100, false }, // both kept as they are
        { 0, 0, 12, 0, 0, false },
        { 12.5, 0, 12, 12.5, 150, true },
    };
    for (const Case &c : cases) {
        bool asked = false;
        const BatchPrices prices = LIB_BatchPrices(c.p, c.y, [&] {
            asked = true;
            return c.issues;
        });
        EXPECT_DOUBLE_EQ(prices.unit, c.unit) << c.p << " " << c.y;
        EXPECT_DOUBLE_EQ(prices.year, c.year) << c.p << " " << c.y;
        EXPECT_EQ(asked, c.asksIssues) << c.p << " " << c.y;
    }
}

// A typed new catalogue gives its first four and last two characters, whatever stands between.
TEST(BatchOrderPrices, YearBatchOfATypedNewCatalogue)
{
    EXPECT_EQ(strNewYearBatch(QStringLiteral("2025-03")), QStringLiteral("202503"));
    EXPECT_EQ(strNewYearBatch(QStringLiteral("2025/03")), QStringLiteral("202503"));
}

} // namespace
