/*
 * Lays a print engine's pages out in one column and paints those in view from images made on
 * demand. updatePreview copies the page count and size from the engine; relayout turns them into a
 * fitted zoom and scroll ranges, and placePage then scrolls to a page. Painting asks visiblePages
 * which pages show, takes their images from m_kept or has the engine draw them, and lets distant
 * ones go. The current page is set either by placePage or, when the user scrolls, by
 * scrollContentsBy; m_placing keeps the two apart. Callers note the current page before relayout,
 * because a changed scroll range can itself scroll the view.
 */
#include "platform/PrintPreview.h"

#include "platform/PrintEngine.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// setZoom holds every zoom within these two limits, a fitted one included.
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 8.0;
constexpr int kShadow = 3; // pixels of the shadow right and below a page, in the gap

// floor division, for offsets above the first page
int floorDiv(int a, int b)
{
    // Plain division rounds toward zero, so -5 / 100 would give 0, the first page; this gives -((5
    // + 99) / 100) = -1. b must be above zero.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

PrintPreview::PrintPreview(const PrintEngine &engine, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_engine(engine)
{
    // A vertical bar that came and went would change the viewport's width, and with it the zoom
    // that relayout fits to that width.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // paintEvent fills the whole exposed area itself, so Qt need not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

PrintPreview::~PrintPreview() = default;

void PrintPreview::setNavigationBar(bool shown)
{
    // The bar is made on the first showing only; hiding one that was never made creates nothing.
    if (shown && !m_bar)
        makeBar();
    if (m_bar)
        m_bar->setVisible(shown);
    // The margin moves the viewport down, so the bar, a child of the scroll area itself, covers no
    // page and does not scroll.
    setViewportMargins(0, shown ? kBarHeight : 0, 0, 0);
}

void PrintPreview::makeBar()
{
    m_bar = new QWidget(this);
    m_bar->setAutoFillBackground(true);
    m_bar->setGeometry(0, 0, width(), kBarHeight);
    int x = 2;
    // Places a button at x and moves x past it by its width and 2 pixels. From 2 the print button
    // leads to 36, the next two to 80, the page box to 126, the total to 168 and the last two to
    // 212, so their right edge is at 210.
    auto button = [&](const QString &tip, const QIcon &icon, const QString &text, int w, auto slot) {
        auto *b = new QToolButton(m_bar);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        if (icon.isNull())
            b->setText(text);
        else
            b->setIcon(icon);
        b->setGeometry(x, 1, w, kBarHeight - 2);
        x += w + 2;
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    QStyle *st = style();
    button(QStringLiteral("打印"), QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("打印"), 32,
        [this] { emit printRequested(); });
    button(QStringLiteral("首页"), st->standardIcon(QStyle::SP_MediaSkipBackward), QString(), 20,
        [this] { firstPage(); });
    button(QStringLiteral("上一页"), st->standardIcon(QStyle::SP_MediaSeekBackward), QString(), 20,
        [this] { previousPage(); });
    m_pageBox = new QSpinBox(m_bar);
    m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pageBox->setAlignment(Qt::AlignRight);
    m_pageBox->setGeometry(x, 1, 44, kBarHeight - 2);
    x += 46;
    // Waits for Enter or loss of focus, so typing 12 does not go to page 1 on the way.
    connect(m_pageBox, &QSpinBox::editingFinished, this, [this] { setCurrentPage(m_pageBox->value()); });
    m_pageTotal = new QLabel(m_bar);
    m_pageTotal->setGeometry(x, 1, 40, kBarHeight - 2);
    x += 42;
    button(QStringLiteral("下一页"), st->standardIcon(QStyle::SP_MediaSeekForward), QString(), 20,
        [this] { nextPage(); });
    button(QStringLiteral("末页"), st->standardIcon(QStyle::SP_MediaSkipForward), QString(), 20,
        [this] { lastPage(); });
    // a window's own buttons stand from 210 to 245
    x = std::max(x, 248);
    button(QStringLiteral("缩小"), QIcon::fromTheme(QStringLiteral("zoom-out")), QStringLiteral("－"), 20,
        [this] { zoomOut(); });
    button(QStringLiteral("放大"), QIcon::fromTheme(QStringLiteral("zoom-in")), QStringLiteral("＋"), 20,
        [this] { zoomIn(); });
    button(QStringLiteral("适合宽度"), QIcon(), QStringLiteral("适宽"), 34, [this] { fitToWidth(); });
    button(QStringLiteral("整页"), QIcon(), QStringLiteral("整页"), 34, [this] { fitInView(); });
    connect(this, &PrintPreview::currentPageChanged, this, &PrintPreview::showPageOnBar);
    // The pages may have been read before the bar was made, so it is filled without waiting for a
    // page change.
    showPageOnBar();
}

void PrintPreview::showPageOnBar()
{
    if (!m_bar)
        return;
    const QSignalBlocker block(m_pageBox);
    // The range comes before the value, since the box clamps a value to the range it has. Without
    // pages both are 0.
    m_pageBox->setRange(m_pages == 0 ? 0 : 1, m_pages);
    m_pageBox->setValue(m_current);
    m_pageTotal->setText(QStringLiteral("/ %1").arg(m_pages));
}

double PrintPreview::zoomFactor() const
{
    return m_zoom;
}

double PrintPreview::screenPixelsPerTwip() const
{
    // A twip is 1/1440 inch. At 96 dpi a page 11906 twips wide takes 11906 * 96 / 1440 = 794
    // pixels at zoom 1.
    return viewport()->logicalDpiX() / 1440.0;
}

double PrintPreview::scale() const
{
    return m_zoom * screenPixelsPerTwip();
}

QSize PrintPreview::pageSizePx() const
{
    // At least one pixel each way, so pageStride stays above zero and can be divided by.
    return QSize(std::max(1, int(std::lround(m_pageW * scale()))), std::max(1, int(std::lround(m_pageH * scale()))));
}

QRect PrintPreview::pageRect(int index) const
{
    const QSize size = pageSizePx();
    const int contentW = size.width() + 2 * kGap;
    const int vw = viewport()->width();
    // A page that fits with its gaps is centred; relayout then leaves the horizontal range at 0. A
    // wider one starts after the gap and follows the scroll bar.
    const int x = contentW <= vw ? (vw - size.width()) / 2 : kGap - horizontalScrollBar()->value();
    return QRect(QPoint(x, pageTop(index) - verticalScrollBar()->value()), size);
}

std::pair<int, int> PrintPreview::visiblePages() const
{
    if (m_pages == 0 || viewport()->height() <= 0)
        return { 0, -1 };
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height(); // past the view
    const int stride = pageStride();
    // With pages 1000 high the stride is 1012. At top 1015 this gives (1015 - 12) / 1012 = 0, but
    // page 0 ends at 1012, so the step below moves on to page 1.
    int first = std::max(0, floorDiv(top - kGap, stride));
    if (pageTop(first) + pageSizePx().height() <= top)
        ++first; // the view starts in the gap below that page
    // bottom - 1 is the last row in view. A view wholly inside a gap gets last one below first,
    // which callers take as no pages.
    const int last = std::min(m_pages - 1, floorDiv(bottom - 1 - kGap, stride));
    return { first, last };
}

void PrintPreview::updatePreview()
{
    m_pages = m_engine.pageCount();
    m_pageW = m_engine.pageWidth();
    m_pageH = m_engine.pageHeight();
    m_kept.clear();
    // Chosen before relayout can move the current page. Page 9 of a document now 4 pages long
    // becomes 4, and the first reading of a document goes from 0 to 1.
    const int page = m_pages == 0 ? 0 : std::clamp(m_current, 1, m_pages);
    relayout();
    placePage(page);
    // placePage signals only a changed page, while the total may have changed with the page
    // staying the same.
    showPageOnBar();
    viewport()->update();
}

void PrintPreview::relayout()
{
    if (m_zoomMode != ZoomMode::Custom && m_pageW > 0 && m_pageH > 0) {
        const double perTwip = screenPixelsPerTwip();
        const double byWidth = (viewport()->width() - 2 * kGap) / (m_pageW * perTwip);
        const double byHeight = (viewport()->height() - 2 * kGap) / (m_pageH * perTwip);
        const double fit = m_zoomMode == ZoomMode::FitToWidth ? byWidth : std::min(byWidth, byHeight);
        // A viewport no larger than its gaps gives zero or less; the zoom then stays as it was.
        if (fit > 0)
            setZoom(fit);
    }
    const QSize size = pageSizePx();
    // One gap on top, then each page with the gap below it: 3 pages of 1000 make 12 + 3 * 1012 =
    // 3048, and a view 600 high scrolls from 0 to 2448.
    const int contentH = m_pages == 0 ? 0 : kGap + m_pages * pageStride();
    const int vh = viewport()->height();
    QScrollBar *v = verticalScrollBar();
    v->setRange(0, std::max(0, contentH - vh));
    v->setPageStep(std::max(1, vh));
    v->setSingleStep(std::max(1, size.height() / 20));
    const int contentW = size.width() + 2 * kGap;
    const int vw = viewport()->width();
    QScrollBar *h = horizontalScrollBar();
    h->setRange(0, std::max(0, contentW - vw));
    h->setPageStep(std::max(1, vw));
    h->setSingleStep(std::max(1, size.width() / 20));
}

void PrintPreview::setZoom(double factor)
{
    factor = std::clamp(factor, kMinZoom, kMaxZoom);
    // An unchanged zoom keeps the drawn images, which are otherwise dropped because they hold
    // pixels of the old scale. Scroll ranges are left to the caller.
    if (factor == m_zoom)
        return;
    m_zoom = factor;
    m_kept.clear();
    emit zoomChanged(m_zoom);
}

void PrintPreview::placePage(int page)
{
    // Near the end the scroll bar may stop before the page reaches the top, and the page at the
    // middle of the view may be another one. The flag keeps scrollContentsBy from replacing the
    // page asked for.
    m_placing = true;
    if (page > 0)
        verticalScrollBar()->setValue(pageTop(page - 1) - kGap);
    m_placing = false;
    if (page != m_current) {
        m_current = page;
        emit currentPageChanged(m_current);
    }
}

void PrintPreview::setCurrentPage(int page)
{
    // Without pages the clamp below would have its upper bound under its lower one. With pages it
    // also stops nextPage and previousPage at the ends.
    if (m_pages == 0)
        return;
    placePage(std::clamp(page, 1, m_pages));
    viewport()->update();
}

void PrintPreview::setZoomFactor(double factor)
{
    // Set before relayout, which in a fit mode would replace the given factor.
    m_zoomMode = ZoomMode::Custom;
    const int page = m_current;
    setZoom(factor);
    relayout();
    placePage(page);
    viewport()->update();
}

void PrintPreview::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    const int page = m_current;
    relayout();
    placePage(page);
    viewport()->update();
}

void PrintPreview::zoomIn(double step)
{
    setZoomFactor(m_zoom * step);
}

void PrintPreview::zoomOut(double step)
{
    setZoomFactor(m_zoom / step);
}

// The reference points into m_kept and holds only until the next page is added or dropped;
// paintEvent uses it at once.
const QImage &PrintPreview::pageImage(int index)
{
    for (const Kept &k : m_kept)
        if (k.index == index)
            return k.image;
    const qreal ratio = viewport()->devicePixelRatioF();
    const QSize size = pageSizePx();
    // At a device ratio of 2 a page of 800 by 1000 gets 1600 by 2000 pixels, while the painter
    // still works in the 800 by 1000 coordinates.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    // The engine is asked anew, since its document may have become shorter since updatePreview;
    // such a page stays white and is not counted as drawn.
    if (index < m_engine.pageCount()) {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        m_engine.paintPage(painter, index, scale());
        ++m_drawn;
    }
    m_kept.push_back({ index, std::move(image) });
    return m_kept.back().image;
}

void PrintPreview::dropKept()
{
    const auto [first, last] = visiblePages();
    // One page on either side stays for short scrolls: with pages 4 to 5 in view, 3 to 6 are held.
    std::erase_if(m_kept, [&](const Kept &k) { return k.index < first - 1 || k.index > last + 1; });
}

void PrintPreview::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    const auto [first, last] = visiblePages();
    for (int i = first; i <= last; ++i) {
        const QRect r = pageRect(i);
        // The shadow counts as part of the page here. A page outside the exposed area is skipped
        // before pageImage would have to draw it.
        if (!r.adjusted(0, 0, kShadow, kShadow).intersects(event->rect()))
            continue;
        painter.fillRect(r.translated(kShadow, kShadow), palette().color(QPalette::Shadow));
        painter.drawImage(r.topLeft(), pageImage(i));
    }
    dropKept();
}

void PrintPreview::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_bar)
        m_bar->setGeometry(0, 0, width(), kBarHeight);
    const int page = m_current;
    relayout();
    placePage(page);
}

void PrintPreview::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    viewport()->update();
    if (m_placing || m_pages == 0)
        return;
    // the page at the middle of the view is the current one
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2;
    // The change falls halfway through the gap: with a stride of 1012, a middle of 1017 is still
    // page 1 and 1018 is page 2.
    const int page = std::clamp(floorDiv(middle - kGap / 2, pageStride()), 0, m_pages - 1) + 1;
    if (page != m_current) {
        m_current = page;
        emit currentPageChanged(m_current);
    }
}

void PrintPreview::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        return;
    case Qt::Key_PageUp:
        previousPage();
        return;
    case Qt::Key_Home:
        firstPage();
        return;
    case Qt::Key_End:
        lastPage();
        return;
    case Qt::Key_Plus:
    // On many keyboards plus is the shifted equals key, so Ctrl with the unshifted key zooms in
    // too.
    case Qt::Key_Equal:
        if (ctrl) {
            zoomIn();
            return;
        }
        break;
    case Qt::Key_Minus:
        if (ctrl) {
            zoomOut();
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PrintPreview::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // A usual wheel notch is 120. Two notches zoom by 1.25 * 1.25 = 1.5625, and two back
        // divide by the same, returning to the old zoom unless a limit was met.
        const int steps = event->angleDelta().y() / 120;
        if (steps > 0)
            zoomIn(std::pow(1.25, steps));
        else if (steps < 0)
            zoomOut(std::pow(1.25, -steps));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
