#include "checkin/CopyStore.h"

#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "platform/Database.h"

#include <algorithm>

const QString kCopyOnShelf = QStringLiteral("0");

CopyStamp udtCopyStampNow()
{
    return udtCopyStampAt(LIB_GetEnv(0).toString());
}

CopyStamp udtCopyStampAt(const QString &serverNow)
{
    return { serverNow.left(10) + QLatin1Char(' ') + serverNow.right(8), g_strUserNo };
}

int intLockCopyPlace(const CopyPlace &place, int &quota)
{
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
    if (g_objOraDB->engine() == platform::Engine::SQLite)
        return 0;
    constexpr qsizetype kPlacesPerStatement = 500;
    QList<QStringList> keys;
    for (const CopyPlace &p : places)
        keys << QStringList { p.Line.PublCode, p.Line.OrdYear, p.Line.AsordNo, p.Location, p.DistLoca };
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (qsizetype from = 0; from < keys.size(); from += kPlacesPerStatement) {
        const qsizetype to = std::min(keys.size(), from + kPlacesPerStatement);
        // the keys lead the join, so that each is looked up by the primary key: SQLite plans
        // a row value IN (VALUES ...) as a scan of the table
        QString sql = QStringLiteral("SELECT d.dist_qty FROM (VALUES ");
        QVariantList values;
        values.reserve((to - from) * 5);
        for (qsizetype k = from; k < to; ++k) {
            sql += k == from ? QStringLiteral("(?, ?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?, ?)");
            for (const QString &part : keys.at(k))
                values << part;
        }
        DbResult rows;
        const int status = LIB_DB_Select(sql
                + QStringLiteral(
                    ") AS v CROSS JOIN m_peri_ord_dist_lst d WHERE d.publ_code=v.column1 AND "
                    "d.peri_ord_year=v.column2 AND d.asord_no=v.column3 AND d.location=v.column4 AND "
                    "d.dist_loca=v.column5 ORDER BY d.publ_code, d.peri_ord_year, d.asord_no, d.location, "
                    "d.dist_loca FOR UPDATE OF d"),
            values, rows);
        if (status != 0)
            return status;
    }
    return 0;
}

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
    const int highest = rows.value(1, 0).toInt();
    QList<QVariantList> copies;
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
    const int n = count < 0 ? rows.rowCount : std::min(count, rows.rowCount);
    if (n == 0)
        return 0;
    // the n highest shelf copies: every shelf copy numbered from the n-th highest on
    const int lowest = rows.value(0, n - 1).toInt();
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
    if (locked != 0 || quota < 0)
        return locked;
    return intAddCopiesUpTo(place, quota, stamp, added);
}

int intUndoPlace(const CopyPlace &place, int &removed)
{
    removed = 0;
    int quota = -1;
    const int locked = intLockCopyPlace(place, quota);
    if (locked != 0)
        return locked;
    return intRemoveShelfCopies(place, -1, removed);
}
