#include "storage/SnglStoreData.h"

#include "foundation/CodeTables.h"
#include "foundation/SearchPatterns.h"
#include "marc/SearchKeys.h"
#include "platform/Database.h"

#include <QHash>
#include <QSet>

namespace {

QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

const QString kAsordNoGroup = QStringLiteral("99");
const QString kStorable = QStringLiteral("item_stat IN ('0','1','2')");

// Columns of the search statement.
enum { kLoca, kDisLoca, kTitle, kIssn, kYear, kCoverVol, kCoverIssue, kCount, kPrice, kPeriType, kPeriId, kMarcNo, kCarrier,
    kGetMode, kAsordNo };
// Columns of a place's issue rows and of their order lines.
enum { kPlLoca, kPlDisLoca, kPlYear, kPlCoverVol, kPlCoverIssue, kPlCount, kPlPeriType, kPlPeriId, kPlPublCode,
    kPlOrdYear, kPlAsordNo };
enum { kLnPublCode, kLnOrdYear, kLnAsordNo, kLnTitle, kLnIssn, kLnPrice, kLnMarcNo, kLnCarrier, kLnGetMode,
    kLnAsordCell };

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
        "SELECT i.location,i.dis_location,m.m_title,m.m_isbn,v.publ_year,v.cover_vol,v.cover_issue,count(*),"
        "a.peri_price,v.peri_type,v.peri_id,m.marc_rec_no,a.carrier_code,a.get_mode_code,a.asord_no "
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

// The issues of a place without a text, in the search's order, with the keys of their order
// lines as strSnglLinesSql gives them: its copies in a storable state counted per issue and
// subscriber first, then joined to their issues, with check-in settings of the subscriber
// for the order line. The order lines' titles, prices and codes are not carried through the
// join and the sort of every issue row: strSnglLinesSql reads them once a line.
QString strSnglPlaceSql(const QString &place)
{
    return QStringLiteral(
               "SELECT i.location,i.dis_location,v.publ_year,v.cover_vol,v.cover_issue,i.n,v.peri_type,"
               "v.peri_id,v.publ_code||'.',v.peri_ord_year||'.',v.asord_no||'.' "
               "FROM (SELECT peri_id,location,dis_location,count(*) AS n FROM m_peri_item WHERE "
               "dis_location=%1 AND %2 GROUP BY peri_id,location,dis_location) i "
               "JOIN m_peri_chk_vol v ON v.peri_id=i.peri_id "
               "WHERE EXISTS (SELECT 1 FROM m_peri_chk_cfg b WHERE b.publ_code=v.publ_code AND "
               "b.peri_ord_year=v.peri_ord_year AND b.asord_no=v.asord_no AND b.location=i.location) "
               "ORDER BY v.publ_code,v.peri_ord_year,v.asord_no,i.location,v.peri_no,v.peri_id,i.dis_location")
        .arg(q(place), kStorable);
}

// The order lines of the given subscription numbers (one bound list) with their titles. The
// keys of the lines (distributor, year, subscription number) come with a "." behind them in
// both statements, so that the texts the rows are matched by keep their trailing blanks.
QString strSnglLinesSql()
{
    return QStringLiteral(
               "SELECT a.publ_code||'.',a.peri_ord_year||'.',a.asord_no||'.',m.m_title,m.m_isbn,a.peri_price,"
               "m.marc_rec_no,a.carrier_code,a.get_mode_code,a.asord_no FROM m_peri_ord_detl a JOIN marc m ON "
               "m.marc_rec_no=a.marc_rec_no WHERE a.asord_no")
        + platform::textListCondition(g_objOraDB->engine());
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

// The cells of one grid row (columns 2 to 18) from the statements' texts.
QStringList snglRow(const QString &loca, const QString &disLoca, const QString &title, const QString &issn,
    const QString &year, const QString &coverVol, const QString &coverIssue, const QString &count,
    const QString &price, const QString &periType, const QString &periId, const QString &marcNo,
    const QString &carrier, const QString &getMode, const QString &asordNo)
{
    return { strGetLocaName(loca), strGetLocaName(disLoca), title, issn, year,
        strSnglVolumeText(coverVol.trimmed() + u'卷' + coverIssue.trimmed() + u'期'), count, count, price,
        strSnglKindName(periType), periId, loca, disLoca, marcNo, carrier, getMode, asordNo };
}

QString lineKey(const DbResult &r, int publCode, int ordYear, int asordNo, int row)
{
    return r.text(publCode, row) + QChar(0x1f) + r.text(ordYear, row) + QChar(0x1f) + r.text(asordNo, row);
}

// Whether issue row i has the order line of the row before it.
bool sameLine(const DbResult &issues, int i)
{
    for (int c : { kPlAsordNo, kPlOrdYear, kPlPublCode })
        if (issues.text(c, i) != issues.text(c, i - 1))
            return false;
    return true;
}

// A place without a text: its issue rows, then their order lines by one statement; an issue
// whose line or record is missing is left out, as the join of the text search leaves it.
int searchPlace(const QString &place, QVector<QStringList> &rows)
{
    DbResult issues, lines;
    g_strSQL = strSnglPlaceSql(place);
    if (LIB_DB_Select(g_strSQL, issues) != 0)
        return -1;
    rows.clear();
    if (issues.rowCount == 0)
        return 0;
    // the rows come by order line: a line's subscription number is taken where its run begins
    QStringList asordNos;
    QSet<QString> seen;
    for (int i = 0; i < issues.rowCount; ++i) {
        if (i > 0 && sameLine(issues, i))
            continue;
        const QString no = issues.text(kPlAsordNo, i).chopped(1);
        if (!seen.contains(no)) {
            seen.insert(no);
            asordNos << no;
        }
    }
    g_strSQL = strSnglLinesSql();
    if (LIB_DB_Select(g_strSQL, { platform::textListValue(asordNos, g_objOraDB->engine()) }, lines) != 0)
        return -1;
    QHash<QString, int> lineRow;
    lineRow.reserve(lines.rowCount);
    for (int l = 0; l < lines.rowCount; ++l)
        lineRow.insert(lineKey(lines, kLnPublCode, kLnOrdYear, kLnAsordNo, l), l);
    rows.reserve(issues.rowCount);
    int l = -1;
    for (int i = 0; i < issues.rowCount; ++i) {
        if (i == 0 || !sameLine(issues, i))
            l = lineRow.value(lineKey(issues, kPlPublCode, kPlOrdYear, kPlAsordNo, i), -1);
        if (l < 0)
            continue;
        rows << snglRow(issues.text(kPlLoca, i), issues.text(kPlDisLoca, i), lines.text(kLnTitle, l),
            lines.text(kLnIssn, l), issues.text(kPlYear, i), issues.text(kPlCoverVol, i),
            issues.text(kPlCoverIssue, i), issues.text(kPlCount, i), lines.text(kLnPrice, l),
            issues.text(kPlPeriType, i), issues.text(kPlPeriId, i), lines.text(kLnMarcNo, l),
            lines.text(kLnCarrier, l), lines.text(kLnGetMode, l), lines.text(kLnAsordCell, l));
    }
    return 0;
}

int searchText(const SnglSearchArgs &args, const QString &key, QVector<QStringList> &rows)
{
    DbResult r;
    g_strSQL = strSnglSearchSql(args, key);
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    rows.clear();
    rows.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i)
        rows << snglRow(r.text(kLoca, i), r.text(kDisLoca, i), r.text(kTitle, i), r.text(kIssn, i),
            r.text(kYear, i), r.text(kCoverVol, i), r.text(kCoverIssue, i), r.text(kCount, i), r.text(kPrice, i),
            r.text(kPeriType, i), r.text(kPeriId, i), r.text(kMarcNo, i), r.text(kCarrier, i),
            r.text(kGetMode, i), r.text(kAsordNo, i));
    return 0;
}

} // namespace

SnglSearchStatus enmSearchSingles(const SnglSearchArgs &args, QVector<QStringList> &rows)
{
    const bool noText = args.Content.trimmed().isEmpty();
    if (noText && args.DisLoca.isEmpty())
        return SnglSearchStatus::NoCondition;
    const QString key = strSnglSearchKey(args);
    if (!noText && key.isEmpty())
        return SnglSearchStatus::EmptyKey;
    QVector<QStringList> found;
    if ((key.isEmpty() ? searchPlace(args.DisLoca, found) : searchText(args, key, found)) != 0)
        return SnglSearchStatus::Failed;
    if (found.isEmpty())
        return SnglSearchStatus::NothingFound;
    rows = std::move(found);
    return SnglSearchStatus::Found;
}
