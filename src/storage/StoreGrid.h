#pragma once
// The store grid spdStores that both storage windows share: its columns, the combo cells
// of a row, the rows a send adds (call numbers, property numbers and barcodes drawn for
// them) and the check of the rows before they are stored.

#include "foundation/LibDb.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class SpdGrid;

// Columns of the store grid.
enum StoreGridColumn {
    kStoreCirculates = 1,
    kStoreLoca,
    kStoreTitle,
    kStoreVolume,
    kStorePrice,
    kStoreCallNo,
    kStorePropNo,
    kStoreBarcode,
    kStoreBookStat,
    kStoreSubLoca, // hidden: the subscriber's location of a single issue
    kStoreKey, // hidden: the bind number of a volume, the subscription number of an issue
    kStoreCarrier,
    kStoreGetMode, // hidden
    kStoreYear,
    kStoreDisLoca, // hidden: the distribution place of a single issue
    kStoreMarcNo, // hidden
    kStoreFlag, // hidden: 1 sent and not yet stored, -1 stored
    kStorePeriId, // hidden: the issue of a single issue
    kStoreInDate,
    kStoreWorker,
    kStoreColCount = kStoreWorker,
};

inline const QString kStoreRowSent = QStringLiteral("1");

// The columns, shading and locks of an empty store grid; the price column takes
// priceMinimum to 999999999.99 (bound volumes) or ±99999999.99 (single issues).
void LIB_InitStoreGrid(SpdGrid *grid, double priceMinimum, double priceMaximum);
// The row count in the corner cell.
void LIB_StoreGridCount(SpdGrid *grid);
// A search grid holding the rows found, each unticked in tickCol, its texts in columns
// firstCol to lastCol, with the row count in the corner cell; drawn once.
void LIB_ShowFoundRows(SpdGrid *grid, int tickCol, int firstCol, int lastCol, const QVector<QStringList> &rows);
// True when a row of the grid waits to be stored.
bool blnStoreRowsWaiting(const SpdGrid *grid);

// The book statuses of the status list and of cmbPropStat, in code order 41 to 46.
QStringList LIB_StoreBookStatuses();

// What the combo cells of a new row offer and choose.
struct StoreRowLists
{
    QStringList locations; // names, in the order of cmbStoreLoca
    int location = -1; // cmbStoreLoca's index
    int bookStatus = 0; // cmbPropStat's index
    QStringList carriers; // names of the carrier list
};

// One row to be added, from a found volume or a found single issue.
struct StoreRowSource
{
    QString title;
    QString volume;
    QString price;
    QString key; // bind number or subscription number
    QString year;
    QString marcNo;
    QString carrierCode;
    QString getMode;
    QString subLoca; // single issues only
    QString disLoca; // single issues only
    QString periId; // single issues only
};

// A row ready to be appended: its source with the call numbers of its title and the
// property number drawn for it.
struct StoreRowPrepared
{
    StoreRowSource source;
    QStringList callNos;
    QString propNo;
};

// The call numbers of each title, one statement per block of titles; -1 with the error set.
[[nodiscard]] int intLoadStoreCallNos(const QStringList &marcNos, QHash<QString, QStringList> &callNos);

// How the send numbers its rows.
struct StoreNumbering
{
    bool autoProp = true; // QK_AUTOPROP
    QString prefix; // the batch class's prefix
    QString classCode; // the batch class
};

// Numbers for count rows, drawn together in row order (the allocator shows its own messages):
// once the section runs out no more are drawn and the rest stay empty; after a failure all
// stay empty. Each number is the prefix and the serial drawn. All empty without autoProp.
QStringList LIB_DrawStoreNumbers(const StoreNumbering &numbering, int count);

// The rows appended to the grid in order, with flag 1, the date and the worker; the
// barcode is the property number when autoBarcode is on.
void LIB_AppendStoreRows(SpdGrid *grid, const QVector<StoreRowPrepared> &rows, const StoreRowLists &lists,
    bool autoBarcode, const QString &date, const QString &worker);

// The volume and issue text of a single issue with the volume and issue words: position 1
// puts them behind the numbers, 0 in front; any other position leaves the text.
QString strStoreVolumeText(const QString &text, const QString &volWord, const QString &issueWord, int position);

// One store-grid row as the check reads it.
struct StoreCheckRow
{
    bool circulates = false;
    bool isNew = true; // sent, not yet stored
    QString callNo;
    QString propNo; // as typed
    QString barcode; // as typed
};

// The first refusal of a check: the message for LIB_MsgBox and the cell to put the active
// cell on (col 0: the active cell stays).
struct StoreCheckRefusal
{
    QString message;
    int col = 0;
    int row = 0;
    bool refused() const { return !message.isEmpty(); }
};

// The rows of a grid, row 1 first.
QVector<StoreCheckRow> LIB_StoreCheckRows(const SpdGrid *grid);
// The checks within the grid: empty and doubled property numbers, the barcodes and call
// numbers of circulating rows, doubled barcodes.
StoreCheckRefusal LIB_CheckStoreRowsInGrid(const QVector<StoreCheckRow> &rows);
// The checks against the holdings: a new row's property number and barcode not yet held,
// a stored row's barcode not held by another number. A fixed number of statements per
// block of rows; -1 with the error set when a read failed.
[[nodiscard]] int intCheckStoreRowsInDb(const QVector<StoreCheckRow> &rows, StoreCheckRefusal &refusal);
