#pragma once
// The department order rows: the filled sheets read back, their rows stored per place
// under a distributor's order batch, viewed, corrected, printed and deleted. Each row is
// written in a transaction of its own; a refused row is rolled back and written to the day's
// department run log, and the run goes on.

#include "foundation/LibDb.h"
#include "platform/tablereader/CellKind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class TableReader;

// The cells of a sheet row, by position.
constexpr int kDeptSheetColumns = 7;
// The most rows a sheet may hold below its caption row: as many as a sheet of the .xls
// kind holds. A longer sheet is refused before any of its rows is read.
constexpr qint64 kDeptSheetMaxRows = 65535;

// One row of a sheet: its cells, and what the file says each holds besides its text (a
// date, an error value, a formula without its result).
struct DeptSheetRow
{
    QStringList cells;
    std::array<tablecells::CellKind, kDeptSheetColumns> kinds {};
};

// The place code a sheet's file names: the text after the last "_" of the file's name
// without its extension; empty when the name holds no "_".
QString strDeptPlaceCode(const QString &path);
// Whether the code names a location of the location table. 0 yes, 1 no, -1 with the
// error pending.
[[nodiscard]] int intDeptPlaceKnown(const QString &code);

enum class DeptSheetRead { Read, Failed, TooManyRows };
// Stands the reader before the first row of a sheet below its caption row, rows the number
// of rows there. Failed with the reason when the sheet cannot be read or has fewer than
// seven columns; TooManyRows with the message that gives its count when it holds more than
// kDeptSheetMaxRows rows.
[[nodiscard]] DeptSheetRead startDeptSheet(TableReader &reader, int sheet, qint64 &rows, QString *error);
// The sheet's next row: seven cells by position (columns after the seventh dropped), an
// empty seventh cell of no other kind read as "0". False at the end, or when the file
// cannot be read on (the reader's error() then says why).
[[nodiscard]] bool blnNextDeptSheetRow(TableReader &reader, DeptSheetRow &row);
// The rows of a sheet below its caption row, as the two above give them.
[[nodiscard]] DeptSheetRead readDeptSheet(
    TableReader &reader, int sheet, QList<DeptSheetRow> &rows, QString *error);

// The number a cell's text starts with (LIB_Val), blanks, tabs and line ends skipped
// wherever they stand; 0 without one.
double dblDeptCellNumber(const QString &text);
// Why a cell of a number column, named by its caption, gives no number: it holds a date, an
// error value or a formula without its result, or a text that does not start with a
// number. Empty when it gives one; an empty cell gives 0.
QString strDeptNumberRefusal(const QString &caption, const QString &text, tablecells::CellKind kind);
// Copies of a cell: the number brought to the nearest whole one, halves to the even one.
// False when it lies outside -32768..32767.
bool blnDeptCopies(const QString &text, int &copies);

struct DeptImportResult
{
    int stored = 0;
    int withoutCopies = 0; // rows of fewer than one copy, passed over without a line
    int logged = 0; // refused, each with its run-log line
    bool logLost = false;
    bool failed = false; // the sheet's transaction could not begin or commit: nothing stored
};

// Stores every row with at least one copy under the batch and place, the sheet in one
// transaction and its rows by large blocks, a statement each in a savepoint of it; a block
// the server refuses goes again a row at a time, so that a refused row is taken back alone;
// rows[i] is row i + 2 of the sheet, below its caption row. A row whose number cells give
// no number or one out of its column's range, without a subscription number, with a text
// longer than its column, or that the server refuses, is logged with its row number and
// the cause. Upper-cases the subscription number; title and ISSN in the wide form when the
// storage is wide. When the sheet's transaction fails, nothing is stored and the error is
// pending.
DeptImportResult LIB_ImportDeptRows(
    const QString &publCode, const QString &year, const QString &place, const QList<DeptSheetRow> &rows);
// "转入 3 行，跳过 2 行（…）。": the rows an import stored and those it passed over.
QString strDeptImportCounts(const DeptImportResult &result);

// The stored rows of a batch, of one place or of all (empty place): asord_no, m_title,
// m_isbn, publ_freq, peri_year_price, location, old_qty, new_qty, by number. 0, or -1
// with the error pending.
[[nodiscard]] int intLoadDeptRows(
    const QString &publCode, const QString &year, const QString &place, DbResult &rows);
// One row's new copies, in a transaction of its own. 0 saved; 1 when the batch holds no
// such row (another station deleted it); -1 with the error pending and the row as it was.
[[nodiscard]] int intSaveDeptQty(
    const QString &publCode, const QString &year, const QString &place, const QString &asordNo, int copies);
// The rows of the batch, of one place or all (empty place), in one transaction. 0, or -1
// with the error pending and nothing deleted.
[[nodiscard]] int intDeleteDeptRows(const QString &publCode, const QString &year, const QString &place);
