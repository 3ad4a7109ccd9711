#pragma once
// The store batches of the two storage windows: the batch list of a window's kind with the
// year filter of the storage lists, one batch as the batch dialog shows it, the save of a new
// or changed batch, its delete and the property-number prefix of its class. No widget here.
//
// Every function returns 0 on success and -1 with the error state set when a statement
// failed (the caller reports with LIB_ShowError); a save or delete that a rule refuses
// returns kBatchRefused with the message for LIB_MsgBox, having written nothing.

#include "foundation/LibDb.h"

#include <QString>

inline constexpr int kBatchRefused = 1;

// The kind of batch each window keeps.
enum class StoreKind { BoundVolumes = 0, SingleIssues = 1 };

// Columns of the batch list, in m_varStoreBatch's order.
enum StoreBatchColumn {
    kBatchNo = 0,
    kBatchClass,
    kBatchDate,
    kBatchWorker,
    kBatchRemark,
};

// The batch list statement of a kind, filtered by the storage-list years of the options
// (the from-year on, through the whole to-year), newest date first.
QString strStoreBatchListSql(StoreKind kind);
[[nodiscard]] int intLoadStoreBatches(StoreKind kind, DbResult &batches);

struct StoreBatch
{
    QString batchNo;
    QString classCode;
    QString className;
    QString date;
    QString worker;
    QString remark;
};

// One batch with its class name (found false when there is none).
[[nodiscard]] int intReadStoreBatch(const QString &batchNo, StoreBatch &batch, bool &found);

// A new batch of the kind (number and remark trimmed) in a transaction of its own. Refused
// when the number is empty, equals a store batch of either kind, or an accession batch of
// the book side. A number saved a moment earlier on another workstation is refused by the
// key (-1). 0 saved, kBatchRefused (message set) or -1.
[[nodiscard]] int intSaveNewStoreBatch(StoreKind kind, const StoreBatch &batch, QString &refusal);
// Only the class and the remark (trimmed) of an existing batch. 0 or -1.
[[nodiscard]] int intSaveStoreBatchChange(const StoreBatch &batch);
// Deletes a batch that no holdings row carries; refused otherwise. 0, kBatchRefused or -1.
[[nodiscard]] int intDeleteStoreBatch(const QString &batchNo, QString &refusal);

// The property-number prefix of the class of the kind's batch, right-trimmed; empty when
// there is no such batch.
[[nodiscard]] int intStoreBatchPrefix(StoreKind kind, const QString &batchNo, QString &prefix);
