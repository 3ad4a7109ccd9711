// When the next claim of an issue and subscriber is due: the conditions in their order,
// the intervals after the first and second claim, and no fourth claim.
#include "checkin/ClaimRule.h"

#include <gtest/gtest.h>

namespace {

// Turns the date text of a case row into a QDate. Text that is not a real yyyy-MM-dd date gives an
// invalid QDate, so a row's "today" must be written in that form.
QDate claimDay(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// Gives a verdict its name, so a failed comparison prints words instead of enum numbers. The
// switch has no default: each new verdict needs its own case, since two verdicts without one would
// both read "?" and compare equal.
const char *claimVerdictName(ClaimVerdict v)
{
    switch (v) {
    case ClaimVerdict::Due:
        return "Due";
    case ClaimVerdict::NothingMissing:
        return "NothingMissing";
    case ClaimVerdict::ClaimingStopped:
        return "ClaimingStopped";
    case ClaimVerdict::ClaimDateNotPassed:
        return "ClaimDateNotPassed";
    case ClaimVerdict::ClaimsOff:
        return "ClaimsOff";
    case ClaimVerdict::IntervalNotPassed:
        return "IntervalNotPassed";
    case ClaimVerdict::ThreeClaimsMade:
        return "ThreeClaimsMade";
    case ClaimVerdict::LatestDateUnread:
        return "LatestDateUnread";
    }
    return "?";
}

// The first row is a claim that is due, and the rows after it mostly change one or two values of
// it, so the verdict follows from that change. The last row breaks several conditions at once
// (nothing missing, flag 1, claim date today, claims off, three claims made) and expects
// NothingMissing, which pins the order of the checks.
TEST(ClaimRule, EachConditionRefusesOrAllowsTheNextClaim)
{
    const struct
    {
        // Zero and negative both mean there is nothing to claim.
        int missing;
        // The flag is compared as text: of "0", "1" and the empty string, just "0" lets the claim
        // go on. An empty claim date passes, while a filled one must lie before today.
        const char *finish, *aslackDate;
        bool on;
        // The interval follows the number of claims already made: with count 1 the second interval
        // is waited out, with count 2 the third. Latest 2023-04-01 with a third interval of 20
        // ends on 2023-04-21, so the claim is due on 2023-04-22.
        int second, third, count;
        // Stays empty in the rows without an earlier claim, where no interval is counted.
        const char *latest, *today;
        ClaimVerdict expected;
        const char *what;
    } cases[] = {
        { 2, "0", "2023-02-01", true, 30, 20, 0, "", "2023-03-01", ClaimVerdict::Due, "first claim" },
        { 2, "0", "", true, 30, 20, 0, "", "2023-03-01", ClaimVerdict::Due, "empty claim date passes" },
        { 0, "0", "2023-02-01", true, 30, 20, 0, "", "2023-03-01", ClaimVerdict::NothingMissing,
            "all copies checked in" },
        { -1, "0", "2023-02-01", true, 30, 20, 0, "", "2023-03-01", ClaimVerdict::NothingMissing,
            "more copies in than subscribed" },
        { 2, "1", "2023-02-01", true, 30, 20, 0, "", "2023-03-01", ClaimVerdict::ClaimingStopped,
            "claiming stopped on the issue" },
        { 2, "", "2023-02-01", true, 30, 20, 0, "", "2023-03-01", ClaimVerdict::ClaimingStopped,
            "no flag is not the flag 0" },
        { 2, "0", "2023-03-01", true, 30, 20, 0, "", "2023-03-01", ClaimVerdict::ClaimDateNotPassed,
            "claim date today" },
        { 2, "0", "2023-03-02", true, 30, 20, 0, "", "2023-03-01", ClaimVerdict::ClaimDateNotPassed,
            "claim date tomorrow" },
        { 2, "0", "2023-02-28", true, 30, 20, 0, "", "2023-03-01", ClaimVerdict::Due,
            "claim date yesterday" },
        { 2, "0", "2023-02-01", false, 30, 20, 0, "", "2023-03-01", ClaimVerdict::ClaimsOff,
            "order line not claimed" },
        { 2, "0", "2023-02-01", true, 30, 20, 1, "2023-03-01", "2023-03-31", ClaimVerdict::IntervalNotPassed,
            "second claim on the 30th day" },
        { 2, "0", "2023-02-01", true, 30, 20, 1, "2023-03-01", "2023-04-01", ClaimVerdict::Due,
            "second claim after 30 days" },
        { 2, "0", "2023-02-01", true, 0, 20, 1, "2023-03-01", "2023-03-01", ClaimVerdict::IntervalNotPassed,
            "interval 0: not on the day of the first claim" },
        { 2, "0", "2023-02-01", true, 0, 20, 1, "2023-03-01", "2023-03-02", ClaimVerdict::Due,
            "interval 0: the day after" },
        { 2, "0", "2023-02-01", true, 30, 20, 2, "2023-04-01", "2023-04-21", ClaimVerdict::IntervalNotPassed,
            "third claim counts the third interval, not the second" },
        { 2, "0", "2023-02-01", true, 30, 20, 2, "2023-04-01", "2023-04-22", ClaimVerdict::Due,
            "third claim after 20 days" },
        { 2, "0", "2023-02-01", true, 5, 40, 2, "2023-04-01", "2023-04-10", ClaimVerdict::IntervalNotPassed,
            "third claim with a short second interval" },
        { 2, "0", "2023-02-01", true, 30, 20, 3, "2023-01-01", "2024-01-01", ClaimVerdict::ThreeClaimsMade,
            "never a fourth claim" },
        { 2, "0", "2023-02-01", true, 30, 20, 5, "2023-01-01", "2024-01-01", ClaimVerdict::ThreeClaimsMade,
            "never after more" },
        { 2, "0", "2023-02-01", true, 30, 20, 1, "03/01/2023", "2024-01-01", ClaimVerdict::LatestDateUnread,
            "latest claim date unread" },
        { 2, "0", "2023-02-01", true, 30, 20, 1, " 2023-03-01 ", "2023-04-01", ClaimVerdict::Due,
            "blanks around the stored date" },
        { 2, "0", "2023-12-20", true, 15, 20, 1, "2023-12-20", "2024-01-05", ClaimVerdict::Due,
            "interval across the year end" },
        { 2, "0", "2023-12-20", true, 15, 20, 1, "2023-12-20", "2024-01-04", ClaimVerdict::IntervalNotPassed,
            "interval ends on the year's 4th day" },
        { 0, "1", "2023-03-01", false, 30, 20, 3, "", "2023-03-01", ClaimVerdict::NothingMissing,
            "the first refusing reason is given" },
    };
    for (const auto &c : cases) {
        // Both structs are filled by position, so the values must keep the order of the struct's
        // fields. The claim count goes in before the latest date, unlike in the case row.
        const ClaimIssueState issue { c.missing, QString::fromLatin1(c.finish),
            QString::fromLatin1(c.aslackDate), c.count, QString::fromLatin1(c.latest) };
        const ClaimSettings settings { c.on, c.second, c.third };
        // Today is handed in rather than taken from the clock, which keeps the rows valid on
        // whatever day the test runs.
        const ClaimVerdict got = udtClaimVerdict(issue, settings, claimDay(c.today));
        EXPECT_STREQ(claimVerdictName(got), claimVerdictName(c.expected)) << c.what;
    }
}

// The due date is the latest claim plus the interval plus one day: 2023-03-01 plus 30 is
// 2023-03-31, so the second claim is due on 2023-04-01. There is no date before the first claim,
// after the third, or when the latest date is empty or not a calendar day, such as 2023-02-30.
TEST(ClaimRule, NextClaimDueDateCountsFromTheLatestClaim)
{
    const ClaimSettings settings { true, 30, 20 };
    const struct
    {
        int count;
        const char *latest, *expected;
    } cases[] = {
        { 0, "2023-03-01", "" },
        { 1, "2023-03-01", "2023-04-01" },
        { 2, "2023-04-01", "2023-04-22" },
        { 3, "2023-04-22", "" },
        { 1, "", "" },
        { 1, "2023-02-30", "" },
    };
    for (const auto &c : cases) {
        const auto due = dtmNextClaimDue(c.count, QString::fromLatin1(c.latest), settings);
        // A missing date becomes a null QString, which Qt treats as equal to the empty text
        // expected in the row.
        EXPECT_EQ(
            due ? due->toString(QStringLiteral("yyyy-MM-dd")) : QString(), QString::fromLatin1(c.expected))
            << c.count << " claims, latest " << c.latest;
    }
}

// The late-issue list shows an issue again on the day its interval ends, one day before
// the claim command allows the claim.
TEST(ClaimRule, TheLateListShowsAnIssueAgainOnTheDayItsIntervalEnds)
{
    // No extra day is added here: 2026-12-03 plus 15 is 2026-12-18, and with an interval of 0 the
    // issue is listed on the day of the claim itself.
    const struct
    {
        int count, second, third;
        const char *latest, *expected;
    } cases[] = {
        { 1, 15, 20, "2026-12-03", "2026-12-18" },
        { 2, 15, 20, "2026-12-03", "2026-12-23" },
        { 1, 0, 0, "2026-12-18", "2026-12-18" },
        { 0, 15, 20, "2026-12-03", "" },
        { 3, 15, 20, "2026-12-03", "" },
        { 1, 15, 20, "12/03/2026", "" },
    };
    for (const auto &c : cases) {
        const ClaimSettings settings { true, c.second, c.third };
        const auto listed = dtmListedDueAgain(c.count, QString::fromLatin1(c.latest), settings);
        EXPECT_EQ(listed ? listed->toString(QStringLiteral("yyyy-MM-dd")) : QString(),
            QString::fromLatin1(c.expected))
            << c.count << " claims, latest " << c.latest;
        // The command's date is computed from the same inputs, so the two rules are held against
        // each other and not just against the table.
        const auto command = dtmNextClaimDue(c.count, QString::fromLatin1(c.latest), settings);
        // Either both functions give a date or neither does; a change to the counts or date forms
        // accepted by one must be made in the other.
        EXPECT_EQ(command.has_value(), listed.has_value());
        if (listed && command) {
            // daysTo is positive when its argument is the later date, so this also fixes the
            // direction: listed on 2026-12-18, claimable on 2026-12-19.
            EXPECT_EQ(listed->daysTo(*command), 1);
        }
    }
}

} // namespace
