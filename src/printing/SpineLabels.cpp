/*
 * Places labels on pages in twips, 1440 to the inch. layoutLabels first gets the grid of cells
 * from labelSheet, then the sequence of label indexes from cellLabels, and walks that sequence
 * while drawing up to seven items per cell. The engine's page size must be settled before the
 * call, because the grid is computed from it once.
 */
#include "printing/SpineLabels.h"

#include "platform/PrintEngine.h"

#include <QFont>

#include <cmath>

namespace spinelabels {

int mmToTwips(double mm)
{
    // 25.4 mm make an inch: 10 mm gives 566.93, rounded to 567 twips.
    return int(std::lround(mm / 25.4 * 1440.0));
}

std::optional<LabelSheet> labelSheet(const LabelParams &params, int pageWidth, int pageHeight)
{
    LabelSheet sheet;
    sheet.cellWidth = mmToTwips(params.width);
    sheet.cellHeight = mmToTwips(params.height);
    const int usableWidth = pageWidth - mmToTwips(params.left) - mmToTwips(params.right);
    const int usableHeight = pageHeight - mmToTwips(params.top) - mmToTwips(params.bottom);
    // Tested before the divisions below, which would divide by zero for a label without width or
    // height.
    if (sheet.cellWidth <= 0 || sheet.cellHeight <= 0)
        return std::nullopt;
    sheet.rows = params.rows > 0 ? params.rows : usableHeight / sheet.cellHeight;
    sheet.cols = params.cols > 0 ? params.cols : usableWidth / sheet.cellWidth;
    if (sheet.rows < 1 || sheet.cols < 1)
        return std::nullopt;
    // Half of the leftover width goes to the left of the block: usable width 10772, 3 columns of
    // 2835 and a left margin of 567 give 2267 / 2 + 567 = 1700.
    sheet.x0 = (usableWidth - sheet.cols * sheet.cellWidth) / 2 + mmToTwips(params.left);
    sheet.y0 = (usableHeight - sheet.rows * sheet.cellHeight) / 2 + mmToTwips(params.top);
    return sheet;
}

QString callNumberText(const QString &text, const QString &separator, int callNoReturn)
{
    // An empty separator must stop here, since QString::replace would insert a break before each
    // character.
    if ((callNoReturn != 1 && callNoReturn != 3) || separator.isEmpty() || !text.contains(separator))
        return text;
    QString out = text;
    return out.replace(separator, QStringLiteral("\n"));
}

QList<int> cellLabels(const QList<QStringList> &labels, const LabelParams &params)
{
    QList<int> cells;
    const int copies = std::max(1, params.numPerItem);
    for (int k = 0; k < labels.size(); ++k) {
        // Index 7 is read only after the size check, as a label may have fewer lines. With two
        // copies and an attachment on the first of two labels the result is 0, 0, 0, 1, 1.
        const bool extra = params.attachment && labels[k].size() > 7 && !labels[k][7].isEmpty();
        for (int j = 0; j < copies + (extra ? 1 : 0); ++j)
            cells.append(k);
    }
    return cells;
}

namespace {

    // text extents in twips, one line per line break
    QSize measure(const QString &text, const QFont &font)
    {
        int width = 0;
        const QStringList lines = text.split(u'\n');
        for (const QString &line : lines)
            width = std::max(width, PrintEngine::textWidth(line, font));
        return { width, PrintEngine::lineHeight(font) * int(std::max<qsizetype>(1, lines.size())) };
    }

} // namespace

QString layoutLabels(PrintEngine &engine, const LabelParams &params, const QList<QStringList> &labels,
    const QString &separator)
{
    const std::optional<LabelSheet> sheet = labelSheet(params, engine.pageWidth(), engine.pageHeight());
    if (!sheet)
        return QStringLiteral("打印机自定义纸张过小，请重新设置。");
    const QList<int> cells = cellLabels(labels, params);
    const int perPage = sheet->rows * sheet->cols;
    engine.startDoc();
    for (int n = 0; n < cells.size(); ++n) {
        if (n > 0 && n % perPage == 0)
            engine.newPage();
        const int inPage = n % perPage;
        // Cells fill from left to right, then down: on the first page with 3 columns, n = 7 falls
        // in column 1 of row 2, both counted from 0.
        const int o = (inPage % sheet->cols) * sheet->cellWidth;
        const int u = (inPage / sheet->cols) * sheet->cellHeight;
        const QStringList &label = labels[cells[n]];
        for (int i = 0; i < 7; ++i) {
            const LabelItem &item = params.items[size_t(i)];
            if (!item.print)
                continue;
            QString text = i < label.size() ? label[i] : QString();
            if (i == 1)
                text = callNumberText(text, separator, params.callNoReturn);
            QFont font(item.fontName);
            font.setPointSize(std::max(1, item.fontSize));
            font.setBold(item.bold);
            font.setItalic(item.italic);
            QSize size = measure(text, font);
            // Only the width drives the shrinking, one point at a time down to 1 point. Each step
            // measures again because the centring below needs the final size.
            while (size.width() > sheet->cellWidth && font.pointSize() > 1) {
                font.setPointSize(font.pointSize() - 1);
                size = measure(text, font);
            }
            const int x = sheet->x0 + o
                + (params.center != 0 ? item.left : int((sheet->cellWidth - size.width()) / 2));
            const int y = sheet->y0 + u
                + (params.centerV != 0 ? item.top : int((sheet->cellHeight - size.height()) / 2));
            const Qt::Alignment align
                = (params.callNoAlign == 1 ? Qt::AlignHCenter : Qt::AlignJustify) | Qt::AlignVCenter;
            // The box is a tenth larger than the text and extends right and down from x, y: a
            // width of 1005 becomes 1106.
            engine.textBox(
                QRect(x, y, int(std::ceil(size.width() * 1.1)), int(std::ceil(size.height() * 1.1))), text,
                align, font);
        }
    }
    engine.endDoc();
    return {};
}

} // namespace spinelabels
