/*
 * Moves rows of a storage window into the holdings, rewrites those already there and takes rows
 * back. udtStoreRows splits its rows: sent ones first change the state of their volumes or issue
 * copies and then get holdings rows, stored ones are rewritten, all in one outer transaction.
 * udtUndoRows sorts rows into an UndoPlan and then applies it. The storing helpers report a broken
 * rule as 0 with the refusal text set, so their caller tests both. The remark of m_peri_item ties
 * an issue copy to its property number or volume, and undo searches by it.
 */
#include "storage/StoreData.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDbManyRows.h"
#include "foundation/OperLog.h"
#include "foundation/PropNo.h"
#include "foundation/TextHelpers.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace {

// Long lists are cut into blocks to limit the values bound in one statement: rewriteRows, with
// nine values a row and two for the whole statement, binds at most 200 * 9 + 2 = 1802.
constexpr qsizetype kKeysPerStatement = 500;
constexpr qsizetype kRowsPerValues = 200;
constexpr qsizetype kGroupsPerStatement = 100;
// The error number by which rewriteStored tells a row that is still referenced from a real
// failure.
constexpr long kChildRecordFound = 2292;

// The use date of a number that goes back to the pool, whether its date is set or its row is
// inserted.
const QString kFreeNow = QStringLiteral("0000-00-00");

// marks(3) gives "?,?,?". A count of 0 does not occur, since selectIn's loop does not run for an
// empty list.
QString marks(qsizetype n)
{
    return QStringList(int(n), QStringLiteral("?")).join(u',');
}

// The first column of the query over each block of keys.
int selectIn(const QString &sql, const QStringList &keys, QSet<QString> &found)
{
    // 1200 keys make three statements of 500, 500 and 200 keys; no keys make none and leave found
    // as it was. The answers of all blocks add up in found.
    for (qsizetype from = 0; from < keys.size(); from += kKeysPerStatement) {
        const qsizetype n = std::min(kKeysPerStatement, keys.size() - from);
        QVariantList values;
        for (qsizetype i = 0; i < n; ++i)
            values << keys.at(from + i);
        DbResult r;
        if (LIB_DB_SelectPlanned(sql.arg(marks(n)), values, r) != 0)
            return -1;
        for (int i = 0; i < r.rowCount; ++i)
            found.insert(r.text(0, i));
    }
    return 0;
}

// A procedure that takes a list of argument lists.
int callRows(const QString &procedure, const QList<QVariantList> &rows)
{
    // Without rows there is no call, so callers may pass lists that stayed empty, such as the
    // circulation copies when no row is ticked.
    if (rows.isEmpty())
        return 0;
    QVariantList list;
    list.reserve(rows.size());
    // Each row is wrapped in a QVariant of its own. Appending the bare QVariantList would add its
    // values one by one and lose the borders between rows.
    for (const QVariantList &r : rows)
        list << QVariant(r);
    QVector<QVariant> args { QVariant(list) };
    return LIB_DB_CallProcValues(procedure, args);
}

// The price is held as text and becomes a number only here, so the holdings row, the circulation
// copy and a rewrite agree on it.
double priceOf(const StoreRow &r)
{
    return LIB_Val(r.Price.trimmed());
}

// The 24 arguments of insert_indi_acct_rows, matched by position: adding, dropping or moving one
// shifts all behind it. Price and location go in twice, and none stands where the row has nothing
// to give.
QVariantList accountArgs(const StoreRun &run, const StoreRow &r)
{
    const QVariant none;
    const double price = priceOf(r);
    return { strHoldingsKey(r.PropNo), run.BatchNo, r.MarcRecNo, r.AsordNo, price, r.Location, none, none,
        r.CallNo, r.Year, r.VolPeri, strHoldingsKey(r.BarCode), run.Today, r.BookStatCode, run.Today, none,
        QStringLiteral("0"), run.Worker, none, r.CarrierCode, r.GetMode, run.Now, price, r.Location };
}

// The 22 arguments by position, used for both insert_item_rows and update01_item_rows, so a change
// here has to suit both procedures.
QVariantList itemArgs(const StoreRun &run, const StoreRow &r)
{
    const QString blank;
    return { strHoldingsKey(r.PropNo), r.MarcRecNo, r.CarrierCode, r.Location, r.CallNo,
        strHoldingsKey(r.BarCode), r.BookStatCode, QStringLiteral("0"), r.Year, r.VolPeri, priceOf(r),
        run.Today, 0, 0, blank, blank, blank, blank, blank, blank, run.Today, run.Worker };
}

// Entry i of marcs and of props comes from the same row, so marcs needs at least as many entries
// as props. The other four fields of a log row stay empty.
QList<QStringList> logRows(const QList<QString> &marcs, const QStringList &props)
{
    QList<QStringList> rows;
    for (qsizetype i = 0; i < props.size(); ++i)
        rows.append({ marcs.at(i), props.at(i), QString(), QString(), QString(), QString() });
    return rows;
}

// --- storing sent rows -----------------------------------------------------------------

// The volumes of the rows out of the check-in into the stored state, under their locks; a
// refusal names the first row that cannot be stored.
int storeVolumes(const QList<const StoreRow *> &rows, QString &refusal)
{
    // For a bound volume, AsordNo holds its bind_no.
    QStringList binds;
    for (const StoreRow *r : rows)
        binds << r->AsordNo;
    // Volumes that already have a holdings row from their own binding batch. They are tested
    // before the state, so such a row gets this message even when its bound_flag is not '1'
    // either.
    QSet<QString> direct;
    if (selectIn(QStringLiteral("SELECT d.bind_no FROM m_peri_bind_detl d WHERE d.bind_no IN (%1) AND EXISTS "
                                "(SELECT 1 FROM indi_acct a WHERE a.asord_no=d.bind_no AND "
                                "a.chk_batch_no=d.bind_batch_no)"),
            binds, direct)
        != 0)
        return -1;
    // FOR UPDATE locks the volumes until the transaction ends, so no other session can change
    // bound_flag between this check and the update below.
    QSet<QString> checkedIn;
    if (selectIn(
            QStringLiteral(
                "SELECT bind_no FROM m_peri_bind_detl WHERE bind_no IN (%1) AND bound_flag='1' FOR UPDATE"),
            binds, checkedIn)
        != 0)
        return -1;
    // All rows are checked before the first write. A refusal returns 0 with the text set, and
    // udtStoreRows then rolls back, which also releases the locks.
    for (const StoreRow *r : rows) {
        if (direct.contains(r->AsordNo)) {
            refusal = QStringLiteral("E第 %1 行合订本已典藏！").arg(r->Row);
            return 0;
        }
        if (!checkedIn.contains(r->AsordNo)) {
            refusal = QStringLiteral("E第 %1 行合订本不在验收状态！").arg(r->Row);
            return 0;
        }
    }
    // The volume goes from '1' to '2', and its issues, which carry the bind number in remark, from
    // '3' or 'A' to 'B'. applyUndo leads back from '2' to '1' and from 'B' to 'A', so the states
    // of both places have to match.
    if (LIB_DB_ExecuteForKeys(
            QStringLiteral("UPDATE m_peri_bind_detl SET bound_flag='2' WHERE bound_flag='1' AND bind_no "
                           "IN (%1)"),
            {}, binds)
            != 0
        || LIB_DB_ExecuteForKeys(QStringLiteral("UPDATE m_peri_item SET item_stat='B' WHERE item_stat IN ('3','A') AND "
                                    "remark IN (%1)"),
               {}, binds)
            != 0)
        return -1;
    return 0;
}

// The unit by which free copies are grouped: one issue at one location and distribution place.
struct CopyPlace
{
    QString PeriId, Location, DisLocation;
    // The separator keeps neighbouring fields apart: without it "1" with "23" and "12" with "3"
    // would give the same key.
    QString key() const { return PeriId + u'\x1f' + Location + u'\x1f' + DisLocation; }
};

// The copy's location is the row's SubLocation. The row's Location is another value, the one
// rewriteRows writes to DIS_LOCATION.
CopyPlace placeOf(const StoreRow &r)
{
    return { r.PeriId, r.SubLocation, r.DisLocation };
}

// The free copies of the places, highest number first, locked until the run ends.
int lockFreeCopies(const QList<CopyPlace> &places, QHash<QString, QList<int>> &free)
{
    // The places must be free of duplicates. One repeated in a later block would have its copies
    // listed twice, and two rows could then take the same copy.
    for (qsizetype from = 0; from < places.size(); from += kGroupsPerStatement) {
        const qsizetype n = std::min(kGroupsPerStatement, places.size() - from);
        QStringList where;
        QVariantList values;
        for (qsizetype i = 0; i < n; ++i) {
            const CopyPlace &p = places.at(from + i);
            where << QStringLiteral("(peri_id=? AND location=? AND dis_location=?)");
            values << p.PeriId << p.Location << p.DisLocation;
        }
        DbResult r;
        if (LIB_DB_SelectPlanned(
                QStringLiteral("SELECT peri_id,location,dis_location,item_no FROM m_peri_item "
                               "WHERE item_stat IN ('0','1','2') AND (")
                    + where.join(QStringLiteral(" OR ")) + QStringLiteral(") FOR UPDATE"),
                values, r)
            != 0)
            return -1;
        // The key is built from the values read, so a copy is found again only when the table's
        // texts equal those of the row character by character.
        for (int i = 0; i < r.rowCount; ++i)
            free[CopyPlace { r.text(0, i), r.text(1, i), r.text(2, i) }.key()] << r.value(3, i).toInt();
    }
    for (QList<int> &copies : free)
        std::sort(copies.begin(), copies.end(), std::greater<int>());
    return 0;
}

// Each row takes the highest free copy of its issue and place, the next row of the same
// place the next one down; the copies taken go to '4' with the property number, by their
// full key and only from a free state.
int storeSingleCopies(const QList<const StoreRow *> &rows, QString &refusal)
{
    // Each place is collected once, in the order of the rows, as lockFreeCopies requires.
    QList<CopyPlace> places;
    QSet<QString> seen;
    for (const StoreRow *r : rows) {
        const CopyPlace p = placeOf(*r);
        if (!seen.contains(p.key())) {
            seen.insert(p.key());
            places << p;
        }
    }
    QHash<QString, QList<int>> free;
    if (lockFreeCopies(places, free) != 0)
        return -1;
    QList<QVariantList> taken;
    // With copies 1, 2 and 4 free at a place, its first row takes 4, the second 2 and the third 1;
    // a fourth is refused. Nothing is written until every row has its copy.
    for (const StoreRow *r : rows) {
        const CopyPlace p = placeOf(*r);
        // A place without a free copy gets an empty list here, so it meets the same refusal as one
        // whose copies are used up.
        QList<int> &copies = free[p.key()];
        if (copies.isEmpty()) {
            refusal = QStringLiteral("E第 %1 行没有可典藏的单刊复本！").arg(r->Row);
            return 0;
        }
        taken.append({ p.PeriId, p.Location, p.DisLocation, copies.takeFirst(), strHoldingsKey(r->PropNo) });
    }
    // The five values of a row become column1 to column5, PostgreSQL's own names for the columns
    // of a VALUES list, so their order in taken has to fit the conditions below. The property
    // number put into remark is what applyUndo later finds the copy by.
    for (qsizetype from = 0; from < taken.size(); from += kRowsPerValues) {
        const qsizetype n = std::min(kRowsPerValues, taken.size() - from);
        QStringList list;
        QVariantList values;
        for (qsizetype i = 0; i < n; ++i) {
            list << QStringLiteral("(?,?,?,?,?)");
            values += taken.at(from + i);
        }
        if (LIB_DB_Execute(
                QStringLiteral("UPDATE m_peri_item SET item_stat='4',remark=v.column5 FROM (VALUES ")
                    + list.join(u',')
                    + QStringLiteral(
                        ") AS v WHERE m_peri_item.peri_id=v.column1 AND m_peri_item.location=v.column2 "
                        "AND m_peri_item.dis_location=v.column3 AND "
                        "m_peri_item.item_no=CAST(v.column4 AS integer) AND "
                        "m_peri_item.item_stat IN ('0','1','2')"),
                values)
            != 0)
            return -1;
    }
    return 0;
}

// The holdings rows of the sent rows, the pool, the workload and the log.
int insertHoldings(const StoreRun &run, const QList<const StoreRow *> &rows)
{
    QList<QVariantList> accounts, items;
    QStringList serials, props;
    QList<QString> marcs;
    for (const StoreRow *r : rows) {
        accounts << accountArgs(run, *r);
        if (r->Circulates)
            items << itemArgs(run, *r);
        const QString p = strHoldingsKey(r->PropNo);
        props << p;
        marcs << r->MarcRecNo;
        // A number outside the class prefix has no serial, so it is stored without touching the
        // pool.
        const QString serial = strPoolSerial(p, run.Prefix);
        if (!serial.isEmpty())
            serials << serial;
    }
    const bool bound = run.Kind == StoreKind::BoundVolumes;
    // The steps run in this order and stop at the first failure; the rollback is left to
    // udtStoreRows. The workload counts all sent rows, not only those that circulate.
    if (callRows(QStringLiteral("insert_indi_acct_rows"), accounts) != 0
        || callRows(QStringLiteral("insert_item_rows"), items) != 0
        || intDelRecycleNos(run.ClassCode, serials) != 0
        || LIB_AddWorkQty(QStringLiteral("512"), int(rows.size()), int(rows.size()), 0) != 0
        || LIB_WriteOperLogRows(
               bound ? QStringLiteral("50039") : QStringLiteral("50041"), logRows(marcs, props))
            != 0)
        return -1;
    return 0;
}

// --- rewriting stored rows -------------------------------------------------------------

// The holdings rows rewritten from the rows, each circulation copy brought in line with the
// row's tick. -1 with the error state set (a copy on loan refused as 2292).
int rewriteRows(const StoreRun &run, const QList<const StoreRow *> &rows)
{
    for (qsizetype from = 0; from < rows.size(); from += kRowsPerValues) {
        const qsizetype n = std::min(kRowsPerValues, rows.size() - from);
        QStringList list;
        // The date and the worker come first because their marks stand before the VALUES list;
        // each row's nine values follow as column1 to column9. The property number is only the
        // search key, so a rewrite cannot renumber a row.
        QVariantList values { run.Today, run.Worker };
        for (qsizetype i = 0; i < n; ++i) {
            const StoreRow &r = *rows.at(from + i);
            list << QStringLiteral("(?,?,?,?,?,?,?,?,?)");
            values << strHoldingsKey(r.PropNo) << r.Location << r.VolPeri << priceOf(r) << r.CallNo
                   << strHoldingsKey(r.BarCode) << r.BookStatCode << r.CarrierCode << r.Year;
        }
        if (LIB_DB_Execute(
                QStringLiteral("UPDATE INDI_ACCT SET REC_FLAG_UPT_DATE=?,RESP_WKR=?,DIS_LOCATION=v.column2,"
                               "VOL_PERI=v.column3,PRICE=CAST(v.column4 AS numeric),CALL_NO=v.column5,"
                               "BAR_CODE=v.column6,BOOK_STAT_CODE=v.column7,CARRIER_CODE=v.column8,"
                               "YEAR=v.column9 FROM (VALUES ")
                    + list.join(u',') + QStringLiteral(") AS v WHERE INDI_ACCT.PROP_NO=v.column1"),
                values)
            != 0)
            return -1;
    }
    // Rows without the tick lose their circulation copy. A copy on loan makes this DELETE fail,
    // which is the refusal rewriteStored waits for.
    QStringList unticked, ticked;
    for (const StoreRow *r : rows)
        (r->Circulates ? ticked : unticked) << strHoldingsKey(r->PropNo);
    if (LIB_DB_ExecuteForKeys(QStringLiteral("DELETE FROM ITEM WHERE PROP_NO IN (%1)"), {}, unticked) != 0)
        return -1;
    // Which ticked rows already have a circulation copy: those are updated below, the others get a
    // new one.
    QSet<QString> copies;
    if (selectIn(QStringLiteral("SELECT PROP_NO FROM ITEM WHERE PROP_NO IN (%1)"), ticked, copies) != 0)
        return -1;
    QList<QVariantList> changed, added;
    QStringList props;
    QList<QString> marcs;
    for (const StoreRow *r : rows) {
        props << strHoldingsKey(r->PropNo);
        marcs << r->MarcRecNo;
        if (r->Circulates)
            (copies.contains(props.last()) ? changed : added) << itemArgs(run, *r);
    }
    if (callRows(QStringLiteral("update01_item_rows"), changed) != 0
        || callRows(QStringLiteral("insert_item_rows"), added) != 0)
        return -1;
    // Rewriting a bound volume writes no log entry. A single issue is logged under the same code
    // as when it was first stored.
    if (run.Kind == StoreKind::SingleIssues
        && LIB_WriteOperLogRows(QStringLiteral("50041"), logRows(marcs, props)) != 0)
        return -1;
    return 0;
}

// Reads the global error number, so it has to be asked after the failure and before
// LIB_ClearErrState. The callers roll back in between, which must leave the number in place.
bool refusedAsReferenced()
{
    return g_lngErrNo == kChildRecordFound;
}

// All stored rows at once in a savepoint; when a copy on loan is refused, again row by row,
// each in a savepoint of its own, so that a refused row stays as it was and the others
// change. A refusal is no failure: its row goes into lent.
int rewriteStored(const StoreRun &run, const QList<const StoreRow *> &rows, QList<int> &lent)
{
    if (rows.isEmpty())
        return 0;
    // udtStoreRows already holds a transaction, so this opens a level inside it: rolling back here
    // undoes the rewrites but keeps what was done for the sent rows.
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    if (rewriteRows(run, rows) == 0)
        return LIB_DB_Commit() == 0 ? 0 : -1;
    LIB_DB_Rollback();
    if (!refusedAsReferenced())
        return -1;
    // The refusal is handled from here on, so its error number must not remain and be taken for
    // that of a later step.
    LIB_ClearErrState();
    // With rows 1, 2 and 3 and row 2 refused, the joint attempt fails, then 1 and 3 are rewritten
    // singly and lent receives 2. Another kind of error ends the loop with -1, and the caller then
    // rolls back the rows already done as well.
    for (const StoreRow *r : rows) {
        if (LIB_DB_BeginTrans() != 0)
            return -1;
        if (rewriteRows(run, { r }) == 0) {
            if (LIB_DB_Commit() != 0)
                return -1;
            continue;
        }
        LIB_DB_Rollback();
        if (!refusedAsReferenced())
            return -1;
        LIB_ClearErrState();
        lent << r->Row;
    }
    return 0;
}

StoreResult ended(StoreOutcome outcome, const QString &message = QString())
{
    StoreResult r;
    r.Outcome = outcome;
    r.Message = message;
    return r;
}

// --- taking rows back ------------------------------------------------------------------

struct UndoPlan
{
    QStringList freed; // serials of sent rows: free at once
    QStringList returned; // serials of stored rows: back into the worker's pool
    QStringList props; // stored rows' property numbers
    QStringList binds; // stored rows' volumes
    // Grows together with props and binds, so the same index means the same row in all three.
    QList<QString> marcs;
    // Row numbers to take off the list, including those whose property number proved to be another
    // item's.
    QList<int> removed;
    int lent = 0;
};

// What becomes of each row: read the loans and holdings of all rows in two statements.
int planUndo(const StoreRun &run, const QList<UndoRow> &rows, UndoPlan &plan)
{
    QStringList keys;
    for (const UndoRow &r : rows)
        keys << strHoldingsKey(r.PropNo);
    QSet<QString> onLoan, held;
    if (selectIn(QStringLiteral("SELECT prop_no FROM lend_lst WHERE prop_no IN (%1)"), keys, onLoan) != 0
        || selectIn(QStringLiteral("SELECT prop_no FROM indi_acct WHERE prop_no IN (%1)"), keys, held) != 0)
        return -1;
    const bool single = run.Kind == StoreKind::SingleIssues;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const UndoRow &r = rows.at(i);
        const QString &p = keys.at(i);
        // A number on loan is only counted: its row stays in the list and nothing of it changes.
        if (onLoan.contains(p)) {
            ++plan.lent;
            continue;
        }
        plan.removed << r.Row;
        // With prefix "B", the number "B0012" has the serial "0012"; without a serial the pool is
        // left alone.
        const QString serial = strPoolSerial(p, run.Prefix);
        // Decided by the table and not by the row's flag alone: a stored row whose holdings row is
        // gone has its serial treated like that of a sent row.
        const bool inHoldings = held.contains(p);
        if (inHoldings && !r.Stored)
            continue; // the number is another item's
        if (!serial.isEmpty())
            (inHoldings ? plan.returned : plan.freed) << serial;
        // a single issue's copies and log go with a sent row too, as they did with a stored one
        if (inHoldings || single) {
            plan.props << p;
            plan.binds << r.AsordNo;
            plan.marcs << r.MarcRecNo;
        }
    }
    return 0;
}

int applyUndo(const StoreRun &run, const UndoPlan &plan)
{
    const bool bound = run.Kind == StoreKind::BoundVolumes;
    if (intUpdRecycleUseDates(run.ClassCode, plan.freed, kFreeNow) != 0)
        return -1;
    // Storing handed these serials to intDelRecycleNos, so they are inserted again instead of only
    // getting a new use date.
    for (qsizetype from = 0; from < plan.returned.size(); from += kKeysPerStatement) {
        const qsizetype n = std::min(kKeysPerStatement, plan.returned.size() - from);
        QStringList list;
        // These four values belong to the marks before the VALUES list and must stay ahead of the
        // serials. A worker without a section_wkr row for the class leaves SECTION_CODE null.
        QVariantList values { run.ClassCode, kFreeNow, run.Worker, run.ClassCode };
        for (qsizetype i = 0; i < n; ++i) {
            list << QStringLiteral("(?)");
            values << plan.returned.at(from + i);
        }
        if (LIB_DB_Execute(QStringLiteral("INSERT INTO RECYCLE_SECTION (CLASS_TYPE_CODE,PROP_SERIAL,USE_DATE,"
                                          "SECTION_CODE) SELECT ?,v.column1,?,(SELECT section_code FROM "
                                          "section_wkr WHERE wkr=? AND CLASS_TYPE_CODE=?) FROM (VALUES ")
                    + list.join(u',') + QStringLiteral(") AS v"),
                values)
            != 0)
            return -1;
    }
    // A single copy returns to '2' whether it was stored from '0', '1' or '2', since the earlier
    // state is not kept. Its remark is cleared, which ends the tie to the property number.
    if (bound) {
        if (LIB_DB_ExecuteForKeys(QStringLiteral("UPDATE m_peri_bind_detl SET bound_flag='1' WHERE bound_flag='2' AND "
                                     "bind_no IN (%1)"),
                {}, plan.binds)
            != 0)
            return -1;
    } else if (LIB_DB_ExecuteForKeys(
                   QStringLiteral("UPDATE m_peri_item SET remark=NULL,item_stat='2' WHERE item_stat='4' "
                                  "AND remark IN (%1)"),
                   {}, plan.props)
        != 0)
        return -1;
    if (!plan.props.isEmpty()) {
        // The whole list is wrapped in one QVariant, so the procedure receives it as a single
        // argument.
        QVector<QVariant> args { QVariant(plan.props) };
        if (LIB_DB_CallProcValues(QStringLiteral("delete_indi_acct_rows"), args) != 0)
            return -1;
    }
    if (LIB_WriteOperLogRows(
            bound ? QStringLiteral("50040") : QStringLiteral("50042"), logRows(plan.marcs, plan.props))
        != 0)
        return -1;
    // The issues of a volume are found by the bind number in remark, which stays in place here, so
    // the volume can be stored again with the same issues.
    if (bound
        && LIB_DB_ExecuteForKeys(
               QStringLiteral("UPDATE m_peri_item SET item_stat='A' WHERE item_stat='B' AND remark IN (%1)"),
               {}, plan.binds)
            != 0)
        return -1;
    return 0;
}

// The rows taken back in one transaction of their own; removed and lent only once committed.
int undoInOne(const StoreRun &run, const QList<UndoRow> &rows, QList<int> &removed, int &lent)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    UndoPlan plan;
    // The steps run from left to right and stop at the first failure, so the commit is reached
    // only when planning and applying both succeeded.
    if (planUndo(run, rows, plan) != 0 || applyUndo(run, plan) != 0 || LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    // The results are added and not assigned, so the row-by-row pass of udtUndoRows sums them over
    // its calls.
    removed += plan.removed;
    lent += plan.lent;
    return 0;
}

QString undoMessage(int lent)
{
    return lent == 0 ? QStringLiteral("I典藏取回到验收状态完成")
                     : QStringLiteral("I典藏取回到验收状态完成（%1 行借出中，未取回）").arg(lent);
}

} // namespace

// " ab12 " becomes "AB12". Property numbers and bar codes pass through here before they are
// written or looked up, so different typing leads to the same key.
QString strHoldingsKey(const QString &typed)
{
    return typed.trimmed().toUpper();
}

// The comparison respects case, and the callers here pass numbers already in capitals. A number
// equal to the prefix has no serial; with an empty prefix the whole number is the serial.
QString strPoolSerial(const QString &propNo, const QString &prefix)
{
    if (propNo.isEmpty() || !propNo.startsWith(prefix) || propNo.size() == prefix.size())
        return QString();
    return propNo.mid(prefix.size());
}

QString strLentRowMessage(int row)
{
    return QString::number(row) + QStringLiteral("行财产已经流通，不能更改。");
}

StoreResult udtStoreRows(const StoreRun &run, const QList<StoreRow> &rows)
{
    // The lists point into rows, so they are valid only as long as the caller's list, which is not
    // changed here.
    QList<const StoreRow *> sent, stored;
    for (const StoreRow &r : rows)
        (r.Stored ? stored : sent) << &r;
    // Only sent rows are checked, since stored ones are found by the number they have. The check
    // comes before the transaction, so there is nothing to roll back.
    for (const StoreRow *r : sent)
        if (strHoldingsKey(r->PropNo).isEmpty())
            return ended(StoreOutcome::Refused, QStringLiteral("EQK611"));
    if (LIB_DB_BeginTrans() != 0)
        return ended(StoreOutcome::Failed);
    const auto rolledBack = [](StoreOutcome outcome, const QString &message = QString()) {
        LIB_DB_Rollback();
        return ended(outcome, message);
    };
    QString refusal;
    if (!sent.isEmpty()) {
        const int moved = run.Kind == StoreKind::BoundVolumes ? storeVolumes(sent, refusal)
                                                              : storeSingleCopies(sent, refusal);
        if (moved != 0)
            return rolledBack(StoreOutcome::Failed);
        // A refusal arrives with a return value of 0, so it has to be tested apart from a failure
        // and before the holdings are written.
        if (!refusal.isEmpty())
            return rolledBack(StoreOutcome::Refused, refusal);
        if (insertHoldings(run, sent) != 0)
            return rolledBack(StoreOutcome::Failed);
    }
    QList<int> lent;
    // A failure while rewriting stored rows undoes the sent rows as well; rows refused as on loan
    // are no failure and end up in LentRows.
    if (rewriteStored(run, stored, lent) != 0 || LIB_DB_Commit() != 0)
        return rolledBack(StoreOutcome::Failed);
    StoreResult done = ended(StoreOutcome::Done,
        run.Kind == StoreKind::BoundVolumes ? QStringLiteral("I验收典藏完成")
                                            : QStringLiteral("I单刊典藏完成"));
    // Filled only after the commit, so a failed or refused run never reports a row as stored.
    for (const StoreRow *r : sent)
        done.StoredRows << r->Row;
    done.LentRows = lent;
    return done;
}

UndoResult udtUndoRows(const StoreRun &run, const QList<UndoRow> &rows)
{
    UndoResult result;
    if (rows.isEmpty()) {
        result.Outcome = StoreOutcome::Done;
        return result;
    }
    // The joint attempt adds to result only after its commit, so a failed one leaves nothing to be
    // counted twice by the pass below.
    if (undoInOne(run, rows, result.RemovedRows, result.LentCount) == 0) {
        result.Outcome = StoreOutcome::Done;
        result.Message = undoMessage(result.LentCount);
        return result;
    }
    // Single issues stand alone: after a failure the rows go one by one, and those before
    // the failing one stay taken back.
    if (run.Kind == StoreKind::BoundVolumes)
        return result;
    // Clears the error of the joint attempt, so that what remains after the loop belongs to the
    // row that failed there.
    LIB_ClearErrState();
    for (const UndoRow &r : rows) {
        if (undoInOne(run, { r }, result.RemovedRows, result.LentCount) != 0) {
            // RemovedRows still holds the rows committed before this one, so the caller has to
            // take them off its list although the run did not finish.
            result.FailedRow = r.Row;
            return result;
        }
    }
    result.Outcome = StoreOutcome::Done;
    result.Message = undoMessage(result.LentCount);
    return result;
}

int intLoadBatchItems(const QString &batchNo, QList<StoreRow> &items)
{
    // Cleared before the query, so a failure leaves an empty list and not the rows of another
    // batch.
    items.clear();
    DbResult r;
    if (LIB_DB_Select(
            QStringLiteral("SELECT a.dis_location,a.vol_peri,a.price,a.call_no,a.prop_no,a.bar_code,"
                           "a.book_stat_code,a.year,m.marc_rec_no,a.asord_no,a.in_date,a.location,"
                           "a.carrier_code,a.get_mode_code,m.m_title,a.resp_wkr,CASE WHEN EXISTS "
                           "(SELECT 1 FROM item i WHERE i.prop_no=a.prop_no) THEN 1 ELSE 0 END "
                           "FROM indi_acct a JOIN marc m ON m.marc_rec_no=a.marc_rec_no "
                           "WHERE a.chk_batch_no=? ORDER BY a.prop_no DESC"),
            { batchNo }, r)
        != 0)
        return -1;
    items.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i) {
        StoreRow s;
        // Rows count from 1 in the order read, highest property number first; messages and results
        // refer to rows by this number.
        s.Row = i + 1;
        s.Stored = true;
        // dis_location goes to Location and location, further down, to SubLocation, the same
        // pairing rewriteRows and placeOf use. PeriId and DisLocation are not filled: only sent
        // rows need them, to find a free copy.
        s.Location = r.text(0, i);
        s.VolPeri = r.text(1, i);
        s.Price = r.text(2, i);
        s.CallNo = r.text(3, i);
        s.PropNo = r.text(4, i);
        s.BarCode = r.text(5, i);
        s.BookStatCode = r.text(6, i);
        s.Year = r.text(7, i);
        s.MarcRecNo = r.text(8, i);
        s.AsordNo = r.text(9, i);
        s.InDate = r.text(10, i);
        s.SubLocation = r.text(11, i);
        s.CarrierCode = r.text(12, i);
        s.GetMode = r.text(13, i);
        s.Title = r.text(14, i);
        s.Worker = r.text(15, i);
        // The tick is not stored in the holdings: it is on when a row of item has the property
        // number, which is what rewriteRows adds or deletes.
        s.Circulates = r.value(16, i).toInt() == 1;
        items << s;
    }
    return 0;
}
