#pragma once
// A workbook of one sheet, streamed into a file as its rows come: the rows' XML is made by
// the caller (SheetRows) and handed over in pieces, which a thread of the book compresses
// into the file while the caller makes the next ones. Texts are held in the cells themselves
// (inline strings), numbers as numbers with a format that shows the decimals they were
// written with.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace xlsx {

// The most a sheet holds, and the longest text of a cell, in characters as a workbook counts
// them: 16-bit units, a character beyond them (an emoji) counting two.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxTextChars = 32767;

// "A", "Z", "AA", ... for a column from 0
QByteArray columnName(int col);

// The XML of a sheet's rows, a row at a time, rows numbered from 1 in the order they come.
class SheetRows
{
public:
    // false past the sheet's last row
    [[nodiscard]] bool beginRow();
    // A text cell; an empty text leaves the cell blank. False (and nothing added) for a text
    // over kMaxTextChars characters or past the sheet's last column.
    [[nodiscard]] bool text(int col, QStringView text);
    // a number shown with this many decimals; false for a column past the sheet's last
    [[nodiscard]] bool number(int col, double value, int decimals);
    void endRow();
    int row() const { return m_row; }

    // the bytes made since the last take
    QByteArray take();
    qsizetype pending() const { return m_xml.size(); }
    // the decimals of each number format in use, in the order the cells' styles (from 1)
    // name them
    const std::vector<int> &formats() const { return m_formats; }

private:
    void reference(int col);
    int style(int decimals);

    QByteArray m_xml;
    QByteArray m_utf8;
    int m_row = 0;
    bool m_rowOpen = false; // a row is written from its first cell on: an empty row is left out
    std::vector<int> m_formats;
};

// The workbook's file. Every status is kept: once a write fails the book writes nothing more
// and finish() says why.
class StreamedBook
{
public:
    // file: the file to write (it exists and is emptied); named: the name the messages give.
    // lastRow, lastColumn: the sheet's extent (rows from 1, columns from 0), as its
    // dimension says; 0 rows for an empty sheet.
    StreamedBook(const QString &file, const QString &named, int lastRow, int lastColumn);
    ~StreamedBook();
    StreamedBook(const StreamedBook &) = delete;
    StreamedBook &operator=(const StreamedBook &) = delete;

    // the next rows' XML; false once the book has failed
    [[nodiscard]] bool add(QByteArray rowsXml);
    // Ends the sheet and writes the workbook's other parts (its styles with these number
    // formats) and the archive's directory, and closes the file: empty text, or the reason.
    [[nodiscard]] QString finish(const std::vector<int> &formats);
    // ends the book without finishing the file (its caller removes it)
    void abandon();

private:
    class Writer;
    std::unique_ptr<Writer> m_writer;
};

} // namespace xlsx
