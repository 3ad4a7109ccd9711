// Placing class numbers into template rows: the range syntax case by case, the first accepting
// range deciding, ranges of rows not in use and of other schemes; the dialog's check of a range
// text; the custom template built from typed rows; the main class of a class number.

#include "StatTestData.h"

#include "statistics/StatSortData.h"

#include <gtest/gtest.h>

namespace {

using stattest::table;

// Tests the placing of class numbers on tables built in memory, with no window opened.
// intGetTemplateRow reads two globals: g_varStatTypeDetl lists the rows in use by code and name,
// g_varStatClsComp the ranges by row code, scheme and range text. It returns the row's position in
// the first table, counted from 1, or -1. The fixture saves and restores both, and g_varClsScheme,
// so that tests can overwrite them; LIB_LoadCustomTemplate fills the two tables from typed rows.
class TemplateRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedDetl = g_varStatTypeDetl;
        savedComp = g_varStatClsComp;
        savedSchemes = g_varClsScheme;
    }
    void TearDown() override
    {
        g_varStatTypeDetl = savedDetl;
        g_varStatClsComp = savedComp;
        g_varClsScheme = savedSchemes;
    }
    // One template row "01" in use with one range of scheme "1".
    static void oneRange(const QString &range)
    {
        g_varStatTypeDetl = table({ { "01", "行一" } }, 2);
        g_varStatClsComp = table({ { "01", "1", range } }, 3);
    }
    DbResult savedDetl, savedComp, savedSchemes;
};

TEST_F(TemplateRows, EachRangeTextAcceptsItsClassNumbers)
{
    // The upper bound takes in longer numbers that begin with it: A95 passes "A1~A9", while A
    // falls short of A1. A single entry ignores case (a12 under "A"), a "~" range does not (a15).
    // "T_" wants a digit other than 0 after the T, but the small "t_" is plain text. "~B" is open
    // below, whereas "A~" only takes numbers starting with those two characters. An empty entry,
    // alone or between commas, takes any number that is not empty. Blanks belong to the entry, and
    // the full-width comma does not separate.
    const struct
    {
        const char *range;
        const char *classNo;
        bool accepted;
    } cases[] = {
        { "A1~A9", "A15", true },
        { "A1~A9", "A95", true },
        { "A1~A9", "A9X", true },
        { "A1~A9", "A", false },
        { "A1~A9", "B1", false },
        { "A1~A9", "a15", false },
        { "A,C~D", "A12", true },
        { "A,C~D", "a12", true },
        { "A,C~D", "C5", true },
        { "A,C~D", "CZ", true },
        { "A,C~D", "D9", true },
        { "A,C~D", "E1", false },
        { "A,C~D", "B2", false },
        { "T_", "T3", true },
        { "T_", "T91", true },
        { "T_", "T", false },
        { "T_", "T0", false },
        { "T_", "TP3", false },
        { "t_", "t_1", true },
        { "t_", "T3", false },
        { "~B", "B9", true },
        { "~B", "A", true },
        { "~B", "9", true },
        { "~B", "C1", false },
        { "A~", "A~1", true },
        { "A~", "A1", false },
        { "", "Q1", true },
        { "", "", false },
        { "A,,B", "Z9", true },
        { "A, C", "C1", false },
        { "A, C", " C1", true },
        { "A，C", "C1", false },
    };
    for (const auto &c : cases) {
        oneRange(QString::fromUtf8(c.range));
        EXPECT_EQ(intGetTemplateRow(QStringLiteral("1"), QString::fromUtf8(c.classNo)), c.accepted ? 1 : -1)
            << c.range << " with " << c.classNo;
    }
}

TEST_F(TemplateRows, TheFirstAcceptingRangeDecidesEvenForARowNotInUse)
{
    // rows 01 and 03 in use; 02 (not loaded) has the first range that takes B-numbers
    g_varStatTypeDetl = table({ { "01", "甲" }, { "03", "丙" } }, 2);
    // Ranges are tried in table order within the asked scheme. B5 of scheme 1 stops at row 02,
    // which is not in use, and gives -1 although "A~C" further on would take it. C5 gives 2, the
    // position of row 03 in g_varStatTypeDetl, not its code.
    g_varStatClsComp
        = table({ { "01", "1", "A" }, { "02", "1", "B" }, { "03", "1", "A~C" }, { "03", "2", "B" } }, 3);
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("1"), QStringLiteral("A5")), 1); // overlap: first range wins
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("1"), QStringLiteral("B5")), -1); // row 02 not in use
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("1"), QStringLiteral("C5")), 2);
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("2"), QStringLiteral("B5")), 2); // the other scheme's range
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("2"), QStringLiteral("A5")), -1);
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("3"), QStringLiteral("A5")), -1);
    g_varStatTypeDetl = DbResult {};
    g_varStatClsComp = DbResult {};
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("1"), QStringLiteral("A5")), -1);
}

TEST_F(TemplateRows, TheDialogRefusesMalformedRangeTexts)
{
    // The dialog's check is stricter than the placing: "~A", "A~" and "A,,B" are refused here,
    // though intGetTemplateRow gives texts of these forms a meaning.
    const struct
    {
        const char *text;
        bool valid;
    } cases[] = { { "A1~A9", true }, { "A,C~D", true }, { "T_", true }, { "A", true }, { "~A", false },
        { "A~", false }, { "A~B~C", false }, { "A,", false }, { ",A", false }, { "A,,B", false },
        { "A,~B", false } };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_RangeTextValid(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST_F(TemplateRows, TypedRowsOfOneNameMakeOneTemplateRow)
{
    g_varClsScheme = table({ { "1", "中图法", "690" }, { "2", "科图法", "692" } }, 3);
    // Four typed rows become three template rows but keep four ranges, because both X rows share
    // code "01". Codes follow the first appearance of a name, and the scheme name is looked up in
    // g_varClsScheme, so "中图法" becomes "1".
    LIB_LoadCustomTemplate({ { QStringLiteral("X"), QStringLiteral("中图法"), QStringLiteral("A") },
        { QStringLiteral("Y"), QStringLiteral("科图法"), QStringLiteral("B") },
        { QStringLiteral("X"), QStringLiteral("中图法"), QStringLiteral("C") },
        { QStringLiteral("Z"), QString(), QStringLiteral("D") } });
    EXPECT_TRUE(g_strStatType.isEmpty());
    ASSERT_EQ(g_varStatTypeDetl.rowCount, 3);
    EXPECT_EQ(g_varStatTypeDetl.text(0, 0), QStringLiteral("01"));
    EXPECT_EQ(g_varStatTypeDetl.text(1, 0), QStringLiteral("X"));
    EXPECT_EQ(g_varStatTypeDetl.text(0, 1), QStringLiteral("02"));
    EXPECT_EQ(g_varStatTypeDetl.text(1, 1), QStringLiteral("Y"));
    EXPECT_EQ(g_varStatClsComp.rowCount, 4);
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("1"), QStringLiteral("C3")), 1); // the second X row's range
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("2"), QStringLiteral("B3")), 2);
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("1"), QStringLiteral("D3")), -1); // row without a scheme
    EXPECT_EQ(intGetTemplateRow(QString(), QStringLiteral("D3")), -1);
    const QList<TemplateRowText> texts = LIB_TemplateRowTexts();
    ASSERT_EQ(texts.size(), 3);
    // The ranges of one row are joined by ";" in typed order, unlike the "," that separates
    // entries inside one range text.
    EXPECT_EQ(texts[0].ranges, QStringLiteral("A;C"));
    EXPECT_EQ(texts[1].ranges, QStringLiteral("B"));

    // An empty list clears the template loaded just before, so no row of it can still take a
    // number.
    LIB_LoadCustomTemplate({});
    EXPECT_EQ(g_varStatTypeDetl.rowCount, 0);
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("1"), QStringLiteral("A1")), -1);
}

TEST(StatMainClass, MainClassesOfClassNumbers)
{
    // A class number starting with a letter gives that letter alone (TP311 gives T); one starting
    // with digits gives the whole number before the dot (27.1 gives 27, not 2). An empty one gets
    // the label for unassigned numbers.
    const struct
    {
        const char *kindNo;
        const char *mainClass;
    } cases[] = { { "TP311", "T" }, { "27.1", "27" }, { "5", "5" }, { "", "未分配分类号" }, { "A", "A" },
        { "O1", "O" } };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_MainClassOf(QString::fromUtf8(c.kindNo)), QString::fromUtf8(c.mainClass)) << c.kindNo;
}

} // namespace
