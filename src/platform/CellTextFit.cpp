#include "platform/CellTextFit.h"

#include <QFontMetrics>
#include <QRect>

namespace {

constexpr int kUnits = 0x10000;

} // namespace

FontTextMetrics::FontTextMetrics(const QFont &font)
    : m_font(font)
    , m_metrics(font)
    , m_fontHeight(QFontMetrics(font).height())
    , m_face(QRawFont::fromFont(font))
{
}

float FontTextMetrics::advance(char16_t unit)
{
    if (!m_advance) {
        m_advance = std::make_unique<float[]>(kUnits);
        std::fill_n(m_advance.get(), kUnits, -1.0f);
        m_faceOf = std::make_unique<quint8[]>(kUnits);
    }
    if (m_advance[unit] < 0) {
        const QChar ch(unit);
        m_advance[unit] = float(m_metrics.horizontalAdvance(ch));
        // a character the font's own face lacks is drawn from a fallback chosen by its script
        m_faceOf[unit] = m_face.supportsCharacter(ch) ? 0 : quint8(1 + std::min(int(ch.script()), 254));
    }
    return m_advance[unit];
}

qreal FontTextMetrics::displayWidth(QStringView text)
{
    qreal widest = 0, line = 0;
    for (const QChar ch : text) {
        if (ch.isSurrogate())
            return m_metrics.horizontalAdvance(text.toString());
        if (ch == u'\n') {
            widest = std::max(widest, line);
            line = 0;
        } else {
            line += advance(ch.unicode());
        }
    }
    return std::max(widest, line);
}

int FontTextMetrics::lineHeight(QStringView text, int width)
{
    // a text whose characters' advances add up well inside the width takes one line
    Faces faces;
    qreal sum = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || ch.isSurrogate())
            return -1;
        sum += advance(u);
        faces.bits[m_faceOf[u] / 64] |= quint64(1) << (m_faceOf[u] % 64);
    }
    if (sum * 1.02 + 1 > width)
        return -1;
    // the line is as high as the faces it is drawn from make it: laid out once for each set
    for (const Faces &f : m_heights)
        if (f.bits == faces.bits)
            return f.height;
    faces.height = QFontMetrics(m_font)
                       .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text.toString())
                       .height();
    m_heights.push_back(faces);
    return faces.height;
}

std::vector<int> WidestTexts::rows() const
{
    std::vector<int> out;
    out.reserve(m_items.size());
    for (const Item &i : m_items)
        out.push_back(i.row);
    return out;
}
