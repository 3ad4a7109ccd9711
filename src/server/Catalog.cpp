/*
 * Collects the server's schema steps and stored procedures in one catalog, filled by running the
 * part functions on first use. Each Step method queues a closure that gets the connection later,
 * so building the catalog touches no database and the SQL is worded for the engine that then runs
 * it. Beside the closures a step keeps table definitions, which columnsOf reads. Procedures are
 * stored under capital-letter names, and a lookup has to build the same key.
 */
#include "server/Catalog.h"

namespace server {

#define SERIALS_SCHEMA_PART(fn) void fn(Catalog &);
#include "server/CatalogParts.h"
#undef SERIALS_SCHEMA_PART

Step &Step::table(const TableDef &t)
{
    tables.append(t);
    m_actions.append([t](platform::Database &db) {
        for (const QString &s : createTableSql(t, db.engine()))
            if (!db.execute(s))
                return false;
        return true;
    });
    return *this;
}

Step &Step::addColumn(const QString &table, const ColumnDef &c)
{
    bool added = false;
    for (TableDef &t : tables)
        if (t.name.compare(table, Qt::CaseInsensitive) == 0) {
            t.columns.append(c);
            added = true;
        }
    // The entry holds just this column, so columnsOf lists it after the columns of lower-numbered
    // steps.
    if (!added) // a table of an earlier step: its columns stay known in their order
        tables.append(TableDef(table).column(c));
    m_actions.append([table, c](platform::Database &db) {
        for (const QString &s : addColumnSql(table, c, db.engine()))
            if (!db.execute(s))
                return false;
        return true;
    });
    return *this;
}

Step &Step::index(const QString &table, const IndexDef &index)
{
    // A unique index is kept in an entry without columns: registerConstraints can read its key
    // from there, while columnsOf gains nothing.
    if (index.unique) {
        TableDef keyOnly(table);
        keyOnly.indexes.append(index);
        tables.append(keyOnly);
    }
    m_actions.append([table, index](platform::Database &db) {
        for (const QString &s : createIndexSql(table, index, db.engine()))
            if (!db.execute(s))
                return false;
        return true;
    });
    return *this;
}

Step &Step::sql(const QString &statement)
{
    m_actions.append([statement](platform::Database &db) { return db.execute(statement); });
    return *this;
}

Step &Step::sql(platform::Engine engine, const QString &statement)
{
    // On the other engine the action counts as done, so the step goes on.
    m_actions.append([engine, statement](
                         platform::Database &db) { return db.engine() != engine || db.execute(statement); });
    return *this;
}

Step &Step::run(std::function<bool(platform::Database &)> fn)
{
    m_actions.append(std::move(fn));
    return *this;
}

Step &Step::onRollback(std::function<void()> fn)
{
    m_rollbacks.append(std::move(fn));
    return *this;
}

void Step::rolledBack() const
{
    for (const auto &fn : m_rollbacks)
        fn();
}

bool ProcContext::fail(int oraNumber, const QString &text)
{
    // The result is false in every case, so a procedure can end with "return ctx.fail(...)".
    db.serverError(platform::Database::oraText(oraNumber, text));
    return false;
}

Catalog &Catalog::instance()
{
    // Built once, even when threads race to the first call, and not deleted, so references to it
    // stay good until the process ends.
    static Catalog *catalog = [] {
        auto *c = new Catalog;
#define SERIALS_SCHEMA_PART(fn) fn(*c);
#include "server/CatalogParts.h"
#undef SERIALS_SCHEMA_PART
        return c;
    }();
    return *catalog;
}

Step &Catalog::step(int number, const QString &title)
{
    // A number used before yields the existing step: the title is replaced, and further actions
    // join those already queued.
    Step &s = m_steps[number];
    s.number = number;
    s.title = title;
    return s;
}

void Catalog::procedure(const QString &name, int argCount, ProcFn fn, bool oneStatement)
{
    m_procedures.insert(name.toUpper(), Procedure { name, argCount, std::move(fn), oneStatement, argCount });
}

void Catalog::procedureWithDefaults(const QString &name, int fewestArgs, int argCount, ProcFn fn)
{
    m_procedures.insert(name.toUpper(), Procedure { name, argCount, std::move(fn), false, fewestArgs });
}

QStringList Catalog::columnsOf(const QString &table) const
{
    QStringList names;
    for (const Step &s : m_steps)
        for (const TableDef &t : s.tables)
            if (t.name.compare(table, Qt::CaseInsensitive) == 0)
                for (const ColumnDef &c : t.columns)
                    names << c.name;
    return names;
}

const Procedure *Catalog::findProcedure(const QString &name) const
{
    // Names are looked up for every call: an ASCII name is raised to capitals on the
    // stack, not in a new string.
    constexpr qsizetype kLongest = 64;
    char16_t upper[kLongest];
    const qsizetype n = name.size();
    // Names over 64 characters or with a non-ASCII letter take the slower toUpper path; a
    // half-filled buffer is then ignored.
    bool ascii = n <= kLongest;
    for (qsizetype i = 0; ascii && i < n; ++i) {
        const char16_t c = name.at(i).unicode();
        ascii = c < 0x80;
        upper[i] = c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
    }
    // The key borrows the stack buffer without copying, so it must not outlive this call.
    const QString key
        = ascii ? QString::fromRawData(reinterpret_cast<const QChar *>(upper), n) : name.toUpper();
    auto it = m_procedures.constFind(key);
    return it == m_procedures.constEnd() ? nullptr : &*it;
}

} // namespace server
