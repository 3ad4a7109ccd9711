#pragma once
// Fitting a grid to its texts without laying out every cell: how wide a text is from the
// advances of its characters, each character of a font measured once, so that only the
// texts that can be a column's widest are laid out; and how high a text that fits on one
// line is, laid out once for each set of faces the characters are drawn from.

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QStringView>

#include <array>
#include <memory>
#include <vector>

class FontTextMetrics
{
public:
    explicit FontTextMetrics(const QFont &font);
    const QFont &font() const { return m_font; }
    int fontHeight() const { return m_fontHeight; } // QFontMetrics::height()
    // The widest line's width on the screen, its characters' advances added up: a
    // double-width character counts as wide as it is drawn. Kerning and shaping, which only
    // a layout gives, move it by little.
    qreal displayWidth(QStringView text);
    // The height of the text's line when it surely fits into width pixels on one line, as
    // QFontMetrics::boundingRect with Qt::TextWordWrap gives it; -1 when it may not, or holds
    // a character of its own kind (a control character, one outside the basic plane): for
    // those the caller lays the text out.
    int lineHeight(QStringView text, int width);

private:
    float advance(char16_t unit);
    struct Faces
    {
        std::array<quint64, 4> bits {}; // the font's own face, else the script of a fallback
        int height = 0;
    };
    QFont m_font;
    QFontMetricsF m_metrics;
    int m_fontHeight;
    QRawFont m_face;
    std::unique_ptr<float[]> m_advance; // by UTF-16 unit; negative until met
    std::unique_ptr<quint8[]> m_faceOf; // 0 the font's own face, else 1 + the script
    std::vector<Faces> m_heights;
};

// The rows of the widest texts offered, at most `keep` different texts: the ones whose width
// the caller measures exactly.
class WidestTexts
{
public:
    explicit WidestTexts(size_t keep)
        : m_keep(keep)
    {
    }
    // sameText(row) says whether the text of a row offered before equals this one
    template <typename SameText> void offer(qreal width, int row, SameText sameText);
    std::vector<int> rows() const;

private:
    struct Item
    {
        qreal width;
        int row;
    };
    size_t m_keep;
    std::vector<Item> m_items;
    qreal m_least = 0; // the least width kept, once m_keep texts are kept
};

template <typename SameText> void WidestTexts::offer(qreal width, int row, SameText sameText)
{
    const bool full = m_items.size() >= m_keep;
    if (m_keep == 0 || (full && width <= m_least))
        return;
    for (const Item &i : m_items)
        if (i.width == width && sameText(i.row))
            return;
    if (!full) {
        m_items.push_back({ width, row });
    } else {
        auto least = m_items.begin();
        for (auto it = m_items.begin(); it != m_items.end(); ++it)
            if (it->width < least->width)
                least = it;
        *least = { width, row };
    }
    if (m_items.size() >= m_keep) {
        m_least = m_items.front().width;
        for (const Item &i : m_items)
            m_least = std::min(m_least, i.width);
    }
}
