/*
 * Adds and removes the copy rows of an issue at a distribution place, guided by the quota in the
 * place's dist_qty. Check-in and undo both lock the place's row first and only then read and
 * change its copies, so two of them on one place take turns on a server with row locks. Nothing
 * here begins or commits a transaction: the locks last as long as the caller's transaction, and a
 * non-zero status is handed back for the caller to end it.
 */
#include "checkin/CopyStore.h"

#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "platform/Database.h"

#include <algorithm>

// New copies are stored with this status, and removal touches copies in this status only.
const QString kCopyOnShelf = QStringLiteral("0");

CopyStamp udtCopyStampNow()
{
    return udtCopyStampAt(LIB_GetEnv(0).toString());
}

CopyStamp udtCopyStampAt(const QString &serverNow)
{
    // Joins the first ten characters and the last eight with a blank, whatever stands between
    // them: "2023-03-01T08:15:30" becomes "2023-03-01 08:15:30". The text must therefore end with
    // the time.
    return { serverNow.left(10) + QLatin1Char(' ') + serverNow.right(8), g_strUserNo };
}

int intLockCopyPlace(const CopyPlace &place, int &quota)
{
    // Stays -1 when the place has no row, which keeps that case apart from a stored quota of 0;
    // the status is 0 in both.
    quota = -1;
    DbResult rows;
    const int status = LIB_DB_Select(
        QStringLiteral("SELECT dist_qty FROM m_peri_ord_dist_lst WHERE publ_code=? AND peri_ord_year=? AND "
                       "asord_no=? AND location=? AND dist_loca=? FOR UPDATE"),
        { place.Line.PublCode, place.Line.OrdYear, place.Line.AsordNo, place.Location, place.DistLoca },
        rows);
    if (status != 0)
        return status;
    if (rows.rowCount > 0)
        quota = rows.value(0, 0).toInt();
    return 0;
}

int intLockCopyPlaces(const QList<CopyPlace> &places)
{
    // SQLite serialises writing transactions by its one writer lock and has no row locks (the
    // layer drops FOR UPDATE there): the read would lock nothing, only read every place again.
    if (g_objOraDB->engine() == platform::Engine::SQLite || places.isEmpty())
        return 0;
    // Turns the places into five parallel lists, one per key column. Entry i of every list belongs
    // to place i, and unnest pairs them again by position, so the lists must stay equally long and
    // in key order.
    QStringList columns[5];
    for (const CopyPlace &p : places) {
        const QString key[5] = { p.Line.PublCode, p.Line.OrdYear, p.Line.AsordNo, p.Location, p.DistLoca };
        for (int c = 0; c < 5; ++c)
            columns[c] << key[c];
    }
    QVariantList values;
    for (const QStringList &column : columns)
        values << platform::textListValue(column, platform::Engine::PostgreSQL);
    // One statement binding each key column as an array. The keys, a place named twice once,
    // are taken in the server's order of the key; a locking subquery is not merged into the
    // join, so each place is looked up by its key and locked in that order, instead of all the
    // places being read for a hash of them.
    DbResult rows;
    // Locking in one fixed order keeps two runs with overlapping places from each waiting for a
    // row the other holds. A place without a row yields nothing and locks nothing.
    return LIB_DB_Select(
        QStringLiteral(
            "SELECT d.dist_qty FROM (SELECT DISTINCT * FROM unnest(CAST(? AS varchar[]), CAST(? AS varchar[]), "
            "CAST(? AS varchar[]), CAST(? AS varchar[]), CAST(? AS varchar[])) AS k (c1, c2, c3, c4, c5) "
            "ORDER BY c1, c2, c3, c4, c5) v CROSS JOIN LATERAL (SELECT p.dist_qty FROM m_peri_ord_dist_lst p "
            "WHERE p.publ_code=v.c1 AND p.peri_ord_year=v.c2 AND p.asord_no=v.c3 AND p.location=v.c4 AND "
            "p.dist_loca=v.c5 FOR UPDATE) d"),
        values, rows);
}

// Locks every place of one subscriber on the line and hands back their quotas, sorted by dist_loca
// so that concurrent calls lock in the same order.
int intLockSubscriberPlaces(const ChkLineKey &line, const QString &location, DbResult &places)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT dist_loca, dist_qty FROM m_peri_ord_dist_lst WHERE publ_code=? AND "
                       "peri_ord_year=? AND asord_no=? AND location=? ORDER BY dist_loca FOR UPDATE"),
        { line.PublCode, line.OrdYear, line.AsordNo, location }, places);
}

int intAddCopiesUpTo(const CopyPlace &place, int target, const CopyStamp &stamp, int &added)
{
    added = 0;
    DbResult rows;
    const int read
        = LIB_DB_Select(QStringLiteral("SELECT count(*), coalesce(max(item_no), 0) FROM m_peri_item "
                                       "WHERE peri_id=? AND location=? AND dis_location=?"),
            { place.PeriId, place.Location, place.DistLoca }, rows);
    if (read != 0)
        return read;
    const int held = rows.value(0, 0).toInt();
    // Numbering goes on from the highest number, not from the count, because removals can leave
    // gaps. With copies 1 and 3 held and a target of 4, the new ones are 4 and 5; a place without
    // copies starts at 1.
    const int highest = rows.value(1, 0).toInt();
    QList<QVariantList> copies;
    // A target at or below the number held adds nothing, and surplus copies stay.
    for (int k = 1; k <= target - held; ++k)
        copies.append({ place.PeriId, place.Location, place.DistLoca, highest + k, kCopyOnShelf,
            stamp.ChkDate, stamp.WkrNo });
    const int status = intInsertCopyRows(copies);
    if (status != 0)
        return status;
    added = int(copies.size());
    return 0;
}

int intInsertCopyRows(const QList<QVariantList> &rows)
{
    // The values of each row must follow this column order, as intAddCopiesUpTo builds them.
    static const QStringList columns { QStringLiteral("peri_id"), QStringLiteral("location"),
        QStringLiteral("dis_location"), QStringLiteral("item_no"), QStringLiteral("item_stat"),
        QStringLiteral("chk_date"), QStringLiteral("wkr_no") };
    return LIB_DB_InsertRows(QStringLiteral("m_peri_item"), columns, rows);
}

int intRemoveShelfCopies(const CopyPlace &place, int count, int &removed)
{
    removed = 0;
    if (count == 0)
        return 0;
    DbResult rows;
    const int read
        = LIB_DB_Select(QStringLiteral("SELECT item_no FROM m_peri_item WHERE peri_id=? AND location=? "
                                       "AND dis_location=? AND item_stat=? ORDER BY item_no DESC"),
            { place.PeriId, place.Location, place.DistLoca, kCopyOnShelf }, rows);
    if (read != 0)
        return read;
    // A negative count takes every shelf copy; a larger count than there are is cut to what was
    // found.
    const int n = count < 0 ? rows.rowCount : std::min(count, rows.rowCount);
    if (n == 0)
        return 0;
    // the n highest shelf copies: every shelf copy numbered from the n-th highest on
    const int lowest = rows.value(0, n - 1).toInt();
    // With shelf copies 7, 5 and 2 and a count of 2, the bound is 5 and copies 7 and 5 go. The
    // status condition spares higher-numbered copies that are not on the shelf.
    const int status
        = LIB_DB_Execute(QStringLiteral("DELETE FROM m_peri_item WHERE peri_id=? AND location=? AND "
                                        "dis_location=? AND item_stat=? AND item_no>=?"),
            { place.PeriId, place.Location, place.DistLoca, kCopyOnShelf, lowest });
    if (status != 0)
        return status;
    removed = n;
    return 0;
}

int intCheckInPlace(const CopyPlace &place, const CopyStamp &stamp, int &added)
{
    added = 0;
    int quota = -1;
    const int locked = intLockCopyPlace(place, quota);
    // A place without a distribution row is no error: the result is 0 with nothing added.
    if (locked != 0 || quota < 0)
        return locked;
    return intAddCopiesUpTo(place, quota, stamp, added);
}

int intUndoPlace(const CopyPlace &place, int &removed)
{
    removed = 0;
    int quota = -1;
    const int locked = intLockCopyPlace(place, quota);
    // Only the lock matters here. The quota is not looked at, so shelf copies are removed even
    // when the place has no distribution row.
    if (locked != 0)
        return locked;
    return intRemoveShelfCopies(place, -1, removed);
}
