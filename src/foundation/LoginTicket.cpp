/*
 * Issues and redeems one-time tickets that stand in for a password when a worker is passed on.
 * Issuing stores a digest with worker and expiry in login_ticket and gives the plain ticket only
 * to the caller; redeeming hashes the presented ticket, claims it in login_ticket_used, deletes
 * the stored row and only then judges worker and time. Both sides take the time from the server,
 * so the stations' clocks do not matter.
 */
#include "foundation/LoginTicket.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

const QString kTicketMarker = QStringLiteral("#ticket#");

namespace {

// Fixed widths with the year first make text order equal time order, which the DELETE in
// LIB_IssueTicket and the expiry test in LIB_RedeemTicket rely on.
const QString kDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString serverNow()
{
    return LIB_GetEnv(9).toString().trimmed();
}

} // namespace

QString LIB_TicketDigest(const QString &ticket)
{
    return QString::fromLatin1(QCryptographicHash::hash(ticket.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool LIB_IsTicket(const QString &password, QString *ticket)
{
    if (!password.startsWith(kTicketMarker))
        return false;
    if (ticket)
        *ticket = password.mid(kTicketMarker.size());
    return true;
}

int LIB_IssueTicket(const QString &userNo, QString &ticket)
{
    // Emptied first, so a failed call never leaves an older ticket with the caller.
    ticket.clear();
    const QDateTime now = QDateTime::fromString(serverNow(), kDateTime);
    if (!now.isValid()) {
        LIB_SetErrState(
            0, 0, QStringLiteral("the server time is not available"), QStringLiteral("LIB_IssueTicket"));
        return -1;
    }
    // Four 32-bit words give 16 bytes, written as 32 hex digits.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QString drawn
        = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
    // Date arithmetic carries over midnight: 23:59:30 plus 60 seconds expires at 00:00:30 on the
    // next day.
    const QString expiry = now.addSecs(kTicketSeconds).toString(kDateTime);
    // Tickets of anybody that have expired go at the same time.
    for (const char *table : { "login_ticket", "login_ticket_used" })
        if (LIB_DB_Execute(QStringLiteral("DELETE FROM %1 WHERE expire_time < ").arg(QLatin1String(table))
                + LIB_SqlStr(now.toString(kDateTime)))
            < 0)
            return -1;
    if (LIB_DB_Execute(
            QStringLiteral("INSERT INTO login_ticket (ticket_digest, wkr_no, expire_time) VALUES (")
            + LIB_SqlStr(LIB_TicketDigest(drawn)) + QLatin1Char(',') + LIB_SqlStr(userNo) + QLatin1Char(',')
            + LIB_SqlStr(expiry) + QLatin1Char(')'))
        < 0)
        return -1;
    ticket = drawn;
    return 0;
}

QString LIB_TicketLoginWord(const QString &userNo)
{
    QString ticket;
    if (LIB_IssueTicket(userNo, ticket) != 0)
        return QString();
    return userNo + QLatin1Char('/') + kTicketMarker + ticket;
}

int LIB_RedeemTicket(const QString &userNo, const QString &ticket)
{
    const QString digest = LIB_SqlStr(LIB_TicketDigest(ticket));
    DbResult row;
    if (LIB_DB_Select(
            QStringLiteral("SELECT wkr_no, expire_time FROM login_ticket WHERE ticket_digest = ") + digest,
            row)
        < 0)
        return -1;
    if (row.rowCount != 1)
        return 0;
    // Taking the ticket is one insert under a unique key, so that two logins with the same
    // ticket cannot both have it.
    if (LIB_DB_Execute(QStringLiteral("INSERT INTO login_ticket_used (ticket_digest, expire_time) VALUES (")
            + digest + QLatin1Char(',') + LIB_SqlStr(row.text(1, 0)) + QLatin1Char(')'))
        < 0) {
        // The insert may have failed because the ticket is already claimed or for another reason.
        // A row found here means claimed: the error is cleared and the ticket refused. Without one
        // the failure is returned as -1.
        DbResult used;
        if (LIB_DB_Select(
                QStringLiteral("SELECT 1 FROM login_ticket_used WHERE ticket_digest = ") + digest, used)
                < 0
            || used.rowCount == 0)
            return -1;
        LIB_ClearErrState();
        return 0;
    }
    if (LIB_DB_Execute(QStringLiteral("DELETE FROM login_ticket WHERE ticket_digest = ") + digest) < 0)
        return -1;
    // Compared after the delete, so presenting a ticket under the wrong worker number uses it up
    // too. The match is exact, including case.
    if (row.text(0, 0) != userNo)
        return 0;
    const QString now = serverNow();
    // The last second still counts: an expiry of 10:01:00 passes at 10:01:00 and fails at
    // 10:01:01. An empty server time would sort before every expiry, so it is refused explicitly.
    return !now.isEmpty() && now <= row.text(1, 0) ? 1 : 0;
}
