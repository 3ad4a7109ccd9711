/*
 * Checks the built-in pinyin readings in memory, without a database. One test groups them by
 * character and compares a few known ones; the other walks the whole table once and checks the
 * form, uniqueness and order of its rows.
 */
#include "server/PinyinTable.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QHash<QString, QStringList> readingsByCharacter()
{
    // Appending keeps the table's order, so a character's first reading here is also its first in
    // the table.
    QHash<QString, QStringList> byChar;
    for (const PinyinReading &r : builtInPinyinReadings())
        byChar[r.hz].append(r.py);
    return byChar;
}

TEST(BuiltInPinyinTable, KnownCharactersHaveTheirReadingsMostCommonFirst)
{
    const QHash<QString, QStringList> byChar = readingsByCharacter();
    const struct
    {
        const char *hz;
        QStringList readings;
    } cases[] = {
        { "中", { "zhong" } }, // two tones merge into one toneless reading
        { "行", { "xing", "hang" } }, // polyphonic, the common reading first
        { "长", { "zhang", "chang" } },
        { "了", { "le", "liao" } },
        { "的", { "de", "di" } },
        { "绿", { "lv" } }, // u-umlaut written v
        { "书", { "shu" } },
        { "馆", { "guan" } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(byChar.value(QString::fromUtf8(c.hz)), c.readings) << c.hz;
}

TEST(BuiltInPinyinTable, RowsAreWellFormed)
{
    const QVector<PinyinReading> readings = builtInPinyinReadings();
    ASSERT_EQ(readings.size(), builtInPinyinReadingCount());
    EXPECT_GT(readings.size(), 20000); // the GBK character set has about 21 000 characters

    const QRegularExpression toneless(QStringLiteral("^[a-z]+$"));
    QSet<QString> seen;
    for (qsizetype i = 0; i < readings.size(); ++i) {
        const PinyinReading &r = readings[i];
        // QString counts UTF-16 units, so a size of 1 also rules out characters that need a
        // surrogate pair.
        ASSERT_EQ(r.hz.size(), 1) << i;
        ASSERT_GE(r.hz[0].unicode(), 0x80) << i;
        ASSERT_TRUE(toneless.match(r.py).hasMatch()) << qPrintable(r.hz) << " " << qPrintable(r.py);
        ASSERT_GE(r.counts, 0);
        const QString key = r.hz + u' ' + r.py;
        ASSERT_FALSE(seen.contains(key)) << qPrintable(key);
        seen.insert(key);
        // Within one character the counts may stay equal or fall, as with 行, where "xing" comes
        // before "hang".
        if (i > 0 && readings[i - 1].hz == r.hz) {
            ASSERT_GE(readings[i - 1].counts, r.counts) << qPrintable(r.hz);
        } else if (i > 0) {
            // A change of character must go strictly upwards, so a character's rows form one block
            // and it cannot turn up again later.
            ASSERT_LT(readings[i - 1].hz, r.hz) << i;
        }
    }
}

} // namespace
