#include "foundation/SearchPatterns.h"

#include "foundation/TextHelpers.h"
#include "marc/SearchKeys.h"
#include "marc/WideText.h"

QString LIB_LevelSearchKey(const QString &value, int width)
{
    QString key = strFoldDiacritics(LIB_NormalizeBlank(value.toUpper()));
    const int fit = intCharPosByWidth(key, width);
    if (fit <= key.size())
        key.truncate(fit);
    return key.trimmed();
}

QString LIB_LikePrefixPattern(const QString &text)
{
    QString out;
    out.reserve(text.size() + 1);
    for (const QChar ch : text) {
        if (ch == u'!' || ch == u'%' || ch == u'_')
            out += u'!';
        out += ch;
    }
    return out + u'%';
}
