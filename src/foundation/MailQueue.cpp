#include "foundation/MailQueue.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/ServerDate.h"

#include <QThread>

namespace {

constexpr long kUniqueViolated = 1; // ORA-00001
constexpr int kClockPolls = 30; // waits for the next server second, 100 ms each

const QString &insertSql()
{
    static const QString sql = QStringLiteral(
        "INSERT INTO mail_data (id, type_code, email, name, get_date, m_title, remark, "
        "attachment_type1, attachment_name1, attachment_file_bytes1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return sql;
}

int clockFailed()
{
    LIB_SetErrState(errStatement, -1, QStringLiteral("无法取得服务器时间"), QStringLiteral("LIB_QueueMail"));
    return -1;
}

// A server date-time text other than the one given; "" when the clock fails or stays.
QString nextSecond(const MailClock &clock, const QString &taken)
{
    for (int i = 0; i < kClockPolls; ++i) {
        const QString now = clock();
        if (now.isEmpty() || now != taken)
            return now;
        QThread::msleep(100);
    }
    return QString();
}

} // namespace

int LIB_QueueMail(const MailQueueRow &row, QString *id, const MailClock &clock)
{
    const MailClock now = clock ? clock : MailClock(&LIB_GetServerDate);
    const bool attached = !row.attachmentName.isEmpty();
    QString taken;
    for (int attempt = 0; attempt < kMailKeyTries; ++attempt) {
        const QString at = attempt == 0 ? now() : nextSecond(now, taken);
        if (at.isEmpty())
            return clockFailed();
        const QString key = row.prefix + g_strUserNo + at;
        const QVariantList values { key, QString::fromLatin1(kMailTypeCode), row.email, row.name, at.left(10),
            row.subject, row.body, attached ? QString::fromLatin1(kMailAttachSpreadsheet) : QString(),
            attached ? row.attachmentName : QString(), attached ? QVariant(row.attachment) : QVariant() };
        if (LIB_DB_BeginTrans() < 0)
            return -1;
        if (LIB_DB_Execute(insertSql(), values) == 0) {
            if (LIB_DB_Commit() < 0) {
                LIB_DB_Rollback();
                return -1;
            }
            if (id)
                *id = key;
            return 0;
        }
        const long errNo = LIB_DB_GetOraErrNo();
        LIB_DB_Rollback();
        if (errNo != kUniqueViolated)
            return -1;
        taken = at;
    }
    return -1; // the error state holds the last refusal of the key
}

QString LIB_SafeFileName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const bool bad = c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f;
        out += bad ? QChar(u'_') : c;
    }
    out.replace(QStringLiteral(".."), QStringLiteral("__"));
    if (out.startsWith(u'.'))
        out[0] = u'_';
    return out.isEmpty() ? QStringLiteral("_") : out;
}
