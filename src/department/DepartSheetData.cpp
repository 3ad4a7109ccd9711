/*
 * Reads distributor batches, catalogue entries and order copies from the database, builds the text
 * rows of one place's sheet and writes them as a workbook. For the catalogue source the caller
 * loads the entries first and hands them to the row builder, which then asks only for the place's
 * copies; for an order batch the builder queries the titles itself. The queries go through the
 * shared globals g_strSQL and g_intRet, so each call overwrites the statement and result of the
 * one before. The file name is put together separately, from names made fit for the file system
 * and cut to its byte limit.
 */
#include "department/DepartSheetData.h"

#include "foundation/QKBaseData.h"
#include "platform/TableExport.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

const QStringList &LIB_DeptSheetCaptions()
{
    static const QStringList captions = { QStringLiteral("征订号"), QStringLiteral("刊名"),
        QStringLiteral("ISSN"), QStringLiteral("出版频率"), QStringLiteral("年价"),
        QStringLiteral("往年份数"), QStringLiteral("今年份数") };
    return captions;
}

namespace {

// A number of the database as the sheet shows it: "120", "12.5".
QString numberText(const QVariant &v)
{
    // A null from the database shows as "0" rather than as an empty cell.
    if (v.isNull() || !v.isValid())
        return QStringLiteral("0");
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Fifteen significant digits keep binary noise out of the cell: 120.0 gives "120" and a stored
    // 0.1+0.2 gives "0.3". A value that is not a number is shown as its trimmed text.
    return ok ? QString::number(d, 'g', 15) : v.toString().trimmed();
}

QStringList sheetRow(const QString &no, const QString &title, const QString &issn, const QVariant &freq,
    const QVariant &price, const QString &oldQty)
{
    // The cells must stay in the order of DeptSheetCol and of the captions, since the sort finds
    // the old copies by their index, 5.
    return { no, title, issn, strGetFreqName(freq), numberText(price), oldQty, QString() };
}

// asord_no -> copies of the place in the order batch. With several rows for one number the
// first the server returns counts (firstWins) or the last (the subscription-catalogue source).
int placeCopies(const QString &sql, bool firstWins, QHash<QString, QString> &copies)
{
    DbResult r;
    g_strSQL = sql;
    g_intRet = LIB_DB_Select(g_strSQL, r);
    if (g_intRet != 0)
        return -1;
    for (int i = 0; i < r.rowCount; ++i) {
        const QString no = r.text(0, i);
        // With rows (A1, 2) and (A1, 5), firstWins skips the second and keeps "2"; without it the
        // insert below replaces the value and "5" stays.
        if (firstWins && copies.contains(no))
            continue;
        copies.insert(no, numberText(r.value(1, i)));
    }
    return 0;
}

void sortByOldCopies(QList<QStringList> &rows)
{
    // The cells are texts, so they are compared as numbers: as text "9" would come before "12".
    // The stable sort leaves places with equal copies in the number order the queries returned.
    std::stable_sort(rows.begin(), rows.end(), [](const QStringList &a, const QStringList &b) {
        return a[kDeptOldQty].toDouble() > b[kDeptOldQty].toDouble();
    });
}

} // namespace

int intLoadDeptBatches(int index, const QString &publCode, const QString &serverYear, QStringList &batches)
{
    // The SQL compares years as text, so the limit is brought to four characters: a server year of
    // 2024 gives "2012".
    const QString threshold = QString::number(serverYear.left(4).toInt() - 12).rightJustified(4, u'0');
    if (index == 0)
        g_strSQL
            = QStringLiteral(" SELECT publ_code,publ_year_month,asord_end_date,remark   FROM peri_asord_cata "
                             " where publ_code = ")
            + LIB_SqlStr(publCode) + QStringLiteral(" and substr(publ_year_month,1,4) >= ")
            + LIB_SqlStr(threshold);
    else
        g_strSQL = QStringLiteral(" SELECT DISTINCT publ_code,peri_ord_year   FROM m_peri_ord_detl "
                                  " where publ_code = ")
            + LIB_SqlStr(publCode) + QStringLiteral(" and substr(peri_ord_year,1,4)>=")
            + LIB_SqlStr(threshold);
    DbResult r;
    g_intRet = LIB_DB_Select(g_strSQL, r);
    if (g_intRet != 0)
        return -1;
    // Cleared only once the query has succeeded. Column 1 holds the year in both selects, so one
    // loop serves both indexes.
    batches.clear();
    for (int i = 0; i < r.rowCount; ++i)
        batches << r.text(1, i);
    return 0;
}

int intLoadDeptEntries(const QString &publCode, const QString &yearBatch, DbResult &entries)
{
    // The column order is a contract with intDeptSheetRows, which reads these entries by index 0
    // to 4. The join drops a catalogue item that has no asord_marc record.
    g_strSQL = QStringLiteral(" select peri_asord_detl.asord_no, asord_marc.m_title,  asord_marc.m_isbn, "
                              " peri_asord_detl.publ_freq, peri_asord_detl.peri_year_price "
                              " FROM peri_asord_detl ,asord_marc  WHERE peri_asord_detl.publ_code=")
        + LIB_SqlStr(publCode) + QStringLiteral(" AND peri_asord_detl.publ_year_month=")
        + LIB_SqlStr(yearBatch)
        + QStringLiteral(
            " AND peri_asord_detl.asord_marc_rec_no = asord_marc.asord_marc_rec_no ORDER BY asord_no ");
    g_intRet = LIB_DB_SelectEx(g_strSQL, entries);
    return g_intRet != 0 ? -1 : 0;
}

int intDeptSheetRows(
    const DeptSheetQuery &q, const DbResult &entries, const QString &placeCode, QList<QStringList> &rows)
{
    const QString code = LIB_SqlStr(q.ordPubl);
    const QString year = LIB_SqlStr(q.ordYear);
    const QString place = LIB_SqlStr(placeCode);
    const bool distribution = q.kind == DeptPlaceKind::Distribution;
    // Rows are collected here and moved to the caller at the end, so a failed query leaves the
    // caller's list as it was.
    QList<QStringList> out;
    // The same entries serve for every place, and only the copies are asked per place. An entry
    // the place has no copies of stays on the sheet with "0".
    if (q.source == DeptSource::Catalogue) {
        QHash<QString, QString> copies;
        const QString sql = distribution
            ? QStringLiteral("SELECT asord_no,dist_qty  FROM m_peri_ord_dist_lst   WHERE publ_code=") + code
                + QStringLiteral(" AND peri_ord_year=") + year + QStringLiteral(" AND dist_loca =") + place
                + QStringLiteral(" ORDER BY asord_no ")
            : QStringLiteral("SELECT asord_no,sub_peri_qty  FROM m_sub_ord_lst  WHERE publ_code=") + code
                + QStringLiteral(" AND peri_ord_year=") + year + QStringLiteral(" AND location =") + place
                + QStringLiteral(" ORDER BY asord_no ");
        if (placeCopies(sql, false, copies) != 0)
            return -1;
        out.reserve(entries.rowCount);
        for (int i = 0; i < entries.rowCount; ++i) {
            const QString no = entries.text(0, i);
            out << sheetRow(no, entries.text(1, i), entries.text(2, i), entries.value(3, i),
                entries.value(4, i), copies.value(no, QStringLiteral("0")));
        }
    } else if (!distribution) {
        // The join needs a subscriber line of this location, so a subscriber's sheet lists only
        // titles it ordered; the distribution branch below lists the titles of the whole batch.
        g_strSQL
            = QStringLiteral(
                  " SELECT m.asord_no,marc.m_title,marc.m_isbn,m.publ_freq,m.peri_total_price,d.sub_peri_qty "
                  " FROM m_peri_ord_detl m ,m_sub_ord_lst d,marc  WHERE m.marc_rec_no=marc.marc_rec_no "
                  " AND m.asord_no=d.asord_no  AND m.publ_code=d.publ_code "
                  " AND m.peri_ord_year=d.peri_ord_year  AND d.publ_code=")
            + code + QStringLiteral(" AND d.peri_ord_year=") + year + QStringLiteral(" AND d.location=")
            + place + QStringLiteral(" ORDER By d.asord_no");
        DbResult r;
        g_intRet = LIB_DB_SelectEx(g_strSQL, r);
        if (g_intRet != 0)
            return -1;
        out.reserve(r.rowCount);
        for (int i = 0; i < r.rowCount; ++i)
            out << sheetRow(r.text(0, i), r.text(1, i), r.text(2, i), r.value(3, i), r.value(4, i),
                numberText(r.value(5, i)));
    } else {
        // the place's distribution rows of the batch are read once, not once per title
        QHash<QString, QString> copies;
        if (placeCopies(QStringLiteral(" select asord_no,dist_qty from m_peri_ord_dist_lst  WHERE publ_code=")
                    + code + QStringLiteral(" AND peri_ord_year=") + year + QStringLiteral(" AND dist_loca =")
                    + place,
                true, copies)
            != 0)
            return -1;
        // No condition on the place here: titles it did not receive are listed too and get "0"
        // from the lookup below.
        g_strSQL = QStringLiteral(" SELECT m.asord_no,marc.m_title,marc.m_isbn,m.publ_freq,m.peri_total_price"
                                  " FROM m_peri_ord_detl m ,marc  WHERE m.marc_rec_no=marc.marc_rec_no "
                                  " AND m.publ_code=")
            + code + QStringLiteral(" AND m.peri_ord_year=") + year + QStringLiteral(" ORDER By m.asord_no");
        DbResult r;
        g_intRet = LIB_DB_SelectEx(g_strSQL, r);
        if (g_intRet != 0)
            return -1;
        out.reserve(r.rowCount);
        for (int i = 0; i < r.rowCount; ++i) {
            const QString no = r.text(0, i);
            out << sheetRow(no, r.text(1, i), r.text(2, i), r.value(3, i), r.value(4, i),
                copies.value(no, QStringLiteral("0")));
        }
    }
    // Applies to both sources; subscriber sheets stay in number order.
    if (distribution)
        sortByOldCopies(out);
    rows = std::move(out);
    return 0;
}

QString strFileNamePart(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        // Each refused character is replaced one for one, before the dots are looked at: "A/B..C"
        // becomes "A-B..C" here and "A-B-C" below. A single dot, as in "No.1", is kept.
        const bool refused = c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*'
            || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|';
        safe += refused ? u'-' : c;
    }
    static const QRegularExpression dots(QStringLiteral("\\.{2,}"));
    safe.replace(dots, QStringLiteral("-"));
    return safe;
}

namespace {

// The longest start of the text that takes at most `bytes` bytes in a file name, never
// splitting a character.
QString cutToNameBytes(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is measured and taken as one unit, so the cut cannot fall between its
        // halves. The budget is in encoded bytes, not characters: where file names are UTF-8, 10
        // bytes hold three Chinese characters of three bytes each.
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const qsizetype size = QFile::encodeName(text.mid(i, width)).size();
        if (used + size > bytes)
            break;
        used += size;
        i += width;
    }
    return text.left(i);
}

} // namespace

QString strDeptSheetFileName(
    const QString &publName, const QString &yearBatch, const QString &placeName, const QString &placeCode)
{
    QString publ = strFileNamePart(publName);
    QString place = strFileNamePart(placeName);
    // Everything except the two names, with all three underscores, so that its bytes are set aside
    // before the names are given any.
    const QString fixed = u'_' + strFileNamePart(yearBatch) + u'_' + u'_' + strFileNamePart(placeCode)
        + QStringLiteral(".xlsx");
    // the two names share what the rest leaves, the shorter keeping all of its own
    const qsizetype room = std::max<qsizetype>(0, filewrite::kMaxNameBytes - QFile::encodeName(fixed).size());
    const qsizetype publBytes = QFile::encodeName(publ).size();
    const qsizetype placeBytes = QFile::encodeName(place).size();
    if (publBytes + placeBytes > room) {
        const qsizetype half = room / 2;
        // With room 100, names of 90 and 30 bytes get 70 and 30, as the place's 30 is under half.
        // Names of 90 and 80 get 50 each; names of 20 and 100 get 20 and 80.
        const qsizetype forPubl = placeBytes < half ? room - placeBytes : std::min(publBytes, half);
        publ = cutToNameBytes(publ, forPubl);
        // Counts what the cut publisher's name really takes: if 50 bytes were allowed but whole
        // characters fill only 48, the place gets the other two.
        place = cutToNameBytes(place, room - QFile::encodeName(publ).size());
    }
    return publ + u'_' + strFileNamePart(yearBatch) + u'_' + place + u'_' + strFileNamePart(placeCode)
        + QStringLiteral(".xlsx");
}

QString strWriteDeptSheet(const QString &path, const QList<QStringList> &rows)
{
    tableexport::ExportTable table;
    table.captions = LIB_DeptSheetCaptions();
    table.rows = rows;
    return tableexport::writeXlsx(
        path, {}, tableexport::TableRows(table), tableexport::XlsxCellKinds::Text, filewrite::Readers::Owner);
}
