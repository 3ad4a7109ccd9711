#pragma once
// What the binding window does with bound volumes by hand, as plain functions: single binding
// of picked issues in its two phases, the record of a volume read and saved, the copies of a
// volume with issues added and taken out, the volumes of a batch with their deletion, and the
// binding list and slips of a batch. No widget here.
//
// A copy moves only while it is free (states '0' to '2'); a volume's copies are found by its
// bind number together with a volume state ('3' at the binder, 'A' checked in, 'B' stored),
// since a single issue stored in state '4' keeps a property number in the same column.

#include "binding/BindingData.h"

#include "foundation/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

// --- single binding ----------------------------------------------------------------------

// A title record met among the picked rows, with the title and ISSN of its first row.
struct PickedRecord
{
    QString MarcRecNo, Title, Issn;
};
// The distinct records of the picked issue rows (sheet rows from 1), in the order met.
QList<PickedRecord> lstPickedRecords(const BindRows &singleRows, const QList<int> &rows);

struct CopyKey
{
    QString PeriId, Location, DisLocation;
    int ItemNo = 0;
};

// What single binding takes from the picked rows once the record R is known.
struct SingleBindPick
{
    QString MarcRecNo, GetMode, OrdCarrier, BookSize, Location, PublCode, OrdYear, AsordNo;
    Cents IssuePrice = 0;
    QString Year1, Year2;
    int Q = 0; // distinct issues
    int P = 0; // issues the price counts
    // per issue of the list, its picked copies: its rows in grid order, their item numbers
    // in list order
    QList<QList<CopyKey>> Copies;
};
SingleBindPick udtSingleBindPick(
    const BindRows &singleRows, const QList<int> &rows, const QString &marcRecNo);

enum class SingleBindStatus { Done, Failed, BatchFull, NothingBound };
// First phase, committed in a transaction of its own: `copies` volumes numbered on from the
// batch's highest serial (under the batch lock), each issue's k-th free copy moved into the
// k-th volume, and a volume that got no copy deleted again. bindNos: the volumes that stand.
// Failed (rolled back) leaves the error state set.
SingleBindStatus enmMakeSingleVolumes(const SingleBindPick &pick, int copies, const QString &binderCode,
    const QString &batchNo, QStringList &bindNos);

// The record proposed for the new volumes in the bound-volume dialog.
struct VolumeProposal
{
    QString Title; // whole, as the record gives it
    QString YearText, Range, SpineTitle, Color, Frame;
    QStringList CallNos;
    Cents EditPrice = 0; // issue price times the price count
    Cents BindPrice = 0; // the binder's price for the book size, 0 without one
    bool HasBindPrice = false;
};
// Reads what the dialog proposes: the record's title and call numbers, the range text of
// the first volume, the binder's price, the colour and frame of the check-in settings.
[[nodiscard]] int intVolumeProposal(
    const SingleBindPick &pick, const QString &firstBindNo, const QString &binderCode, VolumeProposal &out);

// The record of a volume as the dialog leaves it (texts as typed).
// What the dialog's storing fields hold when new volumes enter the holdings at once: the
// property number and barcode of the first volume (trimmed, upper-cased), the call number,
// the book-status and distribution-place codes of the entries chosen.
struct DirectStore
{
    bool Store = false; // "直接典藏"
    bool Circulate = false; // "送交流通"
    QString BatchNo; // the bind batch
    QString PropNo, BarCode, CallNo, BookStatCode, DisLocation;
};

struct VolumeRecord
{
    QString Title, YearText, Range, EditPrice, CallNo, SpineTitle, Qty, BookSize, Color, Frame, BindPrice,
        Remark, CarrierCode;
    DirectStore Holdings;
};

// The number of the next volume stored at once: the run of digits at the end of the text
// one higher, without leading zeros ("P0009" gives "P10", "000123" gives "124"); "1"
// appended to a text that does not end in a digit ("ABC" gives "ABC1").
QString strNextDirectNumber(const QString &number);

// Second phase, one transaction: every volume of bindNos completed with the record; a volume
// holding every issue of the list (full) takes the years, range and price of the record, one
// holding fewer its own, and issue price times its issues plus the binder's price; a log row
// "50036" a volume and one workload row "510". With the record's Holdings.Store each volume,
// in the order of bindNos, also gets its property-account row and, with Circulate, its
// circulation copy, under numbers stepped from the typed ones; a number or barcode that
// exists takes the whole phase back. rows: the volumes as spdBind shows them.
// -1 (rolled back) with the error state set.
[[nodiscard]] int intCompleteSingleVolumes(const QStringList &bindNos, const SingleBindPick &pick,
    const VolumeRecord &rec, Cents bindPrice, QList<BoundVolumeRow> &rows);

// Takes the volumes of the list ("B1,B2,") back in one transaction: those still at the
// binder deleted, their copies in state '3' back to '2' with an empty remark. 0 or -1.
[[nodiscard]] int intDeleteBindList(const QString &list);

// --- the bound-volume dialog ---------------------------------------------------------------

// book_size_code, book_size_name of the sizes in use, by code.
[[nodiscard]] int intLoadBookSizes(DbResult &sizes);
// The distinct colours, or frames, of the check-in settings, NULL last.
[[nodiscard]] int intLoadChkCfgValues(const QString &column, DbResult &values);
// The binder's price for the size; found is false without a row.
[[nodiscard]] int intLoadBindPrice(
    const QString &binderCode, const QString &sizeCode, Cents &price, bool &found);
// The stored record of a volume (empty fields when it has no row).
[[nodiscard]] int intLoadVolumeRecord(const QString &bindNo, VolumeRecord &rec);
enum class VolumeSaveStatus { Saved, Gone, Failed };
// The record saved with a log row "50037" in one transaction; Gone when no row has that
// bind number (nothing written).
VolumeSaveStatus enmSaveVolumeRecord(
    const QString &bindNo, const QString &marcRecNo, const VolumeRecord &rec);

// The ".00" form of an amount: two decimals, no zero before the point below 1 (".50").
QString strDotMoney(Cents cents);
// An amount of the database as the grids show it ("17.50"); empty for NULL.
QString strAmountText(const QVariant &v);
// A plain decimal number: no trailing zeros ("130", "12.5").
QString strPlainMoney(Cents cents);

// --- the copies of a volume ----------------------------------------------------------------

// One row a copy: location, dis_location, publ_year, cover_vol, cover_issue, peri_id,
// item_no, peri_price, peri_type.
[[nodiscard]] int intLoadVolumeCopies(const QString &bindNo, DbResult &copies);
// The cells of an issue row (columns 1 to 15) for the copy row r.
QStringList lstIssueRowCells(const DbResult &copies, int r);

// The issue rows of sheet 2 to add: their first listed copy each.
enum class AddIssuesStatus { Added, Duplicate, Failed };
struct VolumeChange
{
    QString YearText, Range;
    Cents PriceDelta = 0;
    int QtyDelta = 0;
};
// Refuses (Duplicate, nothing written) an issue the volume already holds; otherwise, in one
// transaction, moves the free ones and raises the volume by those that moved.
AddIssuesStatus enmAddIssues(
    const BindRows &singleRows, const QList<int> &rows, const QString &bindNo, VolumeChange &change);

enum class RemoveIssueStatus { Removed, NotInVolume, Failed };
// The copy of an issue row's key (column 15) back to '2', the volume lowered, a log row
// "50037"; NotInVolume (nothing written) when the copy is no longer in that volume.
RemoveIssueStatus enmRemoveIssue(
    const QString &issueKey, const QString &bindNo, const QString &marcRecNo, VolumeChange &change);

// --- an issue moved between volumes --------------------------------------------------------

// The issue copy a cut remembers: the source volume's record, the issue's year, volume and
// issue numbers, and the issue row's key (peri_type, peri_id, location, dis_location,
// item_no, price).
struct CutIssue
{
    QString MarcRecNo, PublYear, CoverVol, CoverIssue;
    QString PeriType, PeriId, Location, DisLocation;
    int ItemNo = 0;
    Cents Price = 0;
};
// The cut buffer of an issue row: record number, year, the volume and issue numbers taken
// from the row's "5卷3期" text (an absent number an empty field), then the issue key as it is.
QString strCutBuffer(const QString &marcRecNo, const QString &publYear, const QString &volIssueText,
    const QString &issueKey);
// The buffer read back; false when it holds no whole issue key.
[[nodiscard]] bool blnReadCutBuffer(const QString &buffer, CutIssue &cut);
// How many copies of the same issue (year, kind, and the volume and issue numbers that are
// not empty) the volume holds.
[[nodiscard]] int intCountSameIssue(const QString &bindNo, const CutIssue &cut, int &count);
enum class PasteIssueStatus { Pasted, Gone, Failed };
// In one transaction: the copy moved from the source volume into the target, both volumes'
// years, ranges, prices and counts corrected, a log row "50037" for each. Gone (nothing
// written) when the copy is no longer in the source volume.
PasteIssueStatus enmPasteIssue(const CutIssue &cut, const QString &sourceBindNo, const QString &targetBindNo,
    const QString &targetMarcRecNo, VolumeChange &source, VolumeChange &target);

// --- the volumes of a batch ----------------------------------------------------------------

// The 14 columns of the batch's volumes at the binder, by bind number.
[[nodiscard]] int intLoadBatchVolumes(const QString &binderCode, const QString &batchNo, DbResult &volumes);

enum class DeleteBatchStatus { Deleted, HasVolumes, Failed };
DeleteBatchStatus enmDeleteBatch(const QString &binderCode, const QString &batchNo);

enum class DeleteVolumeStatus { Deleted, NotAtBinder, Failed };
// A volume still at the binder with its holdings rows; its copies back to '2'; a log row
// "50038". NotAtBinder (nothing written) when it is no longer at the binder.
DeleteVolumeStatus enmDeleteVolume(const QString &bindNo, const QString &marcRecNo);

// The binding list of the volumes into the shared print table.
void subFillBindListPrint(const DbResult &volumes);
