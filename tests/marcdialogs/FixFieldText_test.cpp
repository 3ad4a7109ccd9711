/*
 * Checks the text helpers behind the fixed-field editors against definitions held in the global
 * table g_udtFixField. The fixture fills kind 0 with the CN layouts and kind 1 with the MARC 21
 * ones before its tests and clears both afterwards, so its lookups work only inside TEST_F. The
 * tests follow the path of a field: find its definition, measure it, cut the text into groups,
 * then split a group into position values. The plain TESTs at the end need no filled table and
 * cover entering a code, display lines and the material type a field opens at.
 */
#include "FixFieldDefs.h"
#include "marc/dialogs/FixFieldText.h"

#include <gtest/gtest.h>

namespace {

const QString kUs = QString(QChar(char16_t(31)));

// Writes the unprintable delimiter 31 as ^ so that test texts stay readable; "^a1^b2" gets two
// delimiters. A hex escape would not do in its place, because C++ would read the letter a or b
// after it as a further hex digit.
QString us(const char *text)
{
    return QString::fromUtf8(text).replace(u'^', QChar(char16_t(31)));
}

class FixFieldTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The same character code as kUs; the group heads expected in the CN cases begin with it.
        fixdefs::fillCN(31);
        fixdefs::fillUS();
    }
    // The definitions are global, so what one test filled would otherwise still be there for the
    // next.
    void TearDown() override
    {
        fixdefs::clearKind(0);
        fixdefs::clearKind(1);
    }
    // The tag must be one that SetUp filled in: a miss gives -1, which is no valid index here. The
    // result refers to the global table and is not a copy.
    static const FixFieldDef &cn(const char *tag)
    {
        return g_udtFixField[0][LIB_FindFixField(0, QString::fromLatin1(tag))];
    }
    static const FixFieldDef &usDef(const char *tag)
    {
        return g_udtFixField[1][LIB_FindFixField(1, QString::fromLatin1(tag))];
    }
};

TEST_F(FixFieldTextTest, DefinitionsAreFoundByTheirTagInTheirKindOnly)
{
    struct Case
    {
        int kind;
        const char *tag;
        int index;
    };
    // The same tag can exist in one kind and not in the other: "008" is index 1 in kind 1 but -1
    // in kind 0. A kind without definitions, a negative kind and an empty tag also give -1.
    for (const Case &k : { Case { 0, "HDR", 0 }, Case { 0, "100", 1 }, Case { 0, "191", 2 },
             Case { 1, "008", 1 }, Case { 1, "007", 2 }, Case { 0, "008", -1 }, Case { 1, "100", -1 },
             Case { 2, "100", -1 }, Case { 4, "HDR", -1 }, Case { -1, "HDR", -1 }, Case { 0, "", -1 } })
        EXPECT_EQ(LIB_FindFixField(k.kind, QString::fromLatin1(k.tag)), k.index) << k.kind << " " << k.tag;
}

TEST_F(FixFieldTextTest, LengthsOfTheRealLayouts)
{
    EXPECT_EQ(LIB_FixGroupLength(cn("HDR"), 0), 24);
    EXPECT_EQ(LIB_FixGroupLength(cn("100"), 0), 36);
    EXPECT_EQ(LIB_FixGroupLength(usDef("HDR"), 0), 24);
    for (int g = 0; g < 7; ++g)
        EXPECT_EQ(LIB_FixGroupLength(usDef("008"), g), 40) << g;
    EXPECT_EQ(LIB_FixGroupCount(usDef("007")), 12);
    EXPECT_EQ(LIB_FixGroupLength(usDef("007"), 10), 9);
    // out of range reads as nothing
    EXPECT_EQ(LIB_FixGroupLength(cn("100"), 1), 0);
    // Field 100 has twelve positions, 0 to 11, so 12 is the first one past the end.
    EXPECT_EQ(LIB_FixPosLen(cn("100"), 0, 12), 0);
    EXPECT_EQ(LIB_FixPosName(cn("100"), 0, -1), QString());
    EXPECT_EQ(LIB_FixPosCodes(cn("100"), 3, 0).Count, 0);
}

TEST_F(FixFieldTextTest, CNTextIsCutIntoGroupsByTheDefinedLengthsAlone)
{
    struct Case
    {
        const char *what;
        const char *tag;
        QString text;
        QStringList groups;
    };
    // Exactly 36 characters, the length of the group without its two-character head.
    const QString serial100 = QStringLiteral("20050101a2005    km y0chiy0110    ea");
    // Each group skips two characters for its head, takes its defined length and gets the proper
    // head written back, whatever stood there. Field 191 has two groups of three: in "^aAB12^bXYZ"
    // the first takes AB1, the second skips "2^" and takes bXY, giving "^bbXY". A delimiter in the
    // text therefore never moves a group's start.
    for (const Case &k : {
             Case { "leader exact", "HDR", QStringLiteral("00000nas  2200000   450 "),
                 { QStringLiteral("00000nas  2200000   450 ") } },
             Case { "leader short", "HDR", QStringLiteral("00000nas"),
                 { QStringLiteral("00000nas").leftJustified(24) } },
             Case { "leader long", "HDR", QStringLiteral("00000nas  2200000   450 XYZ"),
                 { QStringLiteral("00000nas  2200000   450 ") } },
             Case { "100 whole", "100", kUs + u'a' + serial100, { kUs + u'a' + serial100 } },
             Case { "100 head not a delimiter", "100", QStringLiteral("xx") + serial100,
                 { kUs + u'a' + serial100 } },
             Case { "100 short", "100", kUs + QStringLiteral("a2005"),
                 { kUs + u'a' + QStringLiteral("2005").leftJustified(36) } },
             Case { "100 long", "100", kUs + u'a' + serial100 + QStringLiteral("zz"),
                 { kUs + u'a' + serial100 } },
             Case { "100 empty", "100", QString(), { kUs + u'a' + QString(36, u' ') } },
             Case { "two groups", "191", us("^aAB1^bXYZ"), { us("^aAB1"), us("^bXYZ") } },
             Case { "first group missing: the next takes from where the first ended", "191", us("^bXYZ"),
                 { us("^aXYZ"), us("^b   ") } },
             Case { "first group too long", "191", us("^aAB12^bXYZ"), { us("^aAB1"), us("^bbXY") } },
         })
        EXPECT_EQ(LIB_CutCNFixText(cn(k.tag), k.text, QString::fromLatin1(k.tag) == u"HDR"), k.groups)
            << k.what;
}

TEST_F(FixFieldTextTest, USTextIsTheWholeTextForEveryMaterialType)
{
    // The types are alternative readings of one text, so each starts at its first character and is
    // cut or padded to its own length: from these 14 characters type 1 keeps 8, type 6 gets blanks
    // up to 23 and type 8 keeps 2.
    const QStringList types = LIB_CutUSFixText(usDef("007"), QStringLiteral("cr#una---uuuuu"));
    ASSERT_EQ(types.size(), 12);
    EXPECT_EQ(types[0], QStringLiteral("cr#una---uuuuu"));
    EXPECT_EQ(types[1], QStringLiteral("cr#una--"));
    EXPECT_EQ(types[6], QStringLiteral("cr#una---uuuuu").leftJustified(23));
    EXPECT_EQ(types[8], QStringLiteral("cr"));
    const QStringList empty = LIB_CutUSFixText(usDef("008"), QString());
    // Stops here on a wrong count; an empty list would pass the loop below without checking
    // anything.
    ASSERT_EQ(empty.size(), 7);
    for (const QString &t : empty)
        EXPECT_EQ(t, QString(40, u' '));
}

TEST_F(FixFieldTextTest, GroupsSplitIntoPositionValuesOfTheirLengths)
{
    struct Case
    {
        const char *what;
        const char *tag;
        int kind, group;
        const char *rest;
        QStringList values;
    };
    // Text that is too short still yields every position at full width: "2005010" has 7
    // characters, so the first position of 8 gets one blank and the other eleven are all blank.
    for (const Case &k : {
             Case { "CN 100 of a serial", "100", 0, 0, "20050101a2005    km y0chiy0110    ea",
                 { "20050101", "a", "2005", "    ", "km ", "y", "0", "chi", "y", "0110", "    ", "ea" } },
             Case { "short: blanks for what is missing", "100", 0, 0, "2005010",
                 { "2005010 ", " ", "    ", "    ", "   ", " ", " ", "   ", " ", "    ", "    ", "  " } },
             Case { "MARC 21 leader", "HDR", 1, 0, "01234cas a2200277 a 4500",
                 { "01234", "c", "a", "s", " ", "a", "2", "2", "00277", " ", "a", " ", "4500" } },
             Case { "008 of a serial", "008", 1, 3, "850101c19759999cc mr p       0   a0chi d",
                 { "850101", "c", "1975", "9999", "cc ", "m", "r", " ", "p", " ", " ", " ", "   ", " ", "0",
                     "   ", "a", "0", "chi", " ", "d" } },
         }) {
        const int index = LIB_FindFixField(k.kind, QString::fromLatin1(k.tag));
        ASSERT_GE(index, 0) << k.what;
        const FixFieldDef &def = g_udtFixField[k.kind][index];
        const QStringList values = LIB_SplitFixPositions(def, k.group, QString::fromUtf8(k.rest));
        EXPECT_EQ(values, k.values) << k.what;
        // Joined again, the values must equal the text fitted to the group length, so the split
        // neither drops nor repeats a character.
        EXPECT_EQ(values.join(QString()),
            LIB_FitFixText(QString::fromUtf8(k.rest), LIB_FixGroupLength(def, k.group)))
            << k.what;
    }
}

TEST(FixFieldCodes, ACodeComesInAtTheRightUnlessItFillsThePosition)
{
    struct Case
    {
        const char *value, *code;
        int maxLength;
        const char *result;
    };
    // A code shorter than the position is appended and the last maxLength characters are kept: "km
    // " and "u" make "km u", cut to "m u". A code that fills the position replaces the value and
    // keeps its first characters, so "wxyz" gives "wxy". An empty code changes nothing.
    for (const Case &k :
        { Case { "ab  ", "c", 4, "b  c" }, Case { "abc", "x", 3, "bcx" }, Case { "abc", "xyz", 3, "xyz" },
            Case { "abc", "wxyz", 3, "wxy" }, Case { "abc", "", 3, "abc" }, Case { "ab", "c", 3, "abc" },
            Case { "", "#", 1, "#" }, Case { "a", "b", 1, "b" }, Case { "km ", "u", 3, "m u" } })
        EXPECT_EQ(LIB_ApplyFixCode(QString::fromUtf8(k.value), QString::fromUtf8(k.code), k.maxLength),
            QString::fromUtf8(k.result))
            << k.value << " + " << k.code;
}

TEST(FixFieldCodes, ListLinesAndDelimiters)
{
    const FixCodeList list = fixdefs::codeList("a #");
    EXPECT_EQ(LIB_FixCodeLine(list, 1), QStringLiteral("#  代码 #"));
    // 36 is the character "$", which replaces each delimiter; with 31 the text stays as it is.
    EXPECT_EQ(LIB_FixDisplayDelimiters(us("^a1^b2"), 36), QStringLiteral("$a1$b2"));
    EXPECT_EQ(LIB_FixDisplayDelimiters(us("^a1"), 31), us("^a1"));
}

TEST(FixFieldMaterialTypes, Field008OpensAtTheTypeOfTheRecordTypeAndLevel)
{
    struct Case
    {
        const char *recType;
        int type;
    };
    // The level counts only after "a", where "s" and "b" give 3, and the text must match whole:
    // "asx" falls back to 0. After "m" it is ignored, so "ms" is 1 like "m". Case matters, and
    // unknown or empty types give 0.
    for (const Case &k : { Case { "as", 3 }, Case { "ab", 3 }, Case { "am", 0 }, Case { "ai", 0 },
             Case { "asx", 0 }, Case { "ta", 0 }, Case { "m", 1 }, Case { "ms", 1 }, Case { "c", 2 },
             Case { "d", 2 }, Case { "i", 2 }, Case { "j", 2 }, Case { "g", 4 }, Case { "k", 4 },
             Case { "o", 4 }, Case { "r", 4 }, Case { "p", 5 }, Case { "e", 6 }, Case { "f", 6 },
             Case { "", 0 }, Case { "z", 0 }, Case { "As", 0 }, Case { "s", 0 } })
        EXPECT_EQ(LIB_US008MaterialType(QString::fromLatin1(k.recType)), k.type) << k.recType;
}

TEST(FixFieldMaterialTypes, Field007OpensAtItsCategoryOfMaterial)
{
    struct Case
    {
        const char *text;
        int type;
    };
    // Only the first character decides, without trimming or folding case: " v" and "V" both miss
    // the "v" of type 10 and get 8, the type for whatever is not recognised, empty text included.
    for (const Case &k : { Case { "cr#una", 0 }, Case { "aj", 1 }, Case { "d", 2 }, Case { "g", 3 },
             Case { "he", 4 }, Case { "k", 5 }, Case { "m", 6 }, Case { "sd", 7 }, Case { "ta", 8 },
             Case { "zu", 9 }, Case { "vf", 10 }, Case { "qu", 11 }, Case { "f", 8 }, Case { "o", 8 },
             Case { "r", 8 }, Case { "", 8 }, Case { "V", 8 }, Case { " v", 8 } })
        EXPECT_EQ(LIB_US007MaterialType(QString::fromLatin1(k.text)), k.type) << k.text;
}

} // namespace
