// The library-wide system parameters, one row per parameter number, with the start-up
// values under which a new library can work at once.

#include "server/Catalog.h"
#include "server/VersionText.h"
#include "server/schema/StartupRows.h"

namespace server {

QString buildVersionText()
{
    return versionText(SERIALS_VERSION_MAJOR, SERIALS_VERSION_MINOR, SERIALS_VERSION_REVISION);
}

namespace {

    struct ParaRow
    {
        const char *code;
        const char *value; // nullptr: the version of this build
    };

    // Every parameter the client reads. A later release that changes the declared
    // version adds a step that updates row 99.
    const ParaRow kStartRows[] = {
        { "1", "图书馆" }, // library name: message-box titles, headings
        { "2", "http://localhost" }, // base address of the suite's web server
        { "20", "/" }, // separator of class number and book number in call numbers
        { "21", "1" }, // book number: 1 serial within the class, 0 author number
        { "47", "0" }, // "1": branch mode
        { "55", "1" }, // duplicate-check mode of new order items
        { "70", "30" }, // lock-out minutes after too many wrong passwords
        { "71", "5" }, // consecutive wrong passwords that start a lock-out
        { "72", "0" }, // hours until the password is asked again; 0 never
        { "73", "00000" }, // password rule: four flags and the minimum length
        { "74", "1" }, // "1": passwords kept as digests
        { "99", nullptr }, // the version the database declares
    };

    bool fillStartRows(platform::Database &db)
    {
        QList<QStringList> rows;
        for (const ParaRow &row : kStartRows)
            rows.append({ QString::fromLatin1(row.code),
                row.value ? QString::fromUtf8(row.value) : buildVersionText() });
        return insertRows(db, QStringLiteral("sys_comm_para"),
            { QStringLiteral("sys_para_code"), QStringLiteral("sys_para_value") }, rows);
    }

} // namespace

void addSysParaSchema(Catalog &c)
{
    c.step(1060, QStringLiteral("system parameters: sys_comm_para"))
        .table(TableDef(QStringLiteral("sys_comm_para"))
                   .text(QStringLiteral("sys_para_code"), 10)
                   .notNull()
                   .text(QStringLiteral("sys_para_value"), 2000)
                   .primaryKey(QStringLiteral("PK_SYS_COMM_PARA"), { QStringLiteral("sys_para_code") }))
        .run(fillStartRows);
}

} // namespace server
