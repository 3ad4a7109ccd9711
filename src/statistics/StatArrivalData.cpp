#include "statistics/StatArrivalData.h"

#include "foundation/TextHelpers.h"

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
    return LIB_StatYearCondition(QStringLiteral("p.peri_ord_year"), c.year, StatYearMatch::FirstFour)
        + LIB_StatDocTypeCondition(QStringLiteral("m"), c.docTypeEntry, c.docTypeCodes)
        + LIB_StatLangCondition(QStringLiteral("m"), c.langEntry, c.langCodes);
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

int intSelectArrivalCopies(const StatChoice &choice, QList<ArrivalCopyRow> &rows)
{
    // every distributor means those of the statistics list, each order item once
    const QString publ = choice.publCode.isEmpty()
        ? QStringLiteral(" AND EXISTS (SELECT 1 FROM publish_busi b JOIN publish_sort s ON "
                         "s.publ_code=b.publ_code WHERE s.oper_type='1' AND b.publ_code=p.publ_code)")
        : LIB_StatPublCondition(QStringLiteral("p.publ_code"), choice.publCode);
    // the copies of one issue at one place are counted by the server; the sheet gets a row
    // for each such group, in the order a walk over the single copies would give them
    const QString key = QStringLiteral("p.publ_code, p.peri_ord_year, p.asord_no, i.location, "
                                       "i.dis_location, i.peri_id");
    g_strSQL = QStringLiteral("SELECT ") + key
        + QStringLiteral(", min(m.m_title), min(m.m_isbn), min(coalesce(v.cover_vol,'')||%1||"
                         "coalesce(v.cover_issue,'')||%2), min(m.marc_rec_no), min(o.dist_qty), count(*) "
                         "FROM m_peri_ord_detl p JOIN m_peri_chk_vol v ON")
              .arg(LIB_SqlStr(QStringLiteral("卷")), LIB_SqlStr(QStringLiteral("期")))
        + joinLine(QStringLiteral("v"))
        + QStringLiteral(" JOIN m_peri_item i ON i.peri_id=v.peri_id JOIN marc m ON "
                         "m.marc_rec_no=p.marc_rec_no JOIN m_peri_ord_dist_lst o ON")
        + joinLine(QStringLiteral("o"))
        + QStringLiteral(" AND o.location=i.location AND o.dist_loca=i.dis_location WHERE 1=1")
        + yearDocLang(choice) + publ + QStringLiteral(" GROUP BY ") + key + QStringLiteral(" ORDER BY ")
        + key;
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
        row.arrived = whole(r.value(11, i));
        out.append(row);
    }
    rows = out;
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
    const QString where = yearDocLang(choice)
        + LIB_StatPublCondition(QStringLiteral("p.publ_code"), choice.publCode)
        + (batch.isEmpty() ? QString() : QStringLiteral(" AND p.peri_ord_year=") + LIB_SqlStr(batch));
    const QString lineCols = QStringLiteral("p.publ_code, p.peri_ord_year, p.asord_no");
    g_strSQL
        = QStringLiteral("SELECT p.publ_code, p.peri_ord_year, p.asord_no, m.m_title, m.m_isbn, o.location, "
                         "o.dist_loca, p.ord_flag, o.dist_qty, p.peri_total_price, p.peri_price, o.label, "
                         "m.marc_rec_no FROM m_peri_ord_detl p JOIN m_peri_ord_dist_lst o ON")
        + joinLine(QStringLiteral("o"))
        + QStringLiteral(" JOIN marc m ON m.marc_rec_no=p.marc_rec_no WHERE 1=1") + where
        + QStringLiteral(" ORDER BY p.publ_code, p.peri_ord_year, p.asord_no, o.location, o.dist_loca");
    DbResult lines;
    if (LIB_DB_SelectEx(g_strSQL, lines) != 0)
        return -1;
    g_strSQL = QStringLiteral("SELECT ") + lineCols
        + QStringLiteral(", count(*) FROM m_peri_chk_vol v JOIN m_peri_ord_detl p ON")
        + joinLine(QStringLiteral("v"))
        + QStringLiteral(" JOIN marc m ON m.marc_rec_no=p.marc_rec_no WHERE 1=1") + where
        + QStringLiteral(" GROUP BY ") + lineCols + QStringLiteral(" ORDER BY ") + lineCols;
    DbResult issues;
    if (LIB_DB_Select(g_strSQL, issues) != 0)
        return -1;
    const QString copyCols = lineCols + QStringLiteral(", i.location, i.dis_location, i.peri_id");
    g_strSQL = QStringLiteral("SELECT ") + copyCols
        + QStringLiteral(", count(*) FROM m_peri_item i JOIN m_peri_chk_vol v ON v.peri_id=i.peri_id "
                         "JOIN m_peri_ord_detl p ON")
        + joinLine(QStringLiteral("v"))
        + QStringLiteral(" JOIN marc m ON m.marc_rec_no=p.marc_rec_no WHERE 1=1") + where
        + QStringLiteral(" GROUP BY ") + copyCols + QStringLiteral(" ORDER BY ") + copyCols;
    DbResult copies;
    if (LIB_DB_Select(g_strSQL, copies) != 0)
        return -1;

    QHash<QString, qint64> issuesByLine;
    issuesByLine.reserve(issues.rowCount);
    for (int r = 0; r < issues.rowCount; ++r)
        issuesByLine.insert(
            lineKey(issues.text(0, r), issues.text(1, r), issues.text(2, r)), whole(issues.value(3, r)));
    // the copy counts of each line and place, one block of rows each (the result is sorted)
    QHash<QString, QPair<int, int>> copyBlocks;
    for (int r = 0; r < copies.rowCount;) {
        const QString k = lineKey(copies.text(0, r), copies.text(1, r), copies.text(2, r)) + QChar(0x1f)
            + copies.text(3, r) + QChar(0x1f) + copies.text(4, r);
        int end = r + 1;
        while (end < copies.rowCount && copies.text(0, end) == copies.text(0, r)
            && copies.text(1, end) == copies.text(1, r) && copies.text(2, end) == copies.text(2, r)
            && copies.text(3, end) == copies.text(3, r) && copies.text(4, end) == copies.text(4, r))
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
        const QString key = lineKey(l.publCode, l.ordYear, l.asordNo);
        const auto n = issuesByLine.constFind(key);
        if (n != issuesByLine.cend()) {
            l.hasIssues = true;
            l.issues = *n;
            qint64 received = 0;
            const auto block = copyBlocks.constFind(key + QChar(0x1f) + l.location + QChar(0x1f) + l.place);
            if (block != copyBlocks.cend())
                for (int c = block->first; c < block->second; ++c) {
                    const qint64 count = whole(copies.value(6, c));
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
