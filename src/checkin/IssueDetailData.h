#pragma once
// What the issue window does with the database, as plain functions: the lists and the
// issue row it opens with, the copies of the issue place by place with the limits of the
// two count columns, the spreading of a total over the places, the issue save, the change
// of a place's check-in date, the claims, the priority readers with their notices and the
// address of the outside contents page. No widget here.

#include "checkin/CheckInData.h"
#include "checkin/ClaimRule.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// --- opening ---------------------------------------------------------------------------

// Every distinct attachment text of all issues (one column), as the server returns them.
[[nodiscard]] int intLoadAttachmentList(DbResult &rows);
// The order line's issues in position order: peri_no, cover_vol, cover_issue.
[[nodiscard]] int intLoadPositionList(const ChkLineKey &line, DbResult &rows);
// The entry of the position list for one row: "peri_no cover_vol cover_issue".
QString strPositionEntry(const DbResult &positions, int row);
// The subscriber's distribution places of the order line: dist_loca, dist_qty, by place.
[[nodiscard]] int intLoadDistPlaces(const ChkLineKey &line, const QString &location, DbResult &rows);
// The issue's copies of the subscriber in groups (dis_location, count, remark, chk_date,
// wkr_no, item_stat; by place, within a place by their lowest copy number) and the copies
// still on the shelf per place (dis_location, count).
[[nodiscard]] int intLoadCopyGroups(
    const QString &periId, const QString &location, DbResult &groups, DbResult &onShelf);

// Columns of the issue row.
enum IssueRowCol {
    kPeriVol = 0,
    kPeriIssue,
    kPeriTotal,
    kPeriCarrier,
    kPeriExpect,
    kPeriAslack,
    kPeriPublYear,
    kPeriRemark,
    kPeriAttachment,
    kPeriIssueTitle,
    kPeriNo,
    kPeriFinish,
    kPeriType,
};
// The issue row (IssueRowCol); no row when the issue is gone.
[[nodiscard]] int intLoadIssueRow(const QString &periId, DbResult &row);

// The issue kinds of the kind list, by code "0" to "4".
QStringList strIssueKindNames();

// --- copies per distribution place -----------------------------------------------------

// The state word of a copy group ending with "|"; empty for an unknown state.
QString strCopyStateWord(const QString &itemStat, const QString &remark);

// One row of the copies sheet: a distribution place, or a place that holds copies of the
// issue but is no longer one (Extra: no quota, nothing may be checked in there).
struct CopyPlaceRow
{
    QString PlaceCode;
    QString Name;
    QString DistQty; // empty on extra rows
    bool Extra = false;
    int CheckedIn = 0;
    int CheckInLimit = 0; // copies that may be checked in now
    int UndoLimit = 0; // copies still on the shelf
    QString States, Dates, Workers; // a segment per copy group, each ending with "|"
};
struct CopySheet
{
    QList<CopyPlaceRow> Rows;
    int Subscribed = 0; // S: the places' quotas together
    int CheckedIn = 0; // C: every copy of the issue, extra places included
    int Undoable = 0; // U: the copies on the shelf
    int Missing() const { return Subscribed - CheckedIn; }
};
// The sheet from the places and, for an existing issue, the copy groups and on-shelf
// counts. Copies checked in beyond a place's quota use up the quota of the places after it.
CopySheet udtCopySheet(const DbResult &places, const DbResult &groups, const DbResult &onShelf);

// A total spread over the rows in order, each row taking at most its limit: a row whose
// limit is below what is left gets its limit, the next one the rest; the rows after that
// stay empty (no value). A total of 0 or less leaves every row empty.
QList<std::optional<int>> lstSpreadTotal(int total, const QList<int> &limits);

// --- check-in date ---------------------------------------------------------------------

// The first check-in date of a place's dates cell ("date time|date|..."): the text up to the
// first "|"; empty unless it begins with a "yyyy-MM-dd" date.
QString strFirstCheckInDate(const QString &datesCell);
// The new check-in date: the chosen day followed by the time part of the old first date
// (from its 11th character), so "2023-05-12 10:11:12" moved to 2023-06-01 keeps " 10:11:12".
QString strMovedCheckInDate(const QDate &day, const QString &oldFirstDate);
// Every copy of the issue at the subscriber's place gets chk_date; outside a transaction.
[[nodiscard]] int intChangeCheckInDate(
    const QString &periId, const QString &location, const QString &place, const QString &chkDate);

// --- save ------------------------------------------------------------------------------

// The issue's fields as the window holds them, trimmed by the save.
struct IssueFields
{
    QString Vol, Issue, Total, Carrier, ExpectDate, AslackDate, PublYear, Remark, Attachment, IssueTitle;
    QString PeriType = QStringLiteral("0"); // new issue only
    bool FinishFlag = false; // existing issue only
};

// What one place of the copies sheet asks for.
struct PlaceCount
{
    QString PlaceCode;
    bool Extra = false;
    int CheckIn = 0;
    int Undo = 0;
};

struct IssueSave
{
    bool NewIssue = true;
    ChkLineKey Line;
    QString Location;
    QString PeriId; // existing issue
    QString MarcRecNo;
    IssueFields Fields;
    int Positions = 0; // entries of the position list (a new issue's is the last)
    int ChosenPosition = 0; // from 1
    QList<PlaceCount> Places;
};

// The refusal of the fields before anything is written; empty when they may be saved.
QString strIssueSaveRefusal(const IssueFields &f);

// The position the save puts the issue at, from the line's present highest position (a new
// issue not counted): a new issue left at the last entry of the position list goes after
// every issue there is now, any other choice is kept within 1 and the present end.
int intPlacedPosition(const IssueSave &save, int highest);

// What one place of the save checked in, against what was typed there.
struct PlaceCheckedIn
{
    QString PlaceCode;
    int Typed = 0;
    int Added = 0;
};
struct IssueSaved
{
    QString PeriId;
    QList<PlaceCheckedIn> Places; // the places where a count was typed, in sheet order
};
// The note shown after a save that checked in fewer copies than were typed (another
// workstation filled the places meanwhile), naming each such place; empty when every typed
// copy went in.
QString strCheckInShortfall(const IssueSaved &saved);

// Moves the issue at position from of the line to position to, the issues between moving up
// or down by one; inside the caller's transaction. 0, or -1 with the error pending.
[[nodiscard]] int intMovePeriNo(const ChkLineKey &line, int from, int to);

// The save in one transaction: the line's positions locked, the issue added (its number
// drawn from the issue-number counter) or changed, moved to its chosen position from where
// it stands now, the copies taken back and checked in place by place, the log rows and the
// workload row. A place gets at most what it still lacks under its lock, worked out from
// the copies held there and at the places before it as the copies sheet does. 0 with
// saved filled; kIssueGone when the issue no longer exists (nothing written); -1 on a
// failure, nothing written and the error pending. saved is changed only on success.
constexpr int kIssueGone = 1;
[[nodiscard]] int intSaveIssue(const IssueSave &save, IssueSaved &saved);

// --- claims and readers ----------------------------------------------------------------

// The claims of the issue and subscriber by date: aslack_detl_date, aslack_detl_qty, remark,
// aslack_wkr.
[[nodiscard]] int intLoadIssueClaims(const QString &periId, const QString &location, DbResult &rows);
// The claim settings of the order line; ClaimsOn false when the line is not found.
[[nodiscard]] int intLoadClaimSettings(const ChkLineKey &line, ClaimSettings &settings);
// One claim row in a transaction of its own. 0, or -1 with the error pending.
[[nodiscard]] int intRecordClaim(
    const QString &periId, const QString &location, int copies, const QString &date, const QString &worker);

struct IssueReader
{
    QString Name, Email, Tele, Postcode, Address, Code;
    QStringList NoticeDates; // for this issue and subscriber, in date order
};
// The title's priority readers by code, with the notices recorded for the issue and
// subscriber; two queries whatever the number of readers.
[[nodiscard]] int intLoadIssueReaders(
    const QString &marcRecNo, const QString &periId, const QString &location, QList<IssueReader> &readers);
// A notice row per reader code, each in a transaction of its own; recorded counts the
// readers done. Stops at the first failure with the error pending (-1).
[[nodiscard]] int intRecordReaderNotices(const QString &periId, const QString &location,
    const QStringList &readerCodes, const QString &date, int &recorded);

// --- contents page ---------------------------------------------------------------------

struct ContentsPageKeys
{
    QString Issn, Year, Vol, Issue; // the query keys
};
// The base address with the ISSN, year, volume and issue pairs added as query items, in
// that order after whatever query the base carries; a value cannot change the address.
QUrl urlContentsPage(const QString &base, const ContentsPageKeys &keys, const QString &issn,
    const QString &year, const QString &vol, const QString &issue);
// Only an http or https address with a host is opened in the browser.
bool blnOpensInBrowser(const QUrl &url);
