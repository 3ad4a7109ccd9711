#include "statistics/StatSortData.h"

#include "foundation/CodeTables.h"

#include <QHash>

namespace {

QString baseFrom()
{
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

QString baseOrder()
{
    return QStringLiteral(" ORDER BY a.kind_no NULLS LAST, a.marc_rec_no");
}

int selectInto(QString sql, DbResult &rows)
{
    g_strSQL = sql;
    return LIB_DB_SelectEx(g_strSQL, rows);
}

// What many lines share, made once for a whole list: the subscribers' names and the texts of
// the amounts.
struct LineTexts
{
    StatNameMemo names { &strGetLocaName };
    QHash<Cents, QString> cents;
    const QString &centsText(Cents c)
    {
        auto it = cents.constFind(c);
        if (it == cents.constEnd())
            it = cents.insert(c, LIB_CentsText(c));
        return it.value();
    }
};

// Columns 2.. of a line: title, subscriber, copies, price, amount, remark.
SortLine lineOf(const QString &name, const QString &classNo, const QString &title, const QString &location,
    const QVariant &copies, const QVariant &price, const QString &remark, LineTexts &texts)
{
    SortLine l;
    const int qty = copies.toInt();
    const Cents each = LIB_ToCents(price);
    l.amount = each * qty;
    l.cells = QStringList { name, classNo, title, texts.names.of(location), QString::number(qty),
        texts.centsText(each), texts.centsText(l.amount), remark };
    return l;
}

} // namespace

int intLoadSortTemplates()
{
    g_strSQL = QStringLiteral("SELECT stat_type_name, stat_type_code FROM stat_type_code WHERE "
                              "substr(stat_type_code,1,1) IN ('S','U')");
    DbResult rows;
    if (LIB_DB_Select(g_strSQL, rows) != 0)
        return -1;
    g_varStatType = rows;
    return 0;
}

int intSelectLinesForCallNo(const StatChoice &choice, DbResult &rows)
{
    // one pass over the year's lines rather than one for those without a call number and
    // another for those with one
    return selectInto(QStringLiteral("SELECT marc.m_title, c.call_no, c.cls_id, b.location, b.sub_peri_qty, "
                                     "b.remark, a.peri_total_price, CASE WHEN c.marc_rec_no IS NULL THEN 0 "
                                     "ELSE 1 END")
            + baseFrom() + QStringLiteral(" LEFT JOIN call_no_lst c ON a.marc_rec_no=c.marc_rec_no")
            + baseWhere(choice) + baseOrder(),
        rows);
}

int intSelectLinesByClassNo(const StatChoice &choice, DbResult &rows)
{
    return selectInto(
        QStringLiteral(
            "SELECT a.kind_no, marc.m_title, b.location, b.sub_peri_qty, b.remark, a.peri_total_price")
            + baseFrom() + baseWhere(choice) + baseOrder(),
        rows);
}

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

QList<SortLine> LIB_LinesByCallNo(const DbResult &rows, const QList<TemplateRowText> &templateRows)
{
    enum { kTitle, kCallNo, kClsId, kLocation, kQty, kRemark, kPrice, kHasCallNo };
    QList<SortLine> lines;
    lines.reserve(rows.rowCount);
    LineTexts texts;
    const TemplateMatcher matcher;
    QHash<QString, int> rowOfCallNo;
    const auto hasCallNo = [&rows](int r) { return rows.value(kHasCallNo, r).toInt() == 1; };
    for (int r = 0; r < rows.rowCount; ++r)
        if (!hasCallNo(r))
            lines.append(
                lineOf(kSortNoCallNo, QStringLiteral(" "), rows.text(kTitle, r), rows.text(kLocation, r),
                    rows.value(kQty, r), rows.value(kPrice, r), rows.text(kRemark, r), texts));
    for (int r = 0; r < rows.rowCount; ++r) {
        if (!hasCallNo(r))
            continue;
        const QString callNo = rows.text(kCallNo, r);
        const QString clsId = rows.text(kClsId, r);
        // each call number stands on a line of every subscriber: matched once
        const QString key = clsId + QChar(0x1f) + callNo;
        auto known = rowOfCallNo.constFind(key);
        if (known == rowOfCallNo.constEnd())
            known = rowOfCallNo.insert(key, matcher.rowOf(clsId, callNo));
        const int row = known.value();
        const bool placed = row >= 1 && row <= templateRows.size();
        lines.append(lineOf(placed ? templateRows.at(row - 1).name : kSortOtherScheme,
            placed ? templateRows.at(row - 1).ranges : callNo, rows.text(kTitle, r), rows.text(kLocation, r),
            rows.value(kQty, r), rows.value(kPrice, r), rows.text(kRemark, r), texts));
    }
    return lines;
}

QList<SortLine> LIB_LinesByClassNo(const DbResult &rows)
{
    QList<SortLine> lines;
    lines.reserve(rows.rowCount);
    LineTexts texts;
    for (int r = 0; r < rows.rowCount; ++r) {
        const QString kindNo = rows.text(0, r);
        lines.append(lineOf(LIB_MainClassOf(kindNo), kindNo, rows.text(1, r), rows.text(2, r),
            rows.value(3, r), rows.value(5, r), rows.text(4, r), texts));
    }
    return lines;
}
