// The order list's items read from the order tables: the whole item behind a row when the
// row is needed, and header values or subscribers taken over from another order line or a
// subscription-catalogue entry.
#include "ordering/frmOrdList.h"

#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/OrderListText.h"
#include "foundation/QKBaseData.h"
#include "platform/Database.h"

#include <QHash>

namespace {

QString lineCondition(const QString &publCode, const QString &yearBatch, const QString &asordNo)
{
    return QStringLiteral("publ_code=%1 and peri_ord_year=%2 and asord_no=%3")
        .arg(LIB_SqlStr(publCode), LIB_SqlStr(yearBatch), LIB_SqlStr(asordNo));
}

QString checkInText(const QString &code)
{
    const QString c = code.trimmed();
    if (c == u"1")
        return QStringLiteral("签收");
    if (c == u"0")
        return QStringLiteral("不签收");
    return code;
}

// The order lines of one catalogue whose subscription numbers are given, as a condition on
// the columns of `alias` (none: bare) with the values it binds; the numbers go as one value,
// so that the statement is the same for one number or a year's catalogue.
struct LinesOf
{
    QString where;
    QVariantList values;
};

LinesOf linesOf(
    const QString &alias, const QString &publCode, const QString &yearBatch, const QStringList &asordNos)
{
    const platform::Engine engine = g_objOraDB ? g_objOraDB->engine() : platform::Engine::SQLite;
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    return { QStringLiteral("%1publ_code=? and %1peri_ord_year=? and %1asord_no%2")
                 .arg(a, platform::textListCondition(engine)),
        { publCode, yearBatch, platform::textListValue(asordNos, engine) } };
}

// Row numbers (from 0) of a result grouped by the texts of its columns 0 and 1: the rows of
// one subscriber of one order line.
QHash<QString, QVector<int>> rowsByLine(const DbResult &r)
{
    QHash<QString, QVector<int>> rows;
    for (int i = 0; i < r.rowCount; ++i)
        rows[r.text(0, i) + u'\x1f' + r.text(1, i)].append(i);
    return rows;
}

// The subscribers of a catalogue's order lines with their fund lines and distribution places,
// by subscription number, those of a line in the order of their locations: three statements
// however many lines and subscribers there are (one when none has a subscriber). withKey
// gives each subscriber line the "Key" property as well. 0, or -1 with the error pending and
// lines untouched.
int intReadSubLinesOf(const QString &publCode, const QString &yearBatch, const QStringList &asordNos,
    bool withKey, QHash<QString, RecArray<SubOrdLine>> &lines)
{
    const LinesOf of = linesOf(QString(), publCode, yearBatch, asordNos);
    DbResult subs, funds, places;
    g_strSQL = QStringLiteral("select asord_no, location, chk_stat, sub_peri_qty, peri_region, remark "
                              "from m_sub_ord_lst where %1 order by location")
                   .arg(of.where);
    if (LIB_DB_Select(g_strSQL, of.values, subs) != 0)
        return -1;
    if (subs.rowCount > 0) {
        g_strSQL = QStringLiteral("select asord_no, location, fund_src_code, sub_qty, sub_amt, remark "
                                  "from m_peri_sub_fund_out where %1 order by fund_src_code")
                       .arg(of.where);
        if (LIB_DB_Select(g_strSQL, of.values, funds) != 0)
            return -1;
        g_strSQL
            = QStringLiteral("select asord_no, location, dist_loca, dist_qty, label from m_peri_ord_dist_lst "
                             "where %1 order by dist_loca")
                  .arg(of.where);
        if (LIB_DB_Select(g_strSQL, of.values, places) != 0)
            return -1;
    }
    const QHash<QString, QVector<int>> fundRows = rowsByLine(funds);
    const QHash<QString, QVector<int>> placeRows = rowsByLine(places);
    QHash<QString, RecArray<SubOrdLine>> read;
    for (int r = 0; r < subs.rowCount; ++r) {
        const QString location = subs.text(1, r);
        const QString line = subs.text(0, r) + u'\x1f' + location;
        SubOrdLine sub;
        udtAddValueItem(sub.Props, strGetLocaName(location), location, QString(), QStringLiteral("Location"));
        const QString chk = subs.text(2, r);
        udtAddValueItem(sub.Props, checkInText(chk), chk, QString(), QStringLiteral("ChkFlag"));
        udtAddValueItem(sub.Props, subs.text(3, r), subs.text(3, r), QString(), QStringLiteral("Count"));
        udtAddValueItem(sub.Props, subs.text(4, r), subs.text(4, r), QString(), QStringLiteral("Region"));
        udtAddValueItem(sub.Props, subs.text(5, r), subs.text(5, r), QString(), QStringLiteral("OrdRemark"));
        if (withKey)
            udtAddValueItem(sub.Props, location, location, QString(), QStringLiteral("Key"));
        for (int f : fundRows.value(line)) {
            const QString code = funds.text(2, f);
            udtAddRecC(sub.FundLines, strGetFundSrcName(code), code, qint16(funds.value(3, f).toInt()),
                funds.value(4, f).toDouble(), funds.text(5, f), code);
        }
        for (int p : placeRows.value(line)) {
            const QString code = places.text(2, p);
            udtAddRecB2(sub.DistLines, strGetLocaName(code), code, qint16(places.value(3, p).toInt()),
                places.text(4, p), code);
        }
        udtAddRecB(read[subs.text(0, r)], sub, location);
    }
    lines = read;
    return 0;
}

// The same for one order line.
int intReadSubLines(const QString &publCode, const QString &yearBatch, const QString &asordNo, bool withKey,
    RecArray<SubOrdLine> &lines)
{
    QHash<QString, RecArray<SubOrdLine>> read;
    if (intReadSubLinesOf(publCode, yearBatch, { asordNo }, withKey, read) != 0)
        return -1;
    lines = read.value(asordNo);
    return 0;
}

// The 28 properties of an order item from a row of the item statement.
RecArray<ValueItem> itemProps(const DbResult &r, int row)
{
    RecArray<ValueItem> props;
    auto v = [&r, row](int col) { return r.text(col - 1, row); };
    auto add = [&props](const QString &key, const QString &value, const QString &text) {
        udtAddValueItem(props, text, value, QString(), key);
    };
    auto same = [&](const char *key, int col) { add(QString::fromLatin1(key), v(col), v(col)); };
    add(QStringLiteral("NewPic"), v(1), strNewFlagText(v(1)));
    add(QStringLiteral("Pub"), v(2), strGetPublName(v(2)));
    same("OrdYear", 3);
    same("AsordNo", 4);
    add(QStringLiteral("PeriType"), v(5), strPeriTypeText(v(5)));
    add(QStringLiteral("Status"), v(6), strOrdFlagText(v(6)));
    same("Title", 7);
    same("ISSN", 8);
    same("Publish", 9);
    same("PubYear", 10);
    add(QStringLiteral("Country"), v(11), strGetCountryName(v(11)));
    add(QStringLiteral("Language"), v(12), strGetLangName(v(12)));
    const bool ended = v(13).trimmed() == u"1";
    add(QStringLiteral("EndFlag"), ended ? QStringLiteral("1") : QStringLiteral("0"),
        ended ? QStringLiteral("F") : QString());
    same("MarcNo", 14);
    add(QStringLiteral("NewFlag"), v(15), strNewFlagText(v(15)));
    same("FAsordNo", 16);
    same("Key", 28);
    same("KindNo", 17);
    same("SumCount", 18);
    add(QStringLiteral("GetMode"), v(19), strGetGetModeName(v(19)));
    add(QStringLiteral("Carrier"), v(20), strGetCarrierName(v(20)));
    add(QStringLiteral("PublFreq"), v(21), strGetFreqName(v(21)));
    add(QStringLiteral("MoneyType"), v(22), strGetMoneyName(v(22)));
    same("Price", 23);
    same("TotalPrice", 24);
    same("ForePrice", 25);
    same("ForeTotalPrice", 26);
    same("Remark", 27);
    return props;
}

// The header statement of a take-over: an order line (source 0) or a subscription-catalogue
// entry (source 1); the yearly price is the tenth column either way.
QString headerSql(const QString &publCode, const QString &year, const QString &asordNo, int source)
{
    if (source == 1)
        return QStringLiteral("select publ_code, publ_year_month, asord_marc_rec_no, asord_no, carrier_code, "
                              "publ_freq, money_code, kind_no, peri_price, peri_year_price, fore_price, "
                              "fore_total_price, remark from peri_asord_detl "
                              "where publ_code=%1 and publ_year_month=%2 and asord_no=%3")
            .arg(LIB_SqlStr(publCode), LIB_SqlStr(year), LIB_SqlStr(asordNo));
    return QStringLiteral("select publ_code, peri_ord_year, marc_rec_no, asord_no, carrier_code, publ_freq, "
                          "money_code, kind_no, peri_price, peri_total_price, fore_price, fore_total_price, "
                          "remark from m_peri_ord_detl where %1")
        .arg(lineCondition(publCode, year, asordNo));
}

void takeHeader(RecArray<ValueItem> &props, const DbResult &r)
{
    auto v = [&r](int col) { return r.text(col - 1, 0); };
    auto set = [&props](const char *key, const QString &value, const QString &text) {
        udtSetValueItem(props, text, value, QString(), QString::fromLatin1(key));
    };
    set("AsordNo", v(4), v(4));
    set("Carrier", v(5), strGetCarrierName(v(5)));
    set("PublFreq", v(6), strGetFreqName(v(6)));
    set("MoneyType", v(7), strGetMoneyName(v(7)));
    set("KindNo", v(8), v(8));
    set("Price", v(9), v(9));
    set("TotalPrice", v(10), v(10));
    set("ForePrice", v(11), v(11));
    set("ForeTotalPrice", v(12), v(12));
    set("Remark", v(13), v(13));
}

// The items of a catalogue's order lines whose numbers are given, each with its subscribers,
// fund lines and places, by subscription number: four statements however many lines there
// are. A number whose line (or the line's record) is not there has none. ItemState 0, or 3
// for a line without subscribers. 0, or -1 with the error pending.
int intReadOrdItemsOf(const QString &publCode, const QString &yearBatch, const QStringList &asordNos,
    QHash<QString, OrdItem> &items)
{
    const LinesOf of = linesOf(QStringLiteral("A"), publCode, yearBatch, asordNos);
    g_strSQL = QStringLiteral(
        "select A.new_ord_flag, A.publ_code, A.peri_ord_year, A.asord_no, A.peri_type, A.ord_flag, "
        "B.m_title, B.m_isbn, B.m_publisher, B.m_pub_year, B.country_code, B.lang_code, A.end_ord_flag, "
        "B.marc_rec_no, A.new_ord_flag, A.fmt_asord_no, A.kind_no, A.peri_ord_qty, A.get_mode_code, "
        "A.carrier_code, A.publ_freq, A.money_code, A.peri_price, A.peri_total_price, A.fore_price, "
        "A.fore_total_price, A.remark, "
        "A.publ_code || '|' || A.peri_ord_year || '|' || A.asord_no || '|' || B.marc_rec_no "
        "from m_peri_ord_detl A join marc B on A.marc_rec_no=B.marc_rec_no where %1")
                   .arg(of.where);
    DbResult head;
    if (LIB_DB_Select(g_strSQL, of.values, head) != 0)
        return -1;
    QHash<QString, RecArray<SubOrdLine>> lines;
    if (head.rowCount > 0 && intReadSubLinesOf(publCode, yearBatch, asordNos, true, lines) != 0)
        return -1;
    QHash<QString, OrdItem> read;
    read.reserve(head.rowCount);
    for (int r = 0; r < head.rowCount; ++r) {
        const QString no = head.text(3, r);
        OrdItem &item = read[no];
        item.Props = itemProps(head, r);
        item.SubLines = lines.value(no);
        item.ItemState = lngCountRecB(item.SubLines) == 0 ? 3 : 0;
        item.InUse = true;
    }
    items = read;
    return 0;
}

} // namespace

int frmOrdList::intLoadOrdItemsOf(const QStringList &keys, QVector<OrdItem> &items)
{
    items = QVector<OrdItem>(keys.size());
    // the numbers of each catalogue, in the order the catalogues first come
    QStringList catalogues;
    QHash<QString, QStringList> numbers;
    for (const QString &key : keys) {
        const QStringList parts = key.split(u'|');
        if (parts.size() != 4)
            continue;
        const QString catalogue = parts[0] + u'|' + parts[1];
        if (!numbers.contains(catalogue))
            catalogues << catalogue;
        numbers[catalogue] << parts[2];
    }
    QHash<QString, QHash<QString, OrdItem>> read;
    for (const QString &catalogue : std::as_const(catalogues)) {
        const qsizetype bar = catalogue.indexOf(u'|');
        if (intReadOrdItemsOf(
                catalogue.left(bar), catalogue.mid(bar + 1), numbers.value(catalogue), read[catalogue])
            != 0) {
            LIB_ShowError();
            return -1;
        }
    }
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QStringList parts = keys[i].split(u'|');
        if (parts.size() != 4)
            continue;
        OrdItem &item = items[i];
        item = read.value(parts[0] + u'|' + parts[1]).value(parts[2]);
        if (item.InUse)
            item.Key = keys[i];
    }
    return 0;
}

int frmOrdList::intLoadOrdItems(const QString &publCode, const QString &yearBatch, const QString &asordNo,
    OrdItem &item, const QString &key)
{
    subInitRecE(item);
    item.InUse = false;
    QHash<QString, OrdItem> read;
    // a line that is not there leaves no error of its own: the general message says so
    if (intReadOrdItemsOf(publCode, yearBatch, { asordNo }, read) != 0 || !read.contains(asordNo)) {
        LIB_ShowError();
        return -1;
    }
    const OrdItem &stored = read[asordNo];
    item.Props = stored.Props;
    item.SubLines = stored.SubLines;
    item.ItemState = stored.ItemState;
    item.Key = key;
    item.InUse = true;
    return 0;
}

int frmOrdList::subReloadOrdItem(OrdItem &item, const QString &publCode, const QString &year,
    const QString &asordNo, bool takeHeaderValues, int source, bool takeSubscribers)
{
    const bool subscribers = takeSubscribers && source == 0;
    if (!takeHeaderValues && !subscribers)
        return 0;
    // The header statement also tells whether the chosen line is still there.
    DbResult head;
    g_strSQL = headerSql(publCode, year, asordNo, source);
    if (LIB_DB_Select(g_strSQL, head) != 0) {
        LIB_ShowError();
        return -1;
    }
    if (head.rowCount < 1) {
        LIB_MsgBox(QStringLiteral("I征订号为“%1”的记录已不存在，未取用它的数据。").arg(asordNo));
        return 1;
    }
    RecArray<SubOrdLine> lines;
    if (subscribers && intReadSubLines(publCode, year, asordNo, false, lines) != 0) {
        LIB_ShowError();
        return -1;
    }
    if (takeHeaderValues)
        takeHeader(item.Props, head);
    if (subscribers)
        item.SubLines = lines;
    return 0;
}
