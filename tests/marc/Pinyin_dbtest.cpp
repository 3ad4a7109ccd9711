/*
 * Runs the two pinyin lookups against a test database: GetCharPinyin finds the readings of one
 * character in pytable, GetWordPinyin the phrases of word_lst that begin with a text. Both answer
 * with a DbResult, and column() turns one of its columns into a list, so that values and order are
 * compared at once. Phrases are inserted by the test that needs them, while the character tests
 * rely on readings already in the table.
 */
#include "marc/Pinyin.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace {

class PinyinLookup : public DbTest
{
protected:
    // A failed insert leaves only this helper, not the calling test, which goes on with the rows
    // added so far.
    void addPhrases(const QList<std::pair<QString, QString>> &phrases)
    {
        for (const auto &[zw, py] : phrases) {
            ASSERT_EQ(LIB_DB_Execute("INSERT INTO word_lst (zw,py) VALUES (" + LIB_SqlStr(zw) + ","
                          + LIB_SqlStr(py) + ")"),
                0);
        }
    }
};

QStringList column(const DbResult &result, int c)
{
    QStringList values;
    for (int r = 0; r < result.rowCount; ++r)
        values.append(result.text(c, r));
    return values;
}

TEST_F(PinyinLookup, CharacterReadingsMostCommonFirst)
{
    const struct
    {
        const char *hz;
        QStringList readings;
    } cases[] = {
        { "行", { "xing", "hang" } },
        { "长", { "zhang", "chang" } },
        { "重", { "zhong", "chong" } },
        { "中", { "zhong" } },
        { "a", {} },
        { "'", {} },
        { "", {} },
        { "中国", {} },
    };
    // The column count is checked even where no reading is expected: a letter, a quote, an empty
    // text or two characters must give an answer with its columns and no rows.
    for (const auto &c : cases) {
        const QString hz = QString::fromUtf8(c.hz);
        const DbResult result = GetCharPinyin(hz);
        ASSERT_EQ(result.colCount, 2) << c.hz;
        EXPECT_EQ(result.column("py"), 0);
        EXPECT_EQ(result.column("hz"), 1);
        EXPECT_EQ(column(result, 0), c.readings) << c.hz;
        for (int r = 0; r < result.rowCount; ++r)
            EXPECT_EQ(result.text(1, r), hz);
    }
}

TEST_F(PinyinLookup, ReadingsFollowTheCountsOfTheTable)
{
    // Lifts the rarer reading above the other, so the order seen in the test before must turn
    // round.
    ASSERT_EQ(LIB_DB_Execute("UPDATE pytable SET counts=99999 WHERE hz='行' AND py='hang'"), 0);
    EXPECT_EQ(column(GetCharPinyin(QStringLiteral("行")), 0), (QStringList { "hang", "xing" }));
}

TEST_F(PinyinLookup, PhrasesBeginningWithTheTextLongestFirst)
{
    addPhrases({ { "中国", "zhong guo" }, { "中国人民", "zhong guo ren min" }, { "中华", "zhong hua" },
        { "中国人", "zhong guo ren" }, { "国家", "guo jia" }, { "_下", "xia" } });
    const struct
    {
        const char *text;
        QStringList phrases;
    } cases[] = {
        { "中国", { "中国人民", "中国人", "中国" } },
        { "国", { "国家" } },
        { "书", {} },
        { "_", { "_下" } }, // a wildcard character of LIKE is a plain character here
        { "%", {} },
        { "'", {} },
    };
    for (const auto &c : cases) {
        // Taken as a wildcard, "_" would match all six phrases instead of one.
        const DbResult result = GetWordPinyin(QString::fromUtf8(c.text));
        ASSERT_EQ(result.colCount, 2) << c.text;
        EXPECT_EQ(column(result, 0), c.phrases) << c.text;
    }

    // The matches are 4, 3, 2 and 2 characters long; length does not order the last two, so they
    // are compared as a set.
    const DbResult zhong = GetWordPinyin(QStringLiteral("中"));
    ASSERT_EQ(zhong.rowCount, 4);
    EXPECT_EQ(zhong.text(0, 0), QStringLiteral("中国人民"));
    EXPECT_EQ(zhong.text(1, 0), QStringLiteral("zhong guo ren min"));
    EXPECT_EQ(zhong.text(0, 1), QStringLiteral("中国人"));
    EXPECT_EQ(QSet<QString>({ zhong.text(0, 2), zhong.text(0, 3) }),
        QSet<QString>({ QStringLiteral("中国"), QStringLiteral("中华") }));
}

TEST_F(PinyinLookup, FailedSelectGivesAnEmptyResult)
{
    // Without their tables both selects fail.
    ASSERT_EQ(LIB_DB_Execute("DROP TABLE word_lst"), 0);
    ASSERT_EQ(LIB_DB_Execute("DROP TABLE pytable"), 0);
    const DbResult words = GetWordPinyin(QStringLiteral("中"));
    EXPECT_EQ(words.rowCount, 0);
    EXPECT_EQ(words.colCount, 0);
    EXPECT_TRUE(words.data.isEmpty());
    const DbResult chars = GetCharPinyin(QStringLiteral("中"));
    EXPECT_EQ(chars.rowCount, 0);
    EXPECT_TRUE(chars.data.isEmpty());
}

} // namespace
