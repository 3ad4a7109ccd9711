/*
 * Paints a print page onto a device that keeps only its texts, then sets them against the grid
 * cells they belong to. TextRecorder hands QPainter a RecordingEngine, which stores each text item
 * with its box in device coordinates. checkGridTexts paints one page, collects the texts its grids
 * hold, and assigns each drawn text to a cell by position. The result holds both sets of texts by
 * row and column, and a message for each text that leaves its cell.
 */
#include "support/TextRecorder.h"

#include "platform/FlexGrid.h"
#include "platform/PrintEngine.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

namespace {

class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine()
        : QPaintEngine(AllFeatures)
    {
    }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        // The painter reports a transform only when it changes, so it is kept for the text items
        // that follow.
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // p lies on the baseline, so the top is one ascent above it: at y 100 with ascent 12 and
        // descent 4, the box runs from 88 to 104.
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.append({ m_transform.mapRect(box), item.text() });
    }
    // nothing but text is kept
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawRects(const QRectF *, int) override { }
    void drawLines(const QLineF *, int) override { }
    void drawPath(const QPainterPath &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawEllipse(const QRectF &) override { }
    void drawPoints(const QPointF *, int) override { }
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override { }
    Type type() const override { return User; }

    QList<DrawnText> texts;

private:
    QTransform m_transform;
};

} // namespace

TextRecorder::TextRecorder()
    : m_engine(std::make_unique<RecordingEngine>())
{
}

TextRecorder::~TextRecorder() = default;

const QList<DrawnText> &TextRecorder::texts() const
{
    // The cast holds because the constructor puts nothing but a RecordingEngine into m_engine.
    return static_cast<RecordingEngine *>(m_engine.get())->texts;
}

QPaintEngine *TextRecorder::paintEngine() const
{
    return m_engine.get();
}

int TextRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
    case PdmHeight:
        return 20000; // an A3 page in twips fits
    case PdmWidthMM:
    case PdmHeightMM:
        // Matches the size in units: 20000 / 1440 is 13.89 inches, or 352.8 mm, rounded up.
        return 353;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 1440; // a unit is a twip
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return INT_MAX;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return 0;
    }
}

namespace {

// A cell's text may be drawn in several pieces, broken at blanks or line ends, so these are
// dropped from held and drawn texts alike to make them comparable.
QString withoutBlanks(QString text)
{
    text.remove(QChar::LineSeparator);
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

GridTextCheck checkGridTexts(const PrintEngine &engine, int page)
{
    GridTextCheck check;
    TextRecorder device;
    {
        // The inner block ends the painter before the device's texts are read.
        QPainter painter(&device);
        engine.paintPage(painter, page, 1.0);
    }
    const PrintPage &p = engine.page(page);
    for (const PrintGridSlice &s : p.grids)
        for (size_t ri = 0; ri < s.rows.size(); ++ri)
            for (size_t ci = 0; ci < s.cols.size(); ++ci) {
                const QString text = withoutBlanks(s.grid->displayText(s.rows[ri], s.cols[ci]));
                // Cells that are empty or hold only blanks get no entry in held.
                if (!text.isEmpty())
                    check.held[{ s.rows[ri], s.cols[ci] }] = text;
            }
    for (const DrawnText &t : device.texts()) {
        // The middle chooses the cell, not the whole box, so a text that overhangs an edge still
        // counts for its cell and is then reported as outside. A text whose middle lies in no cell
        // is left out.
        const QPointF middle = t.box.center();
        for (const PrintGridSlice &s : p.grids)
            for (size_t ri = 0; ri < s.rows.size(); ++ri)
                for (size_t ci = 0; ci < s.cols.size(); ++ci) {
                    const QRectF cell = s.cellRect(ri, ci);
                    if (!cell.contains(middle))
                        continue;
                    const QPair<int, int> at { s.rows[ri], s.cols[ci] };
                    // Pieces are joined in drawing order: a cell wrapped into "AB" and "CD" gives
                    // "ABCD".
                    check.drawn[at] += withoutBlanks(t.text);
                    // a quarter twip of rounding in the glyph metrics is no overflow
                    if (!cell.adjusted(-0.25, -0.25, 0.25, 0.25).contains(t.box))
                        check.outside.append(
                            QStringLiteral("\"%1\" of cell %2,%3 at (%4,%5 %6x%7) leaves (%8,%9 %10x%11)")
                                .arg(t.text)
                                .arg(at.first)
                                .arg(at.second)
                                .arg(t.box.x())
                                .arg(t.box.y())
                                .arg(t.box.width())
                                .arg(t.box.height())
                                .arg(cell.x())
                                .arg(cell.y())
                                .arg(cell.width())
                                .arg(cell.height()));
                }
    }
    return check;
}
