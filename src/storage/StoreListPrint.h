#pragma once
// The store list: what a store grid holds, through the print workbench.

#include <QString>

class SpdGrid;

// Which storage window prints: its list title and the captions that differ.
enum class StoreListKind { BoundVolumes, SingleIssues };

// The shared print table from the grid's rows: captions in row 0, the grid's row r in row r,
// the record number in column 0.
void subFillStoreListPrint(const SpdGrid *grid, StoreListKind kind);
// The list title: "合订本典藏清单" or "单刊典藏清单".
QString LIB_StoreListTitle(StoreListKind kind);
// The window command: nothing for an empty grid; else the print table filled and the
// workbench shown with the title, the day's date, the worker and the row count.
void subPrintStoreList(const SpdGrid *grid, StoreListKind kind);
