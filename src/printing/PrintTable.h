#pragma once
// The shared print table: a list copies its rows here and opens the print workbench.
// Cells are addressed (column, row): captions in row 0, values from row 1, the row's
// record number in column 0.

#include <QVariant>

#include <vector>

class PrintData
{
public:
    // room for columns 0..lastCol and rows 0..lastRow; existing cells are dropped
    void redim(int lastCol, int lastRow);
    QVariant at(int col, int row) const;
    QString text(int col, int row) const { return at(col, row).toString(); }
    void set(int col, int row, const QVariant &value);
    int lastCol() const { return int(m_cols.size()) - 1; }
    int lastRow() const { return m_cols.empty() ? -1 : int(m_cols.front().size()) - 1; }

private:
    std::vector<std::vector<QVariant>> m_cols;
};

extern PrintData g_varPrintData;
extern int g_lngPrintRows; // data rows
extern int g_lngPrintCols; // the last column, also the number of data columns
