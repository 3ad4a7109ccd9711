#pragma once
// Spine labels laid out on sheets of label paper: cells of a fixed size in rows and
// columns, the block centred between the margins, each label's items placed in its
// cell. Sizes of the sheet are in millimetres, offsets of the items in twips.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class PrintEngine;

namespace spinelabels {

struct LabelItem
{
    bool print = false;
    int left = 0; // twips from the cell's left edge
    int top = 0; // twips from the cell's top edge
    QString fontName;
    int fontSize = 9;
    bool bold = false;
    bool italic = false;
};

struct LabelParams
{
    double width = 0, height = 0; // mm, one label
    double top = 0, bottom = 0, left = 0, right = 0; // mm, page margins
    int rows = 0, cols = 0; // 0: as many as fit
    int numPerItem = 1;
    bool attachment = false; // one more copy of a label whose attachment text is set
    int center = 0; // 0: items centred across the cell, else at their left offset
    int centerV = 0; // 0: items centred down the cell, else at their top offset
    int callNoAlign = 1; // 1: centred in its box, else justified
    int callNoReturn = 0; // 1 or 3: the separator breaks the call number into lines
    std::array<LabelItem, 7> items;
};

int mmToTwips(double mm);

struct LabelSheet
{
    int rows = 0, cols = 0;
    int x0 = 0, y0 = 0; // twips, top-left corner of the block
    int cellWidth = 0, cellHeight = 0; // twips
};

// nullopt when not one label fits on the page
std::optional<LabelSheet> labelSheet(const LabelParams &params, int pageWidth, int pageHeight);

// The call number as printed: the separator becomes a line break for modes 1 and 3.
QString callNumberText(const QString &text, const QString &separator, int callNoReturn);

// The label printed in each cell, in cell order; a label is lines 0..7 (7: attachment).
QList<int> cellLabels(const QList<QStringList> &labels, const LabelParams &params);

// Lays the labels out into a new document of the engine; the reason when nothing could be laid out.
QString layoutLabels(PrintEngine &engine, const LabelParams &params, const QList<QStringList> &labels,
    const QString &separator);

} // namespace spinelabels
