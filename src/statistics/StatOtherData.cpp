/*
 * Lists a year's order items under headings, by one of four groupings. One statement returns the
 * items sorted by the group's value, and a single pass opens a new group whenever that value
 * changes, so the grouping depends on the sort. A heading is looked up once, when its group is
 * opened. The caller's list is replaced only after a successful read.
 */
#include "statistics/StatOtherData.h"

#include "foundation/CodeTables.h"
#include "foundation/Money.h"
#include "statistics/StatFilters.h"

#include <cmath>

bool LIB_StatOtherGroupingOf(const QString &text, StatOtherGrouping &grouping)
{
    for (int i = 0; i < 4; ++i)
        if (text == kStatOtherConditions[i]) {
            // The position is cast straight to the enum, so StatOtherGrouping,
            // kStatOtherConditions and the columns array in intSelectStatOtherGroups must keep the
            // same order. When no text matches, grouping is left as it was.
            grouping = StatOtherGrouping(i);
            return true;
        }
    return false;
}

QString LIB_StatOtherHeading(StatOtherGrouping grouping, const QString &value)
{
    switch (grouping) {
    case StatOtherGrouping::Country: {
        const QString name = strGetCountryName(value);
        return name.isEmpty() ? QStringLiteral("[国别为空]") : name;
    }
    case StatOtherGrouping::Language: {
        const QString name = strGetLangName(value);
        return name.isEmpty() ? QStringLiteral("[语种为空]") : name;
    }
    case StatOtherGrouping::Publisher:
        return value.isEmpty() ? QStringLiteral("[出版社为空]") : value;
    case StatOtherGrouping::Frequency:
        break;
    }
    return strGetTJFreqName(value);
}

int intSelectStatOtherGroups(
    StatOtherGrouping grouping, const QString &year, const QString &publCode, QList<StatOtherGroup> &groups)
{
    static const char *const columns[] = { "m.country_code", "m.lang_code", "m.m_publisher", "p.publ_freq" };
    const QString col = QString::fromLatin1(columns[int(grouping)]);
    // NULL and a single blank are one empty value, listed last
    const QString value = QStringLiteral("CASE WHEN %1 IS NULL OR %1=' ' THEN NULL ELSE %1 END").arg(col);
    g_strSQL = QStringLiteral("SELECT ") + value
        + QStringLiteral(
            " AS grp, p.publ_code, p.peri_ord_year, p.asord_no, m.m_title, m.m_isbn, p.peri_ord_qty, "
            "p.peri_total_price, m.marc_rec_no FROM "
            "m_peri_ord_detl p JOIN marc m ON p.marc_rec_no=m.marc_rec_no WHERE p.peri_ord_year LIKE ")
        + LIB_SqlStr(year + u'%') + LIB_StatPublCondition(QStringLiteral("p.publ_code"), publCode)
        + QStringLiteral(" ORDER BY grp NULLS LAST, p.publ_code, p.peri_ord_year, p.asord_no");
    DbResult r;
    if (LIB_DB_SelectEx(g_strSQL, r) != 0)
        return -1;
    QList<StatOtherGroup> out;
    for (int i = 0; i < r.rowCount; ++i) {
        const QString v = r.value(0, i).isNull() ? QString() : r.text(0, i);
        // The test for an empty list comes first because last() needs an element. Comparing the
        // texts is not enough, since a NULL and an empty text both give an empty v; the NULL state
        // of the previous row keeps those two apart.
        if (out.isEmpty() || out.last().value != v
            || (i > 0 && r.value(0, i - 1).isNull() != r.value(0, i).isNull()))
            out.append({ v, LIB_StatOtherHeading(grouping, v), {} });
        // the amount in whole cents, empty when copies or price are
        const QVariant copies = r.value(6, i), price = r.value(7, i);
        // The price is turned into cents before multiplying: 2 copies at 10.50 are 2 times 1050,
        // or 2100 cents, which is then formatted.
        const QString amount = copies.isNull() || price.isNull()
            ? QString()
            : LIB_CentsText(qint64(std::llround(copies.toDouble())) * LIB_ToCents(price));
        out.last().items.append({ r.text(1, i), r.text(2, i), r.text(3, i), r.text(4, i), r.text(5, i),
            r.text(6, i), r.text(7, i), amount, r.text(8, i) });
    }
    groups = out;
    return 0;
}
