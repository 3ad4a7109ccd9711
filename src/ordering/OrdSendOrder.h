#pragma once
// Sending and unsending the order lines of an order catalogue: the order state of a line,
// its check-in parameters carried over from the latest other year batch in which its
// subscription number was sent (or first-time defaults), one check-in settings row per
// subscriber that checks in, and the sent state of the catalogue.
//
// The stored state decides: a line is sent only while it reads "0" and unsent only while
// it reads "1", read under a row lock inside the run's transaction, so two workstations
// sending the same catalogue send each line once. A run costs a number of statements that
// does not grow with its lines, but for one a block of rows written.

#include <QList>
#include <QString>
#include <QStringList>

// An order line: distributor, year batch (four digits of the year, two of the batch) and
// subscription number.
struct OrdLineKey
{
    QString PublCode, YearBatch, AsordNo;
    bool operator==(const OrdLineKey &) const = default;
};

// The first three parts of a row key ("P|Y|N|record"), the distributor trimmed of blanks.
OrdLineKey udtOrdLineKeyOf(const QString &rowKey);

// The display text of a stored order state: 未发订, 已发订, 开始签收, 签收完成 for "0" to "3";
// empty for any other value, which leaves a cell as it was.
QString strOrdStateText(const QString &ordFlag);

// --- the rules of the carry-over -----------------------------------------------------
// A carried "yyyy-mm-dd" moved into the year year4 (month and day kept, 29 February
// becoming the 28th in a year without it); an empty value or one that is no such date
// gives year4 followed by monthDayDefault ("-01-01").
QString strReyearDate(const QString &year4, const QString &carried, const QString &monthDayDefault);
// The number a text begins with plus one, as text; an empty text stays empty.
QString strNextNumberText(const QString &text);
// The highest running issue number among the expected issues' texts, compared as numbers:
// a combined issue "155-156" counts as its highest number 156; a text without digits
// counts for nothing. Empty when no text holds a number.
QString strHighestRunningIssue(const QStringList &texts);

// --- whole runs, each one transaction -------------------------------------------------
// A line is sent when its stored state is "0": its check-in parameters and state "1", and a
// settings row for every subscriber whose check-in flag is "1" (an old row of such a
// subscriber replaced). It is unsent when its state is "1": state "0" and every settings
// row of the line gone. What a run did: the candidate lines it sent (or unsent), in the order given, and the
// sent state the catalogue has afterwards.
struct OrdSendResult
{
    QList<OrdLineKey> Changed;
    bool CatalogueSent = false;
};

// Sends the candidate lines and marks the catalogue (distributor and year batch of a
// selected row) as sent. 0 committed; -1 after the rollback, with the error pending and
// nothing of the run in the database.
[[nodiscard]] int intSendOrders(
    const QList<OrdLineKey> &candidates, const OrdLineKey &catalogue, OrdSendResult &result);
// Unsends the candidate lines; the catalogue is marked unsent when no line of it is left
// with a state above "0". 0 committed; -1 after the rollback, the error pending.
[[nodiscard]] int intUnsendOrders(
    const QList<OrdLineKey> &candidates, const OrdLineKey &catalogue, OrdSendResult &result);
