/*
 * Feeds the LIB_ text functions tables of input and expected output, one table per function, and
 * streams the input into each failure message so that a bad row names itself. Inputs with Chinese
 * or other non-ASCII text are decoded as UTF-8 first. Some of the functions cut or change the
 * argument they are given, so those loops work on a fresh local copy per row and check what is
 * left of it. The question of what counts as a double-byte character is settled by comparing
 * LIB_IsDBCSChar with the GBK converter of iconv over the 16-bit range.
 */
#include "foundation/TextHelpers.h"

#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

// Both strings are raw UTF-8 bytes, so an escape such as E3 80 80 (U+3000, the full-width space)
// can stand beside plain literals. They need fromUtf8 before use.
struct TextCase
{
    const char *input;
    const char *expected;
};

} // namespace

TEST(TextHelpers, TrimBlanks)
{
    // Only the blank U+0020 is cut, and only at the two ends. In "\tx \t" the blank lies between x
    // and a tab, so it is no end character and the text stays whole.
    const TextCase cases[] = {
        { "  ab cd  ", "ab cd" }, { "ab", "ab" }, { "   ", "" }, { "", "" }, { "\tx \t", "\tx \t" },
        { "\xE3\x80\x80中文 ", "\xE3\x80\x80中文" }, // the full-width space is no blank
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.input);
        EXPECT_EQ(LIB_TrimBlanks(text), QString::fromUtf8(c.expected)) << c.input;
    }
}

TEST(TextHelpers, SqueezeBlank)
{
    // Blanks at the ends go and every inner run shrinks to one. Around the full-width space each
    // single blank is a run of its own, so "a", blank, U+3000, blank, "b" comes back unchanged.
    const TextCase cases[] = {
        { "  ab   cd  ", "ab cd" },
        { "a b  c   d", "a b c d" },
        { "     ", "" },
        { "", "" },
        { "\tx  y\t", "\tx y\t" }, // only the blank counts
        { "中文   书名", "中文 书名" },
        { " a", "a" },
        { "a ", "a" },
        { "a", "a" },
        { "  ", "" },
        { "a  ", "a" },
        { "  a  b", "a b" },
        { "ab  ", "ab" },
        { "a \xE3\x80\x80 b", "a \xE3\x80\x80 b" }, // the full-width space is no blank
        { "x      y       z", "x y z" },
        { "a b c", "a b c" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_SqueezeBlank(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(TextHelpers, NormalizeBlank)
{
    // After squeezing, a blank survives only between two characters that each take one byte in
    // GBK. In "A  B 中" the run between A and B shrinks to one blank, while the blank before 中 is
    // dropped because 中 takes two bytes, giving "A B中". A tab is a one-byte neighbour like a
    // letter.
    const TextCase cases[] = {
        { "中国   期刊", "中国期刊" },
        { "Journal    of  Physics", "Journal of Physics" },
        { " 中国 Journal  学报 ", "中国Journal学报" },
        { "a 中 b", "a中b" },
        { "A  B 中", "A B中" },
        { "", "" },
        { "ＡＢ  x", "ＡＢx" }, // full-width letters are double-byte in GBK
        { "é é", "éé" }, // a pinyin letter of GBK is double-byte
        { "a\xCC\x81 b", "a\xCC\x81 b" }, // a combining mark GBK lacks counts one byte
        { "€ 5", "€ 5" },
        { "ก ข", "ก ข" }, // euro sign and Thai letters: one byte each
        { "😀 a 😀", "😀 a 😀" }, // each half of a surrogate pair alone is no character of GBK
        { "x\xE3\x80\x80 y", "x\xE3\x80\x80y" }, // the full-width space is no blank but double-byte
        { "a\t 中", "a\t中" },
        { "中 \t", "中\t" }, // only the blank is squeezed and dropped
        { "  中  ", "中" },
        { " ", "" },
        { "中 文 书 名", "中文书名" },
        { "A B C", "A B C" },
        { "a 中 中 b", "a中中b" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_NormalizeBlank(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(TextHelpers, IsDbcsChar)
{
    // The empty string has no bytes and so is not wide. The accented é is wide although it is a
    // Latin letter, so a test on the code range of Chinese characters would not do.
    struct Case
    {
        const char *text;
        bool wide;
    } cases[] = {
        { "中", true }, { "國", true }, { "Ａ", true }, { "a", false }, { " ", false }, { "", false },
        { "é", true }, // a pinyin letter of GBK
        { "😀", false }, // outside GBK: converted to the one-byte "?"
    };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_IsDBCSChar(QString::fromUtf8(c.text)), c.wide) << c.text;
}

namespace {

// GBK bytes of the text as the system converter counts them from UTF-8, a character it
// cannot convert counting as one byte.
int iconvGbkBytes(const QString &text)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    // iconv_open reports failure as -1 cast to its handle type. The -1 returned here equals
    // neither 2 nor 3, so the ASSERT at the head of the test that uses this function stops it if
    // the converter is missing.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return -1;
    QByteArray in = text.toUtf8();
    char *src = in.data();
    size_t left = size_t(in.size());
    int total = 0;
    // iconv moves src and left past whatever it managed to convert, even when it returns an error,
    // so every round resumes where the last one stopped.
    while (left > 0) {
        char buffer[64];
        char *dst = buffer;
        // The converted bytes are only counted, so the buffer is reused from its start each round.
        // Output beyond 64 bytes ends a round with E2BIG, which simply leads to another one.
        size_t room = sizeof buffer;
        const size_t rc = iconv(cd, &src, &left, &dst, &room);
        total += int(sizeof buffer - room);
        // On EILSEQ src stands on the first byte of the character that GBK lacks. The lead byte
        // gives its length in UTF-8: F0 9F 98 80 is skipped as four bytes and adds one to the
        // total.
        if (rc == size_t(-1) && errno == EILSEQ) {
            const auto lead = static_cast<unsigned char>(*src);
            size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            // Without this limit a cut-off sequence at the end would take left below zero, and as
            // an unsigned value it would wrap to a huge number.
            len = std::min(len, left);
            src += len;
            left -= len;
            ++total;
        } else if (rc == size_t(-1) && errno != E2BIG) {
            // Other errors, such as an incomplete sequence at the end, leave src where it is, so
            // going on would loop forever.
            break;
        }
    }
    iconv_close(cd);
    return total;
}

} // namespace

TEST(TextHelpers, IsDbcsCharAgreesWithTheSystemConverter)
{
    // Two bytes for 中 and one for a. A converter that is missing or counts otherwise would make
    // the comparisons below meaningless, hence ASSERT and not EXPECT.
    ASSERT_EQ(iconvGbkBytes(QStringLiteral("中a")), 3);
    int mismatches = 0;
    // Walks through the 16-bit code units from 1 up, lone surrogate halves included. It gives up
    // after five mismatches, since a systematic difference would otherwise print thousands of
    // failures.
    for (int u = 1; u < 0x10000 && mismatches < 5; ++u) {
        const QString one { QChar(char16_t(u)) };
        const bool expected = iconvGbkBytes(one) == 2;
        if (LIB_IsDBCSChar(one) != expected) {
            ++mismatches;
            ADD_FAILURE() << "U+" << QString::number(u, 16).toStdString() << " expected " << expected;
        }
    }
    // The answer depends on the total of GBK bytes and not on the number of characters: "ab" is
    // two one-byte letters and so counts as true, while "中a" makes three bytes and is false. An
    // emoji counts one byte, so "😀a" gives two and "😀中" three.
    const QString longer[] = {
        QStringLiteral("ab"),
        QStringLiteral("中a"),
        QStringLiteral("a中"),
        QStringLiteral("中文"),
        QString::fromUtf8("😀"),
        QString::fromUtf8("😀😀"),
        QString::fromUtf8("😀a"),
        QString::fromUtf8("a😀"),
        QString::fromUtf8("😀中"),
        QString(QChar(0xD800)) + u'a',
        u'a' + QString(QChar(0xDC00)),
        QString(QChar(0xDC00)) + QChar(0xD800),
        QString::fromUtf8("e\xCC\x81"),
        QStringLiteral("€€"),
        QString::fromUtf8("\xE3\x80\x80"),
        QStringLiteral("abc"),
    };
    for (const QString &text : longer)
        EXPECT_EQ(LIB_IsDBCSChar(text), iconvGbkBytes(text) == 2) << text.toStdString();
}

TEST(TextHelpers, Replace)
{
    // The start position counts from 1, and 0 also means the beginning. "aaa" from 1 has all three
    // letters replaced, which a count from 0 would not do.
    struct Case
    {
        const char *text, *find, *repl;
        int start;
        const char *expected;
    } cases[] = {
        { "a-b-c", "-", "--", 0, "a--b--c" }, // a replacement holding the text to find does not loop
        { "aaa", "a", "aa", 1, "aaaaaa" },
        { "x-y-z", "-", "", 3, "x-yz" }, // from position 3 on
        { "Abc abc", "abc", "X", 0, "Abc X" }, // letter case counts
        { "", "a", "b", 0, "" },
        { "abc", "", "x", 0, "abc" },
        { "abc", "d", "x", 0, "abc" },
    };
    for (const auto &c : cases) {
        // The function writes to its start argument, so it needs a variable. The value becomes 0
        // once a search was made, found or not, and keeps its old value when the text or the text
        // to find is empty.
        int start = c.start;
        EXPECT_EQ(LIB_Replace(c.text, c.find, c.repl, start), QString(c.expected)) << c.text;
        if (QString(c.text).isEmpty() || QString(c.find).isEmpty())
            EXPECT_EQ(start, c.start);
        else
            EXPECT_EQ(start, 0) << c.text;
    }
}

TEST(TextHelpers, GetToken)
{
    // The token is what precedes the first separator, and the text keeps what follows it. Without
    // a separator the whole text is the token and nothing is left.
    struct Case
    {
        const char *text, *sep, *token, *rest;
    } cases[] = {
        { "user/pw", "/", "user", "pw" },
        { "user/pw/x", "/", "user", "pw/x" },
        { "user", "/", "user", "" },
        { "/pw", "/", "", "pw" },
        { "a::b", "::", "a", "b" },
        { "abc", "", "", "abc" }, // empty separator: empty token, text kept
        { "", "", "", "" },
        { "", "/", "", "" },
    };
    for (const auto &c : cases) {
        QString text = c.text;
        EXPECT_EQ(LIB_GetToken(text, c.sep), QString(c.token)) << c.text;
        EXPECT_EQ(text, QString(c.rest)) << c.text;
    }
}

TEST(TextHelpers, GetTokenLoopEnds)
{
    QString text = "a,b,c";
    QStringList tokens;
    // The last token has no separator after it and empties the text, which ends the loop: "a,b,c",
    // "b,c", "c", "". With an empty separator the text would keep its length and the loop would
    // not end.
    while (!text.isEmpty())
        tokens << LIB_GetToken(text, ",");
    EXPECT_EQ(tokens, QStringList({ "a", "b", "c" }));
}

TEST(TextHelpers, GetBetween)
{
    // A valid but empty result means that the two marks are adjacent, an invalid QVariant that a
    // mark is missing. Success drops everything up to and including the end mark, so "a;b.c;d."
    // leaves "c;d.". A missing start mark empties the text, whereas a missing end mark leaves it
    // alone. In "$$" with equal marks the second one is read as the end of an empty stretch only
    // if the search begins after the first, and the row expects no match.
    struct Case
    {
        const char *text, *startMark, *endMark;
        bool found;
        const char *between, *rest;
    } cases[] = {
        { "x$abc;tail", "$", ";", true, "abc", "tail" },
        { "a;b.c;d.", ";", ".", true, "b", "c;d." },
        { "$;rest", "$", ";", true, "", "rest" },
        { "no marker", "$", ";", false, "", "" },
        { "$abc", "$", ";", false, "", "$abc" }, // no end marker: nothing cut
        { "$$", "$", "$", false, "", "$$" },
    };
    for (const auto &c : cases) {
        QString text = c.text;
        QVariant v = LIB_GetBetween(text, c.startMark, c.endMark);
        EXPECT_EQ(v.isValid(), c.found) << c.text;
        EXPECT_EQ(v.toString(), QString(c.between)) << c.text;
        EXPECT_EQ(text, QString(c.rest)) << c.text;
    }
}

TEST(TextHelpers, IsNumKey)
{
    // Codes 8 and 13 are backspace and carriage return. Running through all 256 codes also catches
    // a key that is accepted by mistake, for instance the minus sign.
    for (int k = 0; k < 256; ++k) {
        const bool expected = k == 8 || k == 13 || k == '.' || (k >= '0' && k <= '9');
        EXPECT_EQ(LIB_IsNumKey(k), expected) << k;
    }
}

TEST(TextHelpers, GetFirstWord)
{
    // The text is trimmed at both ends before the cut, which is why the blank after "three" is
    // gone from the rest as well.
    struct Case
    {
        const char *text, *word, *rest;
    } cases[] = {
        { "  one two three ", "one", "two three" },
        { "one  two", "one", " two" }, // the rest is not trimmed until the next call
        { "single", "single", "" },
        { "   ", "", "" },
    };
    for (const auto &c : cases) {
        QString text = c.text;
        EXPECT_EQ(LIB_GetFirstWord(text), QString(c.word)) << c.text;
        EXPECT_EQ(text, QString(c.rest)) << c.text;
    }
}

TEST(TextHelpers, GetNumber)
{
    // The first number anywhere in the text is taken and rounded to two decimals, halves upward:
    // 12.345 gives 12.35 and 0.005 gives 0.01. A second point ends the number. A result of 0 may
    // also mean that there was no number.
    struct Case
    {
        const char *text;
        double value;
    } cases[] = {
        { "人民币12.345元", 12.35 },
        { "USD 8.5", 8.5 },
        { "12 and 34", 12 },
        { "abc", 0 },
        { "", 0 },
        { "3.14159", 3.14 },
        { "0.005", 0.01 },
        { "价格：25元/期", 25 },
        { ".", 0 },
        { "1.2.3", 1.2 },
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(LIB_GetNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(TextHelpers, FormatDate)
{
    // A two-digit year up to 50 belongs to 20xx and from 51 on to 19xx. After the era name 1911 is
    // added instead: 89 gives 2000 and 05 gives 1916, but not when a full date such as 89.5.3
    // follows. A missing month or day becomes 01, and text that yields no date comes back as it
    // was. In the pattern mm is the month.
    struct Case
    {
        const char *text, *pattern, *expected;
    } cases[] = {
        { "民国89年", "yyyy-mm-dd", "2000-01-01" }, { "民國89年", "yyyy-mm-dd", "2000-01-01" },
        { "98", "yyyy-mm-dd", "1998-01-01" }, { "50", "yyyy-mm-dd", "2050-01-01" },
        { "51", "yyyy-mm-dd", "1951-01-01" }, { "2005", "yyyy-mm-dd", "2005-01-01" },
        { "2005.6.7", "yyyy-mm-dd", "2005-06-07" }, { "2005/6", "yyyy-mm-dd", "2005-06-01" },
        { "2005-06-07 13:45:10", "yyyy-mm-dd", "2005-06-07" }, { "2005.6.7", "yyyy", "2005" },
        { "出版日期：2003年", "yyyy-mm-dd", "2003-01-01" },
        { "民国89.5.3", "yyyy-mm-dd", "1989-05-03" }, // the year stays two-digit
        { "20050607", "yyyy-mm-dd", "2005-06-07" },
        { "2005-13-45", "yyyy-mm-dd", "2005-13-45" }, // not a date: left as it reads
        { "", "yyyy-mm-dd", "" }, { "2005.6.7", "yyyymmdd", "20050607" },
        { "民国05", "yyyy-mm-dd", "1916-01-01" }, // two digits after the era name
        { "民国89年5月", "yyyy-mm-dd", "2000-01-01" }, // cut at the first other character
        { "123", "yyyy-mm-dd", "123" }, // neither a year nor a date
        { "2005-6", "yyyy", "2005" }, { "1999/12/31 23:59", "yyyy-mm-dd", "1999-12-31" },
        { "2024-2-30", "yyyy-mm-dd", "2024-2-30" }, // no such day: left as it reads
    };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_FormatDate(QString::fromUtf8(c.text), c.pattern), QString(c.expected)) << c.text;
}

TEST(TextHelpers, FormatDateOfDateValue)
{
    // Values that already are dates skip the reading of text. The time 23:59:59 must not carry the
    // date into the next day, and an invalid QVariant gives an empty string.
    EXPECT_EQ(LIB_FormatDate(QDate(2024, 2, 29), "yyyy-mm-dd"), "2024-02-29");
    EXPECT_EQ(LIB_FormatDate(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), "yyyy-mm-dd"), "1999-12-31");
    EXPECT_EQ(LIB_FormatDate(QVariant(), "yyyy-mm-dd"), "");
}

TEST(TextHelpers, Val)
{
    // The longest leading part that reads as a number counts, after any blanks. An exponent
    // without digits is left out, so "1e" is 1, and a sign or a point alone is no number.
    struct Case
    {
        const char *text;
        double value;
        bool number; // the text begins with one
    } cases[] = {
        { "12", 12, true },
        { "099", 99, true },
        { "  7", 7, true },
        { "12abc", 12, true },
        { "-3.5x", -3.5, true },
        { "+4", 4, true },
        { ".5", 0.5, true },
        { "1e3", 1000, true },
        { "2E-2", 0.02, true },
        { "1e", 1, true },
        { "0", 0, true },
        { "-0.0", 0, true },
        { "abc", 0, false },
        { "", 0, false },
        { "-", 0, false },
        { ".", 0, false },
        { "1.2.3", 1.2, true },
        { "三", 0, false },
        { "#DIV/0!", 0, false },
        { "x1", 0, false },
    };
    for (const auto &c : cases) {
        // LIB_Val gives 0 both for "0" and for "abc"; LIB_StartsWithNumber is what tells them
        // apart. The comparison treats -0.0 and 0 as equal.
        EXPECT_DOUBLE_EQ(LIB_Val(QString::fromUtf8(c.text)), c.value) << c.text;
        EXPECT_EQ(LIB_StartsWithNumber(QString::fromUtf8(c.text)), c.number) << c.text;
    }
}
