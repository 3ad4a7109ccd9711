// The issue save: under the lock of the line's positions the issue added or changed and
// moved to its position, the copies taken back and checked in place by place under the
// places' locks, the log and workload rows, all in one transaction.
#include "checkin/IssueDetailData.h"

#include "checkin/CopyStore.h"
#include "checkin/IssueListEdit.h"
#include "checkin/IssueNumbers.h"
#include "checkin/IssuePrediction.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"

#include <algorithm>

namespace {

// Lets a failed step undo the transaction and hand back the failure value in one return statement.
// It is meant for use after a successful LIB_DB_BeginTrans, since it rolls back unconditionally.
int rolledBack()
{
    LIB_DB_Rollback();
    return -1;
}

} // namespace

// One number is enough: an issue with only a total number passes. Blanks are trimmed first because
// fieldValues stores the trimmed text, so a field of spaces would be saved empty.
QString strIssueSaveRefusal(const IssueFields &f)
{
    if (f.Vol.trimmed().isEmpty() && f.Issue.trimmed().isEmpty() && f.Total.trimmed().isEmpty())
        return QStringLiteral("卷，期，总期不能全部为空。");
    return QString();
}

// Parks the row at position 0, shifts the rows between by one into the gap, then puts the parked
// row in the freed place. From 5 to 2: row 5 becomes 0, rows 2, 3, 4 become 3, 4, 5, and the
// parked row becomes 2. It opens no transaction, so after a failure the caller must roll back or a
// row stays at 0.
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
    // Positions start at 1, so neither range touches the parked row. From 2 to 5 the rows 3, 4, 5
    // move down to 2, 3, 4.
    const int shift = from < to ? LIB_DB_Execute(QStringLiteral("UPDATE m_peri_chk_vol SET peri_no=peri_no-1")
                              + onLine + QStringLiteral("peri_no>? AND peri_no<=?"),
                          key + QVariantList { from, to })
                                : LIB_DB_Execute(QStringLiteral("UPDATE m_peri_chk_vol SET peri_no=peri_no+1")
                                        + onLine + QStringLiteral("peri_no>=? AND peri_no<?"),
                                    key + QVariantList { to, from });
    if (shift != 0)
        return -1;
    // The new position stands before the key here because its placeholder comes first in the
    // statement.
    return LIB_DB_Execute(
        QStringLiteral("UPDATE m_peri_chk_vol SET peri_no=?") + onLine + QStringLiteral("peri_no=0"),
        QVariantList { to } + key);
}

namespace {

// The order must match the column lists of both insertNewIssue and updateIssue, from cover_vol to
// issue_title; a field added here has to be added in both statements at the same place.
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
        // Only the log's own savepoint is undone. The error state is cleared because the save goes
        // on and may still succeed.
        LIB_DB_Rollback();
        LIB_ClearErrState();
    }
}

// A new issue starts with finish_flag "0" whatever the fields say, and this is where peri_type is
// written; updateIssue leaves it alone.
int insertNewIssue(const IssueSave &s, const QString &periId, int periNo)
{
    return LIB_DB_Execute(
        QStringLiteral("INSERT INTO m_peri_chk_vol (publ_code,peri_ord_year,asord_no,peri_id,"
                       "cover_vol,cover_issue,cover_issue_total,carrier_code,expect_date,"
                       "aslack_date,publ_year,remark,attachment,issue_title,peri_no,finish_flag,"
                       "peri_type) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        QVariantList { s.Line.PublCode, s.Line.OrdYear, s.Line.AsordNo, periId } + fieldValues(s.Fields)
            + QVariantList { periNo, QStringLiteral("0"), s.Fields.PeriType });
}

// The position is not among the columns: intMovePeriNo changes it separately, together with the
// neighbouring rows.
int updateIssue(const IssueSave &s)
{
    return LIB_DB_Execute(
        QStringLiteral("UPDATE m_peri_chk_vol SET cover_vol=?,cover_issue=?,cover_issue_total=?,"
                       "carrier_code=?,expect_date=?,aslack_date=?,publ_year=?,remark=?,"
                       "attachment=?,issue_title=?,finish_flag=? WHERE peri_id=?"),
        fieldValues(s.Fields)
            + QVariantList { s.Fields.FinishFlag ? QStringLiteral("1") : QStringLiteral("0"), s.PeriId });
}

// The issue number is passed apart from the save data because a new issue gets its number only
// during the save.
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
    // Counts what was really removed, which decides whether the take-back is logged.
    undone += removed;
    return 0;
}

// The typed counts checked in under the locks of all the subscriber's places: each place
// gets at most the limit the copies sheet gives it from the copies held now.
int checkInPlaces(const IssueSave &s, const QString &periId, IssueSaved &saved, int &checkedIn)
{
    const bool typed = std::any_of(
        s.Places.cbegin(), s.Places.cend(), [](const PlaceCount &p) { return !p.Extra && p.CheckIn > 0; });
    if (!typed)
        return 0;
    DbResult places, groups, onShelf;
    // The locks come before the reading, so the limits worked out from these counts still hold
    // when the copies are added.
    if (intLockSubscriberPlaces(s.Line, s.Location, places) != 0
        || intLoadCopyGroups(periId, s.Location, groups, onShelf) != 0)
        return -1;
    const CopySheet sheet = udtCopySheet(places, groups, onShelf);
    const CopyStamp stamp = udtCopyStampNow();
    for (const PlaceCount &p : s.Places) {
        if (p.Extra || p.CheckIn <= 0)
            continue;
        const auto row = std::find_if(sheet.Rows.cbegin(), sheet.Rows.cend(),
            [&p](const CopyPlaceRow &r) { return !r.Extra && r.PlaceCode == p.PlaceCode; });
        PlaceCheckedIn done { p.PlaceCode, p.CheckIn, 0 };
        // The add call takes the total to reach, not the increase. With 2 copies held, 5 typed and
        // a limit of 3, room is 3 and the total asked for is 5. A place no longer on the sheet
        // gets no room.
        const int room = row == sheet.Rows.cend() ? 0 : std::min(p.CheckIn, row->CheckInLimit);
        if (room > 0
            && intAddCopiesUpTo(placeOf(s, periId, p), row->CheckedIn + room, stamp, done.Added) != 0)
            return -1;
        checkedIn += done.Added;
        // Recorded even when nothing was added, so that strCheckInShortfall can report the place.
        saved.Places << done;
    }
    return 0;
}

// The issue's present position, its row locked; 0 when the issue is gone.
int presentPeriNo(const QString &periId, int &periNo)
{
    periNo = 0;
    DbResult row;
    if (LIB_DB_Select(
            QStringLiteral("SELECT peri_no FROM m_peri_chk_vol WHERE peri_id=? FOR UPDATE"), { periId }, row)
        != 0)
        return -1;
    if (row.rowCount > 0)
        periNo = row.value(0, 0).toInt();
    return 0;
}

} // namespace

// For a new issue, a choice at or past s.Positions means the end, even if the line has grown: with
// Positions 10, choice 10 and a highest position of 12, the result is 13. An existing issue stays
// within the present positions; the inner max keeps the clamp range valid when highest is 0.
int intPlacedPosition(const IssueSave &s, int highest)
{
    if (s.NewIssue)
        return s.ChosenPosition >= s.Positions ? highest + 1 : std::clamp(s.ChosenPosition, 1, highest + 1);
    return std::clamp(s.ChosenPosition, 1, std::max(highest, 1));
}

// The totals run over all places, the lines only over the short ones. Typed 3 and 2 with 3 and 1
// added gives "4 of 5" and one line.
QString strCheckInShortfall(const IssueSaved &saved)
{
    int typed = 0, added = 0;
    QStringList lines;
    for (const PlaceCheckedIn &p : saved.Places) {
        typed += p.Typed;
        added += p.Added;
        if (p.Added < p.Typed)
            lines << QStringLiteral("%1：签收%2册，输入%3册")
                         .arg(strGetLocaName(p.PlaceCode))
                         .arg(p.Added)
                         .arg(p.Typed);
    }
    if (lines.isEmpty())
        return QString();
    return QStringLiteral(
               "本期已保存，但只签收了%1册（输入%2册）："
               "下列分配地已没有输入的那么多缺额，可能其他工作站已签收了这期的复本或改了分配数。\n")
               .arg(added)
               .arg(typed)
        + lines.join(u'\n');
}

int intSaveIssue(const IssueSave &s, IssueSaved &saved)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    IssueSaved out;
    int highest = 0;
    // The position lock is taken first because both the highest position and the target derived
    // from it must stay true until the commit.
    if (intLockLinePositions(s.Line, highest) != 0)
        return rolledBack();
    QString id = s.PeriId;
    const int target = intPlacedPosition(s, highest);
    if (s.NewIssue) {
        qint64 first = 0;
        if (!blnDrawIssueNumbers(1, first))
            return rolledBack();
        id = strPeriId(first);
        // The new row is appended behind the last one and then moved, so the move finds a free end
        // and the positions stay without gaps.
        if (insertNewIssue(s, id, highest + 1) != 0 || intMovePeriNo(s.Line, highest + 1, target) != 0)
            return rolledBack();
        writeIssueLog(QStringLiteral("50025"), s);
    } else {
        int from = 0;
        if (presentPeriNo(id, from) != 0)
            return rolledBack();
        if (from == 0) {
            LIB_DB_Rollback();
            return kIssueGone;
        }
        int undone = 0;
        // Copies are taken back before any are checked in, so the limits read later in
        // checkInPlaces already count the places this frees.
        for (const PlaceCount &p : s.Places) {
            if (p.Undo <= 0)
                continue;
            if (undoAt(placeOf(s, id, p), p.Undo, undone) != 0)
                return rolledBack();
        }
        if (undone > 0)
            writeIssueLog(QStringLiteral("50024"), s);
        if (updateIssue(s) != 0 || intMovePeriNo(s.Line, from, target) != 0)
            return rolledBack();
        writeIssueLog(QStringLiteral("50026"), s);
    }
    int checkedIn = 0;
    if (checkInPlaces(s, id, out, checkedIn) != 0)
        return rolledBack();
    if (checkedIn > 0)
        writeIssueLog(QStringLiteral("50023"), s);
    if (LIB_AddWorkQty(QStringLiteral("505"), 1, 1, 0) != 0)
        return rolledBack();
    if (LIB_DB_Commit() != 0)
        return rolledBack();
    out.PeriId = id;
    // The caller's result is filled only after the commit; on any failure it keeps its old
    // content.
    saved = out;
    return 0;
}
