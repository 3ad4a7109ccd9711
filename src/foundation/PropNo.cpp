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

enum class Drawn { Numbers, Failed, NoRange, NotDigits };

struct Draw
{
    Drawn outcome = Drawn::Failed; // Numbers: all that were asked for
    QStringList serials; // drawn, in order; empty after a failure
    QString section;
    QString badStart; // the range's start that is no number
};

// True while the serial is within the range's end: serials are digit texts, so a wider one
// is the larger, and a range ending at 999 is closed once its next serial has become 1000.
bool withinRange(const QString &serial, const QString &max)
{
    return serial.size() < max.size() || (serial.size() == max.size() && serial <= max);
}

// Up to `wanted` given-back numbers of the section, smallest first, dated today under their
// lock. The date is tested again under the lock, so a number another station has just taken
// is passed over and the range serves instead. -1 with the error state set.
int drawFromPool(const QString &classTypeCode, const QString &section, const QString &today, int wanted,
    QStringList &serials)
{
    g_strSQL = QStringLiteral("SELECT PROP_SERIAL FROM RECYCLE_SECTION WHERE SECTION_CODE=%1 AND USE_DATE<%2 "
                              "ORDER BY PROP_SERIAL LIMIT %3 FOR UPDATE")
                   .arg(LIB_SqlStr(section), LIB_SqlStr(today))
                   .arg(wanted);
    if (LIB_DB_Select(g_strSQL, g_varData) != 0)
        return -1;
    for (int i = 0; i < g_varData.rowCount; ++i)
        serials << g_varData.text(0, i);
    if (serials.isEmpty())
        return 0;
    return intUpdRecycleUseDates(classTypeCode, serials, today);
}

// Up to `wanted` numbers of the section's range under its lock: the range moves past them,
// they go into the pool dated today (not offered again before tomorrow), and the category
// keeps the highest. The outcome tells whether the range could give them all.
Drawn drawFromRange(const QString &classTypeCode, const QString &section, const QString &today, int wanted,
    QStringList &serials, QString &badStart)
{
    g_strSQL
        = QStringLiteral("SELECT MIN_PROP_NO,MAX_PROP_NO FROM section_max_number WHERE section_code=%1 AND "
                         "(length(MIN_PROP_NO)<length(MAX_PROP_NO) OR (length(MIN_PROP_NO)="
                         "length(MAX_PROP_NO) AND MIN_PROP_NO<=MAX_PROP_NO)) FOR UPDATE")
              .arg(LIB_SqlStr(section));
    if (LIB_DB_Select(g_strSQL, g_varData) != 0)
        return Drawn::Failed;
    if (g_varData.rowCount == 0)
        return Drawn::NoRange;
    QString serial = g_varData.text(0, 0);
    const QString max = g_varData.text(1, 0);
    QStringList drawn;
    QString next;
    while (drawn.size() < wanted && withinRange(serial, max)) {
        next = LIB_NextSerial(serial);
        if (next.isEmpty())
            break;
        drawn << serial;
        serial = next;
    }
    if (drawn.isEmpty()) {
        badStart = serial;
        return Drawn::NotDigits;
    }
    g_strSQL = QStringLiteral("UPDATE_SECTION_MAX_NUMBER %1,%2").arg(LIB_SqlStr(section), LIB_SqlStr(next));
    if (LIB_DB_CallProc(g_strSQL, 0) != 0)
        return Drawn::Failed;
    QList<QVariantList> poolRows;
    poolRows.reserve(drawn.size());
    for (const QString &d : drawn)
        poolRows.append({ classTypeCode, d, today, section });
    if (LIB_DB_InsertRows(QStringLiteral("RECYCLE_SECTION"),
            { QStringLiteral("CLASS_TYPE_CODE"), QStringLiteral("PROP_SERIAL"), QStringLiteral("USE_DATE"),
                QStringLiteral("SECTION_CODE") },
            poolRows)
        != 0)
        return Drawn::Failed;
    // The category keeps the highest number handed out, which its editor never lowers.
    g_strSQL
        = QStringLiteral("UPDATE_MAX_PROP_NO %1,%2").arg(LIB_SqlStr(classTypeCode), LIB_SqlStr(drawn.last()));
    if (LIB_DB_CallProc(g_strSQL, 0) != 0)
        return Drawn::Failed;
    serials << drawn;
    return drawn.size() == wanted ? Drawn::Numbers : Drawn::NoRange;
}

// One drawing of up to `count` numbers in a transaction of its own, on the session in use, by
// a fixed number of statements whatever the count: given-back numbers of the pool first, then
// the range. Reports nothing (the session may be the counter session); on a failure nothing is
// drawn, the error state is set and the range and the pool are as they were. A range that
// runs out or does not start with a number ends the drawing: the numbers drawn before stay.
Draw drawPropNos(const QString &classTypeCode, const QString &today, int count)
{
    Draw d;
    if (LIB_DB_BeginTrans() != 0)
        return d;
    const auto failed = [&d]() {
        LIB_DB_Rollback();
        d.serials.clear();
        d.outcome = Drawn::Failed;
        return d;
    };
    if (workerSection(classTypeCode, d.section) != 0)
        return failed();
    if (drawFromPool(classTypeCode, d.section, today, count, d.serials) != 0)
        return failed();
    d.outcome = Drawn::Numbers;
    if (d.serials.size() < count) {
        d.outcome = drawFromRange(
            classTypeCode, d.section, today, count - int(d.serials.size()), d.serials, d.badStart);
        if (d.outcome == Drawn::Failed)
            return failed();
    }
    if (d.serials.isEmpty()) {
        LIB_DB_Rollback();
        return d;
    }
    if (LIB_DB_Commit() != 0)
        return failed();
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
// numbers stay handed out whatever becomes of the caller's transaction (their rows stay in the
// pool until stored copies take them out). On SQLite it is a savepoint of the caller's.
QStringList LIB_GetNewPropNos(const QString &classTypeCode, int count)
{
    if (count <= 0)
        return {};
    const QString today = LIB_GetEnv(1).toString();
    if (today.size() != 10)
        return {}; // the server date failure has been reported
    Draw d;
    if (LIB_DB_OnCounterSession([&] {
            d = drawPropNos(classTypeCode, today, count);
            return 0;
        })
        != 0) {
        LIB_ShowError();
        return {};
    }
    switch (d.outcome) {
    case Drawn::Numbers:
        break;
    case Drawn::NoRange:
        LIB_MsgBox(kNoSection);
        break;
    case Drawn::NotDigits:
        LIB_MsgBox(QStringLiteral("E财产号区间 %1 的起始号 %2 不是数字").arg(d.section, d.badStart));
        break;
    case Drawn::Failed:
        LIB_ShowError();
        break;
    }
    return d.serials;
}

QString strGetNewPropNo(const QString &classTypeCode)
{
    return LIB_GetNewPropNos(classTypeCode, 1).value(0);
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
               QStringLiteral(
                   "UPDATE RECYCLE_SECTION SET USE_DATE=? WHERE CLASS_TYPE_CODE=? AND PROP_SERIAL IN (%1)"),
               { useDate, classTypeCode }, serials)
            == 0
        ? 0
        : -1;
}
