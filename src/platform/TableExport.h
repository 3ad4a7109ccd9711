#pragma once
// Writers that save a table of texts (captions and rows, as a grid shows them) to
// text, HTML, XML and .xlsx files and into a table of an SQLite database file.
// Each returns an empty text on success, else the reason (a full disk or a folder that
// cannot be written named as such); a failing write leaves no part of the file and an
// existing target as it was.

#include "platform/FileWrite.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class FlexGrid;

namespace tableexport {

struct ExportTable
{
    QStringList captions;
    QList<QStringList> rows; // each as long as captions
};

// The rows an export writes, read one at a time as they are written, so that a list is
// never held a second time while it goes to a file.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual QStringList captions() const = 0;
    virtual qsizetype rowCount() const = 0;
    // as many cells as captions
    virtual QStringList row(qsizetype index) const = 0;
};

// The rows of a table already held.
class TableRows final : public RowSource
{
public:
    explicit TableRows(const ExportTable &table)
        : m_table(table)
    {
    }
    QStringList captions() const override { return m_table.captions; }
    qsizetype rowCount() const override { return m_table.rows.size(); }
    QStringList row(qsizetype index) const override { return m_table.rows[index]; }

private:
    const ExportTable &m_table;
};

// Rows of a grid from startRow on, read from it as they are written. Each output column
// names its grid column; -1 gives an empty one.
class GridRows final : public RowSource
{
public:
    GridRows(const FlexGrid &grid, int startRow, QList<int> columns);
    QStringList captions() const override;
    qsizetype rowCount() const override;
    QStringList row(qsizetype index) const override;

private:
    const FlexGrid &m_grid;
    int m_startRow;
    QList<int> m_columns;
};

// The grid's visible columns, column 0 unless skipFirstColumn.
QList<int> visibleColumns(const FlexGrid &grid, bool skipFirstColumn);
// The grid's visible columns (row 0 as captions) and its rows from startRow on, copied.
// Column 0 takes part unless skipFirstColumn.
ExportTable tableFromGrid(const FlexGrid &grid, int startRow, bool skipFirstColumn);

enum class TextEncoding { Gbk, Utf8 };

// Title, rule line, heading lines, rule line, captions and rows joined by "|";
// lines end with CR LF.
QString writeText(const QString &path, const QString &title, const QStringList &headings,
    const RowSource &rows, TextEncoding encoding);

// A page of one table; every title and cell text is escaped. The file is UTF-8 and says so.
QString writeHtml(
    const QString &path, const QString &title, const QString &subtitle, const RowSource &rows);

// <aa> holding <columns> with one <column> per caption and <bb> with one <row> of
// <cell> elements per row.
QString writeXml(const QString &path, const RowSource &rows);

// A name typed with the ".xls" ending gets ".xlsx"; any other name is kept.
QString xlsxFileName(const QString &typed);
// A cell text that a workbook holds as a number: a plain decimal ("12.5", "-3", "0.50") of
// at most 15 digits, which reads back as written; "007", "+1", "1e3", "1,000" and " 5" stay
// texts. decimals: the digits after the point, so "12.50" shows as "12.50".
bool xlsxNumber(const QString &text, double *value, int *decimals);
// Per column of the table: true when it has a cell and every non-empty cell is such a number.
QList<bool> xlsxNumberColumns(const RowSource &rows);
// Title rows first (each a list of cells), then the captions, then the rows. The cells of
// a number column are numbers, every other cell text, so "007" stays "007"; titles and
// captions are texts. Empty cells are left blank. The sheet is streamed to the file
// whatever its length. With XlsxCellKinds::Text every cell is a text, numbers too. With
// Readers::Owner the file is readable by its owner only.
enum class XlsxCellKinds { ByColumn, Text };
QString writeXlsx(const QString &path, const QList<QStringList> &titleRows, const RowSource &rows,
    XlsxCellKinds cells = XlsxCellKinds::ByColumn, filewrite::Readers readers = filewrite::Readers::Anyone);
// The kind of a column its writer knows: copies and prices are numbers, codes and
// subscription numbers texts even when every one of them is made of digits.
enum class XlsxColumn { Text, Number };
// As above, each column of the rows of the kind given, a column past the list a text. A cell
// of a number column that is not such a number stays what it is: an empty one blank, a word
// or "007" a text.
QString writeXlsx(const QString &path, const QList<QStringList> &titleRows, const RowSource &rows,
    const QList<XlsxColumn> &columns, filewrite::Readers readers = filewrite::Readers::Anyone);

// A caption as a field name: "/" becomes "_", blanks are removed.
QString fieldName(const QString &caption);
// A new, empty SQLite database file; refused when a file of that name is there.
QString createDbFile(const QString &path);
// A new table of text fields under exactly these names (quoted: a caption with "]" or a
// quote stays one name); an empty or repeated name is refused and nothing is made.
QString createDbTable(const QString &fileName, const QString &tableName, const QStringList &fieldNames);
// Names of the plain tables of an SQLite file; empty when it cannot be read.
QStringList sqliteTableNames(const QString &path, QString *error = nullptr);

struct DbTableExport
{
    QString fileName;
    QString tableName; // trimmed and upper-cased by the export
    bool createTable = true;
    // called after each row with the rows done; returning false stops the export
    std::function<bool(int done, int total)> progress;
};
// Writes every row into the table, the non-empty cells only; a row of empty cells
// is skipped. Creation and rows go in one transaction: on any failure the file is
// left as it was.
QString writeDbTable(const DbTableExport &target, const RowSource &rows);

// The same writers over a table already held.
inline QString writeText(const QString &path, const QString &title, const QStringList &headings,
    const ExportTable &table, TextEncoding encoding)
{
    return writeText(path, title, headings, TableRows(table), encoding);
}
inline QString writeHtml(
    const QString &path, const QString &title, const QString &subtitle, const ExportTable &table)
{
    return writeHtml(path, title, subtitle, TableRows(table));
}
inline QString writeXml(const QString &path, const ExportTable &table)
{
    return writeXml(path, TableRows(table));
}
inline QList<bool> xlsxNumberColumns(const ExportTable &table)
{
    return xlsxNumberColumns(TableRows(table));
}
inline QString writeXlsx(const QString &path, const QList<QStringList> &titleRows, const ExportTable &table)
{
    return writeXlsx(path, titleRows, TableRows(table));
}
inline QString writeDbTable(const DbTableExport &target, const ExportTable &table)
{
    return writeDbTable(target, TableRows(table));
}

} // namespace tableexport
