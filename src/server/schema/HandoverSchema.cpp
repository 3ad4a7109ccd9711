// What the handover window reads m_peri_item by: the copies of a place in one state, the
// places and workers that appear in copy rows, and the handover dates given so far.

#include "server/Catalog.h"

namespace server {

namespace {

    constexpr int kHandoverReadStep = 9040;
    constexpr int kHandedDatesStep = 21011;
    constexpr int kPlaceStateDateStep = 21012;
    constexpr int kStateDatePlaceStep = 21013;
    constexpr int kBoundRemarksStep = 21014;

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
    // On SQLite the entries of one key stand in the order of their rows, and the copies a
    // handover moves lie far apart in the table: each copy moved into its place's handed copies
    // or out of all places' waiting ones took an index page of its own into the commit. With the
    // handover date after the state, and the place after the date, the entries a handover adds
    // lie together under its date and those it takes out within its one place. The reads use
    // the leading columns as before; PostgreSQL keeps its indexes as they were.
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
    // A handover changes the state of its copies, an indexed column, so that PostgreSQL gives
    // every index of the copies a new entry for each copy moved, placed by where the copy's new
    // row lies: the index of binding numbers one for every copy without a remark, nearly all,
    // a page written whole to the server's log for nearly every copy after a checkpoint. It is
    // only read by a remark given, which a copy without one never matches.
    c.step(kBoundRemarksStep, QStringLiteral("handover: the index of remarks holds copies with a remark only"))
        .sql(platform::Engine::PostgreSQL, QStringLiteral("DROP INDEX idx_m_peri_item_remark"))
        .sql(platform::Engine::PostgreSQL,
            QStringLiteral("CREATE INDEX idx_m_peri_item_remark ON m_peri_item (remark) WHERE remark IS NOT NULL"));
}

} // namespace server
