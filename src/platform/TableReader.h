#pragma once
// Reads the sheets of spreadsheet files and the tables of database and text files
// as rows of texts: .xlsx (shared and inline strings, numbers, dates, booleans),
// .xls, Access .mdb/.accdb, dBase .dbf, and text files of fixed-width or delimited columns.
// .xls and Access files are read in a process of their own (TableReaderChild.h).
// Numbers of spreadsheets and Access currency values come back in their shortest exact
// form ("12", "3.5"), dates of both as "yyyy-MM-dd" (with " HH:mm:ss" when the value
// has a time of day).
// A cell without a value is a null QString. What a cell of a spreadsheet holds besides its
// text (a date, an error value, a formula without its result) comes beside it (cellKind).
//
// Access, dBase and text tables give their column names as row 0 and their
// records from row 1 on, as a spreadsheet with a heading line does.
//
// Rows are read from the file in order, one at a time: what the reader holds is the
// file's shared strings, its first rows and the row last read, whatever the table's size.
// What a file may make the reader take is bounded whatever the file claims: a workbook
// whose parts inflate, nest or repeat past what any real one does is refused, the part
// named, as a damaged file is.

#include "platform/tablereader/CellKind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The layout of a text table: no heading line, one column per name in file order.
struct TextTableSpec
{
    enum class Layout { FixedWidth, Delimited };
    Layout layout = Layout::Delimited;
    // Delimited: the character between fields; a field may be enclosed in double
    // quotes (a doubled quote inside stands for one), and may then hold the delimiter
    // and line breaks.
    QChar delimiter = u',';
    QStringList names;
    // FixedWidth: each column's width in display columns (a Chinese character takes
    // two, as its GBK bytes do); the blanks that pad a value are dropped.
    QList<int> widths;
    bool utf8 = false; // the file's encoding: GBK unless UTF-8
};

class TableReader
{
public:
    virtual ~TableReader() = default;

    // nullptr with the reason in *error when the file cannot be read
    // The kind of file goes by its ending: .xlsx, .xls, .mdb, .accdb, .dbf.
    static std::unique_ptr<TableReader> open(const QString &path, QString *error);
    // The text table comes selected.
    static std::unique_ptr<TableReader> openText(
        const QString &path, const TextTableSpec &spec, QString *error);

    virtual QStringList sheetNames() const = 0;
    // Reads the sheet through once, counting its rows and keeping its first ones, and
    // stands before its row 0; false with the reason in *error (a damaged sheet too).
    bool selectSheet(int index, QString *error);

    qint64 rowCount() const { return m_rowCount; }
    // The rows selectSheet would count in a well-formed sheet, found far faster where the
    // format lets a reader count them without reading their cells (the row elements of an
    // .xlsx sheet), so that a sheet too long to take is told from the rest at once. -1 where
    // the reader cannot count so, or the sheet passes the bounds of a read.
    virtual qint64 quickRowCount(int index);
    // the cells of the widest row
    int columnCount() const { return m_columns; }
    // the column whose text in row 0 is name, else -1
    int columnIndex(const QString &name) const;
    // True when row 0 names every column; else false with the first missing one in *error.
    bool hasColumns(const QStringList &names, QString *error) const;

    // The next row in file order (row 0 first after selectSheet or rewind); false at the
    // end, or when the file cannot be read on (error() then says why).
    bool nextRow(QStringList &cells);
    // Why the row nextRow gave last cannot be taken as it stands (it holds bytes that are no
    // text of the file's encoding, shown as U+FFFD in its cells); empty when it can.
    const QString &rowProblem() const { return m_rowProblem; }
    using CellKind = tablecells::CellKind;
    // What cell col of the row nextRow gave last holds besides its text, where the file says
    // so (.xlsx and .xls sheets); Plain for every other cell and file.
    CellKind cellKind(int col) const;
    // the number of the row nextRow reads next
    qint64 nextRowNumber() const { return m_next; }
    // Back before row 0; false with the reason in *error.
    bool rewind(QString *error);

    // Row n: one of the first rows from memory, a later one by reading on to it (from
    // the start when it lies behind the last row read). Empty past the end or when the
    // file cannot be read (error() then says why).
    QStringList row(qint64 n);
    QString cell(qint64 row, int col) { return this->row(row).value(col); }
    QString cell(qint64 row, const QString &columnName) { return cell(row, columnIndex(columnName)); }

    // why the last read failed; empty when it did not
    const QString &error() const { return m_error; }

protected:
    enum class Fetch { Row, End, Failed };
    // Stands before the first row of the sheet; false with the reason in *error.
    virtual bool startSheet(int index, QString *error) = 0;
    // The sheet's next row into cells; Failed with the reason in *error.
    virtual Fetch fetchRow(QStringList &cells, QString *error) = 0;
    // As fetchRow, for counting: only the number of cells the row has, into *cellCount.
    virtual Fetch skipRow(qsizetype *cellCount, QString *error);
    // for fetchRow: what is wrong with the row it gives (rowProblem)
    void setRowProblem(const QString &problem) { m_fetchProblem = problem; }
    // for fetchRow: what a cell of the row it gives holds besides its text (cellKind)
    void setCellKind(int col, CellKind kind);

private:
    int m_sheet = -1;
    qint64 m_rowCount = 0;
    int m_columns = 0;
    QList<QStringList> m_first;
    qint64 m_next = 0;
    QStringList m_last;
    qint64 m_lastNumber = -1;
    QString m_error;
    QString m_rowProblem;
    QString m_fetchProblem;
    QList<CellKind> m_rowKinds; // by column, up to the last cell that is not Plain
    QList<CellKind> m_fetchKinds;
};
