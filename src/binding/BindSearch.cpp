// The search of bindable copies: the copies chosen read narrow, one row a copy, and counted,
// listed and joined to their issues here; the issues read one row an issue; the order lines
// and titles of the issues found read once per line (in one statement, their order numbers
// bound as one list); with the keep choice a grouped query of the keep limits; the issue lists
// of the range texts taken from the issues found, then the two sheets (by column) and their
// hidden tables, all built before anything is handed back.

#include "binding/BindingData.h"
#include "binding/RangeText.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDbTexts.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/TextHelpers.h"
#include "marc/SearchKeys.h"
#include "platform/Database.h"
#include "platform/SqliteFunctions.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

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

const QString kFrom = QStringLiteral(
    " FROM m_peri_ord_detl JOIN m_peri_chk_vol ON m_peri_chk_vol.publ_code=m_peri_ord_detl.publ_code AND "
    "m_peri_chk_vol.peri_ord_year=m_peri_ord_detl.peri_ord_year AND "
    "m_peri_chk_vol.asord_no=m_peri_ord_detl.asord_no "
    "JOIN m_peri_item ON m_peri_chk_vol.peri_id=m_peri_item.peri_id "
    "JOIN marc ON m_peri_ord_detl.marc_rec_no=marc.marc_rec_no");

// The columns of the copies' statement (strBindCopiesSql).
enum CopyCol { kCpPeriId, kCpLocation, kCpDisLocation, kCpStat, kCpItemNo };
// The columns of the issues' statement (strBindSearchSql), by their columns in the search
// result, and those of the order lines' statement after the line's key.
constexpr int kIssueRowCol[] = { kBcPeriId, kBcPublYear, kBcCoverVol, kBcCoverIssue, kBcPublCode, kBcOrdYear,
    kBcAsordNo, kBcPeriNo, kBcPeriType, kBcAttachment, kBcCarrier, kBcCode1, kBcBeginVol, kBcEndVol,
    kBcBeginIssue, kBcEndIssue, kBcCoverIssueTotal };
constexpr int kIssueRowCols = int(std::size(kIssueRowCol));
enum IssueCol { kIrPeriId = 0, kIrPublYear = 1, kIrPublCode = 4, kIrOrdYear = 5, kIrAsordNo = 6, kIrPeriNo = 7 };
static_assert(kIssueRowCol[kIrPublCode] == kBcPublCode && kIssueRowCol[kIrPeriNo] == kBcPeriNo);
constexpr int kLineKeyCols = 3; // publ_code, peri_ord_year, asord_no
constexpr int kLineRowCol[]
    = { kBcTitle, kBcIsbn, kBcGetMode, kBcOrdCarrier, kBcBookSize, kBcPrice, kBcQtyOfVol, kBcMarcRecNo };
constexpr int kLineRowCols = int(std::size(kLineRowCol));
constexpr int kLnMarcRecNo = kLineKeyCols + 7;
static_assert(kLineRowCol[kLnMarcRecNo - kLineKeyCols] == kBcMarcRecNo);

// An order line's key (distributor, year batch, order number) as read, in the columns from col.
struct LineKey
{
    QStringView publCode, ordYear, asordNo;
    bool operator==(const LineKey &o) const
    {
        return publCode == o.publCode && ordYear == o.ordYear && asordNo == o.asordNo;
    }
};

size_t qHash(const LineKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.publCode, k.ordYear, k.asordNo);
}

LineKey lineKeyOf(const DbTexts &read, int row, int col)
{
    return { read.columns[size_t(col)].text(row), read.columns[size_t(col) + 1].text(row),
        read.columns[size_t(col) + 2].text(row) };
}

platform::Engine engine()
{
    return g_objOraDB ? g_objOraDB->engine() : platform::Engine::SQLite;
}

// The order lines and titles of the order numbers given as one bound list (one statement
// however many lines were found): the line's key, then the columns of kLineRowCol.
QString strBindLinesSql()
{
    return QStringLiteral(
               "SELECT m_peri_ord_detl.publ_code,m_peri_ord_detl.peri_ord_year,m_peri_ord_detl.asord_no,"
               "marc.m_title,marc.m_isbn,m_peri_ord_detl.get_mode_code,m_peri_ord_detl.carrier_code,"
               "m_peri_ord_detl.book_size_code,m_peri_ord_detl.peri_price,m_peri_ord_detl.qty_of_vol,"
               "m_peri_ord_detl.marc_rec_no FROM m_peri_ord_detl JOIN marc ON "
               "m_peri_ord_detl.marc_rec_no=marc.marc_rec_no WHERE m_peri_ord_detl.asord_no")
        + platform::textListCondition(engine());
}

// The condition of the shelf-label path on the issue numbers in column.
QString shelfCondition(const BindSearchArgs &args, const QString &key, const QString &column)
{
    if (key.isEmpty() || !isShelfOption(args.Option))
        return QString();
    return QStringLiteral(
        " AND %1 IN (SELECT v.peri_id FROM m_peri_chk_vol v JOIN "
        "m_peri_ord_dist_lst d ON d.publ_code=v.publ_code AND d.peri_ord_year=v.peri_ord_year "
        "AND d.asord_no=v.asord_no WHERE upper(d.label)=%2)")
        .arg(column, q(key));
}

// The condition of the places chosen on the copies (m_peri_item).
QString placeCondition(const BindSearchArgs &args)
{
    if (args.Places.isEmpty())
        return QString();
    QStringList places;
    for (const QString &p : args.Places)
        places << QStringLiteral("m_peri_item.dis_location=") + q(p);
    return QStringLiteral(" AND ( ") + places.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// The condition of the publication year on the issues (m_peri_chk_vol).
QString publYearCondition(const BindSearchArgs &args)
{
    if (args.Year.isEmpty() || !g_blnBindYear)
        return QString();
    return QStringLiteral(" AND m_peri_chk_vol.publ_year=") + q(args.Year);
}

// The conditions of the choices on the copies and their issues (m_peri_item, m_peri_chk_vol).
QString copyConditions(const BindSearchArgs &args, const QString &key)
{
    return shelfCondition(args, key, QStringLiteral("m_peri_chk_vol.peri_id")) + placeCondition(args)
        + publYearCondition(args);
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

// The group of an issue at a subscriber and place: the place and subscriber's place of its
// copy row, the publication year and order line of its issue row, as views of the texts read.
BindGroupKey groupKeyAt(const BindRead &read, int copyRow, int issueRow)
{
    const auto copy = [&](int c) { return read.Copies.columns[size_t(c)].text(copyRow); };
    const auto issue = [&](int c) { return read.Issues.columns[size_t(c)].text(issueRow); };
    return { copy(kCpLocation), copy(kCpDisLocation), issue(kIrPublYear), issue(kIrPublCode), issue(kIrOrdYear),
        issue(kIrAsordNo) };
}

// The group's key as the keep limits' statement gives it, its texts joined by U+001F.
QString groupKeyText(const BindGroupKey &k)
{
    QString key;
    for (const QStringView text :
        { k.Location, k.DisLocation, k.PublYear, k.PublCode, k.OrdYear, k.AsordNo }) {
        key += text;
        key += QChar(0x1F);
    }
    return key;
}

constexpr int kLeadGroupCols[kGroupColCount] = { 0, 1, 2, 3, 4, 5 };

// A sheet's column: the text of each row listed, as text(row) gives it.
template <typename Text> QStringList sheetColumn(const QVector<int> &rows, Text text)
{
    QStringList out;
    out.reserve(rows.size());
    for (const int r : rows)
        out.append(text(r));
    return out;
}

// The columns of an issue of the main query that strGetBgnEndVol reads, in its order.
constexpr int kIssueSource[kIssueCols] = { kBcBeginIssue, kBcCoverVol, kBcCoverIssue, kBcPublYear, kBcPeriType,
    kBcEndIssue, kBcCoverIssueTotal };

// The copy numbers of an issue at a subscriber and place, highest first, each followed by a
// comma ("5,4,3,"); a number that is not whole, or too large, lists as 0, as the text of such
// a number read back as a whole number does.
QString descendingItemList(QVarLengthArray<int, 16> &numbers)
{
    std::sort(numbers.begin(), numbers.end(), std::greater<int>());
    QString out;
    out.reserve(numbers.size() * 3);
    for (const int n : numbers) {
        out += QString::number(n);
        out += u',';
    }
    return out;
}

int listedItemNumber(double n)
{
    return n == std::trunc(n) && std::abs(n) <= double(std::numeric_limits<int>::max()) ? int(n) : 0;
}

// The order of lpad(a, 20, '0') and lpad(b, 20, '0'), without making either text.
int compareZeroPadded(QStringView a, QStringView b)
{
    if (a == b)
        return 0;
    constexpr qsizetype width = 20;
    const auto at = [](QStringView s, qsizetype i) {
        if (s.size() >= width)
            return s[i];
        const qsizetype pad = width - s.size();
        return i < pad ? QChar(u'0') : s[i - pad];
    };
    for (qsizetype i = 0; i < width; ++i)
        if (const QChar x = at(a, i), y = at(b, i); x != y)
            return x < y ? -1 : 1;
    return 0;
}

// The keep limit of a group of n bindable issues, b per volume, k kept.
int keepLimit(int n, int b, int k)
{
    if (n < b + k)
        return 0;
    return b == 0 ? n : (n - k) / b * b;
}

QString periTypeLabel(QStringView t)
{
    if (t.size() != 1)
        return QString();
    switch (t[0].unicode()) {
    case u'0':
        return QStringLiteral("普通刊 ");
    case u'1':
        return QStringLiteral("增刊   ");
    case u'2':
        return QStringLiteral("副刊   ");
    case u'3':
        return QStringLiteral("索引刊 ");
    case u'4':
        return QStringLiteral("附件   ");
    case u'9':
        return QStringLiteral("合刊   ");
    default:
        return QString();
    }
}

QString coverText(const QString &vol, const QString &issue)
{
    if (vol.isEmpty())
        return issue + QStringLiteral("期");
    if (issue.isEmpty())
        return vol + QStringLiteral("卷");
    return vol + QStringLiteral("卷") + issue + QStringLiteral("期");
}

// Texts made once for each different value they are made from, the same text handed out
// for every row that has it.
template <typename Key> class TextsOnce
{
public:
    template <typename Make> const QString &of(const Key &key, Make make)
    {
        auto it = m_texts.find(key);
        if (it == m_texts.end())
            it = m_texts.insert(key, make());
        return *it;
    }

private:
    QHash<Key, QString> m_texts;
};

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

namespace {

// A key searched by the order lines' index (title, ISSN, subscription number), not the shelf
// label, which the issues and copies are searched by.
bool hasLineKey(const BindSearchArgs &args, const QString &key)
{
    return !key.isEmpty() && !isShelfOption(args.Option);
}

// The order lines joined to the issues, and the titles when their language is chosen.
QString linesJoin(const BindSearchArgs &args)
{
    return QStringLiteral(" JOIN m_peri_ord_detl ON m_peri_chk_vol.publ_code=m_peri_ord_detl.publ_code AND "
                          "m_peri_chk_vol.peri_ord_year=m_peri_ord_detl.peri_ord_year AND "
                          "m_peri_chk_vol.asord_no=m_peri_ord_detl.asord_no")
        + (args.LangPos > 0 ? QStringLiteral(" JOIN marc ON m_peri_ord_detl.marc_rec_no=marc.marc_rec_no")
                            : QString());
}

} // namespace

QString strBindCopiesSql(const BindSearchArgs &args, const QString &key)
{
    // With places chosen the copies at them are read from their index alone; without, the
    // year leads to its issues and their copies. Where the choices on the order lines narrow
    // more than those on the copies (a key, or no place and no publication year), the copies
    // are of those lines' issues only.
    const bool byPlace = !args.Places.isEmpty();
    QString sql = QStringLiteral(
        "SELECT m_peri_item.peri_id,m_peri_item.location,m_peri_item.dis_location,m_peri_item.item_stat,"
        "m_peri_item.item_no FROM ");
    if (byPlace)
        sql += QStringLiteral("m_peri_item WHERE 1=1")
            + shelfCondition(args, key, QStringLiteral("m_peri_item.peri_id")) + placeCondition(args);
    else
        sql += QStringLiteral("m_peri_chk_vol JOIN m_peri_item ON m_peri_chk_vol.peri_id=m_peri_item.peri_id "
                              "WHERE 1=1")
            + copyConditions(args, key);
    const QString lines = titleConditions(args, key);
    if (!lines.isEmpty() && (hasLineKey(args, key) || (!byPlace && publYearCondition(args).isEmpty())))
        sql += QStringLiteral(" AND m_peri_item.peri_id IN (SELECT m_peri_chk_vol.peri_id FROM m_peri_chk_vol")
            + linesJoin(args) + QStringLiteral(" WHERE 1=1") + lines + u')';
    return sql;
}

namespace {

// The issues the copies chosen may belong to, in the columns given: the order lines joined
// for a choice on them, or for the order (ordered: on the lines' title and year batch, then
// the issue's publication year, number and issue). With places and no publication year the
// issues are those of the copies at the places.
QString issuesSql(const BindSearchArgs &args, const QString &key, const QString &columns, bool ordered)
{
    const QString lines = titleConditions(args, key);
    const bool joined = ordered || !lines.isEmpty();
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM m_peri_chk_vol");
    if (joined)
        sql += linesJoin(args);
    sql += QStringLiteral(" WHERE 1=1") + shelfCondition(args, key, QStringLiteral("m_peri_chk_vol.peri_id"))
        + publYearCondition(args);
    if (!args.Places.isEmpty() && publYearCondition(args).isEmpty() && key.isEmpty())
        sql += QStringLiteral(" AND m_peri_chk_vol.peri_id IN (SELECT m_peri_item.peri_id FROM m_peri_item "
                              "WHERE 1=1")
            + placeCondition(args) + u')';
    if (joined)
        sql += lines;
    if (ordered)
        sql += QStringLiteral(" ORDER BY m_peri_ord_detl.marc_rec_no,m_peri_ord_detl.peri_ord_year,"
                              "m_peri_chk_vol.publ_year,m_peri_chk_vol.peri_no,m_peri_chk_vol.peri_id");
    return sql;
}

} // namespace

QString strBindSearchSql(const BindSearchArgs &args, const QString &key)
{
    // a line without its title record reads no line (strBindLinesSql), and intReadBindable
    // leaves its issues out
    return issuesSql(args, key,
        QStringLiteral(
            "m_peri_chk_vol.peri_id,m_peri_chk_vol.publ_year,m_peri_chk_vol.cover_vol,"
            "m_peri_chk_vol.cover_issue,m_peri_chk_vol.publ_code,m_peri_chk_vol.peri_ord_year,"
            "m_peri_chk_vol.asord_no,m_peri_chk_vol.peri_no,m_peri_chk_vol.peri_type,m_peri_chk_vol.attachment,"
            "m_peri_chk_vol.carrier_code AS vol_carrier,m_peri_chk_vol.code1,m_peri_chk_vol.begin_vol,"
            "m_peri_chk_vol.end_vol,m_peri_chk_vol.begin_issue,m_peri_chk_vol.end_issue,"
            "m_peri_chk_vol.cover_issue_total"),
        false);
}

namespace {

// The copies of an issue at a subscriber and place: its first copy row, the copies to bind
// (state up to '2') and those gone (above '2'; a copy without a state is neither), its issue
// row, its order line and the next group of the same issue.
struct CopyGroup
{
    int firstCopy = 0;
    int issue = -1;
    int bindable = 0;
    int gone = 0;
    int next = -1;
    BindLineAt line { -1, -1 };
};

enum CopyState : char { kNoState, kToBind, kGone };

// The copies read of the issues read, grouped by issue, place and subscriber's place in the
// order each group first comes; groupOf: each copy row's group, -1 for a copy of an issue not
// read; state: each copy row's state.
std::vector<CopyGroup> groupCopies(const DbTexts &copies, const DbTexts &issues, std::vector<int> &groupOf,
    std::vector<char> &state)
{
    QHash<QStringView, int> issueOf;
    issueOf.reserve(issues.rows);
    for (int r = 0; r < issues.rows; ++r)
        issueOf.insert(issues.columns[kIrPeriId].text(r), r);
    std::vector<int> firstOfIssue(size_t(issues.rows), -1);
    std::vector<CopyGroup> groups;
    groupOf.assign(size_t(copies.rows), -1);
    state.assign(size_t(copies.rows), kNoState);
    const platform::TextResultColumn &periId = copies.columns[kCpPeriId];
    const platform::TextResultColumn &location = copies.columns[kCpLocation];
    const platform::TextResultColumn &disLocation = copies.columns[kCpDisLocation];
    const platform::TextResultColumn &stat = copies.columns[kCpStat];
    QStringView issueBefore;
    int issue = -1;
    int group = -1;
    for (int r = 0; r < copies.rows; ++r) {
        const QStringView id = periId.text(r);
        if (r == 0 || id != issueBefore) {
            issueBefore = id;
            issue = issueOf.value(id, -1);
            group = -1;
        }
        if (issue < 0)
            continue;
        const QStringView loc = location.text(r), dis = disLocation.text(r);
        if (group < 0 || location.text(groups[size_t(group)].firstCopy) != loc
            || disLocation.text(groups[size_t(group)].firstCopy) != dis) {
            // the issue's groups so far, else a new one
            group = firstOfIssue[size_t(issue)];
            while (group >= 0
                && (location.text(groups[size_t(group)].firstCopy) != loc
                    || disLocation.text(groups[size_t(group)].firstCopy) != dis))
                group = groups[size_t(group)].next;
            if (group < 0) {
                group = int(groups.size());
                groups.push_back({ r, issue, 0, 0, firstOfIssue[size_t(issue)] });
                firstOfIssue[size_t(issue)] = group;
            }
        }
        groupOf[size_t(r)] = group;
        if (stat.isNull(r))
            continue;
        // the codes compare as the engines compare them here (PostgreSQL: COLLATE "C")
        if (LIB_CompareCodePoints(stat.text(r), u"2") <= 0) {
            state[size_t(r)] = kToBind;
            ++groups[size_t(group)].bindable;
        } else {
            state[size_t(r)] = kGone;
            ++groups[size_t(group)].gone;
        }
    }
    return groups;
}

// The copy numbers to bind of each group listed, highest first (descendingItemList); a list
// like the one before is handed out again.
QStringList itemLists(const DbTexts &copies, const std::vector<int> &groupOf, const std::vector<char> &state,
    const std::vector<CopyGroup> &groups, const QVector<int> &listed)
{
    // the copies to bind of each group in one array, by group
    std::vector<int> begin(groups.size() + 1, 0);
    for (size_t g = 0; g < groups.size(); ++g)
        begin[g + 1] = begin[g] + groups[g].bindable;
    std::vector<int> numbers(size_t(begin.back()));
    std::vector<int> filled(begin.begin(), begin.end() - 1);
    const platform::TextResultColumn &number = copies.columns[kCpItemNo];
    for (int r = 0; r < copies.rows; ++r)
        if (state[size_t(r)] == kToBind) {
            const double n = number.holdsNumbers() ? number.number(r) : number.text(r).toDouble();
            numbers[size_t(filled[size_t(groupOf[size_t(r)])]++)] = listedItemNumber(n);
        }
    QStringList out;
    out.reserve(listed.size());
    for (const int g : listed) {
        QVarLengthArray<int, 16> list(numbers.begin() + begin[size_t(g)], numbers.begin() + begin[size_t(g) + 1]);
        QString text = descendingItemList(list);
        if (!out.isEmpty() && out.constLast() == text)
            out.append(out.constLast());
        else
            out.append(std::move(text));
    }
    return out;
}

// Each listed row's place among the different texts of the column at the rows listed, by
// their code points, as SQLite orders them; a NULL is -1, before every text. rows: distinct.
std::vector<int> rankedTexts(const platform::TextResultColumn &column, const std::vector<int> &rows, int rowCount)
{
    std::vector<int> rank(size_t(rowCount), -1);
    QHash<QStringView, int> idOf;
    QList<QStringView> texts;
    int before = -1;
    for (const int r : rows) {
        if (column.isNull(r))
            continue;
        const QStringView t = column.text(r);
        if (before >= 0 && column.text(before) == t) {
            rank[size_t(r)] = rank[size_t(before)];
            continue;
        }
        before = r;
        auto it = idOf.constFind(t);
        if (it == idOf.constEnd()) {
            it = idOf.insert(t, int(texts.size()));
            texts.append(t);
        }
        rank[size_t(r)] = *it;
    }
    std::vector<int> order(size_t(texts.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(),
        [&](int a, int b) { return LIB_CompareCodePoints(texts[a], texts[b]) < 0; });
    std::vector<int> rankOfId(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        rankOfId[size_t(order[i])] = int(i);
    for (const int r : rows)
        if (rank[size_t(r)] >= 0)
            rank[size_t(r)] = rankOfId[size_t(rank[size_t(r)])];
    return rank;
}

// The places and subscribers' places of the groups used, each with its place in the engine's
// order of them: on SQLite by code points, on PostgreSQL as the server orders them (one
// statement, the codes bound as one list). 0 or -1.
int placeOrder(const DbTexts &copies, const std::vector<CopyGroup> &groups, const std::vector<int> &used,
    QHash<QStringView, int> &rank, DbTexts &ordered)
{
    QList<QStringView> codes;
    for (const int g : used)
        for (const int c : { kCpLocation, kCpDisLocation }) {
            const QStringView code = copies.columns[size_t(c)].text(groups[size_t(g)].firstCopy);
            if (!rank.contains(code)) {
                rank.insert(code, 0);
                codes.append(code);
            }
        }
    if (engine() != platform::Engine::PostgreSQL) {
        std::sort(codes.begin(), codes.end(),
            [](QStringView a, QStringView b) { return LIB_CompareCodePoints(a, b) < 0; });
        for (int i = 0; i < codes.size(); ++i)
            rank[codes[i]] = i;
        return 0;
    }
    if (codes.isEmpty())
        return 0;
    QStringList texts;
    texts.reserve(codes.size());
    for (const QStringView c : codes)
        texts.append(c.toString());
    if (LIB_DB_SelectTexts(QStringLiteral("SELECT t.x FROM unnest(CAST(? AS varchar[])) AS t(x) ORDER BY t.x"),
            { platform::textListValue(texts, engine()) }, ordered)
        != 0)
        return -1;
    const platform::TextResultColumn &code = ordered.columns[0];
    for (int i = 0; i < ordered.rows; ++i)
        rank[code.text(i)] = i;
    return 0;
}

// The issues used (each once) in the order of their titles, year batch, publication year,
// issue number and issue: on PostgreSQL as the server orders them (one statement of their
// numbers); on SQLite ordered here as
// SQLite orders (NULL first, numbers by value, texts by code points). lineOf: each issue's line.
int orderIssues(const BindSearchArgs &args, const QString &key, const DbTexts &issues, const DbTexts &lines,
    const std::vector<BindLineAt> &lineOf, std::vector<int> &used)
{
    if (engine() == platform::Engine::PostgreSQL) {
        // the issues' numbers alone in the server's order, a narrow sort
        DbTexts ordered;
        if (LIB_DB_SelectTexts(issuesSql(args, key, QStringLiteral("m_peri_chk_vol.peri_id"), true), ordered) != 0)
            return -1;
        QHash<QStringView, int> at;
        at.reserve(ordered.rows);
        for (int r = 0; r < ordered.rows; ++r)
            at.insert(ordered.columns[0].text(r), r);
        std::vector<std::pair<int, int>> keys;
        keys.reserve(used.size());
        for (const int i : used)
            keys.push_back({ at.value(issues.columns[kIrPeriId].text(i), ordered.rows), i });
        std::sort(keys.begin(), keys.end());
        for (size_t k = 0; k < keys.size(); ++k)
            used[k] = keys[k].second;
        return 0;
    }
    std::vector<int> lineRows(size_t(lines.rows));
    for (int r = 0; r < lines.rows; ++r)
        lineRows[size_t(r)] = r;
    const std::vector<int> title = rankedTexts(lines.columns[kLnMarcRecNo], lineRows, lines.rows);
    const std::vector<int> ordYear = rankedTexts(issues.columns[kIrOrdYear], used, issues.rows);
    const std::vector<int> publYear = rankedTexts(issues.columns[kIrPublYear], used, issues.rows);
    const platform::TextResultColumn &periNo = issues.columns[kIrPeriNo];
    const platform::TextResultColumn &periId = issues.columns[kIrPeriId];
    struct Key
    {
        int title, ordYear, publYear, hasNo;
        double no;
        int issue;
    };
    std::vector<Key> keys;
    keys.reserve(used.size());
    for (const int i : used) {
        const bool hasNo = !periNo.isNull(i);
        keys.push_back({ title[size_t(lineOf[size_t(i)].Row)], ordYear[size_t(i)], publYear[size_t(i)], hasNo,
            !hasNo                   ? 0.0
                : periNo.holdsNumbers() ? periNo.number(i)
                                        : periNo.text(i).toDouble(),
            i });
    }
    std::sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) {
        if (const auto x = std::tie(a.title, a.ordYear, a.publYear, a.hasNo), y = std::tie(b.title, b.ordYear, b.publYear, b.hasNo); x != y)
            return x < y;
        if (a.no != b.no)
            return a.no < b.no;
        return LIB_CompareCodePoints(periId.text(a.issue), periId.text(b.issue)) < 0;
    });
    for (size_t k = 0; k < keys.size(); ++k)
        used[k] = keys[k].issue;
    return 0;
}

} // namespace

int intReadBindable(const BindSearchArgs &args, const QString &key, BindFound &found)
{
    auto held = std::make_shared<BindRead>();
    if (LIB_DB_SelectTexts(strBindCopiesSql(args, key), held->Copies) != 0
        || LIB_DB_SelectTexts(strBindSearchSql(args, key), held->Issues) != 0)
        return -1;
    const DbTexts &copies = held->Copies;
    const DbTexts &issues = held->Issues;

    // the copies by issue, subscriber and place, and the order numbers of those to bind
    std::vector<int> groupOf;
    std::vector<char> state;
    std::vector<CopyGroup> groups = groupCopies(copies, issues, groupOf, state);
    QStringList orderNos;
    {
        QSet<QStringView> seen;
        QStringView before;
        for (const CopyGroup &g : groups) {
            if (g.bindable == 0)
                continue;
            const QStringView no = issues.columns[kIrAsordNo].text(g.issue);
            if (no == before || seen.contains(no))
                continue;
            before = no;
            seen.insert(no);
            orderNos << no.toString();
        }
    }
    // the order lines and titles of the issues with copies to bind, in one statement
    if (orderNos.isEmpty()) {
        found = BindFound();
        return 0;
    }
    {
        DbTexts block;
        if (LIB_DB_SelectTexts(strBindLinesSql(), { platform::textListValue(orderNos, engine()) }, block) != 0)
            return -1;
        held->Lines.push_back(std::move(block));
    }
    const DbTexts &lines = held->Lines.front();
    QHash<LineKey, BindLineAt> lineAt;
    for (int r = 0; r < lines.rows; ++r)
        lineAt.insert(lineKeyOf(lines, r, 0), { 0, r });
    // the groups whose issue has a line read, the others counting for nothing
    std::vector<BindLineAt> lineOf(size_t(issues.rows), { -1, -1 });
    std::vector<char> looked(size_t(issues.rows), 0);
    std::vector<int> used, issuesUsed;
    used.reserve(groups.size());
    for (int g = 0; g < int(groups.size()); ++g) {
        CopyGroup &group = groups[size_t(g)];
        const size_t i = size_t(group.issue);
        if (!looked[i]) {
            looked[i] = 1;
            lineOf[i] = lineAt.value(lineKeyOf(issues, group.issue, kIrPublCode), { -1, -1 });
            if (lineOf[i].Block >= 0)
                issuesUsed.push_back(group.issue);
        }
        group.line = lineOf[i];
        if (group.line.Block >= 0)
            used.push_back(g);
    }

    // The groups as ORDER BY title, place, subscriber's place, year batch, publication year,
    // issue number and issue orders them: the issues in the order of the keys but the places,
    // each issue's title counted in runs of that order, the places in their own order.
    if (orderIssues(args, key, issues, lines, lineOf, issuesUsed) != 0)
        return -1;
    std::vector<int> issueRank(size_t(issues.rows), 0), titleRun(size_t(issues.rows), 0);
    const platform::TextResultColumn &title = lines.columns[kLnMarcRecNo];
    for (int k = 0, run = 0; k < int(issuesUsed.size()); ++k) {
        const int i = issuesUsed[size_t(k)];
        if (k > 0) {
            const int a = lineOf[size_t(issuesUsed[size_t(k) - 1])].Row, b = lineOf[size_t(i)].Row;
            if (title.isNull(a) != title.isNull(b) || title.text(a) != title.text(b))
                ++run;
        }
        issueRank[size_t(i)] = k;
        titleRun[size_t(i)] = run;
    }
    QHash<QStringView, int> placeRank;
    DbTexts placesOrdered;
    if (placeOrder(copies, groups, used, placeRank, placesOrdered) != 0)
        return -1;
    struct Order
    {
        int title, location, disLocation, issue;
        bool operator<(const Order &o) const
        {
            return std::tie(title, location, disLocation, issue)
                < std::tie(o.title, o.location, o.disLocation, o.issue);
        }
    };
    std::vector<Order> orderOf(groups.size());
    for (const int g : used) {
        const CopyGroup &group = groups[size_t(g)];
        orderOf[size_t(g)] = { titleRun[size_t(group.issue)],
            placeRank.value(copies.columns[kCpLocation].text(group.firstCopy)),
            placeRank.value(copies.columns[kCpDisLocation].text(group.firstCopy)), issueRank[size_t(group.issue)] };
    }
    std::sort(used.begin(), used.end(), [&](int a, int b) { return orderOf[size_t(a)] < orderOf[size_t(b)]; });

    // the groups with copies to bind, and the copies gone of every group counted for its title group
    BindFound out;
    QVector<int> listed;
    for (const int g : used) {
        const CopyGroup &group = groups[size_t(g)];
        if (group.bindable > 0) {
            out.IssueRow.append(group.issue);
            out.CopyRow.append(group.firstCopy);
            out.Line.append(group.line);
            out.Copies.append(group.bindable);
            listed.append(g);
        }
        if (group.gone > 0)
            out.GoneOfGroup[groupKeyAt(*held, group.firstCopy, group.issue)] += group.gone;
    }
    out.Items = itemLists(copies, groupOf, state, groups, listed);
    out.Read = std::move(held);
    found = std::move(out);
    return 0;
}

namespace {

// The columns of the search result by where they are read: a column of the issues, of the
// order lines (after the line's key) or of the copies.
QVector<BindColumnSource> readSources()
{
    QVector<BindColumnSource> sources(kBindColCount + 1);
    for (int i = 0; i < kIssueRowCols; ++i)
        sources[kIssueRowCol[i]] = { BindColumnSource::Issue, i };
    for (int i = 0; i < kLineRowCols; ++i)
        sources[kLineRowCol[i]] = { BindColumnSource::Line, kLineKeyCols + i };
    sources[kBcLocation] = { BindColumnSource::Copy, kCpLocation };
    sources[kBcDisLocation] = { BindColumnSource::Copy, kCpDisLocation };
    return sources;
}

// The text of cell (col, row) of a result read as LIB_DB_TextOf gives it, as a view: of the
// read's own text, or of scratch for a number.
QStringView cellText(const DbTexts &read, int col, int row, QString &scratch)
{
    const platform::TextResultColumn &column = read.columns[size_t(col)];
    if (!column.holdsNumbers())
        return column.text(row);
    scratch = LIB_DB_TextOf(read, col, row);
    return scratch;
}

// The found rows' texts of one column of the search result, by found row.
class FoundColumn
{
public:
    FoundColumn(const BindFound &found, const BindColumnSource &from)
        : m_found(found)
        , m_from(from)
    {
    }
    // Whether the column holds texts, whose views stay valid past the next row's.
    bool holdsTexts() const
    {
        const size_t c = size_t(m_from.Index);
        if (m_from.From == BindColumnSource::Issue)
            return !m_found.Read->Issues.columns[c].holdsNumbers();
        if (m_from.From == BindColumnSource::Copy)
            return !m_found.Read->Copies.columns[c].holdsNumbers();
        return std::none_of(m_found.Read->Lines.begin(), m_found.Read->Lines.end(),
            [c](const DbTexts &block) { return block.columns[c].holdsNumbers(); });
    }
    QStringView operator()(int r)
    {
        if (m_from.From == BindColumnSource::Issue)
            return cellText(m_found.Read->Issues, m_from.Index, m_found.IssueRow[r], m_scratch);
        if (m_from.From == BindColumnSource::Copy)
            return cellText(m_found.Read->Copies, m_from.Index, m_found.CopyRow[r], m_scratch);
        const BindLineAt at = m_found.Line[r];
        return cellText(m_found.Read->Lines[size_t(at.Block)], m_from.Index, at.Row, m_scratch);
    }

private:
    const BindFound &m_found;
    BindColumnSource m_from;
    QString m_scratch;
};

// A sheet's column: make(text) of the column's text of each row listed, made again only where
// the text differs from the row before's.
template <typename Make> QStringList sheetColumnOf(const QVector<int> &rows, FoundColumn &column, Make make)
{
    const bool stable = column.holdsTexts();
    QStringList out;
    out.reserve(rows.size());
    QStringView before;
    QString made;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringView text = column(rows[i]);
        if (i == 0 || !stable || text != before) {
            made = make(text);
            before = text;
        }
        out.append(made);
    }
    return out;
}

// A hidden table of the found rows listed: the read's columns as sources gives them, the
// columns of made (column, texts) in their place.
BindRows hiddenTable(const BindFound &found, const QVector<int> &from, QVector<BindColumnSource> sources,
    const QList<std::pair<int, QStringList>> &made)
{
    BindRows t;
    t.rowCount = int(from.size());
    t.Read = found.Read;
    t.IssueRow.reserve(t.rowCount);
    t.CopyRow.reserve(t.rowCount);
    t.Line.reserve(t.rowCount);
    for (const int r : from) {
        t.IssueRow.append(found.IssueRow[r]);
        t.CopyRow.append(found.CopyRow[r]);
        t.Line.append(found.Line[r]);
    }
    for (const auto &[col, texts] : made) {
        sources[col] = { BindColumnSource::Made, int(t.Made.size()) };
        t.Made.append(texts);
    }
    t.Columns = std::move(sources);
    return t;
}

// The issues of a group's range text (rows of the found table, in volume and issue order) in
// the columns strGetBgnEndVol reads.
DbResult issueRows(const std::vector<FoundColumn *> &source, const QList<int> &rows)
{
    DbResult t;
    t.colCount = kIssueCols;
    t.rowCount = int(rows.size());
    t.data.resize(kIssueCols + 1);
    for (int c = 0; c <= kIssueCols; ++c) {
        t.data[c].resize(t.rowCount + 3);
        for (int i = 0; i < rows.size() && c < kIssueCols; ++i)
            t.data[c][i + 2] = (*source[c])(rows[i]).toString();
    }
    return t;
}

} // namespace

BindSearchStatus enmSearchBindable(const BindSearchArgs &args, BindSearchResult &result)
{
    const QString key = strBindSearchKey(args);
    if (args.Places.isEmpty() && args.Year.isEmpty() && key.isEmpty() && args.LangPos <= 2)
        return BindSearchStatus::NoCondition;
    if (args.Keep && args.Year.isEmpty())
        return BindSearchStatus::KeepNeedsYear;

    BindFound found;
    if (intReadBindable(args, key, found) != 0)
        return BindSearchStatus::Failed;
    if (found.rowCount() == 0)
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

    // One pass marks where a run of a group's rows begins (each row is an issue at one
    // subscriber and place); runs of one key are one group, numbered in the order they first
    // come. The keys are views of the texts read.
    const int n = found.rowCount();
    QVector<int> groupOfRow(n);
    QVector<char> groupBegins(n + 1, 1); // slot n: past the last row
    QVector<BindGroupKey> groupKeys;
    QHash<BindGroupKey, int> groupIds;
    int groupRuns = 0;
    BindGroupKey before;
    for (int r = 0; r < n; ++r) {
        const BindGroupKey group = groupKeyAt(*found.Read, found.CopyRow[r], found.IssueRow[r]);
        if (r > 0 && group == before) {
            groupBegins[r] = 0;
            groupOfRow[r] = groupOfRow[r - 1];
            continue;
        }
        before = group;
        ++groupRuns;
        auto it = groupIds.constFind(group);
        if (it == groupIds.constEnd()) {
            it = groupIds.insert(group, int(groupKeys.size()));
            groupKeys.append(group);
        }
        groupOfRow[r] = *it;
    }
    const int groups = int(groupKeys.size());
    QVector<int> limitOfGroup(groups, kNoKeepLimit);
    QVector<bool> goneOfGroup(groups, false);
    for (int g = 0; g < groups; ++g) {
        if (args.Keep)
            limitOfGroup[g] = limits.value(groupKeyText(groupKeys[g]), 0);
        goneOfGroup[g] = found.GoneOfGroup.value(groupKeys[g]) > 0;
    }

    const QVector<BindColumnSource> sources = readSources();
    const auto column = [&](int c) { return FoundColumn(found, sources[c]); };
    FoundColumn coverVols = column(kBcCoverVol), coverIssues = column(kBcCoverIssue);
    FoundColumn coverVols2 = column(kBcCoverVol), coverIssues2 = column(kBcCoverIssue);

    // the issues of each group for its range text, as a DISTINCT query ordered by lpad of
    // volume and issue would give them
    QVector<QList<int>> issuesOf(groups);
    for (int r = 0; r < n; ++r)
        issuesOf[groupOfRow[r]].append(r);
    const auto volumeOrder = [&](int a, int b) {
        if (const int c = compareZeroPadded(coverVols(a), coverVols2(b)); c != 0)
            return c < 0;
        return compareZeroPadded(coverIssues(a), coverIssues2(b)) < 0;
    };
    for (QList<int> &list : issuesOf)
        if (!std::is_sorted(list.begin(), list.end(), volumeOrder))
            std::stable_sort(list.begin(), list.end(), volumeOrder);
    TextsOnce<QStringView> locaNames, carrierNames;
    const auto locaName = [&locaNames](QStringView code) {
        return locaNames.of(code, [&] { return strGetLocaName(code.toString()); });
    };
    const auto carrierName = [&carrierNames](QStringView code) {
        return carrierNames.of(code, [&] { return strGetCarrierName(code.toString()); });
    };

    // A group's range text, made once for each different run of the texts it reads; made for
    // every group when the placement option reads as no number, which strGetBgnEndVol reports.
    std::vector<FoundColumn> rangeColumns;
    for (const int c : kIssueSource)
        rangeColumns.push_back(column(c));
    std::vector<FoundColumn *> rangeSource;
    for (FoundColumn &c : rangeColumns)
        rangeSource.push_back(&c);
    bool rangesOnce = blnRangePlacementValid();
    for (const int c : kRangeReadColumns)
        rangesOnce = rangesOnce && rangeColumns[size_t(c)].holdsTexts();
    QHash<QList<QStringView>, QString> rangeOf;
    const auto rangeText = [&](const QList<int> &listed) {
        if (!rangesOnce)
            return strGetBgnEndVol(issueRows(rangeSource, listed));
        QList<QStringView> input;
        input.reserve(listed.size() * qsizetype(std::size(kRangeReadColumns)));
        for (const int r : listed)
            for (const int c : kRangeReadColumns)
                input.append(rangeColumns[size_t(c)](r));
        auto it = rangeOf.constFind(input);
        if (it == rangeOf.constEnd())
            it = rangeOf.insert(input, strGetBgnEndVol(issueRows(rangeSource, listed)));
        return *it;
    };

    BindSearchResult out;

    // sheet 1: a row per group, taken from the group's last issue row
    QVector<int> ruleFrom;
    QStringList ranges;
    ruleFrom.reserve(groupRuns);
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
        ruleFrom.append(r);
        ranges.append(rangeText(listed));
    }
    const auto asText = [](QStringView text) { return text.toString(); };
    FoundColumn title = column(kBcTitle), isbn = column(kBcIsbn), location = column(kBcLocation),
                disLocation = column(kBcDisLocation), year = column(kBcPublYear);
    {
        QVector<BindColumnSource> rule(kBindColCount + 1);
        for (const auto &[to, from] :
            { std::pair { kRrTitle, kBcTitle }, { kRrIsbn, kBcIsbn }, { kRrLocation, kBcLocation },
                { kRrDisLocation, kBcDisLocation }, { kRrPublYear, kBcPublYear } })
            rule[to] = sources[from];
        for (const int c : { kBcMarcRecNo, kBcGetMode, kBcOrdCarrier, kBcBookSize, kBcPrice, kBcPublCode,
                 kBcOrdYear, kBcAsordNo, kBcPeriType })
            rule[c] = sources[c];
        out.RuleRows = hiddenTable(found, ruleFrom, rule,
            { { 0, QStringList(ruleFrom.size(), QStringLiteral("0")) }, { kRrRange, ranges } });
    }
    const auto gone
        = [&](int r) { return goneOfGroup[groupOfRow[r]] ? QStringLiteral("1") : QStringLiteral("0"); };
    out.RuleColumns = { sheetColumn(ruleFrom, gone), sheetColumnOf(ruleFrom, title, asText),
        sheetColumnOf(ruleFrom, isbn, asText), sheetColumnOf(ruleFrom, location, locaName),
        sheetColumnOf(ruleFrom, disLocation, locaName), sheetColumnOf(ruleFrom, year, asText), ranges };

    // sheet 2: a row per issue of a group at one subscriber and place
    QVector<int> singleFrom;
    singleFrom.reserve(n);
    int limit = kNoKeepLimit;
    for (int r = 0; r < n; ++r) {
        if (args.Keep && (r == 0 || groupOfRow[r] != groupOfRow[r - 1]))
            limit = limitOfGroup[groupOfRow[r]];
        if (limit < 1)
            continue;
        singleFrom.append(r);
        if (args.Keep)
            --limit;
    }
    // the copies' count as a text, the copy numbers highest first
    TextsOnce<int> counts;
    const QStringList copyCounts = sheetColumn(singleFrom, [&](int r) {
        const int c = found.Copies[r];
        return counts.of(c, [&] { return QString::number(c); });
    });
    const QStringList itemLists = sheetColumn(singleFrom, [&](int r) { return found.Items[r]; });
    {
        // the columns of issue number, attachment, carrier and issue total left empty
        QVector<BindColumnSource> single = sources;
        for (const int c : { int(kBcPeriNo), int(kBcAttachment), int(kBcCarrier), kBcCoverIssueTotal })
            single[c] = {};
        out.SingleRows = hiddenTable(
            found, singleFrom, single, { { kSrCopies, copyCounts }, { kSrItemList, itemLists } });
    }
    TextsOnce<std::pair<QStringView, QStringView>> covers;
    const auto cover = [&](int r) {
        const QStringView vol = coverVols(r), issue = coverIssues(r);
        return covers.of({ vol, issue }, [&] { return coverText(vol.toString(), issue.toString()); });
    };
    FoundColumn periType = column(kBcPeriType), attachment = column(kBcAttachment),
                carrier = column(kBcCarrier);
    out.SingleColumns = { sheetColumnOf(singleFrom, title, asText), sheetColumnOf(singleFrom, isbn, asText),
        sheetColumnOf(singleFrom, location, locaName), sheetColumnOf(singleFrom, disLocation, locaName),
        sheetColumnOf(singleFrom, year, asText), sheetColumn(singleFrom, cover), copyCounts,
        sheetColumnOf(singleFrom, periType, periTypeLabel), sheetColumnOf(singleFrom, attachment, asText),
        sheetColumnOf(singleFrom, carrier, carrierName) };
    result = std::move(out);
    return BindSearchStatus::Found;
}
