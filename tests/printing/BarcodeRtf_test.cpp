// The print engine's framed rectangle and Code 39 bar code, and the RTF writer of a print
// document: the bar patterns by cases, a drawn bar code read back by a bar-code reader, and
// the RTF text of a document of two pages.

#include "platform/PrintEngine.h"
#include "printing/RtfExport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Code39, PatternsOfTheCharactersAndNoneForAnUnknownOne)
{
    struct Case
    {
        const char *text;
        const char *pattern;
    };
    const Case cases[] = {
        { "*", "nwnnwnwnn" },
        { "0", "nnnwwnwnn" },
        { "A", "wnnnnwnnw" },
        { "-", "nwnnnnwnw" },
        // characters joined by one narrow space
        { "*1*", "nwnnwnwnnnwnnwnnnnwnnwnnwnwnn" },
        { "", "" },
        // Code 39 has no lower case and no Chinese
        { "*b*", "" },
        { "卷", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(LIB_Code39Pattern(QString::fromUtf8(c.text)), QString::fromLatin1(c.pattern)) << c.text;
    // every character: five bars and four spaces, three of them wide
    const QString all = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*");
    for (const QChar ch : all) {
        const QString p = LIB_Code39Pattern(QString(ch));
        ASSERT_EQ(p.size(), 9) << QString(ch).toStdString();
        EXPECT_EQ(p.count(u'w'), 3) << QString(ch).toStdString();
    }
}

TEST(Code39, ADrawnBarCodeReadsBackAsItsText)
{
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    ASSERT_FALSE(reader.isEmpty()) << "zbarimg (zbar-tools) is needed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *text : { "B70001", "2026A0137", "X-9.Z" }) {
        QImage img(900, 140, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            LIB_DrawCode39(p, QRectF(0, 10, 900, 120), u'*' + QString::fromLatin1(text) + u'*');
        }
        const QString png = dir.filePath(QStringLiteral("code.png"));
        ASSERT_TRUE(img.save(png));
        QProcess zbar;
        zbar.start(reader, { QStringLiteral("--raw"), QStringLiteral("-q"), png });
        ASSERT_TRUE(zbar.waitForFinished(60000));
        EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), QString::fromLatin1(text));
    }
}

TEST(RtfExport, PagesInOrderWithTheirTextsAndOnePictureABarCode)
{
    PrintEngine e;
    e.startDoc();
    e.textBox(QRect(1000, 2000, 3000, 300), QStringLiteral("second line {b}"), Qt::AlignLeft, QFont());
    e.textBox(QRect(1000, 1000, 3000, 300), QStringLiteral("装订号"), Qt::AlignLeft, QFont());
    e.rectBox(QRect(900, 900, 5000, 2000));
    e.barcode39(QRect(1000, 1500, 4406, 626), QStringLiteral("*B70001*"));
    e.newPage();
    e.textBox(QRect(1000, 1000, 3000, 300), QStringLiteral("page two"), Qt::AlignLeft, QFont());
    e.endDoc();
    ASSERT_EQ(e.pageCount(), 2);
    EXPECT_EQ(e.page(0).rects.size(), 1u);
    EXPECT_EQ(e.page(0).barcodes.size(), 1u);

    const QByteArray rtf = LIB_RtfText(e);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.trimmed().endsWith('}'));
    EXPECT_EQ(rtf.count("\\pngblip"), 1);
    EXPECT_EQ(rtf.count("\\page\n"), 1);
    // 装 is U+88C5, written as a signed 16-bit number; braces escaped
    EXPECT_TRUE(rtf.contains("\\u-30523?")) << rtf.left(400).toStdString();
    EXPECT_TRUE(rtf.contains("second line \\{b\\}"));
    // top to bottom: the text at 1000, the bar code at 1500, the text at 2000, then page two
    const qsizetype title = rtf.indexOf("\\u-30523?"), pict = rtf.indexOf("\\pict"),
                    second = rtf.indexOf("second line"), brk = rtf.indexOf("\\page\n"),
                    two = rtf.indexOf("page two");
    EXPECT_LT(title, pict);
    EXPECT_LT(pict, second);
    EXPECT_LT(second, brk);
    EXPECT_LT(brk, two);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("doc.rtf"));
    QString error;
    ASSERT_TRUE(LIB_WriteRtf(e, path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), rtf);
    // a folder that is not there: refused with its reason
    EXPECT_FALSE(LIB_WriteRtf(e, dir.filePath(QStringLiteral("none/doc.rtf")), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
