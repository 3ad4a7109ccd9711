/*
 * Builds the SQL that compares two sides of the order catalogue, each narrowed by batch,
 * distributor and year, and loads the choices for such sides. Entries are paired by title, ISSN or
 * order number; the record comparison lists the unpaired entries of either side and the paired
 * ones, the price comparison lists pairs with their difference in yearly price. The comparison
 * functions only return statement text; its result goes to priceGroupsOf, which relies on the
 * column order of the price query. Only the two loaders at the end query the database here.
 */
#include "catalog/CataCompareData.h"

#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"

namespace {

// The choice that leaves a criterion open; strCompSideCondition then adds no condition for it.
const QString kAny = QStringLiteral("<不定>");

// Shared by the three record queries, so their results have the same columns. It names the aliases
// e and em, which each query using it must define.
const QString kListed = QStringLiteral(
    "e.publ_code, e.publ_year_month, e.asord_no, em.m_title, em.m_isbn, em.m_publisher, em.m_pub_year, "
    "em.country_code, em.lang_code, em.asord_marc_rec_no");

QString entryWithRecord(const QString &entry, const QString &record)
{
    return QStringLiteral("peri_asord_detl ") + entry + QStringLiteral(" join asord_marc ") + record
        + QStringLiteral(" on ") + record + QStringLiteral(".asord_marc_rec_no = ") + entry
        + QStringLiteral(".asord_marc_rec_no");
}

// The condition pairing the listed entry e (record em) with f (record fm).
QString matchCondition(int match)
{
    if (match == kCompByTitle)
        return QStringLiteral("fm.m_title = em.m_title");
    if (match == kCompByIssn)
        return QStringLiteral("fm.m_isbn = em.m_isbn");
    // Any other match value pairs by order number. In SQL a null equals nothing, so with the title
    // or ISSN match an entry lacking that value finds no partner and is listed as being on one
    // side only.
    return QStringLiteral("f.asord_no = e.asord_no");
}

// Entries of `outer` that have no partner on `inner`'s side.
QString onlyIn(const CompSide &outer, const CompSide &inner, int match, const QString &extra)
{
    // The extra condition stands outside the subquery and narrows only the listed entries. A
    // partner still counts when it does not itself fit the extra text.
    return QStringLiteral("select distinct ") + kListed + QStringLiteral(" from ")
        + entryWithRecord(QStringLiteral("e"), QStringLiteral("em")) + QStringLiteral(" where ")
        + strCompSideCondition(QStringLiteral("e"), outer) + QStringLiteral(" and not exists (select 1 from ")
        + entryWithRecord(QStringLiteral("f"), QStringLiteral("fm")) + QStringLiteral(" where ")
        + strCompSideCondition(QStringLiteral("f"), inner) + QStringLiteral(" and ") + matchCondition(match)
        + u')' + extra;
}

} // namespace

QString strCompSideCondition(const QString &alias, const CompSide &side)
{
    // A chosen batch (six digits, no wildcard) and distributor as equalities and an open one
    // left out: what LIKE with them selects, in a form the entries' key serves, so that a
    // partner is looked up, not searched for among all of a distributor's entries.
    QStringList parts;
    if (side.batch.trimmed() != kAny)
        parts << alias + QStringLiteral(".publ_year_month = ") + LIB_SqlStr(side.batch);
    if (side.publName.trimmed() != kAny)
        parts << alias + QStringLiteral(".publ_code = ") + LIB_SqlStr(strGetPublCode(side.publName));
    if (side.year.trimmed() != kAny)
        parts << alias + QStringLiteral(".publ_year_month like ") + LIB_SqlStr(LIB_LikePrefixPattern(side.year))
                + QStringLiteral(" escape '!'");
    // A condition that is true for every row, so that callers can put " and " after it even when
    // all three criteria are open.
    if (parts.isEmpty())
        return QStringLiteral("1 = 1");
    return u'(' + parts.join(QStringLiteral(" and ")) + u')';
}

QString strCompExtraCondition(int index, const QString &text, const QString &entry, const QString &record)
{
    static const char *const columns[] = { "asord_no", "m_title", "m_publisher", "m_pub_year" };
    // An index outside 0 to 3 means no extra condition, and the empty text leaves the statement as
    // it was.
    if (index < 0 || index > 3)
        return QString();
    // Only the order number is a column of the entry; title, publisher and year belong to its
    // catalogue record.
    const QString owner = index == 0 ? entry : record;
    // The leading % lets the text match in the middle of a value as well as at its start.
    return QStringLiteral(" and ") + owner + u'.' + QLatin1String(columns[index]) + QStringLiteral(" like ")
        + LIB_SqlStr(u'%' + LIB_LikePrefixPattern(text)) + QStringLiteral(" escape '!'");
}

QStringList strRecordCompareSql(
    const CompSide &first, const CompSide &second, int match, int extraIndex, const QString &extraText)
{
    const QString extra
        = strCompExtraCondition(extraIndex, extraText, QStringLiteral("e"), QStringLiteral("em"));
    // An entry with several partners would come back once for each; since only columns of e and em
    // are selected, distinct folds these into one row.
    const QString both = QStringLiteral("select distinct ") + kListed + QStringLiteral(" from ")
        + entryWithRecord(QStringLiteral("e"), QStringLiteral("em")) + QStringLiteral(", ")
        + entryWithRecord(QStringLiteral("f"), QStringLiteral("fm")) + QStringLiteral(" where ")
        + strCompSideCondition(QStringLiteral("e"), first) + QStringLiteral(" and ")
        + strCompSideCondition(QStringLiteral("f"), second) + QStringLiteral(" and ") + matchCondition(match)
        + extra;
    // The order is only in the first side, in both, only in the second. The last call swaps the
    // sides, so there e stands for the second side, and the extra condition tests its entries.
    return { onlyIn(first, second, match, extra), both, onlyIn(second, first, match, extra) };
}

QString strPriceCompareSql(
    const CompSide &first, const CompSide &second, int match, int extraIndex, const QString &extraText)
{
    // The difference is first minus second, a missing yearly price counting as 0: 120 against 100
    // gives 20, none against 100 gives -100. Sorted downwards, the pairs dearer on the first side
    // come first, then the equal ones, then the cheaper.
    return QStringLiteral(
               "select distinct e.asord_no, f.asord_no as asord_no2, em.m_title, fm.m_title as m_title2, "
               "em.m_isbn, fm.m_isbn as m_isbn2, e.peri_price, f.peri_price as peri_price2, "
               "e.peri_year_price, "
               "f.peri_year_price as peri_year_price2, coalesce(e.peri_year_price, 0) - "
               "coalesce(f.peri_year_price, 0) as diff from ")
        + entryWithRecord(QStringLiteral("e"), QStringLiteral("em")) + QStringLiteral(", ")
        + entryWithRecord(QStringLiteral("f"), QStringLiteral("fm")) + QStringLiteral(" where ")
        + strCompSideCondition(QStringLiteral("e"), first) + QStringLiteral(" and ")
        + strCompSideCondition(QStringLiteral("f"), second) + QStringLiteral(" and ") + matchCondition(match)
        + strCompExtraCondition(extraIndex, extraText, QStringLiteral("e"), QStringLiteral("em"))
        + QStringLiteral(" order by diff desc");
}

PriceGroups priceGroupsOf(const DbResult &pairs)
{
    PriceGroups g;
    for (int r = 0; r < pairs.rowCount; ++r) {
        // Column 10 is diff, the eleventh in the select list of strPriceCompareSql; a column added
        // before it there must move this index too.
        const double diff = pairs.value(10, r).toDouble();
        if (diff > 0)
            ++g.higher;
        else if (diff < 0)
            ++g.lower;
        else
            ++g.equal;
    }
    return g;
}

namespace {

int columnOf(const QString &sql, QStringList &out)
{
    DbResult r;
    g_strSQL = sql;
    if (LIB_DB_Select(g_strSQL, r) < 0)
        return -1;
    // Cleared only after the select succeeded, so a failure leaves the caller's list as it was.
    out.clear();
    for (int i = 0; i < r.rowCount; ++i)
        out << r.text(0, i);
    return 0;
}

} // namespace

int intLoadCompYears(QStringList &years)
{
    // The first four characters of the batch are the year, so 202401 and 202407 give the single
    // entry 2024.
    return columnOf(
        QStringLiteral("select distinct substr(publ_year_month, 1, 4) from peri_asord_cata order by 1"),
        years);
}

// Takes the distributor's code, whereas a CompSide holds the name, which strCompSideCondition
// converts.
int intLoadCompBatches(const QString &publCode, QStringList &batches)
{
    return columnOf(QStringLiteral("select distinct publ_year_month from peri_asord_cata where publ_code = ")
            + LIB_SqlStr(publCode) + QStringLiteral(" order by 1"),
        batches);
}
