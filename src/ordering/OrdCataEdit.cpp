/*
 * Checks, saves and deletes order catalogues, and builds the select texts that list them. A save
 * and a delete each run in one transaction: begin, the procedure calls, then logAndCommit, which
 * writes the log row and commits. Every path that leaves after a successful begin has either
 * committed or called the rollback, and a new step has to keep to that. Statements are built as
 * text, so each value that comes from a caller goes through LIB_SqlStr first.
 */
#include "ordering/OrdCataEdit.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"

namespace {

const QString kSentNotEmpty = QStringLiteral("E已经发订，且不为空，不可删除！");
const QString kNoPublisher = QStringLiteral("E请选择发行商！");

// Takes the ASCII digits only, where QChar::isDigit would also accept the digits of other scripts.
// An empty text is no number and gives false.
bool isDigits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

// The arguments are passed by position, without names, so their order in the list has to be the
// order of the procedure's parameters.
QString callText(const QString &procedure, const QStringList &args)
{
    QStringList quoted;
    for (const QString &a : args)
        quoted << LIB_SqlStr(a);
    return procedure + u' ' + quoted.join(u',');
}

QString catalogueWhere(const QString &publCode, const QString &yearBatch)
{
    // The leading blank lets the clause be appended straight to a table name. Both values go into
    // one arg() call, so a "%2" inside the first value is not taken for a place to fill.
    return QStringLiteral(" where publ_code=%1 and peri_ord_year=%2")
        .arg(LIB_SqlStr(publCode), LIB_SqlStr(yearBatch));
}

// The key is refused by the catalogue's primary key: another workstation has just made it.
bool keyTaken()
{
    // Reads the pending error from the error globals, so it has to run before they are cleared.
    // The constraint name is tested as well as the number, so that a clash on another key is still
    // reported as an error.
    return g_intErrClass == errStatement && g_lngErrNo == 1
        && g_strErrDesc.contains(QLatin1String("PK_M_PERI_ORD_LST"), Qt::CaseInsensitive);
}

// Rolls back before the error is shown, so that the transaction and its locks are not held while
// the user reads it. The result is -1 in every case, for a caller to pass on.
int rolledBack()
{
    LIB_DB_Rollback();
    LIB_ShowError();
    return -1;
}

int logAndCommit(const QString &code, const QString &publCode, const QString &batch)
{
    // The commit is only tried once the log row is written. If either fails, the change made
    // before the call is undone too, so no catalogue changes without its log row.
    if (LIB_WriteOperLog(code, QString(), QString(), QString(), strGetPublName(publCode), batch, QString())
            != 0
        || LIB_DB_Commit() != 0)
        return rolledBack();
    return 0;
}

// The records of the catalogue's items that no item of another catalogue uses.
QString freeRecordsSql(const QString &publCode, const QString &yearBatch)
{
    // "distinct" lists a record once even when two items of the catalogue share it, so that it is
    // deleted once.
    return QStringLiteral("select distinct A.marc_rec_no from m_peri_ord_detl A where A.publ_code=%1 and "
                          "A.peri_ord_year=%2 and A.marc_rec_no is not null and not exists (select 1 from "
                          "m_peri_ord_detl B where B.marc_rec_no=A.marc_rec_no and (B.publ_code<>A.publ_code "
                          "or B.peri_ord_year<>A.peri_ord_year)) order by A.marc_rec_no")
        .arg(LIB_SqlStr(publCode), LIB_SqlStr(yearBatch));
}

} // namespace

QString strOrdStoredBatch(const QString &typed)
{
    // The length is tested first, so the two slices lie inside the text. The fifth character is
    // skipped: "2024-03" and "2024/03" both give "202403".
    if (typed.size() != 7 || !isDigits(QStringView(typed).left(4)) || !isDigits(QStringView(typed).mid(5, 2)))
        return QString();
    return typed.left(4) + typed.mid(5, 2);
}

OrdCataSave intSaveOrdCata(
    const QString &oldPubl, const QString &oldBatch, const QString &newPubl, const QString &typedBatch)
{
    const QString batch = strOrdStoredBatch(typedBatch);
    if (batch.isEmpty()) {
        LIB_MsgBox(QStringLiteral("EQK126"));
        return OrdCataSave::BadBatch;
    }
    if (newPubl.trimmed().isEmpty()) {
        LIB_MsgBox(kNoPublisher);
        return OrdCataSave::NoPublisher;
    }
    // This look-up runs before the transaction and locks nothing, so the key can still be taken
    // before the procedure runs; keyTaken() covers that case below. Re-dating a catalogue to the
    // key it already has finds the catalogue itself and also ends as Exists.
    g_strSQL = QStringLiteral("select peri_ord_year from m_peri_ord_lst") + catalogueWhere(newPubl, batch);
    DbResult found;
    if (LIB_DB_Select(g_strSQL, found) != 0) {
        LIB_ShowError();
        return OrdCataSave::Failed;
    }
    if (found.rowCount > 0) {
        LIB_MsgBox(QStringLiteral("EQK146"));
        return OrdCataSave::Exists;
    }
    const bool newCata = oldPubl.isEmpty();
    const QString date = LIB_GetEnv(1).toString(), worker = LIB_GetEnv(4).toString();
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return OrdCataSave::Failed;
    }
    // The re-dating call puts the old key in front of the same five values that the insert takes.
    g_strSQL = newCata ? callText(QStringLiteral("insert_m_peri_ord_lst"),
                   { newPubl, batch, date, worker, QStringLiteral("0") })
                       : callText(QStringLiteral("update_m_whole_ordlst"),
                           { oldPubl, oldBatch, newPubl, batch, date, worker, QStringLiteral("0") });
    if (LIB_DB_CallProc(g_strSQL, 0) != 0) {
        LIB_DB_Rollback();
        if (keyTaken()) {
            // A taken key is an expected outcome with its own message, so the error is cleared and
            // does not stay pending for later code.
            LIB_ClearErrState();
            LIB_MsgBox(QStringLiteral("EQK146"));
            return OrdCataSave::Exists;
        }
        LIB_ShowError();
        return OrdCataSave::Failed;
    }
    if (logAndCommit(newCata ? QStringLiteral("50014") : QStringLiteral("50015"), newPubl, batch) != 0)
        return OrdCataSave::Failed;
    return OrdCataSave::Saved;
}

OrdCataDelete intDeleteOrdCata(const QString &publCode, const QString &yearBatch, bool withMarc)
{
    // No transaction is open when the begin fails, so there is nothing to roll back here.
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return OrdCataDelete::Failed;
    }
    // Held until the commit: another workstation can neither send the catalogue nor fill
    // it in between.
    g_strSQL = QStringLiteral("select peri_ord_flag from m_peri_ord_lst")
        + catalogueWhere(publCode, yearBatch) + QStringLiteral(" for update");
    DbResult head;
    if (LIB_DB_Select(g_strSQL, head) != 0) {
        rolledBack();
        return OrdCataDelete::Failed;
    }
    g_strSQL = QStringLiteral("select count(*) from m_peri_ord_detl") + catalogueWhere(publCode, yearBatch);
    DbResult count;
    if (LIB_DB_Select(g_strSQL, count) != 0) {
        rolledBack();
        return OrdCataDelete::Failed;
    }
    // A missing catalogue row counts as unsent, and rowCount is tested first so that no absent row
    // is read. A sent catalogue with 3 items is refused; a sent one with none, or an unsent one
    // with 3, goes on to be deleted.
    const bool sent = head.rowCount > 0 && head.text(0, 0).trimmed() == u"1";
    if (sent && count.text(0, 0).toInt() > 0) {
        // Ends the transaction first, so that the row's lock is released before the message is
        // shown.
        LIB_DB_Rollback();
        LIB_MsgBox(kSentNotEmpty);
        return OrdCataDelete::Refused;
    }
    DbResult records;
    // The records have to be read before the delete, because the query finds them through the item
    // rows that the delete removes. Without withMarc the result stays unfilled, and the loop below
    // relies on that meaning no rows.
    if (withMarc) {
        g_strSQL = freeRecordsSql(publCode, yearBatch);
        if (LIB_DB_Select(g_strSQL, records) != 0) {
            rolledBack();
            return OrdCataDelete::Failed;
        }
    }
    g_strSQL = callText(QStringLiteral("delete02_m_peri_ord_lst"), { publCode, yearBatch });
    if (LIB_DB_CallProc(g_strSQL, 0) != 0) {
        rolledBack();
        return OrdCataDelete::Failed;
    }
    // Still in the same transaction: one record that cannot be deleted brings the whole catalogue
    // back.
    for (int r = 0; r < records.rowCount; ++r) {
        g_strSQL = callText(QStringLiteral("BM_DeleteWholeMarc"), { records.text(0, r).trimmed() });
        if (LIB_DB_CallProc(g_strSQL, 0) != 0) {
            rolledBack();
            return OrdCataDelete::Failed;
        }
    }
    if (logAndCommit(QStringLiteral("50016"), publCode, yearBatch) != 0)
        return OrdCataDelete::Failed;
    return OrdCataDelete::Deleted;
}

QString LIB_OrdCataListSql(int rangeKind, const QString &fromYear, const QString &toYear)
{
    QString sql
        = QStringLiteral("select publ_code, peri_ord_year, peri_ord_date, peri_ord_flag from m_peri_ord_lst "
                         "where peri_ord_flag in ('0','1')");
    // A year is compared with the stored batch as text, where the longer "202301" comes after
    // "2023", so the first year's batches are all included.
    if (rangeKind == 1 || rangeKind == 2)
        sql += QStringLiteral(" and peri_ord_year>=") + LIB_SqlStr(fromYear);
    if (rangeKind == 2) {
        bool numeric = false;
        const int last = toYear.trimmed().toInt(&numeric);
        // a last year that is no number sets no upper bound
        if (numeric)
            sql += QStringLiteral(" and peri_ord_year<=") + LIB_SqlStr(QString::number(last + 1));
    }
    return sql + QStringLiteral(" order by peri_ord_year, publ_code");
}

QString LIB_OrdMoveCataListSql(int filter, const QString &alsoPubl, const QString &alsoBatch)
{
    // A filter other than 1 or 2 falls to the unsent catalogues.
    const QString states = filter == 1 ? QStringLiteral("('1')")
        : filter == 2                  ? QStringLiteral("('0','1')")
                                       : QStringLiteral("('0')");
    QString sql = QStringLiteral("select publ_code, peri_ord_year, peri_ord_flag from m_peri_ord_lst "
                                 "where peri_ord_flag in ")
        + states;
    if (!alsoPubl.isEmpty())
        sql += QStringLiteral(" or (publ_code=%1 and peri_ord_year=%2)")
                   .arg(LIB_SqlStr(alsoPubl), LIB_SqlStr(alsoBatch));
    return sql + QStringLiteral(" order by peri_ord_year, publ_code");
}
