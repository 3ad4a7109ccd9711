/*
 * Turns typed search values into pieces of SQL text: index keys, prefix patterns and the year
 * condition, whose form depends on the connected engine. It also words the refusal of a text that
 * cannot be sent.
 */
#include "foundation/SearchPatterns.h"

#include "foundation/LibDb.h"
#include "foundation/TextHelpers.h"
#include "marc/SearchKeys.h"
#include "marc/WideText.h"
#include "platform/Database.h"
#include "platform/SqlText.h"

QString LIB_LevelSearchKey(const QString &value, int width)
{
    QString key = strFoldDiacritics(LIB_NormalizeBlank(value.toUpper()));
    const int fit = intCharPosByWidth(key, width);
    if (fit <= key.size())
        key.truncate(fit);
    // Trimmed after the cut, because the cut can leave a blank at the end.
    return key.trimmed();
}

QString LIB_LikePrefixPattern(const QString &text)
{
    QString out;
    out.reserve(text.size() + 1);
    for (const QChar ch : text) {
        // The escape character is escaped as well: "a_b!" becomes "a!_b!!%". A statement using the
        // pattern needs ESCAPE '!'.
        if (ch == u'!' || ch == u'%' || ch == u'_')
            out += u'!';
        out += ch;
    }
    return out + u'%';
}

QString LIB_YearBatchCondition(const QString &column, const QString &year)
{
    // Both texts go into one arg() call, so a percent sign in the pattern is not taken for a place
    // marker.
    if (g_objOraDB && g_objOraDB->engine() == platform::Engine::PostgreSQL)
        return QStringLiteral(" AND %1 LIKE %2 ESCAPE '!'")
            .arg(column, LIB_SqlStr(LIB_LikePrefixPattern(year)));
    return QStringLiteral(" AND substr(%1,1,%2)=%3").arg(column).arg(year.size()).arg(LIB_SqlStr(year));
}

QString LIB_SearchTextRefusal(const QString &boxCaption, const QString &text)
{
    const qsizetype at = platform::unstorableAt(text);
    if (at < 0)
        return {};
    return u'E'
        + platform::Database::brokenTextMessage(
            QStringLiteral("查询框“%1”").arg(boxCaption), text, at, QStringLiteral("不能用于查询"));
}
