/*
 * Pins how codec converts text to GBK and UTF-8 and back, and that its length functions agree with
 * the conversions they stand for. Tables of named cases feed most of the tests: a parameterised
 * suite takes the texts that survive the round trip, and plain tests take texts or bytes that do
 * not. The tests share no state and can run in any order.
 */
#include "platform/Codec.h"

#include <gtest/gtest.h>

namespace {

// One pair that has to match in both directions, so it holds only text that GBK can encode; lossy
// texts belong in LossyCase.
struct GbkCase
{
    const char *name;
    QString text;
    QByteArray gbk;
};

class GbkRoundTrip : public ::testing::TestWithParam<GbkCase>
{
};

// Checks each length function against the expected bytes, so a count that drifts from its
// conversion fails here. For 中国 that is 4 bytes of GBK and 6 of UTF-8.
TEST_P(GbkRoundTrip, EncodesDecodesAndCounts)
{
    const GbkCase &c = GetParam();
    EXPECT_EQ(codec::toGbk(c.text), c.gbk);
    EXPECT_EQ(codec::gbkLength(c.text), c.gbk.size());
    EXPECT_EQ(codec::fromGbk(c.gbk), c.text);
    EXPECT_EQ(codec::gbkToUtf8(c.gbk), c.text.toUtf8());
    EXPECT_EQ(codec::utf8ToGbk(c.text.toUtf8()), c.gbk);
    EXPECT_EQ(codec::utf8LengthOfGbk(c.gbk), c.text.toUtf8().size());
}

// Some byte literals are split in two because a hex escape takes in every hex digit after it: \xDF
// followed directly by b would be read as one escape.
INSTANTIATE_TEST_SUITE_P(Codec, GbkRoundTrip,
    ::testing::Values(GbkCase { "empty", QString(), QByteArray() },
        GbkCase { "ascii", QStringLiteral("abc 123$"), QByteArray("abc 123$") },
        GbkCase { "chinese", QStringLiteral("中国"), QByteArray("\xD6\xD0\xB9\xFA") },
        GbkCase { "mixed", QStringLiteral("a读者b"),
            QByteArray("a\xB6\xC1\xD5\xDF"
                       "b") },
        GbkCase { "euro single byte", QStringLiteral("€1"),
            QByteArray("\x80"
                       "1") },
        GbkCase { "middle dot", QStringLiteral("·"), QByteArray("\xA1\xA4") },
        GbkCase { "separators", QStringLiteral("\x1E\x1F\x1D"), QByteArray("\x1E\x1F\x1D") }),
    [](const auto &info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "euro single
        // byte" becomes euro_single_byte. The names also have to stay distinct.
        QString n = QString::fromLatin1(info.param.name);
        n.replace(QLatin1Char(' '), QLatin1Char('_'));
        return n.toStdString();
    });

struct LossyCase
{
    const char *name;
    QString text;
    QByteArray gbk;
};

TEST(Codec, UnencodableUnitsBecomeOneQuestionMarkEach)
{
    const LossyCase cases[] = {
        { "n tilde", QStringLiteral("ma\u00F1ana"), QByteArray("ma?ana") },
        { "hangul", QStringLiteral("\uD55C1"), QByteArray("?1") },
        { "non-BMP pair", QString::fromUcs4(U"\U0001F600x"), QByteArray("??x") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codec::toGbk(c.text), c.gbk);
        EXPECT_EQ(codec::gbkLength(c.text), c.gbk.size());
    }
}

// Long texts of every kind of unit: the count is the encoding's length, unit by unit.
TEST(Codec, LengthOfLongTextsEqualsTheirEncoding)
{
    // Holds the 20902 units from U+4E00 to U+9FA5, two bytes each in GBK, so every count of it
    // should come to 41804.
    QString ideographs;
    for (char16_t u = 0x4E00; u <= 0x9FA5; ++u)
        ideographs += QChar(u);
    const QString chinese = QStringLiteral("期刊编目与馆藏管理");
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        { "every unified ideograph", ideographs },
        { "ideographs and ASCII", (chinese + QStringLiteral("ab\x1E\x1F")).repeated(9) },
        { "a full-width comma", chinese.repeated(3) + QStringLiteral("，") + chinese.repeated(5) },
        { "unencodable and single-byte units", (QStringLiteral("\u00F1\uD55C€·") + chinese).repeated(7) },
        { "next to the ideographs",
            QStringLiteral("a") + QString(u'\x4DFF') + QString(u'\x9FA6') + chinese.repeated(4) },
        { "ASCII after Chinese", chinese.repeated(4) + QStringLiteral("x中") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codec::gbkLength(c.text), codec::toGbk(c.text).size());
        // Adds up the units one at a time as a second check, so a faster count over a whole text
        // cannot differ from the plain sum.
        qsizetype byUnits = 0;
        for (const QChar u : c.text)
            byUnits += codec::gbkUnitLength(u.unicode());
        EXPECT_EQ(codec::gbkLength(c.text), byUnits);
    }
}

TEST(Codec, UnitLength)
{
    EXPECT_EQ(codec::gbkUnitLength(u'A'), 1);
    EXPECT_EQ(codec::gbkUnitLength(u'中'), 2);
    EXPECT_EQ(codec::gbkUnitLength(u'\u00F1'), 1); // unencodable
    EXPECT_EQ(codec::gbkUnitLength(u'\u20AC'), 1);
}

TEST(Codec, BrokenGbkBytesDecodeToQuestionMarks)
{
    struct
    {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        { "lone lead byte at end", QByteArray("a\xD6"), QStringLiteral("a?") },
        { "lead byte before a blank", QByteArray("\xD6 "), QStringLiteral("? ") },
        { "byte FF",
            QByteArray("\xFF"
                       "b"),
            QStringLiteral("?b") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codec::fromGbk(c.bytes), c.text);
    }
}

// Where bytes stop being valid in a set: what the import checks a file's character set by.
TEST(Codec, ValidLengthStopsAtTheFirstByteThatDoesNotDecode)
{
    const QByteArray chinese = QByteArray("\xD6\xD0\xCE\xC4"); // 中文 in GBK
    const QByteArray utf8 = QStringLiteral("中文").toUtf8();
    const struct
    {
        const char *name;
        QByteArray bytes;
        qsizetype gbk, utf8;
    } cases[] = {
        { "empty", QByteArray(), 0, 0 },
        { "ASCII", QByteArray("001 abc"), 7, 7 },
        { "GBK Chinese", chinese + "x", 5, 0 },
        { "UTF-8 Chinese", utf8, 2, 6 }, // its first two bytes are a GBK character
        { "GBK lead byte at the end", QByteArray("ab\xD6"), 2, 2 },
        { "GBK lead byte before ASCII", QByteArray("a\xD6 b"), 1, 1 },
        { "byte FF", QByteArray("a\xFF"), 1, 1 },
        { "UTF-8 cut short", QByteArray("a") + utf8.left(2), 3, 1 },
        { "UTF-8 overlong slash", QByteArray("\xC0\xAF"), 2, 0 },
        { "UTF-8 surrogate", QByteArray("a\xED\xA0\x80"), 4, 1 }, // 0x80 alone is the euro sign
        { "UTF-8 above U+10FFFF", QByteArray("\xF4\x90\x80\x80"), 4, 0 },
        { "UTF-8 four bytes", QByteArray("\xF0\x9F\x98\x80z"), 5, 5 },
    };
    // Both functions get the same bytes and count bytes, not characters. The letter a with two of
    // the three bytes of 中 is valid GBK for all 3 bytes, but valid UTF-8 only for 1, since a
    // character cut short counts for nothing.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codec::gbkValidLength(c.bytes), c.gbk);
        EXPECT_EQ(codec::utf8ValidLength(c.bytes), c.utf8);
    }
}

TEST(Codec, Utf8BothWays)
{
    const QString text = QStringLiteral("读者 reader");
    // Spells out the bytes, so that a mistake made alike in both directions cannot pass the round
    // trip below.
    EXPECT_EQ(codec::toUtf8(text), QByteArray("\xE8\xAF\xBB\xE8\x80\x85 reader"));
    EXPECT_EQ(codec::fromUtf8(codec::toUtf8(text)), text);
}

} // namespace
