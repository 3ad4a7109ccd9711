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

#include <algorithm>
#include <vector>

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

// The names of the codes an item shows, each looked up once for a whole read: a year's
// catalogue names the same few codes thousands of times, and every look-up walks its list.
class CodeNames
{
public:
    using Lookup = QString (*)(const QString &);
    QString of(Lookup lookup, const QString &code)
    {
        auto list = std::find_if(
            m_lists.begin(), m_lists.end(), [lookup](const auto &l) { return l.first == lookup; });
        if (list == m_lists.end())
            list = m_lists.insert(m_lists.end(), { lookup, {} });
        auto name = list->second.constFind(code);
        if (name == list->second.constEnd())
            name = list->second.insert(code, lookup(code));
        return *name;
    }

private:
    std::vector<std::pair<Lookup, QHash<QString, QString>>> m_lists;
};

QString freqName(const QString &code)
{
    return strGetFreqName(code);
}

QString moneyName(const QString &code)
{
    return strGetMoneyName(code);
}

// The order lines of one catalogue whose subscription numbers are given; the numbers go to
// the statements as one value, made once for all the statements of a read, so that each
// statement is the same for one number or a year's catalogue.
// A single line (a move to the next item) is asked for by its number alone: that statement is
// kept compiled on the server, as its plan never depends on the number.
struct LineSet
{
    QString publCode, yearBatch, numbers;
    bool single = false;
};

LineSet lineSetOf(const QString &publCode, const QString &yearBatch, const QStringList &asordNos)
{
    if (asordNos.size() == 1)
        return { publCode, yearBatch, asordNos.front(), true };
    const platform::Engine engine = g_objOraDB ? g_objOraDB->engine() : platform::Engine::SQLite;
    return { publCode, yearBatch, platform::textListValue(asordNos, engine) };
}

// Those lines as a condition on the columns of `alias` (none: bare), with the values it binds.
struct LinesOf
{
    QString where;
    QVariantList values;
    bool single = false;
};

LinesOf linesOf(const QString &alias, const LineSet &set)
{
    const platform::Engine engine = g_objOraDB ? g_objOraDB->engine() : platform::Engine::SQLite;
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    return { QStringLiteral("%1publ_code=? and %1peri_ord_year=? and %1asord_no%2")
                 .arg(a, set.single ? QStringLiteral("=?") : platform::textListCondition(engine)),
        { set.publCode, set.yearBatch, set.numbers }, set.single };
}

int intSelectLines(const QString &sql, const LinesOf &of, DbResult &result)
{
    return of.single ? LIB_DB_Select(sql, of.values, result) : LIB_DB_SelectPlanned(sql, of.values, result);
}

// A subscriber of an order line: its subscription number and location.
using LineKey = std::pair<QString, QString>;

// The subscriber rows of a result: the column of the order line's number, that of the
// location with the check-in flag, count, region and remark after it, and the rows that
// hold a subscriber, those of a line together and in the order of their locations.
struct SubRows
{
    const DbResult &result;
    int number = 0;
    int location = 1;
    QVector<int> rows;
};

// The fund lines and places of the subscribers of those lines: two statements. 0, or -1
// with the error pending.
int intReadSubDetailsOf(const LinesOf &of, DbResult &funds, DbResult &places)
{
    g_strSQL = QStringLiteral("select asord_no, location, fund_src_code, sub_qty, sub_amt, remark "
                              "from m_peri_sub_fund_out where %1 order by asord_no, location, fund_src_code")
                   .arg(of.where);
    if (intSelectLines(g_strSQL, of, funds) != 0)
        return -1;
    g_strSQL
        = QStringLiteral("select asord_no, location, dist_loca, dist_qty, label from m_peri_ord_dist_lst "
                         "where %1 order by asord_no, location, dist_loca")
              .arg(of.where);
    return intSelectLines(g_strSQL, of, places);
}

// The subscriber lines of those rows with their fund lines and places put under them, by
// subscription number. withKey gives each line the "Key" property as well.
QHash<QString, RecArray<SubOrdLine>> subLinesOf(
    const SubRows &subs, const DbResult &funds, const DbResult &places, bool withKey, CodeNames &names)
{
    const DbResult &r = subs.result;
    const int count = int(subs.rows.size());
    auto text = [&](int col, int i) { return r.text(col, subs.rows[i]); };
    // each subscriber line made first, then its fund lines and places put under it
    std::vector<SubOrdLine> made(static_cast<size_t>(count));
    QHash<LineKey, int> lineOf;
    lineOf.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString location = text(subs.location, i);
        lineOf.insert(LineKey(text(subs.number, i), location), i);
        const QString chk = text(subs.location + 1, i), qty = text(subs.location + 2, i),
                      region = text(subs.location + 3, i), remark = text(subs.location + 4, i);
        QVector<ValueItem> props {
            { QStringLiteral("Location"), location, QString(), names.of(strGetLocaName, location), true },
            { QStringLiteral("ChkFlag"), chk, QString(), checkInText(chk), true },
            { QStringLiteral("Count"), qty, QString(), qty, true },
            { QStringLiteral("Region"), region, QString(), region, true },
            { QStringLiteral("OrdRemark"), remark, QString(), remark, true },
        };
        if (withKey)
            props.append({ QStringLiteral("Key"), location, QString(), location, true });
        made[size_t(i)].Props = RecArray<ValueItem>::of(std::move(props));
    }
    for (int f = 0; f < funds.rowCount; ++f) {
        const auto at = lineOf.constFind(LineKey(funds.text(0, f), funds.text(1, f)));
        if (at == lineOf.constEnd())
            continue;
        const QString code = funds.text(2, f);
        udtAddRecC(made[size_t(*at)].FundLines, names.of(strGetFundSrcName, code), code,
            qint16(funds.value(3, f).toInt()), funds.value(4, f).toDouble(), funds.text(5, f), code);
    }
    for (int p = 0; p < places.rowCount; ++p) {
        const auto at = lineOf.constFind(LineKey(places.text(0, p), places.text(1, p)));
        if (at == lineOf.constEnd())
            continue;
        const QString code = places.text(2, p);
        udtAddRecB2(made[size_t(*at)].DistLines, names.of(strGetLocaName, code), code,
            qint16(places.value(3, p).toInt()), places.text(4, p), code);
    }
    // the lines of an order line come together, in the order of their locations
    QHash<QString, RecArray<SubOrdLine>> read;
    read.reserve(count);
    for (int i = 0; i < count;) {
        const QString no = text(subs.number, i);
        QVector<SubOrdLine> own;
        for (; i < count && text(subs.number, i) == no; ++i) {
            SubOrdLine &line = made[size_t(i)];
            line.Key = text(subs.location, i);
            line.InUse = true;
            own.append(std::move(line));
        }
        RecArray<SubOrdLine> &held = read[no];
        if (held.upperBound() == 0)
            held = RecArray<SubOrdLine>::of(std::move(own));
        else
            for (const SubOrdLine &line : std::as_const(own))
                udtAddRecB(held, line, line.Key);
    }
    return read;
}

// The subscribers of a catalogue's order lines with their fund lines and distribution places,
// by subscription number, those of a line in the order of their locations: three statements
// however many lines and subscribers there are (one when none has a subscriber). withKey
// gives each subscriber line the "Key" property as well. 0, or -1 with the error pending and
// lines untouched.
int intReadSubLinesOf(
    const LineSet &set, bool withKey, QHash<QString, RecArray<SubOrdLine>> &lines, CodeNames &names)
{
    const LinesOf of = linesOf(QString(), set);
    DbResult subs, funds, places;
    g_strSQL = QStringLiteral("select asord_no, location, chk_stat, sub_peri_qty, peri_region, remark "
                              "from m_sub_ord_lst where %1 order by asord_no, location")
                   .arg(of.where);
    if (intSelectLines(g_strSQL, of, subs) != 0)
        return -1;
    if (subs.rowCount > 0 && intReadSubDetailsOf(of, funds, places) != 0)
        return -1;
    SubRows rows { subs, 0, 1, {} };
    rows.rows.reserve(subs.rowCount);
    for (int r = 0; r < subs.rowCount; ++r)
        rows.rows << r;
    lines = subLinesOf(rows, funds, places, withKey, names);
    return 0;
}

// The same for one order line.
int intReadSubLines(const QString &publCode, const QString &yearBatch, const QString &asordNo, bool withKey,
    RecArray<SubOrdLine> &lines)
{
    QHash<QString, RecArray<SubOrdLine>> read;
    CodeNames names;
    if (intReadSubLinesOf(lineSetOf(publCode, yearBatch, { asordNo }), withKey, read, names) != 0)
        return -1;
    lines = read.value(asordNo);
    return 0;
}

// The 28 properties of an order item from a row of the item statement.
RecArray<ValueItem> itemProps(const DbResult &r, int row, CodeNames &names)
{
    // made in one go, as adding them one by one to an empty list makes them
    QVector<ValueItem> props;
    props.reserve(28);
    // each column's text once: a number's text is made anew at every reading
    QString cells[29];
    for (int c = 1; c <= 28 && c <= r.colCount; ++c)
        cells[c] = r.text(c - 1, row);
    auto v = [&cells](int col) -> const QString & { return cells[col]; };
    auto add = [&props](const QString &key, const QString &value, const QString &text) {
        props.append(ValueItem { key, value, QString(), text, true });
    };
    auto same = [&](const QString &key, int col) { add(key, v(col), v(col)); };
    add(QStringLiteral("NewPic"), v(1), names.of(strNewFlagText, v(1)));
    add(QStringLiteral("Pub"), v(2), names.of(strGetPublName, v(2)));
    same(QStringLiteral("OrdYear"), 3);
    same(QStringLiteral("AsordNo"), 4);
    add(QStringLiteral("PeriType"), v(5), names.of(strPeriTypeText, v(5)));
    add(QStringLiteral("Status"), v(6), names.of(strOrdFlagText, v(6)));
    same(QStringLiteral("Title"), 7);
    same(QStringLiteral("ISSN"), 8);
    same(QStringLiteral("Publish"), 9);
    same(QStringLiteral("PubYear"), 10);
    add(QStringLiteral("Country"), v(11), names.of(strGetCountryName, v(11)));
    add(QStringLiteral("Language"), v(12), names.of(strGetLangName, v(12)));
    const bool ended = v(13).trimmed() == u"1";
    add(QStringLiteral("EndFlag"), ended ? QStringLiteral("1") : QStringLiteral("0"),
        ended ? QStringLiteral("F") : QString());
    same(QStringLiteral("MarcNo"), 14);
    add(QStringLiteral("NewFlag"), v(15), names.of(strNewFlagText, v(15)));
    same(QStringLiteral("FAsordNo"), 16);
    same(QStringLiteral("Key"), 28);
    same(QStringLiteral("KindNo"), 17);
    same(QStringLiteral("SumCount"), 18);
    add(QStringLiteral("GetMode"), v(19), names.of(strGetGetModeName, v(19)));
    add(QStringLiteral("Carrier"), v(20), names.of(strGetCarrierName, v(20)));
    add(QStringLiteral("PublFreq"), v(21), names.of(freqName, v(21)));
    add(QStringLiteral("MoneyType"), v(22), names.of(moneyName, v(22)));
    same(QStringLiteral("Price"), 23);
    same(QStringLiteral("TotalPrice"), 24);
    same(QStringLiteral("ForePrice"), 25);
    same(QStringLiteral("ForeTotalPrice"), 26);
    same(QStringLiteral("Remark"), 27);
    return RecArray<ValueItem>::of(std::move(props));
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

// The columns of the item statement, the last its row key.
constexpr int kItemColumns = 28;

QString itemColumns()
{
    return QStringLiteral(
        "A.new_ord_flag, A.publ_code, A.peri_ord_year, A.asord_no, A.peri_type, A.ord_flag, "
        "B.m_title, B.m_isbn, B.m_publisher, B.m_pub_year, B.country_code, B.lang_code, A.end_ord_flag, "
        "B.marc_rec_no, A.new_ord_flag, A.fmt_asord_no, A.kind_no, A.peri_ord_qty, A.get_mode_code, "
        "A.carrier_code, A.publ_freq, A.money_code, A.peri_price, A.peri_total_price, A.fore_price, "
        "A.fore_total_price, A.remark, "
        "A.publ_code || '|' || A.peri_ord_year || '|' || A.asord_no || '|' || B.marc_rec_no");
}

// The items of a catalogue's order lines whose numbers are given, each with its subscribers,
// fund lines and places, by subscription number: four statements however many lines there
// are. One line (a move to the next item) has its subscribers in the item's statement, one
// row a subscriber, so that it costs three statements, and one when it has no subscriber.
// A number whose line (or the line's record) is not there has none. ItemState 0, or 3
// for a line without subscribers. 0, or -1 with the error pending.
int intReadOrdItemsOf(const QString &publCode, const QString &yearBatch, const QStringList &asordNos,
    QHash<QString, OrdItem> &items)
{
    const LineSet set = lineSetOf(publCode, yearBatch, asordNos);
    const LinesOf of = linesOf(QStringLiteral("A"), set);
    if (set.single)
        g_strSQL = QStringLiteral("select %1, case when S.asord_no is null then 0 else 1 end, S.location, "
                                  "S.chk_stat, S.sub_peri_qty, S.peri_region, S.remark "
                                  "from m_peri_ord_detl A join marc B on A.marc_rec_no=B.marc_rec_no "
                                  "left join m_sub_ord_lst S on S.publ_code=A.publ_code and "
                                  "S.peri_ord_year=A.peri_ord_year and S.asord_no=A.asord_no "
                                  "where %2 order by S.location")
                       .arg(itemColumns(), of.where);
    else
        g_strSQL = QStringLiteral("select %1 from m_peri_ord_detl A "
                                  "join marc B on A.marc_rec_no=B.marc_rec_no where %2")
                       .arg(itemColumns(), of.where);
    DbResult head;
    if (intSelectLines(g_strSQL, of, head) != 0)
        return -1;
    CodeNames names;
    QHash<QString, RecArray<SubOrdLine>> lines;
    if (set.single) {
        SubRows subs { head, 3, kItemColumns + 1, {} };
        for (int r = 0; r < head.rowCount; ++r)
            if (head.value(kItemColumns, r).toInt() == 1)
                subs.rows << r;
        DbResult funds, places;
        if (!subs.rows.isEmpty() && intReadSubDetailsOf(linesOf(QString(), set), funds, places) != 0)
            return -1;
        lines = subLinesOf(subs, funds, places, true, names);
    } else if (head.rowCount > 0 && intReadSubLinesOf(set, true, lines, names) != 0) {
        return -1;
    }
    QHash<QString, OrdItem> read;
    read.reserve(head.rowCount);
    for (int r = 0; r < head.rowCount; ++r) {
        const QString no = head.text(3, r);
        if (read.contains(no))
            continue; // a further subscriber of the line
        OrdItem &item = read[no];
        item.Props = itemProps(head, r, names);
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
    struct Catalogue
    {
        QString publ, year;
        QStringList numbers;
        QHash<QString, OrdItem> read;
    };
    std::vector<Catalogue> catalogues;
    QHash<QString, int> catalogueOf;
    std::vector<std::pair<int, QString>> wanted(size_t(keys.size()), { -1, QString() });
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QStringList parts = keys[i].split(u'|');
        if (parts.size() != 4)
            continue;
        const QString name = parts[0] + u'|' + parts[1];
        auto at = catalogueOf.constFind(name);
        if (at == catalogueOf.constEnd()) {
            at = catalogueOf.insert(name, int(catalogues.size()));
            catalogues.push_back({ parts[0], parts[1], {}, {} });
        }
        catalogues[size_t(*at)].numbers << parts[2];
        wanted[size_t(i)] = { *at, parts[2] };
    }
    for (Catalogue &c : catalogues) {
        if (intReadOrdItemsOf(c.publ, c.year, c.numbers, c.read) != 0) {
            LIB_ShowError();
            return -1;
        }
    }
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const auto &[catalogue, number] = wanted[size_t(i)];
        if (catalogue < 0)
            continue;
        const QHash<QString, OrdItem> &read = catalogues[size_t(catalogue)].read;
        const auto it = read.constFind(number);
        if (it == read.constEnd())
            continue;
        items[i] = *it;
        items[i].Key = keys[i];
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
