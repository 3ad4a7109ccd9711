#pragma once
// The print workbench's grid: loading the print table into it, fitting it, and the
// column and cell operations of its pop-up menus. Row 0 holds the titles, row 1 (hidden)
// the keys that name each column, column 0 the serial numbers; a column whose column data
// is "Hide" stays hidden.

#include "platform/FlexGrid.h"

#include <QString>

#include <vector>

inline const QString kHideMark = QStringLiteral("Hide");
inline const QColor kTitleGrey = QColor(224, 224, 224);

// Loads g_varPrintData in normal orientation; addOrder 1 numbers the serial column.
void initRawGrid(FlexGrid &grid, int addOrder);
// Loads it with records as columns and table columns as rows.
void initRawGridTransPos(FlexGrid &grid, int addOrder);
// Fits the columns to their texts, then stretches the shown columns after the serial column
// (which takes serialColumnWidth) to the grid's width, or to widthTwips where given, and fits
// the row heights; the grid stays in the row-height fitting mode. No shown column becomes
// narrower than the first character of its title, on the screen and in print.
void ProperSize(FlexGrid &grid, int widthTwips = 0);
// The natural widths scaled to add up to total, none below its least width (the least
// widths win where they alone pass total).
std::vector<int> stretchedWidths(const std::vector<int> &natural, const std::vector<int> &least, int total);
// the first character of the column's title with the cell's margins, twips; 0 when hidden
int leastPrintWidth(const FlexGrid &grid, int col);
// Fits columns 1.. in the grid's current fitting mode, then hides the key row and the marked
// columns again.
void fitPrintColumns(FlexGrid &grid);
void hidePrintMarks(FlexGrid &grid);
// 315 twips below 100 rows, 400 from there on; more where the highest row number needs it
int serialColumnWidth(const FlexGrid &grid);
void numberSerialColumn(FlexGrid &grid, int addOrder);
// a title with "数", "套", "价" or "洋" right-aligns its column from the second on
bool rightAlignedTitle(const QString &title, int col);

QString printKey(const FlexGrid &grid, int col);
// the first column from 1 whose trimmed key equals key; -1 when none
int printColumnByKey(const FlexGrid &grid, const QString &key);

// rows 2.. sorted by the column, generic comparison; renumbers when addOrder is 1
void sortPrintColumn(FlexGrid &grid, int col, bool ascending, int addOrder);
void alignPrintColumn(FlexGrid &grid, int col, FlexAlign align);
// a free column titled "自定义列" at position at; the grid becomes editable
void insertFreeColumn(FlexGrid &grid, int at);
// Hides the column and moves it last. A column from the print table returns its key (the
// caption of the menu item that brings it back); a free or MARC-subfield column is deleted
// and an empty text returned.
QString cutPrintColumn(FlexGrid &grid, int col);
// Shows the cut column of that key again at position at; false when no column has the key.
bool reinsertPrintColumn(FlexGrid &grid, const QString &key, int at);
// grey title row again and the columns fitted, after any column was inserted
void finishColumnInsert(FlexGrid &grid);
// with the highlight on the selection, else rows 1.. and columns 1..
void alignPrintCells(FlexGrid &grid, FlexAlign align);
// with the highlight on the selection, else the grid's normal and fixed cells
void setPrintTextStyle(FlexGrid &grid, FlexTextStyle style);
void setPrintFont(FlexGrid &grid, const QFont &font);
// editing is for titles and the cells of free columns only
bool printCellEditable(const FlexGrid &grid, int row, int col);
