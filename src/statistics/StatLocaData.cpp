#include "statistics/StatLocaData.h"

#include <cmath>

namespace {

QString filterConditions(const StatChoice &c)
{
    return LIB_StatDocTypeCondition(QStringLiteral("m"), c.docTypeEntry, c.docTypeCodes)
        + LIB_StatLangCondition(QStringLiteral("m"), c.langEntry, c.langCodes)
        + LIB_StatPublCondition(QStringLiteral("p.publ_code"), c.publCode);
}

} // namespace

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
    const QString from = bySubscriber
        ? QStringLiteral(" FROM m_peri_ord_detl p JOIN marc m ON p.marc_rec_no=m.marc_rec_no "
                         "JOIN m_peri_sub_fund_out f ON f.publ_code=p.publ_code AND "
                         "f.peri_ord_year=p.peri_ord_year AND f.asord_no=p.asord_no")
        : QStringLiteral(" FROM m_peri_ord_detl p JOIN marc m ON p.marc_rec_no=m.marc_rec_no "
                         "JOIN m_peri_ord_dist_lst o ON p.publ_code=o.publ_code AND "
                         "p.peri_ord_year=o.peri_ord_year AND p.asord_no=o.asord_no");
    QString where = QStringLiteral(" WHERE p.peri_ord_year LIKE ") + LIB_SqlStr(choice.year + u'%');
    if (!placeCode.isEmpty())
        where += QStringLiteral(" AND %1=").arg(place) + LIB_SqlStr(placeCode);
    where += filterConditions(choice);
    // A group is publisher, number, title, ISSN, record and place; the record's own title and
    // ISSN need not be grouped on (the record number decides them), which keeps the sort short.
    // Fund-line amounts are summed in whole cents; the price, formatted number and frequency
    // of a group come with it (the group leaves the year batch out: the least of its batches').
    const QString group = QStringLiteral("p.publ_code, p.asord_no, p.marc_rec_no, ") + place;
    g_strSQL
        = QStringLiteral("SELECT p.publ_code, p.asord_no, min(m.m_title), min(m.m_isbn), p.marc_rec_no, ")
        + place
        + (bySubscriber ? QStringLiteral(", sum(f.sub_qty), sum(round(f.sub_amt*100))")
                        : QStringLiteral(", sum(o.dist_qty), 0"))
        + QStringLiteral(", min(p.peri_total_price), min(p.fmt_asord_no), min(p.publ_freq)") + from + where
        + QStringLiteral(" GROUP BY ") + group;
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
