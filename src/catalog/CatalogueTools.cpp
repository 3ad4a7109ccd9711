/*
 * Works on a catalogue as a whole: copies or moves entries between catalogues, tidies their
 * numbers, sets frequency and prices by remark, and prepares the printed list and the text search
 * in the grid. The changes are plain SQL inside one transaction each, narrowed by
 * catalogueCondition to one distributor and year batch. Printing fills the shared g_varPrintData
 * with its row and column counts, while the grid search touches no database and reads cells
 * through a function it is given.
 */
#include "catalog/CatalogueTools.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibDb.h"
#include "foundation/QKBaseData.h"
#include "printing/PrintTable.h"

#include <QHash>
#include <QSet>

// One buffer for the whole program: it names the source catalogue and its entry numbers, and a
// drop on the catalogue tree pastes from it.
CataCopyBuffer g_strCopyCata;

namespace {

QString quoted(const QString &v)
{
    return LIB_SqlStr(v);
}

// The list must not be empty, since "in ()" is not valid SQL; callers pass at least one number.
QString inList(const QStringList &values)
{
    QStringList q;
    q.reserve(values.size());
    for (const QString &v : values)
        q << quoted(v);
    return q.join(u',');
}

// With the alias "s" the columns become s.publ_code and s.publ_year_month. The three values are
// filled in together, so a percent sign in a code is not taken for a placeholder.
QString catalogueCondition(
    const QString &publCode, const QString &yearBatch, const QString &alias = QString())
{
    const QString p = alias.isEmpty() ? QString() : alias + u'.';
    return QStringLiteral("%1publ_code=%2 and %1publ_year_month=%3")
        .arg(p, quoted(publCode), quoted(yearBatch));
}

// With report false the error is left for the caller to show.
int rolledBack(bool report)
{
    LIB_DB_Rollback();
    if (report)
        LIB_ShowError();
    return -1;
}

// A number written so that neither engine divides as integers.
QString decimalText(double v)
{
    return QString::number(v, 'f', 6);
}

// Bounds the length of each "in" list: 1200 numbers are pasted in rounds of 500, 500 and 200.
constexpr int kChunk = 500;

} // namespace

int intPasteCataEntries(
    const CataCopyBuffer &buffer, const QString &toPubl, const QString &toBatch, bool move)
{
    if (buffer.numbers.isEmpty())
        return 0;
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return -1;
    }
    int carried = 0;
    for (qsizetype at = 0; at < buffer.numbers.size(); at += kChunk) {
        const QStringList part = buffer.numbers.mid(at, kChunk);
        // the numbers that are in the source and not yet in the target
        DbResult free;
        // Numbers the target already has are passed over, not overwritten. Pasting a catalogue
        // into itself therefore finds none and returns 0.
        g_strSQL = QStringLiteral("select s.asord_no from peri_asord_detl s where %1 and s.asord_no in (%2) "
                                  "and not exists (select 1 from peri_asord_detl t where %3 and "
                                  "t.asord_no=s.asord_no)")
                       .arg(catalogueCondition(buffer.publCode, buffer.yearBatch, QStringLiteral("s")),
                           inList(part), catalogueCondition(toPubl, toBatch, QStringLiteral("t")));
        if (LIB_DB_Select(g_strSQL, free) != 0)
            return rolledBack(true);
        if (free.rowCount == 0)
            continue;
        QStringList numbers;
        for (int r = 0; r < free.rowCount; ++r)
            numbers << free.text(0, r);
        // The copied row keeps its record number, so source and target entries share one record.
        g_strSQL = QStringLiteral(
            "insert into peri_asord_detl (publ_code, publ_year_month, asord_no, asord_marc_rec_no, "
            "money_code, "
            "peri_price, peri_year_price, fore_price, fore_total_price, remark, flag, publ_freq, kind_no, "
            "carrier_code) select %1, %2, asord_no, asord_marc_rec_no, money_code, peri_price, "
            "peri_year_price, "
            "fore_price, fore_total_price, remark, flag, publ_freq, kind_no, carrier_code from "
            "peri_asord_detl "
            "where %3 and asord_no in (%4)")
                       .arg(quoted(toPubl), quoted(toBatch),
                           catalogueCondition(buffer.publCode, buffer.yearBatch), inList(numbers));
        if (LIB_DB_Execute(g_strSQL) != 0)
            return rolledBack(true);
        // Only the numbers just inserted are removed, so a move leaves entries in the source when
        // the target already had their number.
        if (move) {
            g_strSQL = QStringLiteral("delete from peri_asord_detl where %1 and asord_no in (%2)")
                           .arg(catalogueCondition(buffer.publCode, buffer.yearBatch), inList(numbers));
            if (LIB_DB_Execute(g_strSQL) != 0)
                return rolledBack(true);
        }
        carried += free.rowCount;
    }
    // All rounds share one transaction, so a failure in a later round also undoes the earlier
    // ones.
    if (LIB_DB_Commit() != 0)
        return rolledBack(true);
    return carried;
}

int intStandardAsordNo(const QString &publCode, const QString &yearBatch)
{
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return -1;
    }
    // an empty text written as such would be read as NULL: the empty part of the number serves
    g_strSQL
        = QStringLiteral("update peri_asord_detl set asord_no=replace(asord_no,' ',substr(asord_no,1,0)) "
                         "where %1")
              .arg(catalogueCondition(publCode, yearBatch));
    if (LIB_DB_Execute(g_strSQL) != 0 || LIB_DB_Commit() != 0)
        return rolledBack(true);
    return 0;
}

int intLoadRemarkGroups(const QString &publCode, const QString &yearBatch, QVector<CataRemarkGroup> &groups)
{
    groups.clear();
    DbResult r;
    // Entries without a remark form a group of their own and come first. intSetRemarkFrequency
    // reaches that group when it is given an empty remark.
    g_strSQL = QStringLiteral("select remark, count(*) from peri_asord_detl where %1 group by remark "
                              "order by remark desc nulls first")
                   .arg(catalogueCondition(publCode, yearBatch));
    if (LIB_DB_Select(g_strSQL, r) != 0) {
        LIB_ShowError();
        return -1;
    }
    for (int i = 0; i < r.rowCount; ++i)
        groups.push_back({ r.text(0, i), r.value(1, i).toInt() });
    return 0;
}

int intSetRemarkFrequency(const QString &publCode, const QString &yearBatch, const QString &remark,
    const QString &freqCode, double issuesPerYear)
{
    const QString k = catalogueCondition(publCode, yearBatch);
    const QString r
        = remark.isEmpty() ? QStringLiteral("remark is null") : QStringLiteral("remark=") + quoted(remark);
    const QString n = decimalText(issuesPerYear);
    // The order matters little for the prices, as each step fills only what is missing from the
    // other value. With 12 issues, an annual price of 120 and no unit price gives 10, and a unit
    // price of 10 without an annual price gives 120. Rows with neither stay as they are. The
    // number of issues must not be 0, since the second step divides by it.
    const QString steps[] = {
        QStringLiteral("update peri_asord_detl set publ_freq=%1 where %2 and %3").arg(quoted(freqCode), k, r),
        QStringLiteral("update peri_asord_detl set peri_price=peri_year_price/%1 where %2 and "
                       "(peri_price=0 or peri_price is null) and peri_year_price>0 and %3")
            .arg(n, k, r),
        QStringLiteral("update peri_asord_detl set peri_year_price=peri_price*%1 where %2 and "
                       "(peri_year_price=0 or peri_year_price is null) and peri_price>0 and %3")
            .arg(n, k, r),
    };
    // Failures in this function are not shown but left to the caller, unlike in the other writing
    // functions here.
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    for (const QString &s : steps) {
        g_strSQL = s;
        if (LIB_DB_Execute(g_strSQL) != 0)
            return rolledBack(false);
    }
    return LIB_DB_Commit() == 0 ? 0 : rolledBack(false);
}

const QStringList &cataPrintCaptions()
{
    static const QStringList captions { QStringLiteral("征订号"), QStringLiteral("题名"),
        QStringLiteral("ISSN"), QStringLiteral("出版社"), QStringLiteral("出版年"), QStringLiteral("国别"),
        QStringLiteral("语种"), QStringLiteral("载体类型"), QStringLiteral("出版频率"),
        QStringLiteral("币种"), QStringLiteral("类号"), QStringLiteral("单价"), QStringLiteral("总价"),
        QStringLiteral("外汇单价"), QStringLiteral("外汇年价"), QStringLiteral("备注") };
    return captions;
}

int intFillCataPrintTable(const QVector<CataListRow> &rows)
{
    const int n = int(rows.size());
    g_lngPrintRows = n;
    g_lngPrintCols = 16;
    // Row 0 holds the captions and columns count from 1, so list row r is printed in row r + 1.
    g_varPrintData.redim(16, n);
    const QStringList &captions = cataPrintCaptions();
    for (int c = 0; c < 16; ++c)
        g_varPrintData.set(c + 1, 0, captions[c]);
    // the entries of each catalogue the list shows, by subscription number
    QHash<QString, QHash<QString, QStringList>> entries;
    for (int r = 0; r < n; ++r) {
        const CataListRow &row = rows[r];
        const QString publ = strGetPublCode(row.value(0));
        const QString batch = row.value(1);
        // The separator keeps code and batch apart, so two different pairs cannot run together
        // into the same key.
        const QString catalogue = publ + u'\x1f' + batch;
        // Each catalogue is queried once, at its first row, and later rows are served from the
        // hash, even when the list mixes several catalogues.
        if (!entries.contains(catalogue)) {
            DbResult d;
            g_strSQL
                = QStringLiteral("select asord_no, carrier_code, publ_freq, money_code, kind_no, peri_price, "
                                 "peri_year_price, fore_price, fore_total_price, remark from peri_asord_detl "
                                 "where %1")
                      .arg(catalogueCondition(publ, batch));
            if (LIB_DB_Select(g_strSQL, d) != 0) {
                LIB_ShowError();
                return -1;
            }
            QHash<QString, QStringList> byNo;
            for (int i = 0; i < d.rowCount; ++i) {
                QStringList v;
                for (int c = 1; c < 10; ++c)
                    v << d.text(c, i);
                byNo.insert(d.text(0, i), v);
            }
            entries.insert(catalogue, byNo);
        }
        // The first two list columns, distributor and year batch, are not printed: list columns 2
        // to 8 become print columns 1 to 7.
        for (int c = 0; c < 7; ++c)
            g_varPrintData.set(c + 1, r + 1, row.value(c + 2));
        // A row whose number is no longer in its catalogue keeps these seven columns, and the rest
        // is not filled.
        const auto found = entries[catalogue].constFind(row.value(2));
        if (found == entries[catalogue].constEnd())
            continue;
        const QStringList &v = *found;
        g_varPrintData.set(8, r + 1, strGetCarrierName(v[0]));
        g_varPrintData.set(9, r + 1, strGetFreqName(v[1]));
        g_varPrintData.set(10, r + 1, strGetMoneyName(v[2]));
        // v begins with the carrier, so v[3], the kind number, goes to column 11 and v[8], the
        // remark, to column 16.
        for (int c = 3; c < 9; ++c)
            g_varPrintData.set(c + 8, r + 1, v[c]);
    }
    return 0;
}

QStringList cataPrintHeadings(
    const QVector<CataListRow> &rows, const QString &serverDateTime, const QString &worker)
{
    // Distributor and catalogue come from the last row, also when the list covers several; an
    // empty list prints the labels alone.
    const CataListRow last = rows.isEmpty() ? CataListRow() : rows.last();
    const QString publ = last.isEmpty() ? QString() : strGetPublName(strGetPublCode(last.value(0)));
    return { QStringLiteral("征订目录清单"), QStringLiteral("发行商：") + publ,
        QStringLiteral("征订目录：") + last.value(1), QString(), QString(),
        QStringLiteral("制表日期：") + serverDateTime.section(u' ', 0, 0) + QStringLiteral("   制表人员：")
            + worker,
        QString() };
}

int intFindCellText(const std::function<QString(int col, int row)> &cell, int rows, int lastCol,
    const QString &value, bool down, bool whole, bool caseFold, int begin)
{
    const int step = down ? 1 : -1;
    const QString upper = value.toUpper();
    // The starting row itself is not searched, so repeating the call from the last hit moves on.
    // Going down from 0 begins at row 1, going up begins at begin - 1, and the search stops at the
    // edge without wrapping round.
    for (int r = begin + step; r >= 1 && r <= rows; r += step)
        for (int c = 1; c <= lastCol; ++c) {
            const QString t = cell(c, r);
            // A partial match ignores case whatever caseFold says; the flag counts only for whole
            // cells. An empty value is contained in every text, so a partial search for it stops
            // at the first row visited.
            const bool hit = !whole ? t.contains(value, Qt::CaseInsensitive)
                : caseFold          ? t.toUpper() == upper
                                    : t == value;
            if (hit)
                return r;
        }
    return -1;
}
