/*
 * Lists the order lines of the chosen filters by class, once by call number with the help of a
 * template and once by class number, each on its own tab with a subtotal row per class. intLoad
 * fills the boxes and loads the first template; a later choice replaces it. Both runs take the
 * same filter choice, turn the rows read into SortLines and go through fillGrid and finishGrid,
 * which sort, merge and add up. The template texts in m_strTemplRows serve the call number run
 * only.
 */
#include "statistics/frmStatSort.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "platform/FlexGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "statistics/frmTmpSetTemplate.h"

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

const QString kSortCaption = QStringLiteral("年度分类订购清单");
// Seven heads for the empty grids before a run; fillGrid then puts the eight of kRunHeads in their
// place.
const QStringList kOpeningHeads { QStringLiteral("类名"), QStringLiteral("类号"), QStringLiteral("刊名"),
    QStringLiteral("订户"), QStringLiteral("复本数"), QStringLiteral("年价"), QStringLiteral("说明") };
// fillGrid reads these by column number, so their order must follow the kSort column constants and
// their count must reach kSortColCount.
const QStringList kRunHeads { QStringLiteral("类名"), QStringLiteral("类号"), QStringLiteral("刊名"),
    QStringLiteral("订户"), QStringLiteral("复本数"), QStringLiteral("年价"), QStringLiteral("总价"),
    QStringLiteral("附注") };
const QString kSubtotal = QStringLiteral("总计");

// Shows the wait cursor until the scope ends. Each override set needs its own restore, which the
// destructor guarantees on every return.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmStatSort::frmStatSort(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStatSort"));
    setWindowTitle(kSortCaption);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    QGridLayout *options = nullptr;
    // The call hands back the frame's layout through options, so the template box can be added in
    // row 2. The cmb members set next point to the same boxes as m_filters and can be copied only
    // after this call.
    QGroupBox *optionFrame = LIB_StatOptionFrame(this, m_filters, options);
    cmbYear = m_filters.cmbYear;
    cmbPubl = m_filters.cmbPubl;
    cmbDocType = m_filters.cmbDocType;
    cmbLanguage = m_filters.cmbLanguage;
    cboTemplate = new QComboBox(optionFrame);
    cboTemplate->setObjectName(QStringLiteral("cboTemplate"));
    cboTemplate->setMinimumContentsLength(14);
    options->addWidget(new QLabel(QStringLiteral("分类模板："), optionFrame), 2, 0);
    options->addWidget(cboTemplate, 2, 1, 1, 3);
    top->addWidget(optionFrame, 2);
    top->addWidget(
        LIB_StatRemarkFrame(this,
            QStringLiteral("可以选择订购年度，发行商以及语种等限定条件，统计出限定条件下按照选择的分类"
                           "模板分类的的订购信息。"),
            lblRemark),
        1);
    auto *buttons = new QVBoxLayout;
    auto button = [this, buttons](const char *name, const char *caption) {
        return LIB_StatButton(this, buttons, name, caption);
    };
    cmdPreview = button("cmdPreview", "统计(&S)");
    cmdPrint = button("cmdPrint", "打印(&P)");
    cmdCancel = button("cmdCancel", "退出(&C)");
    buttons->addStretch(1);
    top->addLayout(buttons);
    layout->addLayout(top);
    sstType = new QTabWidget(this);
    sstType->setObjectName(QStringLiteral("sstType"));
    vsfCataModel = new FlexGrid(sstType);
    vsfCataModel->setObjectName(QStringLiteral("vsfCataModel"));
    vsfCataKindNo = new FlexGrid(sstType);
    vsfCataKindNo->setObjectName(QStringLiteral("vsfCataKindNo"));
    sstType->addTab(vsfCataModel, QStringLiteral("按索书号统计结果"));
    sstType->addTab(vsfCataKindNo, QStringLiteral("按分类号统计结果"));
    layout->addWidget(sstType, 1);
    resize(900, 600);
    setAttribute(Qt::WA_DeleteOnClose);

    // activated is sent even when the chosen entry was already the current one, so picking the
    // custom entry again reopens its dialog; currentIndexChanged would stay silent.
    connect(cboTemplate, &QComboBox::activated, this, [this] { cboTemplate_Click(); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { cmdPreview_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

// Years and templates are required: if either cannot be read, the error is shown and -1 returned,
// with the grids not yet set up.
int frmStatSort::intLoad()
{
    (void)m_filters.subFillPublList(); // a failure is reported; the window opens without it
    if (!LIB_FillStatYears(cmbYear)) {
        LIB_ShowError();
        return -1;
    }
    if (intLoadSortTemplates() != 0) {
        LIB_ShowError();
        return -1;
    }
    {
        const QSignalBlocker quiet(cboTemplate);
        cboTemplate->clear();
        // Without stored templates the box stays empty, the custom entry included, and the load
        // below is skipped.
        if (g_varStatType.rowCount > 0) {
            for (int r = 0; r < g_varStatType.rowCount; ++r)
                cboTemplate->addItem(g_varStatType.text(0, r));
            cboTemplate->addItem(kSortCustom);
            cboTemplate->setCurrentIndex(0);
        }
    }
    // Called by hand because setting the index in code does not send activated; this loads the
    // first template.
    if (cboTemplate->count() > 0)
        cboTemplate_Click();
    initGrid(vsfCataModel);
    initGrid(vsfCataKindNo);
    m_filters.subFillDocLangList();
    return 0;
}

// Leaves just the header row. That row is created before it is declared fixed, and the first four
// columns get set widths.
void frmStatSort::initGrid(FlexGrid *grid)
{
    grid->setFixedCols(0);
    grid->setCols(int(kOpeningHeads.size()));
    grid->setRows(1);
    grid->setFixedRows(1);
    for (int c = 0; c < kOpeningHeads.size(); ++c) {
        grid->setTextMatrix(0, c, kOpeningHeads.at(c));
        grid->setCellAlignment(0, c, 0, c, FlexAlign::CenterCenter);
    }
    const int widths[] = { 1200, 1200, 2800, 1900 };
    for (int c = 0; c < 4; ++c)
        grid->setColWidth(c, widths[c]);
    grid->setEditable(FlexEditable::None);
}

// Picking the custom entry opens the dialog first. Cancelling returns before g_strStatType is
// touched and puts the box back to m_templateIndex, the entry loaded last.
void frmStatSort::cboTemplate_Click()
{
    const bool custom = cboTemplate->currentText() == kSortCustom;
    if (custom) {
        // no parent: the dialog and its confirmed rows outlive this window
        frmTmpSetTemplate *dlg = frmTmpSetTemplate::instance();
        if (dlg->exec() != QDialog::Accepted) {
            // nothing typed counts: the template loaded before stays loaded and shown
            const QSignalBlocker quiet(cboTemplate);
            cboTemplate->setCurrentIndex(m_templateIndex);
            return;
        }
    }
    // An empty code tells subLoadTemplate to take the rows typed in the dialog; a stored template
    // goes by its code.
    g_strStatType = custom ? QString() : strGetStatTypeCode(cboTemplate->currentText());
    subLoadTemplate();
}

// For the custom template a dialog that was never loaded counts as one without rows.
// m_strTemplRows and m_templateIndex are set together and only after the load went through, so a
// failed one leaves both as they were.
void frmStatSort::subLoadTemplate()
{
    if (g_strStatType.trimmed().isEmpty()) {
        frmTmpSetTemplate *dlg = frmTmpSetTemplate::loaded();
        LIB_LoadCustomTemplate(dlg ? dlg->gridRows() : QList<TemplateGridRow> {});
    } else if (intLoadStatTypeDetl(g_strStatType) != 0) {
        return;
    }
    m_strTemplRows = LIB_TemplateRowTexts();
    m_templateIndex = cboTemplate->currentIndex();
}

// The runs do not depend on each other: a failed or empty first one does not stop the second, and
// each shows its own message.
void frmStatSort::cmdPreview_Click()
{
    subStatByCallNo();
    subStatByClassNo();
}

// An error or an empty result returns before fillGrid, so the tab keeps the lines of the last run
// that found some. The first wait cursor ends with its block, ahead of the messages; a second one
// covers the filling.
void frmStatSort::subStatByCallNo()
{
    const StatChoice choice = LIB_StatChoiceOf(m_filters);
    DbTexts rows;
    {
        WaitCursor wait;
        if (intSelectLinesForCallNo(choice, rows) != 0) {
            LIB_ShowError();
            return;
        }
    }
    if (rows.rows == 0) {
        LIB_MsgBox(QStringLiteral("EQK132"));
        return;
    }
    WaitCursor wait;
    // rows is given away to the conversion and must not be read afterwards.
    fillGrid(vsfCataModel, LIB_LinesByCallNo(std::move(rows), m_strTemplRows));
}

// Same course as subStatByCallNo, but the template has no part in it and the lines go to the other
// tab.
void frmStatSort::subStatByClassNo()
{
    const StatChoice choice = LIB_StatChoiceOf(m_filters);
    DbTexts rows;
    {
        WaitCursor wait;
        if (intSelectLinesByClassNo(choice, rows) != 0) {
            LIB_ShowError();
            return;
        }
    }
    if (rows.rows == 0) {
        LIB_MsgBox(QStringLiteral("EQK132"));
        return;
    }
    WaitCursor wait;
    fillGrid(vsfCataKindNo, LIB_LinesByClassNo(std::move(rows)));
}

void frmStatSort::fillGrid(FlexGrid *grid, const SortLines &lines)
{
    grid->setRedraw(false);
    // the old rows, subtotal rows with them, go at once
    grid->setRows(1);
    grid->clearSubtotals();
    grid->setMergeCells(FlexMerge::Never);
    grid->setCols(kSortColCount);
    // Header plus lines; the subtotal rows are inserted later by finishGrid.
    grid->setRows(1 + lines.size());
    for (int c = 0; c < kSortColCount; ++c) {
        grid->setTextMatrix(0, c, kRunHeads.at(c));
        grid->setCellAlignment(0, c, 0, c, FlexAlign::CenterCenter);
    }
    // The lambda refers to lines, a temporary of the caller, so it is valid only during this call.
    grid->setTextViews(1, 0, lines.size(), kSortColCount, [&lines](int i, int c) { return lines.text(i, c); });
    finishGrid(grid);
}

// The order of steps matters: sorting comes first, so that lines of a class stand together before
// merging and subtotals, and so that no subtotal row gets sorted in among the lines.
void frmStatSort::finishGrid(FlexGrid *grid)
{
    grid->setRedraw(false);
    grid->clearSubtotals();
    grid->setMergeCells(FlexMerge::Never);
    // More than two rows means at least two lines under the header; fewer need no sorting.
    if (grid->rows() > 2)
        grid->sortRows(FlexSort::GenericDescending, kSortClassNo, 1, grid->rows() - 1);
    grid->setMergeCells(FlexMerge::Free);
    grid->setMergeCol(kSortClassName, true);
    grid->setMergeCol(kSortClassNo, true);
    // the grid makes the subtotal rows with their line counts; copies and amounts are added
    // here in whole numbers and whole cents (the grid would add the amounts as doubles), in one
    // pass rather than one per column
    grid->subtotal(FlexSubtotal::Count, kSortClassName, kSortTitle, QStringLiteral("##"), true, kSubtotal);
    qint64 copies = 0;
    Cents sum = 0;
    // Relies on each subtotal row standing below its lines: the sums run until that row, are
    // written there and start again from 0. Copies 2 and 3 with amounts of 10.50 and 20.25 give 5
    // copies and 1050 + 2025 = 3075 cents.
    for (int r = 1; r < grid->rows(); ++r) {
        if (grid->isSubtotal(r)) {
            grid->setTextMatrix(r, kSortCopies, flexFormatNumber(double(copies), QStringLiteral("##")));
            grid->setTextMatrix(r, kSortAmount, LIB_CentsText(sum));
            copies = 0;
            sum = 0;
        } else {
            copies += grid->textMatrix(r, kSortCopies).toLongLong();
            sum += LIB_ToCents(grid->textMatrix(r, kSortAmount));
        }
    }
    grid->setAutoSizeMode(FlexAutoSizeRowHeight);
    grid->autoSize(0, kSortColCount - 1);
    grid->setRedraw(true);
}

// Prints the open tab, subtotal rows included. Before a run the grid has only its header, so rows
// - 1 is 0 and just the heads are passed on.
void frmStatSort::cmdPrint_Click()
{
    const bool byCallNo = sstType->currentIndex() == 0;
    FlexGrid *grid = byCallNo ? vsfCataModel : vsfCataKindNo;
    const QString kind = byCallNo ? QStringLiteral("按索书号统计") : QStringLiteral("按分类号统计");
    const int rows = grid->rows();
    // Leaves out 附注, the eighth column. Seven is also the width of the grids before a run, so the
    // reads stay in range.
    constexpr int lastCol = 7;
    g_varPrintData.redim(lastCol, rows - 1);
    g_lngPrintRows = rows - 1;
    g_lngPrintCols = lastCol;
    for (int c = 0; c < lastCol; ++c)
        g_varPrintData.set(c + 1, 0, kRunHeads.at(c));
    // Grid columns count from 0 and printed ones from 1, hence c + 1; row 0 is the header in both.
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < lastCol; ++c)
            g_varPrintData.set(c + 1, r, grid->textMatrix(r, c));
    const QString title = cmbYear->currentText() + kSortCaption;
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 1;
    p->m_strApp = title;
    const QString lines[] = { title, QStringLiteral("统计类型：") + kind, QString(), QString(), QString(),
        QStringLiteral("制表日期：") + LIB_GetEnv(1).toString() + QStringLiteral("   制表人员：")
            + LIB_GetEnv(4).toString(),
        QString() };
    for (int i = 0; i < 7; ++i)
        p->lblInfo(i)->setText(lines[i]);
    p->exec();
}
