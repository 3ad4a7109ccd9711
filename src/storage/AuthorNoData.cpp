/*
 * Lists call numbers found by their own beginning or through an index search. Both searches only
 * build a condition; readRows runs it, loads the brief data of the records found and splits each
 * number into text part and author number. The helpers hand back their results in globals such as
 * g_intRet, g_udtBriefList and g_strAuthorText, so these have to be read before another call
 * replaces them. Sorting works on the finished rows, and the copies of a record are read
 * separately.
 */
#include "storage/AuthorNoData.h"

#include "foundation/SearchPatterns.h"
#include "foundation/SysPara.h"
#include "foundation/TextHelpers.h"
#include "marc/BriefList.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcText.h"
#include "marc/SearchKeys.h"
#include "marc/WideText.h"
#include "storage/PrefixRange.h"

#include <QSet>

#include <algorithm>

namespace {

// The escape sign named here has to be the one LIB_LikePrefixPattern puts before wildcards, or a %
// or _ typed in a key would match other text.
QString likePrefix(const QString &text)
{
    return strSqlNText(LIB_LikePrefixPattern(text)) + QStringLiteral(" ESCAPE '!'");
}

// The call numbers the condition finds, then the brief list of their records, read by their
// numbers.
int readRows(const QString &where, QVector<AuthorNoRow> &rows, DbResult &r)
{
    g_strSQL = QStringLiteral("SELECT call_no, marc_rec_no FROM call_no_lst WHERE ") + where
        + QStringLiteral(" ORDER BY call_no");
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    QStringList recNos;
    QSet<QString> seen;
    // A record with several call numbers is asked for once, in the order of its first call number.
    for (int i = 0; i < r.rowCount; ++i)
        if (!seen.contains(r.text(1, i))) {
            seen.insert(r.text(1, i));
            recNos << r.text(1, i);
        }
    subLoadBriefList(strBriefRecordSet(recNos), 0);
    // A failed brief load does not fail the search: the rows still come back, with their brief
    // columns empty.
    const bool briefRead = g_intRet == 0;
    const QString separator = LIB_GetSysPara(20).toString();
    rows.clear();
    rows.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i) {
        AuthorNoRow row;
        row.callNo = r.text(0, i);
        row.recNo = r.text(1, i);
        // Leaves its two results in globals, which are copied into the row before the next turn
        // overwrites them.
        subSplitAuthorNoBy(row.callNo, separator);
        row.text = g_strAuthorText;
        row.number = g_dblAuthorNum;
        // the lookup gives the first row for a record it does not hold
        const int at = briefRead ? intFindBrief(row.recNo) : -1;
        if (at >= 0 && at < g_udtBriefList.size() && g_udtBriefList[at].RecNo == row.recNo) {
            const BriefRow &b = g_udtBriefList[at];
            row.author = b.MAuthor;
            row.title = b.MTitle;
            row.publisher = b.MPublisher;
            row.pubYear = b.MPubYear;
            row.isbn = b.MIsbn;
        }
        rows << row;
    }
    return 0;
}

// The number column has no text here; sortBy compares it as a number before it gets this far.
QString columnText(const AuthorNoRow &r, int col)
{
    switch (col) {
    case kAuCallNo:
        return r.callNo;
    case kAuAuthor:
        return r.author;
    case kAuTitle:
        return r.title;
    case kAuPublisher:
        return r.publisher;
    case kAuYear:
        return r.pubYear;
    case kAuIsbn:
        return r.isbn;
    case kAuRecNo:
        return r.recNo;
    case kAuText:
        return r.text;
    default:
        return QString();
    }
}

// Descending order swaps the comparison instead of negating it, so equal rows compare false both
// ways, as stable_sort requires, and keep their order.
void sortBy(QVector<AuthorNoRow> &rows, int col, bool ascending)
{
    std::stable_sort(rows.begin(), rows.end(), [col, ascending](const AuthorNoRow &a, const AuthorNoRow &b) {
        if (col == kAuNumber)
            return ascending ? a.number < b.number : b.number < a.number;
        const int c = QString::compare(columnText(a, col), columnText(b, col), Qt::CaseSensitive);
        return ascending ? c < 0 : c > 0;
    });
}

} // namespace

void LIB_SortAuthorRows(QVector<AuthorNoRow> &rows, int col, bool ascending)
{
    sortBy(rows, col, ascending);
    // Stable passes run from the least to the most important key: call number, then number, then
    // text part. For one text part with the numbers 10 and 2, the second pass puts 2 before 10,
    // which a plain text comparison would not.
    if (col == kAuCallNo) {
        sortBy(rows, kAuNumber, ascending);
        sortBy(rows, kAuText, ascending);
    }
}

int intAuthorRowsByCallNo(const QString &key, QVector<AuthorNoRow> &rows, DbResult &callNos)
{
    // The text from LIB_PrefixRange is joined straight onto the LIKE, so it has to bring its own
    // AND.
    return readRows(
        QStringLiteral("call_no LIKE ") + likePrefix(key) + LIB_PrefixRange(QStringLiteral("call_no"), key),
        rows, callNos);
}

int intAuthorRowsByIndex(
    const QString &group, const QString &key, QVector<AuthorNoRow> &rows, DbResult &callNos, bool &searched)
{
    searched = false;
    QString k = blnIdxGrpStopword(group) ? strRemoveStopword(key) : key;
    // Blanks are normalised before the cut, so that the width is measured on the text that is
    // searched.
    k = LIB_NormalizeBlank(k);
    k = k.left(intCharPosByWidth(k, g_intIdxKeyWidth));
    // Returns success without touching rows or callNos; the caller must look at searched before
    // using them.
    if (k.trimmed().isEmpty())
        return 0;
    searched = true;
    QString match = QStringLiteral("marc_idx_cont LIKE ") + likePrefix(k);
    if (group == QLatin1String("05")) {
        const QString stem = strIsbnStem(k);
        // The brackets are needed because AND binds tighter than OR: without them the stem would
        // match keys of every index group.
        if (!stem.isEmpty())
            match = u'(' + match + QStringLiteral(" OR marc_idx_cont LIKE ") + likePrefix(stem) + u')';
    }
    const QString records = QStringLiteral("SELECT DISTINCT marc_rec_no FROM marc_idx WHERE marc_idx_grp=")
        + LIB_SqlStr(group) + QStringLiteral(" AND ") + match;
    return readRows(QStringLiteral("marc_rec_no IN (") + records + u')', rows, callNos);
}

int intLoadRecordCopies(const QString &recNo, RecordCopies &copies)
{
    g_strSQL = QStringLiteral("SELECT * FROM INDI_ACCT WHERE MARC_REC_NO=%1 ORDER BY PROP_NO DESC")
                   .arg(LIB_SqlStr(recNo));
    // On a failure here the items are not read and keep whatever they held before.
    if (LIB_DB_Select(g_strSQL, copies.holdings) != 0)
        return -1;
    g_strSQL = QStringLiteral("SELECT * FROM ITEM WHERE MARC_REC_NO=%1 ORDER BY PROP_NO DESC")
                   .arg(LIB_SqlStr(recNo));
    return LIB_DB_Select(g_strSQL, copies.items) == 0 ? 0 : -1;
}
