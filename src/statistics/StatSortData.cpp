/*
 * Turns a year's subscription lines into display lines ordered by class number and record. The two
 * line queries share one FROM and WHERE; LIB_LinesByCallNo and LIB_LinesByClassNo each take over
 * the columns of one of them, sort row numbers and build the lines through SortLinesBuilder. Each
 * builder's enum mirrors one SELECT list, so a result must go to its own builder. The lines hold
 * views, which is why the SortLines also has to keep the texts behind them.
 */
#include "statistics/StatSortData.h"

#include "foundation/CodeTables.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace {

QString baseFrom()
{
    // These are inner joins: an order item with three subscription lines gives three rows, one
    // with none gives no row. The record table has no alias, so conditions must name it marc.
    return QStringLiteral(" FROM m_peri_ord_detl a JOIN m_sub_ord_lst b ON a.publ_code=b.publ_code "
                          "AND a.peri_ord_year=b.peri_ord_year AND a.asord_no=b.asord_no "
                          "JOIN marc ON a.marc_rec_no=marc.marc_rec_no");
}

QString baseWhere(const StatChoice &c)
{
    return QStringLiteral(" WHERE 1=1")
        + LIB_StatYearCondition(QStringLiteral("a.peri_ord_year"), c.year, StatYearMatch::Like)
        + LIB_StatDocTypeCondition(QStringLiteral("marc"), c.docTypeEntry, c.docTypeCodes)
        + LIB_StatLangCondition(QStringLiteral("marc"), c.langEntry, c.langCodes)
        + LIB_StatPublCondition(QStringLiteral("a.publ_code"), c.publCode);
}

int selectInto(const QString &sql, DbTexts &rows)
{
    g_strSQL = sql;
    return LIB_DB_SelectTexts(g_strSQL, rows);
}

} // namespace

int intLoadSortTemplates()
{
    g_strSQL = QStringLiteral("SELECT stat_type_name, stat_type_code FROM stat_type_code WHERE "
                              "substr(stat_type_code,1,1) IN ('S','U')");
    DbResult rows;
    if (LIB_DB_Select(g_strSQL, rows) != 0)
        return -1;
    // Assigned after a successful read, so a failure leaves the earlier templates in place.
    g_varStatType = rows;
    return 0;
}

// The LEFT JOIN keeps lines whose record has no call number, with c.marc_rec_no NULL, and
// LIB_LinesByCallNo tests exactly that column. A record with two call numbers repeats each of its
// lines.
int intSelectLinesForCallNo(const StatChoice &choice, DbTexts &rows)
{
    // one pass over the year's lines rather than one for those without a call number and
    // another for those with one
    return selectInto(QStringLiteral("SELECT marc.m_title, c.call_no, c.cls_id, b.location, b.sub_peri_qty, "
                                     "b.remark, a.peri_total_price, c.marc_rec_no, a.kind_no, a.marc_rec_no")
            + baseFrom() + QStringLiteral(" LEFT JOIN call_no_lst c ON a.marc_rec_no=c.marc_rec_no")
            + baseWhere(choice),
        rows);
}

int intSelectLinesByClassNo(const StatChoice &choice, DbTexts &rows)
{
    return selectInto(QStringLiteral("SELECT a.kind_no, marc.m_title, b.location, b.sub_peri_qty, b.remark, "
                                     "a.peri_total_price, a.marc_rec_no")
            + baseFrom() + baseWhere(choice),
        rows);
}

std::vector<int> LIB_RowsByClassAndRecord(const DbTexts &rows, int kindCol, int recCol)
{
    const platform::TextResultColumn &kind = rows.columns[size_t(kindCol)];
    const platform::TextResultColumn &rec = rows.columns[size_t(recCol)];
    std::vector<int> order(size_t(rows.rows));
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable, so rows with the same class and record keep the order in which they were
    // read.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const bool noA = kind.isNull(a), noB = kind.isNull(b);
        // Rows without a class go last: if just b lacks one, a comes first. If both lack one, the
        // record alone decides.
        if (noA != noB)
            return noB;
        if (!noA) {
            if (const int k = LIB_CompareCodePoints(kind.text(a), kind.text(b)); k != 0)
                return k < 0;
        }
        return LIB_CompareCodePoints(rec.text(a), rec.text(b)) < 0;
    });
    return order;
}

// Gives two characters when the number starts with a digit and one otherwise: "73.5" becomes "73",
// "TP3" becomes "T". A single character is returned as it is, and an empty number becomes
// kSortNoClass.
QString LIB_MainClassOf(const QString &kindNo)
{
    if (kindNo.isEmpty())
        return kSortNoClass;
    if (kindNo.size() < 2)
        return kindNo;
    if (kindNo.at(0).isDigit())
        return kindNo.left(2);
    return kindNo.left(1);
}

// Makes the lines of a list into a SortLines, which holds every text they show.
struct SortLinesBuilder
{
    // Both are references, so the builder must not outlive the SortLines or the rows it works on.
    SortLines &out;
    const DbTexts &rows;
    // columns of the rows
    int title, location, qty, remark, price;

    // Each different amount is formatted once and kept in m_amounts. The view points at that kept
    // text, so the entry must stay unchanged for as long as the lines are used; countText works
    // the same way with m_counts.
    QStringView amountText(Cents c)
    {
        auto it = out.m_amounts.constFind(c);
        if (it == out.m_amounts.constEnd())
            it = out.m_amounts.insert(c, LIB_CentsText(c));
        return it.value();
    }
    QStringView countText(int n)
    {
        auto it = out.m_counts.constFind(n);
        if (it == out.m_counts.constEnd())
            it = out.m_counts.insert(n, QString::number(n));
        return it.value();
    }
    // A line of row r under a class name and number: title, subscriber, copies, price, amount
    // (the copies times the price in cents), remark.
    void add(int r, QStringView name, QStringView classNo)
    {
        const auto &col = [this](int c) -> const platform::TextResultColumn & { return rows.columns[size_t(c)]; };
        const int copies = QVariant(LIB_StatNumber(col(qty), r)).toInt();
        // The price becomes whole cents before it is multiplied: 3 copies at 10.50 give 3 times
        // 1050, or 3150.
        const Cents each = LIB_ToCents(QVariant(LIB_StatNumber(col(price), r)));
        out.m_lines.push_back({ name, classNo, col(title).text(r),
            out.m_subscribers.viewOf(col(location).text(r)), countText(copies), amountText(each),
            amountText(each * copies), col(remark).text(r) });
    }
};

SortLines LIB_LinesByCallNo(DbTexts rows, const QList<TemplateRowText> &templateRows)
{
    enum { kTitle, kCallNo, kClsId, kLocation, kQty, kRemark, kPrice, kCallNoRec, kKindNo, kRecNo };
    SortLines lines;
    // The rows move into the result before any view is taken. Views into the parameter would
    // dangle once the function returns. The template rows are stored for the same reason, as lines
    // show their names and ranges.
    lines.m_rows = std::move(rows);
    lines.m_templateRows = templateRows;
    const DbTexts &r = lines.m_rows;
    SortLinesBuilder make { lines, r, kTitle, kLocation, kQty, kRemark, kPrice };
    lines.m_lines.reserve(size_t(r.rows));
    const std::vector<int> order = LIB_RowsByClassAndRecord(r, kKindNo, kRecNo);
    const platform::TextResultColumn &callNos = r.columns[kCallNo], &schemes = r.columns[kClsId];
    const platform::TextResultColumn &withCallNo = r.columns[kCallNoRec];
    // The first pass puts all lines without a call number at the top; the second adds the others,
    // in the same sorted order.
    for (const int row : order)
        if (withCallNo.isNull(row))
            make.add(row, kSortNoCallNo, u" ");
    const TemplateMatcher matcher;
    // each call number stands on a line of every subscriber: matched once
    QHash<QString, int> rowOfCallNo;
    QString key;
    for (const int row : order) {
        if (withCallNo.isNull(row))
            continue;
        const QStringView callNo = callNos.text(row), clsId = schemes.text(row);
        // The separator keeps pairs apart that would otherwise join to the same text: "1" with
        // "23" and "12" with "3". The number remembered for a key may also be one that fits no
        // row, so a miss is not matched again.
        key.resize(0);
        key.append(clsId).append(QChar(0x1f)).append(callNo);
        auto known = rowOfCallNo.constFind(key);
        if (known == rowOfCallNo.constEnd())
            known = rowOfCallNo.insert(key, matcher.rowOf(clsId.toString(), callNo.toString()));
        const int at = known.value();
        // Template rows are counted from 1, so number 1 is element 0. The upper bound matters
        // because at() needs a valid index; a number outside the range puts the line under
        // kSortOtherScheme with its own call number.
        const bool placed = at >= 1 && at <= lines.m_templateRows.size();
        if (placed) {
            const TemplateRowText &t = lines.m_templateRows.at(at - 1);
            make.add(row, t.name, t.ranges);
        } else {
            make.add(row, kSortOtherScheme, callNo);
        }
    }
    return lines;
}

SortLines LIB_LinesByClassNo(DbTexts rows)
{
    enum { kKindNo, kTitle, kLocation, kQty, kRemark, kPrice, kRecNo };
    SortLines lines;
    // Moved first here too, since the titles, remarks and class numbers in the lines are views
    // into m_rows.
    lines.m_rows = std::move(rows);
    const DbTexts &r = lines.m_rows;
    SortLinesBuilder make { lines, r, kTitle, kLocation, kQty, kRemark, kPrice };
    lines.m_lines.reserve(size_t(r.rows));
    const platform::TextResultColumn &kinds = r.columns[kKindNo];
    for (const int row : LIB_RowsByClassAndRecord(r, kKindNo, kRecNo)) {
        const QStringView kindNo = kinds.text(row);
        // The main class serves as the line's name and the full class number stands beside it.
        // Lines without a class come at the end, as the sort left them.
        make.add(row, lines.m_mainClasses.viewOf(kindNo), kindNo);
    }
    return lines;
}
