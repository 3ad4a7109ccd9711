#include "foundation/MailQueue.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/ServerDate.h"
#include "platform/Database.h"

#include <QThread>

#include <optional>

namespace {

constexpr long kUniqueViolated = 1; // ORA-00001
// The next server second is waited for in short polls, so that the station that sees it
// first takes it; three seconds without a change count as a clock that stands still.
constexpr int kClockPollMs = 20;
constexpr int kClockPolls = 3000 / kClockPollMs;

// The texts of a row that go into the mail's header, as the composers name them.
struct HeaderField
{
    QString MailQueueRow::*text;
    const char *caption;
};
const HeaderField kHeaderFields[] = {
    { &MailQueueRow::email, "收件人" },
    { &MailQueueRow::name, "发件人" },
    { &MailQueueRow::subject, "主题" },
};

// What the user calls the columns of a queued mail, for a refusal that names one.
const QHash<QString, QString> &mailCaptions()
{
    static const QHash<QString, QString> captions {
        { QStringLiteral("mail_data.email"), QStringLiteral("收件人") },
        { QStringLiteral("mail_data.name"), QStringLiteral("发件人") },
        { QStringLiteral("mail_data.m_title"), QStringLiteral("主题") },
        { QStringLiteral("mail_data.remark"), QStringLiteral("正文") },
        { QStringLiteral("mail_data.attachment_name1"), QStringLiteral("附件名") },
    };
    return captions;
}

// A line break or any other control character in a header text would let the mail
// service read the rest as a header of its own: such a mail is refused whole.
int refuseHeaderControls(const MailQueueRow &row)
{
    for (const HeaderField &f : kHeaderFields) {
        const QString &text = row.*f.text;
        qsizetype place = 0; // in characters, a pair of surrogates as one
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!text[i].isLowSurrogate())
                ++place;
            if (text[i].category() != QChar::Other_Control)
                continue;
            const QString caption = QString::fromUtf8(f.caption);
            const QString message
                = QStringLiteral("%1的第 %2 个字符是回车、换行之类的控制字符（U+%3），邮件不能发送。"
                                 "请删去这个字符后重新输入%1。")
                      .arg(caption)
                      .arg(place)
                      .arg(QString::number(text[i].unicode(), 16).toUpper().rightJustified(4, u'0'));
            LIB_SetErrState(errStatement, platform::Database::kBrokenTextError,
                platform::Database::oraText(platform::Database::kBrokenTextError, message),
                QStringLiteral("LIB_QueueMail"));
            return -1;
        }
    }
    return 0;
}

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
        QThread::msleep(kClockPollMs);
    }
    return QString();
}

} // namespace

int LIB_QueueMail(const MailQueueRow &row, QString *id, const MailClock &clock)
{
    if (refuseHeaderControls(row) != 0)
        return -1;
    std::optional<platform::Database::FieldCaptions> captions;
    if (g_objOraDB)
        captions.emplace(*g_objOraDB, mailCaptions());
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
            // the refusals of the keys tried before are answered
            if (attempt > 0)
                LIB_ClearErrState();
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
