#pragma once
// Checking and writing one order item of the order list: the check of what the worker
// must have filled in, and the write of the order line with its subscribers, their fund
// lines and distribution places, the workload and the operation-log row.

#include "foundation/OrderRecords.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The problems that keep the item from being saved, in the order they are checked, each
// as the text shown on its line (beginning with a blank); empty when there are none.
QStringList strOrdItemProblems(const OrdItem &item);
// The message that lists the problems: its head, then each problem on a line of its own
// after the character 7.
QString strOrdItemProblemMessage(const OrdItem &item, const QStringList &problems);
// True when the item may be saved; otherwise, with show set, the message box of all its
// problems.
bool intCheckOrdItem(const OrdItem &item, bool show);

// Whether the key is that of a stored order line: supplier, year batch, subscription
// number and record number joined by "|" (a new item's "newitem" is not).
bool blnIsStoredOrdKey(const QString &key);

// The total of the subscribers' copies, written into SumCount (text and value).
int intSumOrdCopies(OrdItem &item);

// Writes the item as a new order line (insert set, or the item was never stored) or in
// place of its stored line. The subscription number is checked first, before anything is
// written ("该征订号已存在，请重新输入征订号！" when another line holds it). Then, in one
// transaction: the stored line's state and check-in columns read under its lock (a new
// number for a line that is no longer unsent is refused there with a message naming the
// item, as its check-in settings and expected issues stay filed under the old number),
// beforeWrite (the record store, which reports its own failure; may be empty), the line
// and everything below it written, the workload and the operation-log row, the commit. An update that
// keeps the number deletes the stored rows first; one that changes it deletes the rows
// under the old number last. 0 stored: the item gets the copies total in SumCount and
// loses the places of subscribers who do not check in. -1 not stored, the failure
// reported: nothing of the item is written and the item is as it was before the call.
int intWriteOrdItem(OrdItem &item, bool insert, const std::function<int()> &beforeWrite);
// Whether the item is written in place of its stored line under the same number (no new
// number, not taken from a subscription catalogue): such items may go together through
// intWriteOrdItemsInPlace.
bool blnWritesOrdItemInPlace(const OrdItem &item);
// Writes items that blnWritesOrdItemInPlace admits, none with a record to store, in one
// transaction and by sets of rows (a statement a table and block of rows, not a statement a
// row): the stored lines read and locked, deleted with their subscribers, fund lines and
// places, written again with what each line keeps (state, check-in columns, the fund lines'
// marks), the workload and the operation-log rows of all of them, the commit. 0 stored, each
// item as intWriteOrdItem leaves it; -1 nothing of any item written, every item as it was,
// the error pending and not reported (saved one by one, each refused item is reported).
[[nodiscard]] int intWriteOrdItemsInPlace(QVector<OrdItem> &items);
// The two write paths of the order list.
int intInsertOrdItem(OrdItem &item);
int intUpdateOrdItem(OrdItem &item);
