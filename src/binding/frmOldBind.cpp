/*
 * Runs the binding window: an upper pane searches for bindable issues and shows them on a rule
 * sheet and a manual sheet, a lower pane shows the volumes of a binder's batch. Toolbar clicks
 * arrive as text keys and are passed on by one dispatcher for each pane. A search fills the sheets
 * together with hidden row tables, which later supply the data for the selected rows, so sheet and
 * table must stay in step. Binding adds the new volumes to the lower grid and then repeats the
 * search quietly. intLoad must fill the lists before the saved choices can be restored, and the
 * choices are saved once, on closing or destruction.
 */
#include "binding/frmOldBind.h"

#include "binding/frmOldBindBatch.h"
#include "binding/frmOldFindText.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/TextHelpers.h"
#include "foundation/WindowHelpers.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "platform/Twips.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QSplitter>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("OldBind");
constexpr int kSplitEdge = 2000; // twips the splitter keeps from either edge
constexpr int kSplitDefault = 6500;
constexpr int kHistorySize = 10;
// Sheet numbers count from 1. They are also saved as DisplayType in the user settings, so new
// numbers would change the meaning of settings already stored.
constexpr int kRuleSheet = 1;
constexpr int kSingleSheet = 2;
constexpr int kBindCols = 15;

// The keys are what dsSingle_CommandClick and tool() look for, so a key renamed here must be
// renamed there too. Which of the binding buttons can be used is decided by
// spdSingle_SheetChanged.
DockLayout singleLayout()
{
    using T = DockTool;
    DockLayout l;
    l.bars = { { "tbToolBar", "查询",
        { { "cmbLang", "语种", {}, T::Combo }, { "cmbKeep", "使用保留期数", {}, T::Combo },
            { "cmbYear", "出版年度", {}, T::Combo }, { "cmbOption", "查询选项", {}, T::Combo },
            { "cmbContent", "查询内容", {}, T::EditCombo }, { "cmdSearch", "查询", {}, T::Button, "Search" },
            { "", "", {}, T::Separator }, { "cmdSelectAll", "全选", {}, T::Toggle },
            { "cmdRuleBind", "规则方式装订" },
            { "cmdRuleList", "规则方式装订清单" },
            { "cmdSingleBind", "手工方式装订", {}, T::Button, "", "", "", false },
            { "cmdSingleAddBound", "将单刊加入合订本", {}, T::Button, "", "", "", false } },
        Qt::TopToolBarArea, Qt::ToolButtonTextOnly } };
    return l;
}

DockLayout bindLayout()
{
    using T = DockTool;
    DockLayout l;
    l.bars = { { "tbToolBar", "合订本",
        { { "cmbBinder", "装订商", {}, T::Combo }, { "cmbBatch", "装订批次", {}, T::Combo },
            { "cmdShow", "查看批次" }, { "cmdNew", "新增批次" }, { "cmdModifyBatch", "修改批次" },
            { "cmdDeleteBatch", "删除批次" },
            { "cmdSearchBind", "查询合订本" },
            { "cmdModifyBind", "修改合订本" }, { "cmdDeleteBind", "删除合订本" },
            { "cmdCutSingle", "剪切单刊" }, { "cmdPasteSingle", "粘贴单刊" },
            { "cmdDeleteSingle", "删除单刊" }, { "cmdPrintList", "打印装订单" },
            { "cmdPrintLabel", "打印随书单" } },
        Qt::TopToolBarArea, Qt::ToolButtonTextOnly } };
    l.popupMenus = { { "pmRightButton", "",
        { { "cmdCopyText", "复制当前单元文本" },
            { "cmdFindText", "查找文本" } } } };
    return l;
}

// Puts a whole dock frame inside a pane. The Qt::Widget flag makes it a plain child instead of a
// window of its own, and the frameless, maximized document lets the body fill the frame below its
// toolbar.
DockFrame *nestedFrame(QWidget *parent, const char *name, const DockLayout &layout, QWidget *body)
{
    auto *f = new DockFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setWindowFlags(Qt::Widget);
    f->applyLayout(layout);
    DockDocument *doc
        = f->addDocument(QString::fromLatin1(name) + QStringLiteral("Body"), QString(), body, false);
    doc->setWindowFlags(Qt::FramelessWindowHint);
    f->maximize(doc);
    return f;
}

// The first column holds the tick for an existing volume, so the title stands in column 2 here but
// in column 1 of the manual sheet.
const char *const kRuleHeaders[kRuleSheetCols]
    = { "已有合订本", "刊名", "ISSN", "订户", "分配地", "出版年度", "起止卷期" };
const char *const kSingleHeaders[kSingleSheetCols]
    = { "刊名", "ISSN", "订户", "分配地", "出版年度", "卷期信息", "复本数", "期刊类型", "附件", "载体类型" };
// The order must match the fields of BoundVolumeRow, because appendVolumes copies them by
// position. The last two are data for the program and are hidden in initGrids.
const char *const kBindHeaders[kBindCols]
    = { "装订号", "装订名", "起止年度", "起止卷期", "合订本价格", "索书号", "书脊题名", "期数", "开本",
          "颜色", "装帧", "装订价格", "说明", "<MARC_REC_NO>", "<SHOW_SINGLE>" };

// What nothing reads any more is let go on a worker thread, after the window has gone on: a
// search's result is some hundred thousand strings. Only for plain data that no other thread
// touches.
template <typename T> void releaseApart(T held)
{
    // The data is moved into the task, and assigning an empty T frees it while the task runs on
    // the worker. The lambda must be mutable, since a captured value could not be assigned
    // otherwise.
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held = T(); });
}

// Finds the first entry whose text is exactly equal, leading blanks included, or gives -1.
int comboIndexOf(DockCommand *c, const QString &text)
{
    for (int i = 0; i < c->itemCount(); ++i)
        if (c->itemText(i) == text)
            return i;
    return -1;
}

} // namespace

frmOldBind::frmOldBind(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOldBind"));
    setWindowTitle(kBindCaption);
    buildControls();
    initGrids();
}

// A window that was closed has already saved its choices in closeEvent; one destroyed without
// closing saves them here.
frmOldBind::~frmOldBind()
{
    if (!m_blnUnloaded)
        Form_Unload();
}

// Looks in the upper frame first and then in the lower one, so a key must not be used in both
// toolbars. Both frames must exist before the first call.
DockCommand *frmOldBind::tool(const char *key) const
{
    const QString k = QString::fromLatin1(key);
    if (DockCommand *c = dsSingle->command(k))
        return c;
    return dsBind->command(k);
}

void frmOldBind::buildControls()
{
    lstLoca = new QListWidget;
    lstLoca->setObjectName(QStringLiteral("lstLoca"));
    lstLoca->setSelectionMode(QAbstractItemView::MultiSelection);
    picBack = new QWidget;
    picBack->setObjectName(QStringLiteral("picBack"));
    lblTitle = new QLabel(QStringLiteral("装订复本数："));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    cmbBindNum = new QComboBox;
    cmbBindNum->setObjectName(QStringLiteral("cmbBindNum"));
    txtBindNum = new QLineEdit;
    txtBindNum->setObjectName(QStringLiteral("txtBindNum"));
    auto *copies = new QHBoxLayout(picBack);
    copies->setContentsMargins(0, 0, 0, 0);
    copies->addWidget(lblTitle);
    copies->addWidget(cmbBindNum);
    copies->addWidget(txtBindNum, 1);
    auto *left = new QWidget;
    auto *leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->addWidget(lstLoca, 1);
    leftBox->addWidget(picBack);
    left->setFixedWidth(240);
    spdSingle = new SpdGrid;
    spdSingle->setObjectName(QStringLiteral("spdSingle"));
    auto *upper = new QWidget;
    auto *upperBox = new QHBoxLayout(upper);
    upperBox->setContentsMargins(0, 0, 0, 0);
    upperBox->addWidget(left);
    upperBox->addWidget(spdSingle, 1);
    dsSingle = nestedFrame(this, "dsSingle", singleLayout(), upper);

    spdBind = new SpdGrid;
    spdBind->setObjectName(QStringLiteral("spdBind"));
    dsBind = nestedFrame(this, "dsBind", bindLayout(), spdBind);

    const int edge = twipsToPixels(kSplitEdge);
    dsSingle->setMinimumHeight(edge);
    dsBind->setMinimumHeight(edge);
    imgSplitH = new QSplitter(Qt::Vertical);
    imgSplitH->setObjectName(QStringLiteral("imgSplitH"));
    // Together with the minimum heights this stops the splitter from closing a pane completely.
    imgSplitH->setChildrenCollapsible(false);
    imgSplitH->addWidget(dsSingle);
    imgSplitH->addWidget(dsBind);
    // the upper pane keeps its height when the window grows or shrinks
    imgSplitH->setStretchFactor(0, 0);
    imgSplitH->setStretchFactor(1, 1);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(imgSplitH);

    // An editable combo box completes typed text from its entries by default. Without the
    // completer the search text stays as it was typed.
    if (QComboBox *history = tool("cmbContent")->comboBox())
        history->setCompleter(nullptr);
    // The position is kept in twips and not below 1, because restoreChoices takes a smaller value
    // as not set and uses the default.
    connect(imgSplitH, &QSplitter::splitterMoved, this,
        [this](int pos, int) { m_intSplitH = std::max(1, pixelsToTwips(pos)); });
    connect(dsSingle, &DockFrame::commandClick, this,
        [this](DockCommand *c) { dsSingle_CommandClick(c->key()); });
    // Return in the search field starts the search just as the button does.
    connect(dsSingle, &DockFrame::toolKeyDown, this, [this](DockCommand *c, int key) {
        if (c->key() == QLatin1String("cmbContent") && key == dockKeyCode(Qt::Key_Return))
            dsSingle_CommandClick(QStringLiteral("cmdSearch"));
    });
    connect(
        dsBind, &DockFrame::commandClick, this, [this](DockCommand *c) { dsBind_CommandClick(c->key()); });
    connect(lstLoca, &QListWidget::itemSelectionChanged, this, [this] { lstLoca_Click(); });
    // activated reports a choice by the user, not an index set by the program. Code that changes
    // the copy range therefore calls cmbBindNum_Click itself.
    connect(cmbBindNum, &QComboBox::activated, this, [this] { cmbBindNum_Click(); });
    connect(spdSingle, &SpdGrid::clicked, this, [this] { spdSingle_Click(); });
    connect(spdBind, &SpdGrid::dblClicked, this, [this](int, int row) { spdBind_DblClick(row); });
    // A click on the header row opens no menu. The clicked cell is made active before the menu
    // opens, since the copy command works on the current cell; a click on the row header is taken
    // as column 1.
    connect(spdBind, &SpdGrid::rightClicked, this, [this](int col, int row, QPoint at) {
        if (row < 1)
            return;
        if (QMenu *m = dsBind->menu(QStringLiteral("pmRightButton"))) {
            spdBind->setActiveCell(std::max(col, 1), row);
            m->popup(at);
        }
    });
    // Covers moves by keyboard, which change the row without a click.
    connect(spdSingle, &SpdGrid::activeRowChanged, this, [this] { spdSingle_Click(); });
    connect(
        spdSingle, &SpdGrid::sheetChanged, this, [this](int, int sheet) { spdSingle_SheetChanged(sheet); });
}

// setSheet chooses the sheet that the following calls work on, while activeSheet is the one the
// user sees. Code that works on another sheet sets it back to the active one at the end, as is
// done here.
void frmOldBind::initGrids()
{
    spdSingle->setSheetCount(2);
    spdSingle->setSheetName(kRuleSheet, QStringLiteral("规则方式"));
    spdSingle->setSheetName(kSingleSheet, QStringLiteral("手工方式"));
    for (int sheet = kRuleSheet; sheet <= kSingleSheet; ++sheet) {
        spdSingle->setSheet(sheet);
        const int cols = sheet == kRuleSheet ? kRuleSheetCols : kSingleSheetCols;
        spdSingle->setMaxCols(cols);
        for (int c = 1; c <= cols; ++c)
            spdSingle->setText(
                c, 0, QString::fromUtf8(sheet == kRuleSheet ? kRuleHeaders[c - 1] : kSingleHeaders[c - 1]));
        spdSingle->setOperationMode(SpdOpMode::Extended);
        spdSingle->setSelBackColor(QColor(127, 159, 255));
        spdSingle->setRowHeadersAutoNumber(true);
        spdSingle->setMaxRows(0);
        // The wide column is the title, which stands one column further right on the rule sheet.
        spdSingle->setColWidth(sheet == kRuleSheet ? 2 : 1, 24);
    }
    spdSingle->setSheet(kRuleSheet);
    spdSingle->setColWidth(kRuleSheetCols, 30);
    spdSingle->setSheet(kRuleSheet);
    spdSingle->setCellType(1, -1, SpdCellType::Check);
    spdSingle->setLockedBlock(1, -1, kRuleSheetCols, -1, true);
    spdSingle->setSheet(kSingleSheet);
    spdSingle->setLockedBlock(1, -1, kSingleSheetCols, -1, true);
    spdSingle->setSheet(spdSingle->activeSheet());

    spdBind->setMaxCols(kBindCols);
    for (int c = 1; c <= kBindCols; ++c)
        spdBind->setText(c, 0, QString::fromUtf8(kBindHeaders[c - 1]));
    // Columns 14 and 15 carry the MARC record number and a mark for the volume row; they are
    // filled like the others but not shown.
    spdBind->setColHidden(14, true);
    spdBind->setColHidden(15, true);
    spdBind->setColWidth(1, 12);
    spdBind->setColWidth(2, 24);
    spdBind->setColWidth(4, 30);
    // a volume row shows its running number, an issue row under it none
    spdBind->setRowHeadersAutoNumber(false);
    spdBind->setOperationMode(SpdOpMode::Single);
    spdBind->setSelBackColor(QColor(127, 159, 255));
    spdBind->setLockedBlock(1, -1, kBindCols, -1, true);
    spdBind->setMaxRows(0);
}

// The lists come first because the saved choices are looked up among their entries. loadLists
// shows its own errors, and an empty combo is skipped when the choices are restored.
int frmOldBind::intLoad()
{
    loadLists();
    restoreChoices();
    return 0;
}

// Fills the lists one after another and stops at the first failed query, so the lists after it
// stay as they were.
void frmOldBind::loadLists()
{
    if (intLoadBindPlaces(m_varDisLoca) != 0) {
        LIB_ShowError();
        return;
    }
    lstLoca->clear();
    // The entry for no restriction takes position 0, so place r of m_varDisLoca stands at position
    // r + 1. udtSearchArgs subtracts this 1 again.
    lstLoca->addItem(kBindAny);
    for (int r = 0; r < m_varDisLoca.rowCount; ++r)
        lstLoca->addItem(strGetLocaName(m_varDisLoca.text(0, r)));

    DockCommand *lang = tool("cmbLang");
    lang->clearItems();
    // The first three positions are fixed: no restriction, Chinese and Western. Single languages
    // start at position 3, and udtSearchArgs passes a language key from there on.
    lang->addItem(kBindAny, QString());
    lang->addItem(QStringLiteral("  中文"), QStringLiteral("CHI"));
    lang->addItem(QStringLiteral("  西文"), QString());
    for (int r = 0; r < g_varLanguage.rowCount; ++r)
        if (g_varLanguage.text(0, r).toUpper() != QLatin1String("CHI"))
            lang->addItem(QStringLiteral("    ") + g_varLanguage.text(1, r), g_varLanguage.text(0, r));

    DockCommand *keep = tool("cmbKeep");
    keep->clearItems();
    // Callers test the position and not the key: 0 means that the retention count is used.
    keep->addItem(QStringLiteral("是"), QStringLiteral("1"));
    keep->addItem(QStringLiteral("否"), QStringLiteral("0"));

    DbResult years;
    if (intLoadBindYears(years) != 0) {
        LIB_ShowError();
        return;
    }
    DockCommand *year = tool("cmbYear");
    year->clearItems();
    year->addItem(kBindAny, QString());
    for (int r = 0; r < years.rowCount; ++r)
        year->addItem(years.text(0, r), years.text(0, r));

    DockCommand *option = tool("cmbOption");
    option->clearItems();
    for (int i = 0; i < g_intChkSearchPathCnt && i < int(std::size(g_udtChkSearchPath)); ++i)
        option->addItem(g_udtChkSearchPath[i].Caption, g_udtChkSearchPath[i].Code);
    // The shelf number comes after the configured search paths, so its position equals the number
    // of paths added. The search receives this position.
    option->addItem(QStringLiteral("排架号"), QString());

    cmbBindNum->clear();
    cmbBindNum->addItems({ QStringLiteral("最大"), QStringLiteral("最小") });
    // Position 0 stands for the largest and 1 for the smallest number of copies; cmbBindNum_Click
    // and blnRuleBindArgs rely on this order.
    cmbBindNum->setCurrentIndex(1);

    if (intLoadBinders(m_varBinder) != 0) {
        LIB_ShowError();
        return;
    }
    DockCommand *binder = tool("cmbBinder");
    binder->clearItems();
    for (int r = 0; r < m_varBinder.rowCount; ++r)
        binder->addItem(m_varBinder.text(1, r), m_varBinder.text(0, r));
    if (m_varBinder.rowCount > 0) {
        binder->setListIndex(0);
        // The handler is called directly to set the binder code and load the batches of the first
        // binder.
        dsBind_CommandClick(QStringLiteral("cmbBinder"));
    }
    if (intLoadBindIdxGroup(m_strIdxGrp) != 0) {
        LIB_ShowError();
        return;
    }
}

void frmOldBind::restoreChoices()
{
    auto settings = LIB_UserSettings();
    settings->beginGroup(kSection);
    const int loca = settings->value(QStringLiteral("Loca"), 0).toInt();
    if (lstLoca->count() > 0) {
        // The place is saved as a row number, and the list may have become shorter since. A number
        // outside it falls back to the first entry.
        const int at = loca >= 0 && loca < lstLoca->count() ? loca : 0;
        lstLoca->clearSelection();
        lstLoca->setCurrentRow(at, QItemSelectionModel::ClearAndSelect);
    }
    // These choices are saved as text, so they are found again when the lists have grown or
    // changed their order. If the text is gone, the fallback position is used, but not beyond the
    // last entry.
    const auto choose = [&settings](DockCommand *c, const char *key, int fallback) {
        if (c->itemCount() == 0)
            return;
        const int at = comboIndexOf(c, settings->value(QString::fromLatin1(key)).toString());
        c->setListIndex(at >= 0 ? at : std::min(fallback, c->itemCount() - 1));
    };
    choose(tool("cmbLang"), "Lang", 0);
    choose(tool("cmbKeep"), "Keep", 1);
    choose(tool("cmbYear"), "Year", 0);
    choose(tool("cmbOption"), "Option", 0);
    const int bindNum = settings->value(QStringLiteral("BindNum"), 1).toInt();
    cmbBindNum->setCurrentIndex(bindNum >= 0 && bindNum < cmbBindNum->count() ? bindNum : 1);
    const int display = settings->value(QStringLiteral("DisplayType"), kRuleSheet).toInt();
    // A value other than that of the manual sheet opens the rule sheet.
    const int sheet = display == kSingleSheet ? kSingleSheet : kRuleSheet;
    spdSingle->setActiveSheet(sheet);
    // Called directly so that the binding buttons fit the sheet without waiting for the grid to
    // report a change.
    spdSingle_SheetChanged(sheet);
    m_intSplitH = settings->value(QStringLiteral("SplitH"), 0).toInt();
    if (m_intSplitH < 1)
        m_intSplitH = kSplitDefault;
    m_blnRefreshSearch = false;
    placeSplitter();
}

// The splitter may still be lower than the wanted upper pane when this runs. The total is
// therefore taken as at least the upper height plus 2000 twips: with the default of 6500 that is
// 8500, which leaves 2000 for the lower pane.
void frmOldBind::placeSplitter()
{
    const int upper = twipsToPixels(m_intSplitH);
    const int total = std::max(imgSplitH->height(), upper + twipsToPixels(kSplitEdge));
    imgSplitH->setSizes({ upper, std::max(1, total - upper) });
}

void frmOldBind::Form_Unload()
{
    // Set before the saving starts, so that closeEvent and the destructor do not save a second
    // time.
    m_blnUnloaded = true;
    auto settings = LIB_UserSettings();
    settings->beginGroup(kSection);
    settings->setValue(QStringLiteral("Loca"), lstLoca->currentRow());
    settings->setValue(QStringLiteral("Lang"), tool("cmbLang")->toolText());
    settings->setValue(QStringLiteral("Keep"), tool("cmbKeep")->toolText());
    settings->setValue(QStringLiteral("Year"), tool("cmbYear")->toolText());
    settings->setValue(QStringLiteral("Option"), tool("cmbOption")->toolText());
    settings->setValue(QStringLiteral("BindNum"), cmbBindNum->currentIndex());
    const int sheet = spdSingle->activeSheet();
    if (sheet == kRuleSheet || sheet == kSingleSheet)
        settings->setValue(QStringLiteral("DisplayType"), sheet);
    // A splitter without height has no useful sizes, so the last known position is saved instead.
    if (!imgSplitH->sizes().isEmpty() && imgSplitH->height() > 0)
        m_intSplitH = std::max(1, pixelsToTwips(imgSplitH->sizes().first()));
    settings->setValue(QStringLiteral("SplitH"), m_intSplitH);
}

void frmOldBind::closeEvent(QCloseEvent *e)
{
    if (!m_blnUnloaded)
        Form_Unload();
    QWidget::closeEvent(e);
}

void frmOldBind::warn(const QString &text)
{
    platform::showMessageBox(platform::MsgIcon::Warning, text, kBindCaption);
}

// --- the lower pane ----------------------------------------------------------------------

void frmOldBind::setBatchText(const QString &batchNo)
{
    DockCommand *batch = tool("cmbBatch");
    batch->setListIndex(comboIndexOf(batch, batchNo));
}

void frmOldBind::dsBind_CommandClick(const QString &key)
{
    if (key == QLatin1String("cmbBinder")) {
        DockCommand *binder = tool("cmbBinder");
        if (binder->listIndex() < 0)
            return;
        // The code is kept because the batch dialogs and the binding need it later without asking
        // the combo again.
        m_strBinderCode = binder->itemKey(binder->listIndex());
        DbResult batches;
        if (intLoadBindBatches(m_strBinderCode, batches) != 0) {
            LIB_ShowError();
            return;
        }
        DockCommand *batch = tool("cmbBatch");
        batch->clearItems();
        for (int r = 0; r < batches.rowCount; ++r)
            batch->addItem(batches.text(0, r), batches.text(0, r));
        if (batch->itemCount() > 0) {
            batch->setListIndex(0);
            // Selecting a binder runs the batch command for its first batch as well, which sets
            // m_strBatchNo.
            dsBind_CommandClick(QStringLiteral("cmbBatch"));
        } else {
            batch->setListIndex(-1);
        }
        // The volumes shown belong to the batch chosen before, so the grid is emptied. The new
        // batch is shown on request by cmdShow.
        spdBind->setMaxRows(0);
    } else if (key == QLatin1String("cmbBatch")) {
        DockCommand *batch = tool("cmbBatch");
        if (batch->itemCount() > 0)
            m_strBatchNo = batch->toolText();
        spdBind->setMaxRows(0);
    } else if (key == QLatin1String("cmdNew")) {
        if (tool("cmbBinder")->toolText().isEmpty())
            return;
        frmOldBindBatch dialog(this);
        // The dialog reads its mode and codes in Form_Load, so they are set before that call. Type
        // 1 is a new batch, type 2 the change of an existing one, which also needs the batch
        // number.
        dialog.m_intType = 1;
        dialog.m_strBookBinderCode = m_strBinderCode;
        dialog.Form_Load();
        dialog.exec();
    } else if (key == QLatin1String("cmdModifyBatch")) {
        if (tool("cmbBatch")->toolText().isEmpty())
            return;
        frmOldBindBatch dialog(this);
        dialog.m_intType = 2;
        dialog.m_strBookBinderCode = m_strBinderCode;
        dialog.m_strBindBatchNo = m_strBatchNo;
        dialog.Form_Load();
        dialog.exec();
    } else if (key == QLatin1String("cmdShow")) {
        subShowBatch();
    } else if (key == QLatin1String("cmdDeleteBatch")) {
        subDeleteBatch();
    } else if (key == QLatin1String("cmdModifyBind")) {
        subModifyBind();
    } else if (key == QLatin1String("cmdDeleteBind")) {
        subDeleteBound();
    } else if (key == QLatin1String("cmdCutSingle")) {
        subCutSingle();
    } else if (key == QLatin1String("cmdPasteSingle")) {
        subPasteSingle();
    } else if (key == QLatin1String("cmdSearchBind")) {
        subShowBindSearch();
    } else if (key == QLatin1String("cmdFindText")) {
        if (spdBind->maxRows() > 0) {
            // Created at the first use and then shown again. As a child of this window it is
            // deleted along with it.
            if (!m_frmFindText)
                m_frmFindText = new frmOldFindText(this);
            m_frmFindText->show();
            m_frmFindText->raise();
            m_frmFindText->activateWindow();
        }
    } else if (key == QLatin1String("cmdDeleteSingle")) {
        subDeleteSingle();
    } else if (key == QLatin1String("cmdPrintList")) {
        subPrintBindList();
    } else if (key == QLatin1String("cmdPrintLabel")) {
        subPrintBindSlips();
    } else if (key == QLatin1String("cmdCopyText")) {
        if (spdBind->maxRows() > 0)
            spdBind->copyCurrentCell();
    }
}

// Adds volumes below those already shown, so that it can be called several times during one
// binding run.
void frmOldBind::appendVolumes(const QList<BoundVolumeRow> &rows)
{
    spdBind->setRedraw(false);
    int last = 0;
    // Looks upwards for the last row with a running number. Issue rows have none and read as 0, so
    // with volumes 1 and 2 and some issue rows under volume 2 the next volume gets 3.
    for (int r = spdBind->maxRows(); r >= 1 && last == 0; --r)
        last = spdBind->text(0, r).toInt();
    for (const BoundVolumeRow &v : rows) {
        spdBind->appendRow();
        const int row = spdBind->maxRows();
        spdBind->setText(0, row, QString::number(++last));
        for (int c = 1; c <= kBindCols && c <= v.size(); ++c)
            spdBind->setText(c, row, v[c - 1]);
    }
    if (spdBind->maxRows() > 0)
        spdBind->setTopRow(spdBind->maxRows());
    spdBind->setRedraw(true);
}

// --- the upper pane ----------------------------------------------------------------------

void frmOldBind::dsSingle_CommandClick(const QString &key)
{
    if (key == QLatin1String("cmdSearch"))
        subSearchBindable();
    else if (key == QLatin1String("cmdSelectAll"))
        selectAllToggle();
    else if (key == QLatin1String("cmdRuleBind") && tool("cmdRuleBind")->isEnabled())
        subRuleBind();
    else if (key == QLatin1String("cmdRuleList") && tool("cmdRuleList")->isEnabled())
        subRuleList();
    else if (key == QLatin1String("cmdSingleBind") && tool("cmdSingleBind")->isEnabled())
        subSingleBind();
    else if (key == QLatin1String("cmdSingleAddBound") && tool("cmdSingleAddBound")->isEnabled())
        subAddToBound();
}

// The tool's mark decides the direction: if it is set, the selection is cleared, otherwise the
// rows are selected. The click handler is then called to bring the copy range up to date.
void frmOldBind::selectAllToggle()
{
    DockCommand *all = tool("cmdSelectAll");
    spdSingle->setSheet(spdSingle->activeSheet());
    const bool select = all->checkedValue() != 1;
    all->setCheckedValue(select ? 1 : 0);
    spdSingle->selectAllRows(select);
    spdSingle_Click();
}

// The entry for no restriction cannot stand beside single places. As soon as both are selected it
// is dropped, so to return to it the places must be deselected first. The blocker keeps this
// change from calling the handler again.
void frmOldBind::lstLoca_Click()
{
    const QList<QListWidgetItem *> picked = lstLoca->selectedItems();
    QListWidgetItem *any = lstLoca->count() > 0 ? lstLoca->item(0) : nullptr;
    if (picked.size() > 1 && any && any->isSelected()) {
        const QSignalBlocker quiet(lstLoca);
        any->setSelected(false);
    }
}

// Puts the largest or smallest number of copies into the text field. It overwrites a typed number,
// so a number must be typed after the rows are selected.
void frmOldBind::cmbBindNum_Click()
{
    txtBindNum->setText(QString::number(cmbBindNum->currentIndex() == 0 ? m_intMaxCopies : m_intMinCopies));
}

// Works out the copy range for the selection. On the rule sheet a range exists for exactly one
// selected row and is otherwise 0; on the manual sheet it covers the selected issues together. If
// the query fails, the former range stays.
void frmOldBind::spdSingle_Click()
{
    const int sheet = spdSingle->activeSheet();
    spdSingle->setSheet(sheet);
    if (sheet == kRuleSheet) {
        if (spdSingle->selectedRowCount() != 1) {
            m_intMaxCopies = m_intMinCopies = 0;
        } else {
            const int row = spdSingle->activeRow();
            int largest = 0, smallest = 0;
            // The row must lie inside the hidden table, since the sheet can be empty or have no
            // active row.
            if (row < 1 || row > m_varRuleRows.rowCount) {
                largest = smallest = 0;
            } else if (intGroupCopyRange(m_varRuleRows, row, largest, smallest) != 0) {
                LIB_ShowError();
                return;
            }
            m_intMaxCopies = largest;
            m_intMinCopies = smallest;
        }
    } else if (sheet == kSingleSheet) {
        subIssueCopyRange(m_varSingleRows, spdSingle->selectedRows(), m_intMaxCopies, m_intMinCopies);
    } else {
        return;
    }
    cmbBindNum_Click();
}

// The rule commands belong to the first sheet and the manual ones to the second, so one pair is
// enabled while the other is not.
void frmOldBind::spdSingle_SheetChanged(int sheet)
{
    const bool rule = sheet == kRuleSheet;
    if (sheet != kRuleSheet && sheet != kSingleSheet)
        return;
    tool("cmdRuleBind")->setEnabled(rule);
    tool("cmdRuleList")->setEnabled(rule);
    tool("cmdSingleBind")->setEnabled(!rule);
    tool("cmdSingleAddBound")->setEnabled(!rule);
}

BindSearchArgs frmOldBind::udtSearchArgs() const
{
    BindSearchArgs a;
    // With the first entry selected, or with nothing selected, Places stays empty.
    if (lstLoca->count() > 0 && !lstLoca->item(0)->isSelected())
        for (int i = 1; i < lstLoca->count(); ++i)
            if (lstLoca->item(i)->isSelected() && i - 1 < m_varDisLoca.rowCount)
                a.Places << m_varDisLoca.text(0, i - 1);
    DockCommand *lang = tool("cmbLang");
    a.LangPos = std::max(0, lang->listIndex());
    // Positions 0 to 2 are told apart by LangPos alone, so no key is passed for them.
    a.LangKey = a.LangPos > 2 ? lang->itemKey(a.LangPos) : QString();
    a.Keep = tool("cmbKeep")->listIndex() == 0;
    const QString year = tool("cmbYear")->toolText();
    a.Year = year == kBindAny ? QString() : year;
    a.Option = std::max(0, tool("cmbOption")->listIndex());
    a.Content = tool("cmbContent")->toolText();
    return a;
}

// Also used to refresh the sheets after binding, with m_blnRefreshSearch set. The history then
// stays as it is, and an empty result clears the sheets instead of giving a warning.
void frmOldBind::subSearchBindable()
{
    DockCommand *content = tool("cmbContent");
    const QString text = content->toolText().trimmed().toUpper();
    if (const QString refusal = LIB_SearchTextRefusal(content->text(), text); !refusal.isEmpty()) {
        LIB_MsgBox(refusal);
        return;
    }
    if (!text.isEmpty() && !m_blnRefreshSearch) {
        QStringList history;
        for (int i = 0; i < content->itemCount(); ++i)
            history << content->itemText(i);
        // Room is made before the new text is put in front, so ten entries become nine and then
        // ten again.
        while (history.size() >= kHistorySize)
            history.removeLast();
        history.prepend(text);
        content->clearItems();
        for (const QString &h : history)
            content->addItem(h, h);
        content->setToolText(text);
    }
    BindSearchArgs args = udtSearchArgs();
    // Replaces the raw field text taken by udtSearchArgs with the trimmed text in capitals.
    args.Content = text;
    BindSearchResult found;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BindSearchStatus status = enmSearchBindable(args, found);
    QApplication::restoreOverrideCursor();
    switch (status) {
    case BindSearchStatus::Failed:
        LIB_ShowError();
        return;
    case BindSearchStatus::NoCondition:
    case BindSearchStatus::KeepNeedsYear:
        warn(strBindSearchMessage(status));
        return;
    case BindSearchStatus::NothingFound:
        // In an ordinary search the former result stays on the sheets. In a refresh the rows just
        // bound must disappear, so an empty result is passed on.
        if (!m_blnRefreshSearch) {
            warn(strBindSearchMessage(status));
            return;
        }
        found = BindSearchResult {};
        break;
    case BindSearchStatus::Found:
        break;
    }
    fillSheets(std::move(found));
}

void frmOldBind::fillSheet(int sheet, int rows, const QVector<QStringList> &columns)
{
    spdSingle->setSheet(sheet);
    // Going through zero rows discards the old rows before the new number is set.
    spdSingle->setMaxRows(0);
    spdSingle->setMaxRows(rows);
    for (int c = 0; c < columns.size(); ++c) {
        const QStringList &texts = columns[c];
        spdSingle->setColumnTexts(c + 1, 1, int(texts.size()), [&texts](int i) { return QStringView(texts[i]); });
    }
}

// Takes over a search result. Row n of a sheet, counted from 1, stands for row n of its hidden
// table, so the texts and both tables are replaced in the same call.
void frmOldBind::fillSheets(BindSearchResult r)
{
    spdSingle->setRedraw(false);
    const int active = spdSingle->activeSheet();
    // the tick of copies gone ("1" or "0") first, then the texts
    fillSheet(kRuleSheet, r.RuleRows.rowCount, r.RuleColumns);
    fillSheet(kSingleSheet, r.SingleRows.rowCount, r.SingleColumns);
    spdSingle->setSheet(active);
    // The swap leaves the former tables in r, from where they go to the worker thread with the
    // texts.
    std::swap(m_varRuleRows, r.RuleRows);
    std::swap(m_varSingleRows, r.SingleRows);
    spdSingle->setRedraw(true);
    // The new sheets have no selection yet, so the old range must not be used for them.
    m_intMaxCopies = m_intMinCopies = 0;
    cmbBindNum_Click();
    // the sheets' texts, now in the grid, and the hidden tables of the search before
    releaseApart(std::move(r));
}

bool frmOldBind::blnRuleBindArgs(RuleBindArgs &args, QList<int> &rows)
{
    // The combo is asked because m_strBatchNo keeps its former value when a binder without batches
    // is chosen.
    if (tool("cmbBatch")->toolText().isEmpty()) {
        warn(QStringLiteral("装订批次不能为空。"));
        return false;
    }
    args = RuleBindArgs {};
    args.BinderCode = m_strBinderCode;
    args.BatchNo = m_strBatchNo;
    args.Keep = tool("cmbKeep")->listIndex() == 0;
    // The selection is read from the rule sheet, and the working sheet is then set back to the
    // visible one.
    spdSingle->setSheet(kRuleSheet);
    rows.clear();
    for (const int r : spdSingle->selectedRows())
        if (r >= 1 && r <= m_varRuleRows.rowCount)
            rows << r;
    spdSingle->setSheet(spdSingle->activeSheet());
    if (rows.isEmpty()) {
        warn(QStringLiteral("装订单刊不能为空。"));
        return false;
    }
    // The typed number counts for a single group. If several are selected, Largest tells the
    // binding whether to go by the largest or the smallest number of copies.
    if (rows.size() == 1) {
        // a whole number above 0, at most the largest number of copies of one issue
        bool whole = false;
        const int typed = txtBindNum->text().trimmed().toInt(&whole);
        // With a largest number of 3, the entries 1 to 3 are accepted, while 0, 4 and "2.5" are
        // refused. After a search without a selection the largest is 0 and no number passes.
        if (!whole || typed <= 0 || typed > m_intMaxCopies) {
            warn(QStringLiteral("装订复本数不能为零或者超过最大值。"));
            return false;
        }
        args.Copies = typed;
    }
    args.Largest = cmbBindNum->currentIndex() == 0;
    return true;
}

void frmOldBind::subRuleBind()
{
    RuleBindArgs args;
    QList<int> rows;
    if (!blnRuleBindArgs(args, rows))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The volumes are added to the lower grid through the callback, as the binding hands them
    // over.
    const RuleBindStatus status = enmRuleBind(
        m_varRuleRows, rows, args, [this](const QList<BoundVolumeRow> &made) { appendVolumes(made); });
    QApplication::restoreOverrideCursor();
    if (status == RuleBindStatus::Failed) {
        LIB_ShowError();
        return;
    }
    if (status == RuleBindStatus::BatchFull) {
        warn(kBatchFullText);
        return;
    }
    // The search is repeated because the bound copies are no longer free. The flag is set around
    // this one call, so the next search by the user works normally again.
    m_blnRefreshSearch = true;
    subSearchBindable();
    m_blnRefreshSearch = false;
}

void LIB_RegisterBindingWindow()
{
    LIB_RegisterLoadingWindow<frmOldBind>(QStringLiteral("frmOldBind"));
}
