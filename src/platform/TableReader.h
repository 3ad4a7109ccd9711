#pragma once
// Reads the sheets of spreadsheet files and the tables of database and text files
// as tables of texts: .xlsx (shared and inline strings, numbers, dates, booleans),
// .xls, Access .mdb/.accdb, dBase .dbf, and text files of fixed-width or delimited columns.
// Numbers of spreadsheets come back in their shortest exact form ("12", "3.5"),
// dates as "yyyy-MM-dd" (with " HH:mm:ss" when the cell has a time of day).
// A cell without a value is a null QString.
//
// Access, dBase and text tables give their column names as row 0 and their
// records from row 1 on, as a spreadsheet with a heading line does.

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
    static std::unique_ptr<TableReader> openText(
        const QString &path, const TextTableSpec &spec, QString *error);

    virtual QStringList sheetNames() const = 0;
    // loads the sheet; false with the reason in *error
    virtual bool selectSheet(int index, QString *error) = 0;

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }
    QString cell(int row, int col) const;
    // the column whose text in headerRow is name, else -1
    int columnIndex(const QString &name, int headerRow = 0) const;
    QString cell(int row, const QString &columnName, int headerRow = 0) const;
    // True when headerRow names every column; else false with the first missing one in *error.
    bool hasColumns(const QStringList &names, QString *error, int headerRow = 0) const;

protected:
    void setRows(QList<QStringList> rows);

private:
    QList<QStringList> m_rows;
    int m_columns = 0;
};
