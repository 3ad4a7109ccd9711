#pragma once
// The operation-log rows of the check-in workbench: every row names the title's record, the
// order line's distributor and year batch, its subscription number and the subscriber's
// location, and, per issue, its volume and issue.

#include "checkin/CheckInData.h"

// DATA1: the distributor's name, ":" and the year batch.
QString strChkLogLine(const ChkLineKey &line);
// DATA2: the subscription number, ":" and the location's name.
QString strChkLogSubscriber(const ChkLineKey &line, const QString &location);
// DATA3: volume ":" issue.
QString strChkLogIssue(const QString &vol, const QString &issue);

// Writes the row (MARC_REC_NO = recNo, PROP_NO and CERT_ID empty). A log row that cannot be
// written does not stop the change it records, so its status is the caller's to ignore.
int intChkWriteLog(const QString &code, const QString &recNo, const QString &data1, const QString &data2,
    const QString &data3);
