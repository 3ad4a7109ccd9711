#include "storage/SnglStoreData.h"

#include "foundation/CodeTables.h"
#include "foundation/SearchPatterns.h"
#include "marc/SearchKeys.h"

namespace {

QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

const QString kAsordNoGroup = QStringLiteral("99");

// Columns of the search statement.
enum { kLoca, kDisLoca, kTitle, kIssn, kYear, kCoverVol, kCoverIssue, kCount, kPrice, kPeriType, kPeriId, kMarcNo, kCarrier,
    kGetMode, kAsordNo };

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
// per issue and distribution place. A place without a text is led from its copies by place
// and state; a text from the titles it finds.
QString strSnglSearchSql(const SnglSearchArgs &args, const QString &key)
{
    const QString columns = QStringLiteral(
        "SELECT i.location,i.dis_location,m.m_title,m.m_isbn,v.publ_year,v.cover_vol,v.cover_issue,%1,"
        "a.peri_price,v.peri_type,v.peri_id,m.marc_rec_no,a.carrier_code,a.get_mode_code,a.asord_no ");
    const QString titles = QStringLiteral(
        "JOIN m_peri_chk_vol v ON v.peri_id=i.peri_id "
        "JOIN m_peri_ord_detl a ON a.publ_code=v.publ_code AND a.peri_ord_year=v.peri_ord_year AND "
        "a.asord_no=v.asord_no "
        "JOIN marc m ON m.marc_rec_no=a.marc_rec_no "
        "WHERE EXISTS (SELECT 1 FROM m_peri_chk_cfg b WHERE b.publ_code=a.publ_code AND "
        "b.peri_ord_year=a.peri_ord_year AND b.asord_no=a.asord_no AND b.location=i.location)");
    const QString order = QStringLiteral(
        " ORDER BY a.publ_code,a.peri_ord_year,a.asord_no,i.location,v.peri_no,v.peri_id,i.dis_location");
    const QString storable = QStringLiteral("item_stat IN ('0','1','2')");
    if (key.isEmpty())
        return columns.arg(QStringLiteral("i.n"))
            + QStringLiteral("FROM (SELECT peri_id,location,dis_location,count(*) AS n FROM m_peri_item WHERE "
                             "dis_location=%1 AND %2 GROUP BY peri_id,location,dis_location) i ")
                  .arg(q(args.DisLoca), storable)
            + titles + order;
    QString sql = columns.arg(QStringLiteral("count(*)")) + QStringLiteral("FROM m_peri_item i ") + titles
        + QStringLiteral(" AND i.") + storable;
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
            "v.cover_issue,v.peri_type,i.dis_location")
        + order;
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

SnglSearchStatus enmSearchSingles(const SnglSearchArgs &args, QVector<QStringList> &rows)
{
    const bool noText = args.Content.trimmed().isEmpty();
    if (noText && args.DisLoca.isEmpty())
        return SnglSearchStatus::NoCondition;
    const QString key = strSnglSearchKey(args);
    if (!noText && key.isEmpty())
        return SnglSearchStatus::EmptyKey;
    DbResult r;
    g_strSQL = strSnglSearchSql(args, key);
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return SnglSearchStatus::Failed;
    if (r.rowCount == 0)
        return SnglSearchStatus::NothingFound;
    rows.clear();
    rows.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i) {
        const QString count = r.text(kCount, i);
        rows << QStringList { strGetLocaName(r.text(kLoca, i)), strGetLocaName(r.text(kDisLoca, i)),
            r.text(kTitle, i), r.text(kIssn, i), r.text(kYear, i), strSnglVolumeText(
                r.text(kCoverVol, i).trimmed() + u'卷' + r.text(kCoverIssue, i).trimmed() + u'期'), count,
            count, r.text(kPrice, i), strSnglKindName(r.text(kPeriType, i)), r.text(kPeriId, i), r.text(kLoca, i),
            r.text(kDisLoca, i), r.text(kMarcNo, i), r.text(kCarrier, i), r.text(kGetMode, i),
            r.text(kAsordNo, i) };
    }
    return SnglSearchStatus::Found;
}
