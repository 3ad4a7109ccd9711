#include "checkin/CheckAllItems.h"

#include "checkin/CheckInLog.h"
#include "checkin/CopyStore.h"
#include "foundation/LibDb.h"
#include "foundation/OperLog.h"

namespace {

const QString kCheckInLog = QStringLiteral("50023");
const QString kUndoLog = QStringLiteral("50024");
const QString kCheckInJob = QStringLiteral("505");

int failed()
{
    LIB_DB_Rollback();
    return -1;
}

} // namespace

QStringList lstPlacesOf(const DbResult &subInfo, const QString &location)
{
    QStringList places;
    for (int r = 0; r < subInfo.rowCount; ++r)
        if (subInfo.text(0, r) == location)
            places << subInfo.text(2, r);
    return places;
}

int intCheckAllItems(const ChkCopyRun &run, int mode)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    const CopyStamp stamp = udtCopyStampNow();
    const QString data1 = strChkLogLine(run.Line);
    const QString data2 = strChkLogSubscriber(run.Line, run.Location);
    for (const ChkIssueRef &issue : run.Issues)
        for (const QString &place : run.Places) {
            const CopyPlace at { run.Line, issue.PeriId, run.Location, place };
            int changed = 0;
            const int status
                = mode == kCheckInCopies ? intCheckInPlace(at, stamp, changed) : intUndoPlace(at, changed);
            if (status != 0)
                return failed();
            (void)intChkWriteLog(mode == kCheckInCopies ? kCheckInLog : kUndoLog, run.MarcRecNo, data1, data2,
                strChkLogIssue(issue.CoverVol, issue.CoverIssue));
        }
    if (LIB_AddWorkQty(kCheckInJob, 1, 1, 0) != 0)
        return failed();
    if (LIB_DB_Commit() != 0)
        return failed();
    return 0;
}
