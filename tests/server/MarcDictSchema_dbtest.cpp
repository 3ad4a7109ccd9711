/*
 * Checks the dictionary rows a test database starts with: the pinyin readings, the empty phrase
 * table and the four stopword lists. The tests read through LIB_DB_Select into a DbResult, whose
 * cells are addressed by column first and row second, so value(2, 0) is the third column of the
 * first row.
 */
#include "server/PinyinTable.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace {

class MarcDictionaries : public DbTest
{
};

TEST_F(MarcDictionaries, PinyinTableHoldsTheBuiltInReadings)
{
    DbResult count;
    ASSERT_EQ(LIB_DB_Select("SELECT count(*) FROM pytable", count), 0);
    EXPECT_EQ(count.value(0, 0).toInt(), builtInPinyinReadingCount());

    DbResult row;
    ASSERT_EQ(LIB_DB_Select("SELECT hz,py,counts FROM pytable WHERE hz='长' ORDER BY counts DESC", row), 0);
    ASSERT_EQ(row.rowCount, 2);
    EXPECT_EQ(row.text(1, 0), QStringLiteral("zhang"));
    EXPECT_EQ(row.text(1, 1), QStringLiteral("chang"));
    // Strictly greater: with equal counts the database could return the two readings in either
    // order, and the checks above would depend on luck.
    EXPECT_GT(row.value(2, 0).toInt(), row.value(2, 1).toInt());
}

TEST_F(MarcDictionaries, PhraseTableStartsEmptyAndReadingsAreUnique)
{
    DbResult words;
    ASSERT_EQ(LIB_DB_Select("SELECT count(*) FROM word_lst", words), 0);
    EXPECT_EQ(words.value(0, 0).toInt(), 0);
    EXPECT_NE(LIB_DB_Execute("INSERT INTO pytable (hz,py,counts) VALUES ('长','zhang',1)"), 0);
}

TEST_F(MarcDictionaries, FourStopwordListsInTypeOrder)
{
    DbResult lists;
    ASSERT_EQ(
        LIB_DB_Select(" SELECT stopword_cont,stopword_type    FROM stopword  ORDER BY stopword_type", lists),
        0);
    ASSERT_EQ(lists.rowCount, 4);
    // The types run from 0 to 3 without a gap, so from here on the row number can stand for the
    // list's type.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(lists.value(1, r).toInt(), r);
    const QStringList words = lists.text(0, 0).split(u',');
    EXPECT_TRUE(words.contains(QStringLiteral("THE")));
    EXPECT_TRUE(words.contains(QStringLiteral("OF")));
    // A list stored as "THE, OF" would split into "THE" and " OF", and the second would fail here.
    for (const QString &word : words)
        EXPECT_EQ(word, word.trimmed().toUpper()) << qPrintable(word); // compared with upper-case words
    EXPECT_TRUE(lists.text(0, 1).split(u',').contains(QStringLiteral("关于")));
    EXPECT_TRUE(lists.text(0, 2).contains(u'.'));
    EXPECT_FALSE(lists.text(0, 2).contains(u' '));
    EXPECT_TRUE(lists.text(0, 3).contains(u'《'));
    EXPECT_FALSE(lists.text(0, 3).contains(u' '));
}

} // namespace
