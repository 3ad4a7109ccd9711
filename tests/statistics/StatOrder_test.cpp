// The order the long statistics lists sort and group their rows in: texts by their characters'
// code points, as SQLite and a server of the "C" collations sort them.

#include "statistics/StatFilters.h"

#include <gtest/gtest.h>

namespace {

TEST(StatTextOrder, TextsRunByTheirCharactersCodePoints)
{
    const struct
    {
        const char *what;
        QString a, b;
        int want; // sign
    } cases[] = {
        { "equal", QStringLiteral("TP311"), QStringLiteral("TP311"), 0 },
        { "both empty", QString(), QString(), 0 },
        { "empty first", QString(), QStringLiteral("A"), -1 },
        { "a prefix first", QStringLiteral("A1"), QStringLiteral("A10"), -1 },
        { "digits as characters, not numbers", QStringLiteral("R11"), QStringLiteral("R9"), -1 },
        { "capitals before small letters", QStringLiteral("TP311"), QStringLiteral("Tp2"), -1 },
        { "punctuation by its code", QStringLiteral("T-1"), QStringLiteral("T1"), -1 },
        { "Chinese by code point", QStringLiteral("中"), QStringLiteral("乙"), -1 },
        // UTF-16 units would put U+FF21 after the surrogates of U+1F600
        { "a character above U+FFFF after every other", QStringLiteral("\U0001F600"), QStringLiteral("\uFF21"), 1 },
        { "two characters above U+FFFF", QStringLiteral("\U0001F600"), QStringLiteral("\U0001F601"), -1 },
    };
    for (const auto &c : cases) {
        const auto sign = [](int x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); };
        EXPECT_EQ(sign(LIB_CompareCodePoints(c.a, c.b)), c.want) << c.what;
        EXPECT_EQ(sign(LIB_CompareCodePoints(c.b, c.a)), -c.want) << c.what << ", turned round";
    }
}

} // namespace
