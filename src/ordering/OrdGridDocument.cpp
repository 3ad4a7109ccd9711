/*
 * Keeps an item grid and the current index of the form base in step. Setting the form type
 * rebuilds the column table and lays the grid out from it, which also empties the rows, so it has
 * to come before InsertData. Moves go through setCurIndex, which checks the range, while a click
 * records the row and calls onRowChanged. Row keys sit in the grid's last column, from where the
 * selection functions read them.
 */
#include "ordering/OrdGridDocument.h"

#include "ordering/OrderColumns.h"
#include "platform/SpdGrid.h"

#include <QVBoxLayout>

OrdGridDocument::OrdGridDocument(int firstDataCol, QWidget *parent)
    : QWidget(parent)
    , m_firstDataCol(firstDataCol)
{
    spdBookInfo = new SpdGrid(this);
    spdBookInfo->setObjectName(QStringLiteral("spdBookInfo"));
    spdBookInfo->setOperationMode(SpdOpMode::Single);
    spdBookInfo->setMaxCols(1);
    spdBookInfo->setMaxRows(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(spdBookInfo);
    // Clicks outside the data rows, such as on the header row 0, are ignored. The base setter is
    // enough here, as the cell need not be activated again.
    connect(spdBookInfo, &SpdGrid::clicked, this, [this](int, int row) {
        if (row < 1 || row > spdBookInfo->maxRows())
            return;
        DataFormBase::setCurIndex(row);
        if (onRowChanged)
            onRowChanged();
    });
}

void OrdGridDocument::setFormType(qint32 value)
{
    DataFormBase::setFormType(value);
    subInitKindColumns(m_udtFields, value);
    layOutGrid();
}

// Column 1 is a narrow column of its own and table entry i stands in column i + 1, so 18 entries
// make 19 columns.
void OrdGridDocument::layOutGrid()
{
    SpdGrid *g = spdBookInfo;
    const int n = lngGridFieldCount(m_udtFields);
    g->setMaxRows(0);
    g->setMaxCols(n + 1);
    g->setColWidth(1, 2);
    for (int i = 1; i <= n; ++i) {
        const FieldDef &f = m_udtFields[i];
        const int col = i + 1;
        g->setText(col, 0, f.Caption);
        g->setColHidden(col, !f.Visible);
        if (f.ColWidth > 0)
            g->setColWidth(col, f.ColWidth);
    }
}

// An entry that exists in the table but lies beyond the grid's fields also gives 0.
int OrdGridDocument::lngFieldCol(const QString &key) const
{
    const int i = lngFindFieldDef(m_udtFields, key);
    return i > 0 && i <= lngGridFieldCount(m_udtFields) ? i + 1 : 0;
}

int OrdGridDocument::keyCol() const
{
    return lngGridFieldCount(m_udtFields) + 1;
}

void OrdGridDocument::setReDraw(bool value)
{
    DataFormBase::setReDraw(value);
    spdBookInfo->setRedraw(value);
}

// An index out of range changes nothing, which makes MovePrevious on row 1, MoveNext on the last
// row and any move in an empty grid harmless.
void OrdGridDocument::setCurIndex(qint32 value)
{
    if (value < 1 || value > spdBookInfo->maxRows())
        return;
    DataFormBase::setCurIndex(value);
    const int col = qMax(spdBookInfo->activeCol(), m_firstDataCol);
    spdBookInfo->setActiveCell(col, value);
    // Only single mode ties the selection to the current row; in extended mode the user's
    // selection is kept.
    if (spdBookInfo->operationMode() == SpdOpMode::Single) {
        spdBookInfo->selectAllRows(false);
        spdBookInfo->setRowSelected(value, true);
    }
    spdBookInfo->showCell(col, value);
}

void OrdGridDocument::setMultiSelected(bool value)
{
    DataFormBase::setMultiSelected(value);
    spdBookInfo->setOperationMode(value ? SpdOpMode::Extended : SpdOpMode::Single);
}

qint32 OrdGridDocument::ItemCount()
{
    return spdBookInfo->maxRows();
}

void OrdGridDocument::MoveFirst()
{
    setCurIndex(1);
}

void OrdGridDocument::MovePrevious()
{
    setCurIndex(CurIndex() - 1);
}

void OrdGridDocument::MoveNext()
{
    setCurIndex(CurIndex() + 1);
}

void OrdGridDocument::MoveLast()
{
    setCurIndex(ItemCount());
}

void OrdGridDocument::ClearItems()
{
    spdBookInfo->setMaxRows(0);
    // The base setter is called directly because the override refuses 0.
    DataFormBase::setCurIndex(0);
    DataFormBase::ClearItems();
}

void OrdGridDocument::SelectAll(bool on)
{
    spdBookInfo->selectAllRows(on);
}

// The list opens with an empty entry, so the keys count from index 1 and a size of 1 means nothing
// is selected.
QStringList OrdGridDocument::GetSelectKeys()
{
    QStringList keys { QString() };
    const int col = keyCol();
    for (int row : spdBookInfo->selectedRows())
        keys << spdBookInfo->text(col, row);
    return keys;
}

// As GetSelectKeys, but rows with a blank key are left out.
QStringList OrdGridDocument::GetSelectItems()
{
    QStringList keys { QString() };
    const int col = keyCol();
    for (int row : spdBookInfo->selectedRows())
        if (!spdBookInfo->text(col, row).trimmed().isEmpty())
            keys << spdBookInfo->text(col, row);
    return keys;
}

// Appends below the present rows, or replaces them with RefreshMode.
void OrdGridDocument::InsertData(const DbResult &rows, bool RefreshMode, qint32)
{
    SpdGrid *g = spdBookInfo;
    const bool wasDrawing = g->redraw();
    g->setRedraw(false);
    if (RefreshMode) {
        g->setMaxRows(0);
        DataFormBase::setCurIndex(0);
    }
    const int first = g->maxRows();
    const int lastCol = keyCol();
    // Surplus result columns are cut off at the key column: with the key in 19 and data from
    // column 2, at most 18 are used.
    const int cols = qMin(rows.colCount, lastCol - m_firstDataCol + 1);
    g->setMaxRows(first + rows.rowCount);
    for (int r = 0; r < rows.rowCount; ++r)
        for (int c = 0; c < cols; ++c)
            g->setText(c + m_firstDataCol, first + r + 1, rows.text(c, r));
    // Restores the earlier setting, so a caller that had switched drawing off keeps it off.
    g->setRedraw(wasDrawing);
    if (State() == dfsNotSet)
        setState(dfsBrowse);
}

// Compares the whole cell text exactly; a key without a grid column counts as not found.
bool OrdGridDocument::IsExistItem(const QString &key, const QString &value)
{
    const int col = lngFieldCol(key);
    if (col == 0)
        return false;
    for (int r = 1; r <= spdBookInfo->maxRows(); ++r)
        if (spdBookInfo->text(col, r) == value)
            return true;
    return false;
}
