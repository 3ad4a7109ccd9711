// The search of bindable copies: one main query of every issue at a place with copies in
// states '0' to '2', its copies counted and listed, then two grouped queries over all groups
// found (keep limit, copies gone), the issue lists of the range texts taken from the issues
// found, then the two sheets and their hidden tables, all built before anything is handed
// back.

#include "binding/BindingData.h"
#include "binding/RangeText.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "marc/SearchKeys.h"
#include "platform/SqliteFunctions.h"

#include <QHash>

#include <algorithm>

namespace {

const QString kSubNumberCode = QStringLiteral("99");
constexpr int kNoKeepLimit = 10000;

QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

int searchPathCount()
{
    return std::min(g_intChkSearchPathCnt, int(std::size(g_udtChkSearchPath)));
}

bool isShelfOption(int option)
{
    return option >= searchPathCount();
}

const QString kGroupCols = QStringLiteral(
    "m_peri_item.location,m_peri_item.dis_location,m_peri_chk_vol.publ_year,m_peri_ord_detl.publ_code,"
    "m_peri_ord_detl.peri_ord_year,m_peri_ord_detl.asord_no");
constexpr int kGroupColCount = 6;
constexpr int kBcCoverIssueTotal = kBindColCount; // read beside the 28 columns, for the range texts
constexpr int kIssueCols = 7;
// The main query gives in place of a copy's numbers its issue's number of copies and their
// numbers, in the columns the issue sheet's table keeps them in.
constexpr int kBcCopies = kSrCopies;
constexpr int kBcItems = kSrItemList;

const QString kFrom = QStringLiteral(
    " FROM m_peri_ord_detl JOIN m_peri_chk_vol ON m_peri_chk_vol.publ_code=m_peri_ord_detl.publ_code AND "
    "m_peri_chk_vol.peri_ord_year=m_peri_ord_detl.peri_ord_year AND "
    "m_peri_chk_vol.asord_no=m_peri_ord_detl.asord_no "
    "JOIN m_peri_item ON m_peri_chk_vol.peri_id=m_peri_item.peri_id "
    "JOIN marc ON m_peri_ord_detl.marc_rec_no=marc.marc_rec_no");

// The conditions of the choices on the copies and their issues (m_peri_item, m_peri_chk_vol).
QString copyConditions(const BindSearchArgs &args, const QString &key)
{
    QString sql;
    if (!key.isEmpty() && isShelfOption(args.Option))
        sql += QStringLiteral(
            " AND m_peri_chk_vol.peri_id IN (SELECT v.peri_id FROM m_peri_chk_vol v JOIN "
            "m_peri_ord_dist_lst d ON d.publ_code=v.publ_code AND d.peri_ord_year=v.peri_ord_year "
            "AND d.asord_no=v.asord_no WHERE upper(d.label)=%1)")
                   .arg(q(key));
    if (!args.Places.isEmpty()) {
        QStringList places;
        for (const QString &p : args.Places)
            places << QStringLiteral("m_peri_item.dis_location=") + q(p);
        sql += QStringLiteral(" AND ( ") + places.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    }
    if (!args.Year.isEmpty() && g_blnBindYear)
        sql += QStringLiteral(" AND m_peri_chk_vol.publ_year=") + q(args.Year);
    return sql;
}

// The conditions of the choices on the order lines and their titles (m_peri_ord_detl, marc).
QString titleConditions(const BindSearchArgs &args, const QString &key)
{
    QString sql;
    if (!key.isEmpty() && !isShelfOption(args.Option)) {
        const QString code = strChkWayCode(args.Option);
        if (code == kSubNumberCode)
            sql += QStringLiteral(" AND m_peri_ord_detl.asord_no IN (%1,%2)")
                       .arg(q(key), q(key + QStringLiteral(":A")));
        else
            sql += QStringLiteral(
                " AND m_peri_ord_detl.marc_rec_no IN (SELECT DISTINCT marc_rec_no FROM marc_idx "
                "WHERE marc_idx_grp=%1 AND marc_idx_cont LIKE %2 ESCAPE '!')")
                       .arg(q(code), q(LIB_LikePrefixPattern(key)));
    }
    if (args.LangPos == 1)
        sql += QStringLiteral(" AND UPPER(marc.lang_code)=") + q(QStringLiteral("CHI"));
    else if (args.LangPos == 2)
        sql += QStringLiteral(" AND UPPER(marc.lang_code)<>") + q(QStringLiteral("CHI"));
    else if (args.LangPos > 2)
        sql += QStringLiteral(" AND UPPER(marc.lang_code)=") + q(args.LangKey);
    if (!args.Year.isEmpty() && !g_blnBindYear)
        // the year batch's first characters, not a LIKE: SQLite carried a LIKE's range over to
        // the issues' batch and then read every issue of the year for each order item
        sql += QStringLiteral(" AND substr(m_peri_ord_detl.peri_ord_year,1,%1)=%2")
                   .arg(args.Year.size())
                   .arg(q(args.Year));
    return sql;
}

// The conditions of the choices, after the copy-state condition.
QString choiceConditions(const BindSearchArgs &args, const QString &key)
{
    return copyConditions(args, key) + titleConditions(args, key);
}

QString groupKeyOf(const DbResult &r, int row, const int (&cols)[kGroupColCount])
{
    QString key;
    for (const int c : cols) {
        key += r.text(c, row);
        key += QChar(0x1F);
    }
    return key;
}

constexpr int kResultGroupCols[kGroupColCount]
    = { kBcLocation, kBcDisLocation, kBcPublYear, kBcPublCode, kBcOrdYear, kBcAsordNo };
constexpr int kLeadGroupCols[kGroupColCount] = { 0, 1, 2, 3, 4, 5 };

// An empty table of the result's 28 columns with room for `rows` records.
DbResult tableLike(const DbResult &shape, int rows)
{
    DbResult t;
    t.colCount = kBindColCount;
    t.rowCount = rows;
    t.data.resize(t.colCount + 1);
    for (int c = 0; c <= t.colCount; ++c) {
        t.data[c].resize(rows + 3);
        if (c < shape.data.size() && shape.data[c].size() >= 2) {
            t.data[c][0] = shape.data[c][0];
            t.data[c][1] = shape.data[c][1];
        }
    }
    return t;
}

void put(DbResult &t, int col, int row, const QVariant &v)
{
    t.data[col][row + 2] = v;
}

// The columns of an issue of the main query that strGetBgnEndVol reads, in its order.
constexpr int kIssueSource[kIssueCols] = { kBcBeginIssue, kBcCoverVol, kBcCoverIssue, kBcPublYear, kBcPeriType,
    kBcEndIssue, kBcCoverIssueTotal };

// The issues (rows of the main query) of a group's range text, as strGetBgnEndVol takes them.
DbResult issueRows(const DbResult &found, const QList<int> &rows)
{
    DbResult t;
    t.colCount = kIssueCols;
    t.rowCount = int(rows.size());
    t.data.resize(kIssueCols + 1);
    for (int c = 0; c <= kIssueCols; ++c) {
        t.data[c].resize(t.rowCount + 3);
        for (int i = 0; i < rows.size() && c < kIssueCols; ++i)
            t.data[c][i + 2] = found.value(kIssueSource[c], rows[i]);
    }
    return t;
}

// The copy numbers an issue's row lists ("5,3,4"), highest first, each followed by a comma.
QString descendingItemList(const QString &list)
{
    QList<int> numbers;
    for (const QStringView n : QStringView(list).split(u',', Qt::SkipEmptyParts))
        numbers << n.trimmed().toInt();
    std::sort(numbers.begin(), numbers.end(), std::greater<int>());
    QString out;
    out.reserve(list.size() + 1);
    for (const int n : numbers) {
        out += QString::number(n);
        out += u',';
    }
    return out;
}

// The keep limit of a group of n bindable issues, b per volume, k kept.
int keepLimit(int n, int b, int k)
{
    if (n < b + k)
        return 0;
    return b == 0 ? n : (n - k) / b * b;
}

QString periTypeLabel(const QString &t)
{
    static const QHash<QString, QString> labels { { "0", QStringLiteral("普通刊 ") },
        { "1", QStringLiteral("增刊   ") }, { "2", QStringLiteral("副刊   ") },
        { "3", QStringLiteral("索引刊 ") }, { "4", QStringLiteral("附件   ") },
        { "9", QStringLiteral("合刊   ") } };
    return labels.value(t);
}

QString coverText(const QString &vol, const QString &issue)
{
    if (vol.isEmpty())
        return issue + QStringLiteral("期");
    if (issue.isEmpty())
        return vol + QStringLiteral("卷");
    return vol + QStringLiteral("卷") + issue + QStringLiteral("期");
}

} // namespace

QString strBindSearchMessage(BindSearchStatus status)
{
    switch (status) {
    case BindSearchStatus::NoCondition:
        return QStringLiteral("查询内容不能为空。");
    case BindSearchStatus::KeepNeedsYear:
        return QStringLiteral("使用保留期数必须指定年度。");
    case BindSearchStatus::NothingFound:
        return QStringLiteral("无该期刊单刊信息，请重新查询！");
    default:
        return QString();
    }
}

QString strBindSearchKey(const BindSearchArgs &args)
{
    const QString text = args.Content.trimmed();
    if (text.isEmpty())
        return QString();
    return strCataSearchKey(text.toUpper(), args.Option, strChkWayCode(args.Option));
}

QString strBindSearchSql(const BindSearchArgs &args, const QString &key)
{
    // the copies are counted per issue and place first, over the narrow rows of the copies
    // and issues chosen; the order lines and titles, their conditions and the wide columns
    // are joined to the issues only
    const QString copies = QStringLiteral(
        "(SELECT m_peri_item.peri_id,m_peri_item.location,m_peri_item.dis_location,count(*) AS copies,"
        "string_agg(CAST(m_peri_item.item_no AS varchar),',') AS items FROM m_peri_chk_vol JOIN "
        "m_peri_item ON m_peri_chk_vol.peri_id=m_peri_item.peri_id WHERE m_peri_item.item_stat<='2'")
        + copyConditions(args, key)
        + QStringLiteral(" GROUP BY m_peri_item.peri_id,m_peri_item.location,m_peri_item.dis_location) x");
    return QStringLiteral(
               "SELECT marc.m_title,marc.m_isbn,x.location,x.dis_location,m_peri_chk_vol.publ_year,"
               "m_peri_chk_vol.cover_vol,m_peri_chk_vol.cover_issue,x.copies,x.items,x.peri_id,marc.marc_rec_no,"
               "m_peri_ord_detl.get_mode_code,m_peri_ord_detl.carrier_code,m_peri_ord_detl.book_size_code,"
               "m_peri_ord_detl.peri_price,m_peri_ord_detl.publ_code,m_peri_ord_detl.peri_ord_year,"
               "m_peri_ord_detl.asord_no,m_peri_chk_vol.peri_no,m_peri_chk_vol.peri_type,m_peri_chk_vol.attachment,"
               "m_peri_chk_vol.carrier_code AS vol_carrier,m_peri_chk_vol.code1,m_peri_chk_vol.begin_vol,"
               "m_peri_chk_vol.end_vol,m_peri_chk_vol.begin_issue,m_peri_chk_vol.end_issue,"
               "m_peri_ord_detl.qty_of_vol,m_peri_chk_vol.cover_issue_total FROM ")
        + copies
        + QStringLiteral(
            " JOIN m_peri_chk_vol ON m_peri_chk_vol.peri_id=x.peri_id JOIN m_peri_ord_detl ON "
            "m_peri_chk_vol.publ_code=m_peri_ord_detl.publ_code AND "
            "m_peri_chk_vol.peri_ord_year=m_peri_ord_detl.peri_ord_year AND "
            "m_peri_chk_vol.asord_no=m_peri_ord_detl.asord_no JOIN marc ON "
            "m_peri_ord_detl.marc_rec_no=marc.marc_rec_no WHERE 1=1")
        + titleConditions(args, key)
        + QStringLiteral(" ORDER BY marc.marc_rec_no,x.location,x.dis_location,m_peri_ord_detl.peri_ord_year,"
                         "m_peri_chk_vol.publ_year,m_peri_chk_vol.peri_no,x.peri_id");
}

BindSearchStatus enmSearchBindable(const BindSearchArgs &args, BindSearchResult &result)
{
    const QString key = strBindSearchKey(args);
    if (args.Places.isEmpty() && args.Year.isEmpty() && key.isEmpty() && args.LangPos <= 2)
        return BindSearchStatus::NoCondition;
    if (args.Keep && args.Year.isEmpty())
        return BindSearchStatus::KeepNeedsYear;

    QString sql = strBindSearchSql(args, key);
    DbResult found;
    if (LIB_DB_SelectEx(sql, found) != 0)
        return BindSearchStatus::Failed;
    if (found.rowCount == 0)
        return BindSearchStatus::NothingFound;

    const QString where = choiceConditions(args, key);
    // keep limits: n bindable issues of each group with its settings
    QHash<QString, int> limits;
    if (args.Keep) {
        DbResult keep;
        if (LIB_DB_Select(QStringLiteral("SELECT ") + kGroupCols
                    + QStringLiteral(
                        ",count(DISTINCT m_peri_chk_vol.peri_id),max(m_peri_ord_detl.bind_item_qty),"
                        "max(m_peri_chk_cfg.issue_keep_qty)")
                    + kFrom
                    + QStringLiteral(
                        " JOIN m_peri_chk_cfg ON m_peri_chk_cfg.publ_code=m_peri_ord_detl.publ_code AND "
                        "m_peri_chk_cfg.peri_ord_year=m_peri_ord_detl.peri_ord_year AND "
                        "m_peri_chk_cfg.asord_no=m_peri_ord_detl.asord_no AND "
                        "m_peri_chk_cfg.location=m_peri_item.location WHERE m_peri_item.item_stat<='2'")
                    + where + QStringLiteral(" GROUP BY ") + kGroupCols,
                keep)
            != 0)
            return BindSearchStatus::Failed;
        for (int r = 0; r < keep.rowCount; ++r)
            limits.insert(groupKeyOf(keep, r, kLeadGroupCols),
                keepLimit(keep.value(6, r).toInt(), int(keep.value(7, r).toDouble()),
                    int(keep.value(8, r).toDouble())));
    }

    DbResult gone;
    if (LIB_DB_Select(QStringLiteral("SELECT ") + kGroupCols + QStringLiteral(",count(*)") + kFrom
                + QStringLiteral(" WHERE m_peri_item.item_stat>'2'") + where + QStringLiteral(" GROUP BY ")
                + kGroupCols,
            gone)
        != 0)
        return BindSearchStatus::Failed;
    QHash<QString, int> goneCount;
    for (int r = 0; r < gone.rowCount; ++r)
        goneCount.insert(groupKeyOf(gone, r, kLeadGroupCols), gone.value(6, r).toInt());

    // One pass marks where a run of a group's rows begins (each row is an issue at one
    // subscriber and place); a group's key is made only where its run begins, and runs of one
    // key are one group, numbered in the order they first come.
    const int n = found.rowCount;
    const auto sameGroup = [&](int a, int b) {
        for (const int c : kResultGroupCols)
            if (found.text(c, a) != found.text(c, b))
                return false;
        return true;
    };
    QVector<int> groupOfRow(n);
    QVector<char> groupBegins(n + 1, 1); // slot n: past the last row
    QStringList groupKeys;
    QHash<QString, int> groupIds;
    int groupRuns = 0;
    for (int r = 0; r < n; ++r) {
        if (r > 0 && sameGroup(r, r - 1)) {
            groupBegins[r] = 0;
            groupOfRow[r] = groupOfRow[r - 1];
            continue;
        }
        ++groupRuns;
        const QString key = groupKeyOf(found, r, kResultGroupCols);
        auto it = groupIds.constFind(key);
        if (it == groupIds.constEnd()) {
            it = groupIds.insert(key, int(groupKeys.size()));
            groupKeys.append(key);
        }
        groupOfRow[r] = *it;
    }
    const int groups = int(groupKeys.size());
    QVector<int> limitOfGroup(groups, kNoKeepLimit);
    QVector<bool> goneOfGroup(groups, false);
    for (int g = 0; g < groups; ++g) {
        if (args.Keep)
            limitOfGroup[g] = limits.value(groupKeys[g], 0);
        goneOfGroup[g] = goneCount.value(groupKeys[g]) > 0;
    }

    // the issues of each group for its range text, as a DISTINCT query ordered by lpad of
    // volume and issue would give them
    QVector<QList<int>> issuesOf(groups);
    {
        const QString zero = QStringLiteral("0");
        QVector<QString> volKey(n), issueKey(n);
        for (int r = 0; r < n; ++r) {
            issuesOf[groupOfRow[r]].append(r);
            volKey[r] = platform::lpadText(found.text(kBcCoverVol, r), 20, zero);
            issueKey[r] = platform::lpadText(found.text(kBcCoverIssue, r), 20, zero);
        }
        for (QList<int> &list : issuesOf)
            std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
                if (const int c = volKey[a].compare(volKey[b]); c != 0)
                    return c < 0;
                return issueKey[a].compare(issueKey[b]) < 0;
            });
    }
    QHash<QString, QString> locaNames, carrierNames;
    const auto locaName = [&locaNames](const QString &code) {
        auto it = locaNames.find(code);
        if (it == locaNames.end())
            it = locaNames.insert(code, strGetLocaName(code));
        return *it;
    };
    const auto carrierName = [&carrierNames](const QString &code) {
        auto it = carrierNames.find(code);
        if (it == carrierNames.end())
            it = carrierNames.insert(code, strGetCarrierName(code));
        return *it;
    };

    BindSearchResult out;

    // sheet 1: a row per group
    out.RuleRows = tableLike(found, groupRuns);
    out.RuleCells.reserve(groupRuns);
    int ruleCount = 0;
    for (int r = 0; r < n; ++r) {
        if (!groupBegins[r + 1])
            continue;
        const int group = groupOfRow[r];
        const int limit = limitOfGroup[group];
        if (limit < 1)
            continue;
        QList<int> listed = issuesOf[group];
        if (args.Keep && listed.size() > limit)
            listed = listed.mid(0, limit);
        const QString range = strGetBgnEndVol(issueRows(found, listed));
        out.RuleCells.append({ goneOfGroup[group] ? QStringLiteral("1") : QStringLiteral("0"),
            found.text(kBcTitle, r), found.text(kBcIsbn, r), locaName(found.text(kBcLocation, r)),
            locaName(found.text(kBcDisLocation, r)), found.text(kBcPublYear, r), range });
        const int row = ruleCount++;
        put(out.RuleRows, 0, row, QStringLiteral("0"));
        put(out.RuleRows, kRrTitle, row, found.value(kBcTitle, r));
        put(out.RuleRows, kRrIsbn, row, found.value(kBcIsbn, r));
        put(out.RuleRows, kRrLocation, row, found.value(kBcLocation, r));
        put(out.RuleRows, kRrDisLocation, row, found.value(kBcDisLocation, r));
        put(out.RuleRows, kRrPublYear, row, found.value(kBcPublYear, r));
        put(out.RuleRows, kRrRange, row, range);
        for (int c = kBcMarcRecNo; c <= kBcAsordNo; ++c)
            put(out.RuleRows, c, row, found.value(c, r));
        put(out.RuleRows, kBcPeriType, row, found.value(kBcPeriType, r));
    }
    out.RuleRows.rowCount = ruleCount;

    // sheet 2: a row per issue of a group at one subscriber and place
    out.SingleRows = tableLike(found, n);
    out.SingleCells.reserve(n);
    int singleCount = 0;
    int limit = kNoKeepLimit;
    for (int r = 0; r < n; ++r) {
        if (args.Keep && (r == 0 || groupOfRow[r] != groupOfRow[r - 1]))
            limit = limitOfGroup[groupOfRow[r]];
        if (limit < 1)
            continue;
        const QString copies = QString::number(found.value(kBcCopies, r).toInt());
        out.SingleCells.append({ found.text(kBcTitle, r), found.text(kBcIsbn, r),
            locaName(found.text(kBcLocation, r)), locaName(found.text(kBcDisLocation, r)),
            found.text(kBcPublYear, r), coverText(found.text(kBcCoverVol, r), found.text(kBcCoverIssue, r)),
            copies, periTypeLabel(found.text(kBcPeriType, r)), found.text(kBcAttachment, r),
            carrierName(found.text(kBcCarrier, r)) });
        const int row = singleCount++;
        for (int c = 0; c <= kBcCoverIssue; ++c)
            put(out.SingleRows, c, row, found.value(c, r));
        put(out.SingleRows, kSrCopies, row, copies);
        put(out.SingleRows, kSrItemList, row, descendingItemList(found.text(kBcItems, r)));
        put(out.SingleRows, kBcPeriId, row, found.value(kBcPeriId, r));
        for (int c = kBcMarcRecNo; c <= kBcAsordNo; ++c)
            put(out.SingleRows, c, row, found.value(c, r));
        put(out.SingleRows, kBcPeriType, row, found.value(kBcPeriType, r));
        for (int c = kBcCode1; c <= kBcQtyOfVol; ++c)
            put(out.SingleRows, c, row, found.value(c, r));
        if (args.Keep)
            --limit;
    }
    out.SingleRows.rowCount = singleCount;
    result = std::move(out);
    return BindSearchStatus::Found;
}
