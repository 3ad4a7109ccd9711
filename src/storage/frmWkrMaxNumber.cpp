/*
 * Shows the workers in a tree beside a list of the selected worker's sections. The first showing
 * loads the workers; selecting one reads its sections and makes it m_Node, the worker that the
 * assign and delete tools act on. Tree nodes hold row numbers into m_varWkrResult, so the tree and
 * that result have to be refilled together. Toolbar clicks meet in tbToolBar_ButtonClick, which
 * carries out the tool and then reads the current worker's sections again.
 */
#include "storage/frmWkrMaxNumber.h"

#include "codetables/frmOptCode.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "storage/PropSectionData.h"
#include "storage/frmSection.h"
#include "storage/frmWkrMaxEdit.h"

#include <QAction>
#include <QApplication>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("财产帐管理");
// Each tree node carries two values: its key, which nodeByKey searches for, and its row in
// m_varWkrResult.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kRowRole = Qt::UserRole + 1;
constexpr int kMinSplitTwips = 1500, kListMinTwips = 7200;
constexpr int kWidthTwips = 10020, kHeightTwips = 6000;

} // namespace

frmWkrMaxNumber::frmWkrMaxNumber(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmWkrMaxNumber"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);

    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct
    {
        const char *caption, *key, *tip;
    } tools[] = { { "设置", "New", "新增设置" }, { "删除", "Del", "删除" },
        { "类目", "MaxNumber", "总账类目参数设置" }, { "区间", "Section", "" },
        { "刷新", "Refresh", "刷新" } };
    for (const auto &t : tools) {
        QAction *a = tbToolBar->addAction(QString::fromUtf8(t.caption));
        const QString key = QString::fromLatin1(t.key);
        // tool() finds the action by this object name, so the keys here and in its callers must
        // match; an unknown key gives a null pointer, which the callers do not test.
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(t.tip));
        connect(a, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
    }

    trvWkr = new QTreeWidget(this);
    trvWkr->setObjectName(QStringLiteral("trvWkr"));
    trvWkr->setHeaderHidden(true);
    trvWkr->setRootIsDecorated(false);
    lvwMaxNumber = new FlexGrid(this);
    lvwMaxNumber->setObjectName(QStringLiteral("lvwMaxNumber"));
    lvwMaxNumber->setEditable(FlexEditable::None);
    lvwMaxNumber->setFlexSelectionMode(FlexSelectionMode::ByRow);
    lvwMaxNumber->setFixedCols(0);
    setListHeaders();

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(trvWkr);
    splitter->addWidget(lvwMaxNumber);
    splitter->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbToolBar);
    layout->addWidget(splitter, 1);
    resize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));

    connect(trvWkr, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        // The signal carries a null node when the tree loses its current item; m_Node then stays
        // as it was.
        if (node)
            trvWkr_NodeClick(node);
    });
    connect(lvwMaxNumber, &FlexGrid::rowColChanged, this, [this] {
        // Row 0 is the header, so only a data row enables the delete tool.
        if (lvwMaxNumber->row() >= 1 && lvwMaxNumber->row() < lvwMaxNumber->rows()) {
            tool(QStringLiteral("New"))->setEnabled(true);
            tool(QStringLiteral("Del"))->setEnabled(true);
        }
    });
    connect(splitter, &QSplitter::splitterMoved, this, [this](int pos) { SizeControls(pixelsToTwips(pos)); });
}

QAction *frmWkrMaxNumber::tool(const QString &key) const
{
    return tbToolBar->findChild<QAction *>(key);
}

int frmWkrMaxNumber::workerRow(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kRowRole).toInt() : -1;
}

QTreeWidgetItem *frmWkrMaxNumber::nodeByKey(const QString &key) const
{
    for (int i = 0; i < trvWkr->topLevelItemCount(); ++i)
        if (trvWkr->topLevelItem(i)->data(0, kKeyRole).toString() == key)
            return trvWkr->topLevelItem(i);
    return nullptr;
}

void frmWkrMaxNumber::showEvent(QShowEvent *event)
{
    // showEvent comes again each time the window is hidden and shown; the flag keeps the workers
    // and the selection from being reloaded then.
    if (!m_blnLoaded) {
        m_blnLoaded = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

void frmWkrMaxNumber::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The tree keeps its width when the window is resized, as far as the limits in SizeControls
    // allow.
    const QList<int> sizes = splitter->sizes();
    if (!sizes.isEmpty())
        SizeControls(pixelsToTwips(sizes.first()));
}

void frmWkrMaxNumber::Form_Load()
{
    LIB_CenterForm(this, 0);
    {
        const QSignalBlocker quiet(trvWkr);
        trvWkr->clear();
    }
    // clear has deleted the nodes, so the old pointer must not be used again.
    m_Node = nullptr;
    if (intLoadStoreWorkers(m_varWkrResult) != 0) {
        m_varWkrResult = DbResult();
        LIB_ShowError();
    } else {
        const QIcon real = style()->standardIcon(QStyle::SP_DirHomeIcon);
        const QSignalBlocker quiet(trvWkr);
        for (int i = 0; i < m_varWkrResult.rowCount; ++i) {
            auto *node = new QTreeWidgetItem(trvWkr);
            const QString no = m_varWkrResult.text(0, i);
            node->setText(0, no + u' ' + m_varWkrResult.text(1, i));
            // Worker "12" gets the key "W12".
            node->setData(0, kKeyRole, QStringLiteral("W") + no);
            node->setData(0, kRowRole, i);
            node->setIcon(0, real);
        }
        // The window starts without a chosen worker, which is why the assign and delete tools are
        // disabled below.
        trvWkr->setCurrentItem(nullptr);
    }
    setListHeaders();
    tool(QStringLiteral("New"))->setEnabled(false);
    tool(QStringLiteral("Del"))->setEnabled(false);
    SizeControls(kMinSplitTwips * 2);
}

void frmWkrMaxNumber::setListHeaders()
{
    lvwMaxNumber->setRedraw(false);
    // Cutting the grid to one row drops the old sections; the header is then written anew.
    lvwMaxNumber->setRows(1);
    lvwMaxNumber->setCols(kColCount);
    lvwMaxNumber->setFixedRows(1);
    const char *headers[kColCount] = { "区间代码", "总帐类目", "财产号前缀", "财产号起始", "财产号截止" };
    for (int c = 0; c < kColCount; ++c)
        lvwMaxNumber->setTextMatrix(0, c, QString::fromUtf8(headers[c]));
    lvwMaxNumber->setRedraw(true);
}

void frmWkrMaxNumber::SizeControls(int positionTwips)
{
    const int width = pixelsToTwips(this->width());
    // The list's minimum is applied after the tree's, and the tree's once more at the end, so the
    // tree wins in a narrow window. At a width of 10020 a position of 3000 becomes 10020 - 7200 =
    // 2820; at a width of 8000 the limit would be 800, so 1500 is used.
    int pos = std::max(positionTwips, kMinSplitTwips);
    pos = std::min(pos, width - kListMinTwips);
    if (pos < kMinSplitTwips)
        pos = kMinSplitTwips;
    const int left = twipsToPixels(pos);
    const QSignalBlocker quiet(splitter);
    splitter->setSizes({ left, std::max(1, this->width() - left - splitter->handleWidth()) });
}

void frmWkrMaxNumber::trvWkr_NodeClick(QTreeWidgetItem *node)
{
    const int row = workerRow(node);
    if (row < 0 || row >= m_varWkrResult.rowCount)
        return;
    const QString no = m_varWkrResult.text(0, row);
    setWindowTitle(kCaption + u' ' + no + u' ' + m_varWkrResult.text(1, row));
    // A non-zero result means the window is already closing. m_Node is set after the read, so it
    // names a worker whose sections are in the list.
    if (intGetMaxNumber(no) != 0)
        return;
    m_Node = node;
    tool(QStringLiteral("New"))->setEnabled(true);
    // The fresh list has no data row selected, so there is nothing to delete yet.
    tool(QStringLiteral("Del"))->setEnabled(false);
}

int frmWkrMaxNumber::intGetMaxNumber(const QString &wkrNo)
{
    DbResult rows;
    tool(QStringLiteral("Del"))->setEnabled(false);
    if (intLoadWorkerSections(wkrNo, rows) != 0) {
        LIB_ShowError();
        // With WA_DeleteOnClose the object is deleted later, from the event loop, so the callers
        // can still return through it.
        close();
        return -1;
    }
    setListHeaders();
    lvwMaxNumber->setRedraw(false);
    // One row more than the sections, for the header: four sections make five rows, and section r
    // goes to row r + 1.
    lvwMaxNumber->setRows(rows.rowCount + 1);
    for (int r = 0; r < rows.rowCount; ++r)
        for (int c = 0; c < kColCount; ++c)
            lvwMaxNumber->setTextMatrix(r + 1, c, rows.text(c, r).trimmed());
    {
        // Back on the header, cmdDel finds no section. The signal is held back so that moving the
        // row does not run the handler that enables the tools.
        const QSignalBlocker quiet(lvwMaxNumber);
        lvwMaxNumber->setRow(0);
    }
    lvwMaxNumber->setRedraw(true);
    lvwMaxNumber->autoSize(0, kColCount - 1);
    return 0;
}

// "Refresh" has no branch of its own: the reload at the end is all it does. The same reload shows
// the effect of an assignment or a removal.
void frmWkrMaxNumber::tbToolBar_ButtonClick(const QString &key)
{
    if (key == QLatin1String("New")) {
        if (!m_Node)
            return;
        // A failed read is reported and leaves the list empty; the dialog still shows.
        frmWkrMaxEdit dialog(this);
        dialog.intLoadCandidates();
        dialog.exec();
    } else if (key == QLatin1String("Del")) {
        cmdDel();
    } else if (key == QLatin1String("MaxNumber")) {
        LIB_OpenCategoryEditor(this);
    } else if (key == QLatin1String("Section")) {
        // The QPointer turns null once a closed section window has been deleted, so a new one is
        // made; a window still open is brought to the front instead.
        if (!m_frmSection)
            m_frmSection = new frmSection(this);
        m_frmSection->show();
        m_frmSection->raise();
        m_frmSection->activateWindow();
    }
    reloadCurrentWorker();
}

void frmWkrMaxNumber::reloadCurrentWorker()
{
    QTreeWidgetItem *node = trvWkr->currentItem();
    // Called directly, because the current item has not changed and the tree would send no signal.
    if (node)
        trvWkr_NodeClick(node);
}

void frmWkrMaxNumber::cmdDel()
{
    const int row = lvwMaxNumber->row();
    if (!m_Node || row < 1 || row >= lvwMaxNumber->rows())
        return;
    const QString section = lvwMaxNumber->textMatrix(row, kColCode);
    // The worker comes from m_Node, whose sections fill the list, so the worker and the section
    // code belong together.
    const QString wkr = m_varWkrResult.text(0, workerRow(m_Node));
    if (LIB_MsgBox(QStringLiteral("QCM003")) == 2)
        return;
    // The list is not touched here; tbToolBar_ButtonClick reads it again after this returns.
    if (intRemoveAssignment(wkr, section) != 0)
        LIB_ShowError();
}
