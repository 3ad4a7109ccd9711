#pragma once
// What a grid's paint keeps between paints and gathers within one: cell texts laid out
// once for their font, alignment and rectangle, and the cells' grid lines, drawn together
// at the end of the paint instead of two lines a cell.

#include <QCache>
#include <QFont>
#include <QLine>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;
class QRect;
class QTextLayout;

// Texts as QPainter::drawText(rect, flags, text) draws them, each text laid out (shaped and
// broken into lines) the first time it is drawn in a rectangle of that size with that font
// and those flags, and then drawn from the layout kept.
class FlexTextLayouts
{
public:
    FlexTextLayouts();
    ~FlexTextLayouts();
    FlexTextLayouts(const FlexTextLayouts &) = delete;
    FlexTextLayouts &operator=(const FlexTextLayouts &) = delete;

    // draws with the painter's font and pen; the same pixels as painter->drawText
    void draw(QPainter *painter, const QRect &rect, int flags, const QString &text);
    int size() const { return int(m_layouts.size()); }

    // off: every text drawn by QPainter::drawText and each cell's lines by themselves, as a
    // picture to compare the kept layouts with
    static void setEnabled(bool on);
    static bool enabled();

    struct Key
    {
        QString text;
        QFont font;
        int flags;
        QSize size;
        int dpi;
        Qt::LayoutDirection direction;
        bool operator==(const Key &o) const
        {
            return flags == o.flags && size == o.size && dpi == o.dpi && direction == o.direction
                && text == o.text && font == o.font;
        }
    };
    struct Laid;

private:
    QCache<Key, Laid> m_layouts;
};

size_t qHash(const FlexTextLayouts::Key &key, size_t seed = 0) noexcept;

// The grid lines of one paint, by the pen they are drawn with.
class FlexGridLineBatch
{
public:
    // fixed: of a fixed cell
    void add(bool fixed, const QLine &line) { (fixed ? m_fixed : m_scrollable).push_back(line); }
    // draws what was gathered and forgets it
    void flush(QPainter &painter, const QPen &scrollable, const QPen &fixed);
    bool empty() const { return m_fixed.empty() && m_scrollable.empty(); }

private:
    std::vector<QLine> m_scrollable, m_fixed;
};
