/*
 * Edits the set-up rows behind a workbench grid's printout and rebuilds that grid from them.
 * editGrid runs the round trip: readGrid fills m_setup from the grid, the dialog runs modally, and
 * subApplySetup writes the result back after OK. A left press in column 0 marks a row, and
 * m_marked, a row number or 0 for none, is what the move and delete buttons act on. MARC rows,
 * told by kNewFieldMark in the data of their column 1, get their text through frmFlexPrtNode.
 */
#include "printing/frmFlexPrtCustom.h"

#include "printing/PrintMarcColumn.h"
#include "printing/PrintSetup.h"
#include "printing/frmFlexPrtNode.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kMarkBlue(0, 0, 255);
constexpr int kSetupWidths[6] = { 225, 1560, 1545, 825, 900, 900 };

} // namespace

frmFlexPrtCustom::frmFlexPrtCustom(int simplePrint, QWidget *parent)
    : QDialog(parent)
    , m_setup(new FlexGrid)
    , m_order(new QCheckBox(QStringLiteral("是否打印行序号")))
    , m_newMarc(new QPushButton(QStringLiteral("自定义Marc子字段")))
    , m_del(new QPushButton(QStringLiteral("×")))
    , m_up(new QPushButton(QStringLiteral("↑")))
    , m_down(new QPushButton(QStringLiteral("↓")))
    , m_ok(new QPushButton(QStringLiteral("确定(&O)")))
    , m_cancel(new QPushButton(QStringLiteral("取消(&C)")))
{
    setObjectName(QStringLiteral("frmFlexPrtCustom"));
    setWindowTitle(QStringLiteral("订单输出设置"));
    m_setup->setObjectName(QStringLiteral("grdSetup"));
    m_order->setObjectName(QStringLiteral("chkOrder"));
    m_newMarc->setObjectName(QStringLiteral("cmdNewMarc"));
    m_del->setObjectName(QStringLiteral("cmdDel"));
    m_up->setObjectName(QStringLiteral("cmdUp"));
    m_down->setObjectName(QStringLiteral("cmdDown"));
    m_ok->setObjectName(QStringLiteral("cmdOk"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *frame = new QGroupBox(QStringLiteral("输出内容"));
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *inFrame = new QHBoxLayout(frame);
    inFrame->addWidget(m_setup, 1);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : { m_del, m_up, m_down })
        side->addWidget(b);
    side->addStretch();
    inFrame->addLayout(side);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_order);
    buttons->addWidget(m_newMarc);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    resize(620, 420);

    initSetupGrid(*m_setup);
    setupLayout();
    m_setup->setEditable(FlexEditable::KeyboardMouse);
    m_setup->setHighlight(FlexHighlight::Never);
    m_order->setChecked(true);
    m_newMarc->setVisible(simplePrint != 1);
    for (QPushButton *b : { m_del, m_up, m_down })
        b->setEnabled(false);

    connect(m_setup, &FlexGrid::mouseDown, this,
        [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { pressed(button); });
    // Column 1 is closed to typing; the text of a MARC row there changes through the double-click
    // handled by editMarcRow.
    connect(m_setup, &FlexGrid::beforeEdit, this, [](int, int col, bool &cancel) { cancel = col == 1; });
    connect(m_setup, &FlexGrid::dblClicked, this, [this] { editMarcRow(); });
    connect(m_up, &QPushButton::clicked, this, [this] { moveMarked(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveMarked(1); });
    connect(m_del, &QPushButton::clicked, this, &frmFlexPrtCustom::deleteMarked);
    connect(m_newMarc, &QPushButton::clicked, this, &frmFlexPrtCustom::newMarcRow);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmFlexPrtCustom::setupLayout()
{
    for (int c = 0; c < 6 && c < m_setup->cols(); ++c)
        m_setup->setColWidth(c, kSetupWidths[c]);
}

void frmFlexPrtCustom::readGrid(const FlexGrid &grid)
{
    subReadGrid(*m_setup, grid);
    setupLayout();
    m_setup->setHighlight(FlexHighlight::Never);
    // the mark stays at its row number while the dialog is hidden
    if (m_marked >= m_setup->rows())
        m_marked = 0;
    if (m_marked > 0)
        paintMark(true);
}

int frmFlexPrtCustom::editGrid(FlexGrid &grid)
{
    // Reading anew at each opening drops row changes left from a cancelled showing.
    readGrid(grid);
    if (exec() != QDialog::Accepted)
        return -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int addOrder = m_order->isChecked() ? 1 : 0;
    subApplySetup(*m_setup, grid, addOrder);
    QApplication::restoreOverrideCursor();
    return addOrder;
}

// Does nothing without a valid marked row, so callers need not check. Taking the mark off clears
// the cells' format instead of putting a colour back.
void frmFlexPrtCustom::paintMark(bool on)
{
    if (m_marked < 1 || m_marked >= m_setup->rows())
        return;
    const int last = m_setup->cols() - 1;
    if (on)
        m_setup->setCellBackColor(m_marked, 1, m_marked, last, kMarkBlue);
    else
        m_setup->clearCellFormat(m_marked, 1, m_marked, last);
}

void frmFlexPrtCustom::pressed(Qt::MouseButton button)
{
    for (QPushButton *b : { m_del, m_up, m_down })
        b->setEnabled(false);
    // The old mark has to go before m_marked changes, since paintMark works on whatever row
    // m_marked names.
    paintMark(false);
    const int row = m_setup->mouseRow(), col = m_setup->mouseCol();
    if (col != 0 || row < 1)
        return;
    if (button == Qt::LeftButton) {
        m_marked = row;
        paintMark(true);
        m_up->setEnabled(true);
        m_down->setEnabled(true);
        // Row data 0, as newMarcRow sets it, means the row may be deleted; a row with another
        // number can be moved but not removed.
        m_del->setEnabled(m_setup->rowData(row).toInt() == 0);
    }
}

// Row 0 never takes part: with five rows, 0 to 4, moving row 1 up or row 4 down is refused.
// m_marked follows the row, so repeated clicks carry the same row onward.
void frmFlexPrtCustom::moveMarked(int by)
{
    const int to = m_marked + by;
    if (m_marked < 1 || to < 1 || to >= m_setup->rows())
        return;
    m_setup->moveRow(m_marked, to);
    m_marked = to;
    m_setup->showCell(m_marked, 1);
}

void frmFlexPrtCustom::deleteMarked()
{
    if (m_marked < 1 || m_marked >= m_setup->rows())
        return;
    m_setup->removeItem(m_marked);
    // The number would now name the row that slid into the gap, so the mark is dropped until the
    // next press.
    m_marked = 0;
    for (QPushButton *b : { m_del, m_up, m_down })
        b->setEnabled(false);
}

void frmFlexPrtCustom::newMarcRow()
{
    m_setup->setRows(m_setup->rows() + 1);
    const int r = m_setup->rows() - 1;
    m_setup->setChecked(r, 3, FlexChecked);
    m_setup->setTextMatrix(r, 3, QStringLiteral("-1"));
    m_setup->setTextMatrix(r, 4, QStringLiteral("0"));
    m_setup->showCell(r, 1);
    m_setup->setRowData(r, 0);
    // This mark must stand before ShowNote runs: confirm looks at it to write the formats into
    // this cell rather than into row 1.
    m_setup->setCellData(r, 1, kNewFieldMark);
    m_setup->setCellData(r, 0, 900);
    frmFlexPrtNode node(this);
    node.ShowNote(*m_setup, r, 1);
    // An accepted entry holds at least the ';' and '.' that confirm adds, so an empty cell means
    // the user cancelled and the row goes again.
    if (m_setup->textMatrix(r, 1).isEmpty())
        m_setup->removeItem(r);
}

// Reopens the subfield dialog with both boxes filled from the cell's text, for marked MARC rows
// alone; an accepted entry replaces the text and a cancelled one leaves it.
void frmFlexPrtCustom::editMarcRow()
{
    const int row = m_setup->mouseRow(), col = m_setup->mouseCol();
    if (col != 1 || row < 1 || m_setup->cellData(row, col).toString() != kNewFieldMark)
        return;
    const QString key = m_setup->textMatrix(row, col);
    frmFlexPrtNode node(this);
    node.txtCN()->setText(chineseFormatOf(key));
    node.txtUS()->setText(usFormatOf(key));
    node.ShowNote(*m_setup, row, col);
}
