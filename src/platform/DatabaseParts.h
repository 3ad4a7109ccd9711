#pragma once
// What the engine parts of Database share (not for use outside the platform layer).

#include <QMetaType>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace platform {

// A value to bind: a null or empty text goes as a NULL text.
QVariant boundValue(const QVariant &v);

// The field type code of a value kind.
int fieldTypeCode(const QMetaType &t);

// Checkpoints of a SQLite file connection (sqlite3*) on a thread of their own, for as
// long as the returned object lives; nullptr for a database in memory.
void configureSqliteLibrary();
std::shared_ptr<void> startSqliteCheckpoints(void *connection, const QByteArray &path);

// A variant holding the text, taken over as it is: no copy of the string, so no change of its
// reference count (a result of a hundred thousand rows makes one for each text cell).
inline QVariant textVariant(QString &&text)
{
    QVariant v(QMetaType::fromType<QString>());
    *static_cast<QString *>(v.data()) = std::move(text);
    return v;
}

// The last texts of a column: a list names the same few codes row after row, and a text
// met again is taken as the string made for it before, shared, rather than converted and
// stored once more.
class RecentTexts
{
public:
    QString take(const char *bytes, int size)
    {
        // the text of the row before first: a column of codes repeats it most often
        for (int k = 0; k < m_used; ++k) {
            const int i = (m_hit + k) % kKept;
            if (m_bytes[i].size() == size_t(size) && std::memcmp(m_bytes[i].data(), bytes, size_t(size)) == 0) {
                m_hit = i;
                return m_texts[i];
            }
        }
        const int slot = m_next;
        m_next = (m_next + 1) % kKept;
        m_used = std::min(m_used + 1, kKept);
        m_hit = slot;
        m_bytes[slot].assign(bytes, size_t(size));
        m_texts[slot] = QString::fromUtf8(bytes, size);
        return m_texts[slot];
    }

private:
    static constexpr int kKept = 4;
    std::array<std::string, kKept> m_bytes;
    std::array<QString, kKept> m_texts;
    int m_next = 0, m_used = 0, m_hit = 0;
};

// The error of a text handed over as a query that is no query.
inline QSqlError notAQueryError()
{
    return QSqlError(QStringLiteral("not a query"), QStringLiteral("not a query"), QSqlError::StatementError,
        QStringLiteral("0"));
}

} // namespace platform
