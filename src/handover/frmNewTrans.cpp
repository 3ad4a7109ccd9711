/*
 * Builds the handover window, fills its option lists and keeps the chosen positions from one
 * session to the next. The constructor makes only the controls and the grid headers; intLoad has
 * to follow, filling the lists first and then restoring positions into them. The results behind
 * the place, language and worker lists are kept as members because the search turns list positions
 * back into codes through them. Changing the tab switches the available command and empties the
 * grid. Closing the window saves the positions, and the destructor does so if no close event came.
 */
#include "handover/frmNewTrans.h"

#include "checkin/CheckInData.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibDb.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "platform/DateBox.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "shell/SysOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("NewTrans");
const QString kAny = QStringLiteral("<不定>");
// Goes in as the last entry of cmbNo, after the configured search paths.
const QString kShelfLabelPath = QStringLiteral("排架号");

// Hands back the pointer with its own type, so a control can be created, named and assigned in one
// expression.
template <class W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QPushButton *button(const char *name, const char *caption)
{
    return named(new QPushButton(QString::fromUtf8(caption)), QString::fromLatin1(name));
}

QDateEdit *dateEdit(const char *name)
{
    return named(new platform::DateBox(QDate::currentDate()), QString::fromLatin1(name));
}

struct GridColumn
{
    const char *header;
    double width; // 0: hidden
};

// The order has to match the kTrans column constants: entry c - 1 describes grid column c. Columns
// of width 0 are hidden but not spare, since moveCopies reads its keys from them and the sort by
// order number uses one.
const GridColumn kColumns[kTransColCount] = {
    { "是否交接", 3.75 },
    { "订户", 11.5 },
    { "分配地", 11.5 },
    { "刊名", 11.5 },
    { "ISSN", 9.25 },
    { "出版年度", 6.75 },
    { "卷期信息", 9.08 },
    { "可交接复本", 5.25 },
    { "分类号", 5.25 },
    { "排架号", 5.25 },
    { "PeriID<H>", 0 },
    { "Loca<H>", 0 },
    { "DisLoca<H>", 0 },
    { "MarcNo<H>", 0 },
    { "期类型", 5.25 },
    { "总期数", 5.25 },
    { "征订号", 5.25 },
    { "附件", 5.25 },
    { "交接日期", 8 },
    { "签收日期", 8 },
    { "FmtAsordNo<H>", 0 },
    { "<PUBL_CODE>", 0 },
    { "<PERI_ORD_YEAR>", 0 },
};

const QColor kTickColour(166, 202, 240);

// Guards against a list that has become shorter since the position was saved: a saved 7 in a list
// of 5 entries selects entry 0, and an empty list gets -1. Text that is no number reads as 0.
void restorePosition(QComboBox *box, const QSettings &s, const char *key)
{
    const int saved = s.value(QString::fromLatin1(key), 0).toInt();
    box->setCurrentIndex(saved >= 0 && saved < box->count() ? saved : (box->count() > 0 ? 0 : -1));
}

} // namespace

frmNewTrans::frmNewTrans(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNewTrans"));
    setWindowTitle(QStringLiteral("现刊交接"));
    buildControls();
    initGrid();
}

// Covers a window destroyed without a close event. The combo boxes can still be read here, because
// QWidget deletes its children only after this body has run.
frmNewTrans::~frmNewTrans()
{
    if (!m_blnSaved)
        saveChoices();
}

// The controls are created without a parent and get one when their layout is installed on a
// widget, which then owns them. The signals are connected last, once the controls that the
// handlers touch exist.
void frmNewTrans::buildControls()
{
    const char *captions[7] = { "分配地：（双击显示该地全部刊）", "签收人员：", "订购年度：", "语种：",
        "起始日期：", "截止日期：", "交接日期：" };
    for (int i = 0; i < 7; ++i)
        lblTitle[i] = named(new QLabel(QString::fromUtf8(captions[i])), QStringLiteral("lblTitle_%1").arg(i));
    fraBack = named(new QGroupBox(QStringLiteral("查询条件")), QStringLiteral("fraBack"));
    lstLoca = named(new QListWidget, QStringLiteral("lstLoca"));
    sstType = named(new QTabBar, QStringLiteral("sstType"));
    // The tab order is part of the logic: the index is compared with kTransWaiting and also
    // selects the page in m_tabPages, so tabs and pages must be added in the same order.
    sstType->addTab(QStringLiteral("未交接"));
    sstType->addTab(QStringLiteral("已交接"));
    chkUndealDate = named(new QCheckBox(QStringLiteral("限制签收日期")), QStringLiteral("chkUndealDate"));
    dtpBegin = dateEdit("dtpBegin");
    dtpEnd = dateEdit("dtpEnd");
    chkDealDate = named(new QCheckBox(QStringLiteral("限制交接日期")), QStringLiteral("chkDealDate"));
    dtpDoneBegin = dateEdit("dtpDoneBegin");
    dtpDoneEnd = dateEdit("dtpDoneEnd");
    cmbDoneDate = named(new QComboBox, QStringLiteral("cmbDoneDate"));
    cmbWkrNo = named(new QComboBox, QStringLiteral("cmbWkrNo"));
    cmbYear = named(new QComboBox, QStringLiteral("cmbYear"));
    cmbLang = named(new QComboBox, QStringLiteral("cmbLang"));
    cmbNo = named(new QComboBox, QStringLiteral("cmbNo"));
    txtSearch = named(new OneCellBox, QStringLiteral("txtSearch"));
    cmdSearch = button("cmdSearch", "查询(&S)");

    auto *undealt = new QWidget;
    auto *g0 = new QGridLayout(undealt);
    g0->setContentsMargins(4, 4, 4, 4);
    g0->addWidget(chkUndealDate, 0, 0, 1, 2);
    g0->addWidget(lblTitle[4], 1, 0);
    g0->addWidget(dtpBegin, 1, 1);
    g0->addWidget(lblTitle[5], 2, 0);
    g0->addWidget(dtpEnd, 2, 1);
    auto *dealt = new QWidget;
    auto *g1 = new QGridLayout(dealt);
    g1->setContentsMargins(4, 4, 4, 4);
    g1->addWidget(chkDealDate, 0, 0, 1, 2);
    g1->addWidget(dtpDoneBegin, 1, 0);
    g1->addWidget(dtpDoneEnd, 1, 1);
    g1->addWidget(lblTitle[6], 2, 0);
    g1->addWidget(cmbDoneDate, 2, 1);
    m_tabPages = named(new QStackedWidget, QStringLiteral("sstTypePages"));
    m_tabPages->addWidget(undealt);
    m_tabPages->addWidget(dealt);

    picBack[0] = named(new QWidget, QStringLiteral("picBack_0"));
    auto *conds = new QGridLayout(picBack[0]);
    conds->setContentsMargins(0, 0, 0, 0);
    conds->addWidget(sstType, 0, 0, 1, 2);
    conds->addWidget(m_tabPages, 1, 0, 1, 2);
    conds->addWidget(lblTitle[1], 2, 0);
    conds->addWidget(cmbWkrNo, 2, 1);
    conds->addWidget(lblTitle[2], 3, 0);
    conds->addWidget(cmbYear, 3, 1);
    conds->addWidget(lblTitle[3], 4, 0);
    conds->addWidget(cmbLang, 4, 1);
    conds->addWidget(cmbNo, 5, 0);
    conds->addWidget(txtSearch, 5, 1);
    conds->addWidget(cmdSearch, 6, 1);
    auto *frame = new QVBoxLayout(fraBack);
    frame->addWidget(lblTitle[0]);
    frame->addWidget(lstLoca, 1);
    frame->addWidget(picBack[0]);
    fraBack->setFixedWidth(280);

    spdDetail = named(new SpdGrid, QStringLiteral("spdDetail"));
    cmdSelectAll = button("cmdSelectAll", "全选(&A)");
    cmdDisselect = button("cmdDisselect", "全不选(&B)");
    cmdTrans = button("cmdTrans", "交接(&T)");
    cmdUndo = button("cmdUndo", "取回(&U)");
    cmdPrint = button("cmdPrint", "打印(&P)");
    cmdLabel = button("cmdLabel", "排架号(&L)");
    cmdCancel = button("cmdCancel", "退出(&E)");
    picBack[1] = named(new QWidget, QStringLiteral("picBack_1"));
    auto *buttons = new QHBoxLayout(picBack[1]);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : { cmdSelectAll, cmdDisselect, cmdTrans, cmdUndo, cmdPrint, cmdLabel, cmdCancel })
        buttons->addWidget(b);
    auto *right = new QVBoxLayout;
    right->addWidget(spdDetail, 1);
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(picBack[1]);
    right->addLayout(bar);
    auto *top = new QHBoxLayout(this);
    top->addWidget(fraBack);
    top->addLayout(right, 1);

    // Connecting only now matters for sstType: adding its first tab emits currentChanged, which
    // would have reached sstType_Click while spdDetail was still null.
    connect(cmdSearch, &QPushButton::clicked, this, [this] { subSearchTrans(); });
    connect(txtSearch, &OneCellBox::accepted, this, [this] { subSearchTrans(); });
    // The double click has already made the place the current row, so the search picks it up.
    connect(lstLoca, &QListWidget::itemDoubleClicked, this, [this] { subSearchTrans(); });
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { setAllTicks(1); });
    connect(cmdDisselect, &QPushButton::clicked, this, [this] { setAllTicks(0); });
    connect(cmdTrans, &QPushButton::clicked, this, [this] { cmdTrans_Click(); });
    connect(cmdUndo, &QPushButton::clicked, this, [this] { cmdUndo_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { subPrintTransList(); });
    connect(cmdLabel, &QPushButton::clicked, this, [this] { cmdLabel_Click(); });
    // Leaves through close so that closeEvent saves the choices.
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(sstType, &QTabBar::currentChanged, this, [this](int tab) { sstType_Click(tab); });
    connect(chkUndealDate, &QCheckBox::toggled, this, [this](bool on) {
        dtpBegin->setEnabled(on);
        dtpEnd->setEnabled(on);
    });
    // The box also decides whether the date range limits the list in cmbDoneDate, so the list is
    // reloaded along with the change.
    connect(chkDealDate, &QCheckBox::toggled, this, [this](bool on) {
        dtpDoneBegin->setEnabled(on);
        dtpDoneEnd->setEnabled(on);
        cmbDoneDate->setEnabled(on);
        subFillTransDate();
    });
    connect(dtpDoneBegin, &QDateEdit::dateChanged, this, [this] { subFillTransDate(); });
    connect(dtpDoneEnd, &QDateEdit::dateChanged, this, [this] { subFillTransDate(); });
    connect(spdDetail, &SpdGrid::clicked, this, [this](int col, int row) { spdDetail_Click(col, row); });
    // The check boxes start unticked and toggled fires only on a change, so the disabled state has
    // to be set by hand once. The casts give the list a single element type.
    for (QWidget *d : { static_cast<QWidget *>(dtpBegin), static_cast<QWidget *>(dtpEnd),
             static_cast<QWidget *>(dtpDoneBegin), static_cast<QWidget *>(dtpDoneEnd),
             static_cast<QWidget *>(cmbDoneDate) })
        d->setEnabled(false);
}

// Row 0 holds the headers and column 0 lies outside the data, so data columns run from 1 while
// kColumns is indexed from 0. The corner cell (0, 0) shows the number of rows and starts at "0".
void frmNewTrans::initGrid()
{
    spdDetail->setMaxCols(kTransColCount);
    spdDetail->setMaxRows(0);
    spdDetail->setColWidth(0, 5.12);
    for (int c = 1; c <= kTransColCount; ++c) {
        const GridColumn &col = kColumns[c - 1];
        spdDetail->setText(c, 0, QString::fromUtf8(col.header));
        if (col.width > 0)
            spdDetail->setColWidth(c, col.width);
        spdDetail->setColHidden(c, col.width == 0);
    }
    spdDetail->setText(0, 0, QStringLiteral("0"));
}

int frmNewTrans::intLoad()
{
    // Sets the global switch that cmdTrans_Click reads; without a stored setting the list is
    // printed at handover.
    g_blnPrintTrans
        = LIB_OptionBool(LIB_UserSettings()
                             ->value(QStringLiteral("OptSysParam/QK_blnPrintTrans"), QStringLiteral("True"))
                             .toString(),
            true);
    subInitTransOption();
    // Matches the waiting tab, which is current when the window opens; later sstType_Click keeps
    // the two buttons in step with the tab.
    cmdTrans->setEnabled(true);
    cmdUndo->setEnabled(false);
    // Has to come after the lists are filled, because a position is accepted only if the list has
    // an entry for it.
    restoreChoices();
    LIB_InitFlexGrid(txtSearch);
    // A key width that is not positive falls back to 60 characters.
    txtSearch->setEditMaxLength(g_intIdxKeyWidth > 0 ? g_intIdxKeyWidth : 60);
    return 0;
}

// Loads places, languages, workers and years in turn. The first failure is reported and ends the
// loading, so the lists after it stay without entries from the database; udtSearchArgs then
// applies no restriction for them.
void frmNewTrans::subInitTransOption()
{
    lstLoca->clear();
    cmbLang->clear();
    // These three entries take positions 0 to 2, and the languages from the database follow from
    // position 3. udtSearchArgs relies on this offset.
    cmbLang->addItems({ kAny, QStringLiteral("   中文"), QStringLiteral("   西文") });
    cmbWkrNo->clear();
    cmbYear->clear();
    cmbNo->clear();
    // At most 11 search paths are offered. The shelf label entry follows them, so its position
    // equals the number of paths added: with 5 paths it is 5. That position goes to the search as
    // its option.
    for (int i = 0; i < g_intChkSearchPathCnt && i < 11; ++i)
        cmbNo->addItem(g_udtChkSearchPath[i].Caption);
    cmbNo->addItem(kShelfLabelPath);
    if (intLoadTransPlaces(m_varLocaList) != 0) {
        LIB_ShowError();
        return;
    }
    // The entry for any place takes row 0, which puts record r at row r + 1.
    lstLoca->addItem(kAny);
    for (int r = 0; r < m_varLocaList.rowCount; ++r)
        lstLoca->addItem(strGetLocaName(m_varLocaList.text(0, r)));
    lstLoca->setCurrentRow(0);
    if (intLoadTransLanguages(m_varLangList) != 0) {
        LIB_ShowError();
        return;
    }
    // Column 1 holds the text shown and column 0 the code that the search sends; the worker list
    // below is read in the same way.
    for (int r = 0; r < m_varLangList.rowCount; ++r)
        cmbLang->addItem(QStringLiteral("       ") + m_varLangList.text(1, r));
    cmbLang->setCurrentIndex(0);
    if (intLoadTransWorkers(m_varWkrList) != 0) {
        LIB_ShowError();
        return;
    }
    cmbWkrNo->addItem(kAny);
    for (int r = 0; r < m_varWkrList.rowCount; ++r)
        cmbWkrNo->addItem(m_varWkrList.text(1, r));
    cmbWkrNo->setCurrentIndex(0);
    // Kept only for this call, since the search uses the year text of the combo box and needs no
    // code for it.
    DbResult years;
    if (intLoadChkOrderYears(years) != 0) {
        LIB_ShowError();
        return;
    }
    cmbYear->addItem(kAny);
    for (int r = 0; r < years.rowCount; ++r)
        cmbYear->addItem(years.text(0, r));
    cmbYear->setCurrentIndex(0);
}

// Only these four lists are remembered. The tab, the place and the date filters start afresh with
// each window.
void frmNewTrans::restoreChoices()
{
    auto settings = LIB_UserSettings();
    settings->beginGroup(kSection);
    restorePosition(cmbLang, *settings, "cmbLang");
    restorePosition(cmbYear, *settings, "cmbYear");
    restorePosition(cmbWkrNo, *settings, "cmbWkrNo");
    restorePosition(cmbNo, *settings, "cmbNo");
}

// The keys have to be the ones restoreChoices reads. Positions are stored rather than texts, and
// -1 for an empty list is turned back into a valid position on reading.
void frmNewTrans::saveChoices() const
{
    auto settings = LIB_UserSettings();
    settings->beginGroup(kSection);
    settings->setValue(QStringLiteral("cmbLang"), QString::number(cmbLang->currentIndex()));
    settings->setValue(QStringLiteral("cmbYear"), QString::number(cmbYear->currentIndex()));
    settings->setValue(QStringLiteral("cmbWkrNo"), QString::number(cmbWkrNo->currentIndex()));
    settings->setValue(QStringLiteral("cmbNo"), QString::number(cmbNo->currentIndex()));
}

void frmNewTrans::closeEvent(QCloseEvent *e)
{
    saveChoices();
    // Keeps the destructor from writing the same choices a second time.
    m_blnSaved = true;
    QWidget::closeEvent(e);
}

// The old entries are cleared only after the query has succeeded, so a failure leaves the list as
// it was. A successful reload resets the choice to entry 0, which drops a date picked before.
void frmNewTrans::subFillTransDate()
{
    DbResult dates;
    if (intLoadTransDates(chkDealDate->isChecked(),
            dtpDoneBegin->date().toString(QStringLiteral("yyyy-MM-dd")),
            dtpDoneEnd->date().toString(QStringLiteral("yyyy-MM-dd")), dates)
        != 0) {
        LIB_ShowError();
        return;
    }
    cmbDoneDate->clear();
    cmbDoneDate->addItem(kAny);
    for (int r = 0; r < dates.rowCount; ++r)
        cmbDoneDate->addItem(dates.text(0, r));
    cmbDoneDate->setCurrentIndex(0);
}

// The tab decides what a ticked row means: waiting copies can only be handed over, handed ones
// only taken back. The button states and the header of the tick column follow from that.
void frmNewTrans::sstType_Click(int tab)
{
    m_tabPages->setCurrentIndex(tab);
    cmdTrans->setEnabled(tab == kTransWaiting);
    cmdUndo->setEnabled(tab != kTransWaiting);
    spdDetail->setText(
        kTransTick, 0, tab == kTransWaiting ? QStringLiteral("是否交接") : QStringLiteral("是否取回"));
    // Read again on each visit, as handovers made in the meantime may have added dates.
    if (tab != kTransWaiting)
        subFillTransDate();
    // Rows found for the other tab must not stay, or the command now enabled would be applied to
    // copies in the wrong state.
    spdDetail->setMaxRows(0);
    setRowCountCell();
}

// Reacts only to a click on a header, and only with at least two rows to sort. The direction flips
// on every sort and is shared by the columns, so the first sort is ascending and the next
// descending, even on another column.
void frmNewTrans::spdDetail_Click(int col, int row)
{
    if (row != 0 || col < 1 || spdDetail->maxRows() < 2)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_blnSortAscending = !m_blnSortAscending;
    // The order number is sorted through its hidden formatted column instead of the text shown.
    spdDetail->sortRows(col == kTransAsordNo ? kTransFmtAsordNo : col, m_blnSortAscending);
    QApplication::restoreOverrideCursor();
}

// Writes the int 1 or 0, the form that isTicked compares directly.
void frmNewTrans::setAllTicks(int value)
{
    for (int r = 1; r <= spdDetail->maxRows(); ++r)
        spdDetail->setValue(kTransTick, r, value);
}

void frmNewTrans::setRowCountCell()
{
    spdDetail->setText(0, 0, QString::number(spdDetail->maxRows()));
}

void LIB_RegisterHandoverWindow()
{
    LIB_RegisterLoadingWindow<frmNewTrans>(QStringLiteral("frmNewTrans"));
}
