#include "platform/SqlText.h"
#include "platform/SqliteFunctions.h"

#include <gtest/gtest.h>

TEST(SqlText, EmptyLiteralsAreReplacedAndNothingElse)
{
    struct Case
    {
        const char *sql;
        const char *expected;
    };
    const Case cases[] = {
        { "insert into t values ('', 'a')", "insert into t values (NULL, 'a')" },
        { "select 1 where a=''", "select 1 where a=NULL" },
        { "update t set a='O''Brien'", "update t set a='O''Brien'" },
        { "select ''''", "select ''''" }, // a literal holding one quote
        { "select 'a''', ''", "select 'a''', NULL" },
        { "select '''' || ''", "select '''' || NULL" },
        { "select \"''\" from t", "select \"''\" from t" },
        { "select 1 -- ''\n, ''", "select 1 -- ''\n, NULL" },
        { "select /* '' */ ''", "select /* '' */ NULL" },
        { "f('','','')", "f(NULL,NULL,NULL)" },
        { "no literal at all", "no literal at all" },
        { "select 'unclosed ''", "select 'unclosed ''" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::replaceEmptyLiterals(QString::fromUtf8(c.sql), QStringLiteral("NULL")),
            QString::fromUtf8(c.expected))
            << c.sql;
}

TEST(SqlText, LiteralBodyUndoesDoubledQuotes)
{
    EXPECT_EQ(platform::literalBody(QStringLiteral("'O''Brien'")), QStringLiteral("O'Brien"));
    EXPECT_EQ(platform::literalBody(QStringLiteral("''''")), QStringLiteral("'"));
    EXPECT_EQ(platform::endOfLiteral(QStringLiteral("x 'a''b' y"), 2), 8);
    EXPECT_EQ(platform::endOfLiteral(QStringLiteral("'abc"), 0), -1);
}

TEST(SqlFunctions, UnistrAndDump)
{
    EXPECT_EQ(platform::unistrDecode(QStringLiteral("\\4E2D\\0041")), QString::fromUtf8("中A"));
    EXPECT_EQ(platform::unistrDecode(QStringLiteral("a\\\\b")), QStringLiteral("a\\b"));
    EXPECT_EQ(platform::unistrDecode(QStringLiteral("x\\12")), QStringLiteral("x\\12"));
    EXPECT_EQ(platform::unistrDecode(QStringLiteral("\\d83d\\DE00")), QString::fromUtf8("😀"));
    EXPECT_EQ(
        platform::dumpText(QString::fromUtf8("中A"), false, 16), QStringLiteral("Typ=1 Len=4: 4e,2d,0,41"));
    EXPECT_EQ(
        platform::dumpText(QString::fromUtf8("中A"), false, 10), QStringLiteral("Typ=1 Len=4: 78,45,0,65"));
    EXPECT_EQ(platform::dumpText(QString(), true, 16), QStringLiteral("NULL"));
}
