// The order workspace's commands that act on the active document, its group-view and
// template menus, and the closing of its documents with the workspace.
#include "ordering/frmOrdManager.h"

#include "catalog/frmCataList.h"
#include "foundation/CodeTables.h"
#include "foundation/LibEnv.h"
#include "foundation/QKBaseData.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdRenew.h"
#include "ordering/frmOrdToolTip.h"
#include "ordering/frmOrdTree.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>

namespace {

// The group that subInitGroupMenu gives its commands; blnForwardCommand recognises them by it,
// because their keys are field keys and not fixed names.
const QString kGroupView = QStringLiteral("GroupView");

// The hourglass for the length of a scope.
class WaitPointer
{
public:
    // Override cursors stack, so scopes may nest as long as each set has its restore; the
    // destructor provides it on every way out, and copying is barred because a copy would restore
    // twice.
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;
};

bool blnAsk(QWidget *w, const QString &question)
{
    Q_UNUSED(w);
    return platform::showMessageBox(platform::MsgIcon::Question, question, QStringLiteral("提示"),
               platform::MsgButtons::OkCancel)
        == platform::MsgButton::Ok;
}

} // namespace

// True means the command was dealt with here, and false leaves it to the caller. Commands on the
// document go to the active one; without a document a known key still returns true and does
// nothing.
bool frmOrdManager::blnForwardCommand(DockCommand *c)
{
    IDataForm *doc = m_udtActive.InUse ? m_udtActive.DocForm.get() : nullptr;
    const QString key = c->key();
    // Tested before the key names, since the key of such a command is whatever the field is
    // called.
    if (c->group() == kGroupView) {
        subSetGroupView(1, key);
        return true;
    }
    // The position in the list is the style number: "cmdFrameOnlySubInfo" stands at index 2 and
    // leads to setFrameStyle(2). A changed order would change the styles.
    static const QStringList frames { "cmdFrameNone", "cmdFrameOnlyInfo", "cmdFrameOnlySubInfo", "cmdFrameTabbed",
        "cmdFrameLevel" };
    // indexOf gives -1 for a key not in the list, which falls through to the tests below.
    if (const int style = int(frames.indexOf(key)); style >= 0) {
        if (doc) {
            doc->setFrameStyle(style);
            subRefreshCommand(m_udtActive, false);
        }
        return true;
    }
    if (key == QLatin1String("cmdGrid")) {
        subSetGroupView(0, QString());
        return true;
    }
    if (key == QLatin1String("cmdSwitch")) {
        subSwitchMode();
        return true;
    }
    // A key needs both an entry here and a branch below: without the entry it is returned as
    // unknown, without the branch it is swallowed silently.
    static const QStringList forwarded { "cmdSelectAll", "cmdMultiModify", "cmdMarcAdd", "cmdMarcDel",
        "cmdMarcSimpl", "cmdLocked", "cmdSave", "cmdSaveAll", "cmdCancel", "cmdCheck", "cmdMarcFind",
        "cmdMarcRepeat" };
    if (!forwarded.contains(key))
        return false;
    if (!doc)
        return true;
    if (key == QLatin1String("cmdSelectAll")) {
        subSelectAll(doc);
    } else if (key == QLatin1String("cmdMultiModify")) {
        subMultiModify(doc);
    } else if (key == QLatin1String("cmdMarcAdd")) {
        doc->InsertMarcField();
    } else if (key == QLatin1String("cmdMarcDel")) {
        doc->DeleteMarcField();
    } else if (key == QLatin1String("cmdMarcSimpl")) {
        // The command's check mark holds the present state: 0 turns the simple view on and sets
        // both the mark and the document to 1, and the next press takes both back to 0.
        const bool simple = c->checkedValue() == 0;
        c->setCheckedValue(simple ? 1 : 0);
        doc->setMarcStatus(simple ? 1 : 0);
        subRefreshCommand(m_udtActive, false);
    } else if (key == QLatin1String("cmdLocked")) {
        subSetLocked(doc, c);
    } else if (key == QLatin1String("cmdSave")) {
        (void)doc->SaveItem();
        subRefreshCommand(m_udtActive, false);
    } else if (key == QLatin1String("cmdSaveAll")) {
        subSaveAllItems(doc);
    } else if (key == QLatin1String("cmdCancel")) {
        subCancelNew(doc);
    } else if (key == QLatin1String("cmdCheck")) {
        subCheckDataValid(doc);
    } else if (key == QLatin1String("cmdMarcFind")) {
        (void)doc->MarcFind();
    } else if (key == QLatin1String("cmdMarcRepeat")) {
        // asked for by the user, so the dialog stays whatever the check finds
        g_strDupChecked = QStringLiteral("0");
        (void)doc->CheckRepeat(1);
    }
    return true;
}

// One command selects and deselects in turn, going by its own check mark. It has no effect unless
// the document is in multiple selection.
void frmOrdManager::subSelectAll(IDataForm *doc)
{
    if (!doc->MultiSelected())
        return;
    WaitPointer wait;
    DockCommand *c = command(QStringLiteral("cmdSelectAll"));
    // Without the command there is no mark to go by, and the selection is taken off.
    const bool on = c && c->checkedValue() == 0;
    if (c)
        c->setCheckedValue(on ? 1 : 0);
    doc->SelectAll(on);
}

void frmOrdManager::subMultiModify(IDataForm *doc)
{
    if (!doc->MultiSelected())
        return;
    {
        // The inner block ends the hourglass before the commands are refreshed.
        WaitPointer wait;
        DockCommand *c = command(QStringLiteral("cmdMultiModify"));
        const bool on = c && c->checkedValue() == 0;
        if (c)
            c->setCheckedValue(on ? 1 : 0);
        doc->setMultiModify(on);
    }
    subRefreshCommand(m_udtActive, false);
}

// The new state comes from the command's mark and not from the document, so the two must agree;
// subRefreshCommand follows once both are set.
void frmOrdManager::subSetLocked(IDataForm *doc, DockCommand *c)
{
    const bool lock = c->checkedValue() == 0;
    doc->setLocked(lock);
    c->setCheckedValue(lock ? 1 : 0);
    subRefreshCommand(m_udtActive, false);
}

void frmOrdManager::subCheckDataValid(IDataForm *doc)
{
    {
        WaitPointer wait;
        (void)doc->CheckDataValid();
    }
    subRefreshCommand(m_udtActive, false);
}

void frmOrdManager::subSaveAllItems(IDataForm *doc)
{
    if (!blnAsk(this, QStringLiteral("是否保存所有的纪录？（请注意批量增加订户不可使用此功能）")))
        return;
    (void)doc->SaveAllItems(true);
    subRefreshCommand(m_udtActive, false);
}

void frmOrdManager::subCancelNew(IDataForm *doc)
{
    // Only a record being newly added can be cancelled; in any other state the command passes
    // without a question.
    if (doc->State() != dfsNewItem)
        return;
    if (!blnAsk(this, QStringLiteral("是否取消新增该纪录？")))
        return;
    doc->Cancel();
    subRefreshCommand(m_udtActive, false);
}

// Switches the active document between show status 0 and 1, with the check mark following. If the
// command is absent, the second branch is taken and the status becomes 1.
void frmOrdManager::subSwitchMode()
{
    IDataForm *doc = m_udtActive.InUse ? m_udtActive.DocForm.get() : nullptr;
    if (!doc)
        return;
    DockCommand *c = command(QStringLiteral("cmdSwitch"));
    if (c && c->checkedValue() == 1) {
        doc->setShowStatus(0);
        c->setCheckedValue(0);
    } else {
        // Multiple selection is ended before the status changes to 1; the way back does not
        // restore it.
        doc->setMultiSelected(false);
        doc->setShowStatus(1);
        if (c)
            c->setCheckedValue(1);
    }
    subRefreshCommand(m_udtActive, false);
}

// Mode 1 groups by the given key. The grid command passes mode 0 with an empty key, which clears
// the grouping field and turns group mode off.
void frmOrdManager::subSetGroupView(int mode, const QString &key)
{
    IDataForm *doc = m_udtActive.InUse ? m_udtActive.DocForm.get() : nullptr;
    if (!doc)
        return;
    doc->setGroupByKey(key);
    doc->setGroupMode(mode == 1);
}

void frmOrdManager::subInitGroupMenu(const DataFormInfo &record)
{
    if (!record.InUse)
        return;
    // rebuilt once the event that activated the document is over (the frame may be
    // showing its bars and menus right now), for the document active by then
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The active record may have changed or gone while the call waited in the queue, so it
            // is tested again and read afresh; the record passed in served only for the first
            // test.
            if (!m_udtActive.InUse)
                return;
            const RecArray<FieldDef> &fields = m_udtActive.DocFields;
            QStringList keys, now;
            for (int i = 1; i <= fields.upperBound(); ++i)
                if (fields[i].InUse && fields[i].Groupable)
                    keys << fields[i].Key;
            for (DockCommand *c : commandsInGroup(kGroupView))
                now << c->key();
            // The menu is left alone when it already lists the same keys in the same order. With
            // fields A and C groupable and a menu of A and B, all the group's commands are removed
            // and added anew. Captions are not compared.
            if (keys == now)
                return;
            removeCommands(kGroupView);
            for (int i = 1; i <= fields.upperBound(); ++i) {
                const FieldDef &f = fields[i];
                if (f.InUse && f.Groupable)
                    addCommand(
                        f.Key, f.Caption, QString(), kGroupView, DockTool::Button, QStringLiteral("pmGroupView"));
            }
        },
        Qt::QueuedConnection);
}

// Adds a command to the new-record menu for each template file in the folder. The extension is C
// or U and two more characters, C files being listed before U files and each kind sorted by name.
void frmOrdManager::subInitTemplateMenu()
{
    const QString folder = LIB_GetEnv(19).toString();
    for (const char *kind : { "C", "U" }) {
        const QStringList names = QDir(folder).entryList(
            { QStringLiteral("*.") + QLatin1String(kind) + QStringLiteral("??") }, QDir::Files, QDir::Name);
        for (const QString &name : names) {
            if (intGetDocTypeProp(name.right(2)) != 1)
                continue;
            const QString path = QDir(folder).filePath(name);
            // The full path is the command's key, so two files that differ only in extension keep
            // separate commands.
            DockCommand *c = addCommand(path, name.chopped(4),
                QLatin1String(kind) == QLatin1String("C") ? QStringLiteral("CNPublish")
                                                          : QStringLiteral("USPublish"),
                QStringLiteral("NewTemple"), DockTool::Button, QStringLiteral("cmdDetlNew"));
            c->setObjectName(path);
        }
    }
}

void frmOrdManager::subRefreshOrderTree()
{
    if (m_orderTree)
        (void)m_orderTree->intFillTree();
}

// Only an order list gets these callbacks; other documents are left untouched. They act on the
// active document, not on the list that raised them, and they hold this, so they must not be
// called once the workspace is gone.
void frmOrdManager::subHookDocument(IDataForm *doc)
{
    auto *list = dynamic_cast<frmOrdList *>(doc);
    if (!list)
        return;
    list->onGroupBy = [this](const QString &key) { subSetGroupView(1, key); };
    list->onCommand = [this](const QString &key) {
        if (key == QLatin1String("cmdEdit"))
            subSwitchMode();
        else if (key == QLatin1String("cmdListShow"))
            subSetGroupView(0, QString());
        else if (key == QLatin1String("cmdDel") || key == QLatin1String("cmdMove"))
            subRowCommand(key);
        else if (key == QLatin1String("cmdEmailSend"))
            subSendMail();
        else if (key == QLatin1String("cmdPrint"))
            subPrintOrdList();
    };
}

// Stops at the first document that refuses to close and returns false; those closed before it stay
// closed. The records are cleared only when no document refused, so after a refusal the workspace
// still has an active record to work with.
bool frmOrdManager::blnCloseDocuments()
{
    for (DockDocument *tab : documents()) {
        if (tab->isClosed() || !tab->closable())
            continue;
        if (!closeDocument(tab->key()))
            return false;
    }
    m_udtForms.clear();
    m_udtActive = DataFormInfo();
    return true;
}

void frmOrdManager::closeEvent(QCloseEvent *e)
{
    // a renewal in progress keeps the workspace open until it has ended
    if ((m_renew && m_renew->isVisible() && !m_renew->close()) || !blnCloseDocuments()) {
        e->ignore();
        return;
    }
    // Reached only when the closing is certain. The first call yields the function and the second
    // pair of brackets runs it.
    frmOrdToolTipClose()();
    DockFrame::closeEvent(e);
}
