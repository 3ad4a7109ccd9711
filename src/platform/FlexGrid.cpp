/*
 * Shows a grid of cells on top of QTableView, with a cursor, a selection and sizes in twips of its
 * own. Texts, formats, sizes and flags live in FlexGridModel; the sync methods carry them to the
 * view, and FlexGridDelegate measures and draws. Three more views on the same model lie over the
 * viewport and show the fixed rows, the fixed columns and their corner. m_row, m_col, m_rowSel and
 * m_colSel are kept in step with Qt's selection model in both directions, with m_syncing stopping
 * the echo. Merged spans are rebuilt in a queued call, and row heights planned by autoSize are
 * worked out when a row is drawn or asked for.
 */
#include "platform/FlexGrid.h"

#include "platform/CellTextFit.h"
#include "platform/DelimiterMark.h"
#include "platform/FlexGridDelegate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

FlexGrid::FlexGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new FlexGridModel(this))
    , m_delegate(new FlexGridDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Qt's styles set a larger minimum section size, which would keep very narrow columns and low
    // rows from getting the size the model holds.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(twipsToPixels(m_defaultColTwips));
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    // Scrolling by pixels makes the scroll bars' values pixel distances. The bands copy those
    // values and scrollTo subtracts cell positions from them, so both depend on this mode.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    updateDefaultRowHeight();
    m_frozenRows = makeFrozenView();
    m_frozenCols = makeFrozenView();
    m_frozenCorner = makeFrozenView();
    // The band of fixed rows moves sideways with the grid and the band of fixed columns moves up
    // and down with it; the corner follows neither.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_frozenRows->horizontalScrollBar(),
        &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozenCols->verticalScrollBar(),
        &QScrollBar::setValue);

    // The cursor is brought into range before anything else reads it, then the sizes are copied,
    // since both headers may have gained or lost sections.
    connect(m_model, &FlexGridModel::structureChanged, this, [this] {
        normalizeCursor();
        syncColumns();
        syncRows();
        scheduleMerges();
        viewport()->update();
    });
    connect(m_model, &FlexGridModel::lookUpdated, this, [this] { viewport()->update(); });
    // Spans come from what the cells hold, so changed data can join or split them. Without merging
    // there is nothing to rebuild, and the queued call is saved.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        if (look().mergeCells != FlexMerge::Never)
            scheduleMerges();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { normalizeCursor(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { normalizeCursor(); });
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this] {
        normalizeCursor();
        syncColumns();
    });
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, [this] { normalizeCursor(); });
    // A reset clears Qt's selection model even when the cursor's numbers are still in range.
    // normalizeCursor syncs only on a change, so the selection is pushed to the view once more
    // here.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        normalizeCursor();
        syncSelectionToView();
    });
}

FlexGrid::~FlexGrid() = default;

void FlexGrid::setRows(int n)
{
    m_model->setRows(n);
    normalizeCursor();
}

void FlexGrid::setCols(int n)
{
    m_model->setCols(n);
    // An empty list means no row fitting is planned and stays empty. Otherwise it keeps one width
    // for each column, and added columns get -1, which leaves them out of the measuring.
    if (!m_rowFitWidths.empty())
        m_rowFitWidths.resize(size_t(cols()), -1);
    normalizeCursor();
    syncColumns();
}

void FlexGrid::moveCol(int from, int to)
{
    // rows still to be fitted keep each column's width as it was
    const int n = int(m_rowFitWidths.size());
    if (from >= 0 && from < n && to >= 0 && to < n && from != to) {
        auto w = m_rowFitWidths.begin();
        // The widths move just as the columns do. Moving 1 to 3 turns a b c d into a c d b; moving
        // 3 to 1 turns it into a d b c.
        if (from < to)
            std::rotate(w + from, w + from + 1, w + to + 1);
        else
            std::rotate(w + to, w + from, w + from + 1);
    }
    m_model->moveCol(from, to);
}

void FlexGrid::setFixedRows(int n)
{
    m_model->setFixedRows(n);
    // The bands are resized first, so that the cursor and selection set below are shown over the
    // new layout.
    updateFrozenViews();
    // the cursor leaves rows that became fixed
    if (m_row >= 0 && m_row < fixedRows() && fixedRows() < rows())
        m_row = m_rowSel = fixedRows();
    normalizeCursor();
    syncSelectionToView();
}

void FlexGrid::setFixedCols(int n)
{
    m_model->setFixedCols(n);
    // syncRows copies row sizes to the fixed columns' band only while there are fixed columns, so
    // a band that just came into use gets its heights here. It also ends by laying out all the
    // bands.
    syncRows();
    if (m_col >= 0 && m_col < fixedCols() && fixedCols() < cols())
        m_col = m_colSel = fixedCols();
    normalizeCursor();
    syncSelectionToView();
}

// Brings the cursor and the selection's other end into the grid. With 10 rows, 1 of them fixed, a
// cursor at 12 goes to row 1; with a single row that is fixed it goes to row 0; with no rows it
// becomes -1. A cursor already inside a fixed row is left there.
void FlexGrid::normalizeCursor()
{
    auto fit = [](int v, int fixed, int count) {
        if (count <= 0)
            return -1;
        if (v < 0 || v >= count)
            return std::min(fixed, count - 1);
        return v;
    };
    const int r = fit(m_row, fixedRows(), rows()), c = fit(m_col, fixedCols(), cols());
    // A selection end that is out of range falls back to the cursor, so the selection shrinks to
    // that row or column instead of reaching to an unrelated cell.
    const int rs = m_rowSel < 0 || m_rowSel >= rows() ? r : m_rowSel;
    const int cs = m_colSel < 0 || m_colSel >= cols() ? c : m_colSel;
    // Called after many changes to the model, so it stays quiet when nothing moved:
    // syncSelectionToView would emit rowColChanged.
    if (r != m_row || c != m_col || rs != m_rowSel || cs != m_colSel) {
        m_row = r, m_col = c, m_rowSel = rs, m_colSel = cs;
        syncSelectionToView();
    }
}

double FlexGrid::valueMatrix(int row, int col) const
{
    // A text that flexNumber does not accept counts as 0, so sums over a column need no check of
    // their own.
    double v = 0;
    return flexNumber(m_model->textView(row, col), &v) ? v : 0;
}

QVariant FlexGrid::rowData(int row) const
{
    return row >= 0 && row < rows() ? m_model->rowAt(row).data : QVariant();
}

void FlexGrid::setRowData(int row, const QVariant &data)
{
    if (row >= 0 && row < rows())
        m_model->rowAt(row).data = data;
}

QVariant FlexGrid::colData(int col) const
{
    return col >= 0 && col < cols() ? m_model->colAt(col).data : QVariant();
}

void FlexGrid::setColData(int col, const QVariant &data)
{
    if (col >= 0 && col < cols())
        m_model->colAt(col).data = data;
}

QVariant FlexGrid::cellData(int row, int col) const
{
    // A cell may have no format at all, so the pointer is tested before each use here and in the
    // getters below.
    const FlexCellFormat *f = m_model->format(row, col);
    return f ? f->data : QVariant();
}

void FlexGrid::setCellData(int row, int col, const QVariant &data)
{
    if (m_model->valid(row, col))
        m_model->rowAt(row).formatForWrite(col, cols()).data = data;
}

int FlexGrid::checked(int row, int col) const
{
    const FlexCellFormat *f = m_model->format(row, col);
    return f ? f->checked : FlexNoCheckbox;
}

void FlexGrid::setChecked(int row, int col, int state)
{
    setCellChecked(row, col, row, col, state);
}

void FlexGrid::setCellChecked(int r1, int c1, int r2, int c2, int state)
{
    // The check box state is part of the cell's format, written through the model's forRange like
    // the other cell attributes.
    m_model->forRange(r1, c1, r2, c2, [state](FlexCellFormat &f) { f.checked = state; });
}

int FlexGrid::colWidth(int col) const
{
    if (col < 0 || col >= cols())
        return 0;
    // A negative width stands for the grid's default, so such columns follow a later
    // setDefaultColWidth.
    const int twips = m_model->colAt(col).widthTwips;
    return twips >= 0 ? twips : m_defaultColTwips;
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= cols())
        return;
    m_model->colAt(col).widthTwips = twips;
    syncColumns();
}

int FlexGrid::rowHeight(int row) const
{
    if (row < 0 || row >= rows())
        return 0;
    // A height still pending is worked out on demand, so callers get the fitted height even for a
    // row that was never drawn. The fit writes the model, so heightTwips must be read after it.
    if (m_model->rowAt(row).heightPending)
        fitPendingRow(row);
    const int twips = m_model->rowAt(row).heightTwips;
    return twips >= 0 ? twips : pixelsToTwips(verticalHeader()->defaultSectionSize());
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= rows())
        return;
    m_model->rowAt(row).heightTwips = twips;
    // A height set by hand ends the row's planned fit. Without clearing heightPending, the next
    // drawing would measure the row and replace the height given here.
    m_model->rowAt(row).heightPending = false;
    m_model->rowAt(row).heightFitted = false;
    const int px = twips >= 0 ? twipsToPixels(twips) : verticalHeader()->defaultSectionSize();
    QTableView::setRowHeight(row, px);
    // The fixed columns' band has a header of its own and must get each height too, or its rows
    // would drift away from the grid's.
    m_frozenCols->setRowHeight(row, px);
    if (row < fixedRows())
        updateFrozenViews();
}

void FlexGrid::setDefaultColWidth(int twips)
{
    m_defaultColTwips = twips;
    // A new default size resizes all sections of the header, so syncColumns has to put back the
    // columns that have a width of their own.
    horizontalHeader()->setDefaultSectionSize(twipsToPixels(twips));
    syncColumns();
}

bool FlexGrid::colHidden(int col) const
{
    return col >= 0 && col < cols() && m_model->colAt(col).hidden;
}

void FlexGrid::setColHidden(int col, bool hidden)
{
    if (col < 0 || col >= cols())
        return;
    // The flag is kept in the model as well as in the view, because syncColumns takes the model's
    // word and would otherwise show the column again.
    m_model->colAt(col).hidden = hidden;
    setColumnHidden(col, hidden);
    updateFrozenViews();
}

bool FlexGrid::rowHidden(int row) const
{
    return row >= 0 && row < rows() && m_model->rowAt(row).hidden;
}

void FlexGrid::setRowHidden(int row, bool hidden)
{
    if (row < 0 || row >= rows())
        return;
    m_model->rowAt(row).hidden = hidden;
    QTableView::setRowHidden(row, hidden);
    // Hiding is a property of each view's header, so the fixed columns' band has to be told as
    // well.
    m_frozenCols->setRowHidden(row, hidden);
    if (row < fixedRows())
        updateFrozenViews();
}

void FlexGrid::setExtendLastCol(bool on)
{
    horizontalHeader()->setStretchLastSection(on);
}

bool FlexGrid::extendLastCol() const
{
    return horizontalHeader()->stretchLastSection();
}

// Carries widths and hidden flags from the model to the header, touching only what differs, so
// repeated calls cost little. It ends with the bands, which copy their widths from this view.
void FlexGrid::syncColumns()
{
    const int defaultPx = horizontalHeader()->defaultSectionSize();
    for (int c = 0; c < cols(); ++c) {
        const FlexColumn &column = m_model->colAt(c);
        if (isColumnHidden(c) != column.hidden)
            setColumnHidden(c, column.hidden);
        const int px = column.widthTwips >= 0 ? twipsToPixels(column.widthTwips) : defaultPx;
        // A stretched last column has the width the view gives it, not the model's. Setting it
        // here would work against the stretch on each call.
        if (!column.hidden && columnWidth(c) != px && !(extendLastCol() && c == cols() - 1))
            setColumnWidth(c, px);
    }
    updateFrozenViews();
}

// A row waiting to be fitted has heightTwips at -1 and so gets the default height here;
// fitShownRows gives it the real one when it comes into view.
void FlexGrid::syncRows()
{
    const int defaultPx = verticalHeader()->defaultSectionSize();
    for (int r = 0; r < rows(); ++r) {
        const FlexRow &row = m_model->rowAt(r);
        if (isRowHidden(r) != row.hidden)
            QTableView::setRowHidden(r, row.hidden);
        if (row.hidden)
            continue;
        const int px = row.heightTwips >= 0 ? twipsToPixels(row.heightTwips) : defaultPx;
        if (QTableView::rowHeight(r) != px)
            QTableView::setRowHeight(r, px);
    }
    // the fixed columns' view shows every row: it follows the same sizes
    if (fixedCols() > 0)
        for (int r = 0; r < rows(); ++r) {
            if (m_frozenCols->isRowHidden(r) != isRowHidden(r))
                m_frozenCols->setRowHidden(r, isRowHidden(r));
            if (!isRowHidden(r) && m_frozenCols->rowHeight(r) != QTableView::rowHeight(r))
                m_frozenCols->setRowHeight(r, QTableView::rowHeight(r));
        }
    updateFrozenViews();
}

void FlexGrid::updateDefaultRowHeight()
{
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
}

void FlexGrid::scheduleMerges()
{
    // Many changes in a row ask for one rebuild only: the first queues the call and the others
    // return here until syncMerges clears the flag.
    if (m_mergePending)
        return;
    m_mergePending = true;
    QMetaObject::invokeMethod(
        this, [this] { syncMerges(); }, Qt::QueuedConnection);
}

void FlexGrid::syncMerges()
{
    // Cleared first, so a change made while the spans are rebuilt can queue another run.
    m_mergePending = false;
    clearSpans();
    if (!m_model->mergeActive())
        return;
    // Qt's spans must not overlap, so each cell already taken is marked, row by row: in a grid of
    // 4 columns, row 2 and column 1 give 2 * 4 + 1 = 9. A range is set as a span only if all its
    // cells are still free.
    std::vector<char> covered(size_t(rows()) * size_t(cols()), 0);
    auto cover = [&](const QRect &span) {
        for (int r = span.top(); r <= span.bottom(); ++r)
            for (int c = span.left(); c <= span.right(); ++c)
                covered[size_t(r) * size_t(cols()) + size_t(c)] = 1;
        setSpan(span.top(), span.left(), span.height(), span.width());
    };
    auto free = [&](const QRect &span) {
        for (int r = span.top(); r <= span.bottom(); ++r)
            for (int c = span.left(); c <= span.right(); ++c)
                if (covered[size_t(r) * size_t(cols()) + size_t(c)])
                    return false;
        return true;
    };
    // Columns go first, so where a merged column and a merged row would claim the same cell, the
    // vertical span has it.
    for (int c = 0; c < cols(); ++c) {
        if (!m_model->colAt(c).merge)
            continue;
        for (int r = 0; r < rows();) {
            const QRect span = m_model->mergedRange(r, c);
            // A span is set only from its own first row. It is cut to this one column, so a wider
            // range from the model does not spread sideways here.
            if (span.height() > 1 && span.top() == r && free(span))
                cover(QRect(c, span.top(), 1, span.height()));
            // Goes on below the range just seen: rows 2 to 4 lead to row 5. The r + 1 makes sure
            // the loop moves on whatever range comes back.
            r = std::max(r + 1, span.bottom() + 1);
        }
    }
    for (int r = 0; r < rows(); ++r) {
        if (!m_model->rowAt(r).merge)
            continue;
        for (int c = 0; c < cols();) {
            QRect span = m_model->mergedRange(r, c);
            // Ranges more than one row high belong to the column pass. Such a cell is taken as a
            // single one here, so the loop goes on with the next column.
            if (span.height() != 1)
                span = QRect(c, r, 1, 1);
            if (span.width() > 1 && free(span))
                cover(span);
            c = std::max(c + 1, span.right() + 1);
        }
    }
}

FlexAlign FlexGrid::colAlignment(int col) const
{
    if (col < 0 || col >= cols())
        return FlexAlign::General;
    return m_model->colAt(col).align.value_or(FlexAlign::General);
}

void FlexGrid::setColAlignment(int col, FlexAlign align)
{
    if (col < 0 || col >= cols())
        return;
    m_model->colAt(col).align = align;
    m_model->lookChanged();
}

FlexAlign FlexGrid::cellAlignment(int row, int col) const
{
    // The cell's own alignment wins over the column's, and a column without one gives General.
    const FlexCellFormat *f = m_model->format(row, col);
    if (f && f->align)
        return *f->align;
    return colAlignment(col);
}

void FlexGrid::setCellAlignment(int r1, int c1, int r2, int c2, FlexAlign align)
{
    m_model->forRange(r1, c1, r2, c2, [align](FlexCellFormat &f) { f.align = align; });
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    // Own colour first, then the grid's colour for fixed or for scrollable cells. The same order
    // holds for the text colour and the text style.
    const FlexCellFormat *f = m_model->format(row, col);
    if (f && f->back)
        return *f->back;
    return m_model->isFixed(row, col) ? look().backFixed : look().back;
}

void FlexGrid::setCellBackColor(int r1, int c1, int r2, int c2, const QColor &color)
{
    m_model->forRange(r1, c1, r2, c2, [&color](FlexCellFormat &f) { f.back = color; });
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    const FlexCellFormat *f = m_model->format(row, col);
    if (f && f->fore)
        return *f->fore;
    return m_model->isFixed(row, col) ? look().foreFixed : look().fore;
}

void FlexGrid::setCellForeColor(int r1, int c1, int r2, int c2, const QColor &color)
{
    m_model->forRange(r1, c1, r2, c2, [&color](FlexCellFormat &f) { f.fore = color; });
}

QFont FlexGrid::cellFont(int row, int col) const
{
    const FlexCellFormat *f = m_model->format(row, col);
    // Bold is kept apart from the font, so it can be switched for a cell that otherwise follows
    // the grid's font, and it is laid over whichever font was chosen.
    QFont font = f && f->font ? *f->font : this->font();
    if (f && f->bold)
        font.setBold(*f->bold);
    return font;
}

void FlexGrid::setCellFont(int r1, int c1, int r2, int c2, const QFont &font)
{
    m_model->forRange(r1, c1, r2, c2, [&font](FlexCellFormat &f) {
        f.font = font;
        // A whole font brings its own weight; a bold flag left from before would override it in
        // cellFont.
        f.bold.reset();
    });
}

bool FlexGrid::cellFontBold(int row, int col) const
{
    return cellFont(row, col).bold();
}

void FlexGrid::setCellFontBold(int r1, int c1, int r2, int c2, bool bold)
{
    m_model->forRange(r1, c1, r2, c2, [bold](FlexCellFormat &f) { f.bold = bold; });
}

FlexTextStyle FlexGrid::cellTextStyle(int row, int col) const
{
    const FlexCellFormat *f = m_model->format(row, col);
    if (f && f->style)
        return *f->style;
    return m_model->isFixed(row, col) ? look().textStyleFixed : look().textStyle;
}

void FlexGrid::setCellTextStyle(int r1, int c1, int r2, int c2, FlexTextStyle style)
{
    m_model->forRange(r1, c1, r2, c2, [style](FlexCellFormat &f) { f.style = style; });
}

FlexBorder FlexGrid::cellBorder(int row, int col) const
{
    const FlexCellFormat *f = m_model->format(row, col);
    return f && f->border ? *f->border : FlexBorder();
}

void FlexGrid::setCellBorder(int r1, int c1, int r2, int c2, const FlexBorder &border)
{
    m_model->forRange(r1, c1, r2, c2, [&border](FlexCellFormat &f) { f.border = border; });
}

QString FlexGrid::cellPicture(int row, int col) const
{
    const FlexCellFormat *f = m_model->format(row, col);
    return f ? f->picture : QString();
}

void FlexGrid::setCellPicture(int r1, int c1, int r2, int c2, const QString &key)
{
    m_model->forRange(r1, c1, r2, c2, [&key](FlexCellFormat &f) { f.picture = key; });
}

bool FlexGrid::cellsHaveBackColor(int r1, int c1, int r2, int c2, const QColor &color) const
{
    // The corners may come in either order and are cut to the grid. Only colours set on the cells
    // themselves count, not the grid's own. A range with no cell left in it gives true.
    for (int r = std::max(std::min(r1, r2), 0); r <= std::min(std::max(r1, r2), rows() - 1); ++r)
        for (int c = std::max(std::min(c1, c2), 0); c <= std::min(std::max(c1, c2), cols() - 1); ++c) {
            const FlexCellFormat *f = m_model->format(r, c);
            if (!f || !f->back || *f->back != color)
                return false;
        }
    return true;
}

void FlexGrid::clearCellFormat(int r1, int c1, int r2, int c2)
{
    m_model->forRange(r1, c1, r2, c2, [](FlexCellFormat &f) { f.clearLook(); });
}

// Each setter stores its value in the model's look and then calls lookChanged, so a look changed
// directly without that call would not be announced to the view.
#define FLEX_LOOK_SETTER(name, field, type)                                                                  \
    void FlexGrid::name(type value)                                                                          \
    {                                                                                                        \
        m_model->look().field = value;                                                                       \
        m_model->lookChanged();                                                                              \
    }
FLEX_LOOK_SETTER(setBackColor, back, const QColor &)
FLEX_LOOK_SETTER(setForeColor, fore, const QColor &)
FLEX_LOOK_SETTER(setBackColorFixed, backFixed, const QColor &)
FLEX_LOOK_SETTER(setForeColorFixed, foreFixed, const QColor &)
FLEX_LOOK_SETTER(setBackColorSel, backSel, const QColor &)
FLEX_LOOK_SETTER(setForeColorSel, foreSel, const QColor &)
FLEX_LOOK_SETTER(setGridColor, gridColor, const QColor &)
FLEX_LOOK_SETTER(setGridColorFixed, gridColorFixed, const QColor &)
FLEX_LOOK_SETTER(setGridLines, gridLines, FlexGridLines)
FLEX_LOOK_SETTER(setGridLinesFixed, gridLinesFixed, FlexGridLines)
FLEX_LOOK_SETTER(setGridLineWidth, gridLineWidth, int)
FLEX_LOOK_SETTER(setTextStyle, textStyle, FlexTextStyle)
FLEX_LOOK_SETTER(setTextStyleFixed, textStyleFixed, FlexTextStyle)
#undef FLEX_LOOK_SETTER

void FlexGrid::setEditable(FlexEditable mode)
{
    // The mode is kept besides Qt's triggers because mouseReleaseEvent and the space key in
    // keyPressEvent ask for it.
    m_editable = mode;
    switch (mode) {
    case FlexEditable::None:
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        break;
    case FlexEditable::Keyboard:
        setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        break;
    case FlexEditable::KeyboardMouse:
        // a click on the current cell opens the editor at once (see mouseReleaseEvent)
        setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
            | QAbstractItemView::DoubleClicked);
        break;
    }
}

void FlexGrid::setColEditMask(int col, const QString &mask)
{
    if (col >= 0 && col < cols())
        m_model->colAt(col).editMask = mask;
}

QString FlexGrid::colEditMask(int col) const
{
    return col >= 0 && col < cols() ? m_model->colAt(col).editMask : QString();
}

void FlexGrid::setColComboList(int col, const QString &list)
{
    if (col < 0 || col >= cols())
        return;
    FlexColumn &column = m_model->colAt(col);
    // The list is kept as given, for colComboList to return, and in parsed form for drawing and
    // measuring. Both are set together so they cannot disagree.
    column.comboList = list;
    column.combo = FlexComboItems::parse(list);
    m_model->lookChanged();
}

QString FlexGrid::colComboList(int col) const
{
    return col >= 0 && col < cols() ? m_model->colAt(col).comboList : QString();
}

void FlexGrid::editCell()
{
    if (m_row < 0 || m_col < 0)
        return;
    const QModelIndex index = m_model->index(m_row, m_col);
    // Qt edits its own current cell, so the view is brought to m_row and m_col first if it stands
    // elsewhere.
    if (currentIndex() != index)
        syncSelectionToView();
    // AllEditTriggers asks Qt to open the editor whatever triggers setEditable has set; the cell
    // must still be editable by its item flags.
    QTableView::edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

void FlexGrid::editorOpened(QWidget *editor, int row, int col)
{
    m_editor = editor;
    m_editRow = row;
    m_editCol = col;
    // startEdit is queued, so its receivers run after the call that opens the editor has returned
    // and can work on an editor that is in place.
    QMetaObject::invokeMethod(
        this, [this, row, col] { emit startEdit(row, col); }, Qt::QueuedConnection);
}

void FlexGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The position is copied and m_editor cleared before the base class runs, because its hint can
    // open the next cell's editor at once. That one records itself through editorOpened, and
    // clearing afterwards would lose it; afterEdit still names the cell that was closed.
    const bool ours = editor == m_editor;
    const int row = m_editRow, col = m_editCol;
    if (ours)
        m_editor = nullptr;
    QTableView::closeEditor(editor, hint);
    if (ours)
        emit afterEdit(row, col);
}

bool FlexGrid::isEditing() const
{
    return m_editor != nullptr;
}

QString FlexGrid::editText() const
{
    // The editor is either a line edit or a combo box. With no editor open the casts give null and
    // the result is empty.
    if (auto *line = qobject_cast<QLineEdit *>(m_editor))
        return FlexGridDelegate::lineText(line);
    if (auto *combo = qobject_cast<QComboBox *>(m_editor))
        return combo->currentText();
    return {};
}

void FlexGrid::setEditText(const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(m_editor))
        line->setText(delimitersShown(text));
    else if (auto *combo = qobject_cast<QComboBox *>(m_editor))
        combo->setEditText(text);
}

int FlexGrid::editSelStart() const
{
    auto *line = qobject_cast<QLineEdit *>(m_editor);
    if (!line)
        return 0;
    // selectionStart is -1 in Qt when nothing is selected, so the caret's place is given instead.
    return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
}

void FlexGrid::setEditSelStart(int pos)
{
    if (auto *line = qobject_cast<QLineEdit *>(m_editor)) {
        // The old selection is dropped first, so that editSelStart then reports the new caret,
        // from which setEditSelLength selects.
        line->deselect();
        line->setCursorPosition(pos);
    }
}

int FlexGrid::editSelLength() const
{
    auto *line = qobject_cast<QLineEdit *>(m_editor);
    return line ? int(line->selectedText().size()) : 0;
}

void FlexGrid::setEditSelLength(int n)
{
    if (auto *line = qobject_cast<QLineEdit *>(m_editor))
        line->setSelection(editSelStart(), n);
}

QString FlexGrid::editSelText() const
{
    auto *line = qobject_cast<QLineEdit *>(m_editor);
    return line ? delimitersStored(line->selectedText()) : QString();
}

// One column is meant when col2 is negative. The ends may be swapped and are cut to the grid: 5
// and 2 in a grid of 4 columns become 2 to 3. Depending on the mode, columns are widened or
// narrowed at once, or row heights are only planned.
void FlexGrid::autoSize(int col1, int col2)
{
    if (col2 < 0)
        col2 = col1;
    if (col1 > col2)
        std::swap(col1, col2);
    col1 = std::max(col1, 0);
    col2 = std::min(col2, cols() - 1);
    if (col1 > col2)
        return;
    if (m_autoSizeMode == FlexAutoSizeColWidth) {
        const std::vector<int> widest = widestTextsPx(col1, col2);
        // A width of 0 means the column has no text and no check box to measure; it keeps the
        // width it has.
        for (int c = col1; c <= col2; ++c)
            if (widest[size_t(c - col1)] > 0)
                setColWidth(c, pixelsToTwips(widest[size_t(c - col1)]));
        return;
    }
    planRowFit(col1, col2);
}

namespace {

// texts of each font laid out for a column's width: the text widest by its characters'
// advances is the widest laid out unless kerning and shaping, which only a layout takes in,
// reorder more than sixteen texts of nearly one width
constexpr size_t kMeasuredTexts = 16;

} // namespace

// Finds the widest cell of each column in two steps, because laying out each text would be slow in
// a long grid. All texts are ranked by the cheap sum of their characters' advances, and only the
// rows left in the ranking are measured by the delegate's layout.
std::vector<int> FlexGrid::widestTextsPx(int col1, int col2) const
{
    // cells of another font, or with a check box, are ranked apart
    struct Group
    {
        bool check;
        int font; // 0 the grid's, else 1 + its place in fonts
        WidestTexts texts;
    };
    struct Column
    {
        bool listed;
        std::vector<Group> groups;
    };
    std::vector<std::unique_ptr<FontTextMetrics>> fonts;
    std::vector<Column> columns;
    for (int c = col1; c <= col2; ++c)
        columns.push_back({ m_model->colAt(c).combo.hasData, {} });
    FontTextMetrics &gridFont = m_delegate->gridTextMetrics();
    // row after row, each row's texts and formats read together
    for (int r = 0; r < rows(); ++r) {
        const FlexRow &row = m_model->rowAt(r);
        for (int c = col1; c <= col2; ++c) {
            const FlexCellFormat *f = row.format(c);
            const bool check = f && f->checked != FlexNoCheckbox;
            const QStringView text = row.text(c);
            if (text.isEmpty() && !check)
                continue;
            int font = 0;
            if (f && (f->font || f->bold)) {
                const QFont own = cellFont(r, c);
                const auto known
                    = std::find_if(fonts.begin(), fonts.end(), [&](const auto &m) { return m->font() == own; });
                // The number is taken before the font is added, since push_back may invalidate
                // known. With two fonts listed, a new one gets number 3 and is stored at place 2,
                // which is where font - 1 finds it.
                font = int(known - fonts.begin()) + 1;
                if (known == fonts.end())
                    fonts.push_back(std::make_unique<FontTextMetrics>(own));
            }
            Column &column = columns[size_t(c - col1)];
            // Advances rank texts fairly only within one font, and a check box takes room of its
            // own, so each combination has its own ranking and its own candidates.
            auto group = std::find_if(column.groups.begin(), column.groups.end(),
                [&](const Group &g) { return g.check == check && g.font == font; });
            if (group == column.groups.end()) {
                column.groups.push_back({ check, font, WidestTexts(kMeasuredTexts) });
                // push_back may move the groups, so the iterator is taken anew.
                group = column.groups.end() - 1;
            }
            FontTextMetrics &metrics = font == 0 ? gridFont : *fonts[size_t(font - 1)];
            qreal width;
            // A column with a value list shows a text that differs from the stored one, so the
            // shown text is measured. Its fixed cells, such as headings, are measured as they
            // stand.
            if (column.listed && !m_model->isFixed(r, c))
                width = metrics.displayWidth(m_model->displayText(r, c));
            else
                width = metrics.displayWidth(text);
            group->texts.offer(width, r, [&](int other) { return m_model->textView(other, c) == text; });
        }
    }
    // The final width is the largest layout among the candidates of all the column's groups. A
    // column with no candidates stays at 0, which autoSize skips.
    std::vector<int> widest(columns.size(), 0);
    for (size_t i = 0; i < columns.size(); ++i)
        for (const Group &g : columns[i].groups)
            for (int r : g.texts.rows())
                widest[i] = std::max(widest[i], m_delegate->textSize(r, col1 + int(i)).width());
    return widest;
}

void FlexGrid::planRowFit(int col1, int col2)
{
    // The widths are written down now, because heights are worked out later and must all be fitted
    // to the same widths. Columns outside the range, or hidden, stay at -1 and are not measured.
    m_rowFitWidths.assign(size_t(cols()), -1);
    for (int c = col1; c <= col2; ++c)
        if (!colHidden(c))
            m_rowFitWidths[size_t(c)] = columnWidth(c);
    const int defaultPx = verticalHeader()->defaultSectionSize();
    // Range, font and default height are remembered so that rowFitCurrent can tell later whether
    // this plan still holds, and refill can repeat it.
    m_rowFitCol1 = col1;
    m_rowFitCol2 = col2;
    m_rowFitFont = font();
    m_rowFitDefaultPx = defaultPx;
    for (int r = 0; r < rows(); ++r) {
        // Fixed rows are fitted at once: the bands' height is the sum of their heights and has to
        // be right before anything is drawn.
        if (r < fixedRows()) {
            setRowHeight(r, pixelsToTwips(fittedRowPx(r)));
            continue;
        }
        FlexRow &row = m_model->rowAt(r);
        // Only rows that had a height of their own need the view set back. The others already
        // stand at the default, which saves a call for each row of a long grid.
        const bool sized = row.heightTwips >= 0;
        row.heightTwips = -1;
        row.heightPending = true;
        row.heightFitted = false;
        if (sized) {
            QTableView::setRowHeight(r, defaultPx);
            m_frozenCols->setRowHeight(r, defaultPx);
        }
    }
    viewport()->update();
}

int FlexGrid::fittedRowPx(int row) const
{
    // The default height is the least a row gets. With a default of 20 and texts 34 and 18 high,
    // the row becomes 34. Empty cells and columns at -1 are passed over, and without a plan the
    // default comes back.
    int tallest = verticalHeader()->defaultSectionSize();
    const int n = std::min(int(m_rowFitWidths.size()), cols());
    for (int c = 0; c < n; ++c)
        if (m_rowFitWidths[size_t(c)] >= 0 && !m_model->textView(row, c).isEmpty())
            tallest = std::max(tallest, m_delegate->textHeight(row, c, m_rowFitWidths[size_t(c)]));
    return tallest;
}

void FlexGrid::fitPendingRow(int row) const
{
    // the height is the model's; the view takes it when the row is drawn (fitShownRows)
    FlexRow &r = m_model->rowAt(row);
    r.heightPending = false;
    r.heightTwips = pixelsToTwips(fittedRowPx(row));
    r.heightFitted = true;
}

void FlexGrid::fitPendingRows() const
{
    // Measures each row that is still waiting, for a caller that needs the final heights of the
    // whole grid, as copyFrom does.
    for (int r = 0; r < rows(); ++r)
        if (m_model->rowAt(r).heightPending)
            fitPendingRow(r);
}

void FlexGrid::fitShownRows()
{
    if (m_rowFitWidths.empty())
        return;
    int r = rowAt(0);
    if (r < 0)
        return;
    const int defaultPx = verticalHeader()->defaultSectionSize();
    const int bottom = viewport()->height();
    // Goes down from the first row in view until the viewport is full, adding the fitted heights
    // and not the old ones. In a viewport 100 high with the first row at -10 and rows fitted to
    // 40, y becomes 30, 70 and 110, so three rows are fitted.
    for (int y = rowViewportPosition(r); r < rows() && y < bottom; ++r) {
        if (isRowHidden(r))
            continue;
        const FlexRow &row = m_model->rowAt(r);
        if (row.heightPending)
            fitPendingRow(r);
        const int px = row.heightTwips >= 0 ? twipsToPixels(row.heightTwips) : defaultPx;
        if (QTableView::rowHeight(r) != px) {
            QTableView::setRowHeight(r, px);
            m_frozenCols->setRowHeight(r, px);
        }
        y += px;
    }
}

bool FlexGrid::rowFitCurrent() const
{
    // A change of columns, font or default height makes the fitted heights stale, since they were
    // measured with the old ones.
    if (m_rowFitWidths.empty() || int(m_rowFitWidths.size()) != cols() || font() != m_rowFitFont
        || verticalHeader()->defaultSectionSize() != m_rowFitDefaultPx)
        return false;
    for (int c = 0; c < cols(); ++c) {
        const bool fitted = c >= m_rowFitCol1 && c <= m_rowFitCol2 && !colHidden(c);
        // Each recorded width must equal what planRowFit would record now: a fitted column widened
        // from 100 to 120, or hidden since, makes the whole plan stale.
        if (m_rowFitWidths[size_t(c)] != (fitted ? columnWidth(c) : -1))
            return false;
    }
    return true;
}

// Gives the rows from first on new contents through fill, while telling the view only about cells
// that really differ, so a grid refilled with nearly the same data does not redraw and refit all
// its rows.
void FlexGrid::refill(int first, int rows, const std::function<void()> &fill)
{
    first = std::clamp(first, 0, this->rows());
    rows = std::max(rows, first);
    const bool fitted = !m_rowFitWidths.empty();
    // With nothing on screen to spare, or an editor open, the rows are simply dropped and made
    // again; a row fit that existed is planned anew after fill.
    if (!redraw() || isEditing() || !isVisible()) {
        setRows(first);
        setRows(rows);
        fill();
        if (fitted)
            planRowFit(m_rowFitCol1, m_rowFitCol2);
        return;
    }
    // Rows that exist both before and after are compared. In a grid of 10 rows, refill from 1 to 7
    // rows compares 1 to 6 and drops the rest; from 1 to 12 rows it compares 1 to 9 and adds two.
    const int kept = std::min(this->rows(), rows);
    std::vector<FlexRow> before;
    before.reserve(size_t(std::max(kept - first, 0)));
    for (int r = first; r < kept; ++r)
        before.push_back(m_model->rowAt(r).clone());
    const FlexLook look = m_model->look();
    // Notifying is held from here until after fill, so the emptied rows and each single write stay
    // unannounced; the real differences are sent further down.
    const FlexGridModel::Held held = m_model->holdNotifying();
    setRows(rows); // only the rows beyond kept come or go, as rows
    for (int r = first; r < kept; ++r) {
        // fill has to find blank rows, as it would in newly made ones; otherwise a cell it does
        // not write would keep its old text or format.
        FlexRow fresh;
        fresh.resize(cols());
        m_model->rowAt(r) = std::move(fresh);
    }
    fill();
    m_model->releaseNotifying(held);
    std::vector<char> unchanged(size_t(std::max(kept - first, 0)), 1);
    std::vector<std::pair<int, int>> changed;
    for (int r = first; r < kept; ++r) {
        FlexRow &now = m_model->rowAt(r);
        const FlexRow &was = before[size_t(r - first)];
        // Both the row's own flags and data and each of its cells must match for the row to count
        // as unchanged. Differing cells are listed singly, to be announced later.
        bool same = now.hidden == was.hidden && now.merge == was.merge && now.subtotal == was.subtotal
            && now.data == was.data;
        for (int c = 0; c < cols(); ++c)
            if (!now.sameCell(was, c)) {
                changed.emplace_back(r, c);
                same = false;
            }
        unchanged[size_t(r - first)] = same;
        if (same) {
            // what its height was fitted to is still there (refitRefilledRows decides)
            now.heightTwips = was.heightTwips;
            now.heightPending = was.heightPending;
            now.heightFitted = was.heightFitted;
        }
        // Hiding done by fill reached only the model if it was written there, and the new blank
        // rows start from their own flag, so both views are compared with it here.
        if (isRowHidden(r) != now.hidden) {
            QTableView::setRowHidden(r, now.hidden);
            m_frozenCols->setRowHidden(r, now.hidden);
        }
    }
    // Heights are settled before the cells are announced, so a redraw that follows already finds
    // the right rows marked for fitting.
    refitRefilledRows(first, kept, unchanged);
    if (!(m_model->look() == look))
        m_model->lookChanged();
    for (const auto &[r, c] : changed)
        m_model->cellsChanged(r, c, r, c);
    // look is the copy from before fill. A merge mode set inside fill schedules its own rebuild
    // through setMergeCells.
    if (look.mergeCells != FlexMerge::Never)
        scheduleMerges();
}

void FlexGrid::refitRefilledRows(int first, int kept, const std::vector<char> &unchanged)
{
    // When the plan no longer fits the columns or the font, no old height can be kept, so all rows
    // are planned again and not just the refilled ones.
    if (!m_rowFitWidths.empty() && !rowFitCurrent()) {
        planRowFit(m_rowFitCol1, m_rowFitCol2);
        return;
    }
    const bool fitted = !m_rowFitWidths.empty();
    const int defaultPx = verticalHeader()->defaultSectionSize();
    for (int r = first; r < rows(); ++r) {
        FlexRow &row = m_model->rowAt(r);
        const bool same = r < kept && unchanged[size_t(r - first)];
        if (fitted && r < fixedRows()) {
            setRowHeight(r, pixelsToTwips(fittedRowPx(r))); // as autoSize fits them, at once
            continue;
        }
        if (fitted) {
            // a row fitted to the texts it still shows keeps that height; the others are
            // fitted when drawn, their height in the view left until then
            if (same && row.heightFitted)
                continue;
            row.heightTwips = -1;
            row.heightPending = true;
            row.heightFitted = false;
            continue;
        }
        // Without a row fit in force, the refilled rows go back to the default height in the model
        // and, where they are shown, in both views.
        row.heightTwips = -1;
        row.heightPending = false;
        row.heightFitted = false;
        if (QTableView::rowHeight(r) != defaultPx && !row.hidden) {
            QTableView::setRowHeight(r, defaultPx);
            m_frozenCols->setRowHeight(r, defaultPx);
        }
    }
}

void FlexGrid::paintEvent(QPaintEvent *event)
{
    // Heights must be final before the base class starts drawing, since a row that grows moves the
    // ones below it.
    fitShownRows();
    auto *delegate = qobject_cast<FlexGridDelegate *>(itemDelegate());
    // Another delegate may have been set on the view; it has no gathered lines, so the plain
    // drawing is enough.
    if (!delegate) {
        QTableView::paintEvent(event);
        return;
    }
    // the cells' grid lines gathered while the cells are drawn, then drawn at once
    delegate->beginPaint();
    QTableView::paintEvent(event);
    // The painter is made only after the base class has finished, because a widget cannot have two
    // painters active at once.
    QPainter painter(viewport());
    delegate->endPaint(painter);
}

FlexSort FlexGrid::colSort(int col) const
{
    return col >= 0 && col < cols() ? m_model->colAt(col).sort : FlexSort::None;
}

void FlexGrid::setColSort(int col, FlexSort order)
{
    if (col >= 0 && col < cols())
        m_model->colAt(col).sort = order;
}

void FlexGrid::setSort(FlexSort order)
{
    if (m_row < 0 || m_col < 0)
        return;
    std::vector<int> keys;
    // The columns from the cursor to the selection's end are the sort keys, from left to right
    // whichever way they were selected.
    for (int c = std::min(m_col, m_colSel); c <= std::max(m_col, m_colSel); ++c)
        keys.push_back(c);
    int r1 = std::min(m_row, m_rowSel), r2 = std::max(m_row, m_rowSel);
    // A selection of one row means the whole scrollable part: with 10 rows and 1 fixed, a cursor
    // alone in row 4 sorts rows 1 to 9. Several selected rows are sorted among themselves.
    if (r1 == r2) {
        r1 = fixedRows();
        r2 = rows() - 1;
    }
    m_model->sortRows(order, keys, r1, r2);
    emit afterSort(keys.front(), order);
}

void FlexGrid::sortRows(FlexSort order, int keyCol, int r1, int r2)
{
    // A negative bound stands for the first scrollable row or the last row. The cursor and
    // selection play no part here, unlike in setSort.
    m_model->sortRows(order, { keyCol }, r1 < 0 ? fixedRows() : r1, r2 < 0 ? rows() - 1 : r2);
    emit afterSort(keyCol, order);
}

void FlexGrid::setMergeCells(FlexMerge mode)
{
    m_model->look().mergeCells = mode;
    // The mode decides whether there are spans at all, so they are rebuilt also when merging is
    // switched off, which clears the old ones.
    scheduleMerges();
    m_model->lookChanged();
}

bool FlexGrid::mergeCol(int col) const
{
    return col >= 0 && col < cols() && m_model->colAt(col).merge;
}

void FlexGrid::setMergeCol(int col, bool on)
{
    if (col < 0 || col >= cols())
        return;
    m_model->colAt(col).merge = on;
    scheduleMerges();
}

bool FlexGrid::mergeRow(int row) const
{
    return row >= 0 && row < rows() && m_model->rowAt(row).merge;
}

void FlexGrid::setMergeRow(int row, bool on)
{
    if (row < 0 || row >= rows())
        return;
    m_model->rowAt(row).merge = on;
    scheduleMerges();
}

void FlexGrid::subtotal(FlexSubtotal fn, int groupCol, int totalCol, const QString &format, bool bold,
    const QString &caption, const QColor &back, const QColor &fore)
{
    m_model->subtotal(fn, groupCol, totalCol, format, bold, caption, back, fore);
}

bool FlexGrid::isSubtotal(int row) const
{
    return row >= 0 && row < rows() && m_model->rowAt(row).subtotal != 0;
}

void FlexGrid::clear(FlexClearWhere where, FlexClearWhat what)
{
    int r1 = 0, c1 = 0, r2 = rows() - 1, c2 = cols() - 1;
    if (where == FlexClearWhere::Scrollable) {
        r1 = fixedRows();
        c1 = fixedCols();
    } else if (where == FlexClearWhere::Selection) {
        r1 = std::min(m_row, m_rowSel), r2 = std::max(m_row, m_rowSel);
        c1 = std::min(m_col, m_colSel), c2 = std::max(m_col, m_colSel);
    }
    // A grid without cursor gives -1 for a selection, and one with nothing but fixed cells gives a
    // start past the end; both leave nothing to clear.
    if (r1 < 0 || c1 < 0 || r1 > r2 || c1 > c2)
        return;
    FlexRedrawGuard quiet(this);
    if (what != FlexClearWhat::Formatting)
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                m_model->setText(r, c, QString());
    // Look and contents are cleared apart: Formatting alone leaves texts, cell data and check
    // boxes, and Data alone leaves colours and fonts.
    m_model->forRange(r1, c1, r2, c2, [what](FlexCellFormat &f) {
        if (what != FlexClearWhat::Data)
            f.clearLook();
        if (what != FlexClearWhat::Formatting) {
            f.data = QVariant();
            f.checked = FlexNoCheckbox;
        }
    });
}

int FlexGrid::findRow(const QString &text, int startRow, int col, bool caseSensitive, bool fullMatch) const
{
    if (col < 0 || col >= cols())
        return -1;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // A negative start means the first scrollable row, so headings are found only when the caller
    // starts inside them. The search does not wrap round to the top.
    for (int r = startRow < 0 ? fixedRows() : startRow; r < rows(); ++r) {
        const QStringView t = m_model->textView(r, col);
        if (fullMatch ? t.compare(text, cs) == 0 : t.contains(text, cs))
            return r;
    }
    return -1;
}

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= rows())
        return;
    // Moving the cursor also pulls the selection's end along, so the selected rows shrink to this
    // one; setRowSel moves the end alone.
    m_row = m_rowSel = row;
    syncSelectionToView();
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= cols())
        return;
    m_col = m_colSel = col;
    syncSelectionToView();
}

void FlexGrid::setRowSel(int row)
{
    if (row < 0 || row >= rows())
        return;
    m_rowSel = row;
    syncSelectionToView();
}

void FlexGrid::setColSel(int col)
{
    if (col < 0 || col >= cols())
        return;
    m_colSel = col;
    syncSelectionToView();
}

void FlexGrid::select(int r1, int c1, int r2, int c2)
{
    if (!m_model->valid(r1, c1))
        return;
    m_row = r1;
    m_col = c1;
    // An end that is missing or outside the grid falls back to the starting cell, while an invalid
    // start changes nothing at all.
    m_rowSel = r2 >= 0 && r2 < rows() ? r2 : r1;
    m_colSel = c2 >= 0 && c2 < cols() ? c2 : c1;
    syncSelectionToView();
}

bool FlexGrid::isSelected(int row, int col) const
{
    if (m_row < 0 || m_col < 0)
        return false;
    const bool inRows = row >= std::min(m_row, m_rowSel) && row <= std::max(m_row, m_rowSel);
    const bool inCols = col >= std::min(m_col, m_colSel) && col <= std::max(m_col, m_colSel);
    // By row, the columns do not matter and each cell of a selected row counts as selected; by
    // column it is the other way round.
    switch (m_selMode) {
    case FlexSelectionMode::ByRow:
        return inRows;
    case FlexSelectionMode::ByColumn:
        return inCols;
    default:
        return inRows && inCols;
    }
}

void FlexGrid::syncSelectionToView()
{
    QItemSelectionModel *sm = selectionModel();
    if (!sm || m_syncing)
        return;
    // The selection model calls currentChanged and selectionChanged back while it is being set.
    // The flag makes refreshFromView ignore them, which would otherwise read a half-set selection
    // into the cursor.
    m_syncing = true;
    if (m_row < 0 || m_col < 0) {
        sm->clear();
    } else {
        // The current cell is moved without touching the selection, and the whole range then
        // replaces the old one in a single step.
        sm->setCurrentIndex(m_model->index(m_row, m_col), QItemSelectionModel::NoUpdate);
        const QItemSelection range(m_model->index(std::min(m_row, m_rowSel), std::min(m_col, m_colSel)),
            m_model->index(std::max(m_row, m_rowSel), std::max(m_col, m_colSel)));
        sm->select(range, QItemSelectionModel::ClearAndSelect);
    }
    m_syncing = false;
    viewport()->update();
    emit rowColChanged();
}

// The way back from the view, after a key or the mouse moved Qt's own cursor: the selection's
// bounding box is reduced to the cursor and the corner opposite it.
void FlexGrid::refreshFromView()
{
    QItemSelectionModel *sm = selectionModel();
    if (!sm || m_syncing)
        return;
    const QModelIndex cur = sm->currentIndex();
    if (!cur.isValid())
        return;
    const int oldRow = m_row, oldCol = m_col, oldRowSel = m_rowSel, oldColSel = m_colSel;
    m_row = cur.row();
    m_col = cur.column();
    // The bounds start inside out, so an empty selection leaves bottom at -1 and is recognised
    // below.
    int top = rows(), bottom = -1, left = cols(), right = -1;
    for (const QItemSelectionRange &range : sm->selection()) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
        left = std::min(left, range.left());
        right = std::max(right, range.right());
    }
    // Qt reports the current cell and the selection in separate calls, so the cursor can lie
    // outside the selection for a moment. It then stands for a selection of itself alone.
    if (bottom < 0 || m_row < top || m_row > bottom || m_col < left || m_col > right) {
        m_rowSel = m_row;
        m_colSel = m_col;
    } else {
        // With rows 2 to 5 selected, a cursor in row 2 gives 5 as the other end and a cursor in
        // row 5 gives 2.
        m_rowSel = m_row == top ? bottom : top;
        m_colSel = m_col == left ? right : left;
    }
    viewport()->update();
    // The old values are compared so that the second of Qt's two calls emits nothing when the
    // first already took in the change.
    if (m_row != oldRow || m_col != oldCol) {
        if (oldRow >= 0)
            emit leaveCell();
        emit rowColChanged();
        emit enterCell();
    }
    if (m_row != oldRow || m_col != oldCol || m_rowSel != oldRowSel || m_colSel != oldColSel)
        emit selChanged();
}

void FlexGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    refreshFromView();
}

void FlexGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    refreshFromView();
}

QModelIndex FlexGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    // the cursor stays out of the fixed rows and columns
    if (next.isValid() && m_model->isFixed(next.row(), next.column()))
        return currentIndex();
    if (next.isValid() && next != currentIndex()) {
        // Receivers answer through the reference, so they must be connected directly. Returning
        // the current cell makes Qt stay where it is.
        bool cancel = false;
        emit beforeRowColChange(m_row, m_col, next.row(), next.column(), cancel);
        if (cancel)
            return currentIndex();
    }
    return next;
}

int FlexGrid::topRow() const
{
    return rowAt(0);
}

void FlexGrid::setTopRow(int row)
{
    if (row < 0 || row >= rows())
        return;
    // columnAt gives -1 where no column lies at the left edge, hence the 0 as least column.
    scrollTo(m_model->index(row, std::max(columnAt(0), 0)), QAbstractItemView::PositionAtTop);
}

int FlexGrid::leftCol() const
{
    return columnAt(0);
}

void FlexGrid::showCell(int row, int col)
{
    if (m_model->valid(row, col))
        scrollTo(m_model->index(row, col), QAbstractItemView::EnsureVisible);
}

void FlexGrid::setHighlight(FlexHighlight h)
{
    m_highlight = h;
    viewport()->update();
}

void FlexGrid::setFocusRect(bool on)
{
    m_focusRect = on;
    viewport()->update();
}

void FlexGrid::setFlexSelectionMode(FlexSelectionMode mode)
{
    m_selMode = mode;
    // Qt's behaviour is set along with the mode, so clicks select whole rows or columns in the
    // view just as isSelected reports them.
    setSelectionBehavior(mode == FlexSelectionMode::ByRow
            ? QAbstractItemView::SelectRows
            : (mode == FlexSelectionMode::ByColumn ? QAbstractItemView::SelectColumns
                                                   : QAbstractItemView::SelectItems));
    viewport()->update();
}

void FlexGrid::setScrollBars(FlexScrollBars bars)
{
    const bool h = bars == FlexScrollBars::Horizontal || bars == FlexScrollBars::Both;
    const bool v = bars == FlexScrollBars::Vertical || bars == FlexScrollBars::Both;
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void FlexGrid::setRedraw(bool on)
{
    if (on == redraw())
        return;
    // Painting and the model's notifications are switched together, so a long series of changes
    // neither redraws nor signals; the update at the end shows the result at once.
    viewport()->setUpdatesEnabled(on);
    m_model->setNotifying(on);
    if (on)
        viewport()->update();
}

void FlexGrid::copyFrom(const FlexGrid &other)
{
    if (&other == this)
        return;
    setFont(other.font());
    setDefaultColWidth(other.m_defaultColTwips);
    // rows copied with the heights the other grid fits them to
    other.fitPendingRows();
    // The heights are already final in the other grid, and its plan belongs to its own column
    // widths. An empty list keeps fitShownRows from measuring the copied rows here.
    m_rowFitWidths.clear();
    m_model->copyFrom(*other.m_model);
    setExtendLastCol(other.extendLastCol());
    setWordWrap(other.wordWrap());
    m_highlight = other.m_highlight;
    m_focusRect = other.m_focusRect;
    m_autoSizeMode = other.m_autoSizeMode;
    // The model now holds the other grid's sizes and flags, but this grid's headers do not yet, so
    // they are brought in line after the copy.
    syncColumns();
    syncRows();
    scheduleMerges();
}

void FlexGrid::trackMouse(QPoint pos)
{
    const QModelIndex index = indexAt(pos);
    m_mouseRow = index.isValid() ? index.row() : -1;
    m_mouseCol = index.isValid() ? index.column() : -1;
}

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    emit mouseDown(event->button(), event->modifiers(), pos);
    const QModelIndex index = indexAt(pos);
    // a press on a fixed cell is the window's (marking a row, a pop-up menu): the cursor stays
    if (index.isValid() && m_model->isFixed(index.row(), index.column())) {
        event->accept();
        return;
    }
    // Noted before the base class moves the cursor, so a first click only selects a cell and a
    // second one on the same cell opens its editor on release.
    m_pressedOnCursor = index.isValid() && index.row() == m_row && index.column() == m_col;
    if (index.isValid() && (index.row() != m_row || index.column() != m_col)) {
        bool cancel = false;
        emit beforeRowColChange(m_row, m_col, index.row(), index.column(), cancel);
        // A refused move is kept from the base class altogether, so neither the cursor nor the
        // selection changes.
        if (cancel) {
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    QTableView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(pos);
    // Press and release must both be on the cursor's cell, which rules out the end of a drag over
    // other cells.
    if (m_editable == FlexEditable::KeyboardMouse && m_pressedOnCursor && event->button() == Qt::LeftButton
        && index.isValid() && index.row() == m_row && index.column() == m_col && !isEditing())
        editCell();
    m_pressedOnCursor = false;
    emit mouseUp(event->button(), event->modifiers(), pos);
    // A press that is dragged out of the grid and released there still ends with mouseUp but does
    // not count as a click.
    if (viewport()->rect().contains(pos))
        emit clicked();
}

void FlexGrid::mouseMoveEvent(QMouseEvent *event)
{
    trackMouse(event->position().toPoint());
    QTableView::mouseMoveEvent(event);
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    trackMouse(event->position().toPoint());
    QTableView::mouseDoubleClickEvent(event);
    emit dblClicked();
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    // Receivers get the key, and below the character, by reference and can swallow it by setting
    // it to 0; the view then never sees the event.
    int key = event->key();
    emit keyDown(key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
    if (!event->text().isEmpty()) {
        int ch = event->text().at(0).unicode();
        emit keyPress(ch);
        if (ch == 0) {
            event->accept();
            return;
        }
    }
    // The space key switches a check box without opening an editor, but passes through beforeEdit
    // and afterEdit like an edit, so the window can refuse it or react. A state other than checked
    // becomes checked.
    if (event->key() == Qt::Key_Space && m_editable != FlexEditable::None && m_row >= 0 && m_col >= 0
        && !m_model->isFixed(m_row, m_col) && checked(m_row, m_col) != FlexNoCheckbox) {
        bool cancel = false;
        emit beforeEdit(m_row, m_col, cancel);
        if (!cancel) {
            setChecked(m_row, m_col, checked(m_row, m_col) == FlexChecked ? FlexUnchecked : FlexChecked);
            emit afterEdit(m_row, m_col);
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void FlexGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The new default height resizes all rows, so those with a height of their own are set
        // back by syncRows.
        updateDefaultRowHeight();
        syncRows();
    }
}

QTableView *FlexGrid::makeFrozenView()
{
    auto *view = new QTableView(this);
    view->setModel(m_model);
    // a delegate of its own: the shared one would send the grid's editors to every view
    view->setItemDelegate(new FlexGridDelegate(this));
    // The selection model is shared, so all four views agree on the current and the selected cells
    // without copying anything.
    view->setSelectionModel(selectionModel());
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->horizontalHeader()->setMinimumSectionSize(1);
    view->verticalHeader()->setMinimumSectionSize(1);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setFrameShape(QFrame::NoFrame);
    view->setFocusPolicy(Qt::NoFocus);
    view->setAutoScroll(false); // the shared cursor must not scroll a band
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Mouse events reach the band's viewport and not the grid's, so the grid watches them there
    // and passes them on in eventFilter.
    view->viewport()->installEventFilter(this);
    view->viewport()->setMouseTracking(true);
    view->hide();
    return view;
}

int FlexGrid::fixedRowsHeight() const
{
    int h = 0;
    for (int r = 0; r < fixedRows(); ++r)
        h += QTableView::rowHeight(r);
    return h;
}

int FlexGrid::fixedColsWidth() const
{
    int w = 0;
    for (int c = 0; c < fixedCols(); ++c)
        w += columnWidth(c);
    return w;
}

void FlexGrid::updateFrozenViews()
{
    // Changes to the grid during construction can lead here before all three bands exist.
    if (!m_frozenRows || !m_frozenCols || !m_frozenCorner)
        return;
    const QRect area = viewport()->geometry();
    const int h = std::min(fixedRowsHeight(), area.height());
    const int w = std::min(fixedColsWidth(), area.width());
    const int defaultPx = verticalHeader()->defaultSectionSize();
    for (QTableView *view : { m_frozenRows, m_frozenCols, m_frozenCorner }) {
        // setting the default resizes every row, also to the same size: the fixed columns'
        // band would lose the heights of its rows
        if (view->verticalHeader()->defaultSectionSize() != defaultPx) {
            view->verticalHeader()->setDefaultSectionSize(defaultPx);
            if (view == m_frozenCols)
                for (int r = 0; r < rows(); ++r)
                    if (view->rowHeight(r) != QTableView::rowHeight(r))
                        view->setRowHeight(r, QTableView::rowHeight(r));
        }
        view->setWordWrap(wordWrap());
        view->setFont(font());
        // Each band carries all the columns at the grid's widths, so its cells lie exactly over
        // the ones they cover, whatever the scroll position.
        for (int c = 0; c < cols(); ++c) {
            if (view->isColumnHidden(c) != isColumnHidden(c))
                view->setColumnHidden(c, isColumnHidden(c));
            if (!isColumnHidden(c) && view->columnWidth(c) != columnWidth(c))
                view->setColumnWidth(c, columnWidth(c));
        }
    }
    for (QTableView *view : { m_frozenRows, m_frozenCorner })
        for (int r = 0; r < fixedRows(); ++r) {
            if (view->isRowHidden(r) != isRowHidden(r))
                view->setRowHidden(r, isRowHidden(r));
            if (view->rowHeight(r) != QTableView::rowHeight(r))
                view->setRowHeight(r, QTableView::rowHeight(r));
        }
    // In a viewport of 400 by 300 with fixed rows 20 high and fixed columns 50 wide, the bands are
    // 400 by 20, 50 by 300 and, for the corner, 50 by 20.
    m_frozenRows->setGeometry(area.left(), area.top(), area.width(), h);
    m_frozenCols->setGeometry(area.left(), area.top(), w, area.height());
    m_frozenCorner->setGeometry(area.left(), area.top(), w, h);
    m_frozenRows->setVisible(h > 0);
    m_frozenCols->setVisible(w > 0);
    m_frozenCorner->setVisible(h > 0 && w > 0);
    m_frozenRows->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_frozenRows->verticalScrollBar()->setValue(0);
    m_frozenCols->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_frozenCols->horizontalScrollBar()->setValue(0);
    m_frozenCorner->verticalScrollBar()->setValue(0);
    m_frozenCorner->horizontalScrollBar()->setValue(0);
    // The order of raising matters: the corner must end on top, because both other bands also
    // cover that place and scroll.
    m_frozenCols->raise();
    m_frozenRows->raise();
    m_frozenCorner->raise();
}

void FlexGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // Qt calls this when the size or the contents' extent changes, so the bands follow the
    // viewport without a resize handler of their own.
    updateFrozenViews();
}

void FlexGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // a scrollable cell must not end up under the fixed rows or columns
    const QRect cell = visualRect(index);
    const int h = fixedRowsHeight(), w = fixedColsWidth();
    if (index.row() >= fixedRows() && cell.top() < h)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (h - cell.top()));
    if (index.column() >= fixedCols() && cell.left() < w)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (w - cell.left()));
}

bool FlexGrid::eventFilter(QObject *object, QEvent *event)
{
    QTableView *view = nullptr;
    for (QTableView *v : { m_frozenRows, m_frozenCols, m_frozenCorner })
        if (v && object == v->viewport())
            view = v;
    if (!view)
        return QTableView::eventFilter(object, event);
    // every cell of these views is fixed: a press tells the window where, the cursor stays
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        // The position is in the band's coordinates, so the band has to find the cell; signals
        // carry the point mapped to the grid's viewport, as the grid's own mouse events do.
        const QModelIndex index = view->indexAt(pos);
        m_mouseRow = index.isValid() ? index.row() : -1;
        m_mouseCol = index.isValid() ? index.column() : -1;
        const QPoint here = viewport()->mapFromGlobal(view->viewport()->mapToGlobal(pos));
        if (event->type() == QEvent::MouseButtonPress) {
            emit mouseDown(mouse->button(), mouse->modifiers(), here);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            emit mouseUp(mouse->button(), mouse->modifiers(), here);
            emit clicked();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            emit dblClicked();
        }
        // Handled here for good: the band itself must not react, or a press could move the shared
        // cursor into a fixed cell.
        return true;
    }
    case QEvent::Wheel:
        // The bands do not scroll by themselves, so the wheel is given to the grid, whose scroll
        // bars then move them along.
        QCoreApplication::sendEvent(viewport(), event);
        return true;
    default:
        return QTableView::eventFilter(object, event);
    }
}
