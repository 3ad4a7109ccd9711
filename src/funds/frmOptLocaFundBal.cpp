/*
 * Builds the settlement window and switches it between two states: idle, with the history grid on
 * show, and review, with the result grid in its place. The constructor makes the controls, shapes
 * the grids and joins the signals; no query runs until intLoad fills the choices and then the
 * history. Afterwards setReviewing decides which grid and which commands are open, and
 * updateFundSrcControls does the same for the fund-source list from m_reviewing and the current
 * subscriber. A failed query goes through failAndClose, whose behaviour depends on whether loading
 * had finished.
 */
#include "funds/frmOptLocaFundBal.h"

#include "foundation/ErrorReport.h"
#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Captions are Chinese and decoded as UTF-8; an & in one makes the next letter its Alt shortcut.
QPushButton *button(const char *name, const char *caption)
{
    return named(new QPushButton(QString::fromUtf8(caption)), name);
}

// A table entry has no column number of its own: entry i describes grid column i + 1, so the
// tables must keep the order of the column enums in the header.
struct GridColumn
{
    const char *caption; // "<H>" at the end: hidden
    double width;
};

// Follows RecentAcctCol: "Loca<H>" is entry 8 and so column 9, kRecentLoca.
const GridColumn kRecentColumns[kRecentColCount] = {
    { "订户", 14 },
    { "经费来源", 14 },
    { "上期余额", 12 },
    { "本期收入", 12 },
    { "本期支出", 12 },
    { "本期余额", 12 },
    { "结算时间", 10 },
    { "经手人", 8 },
    { "Loca<H>", 0 },
    { "FundSrc<H>", 0 },
};

// Follows DetailCol. The five hidden columns carry what detailFigures needs to rebuild the figures
// of a row and the screen does not show.
const GridColumn kDetailColumns[kDetailColCount] = {
    { "订户", 14 },
    { "经费来源", 14 },
    { "上期余额", 12 },
    { "本期收入", 12 },
    { "本期支出", 12 },
    { "本期余额", 12 },
    { "经手人", 8 },
    { "Loca<H>", 0 },
    { "FundSrc<H>", 0 },
    { "LastDate<H>", 0 },
    { "Receipts<H>", 0 },
    { "BooksOut<H>", 0 },
};

// Row 0 holds the captions and columns count from 1, so the loop reads columns[c - 1]. The grid
// starts with no data rows; they are appended one at a time later.
void initGrid(SpdGrid *grid, const GridColumn *columns, int count, SpdOpMode mode)
{
    grid->setMaxCols(count);
    grid->setMaxRows(0);
    for (int c = 1; c <= count; ++c) {
        const QString caption = QString::fromUtf8(columns[c - 1].caption);
        grid->setText(c, 0, caption);
        grid->setColHidden(c, caption.endsWith(QLatin1String("<H>")));
        // A width of 0, as the hidden columns have, leaves the grid's own width in place.
        if (columns[c - 1].width > 0)
            grid->setColWidth(c, columns[c - 1].width);
    }
    grid->setLocked(-1, -1, true);
    grid->setOperationMode(mode);
}

} // namespace

// The order matters: initGrids and connectControls both use the widgets that buildControls
// creates.
frmOptLocaFundBal::frmOptLocaFundBal(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOptLocaFundBal"));
    setWindowTitle(QStringLiteral("经费结算"));
    buildControls();
    initGrids();
    connectControls();
    resize(960, 560);
}

// The widgets are created without a parent; placing them in layouts that end in the window's own
// layout gives them one, and with it an owner that deletes them.
void frmOptLocaFundBal::buildControls()
{
    fraChoice = named(new QGroupBox(QStringLiteral("订户/经费来源")), "fraChoice");
    lstComp = named(new QListWidget, "lstComp");
    lstFundSrc = named(new QListWidget, "lstFundSrc");
    // In this mode a click turns one entry on or off and leaves the others as they are.
    for (QListWidget *list : { lstComp, lstFundSrc })
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    cmdCompAll = button("cmdCompAll", "全选(&A)");
    cmdCompUnAll = button("cmdCompUnAll", "全不选(&B)");
    cmdFundSrcAll = button("cmdFundSrcAll", "全选(A)");
    cmdFundSrcUnAll = button("cmdFundSrcUnAll", "全不选(&B)");
    auto *choice = new QGridLayout(fraChoice);
    choice->addWidget(lstComp, 0, 0, 1, 2);
    choice->addWidget(lstFundSrc, 0, 2, 1, 2);
    choice->addWidget(cmdCompAll, 1, 0);
    choice->addWidget(cmdCompUnAll, 1, 1);
    choice->addWidget(cmdFundSrcAll, 1, 2);
    choice->addWidget(cmdFundSrcUnAll, 1, 3);

    fraDate = named(new QGroupBox(QStringLiteral("日期")), "fraDate");
    chkAllTime = named(new QCheckBox(QStringLiteral("所有日期")), "chkAllTime");
    dtpTime = named(new QDateEdit(QDate::currentDate()), "dtpTime");
    dtpTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpTime->setCalendarPopup(true);
    lblTitle = named(new QLabel(QStringLiteral("选定日期以前")), "lblTitle");
    auto *date = new QVBoxLayout(fraDate);
    date->addWidget(chkAllTime, 0, Qt::AlignLeft);
    date->addWidget(dtpTime);
    date->addWidget(lblTitle);
    date->addStretch(1);

    cmdPreDeal = button("cmdPreDeal", "预处理(&P)");
    cmdOk = button("cmdOk", "确认处理(&O)");
    cmdCancel = button("cmdCancel", "取消处理(&C)");
    cmdRollBack = button("cmdRollBack", "取消结算(&R)");
    cmdExit = button("cmdExit", "退出(&E)");
    auto *commands = new QVBoxLayout;
    for (QPushButton *b : { cmdPreDeal, cmdOk, cmdCancel, cmdRollBack, cmdExit })
        commands->addWidget(b);
    commands->addStretch(1);

    auto *top = new QHBoxLayout;
    top->addWidget(fraChoice, 3);
    top->addWidget(fraDate, 1);
    top->addLayout(commands);

    spdRecentAcct = named(new SpdGrid, "spdRecentAcct");
    spdDetail = named(new SpdGrid, "spdDetail");
    m_grids = named(new QStackedWidget, "grids");
    // A stacked widget shows the first page added, so the history is in front until setReviewing
    // chooses.
    m_grids->addWidget(spdRecentAcct);
    m_grids->addWidget(spdDetail);

    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(m_grids, 1);
}

void frmOptLocaFundBal::initGrids()
{
    // Several history rows can be chosen for one rollback. The result grid needs no choice,
    // because the confirmation takes all its rows.
    initGrid(spdRecentAcct, kRecentColumns, kRecentColCount, SpdOpMode::Extended);
    initGrid(spdDetail, kDetailColumns, kDetailColCount, SpdOpMode::ReadOnly);
    for (int c : { int(kRecentPrior), int(kRecentIn), int(kRecentOut), int(kRecentBalance) })
        spdRecentAcct->setCellAlignment(c, -1, Qt::AlignRight | Qt::AlignVCenter);
    for (int c : { int(kDetailPrior), int(kDetailIn), int(kDetailOut), int(kDetailBalance) })
        spdDetail->setCellAlignment(c, -1, Qt::AlignRight | Qt::AlignVCenter);
}

void frmOptLocaFundBal::connectControls()
{
    connect(lstComp, &QListWidget::itemSelectionChanged, this, [this] { lstComp_Changed(); });
    // The current subscriber can move without any selection changing, for example by the arrow
    // keys. Then only the fund-source list follows; the marks and the history stay. While the
    // window fills the list itself, m_filling keeps this from running a query.
    connect(lstComp, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling && intGetFundSrc(currentLocation()) == 0)
            updateFundSrcControls();
    });
    connect(lstFundSrc, &QListWidget::itemSelectionChanged, this, [this] { lstFundSrc_Changed(); });
    connect(cmdCompAll, &QPushButton::clicked, this, [this] { cmdCompAll_Click(true); });
    connect(cmdCompUnAll, &QPushButton::clicked, this, [this] { cmdCompAll_Click(false); });
    connect(cmdFundSrcAll, &QPushButton::clicked, this, [this] { setAllFundSrcs(true); });
    connect(cmdFundSrcUnAll, &QPushButton::clicked, this, [this] { setAllFundSrcs(false); });
    connect(chkAllTime, &QCheckBox::toggled, this, [this](bool on) { dtpTime->setEnabled(!on); });
    connect(cmdPreDeal, &QPushButton::clicked, this, [this] { cmdPreDeal_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdRollBack, &QPushButton::clicked, this, [this] { cmdRollBack_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // After every mark of the user's, by click, Shift or keys.
    connect(spdRecentAcct, &SpdGrid::clicked, this, [this] { spdRecentAcct_SelChange(); });
    connect(spdRecentAcct, &SpdGrid::activeRowChanged, this, [this] { spdRecentAcct_SelChange(); });
    connect(spdRecentAcct, &SpdGrid::keyUp, this, [this] { spdRecentAcct_SelChange(); });
    // Mouse events go to the viewport, not to the grid around it, so the filter has to sit there.
    spdRecentAcct->viewport()->installEventFilter(this);
}

// The filter sees the release before the grid does, so the check is queued to run after the grid
// has handled it. The event itself is passed on unchanged.
bool frmOptLocaFundBal::eventFilter(QObject *watched, QEvent *event)
{
    // A drag over rows marks them without a click: looked at once the grid has marked them.
    if (watched == spdRecentAcct->viewport() && event->type() == QEvent::MouseButtonRelease)
        QMetaObject::invokeMethod(
            this, [this] { spdRecentAcct_SelChange(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

// intInitForm must come first, since intShowSubAcct lists the sub-accounts it loaded and marked.
// m_loaded is set only after both succeeded, so a failure up to then stays pending for the caller.
int frmOptLocaFundBal::intLoad()
{
    if (intInitForm() != 0 || intShowSubAcct() != 0)
        return -1;
    m_loaded = true;
    return 0;
}

// Returns -1 in both cases, so a caller can return its result directly and the commands above it
// stop.
int frmOptLocaFundBal::failAndClose()
{
    if (!m_loaded)
        return -1; // the loader reports
    LIB_ShowError();
    close();
    return -1;
}

void frmOptLocaFundBal::setReviewing(bool on)
{
    // Set before the controls are switched, because updateFundSrcControls below reads it.
    m_reviewing = on;
    m_grids->setCurrentWidget(on ? spdDetail : spdRecentAcct);
    cmdPreDeal->setEnabled(!on);
    cmdOk->setEnabled(on);
    cmdCancel->setEnabled(on);
    // Rollback works on chosen history rows, so it also needs a selection, not just the idle
    // state.
    cmdRollBack->setEnabled(!on && spdRecentAcct->selectedRowCount() > 0);
    // The choices stay as reviewed until the result is confirmed or given up.
    for (QWidget *w : { static_cast<QWidget *>(lstComp), static_cast<QWidget *>(cmdCompAll),
             static_cast<QWidget *>(cmdCompUnAll) })
        w->setEnabled(!on);
    updateFundSrcControls();
}

// The fund sources can be changed only while the current subscriber is itself selected. Otherwise
// a sub-account could be marked under a subscriber that the list shows as not chosen. With no
// current subscriber the controls are closed too.
void frmOptLocaFundBal::updateFundSrcControls()
{
    const QListWidgetItem *current = lstComp->currentItem();
    const bool open = !m_reviewing && current && current->isSelected();
    for (QWidget *w : { static_cast<QWidget *>(lstFundSrc), static_cast<QWidget *>(cmdFundSrcAll),
             static_cast<QWidget *>(cmdFundSrcUnAll) })
        w->setEnabled(open);
}
