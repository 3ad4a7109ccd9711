#include "foundation/ErrorReport.h"

#include "foundation/DailyLog.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/Messages.h"
#include "platform/Database.h"

#include <QGuiApplication>
#include <QRegularExpression>

namespace {

// Run-time errors told apart by the report.
constexpr long kInvalidArgument = 5;
constexpr long kOverflow = 6;
constexpr long kSilentError = 364;

struct DuplicateKey
{
    const char *constraint;
    const char *message;
};

// The first name found decides, so a name that contains another comes before it.
const DuplicateKey kDuplicateKeys[] = {
    { "INDI_BARCODE_IDX", "E条码号重复!" },
    { "PK_INDI_ACCT", "E财产号重复!" },
    { "PK_CALL_NO_LST", "E索书号重复!" },
    { "PK_ORDER", "E订购号重复!" },
    { "PK_ASORD_CATA_DETL", "E征订号重复!" },
    { "PK_ASORD_CATA", "E征订目录重复!" },
    { "PK_INPUT_BATCH", "E批次号重复!" },
    { "PK_CHECK_ACCT", "E验收批次号重复!" },
    { "PK_READER_CERT", "E读者条码号重复!" },
    { "PK_READER", "E读者证件号重复!" },
    { "PK_LOCATION_FUND_DETL", "E订户经费重复!" },
    { "PK_M_SUB_ORD_LST", "E该订户已经存在。" },
    { "PK_M_PERI_SUB_FUND_OUT", "E订户的经费来源重复!" },
    { "PK_M_PERI_ORD_DIST_LST", "E订户的分配地重复!" },
};

// A row still referred to: the word names the referring side when it stands after "_RE".
const DuplicateKey kReferences[] = {
    { "ITEM", "E该财产已经被相关记录引用!" },
    { "CALL", "E该索书号已经被相关记录引用!" },
    { "MARC", "E该MARC已经被相关记录引用!" },
    { "READER", "E该读者已经被相关记录引用!" },
};

// The refusal's message after "ORA-nnnnn: " when the database layer (or the mail queue)
// refused a text and named its field; empty for any other error.
QString textRefusal(long errNo, const QString &desc)
{
    if (errNo != platform::Database::kBrokenTextError && errNo != platform::Database::kTooLongError)
        return QString();
    const qsizetype at = desc.indexOf(QLatin1String("ORA-"));
    const qsizetype colon = at < 0 ? -1 : desc.indexOf(QLatin1String(": "), at);
    if (colon < 0)
        return QString();
    const QString message = desc.mid(colon + 2).trimmed();
    // the server's own refusal of a long text is in its words, not ours
    if (message.startsWith(QLatin1String("value too large")))
        return QString();
    return message;
}

void restorePointer()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
}

} // namespace

bool LIB_IsLostConnection(long errNo)
{
    return errNo == 28 || errNo == 1041 || errNo == 3113 || errNo == 3114;
}

QString LIB_DbErrorMessage(long errNo, const QString &desc)
{
    const QString upper = desc.toUpper();
    if (errNo == 1) {
        for (const DuplicateKey &k : kDuplicateKeys)
            if (upper.contains(QLatin1String(k.constraint)))
                return QString::fromUtf8(k.message);
        return QStringLiteral("ECM010");
    }
    if (LIB_IsLostConnection(errNo))
        return QString();
    if (errNo == 54)
        return QStringLiteral("E该记录已经被锁定!");
    // A text the database layer refused names its field in the user's words: shown as it is.
    if (const QString refusal = textRefusal(errNo, desc); !refusal.isEmpty())
        return u'E' + refusal;
    // A text too long for a column that the server itself refused (in an expression the
    // client does not read): the server names the width only.
    if (errNo == platform::Database::kTooLongError) {
        static const QRegularExpression width(QStringLiteral("character varying\\((\\d+)\\)"));
        const QRegularExpressionMatch m = width.match(desc);
        return m.hasMatch() ? QStringLiteral("E要保存的文字超过了字段的宽度（最多 %1 个字符），不能保存。"
                                             "请缩短后重新输入。")
                                  .arg(m.captured(1))
                            : QStringLiteral("E要保存的文字超过了字段的宽度，不能保存。请缩短后重新输入。");
    }
    if (errNo == 2292) {
        const qsizetype re = upper.indexOf(QLatin1String("_RE"));
        for (const DuplicateKey &k : kReferences) {
            const qsizetype at = upper.indexOf(QLatin1String(k.constraint));
            if (at >= 0 && at > re)
                return QString::fromUtf8(k.message);
        }
        return QStringLiteral("ECM011");
    }
    return QStringLiteral("ECM012");
}

QString LIB_ErrorReason(long errNo, const QString &desc)
{
    const QString refusal = textRefusal(errNo, desc);
    return refusal.isEmpty() ? desc : refusal;
}

ErrorReportPlan LIB_PlanErrorReport(int errClass, long errNo, const QString &desc, long runErrNo,
    const QString &runErrDesc, const QString &sql)
{
    ErrorReportPlan plan;
    switch (errClass) {
    case 0:
        if (runErrNo == kSilentError) {
            plan.show = false;
            return plan;
        }
        if (runErrNo == kInvalidArgument || runErrNo == kOverflow) {
            plan.message = runErrNo == kInvalidArgument ? QStringLiteral("ECM204") : QStringLiteral("ECM205");
            plan.logLines << (desc.isEmpty() ? runErrDesc : desc);
        } else {
            plan.message = QStringLiteral("ECM206");
            plan.logLines << runErrDesc;
        }
        return plan;
    case errConnect:
        // The description's first line says why, in the user's words; the rest is the driver's.
        plan.message = QStringLiteral("与数据库连接失败，启动失败！");
        if (!desc.trimmed().isEmpty())
            plan.message += u'\n' + desc.trimmed().section(u'\n', 0, 0);
        plan.logLines << QString(desc).replace(u'\n', QLatin1String(" | "));
        return plan;
    case errClose:
        plan.message = QStringLiteral("关闭数据库出错！系统非正常退出！");
        break;
    case errFileWrite:
        // a file routine's description names the file and the cause for the user
        plan.message = desc.trimmed().isEmpty() ? QStringLiteral("ECM002") : QStringLiteral("E") + desc.trimmed();
        break;
    case errQuery:
    case errStatement:
        plan.reconnect = LIB_IsLostConnection(errNo);
        plan.message = LIB_DbErrorMessage(errNo, desc);
        plan.logLines << desc << sql;
        return plan;
    default:
        plan.message = QStringLiteral("ECM002");
        break;
    }
    plan.logLines << desc;
    return plan;
}

void LIB_ReconnectDialog()
{
    if (LIB_MsgBox(QStringLiteral("S网络非正常中断，重新连接数据库？")) != 1)
        return;
    while (true) {
        g_intRet = LIB_DB_Connect();
        restorePointer();
        if (g_intRet == 0) {
            LIB_MsgBox(QStringLiteral("I数据库连接成功！"));
            return;
        }
        if (LIB_MsgBox(QStringLiteral("S数据库连接失败，重新连接数据库？")) != 1)
            return;
    }
}

int LIB_ShowError()
{
    restorePointer();
    const ErrorReportPlan plan = LIB_PlanErrorReport(
        g_intErrClass, g_lngErrNo, g_strErrDesc, g_lngRunErrNo, g_strRunErrDesc, g_strErrSql);
    // The log is written before a message box, which the user may never answer; after
    // the reconnect dialogue, which may take long. A log that cannot be written is not
    // reported: the state is cleared below anyway.
    auto writeLog = [&plan] {
        for (const QString &line : plan.logLines)
            LIB_WriteLogFile(QString(), line, 0);
    };
    if (plan.reconnect) {
        LIB_ReconnectDialog();
        writeLog();
    } else {
        writeLog();
        if (plan.show)
            LIB_MsgBox(plan.message);
    }

    LIB_ClearRunError();
    g_intErrClass = 0;
    g_strFatalMsg.clear();
    g_strErrDesc.clear();
    g_strErrProc.clear();
    g_strErrSql.clear();
    return plan.show ? 0 : -1;
}
