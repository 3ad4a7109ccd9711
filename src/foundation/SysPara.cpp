/*
 * Looks up system parameters by number in a shared table, column 0 holding the number and column 1
 * the text, and converts the text to the type that number calls for. The conversion can also be
 * used alone on a stored text.
 */
#include "foundation/SysPara.h"

#include "foundation/TextHelpers.h"

DbResult g_varSysPara;

namespace {

QVariant truthOf(const QString &value)
{
    return value == QLatin1String("1");
}

// The text between the first and the second "," (everything after the first when there is
// no second, empty when there is no ",").
QString secondItem(const QString &value)
{
    // "a,b,c" and "a,b" both give "b".
    const qsizetype first = value.indexOf(u',');
    if (first < 0)
        return QString();
    const qsizetype second = value.indexOf(u',', first + 1);
    return second < 0 ? value.mid(first + 1) : value.mid(first + 1, second - first - 1);
}

// A value found in the table, or an empty (invalid) one for a number without a row.
QVariant storedValue(int number, bool *loaded)
{
    *loaded = g_varSysPara.colCount >= 2 && g_varSysPara.data.size() >= 2;
    if (!*loaded)
        return QVariant();
    for (int r = 0; r < g_varSysPara.rowCount; ++r) {
        // Numbers are compared by value, and the first matching row wins.
        if (LIB_Val(g_varSysPara.text(0, r)) == double(number))
            return g_varSysPara.text(1, r);
    }
    return QVariant();
}

QVariant convert(int number, const QVariant &value)
{
    const QString text = value.toString();
    switch (number) {
    case 3:
    case 4:
    case 7:
    case 11:
    case 39:
    case 40:
        return truthOf(text);
    case 29:
        return truthOf(text.trimmed());
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 12:
        return LIB_Val(text);
    case 14: {
        // LIB_GetToken takes the token off its argument, so it works on a copy.
        QString rest = text;
        return LIB_GetToken(rest, QStringLiteral(","));
    }
    case 142:
        return secondItem(text);
    case 20: {
        // An empty value becomes one blank, and underscores stand for blanks.
        QString out = text.isEmpty() ? QStringLiteral(" ") : text;
        out.replace(u'_', u' ');
        return out;
    }
    case 22:
        return text.trimmed();
    case 28: {
        const QString trimmed = text.trimmed();
        // Empty gives the number -1, anything else the trimmed text.
        if (trimmed.isEmpty())
            return -1;
        return trimmed;
    }
    default:
        return value;
    }
}

} // namespace

QVariant LIB_ConvertSysPara(int number, const QString &stored)
{
    return convert(number, stored);
}

QVariant LIB_GetSysPara(int number)
{
    bool loaded = false;
    // Number 142 is the second item of the row stored under 14. With the table loaded, a number
    // without a row is still converted: 3 gives false and 28 gives -1.
    const QVariant value = storedValue(number == 142 ? 14 : number, &loaded);
    if (!loaded)
        return QString();
    return convert(number, value);
}
