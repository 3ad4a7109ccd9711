#pragma once
// The department order rows: the filled sheets read back, their rows stored per place
// under a distributor's order batch, viewed, corrected, printed and deleted. Each row is
// written in a transaction of its own; a refused row is rolled back and written to the day's
// department run log, and the run goes on.

#include "foundation/LibDb.h"

#include <QList>
#include <QString>
#include <QStringList>

class TableReader;

// The place code a sheet's file names: the text after the last "_" of the file's name
// without its extension; empty when the name holds no "_".
QString strDeptPlaceCode(const QString &path);
// Whether the code names a location of the location table. 0 yes, 1 no, -1 with the
// error pending.
[[nodiscard]] int intDeptPlaceKnown(const QString &code);

// The rows of a sheet below its caption row, seven cells each by position (columns after
// the seventh dropped), an empty seventh cell read as "0". False with the reason when the
// sheet cannot be read or has fewer than seven columns.
bool blnReadDeptSheet(TableReader &reader, int sheet, QList<QStringList> &rows, QString *error);

// The number a cell's text starts with (LIB_Val), blanks, tabs and line ends skipped
// wherever they stand; 0 without one.
double dblDeptCellNumber(const QString &text);
// Copies of a cell: the number brought to the nearest whole one, halves to the even one.
// False when it lies outside -32768..32767.
bool blnDeptCopies(const QString &text, int &copies);

struct DeptImportResult
{
    int stored = 0;
    int logged = 0; // refused by the server, each with its run-log line
    bool logLost = false;
    bool failed = false; // the sheet's transaction could not begin or commit: nothing stored
};

// Stores every row with at least one copy under the batch and place, the sheet in one
// transaction and each row in a savepoint of it, so that a refused row is taken back alone.
// Upper-cases the subscription number; title and ISSN in the wide form when the storage is
// wide. When the sheet's transaction fails, nothing is stored and the error is pending.
DeptImportResult LIB_ImportDeptRows(
    const QString &publCode, const QString &year, const QString &place, const QList<QStringList> &rows);

// The stored rows of a batch, of one place or of all (empty place): asord_no, m_title,
// m_isbn, publ_freq, peri_year_price, location, old_qty, new_qty, by number. 0, or -1
// with the error pending.
[[nodiscard]] int intLoadDeptRows(
    const QString &publCode, const QString &year, const QString &place, DbResult &rows);
// One row's new copies, in a transaction of its own. 0, or -1 with the error pending and
// the row as it was.
[[nodiscard]] int intSaveDeptQty(
    const QString &publCode, const QString &year, const QString &place, const QString &asordNo, int copies);
// The rows of the batch, of one place or all (empty place), in one transaction. 0, or -1
// with the error pending and nothing deleted.
[[nodiscard]] int intDeleteDeptRows(const QString &publCode, const QString &year, const QString &place);
