/*
 * Lists the ordered titles of a year with copies and prices, split by subscriber or by
 * distribution place, and sends the list to the print window. The filter boxes and the two option
 * buttons decide which places the place box offers; a run reads those choices, queries the rows
 * and refills the grid with a totals row at the end. Each successful run also stores its year,
 * option and filter texts, because the boxes may change afterwards while the print must still
 * describe the grid. The year list has to be filled before the first place list, which depends on
 * it.
 */
#include "statistics/frmStatLoca.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "platform/SpdGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString kLocaCaption = QStringLiteral("年度馆藏订购清单");
const QColor kSelection(127, 159, 255);

// Takes the code as a QString where strGetPublFreqName takes a QVariant, so that its address can
// be handed to StatNameMemo in fillGrid.
QString freqName(const QString &code)
{
    return frmStatLoca::strGetPublFreqName(code);
}

// The destructor puts the cursor back on the early return in runStat as well as at its normal end.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmStatLoca::frmStatLoca(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStatLoca"));
    setWindowTitle(kLocaCaption);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    QGridLayout *options = nullptr;
    // The call creates the shared filter boxes and hands back their grid layout in options. The
    // cmb pointers below are second names for the boxes in m_filters, and this window adds its own
    // controls in row 2.
    QGroupBox *optionFrame = LIB_StatOptionFrame(this, m_filters, options);
    cmbYear = m_filters.cmbYear;
    cmbPubl = m_filters.cmbPubl;
    cmbDocType = m_filters.cmbDocType;
    cmbLanguage = m_filters.cmbLanguage;
    auto *group = new QButtonGroup(this);
    const char *captions[] = { "按订户", "按分配地" };
    for (int i = 0; i < 2; ++i) {
        optLoca[i] = new QRadioButton(QString::fromUtf8(captions[i]), optionFrame);
        optLoca[i]->setObjectName(QStringLiteral("optLoca_%1").arg(i));
        group->addButton(optLoca[i], i);
        options->addWidget(optLoca[i], 2, i);
    }
    optLoca[0]->setChecked(true);
    cmbLoca = new QComboBox(optionFrame);
    cmbLoca->setObjectName(QStringLiteral("cmbLoca"));
    cmbLoca->setMinimumContentsLength(10);
    options->addWidget(cmbLoca, 2, 2, 1, 2);
    top->addWidget(optionFrame, 2);
    top->addWidget(
        LIB_StatRemarkFrame(this,
            QStringLiteral("可以选择订购年度，发行商，语种以及类型等限定条件，统计出限定条件下的订购信息。"),
            lblRemark),
        1);
    auto *buttons = new QVBoxLayout;
    auto button = [this, buttons](const char *name, const char *caption) {
        return LIB_StatButton(this, buttons, name, caption);
    };
    cmdTotal = button("cmdTotal", "统计(&S)");
    cmdPrint = button("cmdPrint", "打印(&P)");
    cmdExit = button("cmdExit", "退出(&E)");
    buttons->addStretch(1);
    top->addLayout(buttons);
    layout->addLayout(top);

    spdTotal = new SpdGrid(this);
    spdTotal->setObjectName(QStringLiteral("spdTotal"));
    layout->addWidget(spdTotal, 1);
    SpdGrid *g = spdTotal;
    g->setMaxCols(kLocaColCount);
    // The order must match the kLoca column numbers, since heading c - 1 goes to column c.
    const char *heads[] = { "发行商", "订户", "分配地", "征订号", "刊名", "ISSN", "复本数", "年价", "总价",
        "MarcNo<H>", "FmtAsordNo<H>", "出版频率" };
    for (int c = 1; c <= kLocaColCount; ++c)
        g->setText(c, 0, QString::fromUtf8(heads[c - 1]));
    SpdCellFormat money;
    money.type = SpdCellType::Number;
    money.decimals = 2;
    money.minimum = -99999999.99;
    money.maximum = 99999999.99;
    g->setCellFormat(kLocaPrice, -1, money);
    g->setCellFormat(kLocaAmount, -1, money);
    // Both columns stay filled although unseen: printing reads the first into its column 0, and
    // sorting by order number uses the second as its key.
    g->setColHidden(kLocaMarcNo, true);
    g->setColHidden(kLocaFmtAsordNo, true);
    // Matches the default option, by subscriber; fillGrid swaps the two columns to suit each run.
    g->setColHidden(kLocaPlace, true);
    g->setColWidth(kLocaTitle, 24);
    g->setColWidth(kLocaPubl, 14);
    resize(1000, 600);
    setAttribute(Qt::WA_DeleteOnClose);

    // The place list depends on year, publisher and option, so these three refill it; document
    // type and language do not. The activated signal comes from a user's choice, so filling the
    // boxes in intLoad causes no extra queries.
    connect(cmbYear, &QComboBox::activated, this, [this] { refillLocations(); });
    connect(cmbPubl, &QComboBox::activated, this, [this] { refillLocations(); });
    for (QRadioButton *o : optLoca)
        connect(o, &QRadioButton::clicked, this, [this] { refillLocations(); });
    connect(cmdTotal, &QPushButton::clicked, this, [this] { cmdTotal_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(spdTotal, &SpdGrid::clicked, this, [this](int col, int row) { spdTotal_Click(col, row); });
}

int frmStatLoca::intLoad()
{
    (void)m_filters.subFillPublList();
    (void)m_filters.subFillYearList();
    // Uses the year just chosen by subFillYearList, no publisher, and the subscriber option that
    // the constructor checked.
    subFillLocaCombo(cmbYear->currentText(), QString(), true);
    m_filters.subFillDocLangList();
    spdTotal->setMaxRows(0);
    spdTotal->setOperationMode(SpdOpMode::Single);
    spdTotal->setLocked(-1, -1, true);
    spdTotal->setSelBackColor(kSelection);
    return 0;
}

QString frmStatLoca::strGetPublFreqName(const QVariant &code)
{
    return strGetTJFreqName(code);
}

bool frmStatLoca::bySubscriber() const
{
    return optLoca[0]->isChecked();
}

void frmStatLoca::refillLocations()
{
    subFillLocaCombo(cmbYear->currentText(), m_filters.publCode(), bySubscriber());
}

void frmStatLoca::subFillLocaCombo(const QString &year, const QString &publCode, bool bySubscriber)
{
    DbResult rows;
    // On failure both m_varLoca and the box keep their old content, so they still agree with each
    // other.
    if (intSelectStatPlaces(year, publCode, bySubscriber, rows) != 0) {
        LIB_ShowError();
        return;
    }
    m_varLoca = rows;
    // Clearing and refilling would otherwise report index changes to whatever listens to the box.
    const QSignalBlocker quiet(cmbLoca);
    cmbLoca->clear();
    // This extra first entry shifts the rest by one: row r of m_varLoca is entry r + 1.
    cmbLoca->addItem(kStatAny);
    for (int r = 0; r < rows.rowCount; ++r)
        cmbLoca->addItem(strGetLocaName(rows.text(0, r)));
    cmbLoca->setCurrentIndex(0);
}

void frmStatLoca::cmdTotal_Click()
{
    if (bySubscriber())
        subStatBySubscriber();
    else
        subStatByDistLoca();
}

void frmStatLoca::subStatBySubscriber()
{
    // With nothing beyond the kStatAny entry there is no subscriber to count for, so the user gets
    // a message and the grid is left alone.
    if (cmbLoca->count() <= 1) {
        LIB_MsgBox(QStringLiteral("EQK683"));
        return;
    }
    runStat(true);
}

void frmStatLoca::subStatByDistLoca()
{
    runStat(false);
}

void frmStatLoca::runStat(bool bySubscriber)
{
    const StatChoice choice = LIB_StatChoiceOf(m_filters);
    const int entry = cmbLoca->currentIndex();
    // Undoes the shift made by the kStatAny entry: entry 3 reads row 2 of m_varLoca. Entry 0, or
    // no entry at all, passes an empty place.
    const QString place = entry >= 1 ? m_varLoca.text(0, entry - 1) : QString();
    StatLocaRows rows;
    WaitCursor wait;
    if (intSelectStatLocaRows(choice, place, bySubscriber, rows) != 0) {
        LIB_ShowError();
        return;
    }
    fillGrid(rows.rows, bySubscriber);
    // Recorded after the grid is filled, so a failed query leaves the old rows together with the
    // facts that describe them.
    m_ran = true;
    m_runBySubscriber = bySubscriber;
    m_runYear = choice.year;
    m_runDocType = cmbDocType->currentText();
    m_runLanguage = cmbLanguage->currentText();
}

void frmStatLoca::fillGrid(const std::vector<StatLocaRow> &rows, bool bySubscriber)
{
    SpdGrid *g = spdTotal;
    g->setRedraw(false);
    g->setMaxRows(0);
    // One of the two place columns is visible at a time, the one this run was made for.
    g->setColHidden(kLocaSubscriber, !bySubscriber);
    g->setColHidden(kLocaPlace, bySubscriber);
    const int n = int(rows.size());
    // One row more than the data, for the totals; with no data the totals row is row 1.
    g->setMaxRows(n + 1);
    // each text column at once, the names looked up once a code; the two amounts are numbers
    StatNameMemo publNames(&strGetTJPublName), placeNames(&strGetLocaName), freqNames(&freqName);
    // The column writer takes string views, so the text of a number must outlive the lambda that
    // returns it. One string is kept per distinct value: copies of 2, 1 and 2 need two entries.
    QHash<qint64, QString> counts;
    for (const StatLocaRow &row : rows)
        if (!counts.contains(row.copies))
            counts.insert(row.copies, QString::number(row.copies));
    // The index i counts rows from 0 while the grid counts from 1, so rows[0] fills grid row 1.
    const auto column = [&](int col, const std::function<QStringView(const StatLocaRow &)> &textOf) {
        g->setColumnTexts(col, 1, n, [&](int i) { return textOf(rows[size_t(i)]); });
    };
    column(kLocaPubl, [&](const StatLocaRow &r) { return publNames.viewOf(r.publCode); });
    column(bySubscriber ? kLocaSubscriber : kLocaPlace,
        [&](const StatLocaRow &r) { return placeNames.viewOf(r.place); });
    // The hidden place column is written as blank.
    column(bySubscriber ? kLocaPlace : kLocaSubscriber, [](const StatLocaRow &) { return QStringView(); });
    column(kLocaAsordNo, [](const StatLocaRow &r) { return r.asordNo; });
    column(kLocaTitle, [](const StatLocaRow &r) { return r.title; });
    column(kLocaIssn, [](const StatLocaRow &r) { return r.issn; });
    column(kLocaCopies, [&](const StatLocaRow &r) { return QStringView(counts.find(r.copies).value()); });
    column(kLocaMarcNo, [](const StatLocaRow &r) { return r.marcRecNo; });
    column(kLocaFmtAsordNo, [](const StatLocaRow &r) { return r.fmtAsordNo; });
    column(kLocaFreq, [&](const StatLocaRow &r) { return freqNames.viewOf(r.publFreq); });
    // The money is summed in Cents and converted once at the end, so no error from converted cell
    // values builds up in the total.
    qint64 copies = 0;
    Cents amount = 0;
    for (int r = 1; r <= n; ++r) {
        const StatLocaRow &row = rows[size_t(r - 1)];
        g->setValue(kLocaPrice, r, LIB_CentsNumber(row.price));
        g->setValue(kLocaAmount, r, LIB_CentsNumber(row.amount));
        copies += row.copies;
        amount += row.amount;
    }
    // The corner cell shows the number of titles, without the totals row.
    g->setText(0, 0, QString::number(n));
    const int total = n + 1;
    g->setText(kLocaPubl, total, kLocaTotal);
    g->setText(kLocaCopies, total, QString::number(copies));
    g->setValue(kLocaAmount, total, LIB_CentsNumber(amount));
    g->setRedraw(true);
}

void frmStatLoca::spdTotal_Click(int col, int row)
{
    // Row 0 is the heading; clicks on data rows or on the row-number column do not sort.
    if (row != 0 || col < 1 || spdTotal->maxRows() < 1)
        return;
    // A click on the order number sorts by its hidden formatted twin instead of the text on show.
    const int key = col == kLocaAsordNo ? kLocaFmtAsordNo : col;
    WaitCursor wait;
    spdTotal->sortRows(key, m_sortAscending, 1, spdTotal->maxRows());
    // One direction serves all columns: the first click sorts ascending and the next descending,
    // even on another heading.
    m_sortAscending = !m_sortAscending;
}

void frmStatLoca::cmdPrint_Click()
{
    // the heading lines say what the grid holds: the run's year, option and filters
    const bool bySub = m_ran ? m_runBySubscriber : bySubscriber();
    const QString year = m_ran ? m_runYear : cmbYear->currentText();
    const QString docType = m_ran ? m_runDocType : cmbDocType->currentText();
    const QString language = m_ran ? m_runLanguage : cmbLanguage->currentText();
    SpdGrid *g = spdTotal;
    // Counts the totals row too, which is printed like the others.
    const int n = g->maxRows();
    // Nine printed columns, numbered from 1. Column 0 carries the kLocaMarcNo value of the row and
    // gets no heading.
    constexpr int lastCol = 9;
    g_varPrintData.redim(lastCol, n);
    g_lngPrintRows = n;
    g_lngPrintCols = lastCol;
    const QString heads[] = { QStringLiteral("发行商"),
        bySub ? QStringLiteral("订户") : QStringLiteral("分配地"), QStringLiteral("订购号"),
        QStringLiteral("刊名"), QStringLiteral("ISSN"), QStringLiteral("复本数"), QStringLiteral("年价"),
        QStringLiteral("总价"), QStringLiteral("出版频率") };
    for (int c = 1; c <= lastCol; ++c)
        g_varPrintData.set(c, 0, heads[c - 1]);
    // Subscriber and place share printed column 2, so the visible one of the run is picked here.
    const int placeCol = bySub ? kLocaSubscriber : kLocaPlace;
    for (int r = 1; r <= n; ++r) {
        g_varPrintData.set(0, r, g->text(kLocaMarcNo, r));
        g_varPrintData.set(1, r, g->text(kLocaPubl, r));
        g_varPrintData.set(2, r, g->text(placeCol, r));
        // Because two grid columns became one, the rest move left by one: the order number goes
        // from grid column 4 to printed column 3, the total price from 9 to 8.
        for (int c = kLocaAsordNo; c <= kLocaAmount; ++c)
            g_varPrintData.set(c - 1, r, g->text(c, r));
        g_varPrintData.set(9, r, g->text(kLocaFreq, r));
    }
    const QString title = year + kLocaCaption;
    frmFlexPrint *p = frmFlexPrint::instance();
    // The print window is a shared instance and frmStatLocaAll sets 1 here, so the value must be
    // set before each use.
    p->m_iSimplePrint = 0;
    p->m_strApp = title;
    // Seven texts for labels 0 to 6; the empty last one overwrites what an earlier print left
    // there. The title count leaves out the totals row, so 13 grid rows give 12, and an empty grid
    // gives 0 instead of -1.
    const QString lines[] = { title, QStringLiteral("订购年：") + year + QStringLiteral(" 年 "),
        QStringLiteral("订购总数：") + QString::number(std::max(0, n - 1)),
        QStringLiteral("文献类型：") + docType, QStringLiteral("语种：") + language,
        QStringLiteral("制表日期：") + LIB_GetEnv(1).toString() + QStringLiteral("   制表人员：")
            + LIB_GetEnv(4).toString(),
        QString() };
    for (int i = 0; i < 7; ++i)
        p->lblInfo(i)->setText(lines[i]);
    p->exec();
}
