/*
 * Checks the text conversions that carry Chinese and accented characters into SQL literals, out of
 * byte dumps, through byte-counted substrings and into URLs. Most tests run a table of inputs and
 * expected results through one function and print the case on failure. A local WideMode object
 * selects wide or narrow mode for the tests whose result depends on it. The folding tests also
 * share two globals, the table g_udtDiacritic and the flag g_blnFoldChanged. The flag describes
 * the latest fold call, so it has to be read before the next one.
 */
#include "MarcTestRecords.h"

#include "marc/DiacriticTable.h"
#include "marc/WideText.h"

#include <gtest/gtest.h>

using namespace marctest;

namespace {

TEST(WideText, UnistrEscapes)
{
    // The escape works on UTF-16 code units, four upper-case hex digits for each, with plain ASCII
    // escaped too. U+1F600 lies beyond the 16-bit range and so comes out as its two surrogates,
    // D83D and DE00.
    const struct
    {
        QString text;
        const char *escaped;
    } cases[] = {
        { QString(), "" },
        { QStringLiteral("A"), "\\0041" },
        { QStringLiteral("中"), "\\4E2D" },
        { QStringLiteral("ab'"), "\\0061\\0062\\0027" },
        { QString::fromUcs4(U"\U0001F600"), "\\D83D\\DE00" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strToUnistr(c.text), QString::fromLatin1(c.escaped)) << c.escaped;
}

TEST(WideText, SqlNTextByMode)
{
    {
        // The inner block ends the life of the wide guard before the narrow one is built, so the
        // two do not overlap.
        WideMode wide(true);
        EXPECT_EQ(strSqlNText(QStringLiteral("ab'")), QStringLiteral("unistr('\\0061\\0062\\0027')"));
        EXPECT_EQ(strSqlNText(QString()), QStringLiteral("unistr('')"));
    }
    WideMode narrow(false);
    EXPECT_EQ(strSqlNText(QStringLiteral("ab'")), LIB_SqlStr(QStringLiteral("ab'")));
    EXPECT_EQ(strSqlNText(QString()), LIB_SqlStr(QString()));
}

TEST(WideText, DecodeDump)
{
    // Bytes are hexadecimal without leading zeros and pair up high byte first: 4e,2d gives U+4E2D
    // and 0,41 gives U+0041. A last byte without a partner is taken as a high byte, so 4e becomes
    // U+4E00. Without the colon after the length the result is empty.
    const struct
    {
        const char *dump;
        QString text;
    } cases[] = {
        { "Typ=1 Len=4: 4e,2d,0,41", QStringLiteral("中A") },
        { "NULL", QString() },
        { "", QString() },
        { "Typ=1 Len=4 4e,2d", QString() },
        { "Typ=1 Len=2: 0,41", QStringLiteral("A") },
        { "Typ=1 Len=3: 0,41,4e", QStringLiteral("A") + QChar(0x4E00) },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strDecodeDump(QString::fromLatin1(c.dump)), c.text) << c.dump;
}

TEST(WideText, MidByBytes)
{
    const QString t = QStringLiteral("中a国"); // GBK bytes 2, 1, 2
    // Start counts bytes from 1, so 中 holds bytes 1 and 2, a byte 3, and 国 bytes 4 and 5. A start
    // of 2 falls inside 中 and drops it, while start 3 with length 2 ends inside 国 and keeps it
    // whole. A negative length runs to the end.
    const struct
    {
        const char *name;
        QString text;
        qint64 start;
        int length;
        QString result;
    } cases[] = {
        { "single byte between", t, 3, 1, QStringLiteral("a") },
        { "whole first character and a", t, 1, 3, QStringLiteral("中a") },
        { "start cuts a character", t, 2, -1, QStringLiteral("a国") },
        { "negative length from 1", t, 1, -1, t },
        { "end cuts a character, which is kept", t, 3, 2, QStringLiteral("a国") },
        { "zero length", t, 1, 0, QString() },
        { "beyond the end", t, 9, 3, QString() },
        { "empty text", QString(), 1, 3, QString() },
        { "ascii", QStringLiteral("abcdef"), 2, 3, QStringLiteral("bcd") },
        { "unencodable counts one", QStringLiteral("\u00F1x中"), 2, 3, QStringLiteral("x中") },
        // Bytes D6 D0 | B9 FA: from byte 2 the trail D0 pairs with B9, leaving FA alone.
        { "start on a trail byte that pairs on", QStringLiteral("中国a"), 2, 3, QStringLiteral("国a") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strMidByBytes(c.text, c.start, c.length), c.result) << c.name;
}

TEST(WideText, FoldDiacriticsInWideMode)
{
    WideMode wide(true);
    // A variant may grow to two letters, as Æ does to AE, and ß gives capital SS even inside a
    // lower-case word. The neighbours U+00BF, U+20AB and U+20AD must stay as they are.
    const struct
    {
        QString text;
        QString folded;
        bool changed;
    } cases[] = {
        { QStringLiteral("\u00E9t\u00E9"), QStringLiteral("ete"), true },
        { QStringLiteral("\u00C9COLE"), QStringLiteral("ECOLE"), true },
        { QStringLiteral("\u00C6on"), QStringLiteral("AEon"), true },
        { QStringLiteral("\u00E6on"), QStringLiteral("aeon"), true },
        { QStringLiteral("Stra\u00DFe"), QStringLiteral("StraSSe"), true },
        { QStringLiteral("\u20AC5"), QStringLiteral("E5"), true },
        { QStringLiteral("\u00FF\u0178"), QStringLiteral("yY"), true },
        { QStringLiteral("\u0153uvre \u00D8"), QStringLiteral("oeuvre O"), true },
        { QStringLiteral("\u00FEorn"), QStringLiteral("porn"), true },
        { QStringLiteral("plain 中文"), QStringLiteral("plain 中文"), false },
        // The first and last variants, after text that holds none.
        { QStringLiteral("中文\u00BF\u00C0"), QStringLiteral("中文\u00BFA"), true },
        { QStringLiteral("\u20AB\u20AD\u20AC"), QStringLiteral("\u20AB\u20ADE"), true },
        { QStringLiteral("\u00BF\u20AD\u00D7"), QStringLiteral("\u00BF\u20AD\u00D7"), false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(strFoldDiacritics(c.text), c.folded) << c.folded.toStdString();
        EXPECT_EQ(g_blnFoldChanged, c.changed) << c.folded.toStdString();
    }
    // A changed table folds by what it holds now, and again once filled anew.
    g_udtDiacritic[8].Variants = QStringLiteral("\u00C7\u0106");
    // The slot lists capitals only, yet ć folds to c, so the lower-case forms follow from the
    // capitals.
    EXPECT_EQ(strFoldDiacritics(QStringLiteral("\u0106\u0107a")), QStringLiteral("Cca"));
    EXPECT_TRUE(g_blnFoldChanged);
    subFillDiacriticTable();
    // Refilling drops the added Ć, so the same text now comes back unchanged.
    EXPECT_EQ(strFoldDiacritics(QStringLiteral("\u0106\u0107a")), QStringLiteral("\u0106\u0107a"));
    EXPECT_FALSE(g_blnFoldChanged);
    // A text of the table changed where it stands, as well as one given a new length.
    g_udtDiacritic[8].Variants[0] = QChar(0x0106);
    // Ć has taken the place of Ç in the slot, so Ç is no longer folded.
    EXPECT_EQ(strFoldDiacritics(QStringLiteral("\u0106\u00C7")), QStringLiteral("C\u00C7"));
    g_udtDiacritic[8].Variants.append(QChar(0x010C));
    EXPECT_EQ(strFoldDiacritics(QStringLiteral("\u010Cx")), QStringLiteral("Cx"));
    g_udtDiacritic[8].Variants.clear();
    EXPECT_EQ(strFoldDiacritics(QStringLiteral("\u0106\u010C")), QStringLiteral("\u0106\u010C"));
    EXPECT_FALSE(g_blnFoldChanged);
    // The table is global, so its standard contents are put back for tests that run later.
    subFillDiacriticTable();
}

TEST(WideText, FoldDiacriticsInNarrowModeChangesNothing)
{
    WideMode narrow(false);
    // The flag starts as true to prove that a narrow-mode call clears it, and does not merely
    // leave it alone.
    g_blnFoldChanged = true;
    EXPECT_EQ(strFoldDiacritics(QStringLiteral("\u00E9t\u00E9")), QStringLiteral("\u00E9t\u00E9"));
    EXPECT_FALSE(g_blnFoldChanged);
}

TEST(WideText, DiacriticTableSlots)
{
    // Slot 0 has an empty base, and the filled slots checked here are 1, 4 and 14.
    EXPECT_TRUE(g_udtDiacritic[0].Base.isEmpty());
    EXPECT_EQ(g_udtDiacritic[1].Variants.size(), 6);
    EXPECT_EQ(g_udtDiacritic[4].Variants, QStringLiteral("\u00D2\u00D3\u00D4\u00D5\u00D6\u00D8"));
    EXPECT_EQ(g_udtDiacritic[14].Base, QStringLiteral("E"));
    EXPECT_EQ(g_udtDiacritic[14].Variants, QStringLiteral("\u20AC"));
}

TEST(WideText, UrlEncodeUtf8)
{
    // Letters are percent-encoded as well, byte by byte over the UTF-8 form: 中 takes three bytes,
    // and a blank becomes %20, not a plus sign.
    EXPECT_EQ(strUrlEncodeUtf8(QString()), QString());
    EXPECT_EQ(strUrlEncodeUtf8(QStringLiteral("A")), QStringLiteral("%41"));
    EXPECT_EQ(strUrlEncodeUtf8(QStringLiteral("中")), QStringLiteral("%E4%B8%AD"));
    EXPECT_EQ(strUrlEncodeUtf8(QStringLiteral("a b")), QStringLiteral("%61%20%62"));
}

} // namespace
