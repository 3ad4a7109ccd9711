/*
 * Turns a set of log conditions into the SQL text for listing or counting log entries, and
 * translates between module names, log codes and list positions. Both statements start from the
 * same join and date range, and every further condition is appended with a leading AND, so
 * dateRange has to come first. Values pass through LIB_SqlStr on their way into the text. The
 * remaining functions build the texts shown in the lists and take them apart again, so builder and
 * parser must change together.
 */
#include "shell/LogQuery.h"

namespace logquery {

namespace {

    const QString kAll = QStringLiteral("[不限]");

    // Module codes in list order.
    const char *const kModuleCodes[] = { "1", "2", "3", "4", "5", "7", "6" };

    void addEquals(QString &sql, const QString &column, const QString &value)
    {
        const QString v = value.trimmed();
        if (!v.isEmpty())
            sql += QStringLiteral(" AND ") + column + QStringLiteral("=") + LIB_SqlStr(v);
    }

    // The first character of the code equals the module code, written as a range so that
    // the index of the codes serves it.
    void addModule(QString &sql, const QString &moduleCode)
    {
        // An empty code and the "0" that strGetModuleCode gives for an unknown name both end here
        // without a condition. For "3" the range is >= '3' and < '4', which takes in a code such
        // as "312"; "7" is closed by '8'.
        if (moduleCode.size() != 1 || moduleCode[0] < u'1' || moduleCode[0] > u'7')
            return;
        const QString next(QChar(moduleCode[0].unicode() + 1));
        sql += QStringLiteral(" AND a.LOG_TYPE>=") + LIB_SqlStr(moduleCode)
            + QStringLiteral(" AND a.LOG_TYPE<") + LIB_SqlStr(next);
    }

    QString dateRange(const LogConditions &c)
    {
        // Both dates go in untested, so the caller must fill them. They are compared as text,
        // which gives date order because yyyy-mm-dd puts the largest unit first.
        return QStringLiteral(" WHERE a.LOG_TYPE=b.LOG_TYPE AND a.LOG_DATE>=") + LIB_SqlStr(c.fromDate)
            + QStringLiteral(" AND a.LOG_DATE<=") + LIB_SqlStr(c.toDate);
    }

} // namespace

const QStringList &moduleNames()
{
    static const QStringList names { QStringLiteral("采访"), QStringLiteral("编目"), QStringLiteral("典藏"),
        QStringLiteral("流通"), QStringLiteral("期刊"), QStringLiteral("统计"), QStringLiteral("系统") };
    return names;
}

QString strGetModuleCode(const QString &moduleName)
{
    const qsizetype i = moduleNames().indexOf(moduleName);
    return i < 0 ? QStringLiteral("0") : QString::fromLatin1(kModuleCodes[i]);
}

QString strGetModuleName(const QString &logCode)
{
    for (int i = 0; i < 7; ++i)
        if (logCode.startsWith(QLatin1String(kModuleCodes[i])))
            return moduleNames()[i];
    return QString();
}

int modulePosition(const QString &logHead)
{
    const QString head = logHead.trimmed();
    if (head.isEmpty() || !head[0].isDigit())
        return 0;
    // Digits 6 and 7 change places to follow kModuleCodes: a head of "71" gives position 6, whose
    // name has code 7. 0, 8 and 9 end at position 0, the unrestricted entry.
    const int v = head[0].digitValue();
    if (v == 6)
        return 7;
    if (v == 7)
        return 6;
    return v >= 0 && v <= 7 ? v : 0;
}

QString logSearchSql(const LogConditions &c)
{
    QString sql
        = QStringLiteral("SELECT a.LOG_DATE||' '||a.LOG_TIME,b.LOG_NAME,a.LOG_TYPE,a.WKR_NO,a.COMPUTER,"
                         "a.LOCATION_NAME,a.MARC_REC_NO,a.PROP_NO,a.CERT_ID,a.DATA1,a.DATA2,a.DATA3 "
                         "FROM LOG_DETL a,LOG_TYPE b")
        + dateRange(c);
    addModule(sql, c.moduleCode);
    addEquals(sql, QStringLiteral("b.LOG_TYPE"), c.logType);
    addEquals(sql, QStringLiteral("a.WKR_NO"), c.workerNo);
    addEquals(sql, QStringLiteral("a.COMPUTER"), c.computer);
    if (c.marcRecNo.trimmed().size() == 10)
        addEquals(sql, QStringLiteral("a.MARC_REC_NO"), c.marcRecNo);
    addEquals(sql, QStringLiteral("a.PROP_NO"), c.propNo);
    addEquals(sql, QStringLiteral("a.CERT_ID"), c.certId);
    for (int k = 0; k < 3; ++k)
        addEquals(sql, QStringLiteral("a.DATA%1").arg(k + 1), c.data[k]);
    return sql + QStringLiteral(" ORDER BY a.LOG_DATE,a.LOG_TIME");
}

QString logStatSql(const LogConditions &c)
{
    QString sql = QStringLiteral("SELECT a.LOG_TYPE,b.LOG_NAME,a.WKR_NO,count(*) FROM LOG_DETL a,LOG_TYPE b")
        + dateRange(c);
    // A full log type already fixes the module, so the module range would add nothing.
    if (c.logType.trimmed().isEmpty())
        addModule(sql, c.moduleCode);
    else
        addEquals(sql, QStringLiteral("b.LOG_TYPE"), c.logType);
    addEquals(sql, QStringLiteral("a.WKR_NO"), c.workerNo);
    addEquals(sql, QStringLiteral("a.COMPUTER"), c.computer);
    return sql + QStringLiteral(" GROUP BY a.LOG_TYPE,b.LOG_NAME,a.WKR_NO ORDER BY a.LOG_TYPE,a.WKR_NO");
}

const QList<std::pair<QString, QString>> &interfaceAccounts()
{
    static const QList<std::pair<QString, QString>> accounts {
        { QStringLiteral("ACS"), QStringLiteral("自助借还接口") },
        { QStringLiteral("API"), QStringLiteral("标准接口") },
        { QStringLiteral("APP"), QStringLiteral("应用服务") },
        { QStringLiteral("IVR"), QStringLiteral("语音自助") },
        { QStringLiteral("MAPP"), QStringLiteral("移动APP") },
        { QStringLiteral("MAPI"), QStringLiteral("移动接口") },
        { QStringLiteral("MWEI"), QStringLiteral("微信服务") },
        { QStringLiteral("MWEB"), QStringLiteral("移动OPAC") },
        { QStringLiteral("OPAC"), QStringLiteral("OPAC") },
        { QStringLiteral("SELF"), QStringLiteral("自助服务") },
        { QStringLiteral("SMS"), QStringLiteral("短信服务") },
    };
    return accounts;
}

QString workerEntry(const QString &workerNo, const QString &name)
{
    return workerNo.trimmed().leftJustified(4, u' ') + QStringLiteral("    ") + name.trimmed();
}

QString workerOfEntry(const QString &entry)
{
    if (entry == kAll)
        return QString();
    // Three blanks mark the end of the number, so single blanks inside it survive. "SMS" is padded
    // to four and followed by four more blanks; the first run of three starts at index 3 and "SMS"
    // comes back.
    const qsizetype cut = entry.indexOf(QStringLiteral("   "));
    return (cut < 0 ? entry : entry.left(cut)).trimmed();
}

} // namespace logquery
