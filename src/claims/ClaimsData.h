#pragma once
// What the claims window does with the database, as plain functions: the late-issue search
// (issues due for a claim, every missing issue, gaps in a run) and the search of order lines
// whose check-in has not been set up, each one statement; recording claims; the claim list's
// print table and totals; the claim letter's attachment sheet and its queueing as mail. No
// widget here: the window fills its grid from these results and hands its ticked rows back.

#include "foundation/LibDb.h"
#include "platform/TableExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// Columns of the claims grid, counted from 1; row 0 holds the captions.
enum LackCol {
    kLackTick = 1,
    kLackPubl,
    kLackLoca,
    kLackOrdYear,
    kLackAsordNo,
    kLackTitle,
    kLackIssn,
    kLackPublYear,
    kLackCover,
    kLackExpectDate,
    kLackClaims,
    kLackOrdered,
    kLackReceived,
    kLackToClaim,
    kLackWorker,
    kLackClaimDate,
    kLackRemark,
    kLackPeriId,
    kLackLocation,
    kLackMarcNo,
    kLackFreq,
    kLackShelf,
    kLackPrice,
    kLackIssueRemark,
    kLackPublCode, // the supplier's code, hidden: two suppliers may share a name
    kLackCols = kLackPublCode,
};
// The captions of columns 1 to 25, as the grid shows them.
QStringList LIB_LackCaptions();

// The show types, as the window's option buttons number them.
enum LackShowType { kShowDue = 0, kShowMissing = 1, kShowUnchecked = 2, kShowGaps = 3 };

// The options of a search: empty for "<不定>", else the code (year: four digits).
struct LackSearchArgs
{
    int ShowType = kShowDue;
    QString PublCode, DocType, GetMode, Year, Location;
    QString PathCode; // index group of the chosen search path; "99" the subscription number
    QString Key; // the index key (LIB_LackSearchKey), empty without a search text
    QString Today; // the server's date, "yyyy-mm-dd"
};

// The search text as the index key of the search path at position pathPos: a barcode on
// the second path searched by its ISSN, stopwords, upper case, blanks, diacritics, the key
// width. Returns the message code that refuses the search ("EQK001" when there is neither a
// text nor an option, "EBM003" when nothing of the text remains), or empty with key set.
QString strLackSearchRefusal(
    const QString &text, int pathPos, const QString &pathCode, bool anyOption, QString &key);

// One result row of either search, as the grid shows it.
struct LackRow
{
    QString PeriId, PublCode, Location, OrdYear, AsordNo, Title, Issn, PublYear, Cover, ExpectDate;
    int Ordered = 0, Received = 0, Claims = 0;
    QString LastClaim; // the latest claim date, empty with none
    int Second = 0, Third = 0;
    QString MarcNo, Freq, Remark;
    double Price = 0;
    QString Shelf; // place name ":" label, one after another
    bool IssueRow = true; // false for an order line of the not-checked-in search
    int toClaim() const { return Ordered - Received; }
};

// The late-issue statement of show type 0, 1 or 3: one row per issue and subscriber still
// missing copies, by peri_no, with the received copies, the claim count, the latest claim date
// and the subscriber's places with their labels (string_agg) aggregated.
QString LIB_LackSearchSql(const LackSearchArgs &args);
// The not-checked-in statement: order lines with their subscribers whose settings are not
// saved (finish_flag '0'), in the server's order.
QString LIB_UncheckedSearchSql(const LackSearchArgs &args);

// Runs the search of args.ShowType into rows; for show type 0 only the issues whose next
// claim is due today stay. 0, or -1 with the database error pending (rows unchanged).
[[nodiscard]] int intSearchLack(const LackSearchArgs &args, QVector<LackRow> &rows);

// The grid texts of a row, columns 0 to 25 (column 0 and the tick empty), with the worker
// and date of the claim to record.
QStringList LIB_LackGridTexts(const LackRow &row, const QString &worker, const QString &today);

// --- claims ------------------------------------------------------------------------

// One claim to record, from the columns 14 to 19 of a ticked row.
struct ClaimEntry
{
    QString PeriId, Location, Date, Worker, Remark;
    int Qty = 0;
};
// The claim rows of the entries in one transaction: every one or none. 0, or -1 with the
// error pending and the transaction rolled back.
[[nodiscard]] int intRecordClaims(const QVector<ClaimEntry> &entries);

// --- claim list --------------------------------------------------------------------

// The totals of the printed rows: the rows, their copies to claim and their money.
struct LackTotals
{
    int Rows = 0;
    int Copies = 0;
    double Money = 0;
};
// Fills g_varPrintData with the caption row and the rows given (grid texts, columns 0 to
// 24), and returns their totals.
LackTotals LIB_FillLackPrintTable(const QList<QStringList> &rows);
// The seven information lines of the claim list.
QStringList LIB_LackListInfo(
    const QString &publText, const QString &today, const QString &worker, const LackTotals &totals);

// --- claim letter ------------------------------------------------------------------

// The attachment sheet: the captions of the ten columns of the letter and, of the rows
// given (grid texts, in their order), those of the supplier of that code, each as its
// subscription number to copies still missing; the order-line batch first, which the
// sheet's fixed column holds and the workbook leaves out.
QStringList LIB_ClaimSheetCaptions();
QList<QStringList> LIB_ClaimSheetRows(const QList<QStringList> &rows, const QString &supplierCode);

// The letter as the dialog holds it; the texts go into the queue as typed.
struct ClaimLetter
{
    QString Supplier; // the name listed; the attachment is named after it
    QString Email, Sender, Subject, Body;
};
// The workbook's path in the temporary folder: the supplier's name made safe, ".xlsx"; the
// name shortened where the whole would not fit a file name.
QString strClaimWorkbookPath(const QString &tempFolder, const QString &supplier);
// The letter's subject and body, as the mail command fills them in.
QString strClaimSubject(const QString &library);
QString strClaimBody(const QString &library, const QString &today);

// Writes the sheet as a workbook to the path, readable by its owner only: the claims and
// copies numbers (where the sheet's text reads as one), every other cell a text. Reads its
// bytes back and queues the letter with them as one row of the mail queue, in one
// transaction. 0 with *id the key, or -1 with the reason in g_strErrDesc (error state set)
// and no row written.
[[nodiscard]] int intQueueClaimLetter(
    const ClaimLetter &letter, const tableexport::RowSource &sheet, const QString &path, QString *id);
