// The order workspace's searches into "订购检索结果" and "征订检索结果" with the history of
// searched texts, new items from worksheet templates, and the switch of multi-selection.
#include "ordering/frmOrdManager.h"

#include "catalog/frmCataList.h"
#include "catalog/frmOrdFind.h"
#include "foundation/DataForm.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/OrderListText.h"
#include "foundation/SearchPatterns.h"
#include "foundation/WindowHelpers.h"
#include "ordering/OrdManagerBusy.h"
#include "ordering/OrdSearchData.h"
#include "ordering/OrderData.h"
#include "platform/MessageBox.h"

#include <QComboBox>

namespace {

const QString kOrderSearch = QStringLiteral("OrderSearch");
const QString kAsordSearch = QStringLiteral("AsordSearch");
const QString kOrderWord = QStringLiteral("订购检索结果");
const QString kAsordWord = QStringLiteral("征订检索结果");
// The FormType() values of the two result windows; a search started from such a window reuses it
// instead of opening another.
constexpr int kOrderSearchKind = 3;
constexpr int kAsordSearchKind = 1;

} // namespace

// True means the command was dealt with, which includes a refused text and a missing search bar.
// Only keys that belong to none of the three actions return false.
bool frmOrdManager::blnSearchCommand(DockCommand *c)
{
    const QString key = c->key();
    // Worksheet templates are recognised by their group, since each one's key is the template file
    // itself and not a fixed name.
    if (c->group() == QLatin1String("NewTemple")) {
        subDetlNew(c);
        return true;
    }
    if (key == QLatin1String("cmdMultiSelect")) {
        subMultiSelect();
        return true;
    }
    if (key != QLatin1String("cmdSearch"))
        return false;
    DockCommand *box = command(QStringLiteral("cmbSearch"));
    if (!m_find || !box)
        return true;
    // The trimmed text is what gets checked and searched, so surrounding blanks never reach the
    // query or the history.
    const QString text = box->toolText().trimmed();
    if (const QString refusal = LIB_SearchTextRefusal(box->text(), text); !refusal.isEmpty()) {
        LIB_MsgBox(refusal);
        return true;
    }
    subSearchText(
        m_find->strPublArgument(), m_find->cmbYear->currentText(), m_find->cmbNo->currentIndex(), text);
    return true;
}

// The arguments are remembered before the search runs, so they are kept even when it finds nothing
// or fails. A result of 0 leaves the history unchanged.
void frmOrdManager::subSearchText(const QString &publCode, const QString &year, int path, const QString &text)
{
    if (!command(QStringLiteral("cmbSearch")))
        return;
    m_lastSearch = SearchArgs { publCode, year, text, path };
    if (intSearch(publCode, year, path, text) != 0)
        subAddSearchHistory(text);
}

void frmOrdManager::subAddSearchHistory(const QString &text)
{
    DockCommand *box = command(QStringLiteral("cmbSearch"));
    if (!box)
        return;
    // The comparison is exact, so texts that differ only in case become separate entries.
    for (int i = 0; i < box->itemCount(); ++i)
        if (box->itemText(i) == text)
            return;
    box->addItem(text, text);
    box->setToolText(text);
}

// Chooses the search by the kind of the active form: 0 and 1 search subscriptions, 2 to 7 search
// orders. Returns 1 for results shown, 0 when there was nothing to search in or no subscription
// was found, and -1 when the search could not be carried out.
int frmOrdManager::intSearch(const QString &publCode, const QString &year, int path, const QString &text)
{
    IDataForm *doc = m_udtActive.InUse ? m_udtActive.DocForm.get() : nullptr;
    if (!doc)
        return 0;
    const int kind = doc->FormType();
    if (kind == 0 || kind == 1)
        return subAsordSearch(publCode, year, path, text);
    if (kind >= 2 && kind <= 7)
        return subOrderSearch(publCode, year, path, text);
    return 0;
}

// The key is worked out before a window is opened or emptied, so an unusable text leaves the
// earlier results standing. Unlike subAsordSearch, this returns 1 for an empty result too.
int frmOrdManager::subOrderSearch(const QString &publCode, const QString &year, int path, const QString &text)
{
    QString key;
    if (intOrdSearchKey(publCode, year, path, text, key) != 0)
        return -1;
    const QString caption = strOrdSearchCaption(key, kOrderWord);
    // Opening the result window can change the active document, so the code below works on this
    // record and not on m_udtActive.
    const DataFormInfo record = m_udtActive.DocForm->FormType() == kOrderSearchKind
        ? m_udtActive
        : subShowDataForm(kOrderSearch, caption, kOrderSearchKind, QString(), true, true);
    if (!record.InUse || !record.DocForm)
        return -1;
    IDataForm *doc = record.DocForm.get();
    doc->ClearItems();
    // The results are grouped by "Pub" and belong to no single catalogue, so the window's own code
    // and year are emptied.
    doc->setPublCode(QString());
    doc->setOrdYear(QString());
    doc->setShowStatus(0);
    doc->setGroupByKey(QStringLiteral("Pub"));
    doc->setGroupMode(true);
    // Drawing stays off while the rows are fetched and inserted. Every way out after this line has
    // to switch it on again, or the window would stop painting.
    doc->setReDraw(false);
    DbResult rows;
    bool failed = false;
    {
        // This block ends the busy state and the wait message before an error is shown or rows are
        // inserted.
        BusyScope running(this);
        // nor does any other window: the wait message is the one window that takes input
        const ModalRun modal;
        g_strSQL = LIB_OrdSearchSql(publCode, year, strOrdSearchGroup(path), key);
        failed = LIB_DB_SelectEx(g_strSQL, rows) != 0;
        // lets waiting events run between rows; the workspace takes no command meanwhile
        if (!failed)
            subTransStatus(rows);
    }
    if (failed) {
        doc->setReDraw(true);
        LIB_ShowError();
        subRefreshCommand(record, false);
        return -1;
    }
    doc->InsertData(rows, true, 0);
    if (doc->ItemCount() > 0)
        doc->MoveFirst();
    // A reused window still carries the caption of its previous search, so it is set again here.
    setDocumentCaption(findDocument(kOrderSearch), caption);
    doc->setReDraw(true);
    subRefreshCommand(record, false);
    return 1;
}

// The window is opened and emptied first and the key worked out afterwards, so an unusable text
// leaves an empty result window. An empty result returns 0.
int frmOrdManager::subAsordSearch(const QString &publCode, const QString &year, int path, const QString &text)
{
    const DataFormInfo record = m_udtActive.DocForm->FormType() == kAsordSearchKind
        ? m_udtActive
        : subShowDataForm(kAsordSearch, strOrdSearchCaption(text.trimmed(), kAsordWord), kAsordSearchKind,
            QString(), true, true);
    if (!record.InUse || !record.DocForm)
        return -1;
    IDataForm *doc = record.DocForm.get();
    doc->ClearItems();
    doc->setReDraw(false);
    QString key;
    if (intOrdSearchKey(publCode, year, path, text, key) != 0) {
        doc->setReDraw(true);
        return -1;
    }
    DbResult rows;
    {
        BusyScope running(this);
        g_strSQL = LIB_AsordSearchSql(publCode, year, strOrdSearchGroup(path), key);
        if (LIB_DB_SelectEx(g_strSQL, rows) != 0) {
            doc->setReDraw(true);
            LIB_ShowError();
            return -1;
        }
    }
    int result = 0;
    if (rows.rowCount > 0) {
        // The names are put into the rows before insertion, because the form receives the rows as
        // they are at that moment.
        subTransAsordNames(rows);
        doc->InsertData(rows, true, 0);
        if (doc->ItemCount() > 0)
            doc->MoveFirst();
        result = 1;
    }
    // Replaces the caption made from the typed text with one made from the key that was really
    // searched.
    setDocumentCaption(findDocument(kAsordSearch), strOrdSearchCaption(key, kAsordWord));
    doc->setReDraw(true);
    return result;
}

// The template file is set before NewItem() is called. Only a form in browse state starts an item;
// an unset or suspended one gets a message, and any other state, such as an edit in progress, is
// passed over silently.
void frmOrdManager::subDetlNew(DockCommand *templateCommand)
{
    g_strTemplFile = templateCommand->key();
    IDataForm *doc = m_udtActive.InUse ? m_udtActive.DocForm.get() : nullptr;
    if (!doc)
        return;
    switch (doc->State()) {
    case dfsBrowse:
        (void)doc->NewItem();
        subRefreshCommand(m_udtActive, false);
        break;
    case dfsNotSet:
        platform::showMessageBox(
            platform::MsgIcon::Information, QStringLiteral("不能执行新增明细操作！"), QStringLiteral("提示"));
        break;
    case dfsSuspended:
        platform::showMessageBox(platform::MsgIcon::Information,
            QStringLiteral("处于刷新状态，不能执行新增明细操作！"), QStringLiteral("提示"));
        break;
    default:
        break;
    }
}

// Turns multi-selection over. The command's check mark is the state that counts: 1 switches it
// off, while any other value, or a missing command, switches it on.
void frmOrdManager::subMultiSelect()
{
    IDataForm *doc = m_udtActive.InUse ? m_udtActive.DocForm.get() : nullptr;
    if (!doc)
        return;
    {
        // The bars are held still while the three check marks change; the guard ends before the
        // commands are refreshed.
        DockRedrawGuard noDraw(this);
        DockCommand *c = command(QStringLiteral("cmdMultiSelect"));
        const bool on = !(c && c->checkedValue() == 1);
        if (c)
            c->setCheckedValue(on ? 1 : 0);
        doc->setMultiSelected(on);
        // Both marks depend on the selection mode, so they are cleared whichever way it was
        // switched.
        for (const char *key : { "cmdMultiModify", "cmdSelectAll" })
            if (DockCommand *other = command(QLatin1String(key)))
                other->setCheckedValue(0);
    }
    subRefreshCommand(m_udtActive, false);
}
