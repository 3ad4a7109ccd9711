/*
 * Lists records by document type, shows the one clicked, and merges the selected ones into a main
 * record. cmdSearch_Click fills the grid with readable names and keeps the raw codes in
 * m_varMarcList; the record number in grid column 1 links the two, as row numbers shift after a
 * merge. cmdMain_Click stores the main record's number, and cmdCombine_Click uses it together with
 * the selection. A merge changes grid and list only after the database commit. The registration
 * function at the end makes this window and the catalogue search available by name.
 */
#include "ordering/frmNewMarcSame.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/OptionVars.h"
#include "foundation/WindowHelpers.h"
#include "marc/MarcStore.h"
#include "ordering/MarcMergeData.h"
#include "ordering/frmCataAsordSearch.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "platform/Twips.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace {

const QColor kSelectionColour(127, 159, 255);
const QColor kViewColour(255, 251, 240);
constexpr int kViewWidthTwips = 6960;
constexpr int kTopTwips = 630;

// Same order as the list query's columns: grid column c shows query column c - 1.
const char *const kMergeListHeads[11] = { "MARC记录号", "MARC状态", "MARC类型", "文献类型", "刊名", "ISSN",
    "出版社", "出版年", "索书号", "语种", "国别" };

} // namespace

frmNewMarcSame::frmNewMarcSame(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNewMarcSame"));
    setWindowTitle(QStringLiteral("MARC批量查重"));
    lblTitle = new QLabel(QStringLiteral("文献类型："), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    cmbDocType = new QComboBox(this);
    cmbDocType->setObjectName(QStringLiteral("cmbDocType"));
    cmdSearch = new QPushButton(QStringLiteral("查询(&S)"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdMain = new QPushButton(QStringLiteral("设定(&M)"), this);
    cmdMain->setObjectName(QStringLiteral("cmdMain"));
    cmdCombine = new QPushButton(QStringLiteral("合并(&C)"), this);
    cmdCombine->setObjectName(QStringLiteral("cmdCombine"));
    spdMarcInfo = new SpdGrid(this);
    spdMarcInfo->setObjectName(QStringLiteral("spdMarcInfo"));
    vsfBM = new FlexGrid(this);
    vsfBM->setObjectName(QStringLiteral("vsfBM"));

    spdMarcInfo->setMaxCols(11);
    spdMarcInfo->setMaxRows(0);
    for (int c = 1; c <= 11; ++c)
        spdMarcInfo->setText(c, 0, QString::fromUtf8(kMergeListHeads[c - 1]));
    const double widths[11] = { 11, 8, 8, 9, 24, 10, 16, 7, 10, 6, 6 };
    for (int c = 1; c <= 11; ++c)
        spdMarcInfo->setColWidth(c, widths[c - 1]);
    spdMarcInfo->setOperationMode(SpdOpMode::Extended);
    spdMarcInfo->setSelBackColor(kSelectionColour);
    QFont small = spdMarcInfo->font();
    small.setPointSize(9);
    spdMarcInfo->setFont(small);
    vsfBM->setEditable(FlexEditable::None);
    LIB_SetFont(vsfBM);
    subInitMarcGrid();

    // This item has no code, so list item k belongs to m_colDocTypeCode[k - 1]: item 2 uses entry
    // 1. The two must be filled together.
    cmbDocType->addItem(QStringLiteral("<不定>"));
    for (int r = 0; r < g_varDocType.rowCount; ++r)
        if (g_varDocType.text(2, r) == QLatin1String("1")) {
            cmbDocType->addItem(g_varDocType.text(1, r));
            m_colDocTypeCode << g_varDocType.text(0, r);
        }
    cmbDocType->setCurrentIndex(0);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdMain, &QPushButton::clicked, this, [this] { cmdMain_Click(); });
    connect(cmdCombine, &QPushButton::clicked, this, [this] { cmdCombine_Click(); });
    connect(spdMarcInfo, &SpdGrid::clicked, this, [this](int col, int row) { spdMarcInfo_Click(col, row); });
    resize(1100, 640);
}

void frmNewMarcSame::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const int top = twipsToPixels(kTopTwips);
    const int gap = twipsToPixels(100);
    int x = gap;
    const int rowH = cmdSearch->sizeHint().height();
    for (QWidget *w :
        std::initializer_list<QWidget *> { lblTitle, cmbDocType, cmdSearch, cmdMain, cmdCombine }) {
        const int wd = w == cmbDocType ? 180 : w->sizeHint().width();
        w->setGeometry(x, (top - rowH) / 2, wd, rowH);
        x += wd + gap;
    }
    const int viewW = twipsToPixels(kViewWidthTwips);
    // 750 is the 630 of the top strip plus 120 left free below the grids; max stops a small window
    // from giving a negative size.
    const int height = std::max(0, e->size().height() - twipsToPixels(750));
    // The list takes what the record view leaves. It starts at 100, the view follows directly, and
    // 250 - 100 = 150 twips stay free at the right.
    const int listW = std::max(0, e->size().width() - viewW - twipsToPixels(250));
    spdMarcInfo->setGeometry(gap, top, listW, height);
    vsfBM->setGeometry(listW + gap, top, viewW, height);
}

void frmNewMarcSame::subInitMarcGrid()
{
    vsfBM->setRows(1);
    vsfBM->setCols(4);
    vsfBM->setFixedRows(0);
    vsfBM->setFixedCols(0);
    vsfBM->setColWidth(0, 2000);
    vsfBM->setColWidth(1, 480);
    vsfBM->setColWidth(2, 360);
    // The data column gets the rest: 6960 - 2000 - 480 - 360 - 80 = 4040 twips.
    vsfBM->setColWidth(3, std::max(0, kViewWidthTwips - 2000 - 480 - 360 - 80));
    vsfBM->setColAlignment(0, FlexAlign::LeftCenter);
    vsfBM->setColAlignment(1, FlexAlign::CenterCenter);
    vsfBM->setColAlignment(2, FlexAlign::CenterCenter);
    vsfBM->setColAlignment(3, FlexAlign::LeftCenter);
}

void frmNewMarcSame::subMarcToGrid(const MarcRecord &rec)
{
    const QVector<MarcViewRow> rows = marcViewRows(rec, QChar(char16_t(g_intSubIdRep)));
    // Down to one row first, so nothing of the previous record stays; row 0 is not filled and the
    // fields start at row 1.
    vsfBM->setRows(1);
    vsfBM->setRows(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        vsfBM->setTextMatrix(i + 1, 0, rows[i].name);
        vsfBM->setTextMatrix(i + 1, 1, rows[i].tag);
        vsfBM->setTextMatrix(i + 1, 2, rows[i].indicators);
        vsfBM->setTextMatrix(i + 1, 3, rows[i].data);
    }
    subSetGridColor();
    vsfBM->autoSize(0, 2);
    subGridAutoSize();
    vsfBM->select(1, 0);
}

void frmNewMarcSame::subSetGridColor()
{
    vsfBM->setBackColor(kViewColour);
    if (vsfBM->rows() > 1)
        vsfBM->setCellBackColor(1, 1, vsfBM->rows() - 1, 3, kViewColour);
}

void frmNewMarcSame::subGridAutoSize()
{
    vsfBM->autoSize(3);
}

void frmNewMarcSame::cmdSearch_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int k = cmbDocType->currentIndex();
    g_strSQL = strMarcSameListSql(k >= 1 ? m_colDocTypeCode.value(k - 1) : QString());
    // A local result, so a failed query leaves the list and the grid on screen unchanged.
    DbResult list;
    g_intRet = LIB_DB_SelectEx(g_strSQL, list);
    if (g_intRet < 0) {
        QApplication::restoreOverrideCursor();
        LIB_ShowError();
        return;
    }
    m_varMarcList = list;
    SpdRedrawGuard noDraw(*spdMarcInfo);
    spdMarcInfo->clearSelection();
    spdMarcInfo->setMaxRows(0);
    spdMarcInfo->setMaxRows(list.rowCount);
    for (int r = 0; r < list.rowCount; ++r) {
        for (int c = 1; c <= 11; ++c) {
            const QString v = list.text(c - 1, r);
            // Four columns hold codes and are shown as names, so a step that needs a code must
            // read m_varMarcList, not the grid.
            QString shown = v;
            if (c == 2)
                shown = strGetMarcStatusName(v);
            else if (c == 3)
                shown = strGetMarcTypeName(v);
            else if (c == 10)
                shown = strGetLangName(v);
            else if (c == 11)
                shown = strGetCountryName(v);
            spdMarcInfo->setText(c, r + 1, shown);
        }
    }
    // The main record chosen earlier may not be in the new list.
    m_strMainMarcNo.clear();
    QApplication::restoreOverrideCursor();
}

// Grid rows start at 1, so 0 can mean not found and callers test the result as a condition.
int frmNewMarcSame::rowOf(const QString &recNo) const
{
    for (int r = 1; r <= spdMarcInfo->maxRows(); ++r)
        if (spdMarcInfo->text(1, r) == recNo)
            return r;
    return 0;
}

void frmNewMarcSame::setRowFontSize(int row, int points)
{
    QFont f = spdMarcInfo->font();
    f.setPointSize(points);
    for (int c = 1; c <= 11; ++c)
        spdMarcInfo->setCellFont(c, row, f);
}

void frmNewMarcSame::cmdMain_Click()
{
    const int row = spdMarcInfo->activeRow();
    if (row < 1 || row > spdMarcInfo->maxRows())
        return;
    m_strMainMarcNo = spdMarcInfo->text(1, row);
    SpdRedrawGuard noDraw(*spdMarcInfo);
    // Resetting all rows clears the previous mark without having to know where it was.
    for (int r = 1; r <= spdMarcInfo->maxRows(); ++r)
        setRowFontSize(r, 9);
    setRowFontSize(row, 12);
}

// Works in a fixed order: confirm, collect the selection, check it, merge in one transaction, then
// bring the screen into line. A return before the commit succeeds leaves grid, list and main
// record as they were, so the user can try again.
void frmNewMarcSame::cmdCombine_Click()
{
    const QString caption = windowTitle();
    if (platform::showMessageBox(platform::MsgIcon::Question, QStringLiteral("是否确认合并所选择记录？"),
            caption, platform::MsgButtons::YesNo)
        != platform::MsgButton::Yes)
        return;
    // the codes of the rows as listed, looked up by their record number
    QVector<MergeRecord> selected;
    for (int row : spdMarcInfo->selectedRowsInSelectionOrder()) {
        const QString recNo = spdMarcInfo->text(1, row);
        for (int r = 0; r < m_varMarcList.rowCount; ++r)
            if (m_varMarcList.text(kSameRecNo, r) == recNo) {
                selected.append(
                    { recNo, m_varMarcList.text(kSameMarcType, r), m_varMarcList.text(kSameDocTypeCode, r) });
                break;
            }
    }
    const QString refusal = strMergeRefusal(selected, m_strMainMarcNo);
    if (!refusal.isEmpty()) {
        platform::showMessageBox(platform::MsgIcon::Warning, refusal, caption);
        return;
    }
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return;
    }
    if (intUniteRecords(selected, m_strMainMarcNo) != 0) {
        // Rolled back before the error is shown, so no transaction stays open while the user reads
        // it.
        LIB_DB_Rollback();
        LIB_ShowError();
        return;
    }
    if (LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        LIB_ShowError();
        return;
    }
    {
        SpdRedrawGuard noDraw(*spdMarcInfo);
        // Row numbers are gathered first and removed in one call; removing them one by one would
        // shift those still waiting.
        QList<int> merged;
        for (const MergeRecord &r : selected) {
            if (r.recNo == m_strMainMarcNo)
                continue;
            if (const int row = rowOf(r.recNo))
                merged << row;
            for (int i = 0; i < m_varMarcList.rowCount; ++i)
                if (m_varMarcList.text(kSameRecNo, i) == r.recNo) {
                    for (QVector<QVariant> &column : m_varMarcList.data)
                        if (i + 2 < column.size())
                            column.remove(i + 2);
                    // The list must lose the same records as the grid, and its count is kept by
                    // hand so that later loops over it end at the right row.
                    --m_varMarcList.rowCount;
                    break;
                }
        }
        spdMarcInfo->removeRowSet(merged);
    }
    // Looked up again because removals move it: with rows 2 and 4 merged, a main record at row 5
    // is now at row 3.
    if (const int mainRow = rowOf(m_strMainMarcNo)) {
        spdMarcInfo->clearSelection();
        spdMarcInfo->setActiveCell(1, mainRow);
        // Reads the main record from the store again, so the view shows it as it stands after the
        // merge.
        spdMarcInfo_Click(1, mainRow);
    }
    // Cleared last, since the steps above still compare against it.
    m_strMainMarcNo.clear();
    platform::showMessageBox(platform::MsgIcon::Information, QStringLiteral("合并MARC完成。"), caption);
}

void frmNewMarcSame::spdMarcInfo_Click(int, int row)
{
    if (row < 1 || row > spdMarcInfo->maxRows())
        return;
    subMarcToGrid(GetMarcRecord(spdMarcInfo->text(1, row)));
}

// A window comes into being when its factory is called. A search dialog made this way has no
// parent, so its cmdOk_Click turns to LIB_FeatureInstance for the catalogue window.
void LIB_RegisterTitleSearchWindows()
{
    LIB_RegisterFeatureWindow(QStringLiteral("frmNewMarcSame"), [] { return new frmNewMarcSame; });
    LIB_RegisterFeatureWindow(QStringLiteral("frmCataAsordSearch"), [] { return new frmCataAsordSearch; });
}
