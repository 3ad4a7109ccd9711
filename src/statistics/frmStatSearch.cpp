/*
 * Finds titles by a search key and shows the orders, issues and copies of the picked one on three
 * tabs. A search keeps its result in m_varSearch and copies it row for row into the title grid;
 * picking a row calls showTitle, which sets m_strMarcRecNo and fills the tabs in turn. The year
 * boxes afterwards refill one tab for that same record. The title grid and m_varSearch must change
 * together, because the record number is read from the stored result by grid row. Printing takes
 * the tab that is open.
 */
#include "statistics/frmStatSearch.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "marc/SearchKeys.h"
#include "platform/MessageBox.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "statistics/StatFilters.h"
#include "statistics/StatSearchData.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kSearchCaption = QStringLiteral("期刊查询");
const QColor kSelection(127, 159, 255);

// Holds the wait cursor for as long as the object lives. Overrides are stacked by Qt, so the
// pairing stays right when a function returns in the middle, as showTitle does on a failed query.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The list of heads sets both the column count and header row 0, so a new column means a longer
// list here and a further cell in the method that fills the grid. The grid starts without rows.
SpdGrid *makeGrid(QWidget *parent, const char *name, const QStringList &heads)
{
    auto *g = new SpdGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setMaxCols(int(heads.size()));
    for (int c = 1; c <= int(heads.size()); ++c)
        g->setText(c, 0, heads[c - 1]);
    g->setMaxRows(0);
    g->setOperationMode(SpdOpMode::Single);
    g->setLocked(-1, -1, true);
    g->setSelBackColor(kSelection);
    return g;
}

// Index 0 is the entry for no restriction, and the click handlers rely on that position. Signals
// are blocked because clearing and refilling would announce index changes nobody made.
void fillYears(QComboBox *box, const QStringList &years)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(kStatAny);
    box->addItems(years);
    box->setCurrentIndex(0);
}

} // namespace

frmStatSearch::frmStatSearch(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStatSearch"));
    setWindowTitle(kSearchCaption);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *frame = new QGroupBox(QStringLiteral("选项"), this);
    frame->setObjectName(QStringLiteral("fraOption"));
    auto *options = new QGridLayout(frame);
    cmdOption = new QComboBox(frame);
    cmdOption->setObjectName(QStringLiteral("cmdOption"));
    txtContent = new OneCellBox(frame);
    txtContent->setObjectName(QStringLiteral("txtContent"));
    txtContent->setMinimumWidth(240);
    cmbLocation = new QComboBox(frame);
    cmbLocation->setObjectName(QStringLiteral("cmbLocation"));
    cmbLocation->setMinimumContentsLength(8);
    options->addWidget(new QLabel(QStringLiteral("查询选项："), frame), 0, 0);
    options->addWidget(cmdOption, 0, 1);
    options->addWidget(txtContent, 0, 2);
    options->addWidget(new QLabel(QStringLiteral("分配地："), frame), 0, 3);
    options->addWidget(cmbLocation, 0, 4);
    top->addWidget(frame, 1);
    auto button = [this, top](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default, so Return could press one of them, 退出
        // included; this turns that off.
        b->setAutoDefault(false);
        top->addWidget(b);
        return b;
    };
    cmdSearch = button("cmdSearch", "查询(&S)");
    cmdPrint = button("cmdPrint", "打印(&P)");
    cmdExit = button("cmdExit", "退出(&E)");
    layout->addLayout(top);

    spdMarcInfo = makeGrid(this, "spdMarcInfo", { "刊名", "ISSN", "出版社", "出版年" });
    spdMarcInfo->setColWidth(1, 30);
    spdMarcInfo->setColWidth(3, 24);
    layout->addWidget(spdMarcInfo, 1);

    sstStatSearch = new QTabWidget(this);
    sstStatSearch->setObjectName(QStringLiteral("sstStatSearch"));
    // Adds a tab and returns its layout. The order of the calls below fixes the tab indexes 0, 1
    // and 2, by which cmdPrint_Click picks grid, title and subtitle.
    auto page = [this](const QString &caption) {
        auto *w = new QWidget(sstStatSearch);
        auto *l = new QVBoxLayout(w);
        sstStatSearch->addTab(w, caption);
        return l;
    };
    QVBoxLayout *orders = page(QStringLiteral("订购信息"));
    auto *ordBar = new QHBoxLayout;
    // Created without a parent: adding ordBar to the page's layout hands the box and its label to
    // the page. cmbBindYear below works the same way.
    cmbOrdYear = new QComboBox;
    cmbOrdYear->setObjectName(QStringLiteral("cmbOrdYear"));
    ordBar->addWidget(new QLabel(QStringLiteral("订购年度：")));
    ordBar->addWidget(cmbOrdYear);
    ordBar->addStretch(1);
    orders->addLayout(ordBar);
    spdOrdInfo = makeGrid(this, "spdOrdInfo",
        { "发行商", "年度批次", "征订号", "订购总数", "出版频率", "获得方式", "载体类型" });
    orders->addWidget(spdOrdInfo);
    QVBoxLayout *issues = page(QStringLiteral("现刊信息"));
    spdNewInfo
        = makeGrid(this, "spdNewInfo", { "订户", "分配地", "出版年度", "卷期信息", "分配数", "期刊类型" });
    issues->addWidget(spdNewInfo);
    QVBoxLayout *copies = page(QStringLiteral("复本信息"));
    auto *bindBar = new QHBoxLayout;
    cmbBindYear = new QComboBox;
    cmbBindYear->setObjectName(QStringLiteral("cmbBindYear"));
    bindBar->addWidget(new QLabel(QStringLiteral("合订本年度：")));
    bindBar->addWidget(cmbBindYear);
    bindBar->addStretch(1);
    copies->addLayout(bindBar);
    spdBindInfo = makeGrid(
        this, "spdBindInfo", { "分配地", "年代", "卷期", "财产号", "条码号", "典藏批次", "装订号" });
    copies->addWidget(spdBindInfo);
    layout->addWidget(sstStatSearch, 2);
    resize(1000, 700);
    setAttribute(Qt::WA_DeleteOnClose);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(txtContent, &OneCellBox::accepted, this, [this] { cmdSearch_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // Row 0 is the header, so a click there loads nothing.
    connect(spdMarcInfo, &SpdGrid::clicked, this, [this](int, int row) {
        if (row >= 1)
            showTitle(row);
    });
    // Lets the tabs follow when the list is walked by keyboard. The key itself is not looked at,
    // so each release queries the active title again, even if the row is unchanged.
    connect(spdMarcInfo, &SpdGrid::keyUp, this, [this](int, Qt::KeyboardModifiers) {
        if (spdMarcInfo->activeRow() >= 1)
            showTitle(spdMarcInfo->activeRow());
    });
    // activated comes from the user's choice only and not from setCurrentIndex, so fillYears does
    // not set off a second query while a title loads.
    connect(cmbOrdYear, &QComboBox::activated, this, [this] { cmbOrdYear_Click(); });
    connect(cmbBindYear, &QComboBox::activated, this, [this] { cmbBindYear_Click(); });
}

// Each place is stored with its code as item data, which placeCode returns; the first entry has
// none and stands for every place. Items are appended without clearing, so call this once per
// window.
int frmStatSearch::intLoad()
{
    cmbLocation->addItem(kStatAny);
    for (int r = 0; r < g_varLocations.rowCount; ++r)
        cmbLocation->addItem(strGetLocaName(g_varLocations.text(0, r)), g_varLocations.text(0, r));
    cmbLocation->setCurrentIndex(0);
    // At most 11 search paths are offered. The box index doubles as the position that
    // cmdSearch_Click passes on, so entries must not be skipped or sorted here.
    for (int i = 0; i < g_intChkSearchPathCnt && i < 11; ++i)
        cmdOption->addItem(g_udtChkSearchPath[i].Caption);
    cmdOption->setCurrentIndex(0);
    LIB_InitFlexGrid(txtContent);
    return 0;
}

// Gives the code and not the shown name, and an empty string when the first entry or nothing is
// chosen. It is read afresh for each query; changing the box alone queries nothing.
QString frmStatSearch::placeCode() const
{
    return cmbLocation->currentIndex() > 0 ? cmbLocation->currentData().toString() : QString();
}

// The query fills a local result, and m_varSearch is replaced only once rows are in hand, just
// before the grid is refilled. A refused key or a failed query returns earlier, so list and stored
// result still match.
void frmStatSearch::cmdSearch_Click()
{
    const int pos = cmdOption->currentIndex();
    QString refusal;
    const QString key = strStatSearchKey(LIB_GetGridCell(txtContent), pos, refusal);
    if (!refusal.isEmpty()) {
        (void)platform::showMessageBox(platform::MsgIcon::Warning, refusal, windowTitle());
        return;
    }
    DbResult found;
    {
        WaitCursor wait;
        g_intRet = intSearchStatTitles(key, strChkWayCode(pos), found);
    }
    if (g_intRet != 0) {
        LIB_ShowError();
        return;
    }
    if (found.rowCount == 0) {
        // the list keeps its titles and the result they came from
        (void)platform::showMessageBox(
            platform::MsgIcon::Warning, QStringLiteral("无该期刊信息，请重新查询。"), windowTitle());
        return;
    }
    m_varSearch = found;
    SpdGrid *g = spdMarcInfo;
    g->setRedraw(false);
    g->setMaxRows(0);
    g->setMaxRows(found.rowCount);
    // The result counts from 0 and the grid from 1 under its header, so result row 0 goes to grid
    // row 1. Only columns 0 to 3 are shown; column 4, the record number, stays in m_varSearch for
    // showTitle.
    for (int r = 0; r < found.rowCount; ++r)
        for (int c = 0; c < 4; ++c)
            g->setText(c + 1, r + 1, found.text(c, r));
    g->setRedraw(true);
    LIB_PickGridRow(g, 1);
    showTitle(1);
}

// Takes a grid row: row 3 reads result row 2. The record number is set first because all the
// queries below use it. The steps stop at the first failure, so the user gets one error and not
// one per tab.
void frmStatSearch::showTitle(int row)
{
    if (row < 1 || row > m_varSearch.rowCount)
        return;
    m_strMarcRecNo = m_varSearch.text(4, row - 1);
    WaitCursor wait;
    QStringList years;
    if (intSelectSearchOrderYears(m_strMarcRecNo, years) != 0) {
        LIB_ShowError();
        return;
    }
    fillYears(cmbOrdYear, years);
    // fillOrders has already shown its error, so nothing is added here. The empty year fits the
    // box, which was just put back to its first entry.
    if (!fillOrders(QString()))
        return;
    DbResult issues;
    if (intSelectSearchIssues(m_strMarcRecNo, placeCode(), issues) != 0) {
        LIB_ShowError();
        return;
    }
    SpdGrid *g = spdNewInfo;
    g->setRedraw(false);
    g->setMaxRows(0);
    g->setMaxRows(issues.rowCount);
    for (int r = 0; r < issues.rowCount; ++r) {
        // Volume and number, columns 3 and 4, are joined into one cell, 12 and 3 giving 12卷3期; so
        // seven result columns fill six grid columns.
        const QString cells[]
            = { strGetLocaName(issues.text(0, r)), strGetLocaName(issues.text(1, r)), issues.text(2, r),
                  issues.text(3, r) + QStringLiteral("卷") + issues.text(4, r) + QStringLiteral("期"),
                  issues.text(5, r), strStatPeriTypeName(issues.text(6, r)) };
        for (int c = 0; c < 6; ++c)
            g->setText(c + 1, r + 1, cells[c]);
    }
    g->setRedraw(true);
    if (intSelectSearchCopyYears(m_strMarcRecNo, years) != 0) {
        LIB_ShowError();
        return;
    }
    fillYears(cmbBindYear, years);
    (void)fillCopies(QString());
}

// An empty year sets no limit. The grid is touched only after the query succeeded, and false tells
// showTitle to stop.
bool frmStatSearch::fillOrders(const QString &year)
{
    DbResult orders;
    if (intSelectSearchOrders(m_strMarcRecNo, year, orders) != 0) {
        LIB_ShowError();
        return false;
    }
    SpdGrid *g = spdOrdInfo;
    g->setRedraw(false);
    g->setMaxRows(0);
    g->setMaxRows(orders.rowCount);
    for (int r = 0; r < orders.rowCount; ++r) {
        const QString cells[] = { strGetPublName(orders.text(0, r)), orders.text(1, r), orders.text(2, r),
            orders.text(3, r), strGetFreqName(orders.value(4, r)), strGetGetModeName(orders.text(5, r)),
            strGetCarrierName(orders.text(6, r)) };
        for (int c = 0; c < 7; ++c)
            g->setText(c + 1, r + 1, cells[c]);
    }
    g->setRedraw(true);
    return true;
}

// Works like fillOrders but is limited by the chosen place as well. showTitle ignores the result,
// this being its last step.
bool frmStatSearch::fillCopies(const QString &year)
{
    DbResult copies;
    if (intSelectSearchCopies(m_strMarcRecNo, placeCode(), year, copies) != 0) {
        LIB_ShowError();
        return false;
    }
    SpdGrid *g = spdBindInfo;
    g->setRedraw(false);
    g->setMaxRows(0);
    g->setMaxRows(copies.rowCount);
    for (int r = 0; r < copies.rowCount; ++r) {
        g->setText(1, r + 1, strGetLocaName(copies.text(0, r)));
        // Column 0 was a place code and became a name above; the other six are shown as they come.
        for (int c = 1; c < 7; ++c)
            g->setText(c + 1, r + 1, copies.text(c, r));
    }
    g->setRedraw(true);
    return true;
}

// The caption of entry 0 must not reach the query as a year, so an empty string goes in its place.
void frmStatSearch::cmbOrdYear_Click()
{
    (void)fillOrders(cmbOrdYear->currentIndex() > 0 ? cmbOrdYear->currentText() : QString());
}

// The box is empty until showTitle fills it, so a record number is set by the time a year can be
// picked.
void frmStatSearch::cmbBindYear_Click()
{
    (void)fillCopies(cmbBindYear->currentIndex() > 0 ? cmbBindYear->currentText() : QString());
}

void frmStatSearch::cmdPrint_Click()
{
    const int tab = sstStatSearch->currentIndex();
    SpdGrid *grids[] = { spdOrdInfo, spdNewInfo, spdBindInfo };
    // The clamp keeps the index within the three arrays of this method, which must stay in tab
    // order.
    SpdGrid *g = grids[qBound(0, tab, 2)];
    const int rows = g->maxRows();
    const int cols = g->maxCols();
    g_varPrintData.redim(cols, rows);
    g_lngPrintRows = rows;
    g_lngPrintCols = cols;
    // Starting at row 0 takes the grid's own header along as the print header.
    for (int r = 0; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            g_varPrintData.set(c, r, g->text(c, r));
    const QString titles[] = { QStringLiteral("期刊查询-订购信息"), QStringLiteral("期刊查询-现刊信息"),
        QStringLiteral("期刊查询-合订本信息") };
    const QString subtitles[] = { QStringLiteral("年代:") + cmbOrdYear->currentText(), QString(),
        QStringLiteral("年代:") + cmbBindYear->currentText() };
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 1;
    p->m_strApp = titles[qBound(0, tab, 2)];
    p->lblInfo(0)->setText(titles[qBound(0, tab, 2)]);
    p->lblInfo(1)->setText(subtitles[qBound(0, tab, 2)]);
    // Only the first two lines are used; the others are blanked so that no text of an earlier
    // print remains.
    for (int i = 2; i < 7; ++i)
        p->lblInfo(i)->setText(QString());
    p->exec();
}
