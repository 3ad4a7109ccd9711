/*
 * Lets the user assign periodical titles to the nodes of a discipline tree and keep the tree's
 * ticks. Choosing a node reads its titles through subShowPeri, which also records the code and
 * name that the list belongs to; adding, removing and rebuilding end by calling it again. Search
 * hits fill a second list, from which the add command takes record numbers. Ticks change only on
 * screen until they are saved. The database functions return nonzero on failure, which leads to
 * LIB_ShowError. m_blnFilling mutes the tree's signals while the code itself changes nodes.
 */
#include "withdrawal/frmOldDiscipline.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "ordering/TitleSearchData.h"
#include "platform/MessageBox.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "withdrawal/DisciplineData.h"
#include "withdrawal/frmOldDisciplineModify.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using platform::MsgButton;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::showMessageBox;

namespace {

// Lies in the range Qt leaves to applications, so the key cannot collide with the text or check
// state that an item keeps under Qt's own roles.
constexpr int kKeyRole = Qt::UserRole + 1;

// Column c reads entry c - 1, so the order must match DisciplinePeriCol; the array below follows
// DisciplineResultCol in the same way.
const char *const kPeriCaptions[] = { "题名", "责任者", "出版者", "出版年", "索书号", "记录号" };
const char *const kResultCaptions[]
    = { "题名", "责任者", "出版者", "出版年", "索书号", "文献类型", "记录状态", "记录号" };

// captions must hold at least cols entries. Callers pass the enum value of the last column as
// cols, 6 for the titles and 8 for the hits, which keeps grid, enum and captions in step.
void prepareList(SpdGrid *grid, const char *const *captions, int cols)
{
    grid->setMaxCols(cols);
    grid->setMaxRows(0);
    for (int c = 1; c <= cols; ++c)
        grid->setText(c, 0, QString::fromUtf8(captions[c - 1]));
    grid->setOperationMode(SpdOpMode::Extended);
    grid->setLockedBlock(1, 1, cols, -1, true);
    grid->setColWidth(1, 24);
    for (int c = 2; c <= cols; ++c)
        grid->setColWidth(c, 11);
}

// The list's rows from a result, each row's columns through cell(col, row); the count in the
// corner cell, drawn once when filled.
template <typename Cell> void fillList(SpdGrid *grid, const DbResult &rows, int cols, Cell cell)
{
    grid->setRedraw(false);
    grid->setMaxRows(0);
    grid->setMaxRows(rows.rowCount);
    // Result rows count from 0 and grid rows from 1, row 0 holding the captions, so result row 0
    // lands in grid row 1. The cell function gets the grid's column but the result's row.
    for (int r = 0; r < rows.rowCount; ++r)
        for (int c = 1; c <= cols; ++c)
            grid->setText(c, r + 1, cell(c, r));
    grid->setText(0, 0, QString::number(rows.rowCount));
    grid->setRedraw(true);
}

// A changed check state makes the tree emit itemChanged, so callers raise m_blnFilling first;
// otherwise each node set here would start tvDiscipline_NodeCheck again.
void setTicked(QTreeWidgetItem *node, bool ticked)
{
    node->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

bool isTicked(const QTreeWidgetItem *node)
{
    return node->checkState(0) == Qt::Checked;
}

// Every node below takes the tick.
void spreadTick(QTreeWidgetItem *node, bool ticked)
{
    // Goes depth first and ends at nodes without children. The node passed in is not touched,
    // since its own state is the one being spread.
    for (int i = 0; i < node->childCount(); ++i) {
        setTicked(node->child(i), ticked);
        spreadTick(node->child(i), ticked);
    }
}

} // namespace

frmOldDiscipline::frmOldDiscipline(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOldDiscipline"));
    setWindowTitle(QStringLiteral("期刊学科导航"));
    // Closing destroys the object, so the window has to be made with new, and no pointer to it may
    // be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    tvDiscipline = new QTreeWidget(this);
    tvDiscipline->setObjectName(QStringLiteral("tvDiscipline"));
    tvDiscipline->setHeaderHidden(true);
    tvDiscipline->setColumnCount(1);
    tvDiscipline->setMinimumWidth(220);
    spdPeri = new SpdGrid(this);
    spdPeri->setObjectName(QStringLiteral("spdPeri"));
    spdResult = new SpdGrid(this);
    spdResult->setObjectName(QStringLiteral("spdResult"));
    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->setEditable(false);
    cmbType->setMinimumContentsLength(8);
    txtContent = new OneCellBox(this);
    txtContent->setObjectName(QStringLiteral("txtContent"));

    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdSearch = button("cmdSearch", QStringLiteral("查询(&S)"));
    cmdAdd = button("cmdAdd", QStringLiteral("增加(&A)"));
    cmdRemove = button("cmdRemove", QStringLiteral("移除(&R)"));
    cmdSave = button("cmdSave", QStringLiteral("保存(&V)"));
    cmdModify = button("cmdModify", QStringLiteral("修改(&M)"));
    cmdInit = button("cmdInit", QStringLiteral("初始化(&I)"));
    cmdExit = button("cmdExit", QStringLiteral("退出(&E)"));

    auto *searchRow = new QHBoxLayout;
    auto *pathLabel = new QLabel(QStringLiteral("检索途径："), this);
    pathLabel->setBuddy(cmbType);
    searchRow->addWidget(pathLabel);
    searchRow->addWidget(cmbType);
    searchRow->addWidget(txtContent, 1);
    searchRow->addWidget(cmdSearch);

    auto *titlesPane = new QWidget(this);
    auto *titlesLayout = new QVBoxLayout(titlesPane);
    titlesLayout->setContentsMargins(0, 0, 0, 0);
    titlesLayout->addWidget(new QLabel(QStringLiteral("学科期刊："), titlesPane));
    titlesLayout->addWidget(spdPeri, 1);
    auto *hitsPane = new QWidget(this);
    auto *hitsLayout = new QVBoxLayout(hitsPane);
    hitsLayout->setContentsMargins(0, 0, 0, 0);
    hitsLayout->addLayout(searchRow);
    hitsLayout->addWidget(new QLabel(QStringLiteral("检索结果："), hitsPane));
    hitsLayout->addWidget(spdResult, 1);
    auto *lists = new QSplitter(Qt::Vertical, this);
    lists->addWidget(titlesPane);
    lists->addWidget(hitsPane);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : { cmdAdd, cmdRemove, cmdSave, cmdModify, cmdInit, cmdExit })
        buttons->addWidget(b);

    auto *panes = new QSplitter(Qt::Horizontal, this);
    panes->addWidget(tvDiscipline);
    panes->addWidget(lists);
    panes->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panes, 1);
    layout->addLayout(buttons);
    resize(980, 640);

    // The guard drops the signals raised while the tree is cleared and filled; the null test
    // covers a tree left without a current item.
    connect(tvDiscipline, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        if (!m_blnFilling && node)
            tvDiscipline_NodeClick(node);
    });
    // itemChanged also fires for text, data and flags, so without the guard every item set up in
    // subFillTree would be handled as a user's tick.
    connect(tvDiscipline, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node, int) {
        if (!m_blnFilling)
            tvDiscipline_NodeCheck(node);
    });
    connect(txtContent, &OneCellBox::accepted, this, [this] { cmdSearch_Click(); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { cmdModify_Click(); });
    connect(cmdInit, &QPushButton::clicked, this, [this] { cmdInit_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { LIB_UnloadWidget(this); });
    // Comes last because it fills the lists, the combo box and the tree made above.
    Form_Load();
}

// A null node gives an empty key, so callers may pass currentItem() unchecked.
QString frmOldDiscipline::keyOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

void frmOldDiscipline::Form_Load()
{
    prepareList(spdPeri, kPeriCaptions, kPeriRecNo);
    prepareList(spdResult, kResultCaptions, kResRecNo);
    cmbType->clear();
    // Combo index i is also the index into g_udtOrdSearchPath. cmdSearch_Click relies on this, so
    // entries must not be sorted or skipped.
    for (int i = 0; i < g_intOrdSearchPathCnt; ++i)
        cmbType->addItem(g_udtOrdSearchPath[i].Caption);
    if (cmbType->count() > 0)
        cmbType->setCurrentIndex(0);
    LIB_InitFlexGrid(txtContent);
    subFillTree();
}

// A failed read leaves the tree empty, which cmdSave_Click takes as a sign not to store anything.
// m_blnFilling is lowered on both ways out; left raised, it would silence clicks and ticks from
// then on.
void frmOldDiscipline::subFillTree()
{
    m_blnFilling = true;
    tvDiscipline->clear();
    DbResult rows;
    if (intLoadDisciplines(rows) != 0) {
        m_blnFilling = false;
        LIB_ShowError();
        return;
    }
    QHash<QString, QTreeWidgetItem *> byKey;
    QTreeWidgetItem *root = nullptr;
    // Parents must come before their children: byKey.value returns null for a key not yet
    // inserted, and the new item would then belong to no tree.
    for (const DisciplineNode &n : disciplineTree(rows)) {
        auto *item = n.parentKey.isEmpty() ? new QTreeWidgetItem(tvDiscipline)
                                           : new QTreeWidgetItem(byKey.value(n.parentKey));
        item->setText(0, n.text);
        item->setData(0, kKeyRole, n.key);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Stored ticks are shown as they are. With m_blnFilling up they do not spread, so a parent
        // and its children may differ.
        setTicked(item, n.ticked);
        byKey.insert(n.key, item);
        if (!root)
            root = item;
    }
    if (root) {
        root->setExpanded(true);
        // Selecting the root is muted too, so no titles are read at this point.
        tvDiscipline->setCurrentItem(root);
    }
    m_blnFilling = false;
}

// The argument can be ignored because the tree has already updated currentItem(), which
// subShowPeri reads, when the signal arrives.
void frmOldDiscipline::tvDiscipline_NodeClick(QTreeWidgetItem *)
{
    subShowPeri();
}

void frmOldDiscipline::subShowPeri()
{
    const QTreeWidgetItem *node = tvDiscipline->currentItem();
    // The root stands for no discipline, so the list and the remembered code are emptied together,
    // and a later removal finds no rows to act on.
    if (!node || keyOf(node) == kDisciplineRootKey) {
        spdPeri->setMaxRows(0);
        spdPeri->setText(0, 0, QStringLiteral("0"));
        m_strPeriCode.clear();
        m_strPeriName.clear();
        return;
    }
    DbResult rows;
    const QString code = strDisciplineCode(keyOf(node));
    // On failure the old rows stay and so do m_strPeriCode and m_strPeriName, so the list and its
    // remembered discipline still belong together.
    if (intLoadDisciplineTitles(code, rows) != 0) {
        LIB_ShowError();
        return;
    }
    fillList(spdPeri, rows, kPeriRecNo, [&](int c, int r) { return rows.text(c - 1, r); });
    m_strPeriCode = code;
    m_strPeriName = node->text(0);
}

// A tick goes down to every node below and one level up; clearing a tick only goes down. Ticking a
// node two levels below the root ticks its unticked parent but not the root, because the parent's
// own change is muted by m_blnFilling.
void frmOldDiscipline::tvDiscipline_NodeCheck(QTreeWidgetItem *node)
{
    m_blnFilling = true;
    const bool ticked = isTicked(node);
    spreadTick(node, ticked);
    if (ticked && node->parent() && !isTicked(node->parent()))
        setTicked(node->parent(), true);
    m_blnFilling = false;
}

void frmOldDiscipline::cmdSearch_Click()
{
    const int path = cmbType->currentIndex();
    // The index is -1 when the combo box is empty.
    if (path < 0 || path >= g_intOrdSearchPathCnt)
        return;
    const QString group = g_udtOrdSearchPath[path].Code;
    const QString key = strOrdSearchKey(LIB_GetGridCell(txtContent), group);
    // Without a usable key the search ends silently and the earlier hits stay listed.
    if (key.isEmpty())
        return;
    DbResult rows;
    {
        WaitPointerScope wait;
        if (intSearchDisciplineHits(group, key, rows) != 0) {
            LIB_ShowError();
            return;
        }
        // The first five columns follow the result's order, so grid column 5 reads result column
        // 4. From there on the type and status codes are turned into names, and the record number
        // is read through its own constant.
        fillList(spdResult, rows, kResRecNo, [&](int c, int r) {
            switch (c) {
            case kResDocType:
                return strGetDocTypeName(rows.text(kDhDocType, r));
            case kResUseFlag:
                return strGetMarcStatusName(rows.text(kDhUseFlag, r));
            case kResRecNo:
                return rows.text(kDhRecNo, r);
            default:
                return rows.text(c - 1, r);
            }
        });
    }
}

// Acts on the node selected now. Nothing happens on the root, whose code is empty, or when no hit
// is selected.
void frmOldDiscipline::cmdAdd_Click()
{
    const QString code = strSelectedCode();
    const QStringList recNos = selectedTexts(spdResult, kResRecNo);
    if (code.isEmpty() || recNos.isEmpty())
        return;
    if (intAddDisciplineTitles(code, strSelectedName(), recNos) != 0) {
        LIB_ShowError();
        return;
    }
    subShowPeri();
}

void frmOldDiscipline::cmdRemove_Click()
{
    // Collected before the question, so an empty selection asks nothing.
    const QStringList recNos = selectedTexts(spdPeri, kPeriRecNo);
    if (recNos.isEmpty() || !blnAsk(QStringLiteral("是否确认移除选择期刊？"), true))
        return;
    // the titles listed are those of the discipline listed last, whatever is selected now
    if (intRemoveDisciplineTitles(m_strPeriCode, m_strPeriName, recNos) != 0) {
        LIB_ShowError();
        return;
    }
    subShowPeri();
}

// Sends the state of every discipline, changed or not: with 3 of 10 ticked, the lists hold 3 and 7
// codes.
void frmOldDiscipline::cmdSave_Click()
{
    if (tvDiscipline->topLevelItemCount() == 0)
        return; // the disciplines could not be read: there is nothing to store
    QStringList ticked, cleared;
    // Visits nodes at every depth, whether expanded or not.
    for (QTreeWidgetItemIterator it(tvDiscipline); *it; ++it) {
        const QString code = strDisciplineCode(keyOf(*it));
        if (code.isEmpty())
            continue; // the root stands for no discipline
        (isTicked(*it) ? ticked : cleared) << code;
    }
    if (intSaveDisciplineFlags(ticked, cleared) != 0) {
        LIB_ShowError();
        return;
    }
    showInfo(QStringLiteral("数据保存完成。"));
}

void frmOldDiscipline::cmdModify_Click()
{
    const QString code = strSelectedCode();
    if (code.isEmpty())
        return;
    frmOldDisciplineModify dialog(this);
    // Must be set before exec, because the dialog reads the discipline when it is first shown. Its
    // result is not needed here, as it stores the edits itself.
    dialog.m_strDcpCode = code;
    dialog.exec();
}

// With no titles assigned, one Yes starts the rebuild; with 25 assigned, a second question warns
// that they will be deleted. A failed count stops before anything is changed.
void frmOldDiscipline::cmdInit_Click()
{
    if (!blnAsk(QStringLiteral("是否确认初始化？"), false))
        return;
    int count = 0;
    if (intCountDisciplineTitles(count) != 0) {
        LIB_ShowError();
        return;
    }
    if (count > 0 && !blnAsk(QStringLiteral("已经存在相应数据，初始化会将数据全部删除，是否继续？"), false))
        return;
    if (intRebuildDisciplineTitles(count > 0) != 0) {
        LIB_ShowError();
        return;
    }
    subShowPeri();
    showInfo(QStringLiteral("初始化完成。"));
}

// Anything but the Yes button counts as refusal, so a stray Enter changes nothing.
bool frmOldDiscipline::blnAsk(const QString &text, bool warning) const
{
    return showMessageBox(warning ? MsgIcon::Warning : MsgIcon::Question, text, windowTitle(),
               MsgButtons::YesNo, MsgButton::No)
        == MsgButton::Yes;
}

void frmOldDiscipline::showInfo(const QString &text) const
{
    showMessageBox(MsgIcon::Information, text, windowTitle());
}

QString frmOldDiscipline::strSelectedCode() const
{
    return strDisciplineCode(keyOf(tvDiscipline->currentItem()));
}

QString frmOldDiscipline::strSelectedName() const
{
    const QTreeWidgetItem *node = tvDiscipline->currentItem();
    return node ? node->text(0) : QString();
}

// Reads the displayed text, so the column asked for must show the raw value, as the record number
// columns do.
QStringList frmOldDiscipline::selectedTexts(const SpdGrid *grid, int col)
{
    QStringList out;
    for (int row : grid->selectedRows())
        out << grid->text(col, row);
    return out;
}

void LIB_RegisterDisciplineWindow()
{
    LIB_RegisterFeatureWindow(QStringLiteral("frmOldDiscipline"), [] { return new frmOldDiscipline; });
}
