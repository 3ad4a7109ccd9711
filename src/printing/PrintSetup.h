#pragma once
// The set-up grid of the output-item settings, which is also the body of a saved print
// profile: row c for workbench column c, columns 1..5 key, title, shown, sort, alignment,
// column 0 carrying the width as cell data; row data the print-table column of the key.

#include "platform/FlexGrid.h"

#include <vector>

inline const QString kNewFieldMark = QStringLiteral("NewField");
inline const QString kSortChoices = QStringLiteral("#0;不排序|#1;升序|#2;降序");

// an empty set-up grid with its headings
void initSetupGrid(FlexGrid &setup);
// one row per workbench column from 1
void subReadGrid(FlexGrid &setup, const FlexGrid &grid);
// Rebuilds the workbench grid from the set-up rows and g_varPrintData; addOrder is the
// set-up grid's row data of row 0 (1 numbers the serial column). Returns that value.
int subDrawGrid(const FlexGrid &setup, FlexGrid &grid);

// Rebuilds it as the dialog's OK does: unchecked rows give hidden columns, nothing is
// sorted, addOrder 1 numbers the rows.
void subApplySetup(const FlexGrid &setup, FlexGrid &grid, int addOrder);

// the texts of columns 1.. each ended by "|", one line per row, in UTF-8 with CR LF
QByteArray gridTextFile(const FlexGrid &setup);
// that text as the file path + ".txt"
bool SaveGridText(const FlexGrid &setup, const QString &path);
// Reads such a file, UTF-8 or (as older profiles are) GBK, over the set-up grid; false, with
// the grid unchanged, when the file is missing or has more lines or cells than the grid.
bool LoadGridText(FlexGrid &setup, const QString &path);

struct PageText;
class PrintEngine;
// the page texts 0..6 (text, font, colour, hidden as "隐藏") into a hidden last column, the
// serial-column setting as row data of row 0 and the page settings as data of cell (0, 0)
void subSaveTxtStyle(FlexGrid &setup, const std::vector<PageText> &texts, int addOrder);
// the fonts, colours and hidden marks back, and text 0's text
void subLoadTxtStyle(const FlexGrid &setup, std::vector<PageText> &texts);
void subSavePrtCustom(FlexGrid &setup, const PrintEngine &engine);
// A set-up grid as a saved profile leaves it: the five set-up columns and the style column,
// a row for each of the seven page texts, and page settings that can be applied.
bool profileSetupFits(const FlexGrid &setup);
bool subLoadPrtCustom(const FlexGrid &setup, PrintEngine &engine);
