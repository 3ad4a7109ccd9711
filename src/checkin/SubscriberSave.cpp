/*
 * Reads a subscriber with its fund lines and places, checks an edited one and writes it back by
 * replacing its stored lines. udtSaveSubscriber drives the save: the input check runs before the
 * transaction opens, then locks and counts, then deletes, moves and inserts, and last the
 * correction of the order line's total. The bool helpers return false on a database failure and
 * hand any finding back through a reference. Once the transaction is open, an early exit has to go
 * through failed or refused, since these end it.
 */
#include "checkin/SubscriberSave.h"

#include "checkin/CopyStore.h"
#include "foundation/ErrorState.h"
#include "foundation/TextHelpers.h"

#include <QLocale>

namespace {

QString q(const QString &text)
{
    return LIB_SqlStr(text);
}

QString lineWhere(const ChkLineKey &line, const QString &location, const QString &prefix = QString())
{
    // All five values go into one arg call, which fills the places in a single pass; a "%2" inside
    // a value is therefore not taken for a placeholder.
    return QStringLiteral(" WHERE %1publ_code=%2 AND %1peri_ord_year=%3 AND %1asord_no=%4 AND %1location=%5")
        .arg(prefix, q(line.PublCode), q(line.OrdYear), q(line.AsordNo), q(location));
}

// A number cell's text as the statement writes it: plain decimal notation with a point.
QString numberText(const QString &typed)
{
    // The 'f' format keeps exponents out: 1200000 is not written as 1.2e+06. The shortest
    // precision adds no padding, so 12.5 stays 12.5.
    return QString::number(LIB_Val(typed), 'f', QLocale::FloatingPointShortest);
}

int wholeNumber(const QString &typed)
{
    // The cast drops the fraction, so 2.9 counts as 2 copies.
    return int(LIB_Val(typed));
}

bool run(const QString &sql)
{
    // Statement and result stay in the globals, so after a failure they still describe the
    // statement that failed.
    g_strSQL = sql;
    g_intRet = LIB_DB_Execute(sql);
    return g_intRet == 0;
}

SubSaveResult failed()
{
    // The message stays empty because the caller is to show the pending database error instead.
    LIB_DB_Rollback();
    return { SubSaveStatus::Failed, QString(), 0 };
}

SubSaveResult refused(const QString &message)
{
    // Called before the save has changed a row; the rollback is there to end the transaction and
    // let go of the locks taken for the checks.
    LIB_DB_Rollback();
    return { SubSaveStatus::Refused, message, 0 };
}

} // namespace

int intLoadSubscriber(const ChkLineKey &line, const QString &location, StoredSubscriber &out)
{
    StoredSubscriber read;
    const QString where = lineWhere(line, location);
    // The || chain stops at the first read that fails, so a later read cannot run over its error.
    if (LIB_DB_Select(
            QStringLiteral("SELECT sub_peri_qty, peri_region, remark FROM m_sub_ord_lst") + where, read.Sub)
            != 0
        || LIB_DB_Select(
               QStringLiteral("SELECT fund_src_code, sub_qty, sub_amt, remark FROM m_peri_sub_fund_out")
                   + where + QStringLiteral(" ORDER BY fund_src_code"),
               read.Funds)
            != 0
        || LIB_DB_Select(QStringLiteral("SELECT dist_loca, dist_qty, label FROM m_peri_ord_dist_lst") + where
                   + QStringLiteral(" ORDER BY dist_loca"),
               read.Places)
            != 0)
        return -1;
    out = read;
    return 0;
}

int intLoadSubscriberFundSources(const QString &location, DbResult &rows)
{
    // The inner join leaves out a sub-account whose code has no row in fund_src_code.
    return LIB_DB_Select(
        QStringLiteral("SELECT sub_acct.fund_src_code, fund_src_code.fund_src_name FROM sub_acct "
                       "JOIN fund_src_code ON fund_src_code.fund_src_code=sub_acct.fund_src_code "
                       "WHERE sub_acct.location=%1 ORDER BY sub_acct.fund_src_code")
            .arg(q(location)),
        rows);
}

int intReceivedAtPlace(const ChkLineKey &line, const QString &location, const QString &place, int &count)
{
    // The order line is known only to m_peri_chk_vol and the place only to m_peri_item, hence the
    // join by peri_id. Each item row counts as one copy.
    DbResult r;
    if (LIB_DB_Select(
            QStringLiteral("SELECT COUNT(*) FROM m_peri_chk_vol JOIN m_peri_item ON "
                           "m_peri_item.peri_id=m_peri_chk_vol.peri_id WHERE m_peri_chk_vol.publ_code=%1 "
                           "AND m_peri_chk_vol.peri_ord_year=%2 AND m_peri_chk_vol.asord_no=%3 AND "
                           "m_peri_item.location=%4 AND m_peri_item.dis_location=%5")
                .arg(q(line.PublCode), q(line.OrdYear), q(line.AsordNo), q(location), q(place)),
            r)
        != 0)
        return -1;
    count = r.value(0, 0).toInt();
    return 0;
}

// Checks run in a fixed order and the first failure wins: fund lines, then places and the two
// sums, then the location.
QString strCheckSubscriberEdit(const SubscriberEdit &e)
{
    if (e.Funds.isEmpty())
        return QStringLiteral("经费不能为空。");
    int cf = 0;
    for (const SubFundEdit &f : e.Funds) {
        if (f.FundSrc.isEmpty())
            return QStringLiteral("经费不能为空。");
        cf += wholeNumber(f.Qty);
    }
    if (e.PlacesEnabled) {
        // PlaceRows includes hidden rows. With one hidden row and none shown this test passes and
        // cd stays 0, so the sums agree only if the fund copies come to 0 too.
        if (e.PlaceRows == 0)
            return QStringLiteral("分配地不能为空。");
        int cd = 0;
        for (const SubPlaceEdit &p : e.Places) {
            if (p.Place.isEmpty())
                return QStringLiteral("分配地不能为空。");
            cd += wholeNumber(p.Qty);
        }
        // Fund lines of 3 and 2 copies need places adding up to 5. A subscriber without places
        // skips this comparison.
        if (cd != cf)
            return QStringLiteral("复本数与分配数不相等。");
    }
    if (e.IsNew && e.Location.isEmpty())
        return QStringLiteral("订户不能为空。");
    return QString();
}

int intSubscriberCopies(const SubscriberEdit &e)
{
    // After strCheckSubscriberEdit has passed, both sums are equal when places are enabled, so the
    // branch matters only for a subscriber without places.
    int n = 0;
    if (e.PlacesEnabled)
        for (const SubPlaceEdit &p : e.Places)
            n += wholeNumber(p.Qty);
    else
        for (const SubFundEdit &f : e.Funds)
            n += wholeNumber(f.Qty);
    return n;
}

namespace {

// The stored copies of the subscriber, its row locked until the end of the transaction;
// 0 when it has no row any more.
bool lockedStoredCopies(const SubscriberEdit &e, int &copies)
{
    DbResult r;
    g_strSQL = QStringLiteral("SELECT sub_peri_qty FROM m_sub_ord_lst") + lineWhere(e.Line, e.Location)
        + QStringLiteral(" FOR UPDATE");
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return false;
    // Without a stored row the caller's difference becomes the full new count: 5 new copies less 0
    // is 5.
    copies = r.rowCount > 0 ? r.value(0, 0).toInt() : 0;
    return true;
}

// A stored place that no line keeps and no move empties: its received copies would be left
// without a place. The first such place with copies, or empty.
bool placeGivenUpWithCopies(const SubscriberEdit &e, bool &found)
{
    // Two answers are kept apart: the return value tells whether the database worked, and found is
    // valid only when that is true.
    found = false;
    for (const QString &stored : e.StoredPlaces) {
        // counted under the place's lock: no copy checked in between the count and the save
        int quota = 0;
        // The lock comes before the test whether the place is kept, so kept places are locked as
        // well. The quota is only the call's output and is not needed here.
        if (intLockCopyPlace({ e.Line, QString(), e.Location, stored }, quota) != 0)
            return false;
        bool kept = false;
        for (const SubPlaceEdit &p : e.Places)
            kept = kept || p.Place == stored;
        // A place that is moved away counts as kept, because udtSaveSubscriber gives its copies
        // the new place.
        for (const SubPlaceMove &m : e.Moves)
            kept = kept || m.From == stored;
        if (kept)
            continue;
        int copies = 0;
        if (intReceivedAtPlace(e.Line, e.Location, stored, copies) != 0)
            return false;
        if (copies > 0) {
            found = true;
            return true;
        }
    }
    return true;
}

} // namespace

SubSaveResult udtSaveSubscriber(const SubscriberEdit &e)
{
    // Refused before a transaction exists, so there is nothing to roll back.
    const QString refusal = strCheckSubscriberEdit(e);
    if (!refusal.isEmpty())
        return { SubSaveStatus::Refused, refusal, 0 };
    if (LIB_DB_BeginTrans() != 0)
        return { SubSaveStatus::Failed, QString(), 0 };
    const QString where = lineWhere(e.Line, e.Location);
    // Stays 0 for a new subscriber, whose copies are then added to the order line in full.
    int old = 0;
    if (e.IsNew) {
        DbResult r;
        g_strSQL = QStringLiteral("SELECT COUNT(*) FROM m_sub_ord_lst") + where;
        if (LIB_DB_Select(g_strSQL, r) != 0)
            return failed();
        if (r.value(0, 0).toInt() > 0)
            return refused(QStringLiteral("该订户已经存在。"));
    } else {
        // The row lock is taken first, so the stored copies cannot change between this read and
        // the correction of the total.
        if (!lockedStoredCopies(e, old))
            return failed();
        bool givenUp = false;
        if (!placeGivenUpWithCopies(e, givenUp))
            return failed();
        if (givenUp)
            return refused(QStringLiteral("该分配地已有签收信息，不能删除。"));
        // Place and fund lines go before the subscriber's row, and the inserts below run the other
        // way round, so that no line stands without its subscriber. A line dropped in the editor
        // disappears by not being written again.
        if (!run(QStringLiteral("DELETE FROM m_peri_ord_dist_lst") + where)
            || !run(QStringLiteral("DELETE FROM m_peri_sub_fund_out") + where)
            || !run(QStringLiteral("DELETE FROM m_sub_ord_lst") + where))
            return failed();
        // Item rows do not carry the order line, so the subselect limits the move to its issues.
        // Without it the subscriber's copies from other order lines would change place too.
        for (const SubPlaceMove &m : e.Moves)
            if (!run(QStringLiteral(
                    "UPDATE m_peri_item SET dis_location=%1 WHERE location=%2 AND dis_location=%3 "
                    "AND peri_id IN (SELECT peri_id FROM m_peri_chk_vol WHERE publ_code=%4 AND "
                    "peri_ord_year=%5 AND asord_no=%6)")
                         .arg(q(m.To), q(e.Location), q(m.From), q(e.Line.PublCode), q(e.Line.OrdYear),
                             q(e.Line.AsordNo))))
                return failed();
    }
    const int copies = intSubscriberCopies(e);
    // Four quoted values in one text, put in as %1 of the three inserts; this is why eight columns
    // below are filled by only five placeholders.
    const QString key = QStringLiteral("%1,%2,%3,%4")
                            .arg(q(e.Line.PublCode), q(e.Line.OrdYear), q(e.Line.AsordNo), q(e.Location));
    if (!run(QStringLiteral(
            "INSERT INTO m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, sub_peri_qty, "
            "peri_region, remark, chk_stat) VALUES (%1,%2,%3,%4,%5)")
                 .arg(key)
                 .arg(copies)
                 .arg(q(e.Region.trimmed()), q(e.Remark.trimmed()),
                     q(e.PlacesEnabled ? QStringLiteral("1") : QStringLiteral("0")))))
        return failed();
    for (const SubFundEdit &f : e.Funds)
        if (!run(QStringLiteral(
                "INSERT INTO m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
                "fund_src_code, sub_qty, sub_amt, remark) VALUES (%1,%2,%3,%4,%5)")
                     .arg(key, q(f.FundSrc), numberText(f.Qty), numberText(f.Amount), q(f.Remark))))
            return failed();
    // With places switched off none are written, and those stored before stay deleted.
    if (e.PlacesEnabled)
        for (const SubPlaceEdit &p : e.Places)
            if (!run(QStringLiteral(
                    "INSERT INTO m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                    "dist_loca, dist_qty, label) VALUES (%1,%2,%3,%4)")
                         .arg(key, q(p.Place), numberText(p.Qty), q(p.Label))))
                return failed();
    // From 3 stored copies to 5 this is 2, from 5 to 3 it is -2, which the brackets turn into
    // +(-2). Adding the difference in the statement leaves the shares of the line's other
    // subscribers untouched.
    const int change = copies - old;
    if (!run(
            QStringLiteral("UPDATE m_peri_ord_detl SET peri_ord_qty=peri_ord_qty+(%1) WHERE publ_code=%2 AND "
                           "peri_ord_year=%3 AND asord_no=%4")
                .arg(change)
                .arg(q(e.Line.PublCode), q(e.Line.OrdYear), q(e.Line.AsordNo))))
        return failed();
    // A failed commit is rolled back like a failed statement, so the caller sees Failed and not a
    // change that was never stored.
    if (LIB_DB_Commit() != 0)
        return failed();
    return { SubSaveStatus::Saved, QString(), change };
}
