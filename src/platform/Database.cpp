#include "platform/Database.h"

#include "platform/SqlText.h"
#include "platform/SqliteFunctions.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace platform {

// ---------------------------------------------------------------- ResultSet

int ResultSet::fieldIndex(const QString &name) const
{
    for (int c = 0; c < m_fields.size(); ++c)
        if (m_fields[c].name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant ResultSet::fieldValue(const QString &name) const
{
    const int c = fieldIndex(name);
    return c < 0 ? QVariant() : fieldValue(c);
}

// ------------------------------------------------------- ConstraintRegistry

QString ConstraintRegistry::keyOf(const QString &table, QStringList columns)
{
    for (QString &c : columns)
        c = c.trimmed().toLower();
    columns.sort();
    return table.toLower() + u':' + columns.join(u',');
}

void ConstraintRegistry::addKey(const QString &table, const QStringList &columns, const QString &name)
{
    m_keys.insert(keyOf(table, columns), name.toUpper());
}

void ConstraintRegistry::addForeignKey(
    const QString &name, const QString &childTable, const QString &parentTable)
{
    m_fkeys.insert(name.toUpper(), { childTable.toLower(), parentTable.toLower() });
}

QString ConstraintRegistry::keyName(const QString &table, const QStringList &columns) const
{
    return m_keys.value(keyOf(table, columns));
}

bool ConstraintRegistry::foreignKey(const QString &name, QString *childTable, QString *parentTable) const
{
    auto it = m_fkeys.constFind(name.toUpper());
    if (it == m_fkeys.constEnd())
        return false;
    if (childTable)
        *childTable = it->first;
    if (parentTable)
        *parentTable = it->second;
    return true;
}

bool ConstraintRegistry::knows(const QString &name) const
{
    const QString n = name.toUpper();
    if (m_fkeys.contains(n))
        return true;
    for (const QString &k : m_keys)
        if (k == n)
            return true;
    return false;
}

// ----------------------------------------------------------------- Database

static QAtomicInt s_connectionCounter;

Database::Database()
    : m_name(QStringLiteral("serials_db_%1").arg(s_connectionCounter.fetchAndAddRelaxed(1)))
{
}

Database::~Database()
{
    close();
}

QString Database::oraText(int number, const QString &text)
{
    return QStringLiteral("ORA-%1: %2").arg(number, 5, 10, QLatin1Char('0')).arg(text);
}

void *Database::sqliteHandle() const
{
    if (m_engine != Engine::SQLite || !m_db.isValid())
        return nullptr;
    QVariant v = m_db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

bool Database::open(const ConnectSettings &s)
{
    close();
    m_lost = false;
    m_transDepth = 0;
    if (s.driver.compare(QLatin1String("QSQLITE"), Qt::CaseInsensitive) == 0)
        m_engine = Engine::SQLite;
    else if (s.driver.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0)
        m_engine = Engine::PostgreSQL;
    else {
        m_lastError = QStringLiteral("unknown database driver \"%1\"").arg(s.driver);
        return false;
    }
    m_db = QSqlDatabase::addDatabase(m_engine == Engine::SQLite ? "QSQLITE" : "QPSQL", m_name);
    m_db.setDatabaseName(s.database);
    if (m_engine == Engine::PostgreSQL) {
        m_db.setHostName(s.host);
        if (s.port > 0)
            m_db.setPort(s.port);
        m_db.setUserName(s.user);
        m_db.setPassword(s.password);
        m_db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (!m_db.open()) {
        m_lastError = m_db.lastError().text();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        return false;
    }
    m_open = true;
    if (m_engine == Engine::SQLite) {
        auto *h = static_cast<sqlite3 *>(sqliteHandle());
        if (!h || !registerSqliteFunctions(h)) {
            m_lastError = QStringLiteral("the SQL functions could not be registered");
            close();
            return false;
        }
        sqlite3_busy_timeout(h, m_lockTimeout);
        rawExec(QStringLiteral("PRAGMA journal_mode=WAL"));
        rawExec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        m_version = sqlite3_libversion_number() / 1000000;
    } else {
        rawExec(QStringLiteral("SET client_min_messages = warning"));
        rawExec(QStringLiteral("SET lock_timeout = %1").arg(m_lockTimeout));
        QSqlQuery q(m_db);
        if (q.exec(QStringLiteral("SHOW server_version_num")) && q.next())
            m_version = q.value(0).toInt() / 10000;
    }
    return true;
}

void Database::close()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    m_open = false;
    m_transDepth = 0;
}

void Database::setLockTimeout(int milliseconds)
{
    m_lockTimeout = milliseconds;
    if (!m_open)
        return;
    if (m_engine == Engine::SQLite)
        sqlite3_busy_timeout(static_cast<sqlite3 *>(sqliteHandle()), milliseconds);
    else
        rawExec(QStringLiteral("SET lock_timeout = %1").arg(milliseconds));
}

void Database::serverError(const QString &oraText)
{
    m_lastServerError = oraText;
    m_lastError = oraText;
}

bool Database::failLost()
{
    serverError(oraText(3114, QStringLiteral("not connected to ORACLE")));
    return false;
}

bool Database::rawExec(const QString &sql)
{
    QSqlQuery q(m_db);
    return q.exec(sql);
}

QString Database::engineSql(const QString &sql) const
{
    QString out = replaceEmptyLiterals(sql, QStringLiteral("NULL"));
    if (m_engine == Engine::SQLite && out.contains(QLatin1String("update"), Qt::CaseInsensitive)) {
        static const QRegularExpression forUpdate(
            QStringLiteral("\\s+for\\s+update(\\s+of\\s+[\\w.,\\s]+?)?(\\s+nowait|\\s+wait\\s+\\d+|\\s+"
                           "skip\\s+locked)?\\s*;?\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        out.remove(forUpdate);
    }
    return out;
}

static bool splitBlock(const QString &sql, QString *body)
{
    static const QRegularExpression block(QStringLiteral("^begin\\s+(.*?);?\\s*end\\s*;?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (!sql.startsWith(QLatin1String("begin"), Qt::CaseInsensitive))
        return false;
    const QRegularExpressionMatch m = block.match(sql);
    if (!m.hasMatch())
        return false;
    *body = m.captured(1).trimmed();
    return true;
}

bool Database::execute(const QString &text)
{
    if (!m_open)
        return failLost();
    if (m_lost)
        return failLost();
    const QString sql = text.trimmed();
    QString body;
    if (splitBlock(sql, &body)) {
        if (!m_blockRunner) {
            serverError(oraText(6550, QStringLiteral("no procedures are available on this connection")));
            return false;
        }
        return m_blockRunner(*this, body);
    }
    return runStatement(engineSql(sql));
}

bool Database::execute(const QString &sql, const QVariantList &values)
{
    if (!m_open || m_lost)
        return failLost();
    return runStatement(sql.trimmed(), values);
}

// Records a failed statement and, inside a PostgreSQL transaction, undoes only that
// statement, so the transaction stays usable as an Oracle one would. Always false.
bool Database::failStatement(const QSqlError &error, bool savepoint)
{
    failFrom(error);
    if (savepoint && !m_lost) {
        rawExec(QStringLiteral("ROLLBACK TO SAVEPOINT oo_stmt"));
        rawExec(QStringLiteral("RELEASE SAVEPOINT oo_stmt"));
    }
    return false;
}

bool Database::runStatement(const QString &sql, const QVariantList &values)
{
    const bool savepoint = m_engine == Engine::PostgreSQL && m_transDepth > 0;
    if (savepoint && !rawExec(QStringLiteral("SAVEPOINT oo_stmt")))
        return failFrom(m_db.lastError());
    QSqlQuery q(m_db);
    bool ok = false;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else if (q.prepare(sql)) {
        for (const QVariant &v : values) {
            const bool empty = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
            q.addBindValue(empty ? QVariant(QMetaType::fromType<QString>()) : v);
        }
        ok = q.exec();
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        q.clear();
        return failStatement(e, savepoint);
    }
    q.clear();
    if (savepoint)
        rawExec(QStringLiteral("RELEASE SAVEPOINT oo_stmt"));
    return true;
}

static int typeCode(const QMetaType &t)
{
    switch (t.id()) {
    case QMetaType::Bool:
        return ftBoolean;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::Char:
    case QMetaType::UChar:
        return ftInteger;
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ftLong;
    case QMetaType::Double:
    case QMetaType::Float:
        return ftDouble;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return ftDate;
    case QMetaType::QByteArray:
        return ftBinary;
    default:
        return ftText;
    }
}

// SQLite reports no declared sizes through the driver: read them from the
// declared types of the prepared statement.
void Database::fillSqliteSizes(const QString &sql, ResultSet &rs)
{
    auto *h = static_cast<sqlite3 *>(sqliteHandle());
    if (!h)
        return;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare16_v2(h, sql.utf16(), int(sql.size() * 2), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return;
    }
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)"));
    const int n = qMin(sqlite3_column_count(stmt), rs.fieldCount());
    for (int c = 0; c < n; ++c) {
        const char *decl = sqlite3_column_decltype(stmt, c);
        if (!decl)
            continue;
        const QRegularExpressionMatch m = size.match(QString::fromUtf8(decl));
        if (m.hasMatch())
            rs.m_fields[c].size = m.captured(1).toInt();
    }
    sqlite3_finalize(stmt);
}

std::unique_ptr<ResultSet> Database::openResultSet(const QString &text)
{
    if (!m_open || m_lost) {
        failLost();
        return nullptr;
    }
    const QString sql = engineSql(text.trimmed());
    const bool savepoint = m_engine == Engine::PostgreSQL && m_transDepth > 0;
    if (savepoint && !rawExec(QStringLiteral("SAVEPOINT oo_stmt"))) {
        failFrom(m_db.lastError());
        return nullptr;
    }
    auto rs = std::make_unique<ResultSet>();
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(sql) || !q.isSelect()) {
            QSqlError e = q.lastError();
            if (e.type() == QSqlError::NoError)
                e = QSqlError(QStringLiteral("not a query"), QStringLiteral("not a query"),
                    QSqlError::StatementError, QStringLiteral("0"));
            q.clear();
            failStatement(e, savepoint);
            return nullptr;
        }
        const QSqlRecord rec = q.record();
        const int n = rec.count();
        rs->m_fields.resize(n);
        rs->m_columns.resize(n);
        for (int c = 0; c < n; ++c) {
            const QSqlField f = rec.field(c);
            rs->m_fields[c].name = f.name();
            rs->m_fields[c].type = typeCode(f.metaType());
            rs->m_fields[c].size = f.length() > 0 ? f.length() : 0;
        }
        if (q.size() > 0)
            for (auto &col : rs->m_columns)
                col.reserve(q.size());
        int rows = 0;
        while (q.next()) {
            for (int c = 0; c < n; ++c)
                rs->m_columns[c].append(q.value(c));
            ++rows;
        }
        rs->m_rows = rows;
        if (q.lastError().type() != QSqlError::NoError) {
            const QSqlError e = q.lastError();
            q.clear();
            failStatement(e, savepoint);
            return nullptr;
        }
    }
    if (savepoint)
        rawExec(QStringLiteral("RELEASE SAVEPOINT oo_stmt"));
    if (m_engine == Engine::SQLite)
        fillSqliteSizes(sql, *rs);
    return rs;
}

bool Database::beginTrans()
{
    if (!m_open || m_lost)
        return failLost();
    if (m_transDepth > 0)
        return true;
    bool ok;
    if (m_engine == Engine::SQLite)
        ok = rawExec(QStringLiteral("BEGIN IMMEDIATE")) || rawExec(QStringLiteral("BEGIN"));
    else
        ok = rawExec(QStringLiteral("BEGIN"));
    if (!ok)
        return failFrom(m_db.lastError());
    m_transDepth = 1;
    return true;
}

bool Database::commitTrans()
{
    if (m_transDepth == 0)
        return true;
    m_transDepth = 0;
    if (!rawExec(QStringLiteral("COMMIT"))) {
        const QSqlError e = m_db.lastError();
        rawExec(QStringLiteral("ROLLBACK"));
        return failFrom(e);
    }
    return true;
}

bool Database::rollbackTrans()
{
    if (m_transDepth == 0)
        return true;
    m_transDepth = 0;
    if (m_lost)
        return true;
    return rawExec(QStringLiteral("ROLLBACK"));
}

bool Database::atomically(const std::function<bool()> &fn)
{
    if (!m_open || m_lost)
        return failLost();
    if (m_transDepth > 0) {
        if (!rawExec(QStringLiteral("SAVEPOINT oo_block")))
            return failFrom(m_db.lastError());
        ++m_transDepth;
        const bool ok = fn();
        --m_transDepth;
        if (m_lost)
            return false;
        if (!ok)
            rawExec(QStringLiteral("ROLLBACK TO SAVEPOINT oo_block"));
        rawExec(QStringLiteral("RELEASE SAVEPOINT oo_block"));
        return ok;
    }
    if (!beginTrans())
        return false;
    const bool ok = fn();
    if (!ok) {
        rollbackTrans();
        return false;
    }
    return commitTrans();
}

// ---------------------------------------------------------------- parameters

void Database::addParameter(const QString &name, const QVariant &value, ParamDir dir)
{
    m_params.insert(name.toUpper(), Param { value, dir });
}

void Database::removeParameter(const QString &name)
{
    m_params.remove(name.toUpper());
}

bool Database::hasParameter(const QString &name) const
{
    return m_params.contains(name.toUpper());
}

QVariant Database::parameterValue(const QString &name) const
{
    return m_params.value(name.toUpper()).value;
}

void Database::setParameterValue(const QString &name, const QVariant &value)
{
    auto it = m_params.find(name.toUpper());
    if (it != m_params.end())
        it->value = value;
}

// -------------------------------------------------------------- error texts

static QString qualified(const QString &name)
{
    return QStringLiteral("%1.%2").arg(QLatin1String(kConstraintOwner), name.toUpper());
}

static QString uniqueText(const QString &name)
{
    return Database::oraText(1, QStringLiteral("unique constraint (%1) violated").arg(qualified(name)));
}

static QString childFoundText(const QString &name)
{
    return Database::oraText(
        2292, QStringLiteral("integrity constraint (%1) violated - child record found").arg(qualified(name)));
}

static QString parentMissingText(const QString &name)
{
    return Database::oraText(2291,
        QStringLiteral("integrity constraint (%1) violated - parent key not found").arg(qualified(name)));
}

static QString lockedText()
{
    return Database::oraText(
        54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
}

bool Database::failFrom(const QSqlError &error)
{
    serverError(m_engine == Engine::SQLite ? mapSqliteError(error) : mapPostgresError(error));
    return false;
}

QString Database::mapSqliteError(const QSqlError &error) const
{
    const QString msg = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const int code = error.nativeErrorCode().toInt() & 0xff;
    if (msg.startsWith(QLatin1String("ORA-")))
        return msg;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED || msg.contains(QLatin1String("database is locked"))
        || msg.contains(QLatin1String("database table is locked")))
        return lockedText();
    static const QLatin1String uniquePrefix("UNIQUE constraint failed: ");
    if (msg.startsWith(uniquePrefix)) {
        const QStringList items = msg.mid(uniquePrefix.size()).split(u',');
        QString table;
        QStringList columns;
        for (const QString &item : items) {
            const QString t = item.trimmed();
            const qsizetype dot = t.indexOf(u'.');
            if (dot < 0)
                continue;
            table = t.left(dot);
            columns << t.mid(dot + 1);
        }
        QString name = m_constraints.keyName(table, columns);
        if (name.isEmpty())
            name = QStringLiteral("SYS_%1_%2").arg(table, columns.join(u'_'));
        return uniqueText(name);
    }
    static const QLatin1String notNullPrefix("NOT NULL constraint failed: ");
    if (msg.startsWith(notNullPrefix)) {
        const QStringList parts = msg.mid(notNullPrefix.size()).trimmed().split(u'.');
        return oraText(1400,
            QStringLiteral("cannot insert NULL into (\"%1\".\"%2\")")
                .arg(QLatin1String(kConstraintOwner), parts.join(QLatin1String("\".\"")).toUpper()));
    }
    if (msg.startsWith(QLatin1String("CHECK constraint failed")))
        return oraText(2290, QStringLiteral("check constraint violated (%1)").arg(msg));
    if (msg.startsWith(QLatin1String("no such table")) || msg.startsWith(QLatin1String("no such view")))
        return oraText(942, QStringLiteral("table or view does not exist (%1)").arg(msg));
    if (msg.startsWith(QLatin1String("no such column")))
        return oraText(904, QStringLiteral("invalid identifier (%1)").arg(msg));
    if (msg.startsWith(QLatin1String("no such function")))
        return oraText(904, QStringLiteral("invalid identifier (%1)").arg(msg));
    if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input")))
        return oraText(900, QStringLiteral("invalid SQL statement (%1)").arg(msg));
    if (code == SQLITE_FULL)
        return oraText(1653, QStringLiteral("unable to extend table (%1)").arg(msg));
    return oraText(600, QStringLiteral("internal error code, arguments: [%1]").arg(msg));
}

static QStringList quotedNames(const QString &msg)
{
    QStringList names;
    qsizetype i = 0;
    while (true) {
        const qsizetype a = msg.indexOf(u'"', i);
        if (a < 0)
            break;
        const qsizetype b = msg.indexOf(u'"', a + 1);
        if (b < 0)
            break;
        names << msg.mid(a + 1, b - a - 1);
        i = b + 1;
    }
    return names;
}

bool Database::connectionAlive()
{
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("SELECT 1"));
}

QString Database::mapPostgresError(const QSqlError &error)
{
    const QString state = error.nativeErrorCode();
    const QString msg = error.databaseText().isEmpty() ? error.text() : error.databaseText().trimmed();
    const QString oraMark = QStringLiteral("ORA-");
    if (const qsizetype at = msg.indexOf(oraMark); at >= 0 && state.startsWith(QLatin1String("P0")))
        return msg.mid(at);
    const QStringList names = quotedNames(msg);
    if (state == QLatin1String("23505")) {
        for (const QString &n : names)
            if (m_constraints.knows(n))
                return uniqueText(n);
        return uniqueText(names.value(0, QStringLiteral("SYS_UNKNOWN")));
    }
    if (state == QLatin1String("23503")) {
        for (const QString &n : names) {
            QString child, parent;
            if (!m_constraints.foreignKey(n, &child, &parent))
                continue;
            const QString acted = names.value(0).toLower();
            const bool childSide = child != parent ? acted == child : msg.startsWith(QLatin1String("insert"));
            return childSide ? parentMissingText(n) : childFoundText(n);
        }
        const QString n = names.value(1, names.value(0));
        return msg.startsWith(QLatin1String("insert")) ? parentMissingText(n) : childFoundText(n);
    }
    if (state == QLatin1String("55P03"))
        return lockedText();
    if (state == QLatin1String("40P01"))
        return oraText(60, QStringLiteral("deadlock detected while waiting for resource"));
    if (state == QLatin1String("23502"))
        return oraText(1400, QStringLiteral("cannot insert NULL into (%1)").arg(msg));
    if (state == QLatin1String("23514"))
        return oraText(2290, QStringLiteral("check constraint violated (%1)").arg(msg));
    if (state == QLatin1String("22001"))
        return oraText(12899, QStringLiteral("value too large for column (%1)").arg(msg));
    if (state == QLatin1String("42P01"))
        return oraText(942, QStringLiteral("table or view does not exist (%1)").arg(msg));
    if (state == QLatin1String("42703") || state == QLatin1String("42883"))
        return oraText(904, QStringLiteral("invalid identifier (%1)").arg(msg));
    if (state == QLatin1String("42601"))
        return oraText(900, QStringLiteral("invalid SQL statement (%1)").arg(msg));
    if (state == QLatin1String("57014"))
        return oraText(1013, QStringLiteral("user requested cancel of current operation"));
    if (state == QLatin1String("53100"))
        return oraText(1653, QStringLiteral("unable to extend table (%1)").arg(msg));
    const bool connectionState
        = state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"));
    if (connectionState || (state.isEmpty() && !connectionAlive())) {
        m_lost = true;
        m_transDepth = 0;
        return oraText(3113, QStringLiteral("end-of-file on communication channel"));
    }
    return oraText(600, QStringLiteral("internal error code, arguments: [%1]").arg(msg));
}

} // namespace platform
