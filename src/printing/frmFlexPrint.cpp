/*
 * Builds a print workbench: a dialog that shows a white page with text boxes around an editable
 * grid, and turns that page into a document for printing, preview, PDF, file export or a saved
 * user profile. Widgets are created on first use through ensureLoaded(), and layoutPage() then
 * places them from the engine's page size and margins. Context menus first record the clicked
 * column or box in m_iCurCol or m_iCurInfo, and the menu actions read those fields later. For
 * output, makeDoc() collects the boxes, the grid and its rectangle in twips and hands them to the
 * engine; m_blnDesignView decides whether the document is dropped afterwards or kept for the
 * preview. A profile is gathered in a scratch grid on saving, and checked in scratch grids on
 * loading before the visible grid is touched.
 */
#include "printing/frmFlexPrint.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "platform/FileWrite.h"
#include "platform/MessageBox.h"
#include "platform/PrintPreview.h"
#include "printing/CommonDialogs.h"
#include "printing/ExportHandOver.h"
#include "printing/FlexPrintExport.h"
#include "printing/PrintGrid.h"
#include "printing/PrintMarcColumn.h"
#include "printing/PrintSetup.h"
#include "printing/PrintTable.h"
#include "printing/frmExp2Table.h"
#include "printing/frmFlexPrtCustom.h"
#include "printing/frmFlexPrtNode.h"
#include "printing/frmFlexPrtStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <optional>

namespace {

// The font the worker picks, keeping only what prints: family, size, bold and italic.
std::optional<QFont> askPrintFont(const QFont &current, QWidget *parent)
{
    QFontDialog dialog(current, parent);
    dialog.setObjectName(QStringLiteral("dlgSetup"));
    // Asks for Qt's own font dialog in place of the platform's.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QFont chosen = dialog.selectedFont();
    // Starting from a fresh QFont drops whatever else was ticked in the dialog, such as underline
    // or strikeout.
    QFont f(chosen.family());
    // The floating-point size keeps fractional sizes such as 10.5, which an integer point size
    // would lose.
    f.setPointSizeF(chosen.pointSizeF());
    f.setBold(chosen.bold());
    f.setItalic(chosen.italic());
    return f;
}

constexpr int kTwips = FlexGrid::kTwipsPerPixel;

// Adding half a pixel's worth of twips before the integer division rounds a non-negative length to
// the nearest pixel instead of cutting it down. A length that goes through px() and back through
// tw() can therefore differ by up to half a pixel.
int px(int twips)
{
    return (twips + kTwips / 2) / kTwips;
}

int tw(int pixels)
{
    return pixels * kTwips;
}

// sizes of the page texts at load, twips
constexpr QSize kInfoSize[7] = { { 9645, 825 }, { 4920, 495 }, { 4410, 525 }, { 4110, 540 }, { 5370, 555 },
    { 4890, 660 }, { 9960, 660 } };

// Qt stacks override cursors, so each one set must be restored exactly once. Tying the pair to a
// scope does that on early returns too.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A QPointer turns null when the dialog is destroyed, and the dialog is destroyed on close. The
// next instance() call then builds a new one instead of returning a dangling pointer.
QPointer<frmFlexPrint> g_workbench;

// a list name becomes a file name only when it cannot leave the profile folder
bool usableProfileName(const QString &app)
{
    return !app.trimmed().isEmpty() && app != QLatin1String(".") && app != QLatin1String("..")
        && !app.contains(QLatin1Char('/')) && !app.contains(QLatin1Char('\\')) && !app.contains(QChar(0));
}

// The folder name is appended without a separator, so the environment value has to end in one.
// Folder 1 takes the grid layout, folder 2 the page setup and its text file.
QString profileFolder(int which)
{
    return LIB_GetEnv(14).toString()
        + (which == 1 ? QStringLiteral("打印配置1/") : QStringLiteral("打印配置2/"));
}

} // namespace

frmFlexPrint::frmFlexPrint(QWidget *parent)
    : QDialog(parent)
{
    // Closing destroys the dialog, so nothing set on it survives to the next instance().
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmFlexPrint"));
    setWindowTitle(QStringLiteral("打印预览"));
    resize(900, 700);
}

frmFlexPrint::~frmFlexPrint() = default;

// The dialog is created without a parent and without its widgets; those come with the first
// accessor call or the first show.
frmFlexPrint *frmFlexPrint::instance()
{
    if (!g_workbench)
        g_workbench = new frmFlexPrint;
    return g_workbench;
}

// Returns null for an index outside the existing boxes, so callers have to test the result. Boxes
// added by the user follow the fixed ones from index 7 on.
QLabel *frmFlexPrint::lblInfo(int index)
{
    ensureLoaded();
    return index >= 0 && index < int(m_info.size()) ? m_info[size_t(index)] : nullptr;
}

FlexGrid *frmFlexPrint::grdOrder()
{
    ensureLoaded();
    return m_grid;
}

// Loads first, because load() sets the engine's margins and document name; settings made through
// this reference would otherwise be overwritten later.
PrintEngine &frmFlexPrint::vpOrder()
{
    ensureLoaded();
    return m_engine;
}

void frmFlexPrint::ensureLoaded()
{
    if (!m_loaded) {
        // The flag is set before load() runs, so that an accessor reached during loading does not
        // start a second load.
        m_loaded = true;
        load();
    }
}

void frmFlexPrint::showEvent(QShowEvent *event)
{
    // The widgets must exist before layoutPage() places them, and it returns at once while
    // m_loaded is false.
    ensureLoaded();
    QDialog::showEvent(event);
    layoutPage();
}

void frmFlexPrint::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_loaded)
        layoutPage();
}

// Runs once per dialog, through ensureLoaded(). It reads m_strApp and m_iSimplePrint to decide the
// title and which menu entries show, so both must hold their values before the first accessor call
// or show.
void frmFlexPrint::load()
{
    // -1 means that no text box is current; commitInsertBox() then adds a new box instead of
    // changing one.
    m_iCurInfo = -1;
    // The number of boxes that exist on every page. Indexes 0 to 6 are fixed, and deleteBox()
    // removes a box only from index 7 up.
    m_iFixedInfo = 7;
    m_iLastInfo = 0;
    m_iColItems = 0;
    m_fntAdd = font();
    // True while the page is being edited, false while the preview is shown. layoutPage() and
    // discardDoc() both depend on it.
    m_blnDesignView = true;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    layout->setMenuBar(m_menuBar);
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("fraArea"));
    layout->addWidget(m_area, 1);

    // the page follows the inner area, which the layout sizes after the window
    m_area->installEventFilter(this);
    m_frame = new QWidget(m_area);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setAutoFillBackground(true);
    QPalette pal = m_frame->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    m_frame->setPalette(pal);
    // layoutPage() relies on this order: box 0 is the title, 1 and 2 stand above the grid, 3 to 6
    // below it.
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(m_frame);
        label->setObjectName(QStringLiteral("lblInfo_%1").arg(i));
        label->resize(px(kInfoSize[i].width()), px(kInfoSize[i].height()));
        // An empty tag means the box prints; a non-empty one marks it hidden for pageTexts(),
        // while the label itself stays visible on the page for editing.
        label->setProperty("tag", QString());
        m_info.push_back(label);
    }
    QFont title(QStringLiteral("黑体"));
    title.setPointSizeF(14.25);
    title.setBold(true);
    m_info[0]->setFont(title);
    m_info[0]->setAlignment(Qt::AlignCenter);
    // One line edit serves both new and existing boxes. It stays hidden until showInsertBox()
    // fills and places it.
    m_txtAdd = new QLineEdit(m_frame);
    m_txtAdd->setObjectName(QStringLiteral("txtAdd"));
    m_txtAdd->hide();
    m_txtAdd->installEventFilter(this);
    m_frame->installEventFilter(this);
    for (QLabel *label : m_info)
        label->installEventFilter(this);
    m_grid = new FlexGrid(m_frame);
    m_grid->setObjectName(QStringLiteral("grdOrder"));
    m_lineScope = new QWidget(m_frame);
    m_lineScope->setObjectName(QStringLiteral("lineScope"));
    m_lineScope->setAutoFillBackground(true);
    pal.setColor(QPalette::Window, Qt::red);
    m_lineScope->setPalette(pal);
    // The preview works on the same engine that prints, so it must be refreshed whenever the
    // document is built or dropped.
    m_preview = new PrintPreview(m_engine, m_area);
    m_preview->setObjectName(QStringLiteral("vpOrder"));
    m_preview->hide();
    m_vsb = new QScrollBar(Qt::Vertical, m_area);
    m_hsb = new QScrollBar(Qt::Horizontal, m_area);
    m_vsb->setObjectName(QStringLiteral("vsb"));
    m_hsb->setObjectName(QStringLiteral("hsb"));
    m_vsb->hide();
    m_hsb->hide();
    // Scrolling shifts the whole page to the left: a value of 100 puts the frame at x = -100 and
    // keeps its y.
    connect(m_hsb, &QScrollBar::valueChanged, this, [this](int v) { m_frame->move(-v, m_frame->y()); });

    // The two visibility tests below use m_newMarcCol and m_menuCustom, which buildMenus()
    // creates.
    buildMenus();
    if (m_iSimplePrint == 1)
        m_newMarcCol->setVisible(false);
    // User profiles are filed under m_strApp, so without a name the template menu is hidden.
    if (!m_strApp.isEmpty())
        setWindowTitle(QStringLiteral("打印预览") + QStringLiteral("－") + m_strApp);
    else
        m_menuCustom->setVisible(false);
    m_iAddOrder = 1;
    // the columns are stretched to the grid's width: the page's printable width, known
    // before the page is first laid out
    m_engine.setMarginLeft(680);
    m_engine.setMarginRight(680);
    m_grid->resize(px(m_engine.printableWidth()), m_grid->height());
    {
        WaitCursor wait;
        ::initRawGrid(*m_grid, m_iAddOrder);
    }
    m_grid->setColWidth(0, serialColumnWidth(*m_grid));
    m_grid->setScrollBars(FlexScrollBars::Both);
    wireGrid();
    m_engine.setDocName(m_strApp);
    // Warns when the table is wider than it is long and has more than 45 columns. With 60 columns,
    // 50 rows bring the advice to transpose and 80 rows do not.
    if (g_lngPrintCols > g_lngPrintRows && g_lngPrintCols > 45)
        LIB_MsgBox(QStringLiteral("I表格中的列数过多，建议在“数据”菜单中选择转置后再打印"));
}

// The actions capture this rather than a column or box, so they read m_iCurCol and m_iCurInfo when
// they are triggered, after the context menu has recorded them. A new grid action that needs a
// column should take it from m_iCurCol in the same way.
void frmFlexPrint::buildMenus()
{
    auto add = [this](QMenu *menu, const char *name, const QString &caption, auto fn) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    auto addBar = [this](const char *name, const QString &caption, auto fn) {
        QAction *a = m_menuBar->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    // The document and the layout are rebuilt only if the dialog returns true, since a new printer
    // or page may change the width that everything is placed by.
    addBar("menuSetup", QStringLiteral("打印机设置(&S)"), [this] {
        if (m_engine.printerSetupDialog(this))
            rebuildDoc();
    });
    addBar("menuChan", QStringLiteral("输出项设置(&C)"), [this] { editOutputItems(); });
    addBar("menuPage", QStringLiteral("页面设置(&A)"), [this] {
        if (m_engine.pageSetupDialog(this))
            rebuildDoc();
    });
    addBar("menuPrint", QStringLiteral("打印(&P)"), [this] {
        makeDoc();
        // A build that gave no pages skips the print step but still goes on to discardDoc().
        if (m_engine.pageCount() > 0)
            m_engine.print(this, true);
        discardDoc();
    });
    addBar("menuPreview", QStringLiteral("打印预览(&V)"), [this] { togglePreview(); });
    QMenu *data = m_menuBar->addMenu(QStringLiteral("数据"));
    data->setObjectName(QStringLiteral("mnuData"));
    add(data, "menuTransPos", QStringLiteral("转置"), [this] { reload(true); });
    add(data, "menuExitTransPos", QStringLiteral("取消转置"), [this] { reload(false); });
    QMenu *custom = m_menuBar->addMenu(QStringLiteral("模板(&M)"));
    custom->setObjectName(QStringLiteral("menuCustom"));
    m_menuCustom = custom->menuAction();
    add(custom, "menuCustom1", QStringLiteral("保存用户设定"), [this] { saveProfile(); });
    add(custom, "menuCustom2", QStringLiteral("按用户模板打印"), [this] { CustomPrint(); });
    QMenu *exportMenu = m_menuBar->addMenu(QStringLiteral("导出(&E)"));
    exportMenu->setObjectName(QStringLiteral("menuExport"));
    add(exportMenu, "menuExp01", QStringLiteral("导出文本文件"), [this] { exportToFile(ExportKind::Text); });
    add(exportMenu, "menuExp02", QStringLiteral("导出Access文件"),
        [this] { exportToFile(ExportKind::Database); });
    add(exportMenu, "menuExp03", QStringLiteral("导出Excel文件"),
        [this] { exportToFile(ExportKind::Excel); });
    add(exportMenu, "menuExp04", QStringLiteral("导出html文件"), [this] { exportToFile(ExportKind::Html); });
    add(exportMenu, "menuExp05", QStringLiteral("导出xml文件"), [this] { exportToFile(ExportKind::Xml); });

    // This menu and the two further down are not in the menu bar. They belong to the dialog and
    // are popped up by right clicks.
    m_menuGrid = new QMenu(QStringLiteral("表格操作"), this);
    m_menuGrid->setObjectName(QStringLiteral("menuGrid"));
    add(m_menuGrid, "menuAsc", QStringLiteral("升序"),
        [this] { sortPrintColumn(*m_grid, m_iCurCol, true, m_iAddOrder); });
    add(m_menuGrid, "menuDesc", QStringLiteral("降序"),
        [this] { sortPrintColumn(*m_grid, m_iCurCol, false, m_iAddOrder); });
    QMenu *colAlign = m_menuGrid->addMenu(QStringLiteral("对齐方式"));
    colAlign->setObjectName(QStringLiteral("menuColAlign"));
    add(colAlign, "menuColLeftAlign", QStringLiteral("左对齐"),
        [this] { alignPrintColumn(*m_grid, m_iCurCol, FlexAlign::LeftCenter); });
    add(colAlign, "menuColCenterAlign", QStringLiteral("居中对齐"),
        [this] { alignPrintColumn(*m_grid, m_iCurCol, FlexAlign::CenterCenter); });
    add(colAlign, "menuColRightAlign", QStringLiteral("右对齐"),
        [this] { alignPrintColumn(*m_grid, m_iCurCol, FlexAlign::RightCenter); });
    m_menuInsert = m_menuGrid->addMenu(QStringLiteral("插入列"));
    m_menuInsert->setObjectName(QStringLiteral("menuInsert"));
    // Kept in a member so that load() can hide it. It and the free column item below take the
    // first two places of the insert menu, ahead of the columns that cutColumn() adds.
    m_newMarcCol
        = add(m_menuInsert, "menuNewCol_0", QStringLiteral("新增Marc子字段"), [this] { newMarcColumn(); });
    add(m_menuInsert, "menuNewCol_1", QStringLiteral("自定义列"),
        [this] { insertFreeColumn(*m_grid, m_iCurCol); });
    add(m_menuGrid, "menuCut", QStringLiteral("删除列"), [this] { cutColumn(); });
    add(m_menuGrid, "menuRename", QStringLiteral("重命名"), [this] {
        // Renaming edits the caption cell in row 0. The cell is selected first because editCell()
        // is given no position.
        m_grid->select(0, m_iCurCol);
        m_grid->editCell();
    });
    add(m_menuGrid, "menuSelect", QStringLiteral("选中列"), [this] {
        m_grid->setHighlight(FlexHighlight::Always);
        // The selection starts at row 2, leaving out the caption in row 0 and the key in row 1.
        m_grid->select(2, m_iCurCol, m_grid->rows() - 1, m_iCurCol);
    });
    // Merging needs both the grid's merge mode and the column's own flag. Undoing it clears only
    // the column's flag, so other merged columns stay merged.
    add(m_menuGrid, "menuUnion", QStringLiteral("合并相同项"), [this] {
        m_grid->setMergeCells(FlexMerge::Free);
        m_grid->setMergeCol(m_iCurCol, true);
    });
    add(m_menuGrid, "menuDisUnion", QStringLiteral("取消合并相同项"),
        [this] { m_grid->setMergeCol(m_iCurCol, false); });

    m_menuLabel = new QMenu(QStringLiteral("文本操作"), this);
    m_menuLabel->setObjectName(QStringLiteral("menuLabel"));
    add(m_menuLabel, "menuFont", QStringLiteral("字体"), [this] { chooseBoxFont(); });
    m_menuHide = add(m_menuLabel, "menuHide", QStringLiteral("隐藏"), [this] { toggleBoxHidden(); });
    // A checkable action has already changed its check state when triggered is emitted, so
    // toggleBoxHidden() reads the new state from it.
    m_menuHide->setCheckable(true);
    add(m_menuLabel, "menuColor", QStringLiteral("颜色"), [this] { chooseBoxColor(); });
    add(m_menuLabel, "menuDel", QStringLiteral("删除"), [this] { deleteBox(); });

    m_menuDisplay = new QMenu(QStringLiteral("展现样式"), this);
    m_menuDisplay->setObjectName(QStringLiteral("menuDisplay"));
    QMenu *cellAlign = m_menuDisplay->addMenu(QStringLiteral("对齐方式"));
    cellAlign->setObjectName(QStringLiteral("menuAlign"));
    add(cellAlign, "menuLeftAlign", QStringLiteral("左对齐"),
        [this] { alignPrintCells(*m_grid, FlexAlign::LeftCenter); });
    add(cellAlign, "menuCenterAlign", QStringLiteral("居中对齐"),
        [this] { alignPrintCells(*m_grid, FlexAlign::CenterCenter); });
    add(cellAlign, "menuRightAlign", QStringLiteral("右对齐"),
        [this] { alignPrintCells(*m_grid, FlexAlign::RightCenter); });
    QMenu *style = m_menuDisplay->addMenu(QStringLiteral("文本样式"));
    style->setObjectName(QStringLiteral("menuTextStyle"));
    add(style, "menuTextFlat", QStringLiteral("平面"),
        [this] { setPrintTextStyle(*m_grid, FlexTextStyle::Flat); });
    add(style, "menuTextRaised", QStringLiteral("凸出"),
        [this] { setPrintTextStyle(*m_grid, FlexTextStyle::Raised); });
    add(style, "menuTextInset", QStringLiteral("凹进"),
        [this] { setPrintTextStyle(*m_grid, FlexTextStyle::Inset); });
    add(m_menuDisplay, "menuDataFont", QStringLiteral("字体"), [this] { chooseFont(); });
    add(m_menuDisplay, "menuGridColor", QStringLiteral("颜色"), [this] { showStyle(0); });
    add(m_menuDisplay, "menuGridLine", QStringLiteral("网格线"), [this] { showStyle(1); });
}

// Connects the grid's signals once, at the end of loading, after the first fill, so that fill does
// not run these handlers.
void frmFlexPrint::wireGrid()
{
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &FlexGrid::mouseDown, this,
        [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) { gridMouseDown(button, pos); });
    connect(m_grid, &FlexGrid::mouseUp, this, [this] { m_inPress = false; });
    connect(m_grid, &FlexGrid::selChanged, this, [this] {
        // a press sets the highlight by its column; other selection changes switch it on
        if (!m_inPress)
            m_grid->setHighlight(FlexHighlight::Always);
    });
    // cancel is assigned on every edit attempt, so printCellEditable() alone decides which cells
    // can be changed.
    connect(m_grid, &FlexGrid::beforeEdit, this,
        [this](int row, int col, bool &cancel) { cancel = !printCellEditable(*m_grid, row, col); });
    connect(m_grid, &FlexGrid::afterEdit, this, [this] { fitPrintColumns(*m_grid); });
    connect(m_grid, &FlexGrid::dblClicked, this, [this] { editMarcColumn(); });
    connect(m_grid, &FlexGrid::afterSort, this, [this](int col, FlexSort order) {
        // The grid reports several descending kinds, but the column keeps just a direction.
        // StringNoCaseDescending, for example, is stored as GenericDescending, and any order not
        // listed here counts as ascending.
        const bool descending = order == FlexSort::GenericDescending || order == FlexSort::NumericDescending
            || order == FlexSort::StringDescending || order == FlexSort::StringNoCaseDescending;
        m_grid->setColSort(col, descending ? FlexSort::GenericDescending : FlexSort::GenericAscending);
        // Sorting reorders the rows, so the serial column is numbered again from the top while
        // serial numbers are switched on.
        if (m_iAddOrder == 1)
            numberSerialColumn(*m_grid, 1);
    });
}

// One filter serves the area, the page, the text boxes, the insert box and the grid's viewport.
// Returning true ends the handling of an event; the cases that only take note of something fall
// through to QDialog.
bool frmFlexPrint::eventFilter(QObject *object, QEvent *event)
{
    // The filter is installed before the grid is created, so a resize during load() has to be
    // ignored here.
    if (object == m_area && event->type() == QEvent::Resize && m_grid)
        layoutPage();
    if (object == m_frame && event->type() == QEvent::MouseButtonPress) {
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        // The position is stored in twips and turned back into pixels when the insert box is
        // placed.
        m_iClickX = tw(p.x());
        m_iClickY = tw(p.y());
    } else if (object == m_frame && event->type() == QEvent::MouseButtonDblClick) {
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        m_iClickX = tw(p.x());
        m_iClickY = tw(p.y());
        // A double click on bare page means a new box, so any box left over from an earlier menu
        // or edit must be forgotten; otherwise commitInsertBox() would overwrite it.
        m_iCurInfo = -1;
        showInsertBox(QStringLiteral("在这里插入文本"), m_fntAdd,
            QRect(px(m_iClickX), px(m_iClickY), px(2000), px(255)));
        return true;
    } else if (object == m_txtAdd && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is consumed here. QLineEdit would pass it on to the dialog, where Enter presses
        // the default button if there is one.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            commitInsertBox();
            return true;
        }
    } else if (auto *label = qobject_cast<QLabel *>(object)) {
        // The cast accepts any QLabel, so the label is looked up among the page texts. The
        // position found there is the box index that the menu actions work with.
        const auto it = std::find(m_info.begin(), m_info.end(), label);
        if (it != m_info.end()) {
            const int index = int(it - m_info.begin());
            if (event->type() == QEvent::MouseButtonDblClick) {
                m_iCurInfo = index;
                showInsertBox(label->text(), label->font(), label->geometry());
                return true;
            }
            if (event->type() == QEvent::MouseButtonPress
                && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
                m_iCurInfo = index;
                // The check mark is set from the box's tag before the menu opens, because one menu
                // serves all the boxes.
                m_menuHide->setChecked(!label->property("tag").toString().isEmpty());
                m_menuLabel->popup(
                    label->mapToGlobal(static_cast<QMouseEvent *>(event)->position().toPoint()));
                return true;
            }
        }
    }
    // a right press on the scrollable cells pops a menu up and leaves the selection alone,
    // so the display menu acts on what was selected
    if (m_grid && object == m_grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            const QPoint pos = mouse->position().toPoint();
            const QModelIndex index = m_grid->indexAt(pos);
            // A press outside the cells gives row and column -1, for which showGridMenu() opens
            // the display menu.
            showGridMenu(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1,
                m_grid->viewport()->mapToGlobal(pos));
            return true;
        }
    }
    return QDialog::eventFilter(object, event);
}

// Callers set m_iCurInfo first: a box index to edit that box, -1 to add one. The value stays in
// force until commitInsertBox() reads it.
void frmFlexPrint::showInsertBox(const QString &text, const QFont &font, const QRect &rect)
{
    m_txtAdd->setText(text);
    m_txtAdd->setFont(font);
    m_txtAdd->setGeometry(rect);
    m_txtAdd->show();
    m_txtAdd->raise();
    m_txtAdd->setFocus();
}

void frmFlexPrint::commitInsertBox()
{
    // Zero means that it has not been set yet. It then points at the last fixed box, 7 - 1 = 6.
    if (m_iLastInfo == 0)
        m_iLastInfo = m_iFixedInfo - 1;
    const QRect rect = m_txtAdd->geometry();
    if (m_iCurInfo < 0) {
        // Blank text adds no box. When an existing box is edited, blank text is accepted and
        // empties it.
        if (!m_txtAdd->text().trimmed().isEmpty()) {
            auto *label = new QLabel(m_frame);
            // The size before the push is the new box's index, so the first box added after the
            // seven fixed ones is lblInfo_7.
            label->setObjectName(QStringLiteral("lblInfo_%1").arg(m_info.size()));
            label->setFont(m_txtAdd->font());
            label->setGeometry(rect);
            label->setText(m_txtAdd->text());
            label->setProperty("tag", QString());
            // Without the filter the new box would not react to double clicks or open its menu.
            label->installEventFilter(this);
            label->show();
            m_info.push_back(label);
            m_iLastInfo = int(m_info.size()) - 1;
        }
    } else if (m_iCurInfo < int(m_info.size())) {
        QLabel *label = m_info[size_t(m_iCurInfo)];
        label->setGeometry(rect);
        label->setText(m_txtAdd->text());
        label->show();
        m_iCurInfo = -1;
    }
    m_txtAdd->setCursorPosition(0);
    m_txtAdd->hide();
}

// Gives null when no box is current or the stored index has gone out of range, so the box actions
// do nothing in that case.
QLabel *frmFlexPrint::currentBox() const
{
    return m_iCurInfo >= 0 && m_iCurInfo < int(m_info.size()) ? m_info[size_t(m_iCurInfo)] : nullptr;
}

void frmFlexPrint::chooseBoxFont()
{
    QLabel *box = currentBox();
    if (!box)
        return;
    if (const std::optional<QFont> f = askPrintFont(box->font(), this))
        box->setFont(*f);
}

void frmFlexPrint::toggleBoxHidden()
{
    if (QLabel *box = currentBox())
        box->setProperty("tag", m_menuHide->isChecked() ? QStringLiteral("Hide") : QString());
}

void frmFlexPrint::chooseBoxColor()
{
    QLabel *box = currentBox();
    if (!box)
        return;
    const QColor chosen
        = askColor(this, QStringLiteral("dlgSetup"), box->palette().color(QPalette::WindowText));
    // An invalid colour means that none was chosen, and the box keeps the one it has.
    if (!chosen.isValid())
        return;
    QPalette pal = box->palette();
    pal.setColor(QPalette::WindowText, chosen);
    box->setPalette(pal);
}

// Removes an added box by moving the following boxes' contents one place down and deleting the
// last label, so names and indexes stay without gaps. With 10 boxes and index 7 current, 8 is
// copied to 7 and 9 to 8, label 9 is deleted and m_iLastInfo becomes 8.
void frmFlexPrint::deleteBox()
{
    // With no current box or a fixed one, no label may be removed: layoutPage() and the export use
    // indexes 0 to 6 without checking that they exist.
    if (!currentBox() || m_iCurInfo < m_iFixedInfo || m_info.size() <= size_t(m_iFixedInfo))
        return deleteFixedBox();
    for (size_t i = size_t(m_iCurInfo); i + 1 < m_info.size(); ++i) {
        QLabel *to = m_info[i], *from = m_info[i + 1];
        to->setPalette(from->palette());
        to->setFont(from->font());
        to->setGeometry(from->geometry());
        to->setText(from->text());
    }
    delete m_info.back();
    m_info.pop_back();
    // Falls back to index 6 once the last added box is gone.
    m_iLastInfo = int(m_info.size()) > m_iFixedInfo ? int(m_info.size()) - 1 : m_iFixedInfo - 1;
    m_iCurInfo = -1;
}

void frmFlexPrint::deleteFixedBox()
{
    // the seven boxes of every page stay: deleting one of them empties it
    if (QLabel *box = currentBox())
        box->clear();
    m_iCurInfo = -1;
}

void frmFlexPrint::showGridMenu(int row, int col, QPoint global)
{
    // Both values are stored before popup(), which returns at once; the chosen action runs later
    // and reads them.
    m_varMouseRow = row;
    m_iCurCol = col;
    // Column actions are offered on the caption row, except over the serial column 0. Everywhere
    // else, including row or column -1, the display menu opens.
    QMenu *menu = col >= 1 && row == 0 ? m_menuGrid : m_menuDisplay;
    menu->popup(global);
}

// A right press opens a menu and leaves the press state alone. Any other button starts a press,
// during which the selChanged handler keeps its hands off the highlight until mouseUp.
void frmFlexPrint::gridMouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::RightButton) {
        showGridMenu(m_grid->mouseRow(), m_grid->mouseCol(), m_grid->viewport()->mapToGlobal(pos));
        return;
    }
    m_varMouseRow = m_grid->mouseRow();
    m_iCurCol = m_grid->mouseCol();
    m_inPress = true;
    // A press in the serial column shows the selection; a press in any other column hides it.
    m_grid->setHighlight(m_iCurCol == 0 ? FlexHighlight::Always : FlexHighlight::Never);
}

void frmFlexPrint::newMarcColumn()
{
    // Column 0 holds the serial numbers, so the new column goes to position 1 at the earliest.
    const int at = std::max(1, m_iCurCol);
    m_grid->setCols(m_grid->cols() + 1);
    const int last = m_grid->cols() - 1;
    m_grid->setTextMatrix(0, last, QStringLiteral("新增Marc子字段"));
    // The column is appended and then moved into place. With 6 columns and position 3, the count
    // becomes 7 and column 6 moves to 3.
    if (at < last)
        m_grid->moveCol(last, at);
    frmFlexPrtNode node(this);
    node.showMarc = [this](int col) { subShowMarc(*m_grid, col); };
    node.ShowNote(*m_grid, 1, at);
    // Row 1 holds the column's key. If it is still empty after the dialog, nothing was defined,
    // and the column is moved back to the end because lowering the column count drops the last
    // one.
    if (m_grid->textMatrix(1, at).isEmpty()) {
        m_grid->moveCol(at, m_grid->cols() - 1);
        m_grid->setCols(m_grid->cols() - 1);
    }
    finishColumnInsert(*m_grid);
}

// Reopens the field dialog for a column whose key starts with '$'. Double clicks below the caption
// row, outside the columns or on a column with another kind of key do nothing.
void frmFlexPrint::editMarcColumn()
{
    const int row = m_grid->mouseRow(), col = m_grid->mouseCol();
    if (row != 0 || col < 0)
        return;
    const QString key = printKey(*m_grid, col).trimmed();
    if (!key.startsWith(QLatin1Char('$')))
        return;
    frmFlexPrtNode node(this);
    // Both format fields are filled from the stored key before the dialog is shown, so the worker
    // starts from the current definition.
    node.txtCN()->setText(chineseFormatOf(key));
    node.txtUS()->setText(usFormatOf(key));
    node.showMarc = [this](int c) { subShowMarc(*m_grid, c); };
    node.ShowNote(*m_grid, 0, col);
}

// The removed column's key becomes an item of the insert menu, through which reinsertColumn() can
// bring it back. An empty key means there is nothing to offer again.
void frmFlexPrint::cutColumn()
{
    const QString key = cutPrintColumn(*m_grid, m_iCurCol);
    if (key.isEmpty())
        return;
    // one item per cut column: a key cut again after a rebuild reuses its item
    for (QAction *a : m_menuInsert->actions())
        if (a->property("cutKey").toString() == key)
            return;
    m_iColItems = m_iColItems == 0 ? 2 : m_iColItems + 1;
    QAction *item = m_menuInsert->addAction(key);
    // The key is kept in a property as well as in the caption; the duplicate check above and
    // reinsertColumn() read the property.
    item->setProperty("cutKey", key);
    numberInsertItems();
    connect(item, &QAction::triggered, this, [this, item] { reinsertColumn(item); });
}

// Names follow the position in the menu. The two built-in items are 0 and 1, so the first cut
// column is menuNewCol_2, and after an item is removed the later ones move up by one.
void frmFlexPrint::numberInsertItems()
{
    const QList<QAction *> items = m_menuInsert->actions();
    for (int i = 0; i < items.size(); ++i)
        items[i]->setObjectName(QStringLiteral("menuNewCol_%1").arg(i));
}

void frmFlexPrint::reinsertColumn(QAction *item)
{
    reinsertPrintColumn(*m_grid, item->property("cutKey").toString(), m_iCurCol);
    m_menuInsert->removeAction(item);
    // This runs inside the action's own triggered signal, so the action must outlive the call;
    // deleting it directly would destroy the sender while it is still emitting.
    item->deleteLater();
    numberInsertItems();
    m_iColItems = std::max(0, m_iColItems - 1);
}

// Created on first use, with the simple-print setting of that moment, and then reused.
frmFlexPrtCustom *frmFlexPrint::customDialog()
{
    if (!m_custom)
        m_custom = new frmFlexPrtCustom(m_iSimplePrint, this);
    return m_custom;
}

void frmFlexPrint::editOutputItems()
{
    // The visibility of column 0 is what counts, so the flag is read back from the grid before the
    // check box is set.
    m_iAddOrder = m_grid->colHidden(0) ? 0 : 1;
    customDialog()->chkOrder()->setChecked(m_iAddOrder == 1);
    const int addOrder = m_custom->editGrid(*m_grid);
    // A negative result means that the dialog left things unchanged, so the flag and the layout
    // are kept.
    if (addOrder >= 0) {
        m_iAddOrder = addOrder;
        layoutPage();
    }
}

frmFlexPrtStyle *frmFlexPrint::styleDialog()
{
    if (!m_style)
        m_style = new frmFlexPrtStyle(this);
    return m_style;
}

void frmFlexPrint::showStyle(int mode)
{
    // styleDialog() has to come first, because it creates m_style for the next line. Mode 0 is
    // opened from the colour entry, mode 1 from the grid line entry.
    styleDialog()->iMode = mode;
    m_style->showFor(*m_grid);
}

void frmFlexPrint::chooseFont()
{
    if (const std::optional<QFont> f = askPrintFont(m_grid->font(), this))
        setPrintFont(*m_grid, *f);
}

// Refills the grid in the chosen direction. Transposing also switches simple printing on. The
// layout is done afterwards because the refill may change the columns.
void frmFlexPrint::reload(bool transposed)
{
    WaitCursor wait;
    if (transposed) {
        m_iSimplePrint = 1;
        ::initRawGridTransPos(*m_grid, m_iAddOrder);
    } else {
        ::initRawGrid(*m_grid, m_iAddOrder);
    }
    layoutPage();
}

// The member hides the global function of the same name, so the :: is needed; without it the
// two-argument call would not compile.
void frmFlexPrint::initRawGrid(FlexGrid &grid)
{
    ::initRawGrid(grid, m_iAddOrder);
}

void frmFlexPrint::initRawGridTransPos(FlexGrid &grid)
{
    m_iSimplePrint = 1;
    ::initRawGridTransPos(grid, m_iAddOrder);
}

void frmFlexPrint::ProperSize()
{
    ::ProperSize(*grdOrder());
}

// Chooses the orientation from the total width of the visible columns after fitting. If portrait
// leaves 10546 twips and the columns need 12000, the page is turned to landscape.
void frmFlexPrint::fitPageWidth()
{
    ensureLoaded();
    fitPrintColumns(*m_grid);
    m_grid->setColWidth(0, serialColumnWidth(*m_grid));
    int natural = 0;
    for (int c = 0; c < m_grid->cols(); ++c)
        if (!m_grid->colHidden(c))
            natural += m_grid->colWidth(c);
    // Portrait is set first so that the comparison uses the portrait width even when the page was
    // landscape before.
    m_engine.setOrientation(PrintPortrait);
    if (natural > m_engine.printableWidth())
        m_engine.setOrientation(PrintLandscape);
    layoutPage();
    // the grid's whole pixels may pass the printable width by a few twips
    ::ProperSize(*m_grid, m_engine.printableWidth());
}

// Places everything on the page from the engine's measurements, working downwards because each
// position comes from the widget placed before it. It can be called repeatedly, and must be called
// again after a change to the margins, paper or orientation.
void frmFlexPrint::layoutPage()
{
    if (!m_loaded || isMinimized() || !m_area)
        return;
    const int areaW = m_area->width(), areaH = m_area->height();
    const int pageW = px(m_engine.pageWidth());
    if (areaW > 0) {
        m_frame->resize(pageW, m_frame->height());
        // Centres the page in the area: 1000 pixels of area and a page of 794 give x = 103. A page
        // wider than the area starts at 0 and is scrolled instead.
        m_frame->move(std::max(0, (areaW - pageW) / 2), 0);
        m_preview->resize(areaW, m_preview->height());
    }
    if (areaH > 0) {
        m_frame->resize(m_frame->width(), areaH);
        m_preview->resize(m_preview->width(), areaH);
    }
    if (m_frame->width() > areaW && m_blnDesignView) {
        const int bar = m_hsb->sizeHint().height();
        m_hsb->setGeometry(0, areaH - bar, areaW, bar);
        // The range covers the hidden part of the page plus the bar's own thickness. A 1100 pixel
        // page in a 900 pixel area with a 16 pixel bar scrolls up to 216.
        m_hsb->setRange(0, m_frame->width() - areaW + bar);
        m_hsb->setSingleStep(bar);
        m_hsb->setPageStep(std::max(1, areaW - bar));
        m_frame->move(0, 0);
        m_hsb->show();
        m_hsb->raise();
    } else {
        m_hsb->hide();
    }
    QLabel *l0 = m_info[0], *l1 = m_info[1], *l2 = m_info[2], *l3 = m_info[3], *l4 = m_info[4],
           *l5 = m_info[5], *l6 = m_info[6];
    l0->move((m_frame->width() - l0->width()) / 2, px(300));
    const int gridLeft = px(m_engine.marginLeft());
    const int gridWidth = px(m_engine.printableWidth());
    const int gridRight = gridLeft + gridWidth;
    // QRect::bottom() and right() give the last pixel inside the rectangle, so 1 is added to reach
    // the first free one.
    l1->move(gridLeft, l0->geometry().bottom() + 1 + px(225));
    l2->move(l1->geometry().right() + 1 + px(225), l1->y());
    // Box 2 stands beside box 1 while its left edge is within the printable width; otherwise it
    // wraps to the left margin below box 1. Box 4 does the same with box 3.
    if (l2->x() > gridRight)
        l2->move(gridLeft, l1->geometry().bottom() + 1 + px(100));
    const int gridTop = l1->geometry().bottom() + 1 + px(200 + m_engine.spaceBefore());
    int gridHeight = m_grid->height();
    // The grid takes the height left over by the boxes and their gaps, but at least 1000 twips so
    // that it stays usable in a small window. With no area height known, it keeps its present
    // height.
    if (areaH > 0)
        gridHeight = std::max(
            px(1000), areaH - l0->height() - l1->height() - l5->height() - l6->height() - px(2000));
    m_grid->setGeometry(gridLeft, gridTop, gridWidth, gridHeight);
    l3->move(gridLeft, m_grid->geometry().bottom() + 1 + px(200));
    l4->move(l3->geometry().right() + 1 + px(225), l3->y());
    if (l4->x() > gridRight)
        l4->move(gridLeft, l3->geometry().bottom() + 1 + px(100));
    l5->move(gridLeft, l3->geometry().bottom() + 1 + px(200));
    l6->move(l5->x(), l5->geometry().bottom() + 1 + px(200));
    hidePrintMarks(*m_grid);
    m_grid->setColWidth(0, serialColumnWidth(*m_grid));
    // the scope line: the right edge of the printable width
    m_lineScope->setGeometry(gridLeft + px(m_engine.printableWidth()), 0, 1, m_frame->height());
}

// Copies the boxes into plain data in index order, with pixels turned into twips. Hidden boxes are
// included and flagged, so positions in the result match the box indexes.
std::vector<PageText> frmFlexPrint::pageTexts() const
{
    std::vector<PageText> out;
    for (QLabel *l : m_info) {
        PageText t;
        t.text = l->text();
        t.font = l->font();
        t.color = l->palette().color(QPalette::WindowText);
        t.rect = QRect(tw(l->x()), tw(l->y()), tw(l->width()), tw(l->height()));
        t.hidden = !l->property("tag").toString().isEmpty();
        out.push_back(t);
    }
    return out;
}

// Restores text, font, colour and the hidden mark, but not the rectangle, so boxes stay where the
// layout or the worker put them. Entries beyond the existing boxes are ignored, and boxes beyond
// the entries keep their content.
void frmFlexPrint::setPageTexts(const std::vector<PageText> &texts)
{
    for (size_t i = 0; i < texts.size() && i < m_info.size(); ++i) {
        QLabel *l = m_info[i];
        l->setText(texts[i].text);
        l->setFont(texts[i].font);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, texts[i].color);
        l->setPalette(pal);
        l->setProperty("tag", texts[i].hidden ? QStringLiteral("Hide") : QString());
    }
}

QRect frmFlexPrint::gridRectTwips() const
{
    const QRect g = m_grid->geometry();
    return QRect(tw(g.x()), tw(g.y()), tw(g.width()), tw(g.height()));
}

// Each build starts from the present state of the page, so edits appear in the document only after
// another call. Callers outside the preview follow it with discardDoc().
void frmFlexPrint::makeDoc()
{
    ensureLoaded();
    buildPrintDocument(m_engine, pageTexts(), *m_grid, gridRectTwips(), font());
}

bool frmFlexPrint::printToPdf(const QString &path)
{
    makeDoc();
    const bool ok = m_engine.printToPdf(path);
    discardDoc();
    return ok;
}

// The preview is refreshed last, and only while it is showing, so that it draws the newly built
// pages.
void frmFlexPrint::rebuildDoc()
{
    makeDoc();
    layoutPage();
    if (!m_blnDesignView)
        m_preview->updatePreview();
}

void frmFlexPrint::discardDoc()
{
    // While the preview is open it still shows this document, so the document is kept;
    // togglePreview() drops it on the way back.
    if (m_blnDesignView)
        m_engine.killDoc();
}

void frmFlexPrint::togglePreview()
{
    ensureLoaded();
    if (m_blnDesignView) {
        // The flag changes before anything is built or shown, because a layout that runs meanwhile
        // must not bring up the design view's scroll bar.
        m_blnDesignView = false;
        makeDoc();
        m_frame->hide();
        m_preview->show();
        m_preview->updatePreview();
        m_hsb->hide();
    } else {
        m_blnDesignView = true;
        m_preview->hide();
        // the preview lets its pages go with the document
        m_engine.killDoc();
        m_preview->updatePreview();
        m_frame->show();
        // The scroll bar was hidden for the preview and the window may have changed size since, so
        // the page is laid out again.
        layoutPage();
    }
}

// An empty result means that the name cannot be used as a file name. profileSetupPath() applies
// the same test, so checking one of the two paths is enough.
QString frmFlexPrint::profileLayoutPath(const QString &app)
{
    return usableProfileName(app) ? profileFolder(1) + app : QString();
}

QString frmFlexPrint::profileSetupPath(const QString &app)
{
    return usableProfileName(app) ? profileFolder(2) + app : QString();
}

void frmFlexPrint::saveProfile()
{
    ensureLoaded();
    const QString failed = writeProfile();
    if (failed.isEmpty())
        return;
    LIB_SetErrState(errFileWrite, 0, QStringLiteral("用户设定未能保存：") + failed, QStringLiteral("saveProfile"));
    LIB_ShowError();
}

namespace {

// a writer's reason names the file the user knows, not the part it was written under
QString namingTarget(QString reason, const QString &part, const QString &target)
{
    return reason.replace(QDir::toNativeSeparators(part), QDir::toNativeSeparators(target));
}

} // namespace

// Writes the grid layout, the page setup and a text copy of the setup; returns an empty string on
// success and otherwise the reason for the user. Each file goes to its part path first and
// commit() comes last, so a failure on the way returns before any commit.
QString frmFlexPrint::writeProfile()
{
    const QString layout = profileLayoutPath(m_strApp);
    const QString setupPath = profileSetupPath(m_strApp);
    const QString textPath = setupPath + QStringLiteral(".txt");
    if (layout.isEmpty())
        return QStringLiteral("“%1”不能作为文件名").arg(m_strApp);
    for (const QString &file : { layout, setupPath }) {
        const QString folder = filewrite::makeFolder(QFileInfo(file).path());
        if (!folder.isEmpty())
            return folder;
    }
    // A scratch grid that collects the column data, text styles and page settings, so the visible
    // grid is not altered by saving.
    FlexGrid setup;
    subReadGrid(setup, *m_grid);
    subSaveTxtStyle(setup, pageTexts(), m_grid->colHidden(0) ? 0 : 1);
    subSavePrtCustom(setup, m_engine);

    filewrite::FileSet files;
    QString error;
    const QString layoutPart = files.partFor(layout, &error);
    if (!error.isEmpty())
        return error;
    const QString setupPart = files.partFor(setupPath, &error);
    if (!error.isEmpty())
        return error;
    const QString textPart = files.partFor(textPath, &error);
    if (!error.isEmpty())
        return error;
    // The layout file stores the grid's format without its data, while the setup grid is saved
    // whole because its cells are the settings.
    if (!m_grid->saveGrid(layoutPart, FlexSaveKind::FormatOnly))
        return namingTarget(m_grid->lastFileError(), layoutPart, layout);
    if (!setup.saveGrid(setupPart, FlexSaveKind::Whole))
        return namingTarget(setup.lastFileError(), setupPart, setupPath);
    error = filewrite::writeWhole(textPart, gridTextFile(setup));
    if (!error.isEmpty())
        return namingTarget(error, textPart, textPath);
    return files.commit();
}

// The inner block ends the wait cursor before the message box opens, so the worker does not answer
// it under an hourglass.
void frmFlexPrint::CustomPrint()
{
    ensureLoaded();
    bool applied = false;
    {
        WaitCursor wait;
        applied = applyProfile();
    }
    if (!applied)
        LIB_MsgBox(QStringLiteral("E配置文件不存在或被破坏"));
}

bool frmFlexPrint::applyProfile()
{
    const QString layout = profileLayoutPath(m_strApp);
    const QString setupPath = profileSetupPath(m_strApp);
    if (layout.isEmpty())
        return false;
    // all three files read and checked before the list changes, so a damaged profile
    // leaves it as it was
    FlexGrid setup;
    if (!setup.loadGrid(setupPath, FlexSaveKind::Whole) || !LoadGridText(setup, setupPath)
        || !profileSetupFits(setup))
        return false;
    // A trial load into a scratch grid: a broken layout file fails here, before the visible grid
    // is loaded from it.
    FlexGrid format;
    if (!format.loadGrid(layout, FlexSaveKind::FormatOnly))
        return false;
    if (!m_grid->loadGrid(layout, FlexSaveKind::FormatOnly))
        return false;
    m_iAddOrder = subDrawGrid(setup, *m_grid);
    // The present texts are the starting point, so whatever the profile does not set keeps its
    // current value.
    std::vector<PageText> texts = pageTexts();
    subLoadTxtStyle(setup, texts);
    setPageTexts(texts);
    // The page settings go into the engine before layoutPage(), which takes the page width and
    // margins from it.
    subLoadPrtCustom(setup, m_engine);
    layoutPage();
    fitPrintColumns(*m_grid);
    return true;
}

void frmFlexPrint::closeEvent(QCloseEvent *event)
{
    // The fields and the document are reset before the base class accepts the close, which then
    // leads to the dialog's deletion.
    unload();
    QDialog::closeEvent(event);
}

void frmFlexPrint::unload()
{
    m_strApp.clear();
    m_iAddOrder = 0;
    m_iSimplePrint = 0;
    m_engine.killDoc();
    if (m_style)
        m_style->deleteLater();
    if (m_custom)
        m_custom->deleteLater();
}

QString frmFlexPrint::chooseExportFile(const QString &title, const QString &filter, const QString &suffix)
{
    return askSaveFileName(this, QStringLiteral("dlgFile"), title, filter, suffix, LIB_GetEnv(12).toString());
}

// Asks only when GBK would lose characters from the grid or the texts. Yes chooses UTF-8, No keeps
// GBK and accepts the loss, and anything else returns no encoding, which makes exportToFile() stop
// without writing.
std::optional<tableexport::TextEncoding> frmFlexPrint::askTextEncoding(const QStringList &texts)
{
    const QStringList losses = flexprintexport::gbkLosses(*m_grid, texts);
    if (losses.isEmpty())
        return tableexport::TextEncoding::Gbk;
    switch (platform::showMessageBox(platform::MsgIcon::Question, flexprintexport::gbkLossQuestion(losses),
        windowTitle(), platform::MsgButtons::YesNoCancel, platform::MsgButton::Yes)) {
    case platform::MsgButton::Yes:
        return tableexport::TextEncoding::Utf8;
    case platform::MsgButton::No:
        return tableexport::TextEncoding::Gbk;
    default:
        return std::nullopt;
    }
}

// Each case asks for a path, and an empty path means that the worker cancelled. Failures are
// collected in error and reported once at the end.
void frmFlexPrint::exportToFile(ExportKind kind)
{
    ensureLoaded();
    QStringList texts;
    for (int i = 0; i <= 6; ++i)
        texts.append(lblInfo(i) ? lblInfo(i)->text() : QString());
    QString path;
    QString error;
    switch (kind) {
    case ExportKind::Text: {
        path = chooseExportFile(QStringLiteral("保存到文本文件"), QStringLiteral("文本文件 (*.txt)"), {});
        // The file dialog is given no suffix here, and an existing file is asked about separately;
        // the answer 2 ends the export.
        if (path.isEmpty() || (QFileInfo::exists(path) && LIB_MsgBox(QStringLiteral("WCF011")) == 2))
            return;
        const std::optional<tableexport::TextEncoding> encoding = askTextEncoding(texts);
        if (!encoding)
            return;
        error = flexprintexport::exportText(*m_grid, texts, path, *encoding);
        if (error.isEmpty())
            LIB_MsgBox(QStringLiteral("文件导出完毕！"));
        break;
    }
    case ExportKind::Html:
        path = chooseExportFile(
            QStringLiteral("保存到html文件"), QStringLiteral("html文件 (*.html)"), QStringLiteral("html"));
        if (path.isEmpty())
            return;
        error = flexprintexport::exportHtml(*m_grid, texts, path);
        if (error.isEmpty())
            LIB_MsgBox(QStringLiteral("文件导出完毕！"));
        break;
    case ExportKind::Xml:
        path = chooseExportFile(
            QStringLiteral("保存到xml文件"), QStringLiteral("xml文件 (*.xml)"), QStringLiteral("xml"));
        if (path.isEmpty())
            return;
        error = flexprintexport::exportXml(*m_grid, path);
        if (error.isEmpty())
            LIB_MsgBox(QStringLiteral("文件导出完毕！"));
        break;
    case ExportKind::Excel: {
        path = chooseExportFile(QStringLiteral("保存到Excel文件"),
            QStringLiteral("Microsoft Excel文件 (*.xlsx *.xls)"), QStringLiteral("xlsx"));
        if (path.isEmpty())
            return;
        // The exporter may write under another name than the one chosen, so the message gives the
        // real name when the two differ.
        const QString written = tableexport::xlsxFileName(path);
        // Box 0 is passed on its own, and boxes 1 to 6 are joined into one line. An empty box
        // still adds its space, so "A", "" and "B" come out with two spaces between A and B.
        error = flexprintexport::exportExcel(*m_grid, texts[0], texts.mid(1, 6).join(u' '), path);
        if (error.isEmpty())
            LIB_MsgBox(written == path ? QStringLiteral("I导出到Excel完成！")
                                       : QStringLiteral("I导出到Excel完成！文件已保存为 %1").arg(written));
        break;
    }
    case ExportKind::Database: {
        path = chooseExportFile(QStringLiteral("保存到数据库文件"), QStringLiteral("SQLite数据库文件 (*.db)"),
            QStringLiteral("db"));
        if (path.isEmpty())
            return;
        // Checked before the dialog runs, because the export itself may create the file.
        const bool existed = QFileInfo::exists(path);
        // Declared before the dialog so that the rows outlive it; locals are destroyed in reverse
        // order.
        const tableexport::GridRows rows(
            *m_grid, flexprintexport::kDataRow, tableexport::visibleColumns(*m_grid, false));
        frmExp2Table dialog(path, existed, rows, this);
        dialog.exec();
        // Leaves directly, because no error text is set in this case and the common report below
        // has nothing to show.
        return;
    }
    }
    if (!error.isEmpty())
        LIB_MsgBox(QStringLiteral("E") + error);
}
