/*
 * Copies, carries, deletes and edits order items in the database, together with their subscriber,
 * fund and place lines, and reads their stored rows and states back. The operations that change a
 * single item open and end their own transaction, while copyStatements and deleteStatements only
 * run inside one and return -1 with the error pending. The caller then ends the transaction
 * through failed(), which rolls back and reports. intCopyOrdItemRows and intCopyOrdItemsRows
 * likewise leave commit, rollback and reporting to their caller. An order state that is empty or
 * "0" counts as unsent throughout.
 */
#include "ordering/OrdRowOps.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/OperLog.h"
#include "foundation/OrderListText.h"
#include "foundation/QKBaseData.h"
#include "ordering/OrdDbSteps.h"

#include <QHash>

namespace {

// The columns an item's copy takes over unchanged.
const QString kCopiedItemColumns = QStringLiteral(
    "asord_no, carrier_code, get_mode_code, marc_rec_no, book_size_code, money_code, days_of_items, "
    "peri_price, peri_total_price, fore_price, fore_total_price, peri_ord_qty, pay_date, remark, publ_freq, "
    "kind_no, qty_of_vol, days_of_aslack, bind_item_qty, chk_bgn_date, fst_rece_date, peri_type, "
    "fmt_asord_no");

QString lineWhere(const QString &publCode, const QString &yearBatch, const QString &asordNo)
{
    // The clause begins with a space because callers append it straight to a statement. They
    // append it after their own arg() calls, so a percent sign inside a quoted value is never
    // taken for a placeholder. All four order tables carry these three columns, which lets one
    // clause pick an item and its lines alike.
    return QStringLiteral(" where publ_code=%1 and peri_ord_year=%2 and asord_no=%3")
        .arg(LIB_SqlStr(publCode), LIB_SqlStr(yearBatch), LIB_SqlStr(asordNo));
}

using ordsteps::callProc;
using ordsteps::execute;
using ordsteps::select;

// Ends the transaction of a failed step and reports its error.
int failed()
{
    // The rollback comes before the report, so the row locks are not held while the error is being
    // shown.
    LIB_DB_Rollback();
    LIB_ShowError();
    return -1;
}

// The stored order state of an item, read under its lock; found false (and "") when there
// is no such item.
int lockedOrdFlag(
    const QString &publCode, const QString &yearBatch, const QString &asordNo, QString &flag, bool &found)
{
    // The lock lasts until the transaction ends, so this must be called inside one; the state read
    // here then cannot change before the caller's commit or rollback.
    DbResult row;
    if (select(QStringLiteral("select ord_flag from m_peri_ord_detl")
                + lineWhere(publCode, yearBatch, asordNo) + QStringLiteral(" for update"),
            row)
        != 0)
        return -1;
    found = row.rowCount > 0;
    flag = found ? row.text(0, 0).trimmed() : QString();
    return 0;
}

// The columns of the item's copy as selected from the source row: every copied column, the
// number and the record number replaced where the copy gets its own.
QString copiedItemValues(const QString &newAsordNo, const QString &newMarcNo)
{
    // The result has to stay in step, position by position, with kCopiedItemColumns, which heads
    // the insert. Replacements are therefore made in place, and the list must keep ", " between
    // all its names for this split to find them. With a new number given, the first entry becomes
    // that quoted literal while carrier_code and the rest are still read from the source row.
    QStringList cols = kCopiedItemColumns.split(QStringLiteral(", "));
    if (!newAsordNo.isEmpty())
        cols[cols.indexOf(QStringLiteral("asord_no"))] = LIB_SqlStr(newAsordNo);
    if (!newMarcNo.isEmpty())
        cols[cols.indexOf(QStringLiteral("marc_rec_no"))] = LIB_SqlStr(newMarcNo);
    return cols.join(QStringLiteral(", "));
}

} // namespace

namespace {

// The copy's statements for the source rows that "from" picks (a where clause on the order
// tables), all of one source year batch: four statements however many items it picks.
int copyStatements(const QString &targetPubl, const QString &targetYear, const QString &from,
    const QString &sourceYear, bool sourceSent, bool withLines, const QString &newAsordNo,
    const QString &newMarcNo)
{
    const QString t = LIB_SqlStr(targetPubl), y = LIB_SqlStr(targetYear);
    // Without a new number each row passes on its own asord_no, so the same statements serve one
    // item or many. A fixed number suits a single source item only, since every row picked would
    // receive it.
    const QString no = newAsordNo.isEmpty() ? QStringLiteral("asord_no") : LIB_SqlStr(newAsordNo);
    const QString newFlag = sourceSent ? QStringLiteral("'1'") : QStringLiteral("new_ord_flag");
    // The copy always starts unsent, with ord_flag and end_ord_flag at '0', whatever the source
    // holds. Its new_ord_flag is '1' when the source catalogue was sent and is otherwise taken
    // over from the source row.
    if (execute(QStringLiteral("insert into m_peri_ord_detl (publ_code, peri_ord_year, resp_wkr, ord_flag, "
                               "new_ord_flag, end_ord_flag, %1) select %2, %3, %4, '0', %5, '0', %6 "
                               "from m_peri_ord_detl")
                    .arg(kCopiedItemColumns, t, y, LIB_SqlStr(LIB_GetEnv(4).toString()), newFlag,
                        copiedItemValues(newAsordNo, newMarcNo))
            + from)
        != 0)
        return -1;
    if (!withLines)
        return 0;
    // The region is the first four characters of the target year batch: a copy into "202401" gets
    // "2024".
    if (execute(QStringLiteral("insert into m_sub_ord_lst (publ_code, peri_ord_year, peri_region, asord_no, "
                               "location, sub_peri_qty, chk_stat, remark) select %1, %2, %3, %4, "
                               "location, sub_peri_qty, chk_stat, remark from m_sub_ord_lst")
                    .arg(t, y, LIB_SqlStr(targetYear.left(4)), no)
            + from)
        != 0)
        return -1;
    // A settlement charged the source's lines in their own year; in another year they are
    // orders no settlement has charged.
    const QString mark = targetYear == sourceYear ? QStringLiteral("bala_flag") : QStringLiteral("NULL");
    // Whole year batches are compared, not just the years, so a copy from "202401" into "202402"
    // also starts with an empty bala_flag. Only a copy within the same batch keeps the source's
    // mark.
    if (execute(
            QStringLiteral("insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
                           "fund_src_code, sub_qty, sub_amt, remark, bala_flag) select %1, %2, %3, "
                           "location, fund_src_code, sub_qty, sub_amt, remark, %4 "
                           "from m_peri_sub_fund_out")
                .arg(t, y, no, mark)
            + from)
        != 0)
        return -1;
    return execute(QStringLiteral("insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, "
                                  "location, dist_loca, dist_qty, label) select %1, %2, %3, location, "
                                  "dist_loca, dist_qty, label from m_peri_ord_dist_lst")
                       .arg(t, y, no)
        + from);
}

} // namespace

int intCopyOrdItemRows(const QString &targetPubl, const QString &targetYear, const OrdRowRef &s,
    bool sourceSent, bool withLines, const QString &newAsordNo, const QString &newMarcNo)
{
    return copyStatements(targetPubl, targetYear, lineWhere(s.RefPubl, s.RefYear, s.RefAsordNo), s.RefYear,
        sourceSent, withLines, newAsordNo, newMarcNo);
}

int intCopyOrdItemsRows(const QString &targetPubl, const QString &targetYear, const QString &sourcePubl,
    const QString &sourceYear, const QStringList &asordNos, bool sourceSent, bool withLines)
{
    // An empty list would give "in ()", which is not valid SQL, so there is nothing to run. The
    // list is not split here; the caller has to keep it to a size one statement can take.
    if (asordNos.isEmpty())
        return 0;
    QStringList quoted;
    quoted.reserve(asordNos.size());
    for (const QString &no : asordNos)
        quoted << LIB_SqlStr(no);
    const QString from = QStringLiteral(" where publ_code=%1 and peri_ord_year=%2 and asord_no in (%3)")
                             .arg(LIB_SqlStr(sourcePubl), LIB_SqlStr(sourceYear), quoted.join(u','));
    return copyStatements(
        targetPubl, targetYear, from, sourceYear, sourceSent, withLines, QString(), QString());
}

namespace {

// Whether the source catalogue is sent; -1 with the error pending.
int sourceCatalogueSent(const OrdRowRef &s, bool &sent)
{
    DbResult head;
    if (select(
            QStringLiteral("select peri_ord_flag from m_peri_ord_lst where publ_code=%1 and peri_ord_year=%2")
                .arg(LIB_SqlStr(s.RefPubl), LIB_SqlStr(s.RefYear)),
            head)
        != 0)
        return -1;
    // A source without a catalogue row counts as not sent.
    sent = head.rowCount > 0 && head.text(0, 0).trimmed() == u"1";
    return 0;
}

// The item's own deletion inside the caller's transaction: its lines, then (withMarc) its
// record when nothing else uses it, then the log row. 0, or -1 with the error pending.
int deleteStatements(const QString &publCode, const QString &yearBatch, const QString &asordNo,
    const QString &marcNo, bool withMarc)
{
    // The item has to go before the users of its record are counted. While its own row still
    // stood, the count could not fall to zero and the record would never be deleted.
    if (callProc(QStringLiteral("delete02_m_peri_ord_detl"), { publCode, yearBatch, asordNo }) != 0)
        return -1;
    if (withMarc && !marcNo.trimmed().isEmpty()) {
        const QString no = LIB_SqlStr(marcNo.trimmed());
        DbResult users;
        if (select(QStringLiteral("select (select count(*) from m_peri_ord_detl where marc_rec_no=%1) + "
                                  "(select count(*) from INDI_ACCT where MARC_REC_NO=%1)")
                       .arg(no),
                users)
            != 0)
            return -1;
        // Order items and INDI_ACCT rows are added up: with no other order item but one account
        // row the sum is 0 + 1, and the record stays.
        if (users.value(0, 0).toLongLong() == 0
            && callProc(QStringLiteral("BM_DeleteWholeMarc"), { marcNo.trimmed() }) != 0)
            return -1;
    }
    // the log row goes with the change; its own failure does not undo the deletion
    (void)LIB_WriteOperLog(QStringLiteral("50019"), QString(), QString(), QString(), strGetPublName(publCode),
        yearBatch, asordNo);
    return 0;
}

} // namespace

int subCopyOrdDetl(const QString &targetPubl, const QString &targetYear, const OrdRowRef &source)
{
    bool sent = false;
    // This look happens before the transaction is opened, so a failure is only reported; failed()
    // would roll back a transaction that does not exist yet. Success returns 1, unlike the update
    // functions below, which return 0.
    if (sourceCatalogueSent(source, sent) != 0) {
        LIB_ShowError();
        return -1;
    }
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return -1;
    }
    if (intCopyOrdItemRows(targetPubl, targetYear, source, sent) != 0)
        return failed();
    if (LIB_DB_Commit() != 0)
        return failed();
    return 1;
}

bool blnAsordInCatalogue(const QString &publCode, const QString &yearBatch, const QString &asordNo)
{
    DbResult rows;
    if (select(
            QStringLiteral("select asord_no from m_peri_ord_detl") + lineWhere(publCode, yearBatch, asordNo),
            rows)
        != 0) {
        // The pending error is cleared so that a later report does not show it. The caller gets
        // the same false as for an absent number, so false alone does not prove that the number is
        // free.
        LIB_ClearErrState();
        return false;
    }
    return rows.rowCount > 0;
}

int subUpdateOrdPrice(
    const QString &publCode, const QString &yearBatch, const QString &asordNo, double price, double yearPrice)
{
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return -1;
    }
    const QString where = lineWhere(publCode, yearBatch, asordNo);
    // The rounded text is used for both the item and its fund lines, so the amounts agree with the
    // stored price. A year price of 120.456 becomes "120.46", and a line of 3 copies is charged
    // 361.38, not 361.37. QString::number writes a decimal point in every locale, as SQL needs.
    const QString q = QString::number(yearPrice, 'f', 2);
    if (execute(QStringLiteral("update m_peri_ord_detl set peri_price=%1, peri_total_price=%2")
                    .arg(QString::number(price, 'f', 2), q)
            + where)
            != 0
        || execute(QStringLiteral("update m_peri_sub_fund_out set sub_amt=%1*sub_qty").arg(q) + where) != 0
        || LIB_DB_Commit() != 0)
        return failed();
    return 0;
}

int subUpdateOrdFreq(
    const QString &publCode, const QString &yearBatch, const QString &asordNo, const QString &freq)
{
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return -1;
    }
    // Only the item row changes; prices and fund amounts do not depend on the frequency here.
    if (execute(QStringLiteral("update m_peri_ord_detl set publ_freq=%1").arg(LIB_SqlStr(freq))
            + lineWhere(publCode, yearBatch, asordNo))
            != 0
        || LIB_DB_Commit() != 0)
        return failed();
    return 0;
}

OrdDetlDelete subDeleteOrdDetl(const QString &publCode, const QString &yearBatch, const QString &asordNo,
    const QString &marcNo, bool withMarc)
{
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return OrdDetlDelete::Failed;
    }
    QString flag;
    bool found = false;
    if (lockedOrdFlag(publCode, yearBatch, asordNo, flag, found) != 0) {
        failed();
        return OrdDetlDelete::Failed;
    }
    // The check runs under the lock just taken, so the item cannot be sent between check and
    // deletion. A sent item ends with a rollback and no message, leaving the wording to the
    // caller. An item that is not stored has an empty state and goes on to the deletion
    // statements.
    if (!flag.isEmpty() && flag != u"0") {
        LIB_DB_Rollback();
        return OrdDetlDelete::Sent;
    }
    if (deleteStatements(publCode, yearBatch, asordNo, marcNo, withMarc) != 0 || LIB_DB_Commit() != 0) {
        failed();
        return OrdDetlDelete::Failed;
    }
    return OrdDetlDelete::Deleted;
}

OrdCarry intCarryOrdRow(
    const QString &targetPubl, const QString &targetYear, const OrdRowRef &source, bool removeSource)
{
    bool sent = false;
    if (sourceCatalogueSent(source, sent) != 0) {
        LIB_ShowError();
        return OrdCarry::Failed;
    }
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return OrdCarry::Failed;
    }
    const auto fail = [] {
        failed();
        return OrdCarry::Failed;
    };
    // Held until the commit: another workstation carrying into this catalogue waits here and
    // then finds the number this one wrote.
    DbResult head;
    // The row is read for its lock alone; the value is not used. The lock must come before the
    // search for the number, or two workstations could both find it absent and both insert it.
    if (select(
            QStringLiteral("select peri_ord_flag from m_peri_ord_lst where publ_code=%1 and peri_ord_year=%2 "
                           "for update")
                .arg(LIB_SqlStr(targetPubl), LIB_SqlStr(targetYear)),
            head)
        != 0)
        return fail();
    DbResult present;
    if (select(QStringLiteral("select asord_no from m_peri_ord_detl")
                + lineWhere(targetPubl, targetYear, source.RefAsordNo),
            present)
        != 0)
        return fail();
    // This also covers a target that is the source's own catalogue: a stored item is found there,
    // so it is never copied onto itself and then deleted. Nothing has been written yet, and the
    // rollback just frees the lock.
    if (present.rowCount > 0) {
        LIB_DB_Rollback();
        return OrdCarry::Present;
    }
    // the source held until the commit too: a line that is not stored (an item never saved,
    // or deleted by another workstation) has nothing to carry
    QString flag;
    bool found = false;
    if (lockedOrdFlag(source.RefPubl, source.RefYear, source.RefAsordNo, flag, found) != 0)
        return fail();
    if (!found) {
        LIB_DB_Rollback();
        return OrdCarry::Missing;
    }
    // A sent item may still be copied; its state forbids only the removal of the source.
    if (removeSource && !flag.isEmpty() && flag != u"0") {
        LIB_DB_Rollback();
        return OrdCarry::Sent;
    }
    // The copy reads the source's rows, so it must run before they are deleted. Both steps share
    // one transaction, so a failure in either leaves the item where it was.
    if (intCopyOrdItemRows(targetPubl, targetYear, source, sent) != 0)
        return fail();
    // With withMarc false the item and its lines go, but the bibliographic record is left alone.
    if (removeSource
        && deleteStatements(source.RefPubl, source.RefYear, source.RefAsordNo, QString(), false) != 0)
        return fail();
    if (LIB_DB_Commit() != 0)
        return fail();
    return OrdCarry::Carried;
}

OrdRowRef udtOrdRowRefOf(const QString &key, bool fromAsord)
{
    // The key "P1|202401|A7|55" gives P1, 202401, A7 and 55. value() returns empty text for parts
    // that are missing, and further parts survive only in RowKey.
    const QStringList parts = key.split(u'|');
    OrdRowRef ref;
    ref.RefPubl = parts.value(0);
    ref.RefYear = parts.value(1);
    ref.RefAsordNo = parts.value(2);
    ref.RefMarcNo = parts.value(3);
    ref.RowKey = key;
    ref.FromAsord = fromAsord;
    ref.InUse = true;
    return ref;
}

int intReadCarriedRows(
    const QString &publCode, const QString &yearBatch, const QStringList &asordNos, DbResult &rows)
{
    // Cleared first, so a failure or a search without hits leaves the caller an empty result, not
    // old rows.
    rows = DbResult();
    constexpr int kChunk = 500;
    DbResult all;
    // 1200 numbers are read in blocks of 500, 500 and 200. The join with marc leaves out items
    // whose record does not exist.
    for (int start = 0; start < asordNos.size(); start += kChunk) {
        QStringList quoted;
        for (int i = start; i < qMin<int>(asordNos.size(), start + kChunk); ++i)
            quoted << LIB_SqlStr(asordNos[i]);
        // the empty-text column marks an item without subscribers as incomplete
        g_strSQL = QStringLiteral(
            "select A.new_ord_flag, A.publ_code, A.peri_ord_year, A.asord_no, A.peri_type, A.ord_flag, "
            "B.m_title, B.m_isbn, B.m_publisher, B.m_pub_year, B.country_code, B.lang_code, A.end_ord_flag, "
            "case when exists (select 1 from m_sub_ord_lst S where S.publ_code=A.publ_code and "
            "S.peri_ord_year=A.peri_ord_year and S.asord_no=A.asord_no) then '' else 'U' end, "
            "B.marc_rec_no, A.new_ord_flag, A.fmt_asord_no, "
            "A.publ_code || '|' || A.peri_ord_year || '|' || A.asord_no || '|' || B.marc_rec_no "
            "from m_peri_ord_detl A, marc B where A.publ_code=%1 and A.peri_ord_year=%2 "
            "and A.asord_no in (%3) and A.marc_rec_no=B.marc_rec_no order by A.asord_no")
                       .arg(LIB_SqlStr(publCode), LIB_SqlStr(yearBatch), quoted.join(u','));
        DbResult part;
        if (LIB_DB_SelectEx(g_strSQL, part) != 0)
            return -1;
        if (all.rowCount == 0)
            all = part;
        else {
            // a result may keep spare slots after its last row
            for (int c = 0; c < part.colCount; ++c) {
                // Each column keeps two slots ahead of its first row, so rowCount + 2 is the exact
                // length in use. With 500 rows the column is cut to 502 slots and the next row
                // lands at index 502; rowCount may grow only after all columns are filled.
                all.data[c].resize(all.rowCount + 2);
                for (int r = 0; r < part.rowCount; ++r)
                    all.data[c].append(part.value(c, r));
            }
            all.rowCount += part.rowCount;
        }
    }
    if (all.rowCount == 0)
        return 0;
    subTransStatus(all);
    // in the order the numbers were given
    QHash<QString, int> rowOf;
    // Column 3 is asord_no. It is trimmed here and in the lookup below, so padding does not
    // prevent a match.
    for (int r = 0; r < all.rowCount; ++r)
        rowOf.insert(all.text(3, r).trimmed(), r);
    // The assignment takes over the column layout; the rows are then dropped down to the two
    // leading slots and filled again in the wanted order.
    rows = all;
    rows.rowCount = 0;
    for (int c = 0; c < all.colCount; ++c)
        rows.data[c].resize(2);
    // Numbers that were not found are passed over, and a number given twice yields its row twice.
    for (const QString &no : asordNos) {
        const auto it = rowOf.constFind(no.trimmed());
        if (it == rowOf.constEnd())
            continue;
        for (int c = 0; c < all.colCount; ++c)
            rows.data[c].append(all.value(c, it.value()));
        ++rows.rowCount;
    }
    return 0;
}

int intFirstSentRow(const QList<int> &gridRows, const QStringList &keys)
{
    // gridRows and keys run in parallel by index. The answer 0 means that no row is sent, so grid
    // rows have to count from 1; -1 means a failed query, which is not reported here.
    if (gridRows.isEmpty())
        return 0;
    // the stored states of all the rows' items in a few looks
    QHash<QString, QString> flagOf;
    constexpr int kChunk = 300;
    // 700 keys make three queries, of 300, 300 and 100 conditions, which keeps each statement
    // bounded.
    for (int start = 0; start < keys.size(); start += kChunk) {
        QStringList conditions;
        for (int i = start; i < qMin<int>(keys.size(), start + kChunk); ++i) {
            const QStringList p = keys[i].split(u'|');
            conditions << QStringLiteral("(publ_code=%1 and peri_ord_year=%2 and asord_no=%3)")
                              .arg(LIB_SqlStr(p.value(0)), LIB_SqlStr(p.value(1)), LIB_SqlStr(p.value(2)));
        }
        DbResult states;
        g_strSQL = QStringLiteral(
                       "select publ_code, peri_ord_year, asord_no, ord_flag from m_peri_ord_detl where ")
            + conditions.join(QStringLiteral(" or "));
        if (LIB_DB_Select(g_strSQL, states) != 0)
            return -1;
        for (int r = 0; r < states.rowCount; ++r)
            flagOf.insert(states.text(0, r).trimmed() + u'|' + states.text(1, r).trimmed() + u'|'
                    + states.text(2, r).trimmed(),
                states.text(3, r).trimmed());
    }
    // Walking the list, not the query results, makes the answer the first sent row in the caller's
    // order. An item that is not stored has no entry, so its state is empty and it counts as
    // unsent.
    for (int i = 0; i < gridRows.size() && i < keys.size(); ++i) {
        const QStringList p = keys[i].split(u'|');
        const QString flag = flagOf.value(p.value(0) + u'|' + p.value(1) + u'|' + p.value(2));
        if (!flag.isEmpty() && flag != u"0")
            return gridRows[i];
    }
    return 0;
}
