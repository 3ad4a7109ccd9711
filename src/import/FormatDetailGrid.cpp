/*
 * Lays out the grid of import format rows, fills it from the stored rows and hides the columns a
 * source kind has no use for. Captions, widths, cell types and contents are all addressed by the
 * column numbers of FormatGridColumn, which start at 1.
 */
#include "import/FormatDetailGrid.h"

#include "platform/SpdGrid.h"

namespace {

// In the order of FormatGridColumn, as are the widths: column c reads entry c - 1, so a new column
// needs an entry in both tables.
const char *const kCaptions[] = { "外部字段名称", "外部字段说明", "定长文本长度", "分隔符", "对应MARC字段",
    "对应MARC子字段", "定长字段", "是否转换" };
// in characters of the grid's font: each caption fits
const double kWidths[] = { 14, 16, 13, 8, 13, 15, 10, 9 };

} // namespace

void subSetupFormatDetailGrid(SpdGrid &grid)
{
    grid.setMaxCols(kFmtConvert);
    for (int c = kFmtSourceName; c <= kFmtConvert; ++c) {
        grid.setText(c, 0, QString::fromUtf8(kCaptions[c - 1]));
        grid.setColWidth(c, kWidths[c - 1]);
    }
    SpdCellFormat width;
    width.type = SpdCellType::Number;
    width.decimals = 0;
    width.minimum = 0;
    width.maximum = 100;
    grid.setCellFormat(kFmtWidth, -1, width);
    SpdCellFormat tag;
    tag.maxLength = 3;
    grid.setCellFormat(kFmtTag, -1, tag);
    SpdCellFormat sub;
    sub.maxLength = 1;
    grid.setCellFormat(kFmtSubfield, -1, sub);
    grid.setCellType(kFmtEntryValue, -1, SpdCellType::List);
    // The list index equals the entry value, 0 meaning none; the filling below relies on that
    // order.
    grid.setListItems(kFmtEntryValue, -1, importEntryValueNames().join(u'\t'));
    grid.setCellType(kFmtConvert, -1, SpdCellType::Check);
}

void subFillFormatDetailGrid(SpdGrid &grid, const QVector<ImportFormatRow> &rows)
{
    const SpdRedrawGuard quiet(grid);
    const int n = int(rows.size());
    grid.setMaxRows(0);
    grid.setMaxRows(n);
    for (int r = 1; r <= n; ++r) {
        const ImportFormatRow &row = rows[r - 1];
        grid.setText(kFmtSourceName, r, row.fieldCode);
        grid.setText(kFmtDescription, r, row.fieldName);
        grid.setText(kFmtWidth, r, row.fieldLen);
        grid.setText(kFmtDelimiter, r, row.delimited);
        const bool entry = row.tranMarcSeg.trimmed() == u"XXX";
        grid.setText(kFmtTag, r, row.tranMarcSeg);
        grid.setText(kFmtSubfield, r, entry ? QString() : row.tranMarcSub);
        bool numbered = false;
        const int value = entry ? row.tranMarcSub.trimmed().toInt(&numbered) : 0;
        // A MARC row chooses index 0, an entry row with "3" index 3, one with "7" or "x" index -1.
        grid.setListIndex(kFmtEntryValue, r, !entry || (numbered && value >= 1 && value <= 4) ? value : -1);
        // The stored flag runs the other way round: "0" means converted and ticks the box.
        grid.setValue(kFmtConvert, r, row.transFlag.trimmed() == u"0" ? 1 : 0);
    }
}

void subShowFormatDetailColumns(SpdGrid &grid, int kind)
{
    // Compared as plain numbers: passing the stored character '0' (48) would hide all three
    // columns.
    grid.setColHidden(kFmtSourceName, kind != 2);
    grid.setColHidden(kFmtWidth, kind != 0);
    grid.setColHidden(kFmtDelimiter, kind != 1);
}
