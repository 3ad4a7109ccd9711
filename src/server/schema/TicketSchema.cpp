// One-time tickets that hand a logged-in worker to a sibling module program: only the
// ticket's digest is kept, with the worker and the time after which it is void.

#include "server/Catalog.h"

namespace server {

void addTicketSchema(Catalog &c)
{
    c.step(3001, QStringLiteral("one-time login tickets: login_ticket, login_ticket_used"))
        .table(TableDef(QStringLiteral("login_ticket"))
                   .text(QStringLiteral("ticket_digest"), 64)
                   .notNull()
                   .text(QStringLiteral("wkr_no"), 20)
                   .notNull()
                   .text(QStringLiteral("expire_time"), 19)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_LOGIN_TICKET"), { QStringLiteral("ticket_digest") }))
        // A ticket is taken by inserting its digest here: of two logins at once, one insert fails.
        .table(TableDef(QStringLiteral("login_ticket_used"))
                   .text(QStringLiteral("ticket_digest"), 64)
                   .notNull()
                   .text(QStringLiteral("expire_time"), 19)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_LOGIN_TICKET_USED"), { QStringLiteral("ticket_digest") }));
}

} // namespace server
