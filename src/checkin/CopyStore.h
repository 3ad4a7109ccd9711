#pragma once
// The copies of an expected issue at one distribution place of a subscriber (rows of
// m_peri_item): every check-in path adds and removes them through these functions, inside
// the caller's transaction, so that two workstations working on the same issue and place
// neither lose nor double a copy. None of them commits or rolls back.
//
// Before it counts, each takes the lock of the place's row of m_peri_ord_dist_lst (SELECT
// ... FOR UPDATE on a server; SQLite's write transaction already serialises the writers):
// a second workstation waits there and then sees the first one's copies.

#include "checkin/CheckInData.h"

#include <QList>
#include <QString>
#include <QVariantList>

// One distribution place of a subscriber, for one issue of the order line.
struct CopyPlace
{
    ChkLineKey Line;
    QString PeriId; // the issue, ten digits
    QString Location; // the subscribing location
    QString DistLoca; // the distribution place
};

// What a new copy row carries besides its key: chk_date "yyyy-mm-dd hh:mm:ss", wkr_no.
struct CopyStamp
{
    QString ChkDate;
    QString WkrNo;
};
// The server's date and time and the logged-in worker.
CopyStamp udtCopyStampNow();
// The same from a reading of the server's clock that a statement of the command took along
// with its own work ("yyyy-mm-ddhh:mm:ss", as the server gives it).
CopyStamp udtCopyStampAt(const QString &serverNow);

// The state of a copy on the shelf of its place, the only state undo removes.
extern const QString kCopyOnShelf;

// Locks the place's row and gives its dist_qty; quota is -1 when the place no longer exists
// (then nothing is locked). 0, or the failing status with the database error pending.
[[nodiscard]] int intLockCopyPlace(const CopyPlace &place, int &quota);

// Locks the rows of all the places (a place named twice is locked once) in key order, as two
// workstations locking overlapping sets never wait for each other in a circle: one statement
// whatever the number of places. 0, or the failing status with the database error pending.
[[nodiscard]] int intLockCopyPlaces(const QList<CopyPlace> &places);

// Locks every distribution place of the subscriber in place order, as intLockCopyPlace
// does one: places gets dist_loca, dist_qty by place, as they stand under the lock.
[[nodiscard]] int intLockSubscriberPlaces(const ChkLineKey &line, const QString &location, DbResult &places);

// Under the place's lock: adds copies in state '0' until the place holds `target` copies in
// any state, numbered on from the highest item_no of the issue, location and place (so a
// gap left by an undo is never reused for a second copy of the same number). added gets
// the number of rows written; nothing is written when the place holds target or more.
[[nodiscard]] int intAddCopiesUpTo(const CopyPlace &place, int target, const CopyStamp &stamp, int &added);

// Writes copy rows (peri_id, location, dis_location, item_no, item_stat, chk_date, wkr_no,
// seven values a row) by blocks of 64 rows, a statement a block. The caller holds the
// places' locks and has numbered the copies.
[[nodiscard]] int intInsertCopyRows(const QList<QVariantList> &rows);

// Under the place's lock: deletes the place's copies of the issue in state '0', the highest
// numbered first, `count` of them or all when count is negative; copies in any other state
// (handed over, bound, stored, ...) stay. removed gets the number of rows deleted.
[[nodiscard]] int intRemoveShelfCopies(const CopyPlace &place, int count, int &removed);

// The check-in of all copies: the place locked, then filled up to its current dist_qty.
// A place that no longer exists gets none (added 0).
[[nodiscard]] int intCheckInPlace(const CopyPlace &place, const CopyStamp &stamp, int &added);
// The undo of a check-in: the place locked, then every copy still on the shelf deleted.
[[nodiscard]] int intUndoPlace(const CopyPlace &place, int &removed);
