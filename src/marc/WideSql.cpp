/*
 * Writes a text as an SQL expression fitting the storage mode.
 */
#include "foundation/LibDb.h"
#include "marc/WideText.h"

QString strSqlNText(const QString &text)
{
    if (g_blnWideMarc)
        return QStringLiteral("unistr(") + LIB_SqlStr(strToUnistr(text)) + QLatin1Char(')');
    return LIB_SqlStr(text);
}
