/*
 * Finds bound volumes by their bound_flag and moves them between flags 0 and 1 together with their
 * copies in m_peri_item. A search turns the typed text into a key, the key into one statement, and
 * the result into rows of cells. The writing functions share one path: begin a transaction, let
 * moveVolumes change volumes and copies, commit, and only then hand the moved bind numbers to the
 * caller. Statement texts pass through the global g_strSQL, so each must be run before the next is
 * built.
 */
#include "storage/CheckStoreData.h"

#include "foundation/OperLog.h"
#include "foundation/SearchPatterns.h"
#include "marc/SearchKeys.h"

namespace {

QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

// An empty list gives an empty text, and PostgreSQL rejects "IN ()", so callers test for an empty
// list first.
QString quotedList(const QStringList &values)
{
    QStringList out;
    out.reserve(values.size());
    for (const QString &v : values)
        out << q(v);
    return out.join(u',');
}

// Positions count from 0: with ten entries the shelf number is 9 and the bind number 8. With the
// default count of 0 neither test matches position 0.
bool isShelfOption(const VolumeSearchArgs &a)
{
    return a.Option == a.OptionCount - 1;
}

bool isBindNoOption(const VolumeSearchArgs &a)
{
    return a.Option == a.OptionCount - 2;
}

int rolledBack()
{
    LIB_DB_Rollback();
    return -1;
}

// The volume update, then the volumes in the state it gave (those it changed), then their
// copies (none without a copy state), in the caller's transaction.
int moveVolumes(const QString &volumeSet, const QString &flag, const QString &copyState,
    const QStringList &bindNos, QStringList &done)
{
    // Used by the update and by the read-back, so both look at the same volumes.
    const QString list = quotedList(bindNos);
    // Both texts go into one arg call, which fills the places in a single pass; with chained calls
    // a "%2" inside a value would be replaced too. Flags 0 and 1 both match, so a volume already
    // in the target state is updated again and listed as moved.
    g_strSQL
        = QStringLiteral("UPDATE m_peri_bind_detl SET %1 WHERE bind_no IN (%2) AND bound_flag IN ('0','1')")
              .arg(volumeSet, list);
    if (LIB_DB_Execute(g_strSQL) != 0)
        return -1;
    DbResult r;
    // The new flag tells which volumes were moved. If B1 and B2 have flag 0 and B3 another flag
    // outside 0 and 1, a check-in changes the first two and this query returns just those.
    g_strSQL = QStringLiteral("SELECT bind_no FROM m_peri_bind_detl WHERE bind_no IN (%1) AND bound_flag=%2")
                   .arg(list, q(flag));
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    QStringList moved;
    for (int i = 0; i < r.rowCount; ++i)
        moved << r.text(0, i);
    if (!moved.isEmpty() && !copyState.isEmpty()) {
        // A copy's remark holds the bind number of its volume. The list is the moved volumes, not
        // the requested ones, so copies of a skipped volume stay as they are.
        g_strSQL = QStringLiteral(
            "UPDATE m_peri_item SET item_stat=%1 WHERE remark IN (%2) AND item_stat IN ('3','A')")
                       .arg(q(copyState), quotedList(moved));
        if (LIB_DB_Execute(g_strSQL) != 0)
            return -1;
    }
    done = moved;
    return 0;
}

} // namespace

int intLoadStoreBinders(DbResult &binders)
{
    g_strSQL = QStringLiteral(
        "SELECT DISTINCT bookbinder_code,bookbinder_name FROM bookbinder ORDER BY bookbinder_code");
    return LIB_DB_Select(g_strSQL, binders);
}

int intLoadOpenBindBatches(const QString &binderCode, DbResult &batches)
{
    // A batch drops out only when it has volumes and none of them has flag 0 or 1.
    g_strSQL
        = QStringLiteral("SELECT c.bind_batch_no FROM m_bind_batch_lst c WHERE c.bookbinder_code=%1 AND ("
                         "EXISTS (SELECT 1 FROM m_peri_bind_detl a WHERE a.bind_batch_no=c.bind_batch_no AND "
                         "a.bound_flag IN ('0','1')) OR NOT EXISTS (SELECT 1 FROM m_peri_bind_detl a WHERE "
                         "a.bind_batch_no=c.bind_batch_no))")
              .arg(q(binderCode));
    return LIB_DB_Select(g_strSQL, batches);
}

QString strVolumeSearchMessage(VolumeSearchStatus status)
{
    switch (status) {
    case VolumeSearchStatus::NoCondition:
        return QStringLiteral("EQK001");
    case VolumeSearchStatus::EmptyKey:
        return QStringLiteral("EBM003");
    case VolumeSearchStatus::NothingFound:
        return QStringLiteral("E没有检索到期刊信息！");
    default:
        return QString();
    }
}

QString strVolumeSearchKey(const VolumeSearchArgs &args)
{
    const QString text = args.Content.trimmed();
    if (text.isEmpty())
        return QString();
    return strCataSearchKey(text, args.Option, strChkWayCode(args.Option));
}

QString strVolumeSearchSql(const VolumeSearchArgs &args, const QString &key)
{
    // The order of the columns is the order of the grid: cell 0 goes to kVolBinder (2), cell 16,
    // the marc_rec_no, to kVolMarcNo (18). The bind number is selected three times because three
    // grid columns take it.
    QString sql = QStringLiteral(
        "SELECT b.bookbinder_name,a.bind_batch_no,a.bind_no,a.m_title,a.bgn_end_vol,a.bgn_end_year,"
        "a.qty_of_bind,a.bound_edit_price,a.bound_price,a.book_size,a.color,a.frame,a.m_isbn,a.bind_chk_wkr,"
        "a.bind_chk_date,a.bind_no,a.marc_rec_no,a.bind_no,a.get_mode_code,a.carrier_code,a.remark,a.call_no "
        "FROM m_peri_bind_detl a JOIN m_bind_batch_lst c ON a.bookbinder_code=c.bookbinder_code AND "
        "a.bind_batch_no=c.bind_batch_no JOIN bookbinder b ON b.bookbinder_code=c.bookbinder_code WHERE "
        "a.bound_flag=");
    sql += args.CheckedIn ? QStringLiteral("'1'") : QStringLiteral("'0'");
    if (!args.BinderCode.isEmpty())
        sql += QStringLiteral(" AND c.bookbinder_code=") + q(args.BinderCode);
    if (!args.BatchNo.isEmpty())
        sql += QStringLiteral(" AND a.bind_batch_no=") + q(args.BatchNo);
    if (!args.Year.trimmed().isEmpty())
        sql += QStringLiteral(" AND a.bgn_end_year=") + q(args.Year.trimmed());
    if (key.isEmpty())
        return sql;
    // The shelf number must match whole, apart from case, and is reached through the copies, their
    // check-in rows and the order distribution. The other paths match from the beginning, with '!'
    // as the escape character of the pattern.
    if (isShelfOption(args))
        sql += QStringLiteral(
            " AND a.bind_no IN (SELECT i.remark FROM m_peri_item i JOIN m_peri_chk_vol v ON "
            "v.peri_id=i.peri_id "
            "JOIN m_peri_ord_dist_lst d ON d.publ_code=v.publ_code AND d.peri_ord_year=v.peri_ord_year AND "
            "d.asord_no=v.asord_no WHERE upper(d.label)=%1)")
                   .arg(q(key.toUpper()));
    else if (isBindNoOption(args))
        sql += QStringLiteral(" AND a.bind_no LIKE %1 ESCAPE '!'").arg(q(LIB_LikePrefixPattern(key)));
    else
        sql += QStringLiteral(
            " AND a.marc_rec_no IN (SELECT marc_rec_no FROM marc_idx WHERE marc_idx_grp=%1 AND "
            "marc_idx_cont LIKE %2 ESCAPE '!')")
                   .arg(q(strChkWayCode(args.Option)), q(LIB_LikePrefixPattern(key)));
    return sql;
}

VolumeSearchStatus enmSearchVolumes(const VolumeSearchArgs &args, QVector<QStringList> &rows)
{
    const bool noText = args.Content.trimmed().isEmpty();
    // A year alone is not enough to start a search; it only narrows one that has a text, a binder
    // or a batch.
    if (noText && args.BinderCode.isEmpty() && args.BatchNo.isEmpty())
        return VolumeSearchStatus::NoCondition;
    const QString key = strVolumeSearchKey(args);
    // A text was typed but its key came out empty. Going on would drop the text condition and list
    // volumes the user did not ask for.
    if (!noText && key.isEmpty())
        return VolumeSearchStatus::EmptyKey;
    DbResult r;
    g_strSQL = strVolumeSearchSql(args, key);
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return VolumeSearchStatus::Failed;
    if (r.rowCount == 0)
        return VolumeSearchStatus::NothingFound;
    // Cleared only here, so the caller's earlier rows survive every other outcome.
    rows.clear();
    rows.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i) {
        QStringList cells;
        for (int c = 0; c < r.colCount; ++c)
            cells << r.text(c, i);
        rows << cells;
    }
    return VolumeSearchStatus::Found;
}

int intCheckInVolumes(
    const QStringList &bindNos, const QString &worker, const QString &date, QStringList &done)
{
    // Emptied before anything can fail, so a list left from an earlier run is never taken for this
    // one's result.
    done.clear();
    if (bindNos.isEmpty())
        return 0;
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    QStringList moved;
    const QString set
        = QStringLiteral("bind_chk_wkr=%1,bind_chk_date=%2,bound_flag='1'").arg(q(worker), q(date));
    if (moveVolumes(set, QStringLiteral("1"), QStringLiteral("A"), bindNos, moved) != 0)
        return rolledBack();
    // The workload is counted from the moved volumes, before the commit, so that a failure here
    // also undoes the check-in. With nothing moved, no entry is made.
    if (!moved.isEmpty()
        && LIB_AddWorkQty(QStringLiteral("511"), int(moved.size()), int(moved.size()), 0) != 0)
        return rolledBack();
    if (LIB_DB_Commit() != 0)
        return rolledBack();
    done = moved;
    return 0;
}

int intTakeBackVolumes(const QStringList &bindNos, QStringList &done)
{
    done.clear();
    if (bindNos.isEmpty())
        return 0;
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    QStringList moved;
    // The reverse of the check-in for volumes and copies; it makes no workload entry.
    const QString set = QStringLiteral("bind_chk_wkr=NULL,bind_chk_date=NULL,bound_flag='0'");
    if (moveVolumes(set, QStringLiteral("0"), QStringLiteral("3"), bindNos, moved) != 0)
        return rolledBack();
    if (LIB_DB_Commit() != 0)
        return rolledBack();
    done = moved;
    return 0;
}

QString strVolumesLeftMessage(int count)
{
    return QStringLiteral("I有 %1 册合订本已典藏，未处理").arg(count);
}

int intOpenVolumes(const QStringList &bindNos, QStringList &open)
{
    open.clear();
    if (bindNos.isEmpty())
        return 0;
    DbResult r;
    // Read without a lock, so the answer can be out of date when a move follows; moveVolumes tests
    // the flags again itself.
    g_strSQL = QStringLiteral("SELECT bind_no FROM m_peri_bind_detl WHERE bind_no IN (%1) AND bound_flag IN ('0','1')")
                   .arg(quotedList(bindNos));
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    for (int i = 0; i < r.rowCount; ++i)
        open << r.text(0, i);
    return 0;
}

int intSendVolumes(const QStringList &bindNos, QStringList &done)
{
    done.clear();
    if (bindNos.isEmpty())
        return 0;
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    QStringList moved;
    // The right-hand sides see the row as it was before the update, so the CASE tests the old flag
    // although the same statement sets it to '1'. With old flag 0 the missing ELSE gives NULL for
    // worker and date; with old flag 1 both are kept.
    const QString set = QStringLiteral(
        "bind_chk_wkr=CASE WHEN bound_flag='1' THEN bind_chk_wkr END,"
        "bind_chk_date=CASE WHEN bound_flag='1' THEN bind_chk_date END,bound_flag='1'");
    // The empty copy state makes moveVolumes skip the update of the copies.
    if (moveVolumes(set, QStringLiteral("1"), QString(), bindNos, moved) != 0)
        return rolledBack();
    if (!moved.isEmpty()
        && LIB_AddWorkQty(QStringLiteral("511"), int(moved.size()), int(moved.size()), 0) != 0)
        return rolledBack();
    if (LIB_DB_Commit() != 0)
        return rolledBack();
    done = moved;
    return 0;
}
