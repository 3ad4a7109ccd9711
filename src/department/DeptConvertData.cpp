#include "department/DeptConvertData.h"

#include "catalog/BatchOrderData.h"
#include "foundation/CodeTables.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/RunLog.h"
#include "foundation/SerialHelpers.h"
#include "marc/MarcStore.h"

namespace {

QString num(double v)
{
    return QString::number(v, 'g', 15);
}

int selectInto(const QString &sql, DbResult &r)
{
    g_strSQL = sql;
    g_intRet = LIB_DB_Select(g_strSQL, r);
    return g_intRet;
}

} // namespace

QString strDeptSubscriberKey(const QString &location, const QString &fundSrc)
{
    return u'P' + location + u'|' + fundSrc;
}

QString strDeptPlaceKey(const QString &subscriberKey, const QString &place)
{
    return u'A' + subscriberKey + place;
}

bool blnDeptSubscriberOfKeys(const QString &subscriberKey, const QStringList &placeKeys, DeptSubscriber &out)
{
    if (!subscriberKey.startsWith(u'P'))
        return false;
    const qsizetype bar = subscriberKey.indexOf(u'|');
    if (bar < 0)
        return false;
    out.location = subscriberKey.mid(1, bar - 1);
    out.fundSrc = subscriberKey.mid(bar + 1);
    out.places.clear();
    for (const QString &k : placeKeys) {
        if (!k.startsWith(u'A' + subscriberKey))
            return false;
        out.places << k.mid(1 + subscriberKey.size());
    }
    return true;
}

DeptConversion::DeptConversion(const QString &publCode, const QString &year)
    : m_publ(publCode)
    , m_year(year)
    , m_publName(strGetPublName(publCode))
    , m_worker(g_strUserNo)
{
}

void DeptConversion::log(const QString &line)
{
    m_error = true;
    if (LIB_WriteRunLog(QString::fromLatin1(kOrdDepartmentLog), line) != 0)
        m_logLost = true;
}

QString DeptConversion::q(const QString &v) const
{
    return LIB_SqlStr(v);
}

QString DeptConversion::batchWhere() const
{
    return QStringLiteral(" WHERE publ_code=") + q(m_publ) + QStringLiteral(" AND peri_ord_year=")
        + q(m_year);
}

int DeptConversion::intHasSubscriberLines()
{
    DbResult r;
    if (selectInto(QStringLiteral("select count(*) from m_sub_ord_lst") + batchWhere(), r) != 0)
        return -1;
    return r.value(0, 0).toInt() > 0 ? 1 : 0;
}

DeptStep DeptConversion::removeLines()
{
    if (LIB_DB_BeginTrans() != 0)
        return DeptStep::Ended;
    const struct
    {
        const char *sql;
        const char *line;
    } steps[] = {
        { "delete from m_peri_ord_dist_lst", "删除分配地出错！" },
        { "delete from m_peri_sub_fund_out", "删除经费出错！" },
        { "delete from m_sub_ord_lst", "删除订户出错！" },
        { " UPDATE m_peri_ord_detl set peri_ord_qty=0", " 更新订购数目出错！" },
    };
    for (const auto &s : steps) {
        g_strSQL = QString::fromLatin1(s.sql) + batchWhere();
        if (LIB_DB_Execute(g_strSQL, 0) != 0) {
            LIB_DB_Rollback();
            const bool before = m_error;
            log(QString::fromUtf8(s.line));
            m_error = before; // the run ends with the server's error, not the report
            return DeptStep::Ended;
        }
    }
    if (LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return DeptStep::Ended;
    }
    return DeptStep::Done;
}

bool DeptConversion::blnExistOrdItem(const QString &asordNo, int &status)
{
    DbResult r;
    status = selectInto(QStringLiteral(" SELECT count(*) from m_peri_ord_detl ") + batchWhere()
            + QStringLiteral(" AND asord_no=") + q(asordNo),
        r);
    if (status != 0) {
        status = -1;
        return false;
    }
    return r.value(0, 0).toInt() > 0;
}

QString DeptConversion::strGetFreqCodeByName(const QString &name)
{
    // the code table of frequencies is loaded with the base data
    for (int i = 0; i < g_varPublFreq.rowCount; ++i)
        if (g_varPublFreq.text(1, i) == name)
            return g_varPublFreq.text(0, i);
    return QString();
}

DeptStep DeptConversion::createTitles()
{
    DbResult titles;
    g_strSQL = QStringLiteral(" SELECT distinct asord_no,new_qty,peri_year_price,m_title,m_isbn,publ_freq "
                              " FROM m_peri_asord_dept ")
        + batchWhere() + QStringLiteral(" AND new_qty> 0  ORDER BY asord_no ");
    g_intRet = LIB_DB_SelectEx(g_strSQL, titles);
    if (g_intRet != 0)
        return DeptStep::Ended;
    const QString serverDate = LIB_GetEnv(1).toString();
    for (int i = 0; i < titles.rowCount; ++i) {
        const QString no = titles.text(0, i);
        int status = 0;
        const bool exists = blnExistOrdItem(no, status);
        if (status != 0)
            return DeptStep::Ended;
        if (exists)
            continue;
        const QString title = titles.text(3, i);
        const QString freqName = titles.text(5, i);
        const double yearPrice = titles.value(2, i).toDouble();
        if (LIB_DB_BeginTrans() != 0)
            return DeptStep::Ended;
        MarcRecord rec = strNewMarcRec(no, title, titles.text(4, i), QString(), QString(), serverDate);
        if (rec.RecNo.isEmpty() || intSaveMarc(rec, 1, 0, QString()) != 0) {
            LIB_DB_Rollback();
            log(QStringLiteral("【新订刊征订号】：   ") + no + QStringLiteral(" 不能转入！"));
            m_failedTitles.insert(no);
            continue;
        }
        m_failedTitles.remove(no);
        const double n = dblGetIssueCount(freqName);
        const double price = n == 0 ? yearPrice : yearPrice / n;
        const QString empty = q(QString());
        g_strSQL = LIB_BatchCallText(QStringLiteral("insert_m_peri_ord_detl"),
            { q(m_publ), q(m_year), q(no), q(QStringLiteral("001")), q(QStringLiteral("01")), q(rec.RecNo),
                q(QStringLiteral("001")), q(QStringLiteral("0001")), empty, num(price), num(yearPrice),
                num(0), num(0), num(0), empty, q(m_worker), num(0), num(0), q(freqName),
                q(strGetFreqCodeByName(freqName)), empty, empty, empty, empty, empty, empty, num(0),
                q(strFormatYearNo(no)), num(0) });
        if (LIB_DB_CallProc(g_strSQL, 0) != 0 || LIB_DB_Commit() != 0) {
            // the record goes with its refused order item
            LIB_DB_Rollback();
            return DeptStep::Ended;
        }
        ++m_newTitles;
        if (LIB_WriteRunLog(QString::fromLatin1(kOrdDepartmentLog),
                QStringLiteral("【新刊】：") + no + QStringLiteral("：") + title)
            != 0)
            m_logLost = true;
    }
    return DeptStep::Done;
}

bool DeptConversion::insertOrAdd(const QString &insertCall, const QString &insertLine, const QString &update,
    const QString &existsQuery, const QString &updateLine)
{
    g_strSQL = insertCall;
    if (LIB_DB_CallProc(g_strSQL, 0) == 0)
        return true;
    log(insertLine);
    g_strSQL = update;
    DbResult r;
    // an update that finds no line leaves the title without it: as refused as a failed one
    if (LIB_DB_Execute(g_strSQL, 0) == 0 && selectInto(existsQuery, r) == 0 && r.value(0, 0).toInt() > 0)
        return true;
    log(updateLine);
    return false;
}

DeptStep DeptConversion::orderSubscriber(const DeptSubscriber &s, const std::function<void(int)> &progress)
{
    if (s.places.isEmpty())
        return DeptStep::Done;
    QStringList pieces, placeConds;
    for (const QString &place : s.places) {
        pieces << QStringLiteral(" SELECT asord_no,location,new_qty,peri_year_price  FROM m_peri_asord_dept ")
                + batchWhere() + QStringLiteral(" AND new_qty > 0  AND location=") + q(place);
        placeConds << QStringLiteral("location=") + q(place);
    }
    DbResult list;
    if (selectInto(pieces.join(QStringLiteral("  UNION ")) + QStringLiteral("   ORDER BY asord_no "), list)
        != 0)
        return DeptStep::Ended;
    const QString locName = strGetLocaName(s.location);
    const QString head = m_publName + m_year + QStringLiteral(" 征订号 ");
    const QString loc = q(s.location);
    int r = 0;
    while (r < list.rowCount) {
        const QString t = list.text(0, r);
        int end = r;
        while (end < list.rowCount && list.text(0, end) == t)
            ++end;
        if (m_failedTitles.contains(t)) {
            r = end;
            continue;
        }
        DbResult sum;
        if (selectInto(
                QStringLiteral(" select sum(new_qty),sum(new_qty*peri_year_price) from m_peri_asord_dept ")
                    + batchWhere() + QStringLiteral(" AND (") + placeConds.join(QStringLiteral("  OR "))
                    + QStringLiteral(") AND asord_no=") + q(t) + QStringLiteral(" group by asord_no"),
                sum)
            != 0)
            return DeptStep::Ended;
        const double copies = sum.value(0, 0).toDouble();
        const double amount = sum.value(1, 0).toDouble();
        const QString key
            = batchWhere() + QStringLiteral(" AND asord_no=") + q(t) + QStringLiteral(" AND location=") + loc;
        if (LIB_DB_BeginTrans() != 0)
            return DeptStep::Ended;
        bool whole = insertOrAdd(LIB_BatchCallText(QStringLiteral("insert_m_sub_ord_lst"),
                                     { q(m_publ), q(m_year), q(t), loc, q(m_year.left(4)), num(copies),
                                         QStringLiteral("1"), q(QString()) }),
            QStringLiteral("【写入订户表出错】 ：") + head + t + QStringLiteral(" 订户 ") + locName
                + QStringLiteral("不能插入！"),
            QStringLiteral(" UPDATE m_sub_ord_lst SET  sub_peri_qty=sub_peri_qty+") + num(copies) + key,
            QStringLiteral("select count(*) from m_sub_ord_lst") + key,
            QStringLiteral("【写入订户表出错】 ：") + head + t + QStringLiteral(" 订户 ") + locName
                + QStringLiteral("修改订户复本数错误！"));
        if (whole) {
            DbResult item;
            double perIssue = 0;
            const double yearPrice = list.value(3, r).toDouble();
            if (selectInto(QStringLiteral(" select publ_freq ,peri_ord_qty from m_peri_ord_detl ")
                        + batchWhere() + QStringLiteral(" AND asord_no=") + q(t),
                    item)
                    == 0
                && item.rowCount > 0) {
                const double n = dblGetIssueCount(strGetFreqName(item.text(0, 0)));
                perIssue = n == 0 ? yearPrice : yearPrice / n;
            }
            g_strSQL = QStringLiteral(" UPDATE m_peri_ord_detl SET peri_price=") + num(perIssue)
                + QStringLiteral(",peri_total_price=") + num(yearPrice) + batchWhere()
                + QStringLiteral(" AND asord_no=") + q(t);
            if (LIB_DB_Execute(g_strSQL, 0) != 0)
                log(QStringLiteral("【更新订购细目出错】：") + head + t + QStringLiteral("不能更新！"));
            const QString fundKey = key + QStringLiteral(" AND fund_src_code=") + q(s.fundSrc);
            whole = insertOrAdd(LIB_BatchCallText(QStringLiteral("insert_m_peri_sub_fund_out"),
                                    { q(m_publ), q(m_year), q(t), loc, q(s.fundSrc), num(copies), num(amount),
                                        q(QString()), q(QString()) }),
                QStringLiteral("【写入经费表出错】 ：") + head + t + QStringLiteral(" 订户 ") + locName
                    + QStringLiteral(" 经费代码 ") + s.fundSrc + QStringLiteral(" 不能插入！"),
                QStringLiteral(" UPDATE m_peri_sub_fund_out SET  sub_qty=sub_qty+") + num(copies) + fundKey,
                QStringLiteral("select count(*) from m_peri_sub_fund_out") + fundKey,
                QStringLiteral("【写入订户表出错】 ：") + head + t + QStringLiteral(" 订户 ") + locName
                    + QStringLiteral("修改经费复本错误！"));
        }
        if (!whole) {
            // no distribution line stands without its subscriber and fund lines
            LIB_DB_Rollback();
            r = end;
            continue;
        }
        for (int i = r; i < end; ++i) {
            const QString place = list.text(1, i);
            g_strSQL = LIB_BatchCallText(QStringLiteral("insert_m_peri_ord_dist_lst"),
                { q(m_publ), q(m_year), loc, q(t), q(place), num(list.value(2, i).toDouble()),
                    q(QString()) });
            if (LIB_DB_CallProc(g_strSQL, 0) != 0)
                log(QStringLiteral("【写入分配地出错】 ：") + head + t + QStringLiteral(" 订户 ") + locName
                    + QStringLiteral(" 分配地 ") + strGetLocaName(place) + QStringLiteral(" 不能插入！"));
        }
        if (LIB_DB_Commit() != 0) {
            LIB_DB_Rollback();
            return DeptStep::Ended;
        }
        // the ordered copies count every subscriber line of the title
        g_strSQL
            = QStringLiteral(" UPDATE m_peri_ord_detl set peri_ord_qty=  ( select sum(sub_peri_qty) from "
                             "m_sub_ord_lst where publ_code=")
            + q(m_publ) + QStringLiteral("   and peri_ord_year=") + q(m_year)
            + QStringLiteral("   and asord_no=") + q(t) + QStringLiteral("   group by asord_no ) ")
            + batchWhere() + QStringLiteral(" AND asord_no=") + q(t);
        if (LIB_DB_BeginTrans() != 0 || LIB_DB_Execute(g_strSQL, 0) != 0 || LIB_DB_Commit() != 0) {
            LIB_DB_Rollback();
            log(QStringLiteral("【更新订购细目出错】：") + head + t + QStringLiteral("不能更新！"));
        }
        r = end;
        if (progress && list.rowCount > 1)
            progress(int(double(r) / list.rowCount * 100));
    }
    return DeptStep::Done;
}
