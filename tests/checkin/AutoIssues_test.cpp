// The year's issue count that fills the issues-per-volume of the automatic generation, and
// the codes it refuses.
#include "checkin/AutoIssues.h"

#include <gtest/gtest.h>

namespace {

TEST(AutoIssues, TheYearsIssueCountByFrequencyCode)
{
    // Code "b" counts twice code "c" in both years, 2 x 52 = 104 and 2 x 53 = 106. Code "n" is
    // half the days of the year rounded down: 365 / 2 = 182 and 366 / 2 = 183. Codes without a
    // yearly count give 0.
    const struct
    {
        const char *code;
        int year, count;
    } cases[] = {
        { "a", 2025, 365 },
        { "a", 2024, 366 },
        { "b", 2025, 104 },
        { "b", 2012, 106 },
        { "c", 2025, 52 },
        // a leap year that begins on a Sunday has 53 Mondays after 1 January
        { "c", 2012, 53 },
        { "d", 2025, 26 },
        { "e", 2025, 24 },
        { "f", 2025, 12 },
        { "F", 2025, 12 },
        { "g", 2025, 6 },
        { "h", 2025, 4 },
        { "i", 2025, 3 },
        { "j", 2025, 2 },
        { "k", 2025, 1 },
        { "l", 2025, 0 },
        { "m", 2025, 0 },
        { "n", 2025, 182 },
        { "n", 2024, 183 },
        { "o", 2025, 36 },
        { "", 2025, 0 },
        { "u", 2025, 0 },
        { "z", 2025, 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(intYearIssueCount(QString::fromLatin1(c.code), c.year), c.count) << c.code << " " << c.year;
}

TEST(AutoIssues, CodesAfterOAreNonStandardInEitherCase)
{
    for (const char *code : { "u", "y", "z", "p", "U", "Z" })
        EXPECT_TRUE(blnNonStandardFreq(QString::fromLatin1(code))) << code;
    // "o" is the last letter accepted and "p" the first refused. The empty code is not refused
    // here although its year count is 0.
    for (const char *code : { "a", "f", "o", "F", "O", "" })
        EXPECT_FALSE(blnNonStandardFreq(QString::fromLatin1(code))) << code;
}

TEST(AutoIssues, TheYearBecomesOneVolumeFromIssueOne)
{
    // The loaded values differ from the expected ones, so each check proves an overwrite: volume
    // 52 becomes 2025, issue 7 becomes 1.
    CheckParamsInput in;
    in.PublFreq = QStringLiteral("f");
    in.BegVol = QStringLiteral("52");
    in.BegIssue = QStringLiteral("7");
    in.FstReceDate = QStringLiteral("10");
    in.DaysOfAslack = QStringLiteral("30");
    subSetYearParams(in, 2025);
    EXPECT_EQ(in.BeginDate, QDate(2025, 1, 1));
    EXPECT_EQ(in.EndDate, QDate(2025, 12, 31));
    EXPECT_EQ(in.FstReceDate, "1");
    EXPECT_EQ(in.BegVol, "2025");
    EXPECT_EQ(in.BegIssue, "1");
    // QtyOfVol was not set above; 12 is the count for code "f" in 2025.
    EXPECT_EQ(in.QtyOfVol, "12");
    EXPECT_EQ(in.DaysOfAslack, "30") << "what was loaded stays";
}

} // namespace
