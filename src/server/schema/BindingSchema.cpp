// The binding tables: each binder's bind batches and the bound volumes made in them, and
// what the binding window reads copies by (the volume a copy belongs to).

#include "server/Catalog.h"

namespace server {

namespace {

    constexpr int kBindingStep = 16001;
    constexpr int kBindYearStep = 16090;
    constexpr int kBindPlaceCopiesStep = 16110;

} // namespace

void addBindingSchema(Catalog &c)
{
    const QString binder = QStringLiteral("bookbinder_code");
    const QString batch = QStringLiteral("bind_batch_no");
    c.step(kBindingStep, QStringLiteral("binding: bind batches, bound volumes, copies by volume"))
        // a binder with batches is refused deletion by the key, as the binder editor expects
        .table(TableDef(QStringLiteral("m_bind_batch_lst"))
                   .text(binder, 3)
                   .notNull()
                   .text(batch, 20)
                   .notNull()
                   .text(QStringLiteral("remark"), 200)
                   .text(QStringLiteral("send_bind_date"), 19)
                   .text(QStringLiteral("resp_wkr"), 20)
                   .primaryKey(QStringLiteral("PK_M_BIND_BATCH_LST"), { binder, batch })
                   .foreignKey(QStringLiteral("M_BIND_BATCH_LST_REF_BOOKBINDER"), { binder },
                       QStringLiteral("bookbinder")))
        .table(TableDef(QStringLiteral("m_peri_bind_detl"))
                   .text(QStringLiteral("bind_no"), 30)
                   .notNull()
                   .text(binder, 3)
                   .text(batch, 20)
                   .text(QStringLiteral("marc_rec_no"), 10)
                   .text(QStringLiteral("get_mode_code"), 10)
                   .text(QStringLiteral("carrier_code"), 10)
                   .text(QStringLiteral("bound_flag"), 1)
                   .text(QStringLiteral("m_title"), 100)
                   .text(QStringLiteral("bgn_end_year"), 20)
                   .text(QStringLiteral("bgn_end_vol"), 100)
                   .number(QStringLiteral("bound_edit_price"), 14, 2)
                   .text(QStringLiteral("call_no"), 40)
                   .text(QStringLiteral("m_isbn"), 100)
                   .integer(QStringLiteral("qty_of_bind"))
                   .text(QStringLiteral("book_size"), 20)
                   .text(QStringLiteral("color"), 40)
                   .text(QStringLiteral("frame"), 40)
                   .number(QStringLiteral("bound_price"), 12, 2)
                   .text(QStringLiteral("remark"), 200)
                   .text(QStringLiteral("bind_chk_wkr"), 20)
                   .text(QStringLiteral("bind_chk_date"), 19)
                   .primaryKey(QStringLiteral("PK_M_PERI_BIND_DETL"), { QStringLiteral("bind_no") })
                   .index(QStringLiteral("IDX_M_PERI_BIND_DETL_BATCH"), { batch })
                   .index(QStringLiteral("IDX_M_PERI_BIND_DETL_BINDER"),
                       { binder, batch, QStringLiteral("bound_flag") }))
        .index(QStringLiteral("m_peri_item"),
            { QStringLiteral("IDX_M_PERI_ITEM_REMARK"), { QStringLiteral("remark") } })
        // codes and serial texts compare in byte order whatever the server's locale
        .sql(platform::Engine::PostgreSQL,
            QStringLiteral(
                "ALTER TABLE m_peri_bind_detl ALTER COLUMN bind_no TYPE varchar(30) COLLATE \"C\""))
        .sql(platform::Engine::PostgreSQL,
            QStringLiteral(
                "ALTER TABLE m_peri_bind_detl ALTER COLUMN bind_batch_no TYPE varchar(20) COLLATE \"C\""))
        .sql(platform::Engine::PostgreSQL,
            QStringLiteral("ALTER TABLE m_peri_item ALTER COLUMN item_stat TYPE varchar(1) COLLATE \"C\""));
    // the search of bindable copies by a publication year without a place starts from that
    // year's issues instead of every copy not yet bound
    c.step(kBindYearStep, QStringLiteral("binding: issues by publication year"))
        .index(QStringLiteral("m_peri_chk_vol"),
            { QStringLiteral("IDX_M_PERI_CHK_VOL_PUBL_YEAR"), { QStringLiteral("publ_year") } });
    // the search of bindable copies at a place counts them per issue and subscriber from the
    // index alone, in its order; its equal place, issue and subscriber also serve the reads of
    // one issue's copies at a subscriber and place
    c.step(kBindPlaceCopiesStep, QStringLiteral("binding: copies by place, issue and subscriber"))
        .index(QStringLiteral("m_peri_item"),
            { QStringLiteral("IDX_M_PERI_ITEM_PLACE_COPY"),
                { QStringLiteral("dis_location"), QStringLiteral("peri_id"), QStringLiteral("location"),
                    QStringLiteral("item_stat"), QStringLiteral("item_no") } });
}

} // namespace server
