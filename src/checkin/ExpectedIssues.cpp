#include "checkin/ExpectedIssues.h"

#include "checkin/IssueNumbers.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbManyRows.h"

#include <algorithm>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kClaimsOn = QStringLiteral("0");

} // namespace

int intInsertExpectedIssues(const ChkLineKey &line, const QString &carrierCode, const QString &attachment,
    const QList<ChkExpectedIssue> &issues, const QString &periType)
{
    return intInsertExpectedIssueRuns({ ChkLineIssues { line, carrierCode, attachment, issues, periType } });
}

int intInsertExpectedIssueRuns(const QList<ChkLineIssues> &lines)
{
    qsizetype total = 0;
    for (const ChkLineIssues &l : lines)
        total += l.Issues.size();
    if (total == 0)
        return 0;
    qint64 first = 0;
    if (!blnDrawIssueNumbers(int(total), first))
        return -1;
    // A run goes in by large blocks of rows, one statement a block, so that a year of a whole
    // library costs about a hundred statements instead of one every 64 issues.
    static const QStringList columns { QStringLiteral("peri_id"), QStringLiteral("publ_code"),
        QStringLiteral("peri_ord_year"), QStringLiteral("asord_no"), QStringLiteral("cover_vol"),
        QStringLiteral("cover_issue"), QStringLiteral("cover_issue_total"), QStringLiteral("carrier_code"),
        QStringLiteral("expect_date"), QStringLiteral("aslack_date"), QStringLiteral("publ_year"),
        QStringLiteral("attachment"), QStringLiteral("peri_no"), QStringLiteral("finish_flag"),
        QStringLiteral("peri_type") };
    QList<QVariantList> rows;
    rows.reserve(total);
    qint64 number = first;
    for (const ChkLineIssues &l : lines)
        for (const ChkExpectedIssue &e : l.Issues)
            rows.append({ strPeriId(number++), l.Line.PublCode, l.Line.OrdYear, l.Line.AsordNo, e.Numbers.Vol,
                e.Numbers.Issue, e.Numbers.Total, l.CarrierCode, e.Dates.Expect, e.Dates.Claim, e.Dates.Year,
                l.Attachment, e.PeriNo, kClaimsOn, l.PeriType });
    return LIB_DB_InsertManyRows(QStringLiteral("m_peri_chk_vol"), columns, rows);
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
        if (!expect.isValid()) {
            LIB_SetRunError(13, QStringLiteral("issue %1 has no usable expected date").arg(periId));
            return -1;
        }
        const int status = LIB_DB_Execute(update,
            { attachment, expect.addDays(claimDays).toString(kDateFormat), line.PublCode, line.OrdYear,
                line.AsordNo, periId });
        if (status != 0)
            return status;
    }
    return 0;
}
