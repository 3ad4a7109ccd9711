#pragma once
// A workbook's first sheet as a second reader, openpyxl (Debian's python3-openpyxl), sees it:
// what another program makes of the cells we write, numbers or texts.

#include <QByteArray>
#include <QHash>
#include <QString>

// whether python3 with its openpyxl module is there
bool openpyxlInstalled();

class OpenpyxlSheet
{
public:
    // The first sheet of the workbook at path, or of the bytes (written to a temporary file).
    static OpenpyxlSheet ofFile(const QString &path);
    static OpenpyxlSheet ofBytes(const QByteArray &bytes);

    // false when the workbook could not be read; error() says why
    bool isRead() const { return m_read; }
    const QString &error() const { return m_error; }
    // The cell at row, col (both from 1) as "type value-kind value format": openpyxl's data
    // type ("n" a number, "s" a text), the Python type and repr of the value, the number
    // format; "n float 12.5 0.00", "s str '007' General". "<empty>" for a cell without a value.
    QString cell(int row, int col) const;
    // the cell without its number format: "n float 12.5", "s str '007'"; "<empty>"
    QString typedValue(int row, int col) const;
    // the data type alone: "n", "s", or "" for a cell without a value
    QString type(int row, int col) const;

private:
    bool m_read = false;
    QString m_error;
    QHash<QString, QString> m_cells; // "row,col" -> cell()
};
