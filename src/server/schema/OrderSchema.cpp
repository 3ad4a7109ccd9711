// The order catalogues of a distributor and year batch, their order items, each item's
// subscribers and each subscriber's distribution places, with the look-ups the order
// workspace makes: a catalogue's items, an item by subscription number, the items of a
// catalogue record.

#include "server/Catalog.h"
#include "server/schema/OrderLineKey.h"

namespace server {

namespace {

    constexpr int kOrderStep = 8000;
    constexpr int kFundLineYearStep = 8001;
    constexpr int kCompareTitleStep = 8045;
    constexpr int kDistPlaceIndexStep = 21010;

    TableDef orderCatalogues()
    {
        return TableDef(QStringLiteral("m_peri_ord_lst"))
            .text(QStringLiteral("publ_code"), 10)
            .notNull()
            .text(QStringLiteral("peri_ord_year"), 6)
            .notNull()
            .text(QStringLiteral("peri_ord_date"), 10)
            .text(QStringLiteral("resp_wkr"), 20)
            .text(QStringLiteral("peri_ord_flag"), 1)
            .defaultTo(QStringLiteral("'0'"))
            .primaryKey(QStringLiteral("PK_M_PERI_ORD_LST"),
                { QStringLiteral("publ_code"), QStringLiteral("peri_ord_year") })
            .index(QStringLiteral("IDX_M_PERI_ORD_LST_YEAR"), { QStringLiteral("peri_ord_year") });
    }

    TableDef orderItems()
    {
        TableDef t(QStringLiteral("m_peri_ord_detl"));
        orderLineKey(t)
            .text(QStringLiteral("carrier_code"), 10)
            .text(QStringLiteral("get_mode_code"), 10)
            .text(QStringLiteral("marc_rec_no"), 10)
            .text(QStringLiteral("book_size_code"), 10)
            .text(QStringLiteral("money_code"), 4)
            .integer(QStringLiteral("days_of_items"))
            .number(QStringLiteral("peri_price"), 12, 2)
            .number(QStringLiteral("peri_total_price"), 12, 2)
            .number(QStringLiteral("fore_price"), 12, 2)
            .number(QStringLiteral("fore_total_price"), 12, 2)
            .integer(QStringLiteral("peri_ord_qty"))
            .text(QStringLiteral("pay_date"), 10)
            .text(QStringLiteral("resp_wkr"), 20)
            .text(QStringLiteral("ord_flag"), 1)
            .defaultTo(QStringLiteral("'0'"))
            .text(QStringLiteral("new_ord_flag"), 1)
            .text(QStringLiteral("remark"), 200)
            .text(QStringLiteral("publ_freq"), 2)
            .text(QStringLiteral("kind_no"), 40)
            .integer(QStringLiteral("qty_of_vol"))
            .integer(QStringLiteral("days_of_aslack"))
            .integer(QStringLiteral("bind_item_qty"))
            .text(QStringLiteral("chk_bgn_date"), 10)
            .text(QStringLiteral("fst_rece_date"), 10)
            .text(QStringLiteral("peri_type"), 1)
            .text(QStringLiteral("fmt_asord_no"), 30)
            .text(QStringLiteral("end_ord_flag"), 1)
            .integer(QStringLiteral("qty_of_year"))
            .text(QStringLiteral("attachment"), 200)
            .text(QStringLiteral("aslack_ysno"), 1)
            .defaultTo(QStringLiteral("'1'"))
            .integer(QStringLiteral("aslack_second"))
            .integer(QStringLiteral("aslack_third"))
            .text(QStringLiteral("code1"), 1)
            .primaryKey(QStringLiteral("PK_M_PERI_ORD_DETL"),
                { QStringLiteral("publ_code"), QStringLiteral("peri_ord_year"), QStringLiteral("asord_no") })
            .index(QStringLiteral("IDX_M_PERI_ORD_DETL_NO"), { QStringLiteral("asord_no") })
            .index(QStringLiteral("IDX_M_PERI_ORD_DETL_REC"), { QStringLiteral("marc_rec_no") })
            .index(QStringLiteral("IDX_M_PERI_ORD_DETL_FMT"),
                { QStringLiteral("publ_code"), QStringLiteral("peri_ord_year"),
                    QStringLiteral("fmt_asord_no") });
        return t;
    }

    TableDef subscribers()
    {
        TableDef t(QStringLiteral("m_sub_ord_lst"));
        orderLineKey(t)
            .text(QStringLiteral("location"), 20)
            .notNull()
            .text(QStringLiteral("peri_region"), 20)
            .integer(QStringLiteral("sub_peri_qty"))
            .text(QStringLiteral("chk_stat"), 1)
            .text(QStringLiteral("remark"), 200)
            .primaryKey(QStringLiteral("PK_M_SUB_ORD_LST"),
                { QStringLiteral("publ_code"), QStringLiteral("peri_ord_year"), QStringLiteral("asord_no"),
                    QStringLiteral("location") })
            .index(QStringLiteral("IDX_M_SUB_ORD_LST_LOCA"), { QStringLiteral("location") });
        return t;
    }

    TableDef distributionPlaces()
    {
        TableDef t(QStringLiteral("m_peri_ord_dist_lst"));
        orderLineKey(t)
            .text(QStringLiteral("location"), 20)
            .notNull()
            .text(QStringLiteral("dist_loca"), 20)
            .notNull()
            .integer(QStringLiteral("dist_qty"))
            .text(QStringLiteral("label"), 60)
            .primaryKey(QStringLiteral("PK_M_PERI_ORD_DIST_LST"),
                { QStringLiteral("publ_code"), QStringLiteral("peri_ord_year"), QStringLiteral("asord_no"),
                    QStringLiteral("location"), QStringLiteral("dist_loca") });
        return t;
    }

} // namespace

void addOrderSchema(Catalog &c)
{
    c.step(kOrderStep, QStringLiteral("order catalogues, order items, subscribers, distribution places"))
        .table(orderCatalogues())
        .table(orderItems())
        .table(subscribers())
        .table(distributionPlaces());
    // A fund line's year batch has the six characters of the order item it belongs to.
    c.step(kFundLineYearStep, QStringLiteral("fund lines: the whole year batch"))
        .sql(platform::Engine::PostgreSQL,
            QStringLiteral("ALTER TABLE m_peri_sub_fund_out ALTER COLUMN peri_ord_year TYPE varchar(6)"));
    // The catalogue comparison pairs order items and subscription entries by their records'
    // titles: each title looked up rather than every pair tried.
    c.step(kCompareTitleStep, QStringLiteral("records: titles indexed for the catalogue comparison"))
        .index(QStringLiteral("marc"), { QStringLiteral("IDX_MARC_TITLE"), { QStringLiteral("m_title") } })
        .index(QStringLiteral("asord_marc"), { QStringLiteral("IDX_ASORD_MARC_TITLE"), { QStringLiteral("m_title") } });
    // Distribution lines are found by place through the index of place and year, which begins
    // with the place: the index of the place alone, which databases made before had, only gave
    // every line written one more entry to write.
    c.step(kDistPlaceIndexStep,
         QStringLiteral("distribution lines without a second index of the place"))
        .sql(QStringLiteral("DROP INDEX IF EXISTS IDX_M_PERI_ORD_DIST_LST_PLACE"));
}

} // namespace server
