/*
 * Searches for back-issue copies to dispose of, or copies already disposed of, and moves ticked
 * lines from one state to the other. The constructor builds empty controls; intLoad then has to
 * fill the choice lists. After a search the grid is the window's only store of the lines, hidden
 * columns included, and disposal, retrieval and printing read them back from it as text. The two
 * radio buttons set the view that most steps ask for through view(), so switching them empties the
 * grid.
 */
#include "withdrawal/frmOldFinal.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/WindowHelpers.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "printing/frmFlexPrint.h"
#include "shell/CommandTable.h"
#include "withdrawal/WithdrawalSettings.h"

#include <QApplication>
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
#include <QVBoxLayout>

namespace {

const QString kFinalSection = QStringLiteral("OldFinal");
// First entry of the place list, standing for no restriction; also printed as the place when no
// entry is current.
const QString kFinalAny = QStringLiteral("<不定>");
const QColor kFinalEditColour(166, 202, 240);

// Returns the widget under its own type, so it can be made, named and assigned in one expression.
// The widgets start without a parent and get one from the layouts they are put in.
template <class W> W *finalNamed(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QPushButton *finalButton(const char *name, const char *caption)
{
    return finalNamed(new QPushButton(QString::fromUtf8(caption)), QString::fromLatin1(name));
}

struct FinalColumn
{
    const char *header;
    double width; // 0: hidden
};

// One entry per grid column in the order of the kFin constants, column c reading entry c - 1; a
// column added here needs its constant at the same place. Columns of width 0 are hidden but still
// filled.
const FinalColumn kFinalColumns[kFinColCount] = {
    { "是否处理", 7 },
    { "订户", 10 },
    { "分配地", 10 },
    { "刊名", 14 },
    { "ISSN", 9.25 },
    { "出版年度", 8 },
    { "卷期信息", 9 },
    { "期类型", 6 },
    { "可处理复本数", 11 },
    { "处理复本", 8 },
    { "处理方式", 8 },
    { "PeriID<H>", 0 },
    { "Loca<H>", 0 },
    { "DisLoca<H>", 0 },
    { "MarcNo<H>", 0 },
    { "单价", 6 },
    { "年代", 6 },
    { "征订号", 7 },
    { "<PUBL_CODE>", 0 },
    { "<PERI_ORD_YEAR>", 0 },
    { "Remark<H>", 0 },
};

} // namespace

frmOldFinal::frmOldFinal(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOldFinal"));
    setWindowTitle(QStringLiteral("过刊处理"));
    buildControls();
    initGrid();
}

// Covers a window destroyed without having been closed. The combo box can still be read here,
// because child widgets are deleted only after this body has run.
frmOldFinal::~frmOldFinal()
{
    if (!m_blnSaved)
        saveChoices();
}

void frmOldFinal::buildControls()
{
    fraBack = finalNamed(new QGroupBox(QStringLiteral("查询条件")), QStringLiteral("fraBack"));
    cmbNo = finalNamed(new QComboBox, QStringLiteral("cmbNo"));
    txtSearch = finalNamed(new OneCellBox, QStringLiteral("txtSearch"));
    txtPublYear = finalNamed(new QLineEdit, QStringLiteral("txtPublYear"));
    lstLoca = finalNamed(new QListWidget, QStringLiteral("lstLoca"));
    cmbDealType = finalNamed(new QComboBox, QStringLiteral("cmbDealType"));
    cmdSearch = finalButton("cmdSearch", "查询(&S)");
    fraShowType = finalNamed(new QGroupBox(QStringLiteral("显示类型")), QStringLiteral("fraShowType"));
    optShowType[0] = finalNamed(new QRadioButton(QStringLiteral("未处理")), QStringLiteral("optShowType_0"));
    optShowType[1] = finalNamed(new QRadioButton(QStringLiteral("已处理")), QStringLiteral("optShowType_1"));
    // Checked before the toggled signals are connected below, so optShowType_Click does not run
    // during construction.
    optShowType[0]->setChecked(true);
    auto *views = new QHBoxLayout(fraShowType);
    views->addWidget(optShowType[0]);
    views->addWidget(optShowType[1]);

    auto *conds = new QGridLayout(fraBack);
    conds->addWidget(cmbNo, 0, 0);
    conds->addWidget(txtSearch, 0, 1);
    conds->addWidget(new QLabel(QStringLiteral("出版年度：")), 1, 0);
    conds->addWidget(txtPublYear, 1, 1);
    conds->addWidget(new QLabel(QStringLiteral("分配地：（双击显示该地全部刊）")), 2, 0, 1, 2);
    conds->addWidget(lstLoca, 3, 0, 1, 2);
    conds->setRowStretch(3, 1);
    conds->addWidget(new QLabel(QStringLiteral("处理方式：")), 4, 0);
    conds->addWidget(cmbDealType, 4, 1);
    conds->addWidget(fraShowType, 5, 0, 1, 2);
    conds->addWidget(cmdSearch, 6, 1);
    fraBack->setFixedWidth(280);

    spdDetail = finalNamed(new SpdGrid, QStringLiteral("spdDetail"));
    cmdSelectAll = finalButton("cmdSelectAll", "全选(&A)");
    cmdDisselect = finalButton("cmdDisselect", "全不选(&B)");
    cmdDeal = finalButton("cmdDeal", "处理(&D)");
    cmdUndo = finalButton("cmdUndo", "取回(&U)");
    cmdPrint = finalButton("cmdPrint", "打印(&P)");
    cmdCancel = finalButton("cmdCancel", "退出(&E)");
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    for (QPushButton *b : { cmdSelectAll, cmdDisselect, cmdDeal, cmdUndo, cmdPrint, cmdCancel })
        bar->addWidget(b);
    auto *right = new QVBoxLayout;
    right->addWidget(spdDetail, 1);
    right->addLayout(bar);
    auto *top = new QHBoxLayout(this);
    top->addWidget(fraBack);
    top->addLayout(right, 1);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { subSearchDisposable(); });
    connect(txtSearch, &OneCellBox::accepted, this, [this] { subSearchDisposable(); });
    // The item is not passed on: the click has already made it current, and the search reads the
    // current row.
    connect(lstLoca, &QListWidget::itemDoubleClicked, this, [this] { subSearchDisposable(); });
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { setAllTicks(1); });
    connect(cmdDisselect, &QPushButton::clicked, this, [this] { setAllTicks(0); });
    connect(cmdDeal, &QPushButton::clicked, this, [this] { cmdDeal_Click(); });
    connect(cmdUndo, &QPushButton::clicked, this, [this] { cmdUndo_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { subPrintDealList(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // Switching makes both buttons emit toggled, one going off and one going on; acting only on
    // the latter runs the handler once.
    for (int i = 0; i < 2; ++i)
        connect(optShowType[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optShowType_Click(i);
        });
    // Other columns are ignored, including the kind column that tickChanged writes itself.
    connect(spdDetail, &SpdGrid::changed, this, [this](int col, int row) {
        if (col == kFinTick)
            tickChanged(row);
    });
}

void frmOldFinal::initGrid()
{
    spdDetail->setMaxCols(kFinColCount);
    spdDetail->setMaxRows(0);
    for (int c = 1; c <= kFinColCount; ++c) {
        const FinalColumn &col = kFinalColumns[c - 1];
        spdDetail->setText(c, 0, QString::fromUtf8(col.header));
        if (col.width > 0)
            spdDetail->setColWidth(c, col.width);
        // Hidden columns keep their text, which tickedRows reads along with the visible ones.
        spdDetail->setColHidden(c, col.width == 0);
    }
    // The whole grid is locked first and the tick and count columns are opened afterwards; in the
    // reverse order this call would close them again.
    spdDetail->setLockedBlock(-1, -1, -1, -1, true);
    spdDetail->setCellType(kFinTick, -1, SpdCellType::Check);
    spdDetail->setLocked(kFinTick, -1, false);
    spdDetail->setBackColor(kFinTick, -1, kFinalEditColour);
    // Whole numbers from 0 to 99999 for both count columns, of which only the second can be
    // edited. The grid does not compare the two; too high a count comes back from enmFinalPass as
    // OverCount.
    SpdCellFormat count;
    count.type = SpdCellType::Number;
    count.decimals = 0;
    count.minimum = 0;
    count.maximum = 99999;
    spdDetail->setCellFormat(kFinAvailable, -1, count);
    spdDetail->setCellFormat(kFinCount, -1, count);
    spdDetail->setLocked(kFinCount, -1, false);
    spdDetail->setBackColor(kFinCount, -1, kFinalEditColour);
    setRowCountCell();
}

int frmOldFinal::intLoad()
{
    // The lists must be filled before the saved position is checked against the number of search
    // paths.
    subInitLists();
    auto settings = LIB_UserSettings();
    settings->beginGroup(strSettingsSectionAnyCase(*settings, kFinalSection));
    const int saved = intStoredPosition(*settings, QStringLiteral("cmbNo"));
    // A saved position counts only if it lies inside the list: with 5 entries, 0 to 4 are kept,
    // while -1 or 7 becomes 0. An empty list gets -1.
    cmbNo->setCurrentIndex(saved >= 0 && saved < cmbNo->count() ? saved : (cmbNo->count() > 0 ? 0 : -1));
    LIB_InitFlexGrid(txtSearch);
    // A key width of zero or less falls back to 60.
    txtSearch->setEditMaxLength(g_intIdxKeyWidth > 0 ? g_intIdxKeyWidth : 60);
    // Matches the first radio button, which was checked without its handler running.
    cmdDeal->setEnabled(true);
    cmdUndo->setEnabled(false);
    cmbDealType->setEnabled(true);
    return 0;
}

// A failed read ends the filling there: without the places, the disposal kinds and search paths
// stay empty too.
void frmOldFinal::subInitLists()
{
    lstLoca->clear();
    cmbDealType->clear();
    cmbNo->clear();
    if (intLoadFinalPlaces(m_varDisLoca) != 0) {
        LIB_ShowError();
        return;
    }
    lstLoca->addItem(kFinalAny);
    for (int r = 0; r < m_varDisLoca.rowCount; ++r) {
        // Real places carry their code as item data. The entry in row 0 carries none, and
        // udtSearchArgs recognises it by its row.
        auto *item = new QListWidgetItem(strGetLocaName(m_varDisLoca.text(0, r)));
        item->setData(Qt::UserRole, m_varDisLoca.text(0, r));
        lstLoca->addItem(item);
    }
    lstLoca->setCurrentRow(0);
    if (intLoadDealKinds(m_varDealKinds) != 0) {
        LIB_ShowError();
        return;
    }
    // Result column 1 is the text shown and column 0 the code kept behind it.
    for (int r = 0; r < m_varDealKinds.rowCount; ++r)
        cmbDealType->addItem(m_varDealKinds.text(1, r), m_varDealKinds.text(0, r));
    if (cmbDealType->count() > 0)
        cmbDealType->setCurrentIndex(0);
    // Offers at most 11 paths. They keep the order of g_udtChkSearchPath, because the position
    // itself is passed on as the search option.
    for (int i = 0; i < g_intChkSearchPathCnt && i < 11; ++i)
        cmbNo->addItem(g_udtChkSearchPath[i].Caption, g_udtChkSearchPath[i].Code);
}

// Stores the position in the list and not the path's code, so the saved choice depends on the
// order of the paths.
void frmOldFinal::saveChoices() const
{
    auto settings = LIB_UserSettings();
    settings->beginGroup(strSettingsSectionAnyCase(*settings, kFinalSection));
    settings->setValue(QStringLiteral("cmbNo"), QString::number(cmbNo->currentIndex()));
}

void frmOldFinal::closeEvent(QCloseEvent *e)
{
    saveChoices();
    // Keeps the destructor from saving a second time.
    m_blnSaved = true;
    QWidget::closeEvent(e);
}

int frmOldFinal::view() const
{
    return optShowType[1]->isChecked() ? kFinDisposed : kFinToDispose;
}

// The rows belong to the view they were searched in, so they are dropped on a switch; otherwise
// lines already disposed of could be sent through disposal again. The new view stays empty until
// the next search.
void frmOldFinal::optShowType_Click(int index)
{
    const bool toDispose = index == kFinToDispose;
    cmdDeal->setEnabled(toDispose);
    cmdUndo->setEnabled(!toDispose);
    cmbDealType->setEnabled(toDispose);
    spdDetail->setText(kFinTick, 0, toDispose ? QStringLiteral("是否处理") : QStringLiteral("是否取回"));
    spdDetail->setMaxRows(0);
    setRowCountCell();
}

// In the view of disposed copies the kind stays as the search gave it. Otherwise lines can carry
// different kinds: tick one under kind A, change the box to B and tick another, and they keep A
// and B.
void frmOldFinal::tickChanged(int row)
{
    if (view() != kFinToDispose || row < 1 || row > spdDetail->maxRows())
        return;
    // the kind is fixed on a line when it is ticked
    const bool ticked = spdDetail->value(kFinTick, row).toString().trimmed().toDouble() == 1.0;
    spdDetail->setText(kFinKind, row, ticked ? cmbDealType->currentText() : QString());
}

// Writes the kind itself, so the result does not depend on whether setValue raises the changed
// signal. Ticking all gives every line the kind chosen now, replacing kinds fixed by earlier
// ticks.
void frmOldFinal::setAllTicks(int value)
{
    const bool toDispose = view() == kFinToDispose;
    for (int r = 1; r <= spdDetail->maxRows(); ++r) {
        spdDetail->setValue(kFinTick, r, value);
        if (toDispose)
            spdDetail->setText(kFinKind, r, value == 1 ? cmbDealType->currentText() : QString());
    }
}

// The corner cell does not follow the grid by itself, so this is called after each change in the
// number of rows.
void frmOldFinal::setRowCountCell()
{
    spdDetail->setText(0, 0, QString::number(spdDetail->maxRows()));
}

FinalSearchArgs frmOldFinal::udtSearchArgs() const
{
    FinalSearchArgs a;
    a.View = view();
    // Row 0 is the entry without restriction, so DisLocation is set only from row 1 on.
    if (const QListWidgetItem *place = lstLoca->currentItem(); place && lstLoca->currentRow() > 0)
        a.DisLocation = place->data(Qt::UserRole).toString();
    a.PublYear = txtPublYear->text();
    // Without a choice the index is -1 and becomes 0, the first path.
    a.Option = std::max(0, cmbNo->currentIndex());
    a.Content = txtSearch->textMatrix(1, 1);
    return a;
}

// Both checks run before the grid is touched, so a refused search leaves the present rows
// standing. Once they pass, the grid is emptied, and a failed search leaves it empty.
void frmOldFinal::subSearchDisposable()
{
    const FinalSearchArgs args = udtSearchArgs();
    if (const QString broken = LIB_SearchTextRefusal(QStringLiteral("查询内容"), args.Content);
        !broken.isEmpty()) {
        LIB_MsgBox(broken);
        return;
    }
    const FinalSearchStatus refusal = enmCheckFinalArgs(args, strFinalSearchKey(args.Option, args.Content));
    if (refusal != FinalSearchStatus::Found) {
        LIB_MsgBox(strFinalSearchMessage(refusal, args.View));
        return;
    }
    spdDetail->setMaxRows(0);
    setRowCountCell();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ListColumns lines;
    const FinalSearchStatus status = enmSearchFinal(args, lines);
    // Restored before any message, so the wait cursor does not stay over a box that needs an
    // answer.
    QApplication::restoreOverrideCursor();
    if (status == FinalSearchStatus::Failed) {
        LIB_ShowError();
        return;
    }
    fillGrid(lines);
    if (status == FinalSearchStatus::NothingFound)
        LIB_MsgBox(strFinalSearchMessage(status, args.View));
}

void frmOldFinal::fillGrid(const ListColumns &lines)
{
    // the rows come unticked from the search
    spdDetail->setRedraw(false);
    spdDetail->setMaxRows(lines.rows());
    LIB_FillGridColumns(*spdDetail, lines, kFinTick);
    setRowCountCell();
    spdDetail->setRedraw(true);
}

// Gives grid row numbers counted from 1, in ascending order. The cell is compared as a number, so
// "1" and "1.0" both count as ticked, while empty or non-numeric text reads as 0.
QList<int> frmOldFinal::tickedRowNumbers() const
{
    QList<int> rows;
    for (int r = 1; r <= spdDetail->maxRows(); ++r)
        if (spdDetail->value(kFinTick, r).toString().trimmed().toDouble() == 1.0)
            rows << r;
    return rows;
}

QList<QStringList> frmOldFinal::tickedRows() const
{
    QList<QStringList> rows;
    for (int r : tickedRowNumbers()) {
        // The empty first entry puts the text of column c at index c, so the kFin constants can
        // index a line directly.
        QStringList row { QString() };
        for (int c = 1; c <= kFinColCount; ++c)
            row << spdDetail->text(c, r);
        rows << row;
    }
    return rows;
}

void frmOldFinal::cmdDeal_Click()
{
    runPass(false);
}

void frmOldFinal::cmdUndo_Click()
{
    runPass(true);
}

// Serves disposal and retrieval alike. The row numbers and the lines come from the same ticks in
// the same order, so a position in one list names the same line in the other.
void frmOldFinal::runPass(bool retrieve)
{
    const QList<int> numbers = tickedRowNumbers();
    QList<FinalLine> lines;
    for (const QStringList &cells : tickedRows())
        lines << udtFinalLine(cells);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FinalPassOutcome out;
    const FinalPassStatus status = enmFinalPass(lines, retrieve, out);
    QApplication::restoreOverrideCursor();
    if (status == FinalPassStatus::OverCount) {
        // OverLine is a position among the ticked lines, not a grid row: with rows 2, 5 and 9
        // ticked, 1 means row 5. The grid is left as it is, so the count can be corrected and the
        // pass repeated.
        LIB_MsgBox(strFinalOverMessage(numbers.value(out.OverLine)));
        return;
    }
    if (status == FinalPassStatus::Failed) {
        LIB_ShowError();
        return;
    }
    // the lines leave the grid once their copies are committed
    spdDetail->setRedraw(false);
    // The numbers are those taken before the pass, so the rows have to go as one set; removing row
    // 2 on its own would turn row 5 into row 4.
    spdDetail->removeRowSet(numbers);
    setRowCountCell();
    spdDetail->setRedraw(true);
    LIB_MsgBox(retrieve ? QStringLiteral("I处理过刊取回完成！") : QStringLiteral("I过刊处理完成！"));
}

// Prints the ticked lines only. The table is filled first because that step also yields the totals
// for the heading.
void frmOldFinal::subPrintDealList()
{
    const FinalListTotals totals = LIB_FillFinalPrintTable(tickedRows());
    const QString place = lstLoca->currentItem() ? lstLoca->currentItem()->text() : kFinalAny;
    const QString today = LIB_GetEnv(1).toString();
    const QStringList info = LIB_FinalListInfo(view(), place, totals, today, LIB_GetEnv(4).toString());
    // The print window is a shared instance, so whatever an earlier list may have set has to be
    // set again here, including whether column 8 is hidden.
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 0;
    p->m_strApp = QStringLiteral("过刊最终处理清单");
    // Needs at least seven entries in info, one for each label.
    for (int i = 0; i < 7; ++i)
        p->lblInfo(i)->setText(info[i]);
    // what could be disposed of means nothing of copies already disposed
    p->grdOrder()->setColHidden(8, view() == kFinDisposed);
    // Follows the showing or hiding of column 8, which changes the width to be fitted.
    p->fitPageWidth();
    p->exec();
}

void LIB_RegisterFinalDealWindow()
{
    LIB_RegisterLoadingWindow<frmOldFinal>(QStringLiteral("frmOldFinal"));
}
