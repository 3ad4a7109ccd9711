// What the handover window reads m_peri_item by: the copies of a place in one state, the
// places and workers that appear in copy rows, and the handover dates given so far.

#include "server/Catalog.h"

namespace server {

namespace {

    constexpr int kHandoverReadStep = 9040;
    constexpr int kHandedDatesStep = 21011;
    constexpr int kPlaceStateDateStep = 21012;
    constexpr int kStateDatePlaceStep = 21013;

} // namespace

void addHandoverSchema(Catalog &c)
{
    c.step(kHandoverReadStep, QStringLiteral("handover: copies by place and state, workers, handover dates"))
        .index(QStringLiteral("m_peri_item"),
            { QStringLiteral("IDX_M_PERI_ITEM_PLACE_STAT"),
                { QStringLiteral("dis_location"), QStringLiteral("item_stat") } })
        .index(QStringLiteral("m_peri_item"),
            { QStringLiteral("IDX_M_PERI_ITEM_STAT_CONN"),
                { QStringLiteral("item_stat"), QStringLiteral("conn_date") } })
        .index(QStringLiteral("m_peri_item"),
            { QStringLiteral("IDX_M_PERI_ITEM_WKR"), { QStringLiteral("wkr_no") } })
        .index(QStringLiteral("m_peri_item"),
            { QStringLiteral("IDX_M_PERI_ITEM_CONN"), { QStringLiteral("conn_date") } });
    // Only handed-over copies have a handover date, and only they are read by it: a handover
    // then adds its copies' entries together at the end of the index instead of taking each
    // copy's empty entry out of the many waiting copies' (a page written for nearly every copy).
    c.step(kHandedDatesStep, QStringLiteral("handover: the index of handover dates holds handed-over copies only"))
        .sql(QStringLiteral("DROP INDEX idx_m_peri_item_conn"))
        .sql(QStringLiteral(
            "CREATE INDEX idx_m_peri_item_conn ON m_peri_item (conn_date) WHERE conn_date IS NOT NULL"));
    // On SQLite an index entry follows the copy's row number within its key, and the copies a
    // handover moves lie far apart: each one moved into or out of a large key (the place's
    // handed copies, all places' waiting ones) took a page of its own into the commit. The
    // handover date, then the place, in the key put a handover's new entries together at
    // the end of their date and its removed ones within the one place. The reads keep their
    // leading columns.
    c.step(kPlaceStateDateStep, QStringLiteral("handover: copies by place, state and handover date"))
        .sql(platform::Engine::SQLite, QStringLiteral("DROP INDEX idx_m_peri_item_place_stat"))
        .sql(platform::Engine::SQLite,
            QStringLiteral("CREATE INDEX idx_m_peri_item_place_stat ON m_peri_item (dis_location, item_stat, "
                           "conn_date)"));
    c.step(kStateDatePlaceStep, QStringLiteral("handover: copies by state, handover date and place"))
        .sql(platform::Engine::SQLite, QStringLiteral("DROP INDEX idx_m_peri_item_stat_conn"))
        .sql(platform::Engine::SQLite,
            QStringLiteral("CREATE INDEX idx_m_peri_item_stat_conn ON m_peri_item (item_stat, conn_date, "
                           "dis_location)"));
}

} // namespace server
