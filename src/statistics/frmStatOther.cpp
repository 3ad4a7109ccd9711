/*
 * Lists the orders of a year in one grid, grouped by the condition picked, and hands that grid to
 * the print workbench. The constructor builds the widgets and passes the year and publisher boxes
 * to m_filters; intLoad then fills the lists and empties the grid, so it has to run before the
 * window is used. A run queries the groups and rebuilds the grid from them. Printing reads the
 * grid's cells and not the database, so it prints the rows of the last run.
 */
#include "statistics/frmStatOther.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "platform/SpdGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "statistics/StatFilters.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kOtherCaption = QStringLiteral("年度杂项订购清单");
const QColor kSelection(127, 159, 255);
// The ninth column holds the record number and is hidden; the eight before it are the ones seen
// and printed.
constexpr int kOtherCols = 9;
constexpr int kOtherMarcNo = 9;
constexpr int kOtherPrintCols = 8;

// Ties the wait cursor to a scope. Qt keeps override cursors on a stack, so the destructor takes
// back just the one set here, on an early return too.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmStatOther::frmStatOther(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStatOther"));
    setWindowTitle(kOtherCaption);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *frame = new QGroupBox(QStringLiteral("选项"), this);
    frame->setObjectName(QStringLiteral("fraOption"));
    auto *options = new QGridLayout(frame);
    // Each call uses two layout columns, the label at col and the box at col + 1, hence the steps
    // 0, 2 and 4 below.
    auto combo = [frame, options](const char *name, const char *caption, int col) {
        auto *c = new QComboBox(frame);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumContentsLength(10);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        options->addWidget(new QLabel(QString::fromUtf8(caption), frame), 0, col);
        options->addWidget(c, 0, col + 1);
        return c;
    };
    cmbYear = combo("cmbYear", "订购年度：", 0);
    cmbPubl = combo("cmbPubl", "发行商：", 2);
    cmbCond = combo("cmbCond", "统计条件：", 4);
    m_filters.cmbYear = cmbYear;
    m_filters.cmbPubl = cmbPubl;
    top->addWidget(frame, 2);
    top->addWidget(
        LIB_StatRemarkFrame(this,
            QStringLiteral("可以选择订购年度，发行商以及类型等限定条件，统计出限定条件下的订购信息。"),
            lblRemark),
        1);
    auto *buttons = new QVBoxLayout;
    auto button = [this, buttons](const char *name, const char *caption) {
        return LIB_StatButton(this, buttons, name, caption);
    };
    cmdPreview = button("cmdPreview", "统计(&S)");
    cmdPrint = button("cmdPrint", "打印(&P)");
    cmdCancel = button("cmdCancel", "退出(&E)");
    buttons->addStretch(1);
    top->addLayout(buttons);
    layout->addLayout(top);

    spdTotal = new SpdGrid(this);
    spdTotal->setObjectName(QStringLiteral("spdTotal"));
    SpdGrid *g = spdTotal;
    g->setMaxCols(kOtherCols);
    const char *heads[]
        = { "发行商", "年度批次", "征订号", "刊名", "ISSN", "复本数", "年价", "总价", "MarcNo<H>" };
    // Grid columns count from 1 with the header in row 0, heads counts from 0: column 4 takes
    // heads[3].
    for (int c = 1; c <= kOtherCols; ++c)
        g->setText(c, 0, QString::fromUtf8(heads[c - 1]));
    g->setColHidden(kOtherMarcNo, true);
    g->setColWidth(1, 14);
    g->setColWidth(4, 24);
    layout->addWidget(g, 1);
    resize(1000, 600);
    // The window deletes itself on closing, so it has to be created with new and its pointer
    // dropped after that.
    setAttribute(Qt::WA_DeleteOnClose);

    connect(cmdPreview, &QPushButton::clicked, this, [this] { cmdPreview_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

// The results of the two fills are ignored and 0 is returned, so the window opens even when a list
// could not be read.
int frmStatOther::intLoad()
{
    (void)m_filters.subFillPublList();
    (void)m_filters.subFillYearList();
    subFillCondList();
    spdTotal->setMaxRows(0);
    spdTotal->setOperationMode(SpdOpMode::Single);
    spdTotal->setLocked(-1, -1, true);
    spdTotal->setSelBackColor(kSelection);
    return 0;
}

// cmdPreview_Click turns the chosen text back into a grouping, so the entries must stay texts that
// LIB_StatOtherGroupingOf knows.
void frmStatOther::subFillCondList()
{
    cmbCond->clear();
    for (const QString &c : kStatOtherConditions)
        cmbCond->addItem(c);
    cmbCond->setCurrentIndex(0);
}

void frmStatOther::cmdPreview_Click()
{
    StatOtherGrouping grouping;
    if (!LIB_StatOtherGroupingOf(cmbCond->currentText(), grouping))
        return;
    SpdGrid *g = spdTotal;
    // Spans of the last run lie on its heading rows; left in place they would cover item cells of
    // a run whose groups fall differently.
    g->clearSpans();
    g->setMaxRows(0);
    QList<StatOtherGroup> groups;
    {
        // The block ends the wait cursor before an error can be shown.
        WaitCursor wait;
        g_intRet = intSelectStatOtherGroups(grouping, cmbYear->currentText(), m_filters.publCode(), groups);
    }
    if (g_intRet != 0) {
        LIB_ShowError();
        return;
    }
    // One heading row plus the items of each group: groups of 3 and 2 items need (1 + 3) + (1 + 2)
    // = 7 rows. The filling loop must step r in the same way, or it misses the row count set here.
    int rows = 0;
    for (const StatOtherGroup &group : groups)
        rows += 1 + int(group.items.size());
    g->setRedraw(false);
    g->setMaxRows(rows);
    int r = 0;
    for (const StatOtherGroup &group : groups) {
        ++r;
        g->addSpan(1, r, kOtherPrintCols, 1);
        g->setText(1, r, group.heading + u'【' + QString::number(group.items.size()) + u'】');
        g->setCellBold(1, r, true);
        for (const StatOtherItem &item : group.items) {
            ++r;
            // Same order as the column heads, the record number last, so cells[8] lands in hidden
            // column 9.
            const QString cells[] = { strGetTJPublName(item.publCode), item.ordYear, item.asordNo, item.title,
                item.issn, item.copies, item.yearPrice, item.amount, item.marcRecNo };
            for (int c = 1; c <= kOtherCols; ++c)
                g->setText(c, r, cells[c - 1]);
        }
    }
    g->setRedraw(true);
}

void frmStatOther::cmdPrint_Click()
{
    SpdGrid *g = spdTotal;
    const int n = g->maxRows();
    g_varPrintData.redim(kOtherPrintCols, n);
    g_lngPrintRows = n;
    g_lngPrintCols = kOtherPrintCols;
    const char *heads[] = { "发行商", "订购批次", "订购号", "刊名", "ISSN", "复本数", "年价", "总价" };
    for (int c = 1; c <= kOtherPrintCols; ++c)
        g_varPrintData.set(c, 0, QString::fromUtf8(heads[c - 1]));
    for (int r = 1; r <= n; ++r) {
        // Print column 0 lies before the printed ones and takes the record number. The run writes
        // only column 1 of a heading row, so no number comes from there.
        g_varPrintData.set(0, r, g->text(kOtherMarcNo, r));
        for (int c = 1; c <= kOtherPrintCols; ++c)
            g_varPrintData.set(c, r, g->text(c, r));
    }
    const QString year = cmbYear->currentText();
    const QString title = year + kOtherCaption;
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 0;
    p->m_strApp = title;
    const QString lines[] = { title, QStringLiteral("订购年：") + year + QStringLiteral(" 年 "),
        QStringLiteral("统计类型：") + cmbCond->currentText(),
        QStringLiteral("发行商：") + cmbPubl->currentText(), QString(),
        QStringLiteral("制表日期：") + LIB_GetEnv(1).toString() + QStringLiteral("   制表人员：")
            + LIB_GetEnv(4).toString(),
        QString() };
    for (int i = 0; i < 7; ++i)
        p->lblInfo(i)->setText(lines[i]);
    p->exec();
}
