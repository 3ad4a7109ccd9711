/*
 * Runs the ordering-catalogue window: a docked tree of catalogues, tabbed title lists and a
 * toolbar whose clicks all go through one dispatcher. Commands act on the current list,
 * m_frmCurCataList, which document activation and ShowListForm callers keep pointing at the list
 * in use. A search fills a separate result document, while deleting, pasting and renumbering go to
 * the database first and then reload the list through the tree. Row position and row count are
 * kept here beside the grid's own, so code that moves the row or refills a list must keep them in
 * step. Numbered button modes decide which commands can be used in each state.
 */
#include "catalog/frmCataLog.h"

#include "catalog/CataTreeDrop.h"
#include "catalog/CatalogueData.h"
#include "catalog/CatalogueTools.h"
#include "catalog/frmCataBatchOrd.h"
#include "catalog/frmCataFindText.h"
#include "catalog/frmCataFmtFreq.h"
#include "catalog/frmCataList.h"
#include "catalog/frmCataTree.h"
#include "catalog/frmOrdFind.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTreeWidget>

namespace {

// Document keys. onDocumentActivated branches on them: the entry row is enabled only under the
// first, and the other two get their own button modes.
const QString kResultList = QStringLiteral("ASORD_RESULT_LIST");
const QString kSearchList = QStringLiteral("ASORD_SEARCH_LIST");
const QString kCompList = QStringLiteral("ASORD_COMP_LIST");

// The command keys are the contract of this table: dispatch, isChecked and command() find a tool
// by the same text, and dispatch ignores a key it has no branch for. popSearch must match the
// popup added in the constructor, and splitFileNew is the parent under which fillTemplateMenu
// hangs the templates.
DockLayout cataLayout()
{
    using T = DockTool;
    return DockLayout { "", {},
        { { "tbToolBar", "征订组织",
            { { "scpSearch", "查询选项", {}, T::Popup, "Search", "", "popSearch" },
                { "edtSearch", "输入查询内容", {}, T::Edit },
                { "cmdSearch", "查询", {}, T::Button, "Search" }, { "", "", {}, T::Separator },
                { "cmdFirst", "最前一个记录", {}, T::Button, "First" },
                { "cmdPrevious", "上一个记录", {}, T::Button, "Previous" },
                { "edtDataSet", "输入记录行数", {}, T::Edit },
                { "cmdNext", "下一个记录", {}, T::Button, "Next" },
                { "cmdLast", "最后一个记录", {}, T::Button, "Last" }, { "", "", {}, T::Separator },
                { "splitFileNew", "新增征订明细", {}, T::Split, "New" },
                { "cmdListDel", "删除征订明细", {}, T::Button, "Del" },
                { "cmdListCut", "剪切征订明细", {}, T::Button, "Cut" },
                { .key = "cmdListCopy", .caption = "复制征订明细", .picture = "Copy", .keys = "Ctrl+C" },
                { .key = "cmdListPaste", .caption = "粘贴征订明细", .picture = "Paste", .keys = "Ctrl+V" },
                { "cmdMultiSelect", "多选模式", {}, T::Toggle, "MultiSelect" },
                { "cmdSelectAll", "全选", {}, T::Toggle, "SelectAll" },
                { "cmdStandard", "规范征订号", {}, T::Button, "Standard" },
                { "cmdFmtFreq", "规范出版频率和价格", {}, T::Button, "FmtFreq" },
                { "cmdBatchOrder", "征订数据批量订购", {}, T::Button, "BatchOrder" },
                { "cmdPrint", "打印", {}, T::Button, "Print" }, { "", "", {}, T::Separator },
                { "cmdMarcFind", "查询MARC", {}, T::Button, "MarcSearch" },
                { "cmdMarcAdd", "插入MARC字段", {}, T::Button, "MarcAdd" },
                { "cmdMarcDel", "删除MARC字段", {}, T::Button, "MarcDel" },
                { "cmdMarcSimpl", "简单编目", {}, T::Toggle, "MarcSimple" },
                { "cmdSave", "保存", {}, T::Button, "Save" },
                { "cmdSwitch", "MARC模式", {}, T::Toggle, "Switch" } } } },
        "", {},
        { { "mnuContextMenu", "", { { "cmdCopyText", "复制当前单元文本" }, { "cmdFind", "查找文本" } } } },
        {} };
}

} // namespace

// The order matters. The layout comes first because later steps look up its commands, and the tree
// exists before the first list because document activation may use it.
frmCataLog::frmCataLog(QWidget *parent)
    : DockFrame(parent)
{
    setObjectName(QStringLiteral("frmCataLog"));
    setWindowTitle(QStringLiteral("征订组织"));
    applyLayout(cataLayout());
    cataDisableUnbuilt(this);
    // Sized to one entry per mode command before any document exists, because activating the
    // result list applies m_saved.
    m_saved = QVector<CataCommandState>(cataModeCommands().size(), CataCommandState { false, false, 0 });
    connect(this, &DockFrame::commandClick, this, [this](DockCommand *c) { dispatch(c); });
    connect(this, &DockFrame::documentActivated, this, [this](DockDocument *d) { onDocumentActivated(d); });
    connect(this, &DockFrame::toolKeyDown, this, [this](DockCommand *c, int k) { onToolKey(c, k); });

    m_tree = new frmCataTree(this);
    m_drop = new CataTreeDrop(this);
    DockPane *pane = addPane(QStringLiteral("dwCataTree"), QStringLiteral("征订目录"), m_tree);
    dockPane(pane, DockSide::Left, 4800);
    setDocumentsTabbed(true);
    m_frmCurCataList = ShowListForm(kResultList, QStringLiteral("征订明细"));
    // Set after ShowListForm, since activating the new document can already have written both
    // values from its grid.
    m_intSpdPos = m_intMaxRows = 0;
    showPosition();
    fillTemplateMenu();
    m_find = new frmOrdFind;
    m_find->m_iType = 1;
    m_find->onSearch = [this](const QString &publ, const QString &year, int path, const QString &text) {
        subSearch(publ, year, path, text);
    };
    {
        DockRedrawGuard noDraw(this);
        command(QStringLiteral("edtSearch"))->setToolText(QString());
        // A non-zero result means the search panel could not be prepared. It is then deleted and
        // the pointer cleared, which is what cmdSearch tests before it reads the panel's combo
        // boxes.
        if (m_find->InitOrdSearchTB() == 0) {
            DockPopup *pop = addPopup(QStringLiteral("popSearch"), m_find);
            pop->resize(m_find->sizeHint());
        } else {
            delete m_find;
            m_find = nullptr;
        }
    }
    setResourceFile(LIB_ProgramFolder() + QStringLiteral("china.dlr"));
    m_tree->subShowPublList();
    if (QTreeWidgetItem *first = m_tree->selectedNode())
        m_tree->nodeClick(first);
}

frmCataLog::~frmCataLog() = default;

// A key without a command counts as unchecked, and so does a checked value other than 1.
bool frmCataLog::isChecked(const char *key) const
{
    const DockCommand *c = command(QString::fromLatin1(key));
    return c && c->checkedValue() == 1;
}

// Returns the list of the document with this key, making it on first use and activating it
// afterwards; an empty key makes a new document on each call. The caller stores the result in
// m_frmCurCataList.
frmCataList *frmCataLog::ShowListForm(const QString &key, const QString &caption)
{
    DockRedrawGuard noDraw(this);
    DockDocument *doc = key.isEmpty() ? nullptr : findDocument(key);
    if (!doc) {
        auto *list = new frmCataList(this);
        // Connected only when the list is created, so activating it again does not open the
        // context menu twice for one click.
        connect(list->spdBookInfo, &SpdGrid::rightClicked, this, [this](int, int, QPoint at) {
            if (QMenu *m = menu(QStringLiteral("mnuContextMenu")))
                m->popup(at);
        });
        doc = addDocument(key, caption, list, key != kResultList);
        maximize(doc);
        return list;
    }
    activate(doc);
    // The cast is unchecked: pass only keys of documents that host a frmCataList.
    return static_cast<frmCataList *>(doc->hostedWindow());
}

// Applies one column of the command table; a mode without a column changes no command. Modes 40 to
// 43 belong to the search and comparison documents and are kept out of m_saved, so m_saved still
// holds the result list's buttons when the user comes back to it.
void frmCataLog::subButtonControl(int mode)
{
    DockRedrawGuard noDraw(this);
    const QVector<CataCommandState> column = cataModeColumn(mode);
    if (!column.isEmpty())
        cataApplyCommands(this, column);
    if (mode < 40 || mode > 43)
        m_saved = cataReadCommands(this);
}

// Puts back the buttons last saved outside modes 40 to 43. The select-all state is then taken from
// the current list, because it belongs to the list and not to the mode.
void frmCataLog::subRestoreButtonState()
{
    DockRedrawGuard noDraw(this);
    cataApplyCommands(this, m_saved);
    command(QStringLiteral("cmdSelectAll"))
        ->setCheckedValue(m_frmCurCataList && m_frmCurCataList->blnSelectAll ? 1 : 0);
}

// Shows position and count, such as 3/120. An empty list shows 0/0 even when m_intSpdPos holds 1.
void frmCataLog::showPosition()
{
    command(QStringLiteral("edtDataSet"))
        ->setToolText(
            QString::number(m_intMaxRows == 0 ? 0 : m_intSpdPos) + u'/' + QString::number(m_intMaxRows));
}

// Loads the entry row and the record of title row pos. Type 0 also moves the grid there; other
// types leave the grid alone. The caller sets m_intSpdPos first, because the position shown comes
// from it and not from pos. With 20 rows, pos 500 and type 0 give position 1 and load row 1;
// another type only resets the position and loads nothing.
void frmCataLog::subLocate(int pos, int type)
{
    SpdGrid *g = m_frmCurCataList->spdBookInfo;
    if (pos < 1 || pos > g->maxRows()) {
        m_intSpdPos = 1;
        showPosition();
        // a row outside the list sends the grid to row 1, which is then the row to load
        if (type != 0 || g->maxRows() == 0)
            return;
        pos = 1;
    } else {
        showPosition();
    }
    if (type == 0) {
        // The user's column is kept, but never left of column 3, the entry number; columns 1 and 2
        // hold the catalogue the entry belongs to.
        g->setActiveCell(qMax(3, g->activeCol()), pos);
        if (g->operationMode() == SpdOpMode::Single)
            g->setRowSelected(pos, true);
        g->showCell(qMax(3, g->activeCol()), pos);
    }
    // every way of reaching a row loads both: a save writes the entry row under the pane's record
    m_frmCurCataList->subGetAsordInfos(pos);
    m_frmCurCataList->subShowRowRecord(pos);
}

// Leaves the rows found in m_varSearchResult and passes the status on: subSearch takes a negative
// value as failure and 0 as nothing found.
int frmCataLog::intSSeek_Marc(const QString &publCode, const QString &year, int index, const QString &value)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int r = intSeekCatalogues(publCode, year, index, value, m_varSearchResult);
    QApplication::restoreOverrideCursor();
    return r;
}

// The search runs before any document is opened, so a failed or empty search leaves the user on
// the list they were in.
void frmCataLog::subSearch(const QString &publCode, const QString &year, int index, const QString &value)
{
    const int status = intSSeek_Marc(publCode, year, index, value);
    if (status < 0)
        return;
    if (status == 0) {
        LIB_MsgBox(QStringLiteral("EQK140"));
        return;
    }
    m_frmCurCataList = ShowListForm(kSearchList, QStringLiteral("查询结果"));
    // Set for search results as well as comparisons: switchMultiSelect reads it to choose between
    // modes 40 to 43 and the ordinary 31 and 32.
    m_frmCurCataList->blnIsCompare = true;
    subShowSpread();
}

// Copies m_varSearchResult into the current list, so subSearch must have made the search list
// current first. Result rows count from 0 and grid rows from 1: result row 0 goes to title row 1.
void frmCataLog::subShowSpread()
{
    SpdGrid *g = m_frmCurCataList->spdBookInfo;
    g->setRedraw(false);
    g->setMaxRows(m_varSearchResult.rowCount);
    g->setColHidden(1, false);
    // Distributor and year columns are shown here because the rows of a search need not come from
    // one catalogue.
    g->setColHidden(2, false);
    for (int r = 0; r < m_varSearchResult.rowCount; ++r)
        m_frmCurCataList->setTitleRow(r + 1, m_varSearchResult, r);
    g->setText(0, 0, QString::number(m_varSearchResult.rowCount));
    g->setRedraw(true);
    if (m_varSearchResult.rowCount > 0)
        m_frmCurCataList->subGetAsordInfos(1);
    subButtonControl(40);
    m_intSpdPos = qMax(1, g->activeRow());
    m_intMaxRows = m_varSearchResult.rowCount;
    showPosition();
}

// Offers the worksheet templates under the New button. A template's extension is C or U followed
// by a two-character document type, and only types whose property is 1 are kept. For a file
// abc.CXY the type tested is XY and the caption is abc.
void frmCataLog::fillTemplateMenu()
{
    const QString folder = LIB_GetEnv(19).toString();
    QStringList kept;
    QStringList kinds;
    for (const char *kind : { "C", "U" }) {
        const QStringList names = QDir(folder).entryList(
            { QStringLiteral("*.") + QLatin1String(kind) + QStringLiteral("??") }, QDir::Files, QDir::Name);
        for (const QString &name : names)
            if (intGetDocTypeProp(name.right(2)) == 1) {
                kept << QDir(folder).filePath(name);
                kinds << QString::fromLatin1(kind);
            }
    }
    // The template used last goes to the top. If its file is gone or filtered out, indexOf gives
    // -1 and the list keeps its folder order, C templates before U templates.
    const QString last = LIB_UserSettings()->value(QStringLiteral("CataLog/TemplateFile")).toString();
    QList<int> order;
    const int first = kept.indexOf(last);
    if (first >= 0)
        order << first;
    for (int i = 0; i < kept.size(); ++i)
        if (i != first)
            order << i;
    for (int i : order) {
        const QString title = QFileInfo(kept[i]).fileName().chopped(4);
        // The full path serves as the command key: dispatch recognises the NewTemple group and
        // hands the key straight to subNewMarc as the file to open.
        DockCommand *c = addCommand(kept[i], title,
            kinds[i] == QLatin1String("C") ? QStringLiteral("CNPublish") : QStringLiteral("USPublish"),
            QStringLiteral("NewTemple"), DockTool::Button, QStringLiteral("splitFileNew"));
        c->setObjectName(kept[i]);
    }
}

// Starts a new record in the current list. The entry row is loaded for row -1, which is no title
// row, before the defaults go in, so the defaults must come second. The path is stored so that
// fillTemplateMenu can put it first next time.
void frmCataLog::subNewMarc(const QString &templatePath)
{
    frmCataList *list = m_frmCurCataList;
    list->subChangeTemplate(templatePath);
    LIB_UserSettings()->setValue(QStringLiteral("CataLog/TemplateFile"), templatePath);
    list->subGetAsordInfos(-1);
    list->subGetAsordDefault();
    // The list and its worksheet each keep a new-record flag. moveTo and switchWorksheet clear
    // them together, so set them together too.
    list->m_blnMarcNew = list->m_blnTureMarcNew = true;
    list->ws->m_blnMarcNew = true;
    list->ws->m_MarcMode = 1;
    list->HideMarc(false, 0);
    // A simple view already switched on is applied again to the new record. Mode 21 is a new
    // record in simple view, 20 in full view.
    if (isChecked("cmdMarcSimpl")) {
        list->subSimpleBM(true);
        subButtonControl(21);
    } else {
        subButtonControl(20);
    }
}

// Goes to a title row and gives up a new record being edited. The flags must be cleared before
// subLocate, because subShowRowRecord does nothing while a new record is edited and the pane would
// keep the old content.
void frmCataLog::moveTo(int pos)
{
    m_intSpdPos = pos;
    frmCataList *list = m_frmCurCataList;
    list->m_blnMarcNew = list->m_blnTureMarcNew = false;
    list->ws->m_blnMarcNew = false;
    subLocate(m_intSpdPos, 0);
    if (isChecked("cmdMarcSimpl"))
        subButtonControl(13);
}

// Toggles between title list and record pane. The button's checked value is the state: it is read
// first, then set here by hand.
void frmCataLog::switchWorksheet()
{
    frmCataList *list = m_frmCurCataList;
    if (isChecked("cmdSwitch")) {
        command(QStringLiteral("cmdSwitch"))->setCheckedValue(0);
        // The simple view is left while the pane is still shown, before the title list takes its
        // place.
        if (isChecked("cmdMarcSimpl"))
            list->subSimpleBM(false);
        list->HideMarc(true, 0);
        // Leaving the pane drops an unsaved new record. The entry row still holds that record's
        // values, so it is loaded again from title row 1 if there is one.
        if (list->m_blnMarcNew) {
            list->m_blnMarcNew = list->m_blnTureMarcNew = false;
            list->ws->m_blnMarcNew = false;
            if (list->spdBookInfo->maxRows() > 0)
                list->subGetAsordInfos(1);
        }
        // Mode 10 is for an empty title list, 11 for one with rows, and 12 below for the record
        // pane.
        subButtonControl(list->spdBookInfo->maxRows() == 0 ? 10 : 11);
        return;
    }
    command(QStringLiteral("cmdSwitch"))->setCheckedValue(1);
    list->HideMarc(false, 0);
    subButtonControl(12);
}

// Here on is the state before the click, so the view is set to its opposite. Modes 12 and 20 are
// the full view of an existing and a new record, 13 and 21 the simple view of the same.
void frmCataLog::switchSimple()
{
    frmCataList *list = m_frmCurCataList;
    const bool on = isChecked("cmdMarcSimpl");
    command(QStringLiteral("cmdMarcSimpl"))->setCheckedValue(on ? 0 : 1);
    list->subSimpleBM(!on);
    if (on)
        subButtonControl(list->m_blnMarcNew ? 20 : 12);
    else
        subButtonControl(list->m_blnMarcNew ? 21 : 13);
}

// Leaving multi-select also drops the select-all flag, since a Single grid works on its active
// row. Among compare lists, the active document's key separates a search result, mode 40, from a
// comparison, mode 41.
void frmCataLog::switchMultiSelect()
{
    frmCataList *list = m_frmCurCataList;
    DockDocument *active = activeDocument();
    if (isChecked("cmdMultiSelect")) {
        list->spdBookInfo->setOperationMode(SpdOpMode::Single);
        list->blnMultiSelect = list->blnSelectAll = false;
        if (list->blnIsCompare)
            subButtonControl(active && active->key() == kSearchList ? 40 : 41);
        else
            subButtonControl(31);
        return;
    }
    list->spdBookInfo->setOperationMode(SpdOpMode::Extended);
    list->blnMultiSelect = true;
    subButtonControl(list->blnIsCompare ? 43 : 32);
}

void frmCataLog::switchSelectAll()
{
    frmCataList *list = m_frmCurCataList;
    const bool on = isChecked("cmdSelectAll");
    command(QStringLiteral("cmdSelectAll"))->setCheckedValue(on ? 0 : 1);
    // Extended mode is set for clearing as well as selecting, because both act on a selection of
    // several rows.
    list->spdBookInfo->setOperationMode(SpdOpMode::Extended);
    list->spdBookInfo->selectAllRows(!on);
    list->blnSelectAll = !on;
}

// Deletes the active row in Single mode or the selected rows in Extended mode, after a question
// that gives the count. Answer 2 cancels. With no rows to delete, the method still returns to the
// title list and then stops.
void frmCataLog::deleteEntries()
{
    frmCataList *list = m_frmCurCataList;
    SpdGrid *g = list->spdBookInfo;
    const bool single = g->operationMode() == SpdOpMode::Single;
    QList<int> rows;
    if (single && g->activeRow() >= 1 && g->activeRow() <= g->maxRows())
        rows << g->activeRow();
    else if (g->operationMode() == SpdOpMode::Extended)
        rows = g->selectedRows();
    const int selected = single ? int(rows.size()) : g->selectedRowCount();
    if (LIB_MsgBox(QStringLiteral("W删除 记录") + QString::number(selected) + QStringLiteral(" 条")) == 2)
        return;
    list->subRefreshMarcDisplay(m_intSpdPos);
    list->HideMarc(true, 0);
    if (rows.isEmpty())
        return;
    // Keys are read from the grid before the deletion, because the reload below rewrites the rows
    // they come from.
    QVector<CataEntry> entries;
    for (int row : rows) {
        CataEntry e;
        e.publCode = strGetPublCode(g->text(1, row));
        e.yearBatch = g->text(2, row);
        e.asordNo = g->text(3, row);
        e.recNo = g->text(10, row);
        entries << e;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int done = intDeleteCataEntries(entries);
    QApplication::restoreOverrideCursor();
    if (done != 0)
        return;
    // Only the catalogue of the last entry is read again, and the grid is refilled only when that
    // read returns 0.
    const CataEntry &last = entries.last();
    if (m_tree->intGetAsordDetl(last.publCode, last.yearBatch) == 0)
        m_tree->subShowSpread();
    // After a single delete the row above becomes current: deleting row 5 goes to 4, and deleting
    // row 1 gives 0, which subLocate turns into row 1. After a multiple delete the last row number
    // is kept, and subLocate falls back to row 1 if the list is now shorter.
    m_intSpdPos = single ? rows.last() - 1 : rows.last();
    subLocate(m_intSpdPos, 0);
}

// Serves both cut and copy. Only the entry numbers and their catalogue are remembered and nothing
// is removed at this point; dispatch has already set m_blnCopyMode, which subPaste reads.
void frmCataLog::subCopy()
{
    if (DockDocument *active = activeDocument())
        if (auto *list = dynamic_cast<frmCataList *>(active->hostedWindow()))
            m_frmCurCataList = list;
    SpdGrid *g = m_frmCurCataList->spdBookInfo;
    QList<int> rows = g->selectedRows();
    if (rows.isEmpty() && g->operationMode() == SpdOpMode::Single && g->activeRow() >= 1
        && g->activeRow() <= g->maxRows())
        rows << g->activeRow();
    // Leaves before the numbers are cleared, so copying with nothing selected keeps the previous
    // copy ready to paste.
    if (rows.isEmpty())
        return;
    g_strCopyCata.numbers.clear();
    for (int row : rows) {
        g_strCopyCata.publCode = strGetPublCode(g->text(1, row));
        g_strCopyCata.yearBatch = g->text(2, row);
        g_strCopyCata.numbers << g->text(3, row);
    }
    m_blnCopied = true;
}

// Pastes into the catalogue selected in the tree, whichever list the copy came from. The result
// list is activated first, so the reload fills that list and not a search result.
void frmCataLog::subPaste()
{
    m_frmCurCataList = ShowListForm(kResultList, QStringLiteral("征订明细"));
    if (!m_blnCopied)
        return;
    QTreeWidgetItem *node = m_tree->selectedNode();
    // Only nodes whose key starts with A are catalogues. The parent's key, without its first
    // character, is the distributor code, and the batch comes from the node's text.
    if (!node || !frmCataTree::keyOf(node).startsWith(u'A'))
        return;
    const QString publ = frmCataTree::keyOf(node->parent()).mid(1);
    const QString batch = strYearBatchOfNode(node->text(0));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The last argument is true for a cut and false for a copy. A negative result stops before the
    // reload.
    const int carried = intPasteCataEntries(g_strCopyCata, publ, batch, !m_blnCopyMode);
    QApplication::restoreOverrideCursor();
    if (carried < 0)
        return;
    if (m_tree->intGetAsordDetl(publ, batch) == 0)
        m_tree->subShowSpread();
}

// Prints all rows of the current list, not just the selected ones. The first nine columns are put
// into the print table, and the form opens only if that returned 0.
void frmCataLog::subPrint()
{
    SpdGrid *g = m_frmCurCataList->spdBookInfo;
    QVector<CataListRow> rows;
    rows.reserve(g->maxRows());
    for (int r = 1; r <= g->maxRows(); ++r) {
        CataListRow row;
        for (int c = 1; c <= 9; ++c)
            row << g->text(c, r);
        rows << row;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int filled = intFillCataPrintTable(rows);
    QApplication::restoreOverrideCursor();
    if (filled != 0)
        return;
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 1;
    p->m_strApp = QStringLiteral("征订目录清单");
    // The loop reads seven headings without a check, so cataPrintHeadings must return at least
    // seven.
    const QStringList lines = cataPrintHeadings(rows, LIB_GetEnv(1).toString(), LIB_GetEnv(4).toString());
    for (int i = 0; i < 7; ++i)
        p->lblInfo(i)->setText(lines[i]);
    p->exec();
}

// Made on first use and then shared, so a second Find raises the open dialog. Closing it destroys
// it, so m_findText has to become null at that moment for this test to hold.
frmCataFindText *frmCataLog::findDialog()
{
    if (!m_findText) {
        m_findText = new frmCataFindText(this);
        m_findText->setAttribute(Qt::WA_DeleteOnClose);
    }
    return m_findText;
}

// Gives the catalogue of the active title row. On false, with an empty list or no active row, both
// outputs are left untouched.
bool frmCataLog::currentCatalogue(QString &publCode, QString &yearBatch) const
{
    const SpdGrid *g = m_frmCurCataList->spdBookInfo;
    const int row = g->activeRow();
    if (row < 1 || row > g->maxRows())
        return false;
    publCode = strGetPublCode(g->text(1, row));
    yearBatch = g->text(2, row);
    return true;
}

// Renumbers the whole catalogue of the active row, not just the selected rows, so the list is read
// again afterwards.
void frmCataLog::subStandard()
{
    if (platform::showMessageBox(platform::MsgIcon::Question, QStringLiteral("是否确认规范征订号"),
            windowTitle(), platform::MsgButtons::YesNo)
        != platform::MsgButton::Yes)
        return;
    QString publ, batch;
    if (!currentCatalogue(publ, batch))
        return;
    intStandardAsordNo(publ, batch);
    if (m_tree->intGetAsordDetl(publ, batch) == 0)
        m_tree->subShowSpread();
    // Multi-select is applied again after the reload, and every row is reselected if select-all
    // was on.
    if (isChecked("cmdMultiSelect")) {
        m_frmCurCataList->spdBookInfo->setOperationMode(SpdOpMode::Extended);
        subButtonControl(32);
        if (isChecked("cmdSelectAll"))
            m_frmCurCataList->spdBookInfo->selectAllRows(true);
    }
}

void frmCataLog::subShowFmtFreq()
{
    QString publ, batch;
    if (!currentCatalogue(publ, batch))
        return;
    frmCataFmtFreq dlg(this, this);
    // Both keys have to be set before load, which takes no arguments.
    dlg.strPublCode = publ;
    dlg.strYear = batch;
    dlg.load();
    dlg.exec();
}

void frmCataLog::subBatchOrder()
{
    // Without right 5042 the batch order dialog is not opened.
    if (!LIB_CheckRight(QStringLiteral("5042")))
        return;
    frmCataBatchOrd dlg(this, this);
    dlg.exec();
}

// Single entry point for toolbar, menu and keyboard commands. Templates are tested first because
// their keys are file paths and match none of the names below.
void frmCataLog::dispatch(DockCommand *c)
{
    if (c->group() == QLatin1String("NewTemple")) {
        subNewMarc(c->key());
        return;
    }
    const QString key = c->key();
    frmCataList *list = m_frmCurCataList;
    if (!list)
        return;
    if (key == QLatin1String("cmdListDel")) {
        deleteEntries();
    } else if (key == QLatin1String("cmdSwitch")) {
        switchWorksheet();
    } else if (key == QLatin1String("cmdMultiSelect")) {
        switchMultiSelect();
    } else if (key == QLatin1String("cmdSelectAll")) {
        switchSelectAll();
    } else if (key == QLatin1String("cmdFirst")) {
        moveTo(1);
    } else if (key == QLatin1String("cmdLast")) {
        moveTo(m_intMaxRows);
    } else if (key == QLatin1String("cmdPrevious")) {
        if (m_intSpdPos - 1 >= 1)
            moveTo(m_intSpdPos - 1);
    } else if (key == QLatin1String("cmdNext")) {
        // Stopping at the end matters: at 20 of 20, position 21 would make subLocate jump back to
        // row 1.
        if (m_intSpdPos + 1 <= m_intMaxRows)
            moveTo(m_intSpdPos + 1);
    } else if (key == QLatin1String("cmdMarcAdd")) {
        list->ws->MARC_EDIT_InsertFieldBlank();
    } else if (key == QLatin1String("cmdMarcDel")) {
        list->ws->MARC_EDIT_DeleteFields(QString());
    } else if (key == QLatin1String("cmdMarcSimpl")) {
        switchSimple();
    } else if (key == QLatin1String("cmdSave")) {
        list->subSaveAllInfos();
    } else if (key == QLatin1String("cmdSearch")) {
        // Without the search panel there is no distributor, year or search path to read.
        if (!m_find)
            return;
        subSearch(m_find->strPublArgument(), m_find->cmbYear->currentText(), m_find->cmbNo->currentIndex(),
            command(QStringLiteral("edtSearch"))->toolText().trimmed());
    } else if (key == QLatin1String("cmdListCut") || key == QLatin1String("cmdListCopy")) {
        // The only difference between cut and copy; it must be set before a later paste reads it.
        m_blnCopyMode = key == QLatin1String("cmdListCopy");
        subCopy();
    } else if (key == QLatin1String("cmdListPaste")) {
        subPaste();
    } else if (key == QLatin1String("cmdStandard")) {
        subStandard();
    } else if (key == QLatin1String("cmdFmtFreq")) {
        subShowFmtFreq();
    } else if (key == QLatin1String("cmdPrint")) {
        subPrint();
    } else if (key == QLatin1String("cmdFind")) {
        frmCataFindText *f = findDialog();
        f->show();
        f->raise();
        f->activateWindow();
    } else if (key == QLatin1String("cmdBatchOrder")) {
        subBatchOrder();
    } else if (key == QLatin1String("cmdMarcFind")) {
        subMarcFind();
    } else if (key == QLatin1String("cmdCopyText")) {
        SpdGrid *g = list->spdBookInfo;
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(g->text(g->activeCol(), g->activeRow()));
    }
}

// Lets the user look up a record in a separate dialog and puts it into the current pane. Nothing
// is saved here; that is left to cmdSave.
void frmCataLog::subMarcFind()
{
    auto *dialog = dynamic_cast<QDialog *>(LIB_LoadFeatureWindow(QStringLiteral("frmCataAsordSearch")));
    if (!dialog) {
        LIB_ShowError();
        return;
    }
    // The flags are passed along because setParent would otherwise reset them and the dialog would
    // become a child widget inside this window.
    if (dialog->parentWidget() != this)
        dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    // Cleared before the dialog runs, so that a success left from an earlier lookup is not taken
    // for this one.
    g_blnSearchOK = false;
    dialog->exec();
    frmCataList *list = m_frmCurCataList;
    if (!g_blnSearchOK || !list)
        return;
    MarcRecord rec = g_udtFindMarc;
    // a library record is a new catalogue record: its number is not one of the catalogue's
    if (rec.Kind != 1)
        rec.RecNo.clear();
    rec.Kind = 1;
    // The worksheet is filled in its full view: the simple view is switched off first and on again
    // once the record is in the grid.
    const bool simple = list->ws->blnSimpleShown();
    if (simple)
        list->subSimpleBM(false);
    list->ws->m_udtMarc = rec;
    list->ws->m_iMarcKind = intGetMarcKind(rec);
    list->ws->m_iDocClass = intGetDocClass(rec);
    list->ws->subShowMarcInfo(rec);
    list->ws->subMarcToGrid(rec);
    if (simple)
        list->subSimpleBM(true);
}

// Makes the activated list current and brings buttons and position into line with it. The result
// list can be edited; search and comparison lists have their entry row disabled.
void frmCataLog::onDocumentActivated(DockDocument *doc)
{
    if (!doc)
        return;
    const QString key = doc->key();
    auto *list = dynamic_cast<frmCataList *>(doc->hostedWindow());
    if (key == kResultList && list) {
        // Set before subRestoreButtonState, which reads the select-all flag from the current list.
        m_frmCurCataList = list;
        list->spdAsordInfo->setEnabled(true);
        subRestoreButtonState();
    } else if ((key == kSearchList || key == kCompList) && list) {
        m_frmCurCataList = list;
        list->spdAsordInfo->setEnabled(false);
        m_tree->strCurrentNode.clear();
        if (list->blnMultiSelect) {
            subButtonControl(43);
            // Comes after the mode change, which may itself set the button.
            command(QStringLiteral("cmdSelectAll"))->setCheckedValue(list->blnSelectAll ? 1 : 0);
        } else {
            subButtonControl(key == kSearchList ? 40 : 41);
        }
        // A comparison list leaves position and count as they were.
        if (key == kCompList)
            return;
    } else {
        if (key == QLatin1String("PRICE_COMP_RESULT"))
            subButtonControl(42);
        return;
    }
    // Position and count are shared by all lists, so they are taken again from the grid just
    // activated.
    m_intSpdPos = list->spdBookInfo->activeRow();
    m_intMaxRows = list->spdBookInfo->maxRows();
    showPosition();
}

// Enter in the search box runs the search command; Enter in the position box goes to that row.
// Other keys are ignored.
void frmCataLog::onToolKey(DockCommand *c, int keyCode)
{
    if (keyCode != 13)
        return;
    if (c->key() == QLatin1String("edtSearch")) {
        dispatch(command(QStringLiteral("cmdSearch")));
        return;
    }
    if (c->key() != QLatin1String("edtDataSet"))
        return;
    bool ok = false;
    const int pos = c->toolText().trimmed().toInt(&ok);
    // Empty text, letters and values outside 16 bits, such as 40000, get the error message. A
    // number in range but beyond the list is accepted, and subLocate sends it to row 1.
    if (!ok || pos < -32768 || pos > 32767) {
        LIB_MsgBox(QStringLiteral("E定位输入数字错误"));
        return;
    }
    m_frmCurCataList = ShowListForm(kResultList, QStringLiteral("列表"));
    // after the activation, which sets the position to the list's own row
    m_intSpdPos = pos;
    subLocate(m_intSpdPos, 0);
}

// Registers a factory under the window's name, so a window is built when the factory is called and
// not at registration.
void LIB_RegisterCatalogWindow()
{
    LIB_RegisterFeatureWindow(QStringLiteral("frmCataLog"), [] { return new frmCataLog; });
}
