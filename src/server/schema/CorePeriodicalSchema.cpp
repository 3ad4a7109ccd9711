// What the core-periodicals window reads kern_imp by besides its level: the marks of a
// record, which its search joins every found order item to.

#include "server/Catalog.h"

namespace server {

namespace {

    constexpr int kCorePeriodicalReadStep = 24001;

} // namespace

void addCorePeriodicalSchema(Catalog &c)
{
    c.step(kCorePeriodicalReadStep, QStringLiteral("core periodicals: marks by record"))
        .index(QStringLiteral("kern_imp"),
            { QStringLiteral("IDX_KERN_IMP_MARC_REC_NO"), { QStringLiteral("marc_rec_no") } });
}

} // namespace server
