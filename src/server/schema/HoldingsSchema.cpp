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
}

} // namespace server
