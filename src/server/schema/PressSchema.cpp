// The publishers by ISBN publisher prefix, for the choice among several publishers of one
// prefix and the worksheets' field completion. The library fills it; it starts empty.

#include "server/Catalog.h"

namespace server {

void addPressSchema(Catalog &c)
{
    // One prefix may belong to several publishers (the picker chooses among them), so the
    // key is the prefix with the name.
    c.step(1180, QStringLiteral("publishers by ISBN prefix: press"))
        .table(TableDef(QStringLiteral("press"))
                   .text(QStringLiteral("press_code"), 20)
                   .notNull()
                   .text(QStringLiteral("press_name"), 100)
                   .notNull()
                   .text(QStringLiteral("press_address"), 100)
                   .text(QStringLiteral("country_code"), 3)
                   .text(QStringLiteral("area_code"), 10)
                   .primaryKey(QStringLiteral("PK_PRESS"),
                       { QStringLiteral("press_code"), QStringLiteral("press_name") }));
}

} // namespace server
