#pragma once
// A library's check-in year for the check-in benchmarks: order lines of one distributor and
// year batch, each with its record (searchable by title and ISSN), its order item, its
// subscribers with distribution places and quotas, its check-in settings, its expected
// issues and the copies of its received issues. Filled in one transaction with bound
// multi-row inserts; a failed step stops the benchmark.
//
// Line i (from 0) has subscription number benchAsordNo(i) and record benchRecNo(i); its
// issue k (from 0) has peri_id benchPeriId(i, k), volume 1, issue k + 1, expected on day k of
// the year. Subscriber s (from 0) is location "L<s+1>", place p of it "D<p+1>". The issue
// counter is raised past the filled numbers, so new issues draw fresh ones.

#include "checkin/CheckInData.h"

#include <QString>

#include <algorithm>

namespace checkinbench {

struct CheckInVolume
{
    int Lines = 5000;
    int IssuesPerLine = 20;
    int Subscribers = 1; // per line
    int PlacesPerSubscriber = 3;
    int Quota = 1; // dist_qty of every place
    int ReceivedIssues = 20; // the first ones of each line, with every copy at every place
    QString PublCode = QStringLiteral("P1");
    QString OrdYear = QStringLiteral("202501");
    QString PublFreq = QStringLiteral("f");

    long long issues() const { return (long long)Lines * IssuesPerLine; }
    long long copies() const
    {
        return (long long)Lines * std::min(ReceivedIssues, IssuesPerLine) * Subscribers * PlacesPerSubscriber
            * Quota;
    }
};

QString benchAsordNo(int line);
QString benchRecNo(int line);
QString benchTitle(int line);
QString benchIssn(int line);
QString benchPeriId(const CheckInVolume &v, int line, int issue);
QString benchLocation(int subscriber);
QString benchPlace(int place);
ChkLineKey benchLine(const CheckInVolume &v, int line);

// Fills the volume into the open session's empty schema (the distributor, the catalogue, the
// worker's locations as code rows are the caller's). Stops the program on a failure.
void fillCheckInVolume(const CheckInVolume &v);

} // namespace checkinbench
