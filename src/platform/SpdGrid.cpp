/*
 * Puts a spreadsheet-like interface of 1-based (column, row) addresses over a table view; column 0
 * and row 0 are the headers, and view indexes are one less. Content calls go to the sheet picked
 * by setSheet, while the view, mouse and keys work on the one picked by setActiveSheet. When the
 * addressed sheet is on screen and redraw is on, setters also bring headers, spans, current index
 * and the frozen-column overlay in line. User moves first ask through leaveCell, then change the
 * current index, which currentChanged copies to the model, and then mark rows or blocks.
 */
#include "platform/SpdGrid.h"

#include "platform/SpdDelegate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QXmlStreamWriter>

#include <utility>

SpdGrid::SpdGrid(QWidget *parent)
    : QTableView(parent)
    , m_delegate(new SpdDelegate(this))
{
    setItemDelegate(m_delegate);
    // The view's own selection stays off because selection lives in the sheet model, as marked
    // rows or as blocks, which the delegate paints. Turning it on would give two selections that
    // know nothing of each other.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    horizontalHeader()->setSectionsClickable(true);
    verticalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A minimum of one pixel lets very narrow rows and columns keep the size they are given
    // instead of being widened to the style's minimum.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);

    // Names and sheets grow and shrink together, so index n - 1 is valid in both lists for the
    // same sheet n.
    m_sheetNames << QString();
    m_sheets.push_back(newSheet());
    QTableView::setModel(m_sheets.front());

    // The headers must not move the current cell themselves: a click there is a row or
    // caption click of the grid.
    disconnect(verticalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    disconnect(verticalHeader(), &QHeaderView::sectionEntered, this, nullptr);
    disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    disconnect(horizontalHeader(), &QHeaderView::sectionEntered, this, nullptr);
    // sectionClicked carries no modifiers, so they are read from the application at the moment of
    // the click. The + 1 turns the section index into a row address.
    connect(verticalHeader(), &QHeaderView::sectionClicked, this,
        [this](int i) { rowHeaderClicked(i + 1, QApplication::keyboardModifiers()); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int i) { captionClicked(i + 1); });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
        [this](int i) { emit dblClicked(0, i + 1); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
        [this](int i) { emit dblClicked(i + 1, 0); });
    // The corner button is wired by the table to select everything. That connection is dropped
    // before the grid's own is made, since the disconnect would remove the new one too. The event
    // filter lets eventFilter draw the text of cell (0, 0) on it.
    if (auto *corner = findChild<QAbstractButton *>()) {
        disconnect(corner, nullptr, this, nullptr);
        corner->installEventFilter(this);
        connect(corner, &QAbstractButton::clicked, this, [this] { emit clicked(0, 0); });
    }
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit topLeftChanged(topRow()); });

    // The typed text goes into the model before the signal is sent, so a slot of editChanged that
    // reads the cell sees the new text. closeEditor later keeps or takes back what was stored this
    // way.
    connect(m_delegate, &SpdDelegate::editorTextEdited, this, [this](int col, int row, const QString &t) {
        shown()->setTextWhileEditing(col, row, t);
        emit editChanged(col, row);
    });
    connect(m_delegate, &SpdDelegate::comboPicked, this,
        [this](int col, int row) { emit comboSelChanged(col, row); });
    connect(m_delegate, &SpdDelegate::comboOpened, this,
        [this](int col, int row) { emit comboDropDown(col, row); });
    connect(m_delegate, &SpdDelegate::comboClosed, this,
        [this](int col, int row, bool picked) { emit comboCloseUp(col, row, picked); });
    // The key is handed on by reference through both signals, so a slot connected directly to the
    // grid can change it for the editor too.
    connect(m_delegate, &SpdDelegate::editorKeyDown, this,
        [this](int &key, Qt::KeyboardModifiers mods) { emit keyDown(key, mods); });
    connect(m_delegate, &SpdDelegate::editorKeyPress, this, [this](int &ch) { emit keyPress(ch); });
    connect(m_delegate, &SpdDelegate::editRefused, this,
        [this](int col, int row, const QString &typed) { emit editRefused(col, row, typed); });

    // The starting column is nine zeros wide and a row is the font height plus 6 pixels; with a
    // zero of 7 pixels that is 63. Model and header get the same figures, because later sheets
    // copy the model's while the headers lay out new sections with their own.
    const int charPx = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    shown()->setDefaultColWidthPx(charPx * 9);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setDefaultSectionSize(charPx * 9);
    shown()->setDefaultRowHeightPx(fontMetrics().height() + 6);
}

SpdGrid::~SpdGrid() = default;

// Makes a model owned by the grid through its Qt parent. The caller has to add it to m_sheets and
// a name to m_sheetNames.
SpdModel *SpdGrid::newSheet()
{
    auto *m = new SpdModel(this);
    // New sheets start with the default sizes of the first one. The first sheet itself has nothing
    // to copy, so the constructor sets its defaults afterwards.
    if (!m_sheets.empty()) {
        m->setDefaultColWidthPx(m_sheets.front()->defaultColWidthPx());
        m->setDefaultRowHeightPx(m_sheets.front()->defaultRowHeightPx());
    }
    // A sheet added while redraw is off must start silent like the others; setRedraw(true) then
    // switches it on with them.
    m->setNotifying(m_redraw);
    connect(m, &SpdModel::userEdited, this, [this](int col, int row) { emit changed(col, row); });
    // A structure change in a sheet that is not on screen must not touch the headers, which belong
    // to another sheet. Its state is applied when setActiveSheet brings it up.
    connect(m, &SpdModel::structureChanged, this, [this, m] {
        if (m == shown())
            applyHeaderState();
    });
    return m;
}

// Counts sheets from 1 and gives null for a number out of range, so callers have to test the
// result.
SpdModel *SpdGrid::sheetModel(int n) const
{
    return n >= 1 && n <= sheetCount() ? m_sheets[size_t(n - 1)] : nullptr;
}

// ---- size and content ----------------------------------------------------------------------

int SpdGrid::maxRows() const
{
    return cur()->maxRows();
}

void SpdGrid::setMaxRows(int rows)
{
    cur()->setMaxRows(rows);
    // The same guard stands in many setters: the view mirrors one sheet, so a change to another
    // sheet needs no view work. With redraw off the current index is left as it is until
    // setRedraw(true) catches it up.
    if (addressesShown() && m_redraw)
        syncCurrentIndex();
}

int SpdGrid::maxCols() const
{
    return cur()->maxCols();
}

void SpdGrid::setMaxCols(int cols)
{
    cur()->setMaxCols(cols);
    if (addressesShown() && m_redraw)
        syncCurrentIndex();
}

QString SpdGrid::text(int col, int row) const
{
    return cur()->text(col, row);
}

QString SpdGrid::textBeforeEdit(int col, int row) const
{
    return cur()->textBeforeEdit(col, row);
}

// Tests the raw text and not the displayed one, since formatting could add characters that are not
// part of the number. An empty cell gives false.
bool SpdGrid::numberFits(int col, int row) const
{
    return blnFitsNumberFormat(cur()->format(col, row), cur()->rawText(col, row).toString());
}

void SpdGrid::setText(int col, int row, const QString &text)
{
    cur()->setText(col, row, text);
    // Cell (0, 0) is shown by the corner button, which eventFilter paints from the model. The
    // button is no cell of the view, so it has to be told to repaint.
    if (col == 0 && row == 0 && addressesShown())
        if (auto *corner = findChild<QAbstractButton *>())
            corner->update();
}

void SpdGrid::setTextBlock(int col, int row, int nCols, const QList<QStringList> &rows, int first)
{
    cur()->setTextBlock(col, row, nCols, rows, first);
    // A block that starts at column and row 0 or below may reach the corner cell, hence the test
    // with <= where setText uses ==.
    if (col <= 0 && row <= 0 && addressesShown())
        if (auto *corner = findChild<QAbstractButton *>())
            corner->update();
}

void SpdGrid::setColumnTexts(int col, int row, int count, const std::function<QStringView(int)> &textOf)
{
    cur()->setColumnTexts(col, row, count, textOf);
    if (col <= 0 && row <= 0 && addressesShown())
        if (auto *corner = findChild<QAbstractButton *>())
            corner->update();
}

QVariant SpdGrid::value(int col, int row) const
{
    return cur()->value(col, row);
}

void SpdGrid::setValue(int col, int row, const QVariant &value)
{
    cur()->setValue(col, row, value);
}

// Changes the type and keeps the other format settings. A negative column or row addresses a whole
// line, which has no single format to start from, so cell 1 of that line serves as the pattern:
// setCellType(3, -1, t) reads the format of (3, 1), changes its type and writes the result to (3,
// -1).
void SpdGrid::setCellType(int col, int row, SpdCellType type)
{
    SpdCellFormat f = cur()->format(col < 0 ? 1 : col, row < 0 ? 1 : row);
    f.type = type;
    cur()->setFormat(col, row, f);
}

void SpdGrid::setCellFormat(int col, int row, const SpdCellFormat &format)
{
    cur()->setFormat(col, row, format);
}

SpdCellFormat SpdGrid::cellFormat(int col, int row) const
{
    return cur()->format(col, row);
}

void SpdGrid::setListItems(int col, int row, const QString &tabSeparated)
{
    // One tab at the end closes the last entry and does not open another: "A\tB\t" splits into
    // "A", "B" and an empty part, which is dropped. Empty entries in the middle stay, so list
    // indexes keep matching the positions in the string. An empty string gives an empty list.
    QStringList items = tabSeparated.split(u'\t');
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    cur()->setListItems(col, row, items);
}

QStringList SpdGrid::listItems(int col, int row) const
{
    return cur()->listItems(col, row);
}

int SpdGrid::listIndex(int col, int row) const
{
    return cur()->listIndex(col, row);
}

void SpdGrid::setListIndex(int col, int row, int index)
{
    cur()->setListIndex(col, row, index);
}

void SpdGrid::setPicture(int col, int row, const QString &key, const QPixmap &pixmap)
{
    cur()->setPicture(col, row, SpdPicture { key, pixmap });
}

void SpdGrid::clearPicture(int col, int row)
{
    cur()->setPicture(col, row, std::nullopt);
}

QString SpdGrid::pictureKey(int col, int row) const
{
    return cur()->picture(col, row).key;
}

void SpdGrid::setLocked(int col, int row, bool locked)
{
    cur()->setLocked(col, row, locked);
}

// Locks or unlocks a block whose limits are both included. Negative values on both axes address
// the whole sheet, on one axis whole rows or columns: (-1, 3, -1, 5) makes three calls, for rows
// 3, 4 and 5. A range whose end lies before its start changes nothing.
void SpdGrid::setLockedBlock(int col1, int row1, int col2, int row2, bool locked)
{
    if (col1 < 0 && row1 < 0) {
        cur()->setLocked(-1, -1, locked);
        return;
    }
    if (col1 < 0 || row1 < 0) { // whole rows or whole columns
        const bool rows = col1 < 0;
        for (int i = rows ? row1 : col1; i <= (rows ? row2 : col2); ++i)
            cur()->setLocked(rows ? -1 : i, rows ? i : -1, locked);
        return;
    }
    for (int c = col1; c <= col2; ++c)
        for (int r = row1; r <= row2; ++r)
            cur()->setLocked(c, r, locked);
}

bool SpdGrid::isLocked(int col, int row) const
{
    return cur()->isLocked(col, row);
}

// Column 0 is the row header, which applyHeaderState shows or hides along with the other columns.
// The frozen view is brought up to date there too.
void SpdGrid::setColHidden(int col, bool hidden)
{
    cur()->setColHidden(col, hidden);
    if (addressesShown() && m_redraw)
        applyHeaderState();
}

bool SpdGrid::colHidden(int col) const
{
    return cur()->colHidden(col);
}

// Hides one row in the view directly, without the pass over all columns that applyHeaderState
// makes. Row 0 is the caption line, so it switches the horizontal header.
void SpdGrid::setRowHidden(int row, bool hidden)
{
    cur()->setRowHidden(row, hidden);
    if (!addressesShown() || !m_redraw)
        return;
    if (row == 0) {
        horizontalHeader()->setVisible(!hidden);
    } else if (row <= model()->rowCount()) {
        QTableView::setRowHidden(row - 1, hidden);
        // The record must follow what was done to the header: applyRows unhides a row only if it
        // finds it in this set.
        if (hidden)
            m_rows.hidden.insert(row);
        else
            m_rows.hidden.remove(row);
        // The frozen view has a vertical header of its own; if its rows were not hidden alike, the
        // two halves of a line would no longer stand at the same height.
        if (m_frozenView)
            applyRows(m_frozenView, m_frozenRows);
    }
}

bool SpdGrid::rowHidden(int row) const
{
    return cur()->rowHidden(row);
}

void SpdGrid::setBackColor(int col, int row, const QColor &c)
{
    cur()->setBackColor(col, row, c);
}

QColor SpdGrid::backColor(int col, int row) const
{
    return cur()->backColor(col, row);
}

void SpdGrid::setForeColor(int col, int row, const QColor &c)
{
    cur()->setForeColor(col, row, c);
}

QColor SpdGrid::foreColor(int col, int row) const
{
    return cur()->foreColor(col, row);
}

void SpdGrid::setCellFont(int col, int row, const QFont &font)
{
    cur()->setFont(col, row, font);
}

// Works like setCellType: for a whole row or column the font of its cell 1 is the pattern, so
// family and size of that cell are written along with the weight.
void SpdGrid::setCellBold(int col, int row, bool bold)
{
    QFont f = cellFont(col < 0 ? 1 : col, row < 0 ? 1 : row);
    f.setBold(bold);
    cur()->setFont(col, row, f);
}

// A cell without a font of its own takes the grid's, so callers get a usable font in either case.
QFont SpdGrid::cellFont(int col, int row) const
{
    return cur()->font(col, row).value_or(font());
}

void SpdGrid::setCellAlignment(int col, int row, Qt::Alignment a)
{
    cur()->setAlignment(col, row, a);
}

void SpdGrid::setCellBorder(int col1, int row1, int col2, int row2, const QColor &color)
{
    // A QRect built from two points includes both corners, so columns col1 to col2 and rows row1
    // to row2 all belong to the bordered area.
    cur()->addBorder(QRect(QPoint(col1, row1), QPoint(col2, row2)), color);
}

void SpdGrid::clearBorders()
{
    cur()->clearBorders();
    // Borders are drawn by the delegate as part of the cells, so the cells have to be painted
    // again once the list is emptied.
    cur()->refreshAll();
}

void SpdGrid::addSpan(int col, int row, int nCols, int nRows)
{
    cur()->addSpan(col, row, nCols, nRows);
    if (addressesShown() && m_redraw)
        applyHeaderState();
}

void SpdGrid::removeSpan(int col, int row)
{
    cur()->removeSpan(col, row);
    if (addressesShown() && m_redraw)
        applyHeaderState();
}

void SpdGrid::clearSpans()
{
    cur()->clearSpans();
    if (addressesShown() && m_redraw)
        applyHeaderState();
}

void SpdGrid::insertRows(int row, int n)
{
    cur()->insertRows(row, n);
}

void SpdGrid::deleteRows(int row, int n)
{
    cur()->deleteRows(row, n);
}

void SpdGrid::removeRowSet(const QList<int> &rows)
{
    cur()->removeRowSet(rows);
    if (addressesShown() && m_redraw)
        syncCurrentIndex();
}

void SpdGrid::moveRow(int from, int to)
{
    cur()->moveRow(from, to);
}

// ---- active cell and selection -------------------------------------------------------------

int SpdGrid::activeCol() const
{
    return cur()->activeCol();
}

int SpdGrid::activeRow() const
{
    return cur()->activeRow();
}

// Moves the active cell by code. This path asks no leaveCell and sends no activeRowChanged,
// because syncCurrentIndex marks the move as the program's own.
void SpdGrid::setActiveCell(int col, int row)
{
    cur()->setActive(col, row);
    if (addressesShown() && m_redraw)
        syncCurrentIndex();
}

// Makes the view's current index follow the model's active cell, the reverse of what
// currentChanged does. An active row or column of 0 gives an invalid index, so the view then has
// no current cell.
void SpdGrid::syncCurrentIndex()
{
    SpdModel *m = shown();
    const QModelIndex i = m->index(m->activeRow() - 1, m->activeCol() - 1);
    if (!selectionModel() || i == currentIndex())
        return;
    // While this flag is set, currentChanged does not write the cell back to the model or report a
    // row change. Without it a move by code would look like one by the user.
    m_byCode = true;
    // NoUpdate moves the current cell without asking the selection model to select anything.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    m_byCode = false;
}

// Scrolls just as far as needed to bring the cell into view. The column is clamped, so showCell(0,
// 5) shows row 5 at the first column; the inner max keeps the clamp's upper limit from falling
// below its lower one in a sheet without columns.
void SpdGrid::showCell(int col, int row)
{
    if (addressesShown() && row >= 1 && row <= model()->rowCount())
        scrollTo(model()->index(row - 1, std::clamp(col, 1, std::max(1, maxCols())) - 1));
}

// Gives 0 if no row lies at the top of the viewport, as in an empty sheet.
int SpdGrid::topRow() const
{
    const int r = rowAt(0);
    return r < 0 ? 0 : r + 1;
}

// Aims at the column now at the left edge, so that moving to a row does not also scroll sideways.
// A row out of range is ignored.
void SpdGrid::setTopRow(int row)
{
    if (row >= 1 && row <= model()->rowCount())
        scrollTo(model()->index(row - 1, std::max(0, columnAt(0))), QAbstractItemView::PositionAtTop);
}

// Finds the cell under a point given in the grid's own coordinates, not the viewport's. Captions
// give (column, 0), row headers (0, row), the corner (0, 0), and places without a cell (-1, -1).
// The viewport and both headers are separate widgets, so the point is mapped into whichever one
// contains it.
QPoint SpdGrid::cellAt(const QPoint &pos) const
{
    const QWidget *vp = viewport();
    const QPoint inVp = vp->mapFrom(this, pos);
    if (vp->rect().contains(inVp)) {
        const QModelIndex i = indexAt(inVp);
        return i.isValid() ? QPoint(i.column() + 1, i.row() + 1) : QPoint(-1, -1);
    }
    const QHeaderView *h = horizontalHeader(), *v = verticalHeader();
    if (h->isVisible() && h->geometry().contains(pos)) {
        const int c = h->logicalIndexAt(h->mapFrom(this, pos));
        return c < 0 ? QPoint(-1, -1) : QPoint(c + 1, 0);
    }
    if (v->isVisible() && v->geometry().contains(pos)) {
        const int r = v->logicalIndexAt(v->mapFrom(this, pos));
        return r < 0 ? QPoint(-1, -1) : QPoint(0, r + 1);
    }
    // The corner is what remains to the left of and above the viewport. The tests against 0 keep
    // points outside the grid from counting as the corner.
    if (pos.x() < vp->geometry().left() && pos.y() < vp->geometry().top() && pos.x() >= 0 && pos.y() >= 0)
        return QPoint(0, 0);
    return QPoint(-1, -1);
}

SpdOpMode SpdGrid::operationMode() const
{
    return cur()->opMode();
}

void SpdGrid::setOperationMode(SpdOpMode mode)
{
    // An open editor is committed before the switch, so that its text is still taken under the
    // mode in which it was typed.
    if (addressesShown())
        endEdit();
    cur()->setOpMode(mode);
}

// Selection has two forms: the row modes keep a set of marked rows, the others a list of blocks.
// Among blocks a row counts as selected if one block spans its full width: with five columns, a
// block over columns 1 to 5 and rows 2 to 4 selects row 3, one over columns 1 to 4 does not.
bool SpdGrid::isRowSelected(int row) const
{
    if (isRowMode(cur()->opMode()))
        return cur()->isRowMarked(row);
    for (const QRect &b : cur()->blocks())
        if (b.top() <= row && b.bottom() >= row && b.left() <= 1 && b.right() >= maxCols())
            return true;
    return false;
}

void SpdGrid::setRowSelected(int row, bool selected)
{
    if (isRowMode(cur()->opMode())) {
        cur()->setRowMarked(row, selected);
        return;
    }
    QList<QRect> blocks = cur()->blocks();
    // Blocks that lie wholly in this row go first, so selecting a row twice leaves one block and a
    // partial block gives way to the full one. Blocks of several rows are left alone.
    blocks.removeIf([&](const QRect &b) { return b.top() == row && b.bottom() == row; });
    if (selected)
        blocks.append(QRect(1, row, std::max(1, maxCols()), 1));
    cur()->setBlocks(blocks);
}

void SpdGrid::selectAllRows(bool selected)
{
    SpdModel *m = cur();
    if (!isRowMode(m->opMode())) {
        m->setBlocks(selected && m->maxRows() > 0
                ? QList<QRect> { QRect(1, 1, std::max(1, m->maxCols()), m->maxRows()) }
                : QList<QRect> {});
        return;
    }
    // Marking row by row would notify once per row. Notifying is switched off for the loop and put
    // back to what it was, so a caller that had already silenced the model finds it silent still,
    // and one refresh covers the whole change.
    const bool notify = m->notifying();
    m->setNotifying(false);
    if (!selected)
        m->clearMarks();
    else
        for (int r = 1; r <= m->maxRows(); ++r)
            m->setRowMarked(r, true);
    m->setNotifying(notify);
    if (notify)
        m->refreshAll();
}

int SpdGrid::selectedRowCount() const
{
    if (isRowMode(cur()->opMode()))
        return cur()->markedCount();
    return int(selectedRows().size());
}

QList<int> SpdGrid::selectedRows() const
{
    if (isRowMode(cur()->opMode()))
        return cur()->markedRows();
    QList<int> rows;
    for (int r = 1; r <= maxRows(); ++r)
        if (isRowSelected(r))
            rows.append(r);
    return rows;
}

// The order of marking is known only in the row modes; with blocks the rows come from top to
// bottom.
QList<int> SpdGrid::selectedRowsInSelectionOrder() const
{
    if (isRowMode(cur()->opMode()))
        return cur()->markedRowsInOrder();
    return selectedRows();
}

// In the row modes the marked rows are joined into full-width blocks, so callers can treat both
// forms of selection alike. Marked rows 2, 3, 4 and 7 give two blocks, rows 2 to 4 and row 7.
QList<QRect> SpdGrid::selBlocks() const
{
    if (!isRowMode(cur()->opMode()))
        return cur()->blocks();
    QList<QRect> runs;
    const QList<int> rows = cur()->markedRows();
    for (int i = 0; i < rows.size();) {
        int j = i;
        // j runs to the last row of an unbroken run. This relies on the rows being in ascending
        // order. The outer loop goes on after j, so no row is put in two blocks.
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        runs.append(QRect(1, rows[i], std::max(1, maxCols()), rows[j] - rows[i] + 1));
        i = j + 1;
    }
    return runs;
}

// The last block is the one most recently added, or in the row modes the lowest run of marked
// rows. Without a selection the result is a null rectangle.
QRect SpdGrid::selBlock() const
{
    const QList<QRect> b = selBlocks();
    return b.isEmpty() ? QRect() : b.last();
}

void SpdGrid::addSelBlock(int col1, int row1, int col2, int row2)
{
    SpdModel *m = cur();
    // One negative column is enough to widen the block to all columns, and the same holds for
    // rows. The max keeps the block at least one cell large in an empty sheet.
    if (col1 < 0 || col2 < 0) {
        col1 = 1;
        col2 = std::max(1, m->maxCols());
    }
    if (row1 < 0 || row2 < 0) {
        row1 = 1;
        row2 = std::max(1, m->maxRows());
    }
    // The corners may come in any order: (4, 6) and (2, 3) give columns 2 to 4 and rows 3 to 6.
    const QRect b = QRect(QPoint(std::min(col1, col2), std::min(row1, row2)),
        QPoint(std::max(col1, col2), std::max(row1, row2)));
    if (isRowMode(m->opMode())) {
        for (int r = b.top(); r <= b.bottom(); ++r)
            m->setRowMarked(r, true);
        return;
    }
    QList<QRect> blocks = m->blocks();
    blocks.append(b);
    m->setBlocks(blocks);
}

// Both forms of selection are emptied, so nothing left from another operation mode can show up
// after a later switch.
void SpdGrid::clearSelection()
{
    cur()->clearMarks();
    cur()->setBlocks({});
}

void SpdGrid::setSelBackColor(const QColor &c)
{
    cur()->setSelBackColor(c);
}

QColor SpdGrid::selBackColor() const
{
    return cur()->selBackColor();
}

// ---- sort and find -------------------------------------------------------------------------

void SpdGrid::sortRows(int keyCol, bool ascending, int firstRow, int lastRow)
{
    sortRows(QList<QPair<int, bool>> { { keyCol, ascending } }, firstRow, lastRow);
}

void SpdGrid::sortRows(const QList<QPair<int, bool>> &keys, int firstRow, int lastRow)
{
    cur()->sortRows(keys, firstRow, lastRow);
}

QPoint SpdGrid::findText(
    const QString &text, bool down, bool whole, bool matchCase, int startRow, bool skipHiddenCols) const
{
    // Both searches are handed to findCell and differ only in the test: the whole cell text must
    // equal the text sought, or merely contain it. Upper and lower case count in either one if
    // matchCase is set.
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (whole)
        return findCell(
            [&](QStringView cell) { return cell.compare(text, cs) == 0; }, startRow, down, skipHiddenCols);
    return findCell(
        [&](QStringView cell) { return cell.contains(text, cs); }, startRow, down, skipHiddenCols);
}

QPoint SpdGrid::findCell(const std::function<bool(QStringView)> &match, int startRow, bool down,
    bool skipHiddenCols, bool skipHiddenRows) const
{
    return cur()->findCell(match, startRow, down, skipHiddenCols, skipHiddenRows);
}

// ---- sheets --------------------------------------------------------------------------------

void SpdGrid::setSheetCount(int n)
{
    // At least one sheet has to remain, since the view needs a model and new sheets take their
    // defaults from the first.
    n = std::max(1, n);
    // The view must leave a sheet before it is deleted below. Going from five sheets to two with
    // sheet 4 on screen first shows sheet 2.
    if (m_active > n)
        setActiveSheet(n);
    while (int(m_sheets.size()) < n) {
        m_sheets.push_back(newSheet());
        m_sheetNames << QString();
    }
    while (int(m_sheets.size()) > n) {
        delete m_sheets.back();
        m_sheets.pop_back();
        m_sheetNames.removeLast();
    }
    // The addressed sheet may also have been removed; content calls then go on with the last one
    // left.
    m_sheet = std::min(m_sheet, n);
    if (!m_tabs) {
        m_tabs = new QTabBar(this);
        m_tabs->setShape(QTabBar::RoundedSouth);
        m_tabs->setDrawBase(false);
        m_tabs->setExpanding(false);
        connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int i) {
            // Only a click on a tab sends sheetChanged; a switch by setActiveSheet from code stays
            // silent. A click on the tab already shown or beside the tabs does nothing.
            const int old = m_active;
            if (i < 0 || i + 1 == old)
                return;
            setActiveSheet(i + 1);
            emit sheetChanged(old, i + 1);
        });
    }
    while (m_tabs->count() < n)
        m_tabs->addTab(QString());
    while (m_tabs->count() > n)
        m_tabs->removeTab(m_tabs->count() - 1);
    for (int i = 0; i < n; ++i)
        m_tabs->setTabText(i, sheetName(i + 1));
    setSheetTabsVisible(n > 1);
}

// Picks the sheet that content calls address without changing what is on screen. This lets a
// hidden sheet be filled while the user looks at another. A number out of range keeps the present
// choice.
void SpdGrid::setSheet(int n)
{
    if (n >= 1 && n <= sheetCount())
        m_sheet = n;
}

void SpdGrid::setActiveSheet(int n)
{
    if (n < 1 || n > sheetCount() || n == m_active)
        return;
    // The editor belongs to the old sheet, and committing it works through shown(). It has to be
    // closed before m_active changes, or its edit would be ended on the wrong model.
    endEdit();
    m_active = n;
    // These records say which rows were hidden or sized for the old sheet. Left in place,
    // applyRows would undo them on the new one.
    m_rows = {};
    m_frozenRows = {};
    // A view makes a selection model per model it is given and keeps the old one.
    QItemSelectionModel *old = selectionModel();
    QTableView::setModel(shown());
    // The frozen view still uses the old selection model, so it is moved to the new one before the
    // old one is deleted.
    if (m_frozenView)
        shareSelection();
    delete old;
    applyHeaderState();
    syncCurrentIndex();
    if (m_tabs) {
        // The tab bar is only brought in line here, so its own signals are held back.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(n - 1);
    }
}

void SpdGrid::setSheetName(int n, const QString &name)
{
    if (n < 1 || n > sheetCount())
        return;
    m_sheetNames[n - 1] = name;
    if (m_tabs)
        m_tabs->setTabText(n - 1, name);
}

QString SpdGrid::sheetName(int n) const
{
    if (n < 1 || n > sheetCount())
        return {};
    // An unnamed sheet is called by its number, so sheet 2 reads "Sheet2". The stored name stays
    // empty, and the name shown follows the position.
    return m_sheetNames[n - 1].isEmpty() ? QStringLiteral("Sheet%1").arg(n) : m_sheetNames[n - 1];
}

// Has no effect until setSheetCount has made the tab bar.
void SpdGrid::setSheetTabsVisible(bool on)
{
    if (!m_tabs || m_tabsVisible == on)
        return;
    m_tabsVisible = on;
    if (on) {
        // The tabs sit beside the horizontal scroll bar and vanish with it, so the bar is kept on
        // as long as they are shown.
        addScrollBarWidget(m_tabs, Qt::AlignLeft);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_tabs->setCurrentIndex(m_active - 1);
        m_tabs->show();
    } else {
        // Taking the tab bar back as a direct child removes it from the scroll bar's area but
        // keeps it alive for the next time it is shown.
        m_tabs->setParent(this);
        m_tabs->hide();
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

// ---- drawing and sizes ---------------------------------------------------------------------

void SpdGrid::setRedraw(bool on)
{
    if (m_redraw == on)
        return;
    m_redraw = on;
    viewport()->setUpdatesEnabled(on);
    horizontalHeader()->viewport()->setUpdatesEnabled(on);
    verticalHeader()->viewport()->setUpdatesEnabled(on);
    for (SpdModel *m : m_sheets)
        m->setNotifying(on);
    if (on) {
        // Code may have moved the active cell while the view did not follow, so the current index
        // is caught up before painting.
        syncCurrentIndex();
        viewport()->update();
        if (m_frozenView)
            m_frozenView->viewport()->update();
    }
}

// Hidden rows and row heights are few: only those set now or before are visited.
void SpdGrid::applyRows(QTableView *view, AppliedRows &applied)
{
    SpdModel *m = shown();
    const int rows = model()->rowCount();
    QHeaderView *v = view->verticalHeader();
    // Rows that are no longer hidden are shown again first. Rows beyond the present row count have
    // no section left to change.
    for (int r : std::as_const(applied.hidden))
        if (!m->rowHidden(r) && r <= rows)
            v->setSectionHidden(r - 1, false);
    applied.hidden.clear();
    for (auto it = m->hiddenRows().cbegin(); it != m->hiddenRows().cend(); ++it)
        if (it.key() >= 1 && it.key() <= rows) {
            v->setSectionHidden(it.key() - 1, true);
            applied.hidden.insert(it.key());
        }
    // A row that lost its own height goes back to the sheet's default; the header would otherwise
    // keep the old size.
    for (int r : std::as_const(applied.sized))
        if (!m->rowHeights().contains(r) && r <= rows)
            v->resizeSection(r - 1, m->defaultRowHeightPx());
    applied.sized.clear();
    for (auto it = m->rowHeights().cbegin(); it != m->rowHeights().cend(); ++it)
        if (it.key() >= 1 && it.key() <= rows) {
            v->resizeSection(it.key() - 1, it.value());
            applied.sized.insert(it.key());
        }
}

// Rebuilds the layout of the view from the sheet on screen: sizes, hidden lines, header visibility
// and spans. It visits each column, so setters that touch one row or one width go straight to the
// header instead.
void SpdGrid::applyHeaderState()
{
    SpdModel *m = shown();
    const int rows = model()->rowCount(), cols = model()->columnCount();
    verticalHeader()->setDefaultSectionSize(m->defaultRowHeightPx());
    for (int c = 1; c <= cols; ++c) {
        QTableView::setColumnWidth(c - 1, m->colWidthPx(c));
        QTableView::setColumnHidden(c - 1, m->colHidden(c));
    }
    verticalHeader()->setVisible(!m->colHidden(0));
    horizontalHeader()->setVisible(!m->rowHidden(0));
    // The row header gets a fixed width only if the sheet gives column 0 one that differs from the
    // default; otherwise the header keeps sizing itself.
    if (m->colWidthPx(0) != m->defaultColWidthPx())
        verticalHeader()->setFixedWidth(m->colWidthPx(0));
    if (m->rowHeights().contains(0))
        horizontalHeader()->setFixedHeight(m->rowHeightPx(0));

    applyRows(this, m_rows);

    // Spans are set anew from the model, cut to the size of the table. With 10 rows, a span of 4
    // rows from row 9 is given as 2, since 10 - 9 + 1 = 2. One that starts outside the table or on
    // a header is left out. setSpan takes the row first, the model's rectangle the column.
    QTableView::clearSpans();
    for (const QRect &s : m->spans())
        if (s.x() >= 1 && s.y() >= 1 && s.x() <= cols && s.y() <= rows)
            setSpan(s.y() - 1, s.x() - 1, std::min(s.height(), rows - s.y() + 1),
                std::min(s.width(), cols - s.x() + 1));
    updateFrozenView();
    if (auto *corner = findChild<QAbstractButton *>())
        corner->update();
}

// Widths are either twips, 1440 to the inch, or counts of the character 0 in the grid's font. At
// 96 dots per inch 720 twips are 48 pixels; with a zero of 7 pixels a width of 10 is 70. The
// result is rounded, so reading a width back can differ slightly from what was set.
int SpdGrid::toPixels(double width) const
{
    if (m_unit == SpdUnit::Twips)
        return qRound(width * logicalDpiX() / 1440.0);
    return qRound(width * fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

double SpdGrid::fromPixels(int px) const
{
    if (m_unit == SpdUnit::Twips)
        return px * 1440.0 / logicalDpiX();
    return double(px) / fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

double SpdGrid::colWidth(int col) const
{
    return fromPixels(cur()->colWidthPx(col));
}

void SpdGrid::setColWidth(int col, double width)
{
    cur()->setColWidthPx(col, toPixels(width));
    if (!addressesShown() || !m_redraw)
        return;
    // Column 0 has no section in the view; its width is that of the row header. The value is read
    // back from the model, so the view shows what the model kept.
    if (col == 0)
        verticalHeader()->setFixedWidth(cur()->colWidthPx(0));
    else if (col <= model()->columnCount())
        QTableView::setColumnWidth(col - 1, cur()->colWidthPx(col));
    // The overlay's columns, and its position beside the row header, depend on these widths.
    updateFrozenView();
}

// Heights follow the vertical resolution and, outside twips, are points of 72 to the inch and not
// character counts as widths are. At 96 dots per inch 16 pixels are 12 points.
double SpdGrid::rowHeightIn(int row) const
{
    const int px = cur()->rowHeightPx(row);
    return m_unit == SpdUnit::Twips ? px * 1440.0 / logicalDpiY() : px * 72.0 / logicalDpiY();
}

void SpdGrid::setRowHeightIn(int row, double height)
{
    const int px
        = qRound(m_unit == SpdUnit::Twips ? height * logicalDpiY() / 1440.0 : height * logicalDpiY() / 72.0);
    // A negative row sets the default height, which affects all rows without a height of their
    // own, so the whole header state is applied again further down.
    if (row < 0) {
        cur()->setDefaultRowHeightPx(px);
    } else {
        cur()->setRowHeightPx(row, px);
    }
    if (!addressesShown() || !m_redraw)
        return;
    if (row == 0) {
        horizontalHeader()->setFixedHeight(px);
    } else if (row < 0) {
        applyHeaderState();
    } else if (row <= model()->rowCount()) {
        QTableView::setRowHeight(row - 1, px);
        // Recorded so that applyRows can return the row to the default once the sheet no longer
        // gives it a height.
        m_rows.sized.insert(row);
        if (m_frozenView)
            applyRows(m_frozenView, m_frozenRows);
    }
}

// Gives the width a column needs for its texts in the current unit, with 6 pixels to spare. Each
// text is measured in its cell's own font if it has one, since a bold text is wider than a plain
// one.
double SpdGrid::maxTextColWidth(int col) const
{
    SpdModel *m = cur();
    const QFontMetrics plain = fontMetrics();
    int widest = 0;
    const auto measure = [&](int r) {
        const auto f = m->font(col, r);
        const QString t = m->text(col, r);
        widest = std::max(widest, f ? QFontMetrics(*f).horizontalAdvance(t) : plain.horizontalAdvance(t));
    };
    // The caption, the first rows and the rows on screen: the widths are those of the whole
    // column on a short list, and on a long one cost no more than a short one does.
    const int firstRows = std::min(m->maxRows(), kFittedRows);
    for (int r = 0; r <= firstRows; ++r)
        measure(r);
    if (addressesShown() && m->maxRows() > firstRows && viewport()->height() > 0) {
        // rowAt gives indexes from 0, or -1 where no row lies. A bottom of -1 means that the rows
        // end above the lower edge, so the last row is taken; a top of -1 means that no row is
        // visible, and the loop does not run.
        const int top = rowAt(0);
        int bottom = rowAt(viewport()->height() - 1);
        if (bottom < 0)
            bottom = m->maxRows() - 1;
        // Rows already measured above are skipped. With the view on indexes 499 to 529, rows 500
        // to 530 are measured.
        for (int r = std::max(top + 1, firstRows + 1); top >= 0 && r <= std::min(bottom + 1, m->maxRows());
             ++r)
            measure(r);
    }
    return fromPixels(widest + 6);
}

void SpdGrid::setAllowOverflow(bool on)
{
    m_delegate->allowOverflow = on;
    viewport()->update();
}

// ---- frozen columns ------------------------------------------------------------------------

void SpdGrid::setColsFrozen(int n)
{
    m_frozen = std::max(0, n);
    if (m_frozen > 0 && !m_frozenView) {
        m_frozenView = new QTableView(this);
        m_frozenView->setObjectName(QStringLiteral("frozenColumns"));
        // Sharing the selection model gives both views the same current cell, so there is no
        // second one to keep in step.
        shareSelection();
        m_frozenView->setItemDelegate(m_delegate);
        m_frozenView->setSelectionMode(QAbstractItemView::NoSelection);
        // The overlay takes no focus and opens no editors. Keys and editing stay with the main
        // view, to which eventFilter passes the mouse events.
        m_frozenView->setFocusPolicy(Qt::NoFocus);
        m_frozenView->verticalHeader()->hide();
        m_frozenView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozenView->setFrameShape(QFrame::NoFrame);
        m_frozenView->setWordWrap(false);
        m_frozenView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_frozenView->viewport()->installEventFilter(this);
        // As with the main headers, a press on a caption must not select a column; the click goes
        // to captionClicked.
        disconnect(m_frozenView->horizontalHeader(), &QHeaderView::sectionPressed, m_frozenView, nullptr);
        disconnect(m_frozenView->horizontalHeader(), &QHeaderView::sectionEntered, m_frozenView, nullptr);
        connect(m_frozenView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int i) { captionClicked(i + 1); });
        // The overlay has no visible scroll bar and follows the main view's vertical position.
        // There is no link for sideways scrolling, which is what keeps its columns in place.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozenView->verticalScrollBar(),
            &QScrollBar::setValue);
        // The overlay must lie above the viewport, or the scrolled columns would cover it.
        viewport()->stackUnder(m_frozenView);
    }
    updateFrozenView();
}

// setModel gives the frozen view a selection model of its own. It is replaced by the main view's
// and then deleted, since the view does not delete it. The main view must already have its new
// model when this runs, because a selection model fits just the model it was made for.
void SpdGrid::shareSelection()
{
    m_frozenView->setModel(shown());
    QItemSelectionModel *own = m_frozenView->selectionModel();
    m_frozenView->setSelectionModel(selectionModel());
    delete own;
}

void SpdGrid::updateFrozenView()
{
    if (!m_frozenView)
        return;
    SpdModel *m = shown();
    const int cols = model()->columnCount();
    // The number asked for is kept in m_frozen and limited only here, so columns added later can
    // still become frozen.
    const int frozen = std::min(m_frozen, cols);
    m_frozenView->setVisible(frozen > 0);
    if (frozen == 0)
        return;
    int width = 0;
    for (int c = 1; c <= cols; ++c) {
        // Columns past the frozen ones exist in the overlay but are hidden. The width adds up the
        // visible ones: with two frozen columns, the first 60 pixels wide and the second hidden,
        // it is 60, and the geometry below adds 1.
        const bool hide = c > frozen || m->colHidden(c);
        m_frozenView->setColumnHidden(c - 1, hide);
        m_frozenView->setColumnWidth(c - 1, columnWidth(c - 1));
        if (!hide)
            width += columnWidth(c - 1);
    }
    m_frozenView->verticalHeader()->setDefaultSectionSize(m->defaultRowHeightPx());
    applyRows(m_frozenView, m_frozenRows);
    m_frozenView->horizontalHeader()->setVisible(horizontalHeader()->isVisible());
    m_frozenView->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The overlay starts right of the row header and covers the captions as well as the cells,
    // hence the sum of both heights.
    m_frozenView->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width + 1,
        viewport()->height() + horizontalHeader()->height());
    m_frozenView->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void SpdGrid::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    updateFrozenView();
}

// The table calls this when its layout changes, for instance when a horizontal scroll bar appears
// and the viewport loses height. Only the overlay's height is adjusted; updateFrozenView handles
// its width and columns.
void SpdGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (m_frozenView && m_frozenView->isVisible())
        m_frozenView->setGeometry(m_frozenView->x(), m_frozenView->y(), m_frozenView->width(),
            viewport()->height() + horizontalHeader()->height());
}

void SpdGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (m_frozenView)
        m_frozenView->viewport()->update();
}

// ---- editing -------------------------------------------------------------------------------

void SpdGrid::setEditReplace(bool on)
{
    m_delegate->replaceOnEdit = on;
}

// Moves to the cell without asking leaveCell and opens its editor. A sheet that is not on screen
// has its active cell moved but gets no editor.
void SpdGrid::startEdit(int col, int row)
{
    setActiveCell(col, row);
    if (addressesShown() && currentIndex().isValid())
        edit(currentIndex());
}

void SpdGrid::endEdit()
{
    if (!isEditing())
        return;
    // The editor is a direct child of the viewport, but the focus may be on a widget inside it,
    // such as the line edit of an editable list. The loop climbs from the focus to that child. If
    // the focus is outside the viewport it ends with null, and nothing is closed.
    QWidget *editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (editor) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Runs however an edit ends. It must settle the live edit that editorTextEdited started in the
// model, and uses shown() because editors belong to the sheet on screen.
void SpdGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Escape takes back what the cell took while it was typed.
    if (hint == QAbstractItemDelegate::RevertModelCache)
        shown()->revertLiveEdit();
    else
        shown()->endLiveEdit();
    QTableView::closeEditor(editor, hint);
}

void SpdGrid::setRowHeadersAutoNumber(bool on)
{
    cur()->setAutoRowNumbers(on);
}

// Copies the active cell alone, however much is selected.
void SpdGrid::copyCurrentCell() const
{
    QClipboard *cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(text(activeCol(), activeRow()));
}

// Writes the captions first, then one element per row with the displayed texts, numbered from 1.
// The writer escapes special characters in the texts. root and rowCollection become element names,
// so they must be valid ones. Hidden rows and columns are written too.
bool SpdGrid::exportXml(const QString &path, const QString &root, const QString &rowCollection) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(root);
    xml.writeStartElement(QStringLiteral("columns"));
    for (int c = 1; c <= maxCols(); ++c) {
        xml.writeStartElement(QStringLiteral("column"));
        xml.writeAttribute(QStringLiteral("index"), QString::number(c));
        xml.writeCharacters(text(c, 0));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(rowCollection);
    for (int r = 1; r <= maxRows(); ++r) {
        xml.writeStartElement(QStringLiteral("row"));
        xml.writeAttribute(QStringLiteral("index"), QString::number(r));
        for (int c = 1; c <= maxCols(); ++c) {
            xml.writeStartElement(QStringLiteral("cell"));
            xml.writeAttribute(QStringLiteral("column"), QString::number(c));
            xml.writeCharacters(text(c, r));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // QSaveFile puts the output in place only on commit. If writing failed, commit is not called
    // and a file already at the path stays as it was.
    return !xml.hasError() && file.commit();
}

size_t SpdGrid::textBytes() const
{
    size_t n = 0;
    for (const SpdModel *m : m_sheets)
        n += m->textBytes();
    return n;
}

// ---- user input ----------------------------------------------------------------------------

class SpdGrid::UserMove
{
public:
    // Holds back activeRowChanged during a user action and sends it once when the outermost of
    // these objects goes out of scope. Slots then run after the marks are set, not in the middle
    // of the move.
    explicit UserMove(SpdGrid *g)
        : m_grid(g)
    {
        // The count allows nesting: only the first object clears the flag, so an inner one cannot
        // wipe out a row change seen earlier.
        if (g->m_userMoves++ == 0)
            g->m_rowMoved = false;
    }
    ~UserMove()
    {
        // With two objects alive the inner one lowers the count to 1 and leaves silently; the
        // outer one brings it to 0 and reports. The flag is cleared before the signal, so an
        // action started by a slot begins anew.
        if (!m_grid || --m_grid->m_userMoves > 0 || !std::exchange(m_grid->m_rowMoved, false))
            return;
        emit m_grid->activeRowChanged(m_grid->activeRow());
    }
    UserMove(const UserMove &) = delete;
    UserMove &operator=(const UserMove &) = delete;

private:
    // A slot called during the action may destroy the grid; the pointer then becomes null and the
    // destructor does nothing.
    QPointer<SpdGrid> m_grid;
};

// Asks whether the user may leave the active cell. Slots answer through the cancel reference, so
// they have to be connected directly. A move to no cell or to the same one is allowed without
// asking.
bool SpdGrid::askLeave(const QModelIndex &to)
{
    if (!to.isValid() || to == currentIndex())
        return true;
    bool cancel = false;
    emit leaveCell(activeCol(), activeRow(), to.column() + 1, to.row() + 1, cancel);
    return !cancel;
}

// A refused move gives back the current index. keyPressEvent then finds the cell unchanged and
// marks nothing.
QModelIndex SpdGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers mods)
{
    const QModelIndex to = QTableView::moveCursor(action, mods);
    return askLeave(to) ? to : currentIndex();
}

void SpdGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Moves made by syncCurrentIndex are skipped, since the model already has the cell. For the
    // rest the model takes over the new active cell here, and the old row is read first to tell
    // whether the row changed.
    if (!m_byCode && current.isValid()) {
        SpdModel *m = shown();
        const int was = m->activeRow();
        m->setActive(current.column() + 1, current.row() + 1);
        if (current.row() + 1 != was) {
            // Inside a user action the change is just noted for UserMove to report; outside one it
            // is reported at once.
            if (m_userMoves > 0)
                m_rowMoved = true;
            else
                emit activeRowChanged(current.row() + 1);
        }
    }
    // The overlay paints the current cell too, so it has to be redrawn when that cell moves.
    if (m_frozenView)
        m_frozenView->viewport()->update();
}

// Turns a click, a drag or a key move into marks or blocks by the rules of the operation mode.
// byMouse is false for key moves, which do not toggle. m_anchor is the cell from which a Shift
// range is stretched.
void SpdGrid::markByUser(int col, int row, Qt::KeyboardModifiers mods, bool byMouse)
{
    SpdModel *m = shown();
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
    switch (m->opMode()) {
    case SpdOpMode::Single:
        m->clearMarks();
        m->setRowMarked(row, true);
        break;
    case SpdOpMode::Multi:
        // Moving by key leaves the marks alone in this mode; there the space bar toggles the row,
        // in keyPressEvent.
        if (byMouse)
            m->setRowMarked(row, !m->isRowMarked(row));
        break;
    case SpdOpMode::Extended:
        if (shift) {
            if (!ctrl)
                m->clearMarks();
            // The anchor stays put while Shift is used. With the anchor on row 4, Shift and row 7
            // mark 4 to 7, and a following Shift and row 2 clear those and mark 2 to 4. With Ctrl
            // as well the earlier marks are kept. Without an anchor the range is the row itself.
            const int a = m_anchor.y() >= 1 ? m_anchor.y() : row;
            for (int r = std::min(a, row); r <= std::max(a, row); ++r)
                m->setRowMarked(r, true);
        } else if (ctrl && byMouse) {
            m->setRowMarked(row, !m->isRowMarked(row));
            m_anchor = QPoint(col, row);
        } else {
            m->clearMarks();
            m->setRowMarked(row, true);
            m_anchor = QPoint(col, row);
        }
        break;
    case SpdOpMode::Normal: {
        QList<QRect> blocks = m->blocks();
        if (shift && m_anchor.y() >= 1) {
            // The block spans anchor and cell in whatever direction they lie: anchor (2, 3) and
            // cell (4, 1) give columns 2 to 4 and rows 1 to 3. With Ctrl only the last block is
            // reshaped, so blocks made before it survive a drag.
            const QRect b(QPoint(std::min(m_anchor.x(), col), std::min(m_anchor.y(), row)),
                QPoint(std::max(m_anchor.x(), col), std::max(m_anchor.y(), row)));
            if (!ctrl || blocks.isEmpty())
                blocks = { b };
            else
                blocks.last() = b;
        } else if (ctrl && byMouse) {
            // Unless several blocks are allowed, a Ctrl click drops the earlier ones and starts a
            // single new one.
            if (!m_multiBlocks)
                blocks.clear();
            blocks.append(QRect(col, row, 1, 1));
            m_anchor = QPoint(col, row);
        } else {
            // A plain click or key move leaves no block at all; it sets the anchor for a later
            // Shift or drag.
            blocks.clear();
            m_anchor = QPoint(col, row);
        }
        m->setBlocks(blocks);
        break;
    }
    case SpdOpMode::ReadOnly:
        break;
    }
}

void SpdGrid::toggleCheck(int col, int row)
{
    SpdModel *m = shown();
    // Text other than "1", an empty one included, counts as not ticked, so the first toggle of an
    // empty cell gives "1". The new text is stored before both signals, and buttonClicked carries
    // the new state.
    const bool ticked = m->text(col, row) != u'1';
    m->setText(col, row, ticked ? QStringLiteral("1") : QStringLiteral("0"));
    emit buttonClicked(col, row, ticked);
    emit changed(col, row);
}

void SpdGrid::rowHeaderClicked(int row, Qt::KeyboardModifiers mods)
{
    SpdModel *m = shown();
    // The active column is kept, so a click on a row header changes the row alone. Without an
    // active column the first one is taken.
    const QModelIndex to = m->index(row - 1, std::max(0, m->activeCol() - 1));
    m_pressMovedRow = false;
    if (!askLeave(to))
        return;
    {
        UserMove move(this);
        selectionModel()->setCurrentIndex(to, QItemSelectionModel::NoUpdate);
        if (m->opMode() == SpdOpMode::Normal) {
            const bool shift = mods & Qt::ShiftModifier;
            // Shift stretches the block from the anchor's row. With the anchor on row 2, a Shift
            // click on header 5 selects rows 2 to 5 over all columns; without Shift the anchor
            // moves to column 1 of the clicked row.
            const int a = shift && m_anchor.y() >= 1 ? m_anchor.y() : row;
            if (!shift)
                m_anchor = QPoint(1, row);
            const QRect b(QPoint(1, std::min(a, row)), QPoint(std::max(1, m->maxCols()), std::max(a, row)));
            QList<QRect> blocks
                = (mods & Qt::ControlModifier) && m_multiBlocks ? m->blocks() : QList<QRect> {};
            blocks.append(b);
            m->setBlocks(blocks);
        } else {
            markByUser(m->activeCol(), row, mods, true);
        }
        // Has to be read inside the scope, as the end of UserMove clears m_rowMoved. The scope
        // also ends before clicked is sent, so activeRowChanged comes first.
        m_pressMovedRow = m_rowMoved;
    }
    emit clicked(0, row);
}

void SpdGrid::captionClicked(int col)
{
    m_pressMovedRow = false;
    if (m_userSort && col >= 1) {
        // The direction flips after each sort and is kept once for the grid, not per column, so a
        // click on another caption also sorts the other way round from the last.
        sortRows(col, m_userSortAscending);
        m_userSortAscending = !m_userSortAscending;
        emit clicked(col, 0);
        emit afterUserSort(col);
        return;
    }
    emit clicked(col, 0);
}

void SpdGrid::mousePressEvent(QMouseEvent *e)
{
    m_pressMovedRow = false;
    const QModelIndex i = indexAt(e->position().toPoint());
    // A press with another button does not reach the table, so a right click leaves the current
    // cell and the selection as they are. A left press on empty space is passed on but starts no
    // click or drag.
    if (e->button() != Qt::LeftButton || !i.isValid()) {
        m_pressed = QModelIndex();
        if (e->button() == Qt::LeftButton)
            QTableView::mousePressEvent(e);
        return;
    }
    // A refused move stops here, before the table can change the current cell.
    if (!askLeave(i)) {
        e->accept();
        return;
    }
    m_pressed = i;
    {
        UserMove move(this);
        // The table moves the current cell first, which updates the model through currentChanged;
        // then the marks are set for the new cell. activeRowChanged follows at the end of the
        // scope, before a list or an editor opens.
        QTableView::mousePressEvent(e);
        markByUser(i.column() + 1, i.row() + 1, e->modifiers(), true);
        m_pressMovedRow = m_rowMoved;
    }
    if (onListArrow(i, e->position().toPoint()) && openList(i))
        return;
    if (m_editPermanent && (model()->flags(i) & Qt::ItemIsEditable))
        edit(i);
}

bool SpdGrid::onListArrow(const QModelIndex &i, QPoint pos) const
{
    const SpdCellType t = shown()->format(i.column() + 1, i.row() + 1).type;
    // For a list cell whose right edge is at x = 119, the arrow begins at 119 - 13 = 106.
    if (t != SpdCellType::List && t != SpdCellType::EditableList)
        return false;
    // the arrow the delegate draws at the cell's right edge
    return pos.x() >= visualRect(i).right() - SpdDelegate::kListArrowWidth;
}

// Opens the list of a list cell, starting an edit first if none is running. It gives false for
// other cell types, for cells that cannot be edited and if no combo box is found, so callers can
// go on with their normal handling.
bool SpdGrid::openList(const QModelIndex &i)
{
    const SpdCellType t = shown()->format(i.column() + 1, i.row() + 1).type;
    if ((t != SpdCellType::List && t != SpdCellType::EditableList)
        || !(model()->flags(i) & Qt::ItemIsEditable))
        return false;
    if (state() != QAbstractItemView::EditingState && !edit(i, QAbstractItemView::AllEditTriggers, nullptr))
        return false;

    // The editor is looked up by its cell first, then by the focus. The cast gives null for
    // another kind of widget, and also when no widget has the focus.
    auto *box = qobject_cast<QComboBox *>(indexWidget(i) ? indexWidget(i) : QApplication::focusWidget());
    if (!box)
        return false;
    box->showPopup();
    return true;
}

void SpdGrid::mouseMoveEvent(QMouseEvent *e)
{
    // The table itself handles moves that are no drag from a cell. Drags are not passed on, so the
    // current cell stays where the button went down.
    if (!(e->buttons() & Qt::LeftButton) || !m_pressed.isValid())
        return QTableView::mouseMoveEvent(e);
    const QModelIndex i = indexAt(e->position().toPoint());
    if (!i.isValid() || i == m_pressed)
        return;
    // Dragging draws a block (mode 0) or a range of rows (mode 5) from the pressed cell.
    SpdModel *m = shown();
    // Adding Shift makes markByUser stretch the range from the anchor, which the press set to the
    // cell where the drag began.
    if (m->opMode() == SpdOpMode::Normal || m->opMode() == SpdOpMode::Extended)
        markByUser(i.column() + 1, i.row() + 1, e->modifiers() | Qt::ShiftModifier, true);
}

void SpdGrid::mouseReleaseEvent(QMouseEvent *e)
{
    const QModelIndex i = indexAt(e->position().toPoint());
    // The right button is reported on release, with -1 for both parts where there is no cell. The
    // global position is what a popup menu needs.
    if (e->button() == Qt::RightButton) {
        emit rightClicked(
            i.isValid() ? i.column() + 1 : -1, i.isValid() ? i.row() + 1 : -1, e->globalPosition().toPoint());
        return;
    }
    QTableView::mouseReleaseEvent(e);
    // It is a click only if the button is released on the cell where it was pressed, so the end of
    // a drag toggles no check box and sends no clicked.
    if (e->button() != Qt::LeftButton || !i.isValid() || i != m_pressed)
        return;
    const int col = i.column() + 1, row = i.row() + 1;
    SpdModel *m = shown();
    const SpdCellType t = m->format(col, row).type;
    // A locked check box or button does not react, but clicked is still sent for it. For an
    // unlocked one buttonClicked comes before clicked.
    if (t == SpdCellType::Check && !m->isLocked(col, row))
        toggleCheck(col, row);
    else if (t == SpdCellType::Button && !m->isLocked(col, row))
        emit buttonClicked(col, row, false);
    emit clicked(col, row);
}

void SpdGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QModelIndex i = indexAt(e->position().toPoint());
    QTableView::mouseDoubleClickEvent(e);
    // Qt sends press, release, double click, release. With the pressed cell cleared the second
    // release matches nothing, so a double-clicked check box toggles once.
    m_pressed = QModelIndex(); // the release that follows is no click of its own
    if (e->button() == Qt::LeftButton && i.isValid())
        emit dblClicked(i.column() + 1, i.row() + 1);
}

void SpdGrid::keyPressEvent(QKeyEvent *e)
{
    int key = e->key();
    emit keyDown(key, e->modifiers());
    // A slot of keyDown swallows the key by setting it to 0. keyPress works the same way for
    // printable characters and is sent only if keyDown let the key through.
    if (key == 0) {
        e->accept();
        return;
    }
    if (!e->text().isEmpty() && e->text()[0].isPrint()) {
        int ch = e->text()[0].unicode();
        emit keyPress(ch);
        if (ch == 0) {
            e->accept();
            return;
        }
    }
    SpdModel *m = shown();
    const QModelIndex before = currentIndex();
    // Made after the signals, so it covers just the move. activeRowChanged goes out when this
    // function returns, after the marks below are set.
    UserMove move(this);
    // F4 and Alt+Down open a list cell's list, as they open any drop-down list
    if (before.isValid() && (key == Qt::Key_F4 || (key == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)))
        && openList(before)) {
        e->accept();
        return;
    }
    // The space bar would otherwise reach the table and could start an edit by typing. A check box
    // takes it before the row mark does, so in Multi mode a check cell toggles its tick and not
    // the row.
    if (key == Qt::Key_Space && before.isValid()) {
        const int col = before.column() + 1, row = before.row() + 1;
        if (m->format(col, row).type == SpdCellType::Check && !m->isLocked(col, row)) {
            toggleCheck(col, row);
            e->accept();
            return;
        }
        if (m->opMode() == SpdOpMode::Multi) {
            m->setRowMarked(row, !m->isRowMarked(row));
            e->accept();
            return;
        }
    }
    QTableView::keyPressEvent(e);
    const QModelIndex now = currentIndex();
    // Marks are changed only if the key really moved the current cell; a move refused by askLeave
    // ends up unchanged and is left out.
    if (now.isValid() && now != before && state() != QAbstractItemView::EditingState) {
        markByUser(now.column() + 1, now.row() + 1, e->modifiers(), false);
        if (m_editPermanent && (model()->flags(now) & Qt::ItemIsEditable))
            edit(now);
    }
}

void SpdGrid::keyReleaseEvent(QKeyEvent *e)
{
    QTableView::keyReleaseEvent(e);
    // Holding a key down makes Qt send releases in between; those are left out, so keyUp comes
    // once when the key is let go.
    if (!e->isAutoRepeat())
        emit keyUp(e->key(), e->modifiers());
}

bool SpdGrid::eventFilter(QObject *o, QEvent *e)
{
    auto *corner = qobject_cast<QAbstractButton *>(o);
    // The table's corner button shows no text of its own, so it is drawn here as a header section
    // with the text of cell (0, 0). Returning true keeps the button from painting over it.
    if (corner && e->type() == QEvent::Paint) {
        QPainter p(corner);
        QStyleOptionHeader opt;
        opt.initFrom(corner);
        opt.state |= QStyle::State_Raised;
        opt.rect = corner->rect();
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.text = shown()->rawText(0, 0).toString();
        opt.textAlignment = Qt::AlignCenter;
        style()->drawControl(QStyle::CE_Header, &opt, &p, corner);
        return true;
    }
    if (m_frozenView && o == m_frozenView->viewport()) {
        // The frozen columns take the clicks of the cells they cover.
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto *me = static_cast<QMouseEvent *>(e);
            const QModelIndex i = m_frozenView->indexAt(me->position().toPoint());
            // A point without a cell is swallowed, so it does not act on a scrolled column hidden
            // under the overlay.
            if (!i.isValid())
                return true;
            // The overlay is not scrolled sideways but the main view is, so x is moved to where
            // the main view has the same cell. If column 1 begins at 0 in the overlay and at -100
            // in the main view, x = 30 becomes -100 + 1 + 30 = -69, which indexAt still finds in
            // column 1. y needs no change, as both views scroll down together.
            const QRect target = visualRect(i);
            const QPointF at(target.left() + 1 + (me->position().x() - m_frozenView->visualRect(i).left()),
                me->position().y());
            QMouseEvent forwarded(
                e->type(), at, viewport()->mapToGlobal(at), me->button(), me->buttons(), me->modifiers());
            // The overlay takes no focus, and calling the handler directly does not set it as a
            // real click would. Without this the keys would go on to whatever widget had the focus
            // before.
            if (e->type() == QEvent::MouseButtonPress)
                setFocus(Qt::MouseFocusReason);
            if (e->type() == QEvent::MouseButtonPress)
                mousePressEvent(&forwarded);
            else if (e->type() == QEvent::MouseButtonRelease)
                mouseReleaseEvent(&forwarded);
            else if (e->type() == QEvent::MouseButtonDblClick)
                mouseDoubleClickEvent(&forwarded);
            else
                mouseMoveEvent(&forwarded);
            return true;
        }
        default:
            break;
        }
    }
    return QTableView::eventFilter(o, e);
}
