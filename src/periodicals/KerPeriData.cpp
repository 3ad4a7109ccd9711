/*
 * Builds and runs the SQL behind the core-periodicals tree and search, and lays out the printed
 * list. The two title queries share the column order of KpTitleField; a row's record number, year
 * and, from a search, its distributor and subscription number then lead to its order item. A
 * search goes in two steps: the typed text becomes an index key or a refusal, and the key goes
 * into the statement. Nothing is kept between calls except the print table, which lives in globals
 * that a new print run overwrites.
 */
#include "periodicals/KerPeriData.h"

#include "foundation/SearchPatterns.h"
#include "marc/SearchKeys.h"
#include "printing/PrintTable.h"

namespace {

// The group code for which a search compares the order item's subscription number instead of
// looking in marc_idx.
const QString kSubNumberGroup = QStringLiteral("99");
constexpr int kPrintCols = 7;

QString q(const QString &text)
{
    return LIB_SqlStr(text);
}

// Gives a condition that starts with AND, so it must follow a WHERE that already has one. The
// column name goes in unquoted and has to be a constant of the code.
QString yearBatchLike(const QString &column, const QString &year)
{
    // Both values go into one arg call; with chained calls the second would also replace a marker
    // such as %2 inside the inserted text.
    return QStringLiteral(" AND %1 LIKE %2 ESCAPE '!'").arg(column, q(LIB_LikePrefixPattern(year)));
}

} // namespace

// Batches are cut to four characters before DISTINCT, so 202301 and 202302 give a single 2023.
int intOrderYears(DbResult &years)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT DISTINCT substr(peri_ord_year,1,4) AS ord_year FROM m_peri_ord_lst "
                       "WHERE peri_ord_year IS NOT NULL ORDER BY ord_year DESC"),
        years);
}

int intKerPeriLevels(DbResult &levels)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT level_code, level_name FROM peri_level ORDER BY level_code"), levels);
}

// The ordered flag comes from an EXISTS, not a join, so a title with three order items in the year
// still gives one row with 1.
int intKernTitles(const QString &ordYear, const QString &levelCode, DbResult &titles)
{
    QString sql
        = QStringLiteral(
              "SELECT marc.m_title, marc.m_isbn, marc.m_publisher, marc.m_pub_year, marc.country_code, "
              "marc.lang_code, k.marc_rec_no, marc.m_call_no, CASE WHEN EXISTS (SELECT 1 FROM "
              "m_peri_ord_detl d WHERE d.marc_rec_no=k.marc_rec_no")
        + yearBatchLike(QStringLiteral("d.peri_ord_year"), ordYear)
        + QStringLiteral(") THEN 1 ELSE 0 END AS ordered FROM kern_imp k JOIN marc ON "
                         "marc.marc_rec_no=k.marc_rec_no WHERE k.level_code=")
        + q(levelCode) + QStringLiteral(" ORDER BY k.marc_rec_no");
    DbResult found;
    if (LIB_DB_SelectEx(sql, found) != 0)
        return -1;
    titles = found;
    return 0;
}

// An empty result has two meanings, so the refusal must be looked at before the key is used:
// LIB_KerPeriSearchSql takes an empty key as no text condition and would list whatever the year
// and level select.
QString strKerPeriSearchKey(const KpSearchArgs &args, QString &refusal)
{
    refusal.clear();
    const QString typed = args.Text.trimmed();
    if (typed.isEmpty()) {
        if (args.Year.isEmpty() && args.Level.isEmpty())
            refusal = QStringLiteral("EQK001");
        return QString();
    }
    const QString key = strCataSearchKey(typed, args.Path, strChkWayCode(args.Path));
    if (key.isEmpty())
        refusal = QStringLiteral("EBM003");
    return key;
}

// The constants '' and 1 hold the places of kKpfCallNo and kKpfOrdered, so the four columns after
// them keep their numbers. The 1 is true of each row, since each comes from an order item.
QString LIB_KerPeriSearchSql(const KpSearchArgs &args, const QString &key)
{
    // the conditions select the order items listed, not a set of subscription numbers whose
    // every item would be listed
    QString sql = QStringLiteral(
        "SELECT marc.m_title, marc.m_isbn, marc.m_publisher, marc.m_pub_year, marc.country_code, "
        "marc.lang_code, d.marc_rec_no, '' AS call_no, 1 AS ordered, d.peri_ord_year, k.level_code, "
        "d.publ_code, d.asord_no FROM m_peri_ord_detl d JOIN kern_imp k ON k.marc_rec_no=d.marc_rec_no "
        "JOIN marc ON marc.marc_rec_no=d.marc_rec_no WHERE 1=1");
    const QString group = strChkWayCode(args.Path);
    // An empty key only asks that the record has an index entry, group 99 compares the whole
    // subscription number, and another group takes the key as a prefix of the index content.
    if (key.isEmpty())
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM marc_idx i WHERE i.marc_rec_no=d.marc_rec_no)");
    else if (group == kSubNumberGroup)
        sql += QStringLiteral(" AND d.asord_no=") + q(key);
    else
        // from the index keys to the items, not the other way round
        sql += QStringLiteral(" AND d.marc_rec_no IN (SELECT marc_rec_no FROM marc_idx WHERE marc_idx_grp=%1 "
                              "AND marc_idx_cont LIKE %2 ESCAPE '!')")
                   .arg(q(group), q(LIB_LikePrefixPattern(key)));
    if (!args.Year.isEmpty())
        sql += yearBatchLike(QStringLiteral("d.peri_ord_year"), args.Year);
    if (!args.Level.isEmpty())
        sql += QStringLiteral(" AND k.level_code=") + q(args.Level);
    return sql + QStringLiteral(" ORDER BY k.level_code, d.peri_ord_year, d.publ_code, d.asord_no");
}

// Rows of intKernTitles carry no distributor or subscription number; those conditions are then
// left out, and the sort with LIMIT 1 settles which of several items is returned.
int intKerPeriOrderItem(const QString &recNo, const QString &year, const QString &publCode,
    const QString &asordNo, KpOrderItem &item, bool &found)
{
    found = false;
    // an empty record number is a NULL, which no order item has
    if (recNo.isEmpty()) {
        item = {};
        return 0;
    }
    QString sql
        = QStringLiteral("SELECT publ_code, peri_ord_year, asord_no, peri_ord_qty, get_mode_code, "
                         "carrier_code, publ_freq, money_code, kind_no, peri_price, peri_total_price, "
                         "fore_price, fore_total_price, pay_date, remark, resp_wkr FROM m_peri_ord_detl "
                         "WHERE marc_rec_no=")
        + q(recNo) + yearBatchLike(QStringLiteral("peri_ord_year"), year);
    if (!publCode.isEmpty())
        sql += QStringLiteral(" AND publ_code=") + q(publCode);
    if (!asordNo.isEmpty())
        sql += QStringLiteral(" AND asord_no=") + q(asordNo);
    sql += QStringLiteral(" ORDER BY publ_code, peri_ord_year, asord_no LIMIT 1");
    DbResult r;
    // After a failed read found is false and item still holds what the caller passed in; when no
    // row matches, item is emptied.
    if (LIB_DB_Select(sql, r) != 0)
        return -1;
    item = {};
    if (r.rowCount == 0)
        return 0;
    found = true;
    // The pointers stand in the order of the SELECT list above, sixteen on each side; a column
    // added to one must be added at the same place in the other.
    QString *fields[] = { &item.PublCode, &item.OrdYear, &item.AsordNo, &item.Qty, &item.GetMode,
        &item.Carrier, &item.Freq, &item.Money, &item.KindNo, &item.Price, &item.TotalPrice, &item.ForePrice,
        &item.ForeTotalPrice, &item.PayDate, &item.Remark, &item.RespWkr };
    for (int c = 0; c < int(std::size(fields)); ++c)
        *fields[c] = r.text(c, 0);
    return 0;
}

// Cells are addressed column first. Row 0 takes the captions, so list row r lands in table row r +
// 1; column 0 is not filled, hence the empty first caption.
void LIB_FillKerPeriPrintTable(const QList<QStringList> &rows)
{
    static const char *const kCaptions[kPrintCols + 1]
        = { "", "是否订购", "题名", "ISSN", "出版社", "出版年", "国别", "语种" };
    const int n = int(rows.size());
    g_varPrintData.redim(kPrintCols, n);
    g_lngPrintCols = kPrintCols;
    g_lngPrintRows = n;
    for (int c = 1; c <= kPrintCols; ++c)
        g_varPrintData.set(c, 0, QString::fromUtf8(kCaptions[c]));
    for (int r = 0; r < n; ++r) {
        const QStringList &row = rows[r];
        bool number = false;
        // Compared as a number, so 1 and 1.0 both count as ordered; an empty or unreadable text
        // fails the conversion and counts as not ordered.
        const double flag = row.value(1).trimmed().toDouble(&number);
        g_varPrintData.set(1, r + 1, number && flag == 1 ? QStringLiteral("已订") : QStringLiteral("未订"));
        for (int c = 2; c <= kPrintCols; ++c)
            g_varPrintData.set(c, r + 1, row.value(c));
    }
}

// The empty entries keep the list at seven lines. Year 2024 gives 订购年：2024年; without a year the 年
// is dropped too.
QStringList LIB_KerPeriPrintInfo(
    const QString &year, const QString &levelName, const QString &today, const QString &workerNo)
{
    return { QStringLiteral("重要期刊订购清单"),
        QStringLiteral("订购年：") + (year.isEmpty() ? QString() : year + QStringLiteral("年")),
        QStringLiteral("期刊等级：") + levelName, QString(), QString(),
        QStringLiteral("制表日期：") + today + QStringLiteral("   制表人员：") + workerNo, QString() };
}
