/*
 * Runs the queries and small calculations behind one issue of an order line: its lists, its copies
 * by distribution place, claims, reader notices and the address of an outside page. The loaders
 * fill result tables, and udtCopySheet joins three of them (places, copy groups, on-shelf counts)
 * by place code without touching the database, so all three must belong to the same line, issue
 * and subscriber. It also depends on the order in which the loaders return their rows. Recording a
 * claim or reader notices opens and commits transactions here, while the change of a check-in date
 * is a single statement.
 */
#include "checkin/IssueDetailData.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"

#include <QMap>
#include <QUrlQuery>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kOnShelf = QStringLiteral("0");

// These are the column positions of the first query in intLoadCopyGroups; the select list and this
// enum have to change together.
enum GroupCol { kGrpPlace = 0, kGrpCount, kGrpRemark, kGrpDate, kGrpWorker, kGrpStat };

// Empty or non-numeric text counts as 0, so a place without a usable quota is treated as one with
// a quota of 0. Text such as "3.0" is not a whole number to toInt and gives 0 too.
int intOf(const QVariant &v)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Gives -1 whatever the rollback itself returns, so that a failing step can undo and leave in one
// return statement.
int rolledBack()
{
    LIB_DB_Rollback();
    return -1;
}

} // namespace

// --- opening ---------------------------------------------------------------------------

int intLoadAttachmentList(DbResult &rows)
{
    return LIB_DB_Select(QStringLiteral("SELECT DISTINCT attachment FROM m_peri_chk_vol"), rows);
}

int intLoadPositionList(const ChkLineKey &line, DbResult &rows)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT peri_no,cover_vol,cover_issue FROM m_peri_chk_vol WHERE publ_code=? "
                       "AND peri_ord_year=? AND asord_no=? ORDER BY peri_no"),
        { line.PublCode, line.OrdYear, line.AsordNo }, rows);
}

QString strPositionEntry(const DbResult &positions, int row)
{
    // Reads the columns in the order intLoadPositionList selects them: position 3, volume 12 and
    // issue 5 give "3 12 5". An empty volume leaves two blanks in a row.
    return positions.text(0, row) + u' ' + positions.text(1, row) + u' ' + positions.text(2, row);
}

int intLoadDistPlaces(const ChkLineKey &line, const QString &location, DbResult &rows)
{
    // The order by place matters beyond display: udtCopySheet works out the limits in this order,
    // and a place holding too many copies takes from those after it.
    return LIB_DB_Select(
        QStringLiteral("SELECT dist_loca,dist_qty FROM m_peri_ord_dist_lst WHERE publ_code=? AND "
                       "peri_ord_year=? AND asord_no=? AND location=? ORDER BY dist_loca"),
        { line.PublCode, line.OrdYear, line.AsordNo, location }, rows);
}

int intLoadCopyGroups(const QString &periId, const QString &location, DbResult &groups, DbResult &onShelf)
{
    // Copies of one place fall into separate groups as soon as remark, date, worker or state
    // differ: two copies stamped alike and a third stamped a day later give groups of 2 and 1.
    // Sorting by place first keeps the groups of a place together, which udtCopySheet needs for
    // its extra rows.
    if (LIB_DB_Select(
            QStringLiteral("SELECT dis_location,count(*),remark,chk_date,wkr_no,item_stat FROM m_peri_item "
                           "WHERE peri_id=? AND location=? GROUP BY dis_location,remark,chk_date,wkr_no,"
                           "item_stat ORDER BY dis_location,min(item_no)"),
            { periId, location }, groups)
        != 0)
        return -1;
    return LIB_DB_Select(
        QStringLiteral("SELECT dis_location,count(*) FROM m_peri_item WHERE peri_id=? AND "
                       "location=? AND item_stat=? GROUP BY dis_location ORDER BY dis_location"),
        { periId, location, kOnShelf }, onShelf);
}

int intLoadIssueRow(const QString &periId, DbResult &row)
{
    // The select list follows IssueRowCol one for one, so a column added in the middle shifts the
    // meaning of the enum values after it.
    return LIB_DB_Select(
        QStringLiteral("SELECT cover_vol,cover_issue,cover_issue_total,carrier_code,expect_date,"
                       "aslack_date,publ_year,remark,attachment,issue_title,peri_no,finish_flag,"
                       "peri_type FROM m_peri_chk_vol WHERE peri_id=?"),
        { periId }, row);
}

QStringList strIssueKindNames()
{
    return { QStringLiteral("普通刊"), QStringLiteral("增刊"), QStringLiteral("副刊"),
        QStringLiteral("索引刊"), QStringLiteral("附件") };
}

// --- copies per distribution place -----------------------------------------------------

QString strCopyStateWord(const QString &itemStat, const QString &remark)
{
    // States in this table give the bare word, while those in the second table add the remark in
    // brackets, and the brackets stay when the remark is empty: state "3" without a remark gives
    // "装订()|".
    static const QMap<QString, QString> plain { { QStringLiteral("0"), QStringLiteral("签收") },
        { QStringLiteral("1"), QStringLiteral("交接") }, { QStringLiteral("2"), QStringLiteral("下架") },
        { QStringLiteral("6"), QStringLiteral("赠送") }, { QStringLiteral("7"), QStringLiteral("交换") },
        { QStringLiteral("8"), QStringLiteral("遗失") }, { QStringLiteral("9"), QStringLiteral("报废") } };
    static const QMap<QString, QString> withRemark { { QStringLiteral("3"), QStringLiteral("装订") },
        { QStringLiteral("A"), QStringLiteral("验收") }, { QStringLiteral("B"), QStringLiteral("典藏") },
        { QStringLiteral("4"), QStringLiteral("单刊典藏") },
        { QStringLiteral("5"), QStringLiteral("过刊处理") } };
    const QString stat = itemStat.trimmed();
    if (plain.contains(stat))
        return plain.value(stat) + u'|';
    if (withRemark.contains(stat))
        return withRemark.value(stat) + u'(' + remark + u')' + u'|';
    return QString();
}

namespace {

// The on-shelf query returns no row for a place without such copies, so a place not found means 0.
int onShelfAt(const DbResult &onShelf, const QString &place)
{
    for (int r = 0; r < onShelf.rowCount; ++r)
        if (onShelf.text(0, r) == place)
            return intOf(onShelf.value(1, r));
    return 0;
}

// A copy group added to its row; the place's on-shelf copies count once.
void addGroup(CopySheet &sheet, CopyPlaceRow &row, const DbResult &groups, int g, const DbResult &onShelf)
{
    const int n = intOf(groups.value(kGrpCount, g));
    row.CheckedIn += n;
    sheet.CheckedIn += n;
    // Lowered once per group and held at 0: a limit of 3 with groups of 2 and 1 goes to 1 and then
    // 0, and a further group leaves it at 0.
    row.CheckInLimit = std::max(0, row.CheckInLimit - n);
    const int m = onShelfAt(onShelf, row.PlaceCode);
    // m is the total of the place and comes out the same for each of its groups. The first group
    // adds it and the next finds UndoLimit already equal to m; without the test, a place with two
    // groups and 3 copies on the shelf would count 6.
    if (m > 0 && row.UndoLimit < m) {
        row.UndoLimit += m;
        sheet.Undoable += m;
    }
    row.States += strCopyStateWord(groups.text(kGrpStat, g), groups.text(kGrpRemark, g));
    row.Dates += groups.text(kGrpDate, g) + u'|';
    row.Workers += groups.text(kGrpWorker, g) + u'|';
}

} // namespace

CopySheet udtCopySheet(const DbResult &places, const DbResult &groups, const DbResult &onShelf)
{
    CopySheet sheet;
    QSet<QString> listed;
    for (int i = 0; i < places.rowCount; ++i) {
        CopyPlaceRow row;
        row.PlaceCode = places.text(0, i);
        row.Name = strGetLocaName(row.PlaceCode);
        const int quota = intOf(places.value(1, i));
        row.DistQty = places.text(1, i);
        sheet.Subscribed += quota;
        // d is what the places so far still lack, with this quota already added and this place's
        // own copies not yet counted, so the order of these steps matters. If A has quota 3 and
        // holds 5, and B has quota 4 and holds none, then at B d is 7 - 5 = 2 and B may take 2
        // instead of 4. Shortages of earlier places do not raise a limit above the place's own
        // quota.
        const int d = sheet.Subscribed - sheet.CheckedIn;
        row.CheckInLimit = d >= quota ? quota : std::max(d, 0);
        for (int g = 0; g < groups.rowCount; ++g)
            if (groups.text(kGrpPlace, g) == row.PlaceCode)
                addGroup(sheet, row, groups, g, onShelf);
        listed.insert(row.PlaceCode);
        sheet.Rows << row;
    }
    // Copies at places no longer on the list come last, after the limits of the listed places are
    // fixed. They count in CheckedIn, and so in Missing(), but do not lower what a listed place
    // may take; their own rows keep a CheckInLimit of 0.
    for (int g = 0; g < groups.rowCount; ++g) {
        const QString place = groups.text(kGrpPlace, g);
        if (listed.contains(place))
            continue;
        // As the groups arrive sorted by place, comparing with the last row is enough to give an
        // extra place one row for all its groups.
        if (sheet.Rows.isEmpty() || !sheet.Rows.last().Extra || sheet.Rows.last().PlaceCode != place) {
            CopyPlaceRow row;
            row.PlaceCode = place;
            row.Name = strGetLocaName(place);
            row.Extra = true;
            sheet.Rows << row;
        }
        addGroup(sheet, sheet.Rows.last(), groups, g, onShelf);
    }
    return sheet;
}

QList<std::optional<int>> lstSpreadTotal(int total, const QList<int> &limits)
{
    // Total 5 over limits 2, 4, 3 gives 2, then 3, then an empty cell: n goes 5, 3, -1, and a
    // negative n leaves the remaining rows empty. A limit of 0 while something is left gives the
    // value 0, not an empty cell. What exceeds all the limits together is dropped, so 9 over 2 and
    // 4 gives 2 and 4. The limits must not be negative.
    QList<std::optional<int>> cells;
    int n = total;
    for (const int m : limits) {
        if (m < n)
            cells << m;
        else if (n > 0)
            cells << n;
        else
            cells << std::nullopt;
        n -= m;
    }
    return cells;
}

// --- check-in date ---------------------------------------------------------------------

QString strFirstCheckInDate(const QString &datesCell)
{
    const QString first = datesCell.section(u'|', 0, 0);
    // Only the first ten characters are checked; the time after them is returned as it stands.
    if (!QDate::fromString(first.left(10), kDateFormat).isValid())
        return QString();
    return first;
}

QString strMovedCheckInDate(const QDate &day, const QString &oldFirstDate)
{
    // A whole dates cell may be passed, since only its first segment is used. An old date without
    // a time part gives the bare day.
    return day.toString(kDateFormat) + oldFirstDate.section(u'|', 0, 0).mid(10);
}

int intChangeCheckInDate(
    const QString &periId, const QString &location, const QString &place, const QString &chkDate)
{
    // Copies in every state get the same date and time, so groups that differed only in chk_date
    // appear as one group at the next load.
    return LIB_DB_Execute(
        QStringLiteral("UPDATE m_peri_item SET chk_date=? WHERE peri_id=? AND location=? AND dis_location=?"),
        { chkDate, periId, location, place });
}

// --- save ------------------------------------------------------------------------------

// --- claims and readers ----------------------------------------------------------------

int intLoadIssueClaims(const QString &periId, const QString &location, DbResult &rows)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT aslack_detl_date,aslack_detl_qty,remark,aslack_wkr FROM m_aslack_rec "
                       "WHERE peri_id=? AND location=? ORDER BY aslack_detl_date"),
        { periId, location }, rows);
}

int intLoadClaimSettings(const ChkLineKey &line, ClaimSettings &settings)
{
    DbResult rows;
    if (LIB_DB_Select(
            QStringLiteral("SELECT aslack_ysno,aslack_second,aslack_third FROM m_peri_ord_detl WHERE "
                           "publ_code=? AND peri_ord_year=? AND asord_no=?"),
            { line.PublCode, line.OrdYear, line.AsordNo }, rows)
        != 0)
        return -1;
    // Cleared after the query has succeeded and before the row is read: a failed query leaves the
    // caller's settings as they were, and a line that is not found does not keep the values of an
    // earlier one.
    settings = ClaimSettings {};
    if (rows.rowCount > 0) {
        settings.ClaimsOn = rows.text(0, 0).trimmed() == QLatin1String("1");
        settings.SecondDays = intOf(rows.value(1, 0));
        settings.ThirdDays = intOf(rows.value(2, 0));
    }
    return 0;
}

int intRecordClaim(
    const QString &periId, const QString &location, int copies, const QString &date, const QString &worker)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    if (LIB_DB_Execute(
            QStringLiteral("INSERT INTO m_aslack_rec (peri_id,location,aslack_detl_date,aslack_detl_qty,"
                           "remark,aslack_wkr) VALUES (?,?,?,?,?,?)"),
            { periId, location, date, copies, QString(), worker })
        != 0)
        return rolledBack();
    // A failed commit is rolled back as well, so that the connection is not left inside an
    // unfinished transaction.
    return LIB_DB_Commit() == 0 ? 0 : rolledBack();
}

int intLoadIssueReaders(
    const QString &marcRecNo, const QString &periId, const QString &location, QList<IssueReader> &readers)
{
    DbResult rows, notices;
    if (LIB_DB_Select(
            QStringLiteral("SELECT r.prio_reader_name,r.prio_reader_email,r.prio_reader_tele,r.postcode,"
                           "r.prio_reader_addr,r.prio_reader_code FROM prio_reader r JOIN prio_read_lst l "
                           "ON l.prio_reader_code=r.prio_reader_code WHERE l.marc_rec_no=? "
                           "ORDER BY r.prio_reader_code"),
            { marcRecNo }, rows)
        != 0)
        return -1;
    if (LIB_DB_Select(
            QStringLiteral("SELECT prio_reader_code,send_noti_date FROM m_prio_read_noti WHERE peri_id=? "
                           "AND location=? ORDER BY prio_reader_code,send_noti_date"),
            { periId, location }, notices)
        != 0)
        return -1;
    // The notices arrive sorted by reader and date, so appending them keeps each reader's list in
    // date order.
    QHash<QString, QStringList> dates;
    for (int r = 0; r < notices.rowCount; ++r)
        dates[notices.text(0, r)] << notices.text(1, r);
    QList<IssueReader> out;
    for (int r = 0; r < rows.rowCount; ++r) {
        const QString code = rows.text(5, r);
        // The values follow the field order of IssueReader. value() gives an empty list for a
        // reader without a notice.
        out << IssueReader { rows.text(0, r), rows.text(1, r), rows.text(2, r), rows.text(3, r),
            rows.text(4, r), code, dates.value(code) };
    }
    // Filled only after both queries have succeeded, so on a failure the caller keeps its previous
    // list.
    readers = out;
    return 0;
}

int intRecordReaderNotices(const QString &periId, const QString &location, const QStringList &readerCodes,
    const QString &date, int &recorded)
{
    recorded = 0;
    // With a transaction per reader, a failure at the third code leaves the first two notices
    // stored and recorded at 2; a caller trying again should start from readerCodes[recorded], or
    // the first two get a second row.
    for (const QString &code : readerCodes) {
        if (LIB_DB_BeginTrans() != 0)
            return -1;
        if (LIB_DB_Execute(QStringLiteral("INSERT INTO m_prio_read_noti (peri_id,location,prio_reader_code,"
                                          "send_noti_date) VALUES (?,?,?,?)"),
                { periId, location, code, date })
            != 0)
            return rolledBack();
        if (LIB_DB_Commit() != 0)
            return rolledBack();
        ++recorded;
    }
    return 0;
}

// --- contents page ---------------------------------------------------------------------

QUrl urlContentsPage(const QString &base, const ContentsPageKeys &keys, const QString &issn,
    const QString &year, const QString &vol, const QString &issue)
{
    QUrl url(base.trimmed());
    // Starts from the query already in the base address. Pairs are added and not replaced, so a
    // key the base already carries appears twice.
    QUrlQuery query(url);
    const std::pair<QString, QString> pairs[]
        = { { keys.Issn, issn }, { keys.Year, year }, { keys.Vol, vol }, { keys.Issue, issue } };
    for (const auto &[key, value] : pairs) {
        // a value is data: Qt escapes "&", "=" and "#"; "%" and "+" are escaped here, or the
        // server would read them as an escape and a blank
        QString v = value;
        // "%" has to be replaced first, or the "%" of a new "%2B" would be escaped again: "12+1%"
        // becomes "12%2B1%25".
        v.replace(u'%', QStringLiteral("%25")).replace(u'+', QStringLiteral("%2B"));
        query.addQueryItem(key, v);
    }
    url.setQuery(query);
    return url;
}

bool blnOpensInBrowser(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // An address entered without a scheme, such as "host/page", is parsed as a relative path and
    // refused, as is "http:page", which has no host.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}
