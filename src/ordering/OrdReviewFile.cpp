#include "ordering/OrdReviewFile.h"

#include "platform/Codec.h"

namespace {

QStringList fieldsOf(const QString &line, int count)
{
    QStringList parts = line.split(u'|');
    while (parts.size() < count)
        parts << QString();
    return parts;
}

} // namespace

QString strReviewFileLine(const QString &key)
{
    const QStringList p = fieldsOf(key, 6);
    return QStringList { p[4], p[5], p[2], p[3] }.join(u'|');
}

QByteArray reviewFileBytes(const RecArray<OrdItem> &items)
{
    QString text;
    for (int i = 1; i <= items.upperBound(); ++i)
        if (items[i].InUse && items[i].FromAsord)
            text += strReviewFileLine(items[i].Key) + QStringLiteral("\r\n");
    return codec::toUtf8(text);
}

QString strReviewFileSuggestion(const QString &publName, const QString &ordYear, const QDate &day)
{
    QString name = publName + ordYear + u'_' + day.toString(QStringLiteral("yyyy-MM-dd"));
    for (QChar &c : name)
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    return name;
}

QList<QStringList> reviewFileEntries(const QByteArray &bytes)
{
    QList<QStringList> out;
    const QString text = codec::fromUtf8OrGbk(bytes);
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        out << fieldsOf(line, 4);
    }
    return out;
}
