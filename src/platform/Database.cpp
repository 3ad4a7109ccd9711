#include "platform/Database.h"
#include "platform/DatabaseParts.h"

#include "platform/SqlText.h"
#include "platform/SqliteFunctions.h"
#include "platform/TextResult.h"

#include <QAtomicInt>
#include <QJsonArray>
#include <QJsonDocument>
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

#include <algorithm>
#include <cerrno>
#include <climits>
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

// The engine's own connection handle behind the driver, when it is of that type.
static void *driverHandle(const QSqlDatabase &db, const char *typeName)
{
    if (!db.isValid())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<void *const *>(v.constData());
}

void *Database::sqliteHandle() const
{
    return m_engine == Engine::SQLite ? m_sqlite : nullptr;
}

void *Database::pgHandle() const
{
    return m_engine == Engine::PostgreSQL ? driverHandle(m_db, "pg_conn*") : nullptr;
}

bool Database::open(const ConnectSettings &s)
{
    close();
    m_lost = false;
    m_transDepth = 0;
    m_settings = s;
    m_statementTimeout = s.statementTimeout;
    // Handed on as a C string, a name holding a NUL would open another database.
    if (s.database.contains(QChar(u'\0'))) {
        m_lastError = QStringLiteral("the database name holds a NUL character");
        return false;
    }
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
    // The counter session's connection opens with this one, so that a first save does not
    // wait for it; one that cannot be opened now is opened when it is needed, and reported.
    if (m_engine == Engine::PostgreSQL && !m_isCounterSession)
        openCounter(false);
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
    configureSqliteLibrary();
    if (!m_db.open())
        return false;
    m_open = true;
    // Looked up once: every statement runs on it.
    m_sqlite = driverHandle(m_db, "sqlite3*");
    auto *h = static_cast<sqlite3 *>(sqliteHandle());
    if (!h || !registerSqliteFunctions(h)) {
        m_lastError = QStringLiteral("the SQL functions could not be registered");
        return false;
    }
    sqlite3_busy_timeout(h, m_lockTimeout);
    // A new file only (an existing one keeps its pages): a commit writes each page it
    // changes whole, and a record's save changes a page in many trees.
    rawExec(QStringLiteral("PRAGMA page_size=2048"));
    rawExec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // A commit is on the disk before it is reported: in WAL mode NORMAL lets a power cut take
    // back the last commits, and with them saves the user was told succeeded.
    rawExec(QStringLiteral("PRAGMA synchronous=FULL"));
    // Pages kept between transactions: the index pages a year's saves run through stay in
    // memory (up to 192 MiB, taken as read), and pages not yet read come memory-mapped rather
    // than copied by a read call each.
    rawExec(QStringLiteral("PRAGMA cache_size=-196608"));
    rawExec(QStringLiteral("PRAGMA mmap_size=268435456"));
    // Pages written again and again between checkpoints (index pages) are copied into
    // the database once per checkpoint: fewer checkpoints, less writing. They run
    // beside the session's commits, not inside them.
    if (!(m_checkpoints = startSqliteCheckpoints(h, path)))
        rawExec(QStringLiteral("PRAGMA wal_autocheckpoint=10000"));
    // LIKE compares letter case as the server engines do.
    rawExec(QStringLiteral("PRAGMA case_sensitive_like=ON"));
    // Statement journals and sorts stay in memory: no temporary file made and removed
    // for a statement of many rows inside a transaction.
    rawExec(QStringLiteral("PRAGMA temp_store=MEMORY"));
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
                                          "keepalives_interval=10;keepalives_count=3;tcp_user_timeout=30000;"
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
    m_counter.reset();
    m_engineCalls = 0;
    m_pgDeferred.clear();
    m_heldFailed = false;
    m_holdAt = 0;
    m_recent.fill({});
    m_prepared.clear();
    m_preparedQueries.clear();
    m_controlStatements.clear();
    m_pgPrepared.clear();
    m_checkpoints.reset();
    m_sqlite = nullptr;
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
    if (m_counter)
        m_counter->setLockTimeout(milliseconds);
}

void Database::setStatementTimeout(int milliseconds)
{
    m_statementTimeout = qMax(0, milliseconds);
    if (m_open && m_engine == Engine::PostgreSQL)
        rawExec(QStringLiteral("SET statement_timeout = %1").arg(m_statementTimeout));
    if (m_counter)
        m_counter->setStatementTimeout(milliseconds);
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
    return sqliteControl(sql);
}

// SQLite's writer lock already serialises a locking read: its trailing FOR UPDATE goes.
static QString withoutLockClause(QString sql)
{
    if (sql.contains(QLatin1String("update"), Qt::CaseInsensitive)) {
        static const QRegularExpression forUpdate(
            QStringLiteral("\\s+for\\s+update(\\s+of\\s+[\\w.,\\s]+?)?(\\s+nowait|\\s+wait\\s+\\d+|\\s+"
                           "skip\\s+locked)?\\s*;?\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        sql.remove(forUpdate);
    }
    return sql;
}

QString Database::engineSql(const QString &sql) const
{
    QString out = replaceEmptyLiterals(sql, QStringLiteral("NULL"));
    return m_engine == Engine::SQLite ? withoutLockClause(std::move(out)) : out;
}

// "Begin body; end;" (the last ";" and the blanks around "end" may be left out). Read by
// hand: a text that is no valid UTF-16 (a lone surrogate in a literal) is still a block.
static bool splitBlock(const QString &sql, QString *body)
{
    QStringView s(sql);
    if (s.size() < 6 || !s.startsWith(QLatin1String("begin"), Qt::CaseInsensitive) || !s[5].isSpace())
        return false;
    s = s.mid(5).trimmed();
    if (s.endsWith(u';'))
        s = s.chopped(1).trimmed();
    if (!s.endsWith(QLatin1String("end"), Qt::CaseInsensitive))
        return false;
    s = s.chopped(3).trimmed();
    if (s.endsWith(u';'))
        s.chop(1);
    *body = s.trimmed().toString();
    return true;
}

QString Database::lastSent() const
{
    if (!m_lastCallName.isEmpty()) {
        QStringList args;
        for (const QVariant &v : std::as_const(m_lastCallArgs)) {
            const QVariant b = boundValue(v);
            if (b.isNull())
                args << QStringLiteral("NULL");
            else if (b.typeId() == QMetaType::QString || b.typeId() == QMetaType::QByteArray)
                args << u'\'' + b.toString().replace(u'\'', QLatin1String("''")) + u'\'';
            else
                args << b.toString();
        }
        m_lastSent
            = QStringLiteral("Begin ") + m_lastCallName + u'(' + args.join(u',') + QStringLiteral("); end;");
        m_lastCallName.clear();
        m_lastCallArgs.clear();
    }
    return m_lastSent;
}

bool Database::callProcedure(const QString &name, QVector<QVariant> &args)
{
    if (m_blockDepth == 0) {
        m_lastCallName = name;
        m_lastCallArgs = args;
    }
    if (!m_open || m_lost)
        return failLost();
    if (!m_procedureRunner) {
        serverError(oraText(6550, QStringLiteral("no procedures are available on this connection")));
        return false;
    }
    ++m_blockDepth;
    const bool ok = m_procedureRunner(*this, name, args);
    --m_blockDepth;
    return ok;
}

bool Database::execute(const QString &text)
{
    const QString sql = text.trimmed();
    if (m_blockDepth == 0)
        setLastSent(sql);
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
    return execute(sql, values, static_cast<QVariantList *>(nullptr));
}

bool Database::execute(const QString &sql, const QVariantList &values, QVariant *returned)
{
    if (!returned)
        return execute(sql, values, static_cast<QVariantList *>(nullptr));
    QVariantList row;
    const bool ok = execute(sql, values, &row);
    *returned = row.value(0);
    return ok;
}

bool Database::execute(const QString &sql, const QVariantList &values, QVariantList *returned)
{
    if (returned)
        returned->clear();
    if (m_blockDepth == 0)
        setLastSent(sql.trimmed());
    if (!m_open || m_lost)
        return failLost();
    return runStatement(sql.trimmed(), values, returned);
}

bool Database::execute(const QString &sql, const QVariantList &values, std::span<const QStringView> texts)
{
    if (m_engine != Engine::SQLite || texts.empty()) {
        QVariantList all = values;
        all.reserve(values.size() + qsizetype(texts.size()));
        for (QStringView t : texts)
            all << t.toString();
        return execute(sql, all);
    }
    const QString text = sql.trimmed();
    if (m_blockDepth == 0)
        setLastSent(text);
    if (!m_open || m_lost)
        return failLost();
    if (!textsWhole(text, values, texts) || !textsFit(text, values, texts))
        return false;
    ++m_engineCalls;
    QSqlError e;
    if (!sqliteBoundExec(text, values, texts, nullptr, &e))
        return failStatement(e, false);
    return true;
}

// Records a failed statement and, inside a PostgreSQL transaction, undoes only that
// statement, so the transaction stays usable as an Oracle one would. Always false.
bool Database::failStatement(const QSqlError &error, bool savepoint)
{
    failFrom(error);
    if (savepoint && !m_lost) {
        control("ROLLBACK TO SAVEPOINT oo_stmt");
        control("RELEASE SAVEPOINT oo_stmt");
    }
    return false;
}

// On PostgreSQL transaction control waits and goes out with the next statement, in the
// same round trip; what reaches the server is in the same order either way.
bool Database::control(const char *sql)
{
    if (m_engine == Engine::PostgreSQL) {
        // After a held statement failed nothing goes out until its block has ended.
        if (!m_heldFailed)
            m_pgDeferred.append(PgPending { QByteArray(sql), {}, {} });
        return true;
    }
    return rawExec(QString::fromLatin1(sql));
}

// Drops the last waiting control statement when it is this one; false when it is not.
bool Database::dropDeferred(const char *sql)
{
    if (m_engine != Engine::PostgreSQL || m_pgDeferred.isEmpty() || m_pgDeferred.last().held()
        || m_pgDeferred.last().sql != sql)
        return false;
    m_pgDeferred.removeLast();
    return true;
}

QVariant boundValue(const QVariant &v)
{
    const bool empty = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    return empty ? QVariant(QMetaType::fromType<QString>()) : v;
}

QString Database::brokenTextMessage(
    const QString &field, QStringView text, qsizetype at, const QString &refused)
{
    // the character's place counted in characters, a pair of surrogates as one
    qsizetype place = 1;
    for (qsizetype i = 0; i < at; ++i)
        if (!(text[i].isHighSurrogate() && i + 1 < at && text[i + 1].isLowSurrogate()))
            ++place;
    QString before;
    if (at > 0) {
        qsizetype from = qMax<qsizetype>(0, at - 8);
        if (from > 0 && text[from].isLowSurrogate())
            --from;
        before = QStringLiteral("，在“%1%2”之后")
                     .arg(from > 0 ? QStringLiteral("…") : QString(), text.mid(from, at - from).toString());
    }
    const QString what = text[at].isNull() ? QStringLiteral("是空字符（NUL）")
                                           : QStringLiteral("是不成对的代理项，不是完整的字符");
    return QStringLiteral("%1的第 %2 个字符（U+%3%4）%5，%6。请删去这个字符后重新输入。")
        .arg(field)
        .arg(place)
        .arg(QString::number(text[at].unicode(), 16).toUpper().rightJustified(4, u'0'))
        .arg(before, what, refused);
}

Database::FieldCaptions::FieldCaptions(Database &db, const QHash<QString, QString> &captions)
    : m_db(db)
    , m_was(db.m_captions)
{
    for (auto it = captions.begin(); it != captions.end(); ++it)
        db.m_captions.insert(it.key().toLower(), it.value());
}

QString Database::fieldOfColumn(const QString &column) const
{
    QString caption = m_captions.value(column);
    if (caption.isEmpty() && column.contains(u'.'))
        caption = m_captions.value(column.section(u'.', -1));
    if (caption.isEmpty())
        return QStringLiteral("字段 %1 ").arg(column);
    return QStringLiteral("字段“%1”（%2）").arg(caption, column);
}

// No lone surrogate and no NUL: most texts, told by a pass or two over them.
static bool storable(QStringView text)
{
    return text.isValidUtf16() && !text.contains(QChar(0));
}

// The first value that is a text holding a lone surrogate or a NUL; -1 when there is none.
static qsizetype brokenValueAt(const QVariantList &values)
{
    for (qsizetype k = 0; k < values.size(); ++k)
        if (values[k].typeId() == QMetaType::QString
            && !storable(*static_cast<const QString *>(values[k].constData())))
            return k;
    return -1;
}

bool Database::textsWhole(const QString &sql, const QVariantList &values, std::span<const QStringView> texts)
{
    qsizetype bad = brokenValueAt(values);
    for (size_t k = 0; k < texts.size() && bad < 0; ++k)
        if (!storable(texts[k]))
            bad = values.size() + qsizetype(k);
    // A text of the statement itself is a literal: only a statement with a quote has one.
    const bool literals = sql.contains(u'\'');
    if (bad < 0
        && (!literals || (storable(sql) && !sql.contains(QLatin1String("unistr"), Qt::CaseInsensitive))))
        return true;

    const QVector<SqlValueToken> tokens = sqlValueTokens(sql);
    auto fieldOf = [this](const QString &column, const QString &place) {
        return column.isEmpty() ? place : fieldOfColumn(column);
    };
    if (bad >= 0) {
        const QStringView text = bad < values.size()
            ? QStringView(*static_cast<const QString *>(values[bad].constData()))
            : texts[size_t(bad - values.size())];
        QString column;
        qsizetype n = 0;
        for (const SqlValueToken &t : tokens)
            if (t.placeholder && n++ == bad)
                column = t.column;
        serverError(oraText(kBrokenTextError,
            brokenTextMessage(
                fieldOf(column, QStringLiteral("第 %1 个参数").arg(bad + 1)), text, unstorableAt(text))));
        return false;
    }
    qsizetype n = 0;
    for (const SqlValueToken &t : tokens) {
        if (t.placeholder)
            continue;
        ++n;
        QString body = literalBody(sql.mid(t.pos, t.len));
        if (t.unistr)
            body = unistrDecode(body);
        const qsizetype at = unstorableAt(body);
        if (at < 0)
            continue;
        serverError(oraText(kBrokenTextError,
            brokenTextMessage(fieldOf(t.column, QStringLiteral("语句中第 %1 个文本").arg(n)), body, at)));
        return false;
    }
    return true;
}

bool Database::runStatement(const QString &sql, const QVariantList &values, QVariantList *returned)
{
    if (!textsWhole(sql, values) || !textsFit(sql, values))
        return false;
    if (m_engine == Engine::PostgreSQL) {
        if (m_holdAt > 0 && m_transDepth >= m_holdAt && !returned && !m_sendNow) {
            if (m_heldFailed) {
                failFrom(m_heldError);
                return false;
            }
            m_pgDeferred.append(PgPending { {}, sql, values });
            return true;
        }
        const bool savepoint = m_transDepth > 0;
        PgSavepoint sp;
        QSqlError e;
        bool timedOut = false;
        ResultSet rs;
        if (!pgRun(sql, values, returned ? &rs : nullptr, &e, &timedOut, savepoint ? &sp : nullptr)) {
            if (timedOut)
                return failTimedOut();
            return sp.failedBefore ? failFrom(e) : failStatement(e, savepoint);
        }
        if (returned && rs.rowCount() > 0)
            for (int c = 0; c < rs.fieldCount(); ++c)
                returned->append(rs.value(c, 0));
        return true;
    }
    ++m_engineCalls;
    if (values.isEmpty()) {
        QSqlQuery q(m_db);
        if (!q.exec(sql)) {
            const QSqlError e = q.lastError();
            q.clear();
            return failStatement(e, false);
        }
        q.clear();
        return true;
    }
    // Statements with bound values come from server code with texts of their own, run
    // again and again: each is compiled once per connection (the engine compiles it
    // anew when the schema changes).
    QSqlError e;
    if (!sqliteBoundExec(sql, values, {}, returned, &e))
        return failStatement(e, false);
    return true;
}

int fieldTypeCode(const QMetaType &t)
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

std::unique_ptr<ResultSet> Database::openResultSet(const QString &text)
{
    return openResultSet(text, {});
}

std::unique_ptr<ResultSet> Database::openResultSet(const QString &text, const QVariantList &values)
{
    auto rs = std::make_unique<ResultSet>();
    return runQuery(text, values, true, rs.get()) ? std::move(rs) : nullptr;
}

std::unique_ptr<ResultSet> Database::openResultSetPlannedFor(const QString &text, const QVariantList &values)
{
    auto rs = std::make_unique<ResultSet>();
    return runQuery(text, values, false, rs.get()) ? std::move(rs) : nullptr;
}

std::unique_ptr<TextResult> Database::openTextResult(
    const QString &text, const QVariantList &values, bool plannedFor)
{
    auto texts = std::make_unique<TextResult>();
    return runQuery(text, values, !plannedFor, texts.get()) ? std::move(texts) : nullptr;
}

bool Database::runQuery(const QString &text, const QVariantList &values, bool keep, Rows into)
{
    if (m_blockDepth == 0)
        setLastSent(text.trimmed());
    if (!m_open || m_lost)
        return failLost();
    // Bound values come with texts of their own: no literal to turn into NULL, and each
    // text is checked once, when it is first compiled.
    const bool bound = !values.isEmpty();
    QString sql = bound ? text.trimmed() : engineSql(text.trimmed());
    if (bound && m_engine == Engine::SQLite)
        sql = withoutLockClause(std::move(sql));
    if (!textsWhole(sql, values))
        return false;
    if (m_engine == Engine::SQLite) {
        ++m_engineCalls;
        QSqlError e;
        if (!(bound ? sqliteBoundQuery(sql, values, into, &e) : sqliteQuery(sql, into, &e)))
            return failFrom(e);
        return true;
    }
    // Refused before it is sent: a statement that is no query.
    if (!(bound && m_pgPrepared.contains(sql)) && !isQueryText(sql))
        return failFrom(notAQueryError());
    const bool savepoint = m_transDepth > 0;
    PgSavepoint sp;
    QSqlError e;
    bool timedOut = false;
    if (!pgRun(sql, values, into, &e, &timedOut, savepoint ? &sp : nullptr, keep)) {
        if (timedOut)
            return failTimedOut();
        return sp.failedBefore ? failFrom(e) : failStatement(e, savepoint);
    }
    return true;
}

bool Database::forEachResultSet(const QString &sql, const QList<QVariantList> &valueSets,
    const std::function<bool(qsizetype, const ResultSet &)> &each)
{
    const QString text = sql.trimmed();
    for (qsizetype i = 0; i < valueSets.size(); ++i) {
        ResultSet rs;
        if (!runQuery(text, valueSets[i], true, &rs))
            return false;
        // Once the statement is compiled on the server, the rest go out one ahead.
        // (A set holding a broken text goes the slow way, to be refused where it stands.)
        if (i == 0 && valueSets.size() > 1 && m_engine == Engine::PostgreSQL && m_transDepth == 0
            && m_pgDeferred.isEmpty() && !m_heldFailed && m_pgPrepared.contains(text)
            && std::none_of(valueSets.begin() + 1, valueSets.end(),
                [](const QVariantList &set) { return brokenValueAt(set) >= 0; }))
            return pgRunEach(text, valueSets, rs, each);
        if (!each(i, rs))
            return true;
    }
    return true;
}

namespace {

    struct SavepointSql
    {
        const char *open, *undo, *release;
    };
    // The savepoint of a block or of a transaction begun inside another; a held block's has a
    // name of its own: after a held statement failed, rolling back to it also removes the
    // savepoints of the blocks inside it.
    constexpr SavepointSql kBlockSavepoint
        = { "SAVEPOINT oo_block", "ROLLBACK TO SAVEPOINT oo_block", "RELEASE SAVEPOINT oo_block" };
    constexpr SavepointSql kHeldSavepoint
        = { "SAVEPOINT oo_held", "ROLLBACK TO SAVEPOINT oo_held", "RELEASE SAVEPOINT oo_held" };

    const SavepointSql &savepointSql(bool held)
    {
        return held ? kHeldSavepoint : kBlockSavepoint;
    }

} // namespace

bool Database::beginTrans()
{
    if (!m_open || m_lost)
        return failLost();
    if (m_transDepth > 0)
        return openSavepoint(false);
    bool ok;
    if (m_engine == Engine::SQLite)
        ok = rawExec(QStringLiteral("BEGIN IMMEDIATE")) || rawExec(QStringLiteral("BEGIN"));
    else
        ok = control("BEGIN");
    if (!ok)
        return m_lost ? false : failFrom(m_rawError);
    m_transDepth = 1;
    return true;
}

bool Database::openSavepoint(bool held)
{
    if (!control(savepointSql(held).open))
        return m_lost ? false : failFrom(m_rawError);
    ++m_transDepth;
    return true;
}

bool Database::closeSavepoint(bool held, bool keep)
{
    const SavepointSql &sp = savepointSql(held);
    --m_transDepth;
    // A savepoint that sent nothing leaves nothing to undo or release.
    if (dropDeferred(sp.open))
        return true;
    if (keep && control(sp.release))
        return true;
    const QSqlError e = m_rawError;
    control(sp.undo);
    control(sp.release);
    return keep ? failFrom(e) : true;
}

bool Database::commitTrans()
{
    // Whatever was open went with the connection.
    if (m_lost) {
        m_transDepth = 0;
        return failLost();
    }
    if (m_transDepth == 0)
        return true;
    if (m_transDepth > 1)
        return closeSavepoint(false, true);
    m_transDepth = 0;
    if (!m_open)
        return failLost();
    // A transaction that never reached the server has nothing to commit.
    if (!m_pgDeferred.isEmpty() && m_pgDeferred.first().sql == "BEGIN" && !hasHeld()) {
        m_pgDeferred.clear();
        return true;
    }
    if (!rawExec(QStringLiteral("COMMIT"))) {
        if (m_lost)
            return false;
        const QSqlError e = m_rawError;
        // SQLite may keep the transaction open after a refused COMMIT; PostgreSQL has ended
        // it, unless a statement sent ahead of it failed and the COMMIT never ran.
        const bool heldFailed = std::exchange(m_heldFailed, false);
        if (m_engine == Engine::SQLite || heldFailed)
            rawExec(QStringLiteral("ROLLBACK"));
        return failFrom(e);
    }
    return true;
}

bool Database::rollbackTrans()
{
    if (m_transDepth == 0)
        return true;
    if (m_transDepth > 1 && !m_lost && m_open)
        return closeSavepoint(false, false);
    m_transDepth = 0;
    const bool reached = m_pgDeferred.isEmpty() || m_pgDeferred.first().sql != "BEGIN";
    m_pgDeferred.clear();
    m_heldFailed = false;
    if (m_lost || !m_open || !reached)
        return true;
    return rawExec(QStringLiteral("ROLLBACK"));
}

bool Database::hasHeld() const
{
    for (const PgPending &p : m_pgDeferred)
        if (p.held())
            return true;
    return false;
}

bool Database::atomically(const std::function<bool()> &fn)
{
    return runAtomically(fn, false);
}

bool Database::atomicallyHeld(const std::function<bool()> &fn)
{
    return runAtomically(fn, m_engine == Engine::PostgreSQL && m_holdAt == 0);
}

bool Database::runAtomically(const std::function<bool()> &fn, bool hold)
{
    if (!m_open || m_lost)
        return failLost();
    if (hold && m_transDepth > 0)
        return runHeld(fn);
    // A transaction of its own, or inside one a savepoint.
    const bool outermost = m_transDepth == 0;
    if (!beginTrans())
        return false;
    const int level = m_transDepth;
    if (hold)
        m_holdAt = level;
    bool ok = fn();
    m_holdAt = 0;
    if (outermost && m_heldFailed)
        ok = false;
    // Transactions begun inside and left open (a step that failed before its end) end with
    // the block, as it ends.
    while (m_transDepth > level)
        closeSavepoint(false, ok);
    if (!ok) {
        rollbackTrans();
        return false;
    }
    // What is still held goes out with the COMMIT.
    return commitTrans();
}

bool Database::runHeld(const std::function<bool()> &fn)
{
    if (!openSavepoint(true))
        return false;
    const int level = m_transDepth;
    m_holdAt = level;
    bool ok = fn();
    m_holdAt = 0;
    // Transactions begun inside and left open end with the block: the release of its
    // savepoint or the undo to it takes theirs along.
    m_transDepth = qMin(m_transDepth, level);
    // What is still held goes out now, with the release, so that the block knows its
    // outcome; what a failed block held is dropped unsent.
    if (ok && !m_heldFailed && hasHeld() && !m_lost) {
        if (rawExec(QString::fromLatin1(kHeldSavepoint.release))) {
            --m_transDepth;
            return true;
        }
        if (!m_lost)
            failFrom(m_rawError);
        ok = false;
    }
    if (m_heldFailed) {
        ok = false;
        m_heldFailed = false;
    }
    while (!m_pgDeferred.isEmpty() && m_pgDeferred.last().held())
        m_pgDeferred.removeLast();
    if (m_lost)
        return false;
    closeSavepoint(true, ok);
    return ok;
}

bool Database::openCounter(bool report)
{
    if (m_counter)
        m_engineCalls += m_counter->m_engineCalls;
    auto counter = std::make_unique<Database>();
    counter->m_isCounterSession = true;
    counter->m_lockTimeout = m_lockTimeout;
    ConnectSettings s = m_settings;
    s.statementTimeout = m_statementTimeout;
    if (!counter->open(s)) {
        m_counter.reset();
        if (report)
            serverError(oraText(3114,
                QStringLiteral("not connected to ORACLE (a second connection could not be opened: %1)")
                    .arg(counter->lastError())));
        return false;
    }
    // Only what is drawn on it counts, not its opening.
    counter->m_engineCalls = 0;
    m_counter = std::move(counter);
    return true;
}

Database *Database::counterSession()
{
    if (m_engine != Engine::PostgreSQL || m_transDepth == 0 || m_isCounterSession)
        return this;
    if ((!m_counter || !m_counter->isOpen() || m_counter->isLost()) && !openCounter(true))
        return nullptr;
    // The same procedures and key names (both are set after the connection opened).
    m_counter->m_constraints = m_constraints;
    m_counter->m_blockRunner = m_blockRunner;
    m_counter->m_procedureRunner = m_procedureRunner;
    return m_counter.get();
}

bool Database::executeCounter(const QString &sql, const QVariantList &values, QVariantList *returnedRow)
{
    Database *db = counterSession();
    if (!db)
        return false;
    if (db->execute(sql, values, returnedRow))
        return true;
    if (db != this)
        serverError(db->lastError());
    return false;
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
    // A statement given more or fewer values than it takes is refused with a protocol
    // state, on a connection that goes on.
    if (state == QLatin1String("08P01") && PQstatus(static_cast<PGconn *>(pgHandle())) == CONNECTION_OK)
        return oraText(1008, QStringLiteral("not all variables bound (%1)").arg(msg));
    const bool connectionState
        = state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"));
    auto *conn = static_cast<PGconn *>(pgHandle());
    if (connectionState || error.type() == QSqlError::ConnectionError || !conn
        || PQstatus(conn) == CONNECTION_BAD) {
        m_lost = true;
        m_transDepth = 0;
        return oraText(3113, QStringLiteral("end-of-file on communication channel"));
    }
    return oraText(600, QStringLiteral("internal error code, arguments: [%1]").arg(msg));
}

QString textListCondition(Engine engine)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("=ANY(CAST(? AS varchar[]))")
                                        : QStringLiteral(" IN (SELECT value FROM json_each(?))");
}

QString textListValue(const QStringList &texts, Engine engine)
{
    if (engine != Engine::PostgreSQL)
        return QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
    QString out(u'{');
    for (const QString &t : texts) {
        if (out.size() > 1)
            out += u',';
        out += u'"';
        for (const QChar c : t) {
            if (c == u'"' || c == u'\\')
                out += u'\\';
            out += c;
        }
        out += u'"';
    }
    return out + u'}';
}

} // namespace platform
