// The distributors' subscription catalogues: the entries of a catalogue (whose header
// table stands with the other tables that refer to a distributor), the indexes their
// lists and searches use, and the procedures that write headers, entries and the input
// batch of a catalogue's records.

#include "server/Catalog.h"
#include "server/schema/CodeSchemes.h"

namespace server {

namespace {

    // Creates the catalogue entries and their indexes, converts the entries' codes in a second
    // step, and registers the procedures that write them. A catalogue is known by publisher and
    // year-month, while its records are tied to it only through input_batch_no, which
    // moveCatalogue builds by joining those two texts. The foreign key from entry to header sets
    // the order of work: a header is inserted before its entries, and is deleted after they have
    // gone or moved. Procedures of several statements stop at the first one that fails.
    constexpr int kSubsCatalogueStep = 5000;
    // Comes after kSubsCatalogueStep because it alters the table created there.
    constexpr int kEntryCodesStep = 5001;

    // Records booked into a catalogue's batch carry the batch number in their header; a
    // record still used by an entry of another catalogue (pasted there) is kept.
    const QString kBatchRecords = QStringLiteral(
        "SELECT m.asord_marc_rec_no FROM asord_marc m WHERE m.input_batch_no=? AND NOT EXISTS "
        "(SELECT 1 FROM peri_asord_detl d WHERE d.asord_marc_rec_no=m.asord_marc_rec_no)");

    // Deletes the records of one batch, given by the first argument, with their rows in the two
    // side tables. The NOT EXISTS test looks at the entries of this catalogue as well as of
    // others, so a catalogue's own entries must be deleted first or their records are kept.
    bool deleteBatchRecords(ProcContext &call)
    {
        const QVariantList batch { call.text(0) };
        // The side tables go before asord_marc, because kBatchRecords finds the record numbers by
        // reading asord_marc; with those rows gone, the side rows could no longer be matched to
        // the batch. Each statement holds one marker, inside the subquery, so the batch is the
        // only value bound.
        for (const char *table : { "asord_marc_data", "asord_marc_idx" })
            if (!call.exec(QStringLiteral("DELETE FROM %1 WHERE asord_marc_rec_no IN (%2)")
                               .arg(QString::fromLatin1(table), kBatchRecords),
                    batch))
                return false;
        return call.exec(
            QStringLiteral("DELETE FROM asord_marc WHERE asord_marc_rec_no IN (%1)").arg(kBatchRecords),
            batch);
    }

    // Header and entries move to the new year batch, and so does the batch of its records.
    bool moveCatalogue(ProcContext &call)
    {
        const QString publ = call.text(0), from = call.text(1), to = call.text(2);
        // The new header goes in first so that the entries have a header to point to, and the old
        // one is deleted last, when no entry refers to it. A header already standing under the new
        // year-month makes the insert fail, since the key a foreign key refers to is unique, and
        // nothing after it runs; the same happens when both year-months are equal. The batch is
        // renamed in step: publisher "A01" moved from "202401" to "202501" turns batch "A01202401"
        // into "A01202501".
        return call.exec(
                   QStringLiteral("INSERT INTO peri_asord_cata (publ_code,publ_year_month,asord_end_date,"
                                  "remark,resp_wkr) VALUES (?,?,?,?,?)"),
                   { publ, to, call.text(3), call.text(4), call.text(5) })
            && call.exec(QStringLiteral("UPDATE peri_asord_detl SET publ_year_month=? WHERE publ_code=? AND "
                                        "publ_year_month=?"),
                { to, publ, from })
            && call.exec(QStringLiteral("UPDATE asord_marc SET input_batch_no=? WHERE input_batch_no=?"),
                { publ + to, publ + from })
            && call.exec(
                QStringLiteral("DELETE FROM peri_asord_cata WHERE publ_code=? AND publ_year_month=?"),
                { publ, from });
    }

    // The 14 arguments follow the column order of the statement below, so a new column needs its
    // place in the list, a marker and a higher loop bound together, as well as the argument count
    // at registration.
    bool insertEntry(ProcContext &call)
    {
        QVariantList values;
        for (int i = 0; i < 14; ++i) {
            // Arguments 5 to 8 are the four price columns, peri_price to fore_total_price; the
            // currency code just before them, argument 4, is text.
            const bool number = i >= 5 && i <= 8;
            // Tested before any conversion, so a missing price is stored as NULL, distinct from a
            // price of zero.
            if (call.isNull(i))
                values << QVariant();
            else
                values << (number ? QVariant(call.number(i)) : QVariant(call.text(i)));
        }
        return call.exec(QStringLiteral("INSERT INTO peri_asord_detl (publ_code,publ_year_month,asord_no,"
                                        "asord_marc_rec_no,money_code,peri_price,peri_year_price,fore_price,"
                                        "fore_total_price,remark,flag,publ_freq,kind_no,carrier_code) "
                                        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            values);
    }

    void addProcedures(Catalog &c)
    {
        c.procedure(
            QStringLiteral("insert_peri_asord_cata"), 5,
            [](ProcContext &call) {
                return call.exec(QStringLiteral("INSERT INTO peri_asord_cata (publ_code,publ_year_month,"
                                                "asord_end_date,remark,resp_wkr) VALUES (?,?,?,?,?)"),
                    { call.text(0), call.text(1), call.text(2), call.text(3), call.text(4) });
            },
            true);
        // The key comes first in the call but last in the statement. It only selects the row:
        // moving a catalogue to another year-month takes update_whole_asordlst.
        c.procedure(
            QStringLiteral("update01_peri_asord_cata"), 5,
            [](ProcContext &call) {
                return call.exec(
                    QStringLiteral("UPDATE peri_asord_cata SET asord_end_date=?,remark=?,resp_wkr=? "
                                   "WHERE publ_code=? AND publ_year_month=?"),
                    { call.text(2), call.text(3), call.text(4), call.text(0), call.text(1) });
            },
            true);
        c.procedure(QStringLiteral("update_whole_asordlst"), 6, moveCatalogue);
        // Entries go before the header they refer to. The records in asord_marc are left alone,
        // and delete01_asord_marc can remove them afterwards, once no entry uses them.
        c.procedure(QStringLiteral("delete02_peri_asord_cata"), 2, [](ProcContext &call) {
            const QVariantList key { call.text(0), call.text(1) };
            return call.exec(
                       QStringLiteral("DELETE FROM peri_asord_detl WHERE publ_code=? AND publ_year_month=?"),
                       key)
                && call.exec(
                    QStringLiteral("DELETE FROM peri_asord_cata WHERE publ_code=? AND publ_year_month=?"),
                    key);
        });
        c.procedure(QStringLiteral("delete01_asord_marc"), 2, deleteBatchRecords);
        c.procedure(
            QStringLiteral("updateInputBatch"), 3,
            [](ProcContext &call) {
                // The call gives the record first and the new batch second; the statement binds
                // them the other way round.
                return call.exec(
                    QStringLiteral("UPDATE asord_marc SET input_batch_no=? WHERE asord_marc_rec_no=?"),
                    { call.text(1), call.text(0) });
            },
            true);
        // Removes the entry only. Its record stays, but if this was the last entry using it,
        // deleteBatchRecords will no longer spare it.
        c.procedure(
            QStringLiteral("delete01_peri_asord_detl"), 3,
            [](ProcContext &call) {
                return call.exec(QStringLiteral("DELETE FROM peri_asord_detl WHERE publ_code=? AND "
                                                "publ_year_month=? AND asord_no=?"),
                    { call.text(0), call.text(1), call.text(2) });
            },
            true);
        c.procedure(QStringLiteral("insert_peri_asord_detl"), 14, insertEntry, true);
    }

} // namespace

void addSubsCatalogueSchema(Catalog &c)
{
    const QString publ = QStringLiteral("publ_code"), ym = QStringLiteral("publ_year_month");
    // peri_asord_cata, asord_marc and asord_marc_idx must exist before this step, which refers to
    // the first and adds indexes to all three. The index on asord_marc_rec_no serves the NOT
    // EXISTS test of kBatchRecords, and the one on asord_no finds an order number without its
    // catalogue, which the primary key, leading with publisher and year-month, does not serve
    // well.
    c.step(kSubsCatalogueStep, QStringLiteral("subscription-catalogue entries and their indexes"))
        .table(TableDef(QStringLiteral("peri_asord_detl"))
                   .text(publ, 10)
                   .notNull()
                   .text(ym, 6)
                   .notNull()
                   .text(QStringLiteral("asord_no"), 30)
                   .notNull()
                   .text(QStringLiteral("asord_marc_rec_no"), 10)
                   .text(QStringLiteral("money_code"), 4)
                   .number(QStringLiteral("peri_price"), 12, 2)
                   .number(QStringLiteral("peri_year_price"), 12, 2)
                   .number(QStringLiteral("fore_price"), 12, 2)
                   .number(QStringLiteral("fore_total_price"), 12, 2)
                   .text(QStringLiteral("remark"), 200)
                   .text(QStringLiteral("flag"), 1)
                   .text(QStringLiteral("publ_freq"), 2)
                   .text(QStringLiteral("kind_no"), 40)
                   .text(QStringLiteral("carrier_code"), 10)
                   .primaryKey(QStringLiteral("PK_ASORD_CATA_DETL"), { publ, ym, QStringLiteral("asord_no") })
                   .foreignKey(
                       QStringLiteral("FK_ASORD_DETL_CATA"), { publ, ym }, QStringLiteral("peri_asord_cata"))
                   .index(QStringLiteral("IDX_ASORD_DETL_REC"), { QStringLiteral("asord_marc_rec_no") })
                   .index(QStringLiteral("IDX_ASORD_DETL_NO"), { QStringLiteral("asord_no") }))
        .index(QStringLiteral("peri_asord_cata"), { QStringLiteral("IDX_ASORD_CATA_YEAR"), { ym } })
        .index(QStringLiteral("asord_marc"), { QStringLiteral("IDX_ASORD_MARC_BATCH"), { "input_batch_no" } })
        // The title search matches key prefixes; on a server whose collation is not "C" only
        // an index of the pattern operators serves a LIKE prefix.
        .sql(platform::Engine::PostgreSQL,
            QStringLiteral("CREATE INDEX IDX_ASORD_MARC_IDX_PATTERN ON asord_marc_idx "
                           "(asord_idx_grp, asord_idx_cont text_pattern_ops)"));
    // The entries follow the carrier and currency codes renamed in the code tables.
    c.step(kEntryCodesStep, QStringLiteral("entries: carrier and currency codes of the suite"))
        .sql(platform::Engine::PostgreSQL,
            QStringLiteral("ALTER TABLE peri_asord_detl ALTER COLUMN money_code TYPE varchar(4)"))
        .run([](platform::Database &db) {
            const QString detl = QStringLiteral("peri_asord_detl");
            // The arguments name the entry column first, then the code table and its key column;
            // for the carrier all three are spelt alike. The currency is converted only if the
            // carrier succeeded, and either failure makes the lambda return false.
            return moveColumnToScheme(db, detl, QStringLiteral("carrier_code"),
                       QStringLiteral("carrier_code"), QStringLiteral("carrier_code"), carrierScheme())
                && moveColumnToScheme(db, detl, QStringLiteral("money_code"), QStringLiteral("money_type"),
                    QStringLiteral("money_code"), currencyScheme());
        });
    addProcedures(c);
}

} // namespace server
