#include "statistics/StatLocaData.h"

#include <cmath>

int intSelectStatPlaces(const QString &year, const QString &publCode, bool bySubscriber, DbResult &rows)
{
    g_strSQL = QStringLiteral("SELECT DISTINCT %1 FROM m_peri_ord_dist_lst WHERE peri_ord_year LIKE ")
                   .arg(bySubscriber ? QStringLiteral("location") : QStringLiteral("dist_loca"))
        + LIB_SqlStr(year + u'%') + LIB_StatPublCondition(QStringLiteral("publ_code"), publCode);
    return LIB_DB_Select(g_strSQL, rows);
}

int intSelectStatLocaRows(
    const StatChoice &choice, const QString &placeCode, bool bySubscriber, QList<StatLocaRow> &rows)
{
    const QString place = bySubscriber ? QStringLiteral("f.location") : QStringLiteral("o.dist_loca");
    const QString lines = bySubscriber
        ? QStringLiteral(" JOIN m_peri_sub_fund_out f ON f.publ_code=p.publ_code AND "
                         "f.peri_ord_year=p.peri_ord_year AND f.asord_no=p.asord_no")
        : QStringLiteral(" JOIN m_peri_ord_dist_lst o ON p.publ_code=o.publ_code AND "
                         "p.peri_ord_year=o.peri_ord_year AND p.asord_no=o.asord_no");
    QString where = QStringLiteral(" WHERE 1=1")
        + LIB_StatYearCondition(QStringLiteral("p.peri_ord_year"), choice.year, StatYearMatch::Like);
    if (!placeCode.isEmpty())
        where += QStringLiteral(" AND %1=").arg(place) + LIB_SqlStr(placeCode);
    where += LIB_StatPublCondition(QStringLiteral("p.publ_code"), choice.publCode);
    // A group is publisher, number, record and place (the year batch left out: the least of
    // its batches' price, formatted number and frequency). The lines are grouped on these
    // narrow keys first and the record's title, ISSN and filters joined to the groups, so the
    // grouping sorts short rows. Fund-line amounts are summed in whole cents.
    const QString inner = QStringLiteral("SELECT p.publ_code, p.asord_no, p.marc_rec_no, ") + place
        + QStringLiteral(" AS place")
        + (bySubscriber ? QStringLiteral(", sum(f.sub_qty) AS copies, sum(round(f.sub_amt*100)) AS cents")
                        : QStringLiteral(", sum(o.dist_qty) AS copies, 0 AS cents"))
        + QStringLiteral(", min(p.peri_total_price) AS price, min(p.fmt_asord_no) AS fmt, "
                         "min(p.publ_freq) AS freq FROM m_peri_ord_detl p")
        + lines + where + QStringLiteral(" GROUP BY p.publ_code, p.asord_no, p.marc_rec_no, ") + place;
    g_strSQL = QStringLiteral("SELECT g.publ_code, g.asord_no, m.m_title, m.m_isbn, g.marc_rec_no, g.place, "
                              "g.copies, g.cents, g.price, g.fmt, g.freq FROM (")
        + inner + QStringLiteral(") g JOIN marc m ON g.marc_rec_no=m.marc_rec_no WHERE 1=1")
        + LIB_StatDocTypeCondition(QStringLiteral("m"), choice.docTypeEntry, choice.docTypeCodes)
        + LIB_StatLangCondition(QStringLiteral("m"), choice.langEntry, choice.langCodes);
    DbResult main;
    if (LIB_DB_SelectEx(g_strSQL, main) != 0)
        return -1;
    QList<StatLocaRow> out;
    out.reserve(main.rowCount);
    for (int r = 0; r < main.rowCount; ++r) {
        StatLocaRow row;
        row.publCode = main.text(0, r);
        row.asordNo = main.text(1, r);
        row.title = main.text(2, r);
        row.issn = main.text(3, r);
        row.marcRecNo = main.text(4, r);
        row.place = main.text(5, r);
        row.copies = qint64(std::llround(main.value(6, r).toDouble()));
        row.price = LIB_ToCents(main.value(8, r));
        row.fmtAsordNo = main.text(9, r);
        row.publFreq = main.text(10, r);
        row.amount = bySubscriber ? Cents(std::llround(main.value(7, r).toDouble())) : row.price * row.copies;
        out.append(row);
    }
    rows = out;
    return 0;
}

int intSelectStatTotals(const StatChoice &choice, bool bySubscriber, QList<StatTotalRow> &rows)
{
    if (bySubscriber) {
        g_strSQL = QStringLiteral(
                       "SELECT f.location, sum(f.sub_qty), sum(round(f.sub_amt*100)) FROM "
                       "m_peri_sub_fund_out f JOIN m_peri_ord_detl p ON f.peri_ord_year=p.peri_ord_year "
                       "AND f.publ_code=p.publ_code AND f.asord_no=p.asord_no "
                       "JOIN marc m ON p.marc_rec_no=m.marc_rec_no WHERE 1=1")
            + LIB_StatYearCondition(QStringLiteral("f.peri_ord_year"), choice.year, StatYearMatch::FirstFour)
            + LIB_StatPublCondition(QStringLiteral("f.publ_code"), choice.publCode)
            + LIB_StatDocTypeCondition(QStringLiteral("m"), choice.docTypeEntry, choice.docTypeCodes)
            + LIB_StatLangCondition(QStringLiteral("m"), choice.langEntry, choice.langCodes)
            + QStringLiteral(" GROUP BY f.location");
    } else {
        g_strSQL = QStringLiteral(
                       "SELECT o.dist_loca, sum(o.dist_qty), sum(round(o.dist_qty*p.peri_total_price*100)) "
                       "FROM m_peri_ord_dist_lst o JOIN m_peri_ord_detl p ON o.publ_code=p.publ_code "
                       "AND o.peri_ord_year=p.peri_ord_year AND o.asord_no=p.asord_no "
                       "JOIN marc m ON p.marc_rec_no=m.marc_rec_no WHERE 1=1")
            + LIB_StatYearCondition(QStringLiteral("o.peri_ord_year"), choice.year, StatYearMatch::Like)
            + LIB_StatPublCondition(QStringLiteral("o.publ_code"), choice.publCode)
            + LIB_StatDocTypeCondition(QStringLiteral("m"), choice.docTypeEntry, choice.docTypeCodes)
            + LIB_StatLangCondition(QStringLiteral("m"), choice.langEntry, choice.langCodes)
            + QStringLiteral(" GROUP BY o.dist_loca");
    }
    DbResult r;
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    QList<StatTotalRow> out;
    out.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i)
        out.append({ r.text(0, i), qint64(std::llround(r.value(1, i).toDouble())),
            Cents(std::llround(r.value(2, i).toDouble())) });
    rows = out;
    return 0;
}
