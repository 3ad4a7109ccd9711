/*
 * Plans in memory which copies move, then writes the moves in bulk. intMoveGroupCopies collects
 * the places and source states of the groups that want something, locks the places, has readCopies
 * fill one pool of copies per place, and walks the groups' steps over these pools. The picks are
 * gathered by what they are set to and handed to updateCopies. Lock, read and update must keep
 * this order, and the last statement and result are left in the shared g_strSQL and g_intRet.
 */
#include "withdrawal/CopyMoves.h"

#include "checkin/CopyStore.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// Groups of a reading, copies of an update: few enough that a statement's bound values
// stay far below what either engine takes.
constexpr qsizetype kGroupsPerStatement = 500;
constexpr qsizetype kCopiesPerStatement = 400;

// The NUL between the parts keeps "1" + "23" apart from "12" + "3" and lets readCopies split the
// key back into its three bound values, so no part may contain a NUL itself.
QString placeKey(const QString &periId, const QString &location, const QString &disLocation)
{
    return periId + QChar(0) + location + QChar(0) + disLocation;
}

// A candidate for moving. Taken outlives the step that sets it, so groups sharing a place never
// count one copy twice.
struct ReadCopy
{
    QVariant ItemNo;
    QString State;
    QString Remark;
    bool Taken = false;
};

bool remarkMatches(const CopyMoveGroup &g, const QString &remark)
{
    if (!g.ByRemark)
        return true;
    // Blanks are ignored only when a blank remark is asked for: "  " matches "", but "A " does not
    // match "A".
    if (g.Remark.trimmed().isEmpty())
        return remark.trimmed().isEmpty();
    return remark == g.Remark;
}

// The copies of the keys in any of the states, in pick order within each key, their rows
// locked.
int readCopies(const QStringList &keys, const QStringList &states, CopyPick pick,
    QHash<QString, QList<ReadCopy>> &copies)
{
    QString inStates;
    for (qsizetype k = 0; k < states.size(); ++k)
        inStates += k == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    // 1,200 keys are read as 500, 500 and 200; each statement binds the states again before its
    // keys, in the order of the placeholders.
    for (qsizetype from = 0; from < keys.size(); from += kGroupsPerStatement) {
        const qsizetype to = std::min(keys.size(), from + kGroupsPerStatement);
        QString sql
            = QStringLiteral("SELECT peri_id, location, dis_location, item_no, item_stat, remark FROM "
                             "m_peri_item WHERE item_stat IN (%1) AND (peri_id, location, "
                             "dis_location) IN (VALUES ")
                  .arg(inStates);
        QVariantList values;
        for (const QString &s : states)
            values << s;
        for (qsizetype k = from; k < to; ++k) {
            sql += k == from ? QStringLiteral("(?, ?, ?)") : QStringLiteral(", (?, ?, ?)");
            for (const QString &part : keys.at(k).split(QChar(0)))
                values << part;
        }
        g_strSQL = sql
            + QStringLiteral(") ORDER BY peri_id, location, dis_location, item_no %1 FOR UPDATE")
                  .arg(pick == CopyPick::Highest ? QStringLiteral("DESC") : QStringLiteral("ASC"));
        DbResult found;
        g_intRet = LIB_DB_Select(g_strSQL, values, found);
        if (g_intRet != 0)
            return -1;
        for (int r = 0; r < found.rowCount; ++r)
            copies[placeKey(found.text(0, r), found.text(1, r), found.text(2, r))].append(
                { found.value(3, r), found.text(4, r), found.text(5, r) });
    }
    return 0;
}

// One update's copies: peri_id, location, dis_location, item_no and the state each was read
// in, five values a copy.
struct UpdateKind
{
    QString Target;
    bool SetRemark = false;
    QString Remark;
    // Steps with the same target and remark become one map key, so their copies share statements
    // even across groups.
    bool operator<(const UpdateKind &o) const
    {
        return std::tie(Target, SetRemark, Remark) < std::tie(o.Target, o.SetRemark, o.Remark);
    }
};

int updateCopies(const UpdateKind &kind, const QVariantList &picked)
{
    const QString set
        = kind.SetRemark ? QStringLiteral("item_stat=?, remark=?") : QStringLiteral("item_stat=?");
    // The list is flat, so the bounds advance in multiples of five: 400 copies are 2,000 values,
    // and no copy is split between two statements.
    for (qsizetype from = 0; from < picked.size(); from += 5 * kCopiesPerStatement) {
        const qsizetype to = std::min(picked.size(), from + 5 * kCopiesPerStatement);
        QString sql
            = QStringLiteral("UPDATE m_peri_item SET %1 WHERE (peri_id, location, dis_location, item_no, "
                             "item_stat) IN (VALUES ")
                  .arg(set);
        QVariantList values { kind.Target };
        if (kind.SetRemark)
            values << (kind.Remark.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                             : QVariant(kind.Remark));
        // The cast in the first row settles the type of the item_no column of VALUES for the rows
        // after it.
        for (qsizetype k = from; k < to; k += 5)
            sql += k == from ? QStringLiteral("(?, ?, ?, CAST(? AS INTEGER), ?)")
                             : QStringLiteral(", (?, ?, ?, ?, ?)");
        values += picked.mid(from, to - from);
        g_strSQL = sql + u')';
        g_intRet = LIB_DB_Execute(g_strSQL, values);
        if (g_intRet != 0)
            return -1;
    }
    return 0;
}

} // namespace

int intMoveGroupCopies(const QList<CopyMoveGroup> &groups, CopyPick pick, QList<int> &moved)
{
    QStringList keys;
    QSet<QString> seen;
    QStringList states;
    QList<CopyPlace> places;
    for (const CopyMoveGroup &g : groups) {
        int wanted = 0;
        for (const CopyMoveStep &s : g.Steps) {
            wanted += std::max(0, s.Count);
            for (const QString &state : s.Sources)
                if (!states.contains(state))
                    states << state;
        }
        // Such a group adds no lock and no key, and its count stays 0.
        if (wanted == 0)
            continue;
        const QString key = placeKey(g.PeriId, g.Location, g.DisLocation);
        // A key is read once, since a second reading could append the same copies to the pool
        // again. places takes an entry per group, because groups of one place may name different
        // order lines.
        if (!seen.contains(key)) {
            seen.insert(key);
            keys << key;
        }
        places.append({ { g.PublCode, g.OrdYear, g.AsordNo }, g.PeriId, g.Location, g.DisLocation });
    }
    QList<int> counts(groups.size(), 0);
    if (keys.isEmpty()) {
        moved = counts;
        return 0;
    }
    // the places are locked first, as every path that adds, removes or moves copies does
    if (intLockCopyPlaces(places) != 0)
        return -1;
    QHash<QString, QList<ReadCopy>> copies;
    if (readCopies(keys, states, pick, copies) != 0)
        return -1;
    std::map<UpdateKind, QVariantList> updates;
    for (qsizetype gi = 0; gi < groups.size(); ++gi) {
        const CopyMoveGroup &g = groups[gi];
        QList<ReadCopy> &pool = copies[placeKey(g.PeriId, g.Location, g.DisLocation)];
        for (const CopyMoveStep &s : g.Steps) {
            UpdateKind kind { s.Target, g.NewRemark.has_value(), g.NewRemark.value_or(QString()) };
            int left = s.Count;
            for (ReadCopy &c : pool) {
                if (left <= 0)
                    break;
                // Running out of matches is no error: a Count of 3 with two matching copies moves
                // both and reports 2.
                if (c.Taken || !s.Sources.contains(c.State) || !remarkMatches(g, c.Remark))
                    continue;
                // State keeps the value read, so a copy moved by one step is no source for a later
                // one in the same call.
                c.Taken = true;
                --left;
                ++counts[gi];
                updates[kind] << g.PeriId << g.Location << g.DisLocation << c.ItemNo << c.State;
            }
        }
    }
    for (const auto &[kind, picked] : updates)
        if (updateCopies(kind, picked) != 0)
            return -1;
    moved = counts;
    return 0;
}
