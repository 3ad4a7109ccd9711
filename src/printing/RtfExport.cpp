/*
 * Turns the laid-out pages of a print engine into one RTF text and writes it to a file.
 * LIB_RtfText sorts each page's texts and barcodes by position and gives each its own paragraph,
 * so their order survives but not their exact places. Barcodes are drawn into images and embedded
 * as PNG in hex.
 */
#include "printing/RtfExport.h"

#include "platform/FileWrite.h"
#include "platform/PrintEngine.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

constexpr double kPictureDpi = 300.0;

// Text with RTF's specials escaped and everything outside ASCII as \uN? (signed 16-bit).
QByteArray escaped(const QString &text)
{
    QByteArray out;
    // Control characters other than the line feed, such as tab and carriage return, match no
    // branch and are dropped.
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\n') {
            out += "\\line ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x20) {
            out += "\\u" + QByteArray::number(int(qint16(u))) + '?';
        }
    }
    return out;
}

QByteArray barcodePicture(const PrintBarcodeItem &b)
{
    // Rectangles are in twips, 1440 to the inch: 2880 twips give 600 pixels.
    const double scale = kPictureDpi / 1440.0;
    QImage img(
        qMax(1, int(b.rect.width() * scale)), qMax(1, int(b.rect.height() * scale)), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painting before the image is saved.
        QPainter p(&img);
        LIB_DrawCode39(p, QRectF(0, 0, img.width(), img.height()), b.text);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    // The goal sizes are in twips, so the printed size does not depend on the pixel count.
    return "{\\pict\\pngblip\\picw" + QByteArray::number(img.width()) + "\\pich"
        + QByteArray::number(img.height()) + "\\picwgoal" + QByteArray::number(b.rect.width()) + "\\pichgoal"
        + QByteArray::number(b.rect.height()) + ' ' + png.toHex() + '}';
}

} // namespace

QByteArray LIB_RtfText(const PrintEngine &doc)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\uc1\n";
    for (int i = 0; i < doc.pageCount(); ++i) {
        // The break goes between pages only, so no empty page follows the last.
        if (i > 0)
            rtf += "\\page\n";
        const PrintPage &page = doc.page(i);
        // reading order: top to bottom, then left to right
        std::vector<std::pair<QPoint, QByteArray>> parts;
        // \fs counts half points: 10.5 pt gives 21. A font set in pixels reports -1, which the
        // lower bound turns into 2.
        for (const PrintTextItem &t : page.texts)
            if (!t.text.trimmed().isEmpty())
                parts.push_back({ t.rect.topLeft(),
                    "\\pard\\f0\\fs" + QByteArray::number(qMax(2, int(t.font.pointSizeF() * 2))) + ' '
                        + escaped(t.text) + "\\par\n" });
        for (const PrintBarcodeItem &b : page.barcodes)
            parts.push_back({ b.rect.topLeft(), "\\pard " + barcodePicture(b) + "\\par\n" });
        // Items at the same point keep their order, texts before barcodes.
        std::stable_sort(parts.begin(), parts.end(), [](const auto &a, const auto &b) {
            return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
        });
        for (const auto &p : parts)
            rtf += p.second;
    }
    rtf += "}\n";
    return rtf;
}

bool LIB_WriteRtf(const PrintEngine &doc, const QString &path, QString *error)
{
    // An empty text means success, so error is also cleared when the write succeeds.
    const QString failure = filewrite::writeWhole(path, LIB_RtfText(doc));
    if (error)
        *error = failure;
    return failure.isEmpty();
}
