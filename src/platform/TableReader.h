#pragma once
// Reads the sheets of spreadsheet files as tables of texts: .xlsx (shared and
// inline strings, numbers, dates, booleans) and .xls. Numbers come back in their
// shortest exact form ("12", "3.5"), dates as "yyyy-MM-dd" (with " HH:mm:ss" when
// the cell has a time of day).

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TableReader
{
public:
    virtual ~TableReader() = default;

    // nullptr with the reason in *error when the file cannot be read
    static std::unique_ptr<TableReader> open(const QString &path, QString *error);

    virtual QStringList sheetNames() const = 0;
    // loads the sheet; false with the reason in *error
    virtual bool selectSheet(int index, QString *error) = 0;

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }
    QString cell(int row, int col) const;
    // the column whose text in headerRow is name, else -1
    int columnIndex(const QString &name, int headerRow = 0) const;
    QString cell(int row, const QString &columnName, int headerRow = 0) const;

protected:
    void setRows(QList<QStringList> rows);

private:
    QList<QStringList> m_rows;
    int m_columns = 0;
};
