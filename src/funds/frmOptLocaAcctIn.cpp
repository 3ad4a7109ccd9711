/*
 * Builds a window with two grids, receipts and settlements, under a shared choice of subscriber,
 * dates and view. The constructor only makes the controls; intLoad has to run next to fill the
 * choices and read the data. After that, a change of subscriber or view and the view button go
 * through cmdView_Click to intShowSpread, which reads both lists again and fills both grids.
 * m_varAcctIn and m_varRecentAcct hold the rows behind them. A failed read closes the window when
 * it comes through cmdView_Click, while intLoad only returns -1.
 */
#include "funds/frmOptLocaAcctIn.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/Money.h"
#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"
#include "printing/SimpleListPrint.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("经费到款管理");
// Used for the date boxes and also for the From and To texts of the filter, so changing it alters
// what the load receives, not only the look.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QColor kSelection(127, 159, 255);
const QColor kBoxOff(192, 192, 192);
const QColor kBoxOn(255, 255, 255);
constexpr int kRemarkWidth = 255;
// the footer of a printed list: its title, this and the row count
const QString kTotal = QStringLiteral("合计： ");

// heads() puts entry 0 over column 1, so the texts must stay in column order. An entry left off
// the end would be a null pointer and give a blank heading.
const char *const kReceiptHeads[kGiColCount]
    = { "订户", "经费来源", "到款金额", "到款日期", "说明", "经手人" };
const char *const kSettlementHeads[kGrColCount]
    = { "订户", "经费来源", "上期余额", "本期收入", "本期支出", "本期余额", "结算时间", "经手人" };

// Returns the widget with its own type, so a control can be created, named and assigned in one
// expression.
template <typename T> T *named(T *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QPushButton *button(const char *name, const char *text)
{
    auto *b = named(new QPushButton(QString::fromUtf8(text)), QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QDateEdit *dateEdit(const char *name)
{
    auto *d = named(new QDateEdit, QString::fromLatin1(name));
    d->setDisplayFormat(kDateFormat);
    d->setCalendarPopup(true);
    return d;
}

// Leaves the grid without rows and writes the captions into row 0. The column count is set first
// so that the columns exist when their captions are written.
void heads(SpdGrid *g, const char *const *names, int count)
{
    g->setMaxCols(count);
    g->setMaxRows(0);
    for (int c = 1; c <= count; ++c)
        g->setText(c, 0, QString::fromUtf8(names[c - 1]));
    g->setOperationMode(SpdOpMode::Single);
    g->setLockedBlock(1, -1, count, -1, true);
    g->setSelBackColor(kSelection);
}

// Widths come from the texts in the grid at the time of the call, so it has to run again after
// each fill.
void fitColumns(SpdGrid *g)
{
    for (int c = 1; c <= g->maxCols(); ++c)
        g->setColWidth(c, g->maxTextColWidth(c) + 1);
}

// The amount is turned into cents and the text is made from those, so receipts and settlements
// show money in the same form.
QString amountText(const QVariant &amount)
{
    return LIB_CentsText(LIB_ToCents(amount));
}

class BusyCursor
{
public:
    // Pushes one override cursor and the destructor pops one, so an early return in the middle of
    // a load still puts the pointer back.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

frmOptLocaAcctIn::frmOptLocaAcctIn(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOptLocaAcctIn"));
    setWindowTitle(kCaption);
    buildControls();
    setUpGrids();
}

// The controls are created without a parent. They get one when their layout is set on a group box
// or joined to the window's own layout, so a control left out of the layouts would have no owner.
void frmOptLocaAcctIn::buildControls()
{
    fraBack[0] = named(new QGroupBox(QStringLiteral("订户")), QStringLiteral("fraBack_0"));
    cboLoca = named(new QComboBox, QStringLiteral("cboLoca"));
    chkAllLoca = named(new QCheckBox(QStringLiteral("所有订户")), QStringLiteral("chkAllLoca"));
    auto *subscribers = new QHBoxLayout(fraBack[0]);
    subscribers->addWidget(cboLoca, 1);
    subscribers->addWidget(chkAllLoca);

    fraBack[1] = named(new QGroupBox(QStringLiteral("日期")), QStringLiteral("fraBack_1"));
    chkAllTime = named(new QCheckBox(QStringLiteral("所有日期")), QStringLiteral("chkAllTime"));
    dtpFromTime = dateEdit("dtpFromTime");
    dtpToTime = dateEdit("dtpToTime");
    auto *dates = new QHBoxLayout(fraBack[1]);
    dates->addWidget(chkAllTime);
    dates->addWidget(new QLabel(QStringLiteral("从")));
    dates->addWidget(dtpFromTime);
    dates->addWidget(new QLabel(QStringLiteral("到")));
    dates->addWidget(dtpToTime);

    fraBack[2] = named(new QGroupBox(QStringLiteral("查看")), QStringLiteral("fraBack_2"));
    cboView = named(new QComboBox, QStringLiteral("cboView"));
    cmdView = button("cmdView", "查看(&V)");
    auto *views = new QHBoxLayout(fraBack[2]);
    views->addWidget(cboView, 1);
    views->addWidget(cmdView);

    fraBack[3] = named(new QGroupBox, QStringLiteral("fraBack_3"));
    for (int i = 0; i < 3; ++i) {
        txtLocaAcctIn[i] = named(new QLineEdit, QStringLiteral("txtLocaAcctIn_%1").arg(i));
        // Key presses in these boxes pass through eventFilter first, which enables Save.
        txtLocaAcctIn[i]->installEventFilter(this);
    }
    txtLocaAcctIn[kTxtLoca]->setReadOnly(true);
    txtLocaAcctIn[kTxtRemark]->setMaxLength(kRemarkWidth);
    cboFundSrc = named(new QComboBox, QStringLiteral("cboFundSrc"));
    dtpArriDate = dateEdit("dtpArriDate");
    auto *edit = new QGridLayout(fraBack[3]);
    const auto field = [edit](int row, int col, const char *label, QWidget *w) {
        // Each field takes two grid columns, label then editor: col 1 puts its label in column 2
        // and its editor in column 3.
        edit->addWidget(new QLabel(QString::fromUtf8(label)), row, col * 2);
        edit->addWidget(w, row, col * 2 + 1);
    };
    field(0, 0, "订户：", txtLocaAcctIn[kTxtLoca]);
    field(0, 1, "经费来源：", cboFundSrc);
    field(1, 0, "到款金额：", txtLocaAcctIn[kTxtAmount]);
    field(1, 1, "到款日期：", dtpArriDate);
    field(2, 0, "说明：", txtLocaAcctIn[kTxtRemark]);
    // field() has already put the remark box in a single cell. Adding it again moves it to a span
    // over columns 1 to 3, so that it reaches under both editors above.
    edit->addWidget(txtLocaAcctIn[kTxtRemark], 2, 1, 1, 3);
    edit->setColumnStretch(1, 1);
    edit->setColumnStretch(3, 1);

    spdLocaAcctIn = named(new SpdGrid, QStringLiteral("spdLocaAcctIn"));
    spdRecentAcct = named(new SpdGrid, QStringLiteral("spdRecentAcct"));
    m_grids = named(new QStackedWidget, QStringLiteral("picGrids"));
    m_grids->addWidget(spdLocaAcctIn);
    m_grids->addWidget(spdRecentAcct);

    cmdNew = button("cmdNew", "新增(&N)");
    cmdSave = button("cmdSave", "保存(&S)");
    cmdDelete = button("cmdDelete", "删除(&D)");
    cmdPrint = button("cmdPrint", "打印(&P)");
    cmdExit = button("cmdExit", "退出(&E)");

    auto *top = new QHBoxLayout;
    top->addWidget(fraBack[0], 2);
    top->addWidget(fraBack[1], 3);
    top->addWidget(fraBack[2], 2);
    auto *commands = new QHBoxLayout;
    commands->addStretch(1);
    for (QPushButton *b : { cmdNew, cmdSave, cmdDelete, cmdPrint, cmdExit })
        commands->addWidget(b);
    auto *whole = new QVBoxLayout(this);
    whole->addLayout(top);
    whole->addWidget(m_grids, 1);
    whole->addWidget(fraBack[3]);
    whole->addLayout(commands);
    resize(860, 600);

    // currentIndexChanged also fires when code changes the index, so code that fills or sets these
    // combo boxes blocks their signals where it does not want a refresh.
    connect(cboView, &QComboBox::currentIndexChanged, this, [this] { cboView_Click(); });
    // clicked fires only for the user, not for setChecked, so code that sets one of these two
    // ticks calls the handler itself afterwards.
    connect(chkAllLoca, &QCheckBox::clicked, this, [this] { chkAllLoca_Click(); });
    connect(chkAllTime, &QCheckBox::clicked, this, [this] { chkAllTime_Click(); });
    connect(cboLoca, &QComboBox::currentIndexChanged, this, [this] { cboLoca_Click(); });
    connect(cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { LIB_UnloadWidget(this); });
    // a click on a row, or any key in the grid, loads the receipt of the row it leaves active
    connect(
        spdLocaAcctIn, &SpdGrid::clicked, this, [this](int col, int row) { spdLocaAcctIn_Click(col, row); });
    connect(spdLocaAcctIn, &SpdGrid::keyUp, this,
        [this](int, Qt::KeyboardModifiers) { spdLocaAcctIn_Click(1, spdLocaAcctIn->activeRow()); });
}

void frmOptLocaAcctIn::setUpGrids()
{
    heads(spdLocaAcctIn, kReceiptHeads, kGiColCount);
    heads(spdRecentAcct, kSettlementHeads, kGrColCount);
    spdLocaAcctIn->setCellAlignment(kGiAmount, -1, Qt::AlignRight | Qt::AlignVCenter);
    // Treats kGrPrior to kGrBalance as one run, so the amount columns must stay next to each
    // other.
    for (int c = kGrPrior; c <= kGrBalance; ++c)
        spdRecentAcct->setCellAlignment(c, -1, Qt::AlignRight | Qt::AlignVCenter);
    fitColumns(spdLocaAcctIn);
    fitColumns(spdRecentAcct);
}

// Reacts to the key and not to a change of text, so filling the boxes from code does not enable
// Save. The event is then passed on, and the box still receives the key.
bool frmOptLocaAcctIn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        for (QLineEdit *box : txtLocaAcctIn)
            if (watched == box)
                cmdSave->setEnabled(true);
    return QWidget::eventFilter(watched, event);
}

// Fills the choices first, because intShowSpread builds its filter from them. Either step failing
// gives -1, and the window is not closed here.
int frmOptLocaAcctIn::intLoad()
{
    if (intInitForm() < 0 || intShowSpread() < 0)
        return -1;
    const QDate today = m_today();
    // The first load runs with all dates ticked, so today's date matters only once the user
    // unticks that box.
    dtpFromTime->setDate(today);
    dtpToTime->setDate(today);
    return 0;
}

int frmOptLocaAcctIn::intInitForm()
{
    if (subLoadLocaList(4) != 0)
        return -1;
    // one refresh, by intLoad, stands for the view commands of the choices made here
    m_blnPreparing = true;
    {
        // The first item added to an empty combo box becomes current and would fire cboLoca_Click
        // in the middle of the fill.
        const QSignalBlocker quiet(cboLoca);
        cboLoca->clear();
        for (int r = 0; r < g_varLocations.rowCount; ++r)
            cboLoca->addItem(g_varLocations.text(1, r), g_varLocations.text(0, r));
    }
    {
        const QSignalBlocker quiet(cboView);
        cboView->clear();
        // The position in the list is the view's number, compared with kViewReceipts and
        // kViewSettlements, so the order of these two items matters.
        cboView->addItem(QStringLiteral("订户经费到款明细"));
        cboView->addItem(QStringLiteral("订户经费结算明细"));
        cboView->setCurrentIndex(kViewReceipts);
    }
    // The handlers are called by hand to bring the dependent controls into line with the ticks.
    // cboView is filled before this because subSetNewState, reached from chkAllLoca_Click, asks
    // which view is current.
    chkAllLoca->setChecked(true);
    chkAllLoca_Click();
    chkAllTime->setChecked(true);
    chkAllTime_Click();
    cboView_Click();
    m_blnPreparing = false;
    return 0;
}

bool frmOptLocaAcctIn::blnReceiptsView() const
{
    return cboView->currentIndex() != kViewSettlements;
}

// An empty string means that no single subscriber is chosen: either all are ticked or the combo
// box has no current entry.
QString frmOptLocaAcctIn::strChosenLocation() const
{
    if (chkAllLoca->isChecked() || cboLoca->currentIndex() < 0)
        return QString();
    return cboLoca->currentData().toString();
}

void frmOptLocaAcctIn::subSetNewState()
{
    // A new receipt needs one definite subscriber, so the button stays off in the settlements
    // view, with all subscribers ticked, or with none current.
    cmdNew->setEnabled(blnReceiptsView() && !chkAllLoca->isChecked() && cboLoca->currentIndex() >= 0);
}

void frmOptLocaAcctIn::cboView_Click()
{
    // Each change of view goes back to all dates, so a range set earlier does not carry over.
    chkAllTime->setChecked(true);
    chkAllTime_Click();
    if (blnReceiptsView()) {
        chkAllTime->setEnabled(true);
        subSetNewState();
        m_grids->setCurrentWidget(spdLocaAcctIn);
        fraBack[3]->setEnabled(true);
    } else {
        // The settlement load takes a subscriber but no dates, so the choice of dates is closed in
        // this view.
        chkAllTime->setEnabled(false);
        cmdNew->setEnabled(false);
        cmdDelete->setEnabled(false);
        cmdSave->setEnabled(false);
        m_grids->setCurrentWidget(spdRecentAcct);
        fraBack[3]->setEnabled(false);
        subClearEditArea();
    }
    cmdView_Click();
}

void frmOptLocaAcctIn::chkAllLoca_Click()
{
    const bool all = chkAllLoca->isChecked();
    {
        // the choice made here refreshes once, below
        const QSignalBlocker quiet(cboLoca);
        cboLoca->setEnabled(!all);
        // With all ticked the index becomes -1 and the box shows no name; unticking picks the
        // first subscriber, or stays at -1 when the list is empty.
        cboLoca->setCurrentIndex(all || cboLoca->count() == 0 ? -1 : 0);
    }
    QPalette colours = cboLoca->palette();
    colours.setColor(QPalette::Base, all ? kBoxOff : kBoxOn);
    colours.setColor(QPalette::Button, all ? kBoxOff : kBoxOn);
    cboLoca->setPalette(colours);
    subSetNewState();
    cmdView_Click();
}

// Only opens or closes the date boxes and loads nothing. A new range takes effect with the next
// refresh, for example from the view button.
void frmOptLocaAcctIn::chkAllTime_Click()
{
    const bool all = chkAllTime->isChecked();
    dtpFromTime->setEnabled(!all);
    dtpToTime->setEnabled(!all);
}

void frmOptLocaAcctIn::cboLoca_Click()
{
    subSetNewState();
    cmdView_Click();
}

void frmOptLocaAcctIn::cmdView_Click()
{
    // While intInitForm sets up the choices, its handlers would each cause a load here.
    if (m_blnPreparing)
        return;
    // The dates are compared only when they are in use. The same day in both boxes passes and
    // gives a range of one day.
    if (!chkAllTime->isChecked() && dtpFromTime->date() > dtpToTime->date()) {
        LIB_MsgBox(QStringLiteral("I起点时间大于终点时间!"));
        return;
    }
    if (intShowSpread() < 0)
        closeOnFailure();
}

void frmOptLocaAcctIn::closeOnFailure()
{
    LIB_UnloadWidget(this);
}

// Reads both lists whichever view is shown, so the hidden grid is brought up to date too. Returns
// -1 once an error has been shown.
int frmOptLocaAcctIn::intShowSpread()
{
    const BusyCursor busy;
    AcctInFilter filter;
    filter.Location = strChosenLocation();
    filter.AllDates = chkAllTime->isChecked();
    filter.From = dtpFromTime->date().toString(kDateFormat);
    filter.To = dtpToTime->date().toString(kDateFormat);
    SubscriberRanks ranks;
    // The ranks are an input to both loads, so they are read first, and || skips the receipts when
    // that fails.
    if (intLoadSubscriberRanks(ranks) != 0 || intLoadAcctIn(filter, ranks, m_varAcctIn) != 0) {
        LIB_ShowError();
        return -1;
    }
    // Filled straight after its load, so the grid matches m_varAcctIn even if the settlement load
    // below fails.
    fillReceipts();
    if (intLoadRecentAcct(filter.Location, ranks, m_varRecentAcct) != 0) {
        LIB_ShowError();
        return -1;
    }
    fillSettlements();
    if (!blnReceiptsView())
        return 0;
    if (spdLocaAcctIn->maxRows() > 0) {
        // The first receipt goes into the edit area at once, so the fields belong to a row of the
        // new list. A failure counts as a failed refresh.
        if (!blnLoadReceipt(1))
            return -1;
        cmdDelete->setEnabled(true);
        // The arrival date cannot be edited while a stored receipt is shown.
        dtpArriDate->setEnabled(false);
    } else {
        subClearEditArea();
        cmdDelete->setEnabled(false);
        cmdSave->setEnabled(false);
    }
    return 0;
}

void frmOptLocaAcctIn::fillReceipts()
{
    SpdGrid *g = spdLocaAcctIn;
    // Holds until the method returns, so fitting the columns is covered as well as filling the
    // rows.
    const SpdRedrawGuard quiet(*g);
    g->setMaxRows(0);
    g->setMaxRows(m_varAcctIn.rowCount);
    for (int r = 0; r < m_varAcctIn.rowCount; ++r) {
        // Data row 0 goes to grid row 1, since row 0 of the grid holds the headings.
        const int row = r + 1;
        g->setText(kGiLocaName, row, m_varAcctIn.text(kAiLocaName, r));
        g->setText(kGiFundSrcName, row, m_varAcctIn.text(kAiFundSrcName, r));
        g->setText(kGiAmount, row, amountText(m_varAcctIn.value(kAiAmount, r)));
        g->setText(kGiDate, row, m_varAcctIn.text(kAiDate, r));
        g->setText(kGiRemark, row, m_varAcctIn.text(kAiRemark, r));
        g->setText(kGiWorker, row, m_varAcctIn.text(kAiWorker, r));
    }
    fitColumns(g);
}

void frmOptLocaAcctIn::fillSettlements()
{
    SpdGrid *g = spdRecentAcct;
    const SpdRedrawGuard quiet(*g);
    // Only the data rows picked here are shown, so a grid row cannot be turned into a data row by
    // subtracting 1 as in fillReceipts. If the picked rows were 2 and 5, grid row 1 would show
    // data row 2 and grid row 2 data row 5.
    const QVector<int> shown = LIB_LatestSettlementRows(m_varRecentAcct);
    g->setMaxRows(0);
    g->setMaxRows(int(shown.size()));
    for (int i = 0; i < shown.size(); ++i) {
        const int r = shown[i], row = i + 1;
        g->setText(kGrLocaName, row, m_varRecentAcct.text(kRaLocaName, r));
        g->setText(kGrFundSrcName, row, m_varRecentAcct.text(kRaFundSrcName, r));
        g->setText(kGrPrior, row, amountText(m_varRecentAcct.value(kRaPrior, r)));
        g->setText(kGrIn, row, amountText(m_varRecentAcct.value(kRaIn, r)));
        g->setText(kGrOut, row, amountText(m_varRecentAcct.value(kRaOut, r)));
        g->setText(kGrBalance, row, amountText(m_varRecentAcct.value(kRaBalance, r)));
        g->setText(kGrDate, row, m_varRecentAcct.text(kRaDate, r));
        g->setText(kGrWorker, row, m_varRecentAcct.text(kRaWorker, r));
    }
    fitColumns(g);
}

void frmOptLocaAcctIn::cmdPrint_Click()
{
    // Prints the grid of the current view as it was last filled; nothing is read again for the
    // printout.
    if (blnReceiptsView())
        LIB_PrintSimpleList(*spdLocaAcctIn, QStringLiteral("订户经费到款"), kTotal);
    else
        LIB_PrintSimpleList(*spdRecentAcct, QStringLiteral("订户经费结算"), kTotal);
}
