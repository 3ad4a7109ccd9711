#pragma once
// What the check-in window does with the database, as plain functions: the title search by
// an index of the record, the subscription number, the shelf label or a scanned barcode;
// the order item and subscribers of an order line; a subscriber's expected issues with
// what has arrived; the holdings copies of a title. No widget here: the window fills its
// grids from these results.

#include "foundation/LibDb.h"

#include <QChar>
#include <QColor>
#include <QString>

// "<不定>": any publisher, year, acquisition mode, carrier or location.
extern const QString kChkAny;

// --- title search ------------------------------------------------------------------

// The choices of the search options pane and the tool bar, as the title search takes them.
struct ChkSearchArgs
{
    QString PublCode; // a code or kChkAny
    QString Year; // kChkAny, "yyyy", or "yyyy-yyyy"
    QString GetMode; // a code or kChkAny
    QString Carrier; // a code or kChkAny
    QString Lang = QStringLiteral("不定1"); // "不定1" any, "CHI", "不定2" any but Chinese, or a code
    QString Location; // a subscriber location or kChkAny: never narrows the search
    int Check = 0; // 1: a scanned issue is checked in at once
    int Option = 0; // position of the search way in the window's list
    QString Content; // trimmed, upper case
};

// The last search way is the shelf label, whatever number of configured ways precedes it.
bool blnIsShelfLabelWay(int option);

// The search text as the query takes it and the issue number scanned with it: on way 1
// (the ISSN) a serial barcode becomes the ISSN as records' keys hold it and its add-on the
// issue number (0 without one); other ways search the whole text.
struct ChkSearchText
{
    QString Key;
    int IssueNo = 0;
};
ChkSearchText udtChkSearchText(int option, const QString &content);

enum class ChkSearchStatus { Found, NoCondition, BadYearRange, NothingFound, Failed };
// The refusals before any query: no condition at all, or a year range that is not two
// four-digit years, the first below the second. Found when the search may run.
ChkSearchStatus enmCheckSearchArgs(const ChkSearchArgs &args, const QString &key);
// The message a refusal or an empty result shows; empty for Found and Failed.
QString strChkSearchMessage(ChkSearchStatus status);

// The query of the sent order items with their records: publ_code, peri_ord_year, asord_no,
// m_title, m_isbn, lang_code, get_mode_code, carrier_code, marc_rec_no.
QString LIB_ChkTitleSearchSql(const ChkSearchArgs &args, const QString &key);
// Runs the search into rows (left as they were unless titles were found); issueNo gets the
// scanned issue number. Failed leaves the database error pending for LIB_ShowError.
ChkSearchStatus enmSearchChkTitles(const ChkSearchArgs &args, DbResult &rows, int &issueNo);

// --- order item and subscribers ------------------------------------------------------

struct ChkLineKey
{
    QString PublCode, OrdYear, AsordNo;
    bool operator==(const ChkLineKey &) const = default;
};

// The order item (get_mode_code, carrier_code, publ_freq, money_code, kind_no, peri_type,
// peri_ord_qty, peri_price, peri_total_price, fore_price, fore_total_price, remark,
// new_ord_flag, resp_wkr), the subscribers with places (location, sub_peri_qty, dist_loca,
// dist_qty, label; one row per place) and those without (location, sub_peri_qty).
struct ChkLineInfo
{
    DbResult OrdInfo, SubInfo, SubNoDist;
};
// 0, or -1 with the error pending; info is changed only when every read succeeded.
[[nodiscard]] int intLoadChkLine(const ChkLineKey &line, ChkLineInfo &info);

// The order pane's values as its save writes them: the four codes (empty when no row of the
// code list is chosen), kind_no and remark as typed, the order state's choice number, and the
// five numbers as typed (their leading number is written, 0 when they begin with none).
struct ChkOrderEdit
{
    QString GetMode, Carrier, PublFreq, MoneyCode, KindNo, PeriType;
    QString Qty, Price, TotalPrice, ForePrice, ForeTotalPrice, Remark;
};
// The update of the line's order item with those values, and marc_rec_no := recNo unless
// recNo is empty (then the stored link is kept).
QString strChkOrderUpdateSql(const ChkLineKey &line, const ChkOrderEdit &values, const QString &recNo);

// The grid rows that form one subscriber's block among the rows with places: pairs of
// (first result row, row count), in order; a block of one row is listed too.
QVector<QPair<int, int>> LIB_SubscriberBlocks(const DbResult &subInfo);

// --- issues of a subscriber ----------------------------------------------------------

// Columns of an issue row of ChkIssues::Issues.
enum ChkIssueCol {
    kIssPeriId = 0,
    kIssArrival = 1,
    kIssCoverVol,
    kIssCoverIssue,
    kIssCoverTotal,
    kIssCarrier,
    kIssExpectDate,
    kIssAslackDate,
    kIssPublYear,
    kIssRemark,
    kIssAttachment,
    kIssIssueTitle,
    kIssPeriNo,
    kIssFinishFlag,
    kIssPeriType,
};

struct ChkIssues
{
    DbResult Settings; // finish_flag of the subscriber's settings row
    DbResult Issues; // the order line's expected issues by peri_no (ChkIssueCol)
    DbResult Counts; // peri_id, copy rows of the subscriber's location
    bool ClaimsOn = true;
};
// The settings are complete: a first row whose finish_flag is above "0".
bool blnSettingsComplete(const DbResult &settings);
// Reads the settings, and when they are complete the issues, counts and claim switch, one
// query each. 0, or -1 with the error pending; out is changed only on success.
[[nodiscard]] int intLoadChkIssues(const ChkLineKey &line, const QString &location, ChkIssues &out);
// The copies in of each issue of the line at the subscriber (peri_id, count), by peri_id.
// 0, or -1 with the error pending.
[[nodiscard]] int intLoadChkCounts(const ChkLineKey &line, const QString &location, DbResult &counts);
// Copy rows of the issue among the counts; 0 when it has none.
int intReceivedOf(const DbResult &counts, const QString &periId);

// The arrival code: '0' all in, '5' claims stopped, '1'/'3' partly (3 overdue), '2'/'4' none
// (4 overdue). Overdue: claims on and the claim date before today ("yyyy-mm-dd" texts).
QChar chrArrivalCode(int received, int copies, const QString &finishFlag, const QString &claimDate,
    const QString &today, bool claimsOn);
QString strArrivalText(QChar code);
// The text colour of a code; invalid for the grid's own colour.
QColor colArrival(QChar code);
// The issue type's texts: list form ("普通刊"), card form padded to one width.
QString strIssueTypeText(const QString &periType);
QString strIssueTypeCardText(const QString &periType);
// One card: cover numbers, copies, received and outstanding, type and arrival.
QString strIssueCardText(const DbResult &issues, int row, int copies, int received, QChar code);
// The first issue not fully in, -1 when all are (or there are none); codes as filled in.
int intFirstOutstandingIssue(const DbResult &issues);
// The first issue whose cover issue number is the scanned number; -1 when none.
int intIssueOfNumber(const DbResult &issues, int issueNo);

// The worker serves the location (one of the login's locations): only then may a
// subscriber of it be checked in or changed.
bool blnWorkerServesLocation(const QString &location);
// What a command refused for want of that right says.
extern const QString kNoSubscriberRight;

// --- holdings ------------------------------------------------------------------------

// call_no, prop_no, bar_code, dis_location, year-vol_peri, book_stat_code, price, carrier_code,
// in_date, rec_flag_upt_date, attachment, resp_wkr, remark; by location and year-volume.
QString LIB_ChkHoldingsSql(const QString &marcRecNo);
[[nodiscard]] int intLoadChkHoldings(const QString &marcRecNo, DbResult &rows);

// --- options pane --------------------------------------------------------------------

// The distinct order years of every order catalogue, newest first.
[[nodiscard]] int intLoadChkOrderYears(DbResult &rows);
