#pragma once
// What the server holds, collected from the subsystems: numbered schema steps
// (tables and start-up data) and stored procedures registered by name.
//
// A subsystem adds them in src/server/schema/<Name>Schema.cpp, in a function
// `void add<Name>Schema(server::Catalog &)` listed once in CatalogParts.h. Step
// numbers: subsystem N uses N*1000 .. N*1000+999 (foundation 1000s, MARC library
// 2000s); each step is applied once, in number order, inside one transaction.

#include "platform/Database.h"
#include "server/Schema.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

namespace server {

// One schema step: its actions run in the order they were added.
class Step
{
public:
    Step &table(const TableDef &t);
    Step &addColumn(const QString &table, const ColumnDef &c);
    Step &index(const QString &table, const IndexDef &index);
    // A statement for both engines, or for one engine only.
    Step &sql(const QString &statement);
    Step &sql(platform::Engine engine, const QString &statement);
    // Code that fills start-up data; returns false with the error set by a failed statement.
    Step &run(std::function<bool(platform::Database &)> fn);
    // Code that undoes what the step did outside the database (a file it wrote), run when
    // the step's transaction does not commit.
    Step &onRollback(std::function<void()> fn);
    void rolledBack() const;

    int number = 0;
    QString title;
    QVector<TableDef> tables; // also the source of the constraint names

private:
    friend bool applyStep(platform::Database &, const Step &);
    QVector<std::function<bool(platform::Database &)>> m_actions;
    QVector<std::function<void()>> m_rollbacks;
};

// What a procedure sees: its arguments (NULL as an invalid QVariant, texts as
// QString, numbers as double) and the connection it runs on.
class ProcContext
{
public:
    ProcContext(platform::Database &database, QVector<QVariant> arguments)
        : db(database)
        , args(std::move(arguments))
    {
    }

    QString text(int i) const { return args.value(i).toString(); }
    double number(int i) const { return args.value(i).toDouble(); }
    bool isNull(int i) const { return args.value(i).isNull(); }
    // Sets an argument; for a ":NAME" argument the value becomes the parameter's.
    void setOutput(int i, const QVariant &value) { args[i] = value; }

    bool exec(const QString &sql) { return db.execute(sql); }
    // A statement with "?" placeholders bound to the values, in order.
    bool exec(const QString &sql, const QVariantList &values) { return db.execute(sql, values); }
    std::unique_ptr<platform::ResultSet> query(const QString &sql) { return db.openResultSet(sql); }
    // Fails the call with "ORA-nnnnn: text" (user errors use 20000-20999).
    bool fail(int oraNumber, const QString &text);

    platform::Database &db;
    QVector<QVariant> args;
};

using ProcFn = std::function<bool(ProcContext &)>;

struct Procedure
{
    QString name;
    int argCount = 0;
    ProcFn fn;
    // The procedure runs one statement, atomic by itself: no savepoint around the call.
    bool oneStatement = false;
    // The fewest arguments a call may give (the procedure supplies the rest); argCount when
    // every argument is required.
    int fewestArgs = 0;
};

class Catalog
{
public:
    // The catalog of the program, built from CatalogParts.h on first use.
    static Catalog &instance();

    Step &step(int number, const QString &title);
    // Forgets a step again (tests that add steps of their own).
    void removeStep(int number) { m_steps.remove(number); }
    // Names are looked up regardless of letter case; a later registration of the
    // same name replaces the earlier one (tests register procedures of their own).
    void procedure(const QString &name, int argCount, ProcFn fn, bool oneStatement = false);
    // A procedure whose last arguments may be left out: a call gives fewestArgs to argCount
    // of them, and those not given reach it as NULL.
    void procedureWithDefaults(const QString &name, int fewestArgs, int argCount, ProcFn fn);

    // Data that follows the program rather than the schema (the version the database
    // declares): run after every upgrade that leaves all steps applied, each in a
    // transaction of its own.
    void upkeep(std::function<bool(platform::Database &)> fn) { m_upkeep.append(std::move(fn)); }
    const QVector<std::function<bool(platform::Database &)>> &upkeeps() const { return m_upkeep; }

    const QMap<int, Step> &steps() const { return m_steps; }
    // The columns of a table in the order the steps create and add them; empty for a
    // table the catalog does not hold.
    QStringList columnsOf(const QString &table) const;
    const Procedure *findProcedure(const QString &name) const;

private:
    QMap<int, Step> m_steps;
    QMap<QString, Procedure> m_procedures;
    QVector<std::function<bool(platform::Database &)>> m_upkeep;
};

} // namespace server
