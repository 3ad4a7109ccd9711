/*
 * Builds the statements of the title enquiry. A typed text becomes a key, the key finds titles,
 * and a title's record number then drives the lookups of years, orders, issues and copies. An
 * empty year or place drops its condition, which widens the result. The two year lists pass
 * through selectList; the other lookups return the database layer's code and result directly.
 */
#include "statistics/StatSearchData.h"

#include "foundation/SearchPatterns.h"
#include "marc/SearchKeys.h"

namespace {

int selectList(const QString &sql, QStringList &out)
{
    DbResult r;
    if (LIB_DB_Select(sql, r) != 0)
        return -1;
    // Only the first column is used. The list is built apart and assigned at the end, so out keeps
    // its old content when the read fails.
    QStringList list;
    for (int i = 0; i < r.rowCount; ++i)
        list << r.text(0, i);
    out = list;
    return 0;
}

} // namespace

QString strStatSearchKey(const QString &typed, int pos, QString &refusal)
{
    // Cleared first, so that the message of an earlier search does not survive a good one.
    refusal.clear();
    // Emptiness is tested on the key and not on the typed text, because a text that is not blank
    // may still yield no key.
    const QString key = strCataSearchKey(typed.trimmed(), pos, strChkWayCode(pos));
    if (key.isEmpty())
        refusal = QStringLiteral("查询内容不能为空");
    return key;
}

int intSearchStatTitles(const QString &key, const QString &group, DbResult &titles)
{
    const QString cols
        = QStringLiteral("SELECT DISTINCT marc.m_title, marc.m_isbn, marc.m_publisher, marc.m_pub_year, "
                         "marc.marc_rec_no FROM ");
    // For this group the key is compared with the order number itself: "123" finds "123" and
    // "123:A", but not "123:B". Other groups look for a prefix in the index, where "!" is the
    // escape character the pattern has to use. In both branches arg() gets its two values in one
    // call and fills the markers in one pass, so a "%2" inside a key stays as typed.
    if (group == kStatSearchSubNumberGroup)
        g_strSQL = cols
            + QStringLiteral(
                "m_peri_ord_detl d JOIN marc ON marc.marc_rec_no=d.marc_rec_no WHERE d.asord_no IN (%1, %2)")
                  .arg(LIB_SqlStr(key), LIB_SqlStr(key + QStringLiteral(":A")));
    else
        g_strSQL = cols
            + QStringLiteral(
                "marc WHERE marc.marc_rec_no IN (SELECT marc_rec_no FROM marc_idx WHERE marc_idx_grp=%1 "
                "AND marc_idx_cont LIKE %2 ESCAPE '!')")
                  .arg(LIB_SqlStr(group), LIB_SqlStr(LIB_LikePrefixPattern(key)));
    return LIB_DB_SelectEx(g_strSQL, titles);
}

int intSelectSearchOrderYears(const QString &recNo, QStringList &years)
{
    // DISTINCT works on the shortened text, so batches such as "2023A" and "2023B" give one
    // "2023".
    g_strSQL = QStringLiteral(
                   "SELECT DISTINCT substr(peri_ord_year,1,4) AS y FROM m_peri_ord_detl WHERE marc_rec_no=")
        + LIB_SqlStr(recNo) + QStringLiteral(" ORDER BY y");
    return selectList(g_strSQL, years);
}

int intSelectSearchOrders(const QString &recNo, const QString &year, DbResult &orders)
{
    // The year is matched as a prefix, so a four-character year from intSelectSearchOrderYears
    // finds all batches that begin with it.
    g_strSQL
        = QStringLiteral("SELECT publ_code, peri_ord_year, asord_no, peri_ord_qty, publ_freq, get_mode_code, "
                         "carrier_code FROM m_peri_ord_detl WHERE marc_rec_no=")
        + LIB_SqlStr(recNo)
        + (year.isEmpty() ? QString() : QStringLiteral(" AND peri_ord_year LIKE ") + LIB_SqlStr(year + u'%'))
        + QStringLiteral(" ORDER BY publ_code, peri_ord_year");
    return LIB_DB_Select(g_strSQL, orders);
}

int intSelectSearchIssues(const QString &recNo, const QString &place, DbResult &issues)
{
    // Issues and places are joined through the order item and not to each other, so every issue is
    // paired with every place: 12 issues and 3 places give 36 rows. An item lacking either gives
    // none.
    g_strSQL = QStringLiteral(
                   "SELECT o.location, o.dist_loca, v.publ_year, v.cover_vol, v.cover_issue, o.dist_qty, "
                   "v.peri_type "
                   "FROM m_peri_ord_detl p JOIN m_peri_chk_vol v ON v.publ_code=p.publ_code AND "
                   "v.peri_ord_year=p.peri_ord_year AND v.asord_no=p.asord_no JOIN m_peri_ord_dist_lst o ON "
                   "o.publ_code=p.publ_code AND o.peri_ord_year=p.peri_ord_year AND o.asord_no=p.asord_no "
                   "WHERE p.marc_rec_no=")
        + LIB_SqlStr(recNo)
        + (place.isEmpty() ? QString() : QStringLiteral(" AND o.dist_loca=") + LIB_SqlStr(place))
        + QStringLiteral(" ORDER BY o.location, o.dist_loca");
    return LIB_DB_Select(g_strSQL, issues);
}

int intSelectSearchCopyYears(const QString &recNo, QStringList &years)
{
    g_strSQL = QStringLiteral("SELECT DISTINCT year FROM indi_acct WHERE marc_rec_no=") + LIB_SqlStr(recNo)
        + QStringLiteral(" ORDER BY year");
    return selectList(g_strSQL, years);
}

int intSelectSearchCopies(const QString &recNo, const QString &place, const QString &year, DbResult &copies)
{
    // Here the year must be equal, not just a prefix, which fits the whole column values that
    // intSelectSearchCopyYears returns.
    g_strSQL = QStringLiteral(
                   "SELECT dis_location, year, vol_peri, prop_no, bar_code, chk_batch_no, asord_no FROM "
                   "indi_acct WHERE marc_rec_no=")
        + LIB_SqlStr(recNo)
        + (place.isEmpty() ? QString() : QStringLiteral(" AND dis_location=") + LIB_SqlStr(place))
        + (year.isEmpty() ? QString() : QStringLiteral(" AND year=") + LIB_SqlStr(year))
        + QStringLiteral(" ORDER BY dis_location, year");
    return LIB_DB_Select(g_strSQL, copies);
}

QString strStatPeriTypeName(const QString &code)
{
    // The codes jump from 4 to 9, so they are compared as texts and not used as an index; "01"
    // finds nothing.
    static const struct
    {
        const char *code, *name;
    } types[] = { { "0", "普通刊" }, { "1", "增刊" }, { "2", "副刊" }, { "3", "索引刊" }, { "4", "附件" },
        { "9", "合刊" } };
    for (const auto &t : types)
        if (code == QLatin1String(t.code))
            return QString::fromUtf8(t.name);
    return QString();
}
