/*
 * Feeds the print engine in reading order: header and footer, the texts before the grid, the grid,
 * the texts after it, and the page numbers once the document is closed. Each text box leaves its
 * font and colour set on the engine, so they are set anew before the grid and the page numbers.
 */
#include "printing/PrintDocument.h"

#include "platform/PrintEngine.h"

namespace {

constexpr size_t kFixedTexts = 7;

void printTextBox(PrintEngine &engine, const PageText &box)
{
    if (box.hidden)
        return;
    engine.setFont(box.font);
    engine.setTextColor(box.color);
    engine.printText(box.text + QStringLiteral("     "), false);
}

} // namespace

void writePageNumbers(PrintEngine &engine, const QFont &font)
{
    const int x = engine.marginLeft();
    const int y = engine.pageHeight() - engine.marginBottom() + 300;
    engine.setFont(font);
    engine.setTextColor(Qt::black);
    engine.setTextAlign(PrintAlign::Center);
    // The total stands in each page's line, so this can run only when the last page exists; the
    // pages are then written on as overlays.
    const int n = engine.pageCount();
    for (int p = 1; p <= n; ++p) {
        engine.startOverlay(p);
        engine.setCurrentXY(x, y);
        engine.printText(QStringLiteral("第 %1 页，共 %2 页").arg(p).arg(n), true);
        engine.endOverlay();
    }
    engine.setTextAlign(PrintAlign::Left);
}

void buildPrintDocument(PrintEngine &engine, const std::vector<PageText> &texts, const FlexGrid &grid,
    const QRect &gridRect, const QFont &windowFont)
{
    auto box = [&](size_t i) -> const PageText * { return i < texts.size() ? &texts[i] : nullptr; };
    const PageText *title = box(0);
    engine.setHeader(QStringLiteral("|") + (title ? title->text : QString()));
    engine.setFooter(QStringLiteral(" "));
    if (title) {
        // A hidden title still runs in the header; just its font gives way to the window's.
        engine.setHeaderFont(title->hidden ? windowFont : title->font);
        engine.setHeaderColor(title->color);
    }
    engine.setFooterFont(windowFont);
    engine.killDoc();
    engine.startDoc();
    for (size_t i = 1; i <= 4; ++i)
        if (const PageText *b = box(i))
            printTextBox(engine, *b);
    const PageText *first = box(1);
    // This is top + height, as QRect::bottom() is one less. With text 1 at top 400 and height 300
    // the limit is 700: an added text at 700 prints before the grid, one at 701 does not.
    const int beforeLimit = first ? first->rect.top() + first->rect.height() : 0;
    for (size_t i = kFixedTexts; i < texts.size(); ++i)
        if (texts[i].rect.top() <= beforeLimit)
            printTextBox(engine, texts[i]);
    engine.setFont(windowFont);
    engine.setTextColor(Qt::black);
    engine.setSpaceBefore(200);
    engine.setSpaceAfter(200);
    engine.paragraph(QString());
    engine.renderGrid(grid);
    for (size_t i = 5; i <= 6; ++i)
        if (const PageText *b = box(i))
            printTextBox(engine, *b);
    // An added text whose top lies between the limit above and the grid's bottom edge is printed
    // by neither loop.
    for (size_t i = kFixedTexts; i < texts.size(); ++i)
        if (texts[i].rect.top() >= gridRect.top() + gridRect.height())
            printTextBox(engine, texts[i]);
    engine.endDoc();
    writePageNumbers(engine, windowFont);
}
