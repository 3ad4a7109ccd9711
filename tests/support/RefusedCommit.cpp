/*
 * Builds a parent table, a child table with a deferred reference to it, and triggers on the given
 * table that insert an orphan into the child. The engine decides only how the triggers are
 * written.
 */
#include "support/RefusedCommit.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "platform/Database.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Stops at the first statement that fails; those before it stay in place.
bool run(const QStringList &statements)
{
    for (const QString &sql : statements)
        if (LIB_DB_Execute(sql) != 0) {
            ADD_FAILURE() << sql.toStdString() << ": " << g_strErrDesc.toStdString();
            return false;
        }
    return true;
}

} // namespace

bool refuseCommitsWriting(const QString &table)
{
    if (!g_objOraDB || g_objOraDB->inTransaction()) {
        ADD_FAILURE() << "the refusal is installed on an open session outside a transaction";
        return false;
    }
    // For "book_size" the child is t_refused_book_size and the parent t_refused_book_size_parent.
    // A second call for the same table fails, as these names are taken.
    const QString orphan = QStringLiteral("t_refused_") + table;
    const QStringList tables = {
        QStringLiteral("create table %1_parent (id varchar(10) primary key)").arg(orphan),
        QStringLiteral("create table %1 (parent varchar(10) references %1_parent (id) deferrable "
                       "initially deferred)")
            .arg(orphan),
    };
    const QString insert = QStringLiteral("insert into %1 (parent) values ('none')").arg(orphan);
    if (g_objOraDB->engine() == platform::Engine::SQLite) {
        QStringList statements { QStringLiteral("PRAGMA foreign_keys = ON") };
        statements << tables;
        // A SQLite trigger takes a single event, hence three of them.
        for (const char *event : { "insert", "update", "delete" })
            statements << QStringLiteral("create trigger %1_%2 after %2 on %3 begin %4; end")
                              .arg(orphan, QLatin1String(event), table, insert);
        return run(statements);
    }
    // In PostgreSQL one trigger covers the three events; the null its function returns is ignored
    // after a row change.
    return run(QStringList(tables)
        << QStringLiteral("create function %1_fn() returns trigger language plpgsql as $$ begin %2; "
                          "return null; end $$")
               .arg(orphan, insert)
        << QStringLiteral("create trigger %1_trg after insert or update or delete on %2 for each row "
                          "execute function %1_fn()")
               .arg(orphan, table));
}
