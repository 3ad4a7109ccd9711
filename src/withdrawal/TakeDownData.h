#pragma once
// What the take-down window does with the database, as plain functions: its lists, the
// search of the copy groups on the shelf or taken down with the keep-count rule, taking the
// ticked groups down (or marking them lost, scrapped, given away, exchanged) and taking them
// back in one transaction with their log and workload rows, and the take-down list.

#include "foundation/LibDb.h"
#include "withdrawal/ListColumns.h"

#include <QList>
#include <QString>
#include <QStringList>

// Columns of the window's grid.
enum TakeDownCol {
    kDownTick = 1,
    kDownSubName = 2,
    kDownPlaceName = 3,
    kDownTitle = 4,
    kDownIssn = 5,
    kDownPublYear = 6,
    kDownCover = 7,
    kDownShelf = 8,
    kDownTaken = 9, // '2'
    kDownLost = 10, // '8'
    kDownScrapped = 11, // '9'
    kDownGiven = 12, // '6'
    kDownExchanged = 13, // '7'
    kDownPeriId = 14,
    kDownLoca = 15,
    kDownDisLoca = 16,
    kDownMarcNo = 17,
    kDownAsordNo = 18,
    kDownPublCode = 19,
    kDownOrdYear = 20,
    kDownLabel = 21,
    kDownFreq = 22,
    kDownColCount = 22,
};

// The window's views: the copies on the shelf ('0', '1') or taken down.
enum TakeDownView { kDownShelfView = 0, kDownTakenView = 1 };

// The states of the five count columns 9 to 13, in column order.
extern const QStringList kDownCountStates;

// --- lists ---------------------------------------------------------------------------

// Every distribution place that has a copy row in any state: dis_location, by code.
[[nodiscard]] int intLoadDownPlaces(DbResult &rows);
// The languages in use other than Chinese: lang_code, lang_name, by code.
[[nodiscard]] int intLoadDownLanguages(DbResult &rows);

// --- search --------------------------------------------------------------------------

enum class DownLang { Any, Chinese, Western, Code };

// The window's choices as the search takes them; an empty code or text does not restrict.
struct TakeDownSearchArgs
{
    int View = kDownShelfView;
    QString DisLocation;
    DownLang Lang = DownLang::Any;
    QString LangCode;
    QString PublYear; // as typed
    bool UseKeepCount = false;
    int Option = 0; // position of the search path
    QString Content; // as typed
};

enum class DownSearchStatus { Found, EmptyKey, NoCondition, NoYear, NothingFound, Failed };

// The search key of the typed text on the chosen path; empty for an empty text or one that
// held only stopwords.
QString strDownSearchKey(int option, const QString &content);
// The refusal before any query, or Found.
DownSearchStatus enmCheckDownArgs(const TakeDownSearchArgs &args, const QString &key);
// The message of a refusal or an empty result; empty for Found and Failed.
QString strDownSearchMessage(DownSearchStatus status, int view);

// The issues of a title that the keep-count rule lists, from the start of its issue order:
// with n issues in the view, b issues to a bound volume and k issues kept, none when b > n
// or n - k < b, else b * ((n - k) / b), or all n when b is 0.
int intKeepCountIssues(int n, int bind, int keep);

// The one query of the search: a row per issue, subscriber and place with its copies in the
// view's states; in the taken-down view a row for each state its copies hold, with the state,
// the rows of one group next to each other.
QString LIB_DownSearchSql(const TakeDownSearchArgs &args, const QString &key);

// The volume and issue text of an issue's cover: "12卷3期", "3期" with no volume, "12卷"
// with no issue number, "期" with neither.
QString strDownCoverText(const QString &vol, const QString &issue);
// The same written into text.
void LIB_DownCoverTextInto(QStringView vol, QStringView issue, QString &text);

// Runs the search: the grid rows (columns 1 to 22), unticked, in title and issue order, the
// keep-count rule applied. list is left as it was unless the search ran; Failed leaves the
// database error pending.
DownSearchStatus enmSearchTakeDown(const TakeDownSearchArgs &args, ListColumns &list);
// The same rows as lists, index 0 unused.
DownSearchStatus enmSearchTakeDown(const TakeDownSearchArgs &args, QList<QStringList> &rows);

// The allocation of a ticked shelf row (columns 1 to 22) is more than its shelf copies; a
// count that is empty or not a number counts 0.
bool blnDownOverAllocated(const QStringList &row);

// --- take-down and take-back --------------------------------------------------------

// A ticked row as the commands read it.
struct TakeDownRow
{
    QString PeriId, Location, DisLocation;
    QString MarcNo, AsordNo, PublCode, OrdYear, Cover;
    int Shelf = 0; // column 8
    int Counts[5] = {}; // columns 9 to 13
};
// The row of the grid row (columns 1 to 22), counts converted to numbers (not a whole
// number: 0).
TakeDownRow udtTakeDownRow(const QStringList &gridRow);

// The six values of a row's operation-log row.
QStringList LIB_DownLogValues(const TakeDownRow &row);

enum class DownPassStatus { Done, OverAllocated, Failed };

struct DownPassOutcome
{
    int Rows = 0; // rows handled
    int Moved = 0; // copies moved
    int OverRow = -1; // the index in rows of the first row whose counts exceed its shelf copies
};

// Takes the rows' copies down (the highest-numbered on the shelf first: column 9 to '2',
// 10 to '8', 11 to '9', 12 to '6', 13 to '7') or back (the lowest-numbered of each count's
// state to '1'), one transaction with a log row per row ("50034" / "50035") and, for a
// take-down, the workload "509" of the rows and their shelf copies. A row whose counts add
// up to more than its column 8 refuses the whole pass before anything changes. Failed after
// a rollback with the error pending.
DownPassStatus enmTakeDownPass(const QList<TakeDownRow> &rows, bool takeBack, DownPassOutcome &out);

// --- take-down list ------------------------------------------------------------------

// The shared print table of the ticked grid rows (columns 1 to 22), in their order; the
// shelf copies of the rows.
int intFillDownPrintTable(const QList<QStringList> &ticked);
// The seven caption lines of the list.
QStringList LIB_DownListInfo(
    int view, const QString &placeText, int rows, int copies, const QString &today, const QString &workerNo);
