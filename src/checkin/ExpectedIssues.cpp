/*
 * Writes runs of expected issues into m_peri_chk_vol and recomputes the claim dates of rows
 * already there. Both inserts take one path: the single-line form wraps its arguments as a list of
 * one line, and the run form draws the issue numbers, sorts an index of the lines by key and
 * passes a row-making callback to the streamed insert. The callback keeps its place (line, issue,
 * current list) in variables outside itself, so blocks must be asked for one after another and in
 * order. The refresh reads the line's issues first and then updates them row by row.
 */
#include "checkin/ExpectedIssues.h"

#include "checkin/IssueNumbers.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbPipeline.h"

#include <algorithm>
#include <vector>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kClaimsOn = QStringLiteral("0");

} // namespace

int intInsertExpectedIssues(const ChkLineKey &line, const QString &carrierCode, const QString &attachment,
    const QList<ChkExpectedIssue> &issues, const QString &periType)
{
    // The initialiser stops before Count and Make, so Make stays empty and the run takes its rows
    // from Issues.
    return intInsertExpectedIssueRuns({ ChkLineIssues { line, carrierCode, attachment, issues, periType } });
}

int intInsertExpectedIssueRuns(const QList<ChkLineIssues> &lines)
{
    // The size of a line is needed for the number draw before its issues are made, so a line with
    // Make is measured by its promised Count.
    const auto sizeOf = [](const ChkLineIssues &l) { return l.Make ? l.Count : l.Issues.size(); };
    qsizetype total = 0;
    for (const ChkLineIssues &l : lines)
        total += sizeOf(l);
    if (total == 0)
        return 0;
    qint64 first = 0;
    if (!blnDrawIssueNumbers(int(total), first))
        return -1;
    // The numbers go to the lines in their order; the rows go in by the line's key and the
    // issue's position, the order of the index of a line's issues, so that each entry goes
    // in beside the one before instead of anywhere in the index.
    std::vector<qint64> firstOfLine(size_t(lines.size()));
    std::vector<qsizetype> order(size_t(lines.size()));
    qint64 number = first;
    // Numbers are fixed here in the caller's order, before any sorting: with first 501 and lines
    // of 3 and 2 issues, the lines start at 501 and 504.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        firstOfLine[size_t(i)] = number;
        number += sizeOf(lines.at(i));
        order[size_t(i)] = i;
    }
    // Only the index is sorted, so firstOfLine still matches lines. Being stable, the sort keeps
    // lines with equal keys in the caller's order.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const ChkLineKey &x = lines.at(a).Line, &y = lines.at(b).Line;
        if (const int c = x.PublCode.compare(y.PublCode); c != 0)
            return c < 0;
        if (const int c = x.OrdYear.compare(y.OrdYear); c != 0)
            return c < 0;
        return x.AsordNo.compare(y.AsordNo) < 0;
    });
    // The values put together in rowTexts follow this column order one for one; a change here
    // needs the same change there.
    static const QList<LIB_DB_ListColumn> columns { { "peri_id", "VARCHAR" }, { "publ_code", "VARCHAR" },
        { "peri_ord_year", "VARCHAR" }, { "asord_no", "VARCHAR" }, { "cover_vol", "VARCHAR" },
        { "cover_issue", "VARCHAR" }, { "cover_issue_total", "VARCHAR" }, { "carrier_code", "VARCHAR" },
        { "expect_date", "VARCHAR" }, { "aslack_date", "VARCHAR" }, { "publ_year", "VARCHAR" },
        { "attachment", "VARCHAR" }, { "peri_no", "INTEGER" }, { "finish_flag", "VARCHAR" },
        { "peri_type", "VARCHAR" } };
    // Where the next block begins: the line in row order and its issue.
    size_t at = 0;
    qsizetype issue = 0;
    std::vector<QString> made; // the block's numbers and positions, as texts
    // The issues of the line at `at`, and those of the lines the block has made so far: the
    // block's texts point into them until the next block is asked for.
    QList<ChkExpectedIssue> current;
    bool haveCurrent = false;
    std::vector<QList<ChkExpectedIssue>> blockIssues;
    const auto makeCurrent = [&](const ChkLineIssues &l) {
        if (!l.Make) {
            current = l.Issues;
            return true;
        }
        std::optional<QList<ChkExpectedIssue>> issues = l.Make();
        if (!issues)
            return false;
        // The numbers and the row total were both worked out from Count: a shorter list would be
        // read past its end, and a longer one would lose its last issues.
        if (issues->size() != l.Count) {
            LIB_SetRunError(13,
                QStringLiteral("line %1 gave %2 issues instead of %3")
                    .arg(l.Line.AsordNo)
                    .arg(issues->size())
                    .arg(l.Count));
            return false;
        }
        current = std::move(*issues);
        blockIssues.push_back(current);
        return true;
    };
    const auto rowTexts = [&](qsizetype, qsizetype count, std::vector<QStringView> &texts) {
        made.clear();
        made.reserve(size_t(2 * count));
        // `current` still holds the line the last block ended in, but it is overwritten once this
        // block reaches another line. The copy kept in blockIssues then keeps alive the texts
        // already handed out.
        blockIssues.clear();
        if (haveCurrent) // the line the last block ended in
            blockIssues.push_back(current);
        for (qsizetype r = 0; r < count; ++r) {
            // A loop rather than a single step, because lines without issues may stand in between.
            // It stays within the list as long as no more than total rows are asked for.
            while (issue >= sizeOf(lines.at(order[at]))) {
                ++at;
                issue = 0;
                haveCurrent = false;
            }
            const ChkLineIssues &l = lines.at(order[at]);
            if (!haveCurrent && !(haveCurrent = makeCurrent(l)))
                return false;
            const ChkExpectedIssue &e = current.at(issue);
            // The number depends on the line's first number and the position, not on the writing
            // order: a line starting at 504 gives 505 to its second issue.
            made.push_back(strPeriId(firstOfLine[size_t(order[at])] + issue));
            const QStringView periId = made.back();
            made.push_back(QString::number(e.PeriNo));
            const QStringView periNo = made.back();
            texts.insert(texts.end(),
                { periId, l.Line.PublCode, l.Line.OrdYear, l.Line.AsordNo, e.Numbers.Vol, e.Numbers.Issue,
                    e.Numbers.Total, l.CarrierCode, e.Dates.Expect, e.Dates.Claim, e.Dates.Year, l.Attachment,
                    periNo, kClaimsOn, l.PeriType });
            ++issue;
        }
        return true;
    };
    return LIB_DB_InsertStreamedRows(QStringLiteral("m_peri_chk_vol"), columns, total, rowTexts);
}

int intRefreshExpectedIssues(const ChkLineKey &line, const QString &attachment, int claimDays)
{
    DbResult rows;
    const int read
        = LIB_DB_Select(QStringLiteral("SELECT peri_id, expect_date FROM m_peri_chk_vol WHERE publ_code=? "
                                       "AND peri_ord_year=? AND asord_no=? ORDER BY peri_no"),
            { line.PublCode, line.OrdYear, line.AsordNo }, rows);
    if (read != 0)
        return read;
    static const QString update
        = QStringLiteral("UPDATE m_peri_chk_vol SET attachment=?, aslack_date=? WHERE "
                         "publ_code=? AND peri_ord_year=? AND asord_no=? AND peri_id=?");
    for (int r = 0; r < rows.rowCount; ++r) {
        const QString periId = rows.text(0, r);
        const QDate expect = QDate::fromString(rows.text(1, r).trimmed(), kDateFormat);
        // Rows before this one may already be updated, which is why the caller has to roll back.
        if (!expect.isValid()) {
            LIB_SetRunError(13, QStringLiteral("issue %1 has no usable expected date").arg(periId));
            return -1;
        }
        // The claim date is counted in calendar days across month ends: 2024-02-20 with claimDays
        // 15 becomes 2024-03-06.
        const int status = LIB_DB_Execute(update,
            { attachment, expect.addDays(claimDays).toString(kDateFormat), line.PublCode, line.OrdYear,
                line.AsordNo, periId });
        if (status != 0)
            return status;
    }
    return 0;
}
