/*
 * Works out whether a missing issue may be claimed today, and from which day a repeated claim
 * counts as due. udtClaimVerdict asks dtmNextClaimDue, which adds a day to dtmListedDueAgain,
 * which reads its date text through dtmClaimDate. An empty optional from a lower step passes up
 * unchanged.
 */
#include "checkin/ClaimRule.h"

namespace {

constexpr int kMaxClaims = 3;

} // namespace

std::optional<QDate> dtmClaimDate(const QString &text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QDate> dtmListedDueAgain(
    int claimCount, const QString &latestClaimDate, const ClaimSettings &settings)
{
    if (claimCount < 1 || claimCount >= kMaxClaims)
        return std::nullopt;
    const std::optional<QDate> latest = dtmClaimDate(latestClaimDate);
    if (!latest)
        return std::nullopt;
    // One claim made selects SecondDays, two select ThirdDays: a first claim on 2023-03-01 with 30
    // days gives 2023-03-31.
    const int days = claimCount == 1 ? settings.SecondDays : settings.ThirdDays;
    return latest->addDays(static_cast<qint64>(days));
}

std::optional<QDate> dtmNextClaimDue(
    int claimCount, const QString &latestClaimDate, const ClaimSettings &settings)
{
    const std::optional<QDate> listed = dtmListedDueAgain(claimCount, latestClaimDate, settings);
    if (!listed)
        return std::nullopt;
    return listed->addDays(1);
}

ClaimVerdict udtClaimVerdict(const ClaimIssueState &issue, const ClaimSettings &settings, const QDate &today)
{
    if (issue.MissingCopies <= 0)
        return ClaimVerdict::NothingMissing;
    if (issue.FinishFlag.trimmed() != QLatin1String("0"))
        return ClaimVerdict::ClaimingStopped;
    // The stored claim date is compared as text with today's, as the tables keep it; an
    // empty claim date passes.
    const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
    // Zero-padded text with the year first sorts in date order, so no parsing is needed here.
    if (!(issue.AslackDate.trimmed() < todayText))
        return ClaimVerdict::ClaimDateNotPassed;
    if (!settings.ClaimsOn)
        return ClaimVerdict::ClaimsOff;
    if (issue.ClaimCount >= kMaxClaims)
        return ClaimVerdict::ThreeClaimsMade;
    if (issue.ClaimCount == 0)
        return ClaimVerdict::Due;
    // With a count of 1 or 2, an empty result can only mean that the latest date did not parse.
    const std::optional<QDate> due = dtmNextClaimDue(issue.ClaimCount, issue.LatestClaimDate, settings);
    if (!due)
        return ClaimVerdict::LatestDateUnread;
    return today >= *due ? ClaimVerdict::Due : ClaimVerdict::IntervalNotPassed;
}
