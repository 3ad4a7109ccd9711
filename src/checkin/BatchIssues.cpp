/*
 * Plans a batch of further expected issues and writes it to the order line in one transaction.
 * Dates and cover numbers are worked out first, so a batch that cannot be dated or numbered fails
 * before the transaction starts. Inside it the line's positions are locked, the positions are
 * worked out again from the present highest one, existing issues are moved aside and the new rows
 * inserted. Placement by date skips the move: the new rows go to the end and a renumbering by
 * expected date follows. The load functions at the end supply data for the dialog.
 */
#include "checkin/BatchIssues.h"

#include "checkin/CheckInLog.h"
#include "checkin/ExpectedIssues.h"
#include "checkin/IssueListEdit.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/OperLog.h"

#include <algorithm>

namespace {

const QString kBatchLog = QStringLiteral("50025");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QVariantList keyOf(const ChkLineKey &line)
{
    return { line.PublCode, line.OrdYear, line.AsordNo };
}

// For use after LIB_DB_BeginTrans has succeeded: it ends the transaction and supplies the -1 to
// return.
int failed()
{
    LIB_DB_Rollback();
    return -1;
}

// Room for the batch: every existing issue from position k on moves as the placement asks.
int shiftPeriNo(const ChkLineKey &line, const ChkBatchInput &in)
{
    const QString where = QStringLiteral(" WHERE publ_code=? AND peri_ord_year=? AND asord_no=? AND ");
    const int c = in.Count, k = in.Position, gap = in.Placement;
    // A block needs one statement, since each issue from k on moves by the same count.
    if (gap == kPlaceBlock)
        return LIB_DB_Execute(QStringLiteral("UPDATE m_peri_chk_vol SET peri_no=peri_no+%1").arg(c) + where
                + QStringLiteral("peri_no>%1").arg(k - 1),
            keyOf(line));
    // last is the final existing position that gets new issues among it. With k=3, gap 2 and two
    // new issues, last is 6: old 3, 4, 5, 6 become 4, 5, 7, 8, leaving 3 and 6 free, and old 7
    // becomes 9.
    const int last = k - 1 + gap * c;
    // The tail beyond last has to move first. Were the interleaved part moved first, an issue
    // shifted past last (5 to 7 in the case above) would be caught by this condition and moved
    // again.
    const int moved = LIB_DB_Execute(QStringLiteral("UPDATE m_peri_chk_vol SET peri_no=peri_no+%1").arg(c)
            + where + QStringLiteral("peri_no>%1").arg(last),
        keyOf(line));
    if (moved != 0)
        return moved;
    // p moves by ceil((p - k + 1) / N), in whole numbers: (p - k + N) / N for p >= k
    return LIB_DB_Execute(
        QStringLiteral("UPDATE m_peri_chk_vol SET peri_no=peri_no+((peri_no-%1+%2)/%2)").arg(k).arg(gap)
            + where + QStringLiteral("peri_no>=%1 AND peri_no<=%2").arg(k).arg(last),
        keyOf(line));
}

} // namespace

QString strBatchRefusal(const ChkBatchInput &in)
{
    // Zero stands for a number not given. The checks run in order and the first that fails decides
    // the message, so the later ones can rely on the earlier ones.
    const ChkNumbering &n = in.Numbering;
    if (in.Count == 0)
        return QStringLiteral("新增期数不能为空。");
    if (n.BegVol == 0 && n.BegIssue == 0 && n.BegTotalIssue == 0)
        return QStringLiteral("起始卷，起始期，起始总期不能全部为空。");
    if (n.BegVol != 0 && n.BegIssue != 0 && n.QtyOfVol == 0)
        return QStringLiteral("每卷期数不能为空。");
    if (n.BegVol != 0 && n.BegIssue != 0 && !n.Continuous && n.BegIssue > n.QtyOfVol)
        return QStringLiteral("起始期不能大于每卷期数。");
    if (n.Continuous && n.VolBegIssue > n.BegIssue)
        return QStringLiteral("首卷首期不能大于起始期。");
    return QString();
}

QList<int> lstBatchPositions(const ChkBatchInput &in, int existing)
{
    // When an interleaved issue would start beyond the last existing one, the rest follow at the
    // end. With 4 existing issues, k=3, gap 2 and three new ones the result is 3, 6, 7, while
    // shiftPeriNo moves old 3 and 4 to 4 and 5.
    QList<int> out;
    const int n = existing, k = in.Position, gap = in.Placement;
    for (int j = 0; j < in.Count; ++j) {
        if (gap == kPlaceByDate)
            out << n + 1 + j;
        else if (gap == kPlaceBlock)
            out << k + j;
        else
            out << (k + j * gap <= n ? k + j * (gap + 1) : n + 1 + j);
    }
    return out;
}

std::optional<QList<ChkExpectedIssue>> lstBatchIssues(const ChkBatchInput &in, int existing)
{
    const QList<int> positions = lstBatchPositions(in, existing);
    const QString year = in.FirstDate.toString(QStringLiteral("yyyy"));
    QList<ChkExpectedIssue> out;
    for (int j = 0; j < in.Count; ++j) {
        const std::optional<QDate> expect = dtmDaysExpectDate(j, in.FirstDate, in.DaysOfItems);
        const std::optional<ChkCoverNumbers> numbers = udtCoverNumbers(in.Numbering, j);
        // One issue without a date or number discards the whole batch, so no partial list is
        // returned.
        if (!expect || !numbers)
            return std::nullopt;
        out.append({ *numbers,
            { expect->toString(kDateFormat), expect->addDays(in.DaysOfAslack).toString(kDateFormat), year },
            positions.at(j) });
    }
    return out;
}

int intBatchPosition(const ChkBatchInput &in, int shown, int highest)
{
    // With 5 issues shown and 7 there now, position 6 meant the end and becomes 8, while position
    // 3 stays 3. If just 2 are left, position 5 is cut to 3.
    return in.Position > shown ? highest + 1 : std::clamp(in.Position, 1, highest + 1);
}

int intResortPeriNo(const ChkLineKey &line)
{
    // peri_no breaks ties: new issues were appended with higher numbers, so they come after
    // existing ones of the same date.
    return intRenumberPeriNoBy(line, QStringLiteral("expect_date NULLS LAST, peri_no"));
}

int intSaveBatch(const ChkLineKey &line, const ChkBatchLog &log, const ChkBatchInput &in, int existing)
{
    if (in.Count < 1) {
        LIB_SetRunError(5, QStringLiteral("新增期数必须大于零。"));
        return -1;
    }
    // The positions set here from existing are provisional and are replaced once the line is
    // locked; the dates and numbers do not depend on them.
    std::optional<QList<ChkExpectedIssue>> issues = lstBatchIssues(in, existing);
    if (!issues) {
        LIB_SetRunError(6, QStringLiteral("新增卷期的预到日期或卷期号超出范围。"));
        return -1;
    }
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    if (LIB_DB_Execute(
            QStringLiteral("UPDATE m_peri_ord_detl SET days_of_items=?, qty_of_vol=?, days_of_aslack=? "
                           "WHERE publ_code=? AND peri_ord_year=? AND asord_no=?"),
            QVariantList { in.DaysOfItems, in.Numbering.QtyOfVol, in.DaysOfAslack } + keyOf(line))
        != 0)
        return failed();
    // placed among the issues the line has now, not those the dialog was opened on; the
    // order item's row above is locked first, as the check-in parameters' save locks it
    // before the settings rows, so the two never wait for each other
    int highest = 0;
    // highest is filled under the lock, so it must be read before the positions are computed from
    // it.
    if (intLockLinePositions(line, highest) != 0)
        return failed();
    ChkBatchInput placed = in;
    placed.Position = intBatchPosition(in, existing, highest);
    const QList<int> positions = lstBatchPositions(placed, highest);
    for (int j = 0; j < in.Count; ++j)
        (*issues)[j].PeriNo = positions.at(j);
    // Room is made before the insert, otherwise the new rows would match the shift's conditions
    // and move too. By date nothing is shifted, because the new positions start at highest + 1.
    if (in.Placement != kPlaceByDate && shiftPeriNo(line, placed) != 0)
        return failed();
    if (intInsertExpectedIssues(line, in.CarrierCode, in.Attachment.trimmed(), *issues, in.PeriType) != 0)
        return failed();
    // the log shows the numbers in decimal digits, also where Roman numerals are stored
    ChkNumbering decimal = in.Numbering;
    decimal.Roman = false;
    const QString data1 = strChkLogLine(line), data2 = strChkLogSubscriber(line, log.Location);
    for (int j = 0; j < in.Count; ++j) {
        const ChkCoverNumbers shown = udtCoverNumbers(decimal, j).value_or(ChkCoverNumbers());
        (void)LIB_WriteOperLog(kBatchLog, log.MarcRecNo, QString(), QString(), data1, data2,
            strChkLogIssue(shown.Vol, shown.Issue));
    }
    // Runs after the insert so that old and new issues are sorted together, and before the commit
    // so that a failure undoes the inserted rows as well.
    if (in.Placement == kPlaceByDate && intResortPeriNo(line) != 0)
        return failed();
    if (LIB_DB_Commit() != 0)
        return failed();
    return 0;
}

int intLoadBatchAttachments(DbResult &rows)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT DISTINCT attachment FROM m_peri_ord_detl ORDER BY attachment"), rows);
}

int intLoadBatchIssues(const ChkLineKey &line, DbResult &rows)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT peri_no, cover_vol, cover_issue FROM m_peri_chk_vol WHERE publ_code=? "
                       "AND peri_ord_year=? AND asord_no=? ORDER BY peri_no"),
        keyOf(line), rows);
}

int intLoadBatchOrderItem(const ChkLineKey &line, DbResult &rows)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT days_of_items, qty_of_vol, days_of_aslack, carrier_code, attachment, "
                       "code1 FROM m_peri_ord_detl WHERE publ_code=? AND peri_ord_year=? AND "
                       "asord_no=?"),
        keyOf(line), rows);
}
