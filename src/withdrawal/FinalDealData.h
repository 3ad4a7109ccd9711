#pragma once
// What the final-disposal window does with the database, as plain functions: its lists, the
// search of the copies still in the library's hands (or disposed of) by issue, subscriber,
// place and remark, disposing of the ticked lines' copies with a disposal kind and
// retrieving them in one transaction with their log rows and workload, and the disposal
// list.

#include "foundation/LibDb.h"
#include "withdrawal/ListColumns.h"

#include <QList>
#include <QString>
#include <QStringList>

// Columns of the window's grid.
enum FinalCol {
    kFinTick = 1,
    kFinSubName = 2,
    kFinPlaceName = 3,
    kFinTitle = 4,
    kFinIssn = 5,
    kFinPublYear = 6,
    kFinCover = 7,
    kFinPeriType = 8,
    kFinAvailable = 9,
    kFinCount = 10,
    kFinKind = 11,
    kFinPeriId = 12,
    kFinLoca = 13,
    kFinDisLoca = 14,
    kFinMarcNo = 15,
    kFinPrice = 16,
    kFinYear = 17,
    kFinAsordNo = 18,
    kFinPublCode = 19,
    kFinOrdYear = 20,
    kFinRemark = 21, // the line's own remark, hidden: the copies a pass may take
    kFinColCount = 21,
};

// The views: copies in '0', '1' or '2', or disposed ('5').
enum FinalView { kFinToDispose = 0, kFinDisposed = 1 };

// --- lists ---------------------------------------------------------------------------

// Every distribution place that has a copy row in any state: dis_location, by code.
[[nodiscard]] int intLoadFinalPlaces(DbResult &rows);
// The disposal kinds: peri_deal_code, peri_deal_name.
[[nodiscard]] int intLoadDealKinds(DbResult &rows);

// --- search --------------------------------------------------------------------------

struct FinalSearchArgs
{
    int View = kFinToDispose;
    QString DisLocation;
    QString PublYear; // as typed
    int Option = 0; // position of the search path; the last one is the shelf label
    QString Content;
};

enum class FinalSearchStatus { Found, EmptyKey, NoCondition, NothingFound, Failed };

QString strFinalSearchKey(int option, const QString &content);
FinalSearchStatus enmCheckFinalArgs(const FinalSearchArgs &args, const QString &key);
QString strFinalSearchMessage(FinalSearchStatus status, int view);
// The one query of the search: a line per issue, subscriber, place and remark.
QString LIB_FinalSearchSql(const FinalSearchArgs &args, const QString &key);
// The issue type's name; "其他" for a type without one.
QString strFinalPeriTypeName(const QString &periType);
// Runs the search: the grid lines (columns 1 to 21), unticked; lines left as they were
// unless the search ran; Failed leaves the database error pending.
FinalSearchStatus enmSearchFinal(const FinalSearchArgs &args, ListColumns &lines);
// The same lines as lists, index 0 unused.
FinalSearchStatus enmSearchFinal(const FinalSearchArgs &args, QList<QStringList> &lines);

// --- disposal and retrieval ----------------------------------------------------------

struct FinalLine
{
    QString PeriId, Location, DisLocation, Remark, Kind;
    QString MarcNo, AsordNo, PublCode, OrdYear, Cover;
    int Available = 0; // column 9
    int Count = 0; // column 10
};
// The line of a grid line (columns 1 to 21), the counts converted to numbers.
FinalLine udtFinalLine(const QStringList &gridLine);
// The six values of a line's operation-log row.
QStringList LIB_FinalLogValues(const FinalLine &line);

enum class FinalPassStatus { Done, OverCount, Failed };

struct FinalPassOutcome
{
    int Lines = 0;
    int Moved = 0;
    int OverLine = -1; // the index in lines of the first line asking for more than it holds
};

// Disposes of each line's copies (the highest-numbered in '0', '1' or '2' with the line's
// remark: to '5', the remark the line's kind) or retrieves them (the lowest-numbered
// disposed ones with the line's remark: to '2', no remark): one transaction with a log row
// per line ("50043" / "50044") and, for a disposal, the workload "513" of the lines and the
// copies moved. A line asking for more copies than it holds refuses the whole pass before
// anything changes. Failed after a rollback with the error pending.
FinalPassStatus enmFinalPass(const QList<FinalLine> &lines, bool retrieve, FinalPassOutcome &out);
// The message of a line asking for more than it holds; k counts from 1 in the grid.
QString strFinalOverMessage(int k);

// --- the disposal list ---------------------------------------------------------------

struct FinalListTotals
{
    int Rows = 0;
    int Copies = 0;
    qint64 Cents = 0;
};
// The shared print table of the ticked grid lines (columns 1 to 21), in their order.
FinalListTotals LIB_FillFinalPrintTable(const QList<QStringList> &ticked);
// The seven caption lines of the list.
QStringList LIB_FinalListInfo(int view, const QString &placeText, const FinalListTotals &totals,
    const QString &today, const QString &workerNo);
