#pragma once
// A paint device that keeps every run of text drawn on it with the box its glyphs take (from
// the ascent above the baseline to the descent below, as wide as the run advances), mapped
// through the painter's transform: what a page of the print engine really draws, where.

#include <QList>
#include <QMap>
#include <QPaintDevice>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

struct DrawnText
{
    QRectF box;
    QString text;
};

class TextRecorder : public QPaintDevice
{
public:
    TextRecorder();
    ~TextRecorder() override;

    const QList<DrawnText> &texts() const;
    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<QPaintEngine> m_engine;
};

class PrintEngine;

// What page index of the engine draws in the cells of its grids.
struct GridTextCheck
{
    // runs of text that leave the cell under their middle, described for the failure message
    QStringList outside;
    // per grid cell (row, column) the texts drawn in it, joined
    QMap<QPair<int, int>, QString> drawn;
    // per grid cell the text it holds (blank and line breaks removed, as drawn text compares)
    QMap<QPair<int, int>, QString> held;
};
GridTextCheck checkGridTexts(const PrintEngine &engine, int page);
