#pragma once
// A calendar year's expected issues at once: the check-in parameters as stored, with the
// order period set to the year, the year as the one volume and issues numbered from 1.

#include "checkin/CheckParamsSave.h"

// The frequency code, lower-cased, sorts after "o": no calendar to fill a year by.
bool blnNonStandardFreq(const QString &publFreq);
// The issues of the year for the codes "a" to "o" (the count of the expected-issue
// generation over 1 January to 31 December), 0 for any other code.
int intYearIssueCount(const QString &publFreq, int year);
// The loaded parameters made into the year's: period, expected-arrival days 1, start volume
// the year, start issue 1, issues per volume the year's count.
void subSetYearParams(CheckParamsInput &in, int year);
