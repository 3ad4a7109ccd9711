// The order workspace's standard subscription numbers of the active order catalogue and the
// copies of its selected items for titles that changed their name.
#include "ordering/frmOrdManager.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/SerialHelpers.h"
#include "ordering/OrdRenameCopy.h"
#include "ordering/OrdRowOps.h"
#include "ordering/OrdStandardNo.h"
#include "ordering/frmOrdList.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>

namespace {

const QString kAsordNoKey = QStringLiteral("AsordNo");

} // namespace

// Works on every item row of the active order catalogue, not just the selected ones. Nothing
// happens unless the active form is of type 2, really is a frmOrdList, and the user answers yes.
void frmOrdManager::subStandardAsordNo()
{
    if (!m_udtActive.InUse || !m_udtActive.DocForm || m_udtActive.DocForm->FormType() != 2)
        return;
    auto *list = dynamic_cast<frmOrdList *>(m_udtActive.DocForm.get());
    if (!list
        || platform::showMessageBox(platform::MsgIcon::Question, QStringLiteral("是否确认规范征订号"),
               windowTitle(), platform::MsgButtons::YesNo, platform::MsgButton::Yes)
            != platform::MsgButton::Yes)
        return;
    SpdGrid *grid = list->spdBookInfo;
    // Field positions count from 0 and grid columns from 1, hence the added one here and below.
    const int keyCol = lngFindFieldDef(m_udtActive.DocFields, QStringLiteral("Key")) + 1;
    const int noCol = lngFindFieldDef(m_udtActive.DocFields, QStringLiteral("FAsordNo")) + 1;
    // The three lists run in parallel: rows[i], lines[i] and standard[i] describe the same item.
    // Header rows are left out of all three, so an index is not a grid row.
    QList<int> rows;
    QList<OrdLineKey> lines;
    QStringList standard;
    for (int row = 1; row <= grid->maxRows(); ++row) {
        const QString key = grid->text(keyCol, row);
        if (key.isEmpty())
            continue; // a group's header row
        rows << row;
        lines << udtOrdLineKeyOf(key);
        standard << strFormatYearNo(lines.last().AsordNo);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // All numbers go to the database in one call; when it fails, the grid keeps its old numbers.
    const int r = intStoreStandardNos(lines, standard);
    QApplication::restoreOverrideCursor();
    if (r != 0) {
        LIB_ShowError();
        return;
    }
    // the grid shows what the database holds: written only after the commit
    for (int i = 0; i < rows.size(); ++i)
        grid->setText(noCol, rows[i], standard[i]);
}

// Copies each clipboard entry under its new number and adds the stored copy to the active
// document. Numbers the document already has are collected and reported together at the end. Every
// early return keeps the clipboard and skips that report.
void frmOrdManager::subRenameCopy()
{
    IDataForm *doc = activeForm();
    if (!doc || doc->Locked())
        return;
    QStringList refused;
    // Clipboard entries count from 1, and a slot may be out of use.
    for (int i = 1; i <= m_clipboard.upperBound(); ++i) {
        const OrdRowRef &e = m_clipboard[i];
        if (!e.InUse)
            continue;
        // An entry that already carries a renamed number ends the whole run, whereas an existing
        // target number below only skips its own entry.
        if (blnIsRenamedNo(e.RefAsordNo)) {
            platform::showMessageBox(platform::MsgIcon::None,
                QStringLiteral("此刊已经改名了（带有:A标志），不能再改名复制"),
                QCoreApplication::applicationName());
            return;
        }
        const QString newNo = strRenamedNo(e.RefAsordNo);
        if (doc->IsExistItem(kAsordNoKey, newNo)) {
            refused << newNo;
            continue;
        }
        OrdLineKey source { e.RefPubl.trimmed(), e.RefYear, e.RefAsordNo };
        QString marcNo;
        if (intRenameCopy(source, marcNo) != 0) {
            LIB_ShowError();
            return;
        }
        // The copy is read back from the database, so the inserted row shows what was stored
        // rather than the clipboard's values.
        DbResult shown;
        if (intReadCarriedRows(doc->PublCode(), doc->OrdYear(), { newNo }, shown) != 0) {
            LIB_ClearErrState();
            return; // stored, not shown; the clipboard keeps its entries
        }
        doc->InsertData(shown, false, 0);
    }
    if (doc->ItemCount() > 0)
        doc->MoveLast();
    if (!refused.isEmpty())
        platform::showMessageBox(platform::MsgIcon::Information,
            QStringLiteral("下列征订号在该目录中已经存在：") + u'\r' + refused.join(u'\r'),
            QStringLiteral("提示"));
    // Reached only when the loop ran to its end; refused entries are dropped here too.
    m_clipboard.clear();
}
