#pragma once
// A print document laid out in twips (1440 to the inch) page by page, then drawn on a
// printer or a PDF file one page after another, or in a PrintPreview a page when it is
// shown. Pages keep what is to be drawn, not pixels, and a grid on a page is a slice of the
// grid read when the page is drawn, so a document of 100,000 rows stays small.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class FlexGrid;
class QPainter;
class QPrinter;
class QWidget;

enum class PrintAlign : int { Left = 0, Right = 1, Center = 2 };

// Paper sizes by the numbers the print set-up and the saved profiles use.
enum PrintPaper : int {
    PrintPaperLetter = 1,
    PrintPaperLegal = 5,
    PrintPaperA3 = 8,
    PrintPaperA4 = 9,
    PrintPaperA5 = 11,
    PrintPaperB5 = 13,
};
enum PrintOrientation : int { PrintPortrait = 0, PrintLandscape = 1 };

struct PrintTextItem
{
    QRect rect; // twips
    QString text;
    QFont font;
    QColor color;
    int flags = 0; // Qt::AlignmentFlag | Qt::TextFlag
};

// Rows and columns of a grid drawn from (x, y): the fixed rows and columns that repeat
// come first in rows and cols.
struct PrintGridSlice
{
    const FlexGrid *grid = nullptr;
    int x = 0, y = 0;
    std::vector<int> rows, cols;
    std::vector<int> widths; // twips, per entry of cols (scaled to the page when asked)
    // twips, per entry of rows: the grid's height, or more where a cell's wrapped text needs it
    std::vector<int> heights;

    // the cell of entries ri, ci on the page, twips
    QRect cellRect(size_t ri, size_t ci) const;
};

// A rectangle's outline.
struct PrintRectItem
{
    QRect rect; // twips
    QColor color;
    int penWidth = 15; // twips
};

// A Code 39 bar code of text (start and stop characters included, "*B70001*") filling rect
// with quiet zones inside it, so that no bar-code font is needed.
struct PrintBarcodeItem
{
    QRect rect; // twips
    QString text;
};

struct PrintPage
{
    std::vector<PrintTextItem> texts;
    std::vector<PrintGridSlice> grids;
    std::vector<PrintRectItem> rects;
    std::vector<PrintBarcodeItem> barcodes;
};

// The bars and spaces of a Code 39 text, left to right, starting with a bar: 'n' narrow,
// 'w' wide, characters separated by one narrow space; empty when a character has no code
// (Code 39 knows 0-9, A-Z, "-. $/+%" and "*").
QString LIB_Code39Pattern(const QString &text);
// The bar code drawn into rect (painter units) with quiet zones of ten narrow modules.
void LIB_DrawCode39(QPainter &painter, const QRectF &rect, const QString &text);

class PrintEngine : public QObject
{
    Q_OBJECT
public:
    explicit PrintEngine(QObject *parent = nullptr);
    ~PrintEngine() override;

    // page set-up; lengths in twips
    int paperSize() const { return m_paper; }
    void setPaperSize(int paper);
    int orientation() const { return m_orientation; }
    void setOrientation(int orientation);
    int marginLeft() const { return m_marginLeft; }
    int marginRight() const { return m_marginRight; }
    int marginTop() const { return m_marginTop; }
    int marginBottom() const { return m_marginBottom; }
    void setMarginLeft(int twips) { m_marginLeft = twips; }
    void setMarginRight(int twips) { m_marginRight = twips; }
    void setMarginTop(int twips) { m_marginTop = twips; }
    void setMarginBottom(int twips) { m_marginBottom = twips; }
    int pageWidth() const; // of the paper in its orientation
    int pageHeight() const;
    int printableWidth() const { return pageWidth() - m_marginLeft - m_marginRight; }
    // "paper;orientation;left;right;top;bottom"
    QString pageSettingsText() const;
    bool applyPageSettingsText(const QString &text);
    // six numbers, none negative, that applyPageSettingsText takes
    static bool isPageSettingsText(const QString &text);

    // the device names of the installed printers, or the list of a PrinterListOverride
    static QStringList installedPrinters();
    // the printer the engine prints on: the first installed one of exactly that device
    // name, else the default printer
    bool setPrinterByName(const QString &deviceName);
    QString printerName() const;
    QPrinter *printer() const { return m_printer.get(); }
    // true when the user confirmed; the page set-up is then read back
    bool printerSetupDialog(QWidget *parent);
    bool pageSetupDialog(QWidget *parent);

    QString docName() const { return m_docName; }
    void setDocName(const QString &name) { m_docName = name; }

    // "left|centre|right"; "%d" becomes the page number
    void setHeader(const QString &lcr) { m_header = lcr; }
    void setFooter(const QString &lcr) { m_footer = lcr; }
    QString header() const { return m_header; }
    void setHeaderFont(const QFont &font) { m_headerFont = font; }
    void setHeaderColor(const QColor &color) { m_headerColor = color; }
    void setFooterFont(const QFont &font) { m_footerFont = font; }

    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor &color) { m_color = color; }
    void setTextAlign(PrintAlign align) { m_align = align; }
    int spaceBefore() const { return m_spaceBefore; }
    int spaceAfter() const { return m_spaceAfter; }
    void setSpaceBefore(int twips) { m_spaceBefore = twips; }
    void setSpaceAfter(int twips) { m_spaceAfter = twips; }
    int currentX() const { return m_x; }
    int currentY() const { return m_y; }
    void setCurrentXY(int x, int y);

    void startDoc();
    // finishes the page count (overlays may follow) and emits docEnded
    void endDoc();
    void killDoc();
    bool hasDoc() const { return m_inDoc || !m_pages.empty(); }
    int pageCount() const { return int(m_pages.size()); }
    void newPage();
    const PrintPage &page(int index) const { return m_pages[size_t(index)]; }

    // text at the current position, wrapped at the right margin; without endParagraph the
    // next text runs on in the same line
    void printText(const QString &text, bool endParagraph);
    // a paragraph in the current alignment with the spacing before and after
    void paragraph(const QString &text);
    void textBox(const QRect &twips, const QString &text, Qt::Alignment align, const QFont &font);
    // the outline of a rectangle, and a Code 39 bar code, on the current page
    void rectBox(const QRect &twips, const QColor &color = Qt::black, int penWidth = 15);
    void barcode39(const QRect &twips, const QString &text);

    // the grid as it looks on screen (hidden rows and columns left out) from the current
    // position, over as many pages as it needs: its fixed rows head every page, columns
    // that do not fit go on to further pages; fitWidth scales every column to the
    // printable width instead
    void renderGrid(const FlexGrid &grid, bool fitWidth = false);

    // page is 1-based; while open, texts go on to that page where the position says
    void startOverlay(int page);
    void endOverlay();

    // drawing
    void paintPage(QPainter &painter, int index, double pixelsPerTwip) const;
    // pages fromPage..toPage (1-based; toPage -1: to the last)
    void paintTo(QPrinter &printer, int fromPage = 1, int toPage = -1) const;
    bool printToPdf(const QString &path) const;
    // the print dialog first when asked; false when cancelled or nothing to print
    bool print(QWidget *parent, bool showDialog);
    // pages fromPage..toPage alone, without a dialog; false when the range holds no page
    bool printPages(int fromPage, int toPage);

    // a font whose pixel size is its point size in twips: measured and drawn the same on
    // every device under a twips transform; Chinese text falls back to the CJK font
    static QFont twipsFont(const QFont &font);
    static int textWidth(const QString &text, const QFont &font);
    static int lineHeight(const QFont &font);
    // the height the text takes in a grid cell of that width (twips), wrapped as it is drawn
    static int cellTextHeight(const QString &text, const QFont &font, int cellWidth);

signals:
    void docEnded();

private:
    void applyToPrinter(QPrinter &printer) const;
    void readFromPrinter(const QPrinter &printer);
    PrintPage &current();
    int bottomLimit() const { return pageHeight() - m_marginBottom; }
    void ensureRoom(int height);
    void headerFooter(QPainter &painter, int index) const;

    std::unique_ptr<QPrinter> m_printer;
    QString m_deviceName; // chosen by name, also when the printer list is a test's
    int m_paper = PrintPaperA4;
    int m_orientation = PrintPortrait;
    int m_marginLeft = 1440, m_marginRight = 1440, m_marginTop = 1440, m_marginBottom = 1440;
    QString m_docName;
    QString m_header, m_footer;
    QFont m_headerFont, m_footerFont;
    QColor m_headerColor = Qt::black;
    QFont m_font;
    QColor m_color = Qt::black;
    PrintAlign m_align = PrintAlign::Left;
    int m_spaceBefore = 0, m_spaceAfter = 0;
    int m_x = 0, m_y = 0;
    int m_lineHeight = 0; // tallest text of the line being printed
    bool m_inDoc = false;
    int m_overlay = -1;
    int m_savedX = 0, m_savedY = 0;
    std::vector<PrintPage> m_pages;
};

// Puts a list of printer names in place of the installed printers for its lifetime (the
// most recent one counts), so that choosing a printer by name runs without printers.
class PrinterListOverride
{
public:
    explicit PrinterListOverride(QStringList names);
    ~PrinterListOverride();
    PrinterListOverride(const PrinterListOverride &) = delete;
    PrinterListOverride &operator=(const PrinterListOverride &) = delete;

private:
    friend class PrintEngine;
    QStringList m_names;
    PrinterListOverride *m_previous = nullptr;
};
