#pragma once
// The calendar of expected issues, as plain functions without a database: the expected
// and claim dates of an issue from the frequency code or a fixed interval, how many
// issues an order period holds, and the printed volume, issue and total issue numbers.
// The check-in parameters save and the batch of issues both take their dates from here.
//
// Frequency codes are compared in lower case. "a" to "o" have a calendar; "u", "y" and
// "z" are dated by a fixed interval from the first expected date. Weeks begin on Monday.
// The issue index is the 0-based position of the issue in the run being generated.
// Figures that do not fit the 16-bit arithmetic of the stored counts (a multiple of the
// index, a day count, an issue count) make the result empty: nothing is dated or counted
// from a number that overflowed.

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The first letter of a frequency code in lower case; a null character for an empty code.
QChar chrFreqCode(const QString &publFreq);
// True for the codes "a" to "o", which have a calendar; the codes after "o" up to "z" are
// dated by the interval rule.
bool blnFreqHasCalendar(QChar code);
bool blnFreqByInterval(QChar code);

// The expected date of issue `index` of a calendar frequency counted from the order start
// date: the first mark of the frequency on or after the start, the index-th mark after it,
// moved by (arrivalDays - 1) days except for daily and every-second-day titles. Empty for a
// code without a calendar and for figures beyond 16 bits.
std::optional<QDate> dtmFreqExpectDate(QChar code, int index, const QDate &start, int arrivalDays);
// The expected date of issue `index` dated at a fixed interval: firstExpected + index *
// daysBetween days. Empty when the product does not fit 16 bits.
std::optional<QDate> dtmDaysExpectDate(int index, const QDate &firstExpected, int daysBetween);

// The three stored dates of an issue: expected date, claim date ("yyyy-mm-dd") and the
// publication year (four digits, the year of the date the run is counted from).
struct ChkIssueDates
{
    QString Expect;
    QString Claim;
    QString Year;
};

// What dates one order line's issues: the frequency code, the order start date with the
// expected-arrival days (calendar codes), the first expected date with the days between
// issues (interval codes) and the days from the expected date to the first claim.
struct ChkDateArgs
{
    QString PublFreq;
    QDate Begin;
    int ArrivalDays = 1;
    QDate FirstExpected;
    int DaysOfItems = 0;
    int DaysOfAslack = 0;
};

// The dates of issue `index` by the rule its code chooses; empty when the code has no rule
// or a figure overflows.
std::optional<ChkIssueDates> udtIssueDates(const ChkDateArgs &args, int index);

// How many issues the order period begin..end holds for a frequency code; qtyOfYear is the
// typed issues per year of code "z". "u" and "y" give 1, an unknown code 0, a period that
// ends before it begins 0. Empty when the count does not fit 16 bits.
std::optional<int> intIssueCount(
    const QString &publFreq, const QDate &begin, const QDate &end, int qtyOfYear);

// How an order line's issues are numbered: start volume, start issue, first issue of the
// start volume, start total issue (0 leaves that number empty), issues per volume, numbering
// continued across volumes, Roman numerals.
struct ChkNumbering
{
    int BegVol = 0;
    int BegIssue = 0;
    int VolBegIssue = 0;
    int BegTotalIssue = 0;
    int QtyOfVol = 0;
    bool Continuous = false;
    bool Roman = false;
};

// The printed numbers of one issue as stored: volume, issue, total issue.
struct ChkCoverNumbers
{
    QString Vol;
    QString Issue;
    QString Total;
};

// The printed numbers of issue `index`. Empty when a number leaves 32 bits, a Roman numeral
// is asked for a number above 32767, or the issues per volume are 0 where they divide.
std::optional<ChkCoverNumbers> udtCoverNumbers(const ChkNumbering &numbering, int index);

// One generated expected issue before it gets its issue number: its printed numbers, its
// dates and its display order within the order line (1 to n).
struct ChkExpectedIssue
{
    ChkCoverNumbers Numbers;
    ChkIssueDates Dates;
    int PeriNo = 0;
};

// The first `count` expected issues of an order line, in order; empty when one of them
// cannot be dated or numbered, so that nothing of the run is written.
std::optional<QList<ChkExpectedIssue>> lstExpectedIssues(
    const ChkDateArgs &dates, const ChkNumbering &numbering, int count);

// What the check-in parameters' OK checks before anything is written.
struct ChkConfigInput
{
    QDate Begin, End;
    bool ArrivalDaysEnabled = true;
    int ArrivalDays = 0;
    ChkNumbering Numbering;
    double BindCopies = 0, PresentCopies = 0, ExchangeCopies = 0;
    int SubscribedCopies = 0;
};

// The message that refuses the input, the first check that fails; empty when it may be
// saved.
QString strConfigRefusal(const ChkConfigInput &in);

// An issue number as stored: ten decimal digits, zero-padded.
QString strPeriId(qint64 number);
