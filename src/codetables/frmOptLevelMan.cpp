/*
 * Manages which periodicals belong to a group, such as a level of important titles or a priority
 * reader; a TitleGroupSpec supplies the tables, captions and messages. Picking a group loads just
 * its record numbers into m_varLevelTitles, and a search leaves its hits in m_varSearchHits. Both
 * grids start with empty rows marked "0", which showPage fills as they come into view, so grid row
 * r must stay matched to entry r - 1 of its list. Add assigns the selected hits and reloads the
 * group; Delete takes one title out in place.
 */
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

// Columns 11 and 12 are hidden but in use: cmdAdd_Click reads the record number from the first,
// and showPage reads the loaded mark from the second.
enum { kColTitle = 1, kColRecNo = 11, kColLoaded = 12, kCols = 12 };
const int kLevelPage = 15;

// Relies on the record number being the first column of the result, for a group's titles and for
// search hits alike.
QStringList recNosOf(const DbResult &hits)
{
    QStringList out;
    out.reserve(hits.rowCount);
    for (int r = 0; r < hits.rowCount; ++r)
        out << hits.text(0, r);
    return out;
}

// Has to run before rows are created, because resetRows writes its mark into column 12. An empty
// caption3 or caption4 keeps the default heading.
void initTitleGrid(SpdGrid *grid, SpdOpMode mode, const QString &caption3, const QString &caption4)
{
    static const char *const captions[kCols] = { "刊名", "ISSN", "统一刊号/原版刊号", "出版社", "出版地",
        "出版年", "出版频率<H>", "国别", "语种", "期刊种类<H>", "MARC_NO<H>", "标志<H>" };
    static const double widths[kCols] = { 30, 10, 16, 20, 10, 8, 6, 8, 8, 6, 10, 4 };
    grid->setMaxCols(kCols);
    for (int c = 1; c <= kCols; ++c) {
        grid->setText(c, 0, QString::fromUtf8(captions[c - 1]));
        grid->setColWidth(c, widths[c - 1]);
    }
    if (!caption3.isEmpty())
        grid->setText(3, 0, caption3);
    if (!caption4.isEmpty())
        grid->setText(4, 0, caption4);
    // These are the columns whose captions end in <H>; hidden cells still keep their texts.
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
    // Going through zero rows drops the old texts and marks, so no title of the former list can
    // pass for a loaded one.
    grid->setMaxRows(0);
    grid->setMaxRows(rows);
    for (int r = 1; r <= rows; ++r)
        grid->setText(kColLoaded, r, QStringLiteral("0"));
}

// Buttons appear in the order of the calls, since each is appended to the row. The & in the text
// sets the Alt shortcut letter.
QPushButton *button(QWidget *parent, const char *name, const char *text, QBoxLayout *row)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    row->addWidget(b);
    return b;
}

} // namespace

TitleGroupSpec LIB_LevelTitlesSpec()
{
    TitleGroupSpec s;
    s.window = QStringLiteral("frmOptLevelMan");
    s.caption = QStringLiteral("重要期刊管理");
    s.groupList = QStringLiteral("lstLevel");
    s.titlesGrid = QStringLiteral("spdLevelResult");
    // The code must come first and the name second: subLoadLevels lists column 1, and
    // subLoadLevelTitles takes column 0 as the group's key.
    s.groupSql = QStringLiteral(
        "select peri_level.level_code, peri_level.level_name from peri_level order by peri_level.level_code");
    s.titles = { QStringLiteral("kern_imp"), QStringLiteral("level_code"), QStringLiteral(",NULL") };
    s.alreadyThere = QStringLiteral("ESC201");
    s.noGroup = QStringLiteral("请先设置期刊级别。");
    s.noSelection = QStringLiteral("请先选择要删除的期刊。");
    s.printTitle = QStringLiteral("重要期刊");
    s.searchPage = 11;
    return s;
}

// Leaves noSelection unset, so in this window Delete without a selected row returns without a
// message.
TitleGroupSpec LIB_ReaderTitlesSpec()
{
    TitleGroupSpec s;
    s.window = QStringLiteral("frmOptPriordMan");
    s.caption = QStringLiteral("优先阅览管理");
    s.groupList = QStringLiteral("lstPrioReader");
    s.titlesGrid = QStringLiteral("spdPriorResult");
    s.groupSql = QStringLiteral("select prio_reader.prio_reader_code, prio_reader.prio_reader_name from "
                                "prio_reader order by prio_reader.prio_reader_code");
    s.titles = { QStringLiteral("prio_read_lst"), QStringLiteral("prio_reader_code"), QString() };
    s.caption3 = QStringLiteral("统一号/原版刊号");
    s.caption4 = QStringLiteral("出版者");
    s.alreadyThere = QStringLiteral("ESC202");
    s.noGroup = QStringLiteral("请先设置优先阅览者。");
    s.printTitle = QStringLiteral("优先阅览");
    return s;
}

frmOptLevelMan::frmOptLevelMan(QWidget *parent)
    : frmOptLevelMan(LIB_LevelTitlesSpec(), parent)
{
}

frmOptLevelMan::frmOptLevelMan(const TitleGroupSpec &spec, QWidget *parent)
    : QWidget(parent)
    , m_spec(spec)
{
    setObjectName(spec.window);
    setWindowTitle(spec.caption);
    // Closing destroys the window, so it must be created with new, and a pointer kept to it is
    // invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    m_level = new QListWidget(this);
    m_level->setObjectName(spec.groupList);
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
    m_levelGrid->setObjectName(spec.titlesGrid);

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

    // Connected before subLoadLevels runs, because selecting the first group there loads its
    // titles through this signal.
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
    // Row 0 holds the captions, so a click there does not enable Delete.
    connect(m_levelGrid, &SpdGrid::clicked, this, [this](int, int row) {
        if (row >= 1 && row <= m_levelGrid->maxRows())
            m_delete->setEnabled(true);
    });
    // Scrolling is what fills the remaining rows: the new top row is the first one showPage looks
    // at.
    connect(m_hitsGrid, &SpdGrid::topLeftChanged, this, [this](int top) { subSearchShowPage(top); });
    connect(m_levelGrid, &SpdGrid::topLeftChanged, this, [this](int top) { subLevelShowPage(top); });

    // Form_Load
    for (int i = 0; i < g_intOrdSearchPathCnt; ++i)
        m_path->addItem(g_udtOrdSearchPath[i].Caption);
    if (m_path->count() > 0)
        m_path->setCurrentIndex(0);
    // Radio buttons with the same parent exclude each other, so testing this one alone tells which
    // kind is chosen.
    m_chinese->setChecked(true);
    // Must precede subLoadLevels, which turns Delete on again when the first group has titles.
    for (QPushButton *b : { m_all, m_unAll, m_add, m_delete })
        b->setEnabled(false);
    initTitleGrid(m_hitsGrid, SpdOpMode::Multi, QString(), QString());
    initTitleGrid(m_levelGrid, SpdOpMode::Single, spec.caption3, spec.caption4);
    subLoadLevels();
    LIB_InitFlexGrid(m_value);
}

void frmOptLevelMan::subLoadLevels()
{
    if (LIB_DB_Select(m_spec.groupSql, m_varLevels) != 0) {
        LIB_ShowError();
        // A constructor has no result to return, so the failure is kept in this flag.
        m_loadFailed = true;
        return;
    }
    m_level->clear();
    for (int r = 0; r < m_varLevels.rowCount; ++r)
        m_level->addItem(m_varLevels.text(1, r));
    // Moving from no current row to row 0 emits currentRowChanged, which loads the titles. With no
    // groups nothing changes and no signal comes, so the titles grid is reset by a direct call.
    if (m_level->count() > 0)
        m_level->setCurrentRow(0);
    else
        subLoadLevelTitles(-1);
}

void frmOptLevelMan::subLoadLevelTitles(int index)
{
    // An index of -1 gives an empty code, which cmdAdd_Click takes as having no group to add to.
    m_strLevelCode = index >= 0 && index < m_varLevels.rowCount ? m_varLevels.text(0, index) : QString();
    DbResult titles;
    const TitleTable &t = m_spec.titles;
    // One arg call fills the three places in a single pass, so a "%1" inside a group code is not
    // replaced in turn.
    if (LIB_DB_Select(QStringLiteral("select %1.marc_rec_no from %1 where %1.%2=%3")
                          .arg(t.table, t.groupColumn, LIB_SqlStr(m_strLevelCode)),
            titles)
        != 0) {
        LIB_ShowError();
        return;
    }
    // The list is replaced before the rows are created, because filling the first page looks its
    // numbers up in it.
    m_varLevelTitles = recNosOf(titles);
    resetRows(m_levelGrid, int(m_varLevelTitles.size()));
    // Enabled even though no row may be selected yet; cmdDelete_Click tests the selection itself.
    m_delete->setEnabled(!m_varLevelTitles.isEmpty());
    subLevelShowPage(1);
}

// Fills the rows from first to the end of the page that still carry the "0" mark, with one fetch
// for all of them. Rows filled earlier are skipped, so scrolling back costs no new lookup of
// titles.
void frmOptLevelMan::showPage(SpdGrid *grid, const QStringList &list, int first, int pageRows)
{
    // a grid taller than a page fills all the rows it shows
    const int bottom = grid->rowAt(grid->viewport()->height() - 1);
    // rowAt counts from 0 and gives -1 when the rows end above the bottom edge; then all rows
    // count as shown.
    const int shownLast = bottom < 0 ? grid->maxRows() : bottom + 1;
    grid->setRedraw(false);
    // With 40 rows, first 1, a page of 15 and row 21 at the bottom edge, last is min(40, max(15,
    // 21)) = 21. With 8 rows it is 8.
    const int last = std::min(grid->maxRows(), std::max(first + pageRows - 1, shownLast));
    std::vector<int> rows;
    QStringList numbers;
    for (int r = std::max(first, 1); r <= last; ++r)
        if (grid->text(kColLoaded, r) == u'0') {
            rows.push_back(r);
            numbers << list.value(r - 1);
        }
    // Needs one entry for each number, in the same order, because the loop below pairs them by
    // index.
    const QList<QStringList> cells = LIB_LevelTitleRows(numbers);
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 1; c <= kCols; ++c)
            grid->setText(c, rows[i], cells[qsizetype(i)].value(c - 1));
    grid->setRedraw(true);
}

void frmOptLevelMan::subLevelShowPage(int intStartLine)
{
    showPage(m_levelGrid, m_varLevelTitles, intStartLine, kLevelPage);
}

void frmOptLevelMan::subSearchShowPage(int intStartLine)
{
    showPage(m_hitsGrid, recNosOf(m_varSearchHits), intStartLine, m_spec.searchPage);
}

int frmOptLevelMan::intSSeek_Marc(const QString &value)
{
    return LIB_SeekLevelTitles(value, m_path->currentIndex(), m_chinese->isChecked(), m_varSearchHits);
}

void frmOptLevelMan::cmdSearch_Click()
{
    const int found = intSSeek_Marc(LIB_GetGridCell(m_value).trimmed());
    // Below zero the search ends with nothing changed in the grid; zero is told to the worker.
    if (found < 0)
        return;
    if (found == 0) {
        LIB_MsgBox(QStringLiteral("EQK600"));
        return;
    }
    // Sized by the rows in the result rather than by the returned count, so each grid row has its
    // hit.
    resetRows(m_hitsGrid, m_varSearchHits.rowCount);
    m_all->setEnabled(true);
    m_unAll->setEnabled(true);
    // The new rows are not selected yet; a click on the grid or the select-all button enables Add.
    m_add->setEnabled(false);
    subSearchShowPage(1);
}

void frmOptLevelMan::cmdAdd_Click()
{
    if (m_level->currentRow() < 0 || m_strLevelCode.isEmpty()) {
        platform::showMessageBox(
            platform::MsgIcon::Warning, m_spec.noGroup, windowTitle(), platform::MsgButtons::Ok);
        return;
    }
    // Taken once, before the loop, instead of being rebuilt from the result for each selected row.
    const QStringList hits = recNosOf(m_varSearchHits);
    for (int r = 1; r <= m_hitsGrid->maxRows(); ++r) {
        if (!m_hitsGrid->isRowSelected(r))
            continue;
        // a row never shown is filled first, so its title and number are there
        showPage(m_hitsGrid, hits, r, 1);
        const QString title = m_hitsGrid->text(kColTitle, r);
        const QString recNo = m_hitsGrid->text(kColRecNo, r);
        const int there = LIB_TitleAssigned(m_spec.titles, m_strLevelCode, recNo);
        if (there < 0) {
            LIB_ShowError();
            return;
        }
        // A title already in the group is named and skipped, and the other selected rows still go
        // in.
        if (there > 0) {
            LIB_MsgBox(m_spec.alreadyThere + QStringLiteral("<<") + title + QStringLiteral(">>"));
            continue;
        }
        if (LIB_AssignTitle(m_spec.titles, m_strLevelCode, recNo) != 0)
            return;
    }
    // Called directly because the current group has not changed and so no signal would reload it.
    // The reload also renews the record numbers that Delete relies on.
    subLoadLevelTitles(m_level->currentRow());
}

void frmOptLevelMan::cmdDelete_Click()
{
    const int row = m_levelGrid->activeRow();
    if (row < 1 || row > m_levelGrid->maxRows() || !m_levelGrid->isRowSelected(row)) {
        if (!m_spec.noSelection.isEmpty())
            LIB_MsgBox(m_spec.noSelection);
        return;
    }
    // Taken from the list rather than the grid cell, so it does not depend on the row having been
    // filled.
    m_strMarcNo = m_varLevelTitles.value(row - 1);
    if (LIB_MsgBox(QStringLiteral("QCM003")) != 1)
        return;
    if (LIB_UnassignTitle(m_spec.titles, m_strLevelCode, m_strMarcNo) != 0)
        return;
    // Grid row and list entry go together, and only after the database call succeeds. Deleting row
    // 4 of 10 removes entry 3 and leaves 9 rows, so the old row 5 becomes row 4 and still matches
    // its entry.
    m_levelGrid->deleteRows(row, 1);
    m_levelGrid->setMaxRows(m_levelGrid->maxRows() - 1);
    m_varLevelTitles.removeAt(row - 1);
    m_delete->setEnabled(m_levelGrid->maxRows() > 0);
}

void frmOptLevelMan::cmdPrint_Click()
{
    if (m_levelGrid->maxRows() < 1)
        return;
    // Rows never scrolled into view are still blank, so all of them are filled before the grid is
    // printed.
    showPage(m_levelGrid, m_varLevelTitles, 1, m_levelGrid->maxRows());
    LIB_PrintCodeGrid(*m_levelGrid, m_spec.printTitle);
}
