/*
 * Checks the text helpers of the MARC code against expected results, mostly through tables whose
 * failing input is printed or traced. The index key pattern and the split author number pass
 * through globals, so those tests set the globals before they call the helper. The header test
 * works on whole records instead: its fields become ISO 2709 text, the library reads that back,
 * and the codes are then derived from the record.
 */
#include "MarcTestRecords.h"

#include "marc/MarcField.h"
#include "marc/MarcText.h"

#include <gtest/gtest.h>

using namespace marctest;

namespace {

// Only the run of digits at the end counts, so TP312/12 becomes TP312/13. Leading zeros keep the
// width (1/009 gives 1/010), and a run of nines grows by a digit. Text that does not end in a
// digit gives an empty result. The last case lies beyond a signed 64-bit integer, so a conversion
// to qint64 would not pass.
TEST(MarcText, IncNumber)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        { "0099", "0100" },
        { "A9", "A10" },
        { "99", "100" },
        { "TP312/12", "TP312/13" },
        { "", "" },
        { "TP312/A", "" },
        { "7", "8" },
        { "X0", "X1" },
        { "1/009", "1/010" },
        { "12345678901234567899", "12345678901234567900" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strIncNumber(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// Width is counted in columns, two for a Chinese character, and the three dots are part of it. At
// width 6, 中文题名 leaves three columns for text; a character is not split, so one remains and the
// result is five columns wide. A blank left before the dots is dropped, as in "a 中文" at width 5.
TEST(MarcText, TruncWidth)
{
    const struct
    {
        QString text;
        int width;
        QString out;
    } cases[] = {
        { QStringLiteral("abcdefgh"), 8, QStringLiteral("abcdefgh") },
        { QStringLiteral("abcdefgh"), 7, QStringLiteral("abcd...") },
        { QStringLiteral("中文题名"), 8, QStringLiteral("中文题名") },
        { QStringLiteral("中文题名"), 7, QStringLiteral("中文...") },
        { QStringLiteral("中文题名"), 6, QStringLiteral("中...") },
        { QStringLiteral("ab cd"), 4, QStringLiteral("a...") },
        { QStringLiteral("a 中文"), 6, QStringLiteral("a 中文") },
        { QStringLiteral("a 中文"), 5, QStringLiteral("a...") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strTruncWidth(c.text, c.width), c.out) << c.text.toStdString() << " " << c.width;
}

TEST(MarcText, InitialsKey)
{
    // Each pattern position says how much of the word in the same place is kept: 3 takes abc, A
    // takes the whole of efgh, and the two 1s take i and l. The words after the fourth still give
    // one letter each, o and r.
    g_strIdxFields[0] = QStringLiteral("3A11");
    g_strIdxFields[1] = QString();
    EXPECT_EQ(strInitialsKey(QStringLiteral("abcd efgh ijk lmn opq rst"), 0), QStringLiteral("abcefghilor"));
    EXPECT_EQ(strInitialsKey(QStringLiteral("  ab  "), 0), QStringLiteral("ab"));
    EXPECT_EQ(strInitialsKey(QString(), 0), QString());
    EXPECT_EQ(strInitialsKey(QStringLiteral("abc def"), 1), QString()); // empty pattern
    // A pattern of one position serves a single word, but two words make the key empty and set ok
    // to false. The second call starts with ok false, so it also proves that success writes the
    // flag.
    g_strIdxFields[1] = QStringLiteral("2");
    bool ok = true;
    EXPECT_EQ(strInitialsKey(QStringLiteral("abc def"), 1, &ok), QString());
    EXPECT_FALSE(ok);
    EXPECT_EQ(strInitialsKey(QStringLiteral("abc"), 1, &ok), QStringLiteral("ab"));
    EXPECT_TRUE(ok);
}

// The check digit is dropped and the 978 prefix is toggled, added to a ten-digit number and
// removed from a thirteen-digit one, with hyphens kept where the input has them. A 977 number
// loses its prefix and its last three digits, leaving seven. Input of no known length gives an
// empty stem.
TEST(MarcText, IsbnStem)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        { "7-5013-0184-2", "978-7-5013-0184-" },
        { "978-7-5013-0184-5", "7-5013-0184-" },
        { "7501301842", "978750130184" },
        { "9787501301845", "750130184" },
        { "9771005180001", "1005180" },
        { "12345", "" },
        { "", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strIsbnStem(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// A year counts from 1000 to 2050, both ends included. The first of two years wins, as in
// 2001-2005, unless a later one stands in brackets, as in 2003[2004].
TEST(MarcText, ExtractYear)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        { "c1998", "1998" },
        { "[1999?]", "1999" },
        { "2001-2005", "2001" },
        { "19--", "" },
        { "0999", "" },
        { "2051", "" },
        { "2050", "2050" },
        { "  1000 ", "1000" },
        { "n.d.", "" },
        { "1981年", "1981" },
        { "2003[2004]", "2004" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strExtractYear(QString::fromUtf8(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(MarcText, SetMarcHeader)
{
    // In these 008 texts the place code is at positions 15 to 17 and the language at 35 to 37,
    // counted from 0, so the blanks are significant.
    const QString f008us = QStringLiteral("840112s1962    pau      b    00010 eng  ");
    const QString f008cc = QStringLiteral("840112s1962    cc       b    00010 chi  ");
    const QString f008blank = QStringLiteral("840112s1962             b    00010      ");
    const auto f008at = [](const char *place) {
        return QStringLiteral("840112s1962    ") + QLatin1String(place)
            + QStringLiteral("      b    00010 fre  ");
    };
    const struct
    {
        const char *name;
        const char *type;
        FieldList fields;
        const char *lang;
        const char *country;
    } cases[] = {
        { "CN MARC", "C", { { "101", "0 " + D + "aeng" }, { "102", "  " + D + "aUS" } }, "eng", "US" },
        { "CN MARC without 101 and 102", "C", { { "200", "1 " + D + "aT" } }, "chi", "CN" },
        { "CN MARC with a blank 101a", "C", { { "101", "0 " + D + "a   " } }, "chi", "CN" },
        { "US MARC three-letter place", "U", { { "008", f008us } }, "eng", "US" },
        { "US MARC two letters and a blank", "U", { { "008", f008cc } }, "chi", "CC" },
        { "US MARC place ending in c", "U", { { "008", f008at("onc") } }, "fre", "CA" },
        { "US MARC place ending in k", "U", { { "008", f008at("enk") } }, "fre", "UK" },
        { "US MARC place ending in a", "U", { { "008", f008at("vra") } }, "fre", "AU" },
        { "US MARC other three-letter place", "U", { { "008", f008at("ilb") } }, "fre", "IL" },
        { "US MARC one-letter place", "U", { { "008", f008at(" x ") } }, "fre", "X " },
        { "CN MARC codes cut to their width", "C",
            { { "101", "0 " + D + "achinese" }, { "102", "  " + D + "aCHN" } }, "chi", "CH" },
        { "US MARC blank codes", "U", { { "008", f008blank } }, "eng", "US" },
        { "US MARC without 008", "U", {}, "eng", "US" },
        { "CN authority", "c", {}, "chi", "CN" },
        { "US authority", "u", {}, "eng", "US" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MarcRecord rec = recordOf(c.fields, c.type);
        subSetMarcHeader(rec);
        EXPECT_EQ(rec.LangCode, c.lang);
        EXPECT_EQ(rec.CountryCode, c.country);
    }
    // A type that is neither CN nor US leaves the codes as they were, without filling in defaults.
    MarcRecord other = recordOf({}, "x");
    other.LangCode = "fre";
    subSetMarcHeader(other);
    EXPECT_EQ(other.LangCode, "fre");
}

TEST(MarcText, SplitAuthorNo)
{
    const struct
    {
        const char *in;
        const char *text;
        double num;
    } cases[] = {
        { "TP312/C123.4, 2", "TP312/C", 123 },
        { "TP312/45", "TP312/", 45 },
        { "TP312", "TP312", 0 },
        { "TP312/AB", "TP312/A", 0 },
        { "", "", 0 },
        { ", 2", "", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        // Stale values in both globals show that each call overwrites them, even for empty input.
        // In the first case the comma part and the fraction are dropped, which leaves 123.
        g_strAuthorText = QStringLiteral("stale");
        g_dblAuthorNum = 9;
        subSplitAuthorNoBy(QString::fromLatin1(c.in), QStringLiteral("/"));
        EXPECT_EQ(g_strAuthorText, QString::fromLatin1(c.text));
        EXPECT_EQ(g_dblAuthorNum, c.num);
    }
}

} // namespace
