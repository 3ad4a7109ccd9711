#pragma once
// One sheet of a SpdGrid: texts of columns 0..maxCols and rows 0..maxRows (row 0 the
// captions, column 0 the row headers), cell formats, locks, colours, pictures, list
// indexes, selection marks and blocks. Texts are kept per column in one character pool
// with an 8-byte reference per cell; every other attribute is sparse: one value for the
// sheet, per column, per row and per cell, the one set last winning.

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

enum class SpdCellType { Text, Number, List, EditableList, Check, Button, Picture, Static };

// The operation modes keep the old control's codes.
enum class SpdOpMode { Normal = 0, ReadOnly = 1, Single = 3, Multi = 4, Extended = 5 };

struct SpdCellFormat
{
    SpdCellType type = SpdCellType::Text;
    int maxLength = 0; // text and editable list cells: characters the user may type, 0 without limit
    int decimals = 2; // number cells
    double minimum = -99999999999.99;
    double maximum = 99999999999.99;
    // Number cells: a keystroke that cannot make a number of the format is dropped. Off, any
    // text may be typed, and a text that is no number of the format is refused when the
    // edit ends: the cell keeps what it had and the grid says so through editRefused.
    bool keysChecked = true;
    // Number cells: an edit that ends empty empties the cell; off, it is refused as no number.
    bool emptyTaken = true;
    bool multiLine = false; // text and static cells: wrapped, CR LF breaks lines
};

struct SpdPicture
{
    QString key; // what the code reads back
    QPixmap pixmap;
};

struct SpdBorder
{
    QRect block; // columns x, rows y (1-based)
    QColor color;
};

// Texts of one column, in one pool of UTF-16 units.
class SpdTextColumn
{
public:
    int size() const { return int(m_refs.size()); }
    void resize(int rows);
    QStringView text(int row) const
    {
        const Ref r = m_refs[size_t(row)];
        return QStringView(m_pool.data() + r.offset, qsizetype(r.length));
    }
    void setText(int row, QStringView text);
    // Whether any row has a text that is not empty.
    bool holdsText() const { return m_pool.size() > m_garbage; }
    // newRow[old] is the row that old moves to, -1 drops it; rows nobody moves to are empty.
    void remapRows(const std::vector<int> &newRow, int rows);
    size_t bytes() const { return m_pool.capacity() * sizeof(char16_t) + m_refs.capacity() * sizeof(Ref); }

private:
    struct Ref
    {
        quint32 offset = 0;
        quint32 length = 0;
    };
    // keepRoom: the pool keeps its capacity; otherwise it shrinks to the texts.
    void compact(bool keepRoom = false);
    std::vector<char16_t> m_pool;
    std::vector<Ref> m_refs;
    size_t m_garbage = 0;
};

// A value set for the whole sheet (-1, -1), a column (c, -1), a row (-1, r) or a cell.
template <typename T> class SpdLayered
{
public:
    std::optional<T> get(int col, int row) const
    {
        if (m_cellCount > 0 && col >= 0 && size_t(col) < m_cells.size() && !m_cells[size_t(col)].isEmpty()) {
            auto it = m_cells[size_t(col)].constFind(row);
            if (it != m_cells[size_t(col)].cend())
                return *it;
        }
        if (!m_rows.isEmpty()) {
            auto it = m_rows.constFind(row);
            if (it != m_rows.cend())
                return *it;
        }
        if (!m_cols.isEmpty()) {
            auto it = m_cols.constFind(col);
            if (it != m_cols.cend())
                return *it;
        }
        return m_all;
    }
    // True when every row of a column has the column's value.
    bool uniformPerColumn() const { return m_cellCount == 0 && m_rows.isEmpty(); }
    T value(int col, int row, const T &fallback) const { return get(col, row).value_or(fallback); }
    void set(int col, int row, const std::optional<T> &v);
    bool hasCellValues() const { return m_cellCount > 0; }
    bool isEmpty() const { return !m_all && m_cols.isEmpty() && m_rows.isEmpty() && m_cellCount == 0; }
    void remapRows(const std::vector<int> &newRow);
    void dropColsFrom(int firstDropped);
    void clear()
    {
        m_all.reset();
        m_cols.clear();
        m_rows.clear();
        m_cells.clear();
        m_cellCount = 0;
    }

private:
    void put(int col, int row, const std::optional<T> &v);
    std::optional<T> m_all;
    QHash<int, std::optional<T>> m_cols;
    QHash<int, std::optional<T>> m_rows;
    std::vector<QHash<int, std::optional<T>>> m_cells; // by column, then row
    int m_cellCount = 0;
};

class SpdModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SpdModel(QObject *parent = nullptr);

    // View side: view row i is data row i + 1, view column j is data column j + 1. While
    // notifying is off the view keeps the counts it was last told.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // On again: tells the view every change at once, the captions and row headers only when
    // something they show changed meanwhile.
    void setNotifying(bool on);
    bool notifying() const { return m_notify; }

    int maxRows() const { return m_rows; }
    int maxCols() const { return m_cols; }
    void setMaxRows(int rows);
    void setMaxCols(int cols);
    bool contains(int col, int row) const { return col >= 0 && row >= 0 && col <= m_cols && row <= m_rows; }

    QStringView rawText(int col, int row) const;
    QString text(int col, int row) const; // as shown: numbers formatted, the chosen list entry
    void setText(int col, int row, const QString &text);
    QVariant value(int col, int row) const;
    void setValue(int col, int row, const QVariant &value);
    // A block of texts at once: cell (col + j, row + i) gets rows[i][first + j] for j below
    // nCols, an entry a row lacks empties its cell; each cell as setText writes it (a list
    // cell chooses the entry of its text). Cells outside the sheet are left alone. The view
    // is told once, of the whole block.
    void setTextBlock(int col, int row, int nCols, const QList<QStringList> &rows, int first = 0);
    // count texts down one column: cell (col, row + i) gets textOf(i), rows past the last left
    // out; one change signal for them all.
    void setColumnTexts(int col, int row, int count, const std::function<QStringView(int)> &textOf);
    // Writes the text without telling the view (the cell's editor is showing it); the
    // text the cell had before the edit is kept until the edit ends or is taken back.
    void setTextWhileEditing(int col, int row, const QString &text);
    // The text the cell had when its live edit began; its present text while none runs.
    QString textBeforeEdit(int col, int row) const;
    void revertLiveEdit();
    void endLiveEdit() { m_editBefore.reset(); }

    SpdCellFormat format(int col, int row) const;
    void setFormat(int col, int row, const SpdCellFormat &f);
    QStringList listItems(int col, int row) const;
    void setListItems(int col, int row, const QStringList &items);
    int listIndex(int col, int row) const;
    void setListIndex(int col, int row, int index);

    bool isLocked(int col, int row) const { return m_lock.value(col, row, false); }
    void setLocked(int col, int row, bool locked);
    QColor backColor(int col, int row) const;
    void setBackColor(int col, int row, const QColor &c);
    QColor foreColor(int col, int row) const;
    void setForeColor(int col, int row, const QColor &c);
    std::optional<QFont> font(int col, int row) const { return m_font.get(col, row); }
    void setFont(int col, int row, const std::optional<QFont> &f);
    Qt::Alignment alignment(int col, int row) const;
    void setAlignment(int col, int row, std::optional<Qt::Alignment> a);
    SpdPicture picture(int col, int row) const { return m_picture.value(col, row, SpdPicture()); }
    void setPicture(int col, int row, const std::optional<SpdPicture> &p);

    bool rowHidden(int row) const { return m_rowHidden.contains(row); }
    void setRowHidden(int row, bool hidden);
    const QHash<int, bool> &hiddenRows() const { return m_rowHidden; }
    bool colHidden(int col) const
    {
        return col >= 0 && size_t(col) < m_colHidden.size() && m_colHidden[size_t(col)];
    }
    void setColHidden(int col, bool hidden);
    int colWidthPx(int col) const;
    void setColWidthPx(int col, int px);
    int rowHeightPx(int row) const { return m_rowHeight.value(row, m_defaultRowHeight); }
    void setRowHeightPx(int row, int px);
    const QHash<int, int> &rowHeights() const { return m_rowHeight; }
    int defaultRowHeightPx() const { return m_defaultRowHeight; }
    void setDefaultRowHeightPx(int px) { m_defaultRowHeight = px; }
    int defaultColWidthPx() const { return m_defaultColWidth; }
    void setDefaultColWidthPx(int px) { m_defaultColWidth = px; }

    const QList<QRect> &spans() const { return m_spans; }
    void addSpan(int col, int row, int nCols, int nRows);
    void removeSpan(int col, int row);
    void clearSpans()
    {
        m_spans.clear();
        m_spanAt.clear();
    }
    const QList<SpdBorder> &borders() const { return m_borders; }
    void addBorder(const QRect &block, const QColor &c);
    void clearBorders() { m_borders.clear(); }

    // Sheet row arithmetic: the row count stays; inserting pushes the last rows out,
    // deleting leaves empty rows at the end.
    void insertRows(int row, int n);
    void deleteRows(int row, int n);
    // Takes the rows out in one pass (any order; repeats and rows outside 1..maxRows are
    // ignored) and shrinks the sheet by their number: the rows after each move up with all
    // their columns and attributes.
    void removeRowSet(const QList<int> &rows);
    void moveRow(int from, int to);
    // Stable; rows firstRow..lastRow move with all their columns and attributes.
    void sortRows(const QList<QPair<int, bool>> &keys, int firstRow, int lastRow);

    // Row selection marks (modes 3, 4, 5) and cell blocks (mode 0).
    SpdOpMode opMode() const { return m_mode; }
    void setOpMode(SpdOpMode m);
    bool isRowMarked(int row) const { return m_marks.contains(row); }
    void setRowMarked(int row, bool marked);
    void clearMarks();
    int markedCount() const { return int(m_marks.size()); }
    QList<int> markedRowsInOrder() const;
    QList<int> markedRows() const;
    const QList<QRect> &blocks() const { return m_blocks; }
    void setBlocks(const QList<QRect> &b);
    bool isSelectedCell(int col, int row) const;
    int activeCol() const { return m_activeCol; }
    int activeRow() const { return m_activeRow; }
    void setActive(int col, int row)
    {
        m_activeCol = col;
        m_activeRow = row;
    }
    QColor selBackColor() const { return m_selBack; }
    void setSelBackColor(const QColor &c);

    bool autoRowNumbers() const { return m_autoRowNumbers; }
    void setAutoRowNumbers(bool on);
    bool sheetLocked() const { return m_lock.value(-1, -1, false); }

    // Rows after (down) or before startRow, columns 1..maxCols; (0, 0) when none matches.
    QPoint findCell(const std::function<bool(QStringView)> &match, int startRow, bool down,
        bool skipHiddenCols, bool skipHiddenRows) const;

    size_t textBytes() const;

    void refreshCell(int col, int row);
    void refreshAll();
    void refreshAt(int col, int row); // a cell, or everything for -1

signals:
    void userEdited(int col, int row);
    void structureChanged(); // spans, hidden rows or heights moved with the rows

private:
    void remapRows(const std::vector<int> &newRow);
    void storeText(int col, int row, const QString &text, bool notify);
    bool isListType(SpdCellType t) const { return t == SpdCellType::List || t == SpdCellType::EditableList; }
    // Whether any cell of the column from row 1 on may be a list cell.
    bool mayHoldLists(int col) const;
    void publishCounts();
    // A change at (col, row) that a caption or row header may show: remembered while the view
    // is not told, so that turning notifying on again refreshes the headers.
    void headerTouched(int col, int row)
    {
        if (!m_notify && (col <= 0 || row <= 0))
            m_headersStale = true;
    }

    int m_rows = 0;
    int m_cols = 0;
    int m_viewRows = 0;
    int m_viewCols = 0;
    bool m_notify = true;
    bool m_headersStale = false; // see headerTouched
    std::vector<SpdTextColumn> m_text;

    SpdLayered<SpdCellFormat> m_format;
    SpdLayered<QStringList> m_items;
    SpdLayered<bool> m_lock;
    SpdLayered<QColor> m_back;
    SpdLayered<QColor> m_fore;
    SpdLayered<QFont> m_font;
    SpdLayered<int> m_align;
    SpdLayered<SpdPicture> m_picture;
    QHash<qint64, int> m_listIndex; // (col << 32) | row

    QHash<int, bool> m_rowHidden;
    QHash<int, int> m_rowHeight;
    std::vector<bool> m_colHidden;
    std::vector<int> m_colWidth;
    int m_defaultRowHeight = 20;
    int m_defaultColWidth = 64;
    QList<QRect> m_spans; // x col, y row, width cols, height rows
    QHash<qint64, qsizetype> m_spanAt; // a span's first cell -> its place in m_spans
    QList<SpdBorder> m_borders;

    struct EditBefore
    {
        int col, row;
        QString text;
        int listIndex;
    };
    std::optional<EditBefore> m_editBefore;

    SpdOpMode m_mode = SpdOpMode::Normal;
    QHash<int, quint64> m_marks; // row -> order of marking
    quint64 m_markSeq = 0;
    QList<QRect> m_blocks;
    int m_activeCol = 1;
    int m_activeRow = 1;
    QColor m_selBack = QColor(127, 159, 255);
    bool m_autoRowNumbers = true;
};
