// The department order rows: what each place asked for of a distributor's order batch, read
// back from the department order sheets, one row per place and subscription number.

#include "server/Catalog.h"

namespace server {

namespace {

    constexpr int kDeptOrderStep = 8055;

} // namespace

void addDeptOrderSchema(Catalog &c)
{
    c.step(kDeptOrderStep, QStringLiteral("department order rows m_peri_asord_dept"))
        .table(TableDef(QStringLiteral("m_peri_asord_dept"))
                   .text(QStringLiteral("publ_code"), 10)
                   .notNull()
                   .text(QStringLiteral("peri_ord_year"), 6)
                   .notNull()
                   .text(QStringLiteral("location"), 20)
                   .notNull()
                   .text(QStringLiteral("asord_no"), 30)
                   .notNull()
                   .text(QStringLiteral("m_title"), 200)
                   .text(QStringLiteral("m_isbn"), 30)
                   .text(QStringLiteral("publ_freq"), 20)
                   .number(QStringLiteral("peri_year_price"), 12, 2)
                   .integer(QStringLiteral("old_qty"))
                   .integer(QStringLiteral("new_qty"))
                   .unique(QStringLiteral("UK_M_PERI_ASORD_DEPT"),
                       { QStringLiteral("publ_code"), QStringLiteral("peri_ord_year"),
                           QStringLiteral("location"), QStringLiteral("asord_no") }));
}

} // namespace server
