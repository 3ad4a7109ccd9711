#include "foundation/PropNo.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"

namespace {

const QString kNoSection = QStringLiteral("I请设置个人财产号区间");

// The worker's section for the class into `section` ("" without one); -1 when the query failed.
int workerSection(const QString &classTypeCode, QString &section)
{
    g_strSQL = QStringLiteral("SELECT section_code FROM section_wkr WHERE wkr=%1 AND CLASS_TYPE_CODE=%2")
                   .arg(LIB_SqlStr(LIB_GetEnv(4)), LIB_SqlStr(classTypeCode));
    g_intRet = LIB_DB_Select(g_strSQL, g_varData);
    if (g_intRet != 0)
        return -1;
    section = g_varData.rowCount > 0 ? g_varData.text(0, 0).trimmed() : QString();
    return 0;
}

QString failDraw()
{
    LIB_DB_Rollback();
    LIB_ShowError();
    return QString();
}

int callPool(const QString &call)
{
    g_strSQL = call;
    g_intRet = LIB_DB_CallProc(g_strSQL, 0);
    if (g_intRet != 0) {
        LIB_ShowError();
        return -1;
    }
    return 0;
}

} // namespace

QString LIB_NextSerial(const QString &serial)
{
    if (serial.isEmpty())
        return QString();
    QString next = serial;
    for (const QChar ch : serial)
        if (ch < u'0' || ch > u'9')
            return QString();
    for (qsizetype i = next.size() - 1; i >= 0; --i) {
        if (next[i] != u'9') {
            next[i] = QChar(next[i].unicode() + 1);
            return next;
        }
        next[i] = u'0';
    }
    return u'1' + next;
}

QString strGetNewPropNo(const QString &classTypeCode)
{
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return QString();
    }
    QString section;
    if (workerSection(classTypeCode, section) != 0)
        return failDraw();
    const QString today = LIB_GetEnv(1).toString();
    if (today.size() != 10) {
        LIB_DB_Rollback();
        return QString(); // the server date failure has been reported
    }

    const QString poolWhere = QStringLiteral(" FROM RECYCLE_SECTION WHERE SECTION_CODE=%1 AND USE_DATE<%2")
                                  .arg(LIB_SqlStr(section), LIB_SqlStr(today));
    g_strSQL = QStringLiteral("SELECT min(PROP_SERIAL)") + poolWhere;
    if (LIB_DB_Select(g_strSQL, g_varData) != 0)
        return failDraw();
    const QString smallest = g_varData.rowCount > 0 ? g_varData.text(0, 0).trimmed() : QString();
    if (!smallest.isEmpty()) {
        // The date is tested again under the lock: a number another station has just
        // taken is skipped, and the range serves instead.
        g_strSQL = QStringLiteral("SELECT PROP_SERIAL") + poolWhere
            + QStringLiteral(" AND PROP_SERIAL=%1 FOR UPDATE").arg(LIB_SqlStr(smallest));
        if (LIB_DB_Select(g_strSQL, g_varData) != 0)
            return failDraw();
        if (g_varData.rowCount > 0) {
            const QString serial = g_varData.text(0, 0);
            if (intUpdRecycleUseDate(classTypeCode, serial, today) != 0) {
                LIB_DB_Rollback();
                return QString();
            }
            if (LIB_DB_Commit() != 0)
                return failDraw();
            return serial;
        }
    }

    // Serials are digit texts: a wider one is the larger, so a range ending at 999 is
    // closed once its next serial has become 1000.
    g_strSQL = QStringLiteral("SELECT MIN_PROP_NO FROM section_max_number WHERE section_code=%1 AND "
                              "(length(MIN_PROP_NO)<length(MAX_PROP_NO) OR (length(MIN_PROP_NO)="
                              "length(MAX_PROP_NO) AND MIN_PROP_NO<=MAX_PROP_NO)) FOR UPDATE")
                   .arg(LIB_SqlStr(section));
    if (LIB_DB_Select(g_strSQL, g_varData) != 0)
        return failDraw();
    if (g_varData.rowCount == 0) {
        LIB_DB_Rollback();
        LIB_MsgBox(kNoSection);
        return QString();
    }
    const QString serial = g_varData.text(0, 0);
    const QString next = LIB_NextSerial(serial);
    if (next.isEmpty()) {
        LIB_DB_Rollback();
        LIB_MsgBox(QStringLiteral("E财产号区间 %1 的起始号 %2 不是数字").arg(section, serial));
        return QString();
    }
    g_strSQL = QStringLiteral("UPDATE_SECTION_MAX_NUMBER %1,%2").arg(LIB_SqlStr(section), LIB_SqlStr(next));
    g_intRet = LIB_DB_CallProc(g_strSQL, 0);
    if (g_intRet != 0)
        return failDraw();
    if (intRecyclePropNo(classTypeCode, serial, today) != 0) {
        LIB_DB_Rollback();
        return QString();
    }
    // The category keeps the highest number handed out, which its editor never lowers.
    g_strSQL = QStringLiteral("UPDATE_MAX_PROP_NO %1,%2").arg(LIB_SqlStr(classTypeCode), LIB_SqlStr(serial));
    g_intRet = LIB_DB_CallProc(g_strSQL, 0);
    if (g_intRet != 0)
        return failDraw();
    if (LIB_DB_Commit() != 0)
        return failDraw();
    return serial;
}

int intUpdRecycleUseDate(const QString &classTypeCode, const QString &serial, const QString &useDate)
{
    return callPool(QStringLiteral("UPDATE_RECYCLE_SEC_USEDATE %1,%2,%3")
                        .arg(LIB_SqlStr(classTypeCode), LIB_SqlStr(serial), LIB_SqlStr(useDate)));
}

int intRecyclePropNo(const QString &classTypeCode, const QString &serial, const QString &useDate)
{
    QString section;
    if (workerSection(classTypeCode, section) != 0) {
        LIB_ShowError();
        return -1;
    }
    return callPool(
        QStringLiteral("INSERT_RECYCLE_SEC %1,%2,%3,%4")
            .arg(LIB_SqlStr(classTypeCode), LIB_SqlStr(serial), LIB_SqlStr(useDate), LIB_SqlStr(section)));
}

int intDelRecycleNo(const QString &classTypeCode, const QString &serial)
{
    return callPool(
        QStringLiteral("DELETE_RECYCLE_SEC %1,%2").arg(LIB_SqlStr(classTypeCode), LIB_SqlStr(serial)));
}
