/*
 * Lists the pooled numbers and deletes or releases chosen ones. Deletion and release work alike:
 * they open a transaction, sort the chosen numbers by category into a map and make one call per
 * category. A failure is shown first and rolled back afterwards, so the message still belongs to
 * the step that failed.
 */
#include "storage/RecycleData.h"

#include "foundation/AcqCodes.h"
#include "foundation/ErrorReport.h"
#include "foundation/OperLog.h"
#include "foundation/PropNo.h"

#include <QMap>
#include <QSet>

namespace {

int rolledBack()
{
    LIB_DB_Rollback();
    return -1;
}

// The separator keeps different pairs apart: without it category "1" with serial "23" and category
// "12" with serial "3" would both give "123".
QString keyOf(const QString &classType, const QString &serial)
{
    return classType + u'\x1f' + serial;
}

} // namespace

int intLoadRecycleNos(QVector<RecycleNo> &rows)
{
    DbResult r;
    g_strSQL
        = QStringLiteral("SELECT CLASS_TYPE_CODE, PROP_SERIAL, USE_DATE, SECTION_CODE FROM RECYCLE_SECTION "
                         "ORDER BY CLASS_TYPE_CODE, PROP_SERIAL");
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    rows.clear();
    rows.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i)
        rows.append({ r.text(0, i), r.text(1, i), r.text(2, i), r.text(3, i) });
    return 0;
}

QString LIB_RecycleState(const RecycleNo &no, const QString &today)
{
    return no.useDate == today ? kRecycleBusy : kRecycleFree;
}

// A number is held back on either of two dates, the one in the passed list or the one now in the
// table. Of three numbers, one listed with today's date and another drawn since, kept becomes 2
// and one is deleted.
int intDeleteRecycleNos(const QVector<RecycleNo> &nos, const QString &today, int &kept)
{
    kept = 0;
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return -1;
    }
    // the dates as they stand now: a number handed out since the list was read is kept too
    QStringList keys;
    for (const RecycleNo &n : nos)
        keys << QStringLiteral("(%1,%2)").arg(LIB_SqlStr(n.classType), LIB_SqlStr(n.serial));
    QSet<QString> busy;
    // An empty list would leave VALUES without a row, which is not valid SQL.
    if (!keys.isEmpty()) {
        DbResult r;
        g_strSQL
            = QStringLiteral("SELECT CLASS_TYPE_CODE, PROP_SERIAL FROM RECYCLE_SECTION WHERE USE_DATE=%1 AND "
                             "(CLASS_TYPE_CODE, PROP_SERIAL) IN (VALUES %2) FOR UPDATE")
                  .arg(LIB_SqlStr(today), keys.join(u','));
        if (LIB_DB_Select(g_strSQL, r) != 0) {
            LIB_ShowError();
            return rolledBack();
        }
        for (int i = 0; i < r.rowCount; ++i)
            busy.insert(keyOf(r.text(0, i), r.text(1, i)));
    }
    QList<QStringList> logRows;
    QMap<QString, QStringList> serialsOfClass;
    for (const RecycleNo &n : nos) {
        if (n.useDate == today || busy.contains(keyOf(n.classType, n.serial))) {
            ++kept;
            continue;
        }
        serialsOfClass[n.classType] << n.serial;
        logRows.append(
            { QString(), QString(), QString(), strGetClassTypeName(n.classType), n.serial, n.section });
    }
    for (auto it = serialsOfClass.cbegin(); it != serialsOfClass.cend(); ++it)
        if (intDelRecycleNos(it.key(), it.value()) != 0) {
            LIB_ShowError();
            return rolledBack();
        }
    // The log is written before the commit, so a failed log write undoes the deletion too.
    if (LIB_WriteOperLogRows(QStringLiteral("50045"), logRows) != 0 || LIB_DB_Commit() != 0) {
        LIB_ShowError();
        return rolledBack();
    }
    return 0;
}

// No date is checked, so a number dated today is released too; the zero date equals no real day,
// so LIB_RecycleState then shows the number as free.
int intReleaseRecycleNos(const QVector<RecycleNo> &nos)
{
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return -1;
    }
    QMap<QString, QStringList> serialsOfClass;
    for (const RecycleNo &n : nos)
        serialsOfClass[n.classType] << n.serial;
    for (auto it = serialsOfClass.cbegin(); it != serialsOfClass.cend(); ++it)
        if (intUpdRecycleUseDates(it.key(), it.value(), QStringLiteral("0000-00-00")) != 0) {
            LIB_ShowError();
            return rolledBack();
        }
    if (LIB_DB_Commit() != 0) {
        LIB_ShowError();
        return rolledBack();
    }
    return 0;
}
