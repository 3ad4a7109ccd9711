/*
 * Shows six settings of a grid's look in a small style grid, one row each, and writes them back on
 * OK. Column 1 carries the values: the back colour of the first four rows is the colour itself,
 * the last two hold text. readFrom loads them at each showing and hides the colour rows in mode 1,
 * pickColor changes the style grid alone, and apply carries the whole set over, whichever page was
 * shown.
 */
#include "printing/frmFlexPrtStyle.h"

#include "printing/CommonDialogs.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The colour rows come first, so a row up to kBorderRow is a colour; the labels in the constructor
// stand in this same order.
enum StyleRow { kBackRow = 0, kForeRow = 1, kGridColorRow = 2, kBorderRow = 3, kLinesRow = 4, kWidthRow = 5 };
const char *const kBorderProperty = "sheetBorderColor";
constexpr int kTw = FlexGrid::kTwipsPerPixel;

} // namespace

// The text is also the key by which gridLinesOfText finds the setting again, so it has to match
// the choice list in the constructor word for word. Other line styles give an empty text.
QString gridLinesText(FlexGridLines lines)
{
    switch (lines) {
    case FlexGridLines::Flat:
        return QStringLiteral("正常显示");
    case FlexGridLines::None:
        return QStringLiteral("不显示");
    case FlexGridLines::Horizontal:
        return QStringLiteral("只显示水平线");
    case FlexGridLines::Vertical:
        return QStringLiteral("只显示垂直线");
    }
    return {};
}

// *lines is written on a match alone; callers must not read it after false.
bool gridLinesOfText(const QString &text, FlexGridLines *lines)
{
    for (FlexGridLines l :
        { FlexGridLines::Flat, FlexGridLines::None, FlexGridLines::Horizontal, FlexGridLines::Vertical })
        if (gridLinesText(l) == text) {
            *lines = l;
            return true;
        }
    return false;
}

// Until setGridBorderColor has stored a colour as a property of the grid object, the border takes
// the grid line colour.
QColor gridBorderColor(const FlexGrid &grid)
{
    const QVariant v = grid.property(kBorderProperty);
    return v.isValid() ? v.value<QColor>() : grid.look().gridColor;
}

void setGridBorderColor(FlexGrid &grid, const QColor &color)
{
    grid.setProperty(kBorderProperty, color);
}

frmFlexPrtStyle::frmFlexPrtStyle(QWidget *parent)
    : QDialog(parent)
    , m_style(new FlexGrid(this))
    , m_help(new QLabel(this))
    , m_ok(new QPushButton(QStringLiteral("确定"), this))
    , m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("frmFlexPrtStyle"));
    m_style->setObjectName(QStringLiteral("grdColor"));
    m_help->setObjectName(QStringLiteral("lblHelp"));
    m_ok->setObjectName(QStringLiteral("cmdOk"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_style->setCols(2);
    m_style->setRows(6);
    m_style->setFixedRows(0);
    m_style->setFixedCols(0);
    m_style->setColWidth(0, 1200);
    m_style->setColWidth(1, 2400);
    const QStringList labels
        = { QStringLiteral("背景颜色"), QStringLiteral("前景颜色"), QStringLiteral("网格线颜色"),
              QStringLiteral("外边框颜色"), QStringLiteral("网格线样式"), QStringLiteral("网格线宽度") };
    for (int r = 0; r < 6; ++r)
        m_style->setTextMatrix(r, 0, labels[r]);
    m_style->setEditable(FlexEditable::KeyboardMouse);
    m_style->setHighlight(FlexHighlight::Never);
    m_help->move(10, 8);
    m_style->move(10, 30);
    // Choice list and edit mask belong to the whole column, so they are set for the row about to
    // be edited: a button leading to pickColor for colours, a list for line styles, a masked text
    // for the width.
    connect(m_style, &FlexGrid::beforeEdit, this, [this](int row, int col, bool &cancel) {
        cancel = col != 1;
        if (cancel)
            return;
        if (row <= kBorderRow) {
            m_style->setColComboList(1, QStringLiteral("..."));
        } else if (row == kLinesRow) {
            m_style->setColComboList(
                1, QStringLiteral("#0;正常显示|#1;不显示|#2;只显示水平线|#3;只显示垂直线"));
        } else {
            m_style->setColComboList(1, QString());
            m_style->setColEditMask(1, QStringLiteral("0"));
        }
    });
    connect(m_style, &FlexGrid::cellButtonClicked, this, [this](int row, int) { pickColor(row); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmFlexPrtStyle::readFrom(const FlexGrid &grid)
{
    const bool colours = iMode == 0;
    m_help->setText(colours ? QStringLiteral("点击颜色方块重新设定：") : QStringLiteral("设定网格线风格："));
    m_help->adjustSize();
    for (int r = kBackRow; r <= kBorderRow; ++r)
        m_style->setRowHidden(r, !colours);
    m_style->setColComboList(1, QString());
    const FlexLook &look = grid.look();
    m_style->setCellBackColor(kBackRow, 1, kBackRow, 1, look.back);
    m_style->setCellBackColor(kForeRow, 1, kForeRow, 1, look.fore);
    m_style->setCellBackColor(kGridColorRow, 1, kGridColorRow, 1, look.gridColor);
    m_style->setCellBackColor(kBorderRow, 1, kBorderRow, 1, gridBorderColor(grid));
    const QString lines = gridLinesText(look.gridLines);
    // A line style without a text leaves the cell alone; if it is still empty, apply finds no
    // match and keeps the grid's lines.
    if (!lines.isEmpty())
        m_style->setTextMatrix(kLinesRow, 1, lines);
    m_style->setTextMatrix(kWidthRow, 1, QString::number(look.gridLineWidth));
    const int rowTwips = m_style->rowHeight(0) + 80;
    // Height for the rows of the page shown: at a row height of 240 the colour page gets (240 +
    // 80) * 4 = 1280 twips and the line page 640.
    const int gridTwips = rowTwips * (colours ? 4 : 2);
    m_style->resize(m_style->twipsToPixels(3700), m_style->twipsToPixels(gridTwips));
    const int buttonsY = m_style->geometry().bottom() + 1 + 160 / kTw;
    m_ok->move(60, buttonsY);
    m_cancel->move(m_ok->geometry().right() + 20, buttonsY);
    resize(std::max(m_style->width() + 20, m_cancel->geometry().right() + 10),
        m_ok->geometry().bottom() + 1 + 200 / kTw);
}

void frmFlexPrtStyle::pickColor(int row)
{
    if (row < kBackRow || row > kBorderRow)
        return;
    const QColor chosen = askColor(this, QStringLiteral("dlgColor"), m_style->cellBackColor(row, 1));
    if (chosen.isValid())
        m_style->setCellBackColor(row, 1, row, 1, chosen);
}

void frmFlexPrtStyle::apply(FlexGrid &grid) const
{
    const QColor back = m_style->cellBackColor(kBackRow, 1);
    const QColor fore = m_style->cellBackColor(kForeRow, 1);
    // With FlexHighlight::Always the back and fore colours go to the selected cells alone;
    // otherwise the whole grid, fixed cells included, takes them as well.
    if (grid.highlight() != FlexHighlight::Always) {
        grid.setBackColor(back);
        grid.setBackColorFixed(back);
        grid.setForeColor(fore);
        grid.setForeColorFixed(fore);
    }
    grid.setCellBackColor(grid.row(), grid.col(), grid.rowSel(), grid.colSel(), back);
    grid.setCellForeColor(grid.row(), grid.col(), grid.rowSel(), grid.colSel(), fore);
    const QColor lineColor = m_style->cellBackColor(kGridColorRow, 1);
    grid.setGridColor(lineColor);
    grid.setGridColorFixed(lineColor);
    setGridBorderColor(grid, m_style->cellBackColor(kBorderRow, 1));
    FlexGridLines lines;
    if (gridLinesOfText(m_style->textMatrix(kLinesRow, 1), &lines)) {
        grid.setGridLines(lines);
        grid.setGridLinesFixed(lines);
    }
    bool ok = false;
    const int width = m_style->textMatrix(kWidthRow, 1).trimmed().toInt(&ok);
    // Text such as an empty cell or '-1' leaves the width as it was; 0 is accepted.
    if (ok && width >= 0)
        grid.setGridLineWidth(width);
}

// Set iMode first: readFrom picks the visible rows and the window size by it.
int frmFlexPrtStyle::showFor(FlexGrid &grid)
{
    readFrom(grid);
    const int result = exec();
    if (result == QDialog::Accepted)
        apply(grid);
    return result;
}
