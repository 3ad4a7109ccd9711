#pragma once
// The upkeep of an order line's expected issues: deleting issues without copies, merging a
// run of issues into one combined issue, moving an issue past its neighbour, deleting every
// issue of the line, and the renumbering that keeps peri_no 1..n. An issue goes with its
// claims (m_aslack_rec) and first-read notices (m_prio_read_noti).
//
// The commands (intDeleteIssues, enmCombineIssues, intMoveIssue, intDeleteAllIssues) each run
// in a transaction of their own and leave the database as it was when they fail (-1 with the
// error pending for LIB_ShowError); the helpers work inside the caller's transaction.

#include "checkin/CheckAllItems.h"

#include <QList>
#include <QStringList>

// What the log rows of the commands name.
struct ChkIssueLogCtx
{
    ChkLineKey Line;
    QString Location;
    QString MarcRecNo;
};

// --- inside the caller's transaction -----------------------------------------------------

// Takes the line's positions for the caller's transaction: the check-in settings rows of
// the line's subscribers locked (SELECT ... FOR UPDATE on a server; SQLite's write
// transaction already serialises the writers), so that a second workstation adding or
// moving issues of the line waits until this one commits; then highest gets the line's
// present highest peri_no (0 without issues). Every save that places an issue takes this
// before it reads a position. 0, or the failing status with the error pending.
[[nodiscard]] int intLockLinePositions(const ChkLineKey &line, int &highest);

// peri_no 1..n in the order of the present peri_no; rows already in place are not written.
[[nodiscard]] int intRenumberPeriNo(const ChkLineKey &line);
// The same in the order of orderBy, an ORDER BY list of the program's own (never input).
[[nodiscard]] int intRenumberPeriNoBy(const ChkLineKey &line, const QString &orderBy);
// The issue's first-read notices, claims and row, in this order.
[[nodiscard]] int intDeleteIssueRows(const QString &periId);
// Every issue of the line with its notices and claims (not its copies: an issue that still
// has one is refused by the copies' key).
[[nodiscard]] int intDeleteLineIssues(const ChkLineKey &line);

// --- commands ----------------------------------------------------------------------------

// Deletes those of the issues that hold no copy at any location (log row "50027" each) and
// renumbers; deleted gets their number.
[[nodiscard]] int intDeleteIssues(const ChkIssueLogCtx &ctx, const QList<ChkIssueRef> &issues, int &deleted);

enum class ChkMergeStatus { Merged, TooFew, WrongType, HasCopies, Failed };
// The message of a refusal ("期刊类型不对，不能合并。", "已有签收信息，不能合并。"); empty otherwise.
QString strMergeMessage(ChkMergeStatus status);
// Merges the run of issues (peri_id in list order, first to last) into its first one: combined
// volume and issue ("45", "3-5"), first and last of each, type '9', code1 the number of issues;
// the others deleted, the line renumbered and log row "50028" written. Refused, with nothing
// written, for fewer than two issues, an issue of a type other than '0' and '9', or an issue
// that holds a copy; each checked as the database holds it now.
ChkMergeStatus enmCombineIssues(const ChkIssueLogCtx &ctx, const QStringList &run);

// Swaps the list positions of the issue and its neighbour as they stand in the database now
// (so a change made by another workstation since the last refresh moves no other row).
// newPeriNo gets the moved issue's new position; 0 when either issue is gone (nothing moved).
[[nodiscard]] int intMoveIssue(
    const ChkLineKey &line, const QString &moving, const QString &neighbour, int &newPeriNo);

// Deletes every issue of the line with its notices, claims and copies of every location; sets
// the line's settings to not finished and the order item's ord_flag to '1'; log row "50029".
[[nodiscard]] int intDeleteAllIssues(const ChkIssueLogCtx &ctx);

enum class ChkSubDeleteStatus { Deleted, HasCopies, Failed };
// Deletes the subscriber (location) of the line: its places, fund lines, settings and row, in
// this order, and lowers the order item's copies by the subscriber's stored copies. When no
// subscriber with saved parameters remains, the line's issues go too, with their notices and
// claims, and the order item's ord_flag is set back to '1'. Refused with nothing written when
// the subscriber holds a copy of an issue of the line; its places are locked before the copies
// are counted, so a check-in at another workstation cannot add one in between.
ChkSubDeleteStatus enmDeleteSubscriber(const ChkLineKey &line, const QString &location);
