// The base of every schema: the one-row table "dual", the dump function on
// PostgreSQL (SQLite gets it from the platform layer) and the server date.

#include "server/Catalog.h"
#include "server/ServerClock.h"

namespace server {

static const char *const pgDump = R"sql(
CREATE OR REPLACE FUNCTION dump(val text, fmt integer) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $body$
DECLARE
    parts text[] := ARRAY[]::text[];
    cp integer;
    u integer;
    units integer[];
BEGIN
    IF val IS NULL OR length(val) = 0 THEN
        RETURN 'NULL';
    END IF;
    FOR i IN 1 .. length(val) LOOP
        cp := ascii(substr(val, i, 1));
        IF cp > 65535 THEN
            units := ARRAY[55296 + ((cp - 65536) >> 10), 56320 + ((cp - 65536) & 1023)];
        ELSE
            units := ARRAY[cp];
        END IF;
        FOREACH u IN ARRAY units LOOP
            IF fmt = 16 THEN
                parts := parts || to_hex(u >> 8) || to_hex(u & 255);
            ELSE
                parts := parts || (u >> 8)::text || (u & 255)::text;
            END IF;
        END LOOP;
    END LOOP;
    RETURN 'Typ=1 Len=' || array_length(parts, 1) || ': ' || array_to_string(parts, ',');
END
$body$)sql";

static const char *const pgDumpDefault = R"sql(
CREATE OR REPLACE FUNCTION dump(val text) RETURNS text LANGUAGE sql IMMUTABLE AS $body$
    SELECT dump(val, 10)
$body$)sql";

QString serverNowExpression(platform::Engine engine)
{
    return engine == platform::Engine::SQLite
        ? QStringLiteral("server_clock()")
        // the clock at the call, as SQLite's: localtimestamp stays at the transaction's start
        : QStringLiteral("to_char(clock_timestamp(), 'YYYY-MM-DDHH24:MI:SS')");
}

QString serverNow(platform::Database &db)
{
    auto rs = db.openResultSet(QStringLiteral("SELECT ") + serverNowExpression(db.engine()));
    if (!rs || rs->rowCount() < 1)
        return QString();
    return rs->value(0, 0).toString();
}

static bool serverDate(ProcContext &call)
{
    const QString now = serverNow(call.db);
    if (now.isEmpty())
        return false;
    call.setOutput(0, now);
    return true;
}

void addBaseSchema(Catalog &c)
{
    c.step(1001, QStringLiteral("base: dual, dump"))
        .table(TableDef(QStringLiteral("dual")).text(QStringLiteral("dummy"), 1))
        .sql(QStringLiteral("INSERT INTO dual (dummy) VALUES ('X')"))
        .sql(platform::Engine::PostgreSQL, QString::fromUtf8(pgDump))
        .sql(platform::Engine::PostgreSQL, QString::fromUtf8(pgDumpDefault));
    // One query: nothing to take back, so no savepoint around it.
    c.procedure(QStringLiteral("SYS_GetServerDate"), 1, serverDate, true);
}

} // namespace server
