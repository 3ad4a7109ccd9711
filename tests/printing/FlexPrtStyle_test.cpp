/*
 * Checks that a grid's look passes into the style dialog and comes back as read or as edited. The
 * dialog's own small grid holds the settings in between: readFrom fills its cells from a FlexGrid,
 * the tests edit them as a user would, and apply writes them to the target grid. iMode is set
 * before readFrom, because it decides whether the first colour row shows. The last test takes the
 * same path through the print window's menu, over a print table held in globals.
 */
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "printing/frmFlexPrtStyle.h"
#include "support/NamedControls.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Row 0 of the global table holds the headings; the data runs from row 1 to row 3 in columns 1 and
// 2.
void smallStyleTable()
{
    g_varPrintData.redim(2, 3);
    g_lngPrintRows = 3;
    g_lngPrintCols = 2;
    g_varPrintData.set(1, 0, QStringLiteral("刊名"));
    g_varPrintData.set(2, 0, QStringLiteral("份数"));
    for (int r = 1; r <= 3; ++r) {
        g_varPrintData.set(1, r, QStringLiteral("刊%1").arg(r));
        g_varPrintData.set(2, r, r);
    }
}

} // namespace

TEST(GridStyle, LineTextsMapBothWays)
{
    for (FlexGridLines l :
        { FlexGridLines::Flat, FlexGridLines::None, FlexGridLines::Horizontal, FlexGridLines::Vertical }) {
        FlexGridLines back = FlexGridLines::Flat;
        ASSERT_TRUE(gridLinesOfText(gridLinesText(l), &back));
        EXPECT_EQ(back, l);
    }
    // Starts at a value other than Flat, so that a failed lookup which still wrote a default would
    // be noticed.
    FlexGridLines unchanged = FlexGridLines::Vertical;
    EXPECT_FALSE(gridLinesOfText(QString(), &unchanged));
    EXPECT_EQ(unchanged, FlexGridLines::Vertical);
}

TEST(GridStyle, ReadsTheGridAndWritesItBack)
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(4);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setBackColor(Qt::yellow);
    grid.setGridLines(FlexGridLines::Horizontal);
    grid.setGridLineWidth(2);
    grid.setHighlight(FlexHighlight::Never); // as the workbench leaves it: the whole grid
    frmFlexPrtStyle dialog;
    dialog.iMode = 1;
    dialog.readFrom(grid);
    FlexGrid &style = *dialog.grdColor();
    EXPECT_EQ(dialog.lblHelp()->text(), "设定网格线风格：");
    EXPECT_TRUE(style.rowHidden(0));
    EXPECT_EQ(style.textMatrix(4, 1), "只显示水平线");
    EXPECT_EQ(style.textMatrix(5, 1), "2");
    EXPECT_EQ(style.cellBackColor(0, 1), QColor(Qt::yellow));

    // grid-line page: the colours go back as they were read; lines and width change
    style.setTextMatrix(4, 1, QStringLiteral("不显示"));
    style.setTextMatrix(5, 1, QStringLiteral("0"));
    // One line choice goes to both the scrolling and the fixed cells, and the background read into
    // cell (0, 1) does the same.
    dialog.apply(grid);
    EXPECT_EQ(grid.look().gridLines, FlexGridLines::None);
    EXPECT_EQ(grid.look().gridLinesFixed, FlexGridLines::None);
    EXPECT_EQ(grid.look().gridLineWidth, 0);
    EXPECT_EQ(grid.look().back, QColor(Qt::yellow));
    EXPECT_EQ(grid.look().backFixed, QColor(Qt::yellow));

    // with a column selected only its cells take the colours
    dialog.iMode = 0;
    dialog.readFrom(grid);
    EXPECT_FALSE(style.rowHidden(0));
    style.setCellBackColor(0, 1, 0, 1, Qt::green);
    style.setCellBackColor(1, 1, 1, 1, Qt::red);
    style.setTextMatrix(5, 1, QString()); // an empty width leaves the width
    // With the highlight on, the selection limits the colours: rows 1 to 3 of column 2 change, so
    // (2, 2) turns green while (2, 1) and the grid's own background stay yellow.
    grid.setHighlight(FlexHighlight::Always);
    grid.select(1, 2, 3, 2);
    dialog.apply(grid);
    EXPECT_EQ(grid.cellBackColor(2, 2), QColor(Qt::green));
    EXPECT_EQ(grid.cellForeColor(3, 2), QColor(Qt::red));
    EXPECT_EQ(grid.cellBackColor(2, 1), QColor(Qt::yellow));
    EXPECT_EQ(grid.look().back, QColor(Qt::yellow));
    EXPECT_EQ(grid.look().gridLineWidth, 0);
}

TEST(GridStyle, OpenedFromTheDisplayMenu)
{
    smallStyleTable();
    QPointer<frmFlexPrint> w = new frmFlexPrint;
    w->m_iSimplePrint = 1;
    FlexGrid &grid = *w->grdOrder();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    bool lines = false;
    // Queued before the click that opens the dialog, because the dialog has to be edited and
    // confirmed while it is up. If it is not found, lines stays false and the check after the
    // click fails.
    QTimer::singleShot(0, [&] {
        auto *d = namedChild<frmFlexPrtStyle>(*w, "frmFlexPrtStyle");
        if (!d)
            return;
        lines = d->isVisible() && d->grdColor()->rowHidden(0);
        d->grdColor()->setTextMatrix(4, 1, QStringLiteral("只显示垂直线"));
        QTest::mouseClick(d->cmdOk(), Qt::LeftButton);
    });
    QMenu *menu = namedChild<QMenu>(*w, "menuDisplay");
    ASSERT_NE(menu, nullptr);
    menu->popup(QPoint(10, 10));
    QAction *item = menuItem(*menu, QStringLiteral("menuGridLine"));
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    EXPECT_TRUE(lines);
    EXPECT_EQ(grid.look().gridLines, FlexGridLines::Vertical);
    w->close();
}
