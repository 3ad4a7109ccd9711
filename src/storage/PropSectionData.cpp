/*
 * Keeps the ranges of property numbers: a row of section_max_number holds the start and end of one
 * section within a category, and section_wkr ties workers to sections. The list, the candidates
 * and the single read share loadRows, which adds the workers to each section. Each changing
 * function runs in its own transaction and ends in a commit, a rollback with -1, or a rollback
 * with a refusal message. Serials are texts of digits, so their length and leading zeros count.
 */
#include "storage/PropSectionData.h"

#include "foundation/LibEnv.h"
#include "platform/Database.h"

#include <QHash>

namespace {

// The limit for prefix and serial together, not for the serial alone.
constexpr qsizetype kPropNoWidth = 20;

// loadRows reads these columns by position, so a change of order here needs the same change there.
// The LEFT JOIN keeps a section in the list even when its category has no row in max_number.
const QString kSectionColumns = QStringLiteral(
    "s.section_code, m.class_type_name, m.prop_prefix, s.MIN_PROP_NO, s.MAX_PROP_NO, s.share_flag, s.remark, "
    "s.resp_wkr, s.class_type_code FROM section_max_number s LEFT JOIN max_number m ON "
    "m.class_type_code=s.class_type_code");

// Serials compare by their characters' codes on both engines.
QString bytewise()
{
    // PostgreSQL orders text by the collation of the database unless told otherwise, which need
    // not follow the codes.
    return g_objOraDB && g_objOraDB->engine() == platform::Engine::PostgreSQL
        ? QStringLiteral(" COLLATE \"C\"")
        : QString();
}

bool allDigits(const QString &text)
{
    // Only '0' to '9' pass, so full-width digits are refused. An empty text passes, as the loop
    // finds nothing to object to.
    for (const QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

int rolledBack()
{
    LIB_DB_Rollback();
    return -1;
}

int refused(QString &refusal, const QString &message)
{
    // The rollback comes first, so no row stays locked while the caller shows the message.
    LIB_DB_Rollback();
    refusal = message;
    return kRefused;
}

// The workers of every section, one statement: section code -> "W01  W02  ".
int loadSectionUsers(QHash<QString, QString> &users)
{
    DbResult r;
    g_strSQL = QStringLiteral("SELECT SECTION_CODE, wkr FROM section_wkr ORDER BY SECTION_CODE, wkr");
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    for (int i = 0; i < r.rowCount; ++i)
        users[r.text(0, i)] += r.text(1, i) + QStringLiteral("  ");
    return 0;
}

int loadRows(const QString &sql, QVector<SectionRow> &rows)
{
    DbResult r;
    g_strSQL = sql;
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    QHash<QString, QString> users;
    if (loadSectionUsers(users) != 0)
        return -1;
    // The caller's rows are replaced only after both queries have succeeded.
    rows.clear();
    rows.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i) {
        SectionRow s;
        s.code = r.text(0, i);
        s.className = r.text(1, i);
        s.prefix = r.text(2, i).trimmed();
        s.next = r.text(3, i);
        s.last = r.text(4, i);
        s.share = r.text(5, i);
        s.remark = r.text(6, i);
        s.respWkr = r.text(7, i);
        s.classCode = r.text(8, i);
        // A section without workers gets an empty text.
        s.users = users.value(s.code);
        rows << s;
    }
    return 0;
}

// The first serial in [start, end] already handed out: in the category's pool, or as a
// property number after the prefix. Empty when none; -1 when a query failed.
int firstUsedSerial(
    const QString &classCode, const QString &prefix, const QString &start, const QString &end, QString &used)
{
    used.clear();
    const QString c = bytewise();
    DbResult r;
    // The length test makes the text order agree with the number order. Without it, "0055" would
    // count as lying between "001" and "099". The min over no rows still returns one row, so the
    // empty text, not the row count, tells that nothing was found.
    g_strSQL = QStringLiteral("SELECT min(PROP_SERIAL%1) FROM RECYCLE_SECTION WHERE CLASS_TYPE_CODE=%2 AND "
                              "length(PROP_SERIAL)=%3 AND PROP_SERIAL%1>=%4 AND PROP_SERIAL%1<=%5")
                   .arg(c, LIB_SqlStr(classCode), QString::number(start.size()), LIB_SqlStr(start),
                       LIB_SqlStr(end));
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    QString pooled = r.rowCount > 0 ? r.text(0, 0) : QString();
    // Between two numbers of one prefix and width lie only numbers of that prefix.
    g_strSQL = QStringLiteral("SELECT min(PROP_NO%1) FROM INDI_ACCT WHERE length(PROP_NO)=%2 AND "
                              "PROP_NO%1>=%3 AND PROP_NO%1<=%4")
                   .arg(c, QString::number(prefix.size() + start.size()), LIB_SqlStr(prefix + start),
                       LIB_SqlStr(prefix + end));
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    QString stored = r.rowCount > 0 ? r.text(0, 0) : QString();
    // The prefix is cut off so that the stored number can be compared with the pooled serial,
    // which has none.
    if (!stored.isEmpty())
        stored = stored.mid(prefix.size());
    // The lower of the two wins: with "015" in the pool and "A012" stored under the prefix "A",
    // the result is "012".
    if (pooled.isEmpty() || (!stored.isEmpty() && stored < pooled))
        pooled = stored;
    used = pooled;
    return 0;
}

} // namespace

int LIB_CompareSerials(const QString &a, const QString &b)
{
    // A longer serial is the higher one, so "99" comes before "100", but "007" comes after "10".
    // Equal lengths are decided by the characters.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return QString::compare(a, b, Qt::CaseSensitive);
}

QString LIB_NextSectionCode(const QStringList &codes)
{
    // The lowest free code is taken, so gaps are filled: "001" and "003" give "002". Three digits
    // are the minimum width; after "999" comes "1000".
    for (int n = 1;; ++n) {
        const QString code = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        if (!codes.contains(code))
            return code;
    }
}

RangeRefusal LIB_CheckSectionRange(const QString &prefix, const QString &start, const QString &end)
{
    if (!allDigits(start))
        return { QStringLiteral("I财产号起始应该是数字，不可有字符") };
    if (!allDigits(end))
        return { QStringLiteral("I财产号截止应该是数字，不可有字符") };
    // Compared as text, before the lengths are known to agree: "5" to "10" is refused here, while
    // "1" to "20" gets as far as the length check below. Equal start and end are accepted.
    if (QString::compare(start, end, Qt::CaseSensitive) > 0)
        return { QStringLiteral("I财产号起始应小于截止") };
    if (prefix.size() + start.size() > kPropNoWidth || prefix.size() + end.size() > kPropNoWidth)
        return { QStringLiteral("I财产号长度过长") };
    // The only refusal that sets the second field of RangeRefusal to true.
    if (start.size() != end.size())
        return { QStringLiteral("财产号起始和财产号截止长度应该一致。"), true };
    return {};
}

int intLoadSectionRows(QVector<SectionRow> &rows)
{
    return loadRows(
        QStringLiteral("SELECT ") + kSectionColumns + QStringLiteral(" ORDER BY s.section_code"), rows);
}

int intLoadSectionCandidates(const QString &wkr, QVector<SectionRow> &rows)
{
    // Offers shared sections and unshared ones that nobody has, but none of a category in which
    // the worker already holds a section.
    return loadRows(QStringLiteral("SELECT ") + kSectionColumns
            + QStringLiteral(" WHERE (s.share_flag='1' OR (s.share_flag='0' AND NOT EXISTS (SELECT 1 FROM "
                             "section_wkr w WHERE w.SECTION_CODE=s.section_code))) AND NOT EXISTS (SELECT 1 "
                             "FROM section_wkr o WHERE o.wkr=%1 AND o.CLASS_TYPE_CODE=s.class_type_code) "
                             "ORDER BY s.section_code")
                  .arg(LIB_SqlStr(wkr)),
        rows);
}

int intReadSection(const QString &code, SectionRow &row, bool &found)
{
    QVector<SectionRow> rows;
    if (loadRows(QStringLiteral("SELECT ") + kSectionColumns
                + QStringLiteral(" WHERE s.section_code=%1").arg(LIB_SqlStr(code)),
            rows)
        != 0)
        return -1;
    // A missing section is no error: the result is 0 with found false, and row keeps its old
    // content.
    found = !rows.isEmpty();
    if (found)
        row = rows.first();
    return 0;
}

int intNewSectionCode(QString &code)
{
    DbResult r;
    g_strSQL = QStringLiteral("SELECT section_code FROM section_max_number ORDER BY section_code");
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    QStringList codes;
    // Trimmed, because the candidates are compared whole and a padded code would look free.
    for (int i = 0; i < r.rowCount; ++i)
        codes << r.text(0, i).trimmed();
    code = LIB_NextSectionCode(codes);
    return 0;
}

// Locks the section and then its category, checks for overlap, used numbers and sharing, and only
// then writes. The checks rely on the locks, so they must stay inside the transaction and after
// them.
int intSaveSection(const SectionEdit &edit, QString &refusal)
{
    refusal.clear();
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    DbResult r;
    QString start = edit.start;
    if (!edit.isNew) {
        // The allocator locks this row to draw: from here on nothing is drawn from the section.
        g_strSQL
            = QStringLiteral("SELECT MIN_PROP_NO FROM section_max_number WHERE section_code=%1 FOR UPDATE")
                  .arg(LIB_SqlStr(edit.code));
        if (LIB_DB_Select(g_strSQL, r) != 0)
            return rolledBack();
        if (r.rowCount == 0)
            return refused(refusal, QStringLiteral("I财产号区间 %1 已不存在，请刷新后重试").arg(edit.code));
        // A start the user left alone is replaced by the current one, because numbers may have
        // been drawn since it was read. If "0010" was read and the row now holds "0014", the
        // section is saved from "0014"; writing "0010" back would offer four numbers again. A
        // start the user changed is taken as typed.
        if (edit.start == edit.startAsRead)
            start = r.text(0, 0);
    }
    // Saves of one category take turns, so that two new ranges cannot cross unseen.
    g_strSQL = QStringLiteral("SELECT class_type_code FROM max_number WHERE class_type_code=%1 FOR UPDATE")
                   .arg(LIB_SqlStr(edit.classCode));
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return rolledBack();

    // The section itself is left out, or its own old range would count as an overlap.
    g_strSQL = QStringLiteral("SELECT section_code, MIN_PROP_NO, MAX_PROP_NO FROM section_max_number WHERE "
                              "class_type_code=%1 AND section_code<>%2 ORDER BY section_code")
                   .arg(LIB_SqlStr(edit.classCode), LIB_SqlStr(edit.code));
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return rolledBack();
    for (int i = 0; i < r.rowCount; ++i) {
        const QString from = r.text(1, i), to = r.text(2, i);
        // Two ranges overlap when each starts no later than the other ends. Against 100 to 199,
        // the range 150 to 250 is refused, while 200 to 299 passes because "200" is above "199".
        if (LIB_CompareSerials(from, edit.end) <= 0 && LIB_CompareSerials(start, to) <= 0)
            return refused(refusal,
                QStringLiteral("I财产号区间设定与区间 %1 的设定交叉,请检查").arg(r.text(0, i).trimmed()));
    }

    QString used;
    // A start above the end means an empty range, with no serials to look up.
    if (LIB_CompareSerials(start, edit.end) <= 0) {
        if (firstUsedSerial(edit.classCode, edit.prefix, start, edit.end, used) != 0)
            return rolledBack();
        if (!used.isEmpty())
            return refused(
                refusal, QStringLiteral("I财产号 %1 已被使用，请检查区间设定").arg(edit.prefix + used));
    }

    // A section may stop being shared only while at most one worker has it. A new section has no
    // workers yet, so it skips the test.
    if (!edit.isNew && !edit.shared) {
        g_strSQL = QStringLiteral("SELECT count(*) FROM section_wkr WHERE SECTION_CODE=%1")
                       .arg(LIB_SqlStr(edit.code));
        if (LIB_DB_Select(g_strSQL, r) != 0)
            return rolledBack();
        if (r.value(0, 0).toInt() > 1)
            return refused(refusal, QStringLiteral("I财产号区间已被多人引用,请先取消引用"));
    }

    const QString shared = edit.shared ? QStringLiteral("1") : QStringLiteral("0");
    const QString worker = LIB_SqlStr(LIB_GetEnv(4));
    // The insert passes the category and the update does not, so an existing section's category is
    // not among the values changed here.
    if (edit.isNew)
        g_strSQL = QStringLiteral("INSERT_SEC_MAX_NUMBER %1,%2,%3,%4,%5,%6,%7")
                       .arg(LIB_SqlStr(edit.code), LIB_SqlStr(edit.classCode), LIB_SqlStr(start),
                           LIB_SqlStr(edit.end), LIB_SqlStr(shared), LIB_SqlStr(edit.remark), worker);
    else
        g_strSQL = QStringLiteral("UPDATE02_SEC_MAX_NUMBER %1,%2,%3,%4,%5,%6")
                       .arg(LIB_SqlStr(edit.code), LIB_SqlStr(start), LIB_SqlStr(edit.end),
                           LIB_SqlStr(shared), LIB_SqlStr(edit.remark), worker);
    g_intRet = LIB_DB_CallProc(g_strSQL, 0);
    // The commit is attempted only when the procedure returned 0; either failure undoes the save.
    if (g_intRet != 0 || LIB_DB_Commit() != 0)
        return rolledBack();
    return 0;
}

int intDeleteSection(const QString &code)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    g_strSQL = QStringLiteral("DELETE01_SEC_MAX_NUMBER %1").arg(LIB_SqlStr(code));
    g_intRet = LIB_DB_CallProc(g_strSQL, 0);
    if (g_intRet != 0 || LIB_DB_Commit() != 0)
        return rolledBack();
    return 0;
}

int intLoadStoreWorkers(DbResult &workers)
{
    g_strSQL = QStringLiteral("SELECT wkr_no, wkr_name FROM lib_worker WHERE wkr_no IN (SELECT wkr_no FROM "
                              "user_auth_lst WHERE modu_code IN ('5036','5037')) ORDER BY wkr_name, wkr_no");
    return LIB_DB_Select(g_strSQL, workers) == 0 ? 0 : -1;
}

int intLoadWorkerSections(const QString &wkr, DbResult &sections)
{
    // Inner joins here: an assignment whose section or category row is gone is not listed.
    g_strSQL = QStringLiteral("SELECT w.SECTION_CODE, m.class_type_name, m.prop_prefix, s.MIN_PROP_NO, "
                              "s.MAX_PROP_NO FROM section_wkr w JOIN section_max_number s ON "
                              "s.section_code=w.SECTION_CODE JOIN max_number m ON "
                              "m.class_type_code=w.CLASS_TYPE_CODE WHERE w.wkr=%1 ORDER BY w.SECTION_CODE")
                   .arg(LIB_SqlStr(wkr));
    return LIB_DB_Select(g_strSQL, sections) == 0 ? 0 : -1;
}

int intAssignSection(const QString &wkr, const QString &section, QString &refusal)
{
    refusal.clear();
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    DbResult r;
    // The lock makes assignments of one section wait for each other, so the second sees the first
    // one's row in the count below. intSaveSection locks the same row, so the share flag cannot
    // change in between either.
    g_strSQL
        = QStringLiteral("SELECT class_type_code, share_flag FROM section_max_number WHERE section_code=%1 "
                         "FOR UPDATE")
              .arg(LIB_SqlStr(section));
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return rolledBack();
    if (r.rowCount == 0)
        return refused(refusal, QStringLiteral("I财产号区间 %1 已不存在，请刷新后重试").arg(section));
    // Copied now, because the count below reuses r.
    const QString classCode = r.text(0, 0);
    // A flag other than '1' means one worker at most, so a single existing assignment is enough to
    // refuse.
    if (r.text(1, 0) != QLatin1String("1")) {
        g_strSQL = QStringLiteral("SELECT count(*) FROM section_wkr WHERE SECTION_CODE=%1")
                       .arg(LIB_SqlStr(section));
        if (LIB_DB_Select(g_strSQL, r) != 0)
            return rolledBack();
        if (r.value(0, 0).toInt() > 0)
            return refused(refusal, QStringLiteral("I该财产号区间已分配给他人，请重新选择"));
    }
    // The category comes from the locked section row, not from the caller, so it agrees with the
    // section. intLoadSectionCandidates later relies on it to leave out categories the worker has.
    g_strSQL
        = QStringLiteral("INSERT INTO section_wkr (wkr,CLASS_TYPE_CODE,SECTION_CODE,resp_wkr) VALUES "
                         "(%1,%2,%3,%4)")
              .arg(LIB_SqlStr(wkr), LIB_SqlStr(classCode), LIB_SqlStr(section), LIB_SqlStr(LIB_GetEnv(4)));
    if (LIB_DB_Execute(g_strSQL, 0) != 0 || LIB_DB_Commit() != 0)
        return rolledBack();
    return 0;
}

int intRemoveAssignment(const QString &wkr, const QString &section)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    // Worker and section together select the row, so the other workers of a shared section keep
    // theirs.
    g_strSQL = QStringLiteral("DELETE FROM section_wkr WHERE wkr=%1 AND SECTION_CODE=%2")
                   .arg(LIB_SqlStr(wkr), LIB_SqlStr(section));
    if (LIB_DB_Execute(g_strSQL, 0) != 0 || LIB_DB_Commit() != 0)
        return rolledBack();
    return 0;
}
