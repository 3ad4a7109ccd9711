/*
 * Builds one SELECT per call for the workload statistics and the property ledger and returns the
 * database layer's code unchanged. The statement is put together in the shared g_strSQL, so a call
 * overwrites what the previous one left there. Values enter the text through LIB_SqlStr.
 */
#include "statistics/StatJobData.h"

int intSelectJobTypes(const QString &pattern, DbResult &types)
{
    g_strSQL = QStringLiteral("SELECT job_type, job_name FROM job_type WHERE job_type LIKE ")
        + LIB_SqlStr(pattern) + QStringLiteral(" ORDER BY job_type");
    return LIB_DB_Select(g_strSQL, types);
}

int intSelectJobCounts(const QString &worker, const JobPeriod &period, DbResult &counts)
{
    g_strSQL = QStringLiteral(
                   "SELECT job_type, sum(kind), sum(volume), sum(amount) FROM wkr_job_qty WHERE wkr_no_f=")
        + LIB_SqlStr(worker);
    // A prefix wins over the two dates: "2023-05" gives LIKE '2023-05%' and begin and end are not
    // looked at. Without a prefix both bounds are written, even when empty.
    if (!period.prefix.isEmpty())
        g_strSQL += QStringLiteral(" AND oper_date LIKE ") + LIB_SqlStr(period.prefix + u'%');
    else
        g_strSQL += QStringLiteral(" AND oper_date>=") + LIB_SqlStr(period.begin)
            + QStringLiteral(" AND oper_date<=") + LIB_SqlStr(period.end);
    g_strSQL += QStringLiteral(" GROUP BY job_type ORDER BY job_type");
    return LIB_DB_Select(g_strSQL, counts);
}

int intSelectIndiAcct(const QString &from, const QString &to, const QString &docTypeCode, DbResult &copies)
{
    g_strSQL = QStringLiteral(
                   "SELECT a.in_date, a.prop_no, m.m_title, m.m_author, m.m_publisher, a.year, a.vol_peri, "
                   "a.location, a.price, a.book_stat_code, m.marc_rec_no FROM indi_acct a JOIN marc m ON "
                   "a.marc_rec_no=m.marc_rec_no WHERE a.prop_no>=")
        + LIB_SqlStr(from) + QStringLiteral(" AND a.prop_no<=") + LIB_SqlStr(to);
    // The type is a column of the record, not of the copy, hence the filter on m.
    if (!docTypeCode.isEmpty())
        g_strSQL += QStringLiteral(" AND m.doc_type_code=") + LIB_SqlStr(docTypeCode);
    return LIB_DB_SelectEx(g_strSQL, copies);
}
