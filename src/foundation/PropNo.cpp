#include "foundation/PropNo.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbManyRows.h"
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

// A pool procedure; -1 with the error state set.
int poolCall(const QString &call)
{
    g_strSQL = call;
    g_intRet = LIB_DB_CallProc(g_strSQL, 0);
    return g_intRet != 0 ? -1 : 0;
}

int callPool(const QString &call)
{
    if (poolCall(call) != 0) {
        LIB_ShowError();
        return -1;
    }
    return 0;
}

QString useDateCall(const QString &classTypeCode, const QString &serial, const QString &useDate)
{
    return QStringLiteral("UPDATE_RECYCLE_SEC_USEDATE %1,%2,%3")
        .arg(LIB_SqlStr(classTypeCode), LIB_SqlStr(serial), LIB_SqlStr(useDate));
}

QString insertPoolCall(
    const QString &classTypeCode, const QString &serial, const QString &useDate, const QString &section)
{
    return QStringLiteral("INSERT_RECYCLE_SEC %1,%2,%3,%4")
        .arg(LIB_SqlStr(classTypeCode), LIB_SqlStr(serial), LIB_SqlStr(useDate), LIB_SqlStr(section));
}

enum class Drawn { Number, Failed, NoRange, NotDigits };

struct Draw
{
    Drawn outcome = Drawn::Failed;
    QString serial; // the number, or the range's start that is no number
    QString section;
};

// One drawing in a transaction of its own, on the session in use; reports nothing (the
// session may be the counter session), and on a failure the error state is set.
Draw drawPropNo(const QString &classTypeCode, const QString &today)
{
    Draw d;
    if (LIB_DB_BeginTrans() != 0)
        return d;
    const auto ended = [&d](Drawn outcome) {
        LIB_DB_Rollback();
        d.outcome = outcome;
        return d;
    };
    if (workerSection(classTypeCode, d.section) != 0)
        return ended(Drawn::Failed);

    const QString poolWhere = QStringLiteral(" FROM RECYCLE_SECTION WHERE SECTION_CODE=%1 AND USE_DATE<%2")
                                  .arg(LIB_SqlStr(d.section), LIB_SqlStr(today));
    g_strSQL = QStringLiteral("SELECT min(PROP_SERIAL)") + poolWhere;
    if (LIB_DB_Select(g_strSQL, g_varData) != 0)
        return ended(Drawn::Failed);
    const QString smallest = g_varData.rowCount > 0 ? g_varData.text(0, 0).trimmed() : QString();
    if (!smallest.isEmpty()) {
        // The date is tested again under the lock: a number another station has just
        // taken is skipped, and the range serves instead.
        g_strSQL = QStringLiteral("SELECT PROP_SERIAL") + poolWhere
            + QStringLiteral(" AND PROP_SERIAL=%1 FOR UPDATE").arg(LIB_SqlStr(smallest));
        if (LIB_DB_Select(g_strSQL, g_varData) != 0)
            return ended(Drawn::Failed);
        if (g_varData.rowCount > 0) {
            d.serial = g_varData.text(0, 0);
            if (poolCall(useDateCall(classTypeCode, d.serial, today)) != 0 || LIB_DB_Commit() != 0)
                return ended(Drawn::Failed);
            d.outcome = Drawn::Number;
            return d;
        }
    }

    // Serials are digit texts: a wider one is the larger, so a range ending at 999 is
    // closed once its next serial has become 1000.
    g_strSQL = QStringLiteral("SELECT MIN_PROP_NO FROM section_max_number WHERE section_code=%1 AND "
                              "(length(MIN_PROP_NO)<length(MAX_PROP_NO) OR (length(MIN_PROP_NO)="
                              "length(MAX_PROP_NO) AND MIN_PROP_NO<=MAX_PROP_NO)) FOR UPDATE")
                   .arg(LIB_SqlStr(d.section));
    if (LIB_DB_Select(g_strSQL, g_varData) != 0)
        return ended(Drawn::Failed);
    if (g_varData.rowCount == 0)
        return ended(Drawn::NoRange);
    d.serial = g_varData.text(0, 0);
    const QString next = LIB_NextSerial(d.serial);
    if (next.isEmpty())
        return ended(Drawn::NotDigits);
    g_strSQL = QStringLiteral("UPDATE_SECTION_MAX_NUMBER %1,%2").arg(LIB_SqlStr(d.section), LIB_SqlStr(next));
    g_intRet = LIB_DB_CallProc(g_strSQL, 0);
    if (g_intRet != 0)
        return ended(Drawn::Failed);
    // Handed out today: in the pool with today's date, not offered again before tomorrow.
    if (poolCall(insertPoolCall(classTypeCode, d.serial, today, d.section)) != 0)
        return ended(Drawn::Failed);
    // The category keeps the highest number handed out, which its editor never lowers.
    g_strSQL
        = QStringLiteral("UPDATE_MAX_PROP_NO %1,%2").arg(LIB_SqlStr(classTypeCode), LIB_SqlStr(d.serial));
    g_intRet = LIB_DB_CallProc(g_strSQL, 0);
    if (g_intRet != 0 || LIB_DB_Commit() != 0)
        return ended(Drawn::Failed);
    d.outcome = Drawn::Number;
    return d;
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

// Inside a caller's transaction on a server the drawing runs in a transaction of its own on
// the counter session: the locks on the range and the pool end with the drawing, and the
// number stays handed out whatever becomes of the caller's transaction (its row stays in the
// pool until a stored copy takes it out). On SQLite it is a savepoint of the caller's.
QString strGetNewPropNo(const QString &classTypeCode)
{
    const QString today = LIB_GetEnv(1).toString();
    if (today.size() != 10)
        return QString(); // the server date failure has been reported
    Draw d;
    if (LIB_DB_OnCounterSession([&] {
            d = drawPropNo(classTypeCode, today);
            return 0;
        })
        != 0) {
        LIB_ShowError();
        return QString();
    }
    switch (d.outcome) {
    case Drawn::Number:
        return d.serial;
    case Drawn::NoRange:
        LIB_MsgBox(kNoSection);
        break;
    case Drawn::NotDigits:
        LIB_MsgBox(QStringLiteral("E财产号区间 %1 的起始号 %2 不是数字").arg(d.section, d.serial));
        break;
    case Drawn::Failed:
        LIB_ShowError();
        break;
    }
    return QString();
}

int intUpdRecycleUseDate(const QString &classTypeCode, const QString &serial, const QString &useDate)
{
    return callPool(useDateCall(classTypeCode, serial, useDate));
}

int intRecyclePropNo(const QString &classTypeCode, const QString &serial, const QString &useDate)
{
    QString section;
    if (workerSection(classTypeCode, section) != 0) {
        LIB_ShowError();
        return -1;
    }
    return callPool(insertPoolCall(classTypeCode, serial, useDate, section));
}

int intDelRecycleNo(const QString &classTypeCode, const QString &serial)
{
    return callPool(
        QStringLiteral("DELETE_RECYCLE_SEC %1,%2").arg(LIB_SqlStr(classTypeCode), LIB_SqlStr(serial)));
}

int intDelRecycleNos(const QString &classTypeCode, const QStringList &serials)
{
    return LIB_DB_ExecuteForKeys(
               QStringLiteral("DELETE FROM RECYCLE_SECTION WHERE CLASS_TYPE_CODE=? AND PROP_SERIAL IN (%1)"),
               { classTypeCode }, serials)
            == 0
        ? 0
        : -1;
}

int intUpdRecycleUseDates(const QString &classTypeCode, const QStringList &serials, const QString &useDate)
{
    return LIB_DB_ExecuteForKeys(
               QStringLiteral("UPDATE RECYCLE_SECTION SET USE_DATE=? WHERE CLASS_TYPE_CODE=? AND PROP_SERIAL IN (%1)"),
               { useDate, classTypeCode }, serials)
            == 0
        ? 0
        : -1;
}
