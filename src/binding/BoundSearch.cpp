#include "binding/BoundSearch.h"

#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "marc/SearchKeys.h"
#include "platform/Database.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// The sixteen columns shown come first; after them the keys the rows are put in order by: the
// binder's place in the order of names, ranked by the engine in its own collation, and the
// lengths in characters of the batch number (-1 for none) and of the bind number, whose texts
// the result table gives right-trimmed.
constexpr int kShownCols = 16;
constexpr int kColBatch = 1;
constexpr int kColBindNo = 2;
constexpr int kColBinderRank = 16;
constexpr int kColBatchLength = 17;
constexpr int kColBindNoLength = 18;

// Codes in the order both engines give them (SQLite's binary order of UTF-8, PostgreSQL's "C"
// collation): by code point. UTF-16 units compare the same but for characters past the first
// plane, whose surrogates come below U+E000..U+FFFF.
int compareCodePoints(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        if (x >= 0xD800 && y >= 0xD800) {
            x = x >= 0xE000 ? char16_t(x - 0x800) : char16_t(x + 0x2000);
            y = y >= 0xE000 ? char16_t(y - 0x800) : char16_t(y + 0x2000);
        }
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A text cell of the result where it lies (the result holds every text as a string).
QStringView textCell(const DbResult &rows, int c, int r)
{
    const QVariant &v = rows.data[c][r + 2];
    return v.typeId() == QMetaType::QString ? QStringView(*static_cast<const QString *>(v.constData()))
                                            : QStringView();
}

qsizetype codePoints(QStringView s)
{
    return s.size() - std::count_if(s.begin(), s.end(), [](QChar c) { return c.isLowSurrogate(); });
}

// A number of the result (the result holds numbers as doubles, a NULL one as int 0).
double numberCell(const DbResult &rows, int c, int r)
{
    const QVariant &v = rows.data[c][r + 2];
    return v.typeId() == QMetaType::Double ? *static_cast<const double *>(v.constData()) : v.toDouble();
}

// The code as stored: the trimmed text with the blanks the table took off put back, kept in
// `padded` when there were any.
QStringView storedCode(QStringView trimmed, double length, std::vector<QString> &padded)
{
    const qsizetype blanks = qsizetype(length) - codePoints(trimmed);
    if (blanks <= 0)
        return trimmed;
    padded.push_back(trimmed.toString() + QString(blanks, u' '));
    return padded.back();
}

// Each column's rows rearranged so that row i holds what row order[i] held, in place.
void permuteRows(DbResult &rows, const std::vector<int> &order, int columns)
{
    std::vector<char> done(order.size(), 0);
    std::vector<int> starts;
    for (size_t i = 0; i < order.size(); ++i) {
        if (done[i])
            continue;
        starts.push_back(int(i));
        for (size_t j = i; !done[j]; j = size_t(order[j]))
            done[j] = 1;
    }
    for (int c = 0; c < columns; ++c) {
        QVariant *cells = rows.data[c].data() + 2;
        for (const int start : starts)
            for (int j = start; order[size_t(j)] != start; j = order[size_t(j)])
                cells[j].swap(cells[order[size_t(j)]]);
    }
}

// The rows in the order of binder name, batch number and bind number, as an ORDER BY of them
// gives it on the engine (a batch without number first on SQLite, last on PostgreSQL), and
// the key columns dropped. Sorted here: the engine's sort of a hundred thousand whole rows of
// sixteen columns costs more than the sort of their keys and the rows moved in place.
void putInOrder(DbResult &rows)
{
    const int n = rows.rowCount;
    const bool noneFirst = g_objOraDB && g_objOraDB->engine() == platform::Engine::SQLite;
    struct Key
    {
        double binder;
        bool noBatch;
        QStringView batch, bindNo;
        int row;
    };
    std::vector<Key> keys;
    keys.reserve(static_cast<size_t>(n));
    std::vector<QString> padded;
    padded.reserve(static_cast<size_t>(n) * 2); // the views into it stay where they are
    for (int r = 0; r < n; ++r) {
        const double batchLength = numberCell(rows, kColBatchLength, r);
        keys.push_back(Key { numberCell(rows, kColBinderRank, r), batchLength < 0,
            storedCode(textCell(rows, kColBatch, r), batchLength, padded),
            storedCode(textCell(rows, kColBindNo, r), numberCell(rows, kColBindNoLength, r), padded), r });
    }
    std::sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) {
        if (a.binder != b.binder)
            return a.binder < b.binder;
        if (a.noBatch != b.noBatch)
            return a.noBatch == noneFirst;
        if (const int c = compareCodePoints(a.batch, b.batch); c != 0)
            return c < 0;
        return compareCodePoints(a.bindNo, b.bindNo) < 0;
    });
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = keys[size_t(i)].row;
    permuteRows(rows, order, kShownCols);
    rows.data.resize(kShownCols + 1);
    rows.data[kShownCols] = QVector<QVariant>(n + 3);
    rows.colCount = kShownCols;
}

} // namespace

QString strBoundSearchKey(const BoundSearchArgs &args)
{
    return strCataSearchKey(args.Text.trimmed(), args.Path, args.ByBindNo ? QString() : strChkWayCode(args.Path));
}

QString strBoundSearchSql(const BoundSearchArgs &args)
{
    QString sql = QStringLiteral(
        "SELECT bookbinder.bookbinder_name,d.bind_batch_no,d.bind_no,d.m_title,d.bgn_end_year,d.bgn_end_vol,"
        "d.bound_edit_price,d.call_no,d.m_isbn,d.qty_of_bind,d.book_size,d.color,d.frame,d.bound_price,"
        "d.remark,d.bound_flag,b.binder_rank,CASE WHEN d.bind_batch_no IS NULL THEN -1 ELSE "
        "length(d.bind_batch_no) END,length(d.bind_no) FROM m_peri_bind_detl d JOIN bookbinder ON "
        "bookbinder.bookbinder_code=d.bookbinder_code JOIN (SELECT bookbinder_code,dense_rank() OVER "
        "(ORDER BY bookbinder_name) AS binder_rank FROM bookbinder) b ON b.bookbinder_code=d.bookbinder_code "
        "WHERE 1=1");
    if (!args.BinderCode.isEmpty())
        sql += QStringLiteral(" AND d.bookbinder_code=") + LIB_SqlStr(args.BinderCode);
    if (!args.BatchNo.isEmpty())
        sql += QStringLiteral(" AND d.bind_batch_no=") + LIB_SqlStr(args.BatchNo);
    const QString key = strBoundSearchKey(args);
    if (!key.isEmpty()) {
        const QString pattern = LIB_SqlStr(LIB_LikePrefixPattern(key));
        if (args.ByBindNo)
            sql += QStringLiteral(" AND d.bind_no LIKE %1 ESCAPE '!'").arg(pattern);
        else
            sql += QStringLiteral(" AND d.marc_rec_no IN (SELECT marc_rec_no FROM marc_idx WHERE marc_idx_grp=%1 "
                                  "AND marc_idx_cont LIKE %2 ESCAPE '!')")
                       .arg(LIB_SqlStr(strChkWayCode(args.Path)), pattern);
    }
    return sql;
}

int intSearchBound(const BoundSearchArgs &args, DbResult &rows)
{
    QString sql = strBoundSearchSql(args);
    const int status = LIB_DB_SelectEx(sql, rows);
    if (status == 0)
        putInOrder(rows);
    return status;
}

QString strBoundStateText(QStringView flag)
{
    if (flag == QLatin1String("0"))
        return QStringLiteral("装订中");
    if (flag == QLatin1String("1"))
        return QStringLiteral("已验收");
    if (flag == QLatin1String("2"))
        return QStringLiteral("已典藏");
    return QString();
}

int intLoadBinderBatchNos(const QString &binderCode, DbResult &batches)
{
    return LIB_DB_Select(QStringLiteral("SELECT bind_batch_no FROM m_bind_batch_lst WHERE bookbinder_code=? ORDER "
                                        "BY bind_batch_no"),
        { binderCode }, batches);
}
