/*
 * Runs the store pane shared by the two storage windows: choosing a batch, listing its stored
 * items, checking and storing rows, taking them back, and passing their records on to a workspace.
 * The flag column of the grid tells stored rows from waiting ones, and both storing and listing
 * depend on it. Codes are found by list position, so the location, carrier and batch lists must
 * keep the order of the tables they were filled from. Storing and taking back change the grid only
 * after the data call has returned. subInitStoreLists has to run before rows are appended, because
 * storeRowLists hands out what it fills.
 */
#include "storage/StoreWindow.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "foundation/WindowHelpers.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "storage/StorageBusy.h"
#include "storage/StoreGridEvents.h"
#include "storage/StoreListPrint.h"
#include "storage/WorkSpaceData.h"
#include "storage/frmOldBatchModify.h"
#include "storage/frmOldStoreBatch.h"
#include "storage/frmOldWorkSpace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

QPushButton *button(const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The flag of a stored row. lockStoredRow writes it; storeRowOf and storeRowsOfGrid compare
// against it after trimming.
const QString kStoredRow = QStringLiteral("-1");
const QColor kStoredPropColour(255, 255, 255);

// The code in column 0 of the list row at the cell's choice; empty without a choice.
QString chosenCode(const SpdGrid *grid, int col, int row, const DbResult &list)
{
    // The position is checked against the table because the cell may have no choice (a negative
    // index) or the table may be shorter than the cell's list. With 3 rows, index 2 gives the
    // third code and index 3 gives an empty string.
    const int at = grid->listIndex(col, row);
    return at >= 0 && at < list.rowCount ? list.text(0, at) : QString();
}

} // namespace

StoreWindow::StoreWindow(StoreKind kind, const char *storeButtonName, const QString &section, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_section(section)
{
    // The group box and the location and status combos are created without a parent and put into
    // no layout here, so the window built on this class has to place them. The other widgets are
    // laid out inside the group box and belong to it.
    fraStore = new QGroupBox(QStringLiteral("典藏"));
    fraStore->setObjectName(QStringLiteral("fraBack_1"));
    cmbStoreLoca = new QComboBox;
    cmbStoreLoca->setObjectName(QStringLiteral("cmbStoreLoca"));
    cmbPropStat = new QComboBox;
    cmbPropStat->setObjectName(QStringLiteral("cmbPropStat"));
    cmbStoreBatch = new QComboBox;
    cmbStoreBatch->setObjectName(QStringLiteral("cmbStoreBatch"));
    cmdDoneBatch = button("cmdDoneBatch", "查看(&O)");
    cmbNewBatch = button("cmbNewBatch", "新增(&N)");
    cmdModifyBatch = button("cmdModifyBatch", "修改(&M)");
    cmdDelete = button("cmdDelete", "删除(&D)");
    cmbBatchModify = button("cmbBatchModify", "批修改(&I)");
    cmdPrint = button("cmdPrint", "打印(&P)");
    m_storeButton = button(storeButtonName, "典藏(&T)");
    cmdUndo = button("cmdUndo", "取回(&U)");
    cmdAddWorkSpace = button("cmdAddWorkSpace", "工作区(&W)");
    spdStores = new SpdGrid;
    spdStores->setObjectName(QStringLiteral("spdStores"));

    auto *batchRow = new QHBoxLayout;
    batchRow->addWidget(new QLabel(QStringLiteral("典藏批次：")));
    batchRow->addWidget(cmbStoreBatch, 1);
    for (QPushButton *b : { cmdDoneBatch, cmbNewBatch, cmdModifyBatch, cmdDelete, cmbBatchModify, cmdPrint,
             m_storeButton, cmdUndo, cmdAddWorkSpace })
        batchRow->addWidget(b);
    auto *lower = new QVBoxLayout(fraStore);
    lower->addLayout(batchRow);
    lower->addWidget(spdStores, 1);

    connect(cmbNewBatch, &QPushButton::clicked, this, [this] { cmbNewBatch_Click(); });
    connect(cmdModifyBatch, &QPushButton::clicked, this, [this] { cmdModifyBatch_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    // The activated signal comes only from a choice by the user. A setCurrentIndex in code does
    // not raise it, which is why subFillBatchList calls the handler itself.
    connect(cmbStoreBatch, &QComboBox::activated, this, [this] { cmbStoreBatch_Click(); });
    connect(cmdAddWorkSpace, &QPushButton::clicked, this, [this] { cmdAddWorkSpace_Click(); });
    connect(cmdDoneBatch, &QPushButton::clicked, this, [this] { cmdDoneBatch_Click(); });
    connect(m_storeButton, &QPushButton::clicked, this, [this] { cmdStore_Click(); });
    connect(cmdUndo, &QPushButton::clicked, this, [this] { cmdUndo_Click(); });
    connect(
        cmbBatchModify, &QPushButton::clicked, this, [this] { LIB_StoreGridBatchModify(spdStores, this); });
    const bool bound = kind == StoreKind::BoundVolumes;
    connect(cmdPrint, &QPushButton::clicked, this, [this, bound] {
        subPrintStoreList(spdStores, bound ? StoreListKind::BoundVolumes : StoreListKind::SingleIssues);
    });
    // The window key picks the call-number dialog's behaviour for this window, and the callback
    // keeps the newly registered number in m_strCallNoNew.
    LIB_ConnectStoreGridEvents(spdStores, bound ? QStringLiteral("CheckStore") : QStringLiteral("SnglStore"),
        [this](const QString &callNo) { m_strCallNoNew = callNo; });
}

void StoreWindow::subInitStoreLists()
{
    cmbStoreLoca->clear();
    // Emptied before the read, so a failed read leaves no locations at all rather than old ones.
    // The combo then stays empty and chosenCode returns an empty location code.
    m_varLocas = DbResult();
    if (subLoadLocaList(4) != 0)
        LIB_ShowError();
    else
        m_varLocas = g_varLocations;
    // Combo entry i is row i of m_varLocas. The grid cells offer the same names in the same order,
    // and chosenCode relies on this to turn a choice back into its code, so do not sort or filter
    // here.
    for (int i = 0; i < m_varLocas.rowCount; ++i)
        cmbStoreLoca->addItem(strGetLocaName(m_varLocas.text(0, i)), m_varLocas.text(0, i));
    if (cmbStoreLoca->count() > 0)
        cmbStoreLoca->setCurrentIndex(0);
    cmbPropStat->clear();
    cmbPropStat->addItems(LIB_StoreBookStatuses());
    cmbPropStat->setCurrentIndex(0);
    // The names come from column 1 in row order; storeRowOf later takes the code from column 0 of
    // the same row.
    m_carriers.clear();
    for (int i = 0; i < g_varCarrier.rowCount; ++i)
        m_carriers << g_varCarrier.text(1, i);
}

StoreRowLists StoreWindow::storeRowLists() const
{
    StoreRowLists l;
    for (int i = 0; i < cmbStoreLoca->count(); ++i)
        l.locations << cmbStoreLoca->itemText(i);
    // Positions in the lists, not codes; the location is -1 when no location could be loaded.
    l.location = cmbStoreLoca->currentIndex();
    l.bookStatus = cmbPropStat->currentIndex();
    l.carriers = m_carriers;
    return l;
}

bool StoreWindow::numberingOfBatch(StoreNumbering &numbering, const QString &emptyBatchRefusal)
{
    const QString batch = cmbStoreBatch->currentText();
    if (batch.isEmpty()) {
        // A text that starts with "E" goes to LIB_MsgBox as a coded message, as with "E请选择一个批次".
        // Any other text is shown as it stands in a warning box under the window's title.
        if (emptyBatchRefusal.startsWith(u'E'))
            LIB_MsgBox(emptyBatchRefusal);
        else
            (void)platform::showMessageBox(platform::MsgIcon::Warning, emptyBatchRefusal, windowTitle());
        return false;
    }
    // Must come before the prefix is copied below, because it refreshes m_strPropPrefix for this
    // batch. On failure the numbering passed in is left untouched.
    if (!readPropPrefix(batch))
        return false;
    numbering.autoProp = g_blnAutoProp;
    numbering.prefix = m_strPropPrefix;
    numbering.classCode = batchClassCode();
    return true;
}

bool StoreWindow::readPropPrefix(const QString &batch)
{
    QString prefix;
    if (intStoreBatchPrefix(m_kind, batch, prefix) != 0) {
        LIB_ShowError();
        return false;
    }
    // Reached only after a successful read, so a failure keeps the previous prefix in the member.
    // Callers must therefore stop when this method returns false.
    m_strPropPrefix = prefix.trimmed();
    return true;
}

QString StoreWindow::batchClassCode() const
{
    // The combo's position serves as the row number in m_varStoreBatch, so the two must list the
    // batches in the same order. Without a choice the index is -1 and the class code is empty.
    const int at = cmbStoreBatch->currentIndex();
    return at >= 0 && at < m_varStoreBatch.rowCount ? m_varStoreBatch.text(kBatchClass, at) : QString();
}

bool StoreWindow::prepareStoreRows(
    const QVector<StoreRowSource> &sources, const StoreNumbering &numbering, QVector<StoreRowPrepared> &rows)
{
    QStringList marcNos;
    for (const StoreRowSource &s : sources)
        marcNos << s.marcNo;
    QHash<QString, QStringList> callNos;
    // Call numbers are read before any property number is drawn, so a failed read uses up no
    // numbers.
    if (intLoadStoreCallNos(marcNos, callNos) != 0) {
        LIB_ShowError();
        return false;
    }
    const QStringList numbers = LIB_DrawStoreNumbers(numbering, int(sources.size()));
    rows.clear();
    rows.reserve(sources.size());
    // Source i takes number i. QHash::value and QStringList::value return an empty result for a
    // missing entry, so a title without call numbers gets an empty list, and a source beyond the
    // drawn numbers gets an empty number.
    for (qsizetype i = 0; i < sources.size(); ++i)
        rows << StoreRowPrepared { sources[i], callNos.value(sources[i].marcNo), numbers.value(i) };
    return true;
}

void StoreWindow::appendStoreRows(const QVector<StoreRowPrepared> &rows)
{
    LIB_AppendStoreRows(
        spdStores, rows, storeRowLists(), g_blnAutoBarcode, LIB_GetEnv(1).toString(), g_strUserNo);
}

bool StoreWindow::blnConfirmDiscard()
{
    // Without waiting rows no question is asked and the caller goes straight on. Callers clear the
    // grid or close the window themselves; this method only answers.
    if (!blnStoreRowsWaiting(spdStores))
        return true;
    return platform::showMessageBox(platform::MsgIcon::Question, QStringLiteral("记录未保存，确认退出？"),
               QApplication::applicationName(), platform::MsgButtons::YesNo)
        == platform::MsgButton::Yes;
}

bool StoreWindow::blnCheckStoreRows()
{
    const QVector<StoreCheckRow> rows = LIB_StoreCheckRows(spdStores);
    // The check within the grid runs first, and the database is asked only if it finds nothing.
    // Both report through the same refusal, so the message and the cell are handled once below.
    StoreCheckRefusal refusal = LIB_CheckStoreRowsInGrid(rows);
    if (!refusal.refused()) {
        int status = 0;
        {
            const StorageHourglass busy;
            status = intCheckStoreRowsInDb(rows, refusal);
        }
        if (status != 0) {
            LIB_ShowError();
            // A failed database check also counts as refused, so that nothing is stored on an
            // unfinished check.
            return true;
        }
    }
    if (!refusal.refused())
        return false;
    LIB_MsgBox(refusal.message);
    // Column 0 or less means the refusal belongs to no particular cell, and the active cell then
    // stays where it is.
    if (refusal.col > 0)
        spdStores->setActiveCell(refusal.col, refusal.row);
    return true;
}

void StoreWindow::cmdAddWorkSpace_Click()
{
    if (spdStores->maxRows() == 0)
        return;
    // The selection is fixed before the dialog opens, so the records added are those chosen when
    // the command was given.
    const QList<int> rows = blockRows();
    frmOldWorkSpace d(this);
    (void)d.intLoad();
    d.exec();
    // An empty name means that no workspace was chosen, and the command ends without a message.
    if (d.m_strWorkSpace.isEmpty())
        return;
    // Several rows may carry the same record number; intAddToWorkSpace drops repeated and empty
    // ones, so they are passed on as they are.
    QStringList records;
    for (int r : rows)
        records << spdStores->text(kStoreMarcNo, r);
    int added = 0;
    int status = 0;
    {
        const StorageHourglass busy;
        status = intAddToWorkSpace(d.m_strWorkSpace, records, added);
    }
    if (status != 0) {
        LIB_ShowError();
        return;
    }
    (void)platform::showMessageBox(
        platform::MsgIcon::Information, QStringLiteral("MARC信息已经保存到工作区"), windowTitle());
}

QList<int> StoreWindow::blockRows() const
{
    return LIB_BatchModifyRows(spdStores);
}

bool StoreWindow::storeRunOfBatch(StoreRun &run)
{
    const QString batch = cmbStoreBatch->currentText();
    {
        const StorageHourglass busy;
        // Run inside its own block so that the hourglass ends with the read, or on the early
        // return when the read fails.
        if (!readPropPrefix(batch))
            return false;
    }
    run.Kind = m_kind;
    run.BatchNo = batch;
    run.ClassCode = batchClassCode();
    run.Prefix = m_strPropPrefix;
    run.Worker = LIB_GetEnv(4).toString();
    run.Now = LIB_GetEnv(0).toString();
    // Cut from the time already read instead of reading the clock again, so the date and the time
    // of one run cannot fall on different days around midnight.
    run.Today = run.Now.left(10);
    return true;
}

StoreRow StoreWindow::storeRowOf(int row) const
{
    const SpdGrid *g = spdStores;
    StoreRow s;
    s.Row = row;
    // Tells the store run whether the item exists already and is to be rewritten, or is new.
    s.Stored = g->text(kStoreFlag, row).trimmed() == kStoredRow;
    s.Circulates = g->value(kStoreCirculates, row).toInt() == 1;
    // Location and carrier are taken by the cell's list position, while the book status below is
    // converted from its displayed name. A location text that matches no list entry gives no index
    // and so an empty code.
    s.Location = chosenCode(g, kStoreLoca, row, m_varLocas);
    s.VolPeri = g->text(kStoreVolume, row);
    s.Price = g->text(kStorePrice, row);
    s.CallNo = g->text(kStoreCallNo, row);
    s.PropNo = g->text(kStorePropNo, row);
    s.BarCode = g->text(kStoreBarcode, row);
    s.BookStatCode = strGetCheckKindCode(g->text(kStoreBookStat, row));
    s.SubLocation = g->text(kStoreSubLoca, row);
    s.AsordNo = g->text(kStoreKey, row);
    s.CarrierCode = chosenCode(g, kStoreCarrier, row, g_varCarrier);
    s.GetMode = g->text(kStoreGetMode, row);
    s.Year = g->text(kStoreYear, row);
    s.DisLocation = g->text(kStoreDisLoca, row);
    s.MarcRecNo = g->text(kStoreMarcNo, row);
    s.PeriId = g->text(kStorePeriId, row);
    return s;
}

QList<StoreRow> StoreWindow::storeRowsOfGrid() const
{
    QList<StoreRow> rows;
    for (int r = 1; r <= spdStores->maxRows(); ++r) {
        const QString flag = spdStores->text(kStoreFlag, r).trimmed();
        // Rows with any other flag are left out of the run. The row number travels in
        // StoreRow::Row, so results still point to the right grid rows when some are skipped: if
        // row 2 is left out, the second entry carries row 3.
        if (flag == kStoreRowSent || flag == kStoredRow)
            rows << storeRowOf(r);
    }
    return rows;
}

void StoreWindow::lockStoredRow(int row)
{
    // All three steps belong together: the flag makes a later store command rewrite the row, the
    // colour shows its state, and the lock is what cmdUndo_Click passes on for it.
    spdStores->setText(kStoreFlag, row, kStoredRow);
    spdStores->setBackColor(kStorePropNo, row, kStoredPropColour);
    spdStores->setLocked(kStorePropNo, row, true);
}

// The grid changes only once the run is committed: a run rolled back leaves every row as
// it was, in step with the database.
void StoreWindow::cmdStore_Click()
{
    // The order matters: an empty grid returns before the check, which may ask the database and
    // show messages.
    if (spdStores->maxRows() == 0 || blnCheckStoreRows())
        return;
    StoreRun run;
    if (!storeRunOfBatch(run))
        return;
    StoreResult result;
    {
        const StorageHourglass busy;
        // Checked rows are collected here, after the run's batch and time are fixed. The block
        // ends before any message box opens, so the hourglass does not stay up while the worker
        // reads.
        result = udtStoreRows(run, storeRowsOfGrid());
    }
    if (result.Outcome == StoreOutcome::Failed) {
        LIB_ShowError();
        return;
    }
    if (result.Outcome == StoreOutcome::Refused) {
        LIB_MsgBox(result.Message);
        return;
    }
    for (int r : result.StoredRows)
        lockStoredRow(r);
    // Lent rows get a message each, after the stored rows are locked and before the closing
    // message of the whole run.
    for (int r : result.LentRows)
        (void)platform::showMessageBox(platform::MsgIcon::Critical, strLentRowMessage(r), windowTitle());
    LIB_MsgBox(result.Message);
}

// Rows leave the grid only once their change is committed; single issues stand row by row,
// so after a failure the rows done before it are gone and the failing one stays.
void StoreWindow::cmdUndo_Click()
{
    if (spdStores->maxRows() == 0)
        return;
    const QList<int> block = blockRows();
    if (block.isEmpty())
        return;
    StoreRun run;
    if (!storeRunOfBatch(run))
        return;
    QList<UndoRow> rows;
    // Each entry keeps its grid row number from before any removal. The lock state goes along
    // because lockStoredRow sets it on stored rows.
    for (int r : block)
        rows << UndoRow { r, spdStores->text(kStorePropNo, r), spdStores->text(kStoreKey, r),
            spdStores->text(kStoreMarcNo, r), spdStores->isLocked(kStorePropNo, r) };
    UndoResult result;
    {
        const StorageHourglass busy;
        result = udtUndoRows(run, rows);
    }
    // Done before the outcome is tested, because a failed run can still report rows it had
    // finished. They are removed as one set, since removing them singly would shift the numbers of
    // the rows below.
    spdStores->removeRowSet(result.RemovedRows);
    LIB_StoreGridCount(spdStores);
    if (result.Outcome != StoreOutcome::Done) {
        LIB_ShowError();
        return;
    }
    LIB_MsgBox(result.Message);
}

void StoreWindow::cmdDoneBatch_Click()
{
    if (!blnConfirmDiscard())
        return;
    // The old rows go before the batch is checked and read, so after an error the grid is empty
    // and never shows items of another batch.
    spdStores->setMaxRows(0);
    LIB_StoreGridCount(spdStores);
    const QString batch = cmbStoreBatch->currentText();
    if (batch.isEmpty()) {
        LIB_MsgBox(QStringLiteral("E请选择一个批次"));
        return;
    }
    QList<StoreRow> items;
    int status = 0;
    {
        const StorageHourglass busy;
        status = intLoadBatchItems(batch, items);
    }
    if (status != 0) {
        LIB_ShowError();
        return;
    }
    // Stored items take the same path as new rows, so their combo cells get the usual lists. The
    // stored call number is the only one offered, and an item without one gets an empty list.
    QVector<StoreRowPrepared> rows;
    rows.reserve(items.size());
    for (const StoreRow &item : items) {
        StoreRowSource s;
        s.title = item.Title;
        s.volume = item.VolPeri;
        s.price = item.Price;
        s.key = item.AsordNo;
        s.year = item.Year;
        s.marcNo = item.MarcRecNo;
        s.carrierCode = item.CarrierCode;
        s.getMode = item.GetMode;
        s.subLoca = item.SubLocation;
        rows << StoreRowPrepared { s, item.CallNo.isEmpty() ? QStringList() : QStringList { item.CallNo },
            item.PropNo };
    }
    // The former redraw state is kept and put back, rather than simply switched on, in case
    // drawing was already off.
    const bool redraw = spdStores->redraw();
    spdStores->setRedraw(false);
    // No automatic barcode, date or worker here: these cells belong to the stored item and
    // putBatchItem fills them next.
    LIB_AppendStoreRows(spdStores, rows, storeRowLists(), false, QString(), QString());
    // Grid rows count from 1 and the grid was emptied above, so item 0 belongs in row 1 and item 4
    // in row 5.
    for (qsizetype i = 0; i < items.size(); ++i)
        putBatchItem(int(i) + 1, items.at(i));
    spdStores->setRedraw(redraw);
}

// What a listed row holds beyond a sent one: its circulation, its place and status as
// stored, its barcode, its storing date and worker, and the mark of a stored row.
void StoreWindow::putBatchItem(int row, const StoreRow &item)
{
    spdStores->setValue(kStoreCirculates, row, item.Circulates ? 1 : 0);
    // Location and status are written as names, the form the cells show; storeRowOf turns them
    // back into codes when the row is stored again.
    spdStores->setText(kStoreLoca, row, strGetLocaName(item.Location));
    spdStores->setText(kStoreBarcode, row, item.BarCode);
    spdStores->setText(kStoreBookStat, row, strGetCheckKindName(item.BookStatCode));
    spdStores->setText(kStoreInDate, row, item.InDate);
    spdStores->setText(kStoreWorker, row, item.Worker);
    // Comes last and marks the row as stored, so it no longer counts as a newly sent one.
    lockStoredRow(row);
}

void StoreWindow::subStoreBatch()
{
    // Read into a local first, so a failed read leaves the former batch table in place, still
    // matching the combo.
    DbResult batches;
    if (intLoadStoreBatches(m_kind, batches) != 0) {
        LIB_ShowError();
        return;
    }
    m_varStoreBatch = batches;
}

void StoreWindow::subFillBatchList()
{
    DbResult batches;
    if (intLoadStoreBatches(m_kind, batches) != 0) {
        LIB_ShowError();
        return;
    }
    m_varStoreBatch = batches;
    // Table and combo are refilled together, in the same order, because batchClassCode uses the
    // combo's index as the table row.
    cmbStoreBatch->clear();
    for (int i = 0; i < m_varStoreBatch.rowCount; ++i)
        cmbStoreBatch->addItem(m_varStoreBatch.text(kBatchNo, i));
    if (cmbStoreBatch->count() > 0) {
        cmbStoreBatch->setCurrentIndex(0);
        // Treats the first batch as if the worker had chosen it: with rows still in the grid the
        // discard question appears, and a refusal moves the combo back.
        cmbStoreBatch_Click();
    }
    m_varBatchIndex = cmbStoreBatch->currentIndex();
}

void StoreWindow::cmbStoreBatch_Click()
{
    // With an empty grid there is nothing to lose, so the new choice is simply remembered as the
    // one to return to.
    if (spdStores->maxRows() == 0 || m_blnBatchRestore) {
        m_varBatchIndex = cmbStoreBatch->currentIndex();
        m_blnBatchRestore = false;
        return;
    }
    if (blnConfirmDiscard()) {
        spdStores->setMaxRows(0);
        LIB_StoreGridCount(spdStores);
        m_varBatchIndex = cmbStoreBatch->currentIndex();
        return;
    }
    m_blnBatchRestore = true;
    // The worker kept the rows, so the combo returns to the batch they belong to. The list may
    // have become shorter since: with remembered index 4 and 3 batches left, index 2 is chosen,
    // and an empty list gives -1.
    cmbStoreBatch->setCurrentIndex(std::min(m_varBatchIndex, cmbStoreBatch->count() - 1));
    m_blnBatchRestore = false;
}

void StoreWindow::cmbNewBatch_Click()
{
    if (!blnConfirmDiscard())
        return;
    spdStores->setMaxRows(0);
    LIB_StoreGridCount(spdStores);
    frmOldStoreBatch d(this);
    // Mode 0 is a new batch, mode 1 in cmdModifyBatch_Click a change. Mode and kind are set before
    // intLoad so that the dialog has them while it loads.
    d.m_oper_type = 0;
    d.m_check_type = static_cast<int>(m_kind);
    (void)d.intLoad();
    connect(&d, &frmOldStoreBatch::batchSaved, this, [this] { subStoreBatch(); });
    d.exec();
    // Runs even when the dialog was closed without saving. The grid is empty by now, so the refill
    // asks no further question.
    subFillBatchList();
}

void StoreWindow::cmdModifyBatch_Click()
{
    if (cmbStoreBatch->currentText().isEmpty()) {
        LIB_MsgBox(QStringLiteral("E请选择一个批次"));
        return;
    }
    frmOldStoreBatch d(this);
    d.m_oper_type = 1;
    d.m_check_type = static_cast<int>(m_kind);
    (void)d.intLoad();
    // The dialog is not shown when the batch cannot be put into it.
    if (d.subSetText(cmbStoreBatch->currentText()) != 0)
        return;
    // A save re-reads only the table, so the combo keeps its choice and the grid its rows, while
    // the next batchClassCode sees the changed class.
    connect(&d, &frmOldStoreBatch::batchSaved, this, [this] { subStoreBatch(); });
    d.exec();
}

void StoreWindow::cmdDelete_Click()
{
    const QString batch = cmbStoreBatch->currentText();
    if (batch.isEmpty()) {
        LIB_MsgBox(QStringLiteral("E请选择一个批次"));
        return;
    }
    if (platform::showMessageBox(platform::MsgIcon::Question, QStringLiteral("删除本批次？"), windowTitle(),
            platform::MsgButtons::OkCancel)
        != platform::MsgButton::Ok)
        return;
    QString refusal;
    int status = 0;
    {
        const StorageHourglass busy;
        status = intDeleteStoreBatch(batch, refusal);
    }
    // Tested before the general failure, because a refusal brings its own text and is not a
    // database error.
    if (status == kBatchRefused) {
        LIB_MsgBox(refusal);
        return;
    }
    if (status != 0) {
        LIB_ShowError();
        return;
    }
    subFillBatchList();
}

void StoreWindow::restoreSearchPath(QComboBox *searchPath)
{
    m_searchPath = searchPath;
    // The combo must be filled before this call, since the kept index is checked against its
    // count. A kept 5 with 3 entries falls back to 0; an empty combo gets -1.
    const int saved = LIB_UserSettings()->value(m_section + QStringLiteral("/cmbNo"), 0).toInt();
    searchPath->setCurrentIndex(
        saved >= 0 && saved < searchPath->count() ? saved : (searchPath->count() > 0 ? 0 : -1));
}

void StoreWindow::saveChoicesOnce()
{
    // Nothing is written twice, nor before restoreSearchPath has supplied the combo.
    if (m_blnSaved || !m_searchPath)
        return;
    LIB_UserSettings()->setValue(m_section + QStringLiteral("/cmbNo"), QString::number(m_searchPath->currentIndex()));
    m_blnSaved = true;
}

void StoreWindow::closeEvent(QCloseEvent *e)
{
    // Ignoring the event keeps the window open with its rows; the search path is saved only once
    // closing is certain.
    if (!blnConfirmDiscard()) {
        e->ignore();
        return;
    }
    saveChoicesOnce();
    QWidget::closeEvent(e);
}
