// The holdings summaries of a title per location and year, and what the purge of a year's
// data reads bound volumes and summaries by: the title's record number.

#include "server/Catalog.h"

namespace server {

namespace {

    constexpr int kPurgeStep = 18070;

} // namespace

void addPurgeSchema(Catalog &c)
{
    const QString recNo = QStringLiteral("marc_rec_no");
    c.step(kPurgeStep, QStringLiteral("data purge: holdings summaries, volumes and summaries by title"))
        .table(TableDef(QStringLiteral("m_peri_loca_rec"))
                   .text(QStringLiteral("location"), 20)
                   .notNull()
                   .text(QStringLiteral("loca_year"), 4)
                   .notNull()
                   .text(recNo, 10)
                   .notNull()
                   .text(QStringLiteral("hold_vol"), 200)
                   .integer(QStringLiteral("hold_qty"))
                   .text(QStringLiteral("remark"), 200)
                   .primaryKey(QStringLiteral("PK_M_PERI_LOCA_REC"),
                       { QStringLiteral("location"), QStringLiteral("loca_year"), recNo })
                   .index(QStringLiteral("IDX_M_PERI_LOCA_REC_MARC"), { recNo }))
        .index(
            QStringLiteral("m_peri_bind_detl"), { QStringLiteral("IDX_M_PERI_BIND_DETL_MARC"), { recNo } });
}

} // namespace server
