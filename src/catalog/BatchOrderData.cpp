#include "catalog/BatchOrderData.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/RunLog.h"
#include "foundation/SerialHelpers.h"
#include "foundation/TextHelpers.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"
#include "marc/NewMarc.h"

namespace {

constexpr int kEnvDateTime = 0;
constexpr int kEnvWorker = 4;
const QString kGiftFreq = QStringLiteral("f");

QString text(const QString &v)
{
    return LIB_SqlStr(v);
}

QString number(double v)
{
    return QString::number(v, 'g', 15);
}

QString orEmpty(const QString &v, const char *fallback)
{
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

QString alreadyOrdered(const QString &no)
{
    return QStringLiteral("批量订购 征订号：【") + no + QStringLiteral("】 已经存在，不能订购");
}

QString notTaken(const QString &docId)
{
    return QStringLiteral("【新订刊征订号】：   ") + docId + QStringLiteral(" 不能转入！");
}

// The 005 text of a server date-time "yyyy-mm-ddhh:mm:ss": yyyymmddhhmm00.0.
QString transactionStamp(const QString &dateTime)
{
    return dateTime.mid(0, 4) + dateTime.mid(5, 2) + dateTime.mid(8, 2) + dateTime.mid(10, 2)
        + dateTime.mid(13, 2) + QStringLiteral("00.0");
}

} // namespace

QString LIB_BatchCallText(const QString &procedure, const QStringList &args)
{
    return procedure + u' ' + args.join(u',');
}

BatchPrices LIB_BatchPrices(double p, double y, const std::function<double()> &issues)
{
    if (p == 0 && y != 0)
        return { y / issues(), y };
    if (p != 0 && y == 0)
        return { p, p * issues() };
    return { p, y };
}

QString strGiftGetMode(const QString &kind, const QString &countryCode)
{
    const bool home = countryCode == QLatin1String("CN");
    if (kind == QStringLiteral("换入"))
        return home ? QStringLiteral("04") : QStringLiteral("05");
    return home ? QStringLiteral("07") : QStringLiteral("06");
}

QString strNewYearBatch(const QString &typed)
{
    return typed.left(4) + typed.right(2);
}

bool blnCompareHeadingRow(const QString &publCode, const QString &yearBatch, const QString &asordNo)
{
    return publCode.isEmpty() && yearBatch.isEmpty() && asordNo.contains(QStringLiteral("前者"));
}

MarcRecord strNewMarcRec(const QString &asordNo, const QString &title, const QString &issn,
    const QString &langCode, const QString &countryCode, const QString &serverDate, const QString &recNo)
{
    MarcRecord rec;
    QVector<SubfieldPair> pairs;
    const auto add = [&pairs](const char *tag, const QString &value) {
        if (!value.isEmpty())
            pairs.append({ QString::fromLatin1(tag), value });
    };
    add("092b", asordNo.toUpper());
    add("200a", title);
    add("011a", issn);
    add("101a", langCode);
    add("102a", countryCode);
    rec.MarcType = "C";
    rec.DocType = "11";
    if (intNewMarcFromFields(pairs, rec, serverDate) != 0)
        return rec;
    rec.Kind = 0;
    rec.UseFlag = "2";
    rec.LangCode = langCode;
    rec.CountryCode = countryCode;
    const QString no = recNo.isEmpty() ? strGetNewMarcNo(0) : recNo;
    if (!no.isEmpty())
        rec.RecNo = no.rightJustified(10, u'0');
    return rec;
}

BatchOrderRun::BatchOrderRun(const BatchOrderTarget &target)
    : m_t(target)
    , m_worker(LIB_GetEnv(kEnvWorker).toString())
{
}

void BatchOrderRun::logFailure(const QString &line, const QString &reason)
{
    m_error = true;
    const QString full = reason.isEmpty() ? line : line + QStringLiteral("；原因：") + reason;
    if (LIB_WriteRunLog(QString::fromLatin1(kBatchOrderLog), full) != 0)
        m_logLost = true;
}

BatchStep BatchOrderRun::rollBackAndLog(const QString &line)
{
    const QString reason = g_strErrDesc;
    LIB_DB_Rollback();
    logFailure(line, reason);
    return BatchStep::Logged;
}

int BatchOrderRun::intCreateCatalogue()
{
    if (!m_t.newCatalogue)
        return 0;
    g_strSQL = LIB_BatchCallText(QStringLiteral("insert_m_peri_ord_lst"),
        { text(m_t.publCode), text(m_t.yearBatch), text(m_t.yearBatch.left(4) + QStringLiteral("-12-31")),
            text(m_worker), text(QStringLiteral("0")) });
    if (LIB_DB_BeginTrans() != 0 || LIB_DB_CallProc(g_strSQL, 0) != 0 || LIB_DB_Commit() != 0) {
        const QString reason = g_strErrDesc;
        LIB_DB_Rollback();
        const bool before = m_error;
        logFailure(QStringLiteral("插入订购目录出错！"), reason);
        m_error = before; // the run ends without its report
        return -1;
    }
    return 0;
}

double BatchOrderRun::issuesOf(const QString &freqCode)
{
    // the count depends on the frequency alone within a run
    auto it = m_issues.constFind(freqCode);
    if (it != m_issues.constEnd())
        return *it;
    const double k = dblGetIssueCount(strGetFreqName(freqCode), m_t.yearBatch.left(4));
    m_issues.insert(freqCode, k);
    return k;
}

BatchStep BatchOrderRun::writeOrderLines(
    const QStringList &orderItemArgs, const QString &asordNo, double yearPrice)
{
    g_strSQL = LIB_BatchCallText(QStringLiteral("insert_m_peri_ord_detl"), orderItemArgs);
    if (LIB_DB_CallProc(g_strSQL, 0) != 0)
        return rollBackAndLog(alreadyOrdered(asordNo));
    const QString publ = text(m_t.publCode), year = text(m_t.yearBatch), no = text(asordNo);
    const QString location = text(m_t.location);
    g_strSQL = LIB_BatchCallText(QStringLiteral("insert_m_sub_ord_lst"),
        { publ, year, no, location, text(m_t.yearBatch.left(4)), number(m_t.copies),
            text(m_t.checkIn ? QStringLiteral("1") : QStringLiteral("0")), text(QString()) });
    if (LIB_DB_CallProc(g_strSQL, 0) != 0)
        return rollBackAndLog(QStringLiteral("插入订户错误：") + g_strSQL);
    g_strSQL = LIB_BatchCallText(QStringLiteral("insert_m_peri_sub_fund_out"),
        { publ, year, no, location, text(m_t.fundSrc), number(m_t.copies), number(m_t.copies * yearPrice),
            text(QString()), text(QString()) });
    if (LIB_DB_CallProc(g_strSQL, 0) != 0)
        return rollBackAndLog(QStringLiteral("插入经费使用表：") + g_strSQL);
    if (!m_t.checkIn)
        return BatchStep::Ordered;
    for (const BatchPlace &place : m_t.places) {
        g_strSQL = LIB_BatchCallText(QStringLiteral("insert_m_peri_ord_dist_lst"),
            { publ, year, location, no, text(place.location), number(place.copies), text(QString()) });
        if (LIB_DB_CallProc(g_strSQL, 0) != 0)
            return rollBackAndLog(QStringLiteral("插入分配地：") + g_strSQL);
    }
    return BatchStep::Ordered;
}

// The entry's catalogue record as a new library record numbered in the open transaction;
// an empty text when done, else the log line of the failure.
QString BatchOrderRun::cataRecordOf(const QString &asordNo, const QString &recNo, MarcRecord &rec)
{
    rec = GetAsordMarcRecord(recNo);
    if (recNo.isEmpty() || rec.FieldCount == 0)
        return QStringLiteral("没有找到 征订号：【") + asordNo
            + QStringLiteral("】  的征订MARC记录，不能订购");
    rec.Kind = 0;
    rec.UseFlag = "2";
    const QString no = strGetNewMarcNo(0);
    if (no.isEmpty())
        return notTaken(asordNo);
    rec.RecNo = no.rightJustified(10, u'0');
    const QString now = LIB_GetEnv(kEnvDateTime).toString();
    if (intSetOnlyField(rec, QStringLiteral("001"), rec.RecNo) != 0
        || intSetOnlyField(rec, QStringLiteral("005"), transactionStamp(now)) != 0)
        return notTaken(asordNo);
    rec.CataDate = now.left(10);
    rec.CataOper = m_worker;
    if (intSortFields(rec) != 0)
        return notTaken(asordNo);
    return QString();
}

BatchStep BatchOrderRun::orderCataEntry(
    const QString &publCode, const QString &yearBatch, const QString &asordNo)
{
    DbResult found;
    g_strSQL = QStringLiteral(" SELECT asord_no FROM m_peri_ord_detl  WHERE publ_code=") + text(m_t.publCode)
        + QStringLiteral(" AND peri_ord_year=") + text(m_t.yearBatch) + QStringLiteral(" AND asord_no=")
        + text(asordNo);
    if (LIB_DB_Select(g_strSQL, found) != 0) {
        logFailure(QStringLiteral("查询征订信息出错！ ") + g_strSQL, g_strErrDesc);
        return BatchStep::Logged;
    }
    if (found.rowCount > 0) {
        logFailure(alreadyOrdered(found.text(0, 0)));
        return BatchStep::Logged;
    }
    if (blnCompareHeadingRow(publCode, yearBatch, asordNo))
        return BatchStep::Passed;
    DbResult entry;
    g_strSQL = QStringLiteral("SELECT asord_no,carrier_code,asord_marc_rec_no,money_code,peri_price,"
                              "peri_year_price,fore_price,fore_total_price, publ_freq,kind_no FROM "
                              "peri_asord_detl  WHERE publ_code=")
        + text(publCode) + QStringLiteral(" AND publ_year_month=") + text(yearBatch)
        + QStringLiteral(" AND asord_no=") + text(asordNo);
    if (LIB_DB_Select(g_strSQL, entry) != 0) {
        logFailure(QStringLiteral("查询征订信息出错！ ") + g_strSQL, g_strErrDesc);
        return BatchStep::Logged;
    }
    if (entry.rowCount != 1) {
        logFailure(QStringLiteral("没有找到 征订号：【") + asordNo + QStringLiteral("】  的征订信息！"));
        return BatchStep::Logged;
    }
    const QString no = entry.text(0, 0);
    const QString freq = orEmpty(entry.text(8, 0), "f");
    const BatchPrices prices = LIB_BatchPrices(
        entry.value(4, 0).toDouble(), entry.value(5, 0).toDouble(), [&] { return issuesOf(freq); });

    if (LIB_DB_BeginTrans() != 0)
        return rollBackAndLog(notTaken(no));
    MarcRecord rec;
    const QString recordFailure = cataRecordOf(no, entry.text(2, 0), rec);
    if (!recordFailure.isEmpty())
        return rollBackAndLog(recordFailure);
    if (intSaveMarc(rec, 1, 0, QString()) != 0) {
        LIB_DB_Rollback();
        LIB_MsgBox(QStringLiteral("ECM002"));
        return BatchStep::Ended;
    }
    const BatchStep written = writeOrderLines(
        { text(m_t.publCode), text(m_t.yearBatch), text(no), text(orEmpty(entry.text(1, 0), "001")),
            text(QStringLiteral("01")), text(rec.RecNo), text(QString()),
            text(orEmpty(entry.text(3, 0), "0001")), number(0), number(prices.unit), number(prices.year),
            number(entry.value(6, 0).toDouble()), number(entry.value(7, 0).toDouble()), number(m_t.copies),
            text(QString()), text(m_worker), text(QStringLiteral("0")), text(QStringLiteral("0")),
            text(QString()), text(freq), text(entry.text(9, 0)), text(QString()), text(QString()),
            text(QString()), text(QString()), text(QString()), text(QStringLiteral("0")),
            text(strFormatYearNo(no)), text(QStringLiteral("0")) },
        no, prices.year);
    if (written != BatchStep::Ordered)
        return written;
    // On a server a refused statement ends what the transaction can commit: the title then
    // fails as a whole rather than losing its log row or its lines at the commit.
    if (LIB_WriteOperLog(QStringLiteral("50011"), QString(), QString(), QString(),
            strGetPublName(m_t.publCode), m_t.yearBatch, no)
        != 0)
        return rollBackAndLog(QStringLiteral("写操作日志出错！ 征订号：【") + no + u'】');
    if (LIB_DB_Commit() != 0)
        return rollBackAndLog(QStringLiteral("提交出错！ 征订号：【") + no + u'】');
    return BatchStep::Ordered;
}

BatchStep BatchOrderRun::orderGift(const BatchGiftItem &item)
{
    if (m_serverDate.isEmpty())
        m_serverDate = LIB_GetEnv(1).toString();
    const QString no = item.docId;
    if (LIB_DB_BeginTrans() != 0)
        return rollBackAndLog(notTaken(no));
    MarcRecord rec = strNewMarcRec(no, item.title, item.issn, item.langCode, item.countryCode, m_serverDate);
    if (rec.RecNo.isEmpty() || intSaveMarc(rec, 1, 0, QString()) != 0)
        return rollBackAndLog(notTaken(no));
    const double yearPrice = item.unitPrice * issuesOf(kGiftFreq);
    const BatchStep written = writeOrderLines(
        { text(m_t.publCode), text(m_t.yearBatch), text(no), text(QStringLiteral("001")),
            text(strGiftGetMode(item.kind, item.countryCode)), text(rec.RecNo), text(QString()),
            text(item.moneyCode), number(0), number(item.unitPrice), number(yearPrice), number(0), number(0),
            number(m_t.copies), text(QString()), text(m_worker), text(QStringLiteral("0")),
            text(QStringLiteral("0")), text(QString()), text(kGiftFreq), text(QString()), text(QString()),
            text(QString()), text(QString()), text(QString()), text(QString()), text(QStringLiteral("0")),
            text(strFormatYearNo(no)), text(QStringLiteral("0")) },
        no, yearPrice);
    if (written != BatchStep::Ordered)
        return written;
    g_strSQL = QStringLiteral(" update prsn_exch_detl set trans_flag='1' where doc_id=") + text(no);
    if (LIB_DB_Execute(g_strSQL, 0) != 0)
        return rollBackAndLog(QStringLiteral("标记赠送记录出错！ 征订号：【") + no + u'】');
    if (LIB_DB_Commit() != 0)
        return rollBackAndLog(QStringLiteral("提交出错！ 征订号：【") + no + u'】');
    return BatchStep::Ordered;
}

int intLoadUnsentBatches(const QString &publCode, QStringList &batches)
{
    DbResult r;
    g_strSQL = QStringLiteral(" select distinct peri_ord_year  from m_peri_ord_lst  where publ_code = ")
        + text(publCode) + QStringLiteral(" AND peri_ord_flag='0' ");
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    batches.clear();
    for (int i = 0; i < r.rowCount; ++i)
        batches << r.text(0, i);
    return 0;
}

int intLoadSubFundSources(const QString &location, DbResult &funds)
{
    g_strSQL
        = QStringLiteral(" SELECT b.fund_src_code,b.fund_src_name   FROM sub_acct a,fund_src_code b  WHERE "
                         "a.location=")
        + text(location) + QStringLiteral("  AND a.fund_src_code=b.fund_src_code   AND use_flag=")
        + text(QStringLiteral("0"));
    return LIB_DB_Select(g_strSQL, funds) != 0 ? -1 : 0;
}
