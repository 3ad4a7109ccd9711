#pragma once
// The spreadsheet-like grid of the windows. Cells are addressed column first, 1-based:
// rows 1..maxRows, columns 1..maxCols; row 0 holds the column captions, column 0 the
// row headers, (0, 0) is the corner cell. Every call works on the sheet chosen with
// setSheet; the view shows the active sheet.
//
// Rows follow the old sheet arithmetic: insertRows and deleteRows keep maxRows (rows
// pushed past the end are lost, deleting leaves empty rows at the end); grow or shrink
// the grid with setMaxRows.
//
// The active cell is apart from the selection: code that sets it marks nothing. In the
// row modes (3 single, 4 multiple, 5 extended) rows carry selection marks; in mode 0
// the selection is a list of cell blocks. Changing the mode clears marks and blocks.

#include "platform/SpdModel.h"

#include <QTableView>

#include <functional>

class QTabBar;
class SpdDelegate;

enum class SpdUnit { Chars, Twips };

class SpdGrid : public QTableView
{
    Q_OBJECT
public:
    explicit SpdGrid(QWidget *parent = nullptr);
    ~SpdGrid() override;

    int maxRows() const;
    void setMaxRows(int rows);
    int maxCols() const;
    void setMaxCols(int cols);
    void appendRow() { setMaxRows(maxRows() + 1); }

    // The shown text: a number cell with its decimals, a list cell its chosen entry, a
    // check box "1" or "0". value() is the plain content: the number, the tick 1/0, the
    // list index. Writing a text into a list cell chooses the entry of that text.
    QString text(int col, int row) const;
    void setText(int col, int row, const QString &text);
    // A block of texts at once (SpdModel::setTextBlock): cell (col + j, row + i) gets
    // rows[i][first + j] for j below nCols, as setText would write it, with one repaint of
    // the block instead of one per cell. The grid keeps its size: set maxRows first.
    void setTextBlock(int col, int row, int nCols, const QList<QStringList> &rows, int first = 0);
    // A column of texts at once (SpdModel::setColumnTexts): cell (col, row + i) gets textOf(i)
    // for i below count, without a string made for each; for lists read into a DbTexts.
    void setColumnTexts(int col, int row, int count, const std::function<QStringView(int)> &textOf);
    QVariant value(int col, int row) const;
    void setValue(int col, int row, const QVariant &value);
    // The text the cell had when the edit under way in it began; its text when none runs.
    QString textBeforeEdit(int col, int row) const;
    // Whether the cell's text, as typed, is a number that the cell's number format takes.
    bool numberFits(int col, int row) const;

    // col or row -1 means every column or every row; the call made last wins.
    void setCellType(int col, int row, SpdCellType type);
    void setCellFormat(int col, int row, const SpdCellFormat &format);
    SpdCellFormat cellFormat(int col, int row) const;
    SpdCellType cellType(int col, int row) const { return cellFormat(col, row).type; }
    // Entries joined by tabs; a trailing tab ends the last entry.
    void setListItems(int col, int row, const QString &tabSeparated);
    QStringList listItems(int col, int row) const;
    int listIndex(int col, int row) const; // -1 no choice
    void setListIndex(int col, int row, int index);
    void setPicture(int col, int row, const QString &key, const QPixmap &pixmap);
    void clearPicture(int col, int row);
    QString pictureKey(int col, int row) const;

    // A locked cell is read-only for the user; code still writes it.
    void setLocked(int col, int row, bool locked);
    void setLockedBlock(int col1, int row1, int col2, int row2, bool locked);
    bool isLocked(int col, int row) const;

    void setColHidden(int col, bool hidden);
    bool colHidden(int col) const;
    void setRowHidden(int row, bool hidden);
    bool rowHidden(int row) const;

    // An invalid colour restores the default.
    void setBackColor(int col, int row, const QColor &c);
    QColor backColor(int col, int row) const;
    void setForeColor(int col, int row, const QColor &c);
    QColor foreColor(int col, int row) const;
    void setCellFont(int col, int row, const QFont &font);
    void setCellBold(int col, int row, bool bold);
    QFont cellFont(int col, int row) const;
    void setCellAlignment(int col, int row, Qt::Alignment a);
    void setCellBorder(int col1, int row1, int col2, int row2, const QColor &color = Qt::black);
    void clearBorders();
    void addSpan(int col, int row, int nCols, int nRows);
    void removeSpan(int col, int row);
    void clearSpans();

    void insertRows(int row, int n = 1);
    void deleteRows(int row, int n = 1);
    // Takes the rows out at once and shrinks the grid by their number (SpdModel::removeRowSet):
    // the way to remove many rows, where deleteRows a row at a time passes over every row
    // each time.
    void removeRowSet(const QList<int> &rows);
    // The content of row from moves into row to, and row from is left empty.
    void moveRow(int from, int to);

    int activeCol() const;
    int activeRow() const;
    void setActiveCell(int col, int row);
    void showCell(int col, int row);
    int topRow() const;
    void setTopRow(int row);
    // The cell under a point of this widget; (-1, -1) outside the cells and headers.
    QPoint cellAt(const QPoint &pos) const;

    SpdOpMode operationMode() const;
    void setOperationMode(SpdOpMode mode);
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    void selectAllRows(bool selected);
    int selectedRowCount() const;
    QList<int> selectedRows() const; // in row order
    QList<int> selectedRowsInSelectionOrder() const;
    QList<QRect> selBlocks() const; // x/y = first column/row, right()/bottom() = last
    QRect selBlock() const; // the last block; a null rect when nothing is selected
    void addSelBlock(int col1, int row1, int col2, int row2);
    void clearSelection();
    void setSelBackColor(const QColor &c);
    QColor selBackColor() const;
    // Mode 0: a control-click adds a block instead of starting a new one.
    void setAllowMultiBlocks(bool on) { m_multiBlocks = on; }

    void sortRows(int keyCol, bool ascending, int firstRow = 1, int lastRow = -1);
    void sortRows(const QList<QPair<int, bool>> &keys, int firstRow = 1, int lastRow = -1);
    // A click on a caption sorts by that column, ascending first and then alternating.
    void setUserColumnSort(bool on) { m_userSort = on; }

    // Rows after startRow (down) or before it, columns 1..maxCols; (0, 0) when no cell
    // matches. findText: both texts upper-cased unless matchCase; whole = equal cells,
    // otherwise the cell contains the text.
    QPoint findText(
        const QString &text, bool down, bool whole, bool matchCase, int startRow, bool skipHiddenCols) const;
    QPoint findCell(const std::function<bool(QStringView)> &match, int startRow, bool down,
        bool skipHiddenCols, bool skipHiddenRows = false) const;

    int sheetCount() const { return int(m_sheets.size()); }
    void setSheetCount(int n);
    int sheet() const { return m_sheet; }
    void setSheet(int n);
    int activeSheet() const { return m_active; }
    void setActiveSheet(int n);
    void setSheetName(int n, const QString &name);
    QString sheetName(int n) const;
    void setSheetTabsVisible(bool on);

    void setRedraw(bool on);
    bool redraw() const { return m_redraw; }

    // Column widths in character units of the grid's font or in twips; row heights in
    // points or twips.
    void setUnit(SpdUnit u) { m_unit = u; }
    SpdUnit unit() const { return m_unit; }
    double colWidth(int col) const;
    void setColWidth(int col, double width);
    double rowHeightIn(int row) const;
    void setRowHeightIn(int row, double height);
    // The width that holds the column's caption, its first kFittedRows rows and the rows on
    // screen, in the grid's unit.
    double maxTextColWidth(int col) const;
    static constexpr int kFittedRows = 300;
    int toPixels(double width) const;
    double fromPixels(int px) const;

    void setAllowOverflow(bool on);
    void setColsFrozen(int n);
    int colsFrozen() const { return m_frozen; }

    void setEditModePermanent(bool on) { m_editPermanent = on; }
    void setEditReplace(bool on);
    void setProcessTab(bool on) { setTabKeyNavigation(on); }
    void startEdit(int col, int row);
    void endEdit(); // keeps what was typed
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Shows 1, 2, 3... in row headers whose text is empty; the texts stay empty.
    void setRowHeadersAutoNumber(bool on);

    void copyCurrentCell() const;
    // Whether the press of the last click made another row active (activeRowChanged was
    // sent for it), so the click itself brings no new row.
    bool clickMovedRow() const { return m_pressMovedRow; }
    // The sheet as XML: the captions, then the rows in order under the row collection
    // element; an existing file is replaced. False when the file cannot be written.
    bool exportXml(const QString &path, const QString &root, const QString &rowCollection) const;

    SpdDelegate *cellDelegate() const { return m_delegate; }
    SpdModel *sheetModel(int n) const;
    size_t textBytes() const;

signals:
    void clicked(int col, int row);
    void dblClicked(int col, int row);
    void rightClicked(int col, int row, QPoint globalPos);
    void keyDown(int &key, Qt::KeyboardModifiers mods); // key set to 0: the key is dropped
    void keyPress(int &ch); // ch set to 0: the character is dropped
    void keyUp(int key, Qt::KeyboardModifiers mods);
    void changed(int col, int row); // the user changed a cell
    void editChanged(int col, int row); // every keystroke in a cell's editor
    // A number cell's edit ended with a text that is no number of its format: the cell
    // keeps the text it had before the edit.
    void editRefused(int col, int row, const QString &typed);
    void leaveCell(int col, int row, int newCol, int newRow, bool &cancel);
    void comboSelChanged(int col, int row);
    void comboCloseUp(int col, int row, bool selChanged);
    void comboDropDown(int col, int row);
    void buttonClicked(int col, int row, bool down); // button and check-box cells
    void sheetChanged(int oldSheet, int newSheet);
    void topLeftChanged(int newTopRow);
    void afterUserSort(int col);
    // The user's hand (keys, Tab, a click, a row header) made another row the active one;
    // sent once per key or press, after the row's marks have followed it. Code moving the
    // active cell sends nothing.
    void activeRowChanged(int row);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers mods) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    SpdModel *cur() const { return m_sheets[size_t(m_sheet - 1)]; }
    SpdModel *shown() const { return m_sheets[size_t(m_active - 1)]; }
    bool addressesShown() const { return m_sheet == m_active; }
    SpdModel *newSheet();
    void applyHeaderState();
    void syncCurrentIndex();
    bool askLeave(const QModelIndex &to);
    void markByUser(int col, int row, Qt::KeyboardModifiers mods, bool byMouse);
    void toggleCheck(int col, int row);
    // A list cell: whether the point is on its arrow; opening its list (false when it is no
    // list cell or is locked).
    bool onListArrow(const QModelIndex &i, QPoint pos) const;
    bool openList(const QModelIndex &i);
    void rowHeaderClicked(int row, Qt::KeyboardModifiers mods);
    void captionClicked(int col);
    void updateFrozenView();
    void shareSelection();
    // Around one key or press: sends activeRowChanged at its end when it moved the row.
    class UserMove;
    bool isRowMode(SpdOpMode m) const
    {
        return m == SpdOpMode::Single || m == SpdOpMode::Multi || m == SpdOpMode::Extended;
    }

    std::vector<SpdModel *> m_sheets;
    QStringList m_sheetNames;
    int m_sheet = 1;
    int m_active = 1;
    SpdDelegate *m_delegate = nullptr;
    QTabBar *m_tabs = nullptr;
    bool m_tabsVisible = false;
    QTableView *m_frozenView = nullptr;
    int m_frozen = 0;
    bool m_redraw = true;
    bool m_byCode = false;
    int m_userMoves = 0; // nested UserMove scopes
    bool m_rowMoved = false; // the user moved the active row inside the scope
    bool m_pressMovedRow = false;
    bool m_editPermanent = false;
    bool m_userSort = false;
    bool m_multiBlocks = false;
    bool m_userSortAscending = true;
    SpdUnit m_unit = SpdUnit::Chars;
    QModelIndex m_pressed;
    QPoint m_anchor; // col, row where a shift-click range starts
    struct AppliedRows
    {
        QSet<int> hidden;
        QSet<int> sized;
    };
    void applyRows(QTableView *view, AppliedRows &applied);
    AppliedRows m_rows; // what the view was told
    AppliedRows m_frozenRows;
};

// Switches the grid's drawing off for its lifetime and restores it at every exit.
class SpdRedrawGuard
{
public:
    explicit SpdRedrawGuard(SpdGrid &grid)
        : m_grid(grid)
        , m_was(grid.redraw())
    {
        grid.setRedraw(false);
    }
    ~SpdRedrawGuard() { m_grid.setRedraw(m_was); }
    SpdRedrawGuard(const SpdRedrawGuard &) = delete;
    SpdRedrawGuard &operator=(const SpdRedrawGuard &) = delete;

private:
    SpdGrid &m_grid;
    bool m_was;
};
