/*
 * Drives the print workbench as a user would, with real mouse and key events on its grid, menus
 * and dialogs, and checks the grid, the printed document and the files written. A test fills the
 * shared table g_varPrintData first, then loads it, either straight into a FlexGrid through the
 * initRawGrid functions or through a WorkbenchWindow, which builds its grid from the same table.
 * The table must therefore be filled before a window loads, and a later fill reaches only grids
 * loaded after it. Pop-up helpers find a menu through the application's active popup, so menus are
 * worked one at a time.
 */
#include "foundation/LibEnv.h"
#include "platform/Codec.h"
#include "platform/FlexGridDelegate.h"
#include "platform/MessageBox.h"
#include "platform/PrintPreview.h"
#include "platform/TableReader.h"
#include "printing/PrintGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "printing/frmFlexPrtCustom.h"
#include "printing/frmFlexPrtNode.h"
#include "printing/frmFlexPrtStyle.h"
#include "support/NamedControls.h"
#include "support/PdfText.h"
#include "support/SharedState.h"
#include "support/SmallDisk.h"
#include "support/TextRecorder.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// captions given, values "r-c" unless a column's values are given
void fillPrintTable(int rows, const QStringList &captions, const std::map<int, QStringList> &values = {})
{
    // The table is indexed column first, then row. Row 0 takes the captions and column 0 is kept
    // for a number per row, so list data starts at (1, 1). With three captions and five rows, the
    // default text at column 3, row 5 is "5-3".
    const int cols = int(captions.size());
    g_varPrintData.redim(cols, rows);
    g_lngPrintRows = rows;
    g_lngPrintCols = cols;
    for (int c = 1; c <= cols; ++c) {
        g_varPrintData.set(c, 0, captions[c - 1]);
        for (int r = 1; r <= rows; ++r) {
            // Given values are counted from 0 while rows start at 1, hence r - 1.
            // QStringList::value returns an empty string past the end, so a list shorter than the
            // row count leaves its last cells empty instead of failing.
            const auto v = values.find(c);
            g_varPrintData.set(
                c, r, v != values.end() ? v->second.value(r - 1) : QStringLiteral("%1-%2").arg(r).arg(c));
        }
    }
    // Row 1 gets 1001, row 2 gets 1002 and so on, numbers that can't be confused with a row index.
    // NormalOrientation finds 1001 again as the row data of the first data row.
    for (int r = 1; r <= rows; ++r)
        g_varPrintData.set(0, r, 1000 + r);
}

// Distinct captions matter because the workbench finds columns by caption: the list is 列1, 列2 up
// to the count asked for.
QStringList numberedCaptions(int cols)
{
    QStringList out;
    for (int c = 1; c <= cols; ++c)
        out << QStringLiteral("列%1").arg(c);
    return out;
}

// Reads down to the grid's last row. The default start of 2 passes over the title row and the
// hidden second fixed row; a transposed grid has its data from row 1, so that test passes 1
// instead.
QStringList columnTexts(const FlexGrid &grid, int col, int from = 2)
{
    QStringList out;
    for (int r = from; r < grid.rows(); ++r)
        out << grid.textMatrix(r, col);
    return out;
}

// presses on a cell where a user sees it: the title rows lie in the grid's fixed-rows view
void pressCell(FlexGrid &grid, int row, int col, Qt::MouseButton button)
{
    // Rows below fixedRows() are drawn by a view of their own, and a click sent to the main grid's
    // viewport would not land on them. The cast gives both branches of the conditional the same
    // pointer type.
    QTableView *view = row < grid.fixedRows() ? grid.fixedRowsView() : static_cast<QTableView *>(&grid);
    const QRect rect = view->visualRect(grid.flexModel()->index(row, col));
    // A fatal assertion leaves only this helper, not the test that called it. After a cell without
    // a rectangle no click is sent, and the test goes on to fail at its next check.
    ASSERT_TRUE(rect.isValid()) << row << "," << col;
    QTest::mouseClick(view->viewport(), button, {}, rect.center());
}

// a press on the empty part of the grid under its last row
void pressBelowRows(FlexGrid &grid, Qt::MouseButton button)
{
    // Takes column 1 of the last row and goes 10 pixels below its bottom edge. The check that
    // follows keeps the point inside the viewport, so a grid filled to its lower edge fails here
    // and not with a click that hits nothing.
    const QRect last = grid.visualRect(grid.flexModel()->index(grid.rows() - 1, 1));
    const QPoint at(last.center().x(), last.bottom() + 10);
    ASSERT_LT(at.y(), grid.viewport()->height());
    QTest::mouseClick(grid.viewport(), button, {}, at);
}

QMenu *openPopup()
{
    // Gives null both when no popup is open and when the active popup is not a menu, since
    // qobject_cast passes null through and rejects other classes.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// clicks the items of the open pop-up menu, named, one level after the other
void choose(const QStringList &path)
{
    // Each round looks up the active popup afresh, so a path such as menuInsert, menuNewCol_2
    // first finds the outer menu and then the submenu that the first click opened. The names are
    // object names, not captions.
    for (const QString &name : path) {
        QMenu *menu = openPopup();
        ASSERT_NE(menu, nullptr) << "no menu open for " << name.toStdString();
        QAction *a = menuItem(*menu, name);
        ASSERT_NE(a, nullptr) << name.toStdString();
        // An item that is hidden or disabled would swallow the click without effect; asserting
        // here names the item instead of leaving a later check to fail for an unclear reason.
        ASSERT_TRUE(a->isVisible() && a->isEnabled()) << name.toStdString();
        const QPoint at = menu->actionGeometry(a).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        // A submenu opens with a delay of its own. Without the wait the next round could still get
        // the parent from openPopup() and look for the inner item in the wrong menu.
        if (QMenu *sub = a->menu()) {
            ASSERT_TRUE(QTest::qWaitFor([sub] { return openPopup() == sub; }, 2000)) << name.toStdString();
        }
        // Lets work queued by the chosen item run before the caller looks at the grid.
        QApplication::processEvents();
    }
}

void chooseFromBar(frmFlexPrint &w, const QString &menuName, const QString &item)
{
    // Clicking the title in the bar opens its menu as the active popup, from which choose() then
    // takes over. Only one level below the bar can be reached this way, because the path passed on
    // has a single name.
    QMenuBar *bar = namedChild<QMenuBar>(w, "menuBar");
    ASSERT_NE(bar, nullptr);
    QAction *top = menuItem(*bar, menuName);
    ASSERT_NE(top, nullptr) << menuName.toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    choose({ item });
}

QMenu *workbenchMenu(const frmFlexPrint &w, const char *name)
{
    return namedChild<QMenu>(w, name);
}

// the page text boxes lblInfo_0, lblInfo_1, ... on the page
int pageBoxCount(const frmFlexPrint &w)
{
    // The pattern is anchored at both ends, so only names made of the prefix and digits count. A
    // freshly loaded window has seven, lblInfo_0 to lblInfo_6, and an added text makes it eight.
    return int(w.findChildren<QLabel *>(QRegularExpression(QStringLiteral("^lblInfo_\\d+$"))).size());
}

// Owns one workbench for the length of a test. The public fields are set in the constructor
// because loading, set off by grdOrder() or show(), must find them in place.
struct WorkbenchWindow
{
    // A guarded pointer, since the window deletes itself after closing. It turns null at that
    // moment, which lets the destructor tell a window already gone from one still to be closed.
    QPointer<frmFlexPrint> w = new frmFlexPrint;
    explicit WorkbenchWindow(const QString &app, int simplePrint = 1)
    {
        w->m_strApp = app;
        w->m_iSimplePrint = simplePrint;
    }
    // Closes a window still alive at the end of the scope, so that an early return from a failed
    // assertion does not leave it open for the next test.
    ~WorkbenchWindow()
    {
        if (w)
            w->close();
        QApplication::processEvents();
    }
    // Waits until the window is active, not merely visible: the tests send keys to
    // QApplication::focusWidget(), which is null while no window of the application is active.
    // Callers assert the result, which is false on a timeout.
    bool show()
    {
        w->show();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }
};

} // namespace

// The workbench and its dialogs hold every control under its own name, of its class, with
// its caption.
TEST(PrintWorkbenchWindow, ControlsGoByTheirNames)
{
    fillPrintTable(3, numberedCaptions(3));
    WorkbenchWindow bench(QStringLiteral("交接清单"), 0);
    bench.w->grdOrder(); // loads the window
    EXPECT_EQ(bench.w->objectName(), "frmFlexPrint");
    // Each entry is object name, class and, where the control shows a fixed text, its caption.
    // Other tests reach menus and boxes by these names, so renaming a control breaks them as well.
    expectNamedControls(*bench.w,
        {
            { "fraArea", "QWidget" },
            { "Frame1", "QWidget" },
            { "grdOrder", "FlexGrid" },
            { "lblInfo_0", "QLabel" },
            { "lblInfo_1", "QLabel" },
            { "lblInfo_2", "QLabel" },
            { "lblInfo_3", "QLabel" },
            { "lblInfo_4", "QLabel" },
            { "lblInfo_5", "QLabel" },
            { "lblInfo_6", "QLabel" },
            { "txtAdd", "QLineEdit" },
            { "lineScope", "QWidget" },
            { "vsb", "QScrollBar" },
            { "hsb", "QScrollBar" },
            { "vpOrder", "PrintPreview" },
            { "menuBar", "QMenuBar" },
            { "menuSetup", "QAction", "打印机设置(&S)" },
            { "menuChan", "QAction", "输出项设置(&C)" },
            { "menuPage", "QAction", "页面设置(&A)" },
            { "menuPrint", "QAction", "打印(&P)" },
            { "menuPreview", "QAction", "打印预览(&V)" },
            { "mnuData", "QMenu", "数据" },
            { "menuTransPos", "QAction", "转置" },
            { "menuExitTransPos", "QAction", "取消转置" },
            { "menuCustom", "QMenu", "模板(&M)" },
            { "menuCustom1", "QAction", "保存用户设定" },
            { "menuCustom2", "QAction", "按用户模板打印" },
            { "menuExport", "QMenu", "导出(&E)" },
            { "menuExp01", "QAction", "导出文本文件" },
            { "menuExp02", "QAction", "导出Access文件" },
            { "menuExp03", "QAction", "导出Excel文件" },
            { "menuExp04", "QAction", "导出html文件" },
            { "menuExp05", "QAction", "导出xml文件" },
            { "menuGrid", "QMenu", "表格操作" },
            { "menuAsc", "QAction", "升序" },
            { "menuDesc", "QAction", "降序" },
            { "menuColAlign", "QMenu", "对齐方式" },
            { "menuColLeftAlign", "QAction", "左对齐" },
            { "menuColCenterAlign", "QAction", "居中对齐" },
            { "menuColRightAlign", "QAction", "右对齐" },
            { "menuInsert", "QMenu", "插入列" },
            { "menuNewCol_0", "QAction", "新增Marc子字段" },
            { "menuNewCol_1", "QAction", "自定义列" },
            { "menuCut", "QAction", "删除列" },
            { "menuRename", "QAction", "重命名" },
            { "menuSelect", "QAction", "选中列" },
            { "menuUnion", "QAction", "合并相同项" },
            { "menuDisUnion", "QAction", "取消合并相同项" },
            { "menuLabel", "QMenu", "文本操作" },
            { "menuFont", "QAction", "字体" },
            { "menuHide", "QAction", "隐藏" },
            { "menuColor", "QAction", "颜色" },
            { "menuDel", "QAction", "删除" },
            { "menuDisplay", "QMenu", "展现样式" },
            { "menuAlign", "QMenu", "对齐方式" },
            { "menuLeftAlign", "QAction", "左对齐" },
            { "menuCenterAlign", "QAction", "居中对齐" },
            { "menuRightAlign", "QAction", "右对齐" },
            { "menuTextStyle", "QMenu", "文本样式" },
            { "menuTextFlat", "QAction", "平面" },
            { "menuTextRaised", "QAction", "凸出" },
            { "menuTextInset", "QAction", "凹进" },
            { "menuDataFont", "QAction", "字体" },
            { "menuGridColor", "QAction", "颜色" },
            { "menuGridLine", "QAction", "网格线" },
        });
    // the page holds its texts, the grid, the insert box and the scope line
    if (QWidget *page = namedChild<QWidget>(*bench.w, "Frame1")) {
        // Only direct children count. The boxes' positions are measured on Frame1, as
        // PageTextsAddedOnThePage does with its clicks, and that holds only while no other widget
        // lies between them and the page.
        for (const char *name : { "lblInfo_0", "lblInfo_6", "grdOrder", "txtAdd", "lineScope" })
            EXPECT_NE(
                page->findChild<QWidget *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly), nullptr)
                << name;
    }

    frmFlexPrtCustom custom(0);
    EXPECT_EQ(custom.objectName(), "frmFlexPrtCustom");
    expectNamedControls(custom,
        {
            { "Frame1", "QGroupBox", "输出内容" },
            { "grdSetup", "FlexGrid" },
            { "chkOrder", "QCheckBox", "是否打印行序号" },
            { "cmdNewMarc", "QPushButton", "自定义Marc子字段" },
            { "cmdDel", "QPushButton", "×" },
            { "cmdUp", "QPushButton", "↑" },
            { "cmdDown", "QPushButton", "↓" },
            { "cmdOk", "QPushButton", "确定(&O)" },
            { "cmdCancel", "QPushButton", "取消(&C)" },
        });
    frmFlexPrtNode node;
    EXPECT_EQ(node.objectName(), "frmFlexPrtNode");
    expectNamedControls(node,
        {
            { "frmCnt", "QGroupBox" },
            { "lblPrompt", "QLabel", "在此输入Marc子字段名：" },
            { "txtCN", "QLineEdit" },
            { "txtUS", "QLineEdit" },
        });
    // each box under its own caption
    if (auto *frame = namedChild<QGroupBox>(node, "frmCnt")) {
        // Finding both labels somewhere in the dialog would not show which box each belongs to.
        // labelForField returns the label in the box's own form row, so swapped captions fail
        // here.
        auto *form = qobject_cast<QFormLayout *>(frame->layout());
        ASSERT_NE(form, nullptr);
        for (const auto &[box, caption] :
            { std::pair { "txtCN", "CN_Marc：" }, std::pair { "txtUS", "US_Marc：" } }) {
            auto *label = qobject_cast<QLabel *>(form->labelForField(namedChild<QLineEdit>(node, box)));
            ASSERT_NE(label, nullptr) << box;
            EXPECT_EQ(label->text(), QString::fromUtf8(caption)) << box;
        }
    }
    frmFlexPrtStyle style;
    EXPECT_EQ(style.objectName(), "frmFlexPrtStyle");
    expectNamedControls(style,
        {
            { "grdColor", "FlexGrid" },
            { "lblHelp", "QLabel" },
            { "cmdOk", "QPushButton", "确定" },
            { "cmdCancel", "QPushButton", "取消" },
        });
}

// Loads a list the usual way up, one grid row per record, and then reloads the same grid twice to
// see that an earlier load leaves nothing behind.
TEST(PrintWorkbenchLoad, NormalOrientation)
{
    fillPrintTable(5, { QStringLiteral("价格"), QStringLiteral("刊名"), QStringLiteral("年价") });
    FlexGrid grid;
    initRawGrid(grid, 1);
    // Five records and two fixed rows make 7 rows; three captions and the serial column make 4
    // columns. Record r therefore stands in grid row r + 1, and caption c in grid column c.
    ASSERT_EQ(grid.rows(), 7);
    ASSERT_EQ(grid.cols(), 4);
    EXPECT_EQ(grid.fixedRows(), 2);
    EXPECT_EQ(grid.fixedCols(), 1);
    EXPECT_EQ(grid.textMatrix(0, 0), "序号");
    EXPECT_EQ(grid.textMatrix(0, 3), "年价");
    // The key is the caption a column was loaded under. It is kept apart from the visible title,
    // which a user may rename, and the later cut, reinsert and profile steps rely on it.
    EXPECT_EQ(printKey(grid, 3), "年价");
    // The second fixed row exists but is not shown, which is why data rows are counted from 2
    // throughout these tests.
    EXPECT_TRUE(grid.rowHidden(1));
    EXPECT_EQ(grid.rowData(2).toInt(), 1001);
    EXPECT_EQ(columnTexts(grid, 0), (QStringList { "1", "2", "3", "4", "5" }));
    EXPECT_EQ(grid.cellBackColor(0, 2), QColor(224, 224, 224));
    EXPECT_EQ(grid.cellAlignment(0, 1), FlexAlign::CenterCenter);
    // "价" right-aligns from the second column on only
    EXPECT_EQ(grid.cellAlignment(3, 1), FlexAlign::LeftCenter);
    // 刊名 has no 价 in it and stays left-aligned. 价格 in column 1 has one but stands in the first
    // list column, while 年价 in column 3 meets both conditions and goes right.
    EXPECT_EQ(grid.cellAlignment(3, 2), FlexAlign::LeftCenter);
    EXPECT_EQ(grid.cellAlignment(3, 3), FlexAlign::RightCenter);
    EXPECT_EQ(grid.highlight(), FlexHighlight::Never);
    EXPECT_EQ(grid.autoSizeMode(), FlexAutoSizeRowHeight); // up to 12 columns: stretched

    // without serial numbers the column is emptied, hidden and marked
    initRawGrid(grid, 0);
    EXPECT_TRUE(grid.colHidden(0));
    EXPECT_EQ(grid.colData(0).toString(), kHideMark);
    EXPECT_EQ(grid.textMatrix(2, 0), "");
    // Showing the column by hand and then calling hidePrintMarks proves that the mark in the
    // column data decides. The hidden state can be lost and put back from the mark.
    grid.setColHidden(0, false);
    hidePrintMarks(grid);
    EXPECT_TRUE(grid.colHidden(0));

    // no data rows: the two fixed rows only
    fillPrintTable(0, { QStringLiteral("刊名") });
    // The grid held five records before this load, so a count of 2 also shows that a reload drops
    // the earlier rows.
    initRawGrid(grid, 1);
    EXPECT_EQ(grid.rows(), 2);
}

// Checks both sides of each step in the load. 97 records and two fixed rows make 99 grid rows, 98
// make 100; 11 captions and the serial column make 12 grid columns, 12 make 13.
TEST(PrintWorkbenchLoad, SerialWidthAndFittingByCounts)
{
    struct Case
    {
        int rows, cols, serialWidth;
        bool stretched;
    };
    for (const Case &c : { Case { 97, 11, 315, true }, Case { 98, 12, 400, false } }) {
        fillPrintTable(c.rows, numberedCaptions(c.cols));
        FlexGrid grid;
        grid.resize(600, 400);
        // Starts from the other mode, so that finding FlexAutoSizeRowHeight afterwards shows that
        // the load itself switched it for the 11-column list.
        grid.setAutoSizeMode(FlexAutoSizeColWidth);
        initRawGrid(grid, 1);
        EXPECT_EQ(serialColumnWidth(grid), c.serialWidth) << c.rows;
        EXPECT_EQ(grid.autoSizeMode() == FlexAutoSizeRowHeight, c.stretched) << c.cols;
        if (c.stretched) {
            int total = 0;
            for (int col = 0; col < grid.cols(); ++col)
                total += grid.colWidth(col);
            // Widths are whole twips, so each column may be off by a fraction of one. The
            // allowance is one twip per column: 12 for the 12 columns of the stretched case.
            EXPECT_NEAR(total, grid.pixelsToTwips(grid.width()), grid.cols());
        }
    }
    // four-digit row numbers take a wider serial column, so that none of them wraps
    fillPrintTable(1200, numberedCaptions(2));
    FlexGrid grid;
    initRawGrid(grid, 1);
    // Digits can break over two lines when a cell is too narrow. Comparing the height of "1200"
    // with that of "1" at the same width shows that the longest number still takes one line,
    // whatever the font.
    const int width = serialColumnWidth(grid);
    EXPECT_GT(width, 400);
    EXPECT_EQ(PrintEngine::cellTextHeight(QStringLiteral("1200"), grid.font(), width),
        PrintEngine::cellTextHeight(QStringLiteral("1"), grid.font(), width));
}

// Turned by a quarter, each caption becomes a row and each record a column.
TEST(PrintWorkbenchLoad, Transposed)
{
    fillPrintTable(5, { QStringLiteral("刊名"), QStringLiteral("ISSN"), QStringLiteral("定价") });
    FlexGrid grid;
    initRawGridTransPos(grid, 1);
    // Three captions and one title row make 4 rows. Five records, the serial column and the column
    // of captions make 7 columns. Record r stands in column r + 1 and caption c in row c, so (3,
    // 6) holds record 5 under caption 3, the text "5-3".
    ASSERT_EQ(grid.rows(), 4);
    ASSERT_EQ(grid.cols(), 7);
    EXPECT_EQ(columnTexts(grid, 1, 1), (QStringList { "刊名", "ISSN", "定价" }));
    EXPECT_EQ(grid.textMatrix(0, 1), "刊名");
    EXPECT_EQ(grid.textMatrix(0, 2), "1-1"); // titled with the record's first value
    EXPECT_EQ(grid.textMatrix(3, 6), "5-3");
    EXPECT_NE(grid.textMatrix(0, 0), "序号");
}

// Works the editing functions directly on a grid, without a window or menus. Each step goes on
// from the columns the step before left, so their order can't be changed without new indexes.
TEST(PrintWorkbenchEditing, SortCutAndInsertOnTheGrid)
{
    fillPrintTable(3, { QStringLiteral("刊名"), QStringLiteral("份数") },
        { { 2, { QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("100") } } });
    FlexGrid grid;
    initRawGrid(grid, 1);
    // The order is by number: as text, "10" and "100" would come before "9". Whole rows move, so
    // 2-1 follows its 9 to the top, while the serial column is numbered again from 1 and does not
    // travel with the rows.
    sortPrintColumn(grid, 2, true, 1);
    EXPECT_EQ(columnTexts(grid, 2), (QStringList { "9", "10", "100" }));
    EXPECT_EQ(columnTexts(grid, 0), (QStringList { "1", "2", "3" }));
    EXPECT_EQ(columnTexts(grid, 1), (QStringList { "2-1", "1-1", "3-1" }));
    sortPrintColumn(grid, 2, false, 1);
    EXPECT_EQ(columnTexts(grid, 2), (QStringList { "100", "10", "9" }));

    // a table column is hidden and moved last, a free one deleted
    EXPECT_EQ(cutPrintColumn(grid, 1), "刊名");
    // The count stays 3 because the cut column only moves: the order is now serial, 份数, 刊名 hidden.
    // Its data is still in the grid, which is what lets reinsertPrintColumn bring it back below.
    EXPECT_EQ(grid.cols(), 3);
    EXPECT_TRUE(grid.colHidden(2));
    EXPECT_EQ(printKey(grid, 2), "刊名");
    // The order is now serial, free column, 份数, 刊名 hidden. The free column has a title but an
    // empty key, and the empty key marks it as not coming from the table.
    insertFreeColumn(grid, 1);
    EXPECT_EQ(grid.textMatrix(0, 1), "自定义列");
    EXPECT_EQ(printKey(grid, 1), "");
    // Data cells take typing only in a free column, so the list's own values can't be altered on
    // the page. Titles can be edited over table columns too, as (0, 2) shows.
    EXPECT_TRUE(printCellEditable(grid, 3, 1));
    EXPECT_FALSE(printCellEditable(grid, 3, 2));
    EXPECT_TRUE(printCellEditable(grid, 0, 2));
    // An empty result tells the caller that there is nothing to offer for reinsertion; a table
    // column returns its key instead. The free column is really removed, so the count falls from 4
    // back to 3.
    EXPECT_EQ(cutPrintColumn(grid, 1), "");
    EXPECT_EQ(grid.cols(), 3);
    EXPECT_EQ(printColumnByKey(grid, "自定义列"), -1);
    EXPECT_TRUE(reinsertPrintColumn(grid, "刊名", 1));
    EXPECT_FALSE(grid.colHidden(1));
    EXPECT_EQ(printKey(grid, 1), "刊名");
    // A key the grid does not hold is refused with false, where printColumnByKey answers -1.
    EXPECT_FALSE(reinsertPrintColumn(grid, "未知", 1));

    // cell alignment without the highlight leaves the serial column and the titles
    alignPrintCells(grid, FlexAlign::CenterCenter);
    EXPECT_EQ(grid.cellAlignment(2, 1), FlexAlign::CenterCenter);
    EXPECT_EQ(grid.cellAlignment(0, 1), FlexAlign::CenterCenter);
    EXPECT_NE(grid.cellAlignment(2, 0), FlexAlign::CenterCenter);
}

// One long session in which each step depends on the column order the last one left. That order
// runs from 刊名, ISSN, 份数 over the cut, the reinsertion and the free column, and ends with the
// transposition, which builds the grid anew.
TEST(PrintWorkbenchWindow, PopUpMenusShapeTheGrid)
{
    fillPrintTable(3, { QStringLiteral("刊名"), QStringLiteral("ISSN"), QStringLiteral("份数") },
        { { 3, { QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("100") } } });
    WorkbenchWindow bench(QStringLiteral("交接清单"), 1);
    FlexGrid &grid = *bench.w->grdOrder();
    bench.w->lblInfo(0)->setText(QStringLiteral("交接清单"));
    ASSERT_TRUE(bench.show());
    EXPECT_EQ(bench.w->windowTitle(), "打印预览－交接清单");

    // a title of column 1 or later: the column menu; elsewhere the display menu
    pressCell(grid, 0, 0, Qt::RightButton);
    EXPECT_EQ(openPopup(), workbenchMenu(*bench.w, "menuDisplay"));
    // The menu has to go before the next press. openPopup() returns whichever popup is active, so
    // a menu left open could pass for the answer to the following click.
    openPopup()->close();
    pressCell(grid, 2, 2, Qt::RightButton);
    EXPECT_EQ(openPopup(), workbenchMenu(*bench.w, "menuDisplay"));
    openPopup()->close();
    pressBelowRows(grid, Qt::RightButton);
    EXPECT_EQ(openPopup(), workbenchMenu(*bench.w, "menuDisplay"));
    openPopup()->close();

    pressCell(grid, 0, 3, Qt::RightButton);
    ASSERT_EQ(openPopup(), workbenchMenu(*bench.w, "menuGrid"));
    choose({ QStringLiteral("menuAsc") });
    // The same numeric order as on the bare grid, reached through the menu. The rows now stand as
    // records 2, 1, 3, which the check on "1-2" further down relies on.
    EXPECT_EQ(columnTexts(grid, 3), (QStringList { "9", "10", "100" }));
    EXPECT_EQ(columnTexts(grid, 0), (QStringList { "1", "2", "3" }));

    // cut "刊名": hidden, and an item under "插入列" brings it back where clicked last
    pressCell(grid, 0, 1, Qt::RightButton);
    choose({ QStringLiteral("menuCut") });
    EXPECT_EQ(printKey(grid, 1), "ISSN");
    // After the cut the order is ISSN, 份数, then the hidden 刊名 at the end. The index is looked up
    // by key, because the position of a cut column shifts as columns come and go.
    const int cut = printColumnByKey(grid, QStringLiteral("刊名"));
    EXPECT_TRUE(grid.colHidden(cut));
    QMenu *insert = workbenchMenu(*bench.w, "menuInsert");
    ASSERT_NE(insert, nullptr);
    // The insert menu has two items of its own, numbered 0 and 1, so the first column cut gets
    // number 2.
    QAction *cutItem = menuItem(*insert, QStringLiteral("menuNewCol_2"));
    ASSERT_NE(cutItem, nullptr);
    EXPECT_EQ(cutItem->text(), "刊名");
    // The press matters as much as the choice: the clicked column is where the insertion goes.
    // Clicking column 2 gives ISSN, 刊名, 份数, and the item for 刊名 then leaves the menu, which is
    // back to its two own items.
    pressCell(grid, 0, 2, Qt::RightButton);
    choose({ QStringLiteral("menuInsert"), QStringLiteral("menuNewCol_2") });
    EXPECT_EQ(printKey(grid, 2), "刊名");
    EXPECT_FALSE(grid.colHidden(2));
    EXPECT_EQ(menuItem(*insert, QStringLiteral("menuNewCol_2")), nullptr);
    EXPECT_EQ(insert->actions().size(), 2);
    // the MARC-subfield item is hidden for a list without records
    EXPECT_FALSE(menuItem(*insert, QStringLiteral("menuNewCol_0"))->isVisible());

    // a free column: its cells take typing, table columns refuse it
    pressCell(grid, 0, 1, Qt::RightButton);
    // The order is now free column, ISSN, 刊名, 份数, so 份数 moves to column 4. The steps below count
    // with these positions.
    choose({ QStringLiteral("menuInsert"), QStringLiteral("menuNewCol_1") });
    EXPECT_EQ(grid.textMatrix(0, 1), "自定义列");
    pressCell(grid, 2, 1, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), &grid);
    // The first key goes to the grid and opens an editor, which takes the focus. The rest must go
    // to whatever has the focus by then, so the focus widget is asked for again before each group
    // of keys.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("n"));
    EXPECT_TRUE(grid.isEditing());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ote"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid.textMatrix(2, 1), "note");
    pressCell(grid, 3, 2, Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_FALSE(grid.isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    // Grid row 3 is record 1 after the sort and column 2 is ISSN, hence "1-2". Neither the key nor
    // Return has changed it.
    EXPECT_EQ(grid.textMatrix(3, 2), "1-2");

    // "选中列" then "凸出" raises that column's data cells; after a plain click, the whole grid
    pressCell(grid, 0, 4, Qt::RightButton);
    choose({ QStringLiteral("menuSelect") });
    pressCell(grid, 3, 4, Qt::RightButton); // leaves the selection as it is
    choose({ QStringLiteral("menuTextStyle"), QStringLiteral("menuTextRaised") });
    // Grid rows 2 to 4 are the three records; the first and last of column 4 are checked, and
    // column 3 beside it must stay flat.
    EXPECT_EQ(grid.cellTextStyle(2, 4), FlexTextStyle::Raised);
    EXPECT_EQ(grid.cellTextStyle(4, 4), FlexTextStyle::Raised);
    EXPECT_EQ(grid.cellTextStyle(2, 3), FlexTextStyle::Flat);
    // The left click drops the column selection. With none left, the text style goes to the look
    // of the grid as a whole, not to single cells, so it is read from look().
    pressCell(grid, 2, 3, Qt::LeftButton);
    pressCell(grid, 2, 3, Qt::RightButton);
    choose({ QStringLiteral("menuTextStyle"), QStringLiteral("menuTextInset") });
    EXPECT_EQ(grid.look().textStyle, FlexTextStyle::Inset);

    // "合并相同项" merges equal neighbours of the column
    pressCell(grid, 0, 1, Qt::RightButton);
    choose({ QStringLiteral("menuUnion") });
    EXPECT_TRUE(grid.mergeCol(1));

    // transposition through the data menu, and back
    chooseFromBar(*bench.w, QStringLiteral("mnuData"), QStringLiteral("menuTransPos"));
    // Three records give 5 columns and three captions give 4 rows. The free column is not among
    // the captions: the grid is rebuilt from the print table, so edits made on the grid do not
    // survive the turn.
    EXPECT_EQ(grid.cols(), 5);
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(bench.w->m_iSimplePrint, 1);
    chooseFromBar(*bench.w, QStringLiteral("mnuData"), QStringLiteral("menuExitTransPos"));
    // The serial column and the three table columns, again without the free one.
    EXPECT_EQ(grid.cols(), 4);
    EXPECT_EQ(grid.textMatrix(0, 1), "刊名");
    EXPECT_EQ(bench.w->m_iSimplePrint, 1);
}

// Saves a shaped list as the user's template, then opens the list with different rows and applies
// it. The template has to carry the shape, meaning titles, order, sorting, alignment and page
// set-up, while the values come from the new table.
TEST(PrintWorkbenchWindow, ProfileAppliedOnTheNextOpening)
{
    const FolderTableScope folders;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Points the program's path at a temporary folder before any window opens, so the profile
    // files written here go with the QTemporaryDir when the test ends.
    LIB_FillSysPath(home.path() + QLatin1Char('/'));
    fillPrintTable(4, { QStringLiteral("刊名"), QStringLiteral("ISSN"), QStringLiteral("份数") },
        { { 3, { QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2") } } });
    {
        // The inner scope closes the first window before the table is filled again, so that the
        // second part begins with a fresh window and can know the shape only from the saved files.
        WorkbenchWindow bench(QStringLiteral("征订目录清单"));
        FlexGrid &grid = *bench.w->grdOrder();
        bench.w->lblInfo(0)->setText(QStringLiteral("征订目录"));
        bench.w->lblInfo(3)->setProperty("tag", QStringLiteral("Hide"));
        ASSERT_TRUE(bench.show());
        // Cutting ISSN moves 份数 from column 3 to column 2, so the next presses on column 2 hit 份数:
        // it is sorted downwards and centred.
        pressCell(grid, 0, 2, Qt::RightButton);
        choose({ QStringLiteral("menuCut") });
        pressCell(grid, 0, 2, Qt::RightButton); // now "份数"
        choose({ QStringLiteral("menuDesc") });
        pressCell(grid, 0, 2, Qt::RightButton);
        choose({ QStringLiteral("menuColAlign"), QStringLiteral("menuColCenterAlign") });
        // Changes the visible title only. After the template is applied the new title must stand
        // over a column whose key is still 刊名.
        grid.setTextMatrix(0, 1, QStringLiteral("期刊名称"));
        bench.w->vpOrder().setOrientation(PrintLandscape);
        chooseFromBar(*bench.w, QStringLiteral("menuCustom"), QStringLiteral("menuCustom1"));
    }
    const QString setup = frmFlexPrint::profileSetupPath(QStringLiteral("征订目录清单"));
    EXPECT_TRUE(QFileInfo::exists(frmFlexPrint::profileLayoutPath(QStringLiteral("征订目录清单"))));
    EXPECT_TRUE(QFileInfo::exists(setup));
    ASSERT_TRUE(QFileInfo::exists(setup + ".txt"));

    // the next printing of the list has other rows
    fillPrintTable(3, { QStringLiteral("刊名"), QStringLiteral("ISSN"), QStringLiteral("份数") },
        { { 3, { QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("6") } } });
    WorkbenchWindow bench(QStringLiteral("征订目录清单"));
    FlexGrid &grid = *bench.w->grdOrder();
    ASSERT_TRUE(bench.show());
    // Opening the list does not apply the template by itself: all three table columns and the
    // serial column are there until the menu item is chosen.
    EXPECT_EQ(grid.cols(), 4);
    chooseFromBar(*bench.w, QStringLiteral("menuCustom"), QStringLiteral("menuCustom2"));
    ASSERT_EQ(grid.cols(), 3); // the cut column stays out
    EXPECT_EQ(grid.textMatrix(0, 1), "期刊名称");
    EXPECT_EQ(printKey(grid, 1), "刊名");
    EXPECT_EQ(printKey(grid, 2), "份数");
    // The stored sort order is carried out on the new values 5, 7, 6 and gives 7, 6, 5. The values
    // 3, 1, 4, 2 of the earlier list must not come back with the template.
    EXPECT_EQ(columnTexts(grid, 2), (QStringList { "7", "6", "5" }));
    EXPECT_EQ(columnTexts(grid, 0), (QStringList { "1", "2", "3" }));
    EXPECT_EQ(grid.cellAlignment(2, 2), FlexAlign::CenterCenter);
    EXPECT_EQ(bench.w->lblInfo(0)->text(), "征订目录");
    EXPECT_EQ(bench.w->lblInfo(3)->property("tag").toString(), "Hide");
    EXPECT_EQ(bench.w->vpOrder().orientation(), PrintLandscape);
    EXPECT_EQ(bench.w->vpOrder().marginLeft(), 680);

    // names that would leave the profile folder name no file
    for (const char *bad : { "", "../x", "a/b", ".." })
        EXPECT_TRUE(frmFlexPrint::profileSetupPath(QString::fromUtf8(bad)).isEmpty()) << bad;
}

// Prints a list long enough for several pages and reads the text back out of the PDF, so it checks
// what reaches the file and not the document in memory.
TEST(PrintWorkbenchWindow, ListOfHundredRowsPrintsToPdf)
{
    QStringList captions = numberedCaptions(15);
    // The second caption is a word found nowhere else in the list or the page texts. Counting it
    // in the PDF therefore counts the printed title rows, one on each page.
    captions[1] = QStringLiteral("刊名");
    fillPrintTable(100, captions);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WorkbenchWindow bench(QStringLiteral("交接清单"));
    bench.w->lblInfo(0)->setText(QStringLiteral("期刊交接清单"));
    bench.w->lblInfo(1)->setText(QStringLiteral("供应商：中国图书进出口总公司"));
    bench.w->lblInfo(2)->setText(QStringLiteral("2026年度"));
    bench.w->lblInfo(5)->setText(QStringLiteral("合计：100 种"));
    bench.w->lblInfo(6)->setText(QStringLiteral("制表人：王明"));
    ASSERT_TRUE(bench.show());
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    ASSERT_TRUE(bench.w->printToPdf(pdf));
    EXPECT_EQ(bench.w->vpOrder().pageCount(), 0); // the document is discarded
    // Printing from the page view discards its document, so one is made again only to learn the
    // number of pages that the counts below must equal.
    bench.w->makeDoc();
    const int n = bench.w->vpOrder().pageCount();
    ASSERT_GE(n, 2);
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    EXPECT_EQ(text.count(QStringLiteral("期刊交接清单")), n);
    EXPECT_EQ(text.count(QStringLiteral("刊名")), n);
    EXPECT_TRUE(text.contains(QStringLiteral("供应商：中国图书进出口总公司")));
    EXPECT_TRUE(text.contains(QStringLiteral("制表人：王明")));
    // Row 100 under caption 15, the last cell of the list, shows that neither the final row nor
    // the final column was dropped.
    EXPECT_TRUE(text.contains(QStringLiteral("100-15")));
    // QString::arg fills both %1 marks with the same number, so this looks for the footer of the
    // last page, such as "第 3 页，共 3 页" when there are three.
    EXPECT_TRUE(text.contains(QStringLiteral("第 %1 页，共 %1 页").arg(n)));
    // For looking at the result by eye: the temporary folder is deleted with the test, and this
    // copy outlives it. QFile::copy does not overwrite, so a file already at that path stays as it
    // is.
    if (qEnvironmentVariableIsSet("SERIALS_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("SERIALS_KEEP_PDF"));
}

namespace {

// The grid's rows and their heights on each page of the document, page by page.
std::vector<std::vector<std::pair<int, int>>> printedRows(const PrintEngine &engine)
{
    // Joins the grid slices of a page into one list of row and height pairs. Comparing two such
    // lists finds a row that moved to another page as well as one that changed its height.
    std::vector<std::vector<std::pair<int, int>>> out;
    for (int p = 0; p < engine.pageCount(); ++p) {
        std::vector<std::pair<int, int>> rows;
        for (const PrintGridSlice &slice : engine.page(p).grids)
            for (size_t i = 0; i < slice.rows.size(); ++i)
                rows.emplace_back(slice.rows[i], slice.heights[i]);
        out.push_back(std::move(rows));
    }
    return out;
}

} // namespace

// The workbench gives its rows their heights when they are drawn or printed: the document
// is the one it made when every cell of every row was measured as the list opened.
TEST(PrintWorkbenchWindow, RowsFittedWhenPrintedPrintAsWhenEveryCellWasMeasuredAtOpening)
{
    // The seven texts cover what can change a row's height: short and long ones, Chinese and
    // Latin, a full-width comma, a line break, and an empty text.
    const QStringList titles { QStringLiteral("中国图书馆学报"), QStringLiteral("Library Journal"),
        QStringLiteral("图书情报工作（半月刊），中国科学院文献情报中心主办，刊期较长的一种期刊名称"),
        QStringLiteral("The Journal of Academic Librarianship, published six times a year by Elsevier"),
        QStringLiteral("abc，def"), QStringLiteral("第一行\n第二行"), QString() };
    // The index (r * c + c) % 7 gives each of the three text columns its own sequence, so tall
    // texts meet short ones in a row. For column 2 and r = 3 it is 8 % 7 = 1, "Library Journal".
    // Column 4 holds the multiples of 13.
    std::map<int, QStringList> values;
    for (int c = 1; c <= 4; ++c)
        for (int r = 0; r < 90; ++r)
            values[c] << (c == 4 ? QString::number(r * 13) : titles[size_t((r * c + c) % titles.size())]);
    fillPrintTable(90,
        { QStringLiteral("刊名"), QStringLiteral("题名"), QStringLiteral("说明"), QStringLiteral("定价") },
        values);
    WorkbenchWindow bench(QStringLiteral("交接清单"));
    ASSERT_TRUE(bench.show());
    FlexGrid &grid = *bench.w->grdOrder();
    // The document comes before the heights are read, because rows get their heights only when
    // drawn or printed. Read earlier, the rows outside the visible part would not have theirs yet.
    bench.w->makeDoc();
    const auto printed = printedRows(bench.w->vpOrder());
    std::vector<int> heights;
    for (int r = 0; r < grid.rows(); ++r)
        heights.push_back(grid.rowHeight(r));

    // every cell of columns 1.. measured, each row given the height of its tallest text
    const auto &cells = *static_cast<const FlexGridDelegate *>(grid.itemDelegate());
    int wrapped = 0;
    for (int r = 0; r < grid.rows(); ++r) {
        // The default row height is the lower limit, so a row of short or empty texts keeps it.
        int tallest = grid.verticalHeader()->defaultSectionSize();
        for (int c = 1; c < grid.cols(); ++c)
            if (!grid.colHidden(c) && !grid.textMatrix(r, c).isEmpty())
                tallest = std::max(tallest, cells.textSize(r, c, grid.columnWidth(c)).height());
        // Counts the rows more than twice the default height. If there were none, the comparison
        // would pass without testing a wrapped text, and the assertion after the loop rules that
        // out.
        wrapped += tallest > 2 * grid.verticalHeader()->defaultSectionSize();
        // The measured height is set and then read back, so both sides of the comparison have gone
        // through the same conversion between pixels and twips.
        grid.setRowHeight(r, grid.pixelsToTwips(tallest));
        EXPECT_EQ(heights[size_t(r)], grid.rowHeight(r)) << "row " << r;
    }
    ASSERT_GT(wrapped, 0) << "no row of the list wraps";
    bench.w->makeDoc();
    EXPECT_GE(bench.w->vpOrder().pageCount(), 2);
    EXPECT_EQ(bench.w->vpOrder().pageCount(), int(printed.size()));
    EXPECT_EQ(printedRows(bench.w->vpOrder()), printed);
}

// Follows how many pages the preview has painted and how many it keeps, from opening to the last
// page and back to the design page.
TEST(PrintWorkbenchWindow, PreviewOfALongListDrawsOnlyThePagesShown)
{
    fillPrintTable(3000, numberedCaptions(6));
    WorkbenchWindow bench(QStringLiteral("交接清单"));
    ASSERT_TRUE(bench.show());
    bench.w->togglePreview();
    PrintPreview *preview = bench.w->preview();
    ASSERT_TRUE(preview->isVisible());
    // repaint() draws at once, while update() would only queue it; the counters read below must
    // already include this drawing.
    preview->repaint();
    const int pages = bench.w->vpOrder().pageCount();
    ASSERT_GE(pages, 50);
    EXPECT_EQ(preview->pageCount(), pages);
    EXPECT_EQ(preview->currentPage(), 1);
    // visiblePages() counts from 0 and currentPage() from 1, so the first page is 0 here and 1
    // above. Both ends are included, hence last - first + 1 pages drawn.
    const auto [first, last] = preview->visiblePages();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(preview->pagesDrawn(), last - first + 1);
    EXPECT_LE(preview->pagesDrawn(), 2);
    // the last page: that page drawn, the first let go
    preview->setCurrentPage(pages);
    preview->repaint();
    EXPECT_EQ(preview->currentPage(), pages);
    // The counter adds up over time. If one page was visible at first, it stood at 1 and now
    // stands at 2: the jump to the end painted the last page and none of those passed over.
    EXPECT_EQ(preview->pagesDrawn(), last - first + 2);
    EXPECT_EQ(preview->pagesKept(), 1);

    // printing from the preview leaves the preview its document
    QTemporaryDir dir;
    ASSERT_TRUE(bench.w->printToPdf(dir.filePath(QStringLiteral("list.pdf"))));
    // In the page view the same call leaves a page count of 0. Here the document is still on show,
    // so it has to survive the printing.
    EXPECT_EQ(bench.w->vpOrder().pageCount(), pages);
    EXPECT_EQ(preview->pageCount(), pages);
    // back on the page the preview lets its pages go, and the document
    bench.w->togglePreview();
    EXPECT_EQ(preview->pagesKept(), 0);
    EXPECT_EQ(bench.w->vpOrder().pageCount(), 0);
    // The document was given up on leaving the preview, so coming back makes it anew, with the
    // same number of pages.
    bench.w->togglePreview();
    preview->repaint();
    EXPECT_EQ(preview->pageCount(), pages);
    EXPECT_EQ(preview->pagesKept(), 1);
}

// Covers what the window does on its own: the warning while it loads, its caption, the change to
// the preview and the reset on closing.
TEST(PrintWorkbenchWindow, OpeningMessagesCaptionAndClosing)
{
    struct Case
    {
        int rows, cols;
        bool warned;
    };
    // The warning needs more than 45 columns and also more columns than rows. 46 columns over 45
    // rows warn; 46 over 46 do not, as turning would gain nothing; and 45 columns stay below the
    // limit even over 10 rows.
    for (const Case &c : { Case { 45, 46, true }, Case { 46, 46, false }, Case { 10, 45, false } }) {
        fillPrintTable(c.rows, numberedCaptions(c.cols));
        // Stands ahead of the window because the message comes while grdOrder() loads it, and a
        // box without an answer would hold up the test.
        platform::MessageBoxAnswerer answers;
        WorkbenchWindow bench(QString(), 1);
        bench.w->grdOrder();
        EXPECT_EQ(
            answers.texts().contains(QStringLiteral("表格中的列数过多，建议在“数据”菜单中选择转置后再打印")),
            c.warned)
            << c.rows << "x" << c.cols;
        // without a list name: the design caption alone and no template menu
        EXPECT_EQ(bench.w->windowTitle(), "打印预览");
        QMenu *templates = workbenchMenu(*bench.w, "menuCustom");
        ASSERT_NE(templates, nullptr);
        EXPECT_FALSE(templates->menuAction()->isVisible());
    }

    fillPrintTable(3, numberedCaptions(3));
    WorkbenchWindow bench(QStringLiteral("交接清单"), 0);
    ASSERT_TRUE(bench.show());
    EXPECT_EQ(bench.w->m_iAddOrder, 1);
    // the preview shows the document in place of the page, and back
    bench.w->togglePreview();
    EXPECT_FALSE(bench.w->designView());
    EXPECT_GT(bench.w->vpOrder().pageCount(), 0);
    bench.w->togglePreview();
    EXPECT_TRUE(bench.w->designView());
    // closing resets the public fields; the window goes once the event loop runs
    bench.w->close();
    // Closing only schedules the deletion, so the object is still there and its reset fields can
    // be read.
    ASSERT_TRUE(bench.w);
    EXPECT_EQ(bench.w->m_strApp, "");
    EXPECT_EQ(bench.w->m_iAddOrder, 0);
    EXPECT_EQ(bench.w->m_iSimplePrint, 0);
    // Carries out the scheduled deletion here and now. The guarded pointer turns null, and the
    // destructor of bench then has nothing left to close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(bench.w);
}

// Adds a text to the page by double click, then colours, hides and deletes it through the box's
// own menu.
TEST(PrintWorkbenchWindow, PageTextsAddedOnThePage)
{
    fillPrintTable(3, numberedCaptions(3));
    WorkbenchWindow bench(QStringLiteral("交接清单"));
    ASSERT_TRUE(bench.show());
    QWidget *page = namedChild<QWidget>(*bench.w, "Frame1");
    ASSERT_NE(page, nullptr);
    // 10 pixels from the left edge and 30 above the lower one. The assertion that nothing lies
    // there matters, since a click on a box or on the grid would not reach the page.
    const QPoint spot(10, page->height() - 30);
    ASSERT_EQ(page->childAt(spot), nullptr);
    QTest::mouseClick(page, Qt::LeftButton, {}, spot);
    QTest::mouseDClick(page, Qt::LeftButton, {}, spot);
    auto *insert = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->objectName(), "txtAdd");
    EXPECT_EQ(insert->text(), "在这里插入文本");
    // Selects the proposed text first, so that typing replaces it and is not added to it.
    QTest::keyClick(insert, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(insert, QStringLiteral("Checked by W."));
    QTest::keyClick(insert, Qt::Key_Return);
    EXPECT_FALSE(insert->isVisible());
    // The seven boxes of the window and the new one. Numbering starts at 0, so the new text is
    // entry 7 of pageTexts() and the label lblInfo_7.
    ASSERT_EQ(pageBoxCount(*bench.w), 8);
    std::vector<PageText> texts = bench.w->pageTexts();
    EXPECT_EQ(texts[7].text, "Checked by W.");
    // Page texts are kept in twips, here 15 to the pixel, so x = 10 becomes 150. The text's corner
    // is the very point that was double-clicked.
    EXPECT_EQ(texts[7].rect.topLeft(), QPoint(10 * 15, spot.y() * 15));
    // below the grid: it prints after it
    EXPECT_GE(texts[7].rect.top(), bench.w->gridRectTwips().bottom());

    // an empty text adds nothing
    QTest::mouseDClick(page, Qt::LeftButton, {}, QPoint(20, spot.y() - 20));
    // The insert box offers its proposed text again, so it has to be cleared before Return can
    // submit an empty one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(pageBoxCount(*bench.w), 8);

    // the box's menu colours it through the window's dialog, hides it, and deletes it
    QLabel *box = bench.w->lblInfo(7);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "lblInfo_7");
    QTest::mouseClick(box, Qt::RightButton, {}, QPoint(2, 2));
    ASSERT_EQ(openPopup(), workbenchMenu(*bench.w, "menuLabel"));
    bool picked = false;
    // The handler is set up before the menu item is chosen, because the dialog is modal and the
    // test could not act on it from the next line. A failed assertion inside leaves only the
    // lambda, so picked stays false and the wait below times out.
    whenModalShown(QStringLiteral("dlgSetup"), [&picked](QWidget &dialog) {
        auto *colors = qobject_cast<QColorDialog *>(&dialog);
        ASSERT_NE(colors, nullptr);
        colors->setCurrentColor(QColor(0, 0, 255));
        picked = true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    choose({ QStringLiteral("menuColor") });
    // Waits for the dialog to be gone as well, because picked is set before Return is pressed and
    // the colour reaches the box only once the dialog is accepted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picked && !QApplication::activeModalWidget(); }, 5000));
    EXPECT_EQ(bench.w->pageTexts()[7].color, QColor(0, 0, 255));
    QTest::mouseClick(box, Qt::RightButton, {}, QPoint(2, 2));
    choose({ QStringLiteral("menuHide") });
    EXPECT_TRUE(bench.w->pageTexts()[7].hidden);
    // Hiding sets a flag on the text and leaves the box on the design page, where it still opens
    // its menu and can be deleted.
    QTest::mouseClick(box, Qt::RightButton, {}, QPoint(2, 2));
    choose({ QStringLiteral("menuDel") });
    EXPECT_EQ(pageBoxCount(*bench.w), 7);
}

namespace {

// types the path into the workbench's save dialog once it is up, then Return
void whenSaveDialogShown(const QString &path)
{
    // The path is captured by value, since the handler runs after this function has returned. It
    // has to be called before the export item is chosen, and it serves one dialog.
    whenModalShown(QStringLiteral("dlgFile"), [path](QWidget &dialog) {
        EXPECT_TRUE(qobject_cast<QFileDialog *>(&dialog));
        QTest::keyClicks(QApplication::focusWidget(), path);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
}

// Exports one list to Excel and to HTML and reads both files back. The values are picked for what
// can go wrong: leading zeros, an empty cell, and the characters <, > and &.
TEST(PrintWorkbenchWindow, ExportMenuWritesExcelAndHtmlFiles)
{
    fillPrintTable(3, { QStringLiteral("刊名"), QStringLiteral("订户号") },
        { { 1, { "人民<日报>", "读者", "a&b" } }, { 2, { "007", "", "0012" } } });
    platform::MessageBoxAnswerer answers;
    WorkbenchWindow bench(QStringLiteral("交接清单"), 1);
    ASSERT_TRUE(bench.show());
    bench.w->lblInfo(0)->setText(QStringLiteral("期刊交接清单"));
    QTemporaryDir dir;

    whenSaveDialogShown(dir.filePath(QStringLiteral("list.xls")));
    chooseFromBar(*bench.w, QStringLiteral("menuExport"), QStringLiteral("menuExp03"));
    // The message comes at the end of the export, so once it is there the workbook can be opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.texts().isEmpty(); }, 5000));
    EXPECT_TRUE(answers.texts().constFirst().startsWith(QStringLiteral("导出到Excel完成！")))
        << answers.texts().constFirst().toStdString();
    // The user typed list.xls, and the file was written as list.xlsx; the message must name the
    // file that really exists.
    EXPECT_TRUE(answers.texts().constFirst().contains(QStringLiteral("list.xlsx")));
    QString error;
    auto reader = TableReader::open(dir.filePath(QStringLiteral("list.xlsx")), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_TRUE(reader->selectSheet(0, &error));
    // Rows of the sheet count from 0. Rows 0 and 1 stand above the table, row 2 holds the column
    // titles, and record r is found in row 2 + r.
    const int captions = 2;
    const QStringList heading = reader->row(captions);
    // Columns are looked up by title, so the test does not depend on where the export places them.
    const int col = int(heading.indexOf(QStringLiteral("订户号")));
    ASSERT_GE(col, 0);
    EXPECT_EQ(reader->cell(0, 1).trimmed(), QStringLiteral("期刊交接清单"));
    // The zeros survive only if the value is written as text; as a number it would come back as 7.
    EXPECT_EQ(reader->cell(captions + 1, col), QStringLiteral("007"));
    EXPECT_EQ(reader->cell(captions + 2, col), QString());
    EXPECT_EQ(
        reader->cell(captions + 3, int(heading.indexOf(QStringLiteral("刊名")))), QStringLiteral("a&b"));
    // Three records and two fixed rows: the export has not altered the grid on the screen.
    EXPECT_EQ(bench.w->grdOrder()->rows(), 5);

    // Drops the Excel message, so that the comparison at the end sees only what the HTML export
    // said.
    answers.clear();
    whenSaveDialogShown(dir.filePath(QStringLiteral("list")));
    chooseFromBar(*bench.w, QStringLiteral("menuExport"), QStringLiteral("menuExp04"));
    // The name was typed without an extension, and .html is added to it.
    const QString html = dir.filePath(QStringLiteral("list.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(html); }, 5000));
    QFile file(html);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(codec::isUtf8(bytes));
    const QString page = codec::fromUtf8(bytes);
    EXPECT_TRUE(page.contains(QStringLiteral("charset=utf-8")));
    EXPECT_TRUE(page.contains(QStringLiteral("人民&lt;日报&gt;")));
    EXPECT_TRUE(page.contains(QStringLiteral("a&amp;b")));
    // it ends as the other exports do
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("文件导出完毕！") });
}

// Plain text is written in GBK, which has no Hangul and no Ö. The export asks first when such
// characters occur: Yes writes UTF-8, No writes GBK with the losses, and Cancel writes nothing.
TEST(PrintWorkbenchWindow, TextExportOffersUtf8WhereGbkWouldLoseCharacters)
{
    fillPrintTable(3, { QStringLiteral("刊名"), QStringLiteral("国别") },
        { { 1, { "한국일보", "人民日报", "Die Presse" } }, { 2, { "韩国", "中国", "Österreich" } } });
    WorkbenchWindow bench(QStringLiteral("交接清单"), 1);
    ASSERT_TRUE(bench.show());
    bench.w->lblInfo(0)->setText(QStringLiteral("期刊交接清单"));
    QTemporaryDir dir;
    auto exportAs
        = [&](const QString &name, platform::MsgButton answer, platform::MessageBoxAnswerer &answers) {
              // Both the answer and the dialog handler are put in place before the menu is used,
              // since the question and the save dialog come up while the export is running.
              answers.answerWith(answer);
              whenSaveDialogShown(dir.filePath(name));
              chooseFromBar(*bench.w, QStringLiteral("menuExport"), QStringLiteral("menuExp01"));
          };
    auto bytesOf = [&](const QString &name) {
        // A file that can't be opened gives empty bytes, so a caller's check for its content fails
        // instead of the read.
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    struct Case
    {
        const char *file;
        platform::MsgButton answer;
        bool written, utf8;
    };
    for (const Case &c : { Case { "utf8.txt", platform::MsgButton::Yes, true, true },
             Case { "gbk.txt", platform::MsgButton::No, true, false },
             Case { "none.txt", platform::MsgButton::Cancel, false, false } }) {
        SCOPED_TRACE(c.file);
        platform::MessageBoxAnswerer answers;
        exportAs(QString::fromUtf8(c.file), c.answer, answers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.shown().isEmpty(); }, 5000));
        QApplication::processEvents();
        // asked before anything is written, naming each row and what it loses
        const platform::MessageBoxShown &asked = answers.shown().first();
        EXPECT_EQ(asked.buttons, platform::MsgButtons::YesNoCancel);
        EXPECT_TRUE(asked.text.contains(QStringLiteral("第 1 行 刊名：한국일보")))
            << asked.text.toStdString();
        EXPECT_TRUE(asked.text.contains(QStringLiteral("第 3 行 国别：Ö"))) << asked.text.toStdString();
        EXPECT_FALSE(asked.text.contains(QStringLiteral("第 2 行")));
        EXPECT_EQ(QFile::exists(dir.filePath(QString::fromUtf8(c.file))), c.written);
        if (!c.written) {
            // After Cancel the question is the only message; a closing message would claim an
            // export that did not take place.
            EXPECT_EQ(answers.texts().size(), 1);
            continue;
        }
        EXPECT_EQ(answers.texts().last(), QStringLiteral("文件导出完毕！"));
        const QByteArray bytes = bytesOf(QString::fromUtf8(c.file));
        // The bytes are decoded by the encoding the answer chose, so the checks below compare text
        // in both cases.
        const QString text = c.utf8 ? codec::fromUtf8(bytes) : codec::fromGbk(bytes);
        EXPECT_EQ(codec::isUtf8(bytes), c.utf8);
        EXPECT_EQ(text.contains(QStringLiteral("한국일보|韩国")), c.utf8);
        EXPECT_EQ(text.contains(QStringLiteral("Die Presse|Österreich")), c.utf8);
        // In GBK the lost letter turns into a question mark and the rest of the word stays. Row 2
        // must read the same in both files.
        EXPECT_EQ(text.contains(QStringLiteral("Die Presse|?sterreich")), !c.utf8);
        EXPECT_TRUE(text.contains(QStringLiteral("人民日报|中国")));
    }

    // a list GBK holds whole is written in GBK without a question
    fillPrintTable(1, { QStringLiteral("刊名") }, { { 1, { "人民日报" } } });
    WorkbenchWindow plain(QStringLiteral("交接清单"), 1);
    ASSERT_TRUE(plain.show());
    platform::MessageBoxAnswerer answers;
    whenSaveDialogShown(dir.filePath(QStringLiteral("plain.txt")));
    chooseFromBar(*plain.w, QStringLiteral("menuExport"), QStringLiteral("menuExp01"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.shown().isEmpty(); }, 5000));
    // The closing message is the only one, so no question came before it.
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("文件导出完毕！") });
    EXPECT_TRUE(bytesOf(QStringLiteral("plain.txt")).contains(codec::toGbk(u"人民日报")));
}

// Tries four export formats on a disk without room. Each must report the cause and leave no partly
// written file behind.
TEST(PrintWorkbenchWindow, ExportOntoAFullDiskNamesTheCause)
{
    SmallDisk disk(128);
    if (!disk.mounted())
        GTEST_SKIP() << "no small disk can be mounted here (needs root)";
    // Uses up the space before the first export, so that the writing itself fails and not the
    // choice of the file.
    ASSERT_TRUE(disk.fill(QStringLiteral("filler")));
    fillPrintTable(50, { QStringLiteral("刊名"), QStringLiteral("单价") });
    WorkbenchWindow bench(QStringLiteral("交接清单"), 1);
    ASSERT_TRUE(bench.show());
    for (const char *item : { "menuExp01", "menuExp04", "menuExp05", "menuExp03" }) {
        SCOPED_TRACE(item);
        platform::MessageBoxAnswerer answers;
        whenSaveDialogShown(disk.filePath(QStringLiteral("list")));
        chooseFromBar(*bench.w, QStringLiteral("menuExport"), QString::fromLatin1(item));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.shown().isEmpty(); }, 5000));
        EXPECT_EQ(answers.shown().first().icon, platform::MsgIcon::Critical);
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("磁盘已满")))
            << answers.texts().first().toStdString();
        // The filler is the only entry, so whatever the failed export had begun is gone again.
        // This also gives the next format the same starting point.
        EXPECT_EQ(disk.entries(), QStringList { QStringLiteral("filler") });
    }
}

} // namespace

namespace {

// the captions of the catalogue list, and entries as a distributor's catalogue has them
const QStringList kCatalogueCaptions = { "征订号", "题名", "ISSN", "出版社", "出版年", "国别", "语种",
    "载体类型", "出版频率", "币种", "类号", "单价", "总价", "外汇单价", "外汇年价", "备注" };

// Builds records whose texts differ in length from row to row, since column widths and wrapping
// depend on that. The lists are walked with the remainder of r: row 1 takes entry 1, and row 6
// takes entry 0 of the six titles.
void fillCatalogueTable(int rows)
{
    const QStringList titles = { "图书情报工作", "中国图书馆学报", "大学图书馆学报", "情报学报", "图书馆杂志",
        "现代图书情报技术与数字图书馆研究" };
    const QStringList publishers
        = { "中国科学院文献情报中心", "国家图书馆", "北京大学", "中国科学技术情报学会" };
    const QStringList freqs = { "月刊", "双月刊", "季刊", "半月刊" };
    std::map<int, QStringList> values;
    for (int r = 1; r <= rows; ++r) {
        // Row 1 has the price 11.50 and the total 132.00. The two foreign-currency columns stay
        // empty, and the remark is filled in each fifth row only, so empty and nearly empty
        // columns are part of the layout as well.
        const QStringList row = { QStringLiteral("82-%1").arg(r), titles[r % titles.size()],
            QStringLiteral("1001-%1").arg(8000 + r), publishers[r % publishers.size()], "2025", "中国",
            "中文", "印刷本", freqs[r % freqs.size()], "人民币", "G25", QStringLiteral("%1.50").arg(10 + r),
            QStringLiteral("%1.00").arg(120 + 12 * r), "", "", r % 5 ? "" : "含增刊" };
        // Table columns count from 1 and the row list from 0. The 16 is the number of captions and
        // of entries in the row.
        for (int c = 1; c <= 16; ++c)
            values[c].append(row[c - 1]);
    }
    fillPrintTable(rows, kCatalogueCaptions, values);
}

// every page of the document: each text inside the cell it stands in, all of it drawn
void expectEveryCellTextInside(const PrintEngine &engine)
{
    // Without pages the loop below would check nothing and pass.
    ASSERT_GT(engine.pageCount(), 0);
    for (int i = 0; i < engine.pageCount(); ++i) {
        // The check brings back three things: texts that reach beyond their cell, the text each
        // cell should hold, and the text that was drawn, the last two by row and column.
        const GridTextCheck check = checkGridTexts(engine, i);
        EXPECT_TRUE(check.outside.isEmpty()) << "page " << i << ":\n"
                                             << check.outside.join(u'\n').toStdString();
        // value() gives an empty string for a cell that was not drawn, so a text left out
        // altogether fails here just as a shortened one does.
        for (auto it = check.held.constBegin(); it != check.held.constEnd(); ++it)
            EXPECT_EQ(check.drawn.value(it.key()), it.value())
                << "page " << i << " cell " << it.key().first << "," << it.key().second;
    }
}

} // namespace

// With the serial column there are 17 grid columns, more than the 12 up to which a list is
// stretched, so the columns get their widths from their texts.
TEST(PrintWorkbenchWindow, CatalogueListOfSixteenColumnsPrintsEveryTextInsideItsCell)
{
    fillCatalogueTable(60);
    WorkbenchWindow bench(QStringLiteral("征订目录清单"));
    bench.w->lblInfo(0)->setText(QStringLiteral("征订目录清单"));
    ASSERT_TRUE(bench.show());
    const FlexGrid &grid = *bench.w->grdOrder();
    // the default widths: each column as wide as its texts, none narrower than its caption
    for (int c = 1; c < grid.cols(); ++c)
        EXPECT_GE(grid.colWidth(c), leastPrintWidth(grid, c)) << grid.textMatrix(0, c).toStdString();
    bench.w->makeDoc();
    expectEveryCellTextInside(bench.w->vpOrder());
    if (qEnvironmentVariableIsSet("SERIALS_KEEP_PDF"))
        bench.w->printToPdf(qEnvironmentVariable("SERIALS_KEEP_PDF"));
}

// The stretched width has to be right as soon as the window has loaded, before it is shown, and
// the page layout must not undo it afterwards.
TEST(PrintWorkbenchWindow, FewColumnsAreStretchedOverThePrintableWidthFromTheFirstLoad)
{
    fillPrintTable(4, { "征订号", "刊名", "单价", "份数", "备注" },
        { { 1, { "1001", "1002", "1003", "1004" } }, { 4, { "1001", "12", "7", "300" } } });
    WorkbenchWindow bench(QStringLiteral("交接清单"));
    const FlexGrid &grid = *bench.w->grdOrder(); // loads the window, not shown yet
    const int printable = bench.w->vpOrder().printableWidth();
    auto columnsTotal = [&grid] {
        int total = 0;
        for (int c = 0; c < grid.cols(); ++c)
            total += grid.colWidth(c);
        return total;
    };
    // Both sides are in twips. The grid's own width is in whole pixels, so it may miss the
    // printable width by up to one pixel.
    EXPECT_NEAR(grid.pixelsToTwips(grid.width()), printable, FlexGrid::kTwipsPerPixel);
    // Each column may be rounded by up to a pixel, and the allowance grows with their number: six
    // pixels for these six columns, the serial one included.
    EXPECT_NEAR(columnsTotal(), grid.pixelsToTwips(grid.width()), grid.cols() * FlexGrid::kTwipsPerPixel);
    ASSERT_TRUE(bench.show());
    // the page layout keeps them; every number prints whole
    EXPECT_NEAR(columnsTotal(), grid.pixelsToTwips(grid.width()), 1000);
    bench.w->makeDoc();
    expectEveryCellTextInside(bench.w->vpOrder());
    const GridTextCheck check = checkGridTexts(bench.w->vpOrder(), 0);
    // Keys are grid row and column. Row 2 is the first record, so { 2, 1 } is its order number
    // 1001; row 5 is the fourth record, and { 5, 4 } is its 300 in 份数.
    EXPECT_EQ(check.drawn.value({ 2, 1 }), "1001");
    EXPECT_EQ(check.drawn.value({ 5, 4 }), "300");
}

// Fitted to the page's width, a list stays upright while its columns fit there and is turned
// across when they do not; either way its columns fill the printable width, every text whole
// inside its cell, and a short list takes one page.
TEST(PrintWorkbenchWindow, FittingThePageWidthTurnsThePageOnlyWhereTheColumnsNeedIt)
{
    // The first list fits upright with one character per column. The second has 16 columns of 20
    // characters, which exceed even the wide side, so it is turned and its texts have to wrap.
    const struct
    {
        const char *name;
        int cols, textLength, orientation;
    } cases[] = {
        { "thirteen narrow columns", 13, 1, PrintPortrait },
        { "sixteen columns too wide even across", 16, 20, PrintLandscape },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, QStringList> values;
        // The first record carries the long text and sets the column's width; the second has only
        // the column's number, a short text beside it.
        for (int col = 1; col <= c.cols; ++col)
            values[col] = QStringList { QString(c.textLength, QChar(0x520A)), QStringLiteral("%1").arg(col) };
        QStringList captions;
        for (int col = 1; col <= c.cols; ++col)
            captions << QString(QChar(0x5217)); // 列
        fillPrintTable(2, captions, values);
        WorkbenchWindow bench(QStringLiteral("交接清单"));
        // Starts from the orientation that is not wanted, so the result shows that fitPageWidth()
        // turned the page and did not just find it that way.
        bench.w->vpOrder().setOrientation(c.orientation == PrintPortrait ? PrintLandscape : PrintPortrait);
        bench.w->fitPageWidth();
        ASSERT_TRUE(bench.show());
        EXPECT_EQ(bench.w->vpOrder().orientation(), c.orientation);
        const FlexGrid &grid = *bench.w->grdOrder();
        int total = 0;
        // Hidden columns take no room on the paper, so they are left out of the sum.
        for (int col = 0; col < grid.cols(); ++col)
            total += grid.colHidden(col) ? 0 : grid.colWidth(col);
        EXPECT_NEAR(total, bench.w->vpOrder().printableWidth(), grid.cols() * FlexGrid::kTwipsPerPixel);
        bench.w->makeDoc();
        EXPECT_EQ(bench.w->vpOrder().pageCount(), 1);
        expectEveryCellTextInside(bench.w->vpOrder());
    }
}

TEST(PrintWorkbenchLoad, StretchingLeavesNoColumnNarrowerThanItsCaptionsFirstCharacter)
{
    // natural is the width each column would like, least the width it may not go below, total the
    // room to fill, and want the expected result, all in twips and in column order.
    struct Case
    {
        std::vector<int> natural, least;
        int total;
        std::vector<int> want;
    };
    // Room is shared in proportion to the natural widths: 100 and 300 in 800 give 200 and 600. In
    // the second case the shares of 100 and 900 in 3300 are 33 and 297, both under 300, so both
    // columns get 300 and the wide one the remaining 2700. Seven equal shares of 10 end at 1.43,
    // 2.86, 4.29 and so on; rounding those edges gives 1, 3, 4 and thus the widths 1, 2, 1.
    const Case cases[] = {
        { { 100, 300 }, { 0, 0 }, 800, { 200, 600 } },
        // the narrow column keeps its least width, the wide one takes the rest
        { { 100, 9000, 900 }, { 300, 300, 300 }, 3300, { 300, 2700, 300 } },
        { { 10, 10, 10000 }, { 200, 200, 200 }, 1000, { 200, 200, 600 } },
        // shares that fall between whole twips still add up to the total, never past it
        { { 1, 1 }, { 0, 0 }, 3, { 2, 1 } },
        { { 1, 1, 1, 1, 1, 1, 1 }, { 0, 0, 0, 0, 0, 0, 0 }, 10, { 1, 2, 1, 2, 1, 2, 1 } },
        // least widths alone pass the total: they win
        { { 500, 500 }, { 400, 400 }, 600, { 400, 400 } },
        { {}, {}, 500, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(stretchedWidths(c.natural, c.least, c.total), c.want) << c.total;

    // a list of eight columns, two with long texts: 国别 and 币种 still take their first character
    QStringList longTitles, countries;
    // Forty characters in each of two columns against two in the others: shared in proportion
    // alone, the narrow columns would be left with almost nothing.
    for (int r = 0; r < 5; ++r) {
        longTitles << QString(40, QChar(0x520A)); // 刊
        countries << QStringLiteral("中国");
    }
    fillPrintTable(5, { "题名", "出版社", "国别", "语种", "币种", "单价", "总价", "备注" },
        { { 1, longTitles }, { 2, longTitles }, { 3, countries }, { 4, countries } });
    FlexGrid grid;
    // Eight captions and the serial column make nine grid columns, few enough to be stretched over
    // the 703 pixels.
    grid.resize(703, 400);
    initRawGrid(grid, 1);
    for (int c = 0; c < grid.cols(); ++c) {
        EXPECT_GE(grid.colWidth(c), leastPrintWidth(grid, c)) << c;
        // A least width of zero would make the comparison above true for whatever width a column
        // had.
        EXPECT_GT(leastPrintWidth(grid, c), 0) << c;
    }
    // Keeping the least widths must not level the columns out: 题名 stays more than twice as wide as
    // 国别.
    EXPECT_GT(grid.colWidth(1), 2 * grid.colWidth(3)); // the long ones stay the wide ones
}

namespace {

// what a user sees of the list: the columns with their titles, widths and cells, the page texts
QStringList describeList(frmFlexPrint &w)
{
    // Two such descriptions taken before and after an action show whether it changed anything. The
    // page settings are part of it, so a turned page is noticed as well as a moved column.
    const FlexGrid &grid = *w.grdOrder();
    QStringList out;
    for (int c = 0; c < grid.cols(); ++c) {
        QStringList col { grid.textMatrix(0, c), QString::number(grid.colWidth(c)),
            grid.colHidden(c) ? QStringLiteral("hidden") : QStringLiteral("shown") };
        col += columnTexts(grid, c);
        out << col.join(u'|');
    }
    for (const PageText &t : w.pageTexts())
        out << t.text + u'|' + t.font.toString() + u'|' + (t.hidden ? "hidden" : "shown");
    out << w.vpOrder().pageSettingsText();
    return out;
}

void copyProfileFile(const QString &from, const QString &to)
{
    // QFile::copy refuses to replace an existing file, so the target is removed first. Whether
    // there was one does not matter.
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
}

} // namespace

// Saves a good profile, then spoils one of its three files at a time. Applying it has to end in
// one message with the list exactly as before, which means nothing may be applied until all three
// files have been read and checked.
TEST(PrintWorkbenchWindow, ProfileThatCannotBeReadSaysSoAndLeavesTheListAsItWas)
{
    const FolderTableScope folders;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    LIB_FillSysPath(home.path() + QLatin1Char('/'));
    const QString app = QStringLiteral("征订目录清单");
    fillPrintTable(3, { QStringLiteral("刊名"), QStringLiteral("ISSN"), QStringLiteral("份数") });
    {
        // The profile saved here differs from a fresh list in three ways: the heading, the page
        // turned across and a column cut. If part of a spoiled profile were applied, one of these
        // would show.
        WorkbenchWindow bench(app);
        bench.w->lblInfo(0)->setText(QStringLiteral("한국 목록")); // the profile's text file keeps it
        ASSERT_TRUE(bench.show());
        bench.w->vpOrder().setOrientation(PrintLandscape);
        pressCell(*bench.w->grdOrder(), 0, 2, Qt::RightButton);
        choose({ QStringLiteral("menuCut") });
        chooseFromBar(*bench.w, QStringLiteral("menuCustom"), QStringLiteral("menuCustom1"));
    }
    const QString layout = frmFlexPrint::profileLayoutPath(app);
    const QString setup = frmFlexPrint::profileSetupPath(app);
    const QString text = setup + QStringLiteral(".txt");
    // the set-up text file is UTF-8 and keeps what GBK lacks
    QFile saved(text);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray savedText = saved.readAll();
    saved.close();
    EXPECT_TRUE(savedText.contains(QStringLiteral("한국 목록").toUtf8()));
    QTemporaryDir keep;
    // The copy of the layout file gets a suffix of its own, so that it can't fall on the copy of
    // the set-up file should the two have the same name in different folders.
    for (const QString &f : { layout, setup, text })
        copyProfileFile(f, keep.filePath(QFileInfo(f).fileName() + (f == layout ? ".layout" : "")));
    // Puts back the three files from the copies, whatever a case has removed or overwritten.
    auto restore = [&] {
        copyProfileFile(keep.filePath(QFileInfo(layout).fileName() + ".layout"), layout);
        copyProfileFile(keep.filePath(QFileInfo(setup).fileName()), setup);
        copyProfileFile(keep.filePath(QFileInfo(text).fileName()), text);
    };
    auto overwrite = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // a line of the text file with one cell more than the set-up grid has columns
    QList<QByteArray> lines = savedText.split('\n');
    // Cells in a line end with "|", so this adds one cell to the second line. Splitting at the
    // line feed leaves the carriage return on the line and trimmed() takes it off, which is why it
    // is put back.
    lines[1] = lines[1].trimmed() + "surplus|\r";
    const QByteArray surplusCell = lines.join('\n');

    struct Case
    {
        const char *name;
        std::function<void()> damage;
    };
    // The damage is a function so that it runs inside the loop, after the files have been
    // restored, and not while the table of cases is built.
    const Case cases[] = {
        { "text file missing", [&] { QFile::remove(text); } },
        { "set-up file missing", [&] { QFile::remove(setup); } },
        { "layout file missing", [&] { QFile::remove(layout); } },
        { "set-up file damaged", [&] { overwrite(setup, "{\"format\": \"serials-flexgrid\", \"rows\""); } },
        { "layout file damaged", [&] { overwrite(layout, "not a grid"); } },
        { "a cell too many", [&] { overwrite(text, surplusCell); } },
        { "a line too many", [&] { overwrite(text, savedText + savedText); } },
    };
    fillPrintTable(4, { QStringLiteral("刊名"), QStringLiteral("ISSN"), QStringLiteral("份数") });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Restoring first means that each case has one fault only and does not inherit that of the
        // case before.
        restore();
        c.damage();
        platform::MessageBoxAnswerer answers;
        WorkbenchWindow bench(app);
        // Another heading than the profile's, so that a heading taken over from the spoiled
        // profile would be seen.
        bench.w->lblInfo(0)->setText(QStringLiteral("征订目录"));
        ASSERT_TRUE(bench.show());
        const QStringList before = describeList(*bench.w);
        chooseFromBar(*bench.w, QStringLiteral("menuCustom"), QStringLiteral("menuCustom2"));
        ASSERT_EQ(answers.texts(), QStringList { QStringLiteral("配置文件不存在或被破坏") });
        EXPECT_EQ(answers.shown().first().icon, platform::MsgIcon::Critical);
        EXPECT_EQ(answers.shown().first().buttons, platform::MsgButtons::Ok);
        EXPECT_EQ(describeList(*bench.w), before);
        // No wait cursor may be left behind when the loading stops halfway.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // whole again, it applies, the text GBK lacks included; an older profile's GBK text file
    // reads as well
    for (bool gbk : { false, true }) {
        SCOPED_TRACE(gbk ? "GBK" : "UTF-8");
        restore();
        // GBK can't hold the Korean heading, so it is replaced with a Chinese one before the
        // conversion. The expected heading below differs for the same reason.
        if (gbk)
            overwrite(text,
                codec::toGbk(codec::fromUtf8(savedText).replace(
                    QStringLiteral("한국 목록"), QStringLiteral("期刊目录"))));
        platform::MessageBoxAnswerer answers;
        WorkbenchWindow bench(app);
        ASSERT_TRUE(bench.show());
        chooseFromBar(*bench.w, QStringLiteral("menuCustom"), QStringLiteral("menuCustom2"));
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
        // The serial column and the two table columns that were not cut: the profile has been
        // applied in full.
        EXPECT_EQ(bench.w->grdOrder()->cols(), 3);
        EXPECT_EQ(
            bench.w->lblInfo(0)->text(), gbk ? QStringLiteral("期刊目录") : QStringLiteral("한국 목록"));
        EXPECT_EQ(bench.w->vpOrder().orientation(), PrintLandscape);
    }
}

// Saves a profile, then tries to save a changed one while the disk refuses it in three ways. The
// three files belong together, so a failure must leave all of them as they were and not a mixture
// of old and new.
TEST(PrintWorkbenchWindow, ProfileThatCannotBeSavedSaysSoAndKeepsTheEarlierOne)
{
    SmallDisk disk(512);
    if (!disk.mounted())
        GTEST_SKIP() << "no small disk can be mounted here (needs root)";
    const FolderTableScope folders;
    // Puts the profile folder on the small disk, which can be filled or made read-only without
    // touching anything else.
    LIB_FillSysPath(disk.path() + QLatin1Char('/'));
    const QString app = QStringLiteral("征订目录清单");
    const QString layout = frmFlexPrint::profileLayoutPath(app);
    const QString setup = frmFlexPrint::profileSetupPath(app);
    // The order counts: the first three entries of a snapshot follow this list, and files[2] is
    // the text file that the last case puts out of the way.
    const QStringList files = { layout, setup, setup + QStringLiteral(".txt") };
    fillPrintTable(3, { QStringLiteral("刊名"), QStringLiteral("ISSN"), QStringLiteral("份数") });
    {
        platform::MessageBoxAnswerer answers;
        WorkbenchWindow bench(app);
        ASSERT_TRUE(bench.show());
        chooseFromBar(*bench.w, QStringLiteral("menuCustom"), QStringLiteral("menuCustom1"));
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    }
    auto snapshot = [&] {
        QStringList out;
        for (const QString &f : files) {
            QFile file(f);
            out.append(file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toBase64())
                                                      : QStringLiteral("<none>"));
        }
        // Hidden entries are listed too, so that a temporary file left by the saving is found
        // whatever its name.
        for (const QString &f : { layout, setup }) {
            const QDir folder = QFileInfo(f).dir();
            out.append(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u','));
        }
        return out;
    };
    const QStringList earlier = snapshot();
    ASSERT_NE(earlier[0], QStringLiteral("<none>"));

    // damage brings about the obstacle and undo removes it, and both report whether they worked.
    // cause is the wording the message must contain, file the path it must name.
    struct Case
    {
        const char *name;
        std::function<bool()> damage, undo;
        const char *cause;
        QString file; // the file named
    };
    // The path named fits the cause: the folder when it can't be written to, the layout file when
    // the disk is full, and the text file when a folder has its name.
    const Case cases[] = {
        { "read-only folder", [&] { return disk.remount(SmallDisk::ReadOnly); },
            [&] { return disk.remount(SmallDisk::Writable); }, "不能写入", QFileInfo(layout).path() },
        { "full disk", [&] { return disk.fill(QStringLiteral("filler")); },
            [&] { return QFile::remove(disk.filePath(QStringLiteral("filler"))); }, "磁盘已满", layout },
        // the last of the three fails once the other two are written: they are not put in
        // place alone
        { "text file's name taken by a folder",
            [&] { return QFile::rename(files[2], files[2] + QStringLiteral(".kept")) && QDir().mkdir(files[2]); },
            [&] { return QDir().rmdir(files[2]) && QFile::rename(files[2] + QStringLiteral(".kept"), files[2]); },
            "是一个文件夹", files[2] },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::MessageBoxAnswerer answers;
        WorkbenchWindow bench(app);
        ASSERT_TRUE(bench.show());
        // another shape of the list: a column cut
        pressCell(*bench.w->grdOrder(), 0, 2, Qt::RightButton);
        // Without a change the new profile could equal the earlier one, and a save that wrongly
        // went through would not be noticed.
        choose({ QStringLiteral("menuCut") });
        // Taken before the damage, because the filler is an entry too. The comparison follows the
        // undo, when the disk should be as it was here.
        const QStringList entriesBefore = disk.entries();
        ASSERT_TRUE(c.damage());
        // The last case renames a file, so the state after the damage is not the earlier one. The
        // failed saving is measured against this snapshot, and the undone state against the first.
        const QStringList damaged = snapshot();
        chooseFromBar(*bench.w, QStringLiteral("menuCustom"), QStringLiteral("menuCustom1"));
        ASSERT_EQ(answers.shown().size(), 1) << answers.texts().join(u'|').toStdString();
        const QString said = answers.texts().first();
        EXPECT_EQ(answers.shown().first().icon, platform::MsgIcon::Critical);
        EXPECT_TRUE(said.startsWith(QStringLiteral("用户设定未能保存"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.cause))) << said.toStdString();
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(c.file))) << said.toStdString();
        // The new files are written under temporary names, and the user should read the name of
        // the profile file, not of such a part.
        EXPECT_FALSE(said.contains(QStringLiteral(".part"))) << said.toStdString();
        // the earlier profile byte for byte, and no part of the new one
        EXPECT_EQ(snapshot(), damaged);
        ASSERT_TRUE(c.undo());
        EXPECT_EQ(snapshot(), earlier);
        EXPECT_EQ(disk.entries(), entriesBefore);
    }

    // with room again the new shape is saved whole
    platform::MessageBoxAnswerer answers;
    WorkbenchWindow bench(app);
    ASSERT_TRUE(bench.show());
    pressCell(*bench.w->grdOrder(), 0, 2, Qt::RightButton);
    choose({ QStringLiteral("menuCut") });
    chooseFromBar(*bench.w, QStringLiteral("menuCustom"), QStringLiteral("menuCustom1"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    const QStringList saved = snapshot();
    // All three files must differ from the earlier ones, as cutting a column changes each of them.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(saved[i], earlier[i]) << files[i].toStdString();
    // Entries 3 and 4 are the folder listings. The same names as before mean that the new files
    // took the places of the old and nothing else was left.
    EXPECT_EQ(saved.mid(3), earlier.mid(3)) << "a part file was left";
}
