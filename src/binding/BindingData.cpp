/*
 * Runs the binding window's queries for its lists, batches and serials, and answers cell reads on
 * the search's hidden tables. An int result of 0 means success, and what was read comes back
 * through the reference parameter. Writes open their own transaction and roll it back on failure,
 * while the serial lock relies on a transaction the caller has opened. A hidden table holds row
 * indexes into the shared read, so a cell is looked up when asked for, and the copy counts go
 * through that lookup. Sheet rows count from 1 and table rows from 0, so the counting functions
 * subtract one first.
 */
#include "binding/BindingData.h"

#include "foundation/ErrorState.h"
#include "foundation/OptionVars.h"
#include "foundation/TextHelpers.h"

#include <QMap>

namespace {

// Both option arrays are indexed with this one position, so the filter's kind and its range stay
// paired.
constexpr int kBindBatchFilter = 2; // the bind batches' entry of the list filters

// Needed where a statement is handed out as finished text; the other queries here bind their
// values with placeholders.
QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

} // namespace

int intLoadBindPlaces(DbResult &places)
{
    return LIB_DB_Select(
        QStringLiteral(" SELECT DISTINCT dis_location FROM m_peri_item ORDER BY dis_location "), places);
}

int intLoadBindYears(DbResult &years)
{
    return LIB_DB_Select(
        QStringLiteral(" SELECT DISTINCT publ_year FROM m_peri_chk_vol ORDER BY publ_year "), years);
}

int intLoadBinders(DbResult &binders)
{
    return LIB_DB_Select(
        QStringLiteral(" SELECT bookbinder_code,bookbinder_name FROM bookbinder ORDER BY bookbinder_code "),
        binders);
}

int intLoadBindIdxGroup(QString &group)
{
    DbResult r;
    if (LIB_DB_Select(
            QStringLiteral("SELECT marc_idx_grp FROM marc_idx_para WHERE use_type='2' ORDER BY marc_idx_grp"),
            r)
        != 0)
        return -1;
    if (r.rowCount == 0) {
        // An empty result is raised as run error 9, so the caller finds an error state set just as
        // after a failed query. The group passed in is left unchanged in both cases.
        LIB_SetRunError(9, QStringLiteral("下标越界"));
        return -1;
    }
    group = r.text(0, 0);
    return 0;
}

QString strBindBatchListSql(const QString &binderCode)
{
    QString sql
        = QStringLiteral("SELECT bind_batch_no FROM m_bind_batch_lst WHERE bookbinder_code=") + q(binderCode);
    // Kind 1 sets a lower date limit, kind 2 a lower and an upper one; with another kind the
    // binder's batches are listed without a date limit.
    const int kind = g_intFilterType[kBindBatchFilter];
    const QString &from = g_strFilterRange[kBindBatchFilter][0];
    const QString &to = g_strFilterRange[kBindBatchFilter][1];
    if (kind == 1 || kind == 2)
        sql += QStringLiteral(" AND send_bind_date>=") + q(from);
    if (kind == 2)
        sql += QStringLiteral(" AND send_bind_date<=")
            + q(QString::number(LIB_Val(to) + 1, 'f', QLocale::FloatingPointShortest));
    return sql + QStringLiteral(" ORDER BY bind_batch_no DESC");
}

int intLoadBindBatches(const QString &binderCode, DbResult &batches)
{
    return LIB_DB_Select(strBindBatchListSql(binderCode), batches);
}

// --- bind batches ------------------------------------------------------------------------

BatchSaveStatus enmSaveNewBatch(const BindBatch &b)
{
    DbResult count;
    // The count uses the same trimmed number as the insert below, so a number typed with spaces
    // around it is still found as existing. It runs before the transaction, so an existing number
    // returns with nothing to roll back.
    if (LIB_DB_Select(
            QStringLiteral(
                "SELECT count(*) FROM m_bind_batch_lst WHERE bookbinder_code=? AND bind_batch_no=?"),
            { b.BinderCode, b.BatchNo.trimmed() }, count)
        != 0)
        return BatchSaveStatus::Failed;
    if (count.value(0, 0).toInt() > 0)
        return BatchSaveStatus::Exists;
    if (LIB_DB_BeginTrans() != 0)
        return BatchSaveStatus::Failed;
    // The commit is tried only after the insert succeeded, and a failure of either takes the same
    // rollback.
    if (LIB_DB_Execute(QStringLiteral("INSERT INTO m_bind_batch_lst (bookbinder_code,bind_batch_no,remark,"
                                      "send_bind_date,resp_wkr) VALUES (?,?,?,?,?)"),
            { b.BinderCode, b.BatchNo.trimmed(), b.Remark.trimmed(), b.SendDate.trimmed(),
                b.RespWkr.trimmed() })
            != 0
        || LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return BatchSaveStatus::Failed;
    }
    return BatchSaveStatus::Saved;
}

int intSaveBatchRemark(const QString &binderCode, const QString &batchNo, const QString &remark)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    if (LIB_DB_Execute(
            QStringLiteral(
                "UPDATE m_bind_batch_lst SET remark=? WHERE bookbinder_code=? AND bind_batch_no=?"),
            { remark.trimmed(), binderCode, batchNo })
            != 0
        || LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    return 0;
}

int intLoadBindBatch(const QString &binderCode, const QString &batchNo, BindBatch &batch)
{
    DbResult r;
    if (LIB_DB_Select(QStringLiteral("SELECT remark,send_bind_date,resp_wkr FROM m_bind_batch_lst WHERE "
                                     "bookbinder_code=? AND bind_batch_no=?"),
            { binderCode, batchNo }, r)
        != 0)
        return -1;
    // The batch is filled only once the query has succeeded; after a failure it keeps its former
    // contents.
    batch.BinderCode = binderCode;
    batch.BatchNo = batchNo;
    batch.Remark = r.text(0, 0);
    batch.SendDate = r.text(1, 0);
    batch.RespWkr = r.text(2, 0);
    return 0;
}

// --- bind numbers ------------------------------------------------------------------------

QString strBindNo(const QString &batchNo, int serial)
{
    // Four digits is a minimum width: serial 12 gives "0012", while 12345 would keep its five
    // digits, so the limit of 9999 has to be kept by the callers.
    return batchNo + QString::number(serial).rightJustified(4, u'0');
}

int intLeadingDigits(const QString &text)
{
    qint64 n = 0;
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            break;
        // The sum is formed in 64 bits and capped at the largest int on each step, so a long run
        // of digits stays at the cap and cannot overflow. "0012a" gives 12.
        n = std::min<qint64>(n * 10 + (ch.unicode() - '0'), std::numeric_limits<int>::max());
    }
    return int(n);
}

int intLockBatchSerial(const QString &batchNo, int &highest)
{
    DbResult locked;
    // The rows selected are not used; the statement is run for its locks, which last until the
    // caller's transaction ends. The serial must be read after it, or two workstations could read
    // the same highest serial and give out the same bind number.
    if (LIB_DB_Select(
            QStringLiteral("SELECT bookbinder_code FROM m_bind_batch_lst WHERE bind_batch_no=? FOR UPDATE"),
            { batchNo }, locked)
        != 0)
        return -1;
    return intReadBatchSerial(batchNo, highest);
}

int intReadBatchSerial(const QString &batchNo, int &highest)
{
    DbResult serials;
    const int n = int(batchNo.size());
    // Cuts the batch number off each bind number: for "B7" the cut starts at position 3, so
    // "B70012" leaves "0012", serial 12. Comparing with substr and not LIKE keeps a "%" or "_" in
    // a batch number from acting as a wildcard.
    if (LIB_DB_Select(
            QStringLiteral("SELECT substr(bind_no,%1) FROM m_peri_bind_detl WHERE bind_batch_no=? AND "
                           "substr(bind_no,1,%2)=?")
                .arg(n + 1)
                .arg(n),
            { batchNo, batchNo }, serials)
        != 0)
        return -1;
    highest = 0;
    for (int r = 0; r < serials.rowCount; ++r)
        highest = std::max(highest, intLeadingDigits(serials.text(0, r)));
    return 0;
}

// --- the hidden tables of the search -----------------------------------------------------

size_t qHash(const BindGroupKey &k, size_t seed)
{
    // Hashes the same six fields that the key's operator== compares. A field added to one must be
    // added to the other, or equal groups could land under different hashes.
    return qHashMulti(seed, k.Location, k.DisLocation, k.PublYear, k.PublCode, k.OrdYear, k.AsordNo);
}

namespace {

// The result read, its column and its row that cell (c, r) of the table comes from; null when
// the cell comes from none.
const DbTexts *readCell(const BindRows &t, int c, int r, int &col, int &row)
{
    const BindColumnSource &from = t.Columns[c];
    col = from.Index;
    if (from.From == BindColumnSource::Issue) {
        row = t.IssueRow[r];
        return &t.Read->Issues;
    }
    if (from.From == BindColumnSource::Line) {
        const BindLineAt at = t.Line[r];
        row = at.Row;
        return &t.Read->Lines[size_t(at.Block)];
    }
    if (from.From == BindColumnSource::Copy) {
        row = t.CopyRow[r];
        return &t.Read->Copies;
    }
    return nullptr;
}

bool inTable(const BindRows &t, int c, int r)
{
    return c >= 0 && c < t.Columns.size() && r >= 0 && r < t.rowCount;
}

} // namespace

QString BindRows::text(int c, int r) const
{
    if (!inTable(*this, c, r))
        return {};
    if (Columns[c].From == BindColumnSource::Made)
        return Made[Columns[c].Index][r];
    int col = 0, row = 0;
    const DbTexts *read = readCell(*this, c, r, col, row);
    return read ? LIB_DB_TextOf(*read, col, row) : QString();
}

QVariant BindRows::value(int c, int r) const
{
    if (!inTable(*this, c, r))
        return {};
    // A made column gives its text even where it holds a count, so callers convert it themselves.
    if (Columns[c].From == BindColumnSource::Made)
        return Made[Columns[c].Index][r];
    int col = 0, row = 0;
    const DbTexts *read = readCell(*this, c, r, col, row);
    if (!read)
        return {};
    const platform::TextResultColumn &column = read->columns[size_t(col)];
    // The column's type decides, not the cell: a text column gives a string even when its content
    // looks like a number.
    if (!column.holdsNumbers())
        return column.text(row).toString();
    return column.isNull(row) ? QVariant(int(0)) : QVariant(column.number(row));
}

// --- copy counts -------------------------------------------------------------------------

int intGroupCopyRange(const BindRows &rows, int row, int &largest, int &smallest)
{
    const int r = row - 1;
    DbResult runs;
    // the line's issues lead, the copies follow by their key (see RuleBind.cpp)
    if (LIB_DB_Select(
            QStringLiteral("SELECT count(*) FROM m_peri_chk_vol CROSS JOIN m_peri_item WHERE "
                           "m_peri_chk_vol.peri_id=m_peri_item.peri_id AND m_peri_chk_vol.publ_code=? AND "
                           "m_peri_chk_vol.peri_ord_year=? AND m_peri_chk_vol.asord_no=? AND "
                           "m_peri_chk_vol.publ_year=? AND m_peri_item.location=? AND "
                           "m_peri_item.dis_location=? AND substr(m_peri_item.item_stat,1,1)<='2' "
                           "GROUP BY m_peri_chk_vol.peri_id"),
            { rows.text(kBcPublCode, r), rows.text(kBcOrdYear, r), rows.text(kBcAsordNo, r),
                rows.text(kRrPublYear, r), rows.text(kRrLocation, r), rows.text(kRrDisLocation, r) },
            runs)
        != 0)
        return -1;
    // The query gives one count per issue that has a bindable copy; an issue with none gives no
    // row and cannot pull the smallest down to 0. Counts of 3, 1 and 2 give largest 3 and smallest
    // 1.
    largest = 0;
    smallest = 10000;
    for (int i = 0; i < runs.rowCount; ++i) {
        const int n = runs.value(0, i).toInt();
        largest = std::max(largest, n);
        smallest = std::min(smallest, n);
    }
    return 0;
}

void subIssueCopyRange(const BindRows &rows, const QList<int> &picked, int &largest, int &smallest)
{
    largest = 0;
    smallest = 10000;
    // An empty pick gives 0 for both, unlike a title group without copies, whose smallest stays at
    // 10000.
    if (picked.isEmpty()) {
        largest = smallest = 0;
        return;
    }
    QList<QStringList> keys;
    QList<int> totals;
    for (const int row : picked) {
        const int r = row - 1;
        // Place is left out of the key, so rows of one issue at different places are added up: 2
        // copies at one and 1 at another count as 3. keys and totals run in parallel, one position
        // an issue.
        const QStringList key { rows.text(kBcPublYear, r), rows.text(kBcCoverVol, r),
            rows.text(kBcCoverIssue, r), rows.text(kBcPeriType, r) };
        const qsizetype at = keys.indexOf(key);
        const int copies = int(rows.value(kSrCopies, r).toDouble());
        if (at < 0) {
            keys << key;
            totals << copies;
        } else {
            totals[at] += copies;
        }
    }
    for (const int t : totals) {
        largest = std::max(largest, t);
        smallest = std::min(smallest, t);
    }
}

QString strBindYearText(const QStringList &years)
{
    if (years.isEmpty())
        return QString();
    // Years are compared as text, which matches their numeric order while they have the same
    // number of digits. "2001" and "1999" give "1999-2001", or just "1999" with the option off.
    QString low = years.first(), high = years.first();
    for (const QString &y : years) {
        if (y < low)
            low = y;
        if (y > high)
            high = y;
    }
    return low != high && g_blnBindYear ? low + u'-' + high : low;
}
