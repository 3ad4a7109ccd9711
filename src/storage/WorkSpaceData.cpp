/*
 * Reads and creates cataloguing workspaces and adds records to them. Each function returns 0 on
 * success and -1 or the database layer's status on failure, and the writing ones run in a
 * transaction that is rolled back when a step fails.
 */
#include "storage/WorkSpaceData.h"

#include <QSet>

namespace {

// The most records in one statement: 1200 records are handled in blocks of 500, 500 and 200.
constexpr int kBlockRows = 500;

QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

int rolledBack()
{
    LIB_DB_Rollback();
    return -1;
}

} // namespace

int intLoadWorkSpaceWorkers(const QString &user, DbResult &workers)
{
    // The UNION adds the user even when he has no workspace yet, and removes the double entry when
    // he has. ORDER BY 2 sorts by name.
    g_strSQL = QStringLiteral(
        "SELECT w.wkr_no,w.wkr_name FROM lib_worker w WHERE EXISTS (SELECT 1 FROM workspace s WHERE "
        "s.resp_wkr=w.wkr_no) UNION SELECT wkr_no,wkr_name FROM lib_worker WHERE wkr_no=%1 ORDER BY 2")
                   .arg(q(user));
    return LIB_DB_Select(g_strSQL, workers);
}

int intLoadWorkSpaces(const QString &worker, bool isUser, QStringList &names)
{
    DbResult r;
    // Users see all their own workspaces, but only the shared ones of another worker.
    g_strSQL = QStringLiteral("SELECT cata_no FROM workspace WHERE resp_wkr=%1%2 ORDER BY cata_no")
                   .arg(q(worker), isUser ? QString() : QStringLiteral(" AND share_flag='1'"));
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    // Cleared only after a successful read, so names keeps its former content on a failure.
    names.clear();
    for (int i = 0; i < r.rowCount; ++i)
        names << r.text(0, i);
    return 0;
}

int intCreateWorkSpace(const QString &name, const QString &user, const QString &date)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    // Share flag '0' keeps the new workspace out of the list that other workers get from
    // intLoadWorkSpaces.
    g_strSQL = QStringLiteral(
        "INSERT INTO workspace (cata_no,resp_wkr,create_date,share_flag) VALUES (%1,%2,%3,'0')")
                   .arg(q(name), q(user), q(date));
    if (LIB_DB_Execute(g_strSQL) != 0 || LIB_DB_Commit() != 0)
        return rolledBack();
    return 0;
}

int intAddToWorkSpace(const QString &cataNo, const QStringList &marcNos, int &added)
{
    added = 0;
    QStringList records;
    QSet<QString> seen;
    // Drops empty and repeated numbers but keeps the order, so one INSERT cannot contain the same
    // record twice.
    for (const QString &m : marcNos)
        if (!m.isEmpty() && !seen.contains(m)) {
            seen.insert(m);
            records << m;
        }
    if (records.isEmpty())
        return 0;
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    QSet<QString> there;
    for (qsizetype at = 0; at < records.size(); at += kBlockRows) {
        QStringList quoted;
        for (const QString &m : records.mid(at, kBlockRows))
            quoted << q(m);
        DbResult r;
        // Both values go into one arg call, so a "%2" inside the workspace name is not taken for a
        // placeholder.
        g_strSQL = QStringLiteral("SELECT marc_rec_no FROM workspace_detl WHERE cata_no=%1 AND marc_rec_no IN (%2)")
                       .arg(q(cataNo), quoted.join(u','));
        if (LIB_DB_Select(g_strSQL, r) != 0)
            return rolledBack();
        for (int i = 0; i < r.rowCount; ++i)
            there.insert(r.text(0, i));
    }
    // Only records not yet in the workspace are inserted. For A, A, B with B already there, the
    // list is A and added becomes 1.
    QStringList values;
    for (const QString &m : records)
        if (!there.contains(m))
            values << QStringLiteral("(%1,%2)").arg(q(cataNo), q(m));
    for (qsizetype at = 0; at < values.size(); at += kBlockRows) {
        g_strSQL = QStringLiteral("INSERT INTO workspace_detl (cata_no,marc_rec_no) VALUES ")
            + values.mid(at, kBlockRows).join(u',');
        if (LIB_DB_Execute(g_strSQL) != 0)
            return rolledBack();
    }
    if (LIB_DB_Commit() != 0)
        return rolledBack();
    // Set only after the commit, so added stays 0 on every failure.
    added = int(values.size());
    return 0;
}
