#pragma once
// What the handover window does with the database, as plain functions: its option lists,
// the search of the copies waiting for handover or handed over, grouped per issue,
// subscriber, place and dates; handing the copies of the ticked rows over and taking them
// back in one transaction with their log rows; the rows of the handover list and of the
// shelf-number slips. No widget here: the window fills its grid from these results.

#include "foundation/LibDb.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// Columns of the window's grid.
enum TransCol {
    kTransTick = 1,
    kTransSubName = 2,
    kTransPlaceName = 3,
    kTransTitle = 4,
    kTransIssn = 5,
    kTransPublYear = 6,
    kTransCover = 7,
    kTransCopies = 8,
    kTransKindNo = 9,
    kTransLabel = 10,
    kTransPeriId = 11,
    kTransLoca = 12,
    kTransDisLoca = 13,
    kTransMarcNo = 14,
    kTransPeriType = 15,
    kTransIssueTotal = 16,
    kTransAsordNo = 17,
    kTransAttachment = 18,
    kTransConnDate = 19,
    kTransChkDate = 20,
    kTransFmtAsordNo = 21,
    kTransPublCode = 22,
    kTransOrdYear = 23,
    kTransColCount = 23,
};

// The window's tabs.
enum TransTab { kTransWaiting = 0, kTransHanded = 1 };

// --- option lists ------------------------------------------------------------------

// The places that appear in copy rows, by code: dis_location.
[[nodiscard]] int intLoadTransPlaces(DbResult &rows);
// Every worker who checked a copy in: wkr_no, wkr_name, by number.
[[nodiscard]] int intLoadTransWorkers(DbResult &rows);
// The languages in use other than Chinese: lang_code, lang_name.
[[nodiscard]] int intLoadTransLanguages(DbResult &rows);
// The handover dates given so far, newest first; within [from, to] when limited.
[[nodiscard]] int intLoadTransDates(bool limited, const QString &from, const QString &to, DbResult &rows);
// Its query.
QString LIB_TransDatesSql(bool limited, const QString &from, const QString &to);

// --- search --------------------------------------------------------------------------

// The language choice of the search.
enum class TransLang { Any, Chinese, Western, Code };

// The window's choices as the search takes them; an empty code or text does not restrict.
struct TransSearchArgs
{
    int Tab = kTransWaiting;
    bool LimitChkDate = false; // tab 0: check-in dates ChkFrom..ChkTo (whole days)
    QString ChkFrom, ChkTo; // "yyyy-mm-dd"
    bool LimitConnDate = false; // tab 1: ConnDate, or ConnFrom..ConnTo when it is empty
    QString ConnDate, ConnFrom, ConnTo;
    QString DisLocation;
    QString WkrNo;
    TransLang Lang = TransLang::Any;
    QString LangCode;
    QString Year; // four digits: every batch of the year
    int Option = 0; // position of the search path in the window's list
    QString Content; // as typed
};

enum class TransSearchStatus { Found, NoCondition, EmptyKey, NothingFound, Failed };

// The search key of the typed text on the chosen path (index key recipe); empty for an
// empty text or one that held only stopwords.
QString strTransSearchKey(int option, const QString &content);
// The refusal before any query, or Found; key is the search key of the typed text.
TransSearchStatus enmCheckTransArgs(const TransSearchArgs &args, const QString &key);
// The message code of a refusal or an empty result; empty for Found and Failed.
QString strTransSearchMessage(TransSearchStatus status, int tab);

// Columns of a row of the search result.
enum TransFound {
    kFoundPeriId = 0,
    kFoundCopies,
    kFoundLocation,
    kFoundDisLocation,
    kFoundConnDate,
    kFoundChkDate,
    kFoundTitle,
    kFoundIssn,
    kFoundPublYear,
    kFoundCoverVol,
    kFoundCoverIssue,
    kFoundKindNo,
    kFoundLabel,
    kFoundMarcNo,
    kFoundPeriType,
    kFoundIssueTotal,
    kFoundAsordNo,
    kFoundAttachment,
    kFoundFmtAsordNo,
    kFoundPublCode,
    kFoundOrdYear,
};

// The one query of the search: a row per issue, subscriber, place, handover date and
// check-in date of the copies in the tab's state, with the title and issue details.
QString LIB_TransSearchSql(const TransSearchArgs &args, const QString &key);
// Runs the search into rows (left as they were unless the search ran); Failed leaves the
// database error pending for LIB_ShowError.
TransSearchStatus enmSearchTrans(const TransSearchArgs &args, DbResult &rows);

// The volume and issue text: "12卷5期", "5期" without a volume, "12卷" without an issue.
QString strTransCoverText(const QString &vol, const QString &issue);
// The issue type's name; "其他" for a type without one.
QString strTransPeriTypeName(const QString &periType);
// The grid row (columns 1 to 23, index 0 unused) of search result row r, unticked.
QStringList LIB_TransGridRow(const DbResult &found, int r);

// --- handover and take-back --------------------------------------------------------

// The cells of a ticked row that the commands read.
struct TransRow
{
    QString PeriId, Location, DisLocation;
    int Copies = 0;
    QString Cover, MarcNo, AsordNo, PublCode, OrdYear;
};

// The volume and the issue of a volume and issue text (as the operation log names them).
QPair<QString, QString> LIB_SplitCoverText(const QString &cover);
// The six values of a row's operation-log row.
QStringList LIB_TransLogValues(const TransRow &row);

struct TransOutcome
{
    int Rows = 0; // rows in which at least one copy moved
    int Moved = 0; // copies moved
    int NotMoved = 0; // copies no longer in the state the list showed
};

// Hands the copies of the rows over ('0' to '1', the handover date today) or takes them
// back ('1' to '0', no handover date): the places of the rows locked, then at each place as
// many copies as its rows name moved that are still in the source state, the highest-numbered
// waiting copies first (the lowest-numbered handed-over ones when taking back); rows of one
// place take the moved copies in their order. One transaction with a log row per row in which
// copies moved ("50030" / "50031") and, for a handover, the workload row "507" of the rows and
// copies moved. A fixed number of statements, and one more for every 500 places. 0, or -1
// after a rollback with the error pending.
[[nodiscard]] int intMoveTransCopies(const QVector<TransRow> &rows, bool takeBack, TransOutcome &out);
// The closing message of a run.
QString strTransDoneMessage(bool takeBack, const TransOutcome &out);

// --- handover list and slips ---------------------------------------------------------

// Totals of a printed list.
struct TransListTotals
{
    int Rows = 0;
    int Copies = 0;
};
// The shared print table filled from the ticked grid rows (each columns 1 to 23, index 0
// unused), in their order: captions in row 0, the record number in column 0.
TransListTotals LIB_FillTransPrintTable(const QList<QStringList> &ticked);
// The seven information lines of the handover list.
QStringList LIB_TransListInfo(int tab, const QString &placeText, const TransListTotals &totals,
    const QString &doneDateText, const QString &today, const QString &workerNo);

// The slips of the ticked grid rows, in their order: the title as the title index stores
// it (the grid's title when the record has none) and the place's shelf label. One query
// for every record. 0, or -1 with the error pending (slips unchanged).
[[nodiscard]] int intTransSlips(const QList<QStringList> &ticked, QList<QStringList> &slips);
