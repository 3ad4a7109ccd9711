/*
 * Builds the statements and procedure calls for catalogue headers, entries and title searches,
 * runs them and reports failures. The writing functions share one path: checks that need no
 * transaction come first, then LIB_DB_BeginTrans, the calls through callOrRollback, an
 * operation-log row and the commit, and a failure on the way undoes the whole action. Statements
 * go through the global g_strSQL, which is overwritten by the next one. Title lists and the search
 * select the same columns, so their rows can be read by the same positions.
 */
#include "catalog/CatalogueData.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/TextHelpers.h"
#include "marc/MarcStore.h"
#include "marc/SearchKeys.h"

#include <QDate>

namespace {

// The choice that leaves distributor or year open: the search adds no condition for it, and
// refuses to run when both are open and no text is given.
const QString kAny = QStringLiteral("<不定>");

// The twelve columns of a title row; the list, the saved row and the search read the same.
const QString kTitleColumns
    = QStringLiteral("peri_asord_detl.publ_code, peri_asord_detl.publ_year_month, peri_asord_detl.asord_no, "
                     "asord_marc.m_title, asord_marc.m_isbn, asord_marc.m_publisher, asord_marc.m_pub_year, "
                     "asord_marc.country_code, asord_marc.lang_code, asord_marc.asord_marc_rec_no, "
                     "peri_asord_detl.publ_freq, peri_asord_detl.peri_year_price");

// An inner join, so an entry whose record is missing appears in no title list.
const QString kTitleFrom = QStringLiteral(" from peri_asord_detl join asord_marc on "
                                          "asord_marc.asord_marc_rec_no=peri_asord_detl.asord_marc_rec_no");

// Fixed notation with a point in any locale, so the text can stand in a statement: 12.5 becomes
// "12.50".
QString numberText(double v)
{
    return QString::number(v, 'f', 2);
}

// Arguments are joined as they come, so text must already be quoted by the caller: name, a space,
// then a,b,c.
QString callText(const QString &procedure, const QStringList &args)
{
    return procedure + u' ' + args.join(u',');
}

QString quoted(const QString &v)
{
    return LIB_SqlStr(v);
}

// Runs one procedure call; false after a rollback and the report.
bool callOrRollback(const QString &call)
{
    // Expects an open transaction and ends it on failure, so callers just return -1 afterwards and
    // must not roll back again.
    g_strSQL = call;
    g_intRet = LIB_DB_CallProc(g_strSQL, 0);
    if (g_intRet == 0)
        return true;
    LIB_DB_Rollback();
    LIB_ShowError();
    return false;
}

// Rolls back and reports after a failure of the transaction's last steps.
int rolledBack()
{
    LIB_DB_Rollback();
    LIB_ShowError();
    return -1;
}

// The operation-log row of the action (the distributor by name), then the commit.
int logAndCommit(
    const QString &code, const QString &publCode, const QString &batch, const QString &no = QString())
{
    // The commit is tried only after the log row was written, so no change is kept without its
    // row.
    if (LIB_WriteOperLog(code, QString(), QString(), QString(), strGetPublName(publCode), batch, no) != 0
        || LIB_DB_Commit() != 0)
        return rolledBack();
    return 0;
}

} // namespace

QString strCataNodeText(const QString &yearBatch)
{
    return yearBatch.left(4) + u'-' + yearBatch.mid(4);
}

QString strYearBatchOfNode(const QString &nodeText)
{
    return nodeText.left(4) + nodeText.mid(5, 2);
}

QString strCataNodeKey(const QString &publCode, const QString &yearBatch)
{
    return QStringLiteral("AP") + publCode + yearBatch;
}

QString strCataNodeTag(const QString &endDate, const QString &remark)
{
    return QStringLiteral("征订截止日期:") + endDate + QStringLiteral("  备注:") + remark;
}

QString strSetCataCount(const QString &text, int mode)
{
    int n = 0;
    QString name = text;
    // "[3]ABC" has its bracket at position 2, giving n = 3 and the name "ABC"; mode 1 then returns
    // "[4]ABC". A prefix that holds no number, as in "[x]ABC", is dropped and counts as 0, while
    // an opening bracket without a closing one stays part of the name.
    const qsizetype close = text.indexOf(u']', 1);
    if (text.startsWith(u'[') && close > 0) {
        n = text.mid(1, close - 1).toInt();
        name = text.mid(close + 1);
    }
    switch (mode) {
    case 0:
        return QStringLiteral("[0]") + name;
    case 1:
        return u'[' + QString::number(n + 1) + u']' + name;
    case -1:
        return u'[' + QString::number(n - 1) + u']' + name;
    default:
        return name;
    }
}

QString LIB_CataHeaderSql(int rangeKind, const QString &fromYear, const QString &toYear)
{
    QString sql
        = QStringLiteral("select publ_code, publ_year_month, asord_end_date, remark from peri_asord_cata");
    if (rangeKind == 1) {
        sql += QStringLiteral(" where publ_year_month>=") + quoted(fromYear);
    } else if (rangeKind == 2) {
        sql += QStringLiteral(" where publ_year_month>=") + quoted(fromYear);
        // Year batches are compared as text, so the bound is the following year: with the end year
        // 2004, "200412" sorts before "2005" and is kept, while "200501" is longer than "2005",
        // sorts after it and is left out.
        bool ok = false;
        const int end = toYear.trimmed().toInt(&ok);
        if (ok)
            sql += QStringLiteral(" and publ_year_month<=") + quoted(QString::number(end + 1));
    }
    return sql + QStringLiteral(" order by publ_year_month");
}

int intLoadCataHeaders(DbResult &headers, int rangeKind, const QString &fromYear, const QString &toYear)
{
    g_strSQL = LIB_CataHeaderSql(rangeKind, fromYear, toYear);
    if (LIB_DB_Select(g_strSQL, headers) != 0) {
        LIB_ShowError();
        return -1;
    }
    return 0;
}

QString LIB_AsordDetlSql(const QString &publCode, const QString &yearBatch)
{
    return QStringLiteral("select ") + kTitleColumns + kTitleFrom
        + QStringLiteral(" where peri_asord_detl.publ_year_month=") + quoted(yearBatch)
        + QStringLiteral(" and peri_asord_detl.publ_code=") + quoted(publCode)
        + QStringLiteral(" order by peri_asord_detl.asord_no");
}

QString LIB_AsordRowByNoSql(const QString &publCode, const QString &yearBatch, const QString &asordNo)
{
    return QStringLiteral("select ") + kTitleColumns + kTitleFrom
        + QStringLiteral(" where peri_asord_detl.publ_year_month=") + quoted(yearBatch)
        + QStringLiteral(" and peri_asord_detl.publ_code=") + quoted(publCode)
        + QStringLiteral(" and peri_asord_detl.asord_no=") + quoted(asordNo);
}

int intGetAsordDetl(const QString &publCode, const QString &yearBatch, DbResult &rows)
{
    g_strSQL = LIB_AsordDetlSql(publCode, yearBatch);
    if (LIB_DB_SelectEx(g_strSQL, rows) < 0) {
        LIB_ShowError();
        return -1;
    }
    return 0;
}

QString LIB_AsordInfoSql(const QString &publCode, const QString &yearBatch, const QString &asordNo)
{
    return QStringLiteral(
        "select publ_code, publ_year_month, asord_marc_rec_no, asord_no, carrier_code, publ_freq, "
        "money_code, kind_no, peri_price, peri_year_price, fore_price, fore_total_price, remark "
        "from peri_asord_detl where publ_code=%1 and publ_year_month=%2 and asord_no=%3")
        .arg(quoted(publCode), quoted(yearBatch), quoted(asordNo));
}

double dblCellNumber(const QString &text)
{
    bool ok = false;
    // The conversion ignores the locale and takes no group separators, so "1,200" counts as no
    // number and gives 0.
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

QString strEntryNo(const QString &typed)
{
    return typed.trimmed().toUpper();
}

QVector<QVariant> varInsertAsordDetlArgs(const CataEntry &e)
{
    const auto orNullValue = [](const QString &v) { return v.isEmpty() ? QVariant() : QVariant(v); };
    // Going through the two-decimal text rounds the value itself, so the argument list and the
    // call text carry the same price: 3.14159 becomes 3.14 in both.
    const auto price = [](double v) { return QVariant(numberText(v).toDouble()); };
    // The order is that of the procedure's parameters and must not change. The kind number is
    // passed as it is, also when empty, unlike the optional codes and the remark, which turn into
    // NULL.
    return { e.publCode, e.yearBatch, e.asordNo, e.recNo, orNullValue(e.moneyCode), price(e.price),
        price(e.yearPrice), price(e.forePrice), price(e.foreTotalPrice), orNullValue(e.remark), QVariant(),
        orNullValue(e.freqCode), e.kindNo, orNullValue(e.carrierCode) };
}

QString LIB_InsertAsordDetlCall(const CataEntry &e)
{
    QStringList args;
    // The type of each argument decides how it is written: an invalid one becomes NULL, a double a
    // bare number, anything else quoted text. A price handed over as a string would therefore end
    // up in quotes.
    for (const QVariant &v : varInsertAsordDetlArgs(e))
        args << (!v.isValid()                     ? QStringLiteral("NULL")
                : v.typeId() == QMetaType::Double ? numberText(v.toDouble())
                                                  : quoted(v.toString()));
    return callText(QStringLiteral("insert_peri_asord_detl"), args);
}

int intValidCataEntry(const CataEntry &e, bool newEntry)
{
    if (e.asordNo.isEmpty()) {
        LIB_MsgBox(QStringLiteral("EQK103"));
        return -1;
    }
    // An edited entry skips this lookup, since with an unchanged number it would find its own
    // stored row.
    if (newEntry) {
        DbResult found;
        g_strSQL
            = QStringLiteral("select asord_no from peri_asord_detl where publ_code=%1 and publ_year_month=%2 "
                             "and asord_no=%3")
                  .arg(quoted(e.publCode), quoted(e.yearBatch), quoted(e.asordNo));
        if (LIB_DB_Select(g_strSQL, found) != 0) {
            LIB_ShowError();
            return -1;
        }
        if (found.rowCount > 0) {
            LIB_MsgBox(QStringLiteral("EQK145"));
            return -1;
        }
    }
    // The codes are held by reference to the entry and tested in this order; the first one missing
    // shows its message and ends the check, so the user sees one message at a time.
    const struct
    {
        const QString &code;
        const char *message;
    } choices[] = { { e.carrierCode, "EQK206" }, { e.freqCode, "EQK205" }, { e.moneyCode, "EQK208" } };
    for (const auto &c : choices)
        if (c.code.isEmpty()) {
            LIB_MsgBox(QString::fromLatin1(c.message));
            return -1;
        }
    return 0;
}

int intSaveCataEntry(
    MarcRecord &rec, const CataEntry &e, bool newEntry, bool newRecord, const QString &prevAsordNo)
{
    // Tested before the transaction opens, so there is nothing to undo. The number is needed below
    // to book the record into the batch and to link the entry's row to it.
    if (rec.RecNo.isEmpty()) {
        LIB_SetRunError(5, QStringLiteral("an entry's record needs a number"));
        LIB_ShowError();
        return -1;
    }
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return -1;
    }
    // This changes the caller's record, and the change stays even when the save fails.
    rec.Kind = 1;
    // Mode 1 inserts the record, mode 2 rewrites it. It runs before the booking and the entry's
    // row, which both refer to the record's number.
    if (intSaveMarc(rec, newRecord ? 1 : 2) < 0) {
        LIB_DB_Rollback();
        return -1;
    }
    if (!callOrRollback(callText(QStringLiteral("updateInputBatch"),
            { quoted(rec.RecNo), quoted(e.publCode + e.yearBatch), quoted(QStringLiteral("2")) })))
        return -1;
    // A changed entry is removed and inserted again instead of updated, which also covers a new
    // number: going from A10 to A12 deletes the row A10 and then inserts A12. The removal has to
    // come first, because with an unchanged number both rows would carry the same key.
    if (!newEntry
        && !callOrRollback(callText(QStringLiteral("delete01_peri_asord_detl"),
            { quoted(e.publCode), quoted(e.yearBatch), quoted(prevAsordNo) })))
        return -1;
    // The entry's row takes the number of the record just saved, whatever recNo the caller left in
    // the entry.
    CataEntry saved = e;
    saved.recNo = rec.RecNo;
    if (!callOrRollback(LIB_InsertAsordDetlCall(saved)))
        return -1;
    if (LIB_AddWorkQty(QStringLiteral("501"), 1, 1, 0) != 0)
        return rolledBack();
    // The log names a changed entry by the number it had before the edit.
    return logAndCommit(newEntry ? QStringLiteral("50008") : QStringLiteral("50009"), e.publCode, e.yearBatch,
        newEntry ? e.asordNo : prevAsordNo);
}

// All entries go or none: a failure at the third entry also brings back the first two. An empty
// list commits an empty transaction and returns 0.
int intDeleteCataEntries(const QVector<CataEntry> &entries)
{
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return -1;
    }
    for (const CataEntry &e : entries) {
        if (!callOrRollback(callText(QStringLiteral("delete01_peri_asord_detl"),
                { quoted(e.publCode), quoted(e.yearBatch), quoted(e.asordNo) })))
            return -1;
        DbResult used;
        // Counted after the row was removed and inside the same transaction, so the entry just
        // deleted no longer counts. When two entries of the list share a record, the first finds
        // one use left and keeps it, and the second finds 0 and deletes it.
        g_strSQL = QStringLiteral("select count(*) from peri_asord_detl where asord_marc_rec_no=")
            + quoted(e.recNo);
        if (LIB_DB_Select(g_strSQL, used) != 0)
            return rolledBack();
        if (used.value(0, 0).toInt() == 0
            && !callOrRollback(callText(QStringLiteral("BM_DeleteWholeAsordMarc"), { quoted(e.recNo) })))
            return -1;
        // Written for each entry, with the commit left to the end, which is why logAndCommit does
        // not serve here.
        if (LIB_WriteOperLog(QStringLiteral("50010"), QString(), QString(), QString(),
                strGetPublName(e.publCode), e.yearBatch, e.asordNo)
            != 0)
            return rolledBack();
    }
    return LIB_DB_Commit() == 0 ? 0 : rolledBack();
}

int intValidCataHeader(const QString &yearBatchText, QString &deadline)
{
    if (yearBatchText.size() != 7)
        return -1;
    const QString d = deadline.trimmed();
    QDate date;
    // The first format that fits wins: "2004-3-5", "2004/3/5" and "20040305" all end as
    // "2004-03-05". The caller's text is replaced only after success, so a refused deadline stays
    // as typed.
    for (const char *format : { "yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd", "yyyy年M月d日" }) {
        date = QDate::fromString(d, QString::fromUtf8(format));
        if (date.isValid())
            break;
    }
    if (!date.isValid())
        return -1;
    deadline = date.toString(QStringLiteral("yyyy-MM-dd"));
    return 0;
}

QString strStoredYearBatch(const QString &typed)
{
    return typed.left(4) + typed.mid(5);
}

int intCataExists(const QString &publCode, const QString &yearBatch)
{
    DbResult r;
    g_strSQL = QStringLiteral(
        "select publ_year_month from peri_asord_cata where publ_code=%1 and publ_year_month=%2")
                   .arg(quoted(publCode), quoted(yearBatch));
    if (LIB_DB_Select(g_strSQL, r) != 0) {
        LIB_ShowError();
        return -1;
    }
    return r.rowCount > 0 ? 1 : 0;
}

int intSaveCataHeader(bool newCata, const QString &publCode, const QString &oldBatch, const QString &newBatch,
    const QString &deadline, const QString &remark)
{
    // Looked up for the new year batch in all cases; when an edit keeps its batch, the header
    // finds itself, and only a failed query matters.
    const int exists = intCataExists(publCode, newBatch);
    if (exists < 0)
        return -1;
    const QString worker = LIB_GetEnv(4).toString();
    QString call;
    // An edit that keeps its year batch updates the header alone. Otherwise the batch must be
    // free: changing 200401 to 200402 is refused if the distributor already has 200402, and if
    // not, the whole catalogue moves through update_whole_asordlst.
    if (!newCata && newBatch.compare(oldBatch, Qt::CaseInsensitive) == 0) {
        call = callText(QStringLiteral("update01_peri_asord_cata"),
            { quoted(publCode), quoted(newBatch), quoted(deadline), quoted(remark), quoted(worker) });
    } else {
        if (exists > 0) {
            LIB_MsgBox(QStringLiteral("EQK102"));
            return -1;
        }
        call = newCata ? callText(QStringLiteral("insert_peri_asord_cata"),
                   { quoted(publCode), quoted(newBatch), quoted(deadline), quoted(remark), quoted(worker) })
                       : callText(QStringLiteral("update_whole_asordlst"),
                           { quoted(publCode), quoted(oldBatch), quoted(newBatch), quoted(deadline),
                               quoted(remark), quoted(worker) });
    }
    // Opened only once the call is settled, so a refusal with its message leaves no transaction
    // behind.
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return -1;
    }
    if (!callOrRollback(call))
        return -1;
    return logAndCommit(newCata ? QStringLiteral("50005") : QStringLiteral("50006"), publCode, newBatch);
}

int intDeleteCatalogue(const QString &publCode, const QString &yearBatch)
{
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return -1;
    }
    if (!callOrRollback(
            callText(QStringLiteral("delete02_peri_asord_cata"), { quoted(publCode), quoted(yearBatch) })))
        return -1;
    // The batch text, distributor code followed by year batch, and the "2" are the same values
    // intSaveCataEntry passes to updateInputBatch. Changing them in one place only would leave the
    // booked records unfound here.
    if (!callOrRollback(callText(QStringLiteral("delete01_asord_marc"),
            { quoted(publCode + yearBatch), quoted(QStringLiteral("2")) })))
        return -1;
    return logAndCommit(QStringLiteral("50007"), publCode, yearBatch);
}

QString LIB_CataSearchSql(
    const QString &publCode, const QString &year, const QString &group, const QString &key)
{
    // One record can have several index rows that match the key, and without distinct its entry
    // would be listed once for each of them.
    QString sql = QStringLiteral("select distinct ") + kTitleColumns;
    // Three sources: the index table for a key under an ordinary path, the entry's own number for
    // path 99, and the plain title join without a key. Each ends in a where clause, if need be
    // 1=1, so the conditions below can be added with "and".
    if (!key.isEmpty() && group != QLatin1String("99")) {
        sql += QStringLiteral(
                   " from asord_marc_idx join asord_marc on "
                   "asord_marc.asord_marc_rec_no=asord_marc_idx.asord_marc_rec_no join peri_asord_detl on "
                   "peri_asord_detl.asord_marc_rec_no=asord_marc.asord_marc_rec_no where "
                   "asord_marc_idx.asord_idx_grp=")
            + quoted(group) + QStringLiteral(" and asord_marc_idx.asord_idx_cont like ")
            + quoted(LIB_LikePrefixPattern(key)) + QStringLiteral(" escape '!'");
    } else if (!key.isEmpty()) {
        sql += kTitleFrom + QStringLiteral(" where peri_asord_detl.asord_no=") + quoted(key);
    } else {
        sql += kTitleFrom + QStringLiteral(" where 1=1");
    }
    if (publCode != kAny)
        sql += QStringLiteral(" and peri_asord_detl.publ_code=") + quoted(publCode);
    // The year is matched as the beginning of the year batch, so 2004 finds 200401 as well as
    // 200407.
    if (year != kAny)
        sql += QStringLiteral(" and peri_asord_detl.publ_year_month like ")
            + quoted(LIB_LikePrefixPattern(year)) + QStringLiteral(" escape '!'");
    return sql
        + QStringLiteral(
            " order by peri_asord_detl.publ_code, peri_asord_detl.publ_year_month, peri_asord_detl.asord_no");
}

int intSeekCatalogues(
    const QString &publCode, const QString &year, int pos, const QString &value, DbResult &rows)
{
    const QString text = value.trimmed();
    if (text.isEmpty() && publCode == kAny && year == kAny) {
        LIB_MsgBox(QStringLiteral("EQK001"));
        return -1;
    }
    // A position outside 0 to 10 leaves the code empty instead of reading beyond the eleven search
    // paths.
    const QString group = pos >= 0 && pos < 11 ? g_udtChkSearchPath[pos].Code : QString();
    QString key;
    if (!text.isEmpty()) {
        key = strCataSearchKey(text, pos, group);
        // Text can be given and still yield no key; searching on would then drop the text
        // condition and list everything the other fields allow.
        if (key.isEmpty()) {
            LIB_MsgBox(QStringLiteral("EBM003"));
            return -1;
        }
    }
    g_strSQL = LIB_CataSearchSql(publCode, year, group, key);
    g_intRet = LIB_DB_SelectEx(g_strSQL, rows);
    if (g_intRet < 0) {
        LIB_ShowError();
        return -1;
    }
    return rows.rowCount == 0 ? 0 : 1;
}
