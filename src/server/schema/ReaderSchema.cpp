// The library's circulation readers and their cards. Another module of the library keeps
// them; this program only reads them (the operation-log search shows the reader of a row),
// so the tables hold just the columns read here.

#include "server/Catalog.h"

namespace server {

void addReaderSchema(Catalog &c)
{
    const QString certId = QStringLiteral("cert_id");
    c.step(1121, QStringLiteral("circulation readers: reader, reader_cert"))
        .table(TableDef(QStringLiteral("reader"))
                   .text(certId, 20)
                   .notNull()
                   .text(QStringLiteral("name"), 60)
                   .text(QStringLiteral("redr_type_code"), 10)
                   .text(QStringLiteral("dept"), 100)
                   .text(QStringLiteral("code01"), 40)
                   .text(QStringLiteral("r_dep_id"), 10)
                   .primaryKey(QStringLiteral("PK_READER"), { certId }))
        // A reader holds several cards over the years; cert_flag tells the valid one.
        .table(TableDef(QStringLiteral("reader_cert"))
                   .text(QStringLiteral("redr_cert_id"), 20)
                   .notNull()
                   .text(certId, 20)
                   .notNull()
                   .text(QStringLiteral("cert_flag"), 1)
                   .text(QStringLiteral("oper_date"), 19)
                   .primaryKey(QStringLiteral("PK_READER_CERT"), { QStringLiteral("redr_cert_id") })
                   .index(QStringLiteral("IDX_REDR_CERT_HOLDER"), { certId }));
}

} // namespace server
