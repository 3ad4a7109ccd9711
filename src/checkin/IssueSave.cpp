// The issue save: the issue added or changed and moved to its position, the copies taken
// back and checked in place by place under the place's lock, the log and workload rows, all
// in one transaction.
#include "checkin/IssueDetailData.h"

#include "checkin/CopyStore.h"
#include "checkin/IssueNumbers.h"
#include "checkin/IssuePrediction.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"

namespace {

int rolledBack()
{
    LIB_DB_Rollback();
    return -1;
}

} // namespace

QString strIssueSaveRefusal(const IssueFields &f)
{
    if (f.Vol.trimmed().isEmpty() && f.Issue.trimmed().isEmpty() && f.Total.trimmed().isEmpty())
        return QStringLiteral("卷，期，总期不能全部为空。");
    return QString();
}

int intMovePeriNo(const ChkLineKey &line, int from, int to)
{
    if (from == to)
        return 0;
    const QString onLine = QStringLiteral(" WHERE publ_code=? AND peri_ord_year=? AND asord_no=? AND ");
    const QVariantList key { line.PublCode, line.OrdYear, line.AsordNo };
    if (LIB_DB_Execute(
            QStringLiteral("UPDATE m_peri_chk_vol SET peri_no=0") + onLine + QStringLiteral("peri_no=?"),
            key + QVariantList { from })
        != 0)
        return -1;
    const int shift = from < to ? LIB_DB_Execute(QStringLiteral("UPDATE m_peri_chk_vol SET peri_no=peri_no-1")
                              + onLine + QStringLiteral("peri_no>? AND peri_no<=?"),
                          key + QVariantList { from, to })
                                : LIB_DB_Execute(QStringLiteral("UPDATE m_peri_chk_vol SET peri_no=peri_no+1")
                                        + onLine + QStringLiteral("peri_no>=? AND peri_no<?"),
                                    key + QVariantList { to, from });
    if (shift != 0)
        return -1;
    return LIB_DB_Execute(
        QStringLiteral("UPDATE m_peri_chk_vol SET peri_no=?") + onLine + QStringLiteral("peri_no=0"),
        QVariantList { to } + key);
}

namespace {

QVariantList fieldValues(const IssueFields &f)
{
    return { f.Vol.trimmed(), f.Issue.trimmed(), f.Total.trimmed(), f.Carrier, f.ExpectDate, f.AslackDate,
        f.PublYear.trimmed(), f.Remark.trimmed(), f.Attachment.trimmed(), f.IssueTitle.trimmed() };
}

// The log row of one code for the issue, in a savepoint of its own: a refused log row does
// not stop the save and leaves its transaction usable.
void writeIssueLog(const QString &code, const IssueSave &s)
{
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ClearErrState();
        return;
    }
    if (LIB_WriteOperLog(code, s.MarcRecNo, QString(), QString(),
            strGetPublName(s.Line.PublCode) + u':' + s.Line.OrdYear,
            s.Line.AsordNo + u':' + strGetLocaName(s.Location),
            s.Fields.Vol.trimmed() + u':' + s.Fields.Issue.trimmed())
            != 0
        || LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        LIB_ClearErrState();
    }
}

int insertNewIssue(const IssueSave &s, const QString &periId)
{
    return LIB_DB_Execute(
        QStringLiteral("INSERT INTO m_peri_chk_vol (publ_code,peri_ord_year,asord_no,peri_id,"
                       "cover_vol,cover_issue,cover_issue_total,carrier_code,expect_date,"
                       "aslack_date,publ_year,remark,attachment,issue_title,peri_no,finish_flag,"
                       "peri_type) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        QVariantList { s.Line.PublCode, s.Line.OrdYear, s.Line.AsordNo, periId } + fieldValues(s.Fields)
            + QVariantList { s.Positions, QStringLiteral("0"), s.Fields.PeriType });
}

int updateIssue(const IssueSave &s)
{
    return LIB_DB_Execute(
        QStringLiteral("UPDATE m_peri_chk_vol SET cover_vol=?,cover_issue=?,cover_issue_total=?,"
                       "carrier_code=?,expect_date=?,aslack_date=?,publ_year=?,remark=?,"
                       "attachment=?,issue_title=?,finish_flag=? WHERE peri_id=?"),
        fieldValues(s.Fields)
            + QVariantList { s.Fields.FinishFlag ? QStringLiteral("1") : QStringLiteral("0"), s.PeriId });
}

CopyPlace placeOf(const IssueSave &s, const QString &periId, const PlaceCount &p)
{
    return { s.Line, periId, s.Location, p.PlaceCode };
}

// The place's copies on the shelf taken back, the highest numbers first.
int undoAt(const CopyPlace &place, int count, int &undone)
{
    int quota = -1;
    int removed = 0;
    if (intLockCopyPlace(place, quota) != 0 || intRemoveShelfCopies(place, count, removed) != 0)
        return -1;
    undone += removed;
    return 0;
}

// count more copies at the place, numbered after the highest copy that remains there.
int checkInAt(const CopyPlace &place, int count, const CopyStamp &stamp, int &checkedIn)
{
    int quota = -1;
    if (intLockCopyPlace(place, quota) != 0)
        return -1;
    DbResult held;
    if (LIB_DB_Select(
            QStringLiteral(
                "SELECT count(*) FROM m_peri_item WHERE peri_id=? AND location=? AND dis_location=?"),
            { place.PeriId, place.Location, place.DistLoca }, held)
        != 0)
        return -1;
    int added = 0;
    if (intAddCopiesUpTo(place, held.value(0, 0).toInt() + count, stamp, added) != 0)
        return -1;
    checkedIn += added;
    return 0;
}

} // namespace

int intSaveIssue(const IssueSave &s, QString &periId)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    QString id = s.PeriId;
    if (s.NewIssue) {
        qint64 first = 0;
        if (!blnDrawIssueNumbers(1, first))
            return rolledBack();
        id = strPeriId(first);
        if (insertNewIssue(s, id) != 0 || intMovePeriNo(s.Line, s.Positions, s.ChosenPosition) != 0)
            return rolledBack();
        writeIssueLog(QStringLiteral("50025"), s);
    } else {
        int undone = 0;
        for (const PlaceCount &p : s.Places) {
            if (p.Undo <= 0)
                continue;
            if (undoAt(placeOf(s, id, p), p.Undo, undone) != 0)
                return rolledBack();
        }
        if (undone > 0)
            writeIssueLog(QStringLiteral("50024"), s);
        if (updateIssue(s) != 0 || intMovePeriNo(s.Line, s.LoadedPeriNo, s.ChosenPosition) != 0)
            return rolledBack();
        writeIssueLog(QStringLiteral("50026"), s);
    }
    int checkedIn = 0;
    const CopyStamp stamp = udtCopyStampNow();
    for (const PlaceCount &p : s.Places) {
        if (p.Extra || p.CheckIn <= 0)
            continue;
        if (checkInAt(placeOf(s, id, p), p.CheckIn, stamp, checkedIn) != 0)
            return rolledBack();
    }
    if (checkedIn > 0)
        writeIssueLog(QStringLiteral("50023"), s);
    if (LIB_AddWorkQty(QStringLiteral("505"), 1, 1, 0) != 0)
        return rolledBack();
    if (LIB_DB_Commit() != 0)
        return rolledBack();
    periId = id;
    return 0;
}
