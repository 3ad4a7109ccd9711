#include "marc/WideText.h"

#include <QStringList>

QString strDecodeDump(const QString &dump)
{
    if (dump.isEmpty() || dump == QLatin1String("NULL"))
        return QString();
    const qsizetype colon = dump.indexOf(u':');
    if (colon < 0)
        return QString();
    const QString rest = dump.mid(colon + 1).trimmed();
    if (rest.isEmpty())
        return QString();
    const QStringList pieces = rest.split(u',');
    QString out;
    out.reserve(pieces.size() / 2 + 1);
    for (qsizetype i = 0; i < pieces.size(); i += 2) {
        const unsigned hi = pieces[i].trimmed().toUInt(nullptr, 16);
        const unsigned lo = i + 1 < pieces.size() ? pieces[i + 1].trimmed().toUInt(nullptr, 16) : 0;
        out.append(QChar(char16_t(((hi & 0xff) << 8) | (lo & 0xff))));
    }
    return out;
}
