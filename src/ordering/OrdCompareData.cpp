/*
 * Builds the SQL that sets one order catalogue beside another or beside a subscription catalogue,
 * then turns fetched pairs into grouped rows with a key. Price and frequency comparisons take two
 * steps: the statement of strOrdPairSql is run by the caller, and the result goes once through
 * subTreatPriceRows or subTreatFreqRows, which rely on its exact column order. Presence
 * comparisons need no second step, since strOrdDiffSql puts group and key into the statement. The
 * key readers take the joined keys apart again, so the order of the key parts is shared between
 * writer and reader.
 */
#include "ordering/OrdCompareData.h"

#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/SerialHelpers.h"
#include "ordering/frmOrdInfo.h"


// The price texts speak of the order price against the subscription price; the rows are sorted
// into them by the yearly prices, not by the unit prices.
const QString kPriceEqualGroup = QStringLiteral("订购价格等于征订价格的纪录");
const QString kPriceHigherGroup = QStringLiteral("订购价格大于征订价格的纪录");
const QString kPriceLowerGroup = QStringLiteral("订购价格小于征订价格的纪录");
const QString kFreqSameGroup = QStringLiteral("频率相同的纪录");
const QString kFreqOtherGroup = QStringLiteral("频率不相同的纪录");
const QString kBothGroup = QStringLiteral("都存在的纪录");
const QString kFirstOnlyGroup = QStringLiteral("前者不在后者中的纪录");
const QString kSecondOnlyGroup = QStringLiteral("后者不在前者中的纪录");

namespace {

// Row r counts from 0, but each column's list keeps it at slot r + 2, so row 0 is written to slot
// 2.
void setCell(DbResult &rows, int c, int r, const QVariant &v)
{
    rows.data[c][r + 2] = v;
}

// An order item X with its record R, or a subscription entry X with its record R.
QString itemsWithRecords(const QString &x, const QString &r, bool asord)
{
    // The two catalogues keep items and records in different tables joined by different record
    // numbers; callers see only the aliases, which lets one condition text serve both.
    if (asord)
        return QStringLiteral("peri_asord_detl %1 join asord_marc %2 on %2.asord_marc_rec_no = %1.asord_marc_rec_no")
            .arg(x, r);
    return QStringLiteral("m_peri_ord_detl %1 join marc %2 on %2.marc_rec_no = %1.marc_rec_no").arg(x, r);
}

// The pairing of X (record R) with Y (record S): the number, or a title that is not empty
// (an empty title is no title, on either engine).
QString partnerCondition(bool byNo)
{
    // The aliases are fixed: a statement using this must name the row side X with record R and the
    // partner side Y with record S.
    if (byNo)
        return QStringLiteral("Y.asord_no = X.asord_no");
    return QStringLiteral("S.m_title = R.m_title and length(R.m_title) > 0");
}

// An order item X with its record R in the columns of the order list.
QString orderRowColumns(const QString &group)
{
    // These columns and those of entryRowColumns must stay in step, 19 in the same order, because
    // either list can fill the same order list: the group text is the 18th and the key the 19th.
    return QStringLiteral(
               "X.new_ord_flag, X.publ_code, X.peri_ord_year, X.asord_no, X.peri_type, X.ord_flag, R.m_title, "
               "R.m_isbn, R.m_publisher, R.m_pub_year, R.country_code, R.lang_code, X.end_ord_flag, '', "
               "R.marc_rec_no, X.new_ord_flag, X.fmt_asord_no, %1, "
               "X.publ_code || '|' || X.peri_ord_year || '|' || X.asord_no || '|' || R.marc_rec_no")
        .arg(LIB_SqlStr(group));
}

// A subscription entry X with its record R in the same columns; its key ends in "|Asord".
QString entryRowColumns(const QString &group)
{
    // Fields a subscription entry lacks are filled with '' to hold their place. A key reads like
    // "A|202401|12-3|5|Asord", where an order item's key would stop after the record number.
    return QStringLiteral(
               "'', X.publ_code, X.publ_year_month, X.asord_no, '', '', R.m_title, R.m_isbn, R.m_publisher, "
               "R.m_pub_year, R.country_code, R.lang_code, '', '', R.asord_marc_rec_no, '', '', %1, "
               "X.publ_code || '|' || X.publ_year_month || '|' || X.asord_no || '|' || R.asord_marc_rec_no "
               "|| '|Asord'")
        .arg(LIB_SqlStr(group));
}

// The key of pair row r, in column keyCol, from the order line in keyCol and keyCol + 1, the
// subscription number in column 0 and the entry's values; the spare column dropped after.
void setPairKey(DbResult &rows, int r, int keyCol, const QStringList &values)
{
    // The parts are read before keyCol is overwritten. The GUID at the end keeps keys apart when
    // one order line pairs with several entries of equal values.
    QStringList parts { rows.text(keyCol, r), rows.text(keyCol + 1, r), rows.text(0, r) };
    parts << values << strNewGUID();
    setCell(rows, keyCol, r, parts.join(u'|'));
}

// A result that already has count columns or fewer is left as it is.
void dropColumnsFrom(DbResult &rows, int count)
{
    if (rows.colCount > count) {
        rows.data.resize(count);
        rows.colCount = count;
    }
}

} // namespace

// A batch decides alone: two sides with batch 202401 and the same supplier are equal even if their
// years differ. The years count only when both batches are empty.
bool blnSameOrdCompSides(const OrdCompSide &a, const OrdCompSide &b)
{
    if (a.publCode != b.publCode || a.batch != b.batch)
        return false;
    return !a.batch.isEmpty() || a.year == b.year;
}

// Every part left empty is dropped, so a wholly empty side selects all rows. The year is tested
// only for order items, as a prefix of the batch column: 2024 finds 202401 and 202412.
QString strOrdCompSideCondition(const QString &alias, const OrdCompSide &side, bool asord, bool searched)
{
    // substr(c, 1) is c itself, but no index of c serves it
    const auto col = [&](const char *name) {
        const QString c = alias + u'.' + QLatin1String(name);
        return searched ? c : QStringLiteral("substr(%1, 1)").arg(c);
    };
    const QString batchCol = col(asord ? "publ_year_month" : "peri_ord_year");
    QStringList parts;
    if (!side.publCode.isEmpty())
        parts << col("publ_code") + QStringLiteral(" = ") + LIB_SqlStr(side.publCode);
    if (!side.batch.isEmpty())
        parts << batchCol + QStringLiteral(" = ") + LIB_SqlStr(side.batch);
    if (!asord && !side.year.isEmpty())
        parts << batchCol + QStringLiteral(" like ") + LIB_SqlStr(LIB_LikePrefixPattern(side.year))
                + QStringLiteral(" escape '!'");
    // A condition that is true for each row lets callers join the result with "and" without
    // testing for an empty text.
    if (parts.isEmpty())
        return QStringLiteral("1 = 1");
    return u'(' + parts.join(QStringLiteral(" and ")) + u')';
}

// Yields 13 columns for prices and 11 with freq. The treatment functions address them by number,
// so a column added or moved here must be followed there: supplier and batch start at 11 for
// prices and at 9 for frequencies.
QString strOrdPairSql(const OrdCompSide &order, const OrdCompSide &asord, bool byNo, bool freq)
{
    const QString value = freq ? QStringLiteral("publ_freq") : QStringLiteral("peri_price");
    const QString a = QStringLiteral(
                          "select X.asord_no AA, R.m_title MA, R.m_isbn IA, X.publ_code CA, X.peri_ord_year YA, "
                          "X.%1 PA%2 from %3 where %4")
                          .arg(value, freq ? QString() : QStringLiteral(", X.peri_total_price PTA"),
                              itemsWithRecords(QStringLiteral("X"), QStringLiteral("R"), false),
                              strOrdCompSideCondition(QStringLiteral("X"), order, false));
    // byNo is passed as searched: pairing by number leaves the entry side's columns plain, while
    // pairing by title wraps them in substr so that the title index is the one to use.
    const QString b = QStringLiteral(
                          "select X.asord_no AB, R.m_title MB, R.m_isbn IB, X.publ_code CB, X.publ_year_month YB, "
                          "X.%1 PB%2 from %3 where %4")
                          .arg(value, freq ? QString() : QStringLiteral(", X.peri_year_price PTB"),
                              itemsWithRecords(QStringLiteral("X"), QStringLiteral("R"), true),
                              strOrdCompSideCondition(QStringLiteral("X"), asord, true, byNo));
    // the key is made from the columns afterwards: an empty value would make a joined text NULL
    return QStringLiteral("select A.AA, B.AB, A.MA, B.MB, A.IA, B.IB, A.PA, B.PB, %1'', A.CA, A.YA from (%2) A, (%3) B "
                          "where %4")
        .arg(freq ? QString() : QStringLiteral("A.PTA, B.PTB, "), a, b,
            byNo ? QStringLiteral("A.AA = B.AB") : QStringLiteral("A.MA = B.MB and length(A.MA) > 0"));
}

// Run it once per result, since it overwrites the columns it reads. Yearly prices of 120 for the
// order and 98.5 for the entry give the higher group; two empty ones both become 0 and give the
// equal group.
void subTreatPriceRows(DbResult &rows)
{
    for (int r = 0; r < rows.rowCount; ++r) {
        // The key must come first: the loop below replaces columns 6 to 9 by numbers, and the key
        // has to carry the entry's prices as the database wrote them.
        setPairKey(rows, r, 11, { rows.text(7, r), rows.text(9, r) });
        for (int c = 6; c <= 9; ++c)
            setCell(rows, c, r, rows.text(c, r).trimmed().toDouble());
        const double ours = rows.value(8, r).toDouble(), theirs = rows.value(9, r).toDouble();
        setCell(rows, 10, r, ours == theirs ? kPriceEqualGroup : ours > theirs ? kPriceHigherGroup : kPriceLowerGroup);
    }
    // Column 12 held the year batch, which is now part of the key in column 11.
    dropColumnsFrom(rows, 12);
}

// Works as subTreatPriceRows does, with the key in column 9. As names are compared, two different
// codes that share a name fall into the same group.
void subTreatFreqRows(DbResult &rows)
{
    for (int r = 0; r < rows.rowCount; ++r) {
        // The entry's code goes into the key before column 7 is overwritten with its name.
        setPairKey(rows, r, 9, { rows.text(7, r) });
        const QString ours = strGetFreqName(rows.value(6, r)), theirs = strGetFreqName(rows.value(7, r));
        setCell(rows, 6, r, ours);
        setCell(rows, 7, r, theirs);
        setCell(rows, 8, r, ours == theirs ? kFreqSameGroup : kFreqOtherGroup);
    }
    dropColumnsFrom(rows, 10);
}

// The first side is always an order catalogue; kind only decides which tables the second side is
// read from. Items without a title pair with nothing by title, so they turn up in group 2 or 3.
QString strOrdDiffSql(int kind, const OrdCompSide &first, const OrdCompSide &second, bool byNo, int group)
{
    const bool asord = kind == kOrdCompDiffAdd;
    const QString withRecords = itemsWithRecords(QStringLiteral("X"), QStringLiteral("R"), false);
    const QString partnerSide = asord ? QStringLiteral("peri_asord_detl Y join asord_marc S on "
                                                       "S.asord_marc_rec_no = Y.asord_marc_rec_no")
                                      : QStringLiteral("m_peri_ord_detl Y join marc S on S.marc_rec_no = Y.marc_rec_no");
    switch (group) {
    // A plain join, showing the first side's values only: an item with two partners in the second
    // side appears twice.
    case 1:
        return QStringLiteral("select %1 from %2, %3 where %4 and %5 and %6")
            .arg(orderRowColumns(kBothGroup), withRecords, partnerSide,
                strOrdCompSideCondition(QStringLiteral("X"), first, false),
                strOrdCompSideCondition(QStringLiteral("Y"), second, asord, byNo), partnerCondition(byNo));
    // With not exists, each unmatched item comes out once, however many rows the other side has.
    case 2:
        return QStringLiteral("select %1 from %2 where %3 and not exists (select 1 from %4 where %5 and %6)")
            .arg(orderRowColumns(kFirstOnlyGroup), withRecords,
                strOrdCompSideCondition(QStringLiteral("X"), first, false), partnerSide,
                strOrdCompSideCondition(QStringLiteral("Y"), second, asord, byNo), partnerCondition(byNo));
    // X and Y change places here: X is the second side and Y the first, which is why the partner
    // tables are written out as order tables instead of taken from partnerSide.
    default:
        // the rows of the second side, paired against the first
        return QStringLiteral("select %1 from %2 where %3 and not exists (select 1 from %4 where %5 and %6)")
            .arg(asord ? entryRowColumns(kSecondOnlyGroup) : orderRowColumns(kSecondOnlyGroup),
                itemsWithRecords(QStringLiteral("X"), QStringLiteral("R"), asord),
                strOrdCompSideCondition(QStringLiteral("X"), second, asord),
                QStringLiteral("m_peri_ord_detl Y join marc S on S.marc_rec_no = Y.marc_rec_no"),
                strOrdCompSideCondition(QStringLiteral("Y"), first, false, byNo), partnerCondition(byNo));
    }
}

namespace {
// Pads with empty fields up to n, so callers can index f[0] to f[n - 1] on a short or empty key.
// Further fields, such as the closing GUID, stay in the list unread.
QStringList keyFields(const QString &key, int n)
{
    QStringList f = key.split(u'|');
    while (f.size() < n)
        f << QString();
    return f;
}
} // namespace

// The key "A|202401|2-1|10.5|126|" plus a GUID gives supplier A, batch 202401, number 2-1, price
// 10.5 and yearly price 126.
OrdCompKey udtPriceKeyOf(const QString &key)
{
    const QStringList f = keyFields(key, 5);
    OrdCompKey k;
    k.publCode = f[0];
    k.yearBatch = f[1];
    k.asordNo = f[2];
    k.price = dblLeadingNumber(f[3]);
    k.yearPrice = dblLeadingNumber(f[4]);
    return k;
}

// The fourth field is the entry's frequency code, not the name shown in the row.
OrdCompKey udtFreqKeyOf(const QString &key)
{
    const QStringList f = keyFields(key, 4);
    OrdCompKey k;
    k.publCode = f[0];
    k.yearBatch = f[1];
    k.asordNo = f[2];
    k.freq = f[3];
    return k;
}

// The list is emptied first, so a failed query leaves it empty. No catalogues at all is a success
// with an empty list.
int intLoadOrdCompYears(QStringList &years)
{
    years.clear();
    DbResult rows;
    if (LIB_DB_Select(QStringLiteral("select distinct substr(peri_ord_year, 1, 4) from m_peri_ord_lst "
                                     "order by substr(peri_ord_year, 1, 4) desc"),
            rows)
        != 0)
        return -1;
    for (int r = 0; r < rows.rowCount; ++r)
        years << rows.text(0, r);
    return 0;
}

// An empty publCode does not mean any supplier here, unlike in strOrdCompSideCondition: it is
// still compared. The year is ignored with asord.
int intLoadOrdCompBatches(const QString &publCode, const QString &year, bool asord, QStringList &batches)
{
    batches.clear();
    QString sql;
    if (asord)
        sql = QStringLiteral("select publ_year_month from peri_asord_cata where publ_code = %1 "
                             "order by publ_year_month desc")
                  .arg(LIB_SqlStr(publCode));
    else {
        sql = QStringLiteral("select peri_ord_year from m_peri_ord_lst where publ_code = %1").arg(LIB_SqlStr(publCode));
        if (!year.isEmpty())
            sql += QStringLiteral(" and peri_ord_year like %1 escape '!'").arg(LIB_SqlStr(LIB_LikePrefixPattern(year)));
        sql += QStringLiteral(" order by peri_ord_year desc");
    }
    DbResult rows;
    if (LIB_DB_Select(sql, rows) != 0)
        return -1;
    for (int r = 0; r < rows.rowCount; ++r) {
        const QString v = rows.text(0, r);
        // 202403 is shown as 2024-03. OrdCompSide::batch wants the form without the dash, so it
        // must be taken out before the choice is used there.
        batches << v.left(4) + u'-' + v.mid(4);
    }
    return 0;
}
