#pragma once
// What the first-read windows do with the database, as plain functions: the order years and
// priority readers, the titles on the readers' lists that are on order (by reader and year,
// or found by year, reader, search path and text), the received issues of a title with the
// dates its reader was notified, the outside contents page of an issue, and the arrival
// notice queued as mail together with the notices it records. No widget here.

#include "foundation/LibDb.h"
#include "foundation/MailQueue.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

// Columns of a title statement's result (counted from 0).
enum FrTitleField {
    kFrfTitle = 0,
    kFrfIssn,
    kFrfPublisher,
    kFrfPubYear,
    kFrfGetMode,
    kFrfCarrier,
    kFrfLocation,
    kFrfPublCode,
    kFrfOrdYear,
    kFrfAsordNo,
    kFrfRecNo,
    kFrfReader,
};

// The distinct order years (first four characters of the catalogues' year batches), newest
// first: one column. 0, or -1 with the error pending.
[[nodiscard]] int intFirstReadYears(DbResult &years);
// prio_reader_code, prio_reader_name of every priority reader, by code.
[[nodiscard]] int intFirstReadReaders(DbResult &readers);

// The reader's e-mail address; empty for a reader without a row or an address.
[[nodiscard]] int intFirstReadReaderEmail(const QString &readerCode, QString &email);

// The titles of one reader's list ordered in one year (every batch of it), one row per
// title, order line and subscribing location; the columns of FrTitleField.
QString LIB_FirstReadTitlesSql(const QString &ordYear, const QString &readerCode);

// What the tool bar's search takes: a four-digit year or empty for any, a reader code or
// empty for any, the position of the check-in search path (from 0) and the typed text.
struct FrSearchArgs
{
    QString Year;
    QString Reader;
    int Path = 0;
    QString Text;
};
// The index key of the typed text on the path (empty for an empty text). Empty result with
// a refusal: the message code the search is refused with ("EQK001": nothing typed or chosen;
// "EBM003": nothing left after the stopwords); empty refusal when the search may run.
QString strFirstReadSearchKey(const FrSearchArgs &args, QString &refusal);
// The search's title statement for a key made by strFirstReadSearchKey.
QString LIB_FirstReadSearchSql(const FrSearchArgs &args, const QString &key);

// The order line, subscriber and reader of one row of the titles grid.
struct FrTitleKey
{
    QString PublCode, OrdYear, AsordNo, Location, Reader;
};

// One received issue of a title with the dates its reader was notified at its location.
struct FrIssue
{
    QString PeriId, CoverVol, CoverIssue, PeriType, PublYear;
    QStringList NoticeDates; // oldest first
};
// The expected issues of the line that have at least one copy (of any state, at any place),
// each once, by position; two statements whatever the number of issues. 0, or -1 with the
// error pending and issues unchanged.
[[nodiscard]] int intLoadFirstReadIssues(const FrTitleKey &title, QVector<FrIssue> &issues);
// The issue type's name of the issues grid: "其他" for a code without one.
QString strFirstReadIssueType(const QString &periType);

// The outside contents page of an issue: the base address g_strCCCBaseUrl with the pairs of
// the ISSN, volume, year and issue number added under the option keys, every value escaped.
// An empty URL when the base address is not an absolute http or https address.
QUrl LIB_ContentsPageUrl(const QString &issn, const QString &vol, const QString &year, const QString &issue);

// One ticked issue of a notice.
struct FrNoticeIssue
{
    QString Vol, Issue, Year;
};
// The notice text: per issue a line break, "<title> <year>年<vol>卷<issue>期", a line break,
// then its contents link and a line break (no link line without a usable base address).
// Line breaks are CR LF.
QString strArrivalNoticeBody(const QString &title, const QString &issn, const QVector<FrNoticeIssue> &issues);

// The notice as it goes to the queue and the notices it records: one m_prio_read_noti row
// per issue of periIds for the reader and location, dated today.
struct FrArrivalNotice
{
    MailQueueRow Mail; // the prefix is set to "FIRST"
    QString Reader, Location, Today;
    QStringList PeriIds;
};
// Queues the mail row and records the notices in one transaction: both or neither. 0 with
// *mailId the key queued, or -1 with the error pending and nothing written.
[[nodiscard]] int intQueueArrivalNotice(
    const FrArrivalNotice &notice, QString *mailId, const MailClock &clock = {});
