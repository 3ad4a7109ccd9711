// The order workspace's catalogue comparisons into their result documents, the refresh of
// order items from a price or frequency comparison, the review-file import and the find
// text window.
#include "ordering/frmOrdManager.h"

#include "foundation/DataForm.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/OrderListText.h"
#include "foundation/WindowHelpers.h"
#include "ordering/OrdCompareData.h"
#include "ordering/OrdManagerBusy.h"
#include "ordering/OrdRowOps.h"
#include "ordering/frmOrdComp.h"
#include "ordering/frmOrdFindText.h"
#include "platform/MessageBox.h"

#include <QFileDialog>

namespace {

constexpr int kDataFolder = 16;

// The texts are plain char pointers: key and group are ASCII and read as Latin-1, but the caption
// is Chinese and has to be read as UTF-8.
struct CompDocument
{
    const char *key;
    const char *caption;
    const char *group;
};

// Both difference kinds share the group "DiffComp" but have their own key and caption. A kind not
// named here is treated as the plain order difference.
CompDocument compDocumentOf(int kind)
{
    switch (kind) {
    case kOrdCompPrice:
        return { "PriceComp", "订购征订价格差异比较", "PriceComp" };
    case kOrdCompFreq:
        return { "FreqComp", "订购征订频率差异比较", "FreqComp" };
    case kOrdCompDiffAdd:
        return { "DiffCompAdd", "订购征订记录差异比较", "DiffComp" };
    default:
        return { "DiffComp", "订购记录差异比较", "DiffComp" };
    }
}

void tell(const QString &text)
{
    platform::showMessageBox(platform::MsgIcon::Information, text, QStringLiteral("提示"));
}

// The rows of the comparison into the document: 0, or -1 when a query failed (pending).
int intFillComparison(IDataForm &doc, int kind, const OrdCompSide &first, const OrdCompSide &second, bool byNo)
{
    if (kind == kOrdCompPrice || kind == kOrdCompFreq) {
        const bool freq = kind == kOrdCompFreq;
        DbResult rows;
        if (LIB_DB_Select(strOrdPairSql(first, second, byNo, freq), rows) != 0)
            return -1;
        // The raw pairs are treated before they are inserted, each kind by its own routine.
        if (freq)
            subTreatFreqRows(rows);
        else
            subTreatPriceRows(rows);
        doc.InsertData(rows, false, 0);
        return 0;
    }
    // Each group is a query of its own and is inserted at once. If the second fails, the rows of
    // the first are already in the document and stay there when -1 is returned.
    for (int group = 1; group <= 3; ++group) {
        QString sql = strOrdDiffSql(kind, first, second, byNo, group);
        DbResult rows;
        if (LIB_DB_SelectEx(sql, rows) != 0)
            return -1;
        // lets other events run between rows: the document stays busy meanwhile
        subTransStatus(rows);
        doc.InsertData(rows, false, 0);
    }
    return 0;
}

} // namespace

// Returns true when no result was completed, either for want of a document or because a query
// failed, and false on success. The error is shown here, so the caller need not show it.
bool frmOrdManager::blnRunComparison(int kind, const OrdCompSide &first, const OrdCompSide &second, bool byNo)
{
    const CompDocument d = compDocumentOf(kind);
    // Lasts until whichever return is taken; subRowCommand turns commands away meanwhile.
    BusyScope busy(this);
    // The active document is used again when it is of the same kind; otherwise subShowDataForm
    // provides one.
    DataFormInfo rec = ActiveFormInfo();
    if (!rec.InUse || !rec.DocForm || rec.DocForm->FormType() != kind)
        rec = subShowDataForm(QString::fromLatin1(d.key), QString::fromUtf8(d.caption), kind, QString(), true, true);
    if (!rec.InUse || !rec.DocForm)
        return true;
    // the record's own hold keeps the document while other events run
    const std::shared_ptr<IDataForm> doc = rec.DocForm;
    // Rows of an earlier run have to go first, or they would mix with the new ones in a reused
    // document.
    doc->ClearItems();
    doc->setShowStatus(0);
    doc->setGroupByKey(QString::fromLatin1(d.group));
    doc->setGroupMode(true);
    // Drawing stays off for the whole fill and is switched on again after success and failure
    // alike, before an error message can appear.
    doc->setReDraw(false);
    int filled = 0;
    {
        // the fill lets other events run: no other window takes input meanwhile
        const ModalRun modal;
        filled = intFillComparison(*doc, kind, first, second, byNo);
    }
    if (filled == 0 && doc->ItemCount() >= 1)
        doc->MoveFirst();
    doc->setReDraw(true);
    subRefreshCommand(rec, false);
    // Comes after the modal block has closed and drawing is back on, so the message appears over a
    // workspace in its normal state.
    if (filled != 0) {
        LIB_ShowError();
        return true;
    }
    return false;
}

frmOrdComp *frmOrdManager::compDialog() const
{
    return m_comp;
}

frmOrdFindText *frmOrdManager::findTextDialog() const
{
    return m_findText;
}

// The window is made on first use and shown again afterwards, so compDialog() can return null
// until then.
void frmOrdManager::subShowComp()
{
    if (!m_comp)
        m_comp = new frmOrdComp(this);
    m_comp->show();
    m_comp->raise();
    m_comp->activateWindow();
}

void frmOrdManager::subShowFindText()
{
    if (!m_findText)
        m_findText = new frmOrdFindText(this);
    m_findText->show();
    m_findText->raise();
    m_findText->activateWindow();
}

// True means the key belongs here, even if nothing was done: a replace on a document that is no
// price or frequency comparison is still taken as handled.
bool frmOrdManager::blnToolCommand(const QString &key)
{
    if (key == QLatin1String("cmdFindText"))
        subShowFindText();
    else if (key == QLatin1String("cmdOpenFile"))
        subImportReviewFile();
    else if (key == QLatin1String("cmdReplace")) {
        IDataForm *doc = activeForm();
        if (doc && doc->FormType() == kOrdCompFreq)
            subRefreshFreq();
        else if (doc && doc->FormType() == kOrdCompPrice)
            subRefreshPrice();
    } else
        return false;
    return true;
}

// Takes the new prices from the selected row keys themselves, not from another query. A row on
// screen is updated only after its order item was stored, so the document does not run ahead of
// the database.
void frmOrdManager::subRefreshPrice()
{
    IDataForm *doc = activeForm();
    if (!doc || doc->FormType() != kOrdCompPrice)
        return;
    // numbered from 1
    const QStringList keys = doc->GetSelectKeys();
    if (keys.size() < 2)
        return;
    // mid(1) leaves out element 0, which is no key; hence a list of fewer than 2 has nothing to
    // refresh.
    for (const QString &key : keys.mid(1)) {
        const OrdCompKey k = udtPriceKeyOf(key);
        // A year price of 0 or less is not written over the item's own.
        if (k.yearPrice <= 0)
            continue;
        if (subUpdateOrdPrice(k.publCode, k.yearBatch, k.asordNo, k.price, k.yearPrice) == 0)
            doc->UpdatePrice(key, k.price, k.yearPrice);
    }
    tell(QStringLiteral("完成价格刷新操作！"));
}

// Works as subRefreshPrice does, with the frequency read from the key: the stored item first, then
// the row on screen.
void frmOrdManager::subRefreshFreq()
{
    IDataForm *doc = activeForm();
    if (!doc || doc->FormType() != kOrdCompFreq)
        return;
    // numbered from 1
    const QStringList keys = doc->GetSelectKeys();
    if (keys.size() < 2)
        return;
    for (const QString &key : keys.mid(1)) {
        const OrdCompKey k = udtFreqKeyOf(key);
        // an empty catalogue frequency would blank the item's own
        if (k.freq.trimmed().isEmpty())
            continue;
        if (subUpdateOrdFreq(k.publCode, k.yearBatch, k.asordNo, k.freq) == 0)
            doc->UpdateFreq(key, k.freq);
    }
    tell(QStringLiteral("完成频率刷新操作！"));
}

// Returns an empty string when the dialog is cancelled, which subImportReviewFile takes as nothing
// to do.
QString frmOrdManager::strGetReviewFile()
{
    QFileDialog dialog(this, QStringLiteral("导入文件"), LIB_GetEnv(kDataFolder).toString(),
        QStringLiteral("*.rev (*.rev)"));
    dialog.setObjectName(QStringLiteral("cDlg"));
    // Makes Qt show its own dialog instead of the platform's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void frmOrdManager::subImportReviewFile()
{
    IDataForm *doc = activeForm();
    if (!doc)
        return;
    const QString path = strGetReviewFile();
    if (path.isEmpty())
        return;
    doc->ImportReviewFile(path);
    subRefreshCommand(m_udtActive, false);
}
