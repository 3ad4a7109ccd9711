// Acquisitions code lists: fund sources, property-number classes, and the gift and
// exchange documents whose numbers the gift entry draws.

#include "server/Catalog.h"
#include "server/schema/StartupRows.h"

namespace server {

void addAcqCodeSchema(Catalog &c)
{
    c.step(1160, QStringLiteral("acquisitions codes: fund_src_code, max_number, prsn_exch_detl"))
        .table(TableDef(QStringLiteral("fund_src_code"))
                   .text(QStringLiteral("fund_src_code"), 10)
                   .notNull()
                   .text(QStringLiteral("fund_src_name"), 60)
                   .notNull()
                   .text(QStringLiteral("code_use_flag"), 1)
                   .notNull()
                   .defaultTo(QStringLiteral("'1'"))
                   .primaryKey(QStringLiteral("PK_FUND_SRC_CODE"), { QStringLiteral("fund_src_code") }))
        .table(TableDef(QStringLiteral("max_number"))
                   .text(QStringLiteral("class_type_code"), 2)
                   .notNull()
                   .text(QStringLiteral("class_type_name"), 20)
                   .notNull()
                   .text(QStringLiteral("prop_prefix"), 10)
                   .text(QStringLiteral("max_prop_no"), 20)
                   .text(QStringLiteral("check_batch_prefix"), 10)
                   .integer(QStringLiteral("batch_serial_width"))
                   .text(QStringLiteral("resp_wkr"), 20)
                   .primaryKey(QStringLiteral("PK_MAX_NUMBER"), { QStringLiteral("class_type_code") }))
        .table(TableDef(QStringLiteral("prsn_exch_detl"))
                   .text(QStringLiteral("doc_id"), 10)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_PRSN_EXCH_DETL"), { QStringLiteral("doc_id") }))
        .run([](platform::Database &db) {
            return insertRows(db, QStringLiteral("fund_src_code"),
                { "fund_src_code", "fund_src_name", "code_use_flag" }, { { "01", "普通经费", "1" } });
        });
    // One row: the last gift or exchange document number handed out. Raising it reserves a
    // number, so that two workstations never draw the same one.
    c.step(1161, QStringLiteral("gift and exchange document numbers: prsn_exch_doc_counter"))
        .table(
            TableDef(QStringLiteral("prsn_exch_doc_counter")).number(QStringLiteral("last_no"), 10).notNull())
        .run([](platform::Database &db) {
            return insertRows(db, QStringLiteral("prsn_exch_doc_counter"), { "last_no" }, { { "0" } });
        });
    // Whether a received item has been turned into an order ("1") or is only recorded ("0").
    c.step(1162, QStringLiteral("gift and exchange items: trans_flag"))
        .addColumn(QStringLiteral("prsn_exch_detl"),
            { QStringLiteral("trans_flag"), ColType::Text, 1, 0, false, QStringLiteral("'0'") });
}

} // namespace server
