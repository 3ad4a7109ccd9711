// What the core-periodicals window reads kern_imp by besides its level: the marks of a
// record, which its search joins every found order item to.

#include "server/Catalog.h"

namespace server {

namespace {

    constexpr int kCorePeriodicalReadStep = 24001;
    constexpr int kShelfNumberReadStep = 24010;
    constexpr int kLastYearLabelStep = 24090;

} // namespace

void addCorePeriodicalSchema(Catalog &c)
{
    c.step(kCorePeriodicalReadStep, QStringLiteral("core periodicals: marks by record"))
        .index(QStringLiteral("kern_imp"),
            { QStringLiteral("IDX_KERN_IMP_MARC_REC_NO"), { QStringLiteral("marc_rec_no") } });
    // the shelf-number window lists a place's distributed titles of a year
    c.step(kShelfNumberReadStep, QStringLiteral("shelf numbers: distribution lines by place and year"))
        .index(QStringLiteral("m_peri_ord_dist_lst"),
            { QStringLiteral("IDX_M_PERI_ORD_DIST_LST_PLACE_YEAR"),
                { QStringLiteral("dist_loca"), QStringLiteral("peri_ord_year") } });
    // the shelf-number search reads last year's row of each found row by its subscription
    // number and place: by place and year alone PostgreSQL read the place's whole year for
    // every row found
    c.step(kLastYearLabelStep, QStringLiteral("shelf numbers: distribution lines by subscription number"))
        .index(QStringLiteral("m_peri_ord_dist_lst"),
            { QStringLiteral("IDX_M_PERI_ORD_DIST_LST_NO_PLACE"),
                { QStringLiteral("asord_no"), QStringLiteral("dist_loca"),
                    QStringLiteral("peri_ord_year") } });
}

} // namespace server
