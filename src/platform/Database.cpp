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

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <climits>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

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

void *Database::pgHandle() const
{
    if (m_engine != Engine::PostgreSQL || !m_db.isValid())
        return nullptr;
    QVariant v = m_db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(v.constData());
}

bool Database::open(const ConnectSettings &s)
{
    close();
    m_lost = false;
    m_transDepth = 0;
    m_statementTimeout = s.statementTimeout;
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
    const bool ok = m_engine == Engine::SQLite ? openSqlite(s) : openPostgres(s);
    if (!ok) {
        if (m_lastError.isEmpty())
            m_lastError = m_db.lastError().text();
        close();
        return false;
    }
    return true;
}

bool Database::openSqlite(const ConnectSettings &s)
{
    // The file holds the workers' password digests: a new one is private from the
    // start, and SQLite gives its -wal and -shm files the mode of the database file.
    const QByteArray path = QFile::encodeName(s.database);
    if (!path.isEmpty() && path != ":memory:" && !QFileInfo::exists(s.database)) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    if (!m_db.open())
        return false;
    m_open = true;
    auto *h = static_cast<sqlite3 *>(sqliteHandle());
    if (!h || !registerSqliteFunctions(h)) {
        m_lastError = QStringLiteral("the SQL functions could not be registered");
        return false;
    }
    sqlite3_busy_timeout(h, m_lockTimeout);
    rawExec(QStringLiteral("PRAGMA journal_mode=WAL"));
    rawExec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // LIKE compares letter case as the server engines do.
    rawExec(QStringLiteral("PRAGMA case_sensitive_like=ON"));
    m_version = sqlite3_libversion_number() / 1000000;
    return true;
}

bool Database::openPostgres(const ConnectSettings &s)
{
    m_db.setHostName(s.host);
    if (s.port > 0)
        m_db.setPort(s.port);
    m_db.setUserName(s.user);
    m_db.setPassword(s.password);
    // The explicit options replace any PGOPTIONS of the environment; quoting must
    // not depend on a server setting, nor dates on the client's style.
    m_db.setConnectOptions(QStringLiteral("connect_timeout=10;keepalives=1;keepalives_idle=30;"
                                          "keepalives_interval=10;keepalives_count=3;"
                                          "options='-c standard_conforming_strings=on -c DateStyle=ISO'"));
    // The server's clock is read in the server's own time zone, whatever the
    // client's environment asks for.
    const QByteArray pgtz = qgetenv("PGTZ");
    const bool hadPgtz = qEnvironmentVariableIsSet("PGTZ");
    qunsetenv("PGTZ");
    const bool opened = m_db.open();
    if (hadPgtz)
        qputenv("PGTZ", pgtz);
    if (!opened)
        return false;
    m_open = true;
    if (!pgHandle()) {
        m_lastError = QStringLiteral("the PostgreSQL connection cannot be reached");
        return false;
    }
    if (!rawExec(QStringLiteral("SET standard_conforming_strings = on"))
        || !rawExec(QStringLiteral("SET client_min_messages = warning"))
        || !rawExec(QStringLiteral("SET lock_timeout = %1").arg(m_lockTimeout))
        || !rawExec(QStringLiteral("SET statement_timeout = %1").arg(qMax(0, m_statementTimeout)))) {
        m_lastError = m_rawError.text();
        return false;
    }
    ResultSet rs;
    QSqlError e;
    bool timedOut = false;
    if (pgRun(QStringLiteral("SHOW server_version_num"), {}, &rs, &e, &timedOut) && rs.rowCount() > 0)
        m_version = rs.value(0, 0).toInt() / 10000;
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

void Database::setStatementTimeout(int milliseconds)
{
    m_statementTimeout = qMax(0, milliseconds);
    if (m_open && m_engine == Engine::PostgreSQL)
        rawExec(QStringLiteral("SET statement_timeout = %1").arg(m_statementTimeout));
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

// A server that does not answer is given up as a lost one: the connection is not
// used again, and the reconnect replaces it.
bool Database::failTimedOut()
{
    m_lost = true;
    m_transDepth = 0;
    serverError(oraText(3113,
        QStringLiteral("end-of-file on communication channel (no answer within %1 s)")
            .arg(m_statementTimeout / 1000.0)));
    return false;
}

bool Database::rawExec(const QString &sql)
{
    m_rawError = QSqlError();
    if (m_engine == Engine::PostgreSQL) {
        bool timedOut = false;
        if (pgRun(sql, {}, nullptr, &m_rawError, &timedOut))
            return true;
        if (timedOut) {
            failTimedOut();
            m_rawError = QSqlError(m_lastError, m_lastError, QSqlError::ConnectionError);
        }
        return false;
    }
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    m_rawError = q.lastError();
    return false;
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
    const QString sql = text.trimmed();
    if (m_blockDepth == 0)
        m_lastSent = sql;
    if (!m_open || m_lost)
        return failLost();
    QString body;
    if (splitBlock(sql, &body)) {
        if (!m_blockRunner) {
            serverError(oraText(6550, QStringLiteral("no procedures are available on this connection")));
            return false;
        }
        ++m_blockDepth;
        const bool ok = m_blockRunner(*this, body);
        --m_blockDepth;
        return ok;
    }
    return runStatement(engineSql(sql));
}

bool Database::execute(const QString &sql, const QVariantList &values)
{
    if (m_blockDepth == 0)
        m_lastSent = sql.trimmed();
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

static QVariant boundValue(const QVariant &v)
{
    const bool empty = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    return empty ? QVariant(QMetaType::fromType<QString>()) : v;
}

bool Database::runStatement(const QString &sql, const QVariantList &values)
{
    if (m_engine == Engine::PostgreSQL) {
        const bool savepoint = m_transDepth > 0;
        if (savepoint && !rawExec(QStringLiteral("SAVEPOINT oo_stmt")))
            return m_lost ? false : failFrom(m_rawError);
        QSqlError e;
        bool timedOut = false;
        if (!pgRun(sql, values, nullptr, &e, &timedOut))
            return timedOut ? failTimedOut() : failStatement(e, savepoint);
        if (savepoint)
            rawExec(QStringLiteral("RELEASE SAVEPOINT oo_stmt"));
        return true;
    }
    QSqlQuery q(m_db);
    bool ok = false;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else if (q.prepare(sql)) {
        for (const QVariant &v : values)
            q.addBindValue(boundValue(v));
        ok = q.exec();
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        q.clear();
        return failStatement(e, false);
    }
    q.clear();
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

// ------------------------------------------------------------------ PostgreSQL

namespace {

struct PgResultFree
{
    void operator()(PGresult *r) const { PQclear(r); }
};
using PgResultPtr = std::unique_ptr<PGresult, PgResultFree>;

// Type OIDs of the built-in types.
enum : Oid {
    oidBool = 16,
    oidBytea = 17,
    oidInt8 = 20,
    oidInt2 = 21,
    oidInt4 = 23,
    oidOid = 26,
    oidFloat4 = 700,
    oidFloat8 = 701,
    oidBpchar = 1042,
    oidVarchar = 1043,
    oidDate = 1082,
    oidTime = 1083,
    oidTimestamp = 1114,
    oidTimestampTz = 1184,
    oidNumeric = 1700,
};

QMetaType pgMetaType(Oid type)
{
    switch (type) {
    case oidBool:
        return QMetaType::fromType<bool>();
    case oidInt2:
    case oidInt4:
        return QMetaType::fromType<int>();
    case oidInt8:
    case oidOid:
        return QMetaType::fromType<qlonglong>();
    case oidFloat4:
    case oidFloat8:
    case oidNumeric:
        return QMetaType::fromType<double>();
    case oidDate:
        return QMetaType::fromType<QDate>();
    case oidTime:
        return QMetaType::fromType<QTime>();
    case oidTimestamp:
    case oidTimestampTz:
        return QMetaType::fromType<QDateTime>();
    case oidBytea:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

QVariant pgValue(const PGresult *res, int row, int col, const QMetaType &type)
{
    if (PQgetisnull(res, row, col))
        return QVariant(type);
    const char *v = PQgetvalue(res, row, col);
    const int len = PQgetlength(res, row, col);
    switch (type.id()) {
    case QMetaType::Bool:
        return QVariant(v[0] == 't');
    case QMetaType::Int:
        return QVariant(int(std::strtol(v, nullptr, 10)));
    case QMetaType::LongLong:
        return QVariant(qlonglong(std::strtoll(v, nullptr, 10)));
    case QMetaType::Double:
        return QVariant(QByteArray::fromRawData(v, len).toDouble());
    case QMetaType::QDate:
        return QVariant(QDate::fromString(QString::fromLatin1(v, len).left(10), Qt::ISODate));
    case QMetaType::QTime:
        return QVariant(QTime::fromString(QString::fromLatin1(v, len), Qt::ISODateWithMs));
    case QMetaType::QDateTime:
        return QVariant(QDateTime::fromString(QString::fromLatin1(v, len).replace(u' ', u'T'), Qt::ISODateWithMs));
    case QMetaType::QByteArray: {
        size_t n = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &n);
        QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(n));
        PQfreemem(bytes);
        return QVariant(out);
    }
    default:
        return QVariant(QString::fromUtf8(v, len));
    }
}

QSqlError pgError(PGconn *conn, const PGresult *res)
{
    const QString state = res ? QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QString();
    // The server's message without its severity word, and its detail.
    QString msg;
    if (const char *primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr) {
        msg = QString::fromUtf8(primary);
        if (const char *detail = PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL))
            msg += QStringLiteral("\nDETAIL: ") + QString::fromUtf8(detail);
    }
    if (msg.isEmpty())
        msg = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    const QSqlError::ErrorType kind
        = PQstatus(conn) == CONNECTION_BAD ? QSqlError::ConnectionError : QSqlError::StatementError;
    return QSqlError(QStringLiteral("QPSQL: unable to run the statement"), msg, kind, state);
}

} // namespace

bool Database::pgRun(
    const QString &sql, const QVariantList &values, ResultSet *rs, QSqlError *error, bool *timedOut)
{
    *timedOut = false;
    auto *conn = static_cast<PGconn *>(pgHandle());
    if (!conn) {
        *error = QSqlError(QStringLiteral("not connected"), QStringLiteral("not connected"),
            QSqlError::ConnectionError);
        return false;
    }
    const QByteArray text = (values.isEmpty() ? sql : numberPlaceholders(sql)).toUtf8();
    QList<QByteArray> store;
    std::vector<const char *> params;
    std::vector<int> lengths;
    std::vector<int> formats;
    store.reserve(values.size());
    for (const QVariant &raw : values) {
        const QVariant v = boundValue(raw);
        if (v.isNull()) {
            params.push_back(nullptr);
            lengths.push_back(0);
            formats.push_back(0);
            continue;
        }
        const bool binary = v.typeId() == QMetaType::QByteArray;
        if (binary)
            store.append(v.toByteArray());
        else if (v.typeId() == QMetaType::Bool)
            store.append(v.toBool() ? "true" : "false");
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            store.append(QByteArray::number(v.toDouble(), 'g', 17));
        else
            store.append(v.toString().toUtf8());
        params.push_back(store.last().constData());
        lengths.push_back(int(store.last().size()));
        formats.push_back(binary ? 1 : 0);
    }
    // The extended protocol runs exactly one statement, so a text cannot smuggle in a second.
    if (!PQsendQueryParams(conn, text.constData(), int(params.size()), nullptr, params.data(), lengths.data(),
            formats.data(), 0)) {
        *error = pgError(conn, nullptr);
        return false;
    }
    // Waits for the whole answer, and no longer than the statement time-out plus a
    // grace for the server's own time-out to report itself.
    QDeadlineTimer deadline = m_statementTimeout > 0 ? QDeadlineTimer(m_statementTimeout + 2000)
                                                     : QDeadlineTimer(QDeadlineTimer::Forever);
    PgResultPtr failed;
    PgResultPtr rows;
    while (true) {
        while (PQisBusy(conn)) {
            pollfd pfd { PQsocket(conn), POLLIN, 0 };
            const qint64 left = deadline.remainingTime();
            const int n = ::poll(&pfd, 1, left < 0 ? -1 : int(qMin<qint64>(left, INT_MAX)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0) {
                *timedOut = true;
                return false;
            }
            if (!PQconsumeInput(conn))
                break;
        }
        PgResultPtr r(PQgetResult(conn));
        if (!r)
            break;
        const ExecStatusType st = PQresultStatus(r.get());
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            if (st == PGRES_TUPLES_OK)
                rows = std::move(r);
        } else if (!failed) {
            failed = std::move(r);
        }
        if (PQstatus(conn) == CONNECTION_BAD)
            break;
    }
    if (failed || PQstatus(conn) == CONNECTION_BAD) {
        *error = pgError(conn, failed.get());
        return false;
    }
    if (rs) {
        const PGresult *res = rows.get();
        const int n = res ? PQnfields(res) : 0;
        const int count = res ? PQntuples(res) : 0;
        rs->m_fields.resize(n);
        rs->m_columns.resize(n);
        for (int c = 0; c < n; ++c) {
            const Oid type = PQftype(res, c);
            const QMetaType meta = pgMetaType(type);
            FieldInfo &f = rs->m_fields[c];
            f.name = QString::fromUtf8(PQfname(res, c));
            f.type = typeCode(meta);
            const int mod = PQfmod(res, c);
            f.size = (type == oidVarchar || type == oidBpchar) && mod >= 4 ? mod - 4 : 0;
            QVector<QVariant> &column = rs->m_columns[c];
            column.reserve(count);
            for (int r = 0; r < count; ++r)
                column.append(pgValue(res, r, c, meta));
        }
        rs->m_rows = count;
    }
    return true;
}

// -------------------------------------------------------------------- SQLite

namespace {

QSqlError sqliteError(sqlite3 *h)
{
    const QString msg = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(h)));
    return QSqlError(QStringLiteral("Unable to run the query"), msg, QSqlError::StatementError,
        QString::number(sqlite3_extended_errcode(h)));
}

QSqlError notAQuery()
{
    return QSqlError(QStringLiteral("not a query"), QStringLiteral("not a query"), QSqlError::StatementError,
        QStringLiteral("0"));
}

// The value kind of a declared column type, by SQLite's own affinity rules.
QMetaType declaredType(const QString &decl)
{
    const QString t = decl.toLower();
    if (t.contains(QLatin1String("int")))
        return QMetaType::fromType<int>();
    if (t.contains(QLatin1String("char")) || t.contains(QLatin1String("clob")) || t.contains(QLatin1String("text")))
        return QMetaType::fromType<QString>();
    if (t.contains(QLatin1String("blob")))
        return QMetaType::fromType<QByteArray>();
    if (t.contains(QLatin1String("real")) || t.contains(QLatin1String("floa")) || t.contains(QLatin1String("doub"))
        || t.contains(QLatin1String("num")) || t.contains(QLatin1String("dec")))
        return QMetaType::fromType<double>();
    if (t.contains(QLatin1String("bool")))
        return QMetaType::fromType<bool>();
    return QMetaType::fromType<QString>();
}

QMetaType storageType(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER:
        return QMetaType::fromType<qlonglong>();
    case SQLITE_FLOAT:
        return QMetaType::fromType<double>();
    case SQLITE_BLOB:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

QVariant sqliteValue(sqlite3_stmt *stmt, int c)
{
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, c));
    case SQLITE_BLOB:
        return QVariant(QByteArray(
            static_cast<const char *>(sqlite3_column_blob(stmt, c)), sqlite3_column_bytes(stmt, c)));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(QString(static_cast<const QChar *>(sqlite3_column_text16(stmt, c)),
            sqlite3_column_bytes16(stmt, c) / 2));
    }
}

struct StmtFree
{
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFree>;

StmtPtr prepareOne(sqlite3 *h, const QString &sql, bool *trailing)
{
    sqlite3_stmt *stmt = nullptr;
    const void *tail = nullptr;
    const int rc = sqlite3_prepare16_v2(h, sql.utf16(), int(sql.size() * 2), &stmt, &tail);
    StmtPtr out(stmt);
    if (rc != SQLITE_OK)
        return nullptr;
    if (trailing) {
        const qsizetype used = static_cast<const ushort *>(tail) - sql.utf16();
        *trailing = !sqlTokens(sql.mid(used)).isEmpty();
    }
    return out;
}

// The rest of a statement from its FROM, without the clauses that may name the
// select list's aliases.
QString fromCore(const QString &from)
{
    for (const SqlToken &t : sqlTokens(from)) {
        if (t.depth != 0 || t.kind != SqlToken::Word)
            continue;
        const QString w = from.mid(t.pos, t.len).toLower();
        if (w == QLatin1String("where") || w == QLatin1String("group") || w == QLatin1String("order")
            || w == QLatin1String("having") || w == QLatin1String("limit") || w == QLatin1String("union")
            || w == QLatin1String("window"))
            return from.left(t.pos);
    }
    return from;
}

// What an expression of a select list gives when it has no declared type: "number",
// "text", "null" or empty when unknown. A NULL result of max(qty) is then a number,
// as on the server engines, and one of max(title) a text.
QString expressionKind(sqlite3 *h, QString e, const QString &from, int depth)
{
    e = e.trimmed();
    if (depth > 8 || e.isEmpty())
        return QString();
    QVector<SqlToken> tokens = sqlTokens(e);
    // one pair of parentheses around the whole
    while (tokens.size() >= 2 && e[tokens.first().pos] == u'(' && tokens.first().kind == SqlToken::Sign
        && tokens.last().kind == SqlToken::Sign && e[tokens.last().pos] == u')' && tokens.last().depth == 0) {
        bool whole = true;
        for (qsizetype k = 1; k + 1 < tokens.size(); ++k)
            if (tokens[k].depth == 0)
                whole = false;
        if (!whole)
            break;
        e = e.mid(tokens.first().pos + 1, tokens.last().pos - tokens.first().pos - 1).trimmed();
        tokens = sqlTokens(e);
    }
    if (tokens.isEmpty())
        return QString();
    if (tokens.size() == 1) {
        const SqlToken &t = tokens.first();
        if (t.kind == SqlToken::Number)
            return QStringLiteral("number");
        if (t.kind == SqlToken::Literal)
            return QStringLiteral("text");
        if (t.kind == SqlToken::Word && e.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("null");
    }
    // CASE: its first branch that is not NULL
    if (tokens.first().kind == SqlToken::Word && e.mid(tokens.first().pos, 4).compare(QLatin1String("case"), Qt::CaseInsensitive) == 0
        && tokens.first().len == 4) {
        qsizetype branch = -1;
        for (qsizetype k = 1; k < tokens.size(); ++k) {
            const SqlToken &t = tokens[k];
            if (t.depth != 0 || t.kind != SqlToken::Word)
                continue;
            const QString w = e.mid(t.pos, t.len).toLower();
            const bool ends = w == QLatin1String("when") || w == QLatin1String("else") || w == QLatin1String("end");
            if (branch >= 0 && ends) {
                const QString k2 = expressionKind(h, e.mid(branch, t.pos - branch), from, depth + 1);
                if (!k2.isEmpty() && k2 != QLatin1String("null"))
                    return k2;
                branch = -1;
            }
            if (w == QLatin1String("then") || w == QLatin1String("else"))
                branch = t.pos + t.len;
        }
        return QString();
    }
    bool concat = false;
    bool arithmetic = false;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const SqlToken &t = tokens[k];
        if (t.depth != 0 || t.kind != SqlToken::Sign)
            continue;
        const QChar c = e[t.pos];
        if (c == u'|')
            concat = true;
        else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'%')
            arithmetic = true;
    }
    if (concat)
        return QStringLiteral("text");
    if (arithmetic)
        return QStringLiteral("number");
    // name(args) as a whole
    if (tokens.size() >= 3 && tokens[0].kind == SqlToken::Word && e[tokens[1].pos] == u'('
        && tokens.last().kind == SqlToken::Sign && e[tokens.last().pos] == u')' && tokens.last().depth == 0) {
        bool whole = true;
        for (qsizetype k = 2; k + 1 < tokens.size(); ++k)
            if (tokens[k].depth == 0)
                whole = false;
        if (whole) {
            const QString name = e.mid(tokens[0].pos, tokens[0].len).toLower();
            static const QStringList numeric = { "count", "sum", "total", "avg", "length", "abs", "round",
                "instr", "unicode", "random", "julianday", "sign", "trunc", "floor", "ceil", "ceiling", "mod",
                "power", "sqrt", "octet_length" };
            static const QStringList passing = { "max", "min", "coalesce", "ifnull", "nvl", "nullif" };
            if (numeric.contains(name))
                return QStringLiteral("number");
            if (!passing.contains(name))
                return QStringLiteral("text");
            const QString inner = e.mid(tokens[1].pos + 1, tokens.last().pos - tokens[1].pos - 1);
            QString dummy;
            const QStringList args
                = selectListItems(QStringLiteral("select ") + inner, &dummy);
            for (const QString &a : args) {
                const QString k = expressionKind(h, a, from, depth + 1);
                if (!k.isEmpty() && k != QLatin1String("null"))
                    return k;
            }
            return QString();
        }
    }
    // a column: its declared type
    const bool column = tokens[0].kind == SqlToken::Word || tokens[0].kind == SqlToken::QuotedName;
    if (column && !from.isEmpty()) {
        StmtPtr stmt = prepareOne(h, QStringLiteral("SELECT ") + e + u' ' + fromCore(from), nullptr);
        const char *decl = stmt ? sqlite3_column_decltype(stmt.get(), 0) : nullptr;
        if (decl) {
            const QMetaType t = declaredType(QString::fromUtf8(decl));
            return t.id() == QMetaType::QString ? QStringLiteral("text") : QStringLiteral("number");
        }
    }
    return QString();
}

} // namespace

bool Database::sqliteQuery(const QString &sql, ResultSet &rs, QSqlError *error)
{
    auto *h = static_cast<sqlite3 *>(sqliteHandle());
    if (!h) {
        *error = QSqlError(QStringLiteral("not connected"), QStringLiteral("not connected"),
            QSqlError::ConnectionError);
        return false;
    }
    bool trailing = false;
    StmtPtr stmt = prepareOne(h, sql, &trailing);
    if (!stmt) {
        *error = sqliteError(h);
        return false;
    }
    // A query changes nothing: anything else is refused before it runs.
    if (trailing || !sqlite3_stmt_readonly(stmt.get()) || sqlite3_column_count(stmt.get()) == 0) {
        *error = notAQuery();
        return false;
    }
    const int n = sqlite3_column_count(stmt.get());
    rs.m_fields.resize(n);
    rs.m_columns.resize(n);
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)"));
    QVector<bool> declared(n, false);
    for (int c = 0; c < n; ++c) {
        FieldInfo &f = rs.m_fields[c];
        f.name = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_column_name16(stmt.get(), c)));
        const char *decl = sqlite3_column_decltype(stmt.get(), c);
        if (decl) {
            const QString d = QString::fromUtf8(decl);
            declared[c] = true;
            f.type = typeCode(declaredType(d));
            const QRegularExpressionMatch m = size.match(d);
            if (m.hasMatch())
                f.size = m.captured(1).toInt();
        }
    }
    int rows = 0;
    int rc;
    QVector<int> firstType(n, SQLITE_NULL);
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            QVariant v = sqliteValue(stmt.get(), c);
            if (firstType[c] == SQLITE_NULL)
                firstType[c] = sqlite3_column_type(stmt.get(), c);
            rs.m_columns[c].append(std::move(v));
        }
        ++rows;
    }
    if (rc != SQLITE_DONE) {
        *error = sqliteError(h);
        return false;
    }
    rs.m_rows = rows;
    QString from;
    bool listRead = false;
    QStringList items;
    for (int c = 0; c < n; ++c) {
        if (declared[c])
            continue;
        QMetaType t = storageType(firstType[c]);
        if (firstType[c] == SQLITE_NULL) {
            // every value NULL: the expression tells what it would have given
            if (!listRead) {
                items = selectListItems(sql, &from);
                listRead = true;
            }
            const QString kind = c < items.size() ? expressionKind(h, items[c], from, 0) : QString();
            t = kind == QLatin1String("number") ? QMetaType::fromType<double>() : QMetaType::fromType<QString>();
        }
        rs.m_fields[c].type = typeCode(t);
    }
    return true;
}

std::unique_ptr<ResultSet> Database::openResultSet(const QString &text)
{
    if (m_blockDepth == 0)
        m_lastSent = text.trimmed();
    if (!m_open || m_lost) {
        failLost();
        return nullptr;
    }
    const QString sql = engineSql(text.trimmed());
    auto rs = std::make_unique<ResultSet>();
    if (m_engine == Engine::SQLite) {
        QSqlError e;
        if (!sqliteQuery(sql, *rs, &e)) {
            failFrom(e);
            return nullptr;
        }
        return rs;
    }
    // Refused before it is sent: a statement that is no query.
    if (!isQueryText(sql)) {
        failFrom(notAQuery());
        return nullptr;
    }
    const bool savepoint = m_transDepth > 0;
    if (savepoint && !rawExec(QStringLiteral("SAVEPOINT oo_stmt"))) {
        if (!m_lost)
            failFrom(m_rawError);
        return nullptr;
    }
    QSqlError e;
    bool timedOut = false;
    if (!pgRun(sql, {}, rs.get(), &e, &timedOut)) {
        if (timedOut)
            failTimedOut();
        else
            failStatement(e, savepoint);
        return nullptr;
    }
    if (savepoint)
        rawExec(QStringLiteral("RELEASE SAVEPOINT oo_stmt"));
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
        return m_lost ? false : failFrom(m_rawError);
    m_transDepth = 1;
    return true;
}

bool Database::commitTrans()
{
    if (m_transDepth == 0)
        return true;
    m_transDepth = 0;
    if (!m_open || m_lost)
        return failLost();
    if (!rawExec(QStringLiteral("COMMIT"))) {
        if (m_lost)
            return false;
        const QSqlError e = m_rawError;
        // SQLite may keep the transaction open after a refused COMMIT; PostgreSQL has ended it.
        if (m_engine == Engine::SQLite)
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
    if (m_lost || !m_open)
        return true;
    return rawExec(QStringLiteral("ROLLBACK"));
}

bool Database::atomically(const std::function<bool()> &fn)
{
    if (!m_open || m_lost)
        return failLost();
    if (m_transDepth > 0) {
        if (!rawExec(QStringLiteral("SAVEPOINT oo_block")))
            return m_lost ? false : failFrom(m_rawError);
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
    if (error.databaseText() == QLatin1String("not a query")) {
        serverError(oraText(900, QStringLiteral("invalid SQL statement (not a query)")));
        return false;
    }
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
    // a key that the engine itself checks (a deferred one, at COMMIT)
    if (msg.startsWith(QLatin1String("FOREIGN KEY constraint failed")))
        return oraText(2291, QStringLiteral("integrity constraint violated - parent key not found"));
    if (msg.startsWith(QLatin1String("CHECK constraint failed")))
        return oraText(2290, QStringLiteral("check constraint violated (%1)").arg(msg));
    if (msg.startsWith(QLatin1String("no such table")) || msg.startsWith(QLatin1String("no such view")))
        return oraText(942, QStringLiteral("table or view does not exist (%1)").arg(msg));
    if (msg.startsWith(QLatin1String("no such column")))
        return oraText(904, QStringLiteral("invalid identifier (%1)").arg(msg));
    if (msg.startsWith(QLatin1String("no such function")))
        return oraText(904, QStringLiteral("invalid identifier (%1)").arg(msg));
    if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input"))
        || msg.contains(QLatin1String("multiple statements")))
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
    // The client sends no cancel of its own: a cancelled statement is one that ran
    // out of time, and fails as a lost connection.
    if (state == QLatin1String("57014")) {
        m_lost = true;
        m_transDepth = 0;
        return oraText(3113, QStringLiteral("end-of-file on communication channel (%1)").arg(msg));
    }
    if (state == QLatin1String("53100"))
        return oraText(1653, QStringLiteral("unable to extend table (%1)").arg(msg));
    const bool connectionState
        = state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"));
    auto *conn = static_cast<PGconn *>(pgHandle());
    if (connectionState || error.type() == QSqlError::ConnectionError || !conn || PQstatus(conn) == CONNECTION_BAD) {
        m_lost = true;
        m_transDepth = 0;
        return oraText(3113, QStringLiteral("end-of-file on communication channel"));
    }
    return oraText(600, QStringLiteral("internal error code, arguments: [%1]").arg(msg));
}

} // namespace platform
