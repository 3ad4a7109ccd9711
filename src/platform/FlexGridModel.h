#pragma once
// Storage and item model of FlexGrid: rows and columns counted from 0, the fixed rows
// and columns included. Each row keeps its cell texts in one buffer (a list of
// 100,000 rows must fill fast and stay small) and allocates formats only for rows
// that have any.

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum class FlexAlign : int {
    LeftTop = 0,
    LeftCenter = 1,
    LeftBottom = 2,
    CenterTop = 3,
    CenterCenter = 4,
    CenterBottom = 5,
    RightTop = 6,
    RightCenter = 7,
    RightBottom = 8,
    General = 9, // text left, numbers right
};

enum class FlexSort : int {
    None = 0,
    GenericAscending = 1, // numbers as numbers, other texts as texts
    GenericDescending = 2,
    NumericAscending = 3,
    NumericDescending = 4,
    StringNoCaseAscending = 5,
    StringNoCaseDescending = 6,
    StringAscending = 7,
    StringDescending = 8,
    UseColSort = 10, // each key column by its own sort setting
};

enum class FlexTextStyle : int { Flat = 0, Raised = 1, Inset = 2 };
enum class FlexGridLines : int { None = 0, Flat = 1, Horizontal = 2, Vertical = 3 };
enum class FlexMerge : int { Never = 0, Free = 1 };
enum class FlexSubtotal : int { Sum, Count, Average, Max, Min };

// Check states of a cell, as the grid's callers number them.
enum FlexCheckState : int { FlexNoCheckbox = 0, FlexChecked = 1, FlexUnchecked = 2 };

struct FlexBorder
{
    QColor color;
    int left = 0, top = 0, right = 0, bottom = 0; // pixels
    bool operator==(const FlexBorder &) const = default;
};

struct FlexCellFormat
{
    QVariant data;
    int checked = FlexNoCheckbox;
    std::optional<QColor> back, fore;
    std::optional<QFont> font;
    std::optional<bool> bold;
    std::optional<FlexAlign> align;
    std::optional<FlexTextStyle> style;
    std::optional<FlexBorder> border;
    QString picture; // a key of the picture store, drawn at the cell's left
    // the look only; cell data and check state are contents
    void clearLook();
    bool empty() const;
    bool operator==(const FlexCellFormat &) const = default;
};

struct FlexRow
{
    QString buf; // texts of all cells, one after the other
    std::vector<int> ends; // end offset of each cell's text in buf
    QVariant data;
    int heightTwips = -1; // -1: the grid's default
    bool heightPending = false; // to be fitted to its texts when first drawn or asked for
    bool heightFitted = false; // heightTwips is the fit of its texts (not a height set)
    bool hidden = false;
    bool merge = false;
    int subtotal = 0; // 0 a data row, else 1 + the group column of a subtotal row
    std::unique_ptr<std::vector<FlexCellFormat>> formats;

    FlexRow() = default;
    FlexRow(FlexRow &&) = default;
    FlexRow &operator=(FlexRow &&) = default;
    FlexRow clone() const;
    // Whether cell col shows the same here and in other: its text and format (no format
    // and an empty one are the same).
    bool sameCell(const FlexRow &other, int col) const;

    QStringView text(int col) const;
    void setText(int col, QStringView text);
    void resize(int cols);
    FlexCellFormat *format(int col); // nullptr when the row has none
    const FlexCellFormat *format(int col) const;
    FlexCellFormat &formatForWrite(int col, int cols);
};

struct FlexComboItems
{
    bool ellipsis = false; // "...": a button in the cell instead of a list
    bool editable = false; // a leading "|": the list also takes typed text
    bool hasData = false; // "#data;text" items: the cell keeps the data
    QStringList texts, datas;
    static FlexComboItems parse(const QString &list);
    QString displayFor(const QString &cellText) const;
};

struct FlexColumn
{
    QVariant data;
    int widthTwips = -1;
    bool hidden = false;
    bool merge = false;
    std::optional<FlexAlign> align;
    FlexSort sort = FlexSort::None;
    QString comboList, editMask;
    FlexComboItems combo;
};

// The grid-wide look, kept with the contents so a saved grid keeps it.
struct FlexLook
{
    QColor back = Qt::white, fore = Qt::black;
    QColor backFixed = QColor(212, 208, 200), foreFixed = Qt::black;
    QColor backSel = QColor(10, 36, 106), foreSel = Qt::white;
    QColor gridColor = QColor(192, 192, 192), gridColorFixed = QColor(128, 128, 128);
    FlexGridLines gridLines = FlexGridLines::Flat, gridLinesFixed = FlexGridLines::Flat;
    int gridLineWidth = 1;
    FlexTextStyle textStyle = FlexTextStyle::Flat, textStyleFixed = FlexTextStyle::Flat;
    FlexMerge mergeCells = FlexMerge::Never;
    bool operator==(const FlexLook &) const = default;
};

class FlexGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit FlexGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int rows() const { return int(m_rows.size()); }
    int cols() const { return m_cols; }
    void setRows(int n);
    void setCols(int n);
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedRows(int n);
    void setFixedCols(int n);
    bool isFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }
    bool valid(int row, int col) const { return row >= 0 && row < rows() && col >= 0 && col < m_cols; }

    QString text(int row, int col) const;
    QStringView textView(int row, int col) const;
    void setText(int row, int col, const QString &text);
    // A block of texts at once: cell (row + i, col + j) gets texts[i][j], as setText would
    // write it, for the cells inside the grid; the block is repainted once.
    void setTextBlock(int row, int col, const QList<QStringList> &texts);
    // A block of count rows and nCols columns from views: cell (row + i, col + j) gets
    // textOf(i, j), copied at once, for the cells inside the grid; repainted once. A long
    // list is written from the buffers it was read into, without a QString a cell.
    void setTextViews(
        int row, int col, int count, int nCols, const std::function<QStringView(int, int)> &textOf);
    QString displayText(int row, int col) const;

    FlexRow &rowAt(int row) { return m_rows[size_t(row)]; }
    const FlexRow &rowAt(int row) const { return m_rows[size_t(row)]; }
    FlexColumn &colAt(int col) { return m_columns[size_t(col)]; }
    const FlexColumn &colAt(int col) const { return m_columns[size_t(col)]; }
    const FlexCellFormat *format(int row, int col) const;
    FlexLook &look() { return m_look; }
    const FlexLook &look() const { return m_look; }

    // Applies a change to every cell of the range (clipped to the grid) and repaints it.
    template <typename Fn> void forRange(int r1, int c1, int r2, int c2, Fn fn);
    void cellsChanged(int r1, int c1, int r2, int c2);
    void lookChanged();

    bool notifying() const { return m_notify; }
    void setNotifying(bool on);
    // Notifications held for a caller that tells the views itself what it changed: while
    // held nothing is sent, and releasing sends nothing either and leaves the model as
    // dirty (or not) as it was before the hold.
    struct Held
    {
        bool notify, dirty;
    };
    Held holdNotifying();
    void releaseNotifying(const Held &held);

    // Rows and columns keep their data, sizes and formats when they move.
    void moveRow(int from, int to);
    void moveCol(int from, int to);
    void insertRowAt(int at, const QString &tabText);
    void removeRowAt(int row);
    void sortRows(FlexSort order, const std::vector<int> &keyCols, int r1, int r2);

    void subtotal(FlexSubtotal fn, int groupCol, int totalCol, const QString &format, bool bold,
        const QString &caption, const QColor &back, const QColor &fore);
    void clearSubtotals();

    // The range shown as one cell around (row, col) by the merge settings.
    QRect mergedRange(int row, int col) const;
    bool mergeActive() const;

    // Deep copy of another grid's contents, columns and look.
    void copyFrom(const FlexGridModel &other);
    // Replaces everything at once (a loaded file), as one model reset.
    void replaceAll(std::vector<FlexRow> rows, std::vector<FlexColumn> columns, int cols, int fixedRows,
        int fixedCols, const FlexLook &look);

signals:
    // rows or columns were moved, sorted, inserted or removed: the view re-reads their sizes
    void structureChanged();
    void lookUpdated();

private:
    void permuteRows(const std::vector<int> &order, int first);
    void insertRowsRaw(int at, int n);

    std::vector<FlexRow> m_rows;
    std::vector<FlexColumn> m_columns;
    int m_cols = 0;
    int m_fixedRows = 0, m_fixedCols = 0;
    FlexLook m_look;
    bool m_notify = true;
    bool m_dirty = false;
};

// Numbers as the sort and the totals read them: a trimmed decimal text.
bool flexNumber(QStringView text, double *value);
// A number in a pattern of "#", "0", "," and ".": "##" a whole number, "########.##" up to two decimals.
QString flexFormatNumber(double value, const QString &pattern);

template <typename Fn> void FlexGridModel::forRange(int r1, int c1, int r2, int c2, Fn fn)
{
    if (r2 < 0)
        r2 = r1;
    if (c2 < 0)
        c2 = c1;
    if (r1 > r2)
        std::swap(r1, r2);
    if (c1 > c2)
        std::swap(c1, c2);
    r1 = std::max(r1, 0);
    c1 = std::max(c1, 0);
    r2 = std::min(r2, rows() - 1);
    c2 = std::min(c2, m_cols - 1);
    if (r1 > r2 || c1 > c2)
        return;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            fn(m_rows[size_t(r)].formatForWrite(c, m_cols));
    cellsChanged(r1, c1, r2, c2);
}
