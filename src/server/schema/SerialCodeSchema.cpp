// The serials code tables (binders, book sizes, kinds of back-issue disposal, periodical
// levels), the tables that refer to them, and their insert/update/delete procedures.
// A code still referred to is refused by a named foreign key, a repeated code by the
// table's named key, so the refusal reaches the user as the error reporter's message.

#include "server/Catalog.h"
#include "server/schema/CodeEditProcedures.h"
#include "server/schema/StartupRows.h"

namespace server {

namespace {

    // Registers one schema step and the edit procedures of its tables. The step creates the code
    // tables ahead of the tables whose foreign keys name them, then inserts one start-up row. For
    // each table with a single-column key, addCodeEditProcedures builds the SQL once from a column
    // list, and later calls only bind their arguments by position, so the order of that list is
    // the contract with the callers. The tables with a two-column key, bind_price and kern_imp,
    // have their statements written out instead.
    constexpr int kSerialCodeStep = 4000;

    struct EditedTable
    {
        const char *table;
        QStringList columns; // in the argument order of insert and update; the key first
    };

    // The order fixes three things at once: the argument positions of the bookbinder procedures,
    // the columns in their SQL, and the width each column gets in binderTable. Both users of the
    // list take its first entry as the key.
    const QStringList kBinderColumns = { "bookbinder_code", "bookbinder_name", "bookbinder_short",
        "bookbinder_addr", "bookbinder_post", "bookbinder_tele", "bookbinder_fax", "bookbinder_ftp",
        "bookbinder_email", "bookbinder_acct_bank", "bookbinder_acct_no", "cont_wkr", "bookbinder_flag" };

    // Three gives "?,?,?", and zero gives an empty string.
    QString placeholders(qsizetype n)
    {
        QStringList marks;
        for (qsizetype i = 0; i < n; ++i)
            marks << QStringLiteral("?");
        return marks.join(u',');
    }

    // Returns the first n arguments in call order, all as text. A NULL argument becomes a null
    // value typed as a string, so the column receives NULL and not an empty text.
    QVariantList argsOf(const ProcContext &call, qsizetype n)
    {
        QVariantList values;
        for (qsizetype i = 0; i < n; ++i)
            values << (call.isNull(int(i)) ? QVariant(QMetaType(QMetaType::QString))
                                           : QVariant(call.text(int(i))));
        return values;
    }

    // The book size comes before the binder in every call; the price is a number.
    void addPriceProcedures(Catalog &c)
    {
        // The lambdas below copy this text, since a procedure can be called after this function
        // has returned.
        const QString where = QStringLiteral(" WHERE book_size_code=? AND bookbinder_code=?");
        c.procedure(
            QStringLiteral("insert_bind_price"), 3,
            [](ProcContext &call) {
                return call.exec(
                    QStringLiteral("INSERT INTO bind_price (book_size_code, bookbinder_code, bind_price) "
                                   "VALUES (?,?,?)"),
                    { call.text(0), call.text(1), call.number(2) });
            },
            true);
        // The price arrives last but is bound first, because SET stands before WHERE: the
        // arguments (size, binder, price) become the values (price, size, binder).
        c.procedure(
            QStringLiteral("update01_bind_price"), 3,
            [where](ProcContext &call) {
                return call.exec(QStringLiteral("UPDATE bind_price SET bind_price=?") + where,
                    { call.number(2), call.text(0), call.text(1) });
            },
            true);
        c.procedure(
            QStringLiteral("delete01_bind_price"), 2,
            [where](ProcContext &call) {
                return call.exec(
                    QStringLiteral("DELETE FROM bind_price") + where, { call.text(0), call.text(1) });
            },
            true);
    }

    TableDef binderTable()
    {
        // Runs parallel to kBinderColumns, 13 entries in each. The loop is bounded by the column
        // list, so a column added there needs its width at the same position here, or the read
        // goes past the end of the array.
        const int widths[] = { 3, 50, 10, 30, 10, 20, 20, 50, 50, 40, 40, 20, 1 };
        TableDef t(QStringLiteral("bookbinder"));
        for (qsizetype i = 0; i < kBinderColumns.size(); ++i) {
            t.text(kBinderColumns[i], widths[i]);
            if (i == 0)
                t.notNull();
        }
        return t.primaryKey(QStringLiteral("PK_BOOKBINDER"), { kBinderColumns.first() });
    }

} // namespace

// Serves tables whose key is the first column alone. For peri_level with level_code and level_name
// the update reads "UPDATE peri_level SET level_name=? WHERE level_code=?", and the procedures are
// named insert_peri_level, update01_peri_level and delete01_peri_level. The list needs at least
// two columns, as a key alone would leave SET empty. Table and column names go into the SQL as
// plain text; only the values are bound.
void addCodeEditProcedures(Catalog &c, const QString &table, const QStringList &columns)
{
    const qsizetype n = columns.size();
    const QString insert
        = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), placeholders(n));
    QStringList sets;
    // Starts at 1 to keep the key out of SET: the update finds its row by the code and cannot
    // change the code itself.
    for (qsizetype i = 1; i < n; ++i)
        sets << columns[i] + QStringLiteral("=?");
    const QString update
        = QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(table, sets.join(u','), columns.first());
    const QString remove = QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table, columns.first());
    // Each lambda holds its own copy of the finished statement, so nothing refers back to the
    // locals here.
    c.procedure(
        QStringLiteral("insert_") + table, int(n),
        [insert, n](ProcContext &call) { return call.exec(insert, argsOf(call, n)); }, true);
    c.procedure(
        QStringLiteral("update01_") + table, int(n),
        [update, n](ProcContext &call) {
            QVariantList values = argsOf(call, n);
            // The key is the first argument but the last marker, in WHERE: (code, name, flag) is
            // bound as (name, flag, code).
            values.append(values.takeFirst());
            return call.exec(update, values);
        },
        true);
    c.procedure(
        QStringLiteral("delete01_") + table, 1,
        [remove](ProcContext &call) { return call.exec(remove, argsOf(call, 1)); }, true);
}

void addSerialCodeSchema(Catalog &c)
{
    const QString binder = QStringLiteral("bookbinder_code");
    const QString size = QStringLiteral("book_size_code");
    // Table and key column share this name; the variable is used for the column, while the table
    // name is written out.
    const QString deal = QStringLiteral("peri_deal_code");
    const QString level = QStringLiteral("level_code");
    // The order of the chain matters: bind_price, bind_batch_lst, peri_fin_deal and kern_imp refer
    // to tables created above them. peri_fin_deal has no primary key, so the table itself does not
    // refuse equal rows; its index on the deal code also helps the foreign key check when a deal
    // code is deleted.
    c.step(kSerialCodeStep, QStringLiteral("serials code tables"))
        .table(binderTable())
        .table(TableDef(QStringLiteral("book_size"))
                   .text(size, 3)
                   .notNull()
                   .text(QStringLiteral("book_size_name"), 20)
                   .text(QStringLiteral("code_use_flag"), 1)
                   .defaultTo(QStringLiteral("'1'"))
                   .primaryKey(QStringLiteral("PK_BOOK_SIZE"), { size }))
        .table(TableDef(QStringLiteral("peri_deal_code"))
                   .text(deal, 1)
                   .notNull()
                   .text(QStringLiteral("peri_deal_name"), 10)
                   .primaryKey(QStringLiteral("PK_PERI_DEAL_CODE"), { deal }))
        .table(TableDef(QStringLiteral("peri_level"))
                   .text(level, 1)
                   .notNull()
                   .text(QStringLiteral("level_name"), 10)
                   .primaryKey(QStringLiteral("PK_PERI_LEVEL"), { level }))
        .table(TableDef(QStringLiteral("bind_price"))
                   .text(binder, 3)
                   .notNull()
                   .text(size, 3)
                   .notNull()
                   .number(QStringLiteral("bind_price"), 12, 2)
                   .primaryKey(QStringLiteral("PK_BIND_PRICE"), { binder, size })
                   .foreignKey(
                       QStringLiteral("BIND_PRICE_REF_BOOKBINDER"), { binder }, QStringLiteral("bookbinder"))
                   .foreignKey(
                       QStringLiteral("BIND_PRICE_REF_BOOK_SIZE"), { size }, QStringLiteral("book_size")))
        .table(
            TableDef(QStringLiteral("bind_batch_lst"))
                .text(binder, 3)
                .notNull()
                .text(QStringLiteral("bind_batch_no"), 20)
                .notNull()
                .primaryKey(QStringLiteral("PK_BIND_BATCH_LST"), { binder, QStringLiteral("bind_batch_no") })
                .foreignKey(QStringLiteral("BIND_BATCH_LST_REF_BOOKBINDER"), { binder },
                    QStringLiteral("bookbinder")))
        .table(TableDef(QStringLiteral("peri_fin_deal"))
                   .text(QStringLiteral("marc_rec_no"), 10)
                   .notNull()
                   .text(deal, 1)
                   .notNull()
                   .foreignKey(QStringLiteral("PERI_FIN_DEAL_REF_DEAL_CODE"), { deal },
                       QStringLiteral("peri_deal_code"))
                   .index(QStringLiteral("IDX_PERI_FIN_DEAL_CODE"), { deal }))
        .table(TableDef(QStringLiteral("kern_imp"))
                   .text(level, 1)
                   .notNull()
                   .text(QStringLiteral("marc_rec_no"), 10)
                   .notNull()
                   .text(QStringLiteral("imp_remark"), 40)
                   .primaryKey(QStringLiteral("PK_KERN_IMP"), { level, QStringLiteral("marc_rec_no") })
                   .foreignKey(
                       QStringLiteral("KERN_IMP_REF_PERI_LEVEL"), { level }, QStringLiteral("peri_level")))
        // every title has a level from the first day
        .run([](platform::Database &db) {
            // An ordinary row once inserted: the peri_level procedures can rename it, or delete it
            // while no kern_imp row refers to it.
            return insertRows(
                db, QStringLiteral("peri_level"), { "level_code", "level_name" }, { { "0", "一般期刊" } });
        });

    addCodeEditProcedures(c, QStringLiteral("bookbinder"), kBinderColumns);
    // Insert names all three columns, so a NULL flag is stored as NULL; the default '1' applies
    // only when a statement leaves the column out.
    addCodeEditProcedures(c, QStringLiteral("book_size"),
        { size, QStringLiteral("book_size_name"), QStringLiteral("code_use_flag") });
    addCodeEditProcedures(c, QStringLiteral("peri_deal_code"), { deal, QStringLiteral("peri_deal_name") });
    addCodeEditProcedures(c, QStringLiteral("peri_level"), { level, QStringLiteral("level_name") });
    addPriceProcedures(c);
    c.procedure(
        QStringLiteral("insert_kern_imp"), 3,
        [](ProcContext &call) {
            // argsOf keeps a NULL remark as NULL, while a NULL level or record number is refused
            // by the NOT NULL columns.
            return call.exec(
                QStringLiteral("INSERT INTO kern_imp (level_code, marc_rec_no, imp_remark) VALUES (?,?,?)"),
                argsOf(call, 3));
        },
        true);
    // an assignment is removed by its level and record together
    c.procedure(
        QStringLiteral("delete01_kern_imp"), 2,
        [](ProcContext &call) {
            return call.exec(QStringLiteral("DELETE FROM kern_imp WHERE level_code=? AND marc_rec_no=?"),
                { call.text(0), call.text(1) });
        },
        true);
}

} // namespace server
