#pragma once
// One-time login tickets: a logged-in worker is handed to a sibling module program on its
// command line as "worker/" + kTicketMarker + ticket, never with the password. The
// database keeps only the ticket's digest with the worker and an expiry; the receiving
// login accepts a ticket once and deletes it.

#include <QString>

// Marks the text after the "/" of a login word as a ticket instead of a password.
extern const QString kTicketMarker;
// How long a ticket may wait for its login.
inline constexpr int kTicketSeconds = 60;

// The stored form of a ticket: its SHA-256 digest in lower-case hex.
QString LIB_TicketDigest(const QString &ticket);
// Whether a typed password is a ticket; `ticket` gets the ticket without its marker.
bool LIB_IsTicket(const QString &password, QString *ticket = nullptr);

// Draws a ticket of 128 bits from the system's secure source for the worker and stores its
// digest; 0 with the ticket in `ticket`, -1 with the failure pending.
[[nodiscard]] int LIB_IssueTicket(const QString &userNo, QString &ticket);
// The login word that hands the worker over with a fresh ticket; empty when none could be stored.
QString LIB_TicketLoginWord(const QString &userNo);
// Takes a ticket back: 1 when it was stored for this worker and has not expired, 0 when
// refused, -1 when the statement failed (the failure pending). The ticket is void
// afterwards whatever the answer.
[[nodiscard]] int LIB_RedeemTicket(const QString &userNo, const QString &ticket);
