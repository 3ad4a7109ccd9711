// The text rules of the worksheet that need no grid.

#include "marc/worksheet/WorksheetText.h"

#include <gtest/gtest.h>

namespace {

// Checks string functions against tables of input and expected result: finding and setting a
// subfield, the date stamps, the info line, language and country, and the control tags. The
// subfield functions take the delimiter as an argument, so the tables can use a plain '$'. Finding
// also takes a position by reference, which counts from 1 and is moved past the value found, so
// that a caller can go on to the next occurrence.
struct FindCase
{
    const char *text; // '$' is the delimiter
    char code;
    int pos;
    const char *value;
    int posAfter;
};

class SubfieldFind : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(SubfieldFind, GivesTheValueAndMovesThePosition)
{
    const FindCase &c = GetParam();
    // A copy, because the call moves the position while the case itself is const.
    int pos = c.pos;
    EXPECT_EQ(strFindSubfieldInText(QString::fromUtf8(c.text), u'$', QLatin1Char(c.code), pos),
        QString::fromUtf8(c.value));
    EXPECT_EQ(pos, c.posAfter);
}

// In "$a读者$f主办" the first value fills positions 3 and 4, so the position moves to the delimiter at
// 5; the last value ends at 8 and gives 9. An empty result has two meanings, told apart by the
// position: "$a$b2" moves it from 1 to 3, a missing code leaves it alone.
INSTANTIATE_TEST_SUITE_P(Worksheet, SubfieldFind,
    ::testing::Values(FindCase { "$a读者$f主办", 'a', 1, "读者", 5 }, // ends at the next delimiter
        FindCase { "$a读者$f主办", 'f', 1, "主办", 9 }, // the last runs to the end: length + 1
        FindCase { "$a读者$f主办", 'f', 5, "主办", 9 }, // from a position at a delimiter
        FindCase { "$a1$a2$a3", 'a', 4, "2", 7 }, // the second occurrence
        FindCase { "$a1$a2", 'a', 7, "", 7 }, // nothing left: position unchanged
        FindCase { "$a1$b2", 'c', 1, "", 1 }, // no such code
        FindCase { "$a$b2", 'a', 1, "", 3 }, // an empty value still moves the position
        FindCase { "a$b", 'b', 0, "", 4 }, // position 0 counts as 1
        FindCase { "", 'a', 1, "", 1 }));

struct SetCase
{
    const char *text;
    char code;
    const char *value;
    const char *result;
};

class SubfieldSet : public ::testing::TestWithParam<SetCase>
{
};

TEST_P(SubfieldSet, ReplacesTheFirstOccurrenceOrAppends)
{
    const SetCase &c = GetParam();
    // There is no position here: the search starts at the front, and the text around the replaced
    // value is kept as it is.
    EXPECT_EQ(strSetSubfieldInText(
                  QString::fromUtf8(c.text), u'$', QLatin1Char(c.code), QString::fromUtf8(c.value)),
        QString::fromUtf8(c.result));
}

INSTANTIATE_TEST_SUITE_P(Worksheet, SubfieldSet,
    ::testing::Values(SetCase { "$a老$b乙", 'a', "新", "$a新$b乙" },
        SetCase { "$a老$b乙", 'b', "丙", "$a老$b丙" }, // the last subfield
        SetCase { "$a1$a2", 'a', "X", "$aX$a2" }, // later occurrences stay
        SetCase { "$a1", 'c', "3", "$a1$c3" }, // appended
        SetCase { "", 'a', "v", "$av" },
        SetCase { "$a1$b2", 'a', "x$zy", "$ax$zy$b2" }, // delimiters in the value become subfields
        SetCase { "$a$b2", 'a', "v", "$av$b2" })); // an empty old value

TEST(WorksheetStamps, DateEnteredAndThe005StampComeFromTheServerTime)
{
    // The server time has no blank between date and time: ten characters of date, then eight of
    // time.
    EXPECT_EQ(strEnteredOnFile(QStringLiteral("2026-03-0908:07:06")), "20260309");
    EXPECT_EQ(str005Stamp(QStringLiteral("2026-03-0908:07:06")), "20260309080700.0");
    // The seconds are dropped and not rounded, so the last second of a year stays in that year.
    EXPECT_EQ(str005Stamp(QStringLiteral("1999-12-3123:59:59")), "19991231235900.0");
    EXPECT_EQ(str005Stamp(QStringLiteral("2026-03-0908:07:06")).size(), 16);
}

TEST(WorksheetInfoLine, OrderAndCatalogueForms)
{
    MarcRecord rec;
    rec.MarcType = "C";
    rec.DocType = "11";
    rec.UseFlag = "3";
    rec.CataDate = "2026-01-02";
    rec.CataOper = "07";
    // The order form uses full-width colons and no inner blanks, the catalogue form plain colons
    // and blanks inside the brackets. Both pad the worker number to four characters.
    EXPECT_EQ(strWorksheetInfoLine(rec, true),
        QStringLiteral("[MARC 类型：CN] [文献类型：11] [状态：已编] [版本：2026-01-02] [工号：07  ]"));
    EXPECT_EQ(strWorksheetInfoLine(rec, false),
        QStringLiteral("[ MARC 类型:CN ] [ 文献类型:11 ] [ 状态:已编 ] [ 版本:2026-01-02 ] [ 工号:07   ]"));
    // An unknown type or flag leaves its value empty, but the label stays in the line.
    rec.MarcType = "X";
    rec.UseFlag = "9";
    EXPECT_TRUE(
        strWorksheetInfoLine(rec, true).startsWith(QStringLiteral("[MARC 类型：] [文献类型：11] [状态：]")));
}

struct LangCase
{
    char type;
    const char *a101, *a102, *f008;
    bool known;
    const char *lang, *country;
};

class LangCountry : public ::testing::TestWithParam<LangCase>
{
};

TEST_P(LangCountry, ByMarcType)
{
    const LangCase &c = GetParam();
    // Values that no known type gives, so the "X" case can show that both arguments are left
    // untouched.
    QString lang = QStringLiteral("old"), country = QStringLiteral("OL");
    EXPECT_EQ(blnLangCountryOf(QLatin1Char(c.type), QString::fromLatin1(c.a101), QString::fromLatin1(c.a102),
                  QString::fromLatin1(c.f008), lang, country),
        c.known);
    EXPECT_EQ(lang, QString::fromLatin1(c.lang));
    EXPECT_EQ(country, QString::fromLatin1(c.country));
}

// 008 positions 15-17 the place, 35-37 the language
#define F008(place, lang) "860506s1985    " place "                 " lang " d"

// Type "C" takes the first three letters of "engfre" and the first two of "USx". Types "c" and "u"
// give fixed pairs whatever 101 and 102 say. "860506s1985    nyu" is 18 characters long: it
// reaches the place at 15 to 17 but not the language at 35.
INSTANTIATE_TEST_SUITE_P(Worksheet, LangCountry,
    ::testing::Values(LangCase { 'C', "engfre", "USx", "", true, "eng", "US" },
        LangCase { 'C', "", "", "", true, "chi", "CN" }, // defaults for blanks
        LangCase { 'C', "   ", " ", "", true, "chi", "CN" },
        LangCase { 'U', "", "", F008("nyu", "eng"), true, "eng", "US" },
        LangCase { 'U', "", "", F008("onc", "fre"), true, "fre", "CA" },
        LangCase { 'U', "", "", F008("enk", "eng"), true, "eng", "UK" },
        LangCase { 'U', "", "", F008("fr ", "fre"), true, "fre", "FR" },
        LangCase { 'U', "", "", F008("gw ", "ger"), true, "ger", "GW" },
        LangCase { 'U', "", "", "860506s1985    nyu", true, "", "US" }, // too short for a language
        LangCase { 'U', "", "", "860506s1985", true, "", "" }, // too short for a place: no default
        LangCase { 'c', "eng", "US", "", true, "chi", "CN" },
        LangCase { 'u', "chi", "CN", "", true, "eng", "US" },
        LangCase { 'X', "eng", "US", "", false, "old", "OL" }));

#undef F008

TEST(WorksheetTags, ControlTagsSortBefore009)
{
    // The tags are compared as text: an empty tag and a blank sort before "0", so "0 9" comes
    // before "009".
    for (const char *tag : { "001", "003", "005", "008", "", "   ", "0 9" })
        EXPECT_TRUE(blnIsWorksheetControlTag(QString::fromLatin1(tag))) << tag;
    // "009" itself is already outside, and "00A" follows it because letters sort after digits.
    for (const char *tag : { "009", "00A", "010", "100", "HDR", "a00" })
        EXPECT_FALSE(blnIsWorksheetControlTag(QString::fromLatin1(tag))) << tag;
}

} // namespace
