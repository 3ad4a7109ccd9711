#pragma once
// When the next claim of an issue for one subscriber may be made, as a plain function
// without a database: the issue window's claim command and the late-issue search both ask
// it. Dates are the "YYYY-MM-DD" texts of the check-in tables; today is passed in (the
// server's date), so a test sets it.
//
// A claim is due when copies are still missing, claims are not stopped on the issue, the
// issue's claim date (empty passes) lies before today, the order line is claimed at all,
// fewer than three claims were made, and, after a first or second claim, the interval of
// the order line has passed since the latest one: latest claim + interval days lies before
// today. With `aslack_second` 30 and a first claim on 2023-03-01 the second claim is due
// on 2023-04-01, not on 2023-03-31.

#include <QDate>
#include <QString>

#include <optional>

// The claim settings of an order line (`m_peri_ord_detl`): `aslack_ysno` = "1", and the
// days after the first claim before the second (`aslack_second`) and after the second
// before the third (`aslack_third`); an empty figure reads as 0.
struct ClaimSettings
{
    bool ClaimsOn = false;
    int SecondDays = 0;
    int ThirdDays = 0;
};

// What is known of one issue and subscriber: the copies still missing (subscribed less
// checked in), the issue's `finish_flag` and claim date `aslack_date` as loaded, the number
// of claims recorded (`m_aslack_rec`) and the date of the latest of them.
struct ClaimIssueState
{
    int MissingCopies = 0;
    QString FinishFlag;
    QString AslackDate;
    int ClaimCount = 0;
    QString LatestClaimDate;
};

enum class ClaimVerdict {
    Due, // a claim may be made today
    NothingMissing, // every subscribed copy is checked in
    ClaimingStopped, // `finish_flag` is not "0"
    ClaimDateNotPassed, // the issue's claim date is today or later
    ClaimsOff, // the order line is not claimed (`aslack_ysno` not "1")
    IntervalNotPassed, // the interval since the latest claim has not passed
    ThreeClaimsMade, // a fourth claim is never made
    LatestDateUnread, // the latest claim date does not read as a date
};

// The verdict for a claim today. The checks run in the order of the enum above, so the
// first reason that refuses is the one returned.
[[nodiscard]] ClaimVerdict udtClaimVerdict(
    const ClaimIssueState &issue, const ClaimSettings &settings, const QDate &today);

// The date from which the next claim after `claimCount` claims is due, counted from the
// latest claim: latest + interval + 1 day (the interval must lie before that day). Empty
// with no claim yet (only the issue's claim date decides), with three or more (none is due
// again) and when the latest date does not read as "YYYY-MM-DD".
[[nodiscard]] std::optional<QDate> dtmNextClaimDue(
    int claimCount, const QString &latestClaimDate, const ClaimSettings &settings);

// The late-issue list counts more kindly than the claim command: an issue claimed before is
// listed as due again from the day its interval ends, latest + interval (with interval 0 on
// the day of the claim itself), while the command waits for the day after. Empty in the same
// cases as dtmNextClaimDue.
[[nodiscard]] std::optional<QDate> dtmListedDueAgain(
    int claimCount, const QString &latestClaimDate, const ClaimSettings &settings);

// A stored "YYYY-MM-DD" date, the surrounding blanks ignored; empty when it does not read.
[[nodiscard]] std::optional<QDate> dtmClaimDate(const QString &text);
