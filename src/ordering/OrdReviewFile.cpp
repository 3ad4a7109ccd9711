/*
 * Turns pending order items into the text of an order review file and such a file back into
 * fields. reviewFileBytes neither escapes nor checks the key parts, so strReviewFileRefusal has to
 * come back empty before its bytes are saved. Both pick items through written(), so the items
 * checked are the items written.
 */
#include "ordering/OrdReviewFile.h"

#include "platform/Codec.h"

namespace {

constexpr int kKeyParts = 6;

QStringList fieldsOf(const QString &line, int count)
{
    // Short lines are padded but long ones are not cut: "a|b" with count 4 gives a, b and two
    // empty fields, while five parts stay five.
    QStringList parts = line.split(u'|');
    while (parts.size() < count)
        parts << QString();
    return parts;
}

bool written(const OrdItem &item)
{
    return item.InUse && item.FromAsord;
}

bool endsALine(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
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
        if (written(items[i]))
            text += strReviewFileLine(items[i].Key) + QStringLiteral("\r\n");
    return codec::toUtf8(text);
}

QString strReviewFileRefusal(const RecArray<OrdItem> &items)
{
    for (int i = 1; i <= items.upperBound(); ++i) {
        const OrdItem &item = items[i];
        const QString key = item.Key;
        // the key's parts are joined by "|": one more "|" in any of them shows as a part more
        if (!written(item) || (key.split(u'|').size() == kKeyParts && !endsALine(key)))
            continue;
        // The key only shows that some part is bad, so the subscription number is tested by
        // itself; if it holds no separator or line end, the message names the distributor code.
        const QString asordNo = udtGetValueItem(item.Props, QStringLiteral("AsordNo")).Value;
        const QString field = asordNo.contains(u'|') || endsALine(asordNo) ? QStringLiteral("征订号")
                                                                           : QStringLiteral("发行者代码");
        return QStringLiteral("“%1”（征订号“%2”）的%3中含有“|”或换行符，写入订购断点文件后不能照原样读回，"
                              "订购断点文件未保存。")
            .arg(udtGetValueItem(item.Props, QStringLiteral("Title")).Value, asordNo, field);
    }
    return {};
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
        // The final CR LF leaves an empty last piece, dropped here; a line "|||" is not blank and
        // yields four empty fields.
        if (line.trimmed().isEmpty())
            continue;
        out << fieldsOf(line, 4);
    }
    return out;
}
