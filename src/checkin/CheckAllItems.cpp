#include "checkin/CheckAllItems.h"

#include "checkin/CheckInLog.h"
#include "checkin/CopyStore.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/OperLog.h"
#include "platform/Database.h"
#include "server/ServerClock.h"

#include <QHash>

namespace {

const QString kCheckInJob = QStringLiteral("505");

} // namespace

QStringList lstPlacesOf(const DbResult &subInfo, const QString &location)
{
    QStringList places;
    for (int r = 0; r < subInfo.rowCount; ++r)
        if (subInfo.text(0, r) == location)
            places << subInfo.text(2, r);
    return places;
}

namespace {

// "peri_id IN (the issues) AND dis_location IN (the places)" of the subscriber, with its values.
QString issuesAndPlaces(const ChkCopyRun &run, QVariantList &values)
{
    const platform::Engine engine = g_objOraDB->engine();
    QStringList issues;
    for (const ChkIssueRef &issue : run.Issues)
        issues << issue.PeriId;
    values << run.Location << platform::textListValue(issues, engine)
           << platform::textListValue(run.Places, engine);
    return QStringLiteral("location=? AND peri_id%1 AND dis_location%1")
        .arg(platform::textListCondition(engine));
}

// Every picked issue filled up to each place's quota (the places as they stand under the
// lock): the copies held read for all of them at once, with the server's clock that stamps
// every new copy, and the missing ones written by blocks.
int checkInAll(const ChkCopyRun &run, const DbResult &places)
{
    QHash<QString, int> quota;
    for (int r = 0; r < places.rowCount; ++r)
        quota.insert(places.text(0, r), places.value(1, r).toInt());
    QVariantList values;
    const QString where = issuesAndPlaces(run, values);
    // the clock's row joined to the counts, so that it comes back when nothing is held yet
    DbResult held;
    const int read = LIB_DB_Select(
        QStringLiteral("SELECT c.now, h.peri_id, h.dis_location, h.n, h.top FROM (SELECT %1 AS now) c "
                       "LEFT JOIN (SELECT peri_id, dis_location, count(*) AS n, coalesce(max(item_no), 0) "
                       "AS top FROM m_peri_item WHERE %2 GROUP BY peri_id, dis_location) h ON 1=1")
            .arg(server::serverNowExpression(g_objOraDB->engine()), where),
        values, held);
    if (read != 0)
        return read;
    QHash<QString, std::pair<int, int>> heldAt;
    for (int r = 0; r < held.rowCount; ++r)
        if (!held.value(1, r).isNull())
            heldAt.insert(held.text(1, r) + QChar(0) + held.text(2, r),
                { held.value(3, r).toInt(), held.value(4, r).toInt() });
    // one reading for the command: the first row's, whatever the engine made of the others
    const CopyStamp stamp = udtCopyStampAt(held.text(0, 0));
    QList<QVariantList> rows;
    for (const ChkIssueRef &issue : run.Issues)
        for (const QString &place : run.Places) {
            if (!quota.contains(place))
                continue;
            const auto [count, highest] = heldAt.value(issue.PeriId + QChar(0) + place);
            for (int k = 1; k <= quota.value(place) - count; ++k)
                rows.append({ issue.PeriId, run.Location, place, highest + k, kCopyOnShelf, stamp.ChkDate,
                    stamp.WkrNo });
        }
    return intInsertCopyRows(rows);
}

// Every copy of the picked issues still on the shelf of the subscriber's places deleted.
int undoAll(const ChkCopyRun &run)
{
    QVariantList values;
    const QString where = issuesAndPlaces(run, values);
    values << kCopyOnShelf;
    return LIB_DB_Execute(
        QStringLiteral("DELETE FROM m_peri_item WHERE ") + where + QStringLiteral(" AND item_stat=?"),
        values);
}

} // namespace

namespace {

// The command's statements, inside the transaction; false with the failure pending.
bool copiesAndLog(const ChkCopyRun &run, int mode)
{
    if (!run.Issues.isEmpty() && !run.Places.isEmpty()) {
        // the subscriber's places locked, in place order, before their copies are counted
        DbResult places;
        if (intLockSubscriberPlaces(run.Line, run.Location, places) != 0)
            return false;
        if ((mode == kCheckInCopies ? checkInAll(run, places) : undoAll(run)) != 0)
            return false;
    }
    const QString data1 = strChkLogLine(run.Line);
    const QString data2 = strChkLogSubscriber(run.Line, run.Location);
    QList<QStringList> logRows;
    for (const ChkIssueRef &issue : run.Issues)
        for (qsizetype p = 0; p < run.Places.size(); ++p)
            logRows.append({ run.MarcRecNo, QString(), QString(), data1, data2,
                strChkLogIssue(issue.CoverVol, issue.CoverIssue) });
    return LIB_WriteOperLogRows(
               mode == kCheckInCopies ? QStringLiteral("50023") : QStringLiteral("50024"), logRows)
        == 0
        && LIB_AddWorkQty(kCheckInJob, 1, 1, 0) == 0;
}

} // namespace

int intCheckAllItems(const ChkCopyRun &run, int mode)
{
    // On a server the copies, the log rows and the workload row, which give nothing back, go
    // out with the next statement answered and the commit: a failure of any still undoes all.
    bool ran = false; // the statements got to their end: a failure after it is the commit's
    const bool committed = g_objOraDB && g_objOraDB->atomicallyHeld([&] {
        ran = copiesAndLog(run, mode);
        return ran;
    });
    if (committed)
        return 0;
    if (!LIB_ErrorPending())
        LIB_SetErrState(errStatement, LIB_DB_GetOraErrNo(),
            g_objOraDB ? g_objOraDB->lastError() : QStringLiteral("not connected"),
            QStringLiteral("intCheckAllItems"), ran ? QStringLiteral("COMMIT") : QString());
    return -1;
}
