// The worksheet's grid, its colours and row marks, and single-cell access.

#include "marc/worksheet/MarcWorksheet.h"

#include "foundation/OptionVars.h"
#include "marc/worksheet/WorksheetText.h"
#include "platform/FlexGrid.h"

#include <QLineEdit>
#include <QVBoxLayout>

// Puts a read-only info line above an editable grid and gives the rest of the class its access to
// single cells, colours and row marks. The grid's signals are connected before subInitMarcGrid
// sets up its columns. Row marks are kept nowhere but in the cells: a row is marked when its tag
// cell has the mark colour, so repainting the background also takes marks away. Rows are looked up
// by tag from the leader row down, and a result equal to the row count means that the tag is
// absent.
MarcWorksheet::MarcWorksheet(WorksheetHost host, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
{
    txtMarcInfo = new QLineEdit(this);
    txtMarcInfo->setObjectName(QStringLiteral("txtMarcInfo"));
    txtMarcInfo->setReadOnly(true);
    txtMarcInfo->setFocusPolicy(Qt::NoFocus);
    vsfBM = new FlexGrid(this);
    vsfBM->setObjectName(QStringLiteral("vsfBM"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(txtMarcInfo);
    layout->addWidget(vsfBM, 1);
    connect(vsfBM, &FlexGrid::beforeEdit, this, &MarcWorksheet::onBeforeEdit);
    connect(vsfBM, &FlexGrid::keyPressEdit, this, &MarcWorksheet::onKeyPressEdit);
    connect(vsfBM, &FlexGrid::keyDownEdit, this, &MarcWorksheet::onKeyDownEdit);
    connect(vsfBM, &FlexGrid::rowColChanged, this, &MarcWorksheet::onRowColChanged);
    connect(vsfBM, &FlexGrid::leaveCell, this, &MarcWorksheet::onLeaveCell);
    connect(vsfBM, &FlexGrid::enterCell, this, &MarcWorksheet::onEnterCell);
    connect(vsfBM, &FlexGrid::clicked, this, &MarcWorksheet::onClick);
    connect(vsfBM, &FlexGrid::changeEdit, this, &MarcWorksheet::onChangeEdit);
    subInitMarcGrid();
}

// Cells show this character where the record holds kSubfieldDelimiter, so a cell text must be
// split at this one and not at the stored one.
QString MarcWorksheet::strDelimiter() const
{
    return QString(QChar(char16_t(g_intSubIdRep)));
}

QColor MarcWorksheet::baseColor() const
{
    return m_udtMarc.Kind == 1 ? QColor(255, 255, 255) : QColor(240, 251, 255);
}

QColor MarcWorksheet::markColor()
{
    return QColor(255, 225, 225);
}

void MarcWorksheet::subGridAutoSize()
{
    vsfBM->autoSize(kColData);
}

// A row outside the grid counts as unmarked. The tag cell alone is tested, because marking and
// unmarking paint the tag, indicator and data cells together.
bool MarcWorksheet::blnIsRowMarked(int row) const
{
    if (row < 0 || row >= vsfBM->rows())
        return false;
    return vsfBM->cellBackColor(row, kColTag) == markColor();
}

void MarcWorksheet::subMarkRow(int row)
{
    vsfBM->setCellBackColor(row, kColTag, row, kColData, markColor());
}

void MarcWorksheet::subUnmarkRow(int row)
{
    vsfBM->setCellBackColor(row, kColTag, row, kColData, baseColor());
}

QString MarcWorksheet::strGetGridTag(int row) const
{
    return vsfBM->textMatrix(row, kColTag);
}

QString MarcWorksheet::strGetGridInd(int row) const
{
    return vsfBM->textMatrix(row, kColInd);
}

QString MarcWorksheet::strGetGridData(int row) const
{
    return vsfBM->textMatrix(row, kColData);
}

void MarcWorksheet::subCommitCellEdit()
{
    if (!vsfBM->isEditing())
        return;
    const QString text = vsfBM->editText();
    if (!text.isEmpty())
        vsfBM->setText(text);
}

// With 12 rows and a 001 in row 2, "001" gives 2 and a missing tag gives 12, so callers compare
// with rows() and not with -1. Of repeated tags the topmost row is returned.
int MarcWorksheet::intFindTagRow(const QString &tag) const
{
    const int n = vsfBM->rows();
    for (int r = kLeaderRow; r < n; ++r)
        if (strGetGridTag(r) == tag)
            return r;
    return n;
}

void MarcWorksheet::subSetGridIndicators(int row, const QString &text)
{
    vsfBM->setTextMatrix(row, kColInd, text);
}

void MarcWorksheet::subSetGridData(int row, const QString &text)
{
    vsfBM->setTextMatrix(row, kColData, text);
}

// Colours already there are not set again: setting one draws the whole grid again.
void MarcWorksheet::subSetGridColor()
{
    const QColor color = baseColor();
    if (vsfBM->look().back != color)
        vsfBM->setBackColor(color);
    const int last = vsfBM->rows() - 1;
    // One marked row is enough to fail this check, and the repaint then clears the marks of every
    // row.
    if (last >= kLeaderRow && !vsfBM->cellsHaveBackColor(kLeaderRow, kColTag, last, kColData, color))
        vsfBM->setCellBackColor(kLeaderRow, kColTag, last, kColData, color);
}

void MarcWorksheet::paintNameColumn(int firstRow, int lastRow)
{
    const QColor grey(228, 228, 228);
    // An empty range, such as 1 to 0 for a simple view without template rows, paints nothing.
    if (firstRow <= lastRow && !vsfBM->cellsHaveBackColor(firstRow, kColName, lastRow, kColName, grey))
        vsfBM->setCellBackColor(firstRow, kColName, lastRow, kColName, grey);
}

int MarcWorksheet::intRemoveGridRow(int row)
{
    // The cursor goes to the heading first, so that it does not stand in the row being removed.
    vsfBM->select(0, 0);
    vsfBM->removeItem(row);
    return 0;
}

int MarcWorksheet::intSelectLeaderData()
{
    vsfBM->select(kLeaderRow, kColData);
    return 0;
}

void MarcWorksheet::onBeforeEdit(int row, int col, bool &cancel)
{
    // names and the hidden heading are never typed into
    if (row < kLeaderRow || col == kColName)
        cancel = true;
}
