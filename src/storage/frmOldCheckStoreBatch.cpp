// The store-batch side of the bound-volume storage window: its batch list, the batch
// commands and the question before store rows waiting to be stored are given up.

#include "storage/frmOldCheckStore.h"

#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "storage/StorageBusy.h"
#include "storage/StoreBatchData.h"
#include "storage/frmOldStoreBatch.h"

#include <QApplication>
#include <QComboBox>

// A store row waits to be stored while its kStoreFlag cell holds "1". The loop stops at the first
// such row, and with none the answer is yes without a question.
bool frmOldCheckStore::blnConfirmDiscard()
{
    bool waiting = false;
    for (int r = 1; r <= spdStores->maxRows() && !waiting; ++r)
        waiting = spdStores->text(kStoreFlag, r).trimmed() == QLatin1String("1");
    if (!waiting)
        return true;
    return platform::showMessageBox(platform::MsgIcon::Question, QStringLiteral("记录未保存，确认退出？"),
               QApplication::applicationName(), platform::MsgButtons::YesNo)
        == platform::MsgButton::Yes;
}

// Reloads just the cached batch rows after a save in the batch dialog. The combo box is left
// alone, so the worker's choice does not jump while the dialog is open.
void frmOldCheckStore::subStoreBatch()
{
    DbResult batches;
    if (intLoadStoreBatches(StoreKind::BoundVolumes, batches) != 0) {
        LIB_ShowError();
        return;
    }
    m_varStoreBatch = batches;
}

void frmOldCheckStore::subFillBatchList()
{
    DbResult batches;
    if (intLoadStoreBatches(StoreKind::BoundVolumes, batches) != 0) {
        LIB_ShowError();
        return;
    }
    // The old list is replaced only after the query has succeeded, so an error leaves the previous
    // batches usable.
    m_varStoreBatch = batches;
    cmbStoreBatch->clear();
    for (int i = 0; i < m_varStoreBatch.rowCount; ++i)
        cmbStoreBatch->addItem(m_varStoreBatch.text(kBatchNo, i));
    if (cmbStoreBatch->count() > 0) {
        cmbStoreBatch->setCurrentIndex(0);
        cmbStoreBatch_Click();
    }
    // Also records -1 when there is no batch at all.
    m_varBatchIndex = cmbStoreBatch->currentIndex();
}

// Store rows belong to the chosen batch, so changing it means giving them up. With an empty grid,
// or while the old choice is being put back, the new index is merely noted.
void frmOldCheckStore::cmbStoreBatch_Click()
{
    if (spdStores->maxRows() == 0 || m_blnBatchRestore) {
        m_varBatchIndex = cmbStoreBatch->currentIndex();
        m_blnBatchRestore = false;
        return;
    }
    if (blnConfirmDiscard()) {
        spdStores->setMaxRows(0);
        setRowCountCell(spdStores);
        m_varBatchIndex = cmbStoreBatch->currentIndex();
        return;
    }
    m_blnBatchRestore = true;
    // Putting the index back can bring control into this handler again; the flag makes that second
    // pass leave at once instead of repeating the question. The minimum keeps the index valid if
    // the list has become shorter.
    cmbStoreBatch->setCurrentIndex(std::min(m_varBatchIndex, cmbStoreBatch->count() - 1));
    // Needed as well when the index did not change, since then no second pass has cleared the
    // flag.
    m_blnBatchRestore = false;
}

void frmOldCheckStore::cmbNewBatch_Click()
{
    if (!blnConfirmDiscard())
        return;
    // With the rows gone before the list is refilled below, the change of batch there raises no
    // further question.
    spdStores->setMaxRows(0);
    setRowCountCell(spdStores);
    frmOldStoreBatch d(this);
    d.m_oper_type = 0;
    d.m_check_type = 0;
    (void)d.intLoad();
    connect(&d, &frmOldStoreBatch::batchSaved, this, [this] { subStoreBatch(); });
    d.exec();
    subFillBatchList();
}

void frmOldCheckStore::cmdModifyBatch_Click()
{
    if (cmbStoreBatch->currentText().isEmpty()) {
        LIB_MsgBox(QStringLiteral("E请选择一个批次"));
        return;
    }
    frmOldStoreBatch d(this);
    d.m_oper_type = 1;
    d.m_check_type = 0;
    (void)d.intLoad();
    // The batch is put into the dialog after its loading. If that fails, the dialog is not shown.
    if (d.subSetText(cmbStoreBatch->currentText()) != 0)
        return;
    connect(&d, &frmOldStoreBatch::batchSaved, this, [this] { subStoreBatch(); });
    d.exec();
}

void frmOldCheckStore::cmdDelete_Click()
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
    // A refusal is a rule that forbids the deletion and comes with its own text; other nonzero
    // results are errors. In both cases the batch list stays as it is.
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
