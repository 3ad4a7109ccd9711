/*
 * Searches and saves rows of max_class_serial and works out which serials up to a class's highest
 * one are still unused. For the gaps, LIB_SplitMaxSerial gives the top, intReadStemCallNos
 * collects the taken numbers, each cut after its serial, and LIB_MissingSerials checks 1 to top
 * against that set. Both of the latter need the same stem, since numbers are compared as exact
 * text. Each save runs one stored procedure in its own transaction.
 */
#include "storage/ClassSerialData.h"

#include "foundation/ErrorState.h"
#include "foundation/SearchPatterns.h"
#include "foundation/SysPara.h"
#include "foundation/TextHelpers.h"
#include "storage/PrefixRange.h"
#include "storage/PropSectionData.h"

QString g_strMissCallNo;
int g_intEditMode = 0;

namespace {

// The error the server gives for a change of a row whose highest number moved on.
constexpr long kStaleClassSerial = 20151;

bool isDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

QString likePrefix(const QString &text)
{
    return LIB_SqlStr(LIB_LikePrefixPattern(text)) + QStringLiteral(" ESCAPE '!'");
}

// A failed call and a failed commit end alike, in a rollback and -1. intUpdateClassSerial reads
// g_lngErrNo afterwards, so the error number has to outlast the rollback.
int callInTransaction(const QString &call)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    g_strSQL = call;
    g_intRet = LIB_DB_CallProc(g_strSQL, 0);
    if (g_intRet != 0 || LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    return 0;
}

} // namespace

int intSearchClassSerials(const ClassSearch &search, DbResult &rows)
{
    g_strSQL
        = QStringLiteral("SELECT doc_type_code, cls_id, cls_no, max_serial, postfix, grp_code, class_prefix "
                         "FROM max_class_serial WHERE cls_no LIKE %1 AND cls_id=%2")
              .arg(likePrefix(search.clsNo), LIB_SqlStr(search.clsId));
    if (!search.anyDocType)
        g_strSQL += QStringLiteral(" AND doc_type_code=") + LIB_SqlStr(search.docType);
    // A blank group is compared as one space, not as an empty text.
    if (!search.anyGroup)
        g_strSQL += QStringLiteral(" AND grp_code=")
            + LIB_SqlStr(search.group.trimmed().isEmpty() ? QStringLiteral(" ") : search.group);
    g_strSQL += QStringLiteral(" ORDER BY cls_no, doc_type_code, cls_id, max_serial, grp_code");
    return LIB_DB_Select(g_strSQL, rows) == 0 ? 0 : -1;
}

QString LIB_CallNoSeparator()
{
    const QString para = LIB_GetSysPara(20).toString();
    // An empty parameter gives a space, so the result is always exactly one character.
    return para.isEmpty() ? QStringLiteral(" ") : para.left(1);
}

// "K27" gives the head "K" and the top 27.
SerialTop LIB_SplitMaxSerial(const QString &maxSerial)
{
    SerialTop t;
    for (qsizetype i = 0; i < maxSerial.size(); ++i)
        if (isDigit(maxSerial[i])) {
            t.head = maxSerial.left(i);
            t.top = LIB_RoundHalfEven(LIB_Val(maxSerial.mid(i)));
            return t;
        }
    return t;
}

QString LIB_CutCallNo(const QString &callNo, const QString &stem)
{
    // With the stem "TP3/", "TP3/A12-2" is read from position 4: "A" is skipped, "12" is taken,
    // and "TP3/A12" is returned.
    qsizetype i = stem.size();
    while (i < callNo.size() && !isDigit(callNo[i]))
        ++i;
    if (i >= callNo.size())
        return callNo;
    while (i < callNo.size() && isDigit(callNo[i]))
        ++i;
    return callNo.left(i);
}

QVector<MissingSerial> LIB_MissingSerials(
    const QString &stem, qint64 top, const QSet<QString> &cutCallNos, const QString &postfix, bool firstTen)
{
    QVector<MissingSerial> missing;
    // With the stem "TP3/", top 4 and the cut numbers "TP3/1" and "TP3/3", the result is 2 and 4.
    // "TP3/01" would not cover 1. The postfix is added after the test because the cut numbers end
    // at their serial.
    for (qint64 k = 1; k <= top; ++k) {
        const QString candidate = stem + QString::number(k);
        if (cutCallNos.contains(candidate))
            continue;
        missing.append({ k, candidate + postfix });
        if (firstTen && missing.size() == 10)
            break;
    }
    return missing;
}

int intReadStemCallNos(const QString &stem, const QString &clsId, const QString &docType, QSet<QString> &cut)
{
    DbResult r;
    g_strSQL
        = QStringLiteral("SELECT c.call_no FROM call_no_lst c WHERE c.call_no LIKE %1%2 AND c.cls_id=%3 AND "
                         "EXISTS (SELECT 1 FROM marc m WHERE m.marc_rec_no=c.marc_rec_no AND "
                         "m.doc_type_code=%4) ORDER BY c.call_no")
              .arg(likePrefix(stem), LIB_PrefixRange(QStringLiteral("c.call_no"), stem), LIB_SqlStr(clsId),
                  LIB_SqlStr(docType));
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    // Cleared only once the query has succeeded. The set merges variants: "TP3/7" and "TP3/7-2"
    // both become "TP3/7".
    cut.clear();
    cut.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i)
        cut.insert(LIB_CutCallNo(r.text(0, i), stem));
    return 0;
}

int intInsertClassSerial(const ClassSerialRow &row)
{
    return callInTransaction(QStringLiteral("INSERT_max_class_serial %1,%2,%3,%4,%5,%6,%7")
                                 .arg(LIB_SqlStr(row.docType), LIB_SqlStr(row.clsId), LIB_SqlStr(row.clsNo),
                                     LIB_SqlStr(row.prefix), LIB_SqlStr(row.maxSerial),
                                     LIB_SqlStr(row.postfix), LIB_SqlStr(row.group)));
}

int intUpdateClassSerial(const ClassSerialRow &row, const QString &oldMax, QString &refusal)
{
    refusal.clear();
    // The old highest number goes along so that the server can tell whether the row has changed
    // since it was read.
    const int status
        = callInTransaction(QStringLiteral("UPDATE01_max_class_serial %1,%2,%3,%4,%5,%6,%7,%8")
                                .arg(LIB_SqlStr(row.docType), LIB_SqlStr(row.clsId), LIB_SqlStr(row.clsNo),
                                    LIB_SqlStr(row.prefix), LIB_SqlStr(oldMax), LIB_SqlStr(row.maxSerial),
                                    LIB_SqlStr(row.postfix), LIB_SqlStr(row.group)));
    // A stale row becomes a refusal: the error state is cleared, so the caller has a message to
    // show and no database error.
    if (status != 0 && g_lngErrNo == kStaleClassSerial) {
        LIB_ClearErrState();
        refusal = QStringLiteral("I分类号 %1 的最大号已不是 %2，已被他人修改，请重新检索后再修改")
                      .arg(row.clsNo, oldMax);
        return kRefused;
    }
    return status;
}

int intDeleteClassSerial(const ClassSerialRow &row)
{
    // Document type, scheme, class number and group name the row; unlike the update, no highest
    // number is passed.
    return callInTransaction(QStringLiteral("DELETE01_max_class_serial %1,%2,%3,%4")
                                 .arg(LIB_SqlStr(row.docType), LIB_SqlStr(row.clsId), LIB_SqlStr(row.clsNo),
                                     LIB_SqlStr(row.group)));
}
