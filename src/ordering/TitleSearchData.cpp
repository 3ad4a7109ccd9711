/*
 * Turns typed search values into SQL over the keyword index tables, and turns the record numbers
 * found into tree nodes or grid rows. Typed text becomes a key, keys become index conditions, and
 * one builder joins these into a query that the caller runs. The readers then take the hits,
 * filter them by document type, fetch the MARC records and put the results back into hit order.
 * Selects go through one helper that leaves the statement and result code in the globals g_strSQL
 * and g_intRet and reports a failure, which the readers pass up as -1.
 */
#include "ordering/TitleSearchData.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "marc/SearchKeys.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Record numbers per IN list.
constexpr int kHitChunk = 500;

// Compared as text, so the codes '10' to '19' pass. The text begins with the bare column name
// because one caller writes a table name directly in front of it; the second mention stays
// unqualified, so the condition suits queries over a single table that has this column.
const QString kSerialTypes = QStringLiteral("doc_type_code >= '10' and doc_type_code < '20'");

// An empty list would give "()", which is not a valid IN list in standard SQL, so callers must
// pass at least one value. They either build it from a chunk of one or more hits or test for empty
// first.
QString inList(const QStringList &values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (const QString &v : values)
        quoted << LIB_SqlStr(v);
    return QStringLiteral("(") + quoted.join(u',') + u')';
}

// The text starts with " and ", so it has to follow an existing condition. A range other than 1 or
// 2 adds nothing. With range 2 a record whose type is NULL drops out too, since NULL <> 'C' is not
// true in SQL.
QString langCondition(const QString &column, int langRange)
{
    if (langRange == 1)
        return QStringLiteral(" and ") + column + QStringLiteral(" = 'C'");
    if (langRange == 2)
        return QStringLiteral(" and ") + column + QStringLiteral(" <> 'C'");
    return QString();
}

// A result of zero or more counts as success, so finding no rows is not a failure and callers must
// cope with an empty result. The error is shown here, which is why callers just return -1 without
// reporting again.
int selectOrReport(QString sql, DbResult &rows, bool brief)
{
    g_strSQL = sql;
    g_intRet = brief ? LIB_DB_SelectEx(g_strSQL, rows) : LIB_DB_Select(g_strSQL, rows);
    if (g_intRet < 0) {
        LIB_ShowError();
        return -1;
    }
    return 0;
}

// "(待编) " and the like for a record state; the duplicate check also labels ordered records.
QString statusLabel(const QString &useFlag, bool withOrdered)
{
    // Flag 1 is the one flag whose label depends on the caller; flags outside 1 to 4 get no label.
    // The blank at the end of a label separates it from the bracketed items that follow.
    if (useFlag == QLatin1String("1"))
        return withOrdered ? QStringLiteral("(订购) ") : QString();
    if (useFlag == QLatin1String("2"))
        return QStringLiteral("(待编) ");
    if (useFlag == QLatin1String("3"))
        return QStringLiteral("(已编) ");
    if (useFlag == QLatin1String("4"))
        return QStringLiteral("(审校) ");
    return QString();
}

// The display items of a library record: four from its brief columns (title, ISSN, call
// number, year at `col`..`col + 3`), four from the record.
void libraryItems(const DbResult &brief, int row, int col, const MarcRecord &rec, QString (&items)[8])
{
    // The positions must agree with strTitleItems, which picks items by index. Both callers pass
    // col 1, because column 0 of their brief result is the record number; item 7 then comes from
    // column 4.
    items[0] = brief.text(col, row);
    items[1] = brief.text(col + 1, row);
    items[2] = strGetSearchTag(rec, QStringLiteral("S04"));
    items[3] = strGetSearchTag(rec, QStringLiteral("S06"));
    items[4] = brief.text(col + 2, row);
    items[5] = strGetSearchTag(rec, QStringLiteral("S08"));
    items[6] = strGetSearchTag(rec, QStringLiteral("S07"));
    items[7] = brief.text(col + 3, row);
}

// Fills the same eight positions as libraryItems, but wholly from the record, because the
// catalogue query selects nothing except the record number.
void catalogueItems(const MarcRecord &rec, QString (&items)[8])
{
    // The order is that of the display items, not of the codes: S10 goes to item 4, S08 to item 5
    // and S07 to item 6.
    const char *const codes[8] = { "S01", "S03", "S04", "S06", "S10", "S08", "S07", "S09" };
    for (int i = 0; i < 8; ++i)
        items[i] = strGetSearchTag(rec, QString::fromLatin1(codes[i]));
}

// The record numbers of column 0 of a brief result, and the row of each.
QStringList numbersOf(const DbResult &brief, QHash<QString, int> &rowOf)
{
    // The list keeps the order of the rows, so a number's row is also its index in the list.
    // Callers fetch the records with this list and then use the row as index into the records,
    // which relies on the records coming back one per number in the same order.
    QStringList found;
    found.reserve(brief.rowCount);
    for (int r = 0; r < brief.rowCount; ++r) {
        rowOf.insert(brief.text(0, r), r);
        found << brief.text(0, r);
    }
    return found;
}

// The range from..from + n - 1 must lie within the result; callers cap n with qMin for the last
// chunk.
QStringList column0(const DbResult &hits, int from, int n)
{
    QStringList out;
    out.reserve(n);
    for (int r = from; r < from + n; ++r)
        out << hits.text(0, r);
    return out;
}

// A node; false (with the run-time error set) when its key is taken, which only a hit list
// holding a record twice gives.
bool addNode(QVector<ResultNode> &nodes, QSet<QString> &keys, ResultNode node)
{
    // The key set lives as long as the tree being built, so a repeat is found across chunks as
    // well. A refused node leaves both list and set unchanged; the error is just set here, and the
    // chunk functions or intBuildDupTree show it.
    if (keys.contains(node.key)) {
        LIB_SetRunError(35602, QStringLiteral("结果树中已有此节点：") + node.key);
        return false;
    }
    // The key has to be stored before the append, because the move may empty the node's strings.
    keys.insert(node.key);
    nodes.append(std::move(node));
    return true;
}

// An empty parent key marks a top-level node. It starts out expanded; the duplicate check's tree
// switches that off again.
ResultNode root(const QString &key, const QString &text)
{
    return { key, QString(), text, QStringLiteral("Close"), QStringLiteral("Open"), true };
}

// Also used for order lines, which do have children: they pass expanded as true so that their
// subscribers show at once.
ResultNode leaf(const QString &key, const QString &parent, const QString &text, bool expanded = false)
{
    return { key, parent, text, QStringLiteral("leaf"), QStringLiteral("leaf"), expanded };
}

// The three values joined with '|' form the key under which readOrders files a line's subscriber
// locations.
struct OrderLine
{
    QString publ, year, asordNo;
};

// The order lines of a chunk of records by record and flag ("0" current, "1" past), and
// the subscriber locations of each line by its key.
int readOrders(const QStringList &recNos, bool withOldOrd, QHash<QString, QVector<OrderLine>> &lines,
    QHash<QString, QStringList> &locations)
{
    // Without past orders the flag "1" is kept out of both queries, so no lines and no subscribers
    // of past orders are fetched.
    const QString flags = withOldOrd ? QStringLiteral("('0','1')") : QStringLiteral("('0')");
    // Both queries end in this text, so the subscribers read are those of the same order lines. It
    // begins with a join and has m_peri_ord_detl still to be named before it: the first query
    // names it directly, the second through its own join.
    const QString lists
        = QStringLiteral(" join m_peri_ord_lst on m_peri_ord_lst.publ_code = m_peri_ord_detl.publ_code and "
                         "m_peri_ord_lst.peri_ord_year = m_peri_ord_detl.peri_ord_year where "
                         "m_peri_ord_lst.peri_ord_flag in ")
        + flags + QStringLiteral(" and m_peri_ord_detl.marc_rec_no in ") + inList(recNos);
    const QString join = QStringLiteral(" m_peri_ord_detl") + lists;
    DbResult rows;
    if (selectOrReport(QStringLiteral("select m_peri_ord_detl.marc_rec_no, m_peri_ord_lst.peri_ord_flag, "
                                      "m_peri_ord_detl.publ_code, m_peri_ord_detl.peri_ord_year, "
                                      "m_peri_ord_detl.asord_no from")
                + join
                + QStringLiteral(" order by m_peri_ord_detl.publ_code, m_peri_ord_detl.peri_ord_year, "
                                 "m_peri_ord_detl.asord_no"),
            rows, false)
        < 0)
        return -1;
    // Lines are filed by record and flag, so the current orders of record 57 are under "57|0".
    // Appending in row order keeps the sorting by publisher, year and order number within each
    // entry.
    for (int r = 0; r < rows.rowCount; ++r)
        lines[rows.text(0, r) + u'|' + rows.text(1, r)].append(
            { rows.text(2, r), rows.text(3, r), rows.text(4, r) });
    DbResult subs;
    if (selectOrReport(
            QStringLiteral("select m_sub_ord_lst.publ_code, m_sub_ord_lst.peri_ord_year, "
                           "m_sub_ord_lst.asord_no, m_sub_ord_lst.location from m_sub_ord_lst join "
                           "m_peri_ord_detl on m_peri_ord_detl.publ_code = m_sub_ord_lst.publ_code and "
                           "m_peri_ord_detl.peri_ord_year = m_sub_ord_lst.peri_ord_year and "
                           "m_peri_ord_detl.asord_no = m_sub_ord_lst.asord_no")
                + lists + QStringLiteral(" order by m_sub_ord_lst.location"),
            subs, false)
        < 0)
        return -1;
    // The key holds publisher, year and order number without the record number, and addOrderFamily
    // must build it in the same way to find the locations. The locations stay sorted as the query
    // returned them.
    for (int r = 0; r < subs.rowCount; ++r)
        locations[subs.text(0, r) + u'|' + subs.text(1, r) + u'|' + subs.text(2, r)] << subs.text(3, r);
    return 0;
}

// The O or C family of one record: the root, a node per order line, a node per subscriber.
bool addOrderFamily(QVector<ResultNode> &nodes, QSet<QString> &keys, QChar family, const QString &recNo,
    const QString &rootText, const QVector<OrderLine> &lines, const QHash<QString, QStringList> &locations)
{
    // Keys are the family letter, a level digit and the record number, then the line's values. For
    // record 57, publisher P1, year 2020 and order number 8 in family C the root is "C057", the
    // line "C157P1|2020|8", and its subscriber at L3 "C257P1|20208|L3".
    const QString rootKey = family + QStringLiteral("0") + recNo;
    if (!addNode(nodes, keys, root(rootKey, rootText)))
        return false;
    // A node is appended before its children, so the parent of any node stands earlier in the
    // list.
    for (const OrderLine &l : lines) {
        const QString lineKey
            = family + QStringLiteral("1") + recNo + l.publ + u'|' + l.year + u'|' + l.asordNo;
        const QString text = QStringLiteral("[") + strGetPublName(l.publ) + QStringLiteral("] [年度批次:")
            + l.year + QStringLiteral("] [征订号:") + l.asordNo + u']';
        if (!addNode(nodes, keys, leaf(lineKey, rootKey, text, true)))
            return false;
        // A line without subscribers has no entry in the hash; value() then gives an empty list
        // and the line stays without children.
        for (const QString &loc : locations.value(l.publ + u'|' + l.year + u'|' + l.asordNo)) {
            const QString key
                = family + QStringLiteral("2") + recNo + l.publ + u'|' + l.year + l.asordNo + u'|' + loc;
            if (!addNode(nodes, keys, leaf(key, lineKey, u'[' + strGetLocaName(loc) + u']')))
                return false;
        }
    }
    return true;
}

// Handles one chunk in two stages: first it reads the brief columns, records and orders for the
// whole chunk, then it builds the nodes from memory. This keeps the number of order queries at two
// per chunk however many records it holds.
int libraryChunk(const QStringList &recNos, int langRange, bool withOldOrd, QVector<ResultNode> &nodes,
    QSet<QString> &keys)
{
    DbResult brief;
    if (selectOrReport(
            QStringLiteral("select marc_rec_no, m_title, m_isbn, m_call_no, m_pub_year from marc where ")
                + kSerialTypes + QStringLiteral(" and marc_rec_no in ") + inList(recNos)
                + langCondition(QStringLiteral("marc_type"), langRange),
            brief, true)
        < 0)
        return -1;
    // The brief query does the filtering: a hit that fails the type or language condition, or no
    // longer exists, has no row here and is passed over below.
    QHash<QString, int> briefRow;
    const QStringList found = numbersOf(brief, briefRow);
    const std::vector<MarcRecord> records = GetMarcRecords(found);
    QHash<QString, QVector<OrderLine>> lines;
    QHash<QString, QStringList> locations;
    // When the filter leaves nothing, the order queries are skipped, as their IN list would be
    // empty.
    if (!found.isEmpty() && readOrders(found, withOldOrd, lines, locations) < 0)
        return -1;
    // Walks the hits and not the brief rows, because the brief query has no "order by" and its
    // rows may come in another order.
    for (const QString &recNo : recNos) {
        const auto at = briefRow.constFind(recNo);
        if (at == briefRow.cend())
            continue;
        const MarcRecord &rec = records[size_t(*at)];
        QString items[8];
        libraryItems(brief, *at, 1, rec, items);
        const QString titleText
            = statusLabel(rec.UseFlag.toString(), false) + strTitleItems(items, rec.MarcType.toString());
        // "1" stands first so that past orders come before current ones. A record with no lines
        // for a flag gets no root for that family.
        for (const char *flag : { "1", "0" }) {
            const bool past = *flag == '1';
            if (past && !withOldOrd)
                continue;
            const QVector<OrderLine> recLines = lines.value(recNo + u'|' + QLatin1String(flag));
            if (recLines.isEmpty())
                continue;
            if (!addOrderFamily(nodes, keys, past ? u'O' : u'C', recNo,
                    (past ? QStringLiteral("往年订购") : QStringLiteral("正在订购")) + titleText, recLines,
                    locations)) {
                LIB_ShowError();
                return -1;
            }
        }
        // The record's own node is added whether or not it has orders, so a record that passed the
        // filter always shows up in the tree.
        if (!addNode(
                nodes, keys, root(QStringLiteral("M0") + recNo, QStringLiteral("馆藏书目") + titleText))) {
            LIB_ShowError();
            return -1;
        }
    }
    return 0;
}

// The counterpart of libraryChunk for subscription catalogues: the first query just filters the
// numbers, the second reads the entries of those that remain, and the nodes are built in hit
// order.
int catalogueChunk(const QStringList &recNos, int langRange, QVector<ResultNode> &nodes, QSet<QString> &keys)
{
    DbResult brief;
    if (selectOrReport(QStringLiteral("select asord_marc.asord_marc_rec_no from asord_marc where asord_marc.")
                + kSerialTypes + QStringLiteral(" and asord_marc.asord_marc_rec_no in ") + inList(recNos)
                + langCondition(QStringLiteral("asord_marc.marc_type"), langRange),
            brief, false)
        < 0)
        return -1;
    QHash<QString, int> foundAt;
    const QStringList found = numbersOf(brief, foundAt);
    // Also keeps an empty list out of the entries query below.
    if (found.isEmpty())
        return 0;
    const std::vector<MarcRecord> records = GetAsordMarcRecords(found);
    DbResult entries;
    if (selectOrReport(QStringLiteral("select asord_marc_rec_no, publ_code, publ_year_month, asord_no from "
                                      "peri_asord_detl where asord_marc_rec_no in ")
                + inList(found) + QStringLiteral(" order by publ_code, publ_year_month, asord_no"),
            entries, false)
        < 0)
        return -1;
    // Holds row numbers of the entries result by record number, so the entries are not copied and
    // stay in the query's order.
    QHash<QString, QVector<int>> entryRows;
    for (int r = 0; r < entries.rowCount; ++r)
        entryRows[entries.text(0, r)].append(r);
    for (const QString &recNo : recNos) {
        const int i = foundAt.value(recNo, -1);
        if (i < 0)
            continue;
        QString items[8];
        catalogueItems(records[size_t(i)], items);
        const QString rootKey = QStringLiteral("A0") + recNo;
        // A refused root or entry clears ok, which ends the entry loop and leads to the single
        // error report after it.
        bool ok = addNode(nodes, keys,
            root(rootKey,
                QStringLiteral("征订目录       ")
                    + strTitleItems(items, records[size_t(i)].MarcType.toString())));
        for (int r : entryRows.value(recNo)) {
            if (!ok)
                break;
            const QString publ = entries.text(1, r), month = entries.text(2, r), no = entries.text(3, r);
            ok = addNode(nodes, keys,
                leaf(QStringLiteral("A1") + recNo + publ + u'|' + month + u'|' + no, rootKey,
                    QStringLiteral("[") + strGetPublName(publ) + QStringLiteral("] [发行年月:") + month
                        + QStringLiteral("] [征订号:") + no + u']'));
        }
        if (!ok) {
            LIB_ShowError();
            return -1;
        }
    }
    return 0;
}

} // namespace

// The order must follow OrdMatchMode, because a caption's position serves as the mode's value: 0
// prefix, 1 any, 2 exact.
QStringList strMatchModeCaptions()
{
    return { QStringLiteral("前方匹配"), QStringLiteral("任意匹配"), QStringLiteral("完全匹配") };
}

QString strOrdSearchKey(const QString &typed, const QString &group)
{
    QString v = typed.trimmed();
    if (blnIdxGrpStopword(group))
        v = strRemoveStopword(v);
    // Tested after the stopwords are gone: a value made up of nothing but stopwords may leave
    // blanks, and these must count as no key.
    if (v.trimmed().isEmpty())
        return QString();
    return LIB_LevelSearchKey(v, g_intIdxKeyWidth);
}

QString strKeyCondition(const QString &column, int mode, const QString &key)
{
    switch (mode) {
    case kMatchAny:
        // The leading '%' is added after the key has been turned into a pattern; put into the key
        // itself it would be treated as typed text and match a literal percent sign.
        return column + QStringLiteral(" like ") + LIB_SqlStr(u'%' + LIB_LikePrefixPattern(key))
            + QStringLiteral(" escape '!'");
    case kMatchExact:
        return column + QStringLiteral(" = ") + LIB_SqlStr(key);
    // Takes kMatchPrefix and also any value outside the enum.
    default:
        return column + QStringLiteral(" like ") + LIB_SqlStr(LIB_LikePrefixPattern(key))
            + QStringLiteral(" escape '!'");
    }
}

namespace {

// Builds one query in which every row that is kept gets its own alias of the index table, all tied
// to the same record number. The rows are sorted, then thinned out, then written. At least one row
// must come in, since first() and last() are used; the row sorted to the front is never dropped,
// so one is left after thinning.
QString indexSql(const QString &select, const QString &recordTable, const QString &recordKey,
    const QString &idxTable, const QString &grp, const QString &cont, const QString &key,
    const QVector<IndexCondition> &rows, bool prefixOnly)
{
    // The row that finds the fewest keys leads: an exact key before a prefix, a longer prefix
    // before a shorter one, an any-match row (which no index serves) last. The conditions all
    // hold for every record found, so their order changes only the work.
    const auto rank = [prefixOnly](const IndexCondition &c) {
        // With prefixOnly the row's own mode is ignored here, just as it is when the condition is
        // written below.
        const int mode = prefixOnly ? int(kMatchPrefix) : c.mode;
        return mode == kMatchExact ? 0 : mode == kMatchPrefix ? 1 : 2;
    };
    QVector<IndexCondition> ordered = rows;
    std::stable_sort(ordered.begin(), ordered.end(), [&](const IndexCondition &a, const IndexCondition &b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        return a.key.size() > b.key.size();
    });
    // A prefix row of a group in which another row's key begins with its key adds nothing: that
    // row's key holds it too (of two equal rows the first stays).
    QVector<IndexCondition> kept;
    // Within one group, prefix "ABC" is dropped beside prefix "ABCD", since a key that starts with
    // ABCD also starts with ABC. Exact and any-match rows are kept. The row that makes another
    // redundant may be dropped itself, but then a further row covers both.
    for (int i = 0; i < ordered.size(); ++i) {
        const IndexCondition &c = ordered[i];
        bool implied = false;
        for (int j = 0; j < ordered.size() && rank(c) == 1 && !implied; ++j) {
            const IndexCondition &d = ordered[j];
            if (j == i || d.group != c.group || rank(d) == 2 || !d.key.startsWith(c.key))
                continue;
            // If the other key is not longer, the two are equal: an exact row then wins over the
            // prefix row, and of two prefix rows the earlier one stays, so that they cannot remove
            // each other.
            implied = d.key.size() > c.key.size() || rank(d) == 0 || j < i;
        }
        if (!implied)
            kept << c;
    }
    ordered = kept;
    QStringList from, where;
    if (!recordTable.isEmpty())
        from << recordTable;
    for (const IndexCondition &c : ordered) {
        // Named after the row's original number, not its sorted place, so the row numbers must
        // differ or two aliases would clash.
        const QString alias = QStringLiteral("idx") + QString::number(c.row);
        from << idxTable + u' ' + alias;
        // The first row's keys are found through the key index; the other rows' key rows are
        // reached by the record number and only checked, so that no engine walks a second
        // key range once per record of the first (written as expressions, which no index
        // serves).
        const bool first = c.row == ordered.first().row;
        // substr from position 1 gives the whole value, so the comparison means the same as on the
        // bare column.
        const auto column = [&](const QString &name) {
            return first ? alias + u'.' + name : QStringLiteral("substr(") + alias + u'.' + name + QStringLiteral(", 1)");
        };
        where << QStringLiteral("(") + column(grp) + QStringLiteral(" = ") + LIB_SqlStr(c.group) + QStringLiteral(" and ")
                + strKeyCondition(column(cont), prefixOnly ? int(kMatchPrefix) : c.mode, c.key) + u')';
    }
    if (!recordTable.isEmpty())
        where << recordTable + u'.' + recordKey + QStringLiteral(" = idx")
                + QString::number(ordered.first().row) + u'.' + key;
    // Links neighbours in a chain, which makes all record numbers equal. Rows sorted as 3, 0, 5
    // give idx3 = idx0 and idx0 = idx5 on the key column.
    for (int i = 0; i + 1 < ordered.size(); ++i)
        where << QStringLiteral("idx%1.%2 = idx%3.%2").arg(ordered[i].row).arg(key).arg(ordered[i + 1].row);
    // without a record table the last row's alias names the result
    const QString column = select.isEmpty()
        ? QStringLiteral("idx") + QString::number(ordered.last().row) + u'.' + key
        : select;
    // "distinct" is needed because several index entries of one record can match the same prefix,
    // and a repeated number would make addNode refuse the second node.
    return QStringLiteral("select distinct ") + column + QStringLiteral(" from ")
        + from.join(QStringLiteral(", ")) + QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
}

} // namespace

QString strTitleSearchSql(bool asord, const QVector<IndexCondition> &rows)
{
    // Both variants join the record table, so index entries whose record is gone find nothing.
    if (asord)
        return indexSql(QStringLiteral("asord_marc.asord_marc_rec_no"), QStringLiteral("asord_marc"),
            QStringLiteral("asord_marc_rec_no"), QStringLiteral("asord_marc_idx"),
            QStringLiteral("asord_idx_grp"), QStringLiteral("asord_idx_cont"),
            QStringLiteral("asord_marc_rec_no"), rows, false);
    return indexSql(QStringLiteral("marc.marc_rec_no"), QStringLiteral("marc"), QStringLiteral("marc_rec_no"),
        QStringLiteral("marc_idx"), QStringLiteral("marc_idx_grp"), QStringLiteral("marc_idx_cont"),
        QStringLiteral("marc_rec_no"), rows, false);
}

QString strDupSearchSql(const QVector<IndexCondition> &rows)
{
    // The empty select, table and key make the builder leave out the record table and take the
    // number from the last alias; the final true forces prefix matching.
    return indexSql(QString(), QString(), QString(), QStringLiteral("marc_idx"),
        QStringLiteral("marc_idx_grp"), QStringLiteral("marc_idx_cont"), QStringLiteral("marc_rec_no"), rows,
        true);
}

QVector<IndexCondition> dupConditions(const QVector<std::pair<int, QString>> &tickedTyped)
{
    QVector<IndexCondition> used;
    for (const auto &[row, typed] : tickedTyped) {
        const QString group = g_udtDupStrategy.value(row).Code;
        const QString key = strOrdSearchKey(typed, group);
        // One empty key gives up the whole check. Leaving out just that row would widen the search
        // to records that match the remaining rows alone.
        if (key.isEmpty())
            return {};
        used.append({ row, group, kMatchPrefix, key });
    }
    return used;
}

DupKeyPart udtDupKeyPart(const QString &key, int pos)
{
    // With "AB", a delimiter and "CDE", position 0 gives "AB" and next 3, and position 3 gives
    // "CDE" and next 0. A key that ends in a delimiter yields an empty last part before the
    // stepping starts over.
    const int d = int(key.indexOf(QChar(kSubfieldDelimiter), pos));
    if (d >= 0)
        return { key.mid(pos, d - pos), d + 1 };
    return { key.mid(pos), 0 };
}

// Item 4 is filled by the callers but not shown, and of items 2 and 3 one is chosen, so six of the
// eight appear.
QString strTitleItems(const QString (&items)[8], const QString &marcType)
{
    const QString &number = marcType == QLatin1String("C") ? items[2] : items[3];
    return u'[' + items[0] + QStringLiteral("] [") + items[1] + QStringLiteral("] [") + number
        + QStringLiteral("] [") + items[5] + QStringLiteral("] [") + items[6] + QStringLiteral("] [")
        + items[7] + u']';
}

int intBuildSearchTree(const DbResult &hits, const DbResult &hits2, int langRange, bool withAsord,
    bool withOldOrd, QVector<ResultNode> &nodes)
{
    nodes.clear();
    // One key set serves library and catalogue nodes alike. The same number in both does not
    // clash, because the keys start with O, C or M for the library and A for the catalogue.
    QSet<QString> keys;
    // With 1200 hits the chunks start at 0, 500 and 1000 and hold 500, 500 and 200 numbers, which
    // bounds the length of the IN lists.
    for (int from = 0; from < hits.rowCount; from += kHitChunk)
        if (libraryChunk(column0(hits, from, qMin(kHitChunk, hits.rowCount - from)), langRange, withOldOrd,
                nodes, keys)
            < 0)
            return -1;
    if (!withAsord)
        return 0;
    for (int from = 0; from < hits2.rowCount; from += kHitChunk)
        if (catalogueChunk(
                column0(hits2, from, qMin(kHitChunk, hits2.rowCount - from)), langRange, nodes, keys)
            < 0)
            return -1;
    return 0;
}

int intBuildDupTree(const DbResult &hits, QVector<ResultNode> &nodes)
{
    nodes.clear();
    QSet<QString> keys;
    for (int from = 0; from < hits.rowCount; from += kHitChunk) {
        const QStringList recNos = column0(hits, from, qMin(kHitChunk, hits.rowCount - from));
        DbResult brief;
        // Serial types are recognised here by the property 1 in the doc_type_code table, not by
        // the code range of kSerialTypes that the other readers use.
        if (selectOrReport(
                QStringLiteral("select marc.marc_rec_no, marc.m_title, marc.m_isbn, marc.m_call_no, "
                               "marc.m_pub_year from marc join doc_type_code on "
                               "doc_type_code.doc_type_code = marc.doc_type_code where "
                               "doc_type_code.doc_type_prop = 1 and marc.marc_rec_no in ")
                    + inList(recNos),
                brief, true)
            < 0)
            return -1;
        QHash<QString, int> briefRow;
        const QStringList found = numbersOf(brief, briefRow);
        const std::vector<MarcRecord> records = GetMarcRecords(found);
        for (const QString &recNo : recNos) {
            const auto at = briefRow.constFind(recNo);
            if (at == briefRow.cend())
                continue;
            const MarcRecord &rec = records[size_t(*at)];
            QString items[8];
            libraryItems(brief, *at, 1, rec, items);
            ResultNode node = root(QStringLiteral("M0") + recNo,
                QStringLiteral("馆藏书目") + statusLabel(rec.UseFlag.toString(), true)
                    + strTitleItems(items, rec.MarcType.toString()));
            // root() sets expanded, which is undone because these nodes get no children.
            node.expanded = false;
            if (!addNode(nodes, keys, node)) {
                LIB_ShowError();
                return -1;
            }
        }
    }
    return 0;
}

QString strMarcStatusName(const QString &useFlag)
{
    // Tested before the lookup, so that a name the code table may hold for another flag does not
    // appear.
    const bool listed
        = useFlag == QLatin1String("2") || useFlag == QLatin1String("3") || useFlag == QLatin1String("4");
    return listed ? strGetMarcStatusName(useFlag) : QString();
}

int intReadDupHitRows(const DbResult &hits, QVector<DupHitRow> &rows)
{
    rows.clear();
    for (int from = 0; from < hits.rowCount; from += kHitChunk) {
        const QStringList recNos = column0(hits, from, qMin(kHitChunk, hits.rowCount - from));
        DbResult serial;
        if (selectOrReport(QStringLiteral("select marc_rec_no from marc where ") + kSerialTypes
                    + QStringLiteral(" and marc_rec_no in ") + inList(recNos),
                serial, false)
            < 0)
            return -1;
        QHash<QString, int> foundAt;
        const QStringList found = numbersOf(serial, foundAt);
        const std::vector<MarcRecord> records = GetMarcRecords(found);
        // A record that occurs twice among the hits gets two rows; unlike the trees, the list has
        // no keys that must differ.
        for (const QString &recNo : recNos) {
            const int i = foundAt.value(recNo, -1);
            if (i < 0)
                continue;
            const MarcRecord &rec = records[size_t(i)];
            const bool cn = rec.MarcType.toString() == QLatin1String("C");
            DupHitRow row;
            row.recNo = recNo;
            row.cols[0] = strMarcStatusName(rec.UseFlag.toString());
            // Column 3 shows S04 for type "C" and S06 otherwise. S09 comes before S07 here, the
            // reverse of intReadCataHitRows, because the two lists order their last columns
            // differently.
            const char *const codes[6] = { "S01", "S03", cn ? "S04" : "S06", "S08", "S09", "S07" };
            for (int c = 0; c < 6; ++c)
                row.cols[c + 1] = strGetSearchTag(rec, QString::fromLatin1(codes[c]));
            rows.append(row);
        }
    }
    return 0;
}

int intReadCataHitRows(const QVector<CataSearchHit> &hits, int langRange, QVector<CataHitRow> &rows)
{
    // All rows exist from the start with found false, so a hit that is filtered out needs no
    // further step and the indexes stay in line with the hits.
    rows = QVector<CataHitRow>(hits.size());
    // One pass per source, since the two kinds live in different tables and their numbers are
    // looked up separately. The hits are not split into chunks, so a page goes into one IN list
    // per pass.
    for (const bool asord : { false, true }) {
        QStringList recNos;
        for (const CataSearchHit &h : hits)
            if (h.asord == asord)
                recNos << h.recNo;
        if (recNos.isEmpty())
            continue;
        const QString table = asord ? QStringLiteral("asord_marc") : QStringLiteral("marc");
        const QString key = asord ? QStringLiteral("asord_marc_rec_no") : QStringLiteral("marc_rec_no");
        DbResult checked;
        if (selectOrReport(QStringLiteral("select ") + key + QStringLiteral(" from ") + table
                    + QStringLiteral(" where ") + kSerialTypes + QStringLiteral(" and ") + key
                    + QStringLiteral(" in ") + inList(recNos)
                    + langCondition(QStringLiteral("marc_type"), langRange),
                checked, false)
            < 0)
            return -1;
        QHash<QString, int> foundAt;
        const QStringList found = numbersOf(checked, foundAt);
        const std::vector<MarcRecord> records = asord ? GetAsordMarcRecords(found) : GetMarcRecords(found);
        // Runs over all hits and skips the other kind, because i must remain the position in the
        // full page for rows[i] to be right.
        for (int i = 0; i < hits.size(); ++i) {
            if (hits[i].asord != asord)
                continue;
            const int at = foundAt.value(hits[i].recNo, -1);
            if (at < 0)
                continue;
            const MarcRecord &rec = records[size_t(at)];
            CataHitRow &row = rows[i];
            row.found = true;
            if (asord) {
                row.cols[0] = QStringLiteral("征订书目      ");
            } else {
                const QString status = strMarcStatusName(rec.UseFlag.toString());
                // A record whose flag is not 2, 3 or 4 has no status name and gets an empty label
                // instead of empty parentheses.
                row.cols[0] = status.isEmpty() ? QString() : QStringLiteral("馆藏书目(") + status + u')';
            }
            const bool cn = rec.MarcType.toString() == QLatin1String("C");
            const char *const codes[6] = { "S01", "S03", cn ? "S04" : "S06", "S08", "S07", "S09" };
            for (int c = 0; c < 6; ++c)
                row.cols[c + 1] = strGetSearchTag(rec, QString::fromLatin1(codes[c]));
        }
    }
    return 0;
}

QString strRecordLines(const MarcRecord &rec, QChar delimiter)
{
    QStringList lines;
    lines.reserve(rec.Directory.size());
    for (int i = 0; i < rec.Directory.size(); ++i)
        lines << rec.Directory[i].Tag.toString() + marcdata::fieldText(rec, i);
    // The line break goes between fields, so the last line has none after it and a record without
    // fields gives an empty text.
    QString text = lines.join(QStringLiteral("\r\n"));
    // Replacing in the joined text covers all fields in one go.
    text.replace(QChar(kSubfieldDelimiter), delimiter);
    return text;
}
