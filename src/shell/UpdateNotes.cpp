/*
 * Turns a folder of signed XML files into a flat list of notes. LoadUpdatings reads the files one
 * after another and hands their bytes to notesOfFile, which picks the text decoding, walks the
 * elements directly below the root and gathers item attributes. The signature and release time
 * come from the properties element, which may stand after the items, so the notes are accepted and
 * dated after the whole document is read.
 */
#include "shell/UpdateNotes.h"

#include "platform/Codec.h"
#include "shell/TextPrint.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// The text of the file as its declaration names its encoding: UTF-8 and UTF-16 by the
// parser itself, the Chinese code pages through our codec.
QString decoded(const QByteArray &bytes, bool *handOver)
{
    // The first 200 bytes are read as Latin-1, which is enough to see an ASCII-compatible
    // declaration. UTF-16 text has zero bytes between its letters, does not match, and so goes to
    // the parser as raw bytes.
    static const QRegularExpression decl(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    const auto m = decl.match(QString::fromLatin1(bytes.left(200)));
    const QString enc = m.hasMatch() ? m.captured(1).toLower() : QString();
    if (enc == u"gbk" || enc == u"gb2312" || enc == u"gb18030" || enc == u"cp936") {
        *handOver = false;
        return codec::fromGbk(bytes);
    }
    *handOver = true;
    return QString();
}

bool named(const QXmlStreamReader &xml, QLatin1StringView name)
{
    return xml.name().compare(name, Qt::CaseInsensitive) == 0;
}

QString attribute(const QXmlStreamReader &xml, QLatin1StringView name)
{
    for (const QXmlStreamAttribute &a : xml.attributes())
        if (a.name().compare(name, Qt::CaseInsensitive) == 0)
            return a.value().toString();
    return QString();
}

} // namespace

QList<UpdateNote> notesOfFile(const QByteArray &bytes, const QString &path, const QString &signature)
{
    bool raw = true;
    const QString text = decoded(bytes, &raw);
    QXmlStreamReader xml;
    if (raw)
        xml.addData(bytes);
    else
        xml.addData(text);
    // Entities the document declares for itself are the only ones it may use.
    xml.setEntityResolver(nullptr);

    bool seenProperties = false, signedFile = false;
    QString releaseTime;
    QList<UpdateNote> items;
    // The root element is at depth 1, so its direct children are at depth 2; deeper elements are
    // passed over.
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            --depth;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        ++depth;
        if (depth != 2)
            continue;
        if (named(xml, QLatin1StringView("item"))) {
            items.append({ QString(), path, attribute(xml, QLatin1StringView("catalog")),
                attribute(xml, QLatin1StringView("date")), attribute(xml, QLatin1StringView("subject")),
                attribute(xml, QLatin1StringView("descript")), attribute(xml, QLatin1StringView("level")) });
            // This reads past the item's end element, which the loop therefore does not see, so
            // the depth is lowered by hand.
            xml.skipCurrentElement();
            --depth;
        } else if (named(xml, QLatin1StringView("properties")) && !seenProperties) {
            seenProperties = true;
            // A signature that differs ends the evaluation of later properties, but the loop still
            // reads to the end of the element to keep the depth right.
            bool walking = true;
            while (xml.readNextStartElement()) {
                if (walking && named(xml, QLatin1StringView("property"))) {
                    const QString name = attribute(xml, QLatin1StringView("name"));
                    const QString value = attribute(xml, QLatin1StringView("value"));
                    if (name == QStringLiteral("数字签名")) {
                        if (value == signature)
                            signedFile = true;
                        else
                            walking = false;
                    } else if (name == QStringLiteral("发布时间"))
                        releaseTime = value;
                }
                xml.skipCurrentElement();
            }
            --depth;
        }
    }
    // One parse error anywhere discards the notes already gathered from this file.
    if (xml.hasError() || !signedFile || releaseTime.isEmpty())
        return {};
    for (UpdateNote &n : items)
        n.releaseTime = releaseTime;
    return items;
}

bool LoadUpdatings(const QString &folder, const QString &signature, QList<UpdateNote> &notes)
{
    QString path = strAddBackslash(folder, false);
    path.replace(u'\\', u'/');
    const QDir dir(path);
    if (path.isEmpty() || !dir.exists())
        return false;
    // Files are taken whatever their extension; one that yields no notes does not stop the others,
    // while one that cannot be opened ends the loading.
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        QFile file(f.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        notes.append(notesOfFile(file.readAll(), f.absoluteFilePath(), signature));
    }
    return true;
}
