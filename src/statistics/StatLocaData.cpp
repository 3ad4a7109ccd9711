/*
 * Reads a year's periodical orders per subscriber or per distribution place, bySubscriber choosing
 * the tables and columns. intSelectStatLocaRows reads single lines and groups them in memory, and
 * its rows are views into the texts it read; intSelectStatTotals lets the server do the sums. Both
 * count money in whole cents and fill a local result first, so the caller's rows change only on
 * success. The statements are built in the shared g_strSQL.
 */
#include "statistics/StatLocaData.h"

#include "foundation/LibDbTexts.h"

#include <algorithm>
#include <cmath>
#include <numeric>

int intSelectStatPlaces(const QString &year, const QString &publCode, bool bySubscriber, DbResult &rows)
{
    // arg() fills in the column name before the year is appended, so the "%" of the LIKE pattern
    // cannot be taken for a placeholder. An empty year leaves the pattern "%", which matches every
    // year that is not NULL.
    g_strSQL = QStringLiteral("SELECT DISTINCT %1 FROM m_peri_ord_dist_lst WHERE peri_ord_year LIKE ")
                   .arg(bySubscriber ? QStringLiteral("location") : QStringLiteral("dist_loca"))
        + LIB_SqlStr(year + u'%') + LIB_StatPublCondition(QStringLiteral("publ_code"), publCode);
    return LIB_DB_Select(g_strSQL, rows);
}

namespace {

// The columns of the lines read for the order list.
enum { kLinePubl, kLineAsordNo, kLineRecNo, kLinePlace, kLineCopies, kLineAmount, kLinePrice, kLineFmt,
    // The order must match the SELECT list in intSelectStatLocaRows, because the columns are
    // fetched by position alone.
    kLineFreq, kLineTitle, kLineIssn };

// The least of the texts of the lines that are not NULL, as the engines order texts; empty
// when all are.
QStringView leastText(const platform::TextResultColumn &c, const int *from, const int *to)
{
    QStringView least;
    // The flag, not an empty least, tells that a value was seen: an empty text that is not NULL is
    // a true minimum and must not be replaced by a later one.
    bool any = false;
    for (const int *i = from; i != to; ++i)
        if (!c.isNull(*i) && (!any || LIB_CompareCodePoints(c.text(*i), least) < 0)) {
            least = c.text(*i);
            any = true;
        }
    // The result points into the column's storage and is valid no longer than that storage.
    return least;
}

// The least of the numbers of the lines that are not NULL; 0 when all are.
double leastNumber(const platform::TextResultColumn &c, const int *from, const int *to)
{
    double least = 0;
    // Without the flag the starting 0 would beat every positive price: 12.5 and 10 must give 10,
    // not 0.
    bool any = false;
    for (const int *i = from; i != to; ++i)
        if (!c.isNull(*i) && (!any || LIB_StatNumber(c, *i) < least)) {
            least = LIB_StatNumber(c, *i);
            any = true;
        }
    return least;
}

} // namespace

int intSelectStatLocaRows(
    const StatChoice &choice, const QString &placeCode, bool bySubscriber, StatLocaRows &rows)
{
    const QString place = bySubscriber ? QStringLiteral("f.location") : QStringLiteral("o.dist_loca");
    const QString lines = bySubscriber
        ? QStringLiteral(" JOIN m_peri_sub_fund_out f ON f.publ_code=p.publ_code AND "
                         "f.peri_ord_year=p.peri_ord_year AND f.asord_no=p.asord_no")
        : QStringLiteral(" JOIN m_peri_ord_dist_lst o ON p.publ_code=o.publ_code AND "
                         "p.peri_ord_year=o.peri_ord_year AND p.asord_no=o.asord_no");
    // The condition that is always true lets each later one begin with AND, and the statement
    // stays valid when none is added.
    QString where = QStringLiteral(" WHERE 1=1")
        + LIB_StatYearCondition(QStringLiteral("p.peri_ord_year"), choice.year, StatYearMatch::Like);
    if (!placeCode.isEmpty())
        where += QStringLiteral(" AND %1=").arg(place) + LIB_SqlStr(placeCode);
    where += LIB_StatPublCondition(QStringLiteral("p.publ_code"), choice.publCode)
        + LIB_StatDocTypeCondition(QStringLiteral("m"), choice.docTypeEntry, choice.docTypeCodes)
        + LIB_StatLangCondition(QStringLiteral("m"), choice.langEntry, choice.langCodes);
    // The lines of the year, each with its order item and record; they are grouped here, not
    // by the statement, whose grouping sorts or hashes every line (and on the server spills to
    // disk at its default working memory).
    g_strSQL = QStringLiteral("SELECT p.publ_code, p.asord_no, p.marc_rec_no, ") + place
        + (bySubscriber ? QStringLiteral(", f.sub_qty, f.sub_amt") : QStringLiteral(", o.dist_qty, 0"))
        + QStringLiteral(", p.peri_total_price, p.fmt_asord_no, p.publ_freq, m.m_title, m.m_isbn "
                         "FROM m_peri_ord_detl p")
        + lines + QStringLiteral(" JOIN marc m ON p.marc_rec_no=m.marc_rec_no") + where;
    StatLocaRows list;
    if (LIB_DB_SelectTexts(g_strSQL, list.lines) != 0)
        return -1;
    const DbTexts &read = list.lines;
    // A group is publisher, number, record and place (the year batch left out: the least of
    // its batches' price, formatted number and frequency), in the order of these keys.
    const auto col = [&read](int c) -> const platform::TextResultColumn & { return read.columns[size_t(c)]; };
    const int keys[] = { kLinePubl, kLineAsordNo, kLineRecNo, kLinePlace };
    const auto compareKeys = [&](int a, int b) {
        for (const int k : keys)
            if (const int d = LIB_CompareCodePoints(col(k).text(a), col(k).text(b)); d != 0)
                return d;
        return 0;
    };
    // Row numbers are sorted instead of the rows, so the columns stay where they are. Equal keys
    // become neighbours, which the grouping loop below relies on.
    std::vector<int> order(size_t(read.rows));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return compareKeys(a, b) < 0; });
    std::vector<StatLocaRow> &out = list.rows;
    // Each pass takes the run from "from" up to, but not including, "to". With the keys A, A, B
    // the first pass covers 0 and 1, the second covers 2.
    for (size_t from = 0; from < order.size();) {
        size_t to = from + 1;
        while (to < order.size() && compareKeys(order[from], order[to]) == 0)
            ++to;
        const int *first = order.data() + from, *last = order.data() + to;
        const int r = *first;
        StatLocaRow row;
        row.publCode = col(kLinePubl).text(r);
        row.asordNo = col(kLineAsordNo).text(r);
        row.title = col(kLineTitle).text(r);
        row.issn = col(kLineIssn).text(r);
        row.marcRecNo = col(kLineRecNo).text(r);
        row.place = col(kLinePlace).text(r);
        // Rounding each line before adding keeps binary fractions from piling up: a product of
        // 1009.9999 counts as 1010 cents.
        Cents cents = 0;
        for (const int *i = first; i != last; ++i) {
            row.copies += qint64(std::llround(LIB_StatNumber(col(kLineCopies), *i)));
            // fund-line amounts are added in whole cents
            cents += Cents(std::llround(LIB_StatNumber(col(kLineAmount), *i) * 100));
        }
        // Batches priced 12.00 and 10.50 show 10.50, held as 1050 cents; a group whose prices are
        // all NULL shows 0.
        row.price = LIB_ToCents(QVariant(leastNumber(col(kLinePrice), first, last)));
        row.fmtAsordNo = leastText(col(kLineFmt), first, last);
        row.publFreq = leastText(col(kLineFreq), first, last);
        // By place the statement reads a constant 0 as the amount, so cents is 0 and the amount
        // has to come from the price: 1050 cents for 3 copies give 3150. It uses the group's least
        // price for all copies, while intSelectStatTotals multiplies each line by its own batch's
        // price.
        row.amount = bySubscriber ? cents : row.price * row.copies;
        out.push_back(row);
        from = to;
    }
    // The lines go along with the rows, whose views need that storage to stay alive.
    rows = std::move(list);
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
        // The product is rounded to whole cents per line before it is summed: 3 copies at 10.50
        // add 3150.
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
    // The third column is already in cents, so it is only turned into an integer and not
    // multiplied by 100 again. A NULL sum becomes 0.
    for (int i = 0; i < r.rowCount; ++i)
        out.append({ r.text(0, i), qint64(std::llround(r.value(1, i).toDouble())),
            Cents(std::llround(r.value(2, i).toDouble())) });
    rows = out;
    return 0;
}
