/*
 * Builds one SELECT from whichever filters are filled in, and runs it. The typed text first
 * becomes an index key, which is then matched as a prefix, either on the bind number itself or on
 * the index entries of the volume's record. A condition changed in the SQL builder therefore
 * changes what the search returns.
 */
#include "binding/BoundSearch.h"

#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "marc/SearchKeys.h"

QString strBoundSearchKey(const BoundSearchArgs &args)
{
    return strCataSearchKey(args.Text.trimmed(), args.Path, args.ByBindNo ? QString() : strChkWayCode(args.Path));
}

QString strBoundSearchSql(const BoundSearchArgs &args)
{
    // WHERE 1=1 lets each later condition start with AND. The inner join leaves out a volume whose
    // bookbinder_code has no bookbinder row.
    QString sql = QStringLiteral(
        "SELECT bookbinder.bookbinder_name,d.bind_batch_no,d.bind_no,d.m_title,d.bgn_end_year,d.bgn_end_vol,"
        "d.bound_edit_price,d.call_no,d.m_isbn,d.qty_of_bind,d.book_size,d.color,d.frame,d.bound_price,"
        "d.remark,d.bound_flag FROM m_peri_bind_detl d JOIN bookbinder ON "
        "bookbinder.bookbinder_code=d.bookbinder_code WHERE 1=1");
    if (!args.BinderCode.isEmpty())
        sql += QStringLiteral(" AND d.bookbinder_code=") + LIB_SqlStr(args.BinderCode);
    if (!args.BatchNo.isEmpty())
        sql += QStringLiteral(" AND d.bind_batch_no=") + LIB_SqlStr(args.BatchNo);
    // An empty key drops the text condition, and the other filters alone decide.
    const QString key = strBoundSearchKey(args);
    if (!key.isEmpty()) {
        const QString pattern = LIB_SqlStr(LIB_LikePrefixPattern(key));
        // The IN subquery lists a volume once however many index entries of its record match,
        // where a join would repeat it.
        if (args.ByBindNo)
            sql += QStringLiteral(" AND d.bind_no LIKE %1 ESCAPE '!'").arg(pattern);
        else
            sql += QStringLiteral(" AND d.marc_rec_no IN (SELECT marc_rec_no FROM marc_idx WHERE marc_idx_grp=%1 "
                                  "AND marc_idx_cont LIKE %2 ESCAPE '!')")
                       .arg(LIB_SqlStr(strChkWayCode(args.Path)), pattern);
    }
    return sql + QStringLiteral(" ORDER BY bookbinder.bookbinder_name,d.bind_batch_no,d.bind_no");
}

int intSearchBound(const BoundSearchArgs &args, DbTexts &rows)
{
    return LIB_DB_SelectTexts(strBoundSearchSql(args), rows);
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
