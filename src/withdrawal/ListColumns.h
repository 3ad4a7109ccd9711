#pragma once
// A search's list as its grid takes it, a grid column at a time: each column is a column of
// the search's result read through the result rows listed, one text for every row, or texts
// made for it, each kept in one buffer; no string is made a cell.

#include "foundation/LibDbTexts.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

class SpdGrid;

class ListColumns
{
public:
    // Grid columns 1 to cols, each empty until it is given.
    explicit ListColumns(int cols = 0);

    int cols() const { return int(m_cols.size()) - 1; }
    int rows() const { return int(m_from.size()); }

    // The result the list reads, which it keeps, and the rows of it listed, in list order.
    void setResult(DbTexts found);
    const DbTexts &result() const { return m_found; }
    void listRow(int resultRow) { m_from.push_back(resultRow); }
    int resultRow(int row) const { return m_from[size_t(row)]; }

    // Column col shows result column c of each listed row: a text column as it is, a number
    // column as LIB_DB_TextOf writes it. Give it once the rows are listed.
    void showResult(int col, int c);
    // Column col shows result column c of each listed row as a count, a whole number.
    void showCount(int col, int c);
    // Column col shows text in every row.
    void showSame(int col, const QString &text);
    // Column col shows the texts appended to what this returns, one a listed row in order.
    platform::TextResultColumn &made(int col);

    // The text of column col (1 to cols) in row (from 0).
    QStringView text(int col, int row) const;
    // Row row as a list, entry 0 empty and entry k column k's text.
    QStringList rowTexts(int row) const;
    // Every row as rowTexts gives it.
    QList<QStringList> allRowTexts() const;

private:
    enum class Kind { Empty, Result, Same, Made };
    struct Column
    {
        Kind kind = Kind::Empty;
        int resultColumn = -1;
        QString same;
        platform::TextResultColumn made;
    };
    DbTexts m_found;
    std::vector<int> m_from;
    std::vector<Column> m_cols;
};

// Cell (c, row) of a result as its text (LIB_DB_TextOf), in scratch when it is a number's.
QStringView LIB_ResultCellText(const DbTexts &found, int c, int row, QString &scratch);
// The text of cell (c, row) of a result appended to to.
void LIB_AppendResultCell(platform::TextResultColumn &to, const DbTexts &found, int c, int row);

// A count's text (a whole number) appended to to.
void LIB_AppendCount(platform::TextResultColumn &to, qint64 n);

// The names of a few codes, each looked up once: the name of code is lookUp(code) the first
// time code comes, then what was found then.
class CodeNames
{
public:
    explicit CodeNames(std::function<QString(const QString &)> lookUp)
        : m_lookUp(std::move(lookUp))
    {
    }
    QStringView name(QStringView code);

private:
    std::function<QString(const QString &)> m_lookUp;
    std::vector<std::pair<QString, QString>> m_known;
    int m_last = -1;
};

// Writes columns from to list.cols() of the list into rows 1 to list.rows() of the grid, one
// column at a time; the grid has its rows already.
void LIB_FillGridColumns(SpdGrid &grid, const ListColumns &list, int from);
