/*
 * Runs the ordering window: two catalogue trees in side panes, tabbed grid documents, and commands
 * that act on the active document. m_udtForms registers the documents by key, and m_udtActive is a
 * copy of the record in use, from which the command handlers take their document. The constructor
 * builds the frame and connects its signals; intLoad must follow to add the trees, the search
 * popup and the first two documents. Activating a document updates m_udtActive, raises the
 * matching pane and refreshes the commands. Showing a catalogue empties a document, queries the
 * rows, translates them and inserts them with drawing off.
 */
#include "ordering/frmOrdManager.h"

#include "catalog/frmOrdFind.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/OrderListText.h"
#include "foundation/QKBaseData.h"
#include "ordering/OrdCommandState.h"
#include "ordering/OrdManagerBusy.h"
#include "ordering/OrdManagerLayout.h"
#include "ordering/OrderColumns.h"
#include "ordering/OrderData.h"
#include "ordering/frmOrdAsordList.h"
#include "ordering/frmOrdAsordTree.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdTree.h"
#include "platform/MessageBox.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>

#include <cmath>

namespace {

// The same key names the frame's document and its record in m_udtForms, which is how the document
// signals find their record.
const QString kOrderMain = QStringLiteral("OrderMain");
const QString kAsordMain = QStringLiteral("AsordMain");
const QString kOrderPane = QStringLiteral("dwOrderTree");
const QString kAsordPane = QStringLiteral("dwAsordTree");

// The document's window lives as long as a record holds it; the frame may already have
// taken it down with the workspace.
std::shared_ptr<IDataForm> holdDocument(OrdGridDocument *doc)
{
    // The deleter ignores the raw pointer and goes through a QPointer, which turns null once the
    // widget is destroyed, so a window already deleted by the frame is not deleted twice.
    return std::shared_ptr<IDataForm>(
        static_cast<IDataForm *>(doc), [w = QPointer<QWidget>(doc)](IDataForm *) {
            if (w)
                w->deleteLater();
        });
}

} // namespace

frmOrdManager::frmOrdManager(QWidget *parent)
    : DockFrame(parent)
{
    setObjectName(QStringLiteral("frmOrdManager"));
    setWindowTitle(QStringLiteral("订购组织"));
    // The layout comes first because the lines below look up edtDataSet and use it without a null
    // test.
    applyLayout(ordManagerLayout());
    setStatusText(QStringLiteral("psMain"), QStringLiteral("完成"));
    command(QStringLiteral("edtDataSet"))->setToolText(QStringLiteral("1/1"));
    setDocumentsTabbed(true);
    ordDisableUnbuilt(this);
    connect(this, &DockFrame::commandClick, this, [this](DockCommand *c) { dispatch(c); });
    connect(this, &DockFrame::toolKeyDown, this, [this](DockCommand *c, int k) { onToolKey(c, k); });
    connect(this, &DockFrame::paneActivated, this, [this](DockPane *p) { onPaneActivated(p); });
    connect(this, &DockFrame::documentActivated, this, [this](DockDocument *d) { onDocumentActivated(d); });
    connect(this, &DockFrame::queryClose, this,
        [this](DockDocument *d, bool &cancel) { onQueryClose(d, cancel); });
    connect(this, &DockFrame::documentClosed, this, [this](DockDocument *d) { onDocumentClosed(d); });
}

frmOrdManager::~frmOrdManager()
{
    // The DockFrame base is destroyed after this class's members, so a signal sent during that
    // stage would run lambdas that use a registry already gone.
    disconnect(this, nullptr, this, nullptr);
    delete m_find;
}

int frmOrdManager::intLoad()
{
    setResourceFile(LIB_ProgramFolder() + QStringLiteral("china.dlr"));
    m_orderTree = new frmOrdTree(this);
    m_asordTree = new frmOrdAsordTree(this);
    DockPane *orders = addPane(kOrderPane, QStringLiteral("订购目录"), m_orderTree);
    DockPane *asords = addPane(kAsordPane, QStringLiteral("征订目录"), m_asordTree);
    dockPane(orders, DockSide::Left, 4200);
    // the two trees one above the other, both in sight
    dockPane(asords, DockSide::Left, 4200);
    // The second tree is not filled when the first one fails, and the search form and documents
    // are then never made.
    if (m_orderTree->intFillTree() != 0 || m_asordTree->intFillTree() != 0)
        return -1;
    m_find = new frmOrdFind;
    m_find->m_iType = 0;
    m_find->onSearch = [this](const QString &publ, const QString &year, int path, const QString &text) {
        subSearchText(publ, year, path, text);
    };
    if (m_find->InitOrdSearchTB() != 0)
        return -1;
    DockPopup *pop = addPopup(QStringLiteral("popSearch"), m_find);
    pop->resize(m_find->sizeHint());
    subInitTemplateMenu();
    m_udtForms.clear();
    m_clipboard.clear();
    m_udtActive = DataFormInfo();
    subShowDataForm(kAsordMain, QStringLiteral("征订明细"), 0, QString(), false, false);
    subShowDataForm(kOrderMain, QStringLiteral("订购明细"), 2, QString(), false, false);
    if (DockDocument *doc = findDocument(kOrderMain)) {
        activate(doc);
        onDocumentActivated(doc);
    }
    // subRefreshCommand falls back to the active record if the one looked up is not in use.
    subRefreshCommand(udtGetRecG(m_udtForms, kOrderMain), false);
    return 0;
}

// Opens the document for a key, or brings it forward if it is registered already, and returns a
// copy of its record. The kind matters only for a new window: 0 gives a locked frmOrdAsordList, 2
// an unlocked frmOrdList, and 3 would give a locked frmOrdList.
DataFormInfo frmOrdManager::subShowDataForm(
    const QString &key, const QString &caption, int kind, const QString &, bool docOption, bool askOpen)
{
    const int n = lngFindRecG(m_udtForms, key);
    if (n > 0) {
        DataFormInfo &rec = m_udtForms[n];
        // With askOpen, a document that has some state is asked first, and the answer 1 leaves it
        // as it is and returns an unused record.
        if (askOpen && rec.DocForm && rec.DocForm->State() != dfsNotSet && rec.DocForm->QueryClose() == 1)
            return DataFormInfo();
        rec.ShowFlag = docOption;
        DockDocument *doc = findDocument(key);
        setDocumentCaption(doc, caption);
        activate(doc);
        if (doc)
            doc->setOption(docOption);
        return rec;
    }
    OrdGridDocument *window = kind == 0 || kind == 1 ? static_cast<OrdGridDocument *>(new frmOrdAsordList)
                                                     : static_cast<OrdGridDocument *>(new frmOrdList);
    DataFormInfo rec;
    subInitKindColumns(rec.DocFields, kind);
    rec.Caption = caption;
    rec.ShowFlag = docOption;
    rec.Key = key;
    rec.DocForm = holdDocument(window);
    DockDocument *doc = addDocument(key, caption, window, true);
    window->setFormType(kind);
    if (kind != 2)
        window->setLocked(true);
    // The lambda keeps the key rather than the record, so each row change looks up the record as
    // it is at that moment.
    window->onRowChanged = [this, key] { subShowRecordNo(udtGetRecG(m_udtForms, key)); };
    subHookDocument(window);
    const int added = lngAppendRecG(m_udtForms, rec, key);
    activate(doc);
    doc->setOption(docOption);
    // the frame reported the new document active before it was registered
    if (activeDocument() == doc)
        onDocumentActivated(doc);
    return m_udtForms[added];
}

DataFormInfo frmOrdManager::ActiveFormInfo() const
{
    return m_udtActive.InUse ? m_udtActive : DataFormInfo();
}

int frmOrdManager::FormCount() const
{
    // The highest index in the registry, for use with the 1-based FormInfo; callers should test
    // InUse on what that returns.
    return m_udtForms.upperBound();
}

DataFormInfo frmOrdManager::FormInfo(int n) const
{
    return n >= 1 && n <= FormCount() ? m_udtForms[n] : DataFormInfo();
}

// A record in use becomes the active one, even when disableAll is set; an unused one means the
// current active record, and with neither nothing happens.
void frmOrdManager::subRefreshCommand(const DataFormInfo &record, bool disableAll)
{
    if (record.InUse)
        m_udtActive = record;
    else if (!m_udtActive.InUse)
        return;
    if (disableAll) {
        ordEnableAllCommands(this, false);
        return;
    }
    IDataForm *doc = m_udtActive.DocForm.get();
    // Qt draws after the command returns, and only the tools whose state moved: switching
    // the frame's drawing off here would have it draw everything again when it came back on.
    ordRefreshCommands(this, ordCommandSettings(ordReadConditions(doc)));
    if (DockDocument *tab = findDocument(m_udtActive.Key); tab && doc)
        setDocumentCaption(tab, strDocCaption(tab->windowTitle(), doc->State()));
}

// Follows the same rule for the active record as subRefreshCommand but applies only the record
// number settings, which suits a mere change of row.
void frmOrdManager::subShowRecordNo(const DataFormInfo &record)
{
    if (record.InUse)
        m_udtActive = record;
    else if (!m_udtActive.InUse)
        return;
    ordApplyCommandSettings(this, ordRecordNoSettings(ordReadConditions(m_udtActive.DocForm.get())));
}

// The record must have a DocForm, as it is used here without a test; intShowOrdCata checks that
// before calling.
void frmOrdManager::showStateCaption(const DataFormInfo &record)
{
    if (DockDocument *tab = findDocument(record.Key))
        setDocumentCaption(tab, strDocCaption(tab->windowTitle(), record.DocForm->State()));
}

// Empties the document and names the catalogue it is about to show; drawing stays off.
void frmOrdManager::subPrepareCataDoc(IDataForm *doc, const QString &publCode, const QString &yearBatch)
{
    doc->ClearItems();
    doc->setPublName(strGetPublName(publCode));
    doc->setPublCode(publCode);
    doc->setOrdYear(yearBatch);
    doc->setShowStatus(0);
    doc->setReDraw(false);
}

// Returns 0 when the rows are shown and -1 when refused or failed. A refusal leaves the document
// untouched, but after a failed query it stays empty under the new catalogue's name.
int frmOrdManager::intShowOrdCata(
    const DataFormInfo &record, const QString &publCode, const QString &yearBatch)
{
    if (!record.InUse || !record.DocForm || busy())
        return -1;
    BusyScope running(this);
    IDataForm *doc = record.DocForm.get();
    subPrepareCataDoc(doc, publCode, yearBatch);
    showStateCaption(record);
    DbResult rows;
    if (intSelectOrdCataItems(publCode, yearBatch, rows) != 0) {
        // subPrepareCataDoc turned drawing off, so the failure path has to turn it on again before
        // leaving.
        doc->setReDraw(true);
        showStateCaption(record);
        LIB_ShowError();
        return -1;
    }
    // The rows are translated before InsertData, since the document is filled from them there.
    subTransStatus(rows);
    doc->InsertData(rows, true, 0);
    if (doc->ItemCount() > 0)
        doc->MoveFirst();
    doc->setReDraw(true);
    showStateCaption(record);
    return 0;
}

// Works like intShowOrdCata with its own query and translation, but a failed query goes through
// subRefreshCommand, which also makes this record the active one.
int frmOrdManager::intShowAsordCata(
    const DataFormInfo &record, const QString &publCode, const QString &yearBatch)
{
    if (!record.InUse || !record.DocForm || busy())
        return -1;
    BusyScope running(this);
    IDataForm *doc = record.DocForm.get();
    subPrepareCataDoc(doc, publCode, yearBatch);
    DbResult rows;
    if (intSelectAsordCataItems(publCode, yearBatch, rows) != 0) {
        doc->setReDraw(true);
        subRefreshCommand(record, false);
        LIB_ShowError();
        return -1;
    }
    subTransAsordNames(rows);
    doc->InsertData(rows, true, 0);
    if (doc->ItemCount() > 0)
        doc->MoveFirst();
    doc->setReDraw(true);
    return 0;
}

void frmOrdManager::dispatch(DockCommand *c)
{
    if (!c || busy())
        return;
    // The handlers are tried in turn and the first that accepts the command ends the search. Those
    // before the document lookup below also get commands when no document is active.
    if (blnSearchCommand(c))
        return;
    if (c->group() == QLatin1String("GroupView")) {
        // The group behaves like radio buttons: all are cleared before the clicked one is set, so
        // one stays checked even if it was checked before.
        for (DockCommand *g : commandsInGroup(QStringLiteral("GroupView")))
            g->setCheckedValue(0);
        c->setCheckedValue(1);
        subSetGroupView(1, c->key());
        return;
    }
    if (blnForwardCommand(c) || blnSendCommand(c->key()) || blnToolCommand(c->key())
        || blnPrintCommand(c->key()))
        return;
    IDataForm *doc = m_udtActive.InUse ? m_udtActive.DocForm.get() : nullptr;
    if (!doc)
        return;
    const QString key = c->key();
    if (key == QLatin1String("cmdFirst"))
        doc->MoveFirst();
    else if (key == QLatin1String("cmdPrevious"))
        doc->MovePrevious();
    else if (key == QLatin1String("cmdNext"))
        doc->MoveNext();
    else if (key == QLatin1String("cmdLast"))
        doc->MoveLast();
    else {
        // Row commands return here, so the record number refresh below follows only the four
        // moves.
        subRowCommand(key);
        return;
    }
    subShowRecordNo(m_udtActive);
}

void frmOrdManager::goToRecord(DockCommand *box)
{
    IDataForm *doc = m_udtActive.InUse ? m_udtActive.DocForm.get() : nullptr;
    if (!doc)
        return;
    bool numeric = false;
    const double n = box->toolText().trimmed().toDouble(&numeric);
    if (!numeric) {
        platform::showMessageBox(platform::MsgIcon::None, QStringLiteral("输入数字有错！"), windowTitle());
        return;
    }
    // The value is checked as a double before the cast, so a huge number cannot overflow int. With
    // 10 rows, 3 moves to row 3, while 0, 12 and 2.5 move nothing and raise no message.
    if (n >= 1 && n <= doc->ItemCount() && n == std::floor(n))
        doc->setCurIndex(int(n));
    subShowRecordNo(m_udtActive);
}

void frmOrdManager::onToolKey(DockCommand *c, int keyCode)
{
    if (keyCode != 13 || busy())
        return;
    if (c->key() == QLatin1String("edtDataSet"))
        goToRecord(c);
    else if (c->key() == QLatin1String("cmbSearch"))
        dispatch(command(QStringLiteral("cmdSearch")));
}

void frmOrdManager::onPaneActivated(DockPane *pane)
{
    if (!pane || busy())
        return;
    // Going through subShowDataForm means a document closed earlier is created again when its pane
    // is activated.
    if (pane->key() == kOrderPane)
        subShowDataForm(kOrderMain, QStringLiteral("订购明细"), 2, QString(), false, false);
    else if (pane->key() == kAsordPane)
        subShowDataForm(kAsordMain, QStringLiteral("征订明细"), 0, QString(), false, false);
}

void frmOrdManager::onDocumentActivated(DockDocument *document)
{
    if (!document)
        return;
    const int n = lngFindRecG(m_udtForms, document->key());
    // A document can be reported active before subShowDataForm has registered it; it is skipped
    // here and handled by the explicit call at the end of that method.
    if (n == 0)
        return;
    m_udtActive = m_udtForms[n];
    const int kind = m_udtActive.DocForm ? m_udtActive.DocForm->FormType() : -1;
    if (kind == 0)
        if (DockPane *p = pane(kAsordPane))
            p->raise();
    if (kind == 2)
        if (DockPane *p = pane(kOrderPane))
            p->raise();
    subInitGroupMenu(m_udtActive);
    subRefreshCommand(m_udtActive, false);
}

void frmOrdManager::onQueryClose(DockDocument *document, bool &cancel)
{
    const DataFormInfo rec = udtGetRecG(m_udtForms, document->key());
    // Any non-zero answer stops the close, while a document without a record closes unasked.
    if (rec.InUse && rec.DocForm && rec.DocForm->QueryClose() != 0)
        cancel = true;
}

void frmOrdManager::onDocumentClosed(DockDocument *document)
{
    const QString key = document->key();
    // the registry holds the document's window from here on, until its record is freed
    if (document->hostedWindow())
        document->setWidget(nullptr);
    // The index is taken before subDelRecG and used after it, which relies on the slot keeping its
    // position.
    const int n = lngFindRecG(m_udtForms, key);
    subDelRecG(m_udtForms, key);
    if (n > 0)
        m_udtForms[n].DocForm.reset();
    // m_udtActive holds its own share of the window, so it has to be cleared too before the
    // deleter can run. That deleter uses deleteLater, so the window outlives this handler.
    if (m_udtActive.Key == key)
        m_udtActive = DataFormInfo();
    // The first visible document that is still registered takes over, and the closing one is
    // passed over because it may still be listed.
    for (DockDocument *d : documents())
        if (d != document && d->isVisible() && lngFindRecG(m_udtForms, d->key()) > 0) {
            activate(d);
            onDocumentActivated(d);
            break;
        }
}

void LIB_RegisterOrderWindow()
{
    LIB_RegisterLoadingWindow<frmOrdManager>(QStringLiteral("frmOrdManager"));
}
