#pragma once
// The key columns every table below an order catalogue begins with: distributor, year
// batch and subscription number of the order line.

#include "server/Schema.h"

namespace server {

inline TableDef &orderLineKey(TableDef &t)
{
    return t.text(QStringLiteral("publ_code"), 10)
        .notNull()
        .text(QStringLiteral("peri_ord_year"), 6)
        .notNull()
        .text(QStringLiteral("asord_no"), 30)
        .notNull();
}

} // namespace server
