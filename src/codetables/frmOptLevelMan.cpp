#include "codetables/frmOptLevelMan.h"

#include "codetables/CodeTableEdit.h"
#include "codetables/LevelTitles.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "platform/MessageBox.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

enum { kColTitle = 1, kColRecNo = 11, kColLoaded = 12, kCols = 12 };
const int kSearchPage = 11;
const int kLevelPage = 15;

QStringList recNosOf(const DbResult &hits)
{
    QStringList out;
    out.reserve(hits.rowCount);
    for (int r = 0; r < hits.rowCount; ++r)
        out << hits.text(0, r);
    return out;
}

void initTitleGrid(SpdGrid *grid, SpdOpMode mode)
{
    static const char *const captions[kCols] = { "刊名", "ISSN", "统一刊号/原版刊号", "出版社", "出版地",
        "出版年", "出版频率<H>", "国别", "语种", "期刊种类<H>", "MARC_NO<H>", "标志<H>" };
    static const double widths[kCols] = { 30, 10, 16, 20, 10, 8, 6, 8, 8, 6, 10, 4 };
    grid->setMaxCols(kCols);
    for (int c = 1; c <= kCols; ++c) {
        grid->setText(c, 0, QString::fromUtf8(captions[c - 1]));
        grid->setColWidth(c, widths[c - 1]);
    }
    for (int c : { 7, 10, 11, 12 })
        grid->setColHidden(c, true);
    grid->setMaxRows(0);
    grid->setOperationMode(mode);
    grid->setSelBackColor(QColor(127, 159, 255));
    grid->setLockedBlock(1, 1, kCols, -1, true);
}

// Rows created empty, their loaded mark cleared, to be filled when shown.
void resetRows(SpdGrid *grid, int rows)
{
    grid->setMaxRows(0);
    grid->setMaxRows(rows);
    for (int r = 1; r <= rows; ++r)
        grid->setText(kColLoaded, r, QStringLiteral("0"));
}

QPushButton *button(QWidget *parent, const char *name, const char *text, QBoxLayout *row)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    row->addWidget(b);
    return b;
}

} // namespace

frmOptLevelMan::frmOptLevelMan(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOptLevelMan"));
    setWindowTitle(QStringLiteral("重要期刊管理"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_level = new QListWidget(this);
    m_level->setObjectName(QStringLiteral("lstLevel"));
    m_path = new QComboBox(this);
    m_path->setObjectName(QStringLiteral("cmbNo"));
    m_value = new OneCellBox(this);
    m_value->setObjectName(QStringLiteral("txtNoValue"));
    m_chinese = new QRadioButton(QStringLiteral("中文期刊"), this);
    m_chinese->setObjectName(QStringLiteral("optChinese"));
    m_foreign = new QRadioButton(QStringLiteral("西文期刊"), this);
    m_foreign->setObjectName(QStringLiteral("optForeign"));
    m_hitsGrid = new SpdGrid(this);
    m_hitsGrid->setObjectName(QStringLiteral("spdSearchResult"));
    m_levelGrid = new SpdGrid(this);
    m_levelGrid->setObjectName(QStringLiteral("spdLevelResult"));

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_path);
    searchRow->addWidget(m_value, 1);
    searchRow->addWidget(m_chinese);
    searchRow->addWidget(m_foreign);
    m_search = button(this, "cmdSearch", "查询(&S)", searchRow);
    auto *hitButtons = new QHBoxLayout;
    hitButtons->addStretch();
    m_all = button(this, "cmdAll", "全选(&B)", hitButtons);
    m_unAll = button(this, "cmdUnAll", "全不选(&C)", hitButtons);
    m_add = button(this, "cmdAdd", "增加(&A)", hitButtons);
    auto *fraBack = new QGroupBox(this);
    fraBack->setObjectName(QStringLiteral("fraBack"));
    auto *levelButtons = new QHBoxLayout(fraBack);
    levelButtons->addStretch();
    m_delete = button(fraBack, "cmdDelete", "删除(&D)", levelButtons);
    m_print = button(fraBack, "cmdPrint", "打印(&P)", levelButtons);
    m_exit = button(fraBack, "cmdExit", "退出(&E)", levelButtons);

    auto *right = new QVBoxLayout;
    right->addLayout(searchRow);
    right->addWidget(m_hitsGrid, 1);
    right->addLayout(hitButtons);
    right->addWidget(m_levelGrid, 1);
    right->addWidget(fraBack);
    auto *layout = new QHBoxLayout(this);
    m_level->setMaximumWidth(200);
    layout->addWidget(m_level);
    layout->addLayout(right, 1);

    connect(m_level, &QListWidget::currentRowChanged, this, [this](int row) { subLoadLevelTitles(row); });
    connect(m_search, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(m_value, &OneCellBox::accepted, this, [this] { cmdSearch_Click(); });
    connect(m_all, &QPushButton::clicked, this, [this] {
        m_hitsGrid->selectAllRows(true);
        m_add->setEnabled(true);
    });
    connect(m_unAll, &QPushButton::clicked, this, [this] {
        m_hitsGrid->selectAllRows(false);
        m_add->setEnabled(false);
    });
    connect(m_add, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(m_print, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_hitsGrid, &SpdGrid::clicked, this, [this](int, int) { m_add->setEnabled(true); });
    connect(m_levelGrid, &SpdGrid::clicked, this, [this](int, int row) {
        if (row >= 1 && row <= m_levelGrid->maxRows())
            m_delete->setEnabled(true);
    });
    connect(m_hitsGrid, &SpdGrid::topLeftChanged, this, [this](int top) { subSearchShowPage(top); });
    connect(m_levelGrid, &SpdGrid::topLeftChanged, this, [this](int top) { subLevelShowPage(top); });

    // Form_Load
    for (int i = 0; i < g_intOrdSearchPathCnt; ++i)
        m_path->addItem(g_udtOrdSearchPath[i].Caption);
    if (m_path->count() > 0)
        m_path->setCurrentIndex(0);
    m_chinese->setChecked(true);
    for (QPushButton *b : { m_all, m_unAll, m_add, m_delete })
        b->setEnabled(false);
    initTitleGrid(m_hitsGrid, SpdOpMode::Multi);
    initTitleGrid(m_levelGrid, SpdOpMode::Single);
    subLoadLevels();
    LIB_InitFlexGrid(m_value);
}

void frmOptLevelMan::subLoadLevels()
{
    if (LIB_DB_Select(QStringLiteral("select peri_level.level_code, peri_level.level_name from peri_level "
                                     "order by peri_level.level_code"),
            m_varLevels)
        != 0) {
        LIB_ShowError();
        m_loadFailed = true;
        return;
    }
    m_level->clear();
    for (int r = 0; r < m_varLevels.rowCount; ++r)
        m_level->addItem(m_varLevels.text(1, r));
    if (m_level->count() > 0)
        m_level->setCurrentRow(0);
    else
        subLoadLevelTitles(-1);
}

void frmOptLevelMan::subLoadLevelTitles(int index)
{
    m_strLevelCode = index >= 0 && index < m_varLevels.rowCount ? m_varLevels.text(0, index) : QString();
    DbResult titles;
    if (LIB_DB_Select(QStringLiteral("select kern_imp.marc_rec_no from kern_imp where kern_imp.level_code=%1")
                          .arg(LIB_SqlStr(m_strLevelCode)),
            titles)
        != 0) {
        LIB_ShowError();
        return;
    }
    m_varLevelTitles = recNosOf(titles);
    resetRows(m_levelGrid, int(m_varLevelTitles.size()));
    m_delete->setEnabled(!m_varLevelTitles.isEmpty());
    subLevelShowPage(1);
}

void frmOptLevelMan::showPage(SpdGrid *grid, const QStringList &list, int first, int pageRows)
{
    // a grid taller than a page fills all the rows it shows
    const int bottom = grid->rowAt(grid->viewport()->height() - 1);
    const int shownLast = bottom < 0 ? grid->maxRows() : bottom + 1;
    grid->setRedraw(false);
    const int last = std::min(grid->maxRows(), std::max(first + pageRows - 1, shownLast));
    for (int r = std::max(first, 1); r <= last; ++r) {
        if (grid->text(kColLoaded, r) != u'0')
            continue;
        const QStringList cells = LIB_LevelTitleRow(list.value(r - 1));
        for (int c = 1; c <= kCols; ++c)
            grid->setText(c, r, cells.value(c - 1));
    }
    grid->setRedraw(true);
}

void frmOptLevelMan::subLevelShowPage(int intStartLine)
{
    showPage(m_levelGrid, m_varLevelTitles, intStartLine, kLevelPage);
}

void frmOptLevelMan::subSearchShowPage(int intStartLine)
{
    showPage(m_hitsGrid, recNosOf(m_varSearchHits), intStartLine, kSearchPage);
}

int frmOptLevelMan::intSSeek_Marc(const QString &value)
{
    return LIB_SeekLevelTitles(value, m_path->currentIndex(), m_chinese->isChecked(), m_varSearchHits);
}

void frmOptLevelMan::cmdSearch_Click()
{
    const int found = intSSeek_Marc(LIB_GetGridCell(m_value).trimmed());
    if (found < 0)
        return;
    if (found == 0) {
        LIB_MsgBox(QStringLiteral("EQK600"));
        return;
    }
    resetRows(m_hitsGrid, m_varSearchHits.rowCount);
    m_all->setEnabled(true);
    m_unAll->setEnabled(true);
    m_add->setEnabled(false);
    subSearchShowPage(1);
}

void frmOptLevelMan::cmdAdd_Click()
{
    if (m_level->currentRow() < 0 || m_strLevelCode.isEmpty()) {
        platform::showMessageBox(platform::MsgIcon::Warning, QStringLiteral("请先设置期刊级别。"),
            windowTitle(), platform::MsgButtons::Ok);
        return;
    }
    const QStringList hits = recNosOf(m_varSearchHits);
    for (int r = 1; r <= m_hitsGrid->maxRows(); ++r) {
        if (!m_hitsGrid->isRowSelected(r))
            continue;
        // a row never shown is filled first, so its title and number are there
        showPage(m_hitsGrid, hits, r, 1);
        const QString title = m_hitsGrid->text(kColTitle, r);
        const QString recNo = m_hitsGrid->text(kColRecNo, r);
        const int there = LIB_LevelHasTitle(m_strLevelCode, recNo);
        if (there < 0) {
            LIB_ShowError();
            return;
        }
        if (there > 0) {
            LIB_MsgBox(QStringLiteral("ESC201<<") + title + QStringLiteral(">>"));
            continue;
        }
        if (LIB_AddLevelTitle(m_strLevelCode, recNo) != 0)
            return;
    }
    subLoadLevelTitles(m_level->currentRow());
}

void frmOptLevelMan::cmdDelete_Click()
{
    const int row = m_levelGrid->activeRow();
    if (row < 1 || row > m_levelGrid->maxRows() || !m_levelGrid->isRowSelected(row)) {
        LIB_MsgBox(QStringLiteral("请先选择要删除的期刊。"));
        return;
    }
    m_strMarcNo = m_varLevelTitles.value(row - 1);
    if (LIB_MsgBox(QStringLiteral("QCM003")) != 1)
        return;
    if (LIB_RemoveLevelTitle(m_strLevelCode, m_strMarcNo) != 0)
        return;
    m_levelGrid->deleteRows(row, 1);
    m_levelGrid->setMaxRows(m_levelGrid->maxRows() - 1);
    m_varLevelTitles.removeAt(row - 1);
    m_delete->setEnabled(m_levelGrid->maxRows() > 0);
}

void frmOptLevelMan::cmdPrint_Click()
{
    if (m_levelGrid->maxRows() < 1)
        return;
    showPage(m_levelGrid, m_varLevelTitles, 1, m_levelGrid->maxRows());
    LIB_PrintCodeGrid(*m_levelGrid, QStringLiteral("重要期刊"));
}
