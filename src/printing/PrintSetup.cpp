/*
 * Turns the workbench grid into a set-up grid with one row per column, and rebuilds the workbench
 * from it. subReadGrid makes the rows; rebuildFromSetup reads them back, both for a saved profile
 * (subDrawGrid) and for the dialog (subApplySetup). Row data links a set-up row to its print-table
 * column, and 0 there sends the column to the MARC filling instead. A profile adds a hidden style
 * column and the page settings to the same grid, while the text file carries cell texts only.
 */
#include "printing/PrintSetup.h"

#include "platform/Codec.h"
#include "platform/FileWrite.h"
#include "platform/PrintEngine.h"
#include "printing/PrintDocument.h"
#include "printing/PrintGrid.h"
#include "printing/PrintMarcColumn.h"
#include "printing/PrintTable.h"

#include <QFile>

#include <algorithm>

namespace {

// The width column holds cell data, not text, and gridTextFile starts after it, so widths are not
// part of the text file.
enum SetupCol { kWidthCol = 0, kKeyCol = 1, kTitleCol = 2, kShownCol = 3, kSortCol = 4, kAlignCol = 5 };

QString sortCode(FlexSort sort)
{
    switch (sort) {
    case FlexSort::None:
        return QStringLiteral("0");
    case FlexSort::GenericAscending:
        return QStringLiteral("1");
    case FlexSort::GenericDescending:
        return QStringLiteral("2");
    default:
        // The empty code matches none of the three choices, so rebuildFromSetup sets no sort for
        // such a column.
        return {};
    }
}

// Alignments other than centre and right are saved as "0" and come back through alignOf as
// LeftCenter.
QString alignCode(FlexAlign align)
{
    switch (align) {
    case FlexAlign::CenterCenter:
        return QStringLiteral("1");
    case FlexAlign::RightCenter:
        return QStringLiteral("2");
    default:
        return QStringLiteral("0");
    }
}

FlexAlign alignOf(const QString &code)
{
    return code == QLatin1String("1") ? FlexAlign::CenterCenter
        : code == QLatin1String("2")  ? FlexAlign::RightCenter
                                      : FlexAlign::LeftCenter;
}

// the print-table column whose caption is the key; 0 when none
int tableColumnOf(const QString &key)
{
    // Without this check an empty key would match a table column that has an empty caption.
    if (key.isEmpty())
        return 0;
    for (int c = 1; c <= g_lngPrintCols; ++c)
        if (g_varPrintData.text(c, 0) == key)
            return c;
    return 0;
}

} // namespace

void initSetupGrid(FlexGrid &setup)
{
    setup.setCols(6);
    setup.setRows(1);
    setup.setFixedRows(1);
    setup.setFixedCols(1);
    const QStringList headings = { QStringLiteral("列内容"), QStringLiteral("列名"),
        QStringLiteral("是否输出"), QStringLiteral("是否排序"), QStringLiteral("对齐方式") };
    for (int i = 0; i < headings.size(); ++i)
        setup.setTextMatrix(0, i + 1, headings[i]);
    setup.setColComboList(kSortCol, kSortChoices);
    setup.setColComboList(kAlignCol, QStringLiteral("#0;左对齐|#1;居中对齐|#2;右对齐"));
}

void subReadGrid(FlexGrid &setup, const FlexGrid &grid)
{
    initSetupGrid(setup);
    // Row 0 is the heading row, so the row count equals the column count; the lower bound keeps
    // the headings when the grid has no columns.
    setup.setRows(std::max(grid.cols(), 1));
    for (int c = 1; c < grid.cols(); ++c) {
        const QString key = printKey(grid, c);
        const int tableCol = tableColumnOf(key);
        setup.setRowData(c, tableCol);
        // A key that is no table caption is taken as a MARC format, and its first character as the
        // "$": "$200a;245a." is shown as "200a;245a.", and the rebuild puts the "$" back.
        if (tableCol == 0 && !key.isEmpty()) {
            setup.setTextMatrix(c, kKeyCol, key.mid(1));
            setup.setCellData(c, kKeyCol, kNewFieldMark);
        } else {
            setup.setTextMatrix(c, kKeyCol, key);
        }
        setup.setTextMatrix(c, kTitleCol, grid.textMatrix(0, c));
        const bool shown = !grid.colHidden(c);
        setup.setChecked(c, kShownCol, shown ? FlexChecked : FlexUnchecked);
        // The state is kept as text beside the check box because the text file holds only texts;
        // LoadGridText sets the box again from "-1".
        setup.setTextMatrix(c, kShownCol, shown ? QStringLiteral("-1") : QStringLiteral("0"));
        setup.setTextMatrix(c, kSortCol, sortCode(grid.colSort(c)));
        // The key row's cell stands for the whole column, as titles may be aligned differently.
        setup.setTextMatrix(c, kAlignCol, alignCode(grid.cellAlignment(1, c)));
        setup.setCellData(c, kWidthCol, grid.colWidth(c));
    }
}

namespace {

// The workbench grid rebuilt from the set-up rows and the print table. A profile leaves out
// unchecked and keyless rows and sorts; the dialog's OK keeps them as hidden or empty
// columns and does not sort.
void rebuildFromSetup(const FlexGrid &setup, FlexGrid &grid, bool profile, int addOrder)
{
    struct Column
    {
        int setupRow, tableCol;
        QString key;
        bool shown;
    };
    std::vector<Column> columns;
    for (int r = 1; r < setup.rows(); ++r) {
        const QString key = setup.textMatrix(r, kKeyCol);
        // A cell without any check state counts as shown; only an explicit uncheck hides or drops
        // the column.
        const bool shown = setup.checked(r, kShownCol) != FlexUnchecked;
        if (profile && (!shown || key.trimmed().isEmpty()))
            continue;
        // 0: a column filled from the rows' records by its subfield format
        int tableCol = setup.rowData(r).toInt();
        // Row data may come from a profile saved with a larger table. With 8 table columns, a
        // stored 12 becomes 0 and the column is filled by its key instead.
        if (tableCol < 0 || tableCol > g_lngPrintCols)
            tableCol = 0;
        columns.push_back({ r, tableCol, key, shown });
    }
    FlexRedrawGuard guard(&grid);
    // Shrinking to the serial column first drops the old columns, so the new layout does not build
    // on their contents. Column 0 survives, which is why its title is tested further down.
    grid.setCols(1);
    grid.setCols(int(columns.size()) + 1);
    grid.setRows(g_lngPrintRows + 2);
    grid.setFixedRows(2);
    grid.setFixedCols(1);
    grid.setCellBackColor(0, 0, 0, grid.cols() - 1, kTitleGrey);
    // Table row r goes to grid row r + 1, past the title and key rows: 10 records take rows 2 to
    // 11 of 12. The record numbers must be in place before fillMarcColumns, which loads by them.
    for (int r = 1; r <= g_lngPrintRows; ++r)
        grid.setRowData(r + 1, g_varPrintData.at(0, r));
    std::vector<MarcColumnFormat> marcColumns;
    for (size_t i = 0; i < columns.size(); ++i) {
        const int c = int(i) + 1;
        const Column &col = columns[i];
        grid.setTextMatrix(0, c, setup.textMatrix(col.setupRow, kTitleCol));
        grid.setTextMatrix(1, c, col.key);
        if (col.tableCol > 0) {
            for (int r = 1; r <= g_lngPrintRows; ++r)
                grid.setTextMatrix(r + 1, c, g_varPrintData.text(col.tableCol, r));
        } else {
            // Formats are only collected here and filled together after the loop. A keyless column
            // from the dialog keeps its empty key, without a "$", and so stays a free column.
            marcColumns.push_back({ c, chineseFormatOf(col.key), usFormatOf(col.key) });
            if (profile || !col.key.trimmed().isEmpty())
                grid.setTextMatrix(1, c, QLatin1Char('$') + col.key.trimmed());
        }
        grid.setColHidden(c, !col.shown);
        const QString sort = setup.textMatrix(col.setupRow, kSortCol);
        if (sort == QLatin1String("0") || sort == QLatin1String("1") || sort == QLatin1String("2"))
            grid.setColSort(c,
                sort == QLatin1String("1")       ? FlexSort::GenericAscending
                    : sort == QLatin1String("2") ? FlexSort::GenericDescending
                                                 : FlexSort::None);
        const QString align = setup.textMatrix(col.setupRow, kAlignCol);
        // A profile aligns the whole column and centres the titles afterwards; the dialog aligns
        // from the key row down and leaves the title cell alone.
        if (profile) {
            if (align == QLatin1String("0") || align == QLatin1String("1") || align == QLatin1String("2"))
                grid.setColAlignment(c, alignOf(align));
        } else {
            grid.setCellAlignment(1, c, grid.rows() - 1, c, alignOf(align));
        }
        const QVariant width = setup.cellData(col.setupRow, kWidthCol);
        if (width.isValid())
            grid.setColWidth(c, width.toInt());
    }
    // the records of the rows read once for all the columns filled from them
    fillMarcColumns(grid, marcColumns);
    // Sorting waits until the MARC columns are filled, since one of them may be a sort key. It
    // starts at row 2 to keep the title and key rows in place.
    if (profile) {
        grid.setCellAlignment(0, 1, 0, grid.cols() - 1, FlexAlign::CenterCenter);
        std::vector<int> sortKeys;
        for (int c = 1; c < grid.cols(); ++c)
            if (grid.colSort(c) != FlexSort::None)
                sortKeys.push_back(c);
        if (!sortKeys.empty())
            grid.flexModel()->sortRows(FlexSort::UseColSort, sortKeys, 2, grid.rows() - 1);
    }
    grid.autoSize(1, grid.cols() - 1);
    if (grid.textMatrix(0, 0).isEmpty())
        grid.setTextMatrix(0, 0, QStringLiteral("序号"));
    // Numbering comes after the sort so that the serial numbers run in the final row order.
    numberSerialColumn(grid, addOrder);
    grid.setRowHidden(1, true);
    grid.setHighlight(FlexHighlight::Never);
}

} // namespace

int subDrawGrid(const FlexGrid &setup, FlexGrid &grid)
{
    // subSaveTxtStyle leaves the setting in this row data; anything but 1 counts as no numbering.
    const int addOrder = setup.rowData(0).toInt() == 1 ? 1 : 0;
    rebuildFromSetup(setup, grid, true, addOrder);
    return addOrder;
}

void subApplySetup(const FlexGrid &setup, FlexGrid &grid, int addOrder)
{
    rebuildFromSetup(setup, grid, false, addOrder);
}

QByteArray gridTextFile(const FlexGrid &setup)
{
    QString out;
    // The heading row is written too, so line r of the file belongs to grid row r. A set-up row
    // reads like "title|Title|-1|0|1|".
    for (int r = 0; r < setup.rows(); ++r) {
        QString line;
        for (int c = 1; c < setup.cols(); ++c)
            line += setup.textMatrix(r, c) + QLatin1Char('|');
        // A line break inside a cell would split the row in two when read back, because CR LF ends
        // a row.
        line.remove(QStringLiteral("\r\n"));
        out += line + QStringLiteral("\r\n");
    }
    return codec::toUtf8(out);
}

bool SaveGridText(const FlexGrid &setup, const QString &path)
{
    return filewrite::writeWhole(path + QStringLiteral(".txt"), gridTextFile(setup)).isEmpty();
}

bool LoadGridText(FlexGrid &setup, const QString &path)
{
    QFile file(path + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The CR LF after the last row leaves an empty piece at the end of the split, which must not
    // count as a row.
    QStringList lines = codec::fromUtf8OrGbk(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // a line for a row the set-up grid lacks, or a cell beyond its last column: not this
    // profile's text file, or a damaged one
    if (lines.size() > setup.rows())
        return false;
    // All lines are split and checked before the first cell is written, so a refused file leaves
    // the grid as it was.
    QList<QStringList> rows;
    for (const QString &line : std::as_const(lines)) {
        QStringList cells = line.split(QLatin1Char('|'));
        // the text after the last "|" is not a cell
        cells.removeLast();
        // Column 0 is not in the file, so a grid of 6 columns accepts at most 5 cells per line.
        if (cells.size() > setup.cols() - 1)
            return false;
        rows.append(cells);
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int i = 0; i < rows[r].size(); ++i) {
            const int c = i + 1;
            // Row 0 carries the heading text in this column and gets no check box.
            if (r > 0 && c == kShownCol)
                setup.setChecked(r, c, rows[r][i] == QLatin1String("-1") ? FlexChecked : FlexUnchecked);
            setup.setTextMatrix(r, c, rows[r][i]);
        }
    }
    setup.setColComboList(kSortCol, kSortChoices);
    return true;
}

namespace {
const QString kHiddenText = QStringLiteral("隐藏");
constexpr int kStyleRows = 7;
} // namespace

void subSaveTxtStyle(FlexGrid &setup, const std::vector<PageText> &texts, int addOrder)
{
    // Each call adds another column, so it should run once per set-up grid. Six set-up columns
    // become seven, with the style in column 6.
    setup.setCols(setup.cols() + 1);
    const int last = setup.cols() - 1;
    setup.setColHidden(last, true);
    // The seven texts need rows 0 to 6 whatever the number of columns: a set-up grid of 4 rows
    // gets hidden rows 4 to 6. Their keys are empty, so subDrawGrid skips them.
    if (setup.rows() < kStyleRows) {
        const int from = setup.rows();
        setup.setRows(kStyleRows);
        for (int r = from; r < kStyleRows; ++r)
            setup.setRowHidden(r, true);
    }
    for (int r = 0; r < kStyleRows && r < int(texts.size()); ++r) {
        const PageText &t = texts[size_t(r)];
        // The mark takes the place of the wording, so the wording of a hidden text is not saved.
        setup.setTextMatrix(r, last, t.hidden ? kHiddenText : t.text);
        setup.setCellFont(r, last, r, last, t.font);
        setup.setCellForeColor(r, last, r, last, t.color);
    }
    setup.setRowData(0, addOrder);
}

void subLoadTxtStyle(const FlexGrid &setup, std::vector<PageText> &texts)
{
    // The style is looked for in the last column, so no column may be added after subSaveTxtStyle.
    const int last = setup.cols() - 1;
    for (int r = 0; r < kStyleRows && r < int(texts.size()) && r < setup.rows(); ++r) {
        PageText &t = texts[size_t(r)];
        t.font = setup.cellFont(r, last);
        t.color = setup.cellForeColor(r, last);
        t.hidden = setup.textMatrix(r, last) == kHiddenText;
    }
    // Texts other than the first keep the wording the caller put in. For a hidden first text the
    // cell holds only the mark, which must not become its wording.
    if (!texts.empty() && setup.rows() > 0 && !texts[0].hidden)
        texts[0].text = setup.textMatrix(0, last);
}

void subSavePrtCustom(FlexGrid &setup, const PrintEngine &engine)
{
    // Cell (0, 0) is free for this because the widths in column 0 start at row 1.
    setup.setCellData(0, 0, engine.pageSettingsText());
}

bool profileSetupFits(const FlexGrid &setup)
{
    // The column test asks for at least 7: columns 0 to 5 and the style column. A grid from
    // subReadGrid alone has 6 and fails.
    return setup.cols() > kAlignCol + 1 && setup.rows() >= kStyleRows
        && PrintEngine::isPageSettingsText(setup.cellData(0, 0).toString());
}

bool subLoadPrtCustom(const FlexGrid &setup, PrintEngine &engine)
{
    return engine.applyPageSettingsText(setup.cellData(0, 0).toString());
}
