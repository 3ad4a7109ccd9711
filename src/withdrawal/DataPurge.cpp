#include "withdrawal/DataPurge.h"

#include "foundation/OperLog.h"
#include "foundation/SearchPatterns.h"

namespace {

// The condition "of the distributor in the year" on a table's columns (prefix "t." or empty).
QString ofYear(const QString &prefix, const QString &publCode, const QString &year)
{
    return prefix + QStringLiteral("publ_code=") + LIB_SqlStr(publCode) + QStringLiteral(" and ") + prefix
        + QStringLiteral("peri_ord_year like ") + LIB_SqlStr(LIB_LikePrefixPattern(year))
        + QStringLiteral(" escape '!'");
}

// The states of a copy bound into a volume, whose remark then holds the volume's number.
const QString kBoundStates = QStringLiteral("('3','A','B')");

int run(const QString &sql)
{
    return LIB_DB_Execute(sql) == 0 ? 0 : -1;
}

int rolledBack()
{
    LIB_DB_Rollback();
    return -1;
}

} // namespace

int intLoadPurgeYears(QStringList &years)
{
    g_strSQL
        = QStringLiteral("select distinct substr(peri_ord_year,1,4) from m_peri_ord_lst order by 1 desc");
    DbResult rows;
    if (LIB_DB_Select(g_strSQL, rows) != 0)
        return -1;
    years.clear();
    for (int r = 0; r < rows.rowCount; ++r)
        years << rows.text(0, r);
    return 0;
}

int intLoadPurgeList(const QString &publCode, const QString &year, DbResult &rows)
{
    // outer joins: an item with an unknown frequency or record is purged all the same, so
    // the list shows it
    g_strSQL
        = QStringLiteral("select d.asord_no, marc.m_title, marc.m_isbn, d.peri_ord_qty, marc.m_publisher, "
                         "marc.m_pub_year, marc.country_code, marc.lang_code, publ_freq.publ_freq_name, "
                         "d.peri_price, d.fmt_asord_no from m_peri_ord_detl d "
                         "left join marc on marc.marc_rec_no=d.marc_rec_no "
                         "left join publ_freq on publ_freq.publ_freq=d.publ_freq where ")
        + ofYear(QStringLiteral("d."), publCode, year);
    return LIB_DB_SelectEx(g_strSQL, rows) == 0 ? 0 : -1;
}

QString strPurgeQuestion(const QString &year, const QString &publName, PurgeKind kind)
{
    const QString what
        = kind == PurgeKind::CheckInOnly ? QStringLiteral("现刊信息") : QStringLiteral("订购信息及现刊信息");
    return QStringLiteral("是否确认删除") + year + QStringLiteral("年") + publName
        + QStringLiteral("发行商下的的所有") + what + QStringLiteral("？注意：数据删除之后不可恢复！");
}

QString strPurgeListTitle(const QString &publName, const QString &year)
{
    return publName + u' ' + year + QStringLiteral(" 年度删除清单");
}

QStringList purgePrintInfo(
    const QString &publName, const QString &year, int items, const QString &today, const QString &workerNo)
{
    return { strPurgeListTitle(publName, year), QStringLiteral("订购年：") + year + QStringLiteral(" 年 "),
        QStringLiteral("订购总数：") + QString::number(items), QString(), QString(),
        QStringLiteral("制表日期：") + today + QStringLiteral("   制表人员：") + workerNo, QString() };
}

int intDeleteCheckInData(const QString &publCode, const QString &year)
{
    const QString items = QStringLiteral("(select d.marc_rec_no from m_peri_ord_detl d where ")
        + ofYear(QStringLiteral("d."), publCode, year) + u')';
    // a title's order item outside the year: its volumes and summaries belong to that too
    const auto orderedElsewhere = [&](const QString &table) {
        return QStringLiteral("exists (select 1 from m_peri_ord_detl o where o.marc_rec_no=") + table
            + QStringLiteral(".marc_rec_no and not (") + ofYear(QStringLiteral("o."), publCode, year)
            + QStringLiteral("))");
    };
    // copies bound into the volume: any, those of an issue of the year, those of another
    const QString bound
        = QStringLiteral("select 1 from m_peri_item i where i.remark=m_peri_bind_detl.bind_no "
                         "and i.item_stat in ")
        + kBoundStates;
    const QString issues = QStringLiteral("(select v.peri_id from m_peri_chk_vol v where ")
        + ofYear(QStringLiteral("v."), publCode, year) + u')';
    // the year's issues as one list: a join would let SQLite walk them for every volume
    const QString boundOfTheYear = bound + QStringLiteral(" and i.peri_id in ") + issues;
    const QString boundElsewhere
        = QStringLiteral("select 1 from m_peri_item i join m_peri_chk_vol v on v.peri_id=i.peri_id "
                         "where i.remark=m_peri_bind_detl.bind_no and i.item_stat in ")
        + kBoundStates + QStringLiteral(" and not (") + ofYear(QStringLiteral("v."), publCode, year) + u')';
    const QString volumes = QStringLiteral("delete from m_peri_bind_detl where marc_rec_no in ") + items;

    // The volumes in two statements, each a plain semi- or anti-join for the planner (an OR
    // of the two conditions is evaluated volume by volume on PostgreSQL): those whose every
    // bound copy is of the year, then those with no bound copy whose title is ordered in no
    // other year or by no other distributor.
    const QStringList steps {
        volumes + QStringLiteral(" and exists (") + boundOfTheYear + QStringLiteral(") and not exists (")
            + boundElsewhere + u')',
        volumes + QStringLiteral(" and not exists (") + bound + QStringLiteral(") and not ")
            + orderedElsewhere(QStringLiteral("m_peri_bind_detl")),
        QStringLiteral("delete from m_peri_loca_rec where marc_rec_no in ") + items
            + QStringLiteral(" and not ") + orderedElsewhere(QStringLiteral("m_peri_loca_rec")),
        QStringLiteral("delete from m_aslack_rec where peri_id in ") + issues,
        QStringLiteral("delete from m_prio_read_noti where peri_id in ") + issues,
        QStringLiteral("delete from m_peri_item where peri_id in ") + issues,
        QStringLiteral("delete from m_peri_chk_vol where ") + ofYear(QString(), publCode, year),
        QStringLiteral("delete from m_peri_chk_cfg where ") + ofYear(QString(), publCode, year),
    };
    for (const QString &sql : steps)
        if (run(sql) != 0)
            return -1;
    return 0;
}

int intDeleteOrderData(const QString &publCode, const QString &year)
{
    for (const char *table : { "m_peri_ord_dist_lst", "m_peri_sub_fund_out", "m_sub_ord_lst",
             "m_peri_ord_detl", "m_peri_ord_lst" })
        if (run(QStringLiteral("delete from ") + QLatin1String(table) + QStringLiteral(" where ")
                + ofYear(QString(), publCode, year))
            != 0)
            return -1;
    return 0;
}

int intPurgeYearData(const QString &publCode, const QString &publName, const QString &year, PurgeKind kind)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    if (intDeleteCheckInData(publCode, year) != 0)
        return rolledBack();
    if (kind == PurgeKind::OrderAndCheckIn && intDeleteOrderData(publCode, year) != 0)
        return rolledBack();
    const QString what
        = kind == PurgeKind::CheckInOnly ? QStringLiteral("现刊") : QStringLiteral("订购及现刊");
    if (LIB_WriteOperLog(QStringLiteral("50046"), QString(), QString(), QString(), year, publName, what) != 0
        || LIB_DB_Commit() != 0)
        return rolledBack();
    return 0;
}
