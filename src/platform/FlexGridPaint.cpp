/*
 * Draws grid cell texts from layouts kept between paints, and grid lines in two batches.
 * FlexTextLayouts::draw passes a text it does not keep to QPainter::drawText; otherwise it looks
 * the layout up in a cache and builds it on a miss. What is kept does not depend on where the
 * rectangle lies, so equal texts in cells of one size share a layout, and the offsets for
 * alignment are worked out at each draw. FlexGridLineBatch only collects lines until flush draws
 * them.
 */
#include "platform/FlexGridPaint.h"

#include <QFontMetricsF>
#include <QHashFunctions>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

// texts kept by a view: a screen of a wide grid's cells and more
constexpr int kKeptLayouts = 4096;

// One switch for all views. Turning it off leaves kept layouts in their caches, ready for when it
// is turned on again.
bool g_enabled = true;

// Only texts QPainter::drawText lays out plainly are kept: a text of several length
// variants, a decorated font (drawn with its decorations after each line) or a text
// drawn right to left goes to drawText.
bool keepable(const QPainter *painter, const QFont &font, const QString &text)
{
    return painter->layoutDirection() != Qt::RightToLeft && !text.isRightToLeft() && !font.underline()
        && !font.overline() && !font.strikeOut() && !text.contains(QChar(0x9c));
}

// the characters drawText replaces before it lays a text out
QString laidOutText(const QString &text)
{
    // Each replacement is one character for one; the line separator makes QTextLayout start a new
    // line there.
    QString out = text;
    for (QChar &ch : out) {
        if (ch == u'\r' || ch == u'\t')
            ch = u' ';
        else if (ch == u'\n')
            ch = QChar::LineSeparator;
    }
    return out;
}

} // namespace

// A finished layout with the size of its block: the widest line's natural width and the bottom
// edge of the last line laid out. Alignment and the clip test use both.
struct FlexTextLayouts::Laid
{
    Laid(const QString &text, const QFont &font)
        : layout(text, font)
    {
    }
    QTextLayout layout;
    qreal width = 0;
    qreal height = 0;
};

// The layout direction is left out of the hash, which is allowed: operator== still compares it,
// and equal keys still hash alike.
size_t qHash(const FlexTextLayouts::Key &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.text, key.flags, key.size.width(), key.size.height(), key.dpi, key.font);
}

FlexTextLayouts::FlexTextLayouts()
    : m_layouts(kKeptLayouts)
{
}

// Defaulted here, where Laid is a complete type, because destroying the cache deletes its layouts.
FlexTextLayouts::~FlexTextLayouts() = default;

void FlexTextLayouts::setEnabled(bool on)
{
    g_enabled = on;
}

bool FlexTextLayouts::enabled()
{
    return g_enabled;
}

void FlexTextLayouts::draw(QPainter *painter, const QRect &rect, int flags, const QString &text)
{
    const QFont &font = painter->font();
    if (!g_enabled || text.isEmpty() || !keepable(painter, font, text)) {
        painter->drawText(rect, flags, text);
        return;
    }
    if (painter->pen().style() == Qt::NoPen)
        return;
    const QRectF r(rect);
    const bool wrap = flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
    // The width decides the wrapping, the height where the layout stops, and the dpi the size of
    // the font in pixels, so a change in any of them needs another layout.
    Key key { text, font, flags, rect.size(), painter->device() ? painter->device()->logicalDpiY() : 0,
        painter->layoutDirection() };
    Laid *laid = m_layouts.object(key);
    if (!laid) {
        // as drawText lays out: lines on whole pixels, a line's leading before the next,
        // no further lines once the rectangle is full
        auto made = std::make_unique<Laid>(laidOutText(text), font);
        QTextLayout &layout = made->layout;
        QTextOption option;
        option.setTextDirection(painter->layoutDirection());
        // Lines are laid out flush left; the drawing loop below shifts each one for right or
        // centred alignment.
        option.setAlignment(Qt::AlignLeft);
        if (flags & Qt::TextWrapAnywhere)
            option.setWrapMode(QTextOption::WrapAnywhere);
        layout.setTextOption(option);
        // Without this QTextLayout drops most of its shaping after endLayout and would redo it at
        // each draw.
        layout.setCacheEnabled(true);
        const qreal lineWidth = wrap ? std::max<qreal>(0, r.width()) : qreal(0x01000000);
        const qreal leading = QFontMetricsF(font).leading();
        qreal height = -leading, width = 0;
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(lineWidth);
            height += leading;
            height = std::ceil(height);
            line.setPosition(QPointF(0., height));
            height += line.ascent() + line.descent();
            width = std::max(width, line.naturalTextWidth());
            // The line that reaches the bottom is still kept, so a partly visible last line is
            // drawn and the clip cuts it.
            if (!(flags & Qt::TextDontClip) && height >= r.height())
                break;
        }
        layout.endLayout();
        made->width = width;
        made->height = height;
        // The cache owns the layout from the insert on. An entry costs 1 of the limit, so it is
        // not rejected, and the pointer stays good for the rest of this call.
        laid = made.get();
        m_layouts.insert(std::move(key), made.release());
    }

    qreal yoff = 0, xoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = r.height() - laid->height;
    else if (flags & Qt::AlignVCenter)
        yoff = (r.height() - laid->height) / 2;
    // xoff places the whole block and serves the clip test only; the lines get their own x below.
    if (flags & Qt::AlignRight)
        xoff = r.width() - laid->width;
    else if (flags & Qt::AlignHCenter)
        xoff = (r.width() - laid->width) / 2;
    const QRectF bounds(r.x() + xoff, r.y() + yoff, laid->width, laid->height);
    // Saving and restoring the painter is spent only on a text that sticks out of its rectangle.
    const bool clip = !(flags & Qt::TextDontClip) && !r.contains(bounds);
    if (clip) {
        painter->save();
        painter->setClipRect(r, Qt::IntersectClip);
    }
    const QTextLayout &layout = laid->layout;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qreal advance = line.horizontalAdvance();
        qreal x = 0;
        if (flags & Qt::AlignRight)
            x = r.width() - advance;
        else if (flags & Qt::AlignHCenter)
            x = (r.width() - advance) / 2;
        line.draw(painter, QPointF(r.x() + x, r.y() + yoff));
    }
    if (clip)
        painter->restore();
}

// Fixed cells' lines are drawn last and so lie on top where both kinds meet. The painter is left
// with the last pen used, and the cleared vectors keep their memory for the next lines.
void FlexGridLineBatch::flush(QPainter &painter, const QPen &scrollable, const QPen &fixed)
{
    if (!m_scrollable.empty()) {
        painter.setPen(scrollable);
        painter.drawLines(m_scrollable.data(), int(m_scrollable.size()));
        m_scrollable.clear();
    }
    if (!m_fixed.empty()) {
        painter.setPen(fixed);
        painter.drawLines(m_fixed.data(), int(m_fixed.size()));
        m_fixed.clear();
    }
}
