/*
 * Supplies the data behind first reading: the ordered titles on readers' lists, their arrived
 * issues with the notices already sent, and new arrival notices. Title searches share one
 * statement to which conditions and then the order are appended; a typed text is first turned into
 * a search key or refused. Issues are loaded for one title key and matched with their notice
 * dates. A new notice is queued as mail and recorded in the same transaction, and those records
 * supply the dates at the next load.
 */
#include "firstread/FirstReadData.h"

#include "checkin/CheckInData.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "marc/SearchKeys.h"

#include <QHash>
#include <QUrlQuery>

namespace {

const QString kSubNumberGroup = QStringLiteral("99");
const QString kCrLf = QStringLiteral("\r\n");

QString q(const QString &text)
{
    return LIB_SqlStr(text);
}

// The titles on the lists that are on order, one row per title, order line, subscriber and
// reader; the conditions follow.
QString titleStatement()
{
    // The closing WHERE 1=1 lets each condition be appended with a leading AND, whichever of them
    // are present.
    return QStringLiteral(
        "SELECT DISTINCT marc.m_title, marc.m_isbn, marc.m_publisher, marc.m_pub_year, m.get_mode_code, "
        "m.carrier_code, s.location, m.publ_code, m.peri_ord_year, m.asord_no, marc.marc_rec_no, "
        "p.prio_reader_code FROM prio_read_lst p JOIN m_peri_ord_detl m ON m.marc_rec_no=p.marc_rec_no "
        "JOIN marc ON marc.marc_rec_no=m.marc_rec_no JOIN m_sub_ord_lst s ON s.publ_code=m.publ_code AND "
        "s.peri_ord_year=m.peri_ord_year AND s.asord_no=m.asord_no WHERE 1=1");
}

QString titleOrder()
{
    return QStringLiteral(" ORDER BY marc.marc_rec_no, m.publ_code, m.peri_ord_year, m.asord_no, s.location, "
                          "p.prio_reader_code");
}

// Picks one order line by its three key parts, for the table alias given. It starts with a blank
// but no AND, so it can directly follow WHERE.
QString lineCondition(const QString &table, const FrTitleKey &t)
{
    // All values go into one arg call, so a percent sign followed by a digit inside a value is not
    // taken for another place to fill.
    return QStringLiteral(" %1.publ_code=%2 AND %1.peri_ord_year=%3 AND %1.asord_no=%4")
        .arg(table, q(t.PublCode), q(t.OrdYear), q(t.AsordNo));
}

// Accepts a web address with a host: an ftp address is refused, and so is one with nothing between
// the scheme and the path.
bool usableBase(const QUrl &base)
{
    const QString scheme = base.scheme().toLower();
    return base.isValid() && (scheme == u"http" || scheme == u"https") && !base.host().isEmpty();
}

} // namespace

int intFirstReadYears(DbResult &years)
{
    // Batches are cut to their first four characters, so 2023-1 and 2023-2 give a single 2023; the
    // newest year comes first.
    return LIB_DB_Select(
        QStringLiteral("SELECT DISTINCT substr(peri_ord_year,1,4) AS ord_year FROM m_peri_ord_lst "
                       "WHERE peri_ord_year IS NOT NULL ORDER BY ord_year DESC"),
        years);
}

int intFirstReadReaders(DbResult &readers)
{
    return LIB_DB_Select(
        QStringLiteral(
            "SELECT prio_reader_code, prio_reader_name FROM prio_reader ORDER BY prio_reader_code"),
        readers);
}

// An unknown reader gives an empty address and still 0, so the caller must test the address too.
// On -1 the address is left as it was.
int intFirstReadReaderEmail(const QString &readerCode, QString &email)
{
    DbResult r;
    if (LIB_DB_Select(QStringLiteral("SELECT prio_reader_email FROM prio_reader WHERE prio_reader_code=")
                + q(readerCode),
            r)
        != 0)
        return -1;
    email = r.rowCount > 0 ? r.text(0, 0) : QString();
    return 0;
}

QString LIB_FirstReadTitlesSql(const QString &ordYear, const QString &readerCode)
{
    return titleStatement() + QStringLiteral(" AND p.prio_reader_code=") + q(readerCode)
        + LIB_YearBatchCondition(QStringLiteral("m.peri_ord_year"), ordYear) + titleOrder();
}

// An empty key has two meanings, so the caller must look at refusal. With no text but a year or
// reader, refusal is empty and the search goes on without a text condition; with nothing given, or
// a text that yields no key, refusal holds the message.
QString strFirstReadSearchKey(const FrSearchArgs &args, QString &refusal)
{
    refusal.clear();
    const QString typed = args.Text.trimmed();
    if (typed.isEmpty()) {
        if (args.Year.isEmpty() && args.Reader.isEmpty())
            refusal = QStringLiteral("EQK001");
        return QString();
    }
    // A path outside the table gives an empty group instead of reading past its end.
    const QString group = args.Path >= 0 && args.Path < int(std::size(g_udtChkSearchPath))
        ? g_udtChkSearchPath[args.Path].Code
        : QString();
    const QString key = strCataSearchKey(typed, args.Path, group);
    if (key.isEmpty())
        refusal = QStringLiteral("EBM003");
    return key;
}

// Expects the key made by strFirstReadSearchKey for the same arguments. With key, year and reader
// all empty the statement would have no restriction, a case that function refuses.
QString LIB_FirstReadSearchSql(const FrSearchArgs &args, const QString &key)
{
    QString sql = titleStatement();
    if (!key.isEmpty()) {
        const QString group = args.Path >= 0 && args.Path < int(std::size(g_udtChkSearchPath))
            ? g_udtChkSearchPath[args.Path].Code
            : QString();
        // This group compares the order line number itself and needs an exact match. Other groups
        // look for index entries that begin with the key, where the escape sign must agree with
        // the one LIB_LikePrefixPattern uses.
        if (group == kSubNumberGroup)
            sql += QStringLiteral(" AND m.asord_no=") + q(key);
        else
            sql += QStringLiteral(
                " AND m.marc_rec_no IN (SELECT marc_rec_no FROM marc_idx WHERE marc_idx_grp=%1 "
                "AND marc_idx_cont LIKE %2 ESCAPE '!')")
                       .arg(q(group), q(LIB_LikePrefixPattern(key)));
    }
    if (!args.Year.isEmpty())
        sql += LIB_YearBatchCondition(QStringLiteral("m.peri_ord_year"), args.Year);
    if (!args.Reader.isEmpty())
        sql += QStringLiteral(" AND p.prio_reader_code=") + q(args.Reader);
    return sql + titleOrder();
}

// Lists the issues of an order line that have at least one item, each with the dates on which this
// reader at this location was notified. The output is replaced after both queries have succeeded,
// so a failure leaves it untouched.
int intLoadFirstReadIssues(const FrTitleKey &title, QVector<FrIssue> &issues)
{
    DbResult found;
    if (LIB_DB_Select(
            QStringLiteral("SELECT A.peri_id, A.cover_vol, A.cover_issue, A.peri_type, A.publ_year, "
                           "A.peri_no FROM m_peri_chk_vol A WHERE")
                + lineCondition(QStringLiteral("A"), title)
                + QStringLiteral(" AND EXISTS (SELECT 1 FROM m_peri_item B WHERE B.peri_id=A.peri_id) "
                                 "ORDER BY A.peri_no, A.peri_id"),
            found)
        != 0)
        return -1;
    DbResult dates;
    if (LIB_DB_Select(
            QStringLiteral("SELECT n.peri_id, n.send_noti_date FROM m_prio_read_noti n JOIN m_peri_chk_vol A "
                           "ON A.peri_id=n.peri_id WHERE")
                + lineCondition(QStringLiteral("A"), title) + QStringLiteral(" AND n.location=")
                + q(title.Location) + QStringLiteral(" AND n.prio_reader_code=") + q(title.Reader)
                + QStringLiteral(" ORDER BY n.peri_id, n.send_noti_date"),
            dates)
        != 0)
        return -1;
    // Collects the dates by issue. The query sorts them, so an issue notified twice has the
    // earlier date first.
    QHash<QString, QStringList> byIssue;
    for (int r = 0; r < dates.rowCount; ++r)
        byIssue[dates.text(0, r)] << dates.text(1, r);
    QVector<FrIssue> out;
    out.reserve(found.rowCount);
    for (int r = 0; r < found.rowCount; ++r) {
        // The values are given by position and must follow the column order of the select above.
        FrIssue i { found.text(0, r), found.text(1, r), found.text(2, r), found.text(3, r), found.text(4, r),
            {} };
        // An issue without a notice gets an empty list.
        i.NoticeDates = byIssue.value(i.PeriId);
        out << i;
    }
    issues = out;
    return 0;
}

QString strFirstReadIssueType(const QString &periType)
{
    const QString name = strIssueTypeText(periType);
    return name.isEmpty() ? QStringLiteral("其他") : name;
}

// Returns an empty address when the configured base is unusable, which callers take as having no
// link to offer.
QUrl LIB_ContentsPageUrl(const QString &issn, const QString &vol, const QString &year, const QString &issue)
{
    QUrl url(g_strCCCBaseUrl.trimmed(), QUrl::StrictMode);
    if (!usableBase(url))
        return QUrl();
    // Starts from the query already in the base address, so its own parameters are kept and the
    // four items are added behind them. An issue 1+2 ends up as 1%2B2.
    QUrlQuery query(url);
    query.addQueryItem(g_strCCCIssn, issn);
    query.addQueryItem(g_strCCCVol, vol);
    query.addQueryItem(g_strCCCYear, year);
    query.addQueryItem(g_strCCCIssue, issue);
    // a plus sign left as it is would reach the page as a blank
    url.setQuery(query.query(QUrl::FullyEncoded).replace(u'+', QStringLiteral("%2B")), QUrl::StrictMode);
    return url;
}

QString strArrivalNoticeBody(const QString &title, const QString &issn, const QVector<FrNoticeIssue> &issues)
{
    QString body;
    for (const FrNoticeIssue &i : issues) {
        // For title T, year 2024, volume 5 and issue 3 this gives the line T 2024年5卷3期. Line
        // breaks on both sides leave a blank line between entries.
        body += kCrLf + title + u' ' + i.Year + QStringLiteral("年") + i.Vol + QStringLiteral("卷") + i.Issue
            + QStringLiteral("期") + kCrLf;
        const QUrl link = LIB_ContentsPageUrl(issn, i.Vol, i.Year, i.Issue);
        if (!link.isEmpty())
            body += link.toString(QUrl::FullyEncoded) + kCrLf;
    }
    return body;
}

// Queues the mail and records a notice for each issue, or does neither: every failure after the
// start rolls back, so no issue counts as notified without its mail.
int intQueueArrivalNotice(const FrArrivalNotice &notice, QString *mailId, const MailClock &clock)
{
    if (LIB_DB_BeginTrans() < 0)
        return -1;
    // Works on a copy, in which the prefix is fixed and an attachment set by the caller is
    // dropped.
    MailQueueRow row = notice.Mail;
    row.prefix = QStringLiteral("FIRST");
    row.attachmentName.clear();
    row.attachment.clear();
    QString id;
    if (LIB_QueueMail(row, &id, clock) != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    for (const QString &periId : notice.PeriIds)
        if (LIB_DB_Execute(
                QStringLiteral("INSERT INTO m_prio_read_noti (peri_id, prio_reader_code, location, "
                               "send_noti_date) VALUES (%1, %2, %3, %4)")
                    .arg(q(periId), q(notice.Reader), q(notice.Location), q(notice.Today)))
            != 0) {
            LIB_DB_Rollback();
            return -1;
        }
    if (LIB_DB_Commit() < 0) {
        LIB_DB_Rollback();
        return -1;
    }
    // Handed out after the commit, so the caller does not receive the id of a mail that was rolled
    // back.
    if (mailId)
        *mailId = id;
    return 0;
}
