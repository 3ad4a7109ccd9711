// Loading many records of a family with one query per chunk of numbers: the numbers go
// as one bound value (an array on PostgreSQL, whose index scan it feeds; a JSON array that
// SQLite reads as a table), so each engine keeps one compiled statement whatever the
// chunk's size.

#include "foundation/LibDb.h"
#include "marc/MarcStore.h"
#include "marc/MarcStoreRows.h"
#include "platform/Database.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <array>

namespace {

const QString &chunkSelect(int kind, platform::Engine engine)
{
    static const auto make = [](platform::Engine e) {
        const QString in = e == platform::Engine::PostgreSQL
            ? QStringLiteral("=ANY(CAST(? AS varchar[]))")
            : QStringLiteral(" IN (SELECT value FROM json_each(?))");
        return std::array<QString, 3> { marcstore::loadSelect(0, in), marcstore::loadSelect(1, in),
            marcstore::loadSelect(2, in) };
    };
    static const std::array<QString, 3> lite = make(platform::Engine::SQLite);
    static const std::array<QString, 3> pg = make(platform::Engine::PostgreSQL);
    return (engine == platform::Engine::PostgreSQL ? pg : lite)[size_t(kind)];
}

// The numbers as the one value the engine's query takes: every element quoted, so that no
// number is read as anything but itself.
QString listValue(const QStringList &texts, platform::Engine engine)
{
    if (engine != platform::Engine::PostgreSQL)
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

} // namespace

std::vector<MarcRecord> GetMarcRecordsOf(int kind, const QStringList &recNos)
{
    std::vector<MarcRecord> out(size_t(recNos.size()));
    if (kind < 0 || kind > 2)
        return out;
    // Each number once, in the order it first comes; where each input stands.
    QStringList numbers;
    QHash<QString, qsizetype> slot;
    std::vector<qsizetype> slotOf(size_t(recNos.size()));
    for (qsizetype i = 0; i < recNos.size(); ++i) {
        auto it = slot.constFind(recNos[i]);
        if (it == slot.constEnd()) {
            it = slot.insert(recNos[i], numbers.size());
            numbers << recNos[i];
        }
        slotOf[size_t(i)] = *it;
    }
    std::vector<MarcRecord> loaded(size_t(numbers.size()));
    for (qsizetype from = 0; from < numbers.size(); from += kMarcLoadChunk) {
        const QStringList chunk = numbers.mid(from, kMarcLoadChunk);
        // An empty number matches no header (the single loader binds it as NULL).
        QStringList asked;
        for (const QString &n : chunk)
            if (!n.isEmpty())
                asked << n;
        std::unique_ptr<platform::ResultSet> rs;
        QHash<QString, std::pair<int, int>> rows;
        if (!asked.isEmpty()) {
            if (!g_objOraDB) {
                marcstore::reportLoadFailure(kind);
                break;
            }
            g_strSQL = chunkSelect(kind, g_objOraDB->engine());
            rs = g_objOraDB->openResultSet(g_strSQL, { listValue(asked, g_objOraDB->engine()) });
            if (!rs) {
                marcstore::reportLoadFailure(kind);
                break;
            }
            // The rows come by number: each number's rows are one run.
            for (int r = 0; r < rs->rowCount();) {
                const QString number = rs->value(0, r).toString();
                int end = r + 1;
                while (end < rs->rowCount() && rs->value(0, end).toString() == number)
                    ++end;
                rows.insert(number, { r, end });
                r = end;
            }
        }
        static const platform::ResultSet kNoRows;
        for (qsizetype k = 0; k < chunk.size(); ++k) {
            const auto range = rows.value(chunk[k], { 0, 0 });
            loaded[size_t(from + k)]
                = marcstore::recordOfRows(kind, chunk[k], rs ? *rs : kNoRows, range.first, range.second);
        }
    }
    if (numbers.size() == recNos.size()) // no number twice: in the order asked
        return loaded;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = loaded[size_t(slotOf[i])];
    return out;
}

std::vector<MarcRecord> GetMarcRecords(const QStringList &recNos)
{
    return GetMarcRecordsOf(0, recNos);
}

std::vector<MarcRecord> GetAsordMarcRecords(const QStringList &recNos)
{
    return GetMarcRecordsOf(1, recNos);
}

std::vector<MarcRecord> GetAuMarcRecords(const QStringList &recNos)
{
    return GetMarcRecordsOf(2, recNos);
}
