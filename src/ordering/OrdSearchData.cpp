/*
 * Turns the choices and text of a search into one select statement. intOrdSearchKey makes the key
 * and refuses a search that restricts nothing; key and group code then go to one of two SQL
 * functions, which share searchSql and differ in table description and column list. The statement
 * is only built here, not run.
 */
#include "ordering/OrdSearchData.h"

#include "foundation/LibDb.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "marc/SearchKeys.h"
#include "ordering/OrderData.h"

#include <iterator>

namespace {

// Compared literally: an empty distributor is not "None" and still becomes a condition.
const QString kAnyPubl = QStringLiteral("None");
const QString kAnyYear = QStringLiteral("<不定>");
const QString kExactNumber = QStringLiteral("99");

struct SearchTables
{
    const char *from; // the item table and its records, joined, a condition to add to
    const char *item, *record, *number, *publ, *year; // the item alias, its columns
    const char *index, *indexRecord, *indexGroup, *indexKey;
    const char *order;
};

// Filled by position, so the values must follow the order of the struct's fields.
const SearchTables kOrders { "m_peri_ord_detl A, marc B where A.marc_rec_no=B.marc_rec_no", "A",
    "marc_rec_no", "asord_no", "publ_code", "peri_ord_year", "marc_idx", "marc_rec_no", "marc_idx_grp",
    "marc_idx_cont", "A.publ_code, A.peri_ord_year, A.asord_no" };
// The 1=1 gives searchSql a where clause to append its " and ..." conditions to.
const SearchTables kEntries {
    "peri_asord_detl D join asord_marc M on M.asord_marc_rec_no=D.asord_marc_rec_no "
    "where 1=1",
    "D", "asord_marc_rec_no", "asord_no", "publ_code", "publ_year_month", "asord_marc_idx",
    "asord_marc_rec_no", "asord_idx_grp", "asord_idx_cont", "D.publ_code, D.publ_year_month, D.asord_no"
};

QString searchSql(const SearchTables &t, const QString &columns, const QString &publCode, const QString &year,
    const QString &group, const QString &key)
{
    const QString item = QLatin1String(t.item) + u'.';
    QString sql = QStringLiteral("select ") + columns + QStringLiteral(" from ") + QLatin1String(t.from);
    // The subquery keeps an item to one row even when several index keys of its record match. All
    // texts go into one arg call, so a "%1" inside the key is not taken for a placeholder.
    if (!key.isEmpty() && group != kExactNumber)
        sql += QStringLiteral(" and %1%2 in (select %3 from %4 where %5=%6 and %7 like %8 escape '!')")
                   .arg(item, QLatin1String(t.record), QLatin1String(t.indexRecord), QLatin1String(t.index),
                       QLatin1String(t.indexGroup), LIB_SqlStr(group), QLatin1String(t.indexKey),
                       LIB_SqlStr(LIB_LikePrefixPattern(key)));
    else if (!key.isEmpty())
        sql += QStringLiteral(" and ") + item + QLatin1String(t.number) + u'=' + LIB_SqlStr(key);
    if (publCode != kAnyPubl)
        sql += QStringLiteral(" and ") + item + QLatin1String(t.publ) + u'=' + LIB_SqlStr(publCode);
    // The year matches as a prefix: "2024" also finds a batch stored as "2024B".
    if (year != kAnyYear)
        sql += QStringLiteral(" and ") + item + QLatin1String(t.year) + QStringLiteral(" like ")
            + LIB_SqlStr(LIB_LikePrefixPattern(year)) + QStringLiteral(" escape '!'");
    return sql + QStringLiteral(" order by ") + QLatin1String(t.order);
}

} // namespace

QString strOrdSearchGroup(int path)
{
    return path >= 0 && path < int(std::size(g_udtChkSearchPath)) ? g_udtChkSearchPath[path].Code : QString();
}

int intOrdSearchKey(const QString &publCode, const QString &year, int path, const QString &text, QString &key)
{
    key.clear();
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        if (publCode == kAnyPubl && year == kAnyYear) {
            LIB_MsgBox(QStringLiteral("EQK001"));
            return -1;
        }
        return 0;
    }
    key = strCataSearchKey(typed, path, strOrdSearchGroup(path));
    // An empty key must stop here, because searchSql would drop the text condition and return
    // everything for the distributor and year.
    if (key.isEmpty()) {
        LIB_MsgBox(QStringLiteral("EBM003"));
        return -1;
    }
    return 0;
}

QString strOrdSearchCaption(const QString &key, const QString &word)
{
    return key.isEmpty() ? word : u'(' + key + u')' + word;
}

QString LIB_OrdSearchSql(
    const QString &publCode, const QString &year, const QString &group, const QString &key)
{
    return searchSql(kOrders, LIB_OrdItemColumns(), publCode, year, group, key);
}

QString LIB_AsordSearchSql(
    const QString &publCode, const QString &year, const QString &group, const QString &key)
{
    return searchSql(kEntries, LIB_AsordItemColumns(), publCode, year, group, key);
}
