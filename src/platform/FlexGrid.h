#pragma once
// A general grid over FlexGridModel. Rows and columns are addressed absolutely from 0,
// the fixed rows and columns included: "fixed" only changes how a cell is drawn and
// whether the user can select or edit it. Sizes are in twips (15 to a pixel).

#include "platform/FlexGridModel.h"
#include "platform/Twips.h"

#include <QPointer>
#include <QTableView>

class FlexGridDelegate;

enum class FlexEditable : int { None = 0, Keyboard = 1, KeyboardMouse = 2 };
enum class FlexHighlight : int { Never = 0, Always = 1, WithFocus = 2 };
enum class FlexSelectionMode : int { Free = 0, ByRow = 1, ByColumn = 2 };
enum class FlexScrollBars : int { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };
enum FlexAutoSizeMode : int { FlexAutoSizeColWidth = 0, FlexAutoSizeRowHeight = 1 };
enum class FlexSaveKind : int { Whole = 0, FormatOnly = 1 };
enum class FlexClearWhere : int { Everywhere = 0, Scrollable = 1, Selection = 2 };
enum class FlexClearWhat : int { Everything = 0, Formatting = 1, Data = 2 };

class FlexGrid : public QTableView
{
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    static constexpr int kTwipsPerPixel = ::kTwipsPerPixel;

    FlexGridModel *flexModel() const { return m_model; }

    int rows() const { return m_model->rows(); }
    void setRows(int n);
    int cols() const { return m_model->cols(); }
    void setCols(int n);
    int fixedRows() const { return m_model->fixedRows(); }
    void setFixedRows(int n);
    int fixedCols() const { return m_model->fixedCols(); }
    void setFixedCols(int n);

    QString textMatrix(int row, int col) const { return m_model->text(row, col); }
    void setTextMatrix(int row, int col, const QString &text) { m_model->setText(row, col, text); }
    // Texts of a block at once (FlexGridModel::setTextBlock): cell (row + i, col + j) gets
    // texts[i][j]; the grid keeps its size, so set rows and cols first.
    void setTextBlock(int row, int col, const QList<QStringList> &texts)
    {
        m_model->setTextBlock(row, col, texts);
    }
    // A block of views at once (FlexGridModel::setTextViews): cell (row + i, col + j) gets
    // textOf(i, j) for i < count and j < nCols.
    void setTextViews(
        int row, int col, int count, int nCols, const std::function<QStringView(int, int)> &textOf)
    {
        m_model->setTextViews(row, col, count, nCols, textOf);
    }
    // the text as shown: the entry text of a combo list with item data
    QString displayText(int row, int col) const { return m_model->displayText(row, col); }
    double valueMatrix(int row, int col) const;
    // the current cell's text
    QString text() const { return textMatrix(row(), col()); }
    void setText(const QString &text) { setTextMatrix(row(), col(), text); }

    QVariant rowData(int row) const;
    void setRowData(int row, const QVariant &data);
    QVariant colData(int col) const;
    void setColData(int col, const QVariant &data);
    QVariant cellData(int row, int col) const;
    void setCellData(int row, int col, const QVariant &data);
    int checked(int row, int col) const; // FlexCheckState
    void setChecked(int row, int col, int state);
    void setCellChecked(int r1, int c1, int r2, int c2, int state);

    int colWidth(int col) const; // twips
    void setColWidth(int col, int twips); // -1: the default width
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    void setDefaultColWidth(int twips);
    bool colHidden(int col) const;
    void setColHidden(int col, bool hidden);
    bool rowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    void setExtendLastCol(bool on);
    bool extendLastCol() const;

    FlexAlign colAlignment(int col) const;
    void setColAlignment(int col, FlexAlign align);
    // the cell's own alignment, else its column's, else General
    FlexAlign cellAlignment(int row, int col) const;
    void setCellAlignment(int r1, int c1, int r2, int c2, FlexAlign align);

    QColor cellBackColor(int row, int col) const; // the colour drawn when none is set
    void setCellBackColor(int r1, int c1, int r2, int c2, const QColor &color);
    // whether every cell of the range has that colour as its own
    bool cellsHaveBackColor(int r1, int c1, int r2, int c2, const QColor &color) const;
    QColor cellForeColor(int row, int col) const;
    void setCellForeColor(int r1, int c1, int r2, int c2, const QColor &color);
    QFont cellFont(int row, int col) const;
    void setCellFont(int r1, int c1, int r2, int c2, const QFont &font);
    bool cellFontBold(int row, int col) const;
    void setCellFontBold(int r1, int c1, int r2, int c2, bool bold);
    FlexTextStyle cellTextStyle(int row, int col) const;
    void setCellTextStyle(int r1, int c1, int r2, int c2, FlexTextStyle style);
    FlexBorder cellBorder(int row, int col) const;
    void setCellBorder(int r1, int c1, int r2, int c2, const FlexBorder &border);
    // a picture of the picture store by its key, left in the cell before the text; "" none
    QString cellPicture(int row, int col) const;
    void setCellPicture(int r1, int c1, int r2, int c2, const QString &key);
    // drops colours, fonts, alignment, text style, borders and pictures; texts, data and checks stay
    void clearCellFormat(int r1, int c1, int r2, int c2);

    const FlexLook &look() const { return m_model->look(); }
    void setBackColor(const QColor &c);
    void setForeColor(const QColor &c);
    void setBackColorFixed(const QColor &c);
    void setForeColorFixed(const QColor &c);
    void setBackColorSel(const QColor &c);
    void setForeColorSel(const QColor &c);
    void setGridColor(const QColor &c);
    void setGridColorFixed(const QColor &c);
    void setGridLines(FlexGridLines lines);
    void setGridLinesFixed(FlexGridLines lines);
    void setGridLineWidth(int pixels);
    void setTextStyle(FlexTextStyle style);
    void setTextStyleFixed(FlexTextStyle style);

    FlexEditable editable() const { return m_editable; }
    void setEditable(FlexEditable mode);
    void setColEditMask(
        int col, const QString &mask); // "0" digit, "9" optional digit, "a" letter or digit...
    QString colEditMask(int col) const;
    void setColComboList(int col, const QString &list); // "a|b", "#0;text|#1;text", "|editable", "..."
    QString colComboList(int col) const;
    void setEditMaxLength(int n) { m_editMaxLength = n; } // 0: no limit
    int editMaxLength() const { return m_editMaxLength; }
    // opens the editor on the current cell (beforeEdit may refuse)
    void editCell();
    bool isEditing() const;
    QString editText() const;
    void setEditText(const QString &text);
    int editSelStart() const;
    void setEditSelStart(int pos);
    int editSelLength() const;
    void setEditSelLength(int n);
    QString editSelText() const;
    QWidget *editorWidget() const { return m_editor; }

    int autoSizeMode() const { return m_autoSizeMode; }
    void setAutoSizeMode(int mode) { m_autoSizeMode = mode; }
    // Fits widths (or row heights, by the mode) to the texts of columns col1..col2. A column
    // becomes as wide as its widest text; of a long column only the texts of the greatest
    // display widths are measured. A row becomes as high as its tallest text wrapped in the
    // columns as wide as they are now; the fixed rows at once, every other row when it is
    // first drawn or its height is asked for (rowHeight, printing).
    void autoSize(int col1, int col2 = -1);

    // Fills the grid again in place, for a grid that shows one thing after another (a
    // record, field by field): the grid ends as setRows(first), setRows(rows) and fill()
    // would leave it, the rows from first on starting empty (no text, format, data or height
    // of their own, shown), but those rows stay in the view and, once fill() has returned,
    // the view is told only of the cells whose text or format came out different, so that
    // only they are drawn again. When the rows are fitted to their texts (autoSize in the
    // row-height mode) they are fitted again to the same columns: with the columns as wide
    // as at that fit, a row that came out as it was keeps its fitted height and every other
    // row is fitted when drawn; else every row is, as autoSize leaves them. fill() writes
    // texts, formats and column widths; it adds or removes no rows. A grid that draws
    // nothing now or has a cell open for editing is filled as setRows would fill it.
    void refill(int first, int rows, const std::function<void()> &fill);
    // whether the rows are fitted to their texts (autoSize in the row-height mode)
    bool rowsFitted() const { return !m_rowFitWidths.empty(); }

    FlexSort colSort(int col) const;
    void setColSort(int col, FlexSort order);
    // sorts rows row()..rowSel() (every scrollable row when they are one row) by the
    // selected columns col()..colSel(), left to right
    void setSort(FlexSort order);
    void sortRows(FlexSort order, int keyCol, int r1 = -1, int r2 = -1);

    FlexMerge mergeCells() const { return look().mergeCells; }
    void setMergeCells(FlexMerge mode);
    bool mergeCol(int col) const;
    void setMergeCol(int col, bool on);
    bool mergeRow(int row) const;
    void setMergeRow(int row, bool on);
    // (x = column, y = row) of the cells shown as one around (row, col)
    QRect mergedRange(int row, int col) const { return m_model->mergedRange(row, col); }

    // a subtotal row after each run of equal texts in groupCol (-1: one total at the end);
    // calls with the same groupCol fill the same rows
    void subtotal(FlexSubtotal fn, int groupCol, int totalCol, const QString &format = {}, bool bold = false,
        const QString &caption = {}, const QColor &back = {}, const QColor &fore = {});
    void clearSubtotals() { m_model->clearSubtotals(); }
    bool isSubtotal(int row) const;

    void moveRow(int from, int to) { m_model->moveRow(from, to); }
    void moveCol(int from, int to);
    // a row of tab-separated texts from column 0, at the end or before row at
    void addItem(const QString &tabText, int at = -1) { m_model->insertRowAt(at, tabText); }
    void removeItem(int row) { m_model->removeRowAt(row); }
    void clear(
        FlexClearWhere where = FlexClearWhere::Everywhere, FlexClearWhat what = FlexClearWhat::Everything);
    // the first row from startRow whose text in col equals text (or contains it); -1 when none
    int findRow(const QString &text, int startRow = -1, int col = 0, bool caseSensitive = true,
        bool fullMatch = true) const;

    int row() const { return m_row; }
    void setRow(int row);
    int col() const { return m_col; }
    void setCol(int col);
    int rowSel() const { return m_rowSel; }
    void setRowSel(int row);
    int colSel() const { return m_colSel; }
    void setColSel(int col);
    // row, col become (r1, c1) and the selection reaches (r2, c2); -1 keeps the cursor's
    void select(int r1, int c1, int r2 = -1, int c2 = -1);
    bool isSelected(int row, int col) const;
    int mouseRow() const { return m_mouseRow; }
    int mouseCol() const { return m_mouseCol; }
    int topRow() const;
    void setTopRow(int row);
    int leftCol() const;
    void showCell(int row, int col);
    FlexHighlight highlight() const { return m_highlight; }
    void setHighlight(FlexHighlight h);
    void setFocusRect(bool on);
    bool focusRect() const { return m_focusRect; }
    FlexSelectionMode flexSelectionMode() const { return m_selMode; }
    void setFlexSelectionMode(FlexSelectionMode mode);
    void setScrollBars(FlexScrollBars bars);

    bool redraw() const { return m_model->notifying(); }
    void setRedraw(bool on);

    // A file of our own: the whole grid (size, texts, data, checks, formats, sizes,
    // hidden rows and columns, column settings, look) or its format only. A file that
    // cannot be read or is damaged changes nothing; lastFileError() says why.
    bool saveGrid(const QString &path, FlexSaveKind kind = FlexSaveKind::Whole) const;
    bool loadGrid(const QString &path, FlexSaveKind kind = FlexSaveKind::Whole);
    QString lastFileError() const { return m_fileError; }
    void copyFrom(const FlexGrid &other);

    int twipsToPixels(int twips) const { return ::twipsToPixels(twips); }
    int pixelsToTwips(int pixels) const { return ::pixelsToTwips(pixels); }

signals:
    void clicked();
    void dblClicked();
    // the user pressed a mouse button, before the grid acts on it
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    // the user is about to move the cursor; cancel keeps it
    void beforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool &cancel);
    void leaveCell();
    void enterCell();
    void rowColChanged();
    void selChanged();
    // keys on the grid itself; a key or character set to 0 is dropped
    void keyDown(int &key, Qt::KeyboardModifiers modifiers);
    void keyPress(int &ch);
    void beforeEdit(int row, int col, bool &cancel);
    void startEdit(int row, int col);
    void afterEdit(int row, int col);
    // keys in the open editor; a key or character set to 0 is dropped
    void keyDownEdit(int row, int col, int &key, Qt::KeyboardModifiers modifiers);
    void keyPressEdit(int row, int col, int &ch);
    void changeEdit();
    void cellButtonClicked(int row, int col);
    void afterSort(int col, FlexSort order);

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    bool eventFilter(QObject *object, QEvent *event) override;

public:
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // the views that keep the fixed rows and columns in place while the rest scrolls
    QTableView *fixedRowsView() const { return m_frozenRows; }
    QTableView *fixedColsView() const { return m_frozenCols; }

private:
    friend class FlexGridDelegate;
    void syncColumns();
    void syncRows();
    void syncMerges();
    void scheduleMerges();
    void syncSelectionToView();
    void refreshFromView();
    void normalizeCursor();
    void updateDefaultRowHeight();
    void trackMouse(QPoint pos);
    void editorOpened(QWidget *editor, int row, int col);
    QTableView *makeFrozenView();
    void updateFrozenViews();
    int fixedRowsHeight() const;
    int fixedColsWidth() const;
    // by column from col1: the pixels its widest text needs
    std::vector<int> widestTextsPx(int col1, int col2) const;
    // row heights still to be fitted: the widths of the columns they fit to
    void planRowFit(int col1, int col2);
    int fittedRowPx(int row) const;
    // a row's height fitted and kept in the model; the view follows when it is drawn
    void fitPendingRow(int row) const;
    void fitPendingRows() const;
    void fitShownRows();
    // after a refill: whether the rows' fit is still that of the columns as wide as now
    bool rowFitCurrent() const;
    void refitRefilledRows(int first, int kept, const std::vector<char> &unchanged);

    FlexGridModel *m_model;
    FlexGridDelegate *m_delegate;
    int m_row = -1, m_col = -1, m_rowSel = -1, m_colSel = -1;
    int m_mouseRow = -1, m_mouseCol = -1;
    int m_editRow = -1, m_editCol = -1;
    QPointer<QWidget> m_editor; // cleared by itself when the view deletes its editor
    QTableView *m_frozenRows = nullptr; // rows 0..fixedRows-1 over the top of the viewport
    QTableView *m_frozenCols = nullptr; // columns 0..fixedCols-1 down the left
    QTableView *m_frozenCorner = nullptr;
    FlexEditable m_editable = FlexEditable::None;
    FlexHighlight m_highlight = FlexHighlight::Always;
    FlexSelectionMode m_selMode = FlexSelectionMode::Free;
    bool m_focusRect = true;
    bool m_syncing = false;
    bool m_mergePending = false;
    bool m_pressedOnCursor = false;
    int m_autoSizeMode = FlexAutoSizeColWidth;
    // by column: the pixels its texts wrap at when rows are fitted, -1 when it is not fitted to
    std::vector<int> m_rowFitWidths;
    // the columns, font and default height of the last row fit (autoSize in the row-height mode)
    int m_rowFitCol1 = -1, m_rowFitCol2 = -1;
    QFont m_rowFitFont;
    int m_rowFitDefaultPx = -1;
    int m_editMaxLength = 0;
    int m_defaultColTwips = 960;
    QString m_fileError;
};

// Switches a grid's drawing off for a scope and restores the state it found on every exit.
class FlexRedrawGuard
{
public:
    explicit FlexRedrawGuard(FlexGrid *grid)
        : m_grid(grid)
        , m_was(grid->redraw())
    {
        grid->setRedraw(false);
    }
    ~FlexRedrawGuard() { m_grid->setRedraw(m_was); }
    FlexRedrawGuard(const FlexRedrawGuard &) = delete;
    FlexRedrawGuard &operator=(const FlexRedrawGuard &) = delete;

private:
    FlexGrid *m_grid;
    bool m_was;
};
