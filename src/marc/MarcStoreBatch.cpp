// Loading many records of a family with one query per chunk of numbers: the numbers go
// as one bound value (an array on PostgreSQL, whose index scan it feeds; a JSON array that
// SQLite reads as a table), so each engine keeps one compiled statement whatever the
// chunk's size.

#include "foundation/LibDb.h"
#include "marc/MarcStore.h"
#include "marc/MarcStoreRows.h"
#include "platform/Database.h"

#include <QHash>

#include <array>

namespace {

const QString &chunkSelect(int kind, platform::Engine engine)
{
    static const auto make = [](platform::Engine e) {
        const QString in = platform::textListCondition(e);
        return std::array<QString, 3> { marcstore::loadSelect(0, in), marcstore::loadSelect(1, in),
            marcstore::loadSelect(2, in) };
    };
    static const std::array<QString, 3> lite = make(platform::Engine::SQLite);
    static const std::array<QString, 3> pg = make(platform::Engine::PostgreSQL);
    return (engine == platform::Engine::PostgreSQL ? pg : lite)[size_t(kind)];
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
    // The chunks that ask the server (an empty number matches no header: the single loader
    // binds it as NULL), and the value each query takes.
    std::vector<qsizetype> asking;
    QList<QVariantList> valueSets;
    const platform::Engine engine = g_objOraDB ? g_objOraDB->engine() : platform::Engine::SQLite;
    for (qsizetype from = 0; from < numbers.size(); from += kMarcLoadChunk) {
        QStringList asked;
        for (qsizetype k = from; k < qMin<qsizetype>(from + kMarcLoadChunk, numbers.size()); ++k)
            if (!numbers[k].isEmpty())
                asked << numbers[k];
        if (asked.isEmpty())
            continue;
        asking.push_back(from);
        valueSets.append(QVariantList { platform::textListValue(asked, engine) });
    }
    static const platform::ResultSet kNoRows;
    // The records of the chunk from the rows of its query.
    const auto take = [&](qsizetype from, const platform::ResultSet &rs) {
        // The rows come by number: each number's rows are one run.
        QHash<QString, std::pair<int, int>> rows;
        for (int r = 0; r < rs.rowCount();) {
            const QString number = rs.value(0, r).toString();
            int end = r + 1;
            while (end < rs.rowCount() && rs.value(0, end).toString() == number)
                ++end;
            rows.insert(number, { r, end });
            r = end;
        }
        for (qsizetype k = from; k < qMin<qsizetype>(from + kMarcLoadChunk, numbers.size()); ++k) {
            const auto range = rows.value(numbers[k], { 0, 0 });
            loaded[size_t(k)] = marcstore::recordOfRows(kind, numbers[k], rs, range.first, range.second);
        }
    };
    // Chunks before the first that asks, and between those that do, ask nothing.
    qsizetype done = 0;
    const auto upTo = [&](qsizetype from) {
        for (; done < from; done += kMarcLoadChunk)
            take(done, kNoRows);
        done = from + kMarcLoadChunk;
    };
    // A failed query leaves its chunk and those after it empty.
    bool ok = valueSets.isEmpty() || g_objOraDB;
    if (!valueSets.isEmpty() && ok) {
        g_strSQL = chunkSelect(kind, engine);
        ok = g_objOraDB->forEachResultSet(
            g_strSQL, valueSets, [&](qsizetype i, const platform::ResultSet &rs) {
                upTo(asking[size_t(i)]);
                take(asking[size_t(i)], rs);
                return true;
            });
    }
    if (ok)
        upTo(numbers.size());
    else
        marcstore::reportLoadFailure(kind);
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
