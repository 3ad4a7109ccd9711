/*
 * Proposes call numbers and registers them, keeping the highest serial of each class up to date.
 * Reading a class row, forming the next number and looking for a free one take no lock and reserve
 * nothing, so a proposal may be taken by the time it is used. intRegisterCallNo settles this in
 * one transaction: it locks the class row, checks for a duplicate, inserts the number and moves
 * the serial on. Once begun, that transaction ends in a commit or goes through a rollback on each
 * path.
 */
#include "storage/CallNoData.h"

#include "foundation/SearchPatterns.h"
#include "foundation/TextHelpers.h"
#include "marc/MarcText.h"
#include "storage/PrefixRange.h"
#include "storage/PropSectionData.h"

#include <QSet>

namespace {

bool isDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

// The leading number of a serial, 0 when it does not begin with a digit.
double leadingNumber(const QString &text)
{
    // Text that does not begin with a digit counts as 0, so A12 gives 0.
    return !text.isEmpty() && isDigit(text.front()) ? LIB_Val(text) : 0;
}

// A library without class groups keeps the group of its rows blank.
QString groupOf(const QString &group)
{
    return group.trimmed().isEmpty() ? QStringLiteral(" ") : group;
}

// The way out for failures inside the transaction; a plain return of -1 there would leave it open
// and the class row locked.
int failedIn()
{
    LIB_DB_Rollback();
    return -1;
}

// Starts at FROM so that the plain read and the locking read find the class row by the same key.
const QString kSerialWhere
    = QStringLiteral(" FROM max_class_serial WHERE cls_id=? AND doc_type_code=? AND cls_no=? AND grp_code=?");

QVariantList serialKeyValues(const ClassSerialKey &key)
{
    // The order has to follow the four placeholders of kSerialWhere.
    return { key.clsId, key.docType, key.clsNo, groupOf(key.group) };
}

} // namespace

int intReadClassSerial(const ClassSerialKey &key, ClassSerialRead &row)
{
    // Cleared first, so a class without a row returns 0 with found false and no values left from
    // an earlier read.
    row = ClassSerialRead();
    DbResult r;
    g_strSQL = QStringLiteral("SELECT cls_no, class_prefix, max_serial, postfix") + kSerialWhere;
    if (LIB_DB_Select(g_strSQL, serialKeyValues(key), r) != 0)
        return -1;
    if (r.rowCount > 0) {
        row.found = true;
        row.clsNo = r.text(0, 0);
        row.prefix = r.text(1, 0);
        row.maxSerial = r.text(2, 0);
        row.postfix = r.text(3, 0);
    }
    return 0;
}

QString LIB_SerialCallNo(const QString &classNo, const QString &sep, const QString &maxSerial)
{
    return classNo + sep + strIncNumber(maxSerial);
}

// Skips the class part and one separator character, then keeps everything up to the end of the
// first run of digits. TP3/A12.5 with length 3 leaves A12.5 and returns A12. Without digits the
// whole rest is returned.
QString LIB_CallNoSerial(const QString &callNo, qsizetype classNoLength)
{
    const QString s = callNo.mid(classNoLength + 1);
    qsizetype i = 0;
    while (i < s.size() && !isDigit(s[i]))
        ++i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return s.left(i);
}

// Both length and number must reach the stored serial: against 12, the serial 13 advances and 9
// does not. An equal serial also counts as advancing.
bool LIB_SerialAdvances(const QString &serial, const QString &maxSerial)
{
    return serial.size() >= maxSerial.size() && leadingNumber(serial) >= leadingNumber(maxSerial);
}

// Appends 1, 2 and so on until the number is unused. With TP3/12 and TP3/121 taken, the result is
// TP3/122. One query for all numbers with this beginning covers every candidate the loop can form.
int intFirstFreeCallNo(const QString &callNo, QString &freeNo)
{
    DbResult r;
    g_strSQL = QStringLiteral("SELECT call_no FROM call_no_lst WHERE call_no LIKE %1 ESCAPE '!'%2")
                   .arg(LIB_SqlStr(LIB_LikePrefixPattern(callNo)),
                       LIB_PrefixRange(QStringLiteral("call_no"), callNo));
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    QSet<QString> taken;
    taken.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i)
        taken.insert(r.text(0, i));
    freeNo = callNo;
    for (int k = 1; taken.contains(freeNo); ++k)
        freeNo = callNo + QString::number(k);
    return 0;
}

int intRegisterCallNo(const CallNoRegistration &reg, CallNoRegistered &done, QString &refusal)
{
    refusal.clear();
    done = CallNoRegistered();
    // Normalised before the duplicate check, so the same form is checked, stored and handed back.
    const QString callNo = reg.callNo.trimmed().toUpper();
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    // the class row first, locked, so that two workstations registering serials of one class
    // take their turns here and never while a dialog stands open
    DbResult serial;
    if (reg.serialPending) {
        g_strSQL = QStringLiteral("SELECT cls_no, class_prefix, max_serial, postfix") + kSerialWhere
            + QStringLiteral(" FOR UPDATE");
        if (LIB_DB_Select(g_strSQL, serialKeyValues(reg.serialKey), serial) != 0)
            return failedIn();
    }
    DbResult existing;
    if (LIB_DB_Select(QStringLiteral("SELECT call_no FROM call_no_lst WHERE call_no=?"), { callNo }, existing)
        != 0)
        return failedIn();
    if (existing.rowCount > 0) {
        // Ends the transaction before the refusal is reported, so the class row does not stay
        // locked while the user reads the message.
        LIB_DB_Rollback();
        refusal = QStringLiteral("EQK640");
        return kRefused;
    }
    g_strSQL = QStringLiteral("insert_call_no_lst %1,%2,%3,%4,%5,0,0,0,0,0,0")
                   .arg(LIB_SqlStr(callNo), LIB_SqlStr(reg.clsId), LIB_SqlStr(reg.lendGrd),
                       LIB_SqlStr(reg.circType), LIB_SqlStr(reg.marcRecNo));
    if (LIB_DB_CallProc(g_strSQL, 0) != 0)
        return failedIn();
    // Without a class row, or with no serial pending, the number is registered and no serial is
    // touched.
    if (serial.rowCount > 0) {
        const QString clsNo = serial.text(0, 0);
        const QString stored = serial.text(2, 0);
        // The length of the stored class number tells where the separator stands in the call
        // number.
        const QString s = LIB_CallNoSerial(callNo, clsNo.size());
        if (LIB_SerialAdvances(s, stored)) {
            g_strSQL
                = QStringLiteral("UPDATE01_max_class_serial %1,%2,%3,%4,%5,%6,%7,%8")
                      .arg(LIB_SqlStr(reg.serialKey.docType), LIB_SqlStr(reg.serialKey.clsId),
                          LIB_SqlStr(clsNo), LIB_SqlStr(serial.text(1, 0)), LIB_SqlStr(stored), LIB_SqlStr(s),
                          LIB_SqlStr(serial.text(3, 0)), LIB_SqlStr(groupOf(reg.serialKey.group)));
            if (LIB_DB_CallProc(g_strSQL, 0) != 0)
                return failedIn();
            done.serialAdvanced = true;
        }
    }
    if (LIB_DB_Commit() != 0)
        return failedIn();
    // Filled in only after the commit, so a failed registration leaves it empty.
    done.callNo = callNo;
    return 0;
}
