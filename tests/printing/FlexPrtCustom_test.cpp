/*
 * Drives the output-items dialog of the print window through real mouse clicks and checks what
 * reaches the print grid. A fixture fills the shared g_varPrintData before the window is built,
 * and the test then opens the dialog twice from the menu bar: once to edit and cancel, once to
 * reorder, leave out, rename, realign and accept. The dialog steps run in a timer callback, which
 * has to be queued before the menu click that brings the dialog up.
 */
#include "printing/PrintGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "printing/frmFlexPrtCustom.h"
#include "support/NamedControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Columns come first in set(), and row 0 holds the captions. Each body cell reads "row-column", so
// a value still tells its source column after columns move.
void outputItemsTable()
{
    g_varPrintData.redim(3, 3);
    g_lngPrintRows = 3;
    g_lngPrintCols = 3;
    const QStringList caps = { QStringLiteral("刊名"), QStringLiteral("ISSN"), QStringLiteral("份数") };
    for (int c = 1; c <= 3; ++c) {
        g_varPrintData.set(c, 0, caps[c - 1]);
        for (int r = 1; r <= 3; ++r)
            g_varPrintData.set(c, r, QStringLiteral("%1-%2").arg(r).arg(c));
    }
}

// Looks again every 10 ms by queuing itself until the dialog is the modal one, so fn runs once
// however slowly it opens.
void whenCustomShown(std::function<void(frmFlexPrtCustom &)> fn)
{
    QTimer::singleShot(10, [fn] {
        if (auto *d = qobject_cast<frmFlexPrtCustom *>(modalNamed(QStringLiteral("frmFlexPrtCustom"))))
            fn(*d);
        else
            whenCustomShown(fn);
    });
}

// a press on the row header (the fixed column) of a set-up row
void pressSetupRowHeader(FlexGrid &setup, int row)
{
    // The fixed column has its own view, so the click must go to that view's viewport, whose
    // coordinates visualRect uses.
    QTableView *view = setup.fixedColsView();
    const QRect rect = view->visualRect(setup.flexModel()->index(row, 0));
    ASSERT_TRUE(rect.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// ASSERT_ returns from this helper alone; the calling test carries on after a failure here.
void openOutputItems(frmFlexPrint &w)
{
    QMenuBar *bar = namedChild<QMenuBar>(w, "menuBar");
    ASSERT_NE(bar, nullptr);
    QAction *item = menuItem(*bar, QStringLiteral("menuChan"));
    ASSERT_NE(item, nullptr) << "no output-items command";
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
}

} // namespace

TEST(OutputItems, MarkMoveLeaveOutAndApply)
{
    outputItemsTable();
    QPointer<frmFlexPrint> w = new frmFlexPrint;
    w->m_iSimplePrint = 1;
    FlexGrid &grid = *w->grdOrder();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    // Cancel leaves the grid as it was
    whenCustomShown([](frmFlexPrtCustom &d) {
        EXPECT_FALSE(d.cmdNewMarc()->isVisible());
        EXPECT_EQ(d.grdSetup()->textMatrix(2, 1), "ISSN");
        d.grdSetup()->setTextMatrix(2, 2, QStringLiteral("改名"));
        d.reject();
    });
    openOutputItems(*w);
    EXPECT_EQ(grid.textMatrix(0, 2), "ISSN");

    whenCustomShown([](frmFlexPrtCustom &d) {
        FlexGrid &setup = *d.grdSetup();
        pressSetupRowHeader(setup, 3);
        EXPECT_EQ(d.markedRow(), 3);
        EXPECT_TRUE(d.cmdUp()->isEnabled());
        EXPECT_FALSE(d.cmdDel()->isEnabled()); // a print-table column is left out, not deleted
        EXPECT_EQ(setup.cellBackColor(3, 2), QColor(0, 0, 255));
        QTest::mouseClick(d.cmdUp(), Qt::LeftButton);
        EXPECT_EQ(d.markedRow(), 2);
        EXPECT_EQ(setup.textMatrix(2, 1), "份数");
        QTest::mouseClick(d.cmdUp(), Qt::LeftButton);
        // The order is now 份数, 刊名, ISSN, so the edits below address 刊名 as row 2 and ISSN as row 3.
        QTest::mouseClick(d.cmdUp(), Qt::LeftButton); // row 1 goes no higher
        EXPECT_EQ(setup.textMatrix(1, 1), "份数");
        EXPECT_EQ(d.markedRow(), 1);
        // a press elsewhere drops the mark
        const QRect cell = setup.visualRect(setup.flexModel()->index(2, 2));
        QTest::mouseClick(setup.viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_FALSE(d.cmdUp()->isEnabled());
        EXPECT_NE(setup.cellBackColor(1, 2), QColor(0, 0, 255));
        setup.setChecked(3, 3, FlexUnchecked); // "ISSN" is not printed
        setup.setTextMatrix(2, 2, QStringLiteral("期刊名称"));
        setup.setTextMatrix(2, 5, QStringLiteral("2"));
        d.chkOrder()->setChecked(false);
        QTest::mouseClick(d.cmdOk(), Qt::LeftButton);
    });
    openOutputItems(*w);
    // Fixed column 0 plus three items: the unchecked ISSN stays as column 3, hidden rather than
    // removed.
    ASSERT_EQ(grid.cols(), 4);
    EXPECT_EQ(printKey(grid, 1), "份数");
    EXPECT_EQ(printKey(grid, 2), "刊名");
    EXPECT_EQ(grid.textMatrix(0, 2), "期刊名称");
    EXPECT_EQ(grid.cellAlignment(2, 2), FlexAlign::RightCenter);
    EXPECT_TRUE(grid.colHidden(3));
    EXPECT_TRUE(grid.colHidden(0));
    EXPECT_EQ(grid.colData(0).toString(), kHideMark);
    EXPECT_EQ(w->m_iAddOrder, 0);
    // Grid column 2 now shows 刊名, source column 1, so the body data moved with its caption.
    EXPECT_EQ(grid.textMatrix(2, 2), "1-1");
    w->close();
}
