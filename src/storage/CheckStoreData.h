#pragma once
// What the bound-volume storage window "验收典藏" does with the database before storing: the
// binders and their open bind batches, the search of bound volumes at the binder or back from
// it, and the check-in from the binder and its take-back. No widget here.
//
// Every function returns 0 on success and -1 with the error state set when a statement failed
// (the caller reports with LIB_ShowError).

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>
#include <QVector>

inline const QString kStoreAny = QStringLiteral("<不定>");

// Columns of the search grid spdSingles.
enum CheckStoreColumn {
    kVolTick = 1,
    kVolBinder,
    kVolBatch,
    kVolBindNo,
    kVolTitle,
    kVolRange,
    kVolYears,
    kVolIssues,
    kVolEditPrice,
    kVolBindPrice,
    kVolSize,
    kVolColour,
    kVolFrame,
    kVolSpine,
    kVolCheckWkr,
    kVolCheckDate,
    kVolBatchKey, // receives the bind number; nothing reads it
    kVolMarcNo,
    kVolBindKey,
    kVolGetMode,
    kVolCarrier,
    kVolRemark,
    kVolCallNo,
    kVolColCount = kVolCallNo,
};

// bookbinder_code, bookbinder_name of every binder in code order.
[[nodiscard]] int intLoadStoreBinders(DbResult &binders);
// The binder's bind batches that still hold a volume not stored, and those without volumes.
[[nodiscard]] int intLoadOpenBindBatches(const QString &binderCode, DbResult &batches);

struct VolumeSearchArgs
{
    QString BinderCode; // empty: any binder
    QString BatchNo; // empty: any batch
    QString Year; // empty: any year; else the whole year text
    bool CheckedIn = false; // false: volumes at the binder (flag 0); true: back from it (1)
    int Option = 0; // position of the search path in cmbNo
    int OptionCount = 0; // entries of cmbNo: the last is the shelf number, the one before the bind number
    QString Content; // the search text as typed
};

enum class VolumeSearchStatus { Found, NoCondition, EmptyKey, NothingFound, Failed };
// The message of a refusal or an empty result; empty for Found and Failed.
QString strVolumeSearchMessage(VolumeSearchStatus status);
// The key the search sends for the text at the path's position; empty without a text.
QString strVolumeSearchKey(const VolumeSearchArgs &args);
QString strVolumeSearchSql(const VolumeSearchArgs &args, const QString &key);
// The search; rows (the cells of grid columns 2 to 23 each) are filled only when Found.
VolumeSearchStatus enmSearchVolumes(const VolumeSearchArgs &args, QVector<QStringList> &rows);

// Checks the volumes in (flag 1, the worker and the date, their copies 'A', one workload "511"
// each) or takes the check-in back (flag 0, worker and date emptied, copies '3'), in one
// transaction whose commit is read, a fixed number of statements whatever the count. Only
// volumes still at the binder or back from it are touched, and of their copies only those in
// the volume states '3' and 'A': a volume stored meanwhile elsewhere keeps its holdings and is
// left out of done. A failure changes nothing.
[[nodiscard]] int intCheckInVolumes(
    const QStringList &bindNos, const QString &worker, const QString &date, QStringList &done);
[[nodiscard]] int intTakeBackVolumes(const QStringList &bindNos, QStringList &done);
// Of the bind numbers, those of volumes still at the binder or back from it.
[[nodiscard]] int intOpenVolumes(const QStringList &bindNos, QStringList &open);
// The volumes sent to the store grid: checked in (flag 1) where still at the binder, with no
// worker or date then, a volume back from the binder keeping its own; their copies keep
// their state; one workload "511" each. One transaction, a fixed number of statements; a
// volume stored meanwhile is left out of done; a failure changes nothing.
[[nodiscard]] int intSendVolumes(const QStringList &bindNos, QStringList &done);
// The message for volumes left out of a run ("I有 N 册合订本已典藏，未处理").
QString strVolumesLeftMessage(int count);
