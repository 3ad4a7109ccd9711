#pragma once
// "全部签收" and "全部退签": every missing copy of the picked issues checked in at each
// distribution place of the subscriber, or every copy still on the shelf taken out again, as
// one transaction with an operation-log row per issue and place and one workload row.

#include "checkin/CheckInData.h"

#include <QList>
#include <QStringList>

struct ChkIssueRef
{
    QString PeriId, CoverVol, CoverIssue;
};

struct ChkCopyRun
{
    ChkLineKey Line;
    QString Location; // the subscriber
    QString MarcRecNo;
    QStringList Places; // the subscriber's distribution places, in place order
    QList<ChkIssueRef> Issues; // the picked issues, in list order
};

enum ChkCopyMode { kCheckInCopies = 1, kUndoCopies = 2 };

// The places (dist_loca) of location among the subscriber rows with places, in their order.
QStringList lstPlacesOf(const DbResult &subInfo, const QString &location);

// Runs the command in a transaction of its own: per issue and place the copies added up to
// the place's quota (mode 1) or the shelf copies removed (mode 2), each with its log row
// "50023" or "50024"; then the workload row "505" (also with no issue or no place). 0, or -1
// with everything rolled back and the error pending for LIB_ShowError.
[[nodiscard]] int intCheckAllItems(const ChkCopyRun &run, int mode);
