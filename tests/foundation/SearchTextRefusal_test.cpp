// The refusal of a typed search text that no statement can carry, naming the box.
#include "foundation/SearchPatterns.h"
#include "support/NulSearchText.h"

#include <gtest/gtest.h>

// An empty result means that the text may be searched. A refusal starts with E and gives the
// character's position, counted from 1, and its code point.
TEST(SearchTextRefusal, ANulOrHalfACharacterIsRefusedNamingTheBoxEverythingElseIsSearched)
{
    // A complete surrogate pair passes, as do quotes and wildcard characters. The lone U+DC00
    // after one character is reported as the second, with the character before it quoted.
    const struct
    {
        const char *name;
        QString text;
        QString refusal;
    } cases[] = {
        { "a text", QStringLiteral("计算 '%_!"), QString() },
        { "nothing", QString(), QString() },
        { "a pair of surrogates", QStringLiteral("计\U0001F600算"), QString() },
        { "a NUL", nulSearchText(), u'E' + nulSearchRefusal(QStringLiteral("查询内容")) },
        { "a NUL alone", QString(QChar(0)),
            QStringLiteral("E查询框“查询内容”的第 1 个字符（U+0000）是空字符（NUL），不能用于查询。"
                           "请删去这个字符后重新输入。") },
        { "half a character", QStringLiteral("计") + QChar(0xDC00),
            QStringLiteral(
                "E查询框“查询内容”的第 2 个字符（U+DC00，在“计”之后）是不成对的代理项，不是完整的字符，"
                "不能用于查询。请删去这个字符后重新输入。") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_SearchTextRefusal(QStringLiteral("查询内容"), c.text), c.refusal) << c.name;
}
