// Queries on SQLite through its own interface: refused unless they change nothing,
// and each column typed as the server engines would type it.

#include "platform/Database.h"
#include "platform/DatabaseParts.h"
#include "platform/SqlText.h"
#include "platform/TextResult.h"

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStringEncoder>
#include <QTime>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// -------------------------------------------------------------------- SQLite

namespace {

    QSqlError sqliteError(sqlite3 *h)
    {
        const QString msg = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(h)));
        return QSqlError(QStringLiteral("Unable to run the query"), msg, QSqlError::StatementError,
            QString::number(sqlite3_extended_errcode(h)));
    }

    // The value kind of a declared column type, by SQLite's own affinity rules.
    QMetaType declaredType(const QString &decl)
    {
        const QString t = decl.toLower();
        if (t.contains(QLatin1String("int")))
            return QMetaType::fromType<int>();
        if (t.contains(QLatin1String("char")) || t.contains(QLatin1String("clob"))
            || t.contains(QLatin1String("text")))
            return QMetaType::fromType<QString>();
        if (t.contains(QLatin1String("blob")))
            return QMetaType::fromType<QByteArray>();
        if (t.contains(QLatin1String("real")) || t.contains(QLatin1String("floa"))
            || t.contains(QLatin1String("doub")) || t.contains(QLatin1String("num"))
            || t.contains(QLatin1String("dec")))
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

    // A cell of a row just stepped to, of the type the engine gives it, read from the column's
    // own value: one look-up of the cell instead of one for its type, its text and its length.
    // A connection is used by one thread only (configureSqliteLibrary), so the value needs no
    // lock of its own.
    QVariant cellValue(sqlite3_value *cell, int type)
    {
        switch (type) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_value_int64(cell)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_value_double(cell));
        case SQLITE_BLOB: {
            const void *bytes = sqlite3_value_blob(cell);
            return QVariant(QByteArray(static_cast<const char *>(bytes), sqlite3_value_bytes(cell)));
        }
        case SQLITE_NULL:
            return QVariant();
        default: {
            // Read in the database's own encoding (UTF-8): the engine's own conversion to
            // UTF-16 costs several times Qt's.
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(cell));
            return textVariant(QString::fromUtf8(text, sqlite3_value_bytes(cell)));
        }
        }
    }

    // The value of column c of the row, of the engine's type `type` of it.
    QVariant sqliteValue(sqlite3_stmt *stmt, int c, int type)
    {
        return cellValue(sqlite3_column_value(stmt, c), type);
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
            && tokens.last().kind == SqlToken::Sign && e[tokens.last().pos] == u')'
            && tokens.last().depth == 0) {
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
        if (tokens.first().kind == SqlToken::Word
            && e.mid(tokens.first().pos, 4).compare(QLatin1String("case"), Qt::CaseInsensitive) == 0
            && tokens.first().len == 4) {
            qsizetype branch = -1;
            for (qsizetype k = 1; k < tokens.size(); ++k) {
                const SqlToken &t = tokens[k];
                if (t.depth != 0 || t.kind != SqlToken::Word)
                    continue;
                const QString w = e.mid(t.pos, t.len).toLower();
                const bool ends
                    = w == QLatin1String("when") || w == QLatin1String("else") || w == QLatin1String("end");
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
            && tokens.last().kind == SqlToken::Sign && e[tokens.last().pos] == u')'
            && tokens.last().depth == 0) {
            bool whole = true;
            for (qsizetype k = 2; k + 1 < tokens.size(); ++k)
                if (tokens[k].depth == 0)
                    whole = false;
            if (whole) {
                const QString name = e.mid(tokens[0].pos, tokens[0].len).toLower();
                static const QStringList numeric = { "count", "sum", "total", "avg", "length", "abs", "round",
                    "instr", "unicode", "random", "julianday", "sign", "trunc", "floor", "ceil", "ceiling",
                    "mod", "power", "sqrt", "octet_length" };
                static const QStringList passing = { "max", "min", "coalesce", "ifnull", "nvl", "nullif" };
                if (numeric.contains(name))
                    return QStringLiteral("number");
                if (!passing.contains(name))
                    return QStringLiteral("text");
                const QString inner = e.mid(tokens[1].pos + 1, tokens.last().pos - tokens[1].pos - 1);
                QString dummy;
                const QStringList args = selectListItems(QStringLiteral("select ") + inner, &dummy);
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

    // The query compiled; nullptr with *error set when it cannot be, or is no query.
    StmtPtr compileQuery(sqlite3 *h, const QString &sql, QSqlError *error)
    {
        if (!h) {
            *error = QSqlError(
                QStringLiteral("not connected"), QStringLiteral("not connected"), QSqlError::ConnectionError);
            return nullptr;
        }
        bool trailing = false;
        StmtPtr stmt = prepareOne(h, sql, &trailing);
        if (!stmt) {
            *error = sqliteError(h);
            return nullptr;
        }
        // A query changes nothing: anything else is refused before it runs.
        if (trailing || !sqlite3_stmt_readonly(stmt.get()) || sqlite3_column_count(stmt.get()) == 0) {
            *error = notAQueryError();
            return nullptr;
        }
        return stmt;
    }

    // The size of a declared type such as "VARCHAR(40)"; 0 when it has none.
    int declaredSize(const char *decl)
    {
        const char *p = std::strchr(decl, '(');
        if (!p)
            return 0;
        ++p;
        while (*p == ' ' || *p == '\t')
            ++p;
        int size = 0;
        for (; *p >= '0' && *p <= '9' && size < 100000000; ++p)
            size = size * 10 + (*p - '0');
        return size;
    }

    void describeFields(sqlite3_stmt *stmt, QVector<FieldInfo> &fields, QVector<bool> &declared)
    {
        const int n = sqlite3_column_count(stmt);
        fields.resize(n);
        declared.fill(false, n);
        for (int c = 0; c < n; ++c) {
            FieldInfo &f = fields[c];
            f.name = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_column_name16(stmt, c)));
            const char *decl = sqlite3_column_decltype(stmt, c);
            if (decl) {
                declared[c] = true;
                f.type = fieldTypeCode(declaredType(QString::fromUtf8(decl)));
                f.size = declaredSize(decl);
            }
        }
    }

    // Binds a text to ?k as UTF-8 written into held at *at; an empty one as NULL.
    int bindText(sqlite3_stmt *stmt, int k, QStringView t, char *&at, QStringEncoder &utf8)
    {
        if (t.isEmpty())
            return sqlite3_bind_null(stmt, k);
        char *const start = at;
        at = utf8.appendToBuffer(at, t);
        return sqlite3_bind_text64(stmt, k, start, sqlite3_uint64(at - start), SQLITE_STATIC, SQLITE_UTF8);
    }

    // Binds the values, then the texts, to ?1..?n; false when the statement has other
    // placeholders. Texts go as UTF-8, the database's own encoding, all of them in `held`,
    // which keeps them until the bindings are cleared.
    bool bindValues(
        sqlite3_stmt *stmt, const QVariantList &values, std::span<const QStringView> texts, QByteArray &held)
    {
        if (sqlite3_bind_parameter_count(stmt) != values.size() + qsizetype(texts.size()))
            return false;
        // Room for every text at once, so that binding one never moves another.
        qsizetype room = 0;
        for (const QVariant &v : values)
            if (v.typeId() == QMetaType::QString)
                room += static_cast<const QString *>(v.constData())->size() * 3;
        for (QStringView t : texts)
            room += t.size() * 3;
        held.resize(room);
        char *at = held.data();
        QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        const int first = int(values.size());
        for (size_t i = 0; i < texts.size(); ++i)
            if (bindText(stmt, first + int(i) + 1, texts[i], at, utf8) != SQLITE_OK)
                return false;
        for (int k = 0; k < values.size(); ++k) {
            const QVariant &raw = values[k];
            int rc;
            if (raw.typeId() == QMetaType::QString) {
                if (bindText(stmt, k + 1, *static_cast<const QString *>(raw.constData()), at, utf8)
                    != SQLITE_OK)
                    return false;
                continue;
            }
            const QVariant v = boundValue(raw);
            if (v.isNull()) {
                rc = sqlite3_bind_null(stmt, k + 1);
            } else {
                switch (v.typeId()) {
                case QMetaType::Bool:
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::Long:
                case QMetaType::LongLong:
                case QMetaType::Short:
                case QMetaType::UShort:
                    rc = sqlite3_bind_int64(stmt, k + 1, v.toLongLong());
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    rc = sqlite3_bind_double(stmt, k + 1, v.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    rc = sqlite3_bind_blob64(
                        stmt, k + 1, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    // Other kinds bound by their text; rare, so copied by the engine.
                    const QByteArray t = v.toString().toUtf8();
                    rc = sqlite3_bind_text64(
                        stmt, k + 1, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
                    break;
                }
                }
            }
            if (rc != SQLITE_OK)
                return false;
        }
        return true;
    }

    // The values could not be bound: the bindings made are cleared.
    QSqlError bindError(sqlite3_stmt *stmt, qsizetype given)
    {
        sqlite3_clear_bindings(stmt);
        return QSqlError(QStringLiteral("Unable to bind the values"),
            QStringLiteral("the statement takes %1 values, %2 were given")
                .arg(sqlite3_bind_parameter_count(stmt))
                .arg(given),
            QSqlError::StatementError, QStringLiteral("25"));
    }

    std::shared_ptr<void> sharedStatement(StmtPtr stmt)
    {
        return std::shared_ptr<void>(
            stmt.release(), [](void *s) { sqlite3_finalize(static_cast<sqlite3_stmt *>(s)); });
    }

    // Copies the log's pages into the database file on a connection and thread of its
    // own, so that a commit seldom waits for the disk syncs of a checkpoint. The
    // committing connection checkpoints itself only when the log has grown long: the
    // thread fell behind, or commits came too close together for it ever to finish,
    // and the log starts again only after a checkpoint that copied all of it.
    // Checkpoints sync as before; nothing about what a commit guarantees changes.
    class Checkpoints
    {
    public:
        // Log bytes after which the thread starts, and after which the commit itself
        // checkpoints.
        static constexpr qint64 kThreadAtBytes = 16 << 20;
        static constexpr qint64 kCommitAtBytes = 40 << 20;

        Checkpoints(sqlite3 *main, QByteArray path)
            : m_main(main)
            , m_path(std::move(path))
        {
            const qint64 page = std::max(pageSize(main), 512);
            m_threadAt = int(kThreadAtBytes / page);
            m_commitAt = int(kCommitAtBytes / page);
            sqlite3_wal_hook(m_main, &Checkpoints::committed, this);
        }
        ~Checkpoints()
        {
            sqlite3_wal_hook(m_main, nullptr, nullptr);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_stop = true;
            }
            m_wake.notify_one();
            if (m_thread.joinable())
                m_thread.join();
        }
        Checkpoints(const Checkpoints &) = delete;
        Checkpoints &operator=(const Checkpoints &) = delete;

        int runs() const { return m_runs.load(); }

        // Waits until the thread has no checkpoint running or asked for.
        void settle()
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_idle.wait(lock, [this] { return !m_running && !m_pending; });
        }

    private:
        static int committed(void *self, sqlite3 *h, const char *db, int pages)
        {
            auto *c = static_cast<Checkpoints *>(self);
            if (pages >= c->m_commitAt) {
                // The log stays as short as without the thread: a checkpoint of the thread
                // that holds the lock is waited for, and the rest copied here.
                if (sqlite3_wal_checkpoint_v2(h, db, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr)
                        == SQLITE_BUSY
                    && c->waitIdle())
                    sqlite3_wal_checkpoint_v2(h, db, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            } else if (c->loggedSinceWake(pages) >= c->m_threadAt) {
                c->m_wokenAt = pages;
                c->wake();
            }
            return SQLITE_OK;
        }

        // The log pages written since the thread was last woken. A log shorter than at
        // that wake has started again. While commits keep coming the log only grows (it
        // starts again only after a checkpoint that copied all of it), so the thread is
        // woken once per stretch of log, not at every commit: each checkpoint syncs the
        // database file, and the commits' log syncs would wait behind them.
        int loggedSinceWake(int pages)
        {
            if (pages < m_wokenAt)
                m_wokenAt = 0;
            return pages - m_wokenAt;
        }

        static int pageSize(sqlite3 *h)
        {
            sqlite3_stmt *st = nullptr;
            int size = 0;
            if (sqlite3_prepare_v2(h, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK
                && sqlite3_step(st) == SQLITE_ROW)
                size = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            return size;
        }

        // Waits until the thread is not checkpointing; false when it was not.
        bool waitIdle()
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_running)
                return false;
            m_idle.wait(lock, [this] { return !m_running; });
            return true;
        }

        void wake()
        {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_pending = true;
                if (!m_thread.joinable())
                    m_thread = std::thread([this] { run(); });
            }
            m_wake.notify_one();
        }

        void run()
        {
            sqlite3 *own = nullptr;
            // A first read opens the log on this connection.
            if (sqlite3_open_v2(m_path.constData(), &own, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
                || sqlite3_exec(own, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
                sqlite3_close(own);
                own = nullptr;
            }
            std::unique_lock<std::mutex> lock(m_mutex);
            while (true) {
                m_wake.wait(lock, [this] { return m_stop || m_pending; });
                if (m_stop)
                    break;
                m_pending = false;
                m_running = true;
                lock.unlock();
                // Passive: it never waits for a lock nor keeps the writer waiting; a busy
                // log is copied at the next wake.
                if (own) {
                    sqlite3_wal_checkpoint_v2(own, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                    ++m_runs;
                }
                lock.lock();
                m_running = false;
                m_idle.notify_all();
            }
            lock.unlock();
            sqlite3_close(own);
        }

        sqlite3 *m_main;
        const QByteArray m_path;
        int m_threadAt = 0;
        int m_commitAt = 0;
        int m_wokenAt = 0; // the log's pages at the last wake (the committing thread's own)
        std::atomic<int> m_runs { 0 };
        std::mutex m_mutex;
        std::condition_variable m_wake;
        std::condition_variable m_idle;
        std::thread m_thread;
        bool m_pending = false;
        bool m_running = false;
        bool m_stop = false;
    };

    // Steps a compiled query through its rows, `row` reading each, and resets it; `describe`
    // runs after the first step: a kept statement that the engine compiled again for a changed
    // schema gives the columns it has now. The number of rows, or -1 with *error set.
    template <class Describe, class Row>
    int stepRows(sqlite3 *h, sqlite3_stmt *stmt, Describe &&describe, Row &&row, QSqlError *error)
    {
        int rc = sqlite3_step(stmt);
        describe();
        int rows = 0;
        for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt), ++rows)
            row();
        if (rc != SQLITE_DONE) {
            *error = sqliteError(h);
            sqlite3_reset(stmt);
            return -1;
        }
        // A kept statement ends its read here, not when it is next used.
        sqlite3_reset(stmt);
        return rows;
    }

    // The field type of a column of no declared type: that of the engine's type of its first
    // value that is not NULL; when every value is NULL, what the expression of the select list
    // would have given (a number or a text).
    class UndeclaredTypes
    {
    public:
        UndeclaredTypes(sqlite3 *h, const QString &sql)
            : m_h(h)
            , m_sql(sql)
        {
        }
        int type(int column, int firstType)
        {
            if (firstType != SQLITE_NULL)
                return fieldTypeCode(storageType(firstType));
            if (!m_listRead) {
                m_items = selectListItems(m_sql, &m_from);
                m_listRead = true;
            }
            const QString kind
                = column < m_items.size() ? expressionKind(m_h, m_items[column], m_from, 0) : QString();
            return kind == QLatin1String("number") ? ftDouble : ftText;
        }

    private:
        sqlite3 *m_h;
        const QString &m_sql;
        bool m_listRead = false;
        QStringList m_items;
        QString m_from;
    };

    // How the cells of a column go into a TextResult: as texts, as numbers, as nothing (a
    // column of another type), or not known yet (a column of no declared type, all NULL so far).
    enum class CellKind { Texts, Numbers, Nothing, Undecided };

    CellKind cellKind(int fieldType)
    {
        if (textResultHoldsNumbers(fieldType))
            return CellKind::Numbers;
        return fieldType == ftText ? CellKind::Texts : CellKind::Nothing;
    }

    // A cell of the engine's type `type` into a column of that kind, as the result table has it:
    // a text in a number column read for its number, a number in a text column written out.
    void appendCell(TextResultColumn &column, CellKind kind, sqlite3_value *cell, int type)
    {
        if (type == SQLITE_NULL || kind == CellKind::Nothing) {
            column.appendNull();
            return;
        }
        switch (type) {
        case SQLITE_TEXT: {
            // the text before its length, as the engine asks
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(cell));
            column.appendTrimmedUtf8(text, sqlite3_value_bytes(cell));
            break;
        }
        case SQLITE_BLOB: {
            // a blob read as the text of its bytes, as the result table reads it
            const auto *bytes = static_cast<const char *>(sqlite3_value_blob(cell));
            column.appendTrimmedUtf8(bytes, sqlite3_value_bytes(cell));
            break;
        }
        default:
            if (kind == CellKind::Numbers)
                column.appendNumber(sqlite3_value_double(cell));
            else
                column.appendText(cellValue(cell, type).toString());
            break;
        }
    }

} // namespace

void configureSqliteLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // No memory statistics, and a lock per connection only, not per call: each
        // connection is used by one thread (the checkpoint thread opens its own).
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    });
}

std::shared_ptr<void> startSqliteCheckpoints(void *connection, const QByteArray &path)
{
    if (!connection || path.isEmpty() || path == ":memory:" || path.startsWith("file:"))
        return nullptr;
    // The thread opens the file later: by a path that a change of folder leaves alone.
    return std::make_shared<Checkpoints>(static_cast<sqlite3 *>(connection),
        QFile::encodeName(QFileInfo(QFile::decodeName(path)).absoluteFilePath()));
}

int Database::sideCheckpoints() const
{
    return m_checkpoints ? static_cast<const Checkpoints *>(m_checkpoints.get())->runs() : 0;
}

void Database::waitForSideCheckpoints()
{
    if (m_checkpoints)
        static_cast<Checkpoints *>(m_checkpoints.get())->settle();
}

bool Database::sqliteBoundQuery(const QString &sql, const QVariantList &values, Rows into, QSqlError *error)
{
    auto it = m_preparedQueries.find(sql);
    if (it == m_preparedQueries.end()) {
        StmtPtr stmt = compileQuery(static_cast<sqlite3 *>(sqliteHandle()), sql, error);
        if (!stmt)
            return false;
        if (m_preparedQueries.size() >= kPreparedLimit)
            m_preparedQueries.clear();
        it = m_preparedQueries.emplace(sql, sharedStatement(std::move(stmt))).first;
    }
    auto *stmt = static_cast<sqlite3_stmt *>(it->second.get());
    QByteArray held;
    if (!bindValues(stmt, values, {}, held)) {
        *error = bindError(stmt, values.size());
        return false;
    }
    const bool ok = sqliteRead(stmt, sql, into, error);
    sqlite3_clear_bindings(stmt);
    return ok;
}

bool Database::sqliteBoundExec(const QString &sql, const QVariantList &values,
    std::span<const QStringView> texts, QVariantList *returned, QSqlError *error)
{
    auto *h = static_cast<sqlite3 *>(sqliteHandle());
    if (!h) {
        *error = QSqlError(
            QStringLiteral("not connected"), QStringLiteral("not connected"), QSqlError::ConnectionError);
        return false;
    }
    std::shared_ptr<void> kept;
    for (const RecentStatement &r : m_recent)
        if (r.stmt && r.sql.constData() == sql.constData() && r.sql.size() == sql.size()) {
            kept = r.stmt;
            break;
        }
    if (!kept) {
        auto it = m_prepared.find(sql);
        if (it == m_prepared.end()) {
            bool trailing = false;
            StmtPtr stmt = prepareOne(h, sql, &trailing);
            if (!stmt) {
                *error = sqliteError(h);
                return false;
            }
            if (trailing) {
                *error = QSqlError(QStringLiteral("Unable to run the statement"),
                    QStringLiteral("multiple statements are not allowed"), QSqlError::StatementError,
                    QString::number(SQLITE_ERROR));
                return false;
            }
            if (m_prepared.size() >= kPreparedLimit) {
                m_recent.fill({});
                m_prepared.clear();
            }
            it = m_prepared.emplace(sql, sharedStatement(std::move(stmt))).first;
        }
        kept = it->second;
        // Kept with the very text handed in: the same characters, as long as it is kept.
        m_recent[m_recentNext++ % m_recent.size()] = RecentStatement { sql, kept };
    }
    auto *stmt = static_cast<sqlite3_stmt *>(kept.get());
    QByteArray held;
    if (!bindValues(stmt, values, texts, held)) {
        *error = bindError(stmt, values.size() + qsizetype(texts.size()));
        return false;
    }
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && returned)
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            returned->append(sqliteValue(stmt, c, sqlite3_column_type(stmt, c)));
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        *error = sqliteError(h);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return false;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return true;
}

bool Database::sqliteControl(const QString &sql)
{
    auto *h = static_cast<sqlite3 *>(sqliteHandle());
    if (!h) {
        m_rawError = QSqlError(
            QStringLiteral("not connected"), QStringLiteral("not connected"), QSqlError::ConnectionError);
        return false;
    }
    auto it = m_controlStatements.find(sql);
    if (it == m_controlStatements.end()) {
        StmtPtr stmt = prepareOne(h, sql, nullptr);
        if (!stmt) {
            m_rawError = sqliteError(h);
            return false;
        }
        it = m_controlStatements.emplace(sql, sharedStatement(std::move(stmt))).first;
    }
    ++m_engineCalls;
    const std::shared_ptr<void> held = it->second;
    auto *stmt = static_cast<sqlite3_stmt *>(held.get());
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) { }
    if (rc != SQLITE_DONE) {
        m_rawError = sqliteError(h);
        sqlite3_reset(stmt);
        return false;
    }
    sqlite3_reset(stmt);
    return true;
}

bool Database::sqliteQuery(const QString &sql, Rows into, QSqlError *error)
{
    StmtPtr stmt = compileQuery(static_cast<sqlite3 *>(sqliteHandle()), sql, error);
    if (!stmt)
        return false;
    return sqliteRead(stmt.get(), sql, into, error);
}

bool Database::sqliteRead(void *stmt, const QString &sql, Rows into, QSqlError *error)
{
    return into.texts ? sqliteTexts(stmt, sql, *into.texts, error) : sqliteRows(stmt, sql, *into.set, error);
}

bool Database::sqliteRows(void *handle, const QString &sql, ResultSet &rs, QSqlError *error)
{
    auto *h = static_cast<sqlite3 *>(sqliteHandle());
    auto *stmt = static_cast<sqlite3_stmt *>(handle);
    QVector<bool> declared;
    int n = 0;
    QVector<int> firstType;
    std::vector<RecentTexts> recent;
    QVector<QVariant> *columns = nullptr;
    const auto describe = [&] {
        describeFields(stmt, rs.m_fields, declared);
        n = int(rs.m_fields.size());
        rs.m_columns.resize(n);
        firstType.fill(SQLITE_NULL, n);
        recent.resize(size_t(n));
        columns = rs.m_columns.data();
    };
    const auto row = [&] {
        for (int c = 0; c < n; ++c) {
            sqlite3_value *cell = sqlite3_column_value(stmt, c);
            const int type = sqlite3_value_type(cell);
            if (type == SQLITE_TEXT) {
                // the text before its length, as the engine asks
                const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(cell));
                columns[c].append(textVariant(recent[size_t(c)].take(text, sqlite3_value_bytes(cell))));
            } else {
                columns[c].append(cellValue(cell, type));
            }
            if (firstType[c] == SQLITE_NULL)
                firstType[c] = type;
        }
    };
    const int rows = stepRows(h, stmt, describe, row, error);
    if (rows < 0)
        return false;
    rs.m_rows = rows;
    UndeclaredTypes types(h, sql);
    for (int c = 0; c < n; ++c)
        if (!declared[c])
            rs.m_fields[c].type = types.type(c, firstType[c]);
    return true;
}

bool Database::sqliteTexts(void *handle, const QString &sql, TextResult &out, QSqlError *error)
{
    auto *h = static_cast<sqlite3 *>(sqliteHandle());
    auto *stmt = static_cast<sqlite3_stmt *>(handle);
    QVector<bool> declared;
    int n = 0;
    std::vector<CellKind> kinds;
    std::vector<int> firstType;
    // of a column still undecided: its NULLs so far
    std::vector<int> nullsBefore;
    const auto describe = [&] {
        describeFields(stmt, out.fields, declared);
        n = int(out.fields.size());
        kinds.assign(size_t(n), CellKind::Undecided);
        firstType.assign(size_t(n), SQLITE_NULL);
        nullsBefore.assign(size_t(n), 0);
        out.columns.clear();
        out.columns.reserve(size_t(n));
        for (int c = 0; c < n; ++c) {
            if (declared[c])
                kinds[size_t(c)] = cellKind(out.fields[c].type);
            out.columns.emplace_back(kinds[size_t(c)] == CellKind::Numbers);
        }
    };
    const auto row = [&] {
        for (int c = 0; c < n; ++c) {
            sqlite3_value *cell = sqlite3_column_value(stmt, c);
            const int type = sqlite3_value_type(cell);
            TextResultColumn &column = out.columns[size_t(c)];
            CellKind &kind = kinds[size_t(c)];
            if (kind == CellKind::Undecided) {
                if (type == SQLITE_NULL) {
                    ++nullsBefore[size_t(c)];
                    continue;
                }
                // the first value tells the column's type, as sqliteRows has it
                firstType[size_t(c)] = type;
                kind = cellKind(fieldTypeCode(storageType(type)));
                column = TextResultColumn(kind == CellKind::Numbers);
                for (int k = 0; k < nullsBefore[size_t(c)]; ++k)
                    column.appendNull();
            }
            appendCell(column, kind, cell, type);
        }
    };
    const int rows = stepRows(h, stmt, describe, row, error);
    if (rows < 0)
        return false;
    out.rows = rows;
    UndeclaredTypes types(h, sql);
    for (int c = 0; c < n; ++c) {
        if (declared[c])
            continue;
        out.fields[c].type = types.type(c, firstType[size_t(c)]);
        if (kinds[size_t(c)] == CellKind::Undecided) {
            TextResultColumn column(textResultHoldsNumbers(out.fields[c].type));
            column.reserve(rows);
            for (int r = 0; r < rows; ++r)
                column.appendNull();
            out.columns[size_t(c)] = std::move(column);
        }
    }
    return true;
}

} // namespace platform
