/*
 * Brings a connection's database up to the catalog's schema steps and runs the catalog's
 * procedures on it. prepareDatabase first attaches constraint names and the two procedure runners
 * to the connection, then upgrades; each missing step runs in a transaction of its own, together
 * with the sys_schema_step row that records it. A call arrives either as text, which runCall
 * parses and whose parameters it fills from the connection, or as a name with values through
 * runProcedure. Both ways meet in findCallable and runAtomically, and both hand output arguments
 * back to their caller.
 */
#include "server/Server.h"

#include "platform/SqlText.h"
#include "platform/SqliteFunctions.h"
#include "server/Catalog.h"

#include <QDateTime>

#include <QSet>
#include <cmath>
#include <optional>

namespace server {

using platform::Database;

// The table that records applied steps, one row a step. It is described here and not in a catalog
// step because it must exist before the first step can be recorded.
static const TableDef &stepTable()
{
    static const TableDef t
        = TableDef(QStringLiteral("sys_schema_step"))
              .integer(QStringLiteral("step_no"))
              .text(QStringLiteral("title"), 200)
              .text(QStringLiteral("applied_at"), 19)
              .primaryKey(QStringLiteral("PK_SYS_SCHEMA_STEP"), { QStringLiteral("step_no") });
    return t;
}

void attach(Database &db)
{
    registerConstraints(stepTable(), db.constraints());
    for (const Step &s : Catalog::instance().steps())
        for (const TableDef &t : s.tables)
            registerConstraints(t, db.constraints());
    db.setBlockRunner(&runCall);
    db.setProcedureRunner(&runProcedure);
}

// Stops at the first action that fails and takes nothing back itself: the caller's transaction
// undoes the actions already done.
bool applyStep(Database &db, const Step &step)
{
    for (const auto &action : step.m_actions)
        if (!action(db))
            return false;
    return true;
}

// An empty list can also mean that the query failed. applyMissingSteps bears that, since it looks
// each step up again under the lock before applying it.
QList<int> appliedSteps(Database &db)
{
    QList<int> steps;
    auto rs = db.openResultSet(QStringLiteral("SELECT step_no FROM sys_schema_step ORDER BY step_no"));
    if (!rs)
        return steps;
    for (int r = 0; r < rs->rowCount(); ++r)
        steps << rs->value(0, r).toInt();
    return steps;
}

// A failed query reads as "no table"; makeStepTable then creates it only if it does not exist.
static bool stepTableExists(Database &db)
{
    // On PostgreSQL only the current schema counts, so a table of the same name in another schema
    // does not hide a missing one.
    const QString sql = db.engine() == platform::Engine::SQLite
        ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='sys_schema_step'")
        : QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema=current_schema() "
                         "AND table_name='sys_schema_step'");
    auto rs = db.openResultSet(sql);
    return rs && rs->rowCount() == 1 && rs->value(0, 0).toInt() > 0;
}

// Another workstation may be upgrading the same database at this moment: each transaction
// of an upgrade first takes a lock that the other waits for until the transaction ends, and
// reads what is applied only then. On PostgreSQL a lock of the upgrade's own (the steps
// table may not exist yet; the key is any number no other lock of the program takes), on
// SQLite the database's write lock.
constexpr int kUpgradeLock = 0x5e51a15;

// Call it inside a transaction, whose end releases the lock. The SQLite way needs sys_schema_step
// to exist already, which is why makeStepTable takes this lock only on PostgreSQL.
static bool lockUpgrade(Database &db)
{
    if (db.engine() == platform::Engine::PostgreSQL)
        return db.openResultSet(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kUpgradeLock))
            != nullptr;
    // A write takes the write lock, even one that changes nothing.
    return db.execute(QStringLiteral("DELETE FROM sys_schema_step WHERE 0 = 1"));
}

// A step that another workstation applies is waited for, however long it takes.
constexpr int kUpgradeLockWait = 300000;

// Sets the connection's lock timeout for the length of a scope and puts the former one back on
// every way out, early returns included. It cannot be copied, as a second object would restore the
// timeout a second time. The connection must outlive it.
class LockWait
{
public:
    LockWait(Database &db, int milliseconds)
        : m_db(db)
        , m_was(db.lockTimeout())
    {
        m_db.setLockTimeout(milliseconds);
    }
    ~LockWait() { m_db.setLockTimeout(m_was); }
    LockWait(const LockWait &) = delete;
    LockWait &operator=(const LockWait &) = delete;

private:
    Database &m_db;
    const int m_was;
};

static bool makeStepTable(Database &db)
{
    QStringList ddl = createTableSql(stepTable(), db.engine());
    ddl.first().replace(QLatin1String("CREATE TABLE "), QLatin1String("CREATE TABLE IF NOT EXISTS "));
    // SQLite makes it under its write lock; on PostgreSQL "IF NOT EXISTS" does not keep two
    // sessions from making it at once.
    const LockWait wait(db, kUpgradeLockWait);
    if (db.engine() == platform::Engine::SQLite)
        return db.execute(ddl.first());
    return db.atomically([&] { return lockUpgrade(db) && db.execute(ddl.first()); });
}

// Walks the steps in ascending number, which lets the first one above upTo end the loop. Of steps
// 1001, 1160, 1161 and 1162, with the first two applied and upTo 1161, only 1161 runs. A failure
// ends the walk, but the steps committed before it stay, so a later call resumes at the failed
// one.
static bool applyMissingSteps(Database &db, int upTo)
{
    // The steps applied before need no lock: a database that is up to date waits for nobody.
    const QList<int> done = appliedSteps(db);
    const QSet<int> applied(done.begin(), done.end());
    // Filled at the first missing step and kept until the function returns, so the long timeout
    // spans all the steps that follow.
    std::optional<LockWait> wait;
    for (const Step &step : Catalog::instance().steps()) {
        if (step.number > upTo)
            break;
        if (applied.contains(step.number))
            continue;
        if (!wait)
            wait.emplace(db, kUpgradeLockWait);
        // The order matters: lock, look again, apply, record. The list read above may be out of
        // date by the time the lock is granted, and the row commits with the step's changes or not
        // at all.
        const bool ok = db.atomically([&] {
            if (!lockUpgrade(db))
                return false;
            auto rs = db.openResultSet(
                QStringLiteral("SELECT count(*) FROM sys_schema_step WHERE step_no=%1").arg(step.number));
            if (!rs)
                return false;
            if (rs->value(0, 0).toInt() > 0)
                return true; // another workstation applied it meanwhile
            if (!applyStep(db, step))
                return false;
            QString title = step.title;
            // The title goes into the statement as a quoted literal, so each quote in it is
            // doubled.
            title.replace(u'\'', QLatin1String("''"));
            // Title and time are filled in by one arg call, so a "%3" within a title stays text
            // and is not replaced by the time.
            return db.execute(
                QStringLiteral(
                    "INSERT INTO sys_schema_step (step_no, title, applied_at) VALUES (%1, '%2', '%3')")
                    .arg(step.number)
                    .arg(
                        title, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        });
        if (!ok) {
            step.rolledBack();
            return false;
        }
    }
    return true;
}

// The steps table comes first, since the steps are read from it and recorded in it.
bool upgradeSchema(Database &db, int upTo)
{
    if (!stepTableExists(db) && !makeStepTable(db))
        return false;
    if (!applyMissingSteps(db, upTo))
        return false;
    const auto &steps = Catalog::instance().steps();
    // Stopping short of the last step leaves a partial schema, on which the upkeeps are not run.
    // With the default upTo they run on every call, even when no step was missing.
    if (!steps.isEmpty() && steps.lastKey() > upTo)
        return true;
    for (const auto &upkeep : Catalog::instance().upkeeps())
        if (!db.atomically([&] { return upkeep(db); }))
            return false;
    return true;
}

bool prepareDatabase(Database &db)
{
    attach(db);
    return upgradeSchema(db);
}

// ------------------------------------------------------------- call parsing

// The first magnitude that a 64-bit whole number cannot hold.
constexpr double kLargestNumber = 9223372036854775808.0;

// The dot belongs to a name, so "a.b" is read as one name. Digits pass too; parseCall itself
// checks that a procedure name begins with a letter.
static bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'.';
}

// pos counts from 0 in the trimmed text, the message from 1: pos 4 reads "column 5".
static QString badCall(qsizetype pos, const QString &what)
{
    return Database::oraText(6550, QStringLiteral("line 1, column %1: PLS-00103: %2").arg(pos + 1).arg(what));
}

// Reads the text once from left to right, with i at the next character not yet used. args and
// paramNames grow together, one entry an argument: "P(NULL, :X, 2)" gives the values null, null,
// 2.0 and the names empty, "X", empty. After a failure the call may be partly filled and must not
// be used.
bool parseCall(const QString &text, ParsedCall *call, QString *error)
{
    const QString body = text.trimmed();
    const qsizetype n = body.size();
    qsizetype i = 0;
    while (i < n && isNameChar(body[i]))
        ++i;
    call->name = body.left(i);
    call->args.clear();
    call->paramNames.clear();
    if (call->name.isEmpty() || !body[0].isLetter()) {
        *error = badCall(0, QStringLiteral("a procedure name was expected"));
        return false;
    }
    auto skipBlanks = [&] {
        while (i < n && body[i].isSpace())
            ++i;
    };
    skipBlanks();
    if (i == n)
        return true;
    if (body[i] != u'(') {
        *error = badCall(i, QStringLiteral("\"(\" was expected after the procedure name"));
        return false;
    }
    ++i;
    skipBlanks();
    // An empty list is settled here because the loop below demands a value at each turn; so "P()"
    // is accepted and "P(1,)" refused.
    if (i < n && body[i] == u')') {
        ++i;
        skipBlanks();
        if (i != n) {
            *error = badCall(i, QStringLiteral("unexpected text after the argument list"));
            return false;
        }
        return true;
    }
    while (true) {
        skipBlanks();
        if (i >= n) {
            *error = badCall(i, QStringLiteral("the argument list is not closed"));
            return false;
        }
        const qsizetype start = i;
        QVariant value;
        QString param;
        const QChar c = body[i];
        if (c == u'\'') {
            const qsizetype end = platform::endOfLiteral(body, i);
            if (end < 0) {
                *error = badCall(i, QStringLiteral("a quoted text is not closed"));
                return false;
            }
            const QString s = platform::literalBody(body.mid(i, end - i));
            // An empty quoted text leaves the value null, as Oracle treats it.
            if (!s.isEmpty())
                value = s;
            i = end;
        } else if (c == u':') {
            // The value stays null here; runCall puts the parameter's value in its place.
            ++i;
            while (i < n && isNameChar(body[i]))
                ++i;
            param = body.mid(start + 1, i - start - 1);
            if (param.isEmpty()) {
                *error = badCall(start, QStringLiteral("a parameter name was expected after \":\""));
                return false;
            }
        } else if (c.isDigit() || c == u'-' || c == u'+' || c == u'.') {
            ++i;
            // Letters are taken in so that "12abc" is refused as a whole. A sign continues the
            // number only right after an exponent letter: "1e-5" is one number, while "1-5" ends
            // at the minus and fails for want of a comma.
            while (i < n
                && (body[i].isLetterOrNumber() || body[i] == u'.'
                    || ((body[i] == u'-' || body[i] == u'+')
                        && (body[i - 1] == u'e' || body[i - 1] == u'E'))))
                ++i;
            bool ok = false;
            const double d = body.mid(start, i - start).toDouble(&ok);
            // Procedures turn numbers into whole ones: beyond 64 bits that has no value.
            if (!ok || !std::isfinite(d) || std::fabs(d) >= kLargestNumber) {
                *error = badCall(start,
                    QStringLiteral("\"%1\" is not a finite number in range").arg(body.mid(start, i - start)));
                return false;
            }
            value = d;
        } else if (c.isLetter()) {
            while (i < n && isNameChar(body[i]))
                ++i;
            const QString word = body.mid(start, i - start);
            if (word.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
                value = QVariant();
            } else if (word.compare(QLatin1String("unistr"), Qt::CaseInsensitive) == 0) {
                skipBlanks();
                // Stays -1 for a missing parenthesis, a missing quote or an unclosed text, so one
                // check covers all three.
                qsizetype end = -1;
                if (i < n && body[i] == u'(') {
                    ++i;
                    skipBlanks();
                    if (i < n && body[i] == u'\'')
                        end = platform::endOfLiteral(body, i);
                }
                if (end < 0) {
                    *error = badCall(i, QStringLiteral("unistr needs one quoted text"));
                    return false;
                }
                // Doubled quotes belong to the literal and are resolved before the unistr escapes
                // are decoded.
                const QString s = platform::unistrDecode(platform::literalBody(body.mid(i, end - i)));
                i = end;
                skipBlanks();
                if (i >= n || body[i] != u')') {
                    *error = badCall(i, QStringLiteral("unistr needs one quoted text"));
                    return false;
                }
                ++i;
                if (!s.isEmpty())
                    value = s;
            } else {
                *error = badCall(start, QStringLiteral("\"%1\" is not a literal").arg(word));
                return false;
            }
        } else {
            *error = badCall(i, QStringLiteral("\"%1\" does not begin a literal").arg(c));
            return false;
        }
        call->args.append(value);
        call->paramNames.append(param);
        skipBlanks();
        if (i < n && body[i] == u',') {
            ++i;
            continue;
        }
        if (i < n && body[i] == u')') {
            ++i;
            skipBlanks();
            if (i != n) {
                *error = badCall(i, QStringLiteral("unexpected text after the argument list"));
                return false;
            }
            return true;
        }
        *error = badCall(i, QStringLiteral("\",\" or \")\" was expected"));
        return false;
    }
}

// The procedure of that name taking that many arguments; nullptr with the error set.
static const Procedure *findCallable(Database &db, const QString &name, qsizetype argCount)
{
    const Procedure *proc = Catalog::instance().findProcedure(name);
    if (!proc) {
        db.serverError(Database::oraText(6550,
            QStringLiteral("line 1, column 7: PLS-00201: identifier '%1' must be declared")
                .arg(name.toUpper())));
        return nullptr;
    }
    // Trailing arguments may be left out down to fewestArgs: with 1 and 3 as the limits, calls
    // with one to three arguments pass.
    if (argCount < proc->fewestArgs || argCount > proc->argCount) {
        db.serverError(Database::oraText(6550,
            QStringLiteral("line 1, column 7: PLS-00306: wrong number or types of arguments in call to '%1'")
                .arg(name.toUpper())));
        return nullptr;
    }
    return proc;
}

// A procedure that is one statement is atomic by itself; any other runs in a savepoint.
static bool runAtomically(Database &db, const Procedure &proc, ProcContext &ctx)
{
    return proc.oneStatement ? proc.fn(ctx) : db.atomically([&] { return proc.fn(ctx); });
}

// args is left alone when no procedure fits. Otherwise it is moved into the context and moved back
// even when the procedure fails, so the caller never ends up with an emptied list.
bool runProcedure(Database &db, const QString &name, QVector<QVariant> &args)
{
    const Procedure *proc = findCallable(db, name, args.size());
    if (!proc)
        return false;
    // As in a call text, an empty text is NULL. Read first: the caller's list is often
    // shared, and only a change needs a copy of it.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QVariant &v = args.at(i);
        if (v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isEmpty())
            args[i] = QVariant();
    }
    ProcContext ctx(db, std::move(args));
    const bool ok = runAtomically(db, *proc, ctx);
    args = std::move(ctx.args);
    return ok;
}

// Parameters are looked up before the procedure starts, so an unbound one stops the call with
// nothing done. They are written back only after success; a failed call leaves them as they were.
bool runCall(Database &db, const QString &body)
{
    ParsedCall call;
    QString error;
    if (!parseCall(body, &call, &error)) {
        db.serverError(error);
        return false;
    }
    const Procedure *proc = findCallable(db, call.name, call.args.size());
    if (!proc)
        return false;
    for (int k = 0; k < call.args.size(); ++k) {
        const QString &p = call.paramNames[k];
        if (p.isEmpty())
            continue;
        if (!db.hasParameter(p)) {
            db.serverError(Database::oraText(1008, QStringLiteral("not all variables bound (%1)").arg(p)));
            return false;
        }
        call.args[k] = db.parameterValue(p);
    }
    ProcContext ctx(db, call.args);
    if (!runAtomically(db, *proc, ctx))
        return false;
    // Every argument given as a parameter is written back, whether or not the procedure changed
    // it. In "P(:X, :X)" the second argument's value is the one that remains.
    for (int k = 0; k < call.args.size(); ++k)
        if (!call.paramNames[k].isEmpty())
            db.setParameterValue(call.paramNames[k], ctx.args.value(k));
    return true;
}

} // namespace server
