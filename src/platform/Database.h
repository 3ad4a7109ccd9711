#pragma once
// The database object of the session over Qt SQL, on SQLite or PostgreSQL:
// statements, anonymous "Begin name(args); end;" blocks (handed to the server's
// procedure runner), result sets, named parameters, transactions, and every
// failure as an Oracle-style "ORA-nnnnn: ..." text with the constraint's name.

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

enum class Engine { SQLite, PostgreSQL };

// A list of texts given to a statement as one bound value, so that the statement stays one
// compiled statement whatever the number of texts: what follows a column to say that it is
// one of them (its "?" takes the value), and that value, every element quoted so that none
// is read as anything but itself. An array on PostgreSQL, whose index scan it feeds; a JSON
// array that SQLite reads as a table.
QString textListCondition(Engine engine);
QString textListValue(const QStringList &texts, Engine engine);

// Owner shown before every constraint name in error texts, on both engines.
inline constexpr const char *kConstraintOwner = "SERIALS";

struct ConnectSettings
{
    QString driver; // "QSQLITE" or "QPSQL"
    QString database; // SQLite file path, or PostgreSQL database name
    QString host; // PostgreSQL host
    int port = 0; // PostgreSQL port, 0 for the default
    QString user;
    QString password;
    // PostgreSQL: longest wait for one statement, in milliseconds (0: no limit).
    int statementTimeout = 300000;
};

// Field type codes, as the result set reports them.
enum FieldTypeCode {
    ftBoolean = 1,
    ftInteger = 3,
    ftLong = 4,
    ftDouble = 7,
    ftDate = 8,
    ftText = 10,
    ftBinary = 11,
};

struct FieldInfo
{
    QString name;
    int type = ftText;
    int size = 0; // declared size of a text column, 0 when unknown
};

struct TextResult;

// A whole result fetched into memory; values as the driver gives them (NULL is
// an invalid-typed null QVariant or a null of the column's type).
class ResultSet
{
public:
    int rowCount() const { return m_rows; }
    int fieldCount() const { return int(m_fields.size()); }
    const FieldInfo &field(int c) const { return m_fields[c]; }
    int fieldIndex(const QString &name) const; // case-insensitive, -1 when absent
    const QVariant &value(int c, int r) const { return m_columns[c][r]; }

    // Cursor in the style of the old object library.
    void moveFirst() { m_pos = 0; }
    void moveNext() { ++m_pos; }
    bool eof() const { return m_pos >= m_rows; }
    QVariant fieldValue(int c) const { return eof() ? QVariant() : m_columns[c][m_pos]; }
    QVariant fieldValue(const QString &name) const;
    // The values of column c, moved out: the result set keeps the column's description and
    // holds no values of it any more.
    QVector<QVariant> takeColumn(int c) { return std::exchange(m_columns[c], {}); }

private:
    friend class Database;
    QVector<FieldInfo> m_fields;
    QVector<QVector<QVariant>> m_columns;
    int m_rows = 0;
    int m_pos = 0;
};

// Names of the keys and foreign keys of the schema, so that errors of an engine
// that does not name them (SQLite) still carry the name, and so that foreign-key
// errors tell "child record found" from "parent key not found".
class ConstraintRegistry
{
public:
    void addKey(const QString &table, const QStringList &columns, const QString &name);
    void addForeignKey(const QString &name, const QString &childTable, const QString &parentTable);
    // Name of the primary or unique key of exactly these columns; empty when unknown.
    QString keyName(const QString &table, const QStringList &columns) const;
    bool foreignKey(const QString &name, QString *childTable, QString *parentTable) const;
    bool knows(const QString &name) const;
    // The width of a text column in characters; 0 takes it back (a text of any length).
    void addTextWidth(const QString &table, const QString &column, int width);
    // The width of the column, "table.column" in lower case; 0 when it has none or is unknown.
    int textWidth(const QString &tableColumn) const { return m_widths.value(tableColumn); }

private:
    static QString keyOf(const QString &table, QStringList columns);
    QHash<QString, int> m_widths; // "table.column" -> characters
    QHash<QString, QString> m_keys; // "table:col1,col2" -> NAME
    QHash<QString, std::pair<QString, QString>> m_fkeys; // NAME -> (child, parent)
};

enum class ParamDir { Input = 1, Output = 2, InOut = 3 };

class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    [[nodiscard]] bool open(const ConnectSettings &settings);
    void close();
    bool isOpen() const { return m_open; }
    // The connection was given up (lost or not answering); the reconnect replaces it.
    bool isLost() const { return m_lost; }
    Engine engine() const { return m_engine; }
    // The engine's major version (SQLite 3, PostgreSQL 15, ...).
    int serverVersion() const { return m_version; }

    // A statement (not a query), or an anonymous block "Begin name(args); end;".
    [[nodiscard]] bool execute(const QString &sql);
    // A statement with "?" placeholders and their values, in order (server code
    // writes caller texts this way); a null or empty text is bound as NULL.
    [[nodiscard]] bool execute(const QString &sql, const QVariantList &values);
    // The same, whose RETURNING clause gives a value: *returned is the first column
    // of its first row (invalid when it gave no row).
    [[nodiscard]] bool execute(const QString &sql, const QVariantList &values, QVariant *returned);
    // The same; *returnedRow is the first row it gave, every column (empty when none).
    [[nodiscard]] bool execute(const QString &sql, const QVariantList &values, QVariantList *returnedRow);
    // The values, then the texts, bound in order (a statement of many rows: no QVariant
    // for each text); an empty text is bound as NULL.
    [[nodiscard]] bool execute(
        const QString &sql, const QVariantList &values, std::span<const QStringView> texts);
    // A query fetched whole; nullptr on failure.
    [[nodiscard]] std::unique_ptr<ResultSet> openResultSet(const QString &sql);
    // A query with "?" placeholders and their values, in order, compiled once per
    // connection (loaders run the same query for record after record).
    [[nodiscard]] std::unique_ptr<ResultSet> openResultSet(const QString &sql, const QVariantList &values);
    // The same, planned for its values each time it runs, as a query whose best plan depends
    // on them needs (a list of texts of any length among them): on PostgreSQL a statement
    // kept compiled is, after a few runs, planned once for whatever values come.
    [[nodiscard]] std::unique_ptr<ResultSet> openResultSetPlannedFor(
        const QString &sql, const QVariantList &values);
    // A query fetched whole for a long list (TextResult.h): texts right-trimmed in one buffer
    // a column, numbers as doubles; nullptr on failure, with the error set as openResultSet
    // sets it. Values as openResultSet binds them, planned for them when plannedFor.
    [[nodiscard]] std::unique_ptr<TextResult> openTextResult(
        const QString &sql, const QVariantList &values = {}, bool plannedFor = false);
    // The query once for each list of values, each result handed to each in turn (each
    // returns false to stop). On PostgreSQL outside a transaction the next query is on its
    // way while each handles a result, so the server works while the caller does. false
    // when a query failed, with the error set as openResultSet sets it.
    [[nodiscard]] bool forEachResultSet(const QString &sql, const QList<QVariantList> &valueSets,
        const std::function<bool(qsizetype, const ResultSet &)> &each);

    // Rows into a table a block at a time, for a run of many thousand rows: blocks gives the
    // rows of each block in order, and fill(first, count, texts) appends the texts of rows
    // [first, first + count) row after row, a text a column (an empty text is NULL; views that
    // stay valid until the next call; false stops the run, with the caller's error pending).
    // The texts are checked as those of any statement (broken texts, widths). On PostgreSQL
    // the run is one COPY of the columns, each block's rows sent as the caller makes them, so
    // that the server writes the last while the caller makes the next; each block counts as a
    // statement. The COPY's status is read before the run ends, and a failure, or a refusal,
    // undoes the whole run (inside a transaction, the run alone). Elsewhere, and inside a held
    // block, each block is a multi-row INSERT; a failure there leaves the blocks before it to
    // the caller's transaction. false with the error set (or the caller's).
    struct StreamColumn
    {
        QString name;
        QString type; // as the table declares it: VARCHAR, INTEGER, ...
    };
    [[nodiscard]] bool insertStreamed(const QString &table, const QList<StreamColumn> &columns,
        const QList<qsizetype> &blocks,
        const std::function<bool(qsizetype first, qsizetype count, std::vector<QStringView> &texts)> &fill);

    // Explicit transaction on the connection. A begin inside an open transaction opens a
    // savepoint: its commit keeps its changes in the transaction around it, its rollback
    // undoes them alone; only the outermost commit commits.
    [[nodiscard]] bool beginTrans();
    [[nodiscard]] bool commitTrans();
    bool rollbackTrans();
    bool inTransaction() const { return m_transDepth > 0; }
    // Runs fn so that its statements take effect together or not at all: in a
    // savepoint inside a transaction, else in a transaction of its own. fn returns
    // false after setting the error (serverError or a failed statement).
    [[nodiscard]] bool atomically(const std::function<bool()> &fn);
    // The same; on PostgreSQL the statements fn sends itself that give nothing back, also
    // those of blocks inside it, are held and go out with the next statement that is
    // answered, or with the end of the block: fewer round trips. Inside a held block it is
    // a plain block. A held statement that fails fails the whole block (every
    // later statement of the block fails without being sent); fn learns of it at the next
    // answered statement.
    [[nodiscard]] bool atomicallyHeld(const std::function<bool()> &fn);

    // The session on which a counter that long transactions draw from is raised (record
    // numbers during an import). On PostgreSQL while a transaction is open here: a second
    // connection of the same settings and procedures, opened with this one, whose statements
    // commit by themselves, so that no lock on the counter outlives the drawing and what is
    // drawn stays drawn whatever becomes of the transaction here. Otherwise this one (SQLite
    // has one writer: the drawing stays inside the open transaction). nullptr when the
    // second connection cannot be opened, with the error set here.
    [[nodiscard]] Database *counterSession();
    // A statement on the counter session; its failure is this object's.
    [[nodiscard]] bool executeCounter(
        const QString &sql, const QVariantList &values, QVariantList *returnedRow);

    // While one lives, statements go out at once (with what is held ahead of them), so
    // that a failure is known at once and the transaction goes on without the statement.
    class SendAtOnce
    {
    public:
        explicit SendAtOnce(Database &db)
            : m_db(db)
            , m_was(db.m_sendNow)
        {
            db.m_sendNow = true;
        }
        ~SendAtOnce() { m_db.m_sendNow = m_was; }
        SendAtOnce(const SendAtOnce &) = delete;
        SendAtOnce &operator=(const SendAtOnce &) = delete;

    private:
        Database &m_db;
        bool m_was;
    };

    // Named parameters of anonymous blocks (":NAME" in the argument list).
    void addParameter(const QString &name, const QVariant &value, ParamDir dir);
    void removeParameter(const QString &name);
    bool hasParameter(const QString &name) const;
    QVariant parameterValue(const QString &name) const;
    void setParameterValue(const QString &name, const QVariant &value);

    // The last server error text; never reset by a later success.
    QString lastServerError() const { return m_lastServerError; }
    // Description of the last failure of this object.
    QString lastError() const { return m_lastError; }
    // Records a failure raised by server code (procedures): an "ORA-nnnnn: ..." text.
    void serverError(const QString &oraText);
    // "ORA-nnnnn: text" with the number written in five digits.
    static QString oraText(int number, const QString &text);

    // A text holding a lone surrogate (half of a character, as text pasted from another
    // program may carry) is stored by no engine as it is, and one holding a NUL ends the
    // statement's text there: every statement or query whose text, literal or bound value
    // holds one is refused before it is sent, with this error number and a message that
    // names the field (the column the value goes to, else its place in the statement).
    static constexpr int kBrokenTextError = 29275;
    // The message of that refusal: field names it ("字段“说明”（peri_asord_detl.remark）"), at
    // is the offset of the lone surrogate or the NUL in the text (unstorableAt), refused
    // what becomes of the text ("不能保存").
    static QString brokenTextMessage(const QString &field, QStringView text, qsizetype at,
        const QString &refused = QStringLiteral("不能保存"));

    // A text longer than the column it is written to (in characters, as PostgreSQL counts
    // them; blanks beyond the width do not count, PostgreSQL drops them) is refused on both
    // engines before the statement is sent, with this error number and a message naming the
    // field and its width. The widths are those of the schema's tables (constraints()).
    static constexpr int kTooLongError = 12899;
    // The message of that refusal: the field as brokenTextMessage has it, the column's width
    // and the text's length in characters.
    static QString tooLongMessage(const QString &field, int width, qsizetype length);

    // While one lives, a refusal names a field by the caption the caller gives its column
    // as well: a window that knows what the user calls its fields sets them around its save.
    // Columns as "table.column" or bare, in any letter case.
    class FieldCaptions
    {
    public:
        FieldCaptions(Database &db, const QHash<QString, QString> &captions);
        ~FieldCaptions() { m_db.m_captions = std::move(m_was); }
        FieldCaptions(const FieldCaptions &) = delete;
        FieldCaptions &operator=(const FieldCaptions &) = delete;

    private:
        Database &m_db;
        QHash<QString, QString> m_was;
    };

    // Longest wait for a row or table locked by another connection.
    static constexpr int kDefaultLockTimeout = 2000;
    void setLockTimeout(int milliseconds);
    int lockTimeout() const { return m_lockTimeout; }
    // Longest wait for one statement on a server (0: no limit); a statement that
    // exceeds it fails as a lost connection.
    void setStatementTimeout(int milliseconds);

    // The statement, query or anonymous block last handed to this object (not the
    // statements that a procedure runs inside it).
    QString lastSent() const;

    ConstraintRegistry &constraints() { return m_constraints; }

    // Statements handed to the engine since the connection opened (on PostgreSQL,
    // round trips: statements sent together count once); for benchmarks.
    qint64 engineCalls() const { return m_engineCalls + (m_counter ? m_counter->m_engineCalls : 0); }

    // SQLite: the checkpoints run beside the commits since the connection opened, and
    // waiting until none runs or is due (a benchmark counts their time in).
    int sideCheckpoints() const;
    void waitForSideCheckpoints();

    // Runs the body "name(args)" of an anonymous block; installed by the server.
    using BlockRunner = std::function<bool(Database &, const QString &body)>;
    void setBlockRunner(BlockRunner runner) { m_blockRunner = std::move(runner); }

    // A procedure called with its argument values as they are (no call text to build
    // and read back): NULL or an empty text is NULL, output arguments come back in
    // args. The same procedures, checks and errors as an anonymous block.
    [[nodiscard]] bool callProcedure(const QString &name, QVector<QVariant> &args);
    using ProcedureRunner = std::function<bool(Database &, const QString &name, QVector<QVariant> &args)>;
    void setProcedureRunner(ProcedureRunner runner) { m_procedureRunner = std::move(runner); }

    // The statement as it reaches the engine: empty literals become NULL; on
    // SQLite a trailing FOR UPDATE clause is dropped (its writer lock serialises).
    QString engineSql(const QString &sql) const;

private:
    void setLastSent(const QString &sql)
    {
        m_lastSent = sql;
        m_lastCallName.clear();
        m_lastCallArgs.clear();
    }
    // true when no text of the statement (bound value, text after the values, literal)
    // holds a lone surrogate or a NUL; else false with the refusal set. Every statement and query
    // handed to an engine passes here first.
    // How a refusal names the field of a column ("table.column", or a bare column), with the
    // caption set for it, if any.
    QString fieldOfColumn(const QString &column) const;
    bool textsWhole(const QString &sql, const QVariantList &values, std::span<const QStringView> texts = {});
    // true when every text a statement writes fits its column; else false with the refusal
    // set (kTooLongError). Every statement handed to an engine passes here after textsWhole.
    bool textsFit(const QString &sql, const QVariantList &values, std::span<const QStringView> texts = {});
    bool runStatement(const QString &sql, const QVariantList &values = {}, QVariantList *returned = nullptr);
    // Where the rows of a query go: a result set, or the columns of a TextResult (read straight
    // from the engine's own cells); neither for a statement whose rows are not wanted.
    struct Rows
    {
        Rows(std::nullptr_t = nullptr) { }
        Rows(ResultSet *set)
            : set(set)
        {
        }
        Rows(TextResult *texts)
            : texts(texts)
        {
        }
        ResultSet *set = nullptr;
        TextResult *texts = nullptr;
    };
    // A query, its rows into `into`; false with the error set.
    bool runQuery(const QString &sql, const QVariantList &values, bool keep, Rows into);
    // An internal statement (transaction control); its error is kept in m_rawError.
    bool rawExec(const QString &sql);
    // Transaction control: at once on SQLite, with the next statement on PostgreSQL.
    bool control(const char *sql);
    bool dropDeferred(const char *sql);
    // A savepoint (of a block or a held block) opened, and the innermost one ended with its
    // changes kept or undone.
    bool openSavepoint(bool held);
    bool closeSavepoint(bool held, bool keep);
    bool failFrom(const QSqlError &error);
    bool failStatement(const QSqlError &error, bool savepoint);
    bool failLost();
    bool failTimedOut();
    QString mapSqliteError(const QSqlError &error) const;
    QString mapPostgresError(const QSqlError &error);
    void *sqliteHandle() const;
    bool openSqlite(const ConnectSettings &s);
    bool openPostgres(const ConnectSettings &s);
    bool sqliteQuery(const QString &sql, Rows into, QSqlError *error);
    // A query with bound values through the compiled statement kept for its text.
    bool sqliteBoundQuery(const QString &sql, const QVariantList &values, Rows into, QSqlError *error);
    // A statement with bound values through the compiled statement kept for its text;
    // *returned gets the columns of its first row, when asked for.
    bool sqliteBoundExec(const QString &sql, const QVariantList &values, std::span<const QStringView> texts,
        QVariantList *returned, QSqlError *error);
    // Transaction control on SQLite through statements compiled once.
    bool sqliteControl(const QString &sql);
    // The fields and rows of a compiled query into rs; columns of no declared type are
    // typed from their values, or from the expression when all are NULL.
    bool sqliteRows(void *stmt, const QString &sql, ResultSet &rs, QSqlError *error);
    // The same into the columns of a TextResult, typed as sqliteRows types them.
    bool sqliteTexts(void *stmt, const QString &sql, TextResult &out, QSqlError *error);
    // The rows of a compiled query into `into`; the statement is reset after them.
    bool sqliteRead(void *stmt, const QString &sql, Rows into, QSqlError *error);
    // Runs one statement with the extended protocol (exactly one statement per call),
    // values bound to "?" in order; rows into `into` when given. false with *error set,
    // or with *timedOut when the server did not answer in time.
    // With savepoint, the statement runs in a savepoint of its own that is released
    // after it; failedBefore tells when the savepoint itself failed.
    struct PgSavepoint
    {
        bool failedBefore = false;
    };
    // keep: a statement with values is kept compiled on the server.
    bool pgRun(const QString &sql, const QVariantList &values, Rows into, QSqlError *error, bool *timedOut,
        PgSavepoint *savepoint = nullptr, bool keep = true);
    void *pgHandle() const;
    // The queries of valueSets from index 1 on, each sent before the one ahead of it is
    // handed over; first is the result of the query of index 0.
    bool pgRunEach(const QString &sql, const QList<QVariantList> &valueSets, const ResultSet &first,
        const std::function<bool(qsizetype, const ResultSet &)> &each);
    // The rows of a PostgreSQL result (PGresult) into rs.
    static void pgRows(const void *result, ResultSet &rs);
    // The same into the columns of a TextResult, typed as pgRows types them.
    static void pgTexts(const void *result, TextResult &out);

    QString m_name;
    ConnectSettings m_settings;
    QSqlDatabase m_db;
    Engine m_engine = Engine::SQLite;
    bool m_open = false;
    bool m_lost = false;
    int m_version = 0;
    int m_transDepth = 0;
    int m_lockTimeout = kDefaultLockTimeout;
    int m_statementTimeout = 300000;
    int m_blockDepth = 0;
    qint64 m_engineCalls = 0;
    mutable QString m_lastSent;
    QSqlError m_rawError;
    QString m_lastServerError;
    QString m_lastError;
    ConstraintRegistry m_constraints;
    BlockRunner m_blockRunner;
    ProcedureRunner m_procedureRunner;
    // The procedure call last handed over, written out as a block only when asked for.
    mutable QString m_lastCallName;
    mutable QVector<QVariant> m_lastCallArgs;
    struct Param
    {
        QVariant value;
        ParamDir dir;
    };
    QHash<QString, Param> m_params;
    QHash<QString, QString> m_captions; // of FieldCaptions: lower-case column -> caption
    // Of textsFit: for a statement without literals, the bound values it writes into sized
    // text columns, found once per text.
    struct WrittenValue
    {
        qsizetype value; // among the bound values, then the texts after them
        int width;
        QString column;
    };
    QHash<QString, QVector<WrittenValue>> m_writtenValues;
    static constexpr size_t kPreparedLimit = 400;
    // SQLite: compiled statements with bound values, by their text (sqlite3_stmt).
    std::unordered_map<QString, std::shared_ptr<void>> m_prepared;
    // SQLite: the statements last run, found by their text's own characters (server code
    // writes each statement text once) before the lookup by the text's hash; a text over
    // raw characters (fromRawData) that change while it is kept would be taken for another.
    struct RecentStatement
    {
        QString sql;
        std::shared_ptr<void> stmt;
    };
    std::array<RecentStatement, 8> m_recent;
    size_t m_recentNext = 0;
    // SQLite: the connection handle (sqlite3*), while open.
    void *m_sqlite = nullptr;
    // SQLite: compiled queries with bound values, and compiled transaction-control
    // statements (sqlite3_stmt).
    std::unordered_map<QString, std::shared_ptr<void>> m_preparedQueries;
    std::unordered_map<QString, std::shared_ptr<void>> m_controlStatements;
    // SQLite: the checkpoints that run beside the connection's commits.
    std::shared_ptr<void> m_checkpoints;
    // PostgreSQL: names of the statements compiled on the server, by their text.
    QHash<QString, QByteArray> m_pgPrepared;
    // PostgreSQL: transaction control and held statements, sent in order ahead of the next
    // statement, in its round trip.
    struct PgPending
    {
        QByteArray sql; // transaction control
        QString statement; // a held statement with its values
        QVariantList values;
        bool held() const { return !statement.isEmpty(); }
    };
    QList<PgPending> m_pgDeferred;
    bool hasHeld() const;
    bool runAtomically(const std::function<bool()> &fn, bool hold);
    // A held block inside a transaction.
    bool runHeld(const std::function<bool()> &fn);
    // The depth of the block whose statements are held (0: none), and its state.
    int m_holdAt = 0;
    bool m_sendNow = false;
    bool m_heldFailed = false;
    QSqlError m_heldError;
    int m_pgPreparedSerial = 0;
    // PostgreSQL: the second connection of counterSession, and whether this is one.
    bool openCounter(bool report);
    std::unique_ptr<Database> m_counter;
    bool m_isCounterSession = false;
};

} // namespace platform
