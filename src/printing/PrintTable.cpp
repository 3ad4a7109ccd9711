/*
 * Keeps the shared print table as one vector per column; reads outside it give an empty value and
 * writes there are dropped.
 */
#include "printing/PrintTable.h"

PrintData g_varPrintData;
int g_lngPrintRows = 0;
int g_lngPrintCols = 0;

void PrintData::redim(int lastCol, int lastRow)
{
    // Both bounds are inclusive: redim(3, 10) makes 4 columns of 11 cells, and -1 makes none.
    m_cols.assign(size_t(std::max(lastCol + 1, 0)), std::vector<QVariant>(size_t(std::max(lastRow + 1, 0))));
}

QVariant PrintData::at(int col, int row) const
{
    if (col < 0 || col > lastCol() || row < 0 || row > lastRow())
        return {};
    return m_cols[size_t(col)][size_t(row)];
}

void PrintData::set(int col, int row, const QVariant &value)
{
    if (col < 0 || col > lastCol() || row < 0 || row > lastRow())
        return;
    m_cols[size_t(col)][size_t(row)] = value;
}
