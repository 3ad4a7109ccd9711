/*
 * Checks the helpers for serials: barcode to ISSN, issue number from the add-on, Roman numerals,
 * issues per year, subscription numbers, joined conditions, cut captions and new identifiers.
 * Nearly all tests run a table of inputs against expected results, and input that does not fit a
 * helper's form mostly comes back unchanged, empty or as a neutral number. The Roman numeral tests
 * also read the global run error, which they clear first.
 */
#include "foundation/SerialHelpers.h"

#include "foundation/ErrorState.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// The issn field holds the expected result, which is the scan itself where the text is no serial
// barcode.
struct BarcodeCase
{
    const char *scan;
    const char *issn;
    const char *what;
};

TEST(SerialBarcode, ScansBecomeIssnsAndOtherTextPassesThrough)
{
    // The seven digits after 977 are the ISSN body, weighted 8 down to 2. For 1234567 the sum is
    // 8+14+18+20+20+18+14 = 112, the remainder by 11 is 2, and 11 - 2 gives the check digit 9. The
    // code's own last three digits are not used. Add-ons of two or five digits are appended, with
    // at most one blank before them; a body containing a letter comes back without check digit.
    const BarcodeCase cases[] = {
        { "9771234567003", "12345679", "977 barcode, check digit computed (sum 112)" },
        { "977123456700305", "1234567905", "two-digit add-on appended" },
        { "9770028083009", "00280836", "real serial, sum 82" },
        { "9772434561006", "2434561X", "check character X (sum 122, remainder 1)" },
        { "9770000006005", "0000006X", "sum 12: X" },
        { "9772049363002", "20493630", "sum 121 = 11 x 11: check 0" },
        { "9771234567999", "12345679", "EAN check digit and price digits not read" },
        { "977123456700300012", "1234567900012", "five-digit add-on appended" },
        { "9771234567003 00012", "1234567900012", "blank between code and five-digit add-on dropped" },
        { "977123456700305 ", "977123456700305 ", "trailing blank: no serial barcode" },
        { "977123456700305", "1234567905", "two-digit add-on" },
        { "9771234567003 05", "1234567905", "blank between code and two-digit add-on dropped" },
        { "977243456100612345", "2434561X12345", "five-digit add-on, check character X" },
        { "977204936300254321", "2049363054321", "five-digit add-on, check character 0" },
        { "978123456789712345", "978123456789712345", "book EAN with a five-digit add-on unchanged" },
        { "97812345678 9712345", "97812345678 9712345", "non-977 text with a blank unchanged" },
        { "97712345670030512", "97712345670030512", "three-digit add-on: no serial barcode" },
        { "9771234567003  00012", "9771234567003  00012", "two blanks: not a scanner's form" },
        { "97712345670031", "97712345670031", "14 characters" },
        { "977123456700", "977123456700", "12 digits" },
        { "9781234567897", "9781234567897", "book EAN 978" },
        { "1234-5679", "1234-5679", "ISSN typed with its hyphen" },
        { "9771234A67003", "1234A67", "letter in the ISSN body: body alone" },
        { "977ABCDEFGHIJ", "ABCDEFG", "letters only" },
        { "", "", "empty" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strBarcodeToIssn(QString::fromUtf8(c.scan)), QString::fromUtf8(c.issn)) << c.what;
}

TEST(SerialBarcode, AScanSearchesForTheIssnAsRecordsWriteIt)
{
    // Unlike strBarcodeToIssn, the search text gets a hyphen and loses the add-on. For 1005180 the
    // sum is 61, the remainder 6 and the check digit 5, giving 1005-1805. Text that is not a scan
    // is left as typed, even eight plain digits.
    const BarcodeCase cases[] = {
        { "9771005180008", "1005-1805", "a scanned barcode, hyphen added" },
        { "977100518000805", "1005-1805", "the issue add-on is no part of the ISSN" },
        { "977100518000800005", "1005-1805", "nor is a five-digit add-on" },
        { "9771005180008 00005", "1005-1805", "nor one sent after a blank" },
        { "9772434561006", "2434-561X", "check character X" },
        { "1005-1805", "1005-1805", "an ISSN typed with its hyphen" },
        { "10051805", "10051805", "typed without it: searched as typed" },
        { "9771234A67003", "1234A67", "a damaged body stays as the reader gives it" },
        { "读者", "读者", "a title" },
        { "", "", "empty" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_IssnSearchText(QString::fromUtf8(c.scan)), QString::fromUtf8(c.issn)) << c.what;
}

TEST(SerialBarcode, TheAddOnOfEitherLengthIsTheIssueNumber)
{
    // The add-on is read as a number, so 00012 gives 12. Zero stands for no issue number, and that
    // includes a damaged body followed by a good add-on.
    const struct
    {
        const char *scan;
        int issue;
        const char *what;
    } cases[] = {
        { "9771005180008", 0, "no add-on" },
        { "977100518000805", 5, "two-digit add-on" },
        { "977100518000812", 12, "two-digit add-on above 9" },
        { "977100518000800012", 12, "five-digit add-on" },
        { "9771005180008 00123", 123, "five-digit add-on after a blank" },
        { "9771005180008 07", 7, "two-digit add-on after a blank" },
        { "978100518000805", 0, "not a serial barcode" },
        { "9771234A6700305", 0, "damaged body: no issue read" },
        { "97710051800080A", 0, "letter in the add-on" },
        { "1005-180505", 0, "typed ISSN with digits" },
        { "", 0, "empty" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(intBarcodeIssueNo(QString::fromUtf8(c.scan)), c.issue) << c.what;
}

TEST(SerialBarcode, CheckCharacterCoversEveryRemainder)
{
    // Sum 16+0+24+45+12+18+6 = 121 is a multiple of 11, and the check character is 0 rather than
    // 11.
    EXPECT_EQ(LIB_IssnCheckChar("2049363"), "0"); // remainder 0
    // Sum 6 x 2 = 12 leaves 1, and 11 - 1 = 10 has to fit in one character, hence X.
    EXPECT_EQ(LIB_IssnCheckChar("0000006"), "X"); // remainder 1
    EXPECT_EQ(LIB_IssnCheckChar("0000005"), "1"); // remainder 10
    EXPECT_EQ(LIB_IssnCheckChar("1234567"), "9");
    // The body must have exactly seven digits; six give an empty result.
    EXPECT_EQ(LIB_IssnCheckChar("123456"), "");
    EXPECT_EQ(LIB_IssnCheckChar("12345６7"), ""); // full-width digit is no digit
}

TEST(RomanNumerals, NumbersInTheLibrarysForm)
{
    const QString one = QStringLiteral("\u2160"), two = QStringLiteral("\u2161"),
                  three = QStringLiteral("\u2162");
    const struct
    {
        int n;
        QString roman;
    } cases[] = {
        { 0, "" },
        { 1, one },
        { 2, two },
        { 3, three },
        { 4, "IV" },
        { 7, "V" + two },
        { 8, "V" + three },
        { 9, "IX" },
        { 10, "X" },
        { 11, "X" + one },
        { 14, "XIV" },
        { 19, "XIX" },
        { 20, "XX" },
        { 40, "XL" },
        { 45, "XLV" },
        { 48, "XLV" + three },
        { 49, one + "L" },
        { 60, "LX" },
        { 80, "LXXX" },
        { 90, "XC" },
        { 99, one + "C" },
        { 400, "CD" },
        { 499, one + "D" },
        { 800, "DCCC" },
        { 999, one + "M" },
        { 1049, "MXLIX" },
        { 1994, "MCMXCIV" },
        { 2024, "MMXXIV" },
        { 4000, "MMMM" },
        { 10000, QString(10, u'M') },
        { 20000, "" },
        { 30000, "" },
        { 25000, QString(5, u'M') },
    };
    // Cleared once before the loop, so the check after it covers all the numbers together.
    LIB_ClearRunError();
    for (const auto &c : cases)
        EXPECT_EQ(strToRoman(c.n), c.roman) << c.n;
    EXPECT_EQ(g_lngRunErrNo, 0) << "no number of 0 and above is a failure";
}

TEST(RomanNumerals, NegativeNumberGivesTheEmptyTextAndARunError)
{
    for (const int n : { -1, -4, -32768 }) {
        // Cleared for each number, so the 9 must come from this very call and not from the one
        // before.
        LIB_ClearRunError();
        EXPECT_EQ(strToRoman(n), QString()) << n;
        EXPECT_EQ(g_lngRunErrNo, 9) << n;
    }
    LIB_ClearRunError();
    EXPECT_EQ(strToRoman(4), "IV") << "a later call is not affected";
    EXPECT_EQ(g_lngRunErrNo, 0);
}

TEST(IssueCount, EveryFrequencyName)
{
    // 2024 is the leap year and 2023 the common one, and only the daily and every-other-day names
    // differ between them: 366 / 2 = 183, while 365 / 2 is cut to 182. Names that are not matched
    // count as one issue a year.
    const struct
    {
        const char *name;
        double leap, common;
    } cases[] = {
        { "日刊", 366, 365 },
        { "半周刊", 104, 104 },
        { "周刊", 52, 52 },
        { "双周刊", 26, 26 },
        { "半月刊", 24, 24 },
        { "月刊", 12, 12 },
        { "双月刊", 6, 6 },
        { "季刊", 4, 4 },
        { "每年三次", 3, 3 },
        { "半年刊", 2, 2 },
        { "年刊", 1, 1 },
        { "双年刊", 0.5, 0.5 },
        { "三年刊", 0.67, 0.67 },
        { "双日刊", 183, 182 },
        { "旬刊", 36, 36 },
        { "不详", 1, 1 },
        { "不定期", 1, 1 },
        { "其它", 1, 1 },
        { "月刊 ", 1, 1 }, // names compare exactly
        { "weekly", 1, 1 },
        { "", 1, 1 },
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(LIB_IssuesPerYear(QString::fromUtf8(c.name), 2024), c.leap) << c.name;
        EXPECT_DOUBLE_EQ(LIB_IssuesPerYear(QString::fromUtf8(c.name), 2023), c.common) << c.name;
    }
}

TEST(SubscriptionNumber, NormalFormAndTextsLeftAlone)
{
    // Both sides of the first dash are padded with zeros to four characters, but only where they
    // are numbers: BJ keeps its form, and so does the 1-3 after the first dash of 2-1-3. With
    // nothing before the dash, or more than four characters, the whole text stays as it is.
    const struct
    {
        const char *in, *out;
    } cases[] = {
        { "2-123", "0002-0123" },
        { "82-456", "0082-0456" },
        { "1234-5", "1234-0005" },
        { "12345-6", "12345-6" }, // dash at position 6
        { "123456-7", "123456-7" }, // dash at position 7
        { "-12", "-12" },
        { "BJ-12", "BJ-0012" },
        { "2-1-3", "0002-1-3" },
        { "abc", "abc" },
        { "", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strFormatYearNo(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(JoinAndCut, ConditionsAndCaptions)
{
    // Empty items bring no operator. The operator gets a blank on each side besides its own, so "
    // OR " ends up with two.
    EXPECT_EQ(strJoinItems({ "A", "", "C", "" }, " OR "), "A  OR  C");
    EXPECT_EQ(strJoinItems({ " ", "", "" }, " OR "), "");
    // The middle item keeps its blanks, whereas the last one is trimmed.
    EXPECT_EQ(strJoinItems({ "a ", " b ", " c " }, "AND"), "a  AND  b  AND c");
    EXPECT_EQ(strJoinItems({}, "AND"), "");
    // Only the last full-width group is cut; ASCII parentheses do not count.
    EXPECT_EQ(strCutParenthesis(QStringLiteral("订单（3）（12）")), QStringLiteral("订单（3）"));
    EXPECT_EQ(strCutParenthesis(QStringLiteral("订单(3)")), QStringLiteral("订单(3)"));
    EXPECT_EQ(strCutParenthesis(QString()), QString());
}

TEST(Guid, ThirtyTwoUpperHexDigitsAndUnique)
{
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString g = strNewGUID();
        ASSERT_EQ(g.size(), 32) << g.toStdString();
        for (const QChar ch : g)
            ASSERT_TRUE((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F')) << g.toStdString();
        seen.insert(g);
    }
    // A set keeps one copy of equal texts, so a single repeat would make it smaller than 2000.
    EXPECT_EQ(seen.size(), 2000);
}

} // namespace
