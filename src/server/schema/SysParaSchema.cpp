// The library-wide system parameters, one row per parameter number, with the start-up
// values under which a new library can work at once.

#include "server/Catalog.h"
#include "server/VersionText.h"
#include "server/schema/StartupRows.h"

#include <algorithm>

namespace server {

QString buildVersionText()
{
    return versionText(SERIALS_VERSION_MAJOR, SERIALS_VERSION_MINOR, SERIALS_VERSION_REVISION);
}

static QList<int> versionNumbers(const QString &text)
{
    QList<int> numbers;
    for (const QString &part : text.trimmed().split(u'.')) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0 || part.isEmpty() || !part.at(0).isDigit())
            return {};
        numbers << n;
    }
    return numbers;
}

bool versionOlder(const QString &declared, const QString &program)
{
    const QList<int> a = versionNumbers(declared);
    const QList<int> b = versionNumbers(program);
    if (a.isEmpty() || b.isEmpty())
        return false;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int x = a.value(i), y = b.value(i);
        if (x != y)
            return x < y;
    }
    return false;
}

namespace {

    struct ParaRow
    {
        const char *code;
        const char *value; // nullptr: the version of this build
    };

    // Every parameter the client reads.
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

    // A database that declares an older version than this build is upgraded to this
    // build's. A newer, missing or unreadable one stays as it is: start-up refuses it.
    bool declareProgramVersion(platform::Database &db)
    {
        auto rs = db.openResultSet(
            QStringLiteral("SELECT sys_para_code, sys_para_value FROM sys_comm_para ORDER BY sys_para_code"));
        if (!rs)
            return false;
        for (int r = 0; r < rs->rowCount(); ++r) {
            const QString code = rs->value(0, r).toString();
            if (code.trimmed().toInt() != 99)
                continue;
            const QString declared = rs->value(1, r).toString();
            if (!versionOlder(declared, buildVersionText()))
                return true;
            // Unless another workstation changed it meanwhile.
            return db.execute(QStringLiteral("UPDATE sys_comm_para SET sys_para_value=? "
                                             "WHERE sys_para_code=? AND sys_para_value=?"),
                { buildVersionText(), code, declared });
        }
        return true;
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
    c.upkeep(declareProgramVersion);
}

} // namespace server
