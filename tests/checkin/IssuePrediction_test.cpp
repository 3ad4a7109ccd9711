// The calendar of expected issues without a database: expected, claim and publication
// dates of both rules, the issue count of an order period and the printed numbering.
#include "checkin/IssuePrediction.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Text that does not fit yyyy-MM-dd parses to an invalid QDate rather than an error, so a typing
// slip in a table surfaces later as a failed comparison.
QDate predDay(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

QString predText(const std::optional<QDate> &d)
{
    return d ? d->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("<none>");
}

// Issue 0 falls on the first calendar mark on or after the start, and later issues step from mark
// to mark. The marks are the 1st of a month for f, the 1st and 16th for e, the 1st, 11th and 21st
// for o, Monday and Thursday for b, and Monday for c and d. Codes a and n count straight from the
// start. For example, c from Wednesday 2024-01-03 moves to Monday the 8th, and arrival day 2 makes
// it the 9th.
TEST(ExpectedDateRule, CalendarFrequenciesFallOnTheirMarksMovedByTheArrivalDays)
{
    const struct
    {
        // The start is the beginning of the period, not the first issue's date; the two agree only
        // where the start already lies on a mark and the arrival day adds nothing.
        const char *freq, *start;
        // Counted from 1, so arrivalDays - 1 days are added to the mark. With 31, the February
        // mark 2024-02-01 gains 30 days and becomes 2024-03-02, because the result is not held
        // within the month.
        int arrivalDays;
        std::vector<const char *> expected; // issue 0, 1, ...
        const char *what;
    } cases[] = {
        { "f", "2024-01-15", 1, { "2024-02-01", "2024-03-01" }, "monthly from mid-month: next 1st" },
        { "f", "2024-01-31", 1, { "2024-02-01", "2024-03-01" }, "monthly from the month's last day" },
        { "f", "2024-01-01", 31, { "2024-01-31", "2024-03-02" },
            "monthly, arrival day 31 runs past February" },
        { "F", "2024-01-15", 1, { "2024-02-01" }, "the code is compared in lower case" },
        { "e", "2024-01-01", 1, { "2024-01-01", "2024-01-16", "2024-02-01", "2024-02-16" },
            "twice a month from a 1st" },
        { "e", "2024-01-10", 1, { "2024-01-16", "2024-02-01", "2024-02-16" }, "twice a month from the 10th" },
        { "e", "2024-01-20", 1, { "2024-02-01", "2024-02-16", "2024-03-01" }, "twice a month from the 20th" },
        { "o", "2024-01-05", 1, { "2024-01-11", "2024-01-21", "2024-02-01", "2024-02-11" },
            "ten days from the 5th" },
        { "o", "2024-01-12", 1, { "2024-01-21", "2024-02-01", "2024-02-11", "2024-02-21" },
            "ten days from the 12th" },
        { "o", "2024-01-22", 1, { "2024-02-01", "2024-02-11", "2024-02-21", "2024-03-01" },
            "ten days from the 22nd" },
        { "o", "2024-01-11", 2, { "2024-01-12", "2024-01-22", "2024-02-02" }, "ten days, arrival day 2" },
        { "b", "2024-01-02", 1, { "2024-01-04", "2024-01-08", "2024-01-11", "2024-01-15" },
            "twice a week from Tuesday" },
        { "b", "2024-01-05", 1, { "2024-01-08", "2024-01-11", "2024-01-15" }, "twice a week from Friday" },
        { "b", "2024-01-01", 1, { "2024-01-01", "2024-01-04", "2024-01-08" }, "twice a week from Monday" },
        { "b", "2024-01-04", 1, { "2024-01-04", "2024-01-08", "2024-01-11" }, "twice a week from Thursday" },
        { "c", "2024-01-03", 2, { "2024-01-09", "2024-01-16" }, "weekly from Wednesday, arrival day 2" },
        { "d", "2024-01-03", 1, { "2024-01-08", "2024-01-22" }, "every two weeks from Wednesday" },
        { "a", "2024-02-28", 5, { "2024-02-28", "2024-02-29", "2024-03-01" },
            "daily ignores the arrival days" },
        { "n", "2024-02-27", 5, { "2024-02-27", "2024-02-29", "2024-03-02" },
            "every second day ignores them too" },
        { "h", "2024-01-01", 10, { "2024-01-10", "2024-04-10", "2024-07-10", "2024-10-10" },
            "quarterly, arrival day 10" },
        { "i", "2024-01-01", 1, { "2024-01-01", "2024-05-01", "2024-09-01" }, "three times a year" },
        { "g", "2024-11-05", 1, { "2024-12-01", "2025-02-01" }, "every two months across the year" },
        { "j", "2024-01-01", 1, { "2024-01-01", "2024-07-01" }, "twice a year" },
        { "k", "2024-03-01", 1, { "2024-03-01", "2025-03-01" }, "yearly" },
        { "l", "2024-01-01", 1, { "2024-01-01", "2026-01-01" }, "every two years" },
        { "m", "2024-01-01", 1, { "2024-01-01", "2027-01-01" }, "every three years" },
    };
    for (const auto &c : cases) {
        // The table's codes pass through here before they reach the date rule, which is what lets
        // the "F" row expect the same date as "f". The later tests that call the rule directly
        // hand it a lower-case character.
        const QChar code = chrFreqCode(QString::fromLatin1(c.freq));
        // Rows list different numbers of dates, so the vector's own size sets how many issues are
        // checked; a position in the list is the issue index passed to the rule.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(predText(dtmFreqExpectDate(code, int(i), predDay(c.start), c.arrivalDays)),
                QString::fromLatin1(c.expected[i]))
                << c.what << ", issue " << i;
    }
}

TEST(ExpectedDateRule, MonthlyIssueElevenOfAMidJanuaryStartIsTheNextJanuary)
{
    // Issue 0 is already 2024-02-01, since a start on the 15th has missed January's mark. Eleven
    // months further on is 2025-01-01, so the month arithmetic has to carry into the next year.
    EXPECT_EQ(predText(dtmFreqExpectDate(u'f', 11, predDay("2024-01-15"), 1)), QStringLiteral("2025-01-01"));
}

// The calendar rows carry a far-off first expected date and 99 days between items, while the
// interval rows carry a far-off begin and arrival day 9. A rule that read the other rule's inputs
// would give a visibly wrong date.
TEST(ExpectedDateRule, StoredDatesClaimDateAndPublicationYearByEitherRule)
{
    const struct
    {
        const char *freq, *begin;
        int arrivalDays;
        const char *firstExpected;
        // The claim date is the expected date plus claimDays, so 0 makes the two equal. In the "Z"
        // row, index 2 at 10 days apart gives 2024-01-21, and 5 claim days give 2024-01-26.
        int daysOfItems, claimDays, index;
        // The year belongs to the start of the run, not to the issue. A weekly run begun on
        // 2023-12-20 still has year 2023 for its issue of 2024-01-08. Under the interval rule the
        // year comes from the first expected date, so 2024-12-31 keeps 2024 for the issue of
        // 2025-01-01.
        const char *expect, *claim, *year, *what;
    } cases[] = {
        { "f", "2024-01-15", 1, "2030-01-01", 99, 30, 0, "2024-02-01", "2024-03-02", "2024",
            "claim 30 days on" },
        { "c", "2023-12-20", 1, "2030-01-01", 99, 0, 2, "2024-01-08", "2024-01-08", "2023",
            "year of the start" },
        { "y", "2030-05-05", 9, "2024-01-01", 10, 0, 0, "2024-01-01", "2024-01-01", "2024",
            "interval: issue 0" },
        { "y", "2030-05-05", 9, "2024-01-01", 10, 0, 1, "2024-01-11", "2024-01-11", "2024",
            "interval: issue 1" },
        { "Z", "2030-05-05", 9, "2024-01-01", 10, 5, 2, "2024-01-21", "2024-01-26", "2024",
            "interval, upper case" },
        { "u", "2030-05-05", 9, "2024-12-31", 1, 0, 1, "2025-01-01", "2025-01-01", "2024",
            "interval: year of first" },
    };
    for (const auto &c : cases) {
        // The members are filled by position, and three of them are plain day counts. Swapping two
        // of those still compiles, so keep this order in step with the struct when changing it.
        const ChkDateArgs args { QString::fromLatin1(c.freq), predDay(c.begin), c.arrivalDays,
            predDay(c.firstExpected), c.daysOfItems, c.claimDays };
        const std::optional<ChkIssueDates> got = udtIssueDates(args, c.index);
        // An ASSERT leaves the whole test, which protects the dereferences below but also means
        // that later rows are not run once one row has no dates.
        ASSERT_TRUE(got.has_value()) << c.what;
        EXPECT_EQ(got->Expect, QString::fromLatin1(c.expect)) << c.what;
        EXPECT_EQ(got->Claim, QString::fromLatin1(c.claim)) << c.what;
        EXPECT_EQ(got->Year, QString::fromLatin1(c.year)) << c.what;
    }
}

// The stored dates are written as QDate::toString writes yyyy-MM-dd, also for years of fewer
// or more than four digits, where the claim date crosses into another width of year.
TEST(ExpectedDateRule, StoredDatesAreWrittenAsTheDateFormatWritesThemAtEveryWidthOfYear)
{
    const struct
    {
        QDate first;
        // Day counts of 1 push the claim date over a year's end: 9 to 10, 999 to 1000, 9999 to
        // 10000. From year -1 the next day lies in year 1, as QDate has no year 0. The 366 days
        // from 2024-02-29 end on 2025-03-01.
        int claimDays;
    } cases[] = {
        { QDate(1, 1, 1), 0 },
        { QDate(9, 12, 31), 1 },
        { QDate(999, 12, 31), 1 },
        { QDate(2024, 2, 29), 366 },
        { QDate(9999, 12, 31), 1 },
        { QDate(10000, 1, 1), 0 },
        { QDate(-1, 12, 31), 1 },
    };
    // The expected text is produced by QDate itself instead of being typed in, so the test demands
    // agreement with Qt's own output, whatever that is for unusual years.
    const QString format = QStringLiteral("yyyy-MM-dd");
    for (const auto &c : cases) {
        // Code y with index 0 takes the first expected date unchanged, which leaves the writing of
        // the dates as the thing under test. The year member is not compared here.
        const std::optional<ChkIssueDates> got
            = udtIssueDates(ChkDateArgs { QStringLiteral("y"), c.first, 1, c.first, 1, c.claimDays }, 0);
        ASSERT_TRUE(got.has_value()) << c.first.toString(format).toStdString();
        EXPECT_EQ(got->Expect, c.first.toString(format));
        EXPECT_EQ(got->Claim, c.first.addDays(c.claimDays).toString(format));
    }
}

// Dates are refused when a step of the calculation passes 32767, the top of a signed 16-bit
// integer, even though QDate could hold the result. The rows sit in pairs around that edge where
// possible: 36 x 910 is 32760 and passes, 36 x 911 is 32796 and does not.
TEST(ExpectedDateRule, NoDateWithoutACalendarOrBeyondSixteenBits)
{
    // This day is both a Monday and the 1st of a month and a year, so no move to the next mark
    // adds to the offsets and the limits follow from the index and the arrival day alone.
    const QDate start = predDay("2024-01-01");
    const struct
    {
        // Computed while the table is being built, so the calls have finished before the loop
        // compares anything. Only the presence of a date is checked, not its value.
        std::optional<QDate> got;
        bool dated;
        const char *what;
    } cases[] = {
        { dtmFreqExpectDate(u'p', 0, start, 1), false, "code p has no calendar" },
        { dtmFreqExpectDate(u'y', 0, start, 1), false, "interval codes have no calendar" },
        { dtmFreqExpectDate(u'c', 4681, start, 1), true, "7 x 4681 days is 32767" },
        { dtmFreqExpectDate(u'c', 4681, start, 2), false, "one more day overflows" },
        { dtmFreqExpectDate(u'm', 910, start, 1), true, "36 x 910 months fit" },
        { dtmFreqExpectDate(u'm', 911, start, 1), false, "36 x 911 months overflow" },
        { dtmFreqExpectDate(u'a', 32767, start, 1), true, "daily: 32767 days fit" },
        { dtmFreqExpectDate(u'n', 16384, start, 1), false, "every second day: 2 x 16384 overflows" },
        { dtmFreqExpectDate(u'b', 32767, start, 1), false, "twice a week: i + 1 overflows" },
        { dtmFreqExpectDate(u'o', 32765, start, 1), true, "ten days: i + 2 is 32767" },
        { dtmFreqExpectDate(u'o', 32766, start, 1), false, "ten days: i + 2 overflows" },
        { dtmDaysExpectDate(3276, start, 10), true, "3276 x 10 days fit" },
        { dtmDaysExpectDate(3277, start, 10), false, "3277 x 10 days overflow" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got.has_value(), c.dated) << c.what;
    // The rule goes by the code's place in the alphabet: after "o" up to "z" the interval.
    const auto p
        = udtIssueDates(ChkDateArgs { QStringLiteral("p"), start, 1, predDay("2024-05-01"), 3, 0 }, 1);
    ASSERT_TRUE(p.has_value());
    // One interval of 3 days after 2024-05-01. The table above shows the calendar function
    // refusing p, so udtIssueDates must choose the interval rule for it before asking for a
    // calendar date.
    EXPECT_EQ(p->Expect, QStringLiteral("2024-05-04"));
    // The codes are an empty string, a digit and a letter beyond z. The accented letter shows that
    // being a letter is not enough: the code must lie between a and z. It takes more than one byte
    // in UTF-8, hence fromUtf8 here.
    for (const char *code : { "", "1", "\u00e9" })
        EXPECT_FALSE(
            udtIssueDates(ChkDateArgs { QString::fromUtf8(code), start, 1, start, 1, 0 }, 0).has_value())
            << "code '" << code << "' has no rule";
}

// Counts go by calendar units, not by length. Both seven-day rows of c have the same length, yet
// 2024-01-02 to 01-08 gives 1 and 2024-01-01 to 01-07 gives 0: a Monday counts only after the
// first day. Two days across a quarter's end give 2 for h, and a single day gives 2 for e and 3
// for o, the full share of its month. Codes l and m need more than one calendar year to reach 1.
TEST(IssueCount, EveryFrequencyCodeOverAPeriod)
{
    const struct
    {
        const char *freq, *begin, *end;
        // Changes the result for z alone, in either case. The rows for u, y, p and the empty code
        // pass 7 as well and still expect 1, 1, 0 and 0.
        int qtyOfYear;
        int count;
    } cases[] = {
        { "a", "2024-01-01", "2024-12-31", 0, 366 },
        { "b", "2024-01-01", "2024-12-31", 0, 104 },
        { "c", "2024-01-01", "2024-12-31", 0, 52 },
        { "d", "2024-01-01", "2024-12-31", 0, 26 },
        { "e", "2024-01-01", "2024-12-31", 0, 24 },
        { "f", "2024-01-01", "2024-12-31", 0, 12 },
        { "g", "2024-01-01", "2024-12-31", 0, 6 },
        { "h", "2024-01-01", "2024-12-31", 0, 4 },
        { "i", "2024-01-01", "2024-12-31", 0, 3 },
        { "j", "2024-01-01", "2024-12-31", 0, 2 },
        { "k", "2024-01-01", "2024-12-31", 0, 1 },
        { "l", "2024-01-01", "2024-12-31", 0, 0 },
        { "m", "2024-01-01", "2024-12-31", 0, 0 },
        { "n", "2024-01-01", "2024-12-31", 0, 183 },
        { "o", "2024-01-01", "2024-12-31", 0, 36 },
        { "u", "2024-01-01", "2024-12-31", 7, 1 },
        { "y", "2024-01-01", "2024-12-31", 7, 1 },
        { "z", "2024-01-01", "2024-12-31", 7, 7 },
        { "Z", "2024-01-01", "2024-12-31", 40, 40 },
        { "p", "2024-01-01", "2024-12-31", 7, 0 },
        { "", "2024-01-01", "2024-12-31", 7, 0 },
        { "f", "2024-07-01", "2024-12-31", 0, 6 },
        { "l", "2024-01-01", "2025-12-31", 0, 1 },
        { "h", "2024-03-31", "2024-04-01", 0, 2 },
        { "c", "2024-01-02", "2024-01-08", 0, 1 },
        { "c", "2024-01-01", "2024-01-07", 0, 0 },
        { "a", "2024-03-15", "2024-03-15", 0, 1 },
        { "e", "2024-03-15", "2024-03-15", 0, 2 },
        { "o", "2024-03-15", "2024-03-15", 0, 3 },
        { "b", "2024-03-15", "2024-03-15", 0, 0 },
        { "c", "2024-03-15", "2024-03-15", 0, 0 },
        { "d", "2024-03-15", "2024-03-15", 0, 0 },
        { "g", "2024-03-15", "2024-03-15", 0, 0 },
        { "i", "2024-03-15", "2024-03-15", 0, 0 },
        { "l", "2024-03-15", "2024-03-15", 0, 0 },
        { "m", "2024-03-15", "2024-03-15", 0, 0 },
        { "n", "2024-03-15", "2024-03-15", 0, 0 },
        { "f", "2024-12-31", "2024-01-01", 0, 0 },
    };
    for (const auto &c : cases) {
        const std::optional<int> n
            = intIssueCount(QString::fromLatin1(c.freq), predDay(c.begin), predDay(c.end), c.qtyOfYear);
        // Zero and no value mean different things. An unknown code, an empty code or a period that
        // ends before it begins must still return a count, namely 0; no value is kept for a count
        // that is too large.
        ASSERT_TRUE(n.has_value()) << c.freq << " " << c.begin << ".." << c.end;
        EXPECT_EQ(*n, c.count) << c.freq << " " << c.begin << ".." << c.end;
    }
}

TEST(IssueCount, ACountBeyondSixteenBitsIsRefused)
{
    // A century of days is more than 36,500, past the limit of 32767.
    EXPECT_FALSE(
        intIssueCount(QStringLiteral("a"), predDay("2024-01-01"), predDay("2124-01-01"), 0).has_value());
    EXPECT_FALSE(
        intIssueCount(QStringLiteral("z"), predDay("2024-01-01"), predDay("2024-12-31"), 40000).has_value());
    // The largest count that still passes. Comparing the optional directly with a number also
    // fails if it is empty, so no separate check is needed.
    EXPECT_EQ(intIssueCount(QStringLiteral("z"), predDay("2024-01-01"), predDay("2024-12-31"), 32767), 32767);
}

// A restarting run from volume 5, issue 7, with 12 per volume reaches issue 12 at index 5 and
// volume 6, issue 1 at index 6. A continuous run keeps counting and only the volume turns over:
// after the given first issue of the volume plus 12, or, where that is 0, after multiples of 12.
// So 24 still belongs to volume 3 and 25 opens volume 4, while a start at 25 stays in volume 3
// until 37.
TEST(IssueNumbering, VolumesIssuesAndTotalsOfEachNumberingForm)
{
    const struct
    {
        // By position: start volume, start issue, first issue of the start volume, start total,
        // issues per volume, continuous, Roman. A start of 0 means that this number is not
        // printed, and its text comes back empty. With a volume but no issue number, the volume
        // itself rises by one per issue, so 7 is 9 at index 2.
        ChkNumbering numbering;
        int index;
        const char *vol, *issue, *total, *what;
    } cases[] = {
        { { 5, 1, 0, 0, 12, false, false }, 0, "5", "1", "", "restarting: first" },
        { { 5, 1, 0, 0, 12, false, false }, 11, "5", "12", "", "restarting: last of volume 5" },
        { { 5, 1, 0, 0, 12, false, false }, 12, "6", "1", "", "restarting: volume 6 begins" },
        { { 5, 1, 0, 0, 12, false, false }, 13, "6", "2", "", "restarting: fourteenth issue" },
        { { 5, 7, 0, 0, 12, false, false }, 0, "5", "7", "", "restarting from issue 7" },
        { { 5, 7, 0, 0, 12, false, false }, 5, "5", "12", "", "restarting from 7: issue 12" },
        { { 5, 7, 0, 0, 12, false, false }, 6, "6", "1", "", "restarting from 7: volume 6" },
        { { 5, 7, 0, 0, 12, false, false }, 7, "6", "2", "", "restarting from 7: volume 6 issue 2" },
        { { 3, 25, 25, 0, 12, true, false }, 0, "3", "25", "", "continuous from the volume's first" },
        { { 3, 25, 25, 0, 12, true, false }, 11, "3", "36", "", "continuous: last of volume 3" },
        { { 3, 25, 25, 0, 12, true, false }, 12, "4", "37", "", "continuous: volume 4" },
        { { 3, 25, 25, 0, 12, true, false }, 13, "4", "38", "", "continuous: volume 4 goes on" },
        { { 3, 24, 0, 0, 12, true, false }, 0, "3", "24", "", "continuous, 24 ends its volume" },
        { { 3, 24, 0, 0, 12, true, false }, 1, "4", "25", "", "continuous: 25 opens volume 4" },
        { { 3, 24, 0, 0, 12, true, false }, 12, "4", "36", "", "continuous: 36 ends volume 4" },
        { { 3, 24, 0, 0, 12, true, false }, 13, "5", "37", "", "continuous: 37 opens volume 5" },
        { { 3, 25, 0, 0, 12, true, false }, 0, "3", "25", "", "continuous, 25 not a multiple" },
        { { 3, 25, 0, 0, 12, true, false }, 12, "4", "37", "", "continuous, 37 opens volume 4" },
        { { 7, 0, 0, 0, 12, false, false }, 0, "7", "", "", "volumes only" },
        { { 7, 0, 0, 0, 0, false, false }, 2, "9", "", "", "volumes only, no issues per volume" },
        { { 0, 5, 0, 0, 0, false, false }, 0, "", "5", "", "issues only" },
        { { 0, 5, 0, 0, 0, false, false }, 2, "", "7", "", "issues only go on" },
        { { 0, 0, 0, 100, 0, false, false }, 4, "", "", "104", "total only" },
        { { 3, 1, 0, 2, 12, false, true }, 0, "\u2162", "\u2160", "\u2161",
            "Roman numerals, total included" },
        { { 3, 1, 0, 9, 12, false, true }, 1, "\u2162", "\u2161", "X", "Roman numerals, second issue" },
    };
    for (const auto &c : cases) {
        const std::optional<ChkCoverNumbers> got = udtCoverNumbers(c.numbering, c.index);
        ASSERT_TRUE(got.has_value()) << c.what;
        EXPECT_EQ(got->Vol, QString::fromUtf8(c.vol)) << c.what;
        // Read as UTF-8 because Roman numbers up to three are expected as single Unicode numeral
        // characters, whereas ten is the ordinary letter X.
        EXPECT_EQ(got->Issue, QString::fromUtf8(c.issue)) << c.what;
        EXPECT_EQ(got->Total, QString::fromUtf8(c.total)) << c.what;
    }
}

// With both a volume and an issue start, the issue is divided by the issues per volume, so 0 there
// has to be refused before the division. The other two rows go one step past a limit: 2147483647 +
// 1 for the total, and 32767 + 1 for a Roman volume.
TEST(IssueNumbering, NumbersThatCannotBeWrittenAreRefused)
{
    const struct
    {
        ChkNumbering numbering;
        int index;
        const char *what;
    } cases[] = {
        { { 5, 1, 0, 0, 0, false, false }, 0, "no issues per volume where they divide" },
        { { 5, 1, 0, 0, 0, true, false }, 0, "continuous, no issues per volume" },
        { { 0, 0, 0, 2147483647, 0, false, false }, 1, "total beyond 32 bits" },
        { { 32767, 0, 0, 0, 0, false, true }, 1, "Roman volume above 32767" },
    };
    for (const auto &c : cases)
        EXPECT_FALSE(udtCoverNumbers(c.numbering, c.index).has_value()) << c.what;
}

TEST(ExpectedIssues, AMonthlyYearIsTwelveNumberedDatedIssuesInOrder)
{
    // Code f goes by the calendar, so the invalid first expected date and the interval of 0 do no
    // harm. Arrival day 5 puts the issues on the 5th of the month.
    const ChkDateArgs dates { QStringLiteral("f"), predDay("2024-01-01"), 5, QDate(), 0, 30 };
    const std::optional<int> n = intIssueCount(dates.PublFreq, dates.Begin, predDay("2024-12-31"), 0);
    // Must come before *n is used below; an empty optional does not equal 12 and ends the test
    // here.
    ASSERT_EQ(n, 12);
    const auto issues = lstExpectedIssues(dates, ChkNumbering { 5, 11, 0, 100, 12, false, false }, *n);
    ASSERT_TRUE(issues.has_value());
    // The rows below reach index 11, so the size has to be certain before at() is called.
    ASSERT_EQ(issues->size(), 12);
    const struct
    {
        int at;
        // Row 11 traced: starting at issue 11, the offset is 10 + 11 = 21. That is one full volume
        // of 12 and 9 over, hence volume 6, issue 10. The total is 100 + 11 = 111, and 30 days
        // after 2024-12-05 is 2025-01-04.
        const char *vol, *issue, *total, *expect, *claim;
    } rows[] = {
        { 0, "5", "11", "100", "2024-01-05", "2024-02-04" },
        { 1, "5", "12", "101", "2024-02-05", "2024-03-06" },
        { 2, "6", "1", "102", "2024-03-05", "2024-04-04" },
        { 11, "6", "10", "111", "2024-12-05", "2025-01-04" },
    };
    for (const auto &r : rows) {
        const ChkExpectedIssue &got = issues->at(r.at);
        // PeriNo counts from 1 while the list index counts from 0.
        EXPECT_EQ(got.PeriNo, r.at + 1);
        EXPECT_EQ(got.Numbers.Vol, QString::fromLatin1(r.vol)) << r.at;
        EXPECT_EQ(got.Numbers.Issue, QString::fromLatin1(r.issue)) << r.at;
        EXPECT_EQ(got.Numbers.Total, QString::fromLatin1(r.total)) << r.at;
        EXPECT_EQ(got.Dates.Expect, QString::fromLatin1(r.expect)) << r.at;
        EXPECT_EQ(got.Dates.Claim, QString::fromLatin1(r.claim)) << r.at;
        EXPECT_EQ(got.Dates.Year, QStringLiteral("2024")) << r.at;
    }
}

TEST(ExpectedIssues, ARunWithOneIssueThatCannotBeWrittenGivesNothing)
{
    const ChkDateArgs monthly { QStringLiteral("f"), predDay("2024-01-01"), 1, QDate(), 0, 0 };
    // Without a start issue the volume rises per issue: 32766, 32767, then 32768, which cannot be
    // written. The two good issues before it are dropped as well, so a caller never receives a
    // partial run. The same run cut to two issues passes.
    EXPECT_FALSE(lstExpectedIssues(monthly, ChkNumbering { 32766, 0, 0, 0, 0, false, true }, 3).has_value())
        << "the third volume has no Roman numeral";
    EXPECT_TRUE(lstExpectedIssues(monthly, ChkNumbering { 32766, 0, 0, 0, 0, false, true }, 2).has_value());
    const ChkDateArgs unknown { QStringLiteral("1"), predDay("2024-01-01"), 1, predDay("2024-01-01"), 1, 0 };
    EXPECT_FALSE(lstExpectedIssues(unknown, ChkNumbering {}, 1).has_value()) << "code 1 has no dates";
    // With a count of 0 no issue is worked out, so the unusable code goes unnoticed. The result is
    // an empty list, which callers must tell apart from no value, the sign of a refusal.
    const auto none = lstExpectedIssues(unknown, ChkNumbering {}, 0);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());
}

TEST(ConfigChecks, EachRefusalInOrderAndTheInputsThatPass)
{
    // A complete input that passes; the rows alter it one point at a time. The last four numbers
    // are the bound, presented and exchanged copies and the subscribed copies they must add up to:
    // 2 + 1 + 0 = 3.
    const ChkConfigInput ok { predDay("2024-01-01"), predDay("2024-12-31"), true, 1,
        ChkNumbering { 5, 1, 0, 0, 12, false, false }, 2, 1, 0, 3 };
    const struct
    {
        // A plain function pointer, so the lambdas in the table cannot capture anything and work
        // only on the input they are given.
        void (*change)(ChkConfigInput &);
        // An empty message means that the input passes. Several faults still give one message,
        // that of the earliest check: the last row breaks both the period and the arrival days and
        // expects the one about the period.
        const char *message, *what;
    } cases[] = {
        { [](ChkConfigInput &) {}, "", "the defaults pass" },
        { [](ChkConfigInput &c) { c.End = c.Begin; }, "", "a one-day period passes" },
        { [](ChkConfigInput &c) { c.End = c.Begin.addDays(-1); }, "订购起始日期不能大于订购截止日期。",
            "end first" },
        { [](ChkConfigInput &c) { c.ArrivalDays = 0; }, "起始天数不能为空。", "no arrival days" },
        { [](ChkConfigInput &c) { c.ArrivalDays = 0, c.ArrivalDaysEnabled = false; }, "",
            "disabled box: 0 passes" },
        { [](ChkConfigInput &c) { c.Numbering = ChkNumbering {}; }, "起始卷，起始期，起始总期不能全部为空。",
            "no start number" },
        { [](ChkConfigInput &c) {
             // Replacing the whole numbering also sets the issues per volume to 0. That is
             // accepted because, without a start issue, nothing is divided by it.
             c.Numbering = ChkNumbering { 3, 0, 0, 0, 0, false, false };
         },
            "", "start volume alone needs no issues per volume" },
        { [](ChkConfigInput &c) {
             // Neither a volume nor an issue is numbered here, so the check on issues per volume
             // does not apply; one start number of the three is enough.
             c.Numbering = ChkNumbering { 0, 0, 0, 9, 0, false, false };
         },
            "", "start total alone passes" },
        { [](ChkConfigInput &c) { c.Numbering.QtyOfVol = 0; }, "每卷期数不能为空。", "no issues per volume" },
        { [](ChkConfigInput &c) { c.Numbering.BegIssue = 13; }, "起始期不能大于每卷期数。",
            "issue past volume" },
        { [](ChkConfigInput &c) { c.Numbering.BegIssue = 13, c.Numbering.Continuous = true; }, "",
            "continuous: issue past volume size passes" },
        { [](ChkConfigInput &c) { c.Numbering.Continuous = true, c.Numbering.VolBegIssue = 2; },
            "首卷首期不能大于起始期。", "volume's first after the start" },
        { [](ChkConfigInput &c) { c.PresentCopies = 0; }, "装订，赠送，交换复本数之和应该等于订户复本数。",
            "copies 2 + 0 + 0 for 3" },
        { [](ChkConfigInput &c) { c.BindCopies = 1.5, c.PresentCopies = 1.5; }, "",
            "copies 1.5 + 1.5 for 3" },
        { [](ChkConfigInput &c) { c.End = c.Begin.addDays(-1), c.ArrivalDays = 0; },
            "订购起始日期不能大于订购截止日期。", "the first failing check speaks" },
    };
    for (const auto &c : cases) {
        // A fresh copy for each row keeps one row's change from leaking into the next.
        ChkConfigInput in = ok;
        c.change(in);
        EXPECT_EQ(strConfigRefusal(in), QString::fromUtf8(c.message)) << c.what;
    }
}

// Ten digits is the padded width, and a number that already has ten is left as it is. Equal width
// makes the texts sort in the same order as the numbers.
TEST(IssueNumbering, IssueNumbersAreTenDigitsZeroPadded)
{
    EXPECT_EQ(strPeriId(1), QStringLiteral("0000000001"));
    EXPECT_EQ(strPeriId(42), QStringLiteral("0000000042"));
    EXPECT_EQ(strPeriId(1234567890), QStringLiteral("1234567890"));
}

} // namespace
