/*
 * Lists the holdings whose property number lies between two typed ends, optionally of one document
 * type, and prints that list. cmdTotal_Click checks the input, runs the query and writes the rows
 * to the grid as display text. cmdPrint_Click works from the grid alone: it copies the cells to
 * the shared print tables and adds up the price column, so it prints the last result without a new
 * read. intLoad has to run once after the constructor to fill the type list and set up the grid.
 */
#include "statistics/frmStatIndiAcct.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/Money.h"
#include "platform/SpdGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "statistics/StatFilterBoxes.h"
#include "statistics/StatFilters.h"
#include "statistics/StatJobData.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kLedgerCaption = QStringLiteral("财产帐清单");
const QColor kSelection(127, 159, 255);
// Grid columns count from 1. The eleventh holds the record number and is hidden, which is why
// printing stops at ten.
constexpr int kLedgerCols = 11;
constexpr int kLedgerPrice = 9;
constexpr int kLedgerMarcNo = 11;
constexpr int kLedgerPrintCols = 10;

// Ties the wait cursor to a scope, so that it is restored on each way out.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmStatIndiAcct::frmStatIndiAcct(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStatIndiAcct"));
    setWindowTitle(kLedgerCaption);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *frame = new QGroupBox(QStringLiteral("选项"), this);
    frame->setObjectName(QStringLiteral("fraOption"));
    auto *options = new QGridLayout(frame);
    txtFrom = new QLineEdit(frame);
    txtFrom->setObjectName(QStringLiteral("txtFrom"));
    txtTo = new QLineEdit(frame);
    txtTo->setObjectName(QStringLiteral("txtTo"));
    cboClassType = new QComboBox(frame);
    cboClassType->setObjectName(QStringLiteral("cboClassType"));
    options->addWidget(new QLabel(QStringLiteral("起始财产号："), frame), 0, 0);
    options->addWidget(txtFrom, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("截止财产号："), frame), 0, 2);
    options->addWidget(txtTo, 0, 3);
    options->addWidget(new QLabel(QStringLiteral("文献类型："), frame), 1, 0);
    options->addWidget(cboClassType, 1, 1);
    top->addWidget(frame, 2);
    top->addWidget(
        LIB_StatRemarkFrame(this,
            QStringLiteral("可以选择文献类型等限定条件。统计出限定条件下处于起始财产号和截止财产号之间的所有"
                           "财产的信息。"),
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
    spdResult = new SpdGrid(this);
    spdResult->setObjectName(QStringLiteral("spdResult"));
    SpdGrid *g = spdResult;
    g->setMaxCols(kLedgerCols);
    const char *heads[] = { "入藏日期", "财产号", "刊名", "责任者", "出版社", "年代", "卷期", "馆藏地",
        "价格", "书刊状态", "MarcNo<H>" };
    // These headings, the cells array in cmdTotal_Click and the kLedger numbers share one column
    // order; moving a column means changing all of them, and the print headings too.
    for (int c = 1; c <= kLedgerCols; ++c)
        g->setText(c, 0, QString::fromUtf8(heads[c - 1]));
    g->setColHidden(kLedgerMarcNo, true);
    g->setColWidth(3, 24);
    layout->addWidget(g, 1);
    resize(1000, 600);
    // The dialog deletes itself when closed, so pointers to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    connect(cmdTotal, &QPushButton::clicked, this, [this] { cmdTotal_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
}

// Entries are appended without clearing the box, so a second call would list the types twice. Each
// type carries its code as item data; the first entry, for any type, carries none.
int frmStatIndiAcct::intLoad()
{
    cboClassType->addItem(kStatAny);
    for (int r = 0; r < g_varDocType.rowCount; ++r)
        cboClassType->addItem(g_varDocType.text(1, r), g_varDocType.text(0, r));
    cboClassType->setCurrentIndex(0);
    txtFrom->clear();
    txtTo->clear();
    spdResult->setMaxRows(0);
    spdResult->setText(0, 0, QStringLiteral("0"));
    spdResult->setOperationMode(SpdOpMode::Single);
    spdResult->setLocked(-1, -1, true);
    spdResult->setSelBackColor(kSelection);
    return 0;
}

void frmStatIndiAcct::cmdTotal_Click()
{
    const QString from = txtFrom->text().trimmed();
    const QString to = txtTo->text().trimmed();
    // Both ends are required. The checks come before the grid is emptied, so a refused input
    // leaves the previous list standing.
    if (from.isEmpty()) {
        LIB_MsgBox(QStringLiteral("E起始财产号为空！"));
        txtFrom->setFocus();
        return;
    }
    if (to.isEmpty()) {
        LIB_MsgBox(QStringLiteral("E截至财产号为空！"));
        txtTo->setFocus();
        return;
    }
    SpdGrid *g = spdResult;
    g->setMaxRows(0);
    g->setText(0, 0, QStringLiteral("0"));
    // The first entry has no code, so an empty text is passed in its place.
    const QString docType
        = cboClassType->currentIndex() > 0 ? cboClassType->currentData().toString() : QString();
    DbResult rows;
    {
        // The inner scope ends before the result is tested, so the normal cursor is back when an
        // error message opens.
        WaitCursor wait;
        g_intRet = intSelectIndiAcct(from, to, docType, rows);
    }
    if (g_intRet != 0) {
        LIB_ShowError();
        return;
    }
    g->setRedraw(false);
    g->setMaxRows(rows.rowCount);
    for (int r = 0; r < rows.rowCount; ++r) {
        // Fetched as a variant to tell NULL from zero: a missing price gives a blank cell, not an
        // amount of 0.
        const QVariant price = rows.value(8, r);
        // Result columns 7 and 9 hold codes and are shown by name. The other texts go in as read.
        const QString cells[] = { rows.text(0, r), rows.text(1, r), rows.text(2, r), rows.text(3, r),
            rows.text(4, r), rows.text(5, r), rows.text(6, r), strGetLocaName(rows.text(7, r)),
            price.isNull() ? QString() : LIB_CentsText(LIB_ToCents(price)),
            strGetCheckKindName(rows.text(9, r)), rows.text(10, r) };
        for (int c = 0; c < kLedgerCols; ++c)
            g->setText(c + 1, r + 1, cells[c]);
    }
    g->setRedraw(true);
    // The corner cell shows the number of lines. It is set after an empty result too, before the
    // message.
    g->setText(0, 0, QString::number(rows.rowCount));
    if (rows.rowCount == 0)
        LIB_MsgBox(QStringLiteral("E没有结果返回"));
}

void frmStatIndiAcct::cmdPrint_Click()
{
    SpdGrid *g = spdResult;
    const int n = g->maxRows();
    g_varPrintData.redim(kLedgerPrintCols, n);
    g_lngPrintRows = n;
    g_lngPrintCols = kLedgerPrintCols;
    // The printed list has its own wording for several headings, so row 0 is written from here and
    // the copying below starts at row 1.
    const char *heads[]
        = { "登陆日期", "财产号", "书名", "作者", "出版社", "年度", "卷期", "馆藏地", "价格", "状态" };
    for (int c = 1; c <= kLedgerPrintCols; ++c)
        g_varPrintData.set(c, 0, QString::fromUtf8(heads[c - 1]));
    // Summed in whole cents, so no rounding error builds up: 12.50 and 3.05 add as 1250 + 305 =
    // 1555.
    Cents total = 0;
    for (int r = 1; r <= n; ++r) {
        g_varPrintData.set(0, r, g->text(kLedgerMarcNo, r));
        for (int c = 1; c <= kLedgerPrintCols; ++c)
            g_varPrintData.set(c, r, g->text(c, r));
        total += LIB_ToCents(g->text(kLedgerPrice, r));
    }
    const QString date = LIB_GetEnv(1).toString();
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 0;
    p->m_strApp = kLedgerCaption;
    // One text for each of the seven labels, in label order. The two empty ones are needed to
    // blank labels that another list may have filled in the shared print window.
    const QString lines[] = { kLedgerCaption, QStringLiteral("统计日期：") + date,
        QStringLiteral("财产号：") + txtFrom->text() + QStringLiteral(" —— ") + txtTo->text(), QString(),
        QString(),
        QStringLiteral("种：") + QString::number(n) + QStringLiteral(" 总价：") + LIB_CentsText(total),
        QStringLiteral("制表日期：") + date + QStringLiteral("   制表人员：") + LIB_GetEnv(4).toString() };
    for (int i = 0; i < 7; ++i)
        p->lblInfo(i)->setText(lines[i]);
    // The print tables, their row and column counts and the labels all have to be set before this,
    // since exec returns only when the window is closed.
    p->exec();
}
