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

// Row numbers (from 0) of a result grouped by the text of its column 0.
QHash<QString, QVector<int>> rowsByFirstColumn(const DbResult &r)
{
    QHash<QString, QVector<int>> rows;
    for (int i = 0; i < r.rowCount; ++i)
        rows[r.text(0, i)].append(i);
    return rows;
}

// The subscribers of one order line with their fund lines and distribution places, by
// location: three statements however many subscribers the line has. withKey gives each
// line the "Key" property as well. 0, or -1 with the error pending and lines untouched.
int intReadSubLines(const QString &publCode, const QString &yearBatch, const QString &asordNo, bool withKey,
    RecArray<SubOrdLine> &lines)
{
    const QString where = lineCondition(publCode, yearBatch, asordNo);
    DbResult subs, funds, places;
    g_strSQL = QStringLiteral("select location, chk_stat, sub_peri_qty, peri_region, remark from m_sub_ord_lst "
                              "where %1 order by location")
                   .arg(where);
    if (LIB_DB_Select(g_strSQL, subs) != 0)
        return -1;
    RecArray<SubOrdLine> read;
    if (subs.rowCount > 0) {
        g_strSQL = QStringLiteral("select location, fund_src_code, sub_qty, sub_amt, remark from m_peri_sub_fund_out "
                                  "where %1 order by location, fund_src_code")
                       .arg(where);
        if (LIB_DB_Select(g_strSQL, funds) != 0)
            return -1;
        g_strSQL = QStringLiteral("select location, dist_loca, dist_qty, label from m_peri_ord_dist_lst "
                                  "where %1 order by location, dist_loca")
                       .arg(where);
        if (LIB_DB_Select(g_strSQL, places) != 0)
            return -1;
    }
    const QHash<QString, QVector<int>> fundRows = rowsByFirstColumn(funds);
    const QHash<QString, QVector<int>> placeRows = rowsByFirstColumn(places);
    for (int r = 0; r < subs.rowCount; ++r) {
        const QString location = subs.text(0, r);
        SubOrdLine line;
        udtAddValueItem(line.Props, strGetLocaName(location), location, QString(), QStringLiteral("Location"));
        const QString chk = subs.text(1, r);
        udtAddValueItem(line.Props, checkInText(chk), chk, QString(), QStringLiteral("ChkFlag"));
        udtAddValueItem(line.Props, subs.text(2, r), subs.text(2, r), QString(), QStringLiteral("Count"));
        udtAddValueItem(line.Props, subs.text(3, r), subs.text(3, r), QString(), QStringLiteral("Region"));
        udtAddValueItem(line.Props, subs.text(4, r), subs.text(4, r), QString(), QStringLiteral("OrdRemark"));
        if (withKey)
            udtAddValueItem(line.Props, location, location, QString(), QStringLiteral("Key"));
        for (int f : fundRows.value(location)) {
            const QString code = funds.text(1, f);
            udtAddRecC(line.FundLines, strGetFundSrcName(code), code, qint16(funds.value(2, f).toInt()),
                funds.value(3, f).toDouble(), funds.text(4, f), code);
        }
        for (int p : placeRows.value(location)) {
            const QString code = places.text(1, p);
            udtAddRecB2(line.DistLines, strGetLocaName(code), code, qint16(places.value(2, p).toInt()),
                places.text(3, p), code);
        }
        udtAddRecB(read, line, location);
    }
    lines = read;
    return 0;
}

// The 28 properties of an order item from the first row of the item statement.
RecArray<ValueItem> itemProps(const DbResult &r)
{
    RecArray<ValueItem> props;
    auto v = [&r](int col) { return r.text(col - 1, 0); };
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

} // namespace

int frmOrdList::intLoadOrdItems(const QString &publCode, const QString &yearBatch, const QString &asordNo,
    OrdItem &item, const QString &key)
{
    subInitRecE(item);
    item.InUse = false;
    g_strSQL = QStringLiteral(
        "select A.new_ord_flag, A.publ_code, A.peri_ord_year, A.asord_no, A.peri_type, A.ord_flag, "
        "B.m_title, B.m_isbn, B.m_publisher, B.m_pub_year, B.country_code, B.lang_code, A.end_ord_flag, "
        "B.marc_rec_no, A.new_ord_flag, A.fmt_asord_no, A.kind_no, A.peri_ord_qty, A.get_mode_code, "
        "A.carrier_code, A.publ_freq, A.money_code, A.peri_price, A.peri_total_price, A.fore_price, "
        "A.fore_total_price, A.remark, "
        "A.publ_code || '|' || A.peri_ord_year || '|' || A.asord_no || '|' || B.marc_rec_no "
        "from m_peri_ord_detl A join marc B on A.marc_rec_no=B.marc_rec_no "
        "where A.publ_code=%1 and A.peri_ord_year=%2 and A.asord_no=%3 order by A.asord_no")
                   .arg(LIB_SqlStr(publCode), LIB_SqlStr(yearBatch), LIB_SqlStr(asordNo));
    DbResult head;
    if (LIB_DB_SelectEx(g_strSQL, head) < 0 || head.rowCount < 1) {
        LIB_ShowError();
        return -1;
    }
    RecArray<SubOrdLine> lines;
    if (intReadSubLines(publCode, yearBatch, asordNo, true, lines) != 0) {
        LIB_ShowError();
        return -1;
    }
    item.Props = itemProps(head);
    item.SubLines = lines;
    item.ItemState = lngCountRecB(lines) == 0 ? 3 : 0;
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
