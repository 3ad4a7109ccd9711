#pragma once
// Copies of the back-issue windows changing state: each group (one issue, one subscriber
// location, one distribution place, and for a disposal line one remark) names how many of
// its copies go from which states to which; the copies are chosen and moved under their
// places' locks, in the caller's transaction (nothing here commits or rolls back).

#include "foundation/LibDb.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One kind of move of a group: up to Count copies in one of the source states into Target.
struct CopyMoveStep
{
    QStringList Sources;
    QString Target;
    int Count = 0;
};

// A group of copies and what moves out of it, step after step.
struct CopyMoveGroup
{
    QString PeriId, Location, DisLocation;
    QString PublCode, OrdYear, AsordNo; // the order line, for the place's lock
    bool ByRemark = false; // only copies whose remark is Remark (an empty one: NULL or blank)
    QString Remark;
    std::optional<QString> NewRemark; // the remark the moved copies get (empty: none)
    QList<CopyMoveStep> Steps;
};

// The order in which a group's copies are taken: the highest item_no first or the lowest.
enum class CopyPick { Highest, Lowest };

// Moves the copies of the groups: the places locked (as check-in and handover lock them),
// the copies in the source states read with their rows locked, picked in the given order
// step by step, then each set to its target by a statement that repeats the state it was
// read in, so that a copy another station moved meanwhile is never moved again. A fixed
// number of statements for every 500 groups. moved[g] gets the copies moved of group g.
// 0, or -1 with the database error pending (moved untouched).
[[nodiscard]] int intMoveGroupCopies(const QList<CopyMoveGroup> &groups, CopyPick pick, QList<int> &moved);
