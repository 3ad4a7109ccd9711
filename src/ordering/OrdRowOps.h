#pragma once
// The order workspace's changes to order items straight in the order tables: an item copied
// with its subscribers, fund lines and places into another catalogue, carried (copied and
// its source deleted in one transaction), repriced, given another frequency, and deleted
// with or without its record. Each opens its own transaction, which becomes a savepoint of
// the caller's when one is open; none commits or rolls back a transaction of its caller.

#include "foundation/LibDb.h"
#include "foundation/OrderRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

// The item of the source row copied into the target catalogue (target distributor, year
// batch) as an unsent item, with its subscriber lines (taking the target's order year as
// peri_region), fund lines and places. 1 copied; -1 rolled back and reported.
[[nodiscard]] int subCopyOrdDetl(
    const QString &targetPubl, const QString &targetYear, const OrdRowRef &source);

// The statements of that copy inside the caller's transaction, new_ord_flag "1" when the
// source catalogue is sent; with newAsordNo the copy takes that number, with newMarcNo that
// record. Only the item row is written when withLines is false. Fund lines copied into another
// year batch carry no settlement's mark. 0, or -1 with the error pending.
[[nodiscard]] int intCopyOrdItemRows(const QString &targetPubl, const QString &targetYear,
    const OrdRowRef &source, bool sourceSent, bool withLines = true, const QString &newAsordNo = QString(),
    const QString &newMarcNo = QString());
// The same for several items of one source catalogue (distributor, year batch), each keeping
// its number and record: four statements, or one without the lines, whatever their number.
// Numbers the source does not hold copy nothing. 0, or -1 with the error pending.
[[nodiscard]] int intCopyOrdItemsRows(const QString &targetPubl, const QString &targetYear,
    const QString &sourcePubl, const QString &sourceYear, const QStringList &asordNos, bool sourceSent,
    bool withLines);

// True when the catalogue holds an item with that subscription number; a failed query
// answers false and reports nothing.
bool blnAsordInCatalogue(const QString &publCode, const QString &yearBatch, const QString &asordNo);

// The item's price and yearly price, and each fund line's amount as the yearly price times
// its copies. 0; -1 rolled back and reported.
[[nodiscard]] int subUpdateOrdPrice(const QString &publCode, const QString &yearBatch, const QString &asordNo,
    double price, double yearPrice);
// The item's frequency. 0; -1 rolled back and reported.
[[nodiscard]] int subUpdateOrdFreq(
    const QString &publCode, const QString &yearBatch, const QString &asordNo, const QString &freq);

enum class OrdDetlDelete {
    Deleted,
    Sent, // the stored item is no longer unsent: nothing deleted, nothing shown
    Failed, // rolled back and reported
};

// Deletes the item with its lines and writes the operation-log row "50019". The stored
// order state is read under the item's lock first: only an unsent item is deleted. With
// withMarc the item's record goes too, unless another order item or a holding still uses it.
[[nodiscard]] OrdDetlDelete subDeleteOrdDetl(const QString &publCode, const QString &yearBatch,
    const QString &asordNo, const QString &marcNo, bool withMarc);

enum class OrdCarry {
    Carried,
    Present, // the target catalogue already holds the number: nothing written
    Sent, // the source must go but is no longer unsent: nothing written, nothing shown
    Missing, // the source line is not stored (never saved, or deleted meanwhile): nothing written
    Failed, // rolled back and reported
};

// The source row's item into the target catalogue in one transaction: the number tested in
// the target under the target catalogue's lock (so two workstations carrying the same
// number into one catalogue make one item), the source line read under its lock, the copy,
// and with removeSource the deletion of the source item, its record kept.
[[nodiscard]] OrdCarry intCarryOrdRow(
    const QString &targetPubl, const QString &targetYear, const OrdRowRef &source, bool removeSource);

// A clipboard entry from a row key: its first four fields, the whole key, the catalogue flag.
OrdRowRef udtOrdRowRefOf(const QString &key, bool fromAsord);

// The stored order rows of a catalogue in the columns of the order list's grid (NewPic to
// Key) with their display values, one row per number given, in number order; 0, or -1 with
// the error pending.
[[nodiscard]] int intReadCarriedRows(
    const QString &publCode, const QString &yearBatch, const QStringList &asordNos, DbResult &rows);

// Of the rows of an order grid (1-based grid rows with their keys), the first whose stored
// item is not unsent; 0 when every one is unsent or gone. -1 with the error pending.
[[nodiscard]] int intFirstSentRow(const QList<int> &rows, const QStringList &keys);
