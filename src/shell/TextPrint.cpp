/*
 * Adjusts the final backslash of a folder path and paints a copy of a text box's document onto a
 * printer. Printing turns the twip margins into a text rectangle in device pixels, lays the copy
 * out at that size, then paints one slice of it per sheet with its page mark, header and footer.
 * The layout has to be settled before the page count is read, because the count follows from the
 * page size.
 */
#include "shell/TextPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

QString strAddBackslash(const QString &path, bool add)
{
    if (path.isEmpty())
        return path;
    const bool ends = path.endsWith(u'\\');
    if (add)
        return ends ? path : path + u'\\';
    return ends ? path.chopped(1) : path;
}

bool subPrintText(QTextEdit *box, int marginLeft, int marginTop, int marginRight, int marginBottom,
    const QString &header, const QString &footer, QPrinter *printer)
{
    std::unique_ptr<QPrinter> defaultPrinter;
    if (!printer) {
        defaultPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = defaultPrinter.get();
    }
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    // There are 1440 twips to an inch, so at 1200 dots per inch a margin of 1400 twips becomes
    // about 1167 device pixels.
    const double perTwip = printer->resolution() / 1440.0;
    auto dev = [perTwip](int twips) { return twips * perTwip; };
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer->pageRect(QPrinter::DevicePixel);
    const double offX = printable.left() - paper.left();
    const double offY = printable.top() - paper.top();
    // The painter's origin is the printable area's top left corner.
    const QRectF text(QPointF(dev(marginLeft) - offX, dev(marginTop) - offY),
        QPointF(paper.width() - dev(marginRight) - offX, paper.height() - dev(marginBottom) - offY));

    // The layout changes below go to a clone, so the text on screen keeps its own page size and
    // margin.
    std::unique_ptr<QTextDocument> doc(box->document()->clone());
    doc->documentLayout()->setPaintDevice(printer);
    doc->setDocumentMargin(0);
    doc->setPageSize(text.size());
    const int pages = std::max(1, doc->pageCount());
    const QFontMetricsF marks(painter.font(), printer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            printer->newPage();
        painter.save();
        // Shifts the tall document up so that this page's slice lands at the top margin: with top
        // 500 and height 3000, page index 1 moves by -2500, which puts document position 3000 at
        // 500.
        painter.translate(text.left(), text.top() - page * text.height());
        doc->drawContents(&painter, QRectF(0, page * text.height(), text.width(), text.height()));
        painter.restore();

        const QString mark = QStringLiteral("- %1 -").arg(page + 1);
        painter.drawText(
            QPointF(text.right() - marks.horizontalAdvance(mark), dev(360) + marks.ascent()), mark);
        if (!header.isEmpty())
            painter.drawText(QRectF(0, 0, printable.width(), text.top()), Qt::AlignCenter, header);
        if (!footer.isEmpty())
            painter.drawText(QRectF(0, text.bottom(), printable.width(), printable.height() - text.bottom()),
                Qt::AlignCenter, footer);
    }
    return painter.end();
}
