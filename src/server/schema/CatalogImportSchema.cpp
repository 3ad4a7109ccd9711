// The import formats of the catalogue import: one row per source column of a format,
// written only through insert_m_marc_transform.

#include "server/Catalog.h"

namespace server {

namespace {

    // Stores the rows of the import formats: the schema step creates a table keyed by format and
    // serial number, and the procedure registered after it inserts one row per call. The array
    // here supplies the column names of that insert, and a caller's arguments are matched to it by
    // position alone. Its order is therefore the argument order of the procedure.
    const char *const kFormatColumns[] = { "data_type", "serial_no", "field_code", "field_name", "field_len",
        "tran_marc_seg", "tran_marc_sub", "data_format", "peri_book_flag", "delimited", "marc_type",
        "trans_flag", "rep_cond", "rep_cont" };

    // The column list and the values grow in the same loop, so name i always stands beside
    // argument i. A second row with the same data_type and serial_no breaks the primary key.
    bool insertFormatRow(ProcContext &call)
    {
        QStringList names;
        QVariantList values;
        for (int i = 0; i < 14; ++i) {
            names.append(QString::fromLatin1(kFormatColumns[i]));
            // Index 4 is field_len, the one numeric column: it is bound as a number, while a null
            // length is passed on as it came.
            values.append(i == 4 && !call.isNull(4) ? QVariant(call.number(4)) : call.args.value(i));
        }
        // One mark plus 13 repeated gives the 14 that the bound values need; a new column changes
        // this count, the loop bound and the registered argument count together.
        return call.exec(QStringLiteral("INSERT INTO m_marc_transform (%1) VALUES (?%2)")
                             .arg(names.join(u','), QStringLiteral(",?").repeated(13)),
            values);
    }

} // namespace

void addCatalogImportSchema(Catalog &c)
{
    c.step(21000, QStringLiteral("catalogue import: import formats m_marc_transform"))
        .table(TableDef(QStringLiteral("m_marc_transform"))
                   .text(QStringLiteral("data_type"), 100)
                   .notNull()
                   .text(QStringLiteral("serial_no"), 10)
                   .notNull()
                   .text(QStringLiteral("field_code"), 100)
                   .text(QStringLiteral("field_name"), 200)
                   .number(QStringLiteral("field_len"), 10, 2)
                   .text(QStringLiteral("tran_marc_seg"), 3)
                   .text(QStringLiteral("tran_marc_sub"), 1)
                   .text(QStringLiteral("data_format"), 1)
                   .text(QStringLiteral("peri_book_flag"), 1)
                   .text(QStringLiteral("delimited"), 10)
                   .text(QStringLiteral("marc_type"), 1)
                   .text(QStringLiteral("trans_flag"), 1)
                   .text(QStringLiteral("rep_cond"), 200)
                   .text(QStringLiteral("rep_cont"), 200)
                   .primaryKey(QStringLiteral("PK_M_MARC_TRANSFORM"),
                       { QStringLiteral("data_type"), QStringLiteral("serial_no") }));
    c.procedure(QStringLiteral("insert_m_marc_transform"), 14, insertFormatRow, true);
}

} // namespace server
