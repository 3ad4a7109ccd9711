#include "storage/SnglStoreData.h"

#include "foundation/CodeTables.h"
#include "foundation/SearchPatterns.h"
#include "marc/SearchKeys.h"
#include "platform/Database.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

const QString kAsordNoGroup = QStringLiteral("99");
const QString kStorable = QStringLiteral("item_stat IN ('0','1','2')");

// Columns of what a search found (SnglFound): the issue fields come first in both searches;
// a place's issue rows go on with the keys the rows are matched and ordered by (the subscriber,
// the last of them, is the first field, read as a key), and its order lines begin with the
// same keys.
enum { kLoca, kDisLoca, kYear, kCoverVol, kCoverIssue, kCount, kPeriType, kPeriId, kIssueFields };
enum { kTitle, kIssn, kPrice, kMarcNo, kCarrier, kGetMode, kAsordNo };
enum { kPlPeriNo = kIssueFields, kPlPublKey, kPlYearKey, kPlAsordKey, kPlLocaKey = kLoca };
enum { kLnPublKey, kLnYearKey, kLnAsordKey, kLnLocaKey, kLnFields };

} // namespace

int intLoadSnglPlaces(DbResult &places)
{
    g_strSQL = QStringLiteral("SELECT DISTINCT dis_location FROM m_peri_item ORDER BY dis_location");
    return LIB_DB_Select(g_strSQL, places);
}

QString strSnglSearchMessage(SnglSearchStatus status)
{
    switch (status) {
    case SnglSearchStatus::NoCondition:
        return QStringLiteral("EQK001");
    case SnglSearchStatus::EmptyKey:
        return QStringLiteral("EBM003");
    case SnglSearchStatus::NothingFound:
        return QStringLiteral("E没有可典藏的单刊！");
    default:
        return QString();
    }
}

QString strSnglSearchKey(const SnglSearchArgs &args)
{
    const QString text = args.Content.trimmed();
    if (text.isEmpty())
        return QString();
    return strCataSearchKey(text, args.Option, strChkWayCode(args.Option)).toUpper();
}

// One statement gives the rows the title, issue and copy reads would (the volume and issue
// are joined here, where a missing one joins as nothing on either engine): the copies in a
// storable state of each subscriber that has check-in settings for the order line, counted
// per issue and distribution place, found from the titles the text finds. A place without a
// text is searched by strSnglPlaceSql and strSnglLinesSql.
QString strSnglSearchSql(const SnglSearchArgs &args, const QString &key)
{
    QString sql = QStringLiteral(
        "SELECT i.location,i.dis_location,v.publ_year,v.cover_vol,v.cover_issue,count(*),v.peri_type,v.peri_id,"
        "m.m_title,m.m_isbn,a.peri_price,m.marc_rec_no,a.carrier_code,a.get_mode_code,a.asord_no "
        "FROM m_peri_item i JOIN m_peri_chk_vol v ON v.peri_id=i.peri_id "
        "JOIN m_peri_ord_detl a ON a.publ_code=v.publ_code AND a.peri_ord_year=v.peri_ord_year AND "
        "a.asord_no=v.asord_no "
        "JOIN marc m ON m.marc_rec_no=a.marc_rec_no "
        "WHERE EXISTS (SELECT 1 FROM m_peri_chk_cfg b WHERE b.publ_code=a.publ_code AND "
        "b.peri_ord_year=a.peri_ord_year AND b.asord_no=a.asord_no AND b.location=i.location) AND i.")
        + kStorable;
    if (!args.DisLoca.isEmpty())
        sql += QStringLiteral(" AND i.dis_location=") + q(args.DisLoca);
    const QString group = strChkWayCode(args.Option);
    if (group == kAsordNoGroup)
        sql += QStringLiteral(" AND a.asord_no=") + q(key);
    else
        sql += QStringLiteral(
            " AND a.marc_rec_no IN (SELECT marc_rec_no FROM marc_idx WHERE marc_idx_grp=%1 AND "
            "marc_idx_cont LIKE %2 ESCAPE '!')")
                   .arg(q(group), q(LIB_LikePrefixPattern(key)));
    return sql
        + QStringLiteral(
            " GROUP BY a.publ_code,a.peri_ord_year,a.asord_no,m.m_title,m.m_isbn,a.peri_price,m.marc_rec_no,"
            "a.carrier_code,a.get_mode_code,i.location,v.peri_no,v.peri_id,v.publ_year,v.cover_vol,"
            "v.cover_issue,v.peri_type,i.dis_location ORDER BY a.publ_code,a.peri_ord_year,a.asord_no,"
            "i.location,v.peri_no,v.peri_id,i.dis_location");
}

// The issues of a place without a text: its copies in a storable state counted per issue and
// subscriber, joined to their issues, ordered by issue id and subscriber as the copies' index
// by place holds them, so that neither engine sorts the rows: PostgreSQL counts the copies
// first and merges the counts with the issues in that order; SQLite, which would keep the
// counts apart and sort the joined rows, counts the joined rows in the index's order. The
// place is the one text every row has and is given as such. Neither the check-in settings nor
// the order lines are read here: strSnglLinesSql gives both once a line and subscriber, in the
// order the list is shown by, and the rows are matched to them by their keys. The keys come
// with a "." behind them, which keeps the trailing blanks the result layer trims from every
// text; the subscriber is read so only, and shown without them.
QString strSnglPlaceSql(const QString &place)
{
    const QString columns = QStringLiteral(
        "SELECT i.location||'.',%1,v.publ_year,v.cover_vol,v.cover_issue,%2,v.peri_type,v.peri_id,v.peri_no,"
        "v.publ_code||'.',v.peri_ord_year||'.',v.asord_no||'.' ");
    const QString copies = QStringLiteral("dis_location=%1 AND ").arg(q(place));
    if (g_objOraDB->engine() == platform::Engine::PostgreSQL)
        return columns.arg(q(place), QStringLiteral("i.n"))
            + QStringLiteral("FROM (SELECT peri_id,location,count(*) AS n FROM m_peri_item WHERE %1 GROUP BY "
                             "peri_id,location) i JOIN m_peri_chk_vol v ON v.peri_id=i.peri_id ORDER BY "
                             "i.peri_id,i.location")
                  .arg(copies + kStorable);
    return columns.arg(q(place), QStringLiteral("count(*)"))
        + QStringLiteral("FROM m_peri_item i JOIN m_peri_chk_vol v ON v.peri_id=i.peri_id WHERE i.%1 GROUP BY "
                         "i.peri_id,i.location ORDER BY i.peri_id,i.location")
              .arg(copies + QStringLiteral("i.") + kStorable);
}

// The check-in settings of each subscriber of the given subscription numbers (one bound list)
// with their order lines' titles, prices and codes, ordered as the search lists lines and
// subscribers; a setting whose line or record is missing is left out.
QString strSnglLinesSql()
{
    return QStringLiteral(
               "SELECT b.publ_code||'.',b.peri_ord_year||'.',b.asord_no||'.',b.location||'.',m.m_title,m.m_isbn,"
               "a.peri_price,m.marc_rec_no,a.carrier_code,a.get_mode_code,a.asord_no FROM m_peri_chk_cfg b "
               "JOIN m_peri_ord_detl a ON a.publ_code=b.publ_code AND a.peri_ord_year=b.peri_ord_year AND "
               "a.asord_no=b.asord_no JOIN marc m ON m.marc_rec_no=a.marc_rec_no WHERE b.asord_no")
        + platform::textListCondition(g_objOraDB->engine())
        + QStringLiteral(" ORDER BY b.publ_code,b.peri_ord_year,b.asord_no,b.location");
}

QString strSnglVolumeText(const QString &joined)
{
    if (joined.startsWith(u'卷'))
        return joined.mid(1);
    if (joined.contains(QStringLiteral("卷期")))
        return joined.left(joined.size() - 1);
    return joined;
}

QString strSnglKindName(const QString &periType)
{
    static const QHash<QString, QString> names = {
        { QStringLiteral("0"), QStringLiteral("普通刊") },
        { QStringLiteral("1"), QStringLiteral("增刊") },
        { QStringLiteral("2"), QStringLiteral("副刊") },
        { QStringLiteral("3"), QStringLiteral("索引刊") },
        { QStringLiteral("4"), QStringLiteral("附件") },
        { QStringLiteral("9"), QStringLiteral("合刊") },
    };
    return names.value(periType.trimmed(), QStringLiteral("其他"));
}

namespace {

QStringView cellOf(const DbTexts &t, int col, int row)
{
    return t.columns[size_t(col)].text(row);
}

// The keys of an order line and a subscriber, as read with their "." behind them.
struct LineKey
{
    QStringView publ, year, asord, loca;
    bool operator==(const LineKey &o) const
    {
        return asord == o.asord && loca == o.loca && year == o.year && publ == o.publ;
    }
};

size_t qHash(const LineKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.asord, k.loca, k.year, k.publ);
}

// A key as the result layer would give the text it was read from: without the "." behind it
// and the blanks before that.
QStringView shownKey(QStringView key)
{
    key.chop(1);
    while (!key.isEmpty() && key.back() == u' ')
        key.chop(1);
    return key;
}

LineKey lineKey(const DbTexts &t, int publ, int loca, int row)
{
    return { cellOf(t, publ, row), cellOf(t, publ + 1, row), cellOf(t, publ + 2, row), cellOf(t, loca, row) };
}

// Where the engine puts a missing number when it sorts upwards: first on SQLite, last on
// PostgreSQL.
bool nullsSortFirst()
{
    return g_objOraDB->engine() != platform::Engine::PostgreSQL;
}

// A place without a text: its issue rows ordered by issue id, then the settings of their
// lines' subscribers with the lines, in the list's order of line and subscriber. Each issue row
// is listed at its line and subscriber's setting, by issue number within it (the rows of one
// number keep the order of their ids); one without a setting, a line or a record is left out,
// as the join of the text search leaves it.
int searchPlace(const QString &place, SnglFound &found)
{
    SnglFound f;
    g_strSQL = strSnglPlaceSql(place);
    if (LIB_DB_SelectTexts(g_strSQL, f.issues) != 0)
        return -1;
    f.lineBase = kLnFields;
    f.locaAsKey = true;
    if (f.issues.rows > 0) {
        QStringList asordNos;
        QSet<QStringView> seen;
        for (int i = 0; i < f.issues.rows; ++i) {
            const QStringView no = cellOf(f.issues, kPlAsordKey, i);
            if (!seen.contains(no)) {
                seen.insert(no);
                asordNos << no.chopped(1).toString();
            }
        }
        g_strSQL = strSnglLinesSql();
        if (LIB_DB_SelectTexts(g_strSQL, { platform::textListValue(asordNos, g_objOraDB->engine()) }, f.lines)
            != 0)
            return -1;
    }
    QHash<LineKey, int> lineAt;
    lineAt.reserve(f.lines.rows);
    for (int l = 0; l < f.lines.rows; ++l)
        lineAt.insert(lineKey(f.lines, kLnPublKey, kLnLocaKey, l), l);
    std::vector<int> line(size_t(f.issues.rows), -1);
    f.issueRow.reserve(size_t(f.issues.rows));
    for (int i = 0; i < f.issues.rows; ++i) {
        const auto at = lineAt.constFind(lineKey(f.issues, kPlPublKey, kPlLocaKey, i));
        if (at == lineAt.cend())
            continue;
        line[size_t(i)] = *at;
        f.issueRow.push_back(i);
    }
    const platform::TextResultColumn &periNo = f.issues.columns[size_t(kPlPeriNo)];
    const bool nullsFirst = nullsSortFirst();
    std::stable_sort(f.issueRow.begin(), f.issueRow.end(), [&](int a, int b) {
        if (line[size_t(a)] != line[size_t(b)])
            return line[size_t(a)] < line[size_t(b)];
        const bool nullA = periNo.isNull(a), nullB = periNo.isNull(b);
        if (nullA || nullB)
            return nullA != nullB && nullA == nullsFirst;
        return periNo.number(a) < periNo.number(b);
    });
    f.lineRow.reserve(f.issueRow.size());
    for (int i : f.issueRow)
        f.lineRow.push_back(line[size_t(i)]);
    found = std::move(f);
    return 0;
}

int searchText(const SnglSearchArgs &args, const QString &key, SnglFound &found)
{
    SnglFound f;
    g_strSQL = strSnglSearchSql(args, key);
    if (LIB_DB_SelectTexts(g_strSQL, f.issues) != 0)
        return -1;
    f.linesInIssues = true;
    f.lineBase = kIssueFields;
    f.issueRow.resize(size_t(f.issues.rows));
    for (int i = 0; i < f.issues.rows; ++i)
        f.issueRow[size_t(i)] = i;
    f.lineRow = f.issueRow;
    found = std::move(f);
    return 0;
}

// What each grid column shows: a field of the issue or of the line, as read or made into a
// name, the volume and issue text or the kind.
enum class Make { Read, Name, Volume, Kind };
struct CellSource
{
    bool line;
    int field;
    Make make;
};

CellSource cellSource(int col)
{
    switch (col) {
    case kSnglSubscriber:
        return { false, kLoca, Make::Name };
    case kSnglPlace:
        return { false, kDisLoca, Make::Name };
    case kSnglTitle:
        return { true, kTitle, Make::Read };
    case kSnglIssn:
        return { true, kIssn, Make::Read };
    case kSnglYear:
        return { false, kYear, Make::Read };
    case kSnglVolume:
        return { false, kCoverVol, Make::Volume };
    case kSnglAvailable:
    case kSnglToSend:
        return { false, kCount, Make::Read };
    case kSnglPrice:
        return { true, kPrice, Make::Read };
    case kSnglKind:
        return { false, kPeriType, Make::Kind };
    case kSnglPeriId:
        return { false, kPeriId, Make::Read };
    case kSnglLoca:
        return { false, kLoca, Make::Read };
    case kSnglDisLoca:
        return { false, kDisLoca, Make::Read };
    case kSnglMarcNo:
        return { true, kMarcNo, Make::Read };
    case kSnglCarrier:
        return { true, kCarrier, Make::Read };
    case kSnglGetMode:
        return { true, kGetMode, Make::Read };
    default:
        return { true, kAsordNo, Make::Read };
    }
}

} // namespace

SnglColumnCells::SnglColumnCells(const SnglFound &found, int col)
    : m_texts(cellSource(col).line ? found.lineTexts() : found.issues)
    , m_rows(cellSource(col).line ? found.lineRow : found.issueRow)
    , m_field(cellSource(col).line ? found.lineBase + cellSource(col).field : cellSource(col).field)
    , m_make(int(cellSource(col).make))
    , m_key(!cellSource(col).line && cellSource(col).field == kLoca && found.locaAsKey)
{
}

// A cell as DbResult::text gives it; a number's text is written into number, again only when
// it differs from the one written last.
QStringView SnglColumnCells::read(int col, int row, NumberText &number) const
{
    const platform::TextResultColumn &c = m_texts.columns[size_t(col)];
    if (!c.holdsNumbers())
        return c.text(row);
    const bool null = c.isNull(row);
    const double value = c.number(row);
    if (!number.written || null != number.null || value != number.value) {
        number.text = LIB_DB_TextOf(m_texts, col, row);
        number.written = true;
        number.null = null;
        number.value = value;
    }
    return number.text;
}

QStringView SnglColumnCells::text(int row)
{
    const int r = m_rows[size_t(row)];
    const QStringView in = m_key ? shownKey(read(m_field, r, m_number)) : read(m_field, r, m_number);
    const auto make = Make(m_make);
    if (make == Make::Read)
        return in;
    const QStringView in2 = make == Make::Volume ? read(kCoverIssue, r, m_number2) : QStringView();
    if (m_madeOnce && in == m_in && in2 == m_in2)
        return m_made;
    m_in = in.toString();
    m_in2 = in2.toString();
    m_madeOnce = true;
    switch (make) {
    case Make::Name:
        m_made = strGetLocaName(m_in);
        break;
    case Make::Volume:
        m_made = strSnglVolumeText(m_in.trimmed() + u'卷' + m_in2.trimmed() + u'期');
        break;
    default:
        m_made = strSnglKindName(m_in);
        break;
    }
    return m_made;
}

SnglSearchStatus enmSearchSingles(const SnglSearchArgs &args, SnglFound &found)
{
    const bool noText = args.Content.trimmed().isEmpty();
    if (noText && args.DisLoca.isEmpty())
        return SnglSearchStatus::NoCondition;
    const QString key = strSnglSearchKey(args);
    if (!noText && key.isEmpty())
        return SnglSearchStatus::EmptyKey;
    SnglFound f;
    if ((key.isEmpty() ? searchPlace(args.DisLoca, f) : searchText(args, key, f)) != 0)
        return SnglSearchStatus::Failed;
    if (f.rows() == 0)
        return SnglSearchStatus::NothingFound;
    found = std::move(f);
    return SnglSearchStatus::Found;
}
