/*
 * Reads the check-in data of a year's order lines and computes the figures of two sheets from it.
 * intSelectArrivalIssueRows runs one sorted statement; LIB_ArrivalDetailRows filters its rows and
 * LIB_ArrivalSummaryOf folds them into one line per place, both without going back to the
 * database. The summary depends on the order of that statement, because it groups neighbouring
 * rows. The select functions put their text into the shared g_strSQL and replace the caller's
 * container only after success, so a result of -1 leaves it as it was.
 */
#include "statistics/StatArrivalData.h"

#include "foundation/SearchPatterns.h"
#include "foundation/TextHelpers.h"

#include <cmath>

namespace {

// These three columns together identify an order line. A single arg() call fills all three %1 with
// the same alias; the other side is always p.
const QString kLineJoin = QStringLiteral(
    " p.publ_code=%1.publ_code AND p.peri_ord_year=%1.peri_ord_year AND p.asord_no=%1.asord_no");

QString joinLine(const QString &alias)
{
    return kLineJoin.arg(alias);
}

// The text fits only a statement that names the order table p and the record table m. A year that
// is not four characters long takes the substr form, where "202" equals no batch such as "2024",
// while a LIKE pattern would have matched it.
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

// Goes through double and rounds to the nearest whole number, halves away from zero: 2.6 gives 3.
// A null value gives 0.
qint64 whole(const QVariant &v)
{
    return qint64(std::llround(v.toDouble()));
}

} // namespace

int intSelectArrivalBatches(const QString &publCode, const QString &year, QStringList &batches)
{
    if (publCode.isEmpty()) {
        batches.clear();
        return 0;
    }
    // The pattern is the year and "%", so "2024" finds the batch "2024" as well as "2024A".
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

int intSelectArrivalIssueRows(const StatChoice &choice, QList<ArrivalCopyRow> &rows)
{
    // Each place line with each expected issue of its order line (or once, without an issue,
    // when it has none) and the copies received there, counted by their key; whether the
    // distributor is on the statistics list decides for the detail sheet only.
    g_strSQL
        = QStringLiteral("SELECT p.publ_code, p.peri_ord_year, p.asord_no, o.location, o.dist_loca, "
                         "v.peri_id, m.m_title, m.m_isbn, coalesce(v.cover_vol,'')||%1||"
                         "coalesce(v.cover_issue,'')||%2, m.marc_rec_no, o.dist_qty, CASE WHEN EXISTS "
                         "(SELECT 1 FROM publish_busi b JOIN publish_sort s ON s.publ_code=b.publ_code "
                         "WHERE s.oper_type='1' AND b.publ_code=p.publ_code) THEN 1 ELSE 0 END, "
                         "p.ord_flag, p.peri_total_price, p.peri_price, o.label, (SELECT count(*) FROM "
                         "m_peri_item i WHERE i.peri_id=v.peri_id AND i.location=o.location AND "
                         "i.dis_location=o.dist_loca) FROM m_peri_ord_detl p JOIN m_peri_ord_dist_lst o ON")
              .arg(LIB_SqlStr(QStringLiteral("卷")), LIB_SqlStr(QStringLiteral("期")))
        + joinLine(QStringLiteral("o"))
        + QStringLiteral(" JOIN marc m ON m.marc_rec_no=p.marc_rec_no LEFT JOIN m_peri_chk_vol v ON")
        + joinLine(QStringLiteral("v")) + QStringLiteral(" WHERE 1=1") + yearDocLang(choice)
        + LIB_StatPublCondition(QStringLiteral("p.publ_code"), choice.publCode)
        + QStringLiteral(" ORDER BY 1, 2, 3, 4, 5, 6");
    DbResult r;
    if (LIB_DB_SelectEx(g_strSQL, r) != 0)
        return -1;
    QList<ArrivalCopyRow> out;
    out.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i) {
        // The numbers are positions in the select list, counted from 0: dist_qty is 10, the EXISTS
        // flag 11, the copy count 16. A column added in the middle of the statement shifts all
        // that follow it.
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
        row.ordFlag = r.text(12, i);
        row.yearPrice = LIB_ToCents(r.value(13, i));
        row.price = LIB_ToCents(r.value(14, i));
        row.label = r.text(15, i);
        row.arrived = whole(r.value(16, i));
        out.append(row);
    }
    rows = out;
    return 0;
}

QList<ArrivalCopyRow> LIB_ArrivalDetailRows(const StatChoice &choice, const QList<ArrivalCopyRow> &rows)
{
    // every distributor means those of the statistics list, each order item once
    const bool anyDistributor = choice.publCode.isEmpty();
    QList<ArrivalCopyRow> out;
    out.reserve(rows.size());
    for (const ArrivalCopyRow &c : rows)
        if (c.arrived > 0 && (c.listed || !anyDistributor))
            out.append(c);
    return out;
}

QList<QPair<int, int>> LIB_ArrivalMergeRuns(const QList<QStringList> &keyCells)
{
    QList<QPair<int, int>> runs;
    int first = 0;
    // The loop goes one step past the last row so that the final run is closed too; the size test
    // comes first and keeps keyCells[r] within bounds. For the keys A A B C C, r=2 closes rows 1
    // to 2, r=3 drops the single B, and r=5 closes rows 4 to 5.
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
    // A record's first line creates its entry, later ones are appended, so the lines stand in the
    // order of v.
    for (int i = 0; i < r.rowCount; ++i)
        out[r.text(0, i)] += r.text(1, i) + QStringLiteral("\r\n");
    linesByRecord = out;
    return 0;
}

qint64 ArrivalSummary::receivedTotal() const
{
    // Cents are divided only after summing, so line values are not rounded one by one: 1250 cents
    // are 12.5 and give 12, 1350 cents are 13.5 and give 14.
    return LIB_RoundHalfEven(double(receivedCents) / 100.0);
}

qint64 ArrivalSummary::outstandingTotal() const
{
    return LIB_RoundHalfEven(double(outstandingCents) / 100.0);
}

// The rows must come in the order of the select. If the rows of one place line were split up, each
// piece would become a summary line of its own.
ArrivalSummary LIB_ArrivalSummaryOf(const QList<ArrivalCopyRow> &rows, const QString &batch)
{
    const auto samePlaceLine = [](const ArrivalCopyRow &a, const ArrivalCopyRow &b) {
        return a.publCode == b.publCode && a.ordYear == b.ordYear && a.asordNo == b.asordNo
            && a.location == b.location && a.place == b.place;
    };
    ArrivalSummary out;
    for (int first = 0, end = 0; first < int(rows.size()); first = end) {
        // the rows of one place line follow each other
        end = first + 1;
        while (end < int(rows.size()) && samePlaceLine(rows.at(end), rows.at(first)))
            ++end;
        const ArrivalCopyRow &f = rows.at(first);
        if (!batch.isEmpty() && f.ordYear != batch)
            continue;
        ArrivalSummaryLine l;
        l.publCode = f.publCode;
        l.ordYear = f.ordYear;
        l.asordNo = f.asordNo;
        l.title = f.title;
        l.issn = f.issn;
        l.location = f.location;
        l.place = f.place;
        l.ordered = f.ordered;
        l.yearPrice = f.yearPrice;
        l.price = f.price;
        l.label = f.label;
        l.marcRecNo = f.marcRecNo;
        // The flag sets a first state, which the copies may replace below. With any other flag the
        // text stays empty until an issue gives one.
        if (f.ordFlag == u"0") {
            l.state = kArrStateTexts[0];
            ++out.states[0];
        } else if (f.ordFlag == u"1") {
            l.state = kArrStateTexts[1];
            ++out.states[1];
        }
        qint64 received = 0;
        for (int r = first; r < end; ++r) {
            const ArrivalCopyRow &c = rows.at(r);
            if (c.periId.isEmpty())
                continue; // the line has no expected issue
            ++l.issues;
            if (c.arrived == 0)
                continue;
            // An issue is complete when its copies equal the ordered number; another count above
            // zero makes it partial.
            if (c.arrived == l.ordered)
                ++l.complete;
            else
                ++l.partial;
            received += c.arrived;
        }
        if (l.issues > 0) {
            l.hasIssues = true;
            l.missing = l.issues - l.complete - l.partial;
            // Index 2 means that no copy has come, 4 that each issue is complete, 3 anything
            // between. The text replaces the flag's, but the flag's count stays, so such a line
            // can count in two entries of states.
            const int state = l.complete == 0 && l.partial == 0 ? 2 : (l.complete == l.issues ? 4 : 3);
            l.state = kArrStateTexts[state];
            ++out.states[state];
            l.receivedValue = l.price * received;
            // Three issues of 2 ordered copies at 1000 cents, with 2, 1 and 0 received, give
            // complete 1, partial 1, missing 1 and index 3. The received value is 3 * 1000 = 3000,
            // the outstanding one (3 * 2 - 3) * 1000 = 3000.
            l.outstandingValue = (l.issues * l.ordered - received) * l.price;
            out.receivedCents += l.receivedValue;
            out.outstandingCents += l.outstandingValue;
        }
        out.lines.append(l);
    }
    return out;
}
