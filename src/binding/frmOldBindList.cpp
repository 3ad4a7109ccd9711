/*
 * Works out the rule-binding plan and shows it in a grid where rows can be removed before
 * printing. subRuleList collects the arguments, has the plan computed and hands it to the dialog
 * through setPlan. From then on the grid is the only copy that changes: deleting drops grid rows,
 * and printing copies what is left into the shared print globals before the owner opens its print
 * workbench.
 */
#include "binding/frmOldBindList.h"

#include "binding/frmOldBind.h"

#include "foundation/ErrorReport.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "platform/Twips.h"
#include "printing/PrintTable.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The 15th column is the hidden record number. It has to stay last, because printing takes columns
// 1 to 14 as they stand and fetches the 15th separately.
constexpr int kPlanCols = 15;
constexpr int kPrintedCols = 14;
constexpr int kRuleSheet = 1;
// where the grid stands in the window, in twips
constexpr int kGridLeft = 120;
constexpr int kGridTop = 120;

const char *const kPlanHeaders[kPlanCols] = { "装订号", "装订名", "起止年度", "起止卷期", "合订本价格", "索书号",
    "书脊题名", "期数", "开本", "颜色", "装帧", "装订价格", "说明", "装订策略", "<MARC_REC_NO>" };

} // namespace

frmOldBindList::frmOldBindList(frmOldBind *owner)
    : QDialog(owner)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmOldBindList"));
    setWindowTitle(QStringLiteral("规则方式装订清单"));
    setModal(true);
    spdBindList = new SpdGrid(this);
    spdBindList->setObjectName(QStringLiteral("spdBindList"));
    spdBindList->setMaxCols(kPlanCols);
    // Row 0 of the grid is its heading row, and columns count from 1 while the array counts from
    // 0.
    for (int c = 1; c <= kPlanCols; ++c)
        spdBindList->setText(c, 0, QString::fromUtf8(kPlanHeaders[c - 1]));
    spdBindList->setColHidden(kPlanCols, true);
    spdBindList->setColWidth(1, 12);
    spdBindList->setColWidth(2, 24);
    spdBindList->setColWidth(4, 20);
    spdBindList->setColWidth(14, 44);
    spdBindList->setRowHeadersAutoNumber(true);
    spdBindList->setOperationMode(SpdOpMode::Single);
    spdBindList->setSelBackColor(QColor(127, 159, 255));
    spdBindList->setLockedBlock(1, -1, kPlanCols, -1, true);
    spdBindList->setMaxRows(0);
    const auto button = [this](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdDelete = button("cmdDelete", "删除(&D)");
    cmdPrint = button("cmdPrint", "打印(&P)");
    cmdExit = button("cmdExit", "退出(&E)");
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    resize(twipsToPixels(12000), twipsToPixels(7200));
}

// Plan rows and fields count from 0, grid cells from 1: plan[0][14] lands in the hidden column 15
// of row 1. A plan row with fewer fields leaves its remaining cells empty, which is why the row
// count goes to 0 first and clears the old texts.
void frmOldBindList::setPlan(const QList<RulePlanRow> &plan)
{
    const SpdRedrawGuard quiet(*spdBindList);
    spdBindList->setMaxRows(0);
    spdBindList->setMaxRows(int(plan.size()));
    for (int r = 0; r < int(plan.size()); ++r)
        for (int c = 1; c <= kPlanCols && c <= int(plan[r].size()); ++c)
            spdBindList->setText(c, r + 1, plan[r][c - 1]);
    if (!plan.isEmpty())
        spdBindList->setActiveCell(1, 1);
}

// Only the grid changes; the plan it was filled from is untouched.
void frmOldBindList::cmdDelete_Click()
{
    const int row = spdBindList->activeRow();
    if (spdBindList->maxRows() == 0 || row < 1 || row > spdBindList->maxRows())
        return;
    spdBindList->deleteRows(row, 1);
    spdBindList->setMaxRows(spdBindList->maxRows() - 1);
    // The selection stays at the same position, now the following row, or moves up when the last
    // one went: deleting row 2 of 5 selects row 2, deleting row 5 selects row 4.
    if (spdBindList->maxRows() > 0)
        spdBindList->setActiveCell(1, std::min(row, spdBindList->maxRows()));
}

// Fills the print globals, indexed by column and then row: row 0 takes the headings, column 0 the
// record numbers. An empty grid still passes the headings, with a row count of 0. The workbench is
// opened without arguments, so the globals must be complete before that call.
void frmOldBindList::cmdPrint_Click()
{
    const int rows = spdBindList->maxRows();
    g_lngPrintRows = rows;
    g_lngPrintCols = kPrintedCols;
    g_varPrintData.redim(kPrintedCols, rows);
    for (int c = 1; c <= kPrintedCols; ++c)
        g_varPrintData.set(c, 0, spdBindList->text(c, 0));
    for (int r = 1; r <= rows; ++r) {
        // the record number travels with the row, not as a printed column
        g_varPrintData.set(0, r, spdBindList->text(kPlanCols, r));
        for (int c = 1; c <= kPrintedCols; ++c)
            g_varPrintData.set(c, r, spdBindList->text(c, r));
    }
    if (m_owner)
        m_owner->showBindListWorkbench();
}

void frmOldBindList::cmdExit_Click()
{
    close();
}

// Places everything by hand in twips, as there is no layout. A window 12000 by 7200 gets a grid of
// 11640 by 6080, which leaves the strip below it for the buttons.
void frmOldBindList::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    const int w = pixelsToTwips(width());
    const int h = pixelsToTwips(height());
    const int gridW = w - 360, gridH = h - 1120;
    if (gridW > 0 && gridH > 0)
        spdBindList->setGeometry(twipsToPixels(kGridLeft), twipsToPixels(kGridTop), twipsToPixels(gridW),
            twipsToPixels(gridH));
    // Sized before they are placed, because the positions are worked out from the right edge
    // leftwards using these widths and heights.
    for (QPushButton *b : { cmdExit, cmdPrint, cmdDelete })
        b->resize(b->sizeHint().width() + 12, b->sizeHint().height());
    const int top = h - pixelsToTwips(cmdExit->height()) - 500;
    const int exitLeft = w - pixelsToTwips(cmdExit->width()) - 250;
    const int printLeft = exitLeft - pixelsToTwips(cmdPrint->width());
    const int deleteLeft = printLeft - pixelsToTwips(cmdDelete->width());
    // In a window too small for the button row, the buttons stay where they were instead of moving
    // outside it.
    if (top < 0 || deleteLeft < 0)
        return;
    cmdExit->move(twipsToPixels(exitLeft), twipsToPixels(top));
    cmdPrint->move(twipsToPixels(printLeft), twipsToPixels(top));
    cmdDelete->move(twipsToPixels(deleteLeft), twipsToPixels(top));
}

// --- the plan ------------------------------------------------------------------------------

void frmOldBind::subRuleList()
{
    RuleBindArgs args;
    QList<int> rows;
    if (!blnRuleBindArgs(args, rows))
        return;
    QList<RulePlanRow> plan;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const RuleBindStatus status = enmRulePlan(m_varRuleRows, rows, args, plan);
    // The wait cursor is taken off before the status is looked at, so that no message appears
    // under it.
    QApplication::restoreOverrideCursor();
    if (status == RuleBindStatus::Failed) {
        LIB_ShowError();
        return;
    }
    if (status == RuleBindStatus::BatchFull) {
        warn(kBatchFullText);
        return;
    }
    frmOldBindList list(this);
    list.setPlan(plan);
    list.exec();
}
