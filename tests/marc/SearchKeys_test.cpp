/*
 * Pins down how a text becomes a search key: the width of a character in columns, the cut at a
 * width, the removal of stopwords, the capitals, and finally strCataSearchKey, whose expected keys
 * show these rules combined for a given path and group. The stopword lists, the key width and the
 * search paths are process-wide variables, so a test sets what it needs before it calls. The
 * TitleSearchKeys fixture saves and restores them, while the stopword test leaves its lists empty.
 * Most checks are tables of named cases whose failures do not stop the loop.
 */
#include "foundation/LibDb.h"
#include "foundation/QKBaseData.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcRecord.h"
#include "marc/SearchKeys.h"
#include "platform/Codec.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The result counts the UTF-16 units that fit into the width, less any blanks at the end of the
// cut. In "中文" at width 3 the first character fills columns 1 and 2 and the second would reach 4,
// so the cut is at 1. A text narrower than the width gives its length plus one, which tells it
// apart from a text that fills the width exactly: "abc" gives 4 at width 5 but 3 at width 3.
TEST(CharPosByWidth, GivesTheCutPosition)
{
    // 59 letters and a Chinese character that takes columns 60 and 61: width 60 must stop at
    // position 59, width 61 reaches 60.
    const QString sixtyColumnsThenChinese = QString(59, u'a') + QStringLiteral("中文");
    const struct
    {
        const char *name;
        QString text;
        int width;
        int expected;
    } cases[] = {
        { "seven letters cut at five", QStringLiteral("abcdefg"), 5, 5 },
        { "narrower text gives length plus one", QStringLiteral("abc"), 5, 4 },
        { "exactly as wide is not narrower", QStringLiteral("abc"), 3, 3 },
        { "width zero", QStringLiteral("abc"), 0, 0 },
        { "negative width", QStringLiteral("abc"), -3, 0 },
        { "empty text", QString(), 5, 1 },
        { "second Chinese character would pass", QStringLiteral("中文"), 3, 1 },
        { "two Chinese characters fill four", QStringLiteral("中文"), 4, 2 },
        { "Chinese character wider than the width", QStringLiteral("中文"), 1, 0 },
        { "Chinese after a letter passes", QStringLiteral("a中"), 2, 1 },
        { "blanks moved out of the cut", QStringLiteral("abc  def"), 5, 3 },
        { "blank before a passing Chinese character", QStringLiteral("ab 中"), 4, 2 },
        { "only blanks fit", QStringLiteral("     abc"), 3, 0 },
        { "full-width letters are two columns", QStringLiteral("ＡＢ"), 2, 1 },
        { "euro sign is one column", QStringLiteral("€€€"), 2, 2 },
        { "characters GBK lacks are one column", QStringLiteral("กขค"), 2, 2 },
        { "key width 60 leaves the passing character out", sixtyColumnsThenChinese, 60, 59 },
        { "key width 61 takes it", sixtyColumnsThenChinese, 61, 60 },
        { "Chinese text exactly as wide", QString(1000, QChar(0x4E66)), 2000, 1000 },
        { "Chinese text one column narrower", QString(1000, QChar(0x4E66)), 2001, 1001 },
        { "long Chinese text cut inside", QString(1500, QChar(0x9FA5)) + "x", 2001, 1000 },
        { "last ideograph GBK holds is two columns", QString(3, QChar(0x9FA5)), 4, 2 },
        { "ideograph past that range is one column", QString(3, QChar(0x9FA6)), 2, 2 },
        { "combining acute is one column", QStringLiteral("e\u0301e\u0301"), 3, 3 },
        { "a surrogate pair is two columns", QStringLiteral("\U0001F600ab"), 3, 3 },
        { "ideographic full stop is two columns", QStringLiteral("\u3002\u3002"), 3, 1 },
        { "blanks then Chinese at the cut", QString(1998, u'x') + "  " + QChar(0x4E66), 2001, 1998 },
        { "a lone blank wider than nothing", QStringLiteral(" "), 1, 0 },
    };
    // Blanks are dropped after the cut is found. With 1998 letters, two blanks and a Chinese
    // character at width 2001, the character would reach column 2002, so 2000 units fit, and
    // without the two blanks 1998 remain.
    for (const auto &c : cases)
        EXPECT_EQ(intCharPosByWidth(c.text, c.width), c.expected) << c.name;
}

// A unit that GBK writes in two bytes is two columns wide; whatever else the encoder answers
// counts as one, so a character GBK lacks still takes up room.
TEST(CharDisplayWidth, CountsGbkBytes)
{
    // Every unit against the encoder's own table, the ranges taken without it included.
    for (int u = 0; u < 0x10000; ++u) {
        // The counter is an int because a char16_t would wrap to 0 after 0xFFFF and the loop would
        // not end.
        const int bytes = codec::gbkUnitLength(char16_t(u));
        // Fatal on purpose: a wrong range would otherwise report thousands of units one by one.
        ASSERT_EQ(marcdata::gbkUnitsOf(char16_t(u)), bytes) << std::hex << u;
        ASSERT_EQ(charDisplayWidth(QChar(char16_t(u))), bytes == 2 ? 2 : 1) << std::hex << u;
    }
    // Fixed widths that do not depend on the encoder, in case the table and the function under
    // test err alike.
    EXPECT_EQ(charDisplayWidth(u'a'), 1);
    EXPECT_EQ(charDisplayWidth(u' '), 1);
    EXPECT_EQ(charDisplayWidth(QChar(0x4E2D)), 2); // 中
    EXPECT_EQ(charDisplayWidth(QChar(0x3002)), 2); // 。
    EXPECT_EQ(charDisplayWidth(QChar(0x0E01)), 1); // Thai, not in GBK
}

// The cases fix the order of the steps: listed characters are deleted, the text is parted at
// blanks, stopwords are dropped and the rest joined by one blank, and last the phrases are
// removed. "The history. of art" first loses its full stop, then "The" and "of", and ends as
// "history art". Blanks that a phrase leaves at an end stay, because no trimming follows.
TEST(RemoveStopword, NormalisesTheKey)
{
    const QString words = QStringLiteral("THE,OF,A");
    // A word is compared in capitals with the list as written, so a list holding "the" drops
    // nothing. The match is against whole entries between commas: with THE,OF,A the word "of,a" is
    // found as two entries in a row and dropped, but "the,a" stays because OF stands between them.
    const struct
    {
        const char *name;
        // The four lists in the order g_strStopword holds them. Words and phrases are separated by
        // commas; chars1 and chars2 are plain strings of characters to delete. Deletion goes by
        // UTF-16 unit, so listing only 0xD83D takes one half of an emoji and leaves the other.
        QString words, phrases, chars1, chars2;
        QString text;
        QString expected;
    } cases[] = {
        { "full stop deleted, words dropped, case kept", words, {}, QStringLiteral("."), {},
            QStringLiteral("The history. of art"), QStringLiteral("history art") },
        { "empty text", words, {}, {}, {}, QString(), QString() },
        { "blanks only", words, {}, {}, {}, QStringLiteral("   "), QString() },
        { "only stopwords", words, {}, {}, {}, QStringLiteral("The Of A"), QString() },
        { "stopword inside a longer word kept", words, {}, {}, {}, QStringLiteral("Theory of Office"),
            QStringLiteral("Theory Office") },
        { "list compared as written", QStringLiteral("the"), {}, {}, {}, QStringLiteral("the art"),
            QStringLiteral("the art") },
        { "runs of blanks joined by one", {}, {}, {}, {}, QStringLiteral("  Art   of    war  "),
            QStringLiteral("Art of war") },
        { "both character lists apply", {}, {}, QStringLiteral(".,"), QStringLiteral("。："),
            QStringLiteral("a.b,c。d：e"), QStringLiteral("abcde") },
        { "trimmed after deletion", {}, {}, QStringLiteral("."), {}, QStringLiteral(". art ."),
            QStringLiteral("art") },
        { "deleted character leaves words apart", words, {}, QStringLiteral("-"), {},
            QStringLiteral("The - history"), QStringLiteral("history") },
        { "both phrases removed, second first in the text", {}, QStringLiteral("北京,大学"), {}, {},
            QStringLiteral("大学北京图书"), QStringLiteral("图书") },
        { "phrase removed twice", {}, QStringLiteral("图书馆"), {}, {}, QStringLiteral("图书馆学与图书馆"),
            QStringLiteral("学与") },
        { "phrases trimmed, empty ones ignored", {}, QStringLiteral(" 北京 ,, "), {}, {},
            QStringLiteral("北京图书"), QStringLiteral("图书") },
        { "search goes on at the point of removal", {}, QStringLiteral("ab"), {}, {}, QStringLiteral("aabb"),
            QStringLiteral("ab") },
        { "not trimmed after phrase removal", {}, QStringLiteral("北京"), {}, {}, QStringLiteral("图书 北京"),
            QStringLiteral("图书 ") },
        { "phrases compared with case", {}, QStringLiteral("Art"), {}, {}, QStringLiteral("ART and Art"),
            QStringLiteral("ART and ") },
        { "words dropped before phrases are removed", QStringLiteral("X"), QStringLiteral("a X b"), {}, {},
            QStringLiteral("a X b c"), QStringLiteral("a b c") },
        { "a word holding a comma matches entries in a row", QStringLiteral("THE,OF,A"), {}, {}, {},
            QStringLiteral("x of,a y the,a"), QStringLiteral("x y the,a") },
        { "an empty entry drops no word", QStringLiteral("THE,,OF"), {}, {}, {}, QStringLiteral("the art of"),
            QStringLiteral("art") },
        { "stopwords at both ends and inside", words, {}, {}, {}, QStringLiteral("of the art of a"),
            QStringLiteral("art") },
        { "Chinese between stopwords, full-width stop deleted", words, {}, {}, QStringLiteral("。"),
            QStringLiteral("The 中国。期刊 of"), QStringLiteral("中国期刊") },
        { "another script's small letters compared in capitals", QStringLiteral("ΚΑΙ"), {}, {}, {},
            QStringLiteral("ιστορία και τέχνη"), QStringLiteral("ιστορία τέχνη") },
        { "a letter whose capital is two letters", QStringLiteral("STRASSE"), {}, {}, {},
            QStringLiteral("Die straße"), QStringLiteral("Die") },
        { "full-width letters compared in capitals", QStringLiteral("ＴＨＥ"), {}, {}, {},
            QStringLiteral("ｔｈｅ art"), QStringLiteral("art") },
        { "combining mark kept in the word", QStringLiteral("CAFE\u0301"), {}, {}, {},
            QStringLiteral("cafe\u0301 noir cafe"), QStringLiteral("noir cafe") },
        { "only the blank parts words", words, {}, {}, {}, QStringLiteral("the\tart of"),
            QStringLiteral("the\tart") },
        { "a character outside the basic plane deleted whole", {}, {}, QStringLiteral("😀"), {},
            QStringLiteral("a😀b"), QStringLiteral("ab") },
        { "one half of a surrogate pair deleted alone", {}, {}, QString(QChar(0xD83D)), {},
            QStringLiteral("a😀b"), QStringLiteral("a") + QChar(0xDE00) + u'b' },
        { "nothing left after deletion", words, {}, QStringLiteral("."), QStringLiteral("。"),
            QStringLiteral(" . 。 "), QString() },
        { "a phrase formed by removing another is removed", {}, QStringLiteral("bc,ad"), {}, {},
            QStringLiteral("abcd x"), QStringLiteral(" x") },
        { "text without a phrase's first character", {}, QStringLiteral("关于,浅谈"), {}, {},
            QStringLiteral("于谈 期刊"), QStringLiteral("于谈 期刊") },
        { "phrase at both ends", {}, QStringLiteral("关于"), {}, {}, QStringLiteral("关于期刊关于"),
            QStringLiteral("期刊") },
        { "a phrase left by a removal is not removed again", {}, QStringLiteral("图书"), {}, {},
            QStringLiteral("图图书书"), QStringLiteral("图书") },
        { "shipped lists", QStringLiteral("A,AN,THE,AND,OR,OF"), QStringLiteral("关于,浅谈"),
            QStringLiteral(".,:;!?()"), QStringLiteral("。，、《》"),
            QStringLiteral("浅谈《中国期刊》的编目, and the history (of) Art."),
            QStringLiteral("中国期刊的编目 history Art") },
    };
    // Phrases are removed one after the other in list order, each search going on where the last
    // removal took place. With "bc,ad" the text "abcd x" becomes "ad x" and then " x". With "图书"
    // alone, "图图书书" loses its middle and keeps the "图书" this leaves, since the search has already
    // passed its first character.
    for (const auto &c : cases) {
        // All four lists are replaced together, so nothing of the case before stays in force.
        g_strStopword = { c.words, c.phrases, c.chars1, c.chars2 };
        EXPECT_EQ(strRemoveStopword(c.text), c.expected) << c.name;
    }
    // A long key, many words of it listed.
    g_strStopword = { words, {}, QStringLiteral("."), {} };
    // Builds 600 words, of which the 400 that are "The" or "of" must go, along with 200 full
    // stops.
    QString text, expected;
    for (int i = 0; i < 200; ++i) {
        text += QStringLiteral("The word%1. of ").arg(i);
        // The blank goes before each word but the first, as the key has none at its ends.
        expected += (i ? QStringLiteral(" word") : QStringLiteral("word")) + QString::number(i);
    }
    EXPECT_EQ(strRemoveStopword(text), expected);

    // Every character of the basic plane is compared in the capitals QString gives it.
    QStringList capitals;
    // A comma separates entries and a blank parts words, so neither can be a stopword. Surrogate
    // halves, 0xD800 to 0xDFFF, fall between the two loops because alone they are no characters.
    for (char16_t u = 1; u < 0xD800; ++u)
        if (u != u' ' && u != u',')
            capitals << QString(QChar(u)).toUpper();
    // Ends when the char16_t wraps from 0xFFFF to 0, so 0xFFFF itself is still listed.
    for (char16_t u = 0xE000; u != 0; ++u)
        capitals << QString(QChar(u)).toUpper();
    g_strStopword = { capitals.join(u','), {}, {}, {} };
    // Counts the characters that were not dropped; the loop gives up at five so that a broken
    // comparison does not flood the output.
    int kept = 0;
    for (char16_t u = 1; u != 0 && kept < 5; ++u) {
        if (u == u' ' || u == u',' || (u >= 0xD800 && u < 0xE000))
            continue;
        const QString word(1, QChar(u));
        // Each character is a word of its own whose capitals are in the list, so the key must come
        // out empty. For "ß" the list holds "SS", and the word has to be turned into the same two
        // letters to match.
        if (!strRemoveStopword(word).isEmpty()) {
            ++kept;
            ADD_FAILURE() << "U+" << QString::number(u, 16).toStdString() << " not dropped";
        }
    }
    // The lists are global and this test does not restore them; left filled, they would drop
    // nearly every one-letter word in tests that run later.
    g_strStopword = {};
}

// strKeyCapitals must give exactly what QString::toUpper gives, also where the capitals are longer
// than the text: "Straße" has six letters and "STRASSE" seven.
TEST(KeyCapitals, AsQStringGivesThem)
{
    int wrong = 0;
    // A 32-bit counter can reach the limit 0x10000, which a char16_t cannot. Surrogate halves are
    // included here, and the loop stops after five differences.
    for (char32_t u = 1; u < 0x10000 && wrong < 5; ++u) {
        const QString one(1, QChar(char16_t(u)));
        if (strKeyCapitals(one) != one.toUpper()) {
            ++wrong;
            ADD_FAILURE() << "U+" << QString::number(u, 16).toStdString();
        }
    }
    // Whole texts cover what single units cannot: Chinese mixed with letters, a letter made of two
    // surrogates that must be read as a pair, and a high half followed by "a" instead of its low
    // half.
    const QString texts[] = {
        QString(),
        QStringLiteral("ISSN 1000-0135"),
        QStringLiteral("中国期刊"),
        QStringLiteral("中国 journal"),
        QStringLiteral("ＡＢｃ"),
        QStringLiteral("Straße"),
        QStringLiteral("ŉ ǆ ﬁ"),
        QStringLiteral("Журнал"),
        QStringLiteral("cafe\u0301"),
        QString::fromUtf8("\xF0\x90\x90\xA8"), // a small letter outside the basic plane
        QString(QChar(0xD801)) + u'a',
    };
    for (const QString &t : texts)
        EXPECT_EQ(strKeyCapitals(t), t.toUpper()) << t.toStdString();
}

// The title searches' paths: 刊名 (a group with stopwords), ISSN, 征订号; the shelf label after them.
class TitleSearchKeys : public ::testing::Test
{
protected:
    // Each setting is saved before it is overwritten. The whole path array is saved, although only
    // three slots are filled here, because a test below also writes slot 10.
    void SetUp() override
    {
        std::copy(std::begin(g_udtChkSearchPath), std::end(g_udtChkSearchPath), std::begin(m_paths));
        m_pathCount = g_intChkSearchPathCnt;
        m_width = g_intIdxKeyWidth;
        m_stopwords = g_strStopword;
        m_groups = g_udtIdxPara0[0];
        g_udtChkSearchPath[0] = { QStringLiteral("02"), QStringLiteral("刊名"), 0 };
        g_udtChkSearchPath[1] = { QStringLiteral("05"), QStringLiteral("ISSN"), 0 };
        g_udtChkSearchPath[2] = { QStringLiteral("99"), QStringLiteral("征订号"), 0 };
        g_intChkSearchPathCnt = 3;
        g_strStopword = { QStringLiteral("THE,OF"), {}, {}, {} };
        // The last number of a group tells whether stopwords are removed from its keys: group 02
        // does so, group 05 keeps them.
        g_udtIdxPara0[0] = { { QStringLiteral("02"), QStringLiteral("200a"), QStringLiteral("题名"), 1 },
            { QStringLiteral("05"), QStringLiteral("011a"), QStringLiteral("ISSN"), 0 } };
    }
    // Runs even when an assertion has ended the test body early, so the changed paths, width and
    // lists do not reach other tests.
    void TearDown() override
    {
        std::copy(std::begin(m_paths), std::end(m_paths), std::begin(g_udtChkSearchPath));
        g_intChkSearchPathCnt = m_pathCount;
        g_intIdxKeyWidth = m_width;
        g_strStopword = m_stopwords;
        g_udtIdxPara0[0] = m_groups;
    }

private:
    // Needs at least as many slots as g_udtChkSearchPath, since the copy in SetUp runs over that
    // whole array without checking the length of this one.
    SearchPathItem m_paths[11];
    int m_pathCount = 0;
    int m_width = 0;
    std::array<QString, 4> m_stopwords;
    QVector<IdxGroup> m_groups;
};

// On the ISSN path a barcode becomes an ISSN: 9771005180008 loses its prefix 977, the next seven
// digits 1005180 are kept, and the check digit is worked out anew. Weighted 8 down to 2 they add
// up to 8+25+4+24 = 61, which leaves 6 when divided by 11, and 11-6 gives the 5 of 1005-1805.
TEST_F(TitleSearchKeys, TheKeyOfATextFollowsItsPathAndGroup)
{
    // Path and group are passed separately and decide different things. The group decides about
    // stopwords, so 02 drops them even on path 4. The position decides whether blanks are
    // squeezed, which ends after path 3. Positions 3 to 5 lie past the three configured paths and
    // still give a key.
    const struct
    {
        int pos;
        const char *group;
        const char *text;
        int width;
        const char *key;
        const char *what;
    } cases[] = {
        { 1, "05", "9771005180008", 60, "1005-1805", "a scanned barcode on the ISSN path" },
        { 1, "05", "977100518000805", 60, "1005-1805", "its add-on is no part of the key" },
        { 0, "02", "9771005180008", 60, "9771005180008", "no barcode is read on another path" },
        { 0, "02", "The history of  art", 60, "HISTORY ART", "stopwords of a group that uses them" },
        { 4, "02", "the art", 60, "ART", "stopwords on a later path" },
        { 0, "05", "The history", 60, "THE HISTORY", "a group without stopwords keeps them" },
        { 0, "02", "The of", 60, "", "nothing left but stopwords" },
        { 2, "05", "   ", 60, "", "blanks only" },
        { 0, "05", "  中国  期刊  ", 60, "中国期刊",
            "blanks squeezed, and dropped beside Chinese, on paths 0 to 3" },
        { 3, "05", "a  b ", 60, "A B", "path 3 is the last to normalise" },
        { 4, "05", "a  b ", 60, "A  B ", "later paths keep their blanks" },
        { 3, "05", "中文期刊abc", 6, "中文期", "cut at the key width, a Chinese character counting two" },
        { 5, "05", "abcdefgh", 6, "ABCDEF", "later paths are cut too" },
    };
    for (const auto &c : cases) {
        // The width is a global that strCataSearchKey reads, so it is set before each call. At
        // width 6 "中文期刊abc" keeps three characters of two columns each, while "abcdefgh" keeps six
        // letters.
        g_intIdxKeyWidth = c.width;
        EXPECT_EQ(strCataSearchKey(QString::fromUtf8(c.text), c.pos, QString::fromLatin1(c.group)),
            QString::fromUtf8(c.key))
            << c.what;
    }
}

// A way is an index into the configured paths. With three of them 0 to 2 give a code, while -1 and
// 3, the shelf label that follows the last path, give an empty one.
TEST_F(TitleSearchKeys, AWaysCodeIsItsConfiguredGroupAndNoneForTheShelfLabel)
{
    const struct
    {
        int way;
        const char *code;
    } cases[] = { { -1, "" }, { 0, "02" }, { 1, "05" }, { 2, "99" }, { 3, "" } };
    for (const auto &c : cases)
        EXPECT_EQ(strChkWayCode(c.way), QString::fromLatin1(c.code)) << c.way;
    // Fills the last slot and raises the count to eleven, so that way 11 is again the one just
    // after the configured paths but would now lie outside the array. TearDown restores both the
    // slot and the count.
    g_udtChkSearchPath[10] = { QStringLiteral("03"), QStringLiteral("责任者"), 0 };
    g_intChkSearchPathCnt = 11;
    EXPECT_EQ(strChkWayCode(10), "03");
    EXPECT_EQ(strChkWayCode(11), "") << "no path slot is read past the eleven";
}

} // namespace
