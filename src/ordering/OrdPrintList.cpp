/*
 * Prepares the data and page texts of the printed order lists. For a catalogue, subscriber or
 * place list, intReadOrdListRows reads the rows, intFillOrdPrintTable turns them into the print
 * table and the totals, and ordListPageTexts needs those totals for its last two lines. The list
 * of compared records takes a shorter path: intFillCompPrintTable queries each key itself. Both
 * fill functions write the same globals, g_varPrintData, g_lngPrintRows and g_lngPrintCols, so a
 * later fill replaces the earlier list.
 */
#include "ordering/OrdPrintList.h"

#include "foundation/CodeTables.h"
#include "foundation/OrderListText.h"
#include "foundation/QKBaseData.h"
#include "foundation/TextHelpers.h"
#include "ordering/OrdCheckProgress.h"
#include "printing/PrintTable.h"

#include <QHash>

namespace {

constexpr int kListCols = 12;
constexpr int kCompCols = 9;

// The positions follow the SELECT list in intReadOrdListRows, counted from 0; a column added or
// moved there must be changed here too.
enum ListCol { cNo, cIssn, cTitle, cCarrier, cPrice, cYearPrice, cCopies, cNewFlag, cRemark, cRecNo, cFreq, cFlag };

// Caption k belongs to print column k + 1. Column 0 holds the record number and has no caption.
const QStringList &listCaptions()
{
    static const QStringList c { QStringLiteral("订购号"), QStringLiteral("刊号"), QStringLiteral("刊名"),
        QStringLiteral("载体"), QStringLiteral("单价"), QStringLiteral("年价"), QStringLiteral("复本数"),
        QStringLiteral("总价"), QStringLiteral("新续订刊"), QStringLiteral("附注"), QStringLiteral("出版频率"),
        QStringLiteral("签收状态") };
    return c;
}

// Whatever is neither "0" nor "1" counts as under check-in, an empty flag included.
bool underCheckIn(const QString &flag)
{
    return flag != QLatin1String("0") && flag != QLatin1String("1");
}

// An item under check-in that has no entry in the progress map gets an empty state.
QString stateText(const QString &flag, const QString &asordNo, const QHash<QString, OrdCheckProgress> &progress)
{
    if (!underCheckIn(flag))
        return strOrdFlagText(flag);
    const auto it = progress.constFind(asordNo);
    return it == progress.constEnd() ? QString() : strCheckProgressText(*it);
}

} // namespace

int intReadOrdListRows(const QString &publCode, const QString &yearBatch, OrdListScope scope,
    const QString &code, DbResult &rows)
{
    // The %1 stands for the copies column, the only selected column that differs between the
    // scopes. Its alias C exists only where the scope joins a second table.
    static const QString head = QStringLiteral(
        "SELECT A.asord_no, B.m_isbn, B.m_title, A.carrier_code, A.peri_price, A.peri_total_price, %1, "
        "A.new_ord_flag, A.remark, B.marc_rec_no, A.publ_freq, A.ord_flag FROM m_peri_ord_detl A "
        "JOIN marc B ON A.marc_rec_no=B.marc_rec_no ");
    static const QString catalogue = QStringLiteral("A.publ_code=? AND A.peri_ord_year=?");
    // The values are bound by position: the catalogue's two first, then the code that the
    // subscriber and place queries append for their last question mark.
    QVariantList values { publCode, yearBatch };
    QString sql;
    switch (scope) {
    case OrdListScope::Catalogue:
        sql = head.arg(QStringLiteral("A.peri_ord_qty")) + QStringLiteral("WHERE ") + catalogue
            + QStringLiteral(" ORDER BY A.fmt_asord_no, A.asord_no");
        break;
    case OrdListScope::Subscriber:
        sql = head.arg(QStringLiteral("C.sub_peri_qty"))
            + QStringLiteral("JOIN m_sub_ord_lst C ON C.publ_code=A.publ_code AND "
                             "C.peri_ord_year=A.peri_ord_year AND C.asord_no=A.asord_no WHERE ")
            + catalogue + QStringLiteral(" AND C.location=? ORDER BY A.fmt_asord_no, A.asord_no");
        values << code;
        break;
    case OrdListScope::Place:
        // An item with two distribution rows at the place comes back twice, each time with that
        // row's own quantity.
        sql = head.arg(QStringLiteral("C.dist_qty"))
            + QStringLiteral("JOIN m_peri_ord_dist_lst C ON C.publ_code=A.publ_code AND "
                             "C.peri_ord_year=A.peri_ord_year AND C.asord_no=A.asord_no WHERE ")
            + catalogue + QStringLiteral(" AND C.dist_loca=? ORDER BY A.fmt_asord_no, A.asord_no, C.location");
        values << code;
        break;
    }
    return LIB_DB_Select(sql, values, rows);
}

int intFillOrdPrintTable(
    const QString &publCode, const QString &yearBatch, const DbResult &rows, OrdListTotals &totals)
{
    QHash<QString, OrdCheckProgress> progress;
    // The first row under check-in triggers the reading of the whole catalogue's progress, so one
    // call serves all rows. It comes before any change to the totals or the globals, which
    // therefore stay untouched when it fails.
    for (int i = 0; i < rows.rowCount; ++i)
        if (underCheckIn(rows.text(cFlag, i))) {
            if (intReadCheckProgress(publCode, yearBatch, progress) != 0)
                return -1;
            break;
        }
    totals = OrdListTotals();
    totals.titles = rows.rowCount;
    g_lngPrintRows = rows.rowCount;
    g_lngPrintCols = kListCols;
    // Row 0 is taken by the captions, so result row i goes to print row i + 1.
    g_varPrintData.redim(kListCols, rows.rowCount);
    for (int c = 1; c <= kListCols; ++c)
        g_varPrintData.set(c, 0, listCaptions()[c - 1]);
    for (int i = 0; i < rows.rowCount; ++i) {
        const int r = i + 1;
        const QString copies = rows.text(cCopies, i);
        // The line total is the yearly price times the copies: 120.5 with 3 copies gives 361.5 in
        // column 8. It is stored as a number and added to the price total unrounded.
        const double line = LIB_Val(rows.text(cYearPrice, i)) * LIB_Val(copies);
        g_varPrintData.set(0, r, rows.text(cRecNo, i));
        g_varPrintData.set(1, r, rows.text(cNo, i));
        g_varPrintData.set(2, r, rows.text(cIssn, i));
        g_varPrintData.set(3, r, rows.text(cTitle, i));
        g_varPrintData.set(4, r, strGetCarrierName(rows.text(cCarrier, i)));
        g_varPrintData.set(5, r, rows.text(cPrice, i));
        g_varPrintData.set(6, r, rows.text(cYearPrice, i));
        g_varPrintData.set(7, r, copies);
        g_varPrintData.set(8, r, line);
        g_varPrintData.set(9, r, strNewFlagText(rows.text(cNewFlag, i)));
        g_varPrintData.set(10, r, rows.text(cRemark, i));
        g_varPrintData.set(11, r, strGetFreqName(rows.text(cFreq, i)));
        g_varPrintData.set(12, r, stateText(rows.text(cFlag, i), rows.text(cNo, i), progress));
        // Only "0" marks a new order. The page text derives the reorders by subtraction, so 10
        // rows with 3 new ones are shown as 7 reorders.
        if (rows.text(cNewFlag, i) == QLatin1String("0"))
            ++totals.newTitles;
        // Each row's copies are rounded to a whole number before they are added.
        totals.copies += qRound64(LIB_Val(copies));
        totals.price += line;
    }
    return 0;
}

// The 'g' format drops trailing zeros, so 1234.50 becomes "1234.5", and 15 digits hide binary
// remainders: 0.1 + 0.2 is written "0.3".
QString strListNumber(double value)
{
    return QString::number(value, 'g', 15);
}

QStringList ordListPageTexts(OrdListScope scope, const OrdListHeading &h, const OrdListTotals &t)
{
    QString supplier = QStringLiteral("发行商：") + h.publName;
    if (scope != OrdListScope::Catalogue)
        supplier += QStringLiteral(" 订户：") + h.locaName;
    // the catalogue's list sets its worker apart by three blanks, the others by two
    const QString beforeWorker = scope == OrdListScope::Catalogue ? QStringLiteral("   ") : QStringLiteral("  ");
    // The position of each text matters, so the unused fifth one stays as an empty string. The
    // year batch is split after four characters: "202401" becomes "2024-01".
    return { h.libName + QStringLiteral("期刊订购清单"), supplier,
        QStringLiteral("订购年月：") + h.yearBatch.left(4) + u'-' + h.yearBatch.mid(4),
        QStringLiteral("制表日期：") + h.serverDate, QString(),
        QStringLiteral("注：所订期刊合计 %1 种 （重订刊 %2 种，新订刊 %3 种）")
            .arg(t.titles)
            .arg(t.titles - t.newTitles)
            .arg(t.newTitles),
        QStringLiteral("总份数：%1 总价：%2").arg(t.copies).arg(strListNumber(t.price)) + beforeWorker
            + QStringLiteral("制表人员：") + h.workerNo };
}

// Runs one query per key and builds a local table, so a failing query returns with the previous
// print table and its sizes unchanged.
int intFillCompPrintTable(const QStringList &keys)
{
    static const QStringList captions { QStringLiteral("征订号"), QStringLiteral("ISSN"), QStringLiteral("刊名"),
        QStringLiteral("载体类型"), QStringLiteral("单价"), QStringLiteral("年价"), QStringLiteral("复本数"),
        QStringLiteral("附注"), QStringLiteral("出版频率") };
    // Both queries must return the same ten columns in the same order, because one piece of code
    // reads either result. The subscription-catalogue query puts '' where it has no copies and no
    // order record number.
    static const QString orderSql = QStringLiteral(
        "SELECT A.asord_no, B.m_isbn, B.m_title, A.carrier_code, A.peri_price, A.peri_total_price, "
        "A.peri_ord_qty, A.remark, A.publ_freq, B.marc_rec_no FROM m_peri_ord_detl A JOIN marc B ON "
        "A.marc_rec_no=B.marc_rec_no WHERE A.publ_code=? AND A.peri_ord_year=? AND A.asord_no=? "
        "ORDER BY A.fmt_asord_no");
    static const QString asordSql = QStringLiteral(
        "SELECT A.asord_no, B.m_isbn, B.m_title, A.carrier_code, A.peri_price, A.peri_year_price, '', "
        "A.remark, A.publ_freq, '' FROM peri_asord_detl A JOIN asord_marc B ON "
        "A.asord_marc_rec_no=B.asord_marc_rec_no WHERE A.publ_code=? AND A.publ_year_month=? AND "
        "A.asord_no=?");
    PrintData table;
    table.redim(kCompCols, int(keys.size()));
    for (int c = 1; c <= kCompCols; ++c)
        table.set(c, 0, captions[c - 1]);
    for (int i = 0; i < keys.size(); ++i) {
        // The first three parts select the row and the fifth selects the query:
        // "P1|202401|1234|0000000012|Asord" reads the subscription catalogue. Without a fifth part
        // value(4) is empty and the order query is used.
        const QStringList parts = keys[i].split(u'|');
        const bool entry = parts.value(4).compare(QLatin1String("Asord"), Qt::CaseInsensitive) == 0;
        DbResult r;
        if (LIB_DB_Select(entry ? asordSql : orderSql, { parts.value(0), parts.value(1), parts.value(2) }, r)
            != 0)
            return -1;
        // The print row comes from the key's position, so a missing record leaves a gap and later
        // keys keep their rows.
        if (r.rowCount == 0)
            continue;
        const int row = i + 1;
        table.set(0, row, r.text(9, 0));
        // Columns 4 and 9 are left out here because their codes are turned into names below.
        for (int c : { 1, 2, 3, 5, 6, 7, 8 })
            table.set(c, row, r.text(c - 1, 0));
        table.set(4, row, strGetCarrierName(r.text(3, 0)));
        table.set(9, row, strGetFreqName(r.text(8, 0)));
    }
    // The globals change only here, after every key has been read.
    g_varPrintData = std::move(table);
    g_lngPrintRows = int(keys.size());
    g_lngPrintCols = kCompCols;
    return 0;
}

// Keeps the seven positions of ordListPageTexts, with the date in fourth place and the unused ones
// empty.
QStringList compPrintPageTexts(const QString &serverDate)
{
    return { QStringLiteral("订购征订比较清单"), QString(), QString(), QStringLiteral("制表日期：") + serverDate,
        QString(), QString(), QString() };
}
