// The check-in tables of an order line: each subscriber's check-in settings, the line's
// expected issues and the copies checked in for them.

#include "server/Catalog.h"
#include "server/schema/OrderLineKey.h"

namespace server {

namespace {

    constexpr int kCheckInStep = 9000;
    constexpr int kCheckInReadStep = 9001;
    constexpr int kPeriIdCounterStep = 9002;
    constexpr int kClaimStep = 9003;
    constexpr int kCopyCountStep = 9004;
    constexpr int kIssueWindowStep = 9020;
    constexpr int kIssueLineIndexStep = 24095;
    constexpr int kPeriIdCounterRow = 1;

    // One row per order line and subscriber. Sending names ten of the columns when the
    // number has no earlier year to carry over from; the others stay NULL until the
    // settings are saved.
    TableDef settings()
    {
        TableDef t(QStringLiteral("m_peri_chk_cfg"));
        orderLineKey(t)
            .text(QStringLiteral("location"), 20)
            .notNull()
            .text(QStringLiteral("begin_date"), 10)
            .text(QStringLiteral("end_date"), 10)
            .text(QStringLiteral("auto_update_loca"), 1)
            .text(QStringLiteral("beg_vol"), 20)
            .text(QStringLiteral("beg_issue"), 20)
            .text(QStringLiteral("beg_total_issue"), 20)
            .text(QStringLiteral("bind_ysno"), 1)
            .integer(QStringLiteral("bind_copy_qty"))
            .integer(QStringLiteral("pres_copy_qty"))
            .integer(QStringLiteral("exch_copy_qty"))
            .integer(QStringLiteral("issue_keep_qty"))
            .text(QStringLiteral("color"), 40)
            .text(QStringLiteral("frame"), 40)
            .text(QStringLiteral("finish_flag"), 1)
            .text(QStringLiteral("issue_continue"), 1)
            .text(QStringLiteral("vol_beg_issue"), 20)
            .primaryKey(QStringLiteral("PK_M_PERI_CHK_CFG"),
                { QStringLiteral("publ_code"), QStringLiteral("peri_ord_year"), QStringLiteral("asord_no"),
                    QStringLiteral("location") })
            // the carry-over from another year batch looks a number up across years
            .index(QStringLiteral("IDX_M_PERI_CHK_CFG_NO"), { QStringLiteral("asord_no") });
        return t;
    }

    TableDef expectedIssues()
    {
        TableDef t(QStringLiteral("m_peri_chk_vol"));
        t.text(QStringLiteral("peri_id"), 10).notNull();
        orderLineKey(t)
            .text(QStringLiteral("cover_vol"), 20)
            .text(QStringLiteral("cover_issue"), 20)
            .text(QStringLiteral("cover_issue_total"), 20)
            .text(QStringLiteral("carrier_code"), 10)
            .text(QStringLiteral("expect_date"), 10)
            .text(QStringLiteral("aslack_date"), 10)
            .text(QStringLiteral("publ_year"), 10)
            .text(QStringLiteral("attachment"), 200)
            .integer(QStringLiteral("peri_no"))
            .text(QStringLiteral("finish_flag"), 1)
            .text(QStringLiteral("peri_type"), 1)
            .text(QStringLiteral("remark"), 200)
            .text(QStringLiteral("issue_title"), 200)
            .text(QStringLiteral("begin_vol"), 20)
            .text(QStringLiteral("end_vol"), 20)
            .text(QStringLiteral("begin_issue"), 20)
            .text(QStringLiteral("end_issue"), 20)
            .text(QStringLiteral("code1"), 10)
            .primaryKey(QStringLiteral("PK_M_PERI_CHK_VOL"), { QStringLiteral("peri_id") })
            .index(QStringLiteral("IDX_M_PERI_CHK_VOL_NO"), { QStringLiteral("asord_no") });
        return t;
    }

    TableDef copies()
    {
        return TableDef(QStringLiteral("m_peri_item"))
            .text(QStringLiteral("peri_id"), 10)
            .notNull()
            .text(QStringLiteral("location"), 20)
            .notNull()
            .text(QStringLiteral("dis_location"), 20)
            .notNull()
            .integer(QStringLiteral("item_no"))
            .notNull()
            .text(QStringLiteral("item_stat"), 1)
            .text(QStringLiteral("chk_date"), 19)
            .text(QStringLiteral("wkr_no"), 20)
            .text(QStringLiteral("conn_date"), 10)
            .text(QStringLiteral("remark"), 200)
            .primaryKey(QStringLiteral("PK_M_PERI_ITEM"),
                { QStringLiteral("peri_id"), QStringLiteral("location"), QStringLiteral("dis_location"),
                    QStringLiteral("item_no") })
            .foreignKey(QStringLiteral("M_PERI_ITEM_REF_CHK_VOL"), { QStringLiteral("peri_id") },
                QStringLiteral("m_peri_chk_vol"));
    }

    // count, OUT last: a block of count issue numbers, the counter raised and read by one
    // statement on the counter session (as record numbers are drawn), so that two
    // workstations generating at once never get the same numbers. A number drawn by a save
    // that then rolls back is used up.
    bool drawIssueNumbers(ProcContext &call)
    {
        const qlonglong count = qlonglong(call.number(0));
        if (count < 1)
            return call.fail(20104, QStringLiteral("issue numbers are drawn one or more at a time"));
        QVariantList drawn;
        if (!call.db.executeCounter(
                QStringLiteral(
                    "UPDATE peri_id_counter SET last_no=last_no+? WHERE counter_id=? RETURNING last_no"),
                { count, kPeriIdCounterRow }, &drawn))
            return false;
        if (drawn.isEmpty() || drawn[0].isNull())
            return call.fail(20103, QStringLiteral("no issue-number counter"));
        call.setOutput(1, QString::number(drawn[0].toLongLong()));
        return true;
    }

    // The copies of an issue and subscriber counted as they are written: the late-issue
    // search compares a stored number with the copies ordered instead of counting the copies
    // of every issue of a year. Triggers keep it on every path that adds, removes or moves a
    // copy; a pair whose last copy goes loses its row.
    TableDef copyCounts()
    {
        return TableDef(QStringLiteral("m_peri_item_qty"))
            .text(QStringLiteral("peri_id"), 10)
            .notNull()
            .text(QStringLiteral("location"), 20)
            .notNull()
            .integer(QStringLiteral("item_qty"))
            .notNull()
            .primaryKey(QStringLiteral("PK_M_PERI_ITEM_QTY"),
                { QStringLiteral("peri_id"), QStringLiteral("location") });
    }

    // What a trigger does for one copy, the same text on both engines: one copy less for the
    // pair of OLD, whose row goes with its last copy; one copy more for the pair of NEW.
    const QString kTakeOldCopy = QStringLiteral(
        "UPDATE m_peri_item_qty SET item_qty = item_qty - 1 WHERE peri_id = OLD.peri_id AND "
        "location = OLD.location; DELETE FROM m_peri_item_qty WHERE peri_id = OLD.peri_id AND "
        "location = OLD.location AND item_qty < 1; ");
    const QString kAddNewCopy = QStringLiteral(
        "INSERT INTO m_peri_item_qty (peri_id, location, item_qty) VALUES (NEW.peri_id, NEW.location, 1) "
        "ON CONFLICT (peri_id, location) DO UPDATE SET item_qty = m_peri_item_qty.item_qty + 1; ");
    const QString kCopyMoved = QStringLiteral("NEW.peri_id <> OLD.peri_id OR NEW.location <> OLD.location");

    // SQLite: one trigger a row and kind of change.
    QStringList sqliteCopyCountTriggers()
    {
        const QString head
            = QStringLiteral("CREATE TRIGGER TRG_M_PERI_ITEM_QTY_%1 AFTER %2 ON m_peri_item FOR EACH ROW ");
        return { head.arg(QStringLiteral("INS"), QStringLiteral("INSERT")) + QStringLiteral("BEGIN ")
                + kAddNewCopy + QStringLiteral("END"),
            head.arg(QStringLiteral("DEL"), QStringLiteral("DELETE")) + QStringLiteral("BEGIN ")
                + kTakeOldCopy + QStringLiteral("END"),
            head.arg(QStringLiteral("UPD"), QStringLiteral("UPDATE OF peri_id, location"))
                + QStringLiteral("WHEN ") + kCopyMoved + QStringLiteral(" BEGIN ") + kTakeOldCopy
                + kAddNewCopy + QStringLiteral("END") };
    }

    // PostgreSQL: inserts and deletes counted once a statement from its changed rows, the
    // pairs taken in key order (two sessions meet on a pair's row in the same order); a move
    // of a copy to another issue or subscriber a row at a time.
    QStringList postgresCopyCountTriggers()
    {
        const QString function = QStringLiteral(
            "CREATE FUNCTION trg_m_peri_item_qty_%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2RETURN "
            "NULL; END $$");
        return { function.arg(QStringLiteral("ins"),
                     QStringLiteral(
                         "INSERT INTO m_peri_item_qty AS q (peri_id, location, item_qty) SELECT peri_id, "
                         "location, count(*) FROM new_items GROUP BY peri_id, location ORDER BY peri_id, "
                         "location ON CONFLICT (peri_id, location) DO UPDATE SET item_qty = q.item_qty "
                         "+ excluded.item_qty; ")),
            function.arg(QStringLiteral("del"),
                QStringLiteral(
                    "UPDATE m_peri_item_qty q SET item_qty = q.item_qty - g.n FROM (SELECT peri_id, "
                    "location, count(*) AS n FROM old_items GROUP BY peri_id, location ORDER BY "
                    "peri_id, location) g WHERE q.peri_id = g.peri_id AND q.location = g.location; "
                    "DELETE FROM m_peri_item_qty q USING (SELECT DISTINCT peri_id, location FROM "
                    "old_items) g WHERE q.peri_id = g.peri_id AND q.location = g.location AND "
                    "q.item_qty < 1; ")),
            function.arg(QStringLiteral("upd"), kTakeOldCopy + kAddNewCopy),
            QStringLiteral(
                "CREATE TRIGGER TRG_M_PERI_ITEM_QTY_INS AFTER INSERT ON m_peri_item REFERENCING NEW "
                "TABLE AS new_items FOR EACH STATEMENT EXECUTE FUNCTION trg_m_peri_item_qty_ins()"),
            QStringLiteral(
                "CREATE TRIGGER TRG_M_PERI_ITEM_QTY_DEL AFTER DELETE ON m_peri_item REFERENCING OLD "
                "TABLE AS old_items FOR EACH STATEMENT EXECUTE FUNCTION trg_m_peri_item_qty_del()"),
            QStringLiteral("CREATE TRIGGER TRG_M_PERI_ITEM_QTY_UPD AFTER UPDATE OF peri_id, location ON "
                           "m_peri_item FOR EACH ROW WHEN (")
                + kCopyMoved + QStringLiteral(") EXECUTE FUNCTION trg_m_peri_item_qty_upd()") };
    }

} // namespace

void addCheckInSchema(Catalog &c)
{
    c.step(kCheckInStep, QStringLiteral("check-in settings, expected issues, checked-in copies"))
        .table(settings())
        .table(expectedIssues())
        .table(copies());

    // What the check-in window reads by: a line's issues in display order and a shelf label
    // typed in any letter case.
    c.step(kCheckInReadStep, QStringLiteral("check-in window: issues by display order, shelf labels"))
        .index(QStringLiteral("m_peri_chk_vol"),
            { QStringLiteral("IDX_M_PERI_CHK_VOL_PERI_NO"),
                { QStringLiteral("publ_code"), QStringLiteral("peri_ord_year"), QStringLiteral("asord_no"),
                    QStringLiteral("peri_no") } })
        .sql(QStringLiteral("CREATE INDEX IDX_M_PERI_ORD_DIST_LABEL ON m_peri_ord_dist_lst (upper(label))"));

    // The last issue number handed out; it starts after the numbers already in the table.
    c.step(kPeriIdCounterStep, QStringLiteral("check-in: the issue-number counter"))
        .table(TableDef(QStringLiteral("peri_id_counter"))
                   .integer(QStringLiteral("counter_id"))
                   .notNull()
                   .number(QStringLiteral("last_no"), 12)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_PERI_ID_COUNTER"), { QStringLiteral("counter_id") }))
        .sql(QStringLiteral("INSERT INTO peri_id_counter (counter_id, last_no) SELECT %1, "
                            "COALESCE(MAX(CAST(peri_id AS BIGINT)), 0) FROM m_peri_chk_vol")
                 .arg(kPeriIdCounterRow));
    c.procedure(QStringLiteral("SP_reg_peri_ids"), 2, drawIssueNumbers, true);

    // One row per claim made for an issue and subscriber; the late-issue search counts an
    // issue's claims and dates its next one from the latest.
    c.step(kClaimStep, QStringLiteral("check-in: claims made"))
        .table(TableDef(QStringLiteral("m_aslack_rec"))
                   .text(QStringLiteral("peri_id"), 10)
                   .notNull()
                   .text(QStringLiteral("location"), 20)
                   .notNull()
                   .text(QStringLiteral("aslack_detl_date"), 10)
                   .integer(QStringLiteral("aslack_detl_qty"))
                   .text(QStringLiteral("remark"), 200)
                   .text(QStringLiteral("aslack_wkr"), 20)
                   .index(QStringLiteral("IDX_M_ASLACK_REC_PERI"),
                       { QStringLiteral("peri_id"), QStringLiteral("location") })
                   .foreignKey(QStringLiteral("M_ASLACK_REC_REF_CHK_VOL"), { QStringLiteral("peri_id") },
                       QStringLiteral("m_peri_chk_vol")));

    // The counts start from the copies already checked in, after the triggers are in place:
    // the triggers' lock on the copies keeps other workstations from writing one meanwhile.
    Step &counts = c.step(kCopyCountStep, QStringLiteral("check-in: copies counted per issue and subscriber"))
                       .table(copyCounts());
    for (const QString &sql : sqliteCopyCountTriggers())
        counts.sql(platform::Engine::SQLite, sql);
    for (const QString &sql : postgresCopyCountTriggers())
        counts.sql(platform::Engine::PostgreSQL, sql);
    counts.sql(QStringLiteral("INSERT INTO m_peri_item_qty (peri_id, location, item_qty) SELECT peri_id, "
                              "location, COUNT(*) FROM m_peri_item GROUP BY peri_id, location"));

    // The issue window lists every attachment text in use; the index gives them without a
    // pass over all expected issues.
    c.step(kIssueWindowStep, QStringLiteral("issue window: attachment texts"))
        .index(QStringLiteral("m_peri_chk_vol"),
            { QStringLiteral("IDX_M_PERI_CHK_VOL_ATTACH"), { QStringLiteral("attachment") } });

    // A line's issues are found by the index of the line and display order, which begins with
    // the line's key: the index of the key alone, which databases made before had, only gave
    // every issue written one more entry to write.
    c.step(kIssueLineIndexStep,
         QStringLiteral("check-in: expected issues without a second index of the line"))
        .sql(QStringLiteral("DROP INDEX IF EXISTS IDX_M_PERI_CHK_VOL_LINE"));
}

} // namespace server
