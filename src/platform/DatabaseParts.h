#pragma once
// What the engine parts of Database share (not for use outside the platform layer).

#include <QMetaType>
#include <QSqlError>
#include <QVariant>

#include <memory>

namespace platform {

// A value to bind: a null or empty text goes as a NULL text.
QVariant boundValue(const QVariant &v);

// The field type code of a value kind.
int fieldTypeCode(const QMetaType &t);

// Checkpoints of a SQLite file connection (sqlite3*) on a thread of their own, for as
// long as the returned object lives; nullptr for a database in memory.
void configureSqliteLibrary();
std::shared_ptr<void> startSqliteCheckpoints(void *connection, const QByteArray &path);

// The error of a text handed over as a query that is no query.
inline QSqlError notAQueryError()
{
    return QSqlError(QStringLiteral("not a query"), QStringLiteral("not a query"), QSqlError::StatementError,
        QStringLiteral("0"));
}

} // namespace platform
