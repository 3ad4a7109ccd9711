/*
 * Changes the issue rows of one order line, which publ_code, peri_ord_year and asord_no identify
 * together. The commands open a transaction, run the row helpers inside it and commit last; a
 * failing statement on the way rolls the whole change back. Deleting picked issues and merging
 * first count the copies in m_peri_item and renumber afterwards, so that peri_no has no gaps. The
 * helpers neither begin nor commit, so their caller needs an open transaction and has to roll back
 * when they return a status other than 0.
 */
#include "checkin/IssueListEdit.h"

#include "checkin/CheckInLog.h"
#include "foundation/LibDb.h"
#include "foundation/OperLog.h"

namespace {

const QString kDeleteLog = QStringLiteral("50027");
const QString kMergeLog = QStringLiteral("50028");
const QString kDeleteAllLog = QStringLiteral("50029");
// The two values of peri_type a merge accepts; kCombined is also what it writes, so a merged issue
// can be merged again.
const QString kOrdinary = QStringLiteral("0");
const QString kCombined = QStringLiteral("9");
// Used as a subquery inside IN (...); it takes the three values of keyOf, in that order.
const QString kLineIssues = QStringLiteral(
    "SELECT peri_id FROM m_peri_chk_vol WHERE publ_code=? AND peri_ord_year=? AND asord_no=?");

// The order of the values has to match the placeholders publ_code, peri_ord_year, asord_no.
// Statements with further placeholders add their values before or behind these.
QVariantList keyOf(const ChkLineKey &line)
{
    return { line.PublCode, line.OrdYear, line.AsordNo };
}

// The way out once LIB_DB_BeginTrans has succeeded. A failed begin returns -1 directly, as there
// is nothing to roll back.
int failed()
{
    LIB_DB_Rollback();
    return -1;
}

// Copy rows of the issue, every location and state; -1 when the query failed.
int copiesOf(const QString &periId)
{
    DbResult rows;
    if (LIB_DB_Select(QStringLiteral("SELECT count(*) FROM m_peri_item WHERE peri_id=?"), { periId }, rows)
        != 0)
        return -1;
    // DbResult takes the column first and the row second; a count gives one row even when nothing
    // matches.
    return rows.value(0, 0).toInt();
}

// Equal ends are written once, so a merge within volume 45 keeps "45" and not "45-45".
QString joined(const QString &first, const QString &last)
{
    return first == last ? first : first + QLatin1Char('-') + last;
}

} // namespace

int intLockLinePositions(const ChkLineKey &line, int &highest)
{
    highest = 0;
    DbResult rows;
    int status = LIB_DB_Select(QStringLiteral("SELECT location FROM m_peri_chk_cfg WHERE publ_code=? AND "
                                              "peri_ord_year=? AND asord_no=? ORDER BY location FOR UPDATE"),
        keyOf(line), rows);
    if (status != 0)
        return status;
    // Read after the lock, since a position read earlier could be outdated by a writer that
    // commits while this one waits. Without issues max() is NULL, which coalesce turns into 0.
    status = LIB_DB_Select(QStringLiteral("SELECT coalesce(max(peri_no), 0) FROM m_peri_chk_vol WHERE "
                                          "publ_code=? AND peri_ord_year=? AND asord_no=?"),
        keyOf(line), rows);
    if (status != 0)
        return status;
    highest = rows.value(0, 0).toInt();
    return 0;
}

int intRenumberPeriNoBy(const ChkLineKey &line, const QString &orderBy)
{
    DbResult rows;
    int status
        = LIB_DB_Select(QStringLiteral("SELECT peri_id, peri_no FROM m_peri_chk_vol WHERE publ_code=? AND "
                                       "peri_ord_year=? AND asord_no=? ORDER BY ")
                + orderBy,
            keyOf(line), rows);
    if (status != 0)
        return status;
    // The SELECT has fixed the order before the first UPDATE, so the new numbers do not disturb
    // the rows still to come. With 1, 2, 4, 5 left after a deletion, the first two are skipped and
    // the others become 3 and 4.
    for (int r = 0; r < rows.rowCount; ++r) {
        if (rows.value(1, r).toInt() == r + 1)
            continue;
        status = LIB_DB_Execute(QStringLiteral("UPDATE m_peri_chk_vol SET peri_no=? WHERE peri_id=?"),
            { r + 1, rows.text(0, r) });
        if (status != 0)
            return status;
    }
    return 0;
}

int intRenumberPeriNo(const ChkLineKey &line)
{
    // peri_id settles the order of rows that share a peri_no, so the result does not vary from run
    // to run.
    return intRenumberPeriNoBy(line, QStringLiteral("peri_no, peri_id"));
}

int intDeleteIssueRows(const QString &periId)
{
    // The rows that refer to the issue go before the issue itself. A table name cannot be bound as
    // a parameter, hence the arg() from this fixed list.
    for (const char *table : { "m_prio_read_noti", "m_aslack_rec", "m_peri_chk_vol" }) {
        const int status = LIB_DB_Execute(
            QStringLiteral("DELETE FROM %1 WHERE peri_id=?").arg(QLatin1String(table)), { periId });
        if (status != 0)
            return status;
    }
    return 0;
}

int intDeleteLineIssues(const ChkLineKey &line)
{
    // Both tables are reached through the subquery on m_peri_chk_vol, so the issues themselves go
    // last: deleted first, they would leave the subquery empty and the notices and claims in
    // place.
    for (const char *table : { "m_prio_read_noti", "m_aslack_rec" }) {
        const int status = LIB_DB_Execute(
            QStringLiteral("DELETE FROM %1 WHERE peri_id IN (%2)").arg(QLatin1String(table), kLineIssues),
            keyOf(line));
        if (status != 0)
            return status;
    }
    return LIB_DB_Execute(
        QStringLiteral("DELETE FROM m_peri_chk_vol WHERE publ_code=? AND peri_ord_year=? AND asord_no=?"),
        keyOf(line));
}

int intDeleteIssues(const ChkIssueLogCtx &ctx, const QList<ChkIssueRef> &issues, int &deleted)
{
    deleted = 0;
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    const QString data1 = strChkLogLine(ctx.Line), data2 = strChkLogSubscriber(ctx.Line, ctx.Location);
    // Counted apart from deleted, which stays 0 unless the commit succeeds; a rollback after three
    // deletions must not report three.
    int gone = 0;
    for (const ChkIssueRef &issue : issues) {
        const int copies = copiesOf(issue.PeriId);
        if (copies < 0)
            return failed();
        // An issue with copies is left as it is and the loop goes on with the next one.
        if (copies > 0)
            continue;
        if (intDeleteIssueRows(issue.PeriId) != 0)
            return failed();
        (void)LIB_WriteOperLog(kDeleteLog, ctx.MarcRecNo, QString(), QString(), data1, data2,
            strChkLogIssue(issue.CoverVol, issue.CoverIssue));
        ++gone;
    }
    // One renumbering after the loop closes the gaps of all the deleted issues together.
    if (intRenumberPeriNo(ctx.Line) != 0 || LIB_DB_Commit() != 0)
        return failed();
    deleted = gone;
    return 0;
}

QString strMergeMessage(ChkMergeStatus status)
{
    switch (status) {
    case ChkMergeStatus::WrongType:
        return QStringLiteral("期刊类型不对，不能合并。");
    case ChkMergeStatus::HasCopies:
        return QStringLiteral("已有签收信息，不能合并。");
    default:
        return QString();
    }
}

// The first issue of the run becomes the combined one and keeps its peri_id and place. The checks
// for the whole run come before the first write, and the rows read by them also supply the new
// numbers.
ChkMergeStatus enmCombineIssues(const ChkIssueLogCtx &ctx, const QStringList &run)
{
    if (run.size() < 2)
        return ChkMergeStatus::TooFew;
    if (LIB_DB_BeginTrans() != 0)
        return ChkMergeStatus::Failed;
    // Refusals roll back like errors do, because the rows locked so far would otherwise stay
    // locked with the transaction open.
    const auto refuse = [](ChkMergeStatus s) {
        LIB_DB_Rollback();
        return s;
    };
    // the range as the database holds it now, each issue locked against a check-in meanwhile
    struct Row
    {
        QString type, vol, issue, beginVol, endVol, beginIssue, endIssue;
    };
    QList<Row> rows;
    for (const QString &periId : run) {
        DbResult r;
        if (LIB_DB_Select(
                QStringLiteral("SELECT peri_type, cover_vol, cover_issue, begin_vol, end_vol, begin_issue, "
                               "end_issue FROM m_peri_chk_vol WHERE peri_id=? FOR UPDATE"),
                { periId }, r)
            != 0)
            return refuse(ChkMergeStatus::Failed);
        // An issue that has disappeared since the list was loaded ends the merge as TooFew, for
        // which the window shows no message.
        if (r.rowCount == 0)
            return refuse(ChkMergeStatus::TooFew);
        const Row row { r.text(0, 0), r.text(1, 0), r.text(2, 0), r.text(3, 0), r.text(4, 0), r.text(5, 0),
            r.text(6, 0) };
        if (row.type != kOrdinary && row.type != kCombined)
            return refuse(ChkMergeStatus::WrongType);
        const int copies = copiesOf(periId);
        if (copies < 0)
            return refuse(ChkMergeStatus::Failed);
        if (copies > 0)
            return refuse(ChkMergeStatus::HasCopies);
        rows << row;
    }
    const Row &first = rows.first(), &last = rows.last();
    // The cover text of a combined issue is already a range, so its stored ends are used instead.
    // Merging "3-4" (begin 3, end 4) with "5" gives first 3 and last 5, hence "3-5" and not
    // "3-4-5".
    const QString firstVol = first.type == kCombined ? first.beginVol : first.vol;
    const QString firstIssue = first.type == kCombined ? first.beginIssue : first.issue;
    const QString lastVol = last.type == kCombined ? last.endVol : last.vol;
    const QString lastIssue = last.type == kCombined ? last.endIssue : last.issue;
    if (LIB_DB_Execute(
            QStringLiteral("UPDATE m_peri_chk_vol SET cover_vol=?, cover_issue=?, begin_vol=?, end_vol=?, "
                           "begin_issue=?, end_issue=?, peri_type=?, code1=? WHERE peri_id=?"),
            { joined(firstVol, lastVol), joined(firstIssue, lastIssue), firstVol, lastVol, firstIssue,
                lastIssue, kCombined, QString::number(run.size()), run.first() })
        != 0)
        return refuse(ChkMergeStatus::Failed);
    // Starts at 1, since index 0 is the issue that now holds the combined numbers.
    for (qsizetype i = 1; i < run.size(); ++i)
        if (intDeleteIssueRows(run.at(i)) != 0)
            return refuse(ChkMergeStatus::Failed);
    // Closes the gap the deleted issues leave. The log text that follows joins the ends: issues 3
    // to 5 of volume 45 are logged as "45;3:45:5". The result of the log call is discarded and
    // does not stop the commit.
    if (intRenumberPeriNo(ctx.Line) != 0)
        return refuse(ChkMergeStatus::Failed);
    (void)LIB_WriteOperLog(kMergeLog, ctx.MarcRecNo, QString(), QString(), strChkLogLine(ctx.Line),
        strChkLogSubscriber(ctx.Line, ctx.Location),
        firstVol + QLatin1Char(';') + firstIssue + QLatin1Char(':') + lastVol + QLatin1Char(':') + lastIssue);
    if (LIB_DB_Commit() != 0)
        return refuse(ChkMergeStatus::Failed);
    return ChkMergeStatus::Merged;
}

int intMoveIssue(const ChkLineKey &line, const QString &moving, const QString &neighbour, int &newPeriNo)
{
    newPeriNo = 0;
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    // Both rows are read and locked by one statement, limited to this line, so a peri_id of
    // another line is not found.
    DbResult rows;
    if (LIB_DB_Select(QStringLiteral("SELECT peri_id, peri_no FROM m_peri_chk_vol WHERE publ_code=? AND "
                                     "peri_ord_year=? AND asord_no=? AND peri_id IN (?, ?) FOR UPDATE"),
            keyOf(line) << moving << neighbour, rows)
        != 0)
        return failed();
    // Not an error: the command returns 0 and newPeriNo stays 0, by which the caller can tell that
    // nothing moved.
    if (rows.rowCount != 2 || moving == neighbour) {
        LIB_DB_Rollback();
        return 0;
    }
    // The query has no ORDER BY, so the moving issue may be in either row.
    const int movingRow = rows.text(0, 0) == moving ? 0 : 1;
    // g is the moving issue's position and f its neighbour's. With g = 4 and f = 3 the moving
    // issue gets 3 and the neighbour 4.
    const int g = rows.value(1, movingRow).toInt(), f = rows.value(1, 1 - movingRow).toInt();
    static const QString set = QStringLiteral("UPDATE m_peri_chk_vol SET peri_no=? WHERE peri_id=?");
    // Between the two updates both issues hold position f, so this works only while peri_no need
    // not be unique within a line.
    if (LIB_DB_Execute(set, { f, moving }) != 0 || LIB_DB_Execute(set, { g, neighbour }) != 0
        || LIB_DB_Commit() != 0)
        return failed();
    newPeriNo = f;
    return 0;
}

int intDeleteAllIssues(const ChkIssueLogCtx &ctx)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    const QVariantList key = keyOf(ctx.Line);
    // The copies are found through m_peri_chk_vol as well, so they have to go before
    // intDeleteLineIssues empties it for this line.
    for (const char *table : { "m_prio_read_noti", "m_aslack_rec", "m_peri_item" })
        if (LIB_DB_Execute(
                QStringLiteral("DELETE FROM %1 WHERE peri_id IN (%2)").arg(QLatin1String(table), kLineIssues),
                key)
            != 0)
            return failed();
    // The || chain stops at the first failing statement, and the rollback then also restores the
    // copies deleted above.
    if (intDeleteLineIssues(ctx.Line) != 0
        || LIB_DB_Execute(QStringLiteral("UPDATE m_peri_chk_cfg SET finish_flag='0' WHERE publ_code=? AND "
                                         "peri_ord_year=? AND asord_no=?"),
               key)
            != 0
        || LIB_DB_Execute(QStringLiteral("UPDATE m_peri_ord_detl SET ord_flag='1' WHERE publ_code=? AND "
                                         "peri_ord_year=? AND asord_no=?"),
               key)
            != 0)
        return failed();
    (void)LIB_WriteOperLog(kDeleteAllLog, ctx.MarcRecNo, QString(), QString(), strChkLogLine(ctx.Line),
        ctx.Line.AsordNo, QString());
    if (LIB_DB_Commit() != 0)
        return failed();
    return 0;
}

ChkSubDeleteStatus enmDeleteSubscriber(const ChkLineKey &line, const QString &location)
{
    if (LIB_DB_BeginTrans() != 0)
        return ChkSubDeleteStatus::Failed;
    const auto fail = [] {
        LIB_DB_Rollback();
        return ChkSubDeleteStatus::Failed;
    };
    const QVariantList key = keyOf(line);
    // The location comes last here, as in ofSubscriber. The count of copies puts it in front,
    // because there its placeholder precedes the subquery.
    const QVariantList subKey = key + QVariantList { location };
    const QString ofSubscriber
        = QStringLiteral(" WHERE publ_code=? AND peri_ord_year=? AND asord_no=? AND location=?");
    DbResult r;
    // The values read are not used; the query is there for its lock and so has to come before the
    // count.
    if (LIB_DB_Select(QStringLiteral("SELECT dist_loca FROM m_peri_ord_dist_lst") + ofSubscriber
                + QStringLiteral(" FOR UPDATE"),
            subKey, r)
        != 0)
        return fail();
    if (LIB_DB_Select(QStringLiteral("SELECT count(*) FROM m_peri_item WHERE location=? AND peri_id IN (%1)")
                          .arg(kLineIssues),
            QVariantList { location } + key, r)
        != 0)
        return fail();
    if (r.value(0, 0).toLongLong() > 0) {
        LIB_DB_Rollback();
        return ChkSubDeleteStatus::HasCopies;
    }
    // The quantity has to be read before the loop below deletes the row that holds it. Without
    // such a row it counts as 0 and the order's quantity stays as it is.
    if (LIB_DB_Select(QStringLiteral("SELECT sub_peri_qty FROM m_sub_ord_lst") + ofSubscriber, subKey, r)
        != 0)
        return fail();
    const qlonglong copies = r.rowCount > 0 ? r.value(0, 0).toLongLong() : 0;
    for (const char *table :
        { "m_peri_ord_dist_lst", "m_peri_sub_fund_out", "m_peri_chk_cfg", "m_sub_ord_lst" })
        if (LIB_DB_Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)) + ofSubscriber, subKey)
            != 0)
            return fail();
    // Runs after the subscriber's own settings row is deleted, so only the others are counted. The
    // NULL test is needed because NULL <> '0' is not true in SQL and such rows would be missed.
    if (LIB_DB_Select(
            QStringLiteral("SELECT count(*) FROM m_peri_chk_cfg WHERE publ_code=? AND peri_ord_year=? AND "
                           "asord_no=? AND (finish_flag IS NULL OR finish_flag<>'0')"),
            key, r)
        != 0)
        return fail();
    const bool lastWithParameters = r.value(0, 0).toLongLong() == 0;
    // If this fails, the deletions made for the subscriber are rolled back as well.
    if (lastWithParameters && intDeleteLineIssues(line) != 0)
        return fail();
    // The quantity is the first placeholder, ahead of the key. An order of 10 copies whose
    // subscriber had 3 is left with 7; the text put in for %1 contains no placeholder, so the list
    // fits both forms.
    if (LIB_DB_Execute(
            QStringLiteral("UPDATE m_peri_ord_detl SET peri_ord_qty=peri_ord_qty-?%1 WHERE publ_code=? AND "
                           "peri_ord_year=? AND asord_no=?")
                .arg(lastWithParameters ? QStringLiteral(", ord_flag='1'") : QString()),
            QVariantList { copies } + key)
        != 0)
        return fail();
    if (LIB_DB_Commit() != 0)
        return fail();
    return ChkSubDeleteStatus::Deleted;
}
