// The outgoing-mail queue mail_data: one row per mail, written by the client and sent
// by the library's mail service. Every writer goes through LIB_QueueMail (MailQueue.h).

#include "server/Catalog.h"

namespace server {

void addMailSchema(Catalog &c)
{
    c.step(1190, QStringLiteral("mail queue: mail_data"))
        .table(TableDef(QStringLiteral("mail_data"))
                   .text(QStringLiteral("id"), 60)
                   .notNull()
                   .text(QStringLiteral("type_code"), 10)
                   .text(QStringLiteral("email"), 400)
                   .text(QStringLiteral("name"), 200)
                   .text(QStringLiteral("get_date"), 10)
                   .text(QStringLiteral("m_title"), 400)
                   .text(QStringLiteral("remark"))
                   .text(QStringLiteral("attachment_type1"), 2)
                   .text(QStringLiteral("attachment_name1"), 400)
                   .bytes(QStringLiteral("attachment_file_bytes1"))
                   .primaryKey(QStringLiteral("PK_MAIL_DATA"), { QStringLiteral("id") }));
}

} // namespace server
