/*
 * Turns loaded check-in parameters into those of one calendar year; subSetYearParams takes the
 * issues per volume from intYearIssueCount, so PublFreq must be filled beforehand.
 */
#include "checkin/AutoIssues.h"

bool blnNonStandardFreq(const QString &publFreq)
{
    return publFreq.toLower() > QLatin1String("o");
}

int intYearIssueCount(const QString &publFreq, int year)
{
    // A code without a calendar yields 0 before any count is tried.
    if (!blnFreqHasCalendar(chrFreqCode(publFreq)))
        return 0;
    return intIssueCount(publFreq, QDate(year, 1, 1), QDate(year, 12, 31), 0).value_or(0);
}

void subSetYearParams(CheckParamsInput &in, int year)
{
    in.BeginDate = QDate(year, 1, 1);
    in.EndDate = QDate(year, 12, 31);
    in.FstReceDate = QStringLiteral("1");
    in.BegVol = QString::number(year);
    in.BegIssue = QStringLiteral("1");
    in.QtyOfVol = QString::number(intYearIssueCount(in.PublFreq, year));
}
