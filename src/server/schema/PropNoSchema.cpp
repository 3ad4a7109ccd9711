// Property-number sections: which section a worker draws from per class, each section's
// open range, and the pool of numbers handed out or given back.

#include "server/Catalog.h"

namespace server {

namespace {

    // Stores which section a worker draws property numbers from, the open range of each section
    // and the pool of single numbers, and offers the statements that change them. One schema step
    // declares the three tables, and each of the four procedures runs one bound statement on one
    // table and passes on the result of call.exec. Class and section codes link the tables without
    // foreign keys, so a change in one table does not reach the others.
    const QString kClass = QStringLiteral("CLASS_TYPE_CODE");
    const QString kSection = QStringLiteral("SECTION_CODE");
    const QString kSerial = QStringLiteral("PROP_SERIAL");

    // UPDATE_SECTION_MAX_NUMBER(section, next serial)
    bool setSectionNext(ProcContext &call)
    {
        // The serial is the second argument but the first placeholder, so the two are bound in
        // reverse. Only the lower end of the range moves; MAX_PROP_NO stays as it was.
        return call.exec(QStringLiteral("UPDATE section_max_number SET MIN_PROP_NO=? WHERE section_code=?"),
            { call.text(1), call.text(0) });
    }

    // UPDATE_RECYCLE_SEC_USEDATE(class, serial, use date)
    bool setPoolDate(ProcContext &call)
    {
        return call.exec(
            QStringLiteral("UPDATE RECYCLE_SECTION SET USE_DATE=? WHERE CLASS_TYPE_CODE=? AND PROP_SERIAL=?"),
            { call.text(2), call.text(0), call.text(1) });
    }

    // INSERT_RECYCLE_SEC(class, serial, use date, section)
    bool addToPool(ProcContext &call)
    {
        // A serial already in the pool for its class is refused by the primary key. The table
        // requires a use date, while the section may be NULL.
        return call.exec(QStringLiteral("INSERT INTO RECYCLE_SECTION (CLASS_TYPE_CODE,PROP_SERIAL,USE_DATE,"
                                        "SECTION_CODE) VALUES (?,?,?,?)"),
            { call.text(0), call.text(1), call.text(2), call.text(3) });
    }

    // DELETE_RECYCLE_SEC(class, serial)
    bool removeFromPool(ProcContext &call)
    {
        return call.exec(
            QStringLiteral("DELETE FROM RECYCLE_SECTION WHERE CLASS_TYPE_CODE=? AND PROP_SERIAL=?"),
            { call.text(0), call.text(1) });
    }

} // namespace

void addPropNoSchema(Catalog &c)
{
    // The key of section_wkr is worker and class, so a worker has one section per class, while
    // several workers may share a section. Serials and range ends are texts, which keeps their
    // leading zeros.
    c.step(1150, QStringLiteral("property-number sections: section_wkr, section_max_number, RECYCLE_SECTION"))
        .table(TableDef(QStringLiteral("section_wkr"))
                   .text(QStringLiteral("wkr"), 20)
                   .notNull()
                   .text(kClass, 2)
                   .notNull()
                   .text(kSection, 20)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_SECTION_WKR"), { QStringLiteral("wkr"), kClass }))
        .table(TableDef(QStringLiteral("section_max_number"))
                   .text(kSection, 20)
                   .notNull()
                   .text(QStringLiteral("MIN_PROP_NO"), 20)
                   .notNull()
                   .text(QStringLiteral("MAX_PROP_NO"), 20)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_SECTION_MAX_NUMBER"), { kSection }))
        // A serial is in the pool once per class: a number can never be handed out twice.
        .table(
            TableDef(QStringLiteral("RECYCLE_SECTION"))
                .text(kClass, 2)
                .notNull()
                .text(kSection, 20)
                .text(kSerial, 20)
                .notNull()
                .text(QStringLiteral("USE_DATE"), 10)
                .notNull()
                .primaryKey(QStringLiteral("PK_RECYCLE_SECTION"), { kClass, kSerial })
                .index(QStringLiteral("IDX_RECYCLE_SECTION_DATE"), { kSection, QStringLiteral("USE_DATE") }));
    // Each count covers the highest argument its function reads: setPoolDate reads 0 to 2, hence
    // 3.
    c.procedure(QStringLiteral("UPDATE_SECTION_MAX_NUMBER"), 2, setSectionNext, true);
    c.procedure(QStringLiteral("UPDATE_RECYCLE_SEC_USEDATE"), 3, setPoolDate, true);
    c.procedure(QStringLiteral("INSERT_RECYCLE_SEC"), 4, addToPool, true);
    c.procedure(QStringLiteral("DELETE_RECYCLE_SEC"), 2, removeFromPool, true);
}

} // namespace server
