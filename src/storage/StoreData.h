#pragma once
// What the store grid's rows do to the holdings: storing sent rows (a property-account row, a
// circulation copy when the item circulates, the volume or the copy of the single issue marked
// stored, the number out of the pool, workload and log rows), rewriting rows stored before,
// taking stored or sent rows back, and listing a store batch's stored items. No widget here.
//
// A run is one transaction that costs a fixed number of statements whatever its rows: rows go
// by blocks. The window hands over the rows as plain values (codes, not list positions) and
// reads back what became of each row.

#include "foundation/LibDb.h"
#include "storage/StoreBatchData.h"

#include <QList>
#include <QString>

// One row of the store grid spdStores.
struct StoreRow
{
    int Row = 0; // the grid's row number, for the messages
    bool Stored = false; // stored earlier (mark -1): rewritten; otherwise sent (mark 1): stored
    bool Circulates = false; // "是否流通" ticked
    QString Location; // code of the "典藏分配地" chosen
    QString VolPeri; // "卷期"
    QString Price; // "单价" as typed
    QString CallNo; // "索书号"
    QString PropNo; // "财产号" as typed
    QString BarCode; // "条码号" as typed
    QString BookStatCode; // code of the "书刊状态" chosen ("41" to "46")
    QString SubLocation; // single issue: the copies' subscriber location
    QString AsordNo; // bound volume: the bind number; single issue: the subscription number
    QString CarrierCode; // code of the "载体类型" chosen
    QString GetMode; // acquisition mode code
    QString Year; // "年代"
    QString DisLocation; // single issue: the copies' distribution place
    QString MarcRecNo;
    QString PeriId; // single issue: the issue
    // as listed from a batch
    QString Title;
    QString InDate;
    QString Worker;
};

// What a run needs besides its rows. The dates are one reading of the server's clock that
// the caller takes (LIB_GetEnv 1 and 0), so that every row of a run carries the same.
struct StoreRun
{
    StoreKind Kind = StoreKind::BoundVolumes;
    QString BatchNo; // the store batch chosen
    QString ClassCode; // class_type_code of the batch
    QString Prefix; // the property-number prefix of the batch's class
    QString Worker; // the logged-in worker number
    QString Today; // the server date "yyyy-mm-dd"
    QString Now; // the server date and time
};

// Property numbers and barcodes as the holdings hold them: trimmed and upper-cased.
QString strHoldingsKey(const QString &typed);
// The pool serial of a property number: what follows the class's prefix, only when the
// number begins with it (the whole number when the class has none); empty otherwise.
QString strPoolSerial(const QString &propNo, const QString &prefix);

enum class StoreOutcome {
    Done, // committed; Message is the closing message
    Refused, // nothing written; Message names the row (for LIB_MsgBox)
    Failed, // rolled back; the error state is set (the caller reports with LIB_ShowError)
};

struct StoreResult
{
    StoreOutcome Outcome = StoreOutcome::Failed;
    QString Message;
    // Done: the sent rows now stored (mark them -1 and lock their property number).
    QList<int> StoredRows;
    // Done: the stored rows whose circulation copy the database would not remove (on
    // loan); each left as it was: "<row>行财产已经流通，不能更改。".
    QList<int> LentRows;
};

// The message for a stored row whose copy could not be removed.
QString strLentRowMessage(int row);

// Stores the sent rows and rewrites the stored ones, in the grid's order, in one transaction.
// A sent row of a bound volume needs its volume checked in (bound_flag 1) and not stored
// directly at binding; one of a single issue takes the highest-numbered free copy of its
// issue and place, under a lock. Any refusal or failure leaves the database as it was.
[[nodiscard]] StoreResult udtStoreRows(const StoreRun &run, const QList<StoreRow> &rows);

// A row to take back.
struct UndoRow
{
    int Row = 0;
    QString PropNo; // as typed
    QString AsordNo; // bound volume: the bind number
    QString MarcRecNo;
    bool Stored = false; // the row's property number is locked (stored or listed)
};

struct UndoResult
{
    StoreOutcome Outcome = StoreOutcome::Failed;
    QString Message; // Done: the closing message
    QList<int> RemovedRows; // committed: these rows leave the grid
    int LentCount = 0; // rows kept because their copy is on loan
    int FailedRow = 0; // Failed: the row whose change failed (single issues: rows before it are done)
};

// Takes the rows back: stored ones lose their holdings (the volume to bound_flag 1 and its
// copies 'A'; a single issue's copies to '2'), their number goes back to the worker's pool
// free at once; a sent row's number is freed. Rows whose copy is on loan stay. Bound volumes:
// one transaction for all; single issues: each row stands alone, a failure keeps the rows
// before it done.
[[nodiscard]] UndoResult udtUndoRows(const StoreRun &run, const QList<UndoRow> &rows);

// The stored items of a batch, highest property number first, each as a stored row
// (Circulates when it has a circulation copy), in one statement.
[[nodiscard]] int intLoadBatchItems(const QString &batchNo, QList<StoreRow> &items);
