// The property account of the holdings: one row per stored copy or bound volume under its
// property number. Storing copies fills the rest of the row; what is here is what the
// operation-log search reads of a holding.

#include "server/Catalog.h"

namespace server {

void addHoldingsSchema(Catalog &c)
{
    c.step(17001, QStringLiteral("property account: INDI_ACCT"))
        .table(TableDef(QStringLiteral("INDI_ACCT"))
                   .text(QStringLiteral("PROP_NO"), 20)
                   .notNull()
                   .text(QStringLiteral("CALL_NO"), 60)
                   .text(QStringLiteral("MARC_REC_NO"), 10)
                   .primaryKey(QStringLiteral("PK_INDI_ACCT"), { QStringLiteral("PROP_NO") }));

    // What the check-in window's holdings sheet shows of a title's copies, found by record.
    const QString holdings = QStringLiteral("INDI_ACCT");
    auto text = [](const char *name, int size) {
        return ColumnDef { QString::fromLatin1(name), ColType::Text, size, 0, false, {} };
    };
    c.step(17002, QStringLiteral("property account: the columns of the check-in holdings sheet"))
        .addColumn(holdings, text("BAR_CODE", 40))
        .addColumn(holdings, text("LOCATION", 20))
        .addColumn(holdings, text("DIS_LOCATION", 20))
        .addColumn(holdings, text("YEAR", 10))
        .addColumn(holdings, text("VOL_PERI", 60))
        .addColumn(holdings, text("BOOK_STAT_CODE", 2))
        .addColumn(holdings, { QStringLiteral("PRICE"), ColType::Number, 12, 2, false, {} })
        .addColumn(holdings, text("CARRIER_CODE", 10))
        .addColumn(holdings, text("IN_DATE", 19))
        .addColumn(holdings, text("REC_FLAG_UPT_DATE", 19))
        .addColumn(holdings, text("ATTACHMENT", 200))
        .addColumn(holdings, text("RESP_WKR", 20))
        .addColumn(holdings, text("REMARK", 200))
        .index(holdings, { QStringLiteral("IDX_INDI_ACCT_MARC_REC_NO"), { QStringLiteral("MARC_REC_NO") } })
        .index(holdings, { QStringLiteral("INDI_BARCODE_IDX"), { QStringLiteral("BAR_CODE") }, true });

    // The call numbers in use, shared with the book side: binding and the statistics read
    // them by record; storing copies registers new ones.
    c.step(17003, QStringLiteral("call numbers in use: call_no_lst"))
        .table(TableDef(QStringLiteral("call_no_lst"))
                   .text(QStringLiteral("call_no"), 40)
                   .notNull()
                   .text(QStringLiteral("marc_rec_no"), 10)
                   .text(QStringLiteral("cls_id"), 10)
                   .text(QStringLiteral("lend_grd"), 10)
                   .text(QStringLiteral("circ_type_code"), 10)
                   .primaryKey(QStringLiteral("PK_CALL_NO_LST"), { QStringLiteral("call_no") })
                   .index(QStringLiteral("IDX_CALL_NO_LST_MARC_REC_NO"), { QStringLiteral("marc_rec_no") }));

    // What storing writes of a holding besides the sheet columns: the bind number of a
    // bound volume or the subscription number of a single issue, the batch it came in with
    // and its acquisition mode. Deleting a bound volume finds its holdings by bind number.
    c.step(17004, QStringLiteral("property account: ASORD_NO, CHK_BATCH_NO, GET_MODE_CODE"))
        .addColumn(holdings, text("ASORD_NO", 20))
        .addColumn(holdings, text("CHK_BATCH_NO", 20))
        .addColumn(holdings, text("GET_MODE_CODE", 10))
        .index(holdings, { QStringLiteral("IDX_INDI_ACCT_ASORD_NO"), { QStringLiteral("ASORD_NO") } });

    // The circulation copy of a stored item, shared with the circulation side. Storing
    // fills the rest of its columns.
    c.step(17005, QStringLiteral("circulation copies: ITEM"))
        .table(TableDef(QStringLiteral("ITEM"))
                   .text(QStringLiteral("PROP_NO"), 20)
                   .notNull()
                   .text(QStringLiteral("BAR_CODE"), 40)
                   .text(QStringLiteral("MARC_REC_NO"), 10)
                   .primaryKey(QStringLiteral("PK_ITEM"), { QStringLiteral("PROP_NO") })
                   .index(QStringLiteral("IDX_ITEM_BAR_CODE"), { QStringLiteral("BAR_CODE") }));

    // What the author-number dialog shows of a record's copies: the batch a holding moved in
    // with, and a circulation copy's place, lending state and loan count.
    const QString items = QStringLiteral("ITEM");
    c.step(17006, QStringLiteral("property account: MOVE_BATCH; circulation copies: place, lending state, loans"))
        .addColumn(holdings, text("MOVE_BATCH", 20))
        .addColumn(items, text("LOCATION", 20))
        .addColumn(items, text("BOOK_LEND_FLAG", 1))
        .addColumn(items, { QStringLiteral("TOTAL_CIRC_TIMES"), ColType::Number, 10, 0, false, {} });
}

} // namespace server
