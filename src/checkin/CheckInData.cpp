/*
 * Supplies the check-in window with its data and the rules for showing it. A title search turns
 * the typed text into a key, refuses arguments that narrow nothing, then builds and runs one SQL
 * statement. For a chosen order line the order item and its subscribers are loaded, and for a
 * subscriber the issues, the copies received and the claim switch. Small functions turn those
 * counts and dates into arrival codes, texts and colours. The loaders fill a local result and copy
 * it out at the end, so a failed read leaves the caller's data as it was.
 */
#include "checkin/CheckInData.h"

#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/SerialHelpers.h"
#include "foundation/TextHelpers.h"
#include "marc/SearchKeys.h"

// Marks a criterion that sets no condition; it is compared as text, so lists and callers must pass
// exactly this string.
const QString kChkAny = QStringLiteral("<不定>");

namespace {

// The search-path code that is matched against asord_no itself instead of the marc_idx index.
const QString kSubNumberCode = QStringLiteral("99");
const QString kIssnWay = QStringLiteral("1");

QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

QString lineCondition(const ChkLineKey &line, const QString &table = QString())
{
    // A table name is needed where joined tables share these column names. The arguments are
    // filled in by one arg call, so a percent sign inside a value is not taken for a placeholder.
    const QString t = table.isEmpty() ? QString() : table + u'.';
    return QStringLiteral(" %1publ_code=%2 AND %1peri_ord_year=%3 AND %1asord_no=%4")
        .arg(t, q(line.PublCode), q(line.OrdYear), q(line.AsordNo));
}

bool isYear(const QString &text)
{
    if (text.size() != 4)
        return false;
    // Compares with the characters 0 to 9 because QChar's own digit test also accepts digits of
    // other scripts.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

// --- title search ------------------------------------------------------------------

bool blnIsShelfLabelWay(int option)
{
    // The shelf label is recognised by its position, which equals the search-path count, so the
    // two have to change together.
    return option == g_intChkSearchPathCnt;
}

ChkSearchText udtChkSearchText(int option, const QString &content)
{
    ChkSearchText out;
    out.Key = strCataSearchKey(content, option, strChkWayCode(option));
    // Search path 1 may be given a scanned barcode; the issue number in it is kept apart from the
    // key, so that the issue can be found after the title.
    if (option == 1)
        out.IssueNo = intBarcodeIssueNo(content.trimmed());
    return out;
}

ChkSearchStatus enmCheckSearchArgs(const ChkSearchArgs &args, const QString &key)
{
    // Neither of the two "不定" entries counts as narrowing, and nor does CHI, although CHI and
    // "不定2" do add a condition to the SQL. With nothing else chosen the search is refused.
    const bool langNarrows = args.Lang != QStringLiteral("不定1") && args.Lang != QStringLiteral("不定2")
        && args.Lang != QLatin1String("CHI");
    // The key is tested rather than the typed text, so input that yields an empty key counts as no
    // input.
    const bool any = args.PublCode != kChkAny || args.Year != kChkAny || langNarrows || args.GetMode != kChkAny
        || args.Carrier != kChkAny || !key.isEmpty();
    if (!any)
        return ChkSearchStatus::NoCondition;
    if (args.Year.contains(u'-')) {
        // A range has the form of four digits, a hyphen and four digits. Comparing as text is
        // enough for years of equal length, and two equal years are refused.
        const QString from = args.Year.left(4), to = args.Year.mid(5);
        if (args.Year.size() != 9 || args.Year[4] != u'-' || !isYear(from) || !isYear(to) || !(from < to))
            return ChkSearchStatus::BadYearRange;
    }
    // Found here means that the search may run; nothing has been queried yet.
    return ChkSearchStatus::Found;
}

QString strChkSearchMessage(ChkSearchStatus status)
{
    // Found and Failed give an empty text: the first needs no message, and the second is not
    // described by this function.
    switch (status) {
    case ChkSearchStatus::NoCondition:
        return QStringLiteral("查询内容不能为空");
    case ChkSearchStatus::BadYearRange:
        return QStringLiteral("年度区间不正确");
    case ChkSearchStatus::NothingFound:
        return QStringLiteral("无该期刊订购信息，请重新查询！");
    case ChkSearchStatus::Found:
    case ChkSearchStatus::Failed:
        break;
    }
    return QString();
}

QString LIB_ChkTitleSearchSql(const ChkSearchArgs &args, const QString &key)
{
    const bool shelf = blnIsShelfLabelWay(args.Option);
    QString sql = QStringLiteral(
        "SELECT m_peri_ord_detl.publ_code, m_peri_ord_detl.peri_ord_year, m_peri_ord_detl.asord_no, "
        "marc.m_title, marc.m_isbn, marc.lang_code, m_peri_ord_detl.get_mode_code, "
        "m_peri_ord_detl.carrier_code, marc.marc_rec_no FROM m_peri_ord_detl JOIN marc ON "
        "marc.marc_rec_no=m_peri_ord_detl.marc_rec_no");
    // Joined just for a label search, because an inner join would drop order lines without a
    // distribution place from the other searches.
    if (shelf && !key.isEmpty())
        sql += QStringLiteral(" JOIN m_peri_ord_dist_lst ON m_peri_ord_dist_lst.publ_code=m_peri_ord_detl.publ_code "
                              "AND m_peri_ord_dist_lst.peri_ord_year=m_peri_ord_detl.peri_ord_year AND "
                              "m_peri_ord_dist_lst.asord_no=m_peri_ord_detl.asord_no");
    sql += QStringLiteral(" WHERE m_peri_ord_detl.ord_flag<>'0'");
    if (!key.isEmpty()) {
        const QString code = strChkWayCode(args.Option);
        if (shelf)
            sql += QStringLiteral(" AND upper(m_peri_ord_dist_lst.label)=") + q(key);
        else if (code == kSubNumberCode)
            sql += QStringLiteral(" AND m_peri_ord_detl.asord_no IN (%1,%2)").arg(q(key), q(key + QStringLiteral(":A")));
        else
            sql += QStringLiteral(" AND m_peri_ord_detl.marc_rec_no IN (SELECT marc_rec_no FROM marc_idx WHERE "
                                  "marc_idx_grp=%1 AND marc_idx_cont LIKE %2 ESCAPE '!')")
                       .arg(q(code), q(LIB_LikePrefixPattern(key)));
    }
    if (args.PublCode != kChkAny)
        sql += QStringLiteral(" AND m_peri_ord_detl.publ_code=") + q(args.PublCode);
    // A range compares the first four characters of the order year and includes both ends. A
    // single year is a prefix, so it also finds order years with further characters after it.
    if (args.Year.contains(u'-'))
        sql += QStringLiteral(" AND substr(m_peri_ord_detl.peri_ord_year,1,4) BETWEEN %1 AND %2")
                   .arg(q(args.Year.left(4)), q(args.Year.mid(5, 4)));
    else if (args.Year != kChkAny)
        sql += QStringLiteral(" AND m_peri_ord_detl.peri_ord_year LIKE %1 ESCAPE '!'")
                   .arg(q(LIB_LikePrefixPattern(args.Year)));
    // "不定2" excludes CHI, "不定1" adds no condition, and any other value must match the language
    // code in capitals.
    if (args.Lang == QStringLiteral("不定2"))
        sql += QStringLiteral(" AND upper(marc.lang_code)<>'CHI'");
    else if (args.Lang != QStringLiteral("不定1"))
        sql += QStringLiteral(" AND upper(marc.lang_code)=") + q(args.Lang);
    if (args.GetMode != kChkAny)
        sql += QStringLiteral(" AND m_peri_ord_detl.get_mode_code=") + q(args.GetMode);
    if (args.Carrier != kChkAny)
        sql += QStringLiteral(" AND m_peri_ord_detl.carrier_code=") + q(args.Carrier);
    return sql
        + QStringLiteral(
            " ORDER BY m_peri_ord_detl.publ_code, m_peri_ord_detl.peri_ord_year, m_peri_ord_detl.asord_no");
}

ChkSearchStatus enmSearchChkTitles(const ChkSearchArgs &args, DbResult &rows, int &issueNo)
{
    const ChkSearchText text = udtChkSearchText(args.Option, args.Content);
    // Cleared at once, so a refused or failed search does not leave the issue number of an earlier
    // scan behind.
    issueNo = 0;
    const ChkSearchStatus refusal = enmCheckSearchArgs(args, text.Key);
    // rows is untouched on this and the next two returns; the caller's list changes only when
    // titles were found.
    if (refusal != ChkSearchStatus::Found)
        return refusal;
    QString sql = LIB_ChkTitleSearchSql(args, text.Key);
    DbResult found;
    if (LIB_DB_SelectEx(sql, found) != 0)
        return ChkSearchStatus::Failed;
    if (found.rowCount == 0)
        return ChkSearchStatus::NothingFound;
    rows = found;
    issueNo = text.IssueNo;
    return ChkSearchStatus::Found;
}

// --- order item and subscribers ------------------------------------------------------

QString strChkOrderUpdateSql(const ChkLineKey &line, const ChkOrderEdit &v, const QString &recNo)
{
    // Typed numbers pass through LIB_Val and are written with a decimal point, without an exponent
    // and with no more digits than the value needs, whatever the system's locale.
    const auto number = [](const QString &typed) {
        return QString::number(LIB_Val(typed), 'f', QLocale::FloatingPointShortest);
    };
    QStringList set {
        QStringLiteral("get_mode_code=") + LIB_SqlStr(v.GetMode),
        QStringLiteral("carrier_code=") + LIB_SqlStr(v.Carrier),
        QStringLiteral("publ_freq=") + LIB_SqlStr(v.PublFreq),
        QStringLiteral("money_code=") + LIB_SqlStr(v.MoneyCode),
        QStringLiteral("kind_no=") + LIB_SqlStr(v.KindNo.trimmed()),
        QStringLiteral("peri_type=") + LIB_SqlStr(v.PeriType),
        QStringLiteral("peri_ord_qty=") + number(v.Qty),
        QStringLiteral("peri_price=") + number(v.Price),
        QStringLiteral("peri_total_price=") + number(v.TotalPrice),
        QStringLiteral("fore_price=") + number(v.ForePrice),
        QStringLiteral("fore_total_price=") + number(v.ForeTotalPrice),
        QStringLiteral("remark=") + LIB_SqlStr(v.Remark.trimmed()),
    };
    // An empty record number leaves the line's present link to its catalogue record unchanged.
    if (!recNo.isEmpty())
        set << QStringLiteral("marc_rec_no=") + LIB_SqlStr(recNo);
    return QStringLiteral(" UPDATE m_peri_ord_detl SET ") + set.join(u',') + QStringLiteral(" WHERE publ_code=")
        + LIB_SqlStr(line.PublCode) + QStringLiteral(" AND peri_ord_year=") + LIB_SqlStr(line.OrdYear)
        + QStringLiteral(" AND asord_no=") + LIB_SqlStr(line.AsordNo);
}

int intLoadChkLine(const ChkLineKey &line, ChkLineInfo &info)
{
    // Three reads have to succeed before info is replaced, so the order item and the subscriber
    // lists always come from the same line.
    ChkLineInfo read;
    if (LIB_DB_Select(QStringLiteral("SELECT get_mode_code,carrier_code,publ_freq,money_code,kind_no,peri_type,"
                                     "peri_ord_qty,peri_price,peri_total_price,fore_price,fore_total_price,remark,"
                                     "new_ord_flag,resp_wkr FROM m_peri_ord_detl WHERE")
                + lineCondition(line),
            read.OrdInfo)
        != 0)
        return -1;
    // One row per subscriber and distribution place, for subscribers with chk_stat 1. The sort by
    // location keeps the rows of one subscriber together, as LIB_SubscriberBlocks needs. Column
    // positions matter: lstPlacesOf reads the location from column 0 and the place from column 2.
    if (LIB_DB_Select(QStringLiteral("SELECT m_sub_ord_lst.location,m_sub_ord_lst.sub_peri_qty,"
                                     "m_peri_ord_dist_lst.dist_loca,m_peri_ord_dist_lst.dist_qty,"
                                     "m_peri_ord_dist_lst.label FROM m_sub_ord_lst JOIN m_peri_ord_dist_lst ON "
                                     "m_sub_ord_lst.publ_code=m_peri_ord_dist_lst.publ_code AND "
                                     "m_sub_ord_lst.peri_ord_year=m_peri_ord_dist_lst.peri_ord_year AND "
                                     "m_sub_ord_lst.asord_no=m_peri_ord_dist_lst.asord_no AND "
                                     "m_sub_ord_lst.location=m_peri_ord_dist_lst.location WHERE")
                + lineCondition(line, QStringLiteral("m_sub_ord_lst"))
                + QStringLiteral(" AND m_sub_ord_lst.chk_stat='1' ORDER BY "
                                 "m_peri_ord_dist_lst.location,m_peri_ord_dist_lst.dist_loca"),
            read.SubInfo)
        != 0)
        return -1;
    // Subscribers with chk_stat 0 are read without the join, so they appear even if they have no
    // distribution place.
    if (LIB_DB_Select(QStringLiteral("SELECT location,sub_peri_qty FROM m_sub_ord_lst WHERE") + lineCondition(line)
                + QStringLiteral(" AND chk_stat='0' ORDER BY location"),
            read.SubNoDist)
        != 0)
        return -1;
    info = read;
    return 0;
}

QVector<QPair<int, int>> LIB_SubscriberBlocks(const DbResult &subInfo)
{
    // Yields the first row and the length of each run of equal locations: A, A, B gives (0, 2) and
    // (2, 1). Equal locations that are not adjacent would form separate blocks.
    QVector<QPair<int, int>> blocks;
    int first = 0;
    for (int r = 0; r < subInfo.rowCount; ++r) {
        const bool last = r + 1 == subInfo.rowCount || subInfo.text(0, r + 1) != subInfo.text(0, r);
        if (last) {
            blocks.append({ first, r - first + 1 });
            first = r + 1;
        }
    }
    return blocks;
}

// --- issues of a subscriber ----------------------------------------------------------

bool blnSettingsComplete(const DbResult &settings)
{
    // Compared as text, so an empty flag and "0" both count as incomplete; without a settings row
    // the flag is not read.
    return settings.rowCount > 0 && settings.text(0, 0) > QLatin1String("0");
}

// An issue without copies yields no row here, which intReceivedOf turns into 0.
int intLoadChkCounts(const ChkLineKey &line, const QString &location, DbResult &counts)
{
    // read again after every check-in: its values bound, so that the server keeps it compiled
    return LIB_DB_Select(QStringLiteral("SELECT peri_id,count(*) FROM m_peri_item WHERE location=? AND peri_id IN "
                                        "(SELECT peri_id FROM m_peri_chk_vol WHERE publ_code=? AND "
                                        "peri_ord_year=? AND asord_no=?) GROUP BY peri_id ORDER BY peri_id"),
               { location, line.PublCode, line.OrdYear, line.AsordNo }, counts)
            == 0
        ? 0
        : -1;
}

int intLoadChkIssues(const ChkLineKey &line, const QString &location, ChkIssues &out)
{
    ChkIssues read;
    if (LIB_DB_Select(QStringLiteral("SELECT finish_flag FROM m_peri_chk_cfg WHERE") + lineCondition(line)
                + QStringLiteral(" AND location=") + q(location),
            read.Settings)
        != 0)
        return -1;
    // Without complete settings the issues and counts stay empty and the function still returns 0;
    // the caller tells this case from an order with no issues by Settings.
    if (blnSettingsComplete(read.Settings)) {
        if (LIB_DB_Select(
                QStringLiteral("SELECT peri_id,peri_id,cover_vol,cover_issue,cover_issue_total,carrier_code,"
                               "expect_date,aslack_date,publ_year,remark,attachment,issue_title,peri_no,"
                               "finish_flag,peri_type,begin_vol,end_vol,begin_issue,end_issue FROM m_peri_chk_vol "
                               "WHERE")
                    + lineCondition(line) + QStringLiteral(" ORDER BY peri_no"),
                read.Issues)
            != 0)
            return -1;
        if (intLoadChkCounts(line, location, read.Counts) != 0)
            return -1;
        DbResult claims;
        if (LIB_DB_Select(QStringLiteral("SELECT aslack_ysno FROM m_peri_ord_detl WHERE") + lineCondition(line), claims)
            != 0)
            return -1;
        // Claiming is off only when the flag is exactly "0"; an empty flag or a missing order item
        // leaves it on.
        read.ClaimsOn = claims.rowCount == 0 || claims.text(0, 0) != QLatin1String("0");
    }
    out = read;
    return 0;
}

int intReceivedOf(const DbResult &counts, const QString &periId)
{
    for (int r = 0; r < counts.rowCount; ++r)
        if (counts.text(0, r) == periId)
            return counts.value(1, r).toInt();
    return 0;
}

QChar chrArrivalCode(int received, int copies, const QString &finishFlag, const QString &claimDate,
    const QString &today, bool claimsOn)
{
    // The order of the tests sets the priority: complete beats a stopped claim, and a stopped
    // claim beats overdue. An issue with 3 of 3 copies is therefore '0' even if its finish flag is
    // 1.
    if (received == copies)
        return u'0';
    if (finishFlag == QLatin1String("1"))
        return u'5';
    // Both dates are compared as text and must share a format that sorts by date. An issue is not
    // yet overdue on the claim day itself: with 1 of 3 copies in it is '1' that day and '3' the
    // day after.
    const bool overdue = claimsOn && claimDate < today;
    if (received > 0)
        return overdue ? u'3' : u'1';
    return overdue ? u'4' : u'2';
}

QString strArrivalText(QChar code)
{
    // The overdue codes share the text of their counterparts, '3' with '1' and '4' with '2';
    // colArrival is what sets them apart.
    switch (code.unicode()) {
    case u'0':
        return QStringLiteral("已到");
    case u'5':
        return QStringLiteral("停止催缺");
    case u'1':
    case u'3':
        return QStringLiteral("部分到");
    case u'2':
    case u'4':
        return QStringLiteral("未到");
    default:
        return QString();
    }
}

QColor colArrival(QChar code)
{
    switch (code.unicode()) {
    case u'0':
        return QColor(0, 128, 0);
    case u'5':
        return QColor(128, 128, 255);
    case u'3':
    case u'4':
        return QColor(255, 0, 0);
    // Codes '1' and '2' end here with an invalid QColor, which means no colour of their own.
    default:
        return QColor();
    }
}

QString strIssueTypeText(const QString &periType)
{
    // Built once on first use; a type that is not in the table yields an empty text.
    static const QHash<QString, QString> names { { "0", QStringLiteral("普通刊") }, { "1", QStringLiteral("增刊") },
        { "2", QStringLiteral("副刊") }, { "3", QStringLiteral("索引刊") }, { "4", QStringLiteral("附件") },
        { "9", QStringLiteral("合刊") } };
    return names.value(periType);
}

QString strIssueTypeCardText(const QString &periType)
{
    // The padding gives a two-character name three blanks and a three-character name one, so the
    // arrival text after it starts at about the same place on each card.
    const QString name = strIssueTypeText(periType);
    if (name.isEmpty())
        return name;
    // the type names are two or three characters wide; a padding blank per missing half
    return name + QString(7 - 2 * name.size(), u' ');
}

QString strIssueCardText(const DbResult &issues, int row, int copies, int received, QChar code)
{
    const QString crlf = QStringLiteral("\r\n");
    // The outstanding number is the difference of the two counts passed in, so both must refer to
    // the same subscriber.
    return QStringLiteral("卷") + issues.text(kIssCoverVol, row) + QStringLiteral(" 期") + issues.text(kIssCoverIssue, row)
        + QStringLiteral(" 总期") + issues.text(kIssCoverTotal, row) + crlf + crlf + QStringLiteral("复本：")
        + QString::number(copies) + crlf + QStringLiteral("已签：") + QString::number(received) + crlf
        + QStringLiteral("未签：") + QString::number(copies - received) + crlf + crlf
        + strIssueTypeCardText(issues.text(kIssPeriType, row)) + strArrivalText(code);
}

bool blnWorkerServesLocation(const QString &location)
{
    // The comparison is exact; a worker with an empty location list serves no subscriber.
    for (int r = 0; r < g_varUserLoca.rowCount; ++r)
        if (g_varUserLoca.text(0, r) == location)
            return true;
    return false;
}

const QString kNoSubscriberRight = QStringLiteral("你没有操作该订户的权限。");

int intFirstOutstandingIssue(const DbResult &issues)
{
    // Relies on the arrival column holding the codes of chrArrivalCode. Any code but '0' counts,
    // so an issue whose claims were stopped ('5') can be returned too.
    for (int r = 0; r < issues.rowCount; ++r)
        if (issues.text(kIssArrival, r) != QLatin1String("0"))
            return r;
    return -1;
}

int intIssueOfNumber(const DbResult &issues, int issueNo)
{
    // udtChkSearchText supplies the number from a barcode; zero or less means there is none to
    // look for.
    if (issueNo <= 0)
        return -1;
    for (int r = 0; r < issues.rowCount; ++r) {
        bool ok = false;
        // Numbers are compared by value, so "05" matches 5. A cover issue that is not a plain
        // whole number, such as "5-6" or a Roman numeral, is passed over.
        const int n = issues.text(kIssCoverIssue, r).trimmed().toInt(&ok);
        if (ok && n == issueNo)
            return r;
    }
    return -1;
}

// --- holdings ------------------------------------------------------------------------

QString LIB_ChkHoldingsSql(const QString &marcRecNo)
{
    // Year and volume are joined into one column, and the same expression sorts the rows within a
    // location. The sort uses location, while the column shown is dis_location.
    return QStringLiteral("SELECT call_no,prop_no,bar_code,dis_location,year || '-' || vol_peri AS year_vol,"
                          "book_stat_code,price,carrier_code,in_date,rec_flag_upt_date,attachment,resp_wkr,remark "
                          "FROM indi_acct WHERE marc_rec_no=")
        + q(marcRecNo) + QStringLiteral(" ORDER BY location, year || '-' || vol_peri");
}

int intLoadChkHoldings(const QString &marcRecNo, DbResult &rows)
{
    return LIB_DB_Select(LIB_ChkHoldingsSql(marcRecNo), rows);
}

// --- options pane --------------------------------------------------------------------

int intLoadChkOrderYears(DbResult &rows)
{
    // Cutting to four characters before DISTINCT merges order years that differ only after them
    // into one entry; the sort on that text puts the newest first.
    return LIB_DB_Select(
        QStringLiteral("SELECT DISTINCT substr(peri_ord_year,1,4) AS y FROM m_peri_ord_lst ORDER BY y DESC"), rows);
}
