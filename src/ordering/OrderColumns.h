#pragma once
// The column tables of the order workspace's documents: one FieldDef per grid column,
// header-pane field and subscriber field. "Top" and "Base" entries are the grid's columns
// in order (entry n in grid column n + 1), and the last of them is always `Key`.

#include "foundation/OrderRecords.h"

// The grid column of the first entry: the grid's column 1 is the document's own.
constexpr int kOrdFirstFieldCol = 2;
// Fixed grid columns of an order list (kinds 2, 3, 4 and 7).
constexpr int kOrdColPub = 4;
constexpr int kOrdColStatus = 8;
// The tool-tip background the comparison layouts give the subscription-catalogue side.
constexpr qint32 kOrdAsordSideColor = qint32(0x80000018);

// Each empties the table and fills it anew; value lists come from the code tables
// loaded at start-up (publishers, countries, languages, acquisition modes, carriers,
// currencies, frequencies, locations), an empty list for a table that holds no rows.
// showPublisher is the visibility of `Pub` and `OrdYear`; the comparisons ignore it.
void subInitOrderColumns(RecArray<FieldDef> &fields, bool showPublisher);
void subInitDiffColumns(RecArray<FieldDef> &fields, bool showPublisher);
void subInitPriceCompColumns(RecArray<FieldDef> &fields, bool showPublisher);
void subInitFreqCompColumns(RecArray<FieldDef> &fields, bool showPublisher);
// The subscription-catalogue lists (kinds 0 and 1).
void subInitAsordColumns(RecArray<FieldDef> &fields, bool showSupplier);

// The table of a document kind 0 to 7; an unknown kind gives an empty table.
void subInitKindColumns(RecArray<FieldDef> &fields, int kind);

// The entries that offer the subscribers (a subscriber line's location and its places)
// take the module's subscriber list as it is now.
void subTakeLocationValues(RecArray<FieldDef> &fields);

// The number of grid entries ("Top" and "Base") at the head of a table.
int lngGridFieldCount(const RecArray<FieldDef> &fields);

class SpdGrid;
class QColor;
// Lays a grid column out from a column-table entry: caption, cell kind, list entries,
// width, visibility and colours.
void ordSetUpFieldColumn(SpdGrid *grid, int col, const FieldDef &field);
// The selection colour of the order documents' grids.
QColor ordSelectionColor();
