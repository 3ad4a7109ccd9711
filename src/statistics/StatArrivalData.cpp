#include "statistics/StatArrivalData.h"

#include "foundation/SearchPatterns.h"
#include "foundation/TextHelpers.h"
#include "platform/Database.h"

#include <cmath>

namespace {

const QString kLineJoin = QStringLiteral(
    " p.publ_code=%1.publ_code AND p.peri_ord_year=%1.peri_ord_year AND p.asord_no=%1.asord_no");

QString joinLine(const QString &alias)
{
    return kLineJoin.arg(alias);
}

QString yearDocLang(const StatChoice &c)
{
    // a year of four digits as the batches' first characters, in the form each engine finds
    // or estimates (PostgreSQL has no statistics for a function of the column)
    const QString column = QStringLiteral("p.peri_ord_year");
    const QString year = c.year.size() == 4 ? LIB_YearBatchCondition(column, c.year)
                                            : LIB_StatYearCondition(column, c.year, StatYearMatch::FirstFour);
    return year + LIB_StatDocTypeCondition(QStringLiteral("m"), c.docTypeEntry, c.docTypeCodes)
        + LIB_StatLangCondition(QStringLiteral("m"), c.langEntry, c.langCodes);
}

// The received copies of the issues of the lines the conditions choose, counted per issue and
// place line: the line's key, subscriber, place and issue, then the further columns (if any)
// and the count; the issues and places without a copy are left out, sorted by those six. The copies
// are counted by their key for each issue of a place line, rather than every copy joined to
// the lines and the whole set grouped.
QString copiesPerIssueAndPlace(const QString &columns, const QString &conditions)
{
    // PostgreSQL would count again for the condition on the count; SQLite plans the lines
    // first only when the query is taken into the outer one
    const bool postgres = g_objOraDB && g_objOraDB->engine() == platform::Engine::PostgreSQL;
    return (postgres ? QStringLiteral("WITH x AS MATERIALIZED (") : QStringLiteral("WITH x AS ("))
        + QStringLiteral(
            "SELECT p.publ_code, p.peri_ord_year, p.asord_no, o.location, o.dist_loca, v.peri_id, ")
        + (columns.isEmpty() ? QString() : columns + QStringLiteral(", "))
        + QStringLiteral("(SELECT count(*) FROM m_peri_item i WHERE i.peri_id=v.peri_id AND "
                         "i.location=o.location AND i.dis_location=o.dist_loca) AS copies "
                         "FROM m_peri_ord_detl p JOIN m_peri_ord_dist_lst o ON")
        + joinLine(QStringLiteral("o")) + QStringLiteral(" JOIN m_peri_chk_vol v ON")
        + joinLine(QStringLiteral("v"))
        + QStringLiteral(" JOIN marc m ON m.marc_rec_no=p.marc_rec_no WHERE 1=1") + conditions
        + QStringLiteral(") SELECT * FROM x WHERE copies>0 ORDER BY 1, 2, 3, 4, 5, 6");
}

qint64 whole(const QVariant &v)
{
    return qint64(std::llround(v.toDouble()));
}

QString lineKey(const QString &publ, const QString &year, const QString &asord)
{
    return publ + QChar(0x1f) + year + QChar(0x1f) + asord;
}

} // namespace

int intSelectArrivalBatches(const QString &publCode, const QString &year, QStringList &batches)
{
    if (publCode.isEmpty()) {
        batches.clear();
        return 0;
    }
    g_strSQL = QStringLiteral("SELECT peri_ord_year FROM m_peri_ord_lst WHERE publ_code=")
        + LIB_SqlStr(publCode) + QStringLiteral(" AND peri_ord_year LIKE ") + LIB_SqlStr(year + u'%');
    DbResult rows;
    if (LIB_DB_Select(g_strSQL, rows) != 0)
        return -1;
    QStringList out;
    for (int r = 0; r < rows.rowCount; ++r)
        out << rows.text(0, r);
    batches = out;
    return 0;
}

int intSelectArrivalCopyCounts(const StatChoice &choice, QList<ArrivalCopyRow> &rows)
{
    // whether the distributor is on the statistics list decides for the detail sheet only
    g_strSQL = copiesPerIssueAndPlace(
        QStringLiteral(
            "m.m_title, m.m_isbn, coalesce(v.cover_vol,'')||%1||coalesce(v.cover_issue,'')||%2 AS "
            "issue, m.marc_rec_no, o.dist_qty, CASE WHEN EXISTS (SELECT 1 FROM publish_busi b JOIN "
            "publish_sort s ON s.publ_code=b.publ_code WHERE s.oper_type='1' AND "
            "b.publ_code=p.publ_code) THEN 1 ELSE 0 END AS listed")
            .arg(LIB_SqlStr(QStringLiteral("卷")), LIB_SqlStr(QStringLiteral("期"))),
        yearDocLang(choice) + LIB_StatPublCondition(QStringLiteral("p.publ_code"), choice.publCode));
    DbResult r;
    if (LIB_DB_SelectEx(g_strSQL, r) != 0)
        return -1;
    QList<ArrivalCopyRow> out;
    out.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i) {
        ArrivalCopyRow row;
        row.publCode = r.text(0, i);
        row.ordYear = r.text(1, i);
        row.asordNo = r.text(2, i);
        row.location = r.text(3, i);
        row.place = r.text(4, i);
        row.periId = r.text(5, i);
        row.title = r.text(6, i);
        row.issn = r.text(7, i);
        row.issue = r.text(8, i);
        row.marcRecNo = r.text(9, i);
        row.ordered = whole(r.value(10, i));
        row.listed = whole(r.value(11, i)) == 1;
        row.arrived = whole(r.value(12, i));
        out.append(row);
    }
    rows = out;
    return 0;
}

QList<ArrivalCopyRow> LIB_ArrivalDetailRows(const StatChoice &choice, const QList<ArrivalCopyRow> &copies)
{
    // every distributor means those of the statistics list, each order item once
    if (!choice.publCode.isEmpty())
        return copies;
    QList<ArrivalCopyRow> out;
    out.reserve(copies.size());
    for (const ArrivalCopyRow &c : copies)
        if (c.listed)
            out.append(c);
    return out;
}

int intSelectArrivalCopies(const StatChoice &choice, QList<ArrivalCopyRow> &rows)
{
    QList<ArrivalCopyRow> all;
    if (intSelectArrivalCopyCounts(choice, all) != 0)
        return -1;
    rows = LIB_ArrivalDetailRows(choice, all);
    return 0;
}

QList<QPair<int, int>> LIB_ArrivalMergeRuns(const QList<QStringList> &keyCells)
{
    QList<QPair<int, int>> runs;
    int first = 0;
    for (int r = 1; r <= int(keyCells.size()); ++r) {
        if (r < int(keyCells.size()) && keyCells[r] == keyCells[first])
            continue;
        if (r - 1 > first)
            runs.append({ first + 1, r });
        first = r;
    }
    return runs;
}

int intSelectArrivalBindInfo(const QString &year, QHash<QString, QString> &linesByRecord)
{
    g_strSQL
        = QStringLiteral("SELECT DISTINCT marc_rec_no, coalesce(year,'')||' '||coalesce(vol_peri,'') AS v "
                         "FROM indi_acct WHERE year LIKE ")
        + LIB_SqlStr(year + u'%') + QStringLiteral(" ORDER BY marc_rec_no, v");
    DbResult r;
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    QHash<QString, QString> out;
    for (int i = 0; i < r.rowCount; ++i)
        out[r.text(0, i)] += r.text(1, i) + QStringLiteral("\r\n");
    linesByRecord = out;
    return 0;
}

qint64 ArrivalSummary::receivedTotal() const
{
    return LIB_RoundHalfEven(double(receivedCents) / 100.0);
}

qint64 ArrivalSummary::outstandingTotal() const
{
    return LIB_RoundHalfEven(double(outstandingCents) / 100.0);
}

int intComputeArrivalSummary(const StatChoice &choice, const QString &batch, ArrivalSummary &summary)
{
    QList<ArrivalCopyRow> copies;
    if (intSelectArrivalCopyCounts(choice, copies) != 0)
        return -1;
    return intComputeArrivalSummary(choice, batch, copies, summary);
}

int intComputeArrivalSummary(const StatChoice &choice, const QString &batch,
    const QList<ArrivalCopyRow> &copies, ArrivalSummary &summary)
{
    const QString where = yearDocLang(choice)
        + LIB_StatPublCondition(QStringLiteral("p.publ_code"), choice.publCode)
        + (batch.isEmpty() ? QString() : QStringLiteral(" AND p.peri_ord_year=") + LIB_SqlStr(batch));
    // each place line with the number of its order line's expected issues
    g_strSQL
        = QStringLiteral("SELECT p.publ_code, p.peri_ord_year, p.asord_no, m.m_title, m.m_isbn, o.location, "
                         "o.dist_loca, p.ord_flag, o.dist_qty, p.peri_total_price, p.peri_price, o.label, "
                         "m.marc_rec_no, (SELECT count(*) FROM m_peri_chk_vol v WHERE")
        + joinLine(QStringLiteral("v"))
        + QStringLiteral(") FROM m_peri_ord_detl p JOIN m_peri_ord_dist_lst o ON")
        + joinLine(QStringLiteral("o"))
        + QStringLiteral(" JOIN marc m ON m.marc_rec_no=p.marc_rec_no WHERE 1=1") + where
        + QStringLiteral(" ORDER BY p.publ_code, p.peri_ord_year, p.asord_no, o.location, o.dist_loca");
    DbResult lines;
    if (LIB_DB_SelectEx(g_strSQL, lines) != 0)
        return -1;

    // the copy counts of each line and place, one block of rows each (the rows are sorted);
    // a line of another batch than the one chosen is never looked up
    const auto placeKey = [](const ArrivalCopyRow &c) {
        return lineKey(c.publCode, c.ordYear, c.asordNo) + QChar(0x1f) + c.location + QChar(0x1f) + c.place;
    };
    QHash<QString, QPair<int, int>> copyBlocks;
    for (int r = 0; r < int(copies.size());) {
        const QString k = placeKey(copies.at(r));
        int end = r + 1;
        while (end < int(copies.size()) && placeKey(copies.at(end)) == k)
            ++end;
        copyBlocks.insert(k, { r, end });
        r = end;
    }

    ArrivalSummary out;
    out.lines.reserve(lines.rowCount);
    for (int r = 0; r < lines.rowCount; ++r) {
        ArrivalSummaryLine l;
        l.publCode = lines.text(0, r);
        l.ordYear = lines.text(1, r);
        l.asordNo = lines.text(2, r);
        l.title = lines.text(3, r);
        l.issn = lines.text(4, r);
        l.location = lines.text(5, r);
        l.place = lines.text(6, r);
        const QString flag = lines.text(7, r);
        l.ordered = whole(lines.value(8, r));
        l.yearPrice = LIB_ToCents(lines.value(9, r));
        l.price = LIB_ToCents(lines.value(10, r));
        l.label = lines.text(11, r);
        l.marcRecNo = lines.text(12, r);
        if (flag == u"0") {
            l.state = kArrStateTexts[0];
            ++out.states[0];
        } else if (flag == u"1") {
            l.state = kArrStateTexts[1];
            ++out.states[1];
        }
        const qint64 issues = whole(lines.value(13, r));
        if (issues > 0) {
            const QString key = lineKey(l.publCode, l.ordYear, l.asordNo);
            l.hasIssues = true;
            l.issues = issues;
            qint64 received = 0;
            const auto block = copyBlocks.constFind(key + QChar(0x1f) + l.location + QChar(0x1f) + l.place);
            if (block != copyBlocks.cend())
                for (int c = block->first; c < block->second; ++c) {
                    const qint64 count = copies.at(c).arrived;
                    if (count == l.ordered)
                        ++l.complete;
                    else
                        ++l.partial;
                    received += count;
                }
            l.missing = l.issues - l.complete - l.partial;
            const int state = l.complete == 0 && l.partial == 0 ? 2 : (l.complete == l.issues ? 4 : 3);
            l.state = kArrStateTexts[state];
            ++out.states[state];
            l.receivedValue = l.price * received;
            l.outstandingValue = (l.issues * l.ordered - received) * l.price;
            out.receivedCents += l.receivedValue;
            out.outstandingCents += l.outstandingValue;
        }
        out.lines.append(l);
    }
    summary = out;
    return 0;
}
