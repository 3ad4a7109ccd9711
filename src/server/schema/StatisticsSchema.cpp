// The statistics templates (rows and class ranges, read by the yearly order lists) and the
// indexes by which those lists find one order year.

#include "server/Catalog.h"

namespace server {

void addStatisticsSchema(Catalog &c)
{
    const QString type = QStringLiteral("stat_type_code");
    const QString sub = QStringLiteral("sub_stat_code");
    c.step(22001, QStringLiteral("statistics templates: rows and class ranges"))
        .table(TableDef(QStringLiteral("stat_type_detl"))
                   .text(type, 10)
                   .notNull()
                   .text(sub, 10)
                   .notNull()
                   .text(QStringLiteral("sub_stat_name"), 60)
                   .text(QStringLiteral("code_use_flag"), 1)
                   .defaultTo(QStringLiteral("'1'"))
                   .primaryKey(QStringLiteral("PK_STAT_TYPE_DETL"), { type, sub }))
        .table(TableDef(QStringLiteral("stat_cls_comp"))
                   .text(type, 10)
                   .notNull()
                   .text(sub, 10)
                   .notNull()
                   .text(QStringLiteral("cls_id"), 10)
                   .notNull()
                   .text(QStringLiteral("comp_cls"), 200)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_STAT_CLS_COMP"),
                       { type, sub, QStringLiteral("cls_id"), QStringLiteral("comp_cls") }));
    // the keys of these tables lead with publ_code; the statistics look a year up alone
    const QString year = QStringLiteral("peri_ord_year");
    c.step(22002, QStringLiteral("order tables: found by order year"))
        .index(QStringLiteral("m_peri_ord_detl"), { QStringLiteral("IDX_M_PERI_ORD_DETL_YEAR"), { year } })
        .index(QStringLiteral("m_sub_ord_lst"), { QStringLiteral("IDX_M_SUB_ORD_LST_YEAR"), { year } })
        .index(QStringLiteral("m_peri_sub_fund_out"),
            { QStringLiteral("IDX_M_PERI_SUB_FUND_OUT_YEAR"), { year } })
        .index(QStringLiteral("m_peri_ord_dist_lst"),
            { QStringLiteral("IDX_M_PERI_ORD_DIST_LST_YEAR"), { year } });
}

} // namespace server
