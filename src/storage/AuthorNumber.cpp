/*
 * Builds the author part of a call number along one of two paths, chosen by the MARC type. A
 * Western name is looked up by its beginnings in a single query. A Chinese name goes through
 * GetAuthWord for its longest table word, GetAuthPeiHao for the base code and supplement group,
 * and GetAuthFuFen for the amount added to that code. When no Western code or no Chinese word is
 * found, the call number is still returned with 0, only shorter; -1 is kept for database errors.
 */
#include "storage/AuthorNumber.h"

#include "foundation/SearchPatterns.h"
#include "foundation/TextHelpers.h"
#include "storage/PrefixRange.h"

#include <QVector>

namespace {

// The longest beginning of a Western name looked up in cartable.
constexpr int kWesternPrefixMax = 14;

int failed()
{
    return -1;
}

QString firstLetter(const QString &text)
{
    return text.left(1);
}

QString lastLetter(const QString &text)
{
    return text.right(1);
}

// Looks up the beginnings of the name from 14 characters down to 2 in one query and takes the
// longest that is unambiguous. SMITH gives SMITH, SMIT, SMI and SM. No match leaves found false
// and still returns 0.
int intWesternCode(const QString &author, QString &code, bool &found)
{
    found = false;
    QStringList heads;
    for (int n = kWesternPrefixMax; n >= 2; --n) {
        const QString head = author.left(n);
        // A name shorter than 14 characters yields itself for several lengths, so repeats are
        // dropped.
        if (!heads.contains(head))
            heads << head;
    }
    QStringList quoted;
    for (const QString &h : heads)
        quoted << LIB_SqlStr(h);
    DbResult r;
    g_strSQL = QStringLiteral("SELECT auth_name, auth_code FROM cartable WHERE auth_name IN (%1)")
                   .arg(quoted.join(u','));
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return failed();
    // the longest beginning that names exactly one row
    for (const QString &h : heads) {
        // The query returns the rows of all beginnings mixed, so they are counted per beginning.
        // One with two or more rows is ambiguous and gives way to a shorter one.
        int rows = 0;
        QString c;
        for (int i = 0; i < r.rowCount; ++i)
            if (r.text(0, i) == h) {
                ++rows;
                c = r.text(1, i);
            }
        if (rows == 1) {
            code = c.trimmed();
            found = true;
            return 0;
        }
    }
    return 0;
}

} // namespace

// Shortens the pinyin from its end until one range alone holds it. With the ranges A to L and M to
// Z, LI falls in neither, as LI sorts after L; shortened to L it lies in the first, so 0 is
// returned.
int LIB_AuthRangeRow(const QVector<QPair<QString, QString>> &ranges, const QString &pinyin)
{
    for (qsizetype i = pinyin.size(); i >= 1; --i) {
        const QString head = pinyin.left(i);
        int found = -1;
        int rows = 0;
        for (int r = 0; r < ranges.size(); ++r)
            if (ranges[r].first <= head && ranges[r].second >= head) {
                ++rows;
                found = r;
            }
        if (rows == 1)
            return found;
    }
    return -1;
}

int GetAuthWord(const QString &strHZ, DbResult &words)
{
    // The longest words come first so that intGetAuthorNo can stop at the first one the name
    // begins with.
    g_strSQL = QStringLiteral("SELECT chn_char FROM auth_char WHERE chn_char LIKE %1 ESCAPE '!'%2 "
                              "GROUP BY chn_char ORDER BY LENGTH(chn_char) DESC, chn_char")
                   .arg(LIB_SqlStr(LIB_LikePrefixPattern(strHZ)),
                       LIB_PrefixRange(QStringLiteral("chn_char"), strHZ));
    return LIB_DB_Select(g_strSQL, words) == 0 ? 0 : failed();
}

int GetAuthPeiHao(const QString &strFirstWord, const QString &strSecondPY, QString &peiHao)
{
    peiHao.clear();
    // Without a second syllable there is nothing to place in a range, so the result stays empty
    // and no query is run.
    if (strSecondPY.isEmpty())
        return 0;
    // every range of the word at once; the ranges compare character by character on both engines
    DbResult r;
    g_strSQL = QStringLiteral("SELECT code_num, fufen_no, top_py, btm_py FROM auth_char WHERE chn_char=?");
    if (LIB_DB_Select(g_strSQL, { strFirstWord }, r) != 0)
        return failed();
    QVector<QPair<QString, QString>> ranges;
    ranges.reserve(r.rowCount);
    // The ranges keep the order of the result rows, so the index found below also picks the code
    // out of r.
    for (int i = 0; i < r.rowCount; ++i)
        ranges.append({ r.text(2, i), r.text(3, i) });
    const int row = LIB_AuthRangeRow(ranges, strSecondPY);
    if (row >= 0)
        peiHao = r.text(0, row) + u'/' + r.text(1, row);
    return 0;
}

// No row, or more than one, counts as no supplement and not as an error.
int GetAuthFuFen(const QString &fufenNo, const QString &nameType, const QString &inial, int &num)
{
    num = 0;
    DbResult r;
    g_strSQL = QStringLiteral("SELECT num FROM auth_fufen WHERE fufen_no=? AND NameType=? AND inial=?");
    if (LIB_DB_Select(g_strSQL, { fufenNo, nameType, inial }, r) != 0)
        return failed();
    if (r.rowCount == 1)
        num = static_cast<qint16>(LIB_RoundHalfEven(r.value(0, 0).toDouble()));
    return 0;
}

// Changes the caller's input: MCDONALD becomes MACDONALD in in.author and stays so after the
// return.
int intGetAuthorNo(AuthorNoInput &in, QString &callNo)
{
    QString result = in.classNo + in.sep;
    if (in.marcType != QLatin1String("C")) {
        if (in.author.startsWith(QLatin1String("MC")))
            in.author = QStringLiteral("MAC") + in.author.mid(2);
        if (!in.author.isEmpty()) {
            QString code;
            bool found = false;
            if (intWesternCode(in.author, code, found) != 0)
                return failed();
            if (found)
                result += firstLetter(in.author) + code;
        }
        callNo = result;
        return 0;
    }
    // The pinyin initial goes in before any table is asked, so it remains when no word fits the
    // name.
    result += firstLetter(in.authorPY);
    if (in.author.isEmpty()) {
        callNo = result;
        return 0;
    }
    DbResult words;
    if (GetAuthWord(firstLetter(in.author), words) != 0)
        return failed();
    QString word;
    // The table words share the first character with the name, but only one that the whole name
    // begins with is taken.
    for (int i = 0; i < words.rowCount && word.isEmpty(); ++i)
        if (!words.text(0, i).isEmpty() && in.author.startsWith(words.text(0, i)))
            word = words.text(0, i);
    if (word.isEmpty()) {
        callNo = result;
        return 0;
    }
    // one syllable for each character of the word, then those of the next two characters
    QString rest = in.authorPY;
    // LIB_GetFirstWord takes the syllable off rest. For a one-character word and ZHANG SAN FENG
    // the loop drops ZHANG, then p2 is SAN and p3 is FENG.
    for (qsizetype i = 0; i < word.size(); ++i)
        LIB_GetFirstWord(rest);
    const QString p2 = LIB_GetFirstWord(rest);
    const QString p3 = LIB_GetFirstWord(rest);
    QString peiHao;
    if (GetAuthPeiHao(word, p2, peiHao) != 0)
        return failed();
    QString fufen = peiHao;
    // Splits the pair from GetAuthPeiHao: 12/3 gives the code 12 and leaves the group 3 in fufen.
    const QString code = LIB_GetToken(fufen, QStringLiteral("/"));
    const int h = static_cast<qint16>(LIB_RoundHalfEven(LIB_Val(code)));
    const int f = static_cast<qint16>(LIB_RoundHalfEven(LIB_Val(fufen)));
    int j = 0;
    // A two-character name has no third syllable, so the last letter of the second decides, N for
    // SAN; otherwise it is the first letter of the third, F for FENG. With neither at hand j stays
    // 0.
    if (in.author.size() == 2) {
        if (GetAuthFuFen(QString::number(f), QStringLiteral("D"), lastLetter(p2), j) != 0)
            return failed();
    } else if (!p3.isEmpty()) {
        if (GetAuthFuFen(QString::number(f), QStringLiteral("S"), firstLetter(p3), j) != 0)
            return failed();
    }
    // Padded to at least three digits: code 12 with supplement 3 gives 015.
    result += QStringLiteral("%1").arg(h + j, 3, 10, QLatin1Char('0'));
    callNo = result;
    return 0;
}
