// The statistics templates (rows and class ranges, read by the yearly order lists) and the
// indexes by which those lists find one order year.

#include "server/Catalog.h"
#include "server/schema/StartupRows.h"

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
    // The job types the workload rows are booked under; the workload statistics list the
    // serials side's own ("5..") by name.
    c.step(22010, QStringLiteral("workload job types: job_type"))
        .table(TableDef(QStringLiteral("job_type"))
                   .text(QStringLiteral("job_type"), 5)
                   .notNull()
                   .text(QStringLiteral("job_name"), 60)
                   .primaryKey(QStringLiteral("PK_JOB_TYPE"), { QStringLiteral("job_type") }))
        .run([](platform::Database &db) {
            return insertRows(db, QStringLiteral("job_type"), { "job_type", "job_name" },
                { { "501", "征订目录录入" }, { "502", "期刊订购" }, { "503", "赠送交换登记" },
                    { "505", "期刊签收" }, { "507", "期刊交接" }, { "509", "现刊下架" },
                    { "510", "期刊装订" }, { "511", "合订本验收" }, { "512", "典藏入藏" },
                    { "513", "剔除处理" } });
        });
}

} // namespace server
