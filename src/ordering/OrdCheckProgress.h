#pragma once
// The check-in progress of order lines: how many issues each line expects, how many of them
// have all the line's ordered copies checked in, and the shelf labels of its distribution
// places. Read for a whole catalogue at once, in a fixed number of queries.

#include <QHash>
#include <QString>
#include <QStringList>

struct OrdCheckProgress
{
    int Expected = 0; // expected issues of the line
    int Completed = 0; // issues with exactly the ordered number of copies
    QStringList Labels; // shelf labels of the line's places, by place, empty ones included
};

// "开始签收，未完成（已订E期，已签C期）" or "签收完成", followed by "，排架号：" and the
// non-empty labels joined by "，" when there is one; empty when the line expects no issue.
QString strCheckProgressText(const OrdCheckProgress &progress);

// The progress of every line of the catalogue (distributor, year batch) that has expected
// issues or places, by subscription number. 0, or -1 with the error pending.
[[nodiscard]] int intReadCheckProgress(
    const QString &publCode, const QString &yearBatch, QHash<QString, OrdCheckProgress> &progress);
