/*
 * Collects a document as lists of placed items for each page, measured in twips (1/1440 inch), and
 * paints the pages later. startDoc opens the first page and puts the position m_x, m_y at the
 * margins; flowing text and grids start there, move it and open pages as room runs out, while
 * boxes and barcodes go to given places. Between startOverlay and endOverlay items land on an
 * earlier page and no page is added. paintPage scales twips to the device, for PDF and printer
 * alike. A placed grid is kept as a pointer and its cells are read when painting, so the grid must
 * outlive the pages.
 */
#include "platform/PrintEngine.h"

#include "platform/FlexGrid.h"
#include "platform/FlexGridDelegate.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// A point is 1/72 inch and a twip 1/1440 inch, hence 20 to one.
constexpr double kTwipsPerPoint = 20.0;
// room between a running header or footer and the printable area
constexpr int kHeaderGap = 120;
// room between a grid cell's edges and its text, as the screen leaves it
constexpr int kCellPadding = kFlexCellMargin * FlexGrid::kTwipsPerPixel;

// A code not listed falls back to A4, so callers always get a usable size.
QPageSize::PageSizeId pageSizeId(int paper)
{
    switch (paper) {
    case PrintPaperLetter:
        return QPageSize::Letter;
    case PrintPaperLegal:
        return QPageSize::Legal;
    case PrintPaperA3:
        return QPageSize::A3;
    case PrintPaperA5:
        return QPageSize::A5;
    case PrintPaperB5:
        return QPageSize::B5;
    default:
        return QPageSize::A4;
    }
}

// The inverse of pageSizeId, with the same fallback. Keep the two in step: setPaperSize sends a
// code through both, and one known to a single side would end as A4.
int paperCode(QPageSize::PageSizeId id)
{
    switch (id) {
    case QPageSize::Letter:
        return PrintPaperLetter;
    case QPageSize::Legal:
        return PrintPaperLegal;
    case QPageSize::A3:
        return PrintPaperA3;
    case QPageSize::A5:
        return PrintPaperA5;
    case QPageSize::B5:
        return PrintPaperB5;
    default:
        return PrintPaperA4;
    }
}

// Replaces each "%d" in the text, so "Page %d" on the third page becomes "Page 3".
QString withPageNumber(const QString &text, int page)
{
    QString out = text;
    return out.replace(QLatin1String("%d"), QString::number(page));
}

// A part of a grid slice: a merged range cut to the rows and columns on the page.
struct SliceSpan
{
    int firstRow, lastRow, firstCol, lastCol; // indexes into the slice's lists
};

// A cell's text in lines of the cell's inner width: broken at word boundaries, and inside a
// word too long for a line. Measuring and drawing use this one layout. Returns its height.
qreal layOutCellText(QTextLayout &layout, qreal width, Qt::Alignment align)
{
    // Only the horizontal part goes to the layout; paintCellText places the text vertically from
    // the height returned here.
    QTextOption option(align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    // createLine gives an invalid line once the text is used up, which ends the loop; an empty
    // text takes no special path.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width comes first: it decides how much text the line takes, and so the height that
        // is read below.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// line breaks in a cell as the layout takes them
QString cellLayoutText(const QString &text)
{
    // QTextLayout lays out a single paragraph and breaks it at the Unicode line separator.
    // Dropping the carriage returns first makes "\r\n" one break.
    QString out = text;
    out.remove(QLatin1Char('\r'));
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return out;
}

// At least 1, so a column narrower than its own padding still gives the layout a positive width.
int cellInnerWidth(int cellWidth)
{
    return std::max(1, cellWidth - 2 * kCellPadding);
}

} // namespace

PrintEngine::PrintEngine(QObject *parent)
    : QObject(parent)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setFullPage(true);
    applyToPrinter(*m_printer);
}

// Defined here, where QPrinter is a complete type, as the unique_ptr needs to delete it.
PrintEngine::~PrintEngine() = default;

void PrintEngine::setPaperSize(int paper)
{
    // The trip to a page size and back turns an unknown code into A4, so m_paper holds a code that
    // both switches know.
    m_paper = paperCode(pageSizeId(paper));
}

void PrintEngine::setOrientation(int orientation)
{
    m_orientation = orientation == PrintLandscape ? PrintLandscape : PrintPortrait;
}

// The paper's full width in twips, margins included, with the sides swapped for landscape. A4 is
// 210 mm wide: 210 / 25.4 × 1440 rounds to 11906 upright, and its 297 mm give 16838 in landscape.
int PrintEngine::pageWidth() const
{
    const QSizeF mm = QPageSize(pageSizeId(m_paper)).size(QPageSize::Millimeter);
    const double w = m_orientation == PrintLandscape ? mm.height() : mm.width();
    return int(std::lround(w / 25.4 * 1440));
}

int PrintEngine::pageHeight() const
{
    const QSizeF mm = QPageSize(pageSizeId(m_paper)).size(QPageSize::Millimeter);
    const double h = m_orientation == PrintLandscape ? mm.width() : mm.height();
    return int(std::lround(h / 25.4 * 1440));
}

// Six numbers in the order paper, orientation, left, right, top, bottom; applyPageSettingsText
// reads them back in that order.
QString PrintEngine::pageSettingsText() const
{
    return QStringLiteral("%1;%2;%3;%4;%5;%6")
        .arg(m_paper)
        .arg(m_orientation)
        .arg(m_marginLeft)
        .arg(m_marginRight)
        .arg(m_marginTop)
        .arg(m_marginBottom);
}

namespace {

// Needs exactly six parts, each a number from 0 to below 1e9; fractions are rounded. On failure v
// may be partly filled and must not be used.
bool parsePageSettings(const QString &text, int (&v)[6])
{
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != 6)
        return false;
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const double d = parts[i].trimmed().toDouble(&ok);
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too; the upper bound keeps the rounded value within an int.
        if (!ok || !(d >= 0 && d < 1e9))
            return false;
        v[i] = int(std::lround(d));
    }
    return true;
}

} // namespace

bool PrintEngine::isPageSettingsText(const QString &text)
{
    int v[6];
    return parsePageSettings(text, v);
}

// All or nothing: the text is parsed in full before the first setting changes, so bad text leaves
// the engine as it was.
bool PrintEngine::applyPageSettingsText(const QString &text)
{
    int v[6];
    if (!parsePageSettings(text, v))
        return false;
    setPaperSize(v[0]);
    setOrientation(v[1]);
    m_marginLeft = v[2];
    m_marginRight = v[3];
    m_marginTop = v[4];
    m_marginBottom = v[5];
    return true;
}

namespace {
PrinterListOverride *g_printerList = nullptr;
} // namespace

// Overrides nest: each one remembers the list it hides and puts it back when it goes. They must
// therefore be destroyed in reverse order of creation, as local variables are.
PrinterListOverride::PrinterListOverride(QStringList names)
    : m_names(std::move(names))
    , m_previous(g_printerList)
{
    g_printerList = this;
}

PrinterListOverride::~PrinterListOverride()
{
    g_printerList = m_previous;
}

QStringList PrintEngine::installedPrinters()
{
    return g_printerList ? g_printerList->m_names : QPrinterInfo::availablePrinterNames();
}

// Returns whether the name was in the list. A missing name selects the system's default printer
// and still gives false, so the caller can tell that it did not get the one it asked for.
bool PrintEngine::setPrinterByName(const QString &deviceName)
{
    const bool found = installedPrinters().contains(deviceName);
    m_deviceName = found ? deviceName : QPrinterInfo::defaultPrinterName();
    // a name of a test's list is no device of this machine: the printer stays as it is
    if (!QPrinterInfo::printerInfo(m_deviceName).isNull())
        m_printer->setPrinterName(m_deviceName);
    return found;
}

QString PrintEngine::printerName() const
{
    // m_deviceName can be empty before a choice is made or where the system has no default; the
    // printer's own name then answers.
    return m_deviceName.isEmpty() ? m_printer->printerName() : m_deviceName;
}

void PrintEngine::applyToPrinter(QPrinter &printer) const
{
    // QMarginsF takes left, top, right, bottom, another order than the settings text. Division
    // turns twips into points: a margin of 1440 becomes 72.
    const QPageLayout layout(QPageSize(pageSizeId(m_paper)),
        m_orientation == PrintLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(m_marginLeft, m_marginTop, m_marginRight, m_marginBottom) / kTwipsPerPoint,
        QPageLayout::Point);
    printer.setPageLayout(layout);
    // after the layout, which brings its own mode: our pages are drawn from the paper's corner
    printer.setFullPage(true);
    if (!m_docName.isEmpty())
        printer.setDocName(m_docName);
}

// The way back from applyToPrinter, for what the user chose in a dialog. Points become twips and
// are rounded, as the division may have left fractions.
void PrintEngine::readFromPrinter(const QPrinter &printer)
{
    const QPageLayout layout = printer.pageLayout();
    m_paper = paperCode(layout.pageSize().id());
    m_orientation = layout.orientation() == QPageLayout::Landscape ? PrintLandscape : PrintPortrait;
    const QMarginsF m = layout.margins(QPageLayout::Point) * kTwipsPerPoint;
    m_marginLeft = int(std::lround(m.left()));
    m_marginRight = int(std::lround(m.right()));
    m_marginTop = int(std::lround(m.top()));
    m_marginBottom = int(std::lround(m.bottom()));
}

bool PrintEngine::printerSetupDialog(QWidget *parent)
{
    // The dialog shows the printer's state, so the engine's settings go in first. Only an accepted
    // dialog is read back; after a cancel the engine keeps its own.
    applyToPrinter(*m_printer);
    QPrintDialog dialog(m_printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    readFromPrinter(*m_printer);
    return true;
}

bool PrintEngine::pageSetupDialog(QWidget *parent)
{
    applyToPrinter(*m_printer);
    QPageSetupDialog dialog(m_printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    readFromPrinter(*m_printer);
    return true;
}

void PrintEngine::setCurrentXY(int x, int y)
{
    m_x = x;
    m_y = y;
    // A new position starts a new line, so the height of the old one must not push the next line
    // down.
    m_lineHeight = 0;
}

// Drops the pages of an earlier document and ends an overlay, then opens page one so that items
// have a place to go.
void PrintEngine::startDoc()
{
    m_pages.clear();
    m_inDoc = true;
    m_overlay = -1;
    m_pages.emplace_back();
    setCurrentXY(m_marginLeft, m_marginTop);
}

// Does nothing without an open document, so docEnded comes once per document. The pages stay for
// painting and printing.
void PrintEngine::endDoc()
{
    if (!m_inDoc)
        return;
    m_inDoc = false;
    emit docEnded();
}

// Throws the pages away and, unlike endDoc, emits nothing.
void PrintEngine::killDoc()
{
    m_inDoc = false;
    m_overlay = -1;
    m_pages.clear();
}

// Ignored during an overlay, which adds to an existing page and must not append one at the
// document's end.
void PrintEngine::newPage()
{
    if (m_overlay >= 0)
        return;
    m_pages.emplace_back();
    setCurrentXY(m_marginLeft, m_marginTop);
}

// The page that takes new items: the overlaid one, or else the last. A page is made if there is
// none, as back on an empty list is undefined.
PrintPage &PrintEngine::current()
{
    if (m_pages.empty())
        m_pages.emplace_back();
    if (m_overlay >= 0 && m_overlay < int(m_pages.size()))
        return m_pages[size_t(m_overlay)];
    return m_pages.back();
}

void PrintEngine::ensureRoom(int height)
{
    // The last test holds at the top of a page: something taller than the page is placed there
    // anyway, where a break would only leave an empty page behind.
    if (m_overlay < 0 && m_y + height > bottomLimit() && m_y > m_marginTop)
        newPage();
}

// Painting is scaled so that one unit is a twip, so the font size is given in twips as a pixel
// size: 12 points become 240. Measuring with the same font makes widths and heights come out in
// twips.
QFont PrintEngine::twipsFont(const QFont &font)
{
    QFont f = font;
    // A font set in pixels has no point size; 0.75 converts at 96 dots per inch, so 16 pixels
    // count as 12 points.
    const double pt = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    f.setPixelSize(std::max(1, int(std::lround(pt * kTwipsPerPoint))));
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    // Appended last, so this family serves only characters that the wanted ones lack.
    families << QStringLiteral("WenQuanYi Micro Hei");
    f.setFamilies(families);
    return f;
}

// Rounded up, so that a rectangle of this width is never narrower than its text.
int PrintEngine::textWidth(const QString &text, const QFont &font)
{
    return int(std::ceil(QFontMetricsF(twipsFont(font)).horizontalAdvance(text)));
}

int PrintEngine::lineHeight(const QFont &font)
{
    return int(std::ceil(QFontMetricsF(twipsFont(font)).height()));
}

// The height a row needs for this text at this column width, padding above and below included. An
// empty text needs 0 and so never raises a row.
int PrintEngine::cellTextHeight(const QString &text, const QFont &font, int cellWidth)
{
    if (text.isEmpty())
        return 0;
    QTextLayout layout(cellLayoutText(text), twipsFont(font));
    return int(std::ceil(layOutCellText(layout, cellInnerWidth(cellWidth), Qt::AlignLeft)))
        + 2 * kCellPadding;
}

// ri and ci are positions in the slice's lists, not grid rows and columns. Past the end the
// rectangle has no extent and sits at the slice's far edge.
QRect PrintGridSlice::cellRect(size_t ri, size_t ci) const
{
    int left = x, top = y;
    for (size_t i = 0; i < ci && i < widths.size(); ++i)
        left += widths[i];
    for (size_t i = 0; i < ri && i < heights.size(); ++i)
        top += heights[i];
    return QRect(left, top, ci < widths.size() ? widths[ci] : 0, ri < heights.size() ? heights[ri] : 0);
}

// Flows text from the current position, one line per turn: a layout of the rest tells how many
// characters fit, that part is stored with its rectangle, and the loop goes on with what remains.
// Without endParagraph the position stays behind the last part, so the next call, perhaps in
// another font, continues the line.
void PrintEngine::printText(const QString &text, bool endParagraph)
{
    const QFont tf = twipsFont(m_font);
    const int lh = lineHeight(m_font);
    const int left = m_marginLeft;
    const int right = pageWidth() - m_marginRight;
    QString rest = text;
    while (!rest.isEmpty()) {
        // Zero when the position is already at or past the right margin; the test below then moves
        // to a fresh line.
        const int room = std::max(0, right - m_x);
        QTextLayout layout(rest, tf);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(room);
        layout.endLayout();
        int n = line.textLength();
        // a line that cannot take even its first word starts afresh at the margin
        if ((n <= 0 || line.naturalTextWidth() > room) && m_x > left) {
            // Moves down by the taller of the line so far and this font. Setting m_x to the margin
            // makes the test fail next time, so this cannot repeat.
            m_y += std::max(m_lineHeight, lh);
            m_x = left;
            m_lineHeight = 0;
            continue;
        }
        // At the margin at least one character is taken even if it does not fit, or the loop would
        // never end.
        if (n <= 0)
            n = 1;
        // Before the rectangle is built, as a page break here resets m_x and m_y.
        ensureRoom(lh);
        const QString part = rest.left(n);
        const int w = textWidth(part, m_font);
        QRect rect(m_x, m_y, w, lh);
        // Centring and right alignment need the line's full width, and get it just when the whole
        // text fits one line from the margin and ends the paragraph. Other parts keep a rectangle
        // as wide as their text and are set left.
        if (m_x == left && (m_align != PrintAlign::Left) && n == rest.size() && endParagraph)
            rect = QRect(left, m_y, right - left, lh);
        const int flags = (m_align == PrintAlign::Center && rect.width() > w         ? Qt::AlignHCenter
                                  : m_align == PrintAlign::Right && rect.width() > w ? Qt::AlignRight
                                                                                     : Qt::AlignLeft)
            | Qt::AlignTop | Qt::TextSingleLine;
        current().texts.push_back({ rect, part, m_font, m_color, flags });
        m_lineHeight = std::max(m_lineHeight, lh);
        rest = rest.mid(n);
        if (rest.isEmpty()) {
            m_x += w;
        } else {
            m_y += m_lineHeight;
            m_x = left;
            m_lineHeight = 0;
        }
    }
    if (endParagraph) {
        // An empty text on an empty line moves down a full line, so printing "" with endParagraph
        // makes a blank line; otherwise the tallest part of the line counts.
        m_y += text.isEmpty() && m_lineHeight == 0 ? lh : m_lineHeight;
        m_x = left;
        m_lineHeight = 0;
    }
}

void PrintEngine::paragraph(const QString &text)
{
    // Text left open on the line is finished first, so that the paragraph starts at the margin and
    // its space before counts from below that line.
    if (m_x > m_marginLeft) {
        m_y += m_lineHeight;
        m_x = m_marginLeft;
        m_lineHeight = 0;
    }
    m_y += m_spaceBefore;
    printText(text, true);
    m_y += m_spaceAfter;
}

// Wraps the text inside the given rectangle of the current page. Like rectBox and barcode39 it
// leaves the flow position alone, so a caller that goes on printing below must move it.
void PrintEngine::textBox(const QRect &twips, const QString &text, Qt::Alignment align, const QFont &font)
{
    current().texts.push_back({ twips, text, font, m_color, int(align) | Qt::TextWordWrap });
}

void PrintEngine::rectBox(const QRect &twips, const QColor &color, int penWidth)
{
    current().rects.push_back({ twips, color, penWidth });
}

void PrintEngine::barcode39(const QRect &twips, const QString &text)
{
    current().barcodes.push_back({ twips, text });
}

// Turns the text into one letter per element, w for wide and n for narrow: "1" gives "wnnwnnnnw".
// One character outside the table, lower case letters included, makes the whole result empty. No
// start or stop sign is added, so the caller puts the "*" at both ends.
QString LIB_Code39Pattern(const QString &text)
{
    // bar, space, bar, ... nine elements a character, 1 wide
    static const QHash<QChar, const char *> codes {
        { u'0', "000110100" },
        { u'1', "100100001" },
        { u'2', "001100001" },
        { u'3', "101100000" },
        { u'4', "000110001" },
        { u'5', "100110000" },
        { u'6', "001110000" },
        { u'7', "000100101" },
        { u'8', "100100100" },
        { u'9', "001100100" },
        { u'A', "100001001" },
        { u'B', "001001001" },
        { u'C', "101001000" },
        { u'D', "000011001" },
        { u'E', "100011000" },
        { u'F', "001011000" },
        { u'G', "000001101" },
        { u'H', "100001100" },
        { u'I', "001001100" },
        { u'J', "000011100" },
        { u'K', "100000011" },
        { u'L', "001000011" },
        { u'M', "101000010" },
        { u'N', "000010011" },
        { u'O', "100010010" },
        { u'P', "001010010" },
        { u'Q', "000000111" },
        { u'R', "100000110" },
        { u'S', "001000110" },
        { u'T', "000010110" },
        { u'U', "110000001" },
        { u'V', "011000001" },
        { u'W', "111000000" },
        { u'X', "010010001" },
        { u'Y', "110010000" },
        { u'Z', "011010000" },
        { u'-', "010000101" },
        { u'.', "110000100" },
        { u' ', "011000100" },
        { u'$', "010101000" },
        { u'/', "010100010" },
        { u'+', "010001010" },
        { u'%', "000101010" },
        { u'*', "010010100" },
    };
    QString out;
    for (const QChar ch : text) {
        const auto it = codes.constFind(ch);
        if (it == codes.constEnd())
            return QString();
        // A narrow gap between characters. Nine elements and the gap make ten, so each character
        // starts at an even index and even indexes are always bars.
        if (!out.isEmpty())
            out += u'n';
        for (const char *p = it.value(); *p; ++p)
            out += *p == '1' ? u'w' : u'n';
    }
    return out;
}

// Fits the bars to the rectangle's width, quiet zones included; a text that cannot be encoded
// draws nothing.
void LIB_DrawCode39(QPainter &painter, const QRectF &rect, const QString &text)
{
    constexpr double kWide = 3.0; // a wide element is three narrow ones
    constexpr double kQuiet = 10.0;
    const QString pattern = LIB_Code39Pattern(text);
    if (pattern.isEmpty() || rect.width() <= 0)
        return;
    // The total width in narrow elements: a lone "*" has 3 wide and 6 narrow ones, 15 in all, and
    // 35 with both quiet zones, so a width of 350 gives a unit of 10.
    double modules = 2 * kQuiet;
    for (const QChar e : pattern)
        modules += e == u'w' ? kWide : 1.0;
    const double unit = rect.width() / modules;
    double x = rect.left() + kQuiet * unit;
    painter.save();
    // An outline would widen each bar and narrow the spaces, which scanners measure.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const double w = (pattern[i] == u'w' ? kWide : 1.0) * unit;
        if (i % 2 == 0)
            painter.drawRect(QRectF(x, rect.top(), w, rect.height()));
        x += w;
    }
    painter.restore();
}

// Works in three passes: it settles the column widths and splits the columns into pages across,
// measures each printed row once, then fills pages from top to bottom. Fixed rows and columns are
// repeated in every slice, and hidden ones are left out. A row is never split between pages.
void PrintEngine::renderGrid(const FlexGrid &grid, bool fitWidth)
{
    if (m_x > m_marginLeft) {
        m_y += m_lineHeight;
        m_x = m_marginLeft;
        m_lineHeight = 0;
    }
    std::vector<int> fixedRows, bodyRows, fixedCols, bodyCols;
    for (int r = 0; r < grid.rows(); ++r)
        if (!grid.rowHidden(r))
            (r < grid.fixedRows() ? fixedRows : bodyRows).push_back(r);
    // Indexed by grid column, like height by grid row further down; hidden columns stay 0.
    std::vector<int> width(size_t(grid.cols()), 0);
    long long total = 0;
    for (int c = 0; c < grid.cols(); ++c) {
        if (grid.colHidden(c))
            continue;
        (c < grid.fixedCols() ? fixedCols : bodyCols).push_back(c);
        width[size_t(c)] = grid.colWidth(c);
        total += width[size_t(c)];
    }
    if (fixedCols.empty() && bodyCols.empty())
        return;
    const int room = printableWidth();
    // Scales up as well as down. Rounding down keeps the sum within the room: widths of 3000 and
    // 5000 in a room of 10000 become 3750 and 6250.
    if (fitWidth && total > 0)
        for (int &w : width)
            w = int(std::floor(double(w) * room / double(total)));

    // the columns of each page across: the fixed ones, then as many as fit (one at least)
    int fixedWidth = 0;
    for (int c : fixedCols)
        fixedWidth += width[size_t(c)];
    std::vector<std::vector<int>> across;
    for (size_t i = 0; i < bodyCols.size();) {
        // The first body column is taken whatever its width, so i moves on each turn. With a room
        // of 10000, a fixed column of 1000 and three of 4000, the first page takes two of them
        // (9000) and the second the last one.
        std::vector<int> cols = fixedCols;
        int used = fixedWidth;
        while (i < bodyCols.size()
            && (cols.size() == fixedCols.size() || used + width[size_t(bodyCols[i])] <= room)) {
            used += width[size_t(bodyCols[i])];
            cols.push_back(bodyCols[i++]);
        }
        across.push_back(std::move(cols));
    }
    // A grid with fixed columns only still gets one page across.
    if (across.empty())
        across.push_back(fixedCols);

    // a row as high as the grid has it, or as its tallest wrapped text needs in print; equal
    // texts of a column are measured once
    std::vector<int> height(size_t(grid.rows()), 0);
    {
        std::vector<int> printed = fixedCols;
        printed.insert(printed.end(), bodyCols.begin(), bodyCols.end());
        // One table per column, since the same text needs another height at another width.
        std::vector<QHash<QString, int>> measured(printed.size());
        const QFont gridFont = grid.font();
        // a text of the grid's font whose characters' advances add up well inside the cell
        // takes one line: no layout needed
        const QFontMetricsF metrics(twipsFont(gridFont));
        // The width is far beyond any column, so the sample cannot wrap and gives the height of
        // exactly one line with padding.
        const int oneLine = cellTextHeight(QStringLiteral("X"), gridFont, 1 << 20);
        QHash<char16_t, qreal> advances;
        auto fitsOneLine = [&](const QString &text, int cellWidth) {
            qreal sum = 0;
            for (const QChar ch : text) {
                // Halves of surrogate pairs have no advance of their own, and control characters,
                // line breaks among them, change the layout; such texts get the full measurement.
                if (ch.isSurrogate() || ch.unicode() < 0x20)
                    return false;
                auto it = advances.constFind(ch.unicode());
                if (it == advances.constEnd())
                    it = advances.insert(ch.unicode(), metrics.horizontalAdvance(ch));
                sum += *it;
            }
            // The 2% and one twip leave room for the difference between summed advances and a
            // shaped line: a sum of 1000 needs an inner width of 1021.
            return sum * 1.02 + 1 <= cellInnerWidth(cellWidth);
        };
        auto measure = [&](int r) {
            // The grid's own row height is the least; texts can only raise it.
            int h = grid.rowHeight(r);
            for (size_t i = 0; i < printed.size(); ++i) {
                const int c = printed[i];
                const QString text = grid.displayText(r, c);
                if (text.isEmpty())
                    continue;
                const QFont font = grid.cellFont(r, c);
                const bool shared = font == gridFont;
                if (shared && fitsOneLine(text, width[size_t(c)])) {
                    h = std::max(h, oneLine);
                    continue;
                }
                // -1 means not measured yet. Cells with a font of their own skip the table,
                // because its key is the text alone.
                int need = shared ? measured[i].value(text, -1) : -1;
                if (need < 0) {
                    need = cellTextHeight(text, font, width[size_t(c)]);
                    if (shared)
                        measured[i].insert(text, need);
                }
                h = std::max(h, need);
            }
            height[size_t(r)] = h;
        };
        for (int r : fixedRows)
            measure(r);
        for (int r : bodyRows)
            measure(r);
    }
    int fixedHeight = 0;
    for (int r : fixedRows)
        fixedHeight += height[size_t(r)];

    // Rows from and to are positions in bodyRows, with to left out. Widths and heights are copied
    // into the slice, so later changes of the grid's sizes do not move what has been placed.
    auto makeSlice = [&](const std::vector<int> &cols, size_t from, size_t to, int y) {
        PrintGridSlice s;
        s.grid = &grid;
        s.x = m_marginLeft;
        s.y = y;
        s.cols = cols;
        for (int c : cols)
            s.widths.push_back(width[size_t(c)]);
        s.rows = fixedRows;
        s.rows.insert(s.rows.end(), bodyRows.begin() + long(from), bodyRows.begin() + long(to));
        for (int r : s.rows)
            s.heights.push_back(height[size_t(r)]);
        return s;
    };

    size_t next = 0;
    // A do loop, so that a grid without body rows still prints its fixed rows once.
    do {
        // room on this page for the caption rows and at least one row
        const int firstBody = next < bodyRows.size() ? height[size_t(bodyRows[next])] : 0;
        // A break at the top of a page would gain nothing, so a row too tall for a page is placed
        // there as it is.
        if (m_y > m_marginTop && m_y + fixedHeight + firstBody > bottomLimit())
            newPage();
        const int startY = m_y;
        int used = fixedHeight;
        size_t end = next;
        while (end < bodyRows.size()) {
            const int h = height[size_t(bodyRows[end])];
            // The first row is taken without a test, so each round places at least one and the
            // loop comes to an end.
            if (end > next && startY + used + h > bottomLimit())
                break;
            used += h;
            ++end;
        }
        // The same rows go over all pages across before the next rows begin. The first slice
        // starts at the current position, the others at the top of their new pages.
        for (size_t a = 0; a < across.size(); ++a) {
            if (a > 0)
                newPage();
            current().grids.push_back(makeSlice(across[a], next, end, a == 0 ? startY : m_marginTop));
        }
        // The position belongs to the last slice's page; with several pages across that slice
        // began at the top margin, not at startY.
        m_y = (across.size() > 1 ? m_marginTop : startY) + used;
        next = end;
        if (next < bodyRows.size())
            newPage();
    } while (next < bodyRows.size());
    m_x = m_marginLeft;
    m_lineHeight = 0;
}

// Pages count from 1 here. A number out of range changes nothing, and items keep going to the last
// page. The position is saved so that the normal flow can resume where it stopped.
void PrintEngine::startOverlay(int page)
{
    if (page < 1 || page > pageCount())
        return;
    m_savedX = m_x;
    m_savedY = m_y;
    m_overlay = page - 1;
}

// The early return matters: without an overlay the saved position is stale and would throw the
// flow back.
void PrintEngine::endOverlay()
{
    if (m_overlay < 0)
        return;
    m_overlay = -1;
    m_x = m_savedX;
    m_y = m_savedY;
    m_lineHeight = 0;
}

void PrintEngine::headerFooter(QPainter &painter, int index) const
{
    const int left = m_marginLeft;
    const int width = pageWidth() - m_marginLeft - m_marginRight;
    // The text holds up to three parts split by "|", for left, centre and right: "List||Page %d"
    // leaves the centre empty. Further parts are ignored.
    auto three = [&](const QString &lcr, const QFont &font, const QColor &color, bool top) {
        if (lcr.trimmed().isEmpty())
            return;
        const QStringList parts = lcr.split(QLatin1Char('|'));
        const QFont tf = twipsFont(font);
        const int h = lineHeight(font);
        // The header's lower edge keeps kHeaderGap above the printable area but never leaves the
        // paper at the top; the footer starts the same distance below it.
        const int y
            = top ? std::max(0, m_marginTop - kHeaderGap - h) : pageHeight() - m_marginBottom + kHeaderGap;
        painter.setFont(tf);
        painter.setPen(color);
        const Qt::Alignment aligns[3] = { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight };
        for (int i = 0; i < 3 && i < parts.size(); ++i)
            if (!parts[i].isEmpty())
                painter.drawText(QRect(left, y, width, h), int(aligns[i] | Qt::AlignTop | Qt::TextSingleLine),
                    withPageNumber(parts[i], index + 1));
    };
    three(m_header, m_headerFont, m_headerColor, true);
    three(m_footer, m_footerFont, Qt::black, false);
}

namespace {

// The text inside the cell, laid out as it was measured; clipped to the cell all the same,
// since a merged range or a changed font may hold more than its rows were measured for.
void paintCellText(QPainter &painter, const QRect &cell, const QString &text, const QFont &font,
    const QColor &color, Qt::Alignment align)
{
    const QRect inner = cell.adjusted(kCellPadding, kCellPadding, -kCellPadding, -kCellPadding);
    QTextLayout layout(cellLayoutText(text), PrintEngine::twipsFont(font));
    const qreal height = layOutCellText(layout, cellInnerWidth(cell.width()), align);
    qreal top = inner.top();
    if (align & Qt::AlignVCenter)
        top += (inner.height() - height) / 2;
    else if (align & Qt::AlignBottom)
        top += inner.height() - height;
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.setPen(color);
    // Text taller than the cell would start above it when centred or set at the bottom; the limit
    // keeps its first lines visible and lets the clip cut the end.
    layout.draw(&painter, QPointF(inner.left(), std::max<qreal>(top, inner.top())));
    painter.restore();
}

// Draws a slice cell by cell from the live grid: background, lines, then text. Colours, fonts and
// texts are those of the moment of painting, while the places come from the slice.
void paintSlice(QPainter &painter, const PrintGridSlice &s)
{
    const FlexGrid &grid = *s.grid;
    const FlexLook &look = grid.look();
    const FlexGridModel &model = *grid.flexModel();
    // Edges as running sums, one more than there are cells: widths of 300 and 500 from x = 1000
    // give 1000, 1300 and 1800, so a span's width is one subtraction.
    std::vector<int> xs(s.cols.size() + 1, s.x), ys(s.rows.size() + 1, s.y);
    for (size_t i = 0; i < s.cols.size(); ++i)
        xs[i + 1] = xs[i] + s.widths[i];
    for (size_t i = 0; i < s.rows.size(); ++i)
        ys[i + 1] = ys[i] + s.heights[i];
    const bool merging = model.mergeActive();
    // a merged range on the page is drawn once, from its first cell on the page
    auto spanOf = [&](size_t ri, size_t ci) {
        // Starts with the cell itself and grows over neighbours in the slice's lists that lie in
        // the merged range. Working on list positions skips hidden rows and stops at the page's
        // edge.
        SliceSpan span { int(ri), int(ri), int(ci), int(ci) };
        if (!merging)
            return span;
        const QRect m = model.mergedRange(s.rows[ri], s.cols[ci]);
        if (m.width() <= 1 && m.height() <= 1)
            return span;
        auto inRows = [&](int r) { return r >= m.top() && r <= m.bottom(); };
        auto inCols = [&](int c) { return c >= m.left() && c <= m.right(); };
        while (span.firstRow > 0 && inRows(s.rows[size_t(span.firstRow - 1)]))
            --span.firstRow;
        while (span.lastRow + 1 < int(s.rows.size()) && inRows(s.rows[size_t(span.lastRow + 1)]))
            ++span.lastRow;
        while (span.firstCol > 0 && inCols(s.cols[size_t(span.firstCol - 1)]))
            --span.firstCol;
        while (span.lastCol + 1 < int(s.cols.size()) && inCols(s.cols[size_t(span.lastCol + 1)]))
            ++span.lastCol;
        return span;
    };
    for (size_t ri = 0; ri < s.rows.size(); ++ri) {
        const int r = s.rows[ri];
        for (size_t ci = 0; ci < s.cols.size(); ++ci) {
            const int c = s.cols[ci];
            const SliceSpan span = spanOf(ri, ci);
            // The other cells of a span are covered by its first one; drawing them would paint
            // over its text.
            if (span.firstRow != int(ri) || span.firstCol != int(ci))
                continue;
            const QRect rect(xs[size_t(span.firstCol)], ys[size_t(span.firstRow)],
                xs[size_t(span.lastCol + 1)] - xs[size_t(span.firstCol)],
                ys[size_t(span.lastRow + 1)] - ys[size_t(span.firstRow)]);
            const bool fixed = model.isFixed(r, c);
            painter.fillRect(rect, grid.cellBackColor(r, c));
            const FlexGridLines lines = fixed ? look.gridLinesFixed : look.gridLines;
            if (lines != FlexGridLines::None) {
                QPen pen(fixed ? look.gridColorFixed : look.gridColor);
                // The grid's line width is in screen pixels and is at least one here; the painter
                // works in twips.
                pen.setWidth(std::max(1, look.gridLineWidth) * FlexGrid::kTwipsPerPixel);
                painter.setPen(pen);
                if (lines != FlexGridLines::Vertical)
                    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
                if (lines != FlexGridLines::Horizontal)
                    painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
                // Cells draw only their bottom and right lines, so a shared line is drawn once;
                // the top and left ones are added at the slice's outer edge.
                if (span.firstRow == 0 && lines != FlexGridLines::Vertical)
                    painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
                if (span.firstCol == 0 && lines != FlexGridLines::Horizontal)
                    painter.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
            }
            const QString text = grid.displayText(r, c);
            if (text.isEmpty())
                continue;
            paintCellText(painter, rect, text, grid.cellFont(r, c), grid.cellForeColor(r, c),
                flexQtAlignment(grid.cellAlignment(r, c), flexNumber(text, nullptr)));
        }
    }
}

} // namespace

// index counts from 0. Grids come before boxes, barcodes and texts, so those lie on top of a grid.
// The scale is undone at the end, which leaves the painter ready for another page.
void PrintEngine::paintPage(QPainter &painter, int index, double pixelsPerTwip) const
{
    if (index < 0 || index >= pageCount())
        return;
    painter.save();
    painter.scale(pixelsPerTwip, pixelsPerTwip);
    headerFooter(painter, index);
    const PrintPage &p = m_pages[size_t(index)];
    for (const PrintGridSlice &s : p.grids)
        paintSlice(painter, s);
    for (const PrintRectItem &r : p.rects) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(r.color, r.penWidth));
        painter.drawRect(r.rect);
    }
    for (const PrintBarcodeItem &b : p.barcodes)
        LIB_DrawCode39(painter, QRectF(b.rect), b.text);
    for (const PrintTextItem &t : p.texts) {
        painter.setFont(twipsFont(t.font));
        painter.setPen(t.color);
        painter.drawText(t.rect, t.flags, t.text);
    }
    painter.restore();
}

// Page numbers count from 1 and are cut to what exists; a negative toPage means up to the last.
// Pages 2 to 3 become indexes 1 and 2, and an empty range prints nothing.
void PrintEngine::paintTo(QPrinter &printer, int fromPage, int toPage) const
{
    const int first = std::max(fromPage, 1) - 1;
    const int last = toPage < 0 ? pageCount() - 1 : std::min(toPage, pageCount()) - 1;
    if (first > last)
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // Device dots per twip: at 1200 dots per inch this is 0.833, so a twip is a little less than a
    // dot.
    const double scale = printer.resolution() / 1440.0;
    for (int i = first; i <= last; ++i) {
        // begin has already opened the first sheet; a newPage before the first page would leave it
        // blank.
        if (i > first)
            printer.newPage();
        paintPage(painter, i, scale);
    }
    painter.end();
}

// Uses a printer object of its own, so the chosen printer keeps its state.
bool PrintEngine::printToPdf(const QString &path) const
{
    if (pageCount() == 0)
        return false;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    applyToPrinter(pdf);
    paintTo(pdf);
    // paintTo reports no failure, so the result tells whether a file stands at the path
    // afterwards.
    return QFileInfo::exists(path);
}

// False means that there was nothing to print or that the dialog was cancelled; true means that
// the pages were handed to the painter.
bool PrintEngine::print(QWidget *parent, bool showDialog)
{
    if (pageCount() == 0)
        return false;
    applyToPrinter(*m_printer);
    if (showDialog) {
        QPrintDialog dialog(m_printer.get(), parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    paintTo(*m_printer);
    return true;
}

bool PrintEngine::printPages(int fromPage, int toPage)
{
    // Refuses a range that is not wholly inside the document, where paintTo alone would cut it
    // down: pages 2 to 9 of a document of five give false and print nothing.
    if (fromPage < 1 || fromPage > toPage || toPage > pageCount())
        return false;
    applyToPrinter(*m_printer);
    paintTo(*m_printer, fromPage, toPage);
    return true;
}
