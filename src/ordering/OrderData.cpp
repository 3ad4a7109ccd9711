/*
 * Builds and runs the select statements behind the order workspace's tree and lists. Each loader
 * puts its statement in the shared g_strSQL, runs it into the caller's DbResult and reduces the
 * outcome to 0 or -1. The select lists fix the column order that the grid tables rely on.
 */
#include "ordering/OrderData.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/QKBaseData.h"

int intLoadOrdCatalogues(DbResult &catalogues)
{
    g_strSQL
        = QStringLiteral("select publ_code, peri_ord_year, peri_ord_date, peri_ord_flag from m_peri_ord_lst "
                         "where peri_ord_flag in ('0','1') order by peri_ord_year, publ_code");
    return LIB_DB_Select(g_strSQL, catalogues) == 0 ? 0 : -1;
}

QString LIB_OrdItemColumns()
{
    // new_ord_flag comes twice because NewPic and NewFlag each take one, and the empty literal
    // fills the place of Valid. The last expression must join the same four parts in the same
    // order as strOrdRowKey, or keys built there will not match these rows.
    return QStringLiteral(
        "A.new_ord_flag, A.publ_code, A.peri_ord_year, A.asord_no, A.peri_type, A.ord_flag, "
        "B.m_title, B.m_isbn, B.m_publisher, B.m_pub_year, B.country_code, B.lang_code, A.end_ord_flag, "
        "'', B.marc_rec_no, A.new_ord_flag, A.fmt_asord_no, "
        "A.publ_code || '|' || A.peri_ord_year || '|' || A.asord_no || '|' || B.marc_rec_no");
}

QString LIB_OrdCataItemsSql(const QString &publCode, const QString &yearBatch)
{
    // The placeholders stand without quotes, so LIB_SqlStr has to supply them. Both values go in
    // through one arg call, so a "%2" inside the first is not replaced.
    return QStringLiteral("select ") + LIB_OrdItemColumns()
        + QStringLiteral(" from m_peri_ord_detl A, marc B where A.publ_code=%1 and A.peri_ord_year=%2 "
                         "and A.marc_rec_no=B.marc_rec_no order by A.asord_no")
              .arg(LIB_SqlStr(publCode), LIB_SqlStr(yearBatch));
}

int intSelectOrdCataItems(const QString &publCode, const QString &yearBatch, DbResult &rows)
{
    g_strSQL = LIB_OrdCataItemsSql(publCode, yearBatch);
    return LIB_DB_SelectEx(g_strSQL, rows) == 0 ? 0 : -1;
}

QString LIB_AsordItemColumns()
{
    return QStringLiteral(
        "D.publ_code, D.publ_year_month, D.asord_no, M.m_title, M.m_isbn, M.m_publisher, M.m_pub_year, "
        "M.country_code, M.lang_code, M.asord_marc_rec_no, "
        "D.publ_code || '|' || D.publ_year_month || '|' || D.asord_no || '|' || M.asord_marc_rec_no");
}

int intSelectAsordCataItems(const QString &publCode, const QString &yearBatch, DbResult &rows)
{
    g_strSQL = QStringLiteral("select ") + LIB_AsordItemColumns()
        + QStringLiteral(" from peri_asord_detl D join asord_marc M on M.asord_marc_rec_no=D.asord_marc_rec_no "
                         "where D.publ_code=%1 and D.publ_year_month=%2 order by D.asord_no")
              .arg(LIB_SqlStr(publCode), LIB_SqlStr(yearBatch));
    return LIB_DB_SelectEx(g_strSQL, rows) == 0 ? 0 : -1;
}

QString strOrdRowKey(
    const QString &publCode, const QString &yearBatch, const QString &asordNo, const QString &marcNo)
{
    return publCode + u'|' + yearBatch + u'|' + asordNo + u'|' + marcNo;
}

void subTransAsordNames(DbResult &rows)
{
    // Column 8 is the highest one touched below.
    if (rows.colCount < 9)
        return;
    for (int r = 0; r < rows.rowCount; ++r) {
        // The values of row r sit at index r + 2 of a column. Names overwrite the codes, so run
        // this once per result; the key in column 10 still holds the distributor code.
        QVariant *row[] = { &rows.data[0][r + 2], &rows.data[7][r + 2], &rows.data[8][r + 2] };
        *row[0] = strGetPublName(row[0]->toString());
        *row[1] = strGetCountryName(row[1]->toString());
        *row[2] = strGetLangName(row[2]->toString());
    }
}
