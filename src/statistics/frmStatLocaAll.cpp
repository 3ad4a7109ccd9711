/*
 * Adds up a year's orders into one line per subscriber or distribution place, with copies, money
 * and a grand total, and prints the result. A run reads the shared filter boxes and the option,
 * queries the totals and rebuilds the grid. It then stores its year and option, which the print
 * uses for its headings so that later changes in the boxes do not mislabel the figures. intLoad
 * must fill the filter lists before a run, as a run without a year does nothing.
 */
#include "statistics/frmStatLocaAll.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "platform/SpdGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kLocaAllCaption = QStringLiteral("年度馆藏订购分布统计");
const QColor kSelection(127, 159, 255);
// Columns count from 1, as column 0 is the row heading. The count has to equal the last column,
// because the print copies columns 1 to kTotalColCount.
enum TotalCol { kTotalPlace = 1, kTotalCopies = 2, kTotalAmount = 3, kTotalColCount = 3 };

// Shared by the grid and the print, so both name the first column alike.
QString placeHeading(bool bySubscriber)
{
    return bySubscriber ? QStringLiteral("订户") : QStringLiteral("分配地");
}

} // namespace

frmStatLocaAll::frmStatLocaAll(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStatLocaAll"));
    setWindowTitle(kLocaAllCaption);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    QGridLayout *options = nullptr;
    // The call creates the filter boxes and returns their layout in options; the cmb pointers
    // below refer to the same boxes that m_filters holds.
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
    top->addWidget(optionFrame, 2);
    top->addWidget(
        LIB_StatRemarkFrame(this,
            QStringLiteral(
                "可以选择订购年度，发行商，语种以及类型等限定条件，统计出限定条件下的分布订购信息。"),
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

    spdStatics = new SpdGrid(this);
    spdStatics->setObjectName(QStringLiteral("spdStatics"));
    layout->addWidget(spdStatics, 1);
    SpdGrid *g = spdStatics;
    g->setMaxCols(kTotalColCount);
    // Fits the option checked by default; cmdTotal_Click rewrites it for each run.
    g->setText(kTotalPlace, 0, placeHeading(true));
    g->setText(kTotalCopies, 0, QStringLiteral("复本数"));
    g->setText(kTotalAmount, 0, QStringLiteral("总价"));
    SpdCellFormat money;
    money.type = SpdCellType::Number;
    money.decimals = 2;
    g->setCellFormat(kTotalAmount, -1, money);
    g->setColWidth(kTotalPlace, 20);
    g->setColWidth(kTotalAmount, 14);
    resize(640, 520);
    // Closing destroys the window, so a caller must not use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);

    connect(cmdTotal, &QPushButton::clicked, this, [this] { cmdTotal_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
}

int frmStatLocaAll::intLoad()
{
    (void)m_filters.subFillYearList();
    (void)m_filters.subFillPublList();
    m_filters.subFillDocLangList();
    spdStatics->setMaxRows(0);
    spdStatics->setOperationMode(SpdOpMode::Single);
    spdStatics->setLocked(-1, -1, true);
    spdStatics->setSelBackColor(kSelection);
    return 0;
}

void frmStatLocaAll::cmdTotal_Click()
{
    const StatChoice choice = LIB_StatChoiceOf(m_filters);
    // Leaves before the cursor or the grid is touched, so an earlier result and its stored year
    // stay as they are.
    if (choice.year.isEmpty())
        return;
    const bool bySubscriber = optLoca[0]->isChecked();
    QList<StatTotalRow> rows;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int rc = intSelectStatTotals(choice, bySubscriber, rows);
    // Restored before the result is tested, so success and failure both pass here and the error
    // message opens with the normal cursor. A return added between the two cursor calls would
    // leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    if (rc != 0) {
        LIB_ShowError();
        return;
    }
    SpdGrid *g = spdStatics;
    g->setRedraw(false);
    g->setMaxRows(0);
    g->setText(kTotalPlace, 0, placeHeading(bySubscriber));
    // The extra row holds the totals.
    g->setMaxRows(int(rows.size()) + 1);
    qint64 copies = 0;
    Cents amount = 0;
    int r = 0;
    for (const StatTotalRow &row : rows) {
        // Raised before use, so the first record lands in row 1 and r ends as the number of
        // records.
        ++r;
        g->setText(kTotalPlace, r, strGetLocaName(row.place));
        g->setText(kTotalCopies, r, QString::number(row.copies));
        g->setValue(kTotalAmount, r, LIB_CentsNumber(row.amount));
        copies += row.copies;
        amount += row.amount;
    }
    // Two records with 3 and 5 copies put the total of 8 in row 3. With no records r is still 0,
    // and the totals row is row 1 with zeros.
    g->setText(kTotalPlace, r + 1, QStringLiteral("合计"));
    g->setText(kTotalCopies, r + 1, QString::number(copies));
    g->setValue(kTotalAmount, r + 1, LIB_CentsNumber(amount));
    g->setRedraw(true);
    // Reached on success only, so these values describe the rows now in the grid.
    m_ran = true;
    m_runBySubscriber = bySubscriber;
    m_runYear = choice.year;
}

void frmStatLocaAll::cmdPrint_Click()
{
    // the heading lines say what the grid holds: the run's year and option
    const bool bySubscriber = m_ran ? m_runBySubscriber : optLoca[0]->isChecked();
    // Until a run has succeeded the year comes from the box.
    const QString year = m_ran ? m_runYear : cmbYear->currentText();
    SpdGrid *g = spdStatics;
    // Includes the totals row, so it is printed with the rest; before the first run this is 0 and
    // just the headings are handed over.
    const int m = g->maxRows();
    g_varPrintData.redim(kTotalColCount, m);
    g_lngPrintRows = m;
    g_lngPrintCols = kTotalColCount;
    g_varPrintData.set(1, 0, placeHeading(bySubscriber));
    g_varPrintData.set(2, 0, QStringLiteral("复本总数"));
    g_varPrintData.set(3, 0, QStringLiteral("总价"));
    // Grid and print use the same column numbers here, so cells are copied without a shift.
    for (int r = 1; r <= m; ++r)
        for (int c = 1; c <= kTotalColCount; ++c)
            g_varPrintData.set(c, r, g->text(c, r));
    const QString title = year + kLocaAllCaption;
    frmFlexPrint *p = frmFlexPrint::instance();
    // frmStatLoca sets 0 on the same shared print window, so this cannot be left to an earlier
    // value.
    p->m_iSimplePrint = 1;
    p->m_strApp = title;
    // One text for each of labels 0 to 6. The empty ones matter, as they clear lines that another
    // window's print may have filled.
    const QString lines[] = { title, QStringLiteral("订购年：") + year + QStringLiteral(" 年 "), QString(),
        QStringLiteral("统计类型：") + (bySubscriber ? QStringLiteral("按订户") : QStringLiteral("按分配地")),
        QString(),
        QStringLiteral("制表日期：") + LIB_GetEnv(1).toString() + QStringLiteral("   制表人员：")
            + LIB_GetEnv(4).toString(),
        QString() };
    for (int i = 0; i < 7; ++i)
        p->lblInfo(i)->setText(lines[i]);
    p->exec();
}
