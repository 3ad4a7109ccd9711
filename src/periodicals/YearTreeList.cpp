/*
 * Sets up a docking window from a YearTreeListSpec and leaves its contents to the derived window
 * through virtual functions. The constructor builds just the tool bar and its connections; load()
 * then brings in the tree, the result document and the lists. Because load() calls pure virtual
 * functions, it has to run from the derived constructor or later, not from this one. Tool-bar
 * clicks and the Enter key lead to runSearch() or commandClicked(), and the chosen search
 * condition is written to the user's settings when the window goes away.
 */
#include "periodicals/YearTreeList.h"

#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "periodicals/KerPeriData.h"
#include "periodicals/YearTreePane.h"

#include <QCloseEvent>
#include <QSettings>
#include <QVBoxLayout>

#include <exception>

const QString YearTreeList::kResultKey = QStringLiteral("ASORD_RESULT_LIST");
const QString YearTreeList::kAnyItem = QStringLiteral("<不定>");
const QString YearTreeList::kAnyKey = QStringLiteral("None");

namespace {

// The order of the pushes is the order on the tool bar: combos, search box, commands.
DockLayout frameLayout(const YearTreeListSpec &spec)
{
    DockBarDef bar { "tbToolBar", spec.caption, {}, Qt::TopToolBarArea, Qt::ToolButtonTextOnly };
    for (const DockCommandDef &c : spec.combos)
        bar.tools.push_back(c);
    bar.tools.push_back({ "edtSearch", "输入查询内容", {}, DockTool::Edit });
    for (const DockCommandDef &c : spec.commands)
        bar.tools.push_back(c);
    DockLayout l;
    l.bars = { bar };
    return l;
}

} // namespace

YearTreeList::YearTreeList(YearTreeListSpec spec, QWidget *parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
{
    // spec has been moved from by now, so the body reads m_spec.
    setObjectName(QString::fromLatin1(m_spec.window));
    setWindowTitle(QString::fromUtf8(m_spec.caption));
    dsMain = new DockFrame(this);
    dsMain->setObjectName(QStringLiteral("dsMain"));
    // The plain widget flag keeps the frame embedded here instead of making it a window of its
    // own.
    dsMain->setWindowFlags(Qt::Widget);
    dsMain->applyLayout(frameLayout(m_spec));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(dsMain);
    connect(dsMain, &DockFrame::commandClick, this, [this](DockCommand *c) {
        if (c->key() == QLatin1String("cmdSearch"))
            runSearch();
        else
            commandClicked(c->key());
    });
    connect(dsMain, &DockFrame::toolKeyDown, this, [this](DockCommand *c, int key) { onToolKey(c, key); });
}

// Covers a window destroyed without a close event. dsMain is still alive here, since QWidget's
// destructor deletes the children after this body.
YearTreeList::~YearTreeList()
{
    saveCondition();
}

void YearTreeList::closeEvent(QCloseEvent *e)
{
    saveCondition();
    QWidget::closeEvent(e);
}

QString YearTreeList::settingsKey() const
{
    return QString::fromLatin1(m_spec.settingsSection) + QStringLiteral("/cmbCondition");
}

// Writes once per window: after a save in closeEvent() the destructor finds m_saved set and does
// nothing. An empty combo leaves m_saved false, so a window whose list was never filled does not
// overwrite the stored choice. The caption is stored, not the code, and FillIndexNo() compares
// captions too.
void YearTreeList::saveCondition()
{
    if (m_saved)
        return;
    if (DockCommand *c = tool("cmbCondition"); c && c->itemCount() > 0) {
        LIB_UserSettings()->setValue(settingsKey(), c->toolText());
        m_saved = true;
    }
}

DockCommand *YearTreeList::tool(const char *key) const
{
    return dsMain->command(QString::fromLatin1(key));
}

QString YearTreeList::chosenKey(const char *key) const
{
    DockCommand *c = tool(key);
    // A missing tool counts as index -1, which ends the test below before c is used.
    const int i = c ? c->listIndex() : -1;
    if (i < 0 || c->itemKey(i) == kAnyKey)
        return QString();
    return c->itemKey(i);
}

DockPane *YearTreeList::treePane() const
{
    return dsMain->pane(QString::fromLatin1(m_spec.paneKey));
}

void YearTreeList::load()
{
    YearTreePane *fresh = newTreeForm();
    // On a repeated load the pane stays and its form is exchanged. The new form goes in before the
    // old one is deleted, so the pane does not hold a deleted widget.
    if (DockPane *pane = treePane()) {
        QWidget *old = pane->widget();
        pane->setWidget(fresh);
        delete old;
    } else {
        DockPane *added = dsMain->addPane(
            QString::fromLatin1(m_spec.paneKey), QString::fromUtf8(m_spec.paneCaption), fresh);
        dsMain->dockPane(added, DockSide::Left, 3600);
    }
    // Set before the hooks run, so treeForm() already gives the new form in detailFormReady(). The
    // detail form in turn is handed over before the tree loads and sets the command states.
    m_tree = fresh;
    detailFormReady(ShowListForm(kResultKey, QString::fromUtf8(m_spec.documentCaption)));
    m_tree->load();
    if (m_spec.yearCombo)
        FillYearList();
    FillIndexNo();
    fillOwnLists();
}

QWidget *YearTreeList::ShowListForm(const QString &sKey, const QString &sCaption)
{
    DockRedrawGuard quiet(dsMain);
    // An empty key is never looked up and makes a new document at each call. For a key already
    // open, the existing form comes back and sCaption is not used; a second load() thus hands
    // detailFormReady() the same result form again.
    if (DockDocument *doc = sKey.isEmpty() ? nullptr : dsMain->findDocument(sKey)) {
        dsMain->activate(doc);
        return doc->hostedWindow();
    }
    QWidget *w = newDetailForm();
    const bool result = sKey == kResultKey;
    DockDocument *doc = dsMain->addDocument(sKey, sCaption, w, !result);
    if (result) {
        // the frame's one document: its caption shows, it is neither closed nor made small
        doc->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        dsMain->maximize(doc);
    }
    return w;
}

// Needs a cmbTime tool in the spec; load() calls it only with yearCombo set. If the years cannot
// be read, the error is shown and the list keeps just the "any" entry.
void YearTreeList::FillYearList()
{
    DockCommand *c = tool("cmbTime");
    c->clearItems();
    c->addItem(kAnyItem, kAnyKey);
    DbResult years;
    if (intOrderYears(years) != 0) {
        LIB_ShowError();
        return;
    }
    for (int r = 0; r < years.rowCount; ++r)
        c->addItem(years.text(0, r), years.text(0, r));
    c->setListIndex(0);
}

void YearTreeList::FillIndexNo()
{
    DockCommand *c = tool("cmbCondition");
    c->clearItems();
    // Bounded by both the configured count and the array's size, so a larger count does not read
    // past the end.
    for (int i = 0; i < g_intChkSearchPathCnt && i < int(std::size(g_udtChkSearchPath)); ++i)
        c->addItem(g_udtChkSearchPath[i].Caption, g_udtChkSearchPath[i].Code);
    if (c->itemCount() == 0)
        return;
    const QString saved = LIB_UserSettings()->value(settingsKey(), c->itemText(0)).toString();
    // a condition that is no longer configured gives the first
    int at = 0;
    // With three conditions and the third one's caption saved, at becomes 2. Of equal captions the
    // first wins.
    for (int i = 0; i < c->itemCount(); ++i)
        if (c->itemText(i) == saved) {
            at = i;
            break;
        }
    c->setListIndex(at);
}

void YearTreeList::onToolKey(DockCommand *c, int keyCode)
{
    if (keyCode != dockKeyCode(Qt::Key_Return) || c->key() != QLatin1String("edtSearch"))
        return;
    // An exception from the search ends in a message here, because Qt does not support exceptions
    // passing through its event handling.
    try {
        runSearch();
    } catch (const std::exception &) {
        LIB_MsgBox(QStringLiteral("E检索文本框出错！"));
    }
}
