/*
 * Runs a window that finds groups of periodical copies and takes the ticked ones off the shelf or
 * brings them back. The constructor builds the controls and the empty grid; intLoad then fills the
 * lists and, after that, restores the remembered positions in them. A search packs the choices
 * into a TakeDownSearchArgs, has them checked, queries, and pours the result into the grid. The
 * grid is then the working state: printing and both passes read the ticked rows back out of it.
 * The chosen view decides which pass is enabled, and switching it empties the grid, so rows of one
 * view are not handed to the other's pass.
 */
#include "withdrawal/frmOldTakeDown.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/WindowHelpers.h"
#include "platform/MessageBox.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "printing/frmFlexPrint.h"
#include "shell/CommandTable.h"
#include "shell/SysOptions.h"
#include "withdrawal/WithdrawalSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("OldTakeDown");
// Stands at position 0 of both the place and the language list. The search recognises it by that
// position, not by this text, so it has to stay first; the printed list also shows it when no
// place is current.
const QString kAny = QStringLiteral("<不定>");
const QColor kEditColour(166, 202, 240);

// Hands back the pointer it was given, so a control can be created, named and assigned in one
// expression with its own type kept.
template <class W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QPushButton *button(const char *name, const char *caption)
{
    return named(new QPushButton(QString::fromUtf8(caption)), QString::fromLatin1(name));
}

struct DownColumn
{
    const char *header;
    double width; // 0: hidden
};

// Entry n describes grid column n + 1: "架上复本" is entry 7 and so column 8. The order has to agree
// with the kDown... column numbers and with the columns the search returns, or headers and widths
// would sit over the wrong data.
const DownColumn kDownColumns[kDownColCount] = {
    { "是否下架", 7 },
    { "订户", 10 },
    { "分配地", 10 },
    { "刊名", 14 },
    { "ISSN", 9.25 },
    { "出版年度", 8 },
    { "卷期信息", 9 },
    { "架上复本", 8 },
    { "下架复本", 8 },
    { "遗失复本", 8 },
    { "报废复本", 8 },
    { "赠送复本", 8 },
    { "交换复本", 8 },
    { "PeriID<H>", 0 },
    { "Loca<H>", 0 },
    { "DisLoca<H>", 0 },
    { "MarcNo<H>", 0 },
    { "征订号", 7 },
    { "<PUBL_CODE>", 0 },
    { "<PERI_ORD_YEAR>", 0 },
    { "排架号", 7 },
    { "出版频率", 8 },
};

// Falls back to the first entry when the saved position no longer fits: 5 in a list of 3 gives 0,
// and an empty list gives -1, which is Qt's "nothing selected".
void restorePosition(QComboBox *box, int saved)
{
    box->setCurrentIndex(saved >= 0 && saved < box->count() ? saved : (box->count() > 0 ? 0 : -1));
}

} // namespace

frmOldTakeDown::frmOldTakeDown(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOldTakeDown"));
    setWindowTitle(QStringLiteral("过刊下架"));
    buildControls();
    initGrid();
}

// Covers a window destroyed without a close event. The child controls are still alive here, since
// QWidget's own destructor deletes them later, so their state can still be read.
frmOldTakeDown::~frmOldTakeDown()
{
    if (!m_blnSaved)
        saveChoices();
}

// The controls are created without a parent; the layouts set on the two group boxes and on the
// window take them in, and from then on Qt deletes them with the window.
void frmOldTakeDown::buildControls()
{
    fraBack = named(new QGroupBox(QStringLiteral("查询条件")), QStringLiteral("fraBack"));
    cmbNo = named(new QComboBox, QStringLiteral("cmbNo"));
    txtSearch = named(new OneCellBox, QStringLiteral("txtSearch"));
    txtPublYear = named(new QLineEdit, QStringLiteral("txtPublYear"));
    chkUseParam = named(new QCheckBox(QStringLiteral("使用保留期数下架")), QStringLiteral("chkUseParam"));
    cmbLang = named(new QComboBox, QStringLiteral("cmbLang"));
    lstLoca = named(new QListWidget, QStringLiteral("lstLoca"));
    cmdSearch = button("cmdSearch", "查询(&S)");
    fraShowType = named(new QGroupBox(QStringLiteral("显示类型")), QStringLiteral("fraShowType"));
    optShowType[0] = named(new QRadioButton(QStringLiteral("未下架")), QStringLiteral("optShowType_0"));
    optShowType[1] = named(new QRadioButton(QStringLiteral("已下架")), QStringLiteral("optShowType_1"));
    // Set before the toggled handlers are connected further down. The handler touches the
    // take-down and undo buttons and the grid, none of which exist yet.
    optShowType[0]->setChecked(true);
    auto *views = new QHBoxLayout(fraShowType);
    views->addWidget(optShowType[0]);
    views->addWidget(optShowType[1]);

    auto *conds = new QGridLayout(fraBack);
    conds->addWidget(cmbNo, 0, 0);
    conds->addWidget(txtSearch, 0, 1);
    conds->addWidget(new QLabel(QStringLiteral("出版年度：")), 1, 0);
    conds->addWidget(txtPublYear, 1, 1);
    conds->addWidget(chkUseParam, 2, 0, 1, 2, Qt::AlignLeft);
    conds->addWidget(new QLabel(QStringLiteral("语种：")), 3, 0);
    conds->addWidget(cmbLang, 3, 1);
    conds->addWidget(new QLabel(QStringLiteral("分配地：（双击显示该地全部刊）")), 4, 0, 1, 2);
    conds->addWidget(lstLoca, 5, 0, 1, 2);
    conds->setRowStretch(5, 1);
    conds->addWidget(fraShowType, 6, 0, 1, 2);
    conds->addWidget(cmdSearch, 7, 1);
    fraBack->setFixedWidth(280);

    spdDetail = named(new SpdGrid, QStringLiteral("spdDetail"));
    cmdSelectAll = button("cmdSelectAll", "全选(&A)");
    cmdDisselect = button("cmdDisselect", "全不选(&B)");
    cmdTakedown = button("cmdTakedown", "下架(&T)");
    cmdUndo = button("cmdUndo", "取回(&U)");
    cmdPrint = button("cmdPrint", "打印(&P)");
    cmdCancel = button("cmdCancel", "退出(&E)");
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    for (QPushButton *b : { cmdSelectAll, cmdDisselect, cmdTakedown, cmdUndo, cmdPrint, cmdCancel })
        bar->addWidget(b);
    auto *right = new QVBoxLayout;
    right->addWidget(spdDetail, 1);
    right->addLayout(bar);
    auto *top = new QHBoxLayout(this);
    top->addWidget(fraBack);
    top->addLayout(right, 1);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { subSearchTakeDown(); });
    connect(txtSearch, &OneCellBox::accepted, this, [this] { subSearchTakeDown(); });
    connect(lstLoca, &QListWidget::itemDoubleClicked, this, [this] { subSearchTakeDown(); });
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { setAllTicks(1); });
    connect(cmdDisselect, &QPushButton::clicked, this, [this] { setAllTicks(0); });
    connect(cmdTakedown, &QPushButton::clicked, this, [this] { cmdTakedown_Click(); });
    connect(cmdUndo, &QPushButton::clicked, this, [this] { cmdUndo_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { subPrintTakeDownList(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    for (int i = 0; i < 2; ++i)
        connect(optShowType[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // A change of view fires toggled twice, once for the button going off and once for the
            // one going on; acting on the latter runs the switch once.
            if (on)
                optShowType_Click(i);
        });
    // the allocation is checked once the cell left has taken what was typed
    connect(spdDetail, &SpdGrid::leaveCell, this, [this](int, int row, int, int, bool &) {
        // The window is the timer's context, so a call still pending when the window is destroyed
        // is dropped. The row travels by value and may be gone by the time the call runs, which is
        // why checkAllocation tests its range again.
        QTimer::singleShot(0, this, [this, row] { checkAllocation(row); });
    });
}

void frmOldTakeDown::initGrid()
{
    spdDetail->setMaxCols(kDownColCount);
    spdDetail->setMaxRows(0);
    for (int c = 1; c <= kDownColCount; ++c) {
        const DownColumn &col = kDownColumns[c - 1];
        spdDetail->setText(c, 0, QString::fromUtf8(col.header));
        if (col.width > 0)
            spdDetail->setColWidth(c, col.width);
        spdDetail->setColHidden(c, col.width == 0);
    }
    // Locks the whole grid first; the tick column and the count columns are then unlocked below.
    // In the opposite order this call would lock them again.
    spdDetail->setLockedBlock(-1, -1, -1, -1, true);
    spdDetail->setCellType(kDownTick, -1, SpdCellType::Check);
    spdDetail->setLocked(kDownTick, -1, false);
    spdDetail->setBackColor(kDownTick, -1, kEditColour);
    // One format for the shelf count and the editable counts: whole numbers from 0 to 99999, so
    // neither a fraction nor a negative number of copies is allowed.
    SpdCellFormat count;
    count.type = SpdCellType::Number;
    count.decimals = 0;
    count.minimum = 0;
    count.maximum = 99999;
    spdDetail->setCellFormat(kDownShelf, -1, count);
    // Relies on the five editable counts, taken down to exchanged, being neighbouring columns. A
    // column placed between them would become editable as well.
    for (int c = kDownTaken; c <= kDownExchanged; ++c) {
        spdDetail->setCellFormat(c, -1, count);
        spdDetail->setLocked(c, -1, false);
        spdDetail->setBackColor(c, -1, kEditColour);
    }
    setRowCountCell();
}

int frmOldTakeDown::intLoad()
{
    // Decides whether cmdTakedown_Click prints the list before its pass. A missing setting counts
    // as "True".
    g_blnPrintTrans
        = LIB_OptionBool(LIB_UserSettings()
                             ->value(QStringLiteral("OptSysParam/QK_blnPrintTrans"), QStringLiteral("True"))
                             .toString(),
            true);
    // The lists come first, because restoring a position needs the entries to be there; against
    // empty lists every saved position would end as -1.
    subInitLists();
    restoreChoices();
    LIB_InitFlexGrid(txtSearch);
    txtSearch->setEditMaxLength(g_intIdxKeyWidth > 0 ? g_intIdxKeyWidth : 60);
    // The buttons are set by hand below because setChecked emits nothing when the option is
    // already on, as it is after construction, so optShowType_Click would not run.
    optShowType[0]->setChecked(true);
    cmdTakedown->setEnabled(true);
    chkUseParam->setEnabled(true);
    cmdUndo->setEnabled(false);
    return 0;
}

void frmOldTakeDown::subInitLists()
{
    lstLoca->clear();
    cmbLang->clear();
    cmbNo->clear();
    // The position in this box is what the search later passes on as Option, so entries must stay
    // in the order of g_udtChkSearchPath. At most eleven, 0 to 10, are taken.
    for (int i = 0; i < g_intChkSearchPathCnt && i < 11; ++i)
        cmbNo->addItem(g_udtChkSearchPath[i].Caption, g_udtChkSearchPath[i].Code);
    // A failure here also leaves the language list empty. Its index is then -1, and udtSearchArgs
    // leaves the language argument at its default.
    if (intLoadDownPlaces(m_varDisLoca) != 0) {
        LIB_ShowError();
        return;
    }
    lstLoca->addItem(kAny);
    for (int r = 0; r < m_varDisLoca.rowCount; ++r) {
        auto *item = new QListWidgetItem(strGetLocaName(m_varDisLoca.text(0, r)));
        // The list shows the place's name, while the search needs its code, so the code travels
        // with the item.
        item->setData(Qt::UserRole, m_varDisLoca.text(0, r));
        lstLoca->addItem(item);
    }
    lstLoca->setCurrentRow(0);
    // The first three positions are fixed, and udtSearchArgs tells them apart by index: 0 any, 1
    // Chinese, 2 Western. Languages from the database follow from 3 on and are searched by the
    // code stored with them.
    cmbLang->addItem(kAny);
    cmbLang->addItem(QStringLiteral("   中文"), QStringLiteral("CHI"));
    cmbLang->addItem(QStringLiteral("   西文"));
    cmbLang->setCurrentIndex(0);
    if (intLoadDownLanguages(m_varLang) != 0) {
        LIB_ShowError();
        return;
    }
    for (int r = 0; r < m_varLang.rowCount; ++r)
        cmbLang->addItem(QStringLiteral("       ") + m_varLang.text(1, r), m_varLang.text(0, r));
}

void frmOldTakeDown::restoreChoices()
{
    auto settings = LIB_UserSettings();
    settings->beginGroup(strSettingsSectionAnyCase(*settings, kSection));
    restorePosition(cmbLang, intStoredPosition(*settings, QStringLiteral("cmbLang")));
    chkUseParam->setChecked(intStoredPosition(*settings, QStringLiteral("chkUseParam")) == 1);
    restorePosition(cmbNo, intStoredPosition(*settings, QStringLiteral("cmbNo")));
}

void frmOldTakeDown::saveChoices() const
{
    // Writes positions under the same keys and group that restoreChoices reads. The check box is
    // stored as "1" or "0" so that it can be read back through intStoredPosition like the two
    // lists.
    auto settings = LIB_UserSettings();
    settings->beginGroup(strSettingsSectionAnyCase(*settings, kSection));
    settings->setValue(QStringLiteral("cmbLang"), QString::number(cmbLang->currentIndex()));
    settings->setValue(
        QStringLiteral("chkUseParam"), chkUseParam->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings->setValue(QStringLiteral("cmbNo"), QString::number(cmbNo->currentIndex()));
}

void frmOldTakeDown::closeEvent(QCloseEvent *e)
{
    saveChoices();
    // Keeps the destructor from writing the same choices a second time.
    m_blnSaved = true;
    QWidget::closeEvent(e);
}

int frmOldTakeDown::view() const
{
    return optShowType[1]->isChecked() ? kDownTakenView : kDownShelfView;
}

// The button's index is compared directly with the view constant, so the order of the two radio
// buttons must match those constants.
void frmOldTakeDown::optShowType_Click(int index)
{
    const bool shelf = index == kDownShelfView;
    // The keep-count rule applies to the shelf view alone, so it is cleared as well as disabled;
    // otherwise udtSearchArgs would still pass it on.
    if (!shelf)
        chkUseParam->setChecked(false);
    chkUseParam->setEnabled(shelf);
    cmdTakedown->setEnabled(shelf);
    cmdUndo->setEnabled(!shelf);
    spdDetail->setText(kDownTick, 0, shelf ? QStringLiteral("是否下架") : QStringLiteral("是否取回"));
    spdDetail->setColHidden(kDownShelf, !shelf);
    // Rows found for the other view must not stay, as the button enabled now would run its pass on
    // copies in the wrong state.
    spdDetail->setMaxRows(0);
    setRowCountCell();
}

void frmOldTakeDown::setAllTicks(int value)
{
    for (int r = 1; r <= spdDetail->maxRows(); ++r)
        spdDetail->setValue(kDownTick, r, value);
}

// The corner cell shows the number of rows. Nothing updates it by itself, so whatever changes the
// row count has to call this afterwards.
void frmOldTakeDown::setRowCountCell()
{
    spdDetail->setText(0, 0, QString::number(spdDetail->maxRows()));
}

TakeDownSearchArgs frmOldTakeDown::udtSearchArgs() const
{
    TakeDownSearchArgs a;
    a.View = view();
    // Row 0 is the "any" entry; for it, or with nothing selected, DisLocation stays empty.
    if (const QListWidgetItem *place = lstLoca->currentItem(); place && lstLoca->currentRow() > 0)
        a.DisLocation = place->data(Qt::UserRole).toString();
    const int lang = cmbLang->currentIndex();
    if (lang == 1) {
        a.Lang = DownLang::Chinese;
    } else if (lang == 2) {
        a.Lang = DownLang::Western;
    } else if (lang >= 3) {
        a.Lang = DownLang::Code;
        a.LangCode = cmbLang->currentData().toString();
    }
    a.PublYear = txtPublYear->text();
    a.UseKeepCount = chkUseParam->isChecked();
    // An empty box reports -1, which becomes 0 so that Option is not negative.
    a.Option = std::max(0, cmbNo->currentIndex());
    a.Content = txtSearch->textMatrix(1, 1);
    return a;
}

void frmOldTakeDown::subSearchTakeDown()
{
    const TakeDownSearchArgs args = udtSearchArgs();
    if (const QString broken = LIB_SearchTextRefusal(QStringLiteral("查询内容"), args.Content);
        !broken.isEmpty()) {
        LIB_MsgBox(broken);
        return;
    }
    // a refusal before any query leaves the grid as it was
    const DownSearchStatus refusal = enmCheckDownArgs(args, strDownSearchKey(args.Option, args.Content));
    if (refusal != DownSearchStatus::Found) {
        LIB_MsgBox(strDownSearchMessage(refusal, args.View));
        return;
    }
    // Cleared before the query, so after a failed search the grid is empty instead of showing the
    // previous result under new conditions.
    spdDetail->setMaxRows(0);
    setRowCountCell();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ListColumns rows;
    const DownSearchStatus status = enmSearchTakeDown(args, rows);
    // Override cursors stack, so this restore must run once for the one set above, and before any
    // return or message box.
    QApplication::restoreOverrideCursor();
    if (status == DownSearchStatus::Failed) {
        LIB_ShowError();
        return;
    }
    fillGrid(rows);
    if (status == DownSearchStatus::NothingFound)
        LIB_MsgBox(strDownSearchMessage(status, args.View));
}

void frmOldTakeDown::fillGrid(const ListColumns &rows)
{
    // the rows come unticked from the search
    spdDetail->setRedraw(false);
    spdDetail->setMaxRows(rows.rows());
    LIB_FillGridColumns(*spdDetail, rows, kDownTick);
    setRowCountCell();
    spdDetail->setRedraw(true);
}

QList<int> frmOldTakeDown::tickedRowNumbers() const
{
    QList<int> rows;
    // Compares the cell as a number read from its text, so a blank cell gives 0 and counts as not
    // ticked.
    for (int r = 1; r <= spdDetail->maxRows(); ++r)
        if (spdDetail->value(kDownTick, r).toString().trimmed().toDouble() == 1.0)
            rows << r;
    return rows;
}

QList<QStringList> frmOldTakeDown::tickedRows() const
{
    QList<QStringList> rows;
    for (int r : tickedRowNumbers()) {
        // The empty first element makes list index and column number agree: row[c] is column c,
        // and a row of 22 columns has 23 elements. checkAllocation builds its row in the same way.
        QStringList row { QString() };
        for (int c = 1; c <= kDownColCount; ++c)
            row << spdDetail->text(c, r);
        rows << row;
    }
    return rows;
}

// Warns while the counts are being typed, and changes nothing. The binding check is in the pass,
// which refuses with OverAllocated.
void frmOldTakeDown::checkAllocation(int row)
{
    if (view() != kDownShelfView || row < 1 || row > spdDetail->maxRows())
        return;
    if (spdDetail->value(kDownTick, row).toString().trimmed().toDouble() != 1.0)
        return;
    QStringList cells { QString() };
    for (int c = 1; c <= kDownColCount; ++c)
        cells << spdDetail->text(c, row);
    if (blnDownOverAllocated(cells))
        platform::showMessageBox(platform::MsgIcon::Warning,
            QStringLiteral("架上复本与下架分配复本份数不对，请重新分配！"), windowTitle(),
            platform::MsgButtons::Ok, platform::MsgButton::Ok);
}

void frmOldTakeDown::subPrintTakeDownList()
{
    const QList<QStringList> ticked = tickedRows();
    const int copies = intFillDownPrintTable(ticked);
    const QString place = lstLoca->currentItem() ? lstLoca->currentItem()->text() : kAny;
    const QString today = LIB_GetEnv(1).toString();
    const QStringList info
        = LIB_DownListInfo(view(), place, int(ticked.size()), copies, today, LIB_GetEnv(4).toString());
    // The print window is shared, so settings from an earlier use may remain. Mode, title and the
    // hidden state of column 7 are therefore set on each call, the last in both directions.
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 0;
    p->m_strApp = QStringLiteral("下架清单");
    for (int i = 0; i < 7; ++i)
        p->lblInfo(i)->setText(info[i]);
    // the shelf copies mean nothing of copies already taken down
    p->grdOrder()->setColHidden(7, view() == kDownTakenView);
    p->fitPageWidth();
    p->exec();
}

void frmOldTakeDown::cmdTakedown_Click()
{
    // Printing has to come before the pass: the list is read from the ticked rows, and a
    // successful pass removes them.
    if (g_blnPrintTrans)
        subPrintTakeDownList();
    runPass(false);
}

void frmOldTakeDown::cmdUndo_Click()
{
    runPass(true);
}

void frmOldTakeDown::runPass(bool takeBack)
{
    // Read before the pass, from the same ticks as the cells below, so the rows removed at the end
    // are those that were processed. On a refusal or failure the grid keeps its ticks and counts
    // for another try.
    const QList<int> numbers = tickedRowNumbers();
    QList<TakeDownRow> rows;
    for (const QStringList &cells : tickedRows())
        rows << udtTakeDownRow(cells);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DownPassOutcome out;
    const DownPassStatus status = enmTakeDownPass(rows, takeBack, out);
    QApplication::restoreOverrideCursor();
    if (status == DownPassStatus::OverAllocated) {
        platform::showMessageBox(platform::MsgIcon::Warning,
            QStringLiteral("下架总数与下架分配数不等，请确认！"), windowTitle(), platform::MsgButtons::Ok,
            platform::MsgButton::Ok);
        return;
    }
    if (status == DownPassStatus::Failed) {
        LIB_ShowError();
        return;
    }
    // the rows leave the grid once their copies are committed
    spdDetail->setRedraw(false);
    // Takes the numbers as one set. Removing rows 2 and 5 one after the other from the top would
    // shift row 5 to 4 and hit the wrong row.
    spdDetail->removeRowSet(numbers);
    setRowCountCell();
    spdDetail->setRedraw(true);
    LIB_MsgBox(takeBack ? QStringLiteral("I取回完成！") : QStringLiteral("I下架完成！"));
}

void LIB_RegisterTakeDownWindow()
{
    LIB_RegisterLoadingWindow<frmOldTakeDown>(QStringLiteral("frmOldTakeDown"));
}
