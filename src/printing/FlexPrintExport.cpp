#include "printing/FlexPrintExport.h"

#include "platform/FlexGrid.h"

namespace flexprintexport {

using namespace tableexport;

namespace {

    QString textAt(const QStringList &texts, int i)
    {
        return i < texts.size() ? texts[i] : QString();
    }

} // namespace

QString exportText(const FlexGrid &grid, const QStringList &texts, const QString &path)
{
    QStringList headings;
    for (int i = 1; i <= 5; ++i)
        headings.append(textAt(texts, i));
    return writeText(
        path, textAt(texts, 0), headings, tableFromGrid(grid, kDataRow, true), TextEncoding::Gbk);
}

QString exportHtml(const FlexGrid &grid, const QStringList &texts, const QString &path)
{
    QStringList subtitle;
    for (int i = 1; i <= 5; ++i)
        subtitle.append(textAt(texts, i));
    return writeHtml(path, textAt(texts, 0), subtitle.join(u' '), tableFromGrid(grid, kDataRow, true));
}

QString exportXml(const FlexGrid &grid, const QString &path)
{
    return writeXml(path, tableFromGrid(grid, kDataRow, true));
}

QStringList excelTitleRow(const FlexGrid &grid, const QString &text)
{
    QStringList cells(grid.cols());
    if (cells.size() > 1)
        cells[1] = text;
    for (int c = 0; c + 1 < grid.cols(); ++c)
        if (!grid.colHidden(c))
            cells[c + 1] += u' ';
    return cells;
}

ExportTable excelTable(const FlexGrid &grid)
{
    ExportTable table;
    for (int c = 0; c < grid.cols(); ++c)
        table.captions.append(grid.colHidden(c) || grid.rows() == 0 ? QString() : grid.textMatrix(0, c));
    for (int r = kDataRow; r < grid.rows(); ++r) {
        QStringList row;
        for (int c = 0; c < grid.cols(); ++c)
            row.append(grid.colHidden(c) ? QString() : grid.textMatrix(r, c));
        table.rows.append(row);
    }
    return table;
}

QString exportExcel(const FlexGrid &grid, const QString &title, const QString &info, const QString &path)
{
    return writeXlsx(
        xlsxFileName(path), { excelTitleRow(grid, title), excelTitleRow(grid, info) }, excelTable(grid));
}

} // namespace flexprintexport
