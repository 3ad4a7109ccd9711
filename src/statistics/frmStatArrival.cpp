/*
 * Shows a year's check-in list on two grids in one dialog, of which chkDetail makes one visible at
 * a time. cmdStat_Click reads the copies once and hands them to subFillDetail and subStatSummary;
 * the latter keeps its result in m_summary, from which stateCount and the printed heading take
 * their figures. The bound-volume column is filled later, from record numbers already on the
 * detail grid. Printing copies the visible grid instead of reading again. intLoad has to run after
 * the constructor, which leaves the filter lists empty.
 */
#include "statistics/frmStatArrival.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "platform/SpdGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kArrivalCaption = QStringLiteral("年度签收清单");
const QColor kSelection(127, 159, 255);

// Holds the wait cursor for a scope, so early returns restore it too. Qt stacks override cursors,
// so each object must undo exactly the one it set.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Grid columns count from 1 and row 0 is the heading row, so column c takes heads[c - 1]; the
// array needs at least n texts.
void setHeadings(SpdGrid *g, const char *const *heads, int n)
{
    g->setMaxCols(n);
    for (int c = 1; c <= n; ++c)
        g->setText(c, 0, QString::fromUtf8(heads[c - 1]));
    g->setMaxRows(0);
    g->setOperationMode(SpdOpMode::Single);
    g->setLocked(-1, -1, true);
    g->setSelBackColor(kSelection);
}

} // namespace

frmStatArrival::frmStatArrival(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStatArrival"));
    setWindowTitle(kArrivalCaption);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    QGridLayout *options = nullptr;
    // The call hands back the frame's grid in options, and the batch box and the two check boxes
    // are then added to its row 2. The public box pointers are copies of those in m_filters, so
    // they are taken after it.
    QGroupBox *optionFrame = LIB_StatOptionFrame(this, m_filters, options);
    cmbYear = m_filters.cmbYear;
    cmbPubl = m_filters.cmbPubl;
    cmbDocType = m_filters.cmbDocType;
    cmbLanguage = m_filters.cmbLanguage;
    cmbBatch = new QComboBox(optionFrame);
    cmbBatch->setObjectName(QStringLiteral("cmbBatch"));
    cmbBatch->setMinimumContentsLength(10);
    options->addWidget(new QLabel(QStringLiteral("订购批次："), optionFrame), 2, 0);
    options->addWidget(cmbBatch, 2, 1);
    chkDetail = new QCheckBox(QStringLiteral("显示详细信息"), optionFrame);
    chkDetail->setObjectName(QStringLiteral("chkDetail"));
    options->addWidget(chkDetail, 2, 2);
    chkShowBindInfo = new QCheckBox(QStringLiteral("显示合订本信息"), optionFrame);
    chkShowBindInfo->setObjectName(QStringLiteral("chkShowBindInfo"));
    options->addWidget(chkShowBindInfo, 2, 3);
    top->addWidget(optionFrame, 2);
    top->addWidget(
        LIB_StatRemarkFrame(this,
            QStringLiteral("可以选择订购年度，发行商以及语种等限定条件。统计出限定条件下的每种刊的签收信息，"
                           "包括订购数，实到数以及合订本信息。"),
            lblRemark),
        1);
    auto *buttons = new QVBoxLayout;
    auto button = [this, buttons](const char *name, const char *caption) {
        return LIB_StatButton(this, buttons, name, caption);
    };
    cmdStat = button("cmdStat", "统计(&S)");
    cmdPrint = button("cmdPrint", "打印(&P)");
    cmdExit = button("cmdExit", "退出(&E)");
    buttons->addStretch(1);
    top->addLayout(buttons);
    layout->addLayout(top);

    spdDetail = new SpdGrid(this);
    spdDetail->setObjectName(QStringLiteral("spdDetail"));
    const char *detailHeads[] = { "发行商", "年度批次", "征订号", "刊名", "ISSN", "订户", "分配地", "订购数",
        "实到数", "卷期信息", "合订本信息", "MarcRecNo<H>" };
    // The order of the texts has to match the kArr column numbers, as cells are written by those
    // numbers. The last column carries the record number for lookup and printing and stays hidden.
    setHeadings(spdDetail, detailHeads, kArrDetailCols);
    spdDetail->setColHidden(kArrBind, true);
    spdDetail->setColHidden(kArrMarcNo, true);
    spdDetail->setColWidth(kArrTitle, 20);
    spdDetail->setColWidth(kArrBind, 16);
    SpdCellFormat lines;
    lines.multiLine = true;
    spdDetail->setCellFormat(kArrBind, -1, lines);
    spdDetail->setText(0, 0, QStringLiteral("0"));
    layout->addWidget(spdDetail, 1);

    spdBase = new SpdGrid(this);
    spdBase->setObjectName(QStringLiteral("spdBase"));
    const char *baseHeads[] = { "发行商", "年度批次", "征订号", "刊名", "ISSN", "订户", "分配地", "签收状态",
        "总期数", "已签期数", "部分签期数", "未签期数", "订购数", "年价", "单价", "已签总价", "未签总价",
        "排架号", "MarcRecNo<H>" };
    setHeadings(spdBase, baseHeads, kBasCols);
    spdBase->setColHidden(kBasMarcNo, true);
    spdBase->setColWidth(4, 20);
    layout->addWidget(spdBase, 1);
    resize(1100, 650);
    // Closing destroys the dialog, so a pointer kept to it is invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    // QComboBox::activated and the clicked signal of the check boxes come from the user only, not
    // from setCurrentIndex or setChecked. The code can therefore set a box without starting a
    // read, and must call the handler itself where it wants the effect.
    connect(cmbYear, &QComboBox::activated, this, [this] { refreshBatches(); });
    connect(cmbPubl, &QComboBox::activated, this, [this] { refreshBatches(); });
    connect(chkDetail, &QCheckBox::clicked, this, [this] { chkDetail_Click(); });
    connect(chkShowBindInfo, &QCheckBox::clicked, this, [this] { chkShowBindInfo_Click(); });
    connect(cmdStat, &QPushButton::clicked, this, [this] { cmdStat_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { subPrintArrival(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
}

int frmStatArrival::intLoad()
{
    (void)m_filters.subFillPublList();
    (void)m_filters.subFillYearList();
    m_filters.subFillDocLangList();
    // Needs the publisher and year lists filled first, because the batches are read for the values
    // chosen there.
    refreshBatches();
    chkDetail->setChecked(false);
    // Called by hand since setChecked emits no clicked signal. With the box unticked it shows the
    // summary sheet and reads nothing.
    chkDetail_Click();
    return 0;
}

// Built from m_filters alone, which does not know cmbBatch. The chosen batch therefore narrows the
// summary but not the detail sheet.
StatChoice frmStatArrival::choice() const
{
    return LIB_StatChoiceOf(m_filters);
}

// Indexes 0 to 4 are the five states, 5 the received and 6 the outstanding value; other indexes
// give 0. The figures are those of the last summary, whatever the filters show now.
qint64 frmStatArrival::stateCount(int index) const
{
    if (index >= 0 && index < 5)
        return m_summary.states[index];
    if (index == 5)
        return m_summary.receivedTotal();
    if (index == 6)
        return m_summary.outstandingTotal();
    return 0;
}

void frmStatArrival::refreshBatches()
{
    QStringList batches;
    // The box is cleared only after a successful read, so a failure leaves the former batches in
    // place. A successful one goes back to the first entry, and the earlier choice is dropped.
    if (intSelectArrivalBatches(m_filters.publCode(), cmbYear->currentText(), batches) != 0) {
        LIB_ShowError();
        return;
    }
    const QSignalBlocker quiet(cmbBatch);
    cmbBatch->clear();
    cmbBatch->addItem(kStatAny);
    cmbBatch->addItems(batches);
    cmbBatch->setCurrentIndex(0);
}

void frmStatArrival::cmdStat_Click()
{
    chkDetail->setChecked(true);
    showChosenSheet();
    // one read of the lines, issues and copies serves the detail sheet and the summary
    QList<ArrivalCopyRow> copies;
    const bool read = readCopies(copies);
    if (read)
        subFillDetail(LIB_ArrivalDetailRows(choice(), copies));
    // The new rows have no bound-volume text yet, so the column is hidden and its box unticked
    // until the user asks for it again.
    hideBindInfo();
    if (read)
        subStatSummary(copies);
}

// Ticking the box reads the copies afresh for the current filters. Unticking only brings back the
// summary sheet as the last cmdStat_Click left it; nothing is counted again here.
void frmStatArrival::chkDetail_Click()
{
    showChosenSheet();
    QList<ArrivalCopyRow> copies;
    if (chkDetail->isChecked() && readCopies(copies))
        subFillDetail(LIB_ArrivalDetailRows(choice(), copies));
    hideBindInfo();
}

void frmStatArrival::showChosenSheet()
{
    const bool detail = chkDetail->isChecked();
    spdBase->setVisible(!detail);
    spdDetail->setVisible(detail);
    chkShowBindInfo->setEnabled(detail);
}

void frmStatArrival::hideBindInfo()
{
    // setChecked does not run chkShowBindInfo_Click, so the column has to be hidden here as well.
    chkShowBindInfo->setChecked(false);
    spdDetail->setColHidden(kArrBind, true);
}

void frmStatArrival::chkShowBindInfo_Click()
{
    if (chkShowBindInfo->isChecked()) {
        subFillBindInfo();
        spdDetail->setColHidden(kArrBind, false);
    } else {
        spdDetail->setColHidden(kArrBind, true);
    }
}

bool frmStatArrival::readCopies(QList<ArrivalCopyRow> &copies)
{
    SpdGrid *g = spdDetail;
    WaitCursor wait;
    // Merged cells are tied to row numbers, so those of the last list would join unrelated rows of
    // the next one. Everything is cleared before the read, which means a failed read leaves an
    // empty sheet with count 0 and not the old list under new filters.
    g->clearSpans();
    g->setMaxRows(0);
    g->setText(0, 0, QStringLiteral("0"));
    if (intSelectArrivalIssueRows(choice(), copies) != 0) {
        LIB_ShowError();
        return false;
    }
    return true;
}

void frmStatArrival::subFillDetail(const QList<ArrivalCopyRow> &rows)
{
    SpdGrid *g = spdDetail;
    WaitCursor wait;
    m_varCopyRows = rows;
    if (rows.isEmpty()) {
        LIB_MsgBox(QStringLiteral("I没有结果！"));
        return;
    }
    g->setRedraw(false);
    g->setMaxRows(int(rows.size()));
    // the key cells of a group are written on its first row only, and merged over the group
    QList<QStringList> keys;
    keys.reserve(rows.size());
    int r = 0;
    for (const ArrivalCopyRow &c : rows) {
        ++r;
        // The texts stand in the order of grid columns 1 to kArrKeyCols. Groups are told apart by
        // the names shown, not by the codes behind them.
        QStringList key { strGetTJPublName(c.publCode), c.ordYear, c.asordNo, c.title, c.issn,
            strGetLocaName(c.location), strGetLocaName(c.place) };
        // Compared with the row just before only, so equal keys form one group only when the rows
        // are adjacent.
        if (keys.isEmpty() || key != keys.constLast())
            for (int col = 1; col <= kArrKeyCols; ++col)
                g->setText(col, r, key.at(col - 1));
        keys.append(std::move(key));
        g->setText(kArrOrdered, r, QString::number(c.ordered));
        g->setText(kArrArrived, r, QString::number(c.arrived));
        g->setText(kArrIssue, r, c.issue);
        g->setText(kArrMarcNo, r, c.marcRecNo);
    }
    g->setText(0, 0, QString::number(r));
    // The runs hold grid rows counted from 1, both ends included: rows 3 to 5 span 5 - 3 + 1 = 3
    // rows. The bound-volume column is merged along with the key columns, since its text is
    // written once for the group.
    for (const auto &[first, last] : LIB_ArrivalMergeRuns(keys)) {
        for (int col = 1; col <= kArrKeyCols; ++col)
            g->addSpan(col, first, 1, last - first + 1);
        g->addSpan(kArrBind, first, 1, last - first + 1);
    }
    g->setRedraw(true);
}

void frmStatArrival::subFillBindInfo()
{
    // One read fetches the texts for the whole year, keyed by record number, and the rows are then
    // matched in memory. A title that is not among them gets an empty text, which also overwrites
    // an earlier one.
    QHash<QString, QString> lines;
    if (intSelectArrivalBindInfo(cmbYear->currentText(), lines) != 0) {
        LIB_ShowError();
        return;
    }
    m_varBindRows = lines;
    SpdGrid *g = spdDetail;
    g->setRedraw(false);
    for (int r = 1; r <= g->maxRows(); ++r)
        if (!g->text(kArrPubl, r).isEmpty())
            g->setText(kArrBind, r, m_varBindRows.value(g->text(kArrMarcNo, r)));
    g->setRedraw(true);
}

void frmStatArrival::subStatSummary(const QList<ArrivalCopyRow> &copies)
{
    WaitCursor wait;
    // Entry 0 is the entry for any batch, so it is passed on as an empty text and not by its
    // caption.
    const QString batch = cmbBatch->currentIndex() > 0 ? cmbBatch->currentText() : QString();
    const ArrivalSummary summary = LIB_ArrivalSummaryOf(copies, batch);
    m_summary = summary;
    SpdGrid *g = spdBase;
    g->setRedraw(false);
    // Dropping to no rows first discards the old cells. That matters because lines without issues
    // skip six cells below, which could otherwise show values of the previous summary.
    g->setMaxRows(0);
    g->setMaxRows(int(summary.lines.size()));
    int r = 0;
    for (const ArrivalSummaryLine &l : summary.lines) {
        ++r;
        const QString cells[] = { strGetTJPublName(l.publCode), l.ordYear, l.asordNo, l.title, l.issn,
            strGetLocaName(l.location), strGetLocaName(l.place), l.state };
        for (int c = 1; c <= kBasState; ++c)
            g->setText(c, r, cells[c - 1]);
        // Without issues the counts and values stay blank, which keeps "no issues" apart from a
        // real 0.
        if (l.hasIssues) {
            g->setText(kBasIssues, r, QString::number(l.issues));
            g->setText(kBasComplete, r, QString::number(l.complete));
            g->setText(kBasPartial, r, QString::number(l.partial));
            g->setText(kBasMissing, r, QString::number(l.missing));
            g->setText(kBasReceivedValue, r, LIB_CentsText(l.receivedValue));
            g->setText(kBasOutstandingValue, r, LIB_CentsText(l.outstandingValue));
        }
        g->setText(kBasOrdered, r, QString::number(l.ordered));
        g->setText(kBasYearPrice, r, LIB_CentsText(l.yearPrice));
        g->setText(kBasPrice, r, LIB_CentsText(l.price));
        g->setText(kBasLabel, r, l.label);
        g->setText(kBasMarcNo, r, l.marcRecNo);
    }
    g->setRedraw(true);
}

void frmStatArrival::subPrintArrival()
{
    const bool detail = chkDetail->isChecked();
    SpdGrid *g = detail ? spdDetail : spdBase;
    const int n = g->maxRows();
    // The detail sheet is printed up to the issue column, or one further when the bound volumes
    // are shown. The hidden record number is not among the printed columns; it travels in column 0
    // of the print table.
    const int cols = detail ? int(chkShowBindInfo->isChecked() ? kArrBind : kArrIssue) : int(kBasLabel);
    const int keyCol = detail ? int(kArrMarcNo) : int(kBasMarcNo);
    g_varPrintData.redim(cols, n);
    g_lngPrintRows = n;
    g_lngPrintCols = cols;
    // Starts at row 0 so that the headings are copied by the same loop; n counts the data rows
    // only.
    for (int r = 0; r <= n; ++r) {
        g_varPrintData.set(0, r, g->text(keyCol, r));
        for (int c = 1; c <= cols; ++c)
            g_varPrintData.set(c, r, g->text(c, r));
    }
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 0;
    p->m_strApp = kArrivalCaption;
    const QString stamp = QStringLiteral("制表日期：") + LIB_GetEnv(1).toString()
        + QStringLiteral("   制表人员：") + LIB_GetEnv(4).toString();
    QString lines[7];
    lines[0] = kArrivalCaption;
    lines[1] = QStringLiteral("订购年度：") + cmbYear->currentText() + QStringLiteral("   发行商：")
        + cmbPubl->currentText() + QStringLiteral("   订购批次：") + cmbBatch->currentText();
    if (detail) {
        lines[3] = stamp;
    } else {
        QStringList states;
        for (int i = 0; i < 5; ++i)
            states << kArrStateTexts[i] + u'：' + QString::number(m_summary.states[i]);
        lines[3] = states.join(QStringLiteral("   "));
        lines[5] = QStringLiteral("已签总价：") + QString::number(m_summary.receivedTotal())
            + QStringLiteral("   未签总价：") + QString::number(m_summary.outstandingTotal());
        lines[6] = stamp;
    }
    // All seven labels are written, the unused ones with empty text, because the print window is a
    // shared instance and would keep lines from an earlier print.
    for (int i = 0; i < 7; ++i)
        p->lblInfo(i)->setText(lines[i]);
    p->exec();
}
