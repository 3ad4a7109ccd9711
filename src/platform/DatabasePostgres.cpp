// Statements on PostgreSQL through libpq itself: the extended protocol, bound values,
// results typed by their OIDs, and a wait that ends.

#include "platform/Database.h"
#include "platform/DatabaseParts.h"
#include "platform/SqlText.h"
#include "platform/TextResult.h"

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QSqlError>
#include <QTime>

#include <libpq-fe.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include <poll.h>

namespace platform {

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

    // The value of a cell; a text through the column's recent texts when they are given.
    QVariant pgValue(
        const PGresult *res, int row, int col, const QMetaType &type, RecentTexts *texts = nullptr)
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
            return QVariant(
                QDateTime::fromString(QString::fromLatin1(v, len).replace(u' ', u'T'), Qt::ISODateWithMs));
        case QMetaType::QByteArray: {
            size_t n = 0;
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &n);
            QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(n));
            PQfreemem(bytes);
            return QVariant(out);
        }
        default:
            return textVariant(texts ? texts->take(v, len) : QString::fromUtf8(v, len));
        }
    }

    // A number cell of a number type as a double: what its value as pgValue reads it gives.
    double pgNumber(const char *v, int len, const QMetaType &type)
    {
        switch (type.id()) {
        case QMetaType::Int:
            return int(std::strtol(v, nullptr, 10));
        case QMetaType::LongLong:
            return double(qlonglong(std::strtoll(v, nullptr, 10)));
        default:
            return QByteArray::fromRawData(v, len).toDouble();
        }
    }

    // The fields of a result (none without one) and the value kind of each.
    void describePgFields(const PGresult *res, QVector<FieldInfo> &fields, QVector<QMetaType> &meta)
    {
        const int n = res ? PQnfields(res) : 0;
        fields.resize(n);
        meta.resize(n);
        for (int c = 0; c < n; ++c) {
            const Oid type = PQftype(res, c);
            meta[c] = pgMetaType(type);
            FieldInfo &f = fields[c];
            f.name = QString::fromUtf8(PQfname(res, c));
            f.type = fieldTypeCode(meta[c]);
            const int mod = PQfmod(res, c);
            f.size = (type == oidVarchar || type == oidBpchar) && mod >= 4 ? mod - 4 : 0;
        }
    }

    QSqlError pgError(PGconn *conn, const PGresult *res)
    {
        const QString state
            = res ? QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QString();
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

    // Values as libpq takes them: texts in UTF-8, byte arrays in binary, NULL as nullptr.
    struct PgParams
    {
        QList<QByteArray> store;
        std::vector<const char *> params;
        std::vector<int> lengths;
        std::vector<int> formats;

        void fill(const QVariantList &values)
        {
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
        }
        int count() const { return int(params.size()); }
    };

    // Waits until a result can be taken without blocking, and no longer than the deadline
    // (false then).
    bool pgAwait(PGconn *conn, const QDeadlineTimer &deadline)
    {
        while (PQisBusy(conn)) {
            pollfd pfd { PQsocket(conn), POLLIN, 0 };
            const qint64 left = deadline.remainingTime();
            const int n = ::poll(&pfd, 1, left < 0 ? -1 : int(qMin<qint64>(left, INT_MAX)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0)
                return false;
            if (!PQconsumeInput(conn))
                break;
        }
        return true;
    }

    const char *const kStatementSavepoint = "SAVEPOINT oo_stmt";
    const char *const kStatementRelease = "RELEASE SAVEPOINT oo_stmt";

} // namespace

bool Database::pgRun(const QString &sql, const QVariantList &values, Rows into, QSqlError *error,
    bool *timedOut, PgSavepoint *savepoint, bool keep)
{
    *timedOut = false;
    // After a held statement failed nothing goes out until its block has ended.
    if (m_heldFailed) {
        *error = m_heldError;
        if (savepoint)
            savepoint->failedBefore = true;
        return false;
    }
    ++m_engineCalls;
    auto *conn = static_cast<PGconn *>(pgHandle());
    if (!conn) {
        *error = QSqlError(
            QStringLiteral("not connected"), QStringLiteral("not connected"), QSqlError::ConnectionError);
        return false;
    }
    PgParams own;
    own.fill(values);
    // The extended protocol runs exactly one statement, so a text cannot smuggle in a second.
    // In a savepoint, the savepoint, the statement and its release go out together and
    // are answered together: one round trip instead of three. A statement with bound
    // values is kept compiled on the server under a name of its own, from its first run,
    // unless it is to be planned for its values each time.
    QByteArray name;
    bool prepareNow = false;
    if (!values.isEmpty() && keep) {
        if (auto it = m_pgPrepared.constFind(sql); it != m_pgPrepared.constEnd()) {
            name = *it;
        } else if (size_t(m_pgPrepared.size()) < kPreparedLimit) {
            name = "oo_s" + QByteArray::number(++m_pgPreparedSerial);
            prepareNow = true;
        }
    }
    // The text goes out only with a statement not yet kept on the server.
    const QByteArray text = name.isEmpty() || prepareNow
        ? (values.isEmpty() ? sql : numberPlaceholders(sql)).toUtf8()
        : QByteArray();
    const QList<PgPending> deferred = std::exchange(m_pgDeferred, {});
    const bool pipeline = savepoint != nullptr || prepareNow || !deferred.isEmpty();
    if (savepoint)
        savepoint->failedBefore = false;
    if (pipeline && !PQenterPipelineMode(conn)) {
        *error = pgError(conn, nullptr);
        return false;
    }
    // The parts in the order they are answered.
    enum Part {
        DeferredPart,
        HeldPreparePart,
        HeldPart,
        SavepointPart,
        PreparePart,
        StatementPart,
        ReleasePart
    };
    std::vector<Part> parts;
    // Held statements compiled in this round trip: by text, and the text of each such part.
    QHash<QString, QByteArray> preparing;
    std::vector<QString> partStatement;
    bool sent = true;
    for (const PgPending &d : deferred) {
        if (!sent)
            break;
        if (!d.held()) {
            parts.push_back(DeferredPart);
            sent = PQsendQueryParams(conn, d.sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
            continue;
        }
        PgParams held;
        held.fill(d.values);
        // A held statement with values is kept compiled on the server too, from its first run.
        QByteArray heldName = m_pgPrepared.value(d.statement, preparing.value(d.statement));
        if (heldName.isEmpty() && !d.values.isEmpty()
            && size_t(m_pgPrepared.size() + preparing.size()) < kPreparedLimit) {
            heldName = "oo_s" + QByteArray::number(++m_pgPreparedSerial);
            preparing.insert(d.statement, heldName);
            parts.push_back(HeldPreparePart);
            partStatement.resize(parts.size());
            partStatement.back() = d.statement;
            sent = PQsendPrepare(conn, heldName.constData(),
                numberPlaceholders(d.statement).toUtf8().constData(), held.count(), nullptr);
            if (!sent)
                break;
        }
        parts.push_back(HeldPart);
        if (!heldName.isEmpty()) {
            sent = PQsendQueryPrepared(conn, heldName.constData(), held.count(), held.params.data(),
                held.lengths.data(), held.formats.data(), 0);
        } else {
            const QByteArray heldText
                = (d.values.isEmpty() ? d.statement : numberPlaceholders(d.statement)).toUtf8();
            sent = PQsendQueryParams(conn, heldText.constData(), held.count(), nullptr, held.params.data(),
                held.lengths.data(), held.formats.data(), 0);
        }
    }
    if (sent && savepoint) {
        parts.push_back(SavepointPart);
        sent = PQsendQueryParams(conn, kStatementSavepoint, 0, nullptr, nullptr, nullptr, nullptr, 0);
    }
    if (sent && prepareNow) {
        parts.push_back(PreparePart);
        sent = PQsendPrepare(conn, name.constData(), text.constData(), own.count(), nullptr);
    }
    if (sent) {
        parts.push_back(StatementPart);
        sent = name.isEmpty() ? PQsendQueryParams(conn, text.constData(), own.count(), nullptr,
                   own.params.data(), own.lengths.data(), own.formats.data(), 0)
                              : PQsendQueryPrepared(conn, name.constData(), own.count(), own.params.data(),
                                  own.lengths.data(), own.formats.data(), 0);
    }
    if (sent && savepoint) {
        parts.push_back(ReleasePart);
        sent = PQsendQueryParams(conn, kStatementRelease, 0, nullptr, nullptr, nullptr, nullptr, 0);
    }
    if (sent && pipeline)
        sent = PQpipelineSync(conn);
    if (!sent) {
        *error = pgError(conn, nullptr);
        if (pipeline)
            PQexitPipelineMode(conn);
        return false;
    }
    // Waits for the whole answer, and no longer than the statement time-out plus a
    // grace for the server's own time-out to report itself.
    QDeadlineTimer deadline = m_statementTimeout > 0 ? QDeadlineTimer(m_statementTimeout + 2000)
                                                     : QDeadlineTimer(QDeadlineTimer::Forever);
    PgResultPtr failed;
    Part failedPart = StatementPart;
    PgResultPtr rows;
    bool prepared = false;
    // In a pipeline each part's results end with a null result, and the whole with a sync.
    size_t at = 0;
    while (true) {
        if (!pgAwait(conn, deadline)) {
            *timedOut = true;
            return false;
        }
        PgResultPtr r(PQgetResult(conn));
        if (!r) {
            if (!pipeline || PQstatus(conn) == CONNECTION_BAD)
                break;
            ++at;
            continue;
        }
        const ExecStatusType st = PQresultStatus(r.get());
        if (st == PGRES_PIPELINE_SYNC)
            break;
        const Part part = at < parts.size() ? parts[at] : ReleasePart;
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            if (part == PreparePart)
                prepared = true;
            if (part == HeldPreparePart && at < partStatement.size())
                m_pgPrepared.insert(partStatement[at], preparing.value(partStatement[at]));
            if (st == PGRES_TUPLES_OK && part == StatementPart)
                rows = std::move(r);
        } else if (st == PGRES_PIPELINE_ABORTED) {
            // a later part of a pipeline whose earlier part failed
        } else if (!failed && part != ReleasePart) {
            failed = std::move(r);
            failedPart = part;
            if (savepoint)
                savepoint->failedBefore = part == SavepointPart || part == DeferredPart || part == HeldPart
                    || part == HeldPreparePart;
        }
        if (PQstatus(conn) == CONNECTION_BAD)
            break;
    }
    if (prepared)
        m_pgPrepared.insert(sql, name);
    if (pipeline)
        PQexitPipelineMode(conn);
    if (failed || PQstatus(conn) == CONNECTION_BAD) {
        *error = pgError(conn, failed.get());
        // A held statement failed: the statements after it did not run, and the block
        // they belong to fails whole.
        if (failed && (failedPart == HeldPart || failedPart == HeldPreparePart)) {
            m_heldFailed = true;
            m_heldError = *error;
            return false;
        }
        // A statement kept compiled from before its table was made anew gives other
        // columns now: it is compiled again and run once more, after its failure is undone.
        if (failed && !prepareNow && !name.isEmpty() && error->nativeErrorCode() == QLatin1String("0A000")
            && PQstatus(conn) == CONNECTION_OK) {
            m_pgPrepared.remove(sql);
            if (savepoint) {
                m_pgDeferred.append(PgPending { "ROLLBACK TO SAVEPOINT oo_stmt", {}, {} });
                m_pgDeferred.append(PgPending { "RELEASE SAVEPOINT oo_stmt", {}, {} });
            }
            m_pgDeferred.append(PgPending { "DEALLOCATE " + name, {}, {} });
            return pgRun(sql, values, into, error, timedOut, savepoint, keep);
        }
        return false;
    }
    if (into.set)
        pgRows(rows.get(), *into.set);
    else if (into.texts)
        pgTexts(rows.get(), *into.texts);
    return true;
}

void Database::pgRows(const void *result, ResultSet &rs)
{
    const auto *res = static_cast<const PGresult *>(result);
    const int count = res ? PQntuples(res) : 0;
    QVector<QMetaType> meta;
    describePgFields(res, rs.m_fields, meta);
    const int n = int(rs.m_fields.size());
    rs.m_columns.resize(n);
    for (int c = 0; c < n; ++c) {
        rs.m_columns[c].clear();
        rs.m_columns[c].reserve(count);
    }
    // row after row, as the result holds its cells
    std::vector<RecentTexts> texts(static_cast<size_t>(n));
    QVector<QVariant> *columns = rs.m_columns.data();
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < n; ++c)
            columns[c].append(pgValue(res, r, c, meta[c], &texts[size_t(c)]));
    rs.m_rows = count;
    rs.m_pos = 0;
}

void Database::pgTexts(const void *result, TextResult &out)
{
    const auto *res = static_cast<const PGresult *>(result);
    const int count = res ? PQntuples(res) : 0;
    QVector<QMetaType> meta;
    describePgFields(res, out.fields, meta);
    const int n = int(out.fields.size());
    // of each column: 0 texts, 1 numbers, -1 another type (nothing read)
    std::vector<int> kinds(static_cast<size_t>(n));
    out.columns.clear();
    out.columns.reserve(size_t(n));
    for (int c = 0; c < n; ++c) {
        const int type = out.fields[c].type;
        kinds[size_t(c)] = textResultHoldsNumbers(type) ? 1 : type == ftText ? 0 : -1;
        out.columns.emplace_back(textResultHoldsNumbers(type)).reserve(count);
    }
    // row after row, as the result holds its cells
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < n; ++c) {
            TextResultColumn &column = out.columns[size_t(c)];
            const int kind = kinds[size_t(c)];
            if (kind < 0 || PQgetisnull(res, r, c))
                column.appendNull();
            else if (kind == 0)
                column.appendTrimmedUtf8(PQgetvalue(res, r, c), PQgetlength(res, r, c));
            else
                column.appendNumber(pgNumber(PQgetvalue(res, r, c), PQgetlength(res, r, c), meta[c]));
        }
    }
    out.rows = count;
}

bool Database::pgRunEach(const QString &sql, const QList<QVariantList> &valueSets, const ResultSet &first,
    const std::function<bool(qsizetype, const ResultSet &)> &each)
{
    auto *conn = static_cast<PGconn *>(pgHandle());
    const QByteArray name = m_pgPrepared.value(sql);
    if (!PQenterPipelineMode(conn))
        return failFrom(pgError(conn, nullptr));
    // Each query with a sync of its own: a failed one leaves the next as it was.
    const auto send = [&](qsizetype i) {
        ++m_engineCalls;
        PgParams values;
        values.fill(valueSets[i]);
        return PQsendQueryPrepared(conn, name.constData(), values.count(), values.params.data(),
                   values.lengths.data(), values.formats.data(), 0)
            && PQpipelineSync(conn);
    };
    const QDeadlineTimer deadline = m_statementTimeout > 0 ? QDeadlineTimer(m_statementTimeout + 2000)
                                                           : QDeadlineTimer(QDeadlineTimer::Forever);
    // The answer of the oldest query in flight, up to its sync; false when none came in time.
    const auto receive = [&](PgResultPtr *rows, PgResultPtr *failed) {
        while (true) {
            if (!pgAwait(conn, deadline))
                return false;
            PgResultPtr r(PQgetResult(conn));
            if (!r) {
                if (PQstatus(conn) == CONNECTION_BAD)
                    return true;
                continue;
            }
            const ExecStatusType st = PQresultStatus(r.get());
            if (st == PGRES_PIPELINE_SYNC)
                return true;
            if (st == PGRES_TUPLES_OK)
                *rows = std::move(r);
            else if (st != PGRES_COMMAND_OK && !*failed)
                *failed = std::move(r);
        }
    };
    qsizetype inFlight = 0; // queries sent and not yet answered
    bool sent = send(1);
    inFlight += sent;
    bool more = sent && each(0, first);
    ResultSet rs;
    PgResultPtr failed;
    for (qsizetype i = 1; more && i < valueSets.size(); ++i) {
        if (i + 1 < valueSets.size()) {
            sent = send(i + 1);
            inFlight += sent;
            if (!sent)
                break;
        }
        PgResultPtr rows;
        if (!receive(&rows, &failed))
            return failTimedOut();
        --inFlight;
        if (failed || PQstatus(conn) == CONNECTION_BAD)
            break;
        pgRows(rows.get(), rs);
        more = each(i, rs);
    }
    // What is still on its way is read and dropped.
    for (; inFlight > 0; --inFlight) {
        PgResultPtr rows;
        PgResultPtr dropped;
        if (!receive(&rows, &dropped))
            return failTimedOut();
    }
    PQexitPipelineMode(conn);
    if (!sent || failed || PQstatus(conn) == CONNECTION_BAD)
        return failStatement(pgError(conn, failed.get()), false);
    return true;
}

// ------------------------------------------------------------------ streamed rows

namespace {

    // A text as a field of COPY's text format: an empty text as NULL, a backslash, tab,
    // line feed or carriage return escaped.
    void appendCopyField(QByteArray &out, QStringView text)
    {
        if (text.isEmpty()) {
            out += "\\N";
            return;
        }
        const auto escaped = [&out](char b) {
            switch (b) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += b;
            }
        };
        bool ascii = true;
        for (const QChar c : text)
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii) {
            for (const QChar c : text)
                escaped(char(c.unicode()));
        } else {
            // none of the four is ever part of a longer UTF-8 sequence
            for (const char b : text.toUtf8())
                escaped(b);
        }
    }

} // namespace

bool Database::insertStreamed(const QString &table, const QList<StreamColumn> &columns,
    const QList<qsizetype> &blocks,
    const std::function<bool(qsizetype first, qsizetype count, std::vector<QStringView> &texts)> &fill)
{
    QStringList names;
    for (qsizetype c = 0; c < columns.size(); ++c)
        names << columns.at(c).name;
    const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(u',')
        + QStringLiteral(")");
    // The multi-row INSERT of a block: what goes out elsewhere, and what the texts are checked by.
    const QString oneRow = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    QHash<qsizetype, QString> valuesSqls;
    const auto valuesSql = [&](qsizetype rows) {
        auto it = valuesSqls.find(rows);
        if (it == valuesSqls.end()) {
            QString sql = head + QStringLiteral(" VALUES ");
            sql.reserve(sql.size() + rows * (oneRow.size() + 1));
            for (qsizetype r = 0; r < rows; ++r) {
                if (r > 0)
                    sql += u',';
                sql += oneRow;
            }
            it = valuesSqls.insert(rows, sql);
        }
        return *it;
    };
    const qsizetype width = columns.size();
    std::vector<QStringView> texts;
    const auto fillBlock = [&](qsizetype first, qsizetype count) {
        texts.clear();
        texts.reserve(size_t(count * width));
        if (!fill(first, count, texts))
            return false;
        Q_ASSERT(qsizetype(texts.size()) == count * width);
        return true;
    };
    if (!m_open || m_lost)
        return failLost();
    if (blocks.isEmpty())
        return true;
    if (m_engine != Engine::PostgreSQL || m_holdAt > 0 || m_heldFailed || hasHeld()) {
        qsizetype first = 0;
        for (const qsizetype count : blocks) {
            if (!fillBlock(first, count) || !execute(valuesSql(count), {}, texts))
                return false;
            first += count;
        }
        return true;
    }

    // On PostgreSQL the run is one COPY into the table, its rows sent a block at a time as the
    // caller makes them, each block's texts checked first: the server writes the rows as they
    // come while the caller makes the next, with no statement to parse or array to read for
    // any block. A block of rows counts as a statement, as it would going alone.
    const QString sql = QStringLiteral("COPY ") + table + QStringLiteral(" (") + names.join(u',')
        + QStringLiteral(") FROM STDIN");
    if (m_blockDepth == 0)
        setLastSent(sql);
    auto *conn = static_cast<PGconn *>(pgHandle());
    const bool savepoint = m_transDepth > 0;
    const QList<PgPending> deferred = std::exchange(m_pgDeferred, {});
    const QDeadlineTimer deadline = m_statementTimeout > 0 ? QDeadlineTimer(m_statementTimeout + 2000)
                                                           : QDeadlineTimer(QDeadlineTimer::Forever);
    const auto lost = [conn] { return PQstatus(conn) == CONNECTION_BAD; };
    // Inside a transaction the run is undone alone by a savepoint; outside one it is a
    // transaction of its own, so that a run the caller stops half way leaves nothing. What
    // waits to go out, the savepoint and the COPY go together, as one text the server runs
    // in order.
    QByteArray lead;
    for (const PgPending &d : deferred)
        lead += d.sql + "; ";
    lead += savepoint ? kStatementSavepoint : "BEGIN";
    lead += "; " + sql.toUtf8();
    // The first failure of what is answered, and whether what went ahead of the run failed.
    PgResultPtr failed;
    bool failedAhead = false;
    // Reads answers up to the COPY's own (true: the server waits for the rows); false when one
    // failed, the connection went or no answer came in time (*timedOut).
    bool timedOut = false;
    const auto startCopy = [&] {
        qsizetype answered = 0;
        while (true) {
            if (!pgAwait(conn, deadline)) {
                timedOut = true;
                return false;
            }
            PgResultPtr r(PQgetResult(conn));
            if (!r || lost())
                return false;
            const ExecStatusType st = PQresultStatus(r.get());
            if (st == PGRES_COPY_IN)
                return true;
            if (st != PGRES_COMMAND_OK && !failed) {
                failed = std::move(r);
                // the parts before the savepoint, or the savepoint itself: nothing to undo to
                failedAhead = answered <= deferred.size();
            }
            ++answered;
        }
    };
    // Reads every answer left, up to the end of the COPY's.
    const auto finish = [&] {
        while (true) {
            if (!pgAwait(conn, deadline)) {
                timedOut = true;
                return;
            }
            PgResultPtr r(PQgetResult(conn));
            if (!r || lost())
                return;
            if (PQresultStatus(r.get()) != PGRES_COMMAND_OK && !failed)
                failed = std::move(r);
        }
    };
    bool refused = false; // by the caller or by the checks, with the error set
    if (!PQsendQuery(conn, lead.constData()))
        return failFrom(pgError(conn, nullptr));
    const bool started = startCopy();
    bool copying = started;
    QByteArray data;
    qsizetype first = 0;
    for (qsizetype b = 0; copying && b < blocks.size(); ++b) {
        const qsizetype count = blocks.at(b);
        if (!fillBlock(first, count) || !textsWhole(valuesSql(count), {}, texts)
            || !textsFit(valuesSql(count), {}, texts)) {
            refused = true;
            break;
        }
        data.clear();
        for (qsizetype r = 0; r < count; ++r) {
            for (qsizetype c = 0; c < width; ++c) {
                if (c > 0)
                    data += '\t';
                appendCopyField(data, texts[size_t(r * width + c)]);
            }
            data += '\n';
        }
        ++m_engineCalls;
        // a failure of the server is read once the COPY has ended (it drops the rows after it)
        copying = PQputCopyData(conn, data.constData(), int(data.size())) == 1 && PQconsumeInput(conn);
        first += count;
    }
    if (timedOut)
        return failTimedOut();
    // The COPY ends, whole or refused, unless the server ended it already; its answer is read.
    if (started) {
        (void)PQputCopyEnd(conn, refused ? "the rows were refused" : nullptr);
        finish();
        if (timedOut)
            return failTimedOut();
    }
    if (refused)
        failed.reset(); // the end of the COPY the refusal asked for, or what came before it
    const bool whole = started && !refused && !failed && !lost();
    if (whole && savepoint) {
        control(kStatementRelease);
        return true;
    }
    const QSqlError e = pgError(conn, failed.get());
    if (!savepoint && !lost()) {
        QSqlError ended;
        const char *const end = whole ? "COMMIT" : "ROLLBACK";
        if (!pgRun(QString::fromLatin1(end), {}, nullptr, &ended, &timedOut) && whole) {
            if (timedOut)
                return failTimedOut();
            return failFrom(ended);
        }
        if (whole)
            return true;
    }
    if (refused) {
        if (savepoint && !lost()) {
            control("ROLLBACK TO SAVEPOINT oo_stmt");
            control("RELEASE SAVEPOINT oo_stmt");
        }
        return false;
    }
    if (!savepoint || failedAhead || lost())
        return failFrom(e);
    return failStatement(e, true);
}

} // namespace platform
