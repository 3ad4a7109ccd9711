#include "ordering/OrdItemSave.h"

#include "foundation/DailyLog.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/FundLineMarks.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/TextHelpers.h"
#include "platform/MessageBox.h"

#include <QHash>

#include <cmath>
#include <iterator>

namespace {

const QChar kProblemMark(7);
const QChar kLineBreak(13);
const QString kMsgTitle = QStringLiteral("提示");
const QString kAsordNoTaken = QStringLiteral("该征订号已存在，请重新输入征订号！");
const QString kWorkload = QStringLiteral("502");
constexpr int kWorkerNo = 4;
constexpr int kKeyParts = 4;
const QString kChecksIn = QStringLiteral("1");

QString propValue(const RecArray<ValueItem> &props, const QString &key)
{
    return udtGetValueItem(props, key).Value;
}

QString propText(const RecArray<ValueItem> &props, const QString &key)
{
    return udtGetValueItem(props, key).Text;
}

// A number of a call text: the decimal text of the value the text begins with.
QString numberArg(double v)
{
    return QString::number(v, 'g', 15);
}

QString numberArg(const QString &text)
{
    return numberArg(LIB_Val(text));
}

QString textArg(const QString &text)
{
    return LIB_SqlStr(text);
}

// The key of an order line.
struct LineKey
{
    QString publ, year, asordNo;
};

QString callText(const QString &procedure, const QStringList &args)
{
    return procedure + u' ' + args.join(u',');
}

} // namespace

QStringList strOrdItemProblems(const OrdItem &item)
{
    struct ItemCheck
    {
        const char *key;
        bool byText;
        const char *problem;
    };
    static const ItemCheck kItemChecks[] = {
        { "AsordNo", true, " 必须输入征订号！" },
        { "PeriType", false, " 必须选择订购状态！" },
        { "GetMode", false, " 必须选择获得方式！" },
        { "PublFreq", false, " 必须选择出版频率！" },
        { "Carrier", false, " 必须选择载体类型！" },
        { "MoneyType", false, " 必须选择币种！" },
        { "TotalPrice", false, " 必须输入总价！" },
    };
    QStringList problems;
    for (const ItemCheck &c : kItemChecks) {
        const ValueItem v = udtGetValueItem(item.Props, QString::fromLatin1(c.key));
        if ((c.byText ? v.Text : v.Value).trimmed().isEmpty())
            problems << QString::fromUtf8(c.problem);
    }
    if (item.SubLines.upperBound() == 0)
        problems << QStringLiteral(" 必须添加订户！");
    for (int s = 1; s <= item.SubLines.upperBound(); ++s) {
        const SubOrdLine &line = item.SubLines[s];
        const QString name = propText(line.Props, QStringLiteral("Location"));
        const QString subscriber = QStringLiteral(" 订户【") + name + QStringLiteral("】");
        if (name.trimmed().isEmpty())
            problems << QStringLiteral(" 必须选择订户！");
        if (line.FundLines.upperBound() == 0)
            problems << subscriber + QStringLiteral("必须选择经费项目！");
        if (propValue(line.Props, QStringLiteral("ChkFlag")) != kChecksIn)
            continue;
        if (line.DistLines.upperBound() == 0)
            problems << subscriber + QStringLiteral("签收必须选择分配地！");
        int funded = 0, placed = 0;
        for (int f = 1; line.InUse && f <= line.FundLines.upperBound(); ++f)
            if (line.FundLines[f].InUse)
                funded += line.FundLines[f].Qty;
        for (int d = 1; d <= line.DistLines.upperBound(); ++d)
            if (line.DistLines[d].InUse)
                placed += line.DistLines[d].Qty;
        if (funded != placed)
            problems << subscriber + QStringLiteral("设定的复本数与分配数不符！");
    }
    return problems;
}

QString strOrdItemProblemMessage(const OrdItem &item, const QStringList &problems)
{
    const QString no = propText(item.Props, QStringLiteral("AsordNo"));
    QString message = no.trimmed().isEmpty()
        ? QStringLiteral("记录不能保存！")
        : QStringLiteral("订购号为：") + no + QStringLiteral("的记录不能保存！");
    for (const QString &p : problems)
        message += QString(kLineBreak) + kProblemMark + p;
    return message;
}

bool intCheckOrdItem(const OrdItem &item, bool show)
{
    const QStringList problems = strOrdItemProblems(item);
    if (problems.isEmpty())
        return true;
    if (show)
        platform::showMessageBox(platform::MsgIcon::Warning, strOrdItemProblemMessage(item, problems),
            kMsgTitle, platform::MsgButtons::Ok);
    return false;
}

bool blnIsStoredOrdKey(const QString &key)
{
    return key.split(u'|').size() == kKeyParts;
}

int intSumOrdCopies(OrdItem &item)
{
    double total = 0;
    for (int s = 1; s <= item.SubLines.upperBound(); ++s)
        total = std::nearbyint(total + LIB_Val(propValue(item.SubLines[s].Props, QStringLiteral("Count"))));
    const QString text = QString::number(qint64(total));
    udtSetValueItem(item.Props, text, text, udtGetValueItem(item.Props, QStringLiteral("SumCount")).Tag,
        QStringLiteral("SumCount"));
    return int(total);
}

namespace {

// 0 when no order line of the catalogue holds the number; -1 after the message or the
// report of a failed query.
int intCheckAsordNoFree(const LineKey &k)
{
    DbResult found;
    g_strSQL = QStringLiteral("select asord_no from m_peri_ord_detl where publ_code=%1 and peri_ord_year=%2 "
                              "and asord_no=%3")
                   .arg(textArg(k.publ), textArg(k.year), textArg(k.asordNo));
    if (LIB_DB_Select(g_strSQL, found) != 0) {
        LIB_ShowError();
        return -1;
    }
    if (found.rowCount > 0) {
        platform::showMessageBox(
            platform::MsgIcon::Information, kAsordNoTaken, kMsgTitle, platform::MsgButtons::Ok);
        return -1;
    }
    return 0;
}

// The columns that sending, check-in set-up and issue prediction write on a stored line,
// which the item itself does not carry: a rewritten line keeps them.
struct KeptColumn
{
    const char *name;
    bool number;
};
constexpr KeptColumn kKeptColumns[] = {
    { "ord_flag", false },
    { "book_size_code", false },
    { "days_of_items", true },
    { "pay_date", false },
    { "qty_of_vol", true },
    { "days_of_aslack", true },
    { "bind_item_qty", true },
    { "chk_bgn_date", false },
    { "fst_rece_date", false },
    { "qty_of_year", true },
    { "attachment", false },
    { "aslack_ysno", false },
    { "aslack_second", true },
    { "aslack_third", true },
    { "code1", false },
};

const QString kKeyCondition = QStringLiteral(" where publ_code=? and peri_ord_year=? and asord_no=?");

QVariantList keyValues(const LineKey &k)
{
    return { k.publ, k.year, k.asordNo };
}

// The kept columns of the stored line, as texts (a NULL as an empty text); none when the
// line is gone. 0, or -1 with the error pending.
int intReadKeptColumns(const LineKey &k, QStringList &kept)
{
    QStringList cols;
    for (const KeptColumn &c : kKeptColumns)
        cols << (c.number ? QStringLiteral("cast(%1 as varchar(20))").arg(QLatin1String(c.name))
                          : QString::fromLatin1(c.name));
    DbResult stored;
    g_strSQL = QStringLiteral(
        "select %1 from m_peri_ord_detl where publ_code=%2 and peri_ord_year=%3 and asord_no=%4 "
        "for update")
                   .arg(cols.join(u','), textArg(k.publ), textArg(k.year), textArg(k.asordNo));
    if (LIB_DB_Select(g_strSQL, stored) != 0)
        return -1;
    kept.clear();
    for (int c = 0; stored.rowCount > 0 && c < int(std::size(kKeptColumns)); ++c)
        kept << stored.text(c, 0);
    return 0;
}

// Whether the stored line of the kept columns (ord_flag first) has left the unsent state:
// its check-in settings and expected issues are filed under its number.
bool blnSentOrdFlag(const QStringList &kept)
{
    const QString flag = kept.value(0).trimmed();
    return !flag.isEmpty() && flag != u"0";
}

QString strSentRenumberText(const OrdItem &item, const QString &newNo)
{
    const QString title = propText(item.Props, QStringLiteral("Title")).trimmed();
    const QString no = item.Key.split(u'|').value(2);
    return QStringLiteral("征订号为%1%2的订购记录已经发订，征订号不能改为%3！")
        .arg(no, title.isEmpty() ? QString() : QStringLiteral("《%1》").arg(title), newNo);
}

int intWriteKeptColumns(const LineKey &k, const QStringList &kept)
{
    if (kept.isEmpty())
        return 0;
    QStringList sets;
    QVariantList values;
    for (int c = 0; c < int(std::size(kKeptColumns)); ++c) {
        const QString name = QString::fromLatin1(kKeptColumns[c].name);
        sets << (kKeptColumns[c].number ? name + QStringLiteral("=cast(? as integer)")
                                        : name + QStringLiteral("=?"));
        values << kept[c];
    }
    values << keyValues(k);
    g_strSQL = QStringLiteral("update m_peri_ord_detl set ") + sets.join(u',') + kKeyCondition;
    return LIB_DB_Execute(g_strSQL, values);
}

int intCallProc(const QString &call)
{
    g_strSQL = call;
    return LIB_DB_CallProc(g_strSQL, 0);
}

QString orderLineCall(const OrdItem &item, const LineKey &k)
{
    const auto v = [&](const char *key) { return propValue(item.Props, QString::fromLatin1(key)); };
    return callText(QStringLiteral("insert_m_peri_ord_detl"),
        { textArg(k.publ), textArg(k.year), textArg(k.asordNo), textArg(v("Carrier")), textArg(v("GetMode")),
            textArg(v("MarcNo")), textArg(QString()), textArg(v("MoneyType")), numberArg(0),
            numberArg(v("Price")), numberArg(v("TotalPrice")), numberArg(v("ForePrice")),
            numberArg(v("ForeTotalPrice")), numberArg(v("SumCount")), textArg(QString()),
            textArg(LIB_GetEnv(kWorkerNo).toString()), numberArg(0), textArg(v("NewFlag")),
            textArg(v("Remark")), textArg(v("PublFreq")), textArg(v("KindNo")), numberArg(0), numberArg(0),
            numberArg(0), textArg(QString()), textArg(QString()), textArg(v("PeriType")),
            textArg(v("FAsordNo")), textArg(QStringLiteral("1")) });
}

using FundMarks = QHash<QString, QString>;

QString fundMarkKey(const QString &location, const QString &fund)
{
    return location + u'|' + fund;
}

// The marks of the stored line's fund lines, by location and fund source (a NULL mark as
// an empty text). 0, or -1 with the error pending.
int intReadFundMarks(const LineKey &k, FundMarks &marks)
{
    DbResult stored;
    g_strSQL = QStringLiteral("select location, fund_src_code, bala_flag from m_peri_sub_fund_out")
        + kKeyCondition;
    if (LIB_DB_Select(g_strSQL, keyValues(k), stored) != 0)
        return -1;
    marks.clear();
    for (int r = 0; r < stored.rowCount; ++r)
        marks.insert(fundMarkKey(stored.text(0, r), stored.text(1, r)), stored.text(2, r));
    return 0;
}

// Every subscriber in order, each with its fund lines and, when it checks in, its places;
// a subscriber who does not check in loses its places. A fund line written again keeps its
// stored mark, so that what a settlement charged stays charged once; a new one is marked
// as the order window's. 0, or -1 with the error pending.
int intWriteOrdLines(OrdItem &item, const LineKey &k, const FundMarks &marks)
{
    const QString publ = textArg(k.publ), year = textArg(k.year), no = textArg(k.asordNo);
    for (int s = 1; s <= item.SubLines.upperBound(); ++s) {
        SubOrdLine &line = item.SubLines[s];
        const auto v = [&](const char *key) { return propValue(line.Props, QString::fromLatin1(key)); };
        const QString location = textArg(v("Location"));
        if (intCallProc(callText(QStringLiteral("insert_m_sub_ord_lst"),
                { publ, year, no, location, textArg(v("Region")), textArg(numberArg(v("Count"))),
                    textArg(v("ChkFlag")), textArg(v("OrdRemark")) }))
            != 0)
            return -1;
        for (int f = 1; f <= line.FundLines.upperBound(); ++f) {
            const OrdFundLine &fund = line.FundLines[f];
            const QString code = fund.FundCode.isEmpty() ? fund.Key : fund.FundCode;
            const auto stored = marks.constFind(fundMarkKey(v("Location"), code));
            if (intCallProc(callText(QStringLiteral("insert_m_peri_sub_fund_out"),
                    { publ, year, no, location, textArg(code), numberArg(fund.Qty), numberArg(fund.Amount),
                        textArg(fund.Remark),
                        textArg(stored == marks.constEnd() ? kFundLineOrderMark : *stored) }))
                != 0)
                return -1;
        }
        if (v("ChkFlag") != kChecksIn) {
            line.DistLines.clear();
            continue;
        }
        for (int d = 1; d <= line.DistLines.upperBound(); ++d) {
            const OrdDistLine &place = line.DistLines[d];
            if (intCallProc(callText(QStringLiteral("insert_m_peri_ord_dist_lst"),
                    { publ, year, location, no,
                        textArg(place.PlaceCode.isEmpty() ? place.Key : place.PlaceCode),
                        numberArg(place.Qty), textArg(place.Label) }))
                != 0)
                return -1;
        }
    }
    return 0;
}

int intDeleteOrdLine(const LineKey &k)
{
    return intCallProc(callText(QStringLiteral("delete02_m_peri_ord_detl"),
        { textArg(k.publ), textArg(k.year), textArg(k.asordNo) }));
}

// The workload and the operation-log row go in with the change; the save does not stand or
// fall by them, and a failure of either is kept in the daily log.
void subLogOrdItemSave(bool inserted, const LineKey &k)
{
    const auto keep = [](int status, const char *what) {
        if (status != 0)
            LIB_WriteLogFile(QString(), QStringLiteral("%1: %2").arg(QLatin1String(what), g_strErrDesc));
    };
    keep(LIB_AddWorkQty(kWorkload, 1, 1, 0), "order item workload");
    keep(LIB_WriteOperLog(inserted ? QStringLiteral("50017") : QStringLiteral("50018"), QString(), QString(),
             QString(), strGetPublName(k.publ), k.year, k.asordNo),
        "order item operation log");
}

} // namespace

int intWriteOrdItem(OrdItem &item, bool insert, const std::function<int()> &beforeWrite)
{
    const OrdItem before = item;
    const bool asNew = insert || !blnIsStoredOrdKey(item.Key);
    const QStringList parts = item.Key.split(u'|');
    const LineKey stored { parts.value(0), parts.value(1), parts.value(2).toUpper() };
    const QString newNo = propValue(item.Props, QStringLiteral("AsordNo")).toUpper();
    const LineKey target = asNew ? LineKey { propValue(item.Props, QStringLiteral("Pub")),
        propValue(item.Props, QStringLiteral("OrdYear")), newNo }
                                 : LineKey { stored.publ, stored.year, newNo };
    const bool renumbered = !asNew && newNo != stored.asordNo;
    if ((asNew || renumbered) && intCheckAsordNoFree(target) != 0)
        return -1;

    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return -1;
    }
    // A failed step has reported (the record store) or leaves its error for the report.
    const auto failed = [&](bool report) {
        LIB_DB_Rollback();
        if (report)
            LIB_ShowError();
        item = before;
        return -1;
    };
    // the stored line is read, and locked, before anything is written
    QStringList kept;
    FundMarks marks;
    if (!asNew && (intReadKeptColumns(stored, kept) != 0 || intReadFundMarks(stored, marks) != 0))
        return failed(true);
    if (renumbered && blnSentOrdFlag(kept)) {
        LIB_DB_Rollback();
        platform::showMessageBox(platform::MsgIcon::Information, strSentRenumberText(before, newNo),
            kMsgTitle, platform::MsgButtons::Ok);
        item = before;
        return -1;
    }
    if (beforeWrite && beforeWrite() != 0)
        return failed(false);
    if (!asNew && !renumbered && intDeleteOrdLine(stored) != 0)
        return failed(true);
    intSumOrdCopies(item);
    if (intCallProc(orderLineCall(item, target)) != 0 || intWriteKeptColumns(target, kept) != 0
        || intWriteOrdLines(item, target, marks) != 0)
        return failed(true);
    if (renumbered && intDeleteOrdLine(stored) != 0)
        return failed(true);
    subLogOrdItemSave(asNew, target);
    if (LIB_DB_Commit() != 0)
        return failed(true);
    return 0;
}

int intInsertOrdItem(OrdItem &item)
{
    return intWriteOrdItem(item, true, {});
}

int intUpdateOrdItem(OrdItem &item)
{
    return intWriteOrdItem(item, false, {});
}
