// The serials module's own code lists: frequencies, currencies, core-periodical levels,
// and the publishers and distributors with their display order per module.

#include "server/Catalog.h"
#include "server/schema/CodeSchemes.h"
#include "server/schema/StartupRows.h"

namespace server {

namespace {

    // One row per code of the serials coded-data field; the issue-count rule works on
    // these names, so they are spelt exactly so.
    const QList<QStringList> kFrequencies = { { "a", "日刊" }, { "b", "半周刊" }, { "c", "周刊" },
        { "d", "双周刊" }, { "e", "半月刊" }, { "f", "月刊" }, { "g", "双月刊" }, { "h", "季刊" },
        { "i", "每年三次" }, { "j", "半年刊" }, { "k", "年刊" }, { "l", "双年刊" }, { "m", "三年刊" },
        { "n", "双日刊" }, { "o", "旬刊" }, { "u", "不详" }, { "y", "不定期" }, { "z", "其它" } };

} // namespace

// Sets up the lists in two steps. The first creates the tables and fills publ_freq from
// kFrequencies and money_type from currencyScheme(); publish_busi and publish_sort get no rows
// here. The second brings a currency table filled earlier to that same scheme, so a change to
// currencyScheme() bears on both steps.
void addSerialsBaseSchema(Catalog &c)
{
    // publish_sort is keyed by publisher and oper_type together, so one publisher can hold a
    // different sequence for each type, and a row inserted without a sequence gets 0. Its
    // definition has no foreign key to publish_busi: deleting a publisher there neither removes
    // its sort rows nor is refused because of them.
    c.step(1140,
         QStringLiteral("serials code lists: publ_freq, money_type, peri_level, publish_busi, publish_sort"))
        .table(TableDef(QStringLiteral("publ_freq"))
                   .text(QStringLiteral("publ_freq"), 1)
                   .notNull()
                   .text(QStringLiteral("publ_freq_name"), 20)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_PUBL_FREQ"), { QStringLiteral("publ_freq") }))
        .table(TableDef(QStringLiteral("money_type"))
                   .text(QStringLiteral("money_code"), 4)
                   .notNull()
                   .text(QStringLiteral("money_name"), 20)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_MONEY_TYPE"), { QStringLiteral("money_code") }))
        .table(TableDef(QStringLiteral("publish_busi"))
                   .text(QStringLiteral("publ_code"), 10)
                   .notNull()
                   .text(QStringLiteral("publ_name"), 100)
                   .notNull()
                   .text(QStringLiteral("publ_flag"), 1)
                   .text(QStringLiteral("publ_address"), 100)
                   .text(QStringLiteral("publ_postcode"), 10)
                   .text(QStringLiteral("publ_tele"), 40)
                   .text(QStringLiteral("publ_fax"), 40)
                   .text(QStringLiteral("publ_ftp"), 100)
                   .text(QStringLiteral("publ_email"), 100)
                   .text(QStringLiteral("publ_acct_bank"), 100)
                   .text(QStringLiteral("contact"), 40)
                   .text(QStringLiteral("publ_acct_no"), 40)
                   .text(QStringLiteral("url"), 200)
                   .primaryKey(QStringLiteral("PK_PUBLISH_BUSI"), { QStringLiteral("publ_code") }))
        .table(TableDef(QStringLiteral("publish_sort"))
                   .text(QStringLiteral("publ_code"), 10)
                   .notNull()
                   .text(QStringLiteral("oper_type"), 1)
                   .notNull()
                   .integer(QStringLiteral("sequence"))
                   .notNull()
                   .defaultTo(QStringLiteral("0"))
                   .primaryKey(QStringLiteral("PK_PUBLISH_SORT"),
                       { QStringLiteral("publ_code"), QStringLiteral("oper_type") }))
        .run([](platform::Database &db) {
            // The 18 frequencies go in as one statement with 36 bound values. If that fails, &&
            // skips the currencies and the lambda returns false, so a failure of either insert is
            // reported to the step.
            return insertRows(
                       db, QStringLiteral("publ_freq"), { "publ_freq", "publ_freq_name" }, kFrequencies)
                && insertRows(db, QStringLiteral("money_type"), { "money_code", "money_name" },
                    schemeRows(currencyScheme()));
        });
    // Databases created with the currencies under their three-letter codes, "AUD" first.
    c.step(1141, QStringLiteral("currency codes of the suite, the library's own currency first"))
        .sql(platform::Engine::PostgreSQL,
            QStringLiteral("ALTER TABLE money_type ALTER COLUMN money_code TYPE varchar(4)"))
        .run([](platform::Database &db) {
            // The column is widened first because the codes written here may need four characters,
            // more than the three-letter codes it held before. A money_type created by step 1140
            // already has that width, so widening it changes nothing.
            return moveCodeTableToScheme(db, QStringLiteral("money_type"), QStringLiteral("money_code"),
                QStringLiteral("money_name"), currencyScheme());
        });
}

} // namespace server
