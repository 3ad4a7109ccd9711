#pragma once
// The pool of void property numbers (RECYCLE_SECTION): the list, and the release and deletion
// of chosen numbers. A number dated the day it is looked at is being handed out and stays.
//
// Database functions return 0, or -1 after the failure has been reported.

#include "foundation/LibDb.h"

#include <QString>
#include <QVector>

inline const QString kRecycleBusy = QStringLiteral("废号正被申请,不可删除");
inline const QString kRecycleFree = QStringLiteral("废号空闲状态");

struct RecycleNo
{
    QString classType, serial, useDate, section;
};

// Every pooled number, by category and serial; the error is left pending for the caller.
[[nodiscard]] int intLoadRecycleNos(QVector<RecycleNo> &rows);
// The state shown for a number on the day today ("yyyy-mm-dd").
QString LIB_RecycleState(const RecycleNo &no, const QString &today);

// One transaction: the numbers dated today are kept (kept their count), the others leave the
// pool with one operation-log row "50045" each.
[[nodiscard]] int intDeleteRecycleNos(const QVector<RecycleNo> &nos, const QString &today, int &kept);
// One transaction: the numbers are free from now on ("0000-00-00").
[[nodiscard]] int intReleaseRecycleNos(const QVector<RecycleNo> &nos);
