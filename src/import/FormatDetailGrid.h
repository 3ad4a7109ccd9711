#pragma once
// The grid of an import format's rows, as the format editor and the tabular import
// window show it: one grid row per format row; the source kind decides which of the
// name, width and delimiter columns are shown.

#include "import/ImportFormat.h"

class SpdGrid;

enum FormatGridColumn {
    kFmtSourceName = 1,
    kFmtDescription,
    kFmtWidth,
    kFmtDelimiter,
    kFmtTag,
    kFmtSubfield,
    kFmtEntryValue,
    kFmtConvert
};

// Columns, captions, cell types and widths.
void subSetupFormatDetailGrid(SpdGrid &grid);
// Replaces the grid's rows by one per format row, drawn once at the end. An entry-value
// row (tag "XXX") shows no subfield and the entry value its subfield numbers; a number
// outside 1 to 4 chooses no entry.
void subFillFormatDetailGrid(SpdGrid &grid, const QVector<ImportFormatRow> &rows);
// Kind 0 (fixed-width text) shows the width column, 1 (delimited text) the delimiter,
// 2 (table file) the source name; any other kind none of the three.
void subShowFormatDetailColumns(SpdGrid &grid, int kind);
