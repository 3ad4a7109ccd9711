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
#include "platform/Database.h"
#include "platform/MessageBox.h"

#include <QHash>

#include <algorithm>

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

QString textArg(const QString &text)
{
    return LIB_SqlStr(text);
}

// The values the order procedures take, typed as their columns keep them: a whole number
// rounded, an amount as its decimal text gives it, a text as it is.
qint64 wholeValue(const QString &text)
{
    return qint64(std::llround(LIB_Val(text)));
}

double amountValue(double v)
{
    return numberArg(v).toDouble();
}

double amountValue(const QString &text)
{
    return amountValue(LIB_Val(text));
}

// A value in a call text: a number as its decimal text, a text quoted.
QString callArg(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return numberArg(v.toDouble());
    default:
        return textArg(v.toString());
    }
}

// The key of an order line.
struct LineKey
{
    QString publ, year, asordNo;
};

QString callText(const QString &procedure, const QVariantList &values)
{
    QStringList args;
    for (const QVariant &v : values)
        args << callArg(v);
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

// The columns of an order line as insert_m_peri_ord_detl fills them, and the item's values
// for them.
const QStringList kOrderLineColumns { "publ_code", "peri_ord_year", "asord_no", "carrier_code", "get_mode_code",
    "marc_rec_no", "book_size_code", "money_code", "days_of_items", "peri_price", "peri_total_price", "fore_price",
    "fore_total_price", "peri_ord_qty", "pay_date", "resp_wkr", "ord_flag", "new_ord_flag", "remark", "publ_freq",
    "kind_no", "qty_of_vol", "days_of_aslack", "bind_item_qty", "chk_bgn_date", "fst_rece_date", "peri_type",
    "fmt_asord_no", "end_ord_flag" };

QVariantList orderLineValues(const OrdItem &item, const LineKey &k)
{
    const auto v = [&](const char *key) { return propValue(item.Props, QString::fromLatin1(key)); };
    return { k.publ, k.year, k.asordNo, v("Carrier"), v("GetMode"), v("MarcNo"), QString(), v("MoneyType"),
        qint64(0), amountValue(v("Price")), amountValue(v("TotalPrice")), amountValue(v("ForePrice")),
        amountValue(v("ForeTotalPrice")), wholeValue(v("SumCount")), QString(), LIB_GetEnv(kWorkerNo).toString(),
        QStringLiteral("0"), v("NewFlag"), v("Remark"), v("PublFreq"), v("KindNo"), qint64(0), qint64(0),
        qint64(0), QString(), QString(), v("PeriType"), v("FAsordNo"), QStringLiteral("1") };
}

QString orderLineCall(const OrdItem &item, const LineKey &k)
{
    return callText(QStringLiteral("insert_m_peri_ord_detl"), orderLineValues(item, k));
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

// The rows below an order line, each as its insert procedure takes it: the subscribers, their
// fund lines and their places.
struct OrdLineRows
{
    QList<QVariantList> subscribers, funds, places;
};

const QStringList kSubscriberColumns { "publ_code", "peri_ord_year", "asord_no", "location", "peri_region",
    "sub_peri_qty", "chk_stat", "remark" };
const QStringList kFundLineColumns { "publ_code", "peri_ord_year", "asord_no", "location", "fund_src_code",
    "sub_qty", "sub_amt", "remark", "bala_flag" };
const QStringList kPlaceColumns { "publ_code", "peri_ord_year", "location", "asord_no", "dist_loca", "dist_qty",
    "label" };

// A subscriber's row with its fund lines and, when it checks in, its places; a subscriber
// who does not check in loses its places. A fund line written again keeps its stored mark,
// so that what a settlement charged stays charged once; a new one is marked as the order
// window's.
void subSubscriberRows(SubOrdLine &line, const LineKey &k, const FundMarks &marks, OrdLineRows &rows)
{
    const auto v = [&](const char *key) { return propValue(line.Props, QString::fromLatin1(key)); };
    const QString location = v("Location");
    rows.subscribers << QVariantList { k.publ, k.year, k.asordNo, location, v("Region"), wholeValue(v("Count")),
        v("ChkFlag"), v("OrdRemark") };
    for (int f = 1; f <= line.FundLines.upperBound(); ++f) {
        const OrdFundLine &fund = line.FundLines[f];
        const QString code = fund.FundCode.isEmpty() ? fund.Key : fund.FundCode;
        const auto stored = marks.constFind(fundMarkKey(location, code));
        rows.funds << QVariantList { k.publ, k.year, k.asordNo, location, code, qint64(fund.Qty),
            amountValue(fund.Amount), fund.Remark, stored == marks.constEnd() ? kFundLineOrderMark : *stored };
    }
    if (v("ChkFlag") != kChecksIn) {
        line.DistLines.clear();
        return;
    }
    for (int d = 1; d <= line.DistLines.upperBound(); ++d) {
        const OrdDistLine &place = line.DistLines[d];
        rows.places << QVariantList { k.publ, k.year, location, k.asordNo,
            place.PlaceCode.isEmpty() ? place.Key : place.PlaceCode, qint64(place.Qty), place.Label };
    }
}

int intCallEach(const QString &procedure, const QList<QVariantList> &rows)
{
    for (const QVariantList &row : rows)
        if (intCallProc(callText(procedure, row)) != 0)
            return -1;
    return 0;
}

// Every subscriber in order with its fund lines and places, a procedure call a row. 0, or -1
// with the error pending.
int intWriteOrdLines(OrdItem &item, const LineKey &k, const FundMarks &marks)
{
    for (int s = 1; s <= item.SubLines.upperBound(); ++s) {
        OrdLineRows rows;
        subSubscriberRows(item.SubLines[s], k, marks, rows);
        if (intCallEach(QStringLiteral("insert_m_sub_ord_lst"), rows.subscribers) != 0
            || intCallEach(QStringLiteral("insert_m_peri_sub_fund_out"), rows.funds) != 0
            || intCallEach(QStringLiteral("insert_m_peri_ord_dist_lst"), rows.places) != 0)
            return -1;
    }
    return 0;
}

int intDeleteOrdLine(const LineKey &k)
{
    return intCallProc(callText(QStringLiteral("delete02_m_peri_ord_detl"), { k.publ, k.year, k.asordNo }));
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

// --- many items written in place, by sets of rows ---------------------------------------

// The order lines of one catalogue that a run writes in place, by their numbers.
struct CatalogueNumbers
{
    QString publ, year;
    QStringList numbers;
};

QVariant numbersValue(const QStringList &numbers)
{
    return platform::textListValue(numbers, g_objOraDB->engine());
}

QString numbersCondition()
{
    return QStringLiteral(" where publ_code=? and peri_ord_year=? and asord_no")
        + platform::textListCondition(g_objOraDB->engine());
}

QVariantList numbersValues(const CatalogueNumbers &c)
{
    return { c.publ, c.year, numbersValue(c.numbers) };
}

QString lineOf(const LineKey &k)
{
    return k.publ + u'|' + k.year + u'|' + k.asordNo;
}

// The kept columns of the stored lines, read under their locks, by line; a line that is gone
// has none. 0, or -1 with the error pending.
int intReadKeptColumnsOf(const CatalogueNumbers &c, QHash<QString, QStringList> &kept)
{
    QStringList cols { QStringLiteral("asord_no") };
    for (const KeptColumn &col : kKeptColumns)
        cols << (col.number ? QStringLiteral("cast(%1 as varchar(20))").arg(QLatin1String(col.name))
                            : QString::fromLatin1(col.name));
    DbResult stored;
    if (LIB_DB_SelectPlanned(QStringLiteral("select ") + cols.join(u',') + QStringLiteral(" from m_peri_ord_detl")
                + numbersCondition() + QStringLiteral(" order by asord_no for update"),
            numbersValues(c), stored)
        != 0)
        return -1;
    for (int r = 0; r < stored.rowCount; ++r) {
        QStringList &line = kept[lineOf({ c.publ, c.year, stored.text(0, r) })];
        for (int col = 1; col <= int(std::size(kKeptColumns)); ++col)
            line << stored.text(col, r);
    }
    return 0;
}

// The marks of the stored lines' fund lines, by line. 0, or -1 with the error pending.
int intReadFundMarksOf(const CatalogueNumbers &c, QHash<QString, FundMarks> &marks)
{
    DbResult stored;
    if (LIB_DB_SelectPlanned(
            QStringLiteral("select asord_no, location, fund_src_code, bala_flag from m_peri_sub_fund_out")
                + numbersCondition(),
            numbersValues(c), stored)
        != 0)
        return -1;
    for (int r = 0; r < stored.rowCount; ++r)
        marks[lineOf({ c.publ, c.year, stored.text(0, r) })].insert(
            fundMarkKey(stored.text(1, r), stored.text(2, r)), stored.text(3, r));
    return 0;
}

// The stored lines with everything below them, a statement a table (the check-in settings
// of the lines stay).
int intDeleteOrdLinesOf(const CatalogueNumbers &c)
{
    for (const char *table : { "m_peri_ord_dist_lst", "m_peri_sub_fund_out", "m_sub_ord_lst", "m_peri_ord_detl" })
        if (LIB_DB_Execute(QStringLiteral("delete from ") + QLatin1String(table) + numbersCondition(),
                numbersValues(c))
            != 0)
            return -1;
    return 0;
}

// An order line written again over a stored one: the item's values, with the stored line's
// kept columns in place of the item's for those columns.
void subWithKeptColumns(QVariantList &values, QStringList &columns, const QStringList &kept)
{
    for (int c = 0; c < int(std::size(kKeptColumns)); ++c) {
        const QString name = QString::fromLatin1(kKeptColumns[c].name);
        const QString &text = kept[c];
        const QVariant value = !kKeptColumns[c].number ? QVariant(text)
            : text.trimmed().isEmpty()                 ? QVariant()
                                                       : QVariant(wholeValue(text));
        const qsizetype at = columns.indexOf(name);
        if (at >= 0) {
            values[at] = value;
        } else {
            columns << name;
            values << value;
        }
    }
}

// The same for a run of items written in place: the workload of all of them and their
// operation-log rows in one call.
void subLogOrdItemsSave(const QList<QStringList> &logRows)
{
    const auto keep = [](int status, const char *what) {
        if (status != 0)
            LIB_WriteLogFile(QString(), QStringLiteral("%1: %2").arg(QLatin1String(what), g_strErrDesc));
    };
    const int n = int(logRows.size());
    keep(LIB_AddWorkQty(kWorkload, n, n, 0), "order item workload");
    keep(LIB_WriteOperLogRows(QStringLiteral("50018"), logRows), "order item operation log");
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

bool blnWritesOrdItemInPlace(const OrdItem &item)
{
    return !item.FromAsord && blnIsStoredOrdKey(item.Key)
        && item.Key.split(u'|').value(2).toUpper() == propValue(item.Props, QStringLiteral("AsordNo")).toUpper();
}

int intWriteOrdItemsInPlace(QVector<OrdItem> &items)
{
    if (items.isEmpty())
        return 0;
    const QVector<OrdItem> before = items;
    QVector<LineKey> keys;
    QList<CatalogueNumbers> catalogues;
    for (const OrdItem &item : items) {
        const QStringList parts = item.Key.split(u'|');
        keys.append({ parts.value(0), parts.value(1), parts.value(2).toUpper() });
        auto c = std::find_if(catalogues.begin(), catalogues.end(),
            [&](const CatalogueNumbers &n) { return n.publ == keys.last().publ && n.year == keys.last().year; });
        if (c == catalogues.end())
            c = catalogues.insert(catalogues.end(), CatalogueNumbers { keys.last().publ, keys.last().year, {} });
        c->numbers << keys.last().asordNo;
    }
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    const auto failed = [&] {
        LIB_DB_Rollback();
        items = before;
        return -1;
    };
    // the stored lines are read, and locked, before anything is written
    QHash<QString, QStringList> kept;
    QHash<QString, FundMarks> marks;
    for (const CatalogueNumbers &c : catalogues)
        if (intReadKeptColumnsOf(c, kept) != 0 || intReadFundMarksOf(c, marks) != 0)
            return failed();
    for (const CatalogueNumbers &c : catalogues)
        if (intDeleteOrdLinesOf(c) != 0)
            return failed();
    // a line still stored keeps its kept columns; one gone meanwhile goes in as new
    QList<QVariantList> fresh, rewritten;
    QStringList rewrittenColumns;
    OrdLineRows rows;
    QList<QStringList> logRows;
    for (int i = 0; i < items.size(); ++i) {
        OrdItem &item = items[i];
        const LineKey &k = keys[i];
        intSumOrdCopies(item);
        QVariantList line = orderLineValues(item, k);
        const auto stored = kept.constFind(lineOf(k));
        if (stored == kept.constEnd()) {
            fresh << line;
        } else {
            QStringList columns = kOrderLineColumns;
            subWithKeptColumns(line, columns, *stored);
            rewrittenColumns = columns;
            rewritten << line;
        }
        const FundMarks lineMarks = marks.value(lineOf(k));
        for (int s = 1; s <= item.SubLines.upperBound(); ++s)
            subSubscriberRows(item.SubLines[s], k, lineMarks, rows);
        logRows << QStringList { QString(), QString(), QString(), strGetPublName(k.publ), k.year, k.asordNo };
    }
    if (LIB_DB_InsertRows(QStringLiteral("m_peri_ord_detl"), kOrderLineColumns, fresh) != 0
        || LIB_DB_InsertRows(QStringLiteral("m_peri_ord_detl"), rewrittenColumns, rewritten) != 0
        || LIB_DB_InsertRows(QStringLiteral("m_sub_ord_lst"), kSubscriberColumns, rows.subscribers) != 0
        || LIB_DB_InsertRows(QStringLiteral("m_peri_sub_fund_out"), kFundLineColumns, rows.funds) != 0
        || LIB_DB_InsertRows(QStringLiteral("m_peri_ord_dist_lst"), kPlaceColumns, rows.places) != 0)
        return failed();
    subLogOrdItemsSave(logRows);
    if (LIB_DB_Commit() != 0)
        return failed();
    return 0;
}
