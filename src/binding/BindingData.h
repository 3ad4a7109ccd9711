#pragma once
// What the binding window "装订组织" does with the database, as plain functions: its lists,
// the bind batches of a binder, the search of bindable copies (copy states '0' to '2') with
// its two sheets, the copy counts of what is picked, the bind numbers of a batch and the
// rule binding of picked title groups. No widget here; the window fills its grids from
// these values.

#include "foundation/LibDb.h"
#include "foundation/LibDbTexts.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

inline const QString kBindCaption = QStringLiteral("装订组织");
inline const QString kBindAny = QStringLiteral("<不定>");

// --- the window's lists ------------------------------------------------------------------

// Distinct dis_location of m_peri_item in code order.
[[nodiscard]] int intLoadBindPlaces(DbResult &places);
// Distinct publ_year of m_peri_chk_vol, ascending.
[[nodiscard]] int intLoadBindYears(DbResult &years);
// bookbinder_code, bookbinder_name of every binder in code order.
[[nodiscard]] int intLoadBinders(DbResult &binders);
// The index group of the title search: the first marc_idx_grp of use_type '2'; -1 with the
// error state set when the query fails or there is none.
[[nodiscard]] int intLoadBindIdxGroup(QString &group);
// The binder's batch numbers, highest first, within the bind-batch filter of the options
// (g_intFilterType[2], g_strFilterRange[2]).
QString strBindBatchListSql(const QString &binderCode);
[[nodiscard]] int intLoadBindBatches(const QString &binderCode, DbResult &batches);

// --- bind batches ------------------------------------------------------------------------

struct BindBatch
{
    QString BinderCode;
    QString BatchNo;
    QString Remark;
    QString SendDate;
    QString RespWkr;
};

enum class BatchSaveStatus { Saved, Exists, Failed };
// A new batch, every text trimmed (an empty one goes as NULL): Exists when the binder has
// that number already (nothing written); Failed with the error state set when the count or
// the insert fails (the insert rolled back: the server refuses a number made a moment earlier
// by another workstation, and an empty one).
BatchSaveStatus enmSaveNewBatch(const BindBatch &batch);
// Only the remark of the batch, trimmed, in a transaction of its own; 0 or -1.
[[nodiscard]] int intSaveBatchRemark(
    const QString &binderCode, const QString &batchNo, const QString &remark);
// The stored remark, date and worker of the batch (left empty when it has no row); 0 or -1.
[[nodiscard]] int intLoadBindBatch(const QString &binderCode, const QString &batchNo, BindBatch &batch);

// --- bind numbers ------------------------------------------------------------------------

inline constexpr int kBindSerialMax = 9999;
inline const QString kBatchFullText = QStringLiteral("该批次合订本已满9999本，请新增批次。");

// The batch number and the serial in at least four digits ("B7", 1 gives "B70001").
QString strBindNo(const QString &batchNo, int serial);
// The number the text begins with (its leading digits), 0 when it begins with none.
int intLeadingDigits(const QString &text);
// Inside the caller's transaction: locks every binder's row of the batch number (they share
// one sequence; a second workstation waits here until the first commits), then reads the
// highest serial among the volumes of that batch number whose bind_no begins with it,
// compared literally; 0 when there is none. 0 or -1 with the error state set.
[[nodiscard]] int intLockBatchSerial(const QString &batchNo, int &highest);
// The same highest serial read without a lock, as it stands at this moment.
[[nodiscard]] int intReadBatchSerial(const QString &batchNo, int &highest);

// --- the search of bindable copies ------------------------------------------------------

// Columns of the search result and of the two hidden tables.
enum BindCol {
    kBcTitle = 0,
    kBcIsbn = 1,
    kBcLocation = 2,
    kBcDisLocation = 3,
    kBcPublYear = 4,
    kBcCoverVol = 5,
    kBcCoverIssue = 6,
    kBcItemNo = 7,
    kBcItemNo2 = 8,
    kBcPeriId = 9,
    kBcMarcRecNo = 10,
    kBcGetMode = 11,
    kBcOrdCarrier = 12,
    kBcBookSize = 13,
    kBcPrice = 14,
    kBcPublCode = 15,
    kBcOrdYear = 16,
    kBcAsordNo = 17,
    kBcPeriNo = 18,
    kBcPeriType = 19,
    kBcAttachment = 20,
    kBcCarrier = 21,
    kBcCode1 = 22,
    kBcBeginVol = 23,
    kBcEndVol = 24,
    kBcBeginIssue = 25,
    kBcEndIssue = 26,
    kBcQtyOfVol = 27,
    kBindColCount = 28,
};
// Columns of m_varRuleRows where they differ from the search result's.
enum RuleRowCol {
    kRrTitle = 1,
    kRrIsbn = 2,
    kRrLocation = 3,
    kRrDisLocation = 4,
    kRrPublYear = 5,
    kRrRange = 6,
};
// Grid columns of the two sheets.
inline constexpr int kRuleSheetCols = 7;
inline constexpr int kSingleSheetCols = 10;
enum SingleRowCol { kSrCopies = 7, kSrItemList = 8 };

// The choices of the search pane as the search takes them.
struct BindSearchArgs
{
    QStringList Places; // codes of the chosen places; empty: any place
    int LangPos = 0; // 0 any, 1 Chinese, 2 Western, later a language of the code table
    QString LangKey; // the language code of a later entry
    bool Keep = false;
    QString Year; // empty: any year
    int Option = 0; // position of the search option
    QString Content; // the search text as typed
};

enum class BindSearchStatus { Found, NoCondition, KeepNeedsYear, NothingFound, Failed };
// The message of a refusal or an empty result; empty for Found and Failed.
QString strBindSearchMessage(BindSearchStatus status);
// The key the query searches by (the check-in window's: strCataSearchKey of the text and
// the position with the option's group code), empty without a text.
QString strBindSearchKey(const BindSearchArgs &args);
// The search reads three statements: the copies chosen, narrow and ungrouped
// (strBindCopiesSql), the issues they may belong to, one row an issue (strBindSearchSql),
// and the order lines and titles of the issues with copies to bind (their order numbers bound
// as one list). The copies are counted per issue, subscriber and place and joined to their
// issues and lines in the program, and ordered as ORDER BY the title, place, subscriber's
// place, year batch, publication year, issue number and issue would order them: on SQLite in
// the program, by the texts' code points as SQLite compares them; on PostgreSQL by the
// server, in its collation (one statement orders the issues' numbers, one the place codes
// found).
// The copies chosen: issue, place, subscriber's place, state and copy number of each.
QString strBindCopiesSql(const BindSearchArgs &args, const QString &key);
// The issues the copies chosen may belong to, with the choices on issues and order lines,
// one row an issue.
QString strBindSearchSql(const BindSearchArgs &args, const QString &key);
// What the search read: the copies, the issues and the order lines and titles (a statement's
// rows each block), as read.
struct BindRead
{
    DbTexts Copies;
    DbTexts Issues;
    std::vector<DbTexts> Lines;
};

// An order line of the read: its block and its row there.
struct BindLineAt
{
    int Block = 0;
    int Row = 0;
};

// A title group's key as read (place, subscriber's place, publication year and the order
// line): views of the read's texts, valid while the read is.
struct BindGroupKey
{
    QStringView Location, DisLocation, PublYear, PublCode, OrdYear, AsordNo;
    bool operator==(const BindGroupKey &o) const
    {
        return Location == o.Location && DisLocation == o.DisLocation && PublYear == o.PublYear
            && PublCode == o.PublCode && OrdYear == o.OrdYear && AsordNo == o.AsordNo;
    }
};
size_t qHash(const BindGroupKey &key, size_t seed = 0);

// The rows found with copies to bind, one an issue at a subscriber and place, in the sheets'
// order: each its issue, the first of its copies read (their place and subscriber's place),
// its order line, the number of its copies to bind and their numbers, highest first, each
// followed by a comma ("5,4,1,"). GoneOfGroup: the copies gone (state above '2') of each
// group, over every issue at a subscriber and place found.
struct BindFound
{
    std::shared_ptr<const BindRead> Read;
    QVector<int> IssueRow;
    QVector<int> CopyRow;
    QVector<BindLineAt> Line;
    QVector<int> Copies;
    QStringList Items;
    QHash<BindGroupKey, int> GoneOfGroup;
    int rowCount() const { return int(IssueRow.size()); }
};

// The rows found with copies to bind; an issue at a subscriber and place whose issue was not
// read (the choices on issues and lines leave it out) or whose line has no title record is
// left out. 0 or -1 with the error state set.
[[nodiscard]] int intReadBindable(const BindSearchArgs &args, const QString &key, BindFound &found);

// Where a column of a hidden table takes its values from.
struct BindColumnSource
{
    enum Kind { Empty, Issue, Line, Copy, Made };
    Kind From = Empty;
    int Index = 0; // the column of the issues, the order lines or the copies read, or of Made
};

// A hidden table of the search (m_varRuleRows, m_varSingleRows), read as a DbResult is read:
// rowCount rows in the columns of the search result (kBindColCount and the spare column after
// them), each row an issue of the read with a copy of it (its place) and its order line, the
// columns the search made beside them. text() and value() give what a DbResult of the same values gives: texts as read
// (a NULL one empty), numbers as doubles (a NULL one int 0), an empty column's cells invalid.
struct BindRows
{
    int rowCount = 0;
    std::shared_ptr<const BindRead> Read;
    QVector<int> IssueRow;
    QVector<int> CopyRow;
    QVector<BindLineAt> Line;
    QVector<BindColumnSource> Columns;
    QVector<QStringList> Made;

    QString text(int c, int r) const;
    QVariant value(int c, int r) const;
};

// What one search gives: the two hidden tables and the texts of the two sheets by column
// (sheet columns 1 on; each a text a row).
struct BindSearchResult
{
    BindRows RuleRows; // m_varRuleRows
    BindRows SingleRows; // m_varSingleRows
    QVector<QStringList> RuleColumns;
    QVector<QStringList> SingleColumns;
};
// The search; result is filled only when it is Found (a refusal, an empty result or a failure
// leaves it as it was). Failed leaves the error state set.
BindSearchStatus enmSearchBindable(const BindSearchArgs &args, BindSearchResult &result);

// --- copy counts of what is picked ------------------------------------------------------

// The largest and the smallest number of bindable copies of one issue of a title group
// (0 and 10000 when it has none); 0 or -1.
[[nodiscard]] int intGroupCopyRange(const BindRows &ruleRows, int row, int &largest, int &smallest);
// The largest and the smallest copy total of the issues of the picked issue rows (rows of
// the sheet, from 1), an issue being its year, volume, issue and issue type.
void subIssueCopyRange(const BindRows &singleRows, const QList<int> &rows, int &largest, int &smallest);

// --- rule binding ------------------------------------------------------------------------

struct RuleBindArgs
{
    QString BinderCode;
    QString BatchNo;
    bool Keep = false;
    int Copies = 0; // one row picked: the copies typed; several: 0, runs decide
    bool Largest = false; // several rows: "最大" chosen
};

// A volume made, as its row of spdBind shows it (columns 1 to 15).
using BoundVolumeRow = QStringList;

enum class RuleBindStatus { Done, Failed, BatchFull };
// Rule binding of the groups (grid rows of sheet 1, from 1) of ruleRows: each planned volume
// in a transaction of its own, handed to `committed` once it is committed. Failed leaves the
// error state set; BatchFull stops before the volume whose serial would pass 9999. Volumes
// committed before either stay.
RuleBindStatus enmRuleBind(const BindRows &ruleRows, const QList<int> &rows, const RuleBindArgs &args,
    const std::function<void(const QList<BoundVolumeRow> &)> &committed);

// One row of the rule-binding plan, as the plan list shows it (columns 1 to 15): bind number,
// title, year text, range, volume price, call number, spine title, issues, book size, colour,
// frame, binding price, remark (empty), strategy text, record number.
using RulePlanRow = QStringList;
// "装订复本数：2   每本装订期数：6   保留期数：3".
QString strRulePlanStrategy(int copies, int perVolume, int kept);
// What rule binding would make of the picked groups now, read without a lock and without
// writing: one row per copy of each planned volume, numbered on from the batch's highest
// serial. With several groups a group's copy count is counted once, before its first volume.
// Failed leaves the error state set; BatchFull when a number would pass 9999.
RuleBindStatus enmRulePlan(
    const BindRows &ruleRows, const QList<int> &rows, const RuleBindArgs &args, QList<RulePlanRow> &plan);

// The year text of a volume's issue years: lowest, or "lowest-highest" when they differ and
// g_blnBindYear is on.
QString strBindYearText(const QStringList &years);
