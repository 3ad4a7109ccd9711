/*
 * Looks up phrases and single characters in two dictionary tables, one select each; a failed
 * select returns a fresh result instead of the one handed to it.
 */
#include "marc/Pinyin.h"

namespace {

// The text is a literal prefix: a title holding % or _ must not widen the match.
QString likePrefixPattern(const QString &text)
{
    QString pattern;
    pattern.reserve(text.size() + 2);
    for (QChar ch : text) {
        // The backslash is escaped too, being the ESCAPE character itself: 50%_a becomes 50\%\_a%.
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            pattern += u'\\';
        pattern += ch;
    }
    return pattern + u'%';
}

} // namespace

DbResult GetWordPinyin(const QString &text)
{
    DbResult result;
    const QString sql = "SELECT zw,py FROM word_lst WHERE zw like " + LIB_SqlStr(likePrefixPattern(text))
        + " ESCAPE '\\' ORDER BY LENGTH(zw) DESC";
    if (LIB_DB_Select(sql, result) < 0)
        return DbResult();
    return result;
}

DbResult GetCharPinyin(const QString &character)
{
    DbResult result;
    const QString sql
        = "SELECT py,hz FROM pytable WHERE hz=" + LIB_SqlStr(character) + " ORDER BY counts desc ";
    if (LIB_DB_Select(sql, result) < 0)
        return DbResult();
    return result;
}
