// The subject navigation: the disciplines with their in-use flags and class-number lists,
// and the serial titles assigned to each.

#include "server/Catalog.h"

namespace server {

namespace {

    constexpr int kDisciplineStep = 18050;

} // namespace

void addDisciplineSchema(Catalog &c)
{
    const QString code = QStringLiteral("dcp_code");
    const QString recNo = QStringLiteral("marc_rec_no");
    c.step(kDisciplineStep, QStringLiteral("subject navigation: discipline, discipline_peri"))
        .table(TableDef(QStringLiteral("discipline"))
                   .text(code, 10)
                   .notNull()
                   .text(QStringLiteral("dcp_name"), 100)
                   .text(QStringLiteral("use_flag"), 1)
                   .defaultTo(QStringLiteral("'0'"))
                   .text(QStringLiteral("clc"), 200)
                   .text(QStringLiteral("slc"), 200)
                   .primaryKey(QStringLiteral("PK_DISCIPLINE"), { code }))
        // A title is assigned to a discipline once; a record still assigned is not deleted.
        .table(TableDef(QStringLiteral("discipline_peri"))
                   .text(code, 10)
                   .notNull()
                   .text(recNo, 10)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_DISCIPLINE_PERI"), { code, recNo })
                   .foreignKey(QStringLiteral("DISCIPLINE_PERI_REF_MARC"), { recNo }, QStringLiteral("marc"))
                   .index(QStringLiteral("IDX_DISCIPLINE_PERI_MARC"), { recNo }));
}

} // namespace server
