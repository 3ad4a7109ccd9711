/*
 * Builds a main window from a table of menus, bars and commands, and runs the keyed documents,
 * panes and pop-ups in it. Clicks and combo choices on a command go through
 * DockFrame::commandTriggered, which puts the check state back, opens a pop-up if one is targeted
 * and then raises commandClick; keys typed in a tool leave as toolKeyDown. Closing a document runs
 * through DockDocument::closeEvent, where the frame's listeners and then the hosted window may
 * refuse. Commands, documents, panes and pop-ups hold or are given the frame they belong to, and
 * lookups by an unknown key give null.
 */
#include "platform/DockFrame.h"

#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

Qt::DockWidgetArea areaOf(DockSide side)
{
    switch (side) {
    case DockSide::Left:
        return Qt::LeftDockWidgetArea;
    case DockSide::Right:
        return Qt::RightDockWidgetArea;
    case DockSide::Top:
        return Qt::TopDockWidgetArea;
    // TabBeside has no edge of its own; dockPane deals with it before it asks for an area, so it
    // only shares the fallback here.
    case DockSide::Bottom:
    case DockSide::TabBeside:
        break;
    }
    return Qt::BottomDockWidgetArea;
}

} // namespace

int dockKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        break;
    }
    // Qt numbers these keys by their upper-case ASCII code, so the value passes unchanged: Key_A
    // is 65 and Key_7 is 55.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    // F5 lies 4 above F1 and gives 116; F16, the last one covered, gives 127.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F16)
        return 112 + (qtKey - Qt::Key_F1);
    return 0;
}

// ---- commands

DockCommand::DockCommand(const QString &key, DockTool kind, DockFrame *frame)
    : QWidgetAction(frame)
    , m_frame(frame)
    , m_kind(kind)
{
    // The object name is the key: key() reads it back, so renaming the object would part the
    // command from its entry in the frame's table.
    setObjectName(key);
    switch (kind) {
    case DockTool::Toggle:
        setCheckable(true);
        break;
    case DockTool::Edit:
        // Made without a parent; setDefaultWidget below hands ownership to the action.
        m_edit = new QLineEdit;
        m_edit->setObjectName(key);
        watchKeys(m_edit);
        setDefaultWidget(m_edit);
        break;
    case DockTool::Combo:
    case DockTool::EditCombo:
        m_combo = new QComboBox;
        m_combo->setObjectName(key);
        m_combo->setEditable(kind == DockTool::EditCombo);
        // the entries are the window's to give: Enter adds none of its own, also for a
        // text the window refuses
        m_combo->setInsertPolicy(QComboBox::NoInsert);
        m_combo->setMinimumContentsLength(8);
        watchKeys(m_combo);
        // The line edit exists only in an editable combo, so this has to come after setEditable.
        if (m_combo->lineEdit())
            watchKeys(m_combo->lineEdit());
        // QComboBox raises activated for a choice by the user only, so setListIndex and
        // setToolText cause no commandClick.
        connect(m_combo, &QComboBox::activated, this, [this] { m_frame->commandTriggered(this); });
        setDefaultWidget(m_combo);
        break;
    default:
        break;
    }
    connect(this, &QAction::triggered, this, [this] { m_frame->commandTriggered(this); });
    // The caption arrives after construction, through setText in addCommand, and becomes the
    // placeholder of the edit box. The comparison skips the other changes that raise this signal,
    // such as enabling, so the width is measured again only for a new caption.
    connect(this, &QAction::changed, this, [this] {
        if (m_edit && m_edit->placeholderText() != QAction::text()) {
            m_edit->setPlaceholderText(QAction::text());
            fitEditToText();
        }
    });
    if (m_edit)
        fitEditToText();
}

void DockCommand::fitEditToText()
{
    // A tool box never shrinks below its caption or a record position such as "99999/99999",
    // however full the tool bar, nor stretches into the room that hidden tools leave.
    const QFontMetrics fm = m_edit->fontMetrics();
    const int text = std::max(
        fm.horizontalAdvance(m_edit->placeholderText()), fm.horizontalAdvance(QStringLiteral("99999/99999")));
    const QMargins margins = m_edit->textMargins();
    // With a caption 80 pixels wide, a sample text of 66, no margins and an average character of
    // 6, the box becomes 80 + 12 = 92 pixels wide.
    m_edit->setFixedWidth(text + margins.left() + margins.right() + 2 * fm.averageCharWidth());
}

void DockCommand::setPicture(const QString &key)
{
    m_picture = key;
    setIcon(Pictures::icon(key));
}

// Only 1 counts as checked; 0, 2 or -1 uncheck. The value is also kept in m_checkedByCode, which
// commandTriggered restores after a click. The first call makes a plain button checkable, even
// when it passes 0.
void DockCommand::setCheckedValue(int value)
{
    m_checkedByCode = value == 1;
    if (!isCheckable())
        setCheckable(true);
    setChecked(m_checkedByCode);
}

QString DockCommand::toolText() const
{
    if (m_edit)
        return m_edit->text();
    if (m_combo)
        return m_combo->currentText();
    return QString();
}

// A list that can't be typed into selects the entry with exactly this text, case included; if
// there is none, findText gives -1 and the selection is cleared. Commands without an edit box or
// combo ignore the call.
void DockCommand::setToolText(const QString &t)
{
    if (m_edit) {
        m_edit->setText(t);
    } else if (m_combo) {
        if (m_combo->isEditable())
            m_combo->setEditText(t);
        else
            m_combo->setCurrentIndex(m_combo->findText(t));
    }
}

// The key travels as the entry's user data, where itemKey finds it. QComboBox makes the first
// entry added to an empty list the current one, without raising commandClick.
void DockCommand::addItem(const QString &t, const QString &key)
{
    if (m_combo)
        m_combo->addItem(t, key);
}

void DockCommand::clearItems()
{
    if (m_combo)
        m_combo->clear();
}

int DockCommand::itemCount() const
{
    return m_combo ? m_combo->count() : 0;
}

QString DockCommand::itemText(int index) const
{
    return m_combo ? m_combo->itemText(index) : QString();
}

QString DockCommand::itemKey(int index) const
{
    return m_combo ? m_combo->itemData(index).toString() : QString();
}

int DockCommand::listIndex() const
{
    return m_combo ? m_combo->currentIndex() : -1;
}

// An index outside the list clears the selection: with three entries, 2 selects the last one,
// while 3 and -1 leave none selected.
void DockCommand::setListIndex(int index)
{
    if (m_combo)
        m_combo->setCurrentIndex(index >= 0 && index < m_combo->count() ? index : -1);
}

void DockCommand::watchKeys(QWidget *w)
{
    w->installEventFilter(this);
}

// Reports the key before the box has handled it, so a listener that reads toolText still gets the
// old text: typing 7 after "12" sends code 55 while the text is "12". Keys whose code is 0 are not
// reported. The event then goes on to the box as usual.
bool DockCommand::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int code = dockKeyCode(static_cast<QKeyEvent *>(event)->key());
        if (code)
            emit m_frame->toolKeyDown(this, code);
    }
    return QWidgetAction::eventFilter(watched, event);
}

// ---- documents, panes, pop-ups

DockDocument::DockDocument(const QString &key, QWidget *hosted, bool closable, DockFrame *frame)
    : m_frame(frame)
    , m_key(key)
    , m_hosted(hosted)
    , m_closable(closable)
{
    setObjectName(key);
    setAttribute(Qt::WA_DeleteOnClose);
    if (hosted) {
        // Read before setWidget, which places the window under the sub-window's own layout.
        m_windowSize = hosted->size();
        setWidget(hosted);
        // A window unloaded by its own code takes its document with it.
        m_hostedGone = connect(hosted, &QObject::destroyed, this, [this] {
            if (!m_closed) {
                // Lets closeEvent pass a document that the user may not close. The hosted window
                // is already being destroyed, so hostedWindow() is null for the listeners of
                // queryClose on this path.
                m_closeByCode = true;
                close();
            }
        });
    }
}

DockDocument::~DockDocument()
{
    // The base class destructors delete a hosted window that is still there, after the members of
    // this class have gone; the connected lambda would then work on a dead document.
    disconnect(m_hostedGone);
}

void DockDocument::closeEvent(QCloseEvent *event)
{
    // A closed document lives on until Qt carries out the deferred delete. A second close in that
    // time passes without another queryClose or documentClosed.
    if (m_closed)
        return;
    // The user's own close is refused here; askClose and the loss of the hosted window set
    // m_closeByCode to get past.
    if (!m_closable && !m_closeByCode) {
        event->ignore();
        return;
    }
    // Listeners answer through the reference while the emit runs, so they have to be connected
    // directly.
    bool cancel = false;
    emit m_frame->queryClose(this, cancel);
    if (cancel) {
        event->ignore();
        return;
    }
    // Closes the hosted window first; a window that refuses keeps the document open.
    QMdiSubWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Set before the signal, so that a listener of documentClosed no longer finds this document in
    // documents() or activeDocument().
    m_closed = true;
    emit m_frame->documentClosed(this);
}

DockPane::DockPane(const QString &key, const QString &caption, QWidget *content, QWidget *parent)
    : QDockWidget(caption, parent)
{
    setObjectName(key);
    // Without the floatable feature a pane can be moved between the docking areas but not torn off
    // into a window of its own.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    if (content)
        setWidget(content);
}

DockPopup::DockPopup(const QString &key, QWidget *content, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_content(content)
{
    setObjectName(key);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    // The layout makes the pop-up the parent of the content, so the two are deleted together.
    if (content)
        layout->addWidget(content);
}

// ---- the frame

DockFrame::DockFrame(QWidget *parent)
    : QMainWindow(parent)
    , m_area(new QMdiArea(this))
{
    // QMainWindow makes itself a separate window even when it has a parent; plain widget flags let
    // the frame sit inside a document of another frame.
    if (parent)
        setWindowFlags(Qt::Widget);
    m_area->setObjectName(QStringLiteral("documentArea"));
    setCentralWidget(m_area);
    m_area->installEventFilter(this);
    // Qt also raises this with null when no sub-window is active any more; the cast then fails and
    // nothing is announced.
    connect(m_area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        auto *d = qobject_cast<DockDocument *>(w);
        if (d && !d->isClosed())
            emit documentActivated(d);
    });
    connect(this, &QMainWindow::tabifiedDockWidgetActivated, this, [this](QDockWidget *w) {
        if (auto *p = qobject_cast<DockPane *>(w)) {
            m_activePane = p;
            emit paneActivated(p);
        }
    });
    // This signal covers the whole application, so focusMoved has to pick out the panes of this
    // frame. The application object must exist before a frame is made.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
}

DockFrame::~DockFrame()
{
    // Children going away move the focus and the active document; nothing is to reach a
    // frame that is half gone.
    disconnect(qApp, nullptr, this, nullptr);
    // The area and its documents are deleted by the base class destructors, when the members of
    // DockFrame no longer exist.
    m_area->disconnect(this);
}

// Menus come first, then bars, pop-up menus and loose commands. The order matters for a key used
// more than once: the first definition makes the command with its caption, kind and shortcut, and
// later ones only place it again. The strings are tested by their first character, so none may be
// null.
void DockFrame::applyLayout(const DockLayout &layout)
{
    if (*layout.menuBar) {
        menuBar()->setObjectName(text(layout.menuBar));
        m_bars.insert(menuBar()->objectName(), menuBar());
    }
    for (const DockCommandDef &m : layout.menus) {
        QMenu *menu = menuBar()->addMenu(text(m.caption));
        menu->setObjectName(text(m.key));
        m_menus.insert(menu->objectName(), menu);
        fillMenu(menu, m.entries);
    }
    for (const DockBarDef &b : layout.bars) {
        auto *bar = new QToolBar(text(b.caption), this);
        bar->setObjectName(text(b.key));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setToolButtonStyle(b.style);
        addToolBar(b.area, bar);
        m_bars.insert(bar->objectName(), bar);
        for (const DockCommandDef &t : b.tools)
            addTool(bar, t);
    }
    // Without a name for the status bar, no panels are made either.
    if (*layout.statusBar) {
        QStatusBar *status = statusBar();
        status->setObjectName(text(layout.statusBar));
        m_bars.insert(status->objectName(), status);
        for (const DockPanelDef &p : layout.panels) {
            auto *panel = new QLabel(status);
            panel->setObjectName(text(p.key));
            panel->setContentsMargins(4, 0, 4, 0);
            // Permanent widgets are not covered by the temporary messages of a status bar.
            status->addPermanentWidget(panel, p.stretch);
            m_panels.insert(panel->objectName(), panel);
        }
    }
    for (const DockCommandDef &m : layout.popupMenus) {
        auto *menu = new QMenu(text(m.caption), this);
        menu->setObjectName(text(m.key));
        m_menus.insert(menu->objectName(), menu);
        fillMenu(menu, m.entries);
    }
    for (const DockCommandDef &c : layout.loose)
        makeCommand(c);
}

DockCommand *DockFrame::makeCommand(const DockCommandDef &def)
{
    const QString key = text(def.key);
    // The rest of this definition is ignored; the caller only places the command once more.
    if (DockCommand *existing = m_commands.value(key))
        return existing;
    DockCommand *c = addCommand(key, text(def.caption), text(def.picture), text(def.group), def.kind);
    c->setTarget(text(def.target));
    c->setEnabled(def.enabled);
    if (*def.keys) {
        c->setShortcut(QKeySequence(text(def.keys), QKeySequence::PortableText));
        // the frame holds it too, so the key works while the bar of its tool is hidden
        addAction(c);
    }
    // At this point only a Split command has a menu, the empty one from addCommand; its entries
    // are filled in here, once, wherever the command is placed later.
    if (QMenu *drop = c->menu())
        fillMenu(drop, def.entries);
    return c;
}

void DockFrame::fillMenu(QMenu *menu, const std::vector<DockCommandDef> &entries)
{
    for (const DockCommandDef &e : entries) {
        if (e.kind == DockTool::Separator) {
            // An entry with entries of its own becomes a submenu filed in m_menus, not a command:
            // command() does not find its key and it raises no commandClick. A Split entry takes
            // the last branch and stays a command with a drop-down.
            menu->addSeparator();
        } else if (!e.entries.empty() && e.kind != DockTool::Split) {
            QMenu *sub = menu->addMenu(text(e.caption));
            sub->setObjectName(text(e.key));
            m_menus.insert(sub->objectName(), sub);
            fillMenu(sub, e.entries);
        } else {
            DockCommand *c = makeCommand(e);
            menu->addAction(c);
            if (e.kind == DockTool::WindowList) {
                // The command itself stays hidden and only marks the place; the document entries
                // are built after it each time the menu is about to show.
                c->setVisible(false);
                connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillWindowList(menu); });
            }
        }
    }
}

void DockFrame::addTool(QToolBar *bar, const DockCommandDef &def)
{
    if (def.kind == DockTool::Separator) {
        bar->addSeparator();
        return;
    }
    DockCommand *c = makeCommand(def);
    bar->addAction(c);
    // The arrow of a Split tool opens the drop-down, while a click on the button itself still runs
    // the command. The cast fails for tools that put a widget of their own in the bar.
    if (c->menu())
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(c)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
}

void DockFrame::fillWindowList(QMenu *menu)
{
    // Deleting an action also takes it out of the menu. This has to come before the actions are
    // read, or the action after the marker could be an entry of the last list, about to be
    // deleted.
    qDeleteAll(m_windowListEntries.take(menu));
    const QList<QAction *> actions = menu->actions();
    QAction *before = nullptr;
    for (int i = 0; i < actions.size(); ++i) {
        auto *c = qobject_cast<DockCommand *>(actions[i]);
        if (c && c->kind() == DockTool::WindowList) {
            // The new entries go in front of the action that follows the marker; when the marker
            // is the last one, null makes insertActions append them.
            before = i + 1 < actions.size() ? actions[i + 1] : nullptr;
            break;
        }
    }
    QList<QAction *> made;
    if (documents().isEmpty())
        return;
    made << new QAction(menu);
    made.first()->setSeparator(true);
    int n = 0;
    for (DockDocument *d : documents()) {
        // Numbers start at 1 and form the access key: the third document, titled "Report", reads
        // "&3 Report".
        auto *a = new QAction(QStringLiteral("&%1 %2").arg(++n).arg(d->windowTitle()), menu);
        a->setCheckable(true);
        a->setChecked(d == activeDocument());
        // The entry outlives the showing of the menu, so its document may be gone by the time it
        // is triggered; the guarded pointer then makes it do nothing.
        QPointer<DockDocument> doc = d;
        connect(a, &QAction::triggered, this, [this, doc] {
            if (doc)
                activate(doc);
        });
        made << a;
    }
    menu->insertActions(before, made);
    m_windowListEntries.insert(menu, made);
}

void DockFrame::setDocumentsTabbed(bool tabbed)
{
    m_area->setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    if (tabbed) {
        m_area->setTabsClosable(true);
        m_area->setDocumentMode(true);
    }
}

// Closed documents are not found, even before Qt has deleted them. If two documents share a key,
// the older one is found.
DockDocument *DockFrame::findDocument(const QString &key) const
{
    for (DockDocument *d : documents())
        if (d->key() == key)
            return d;
    return nullptr;
}

DockDocument *DockFrame::addDocument(
    const QString &key, const QString &caption, QWidget *hosted, bool closable)
{
    // Read before the new document joins the area, as it may become the active one itself.
    const DockDocument *active = activeDocument();
    const bool maximised = active && active->isMaximized();
    auto *d = new DockDocument(key, hosted, closable, this);
    m_area->addSubWindow(d);
    d->setWindowTitle(caption);
    // Takes the close button off the tab of a document the user may not close. This happens only
    // here, so tabs should be switched on before such documents are added; closeEvent refuses the
    // user's close in either view. The position in documents() serves as the tab index, and the
    // range check guards the tab bar against one it doesn't have.
    if (!closable && m_area->viewMode() == QMdiArea::TabbedView)
        if (auto *tabs = m_area->findChild<QTabBar *>()) {
            const int index = documents().indexOf(d);
            if (index >= 0 && index < tabs->count())
                tabs->setTabButton(index, QTabBar::RightSide, nullptr);
        }
    if (maximised)
        d->showMaximized();
    else
        d->show();
    m_area->setActiveSubWindow(d);
    return d;
}

QList<DockDocument *> DockFrame::documents() const
{
    QList<DockDocument *> list;
    // Creation order, unlike stacking order, does not change when another document is activated,
    // which keeps the window list and the tiles in a steady order.
    for (QMdiSubWindow *w : m_area->subWindowList(QMdiArea::CreationOrder))
        if (auto *d = qobject_cast<DockDocument *>(w); d && !d->isClosed())
            list << d;
    return list;
}

DockDocument *DockFrame::activeDocument() const
{
    auto *d = qobject_cast<DockDocument *>(m_area->activeSubWindow());
    return d && !d->isClosed() ? d : nullptr;
}

void DockFrame::activate(DockDocument *document)
{
    if (!document)
        return;
    // A minimised document would otherwise become active while still reduced to its title bar.
    if (document->isMinimized())
        document->showNormal();
    m_area->setActiveSubWindow(document);
    document->raise();
}

void DockFrame::maximize(DockDocument *document)
{
    if (document)
        document->showMaximized();
}

void DockFrame::setDocumentCaption(DockDocument *document, const QString &caption)
{
    if (document)
        document->setWindowTitle(caption);
}

void DockFrame::setDocumentSize(DockDocument *document, QSize size)
{
    if (!document || !size.isValid())
        return;
    // Resized in place, a maximised document would shrink while it still counts as maximised,
    // with no frame left to restore it by: it takes the size as the one it is restored to.
    const Qt::WindowStates state = document->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized);
    // A maximised document given 400 x 300 goes back to normal, takes that size and is maximised
    // again; restoring it later gives 400 x 300.
    if (state)
        document->showNormal();
    document->resize(size);
    if (state & Qt::WindowMaximized)
        document->showMaximized();
    else if (state)
        document->showMinimized();
}

bool DockFrame::askClose(DockDocument *document)
{
    // No document, or one already closed, counts as closed. closeDocument differs: it gives false
    // for a key that has no document.
    if (!document || document->isClosed())
        return true;
    // Listeners run during close() and may delete the document. If it survives by refusing, the
    // flag is taken back, so that a later close by the user is checked against m_closable again.
    QPointer<DockDocument> d = document;
    d->m_closeByCode = true;
    const bool closed = d->close();
    if (d)
        d->m_closeByCode = false;
    return closed;
}

bool DockFrame::closeDocument(const QString &key)
{
    DockDocument *d = findDocument(key);
    return d && askClose(d);
}

void DockFrame::arrange(int code)
{
    // Tabbed documents fill the area, so there is nothing to arrange.
    if (m_area->viewMode() == QMdiArea::TabbedView)
        return;
    const QRect r = m_area->viewport()->rect();
    QList<DockDocument *> open, minimised;
    for (DockDocument *d : documents())
        (d->isMinimized() ? minimised : open) << d;
    switch (code) {
    case 0:
        m_area->cascadeSubWindows();
        break;
    case 1:
    case 2: {
        const int n = int(open.size());
        // Each tile runs from one rounded edge to the next, so the tiles leave no gap: three
        // documents in a height of 100 get the edges 0, 33, 66 and 100, and so the heights 33, 33
        // and 34. Minimised documents are left out, and with none open the loop does no division.
        for (int i = 0; i < n; ++i) {
            DockDocument *d = open[i];
            d->showNormal();
            if (code == 1)
                d->setGeometry(
                    0, r.height() * i / n, r.width(), r.height() * (i + 1) / n - r.height() * i / n);
            else
                d->setGeometry(r.width() * i / n, 0, r.width() * (i + 1) / n - r.width() * i / n, r.height());
        }
        break;
    }
    case 3: {
        // Lines the minimised documents up along the bottom edge from the left; with widths of 200
        // they land at x = 0, 200, 400, without wrapping into a second row.
        int x = 0;
        for (DockDocument *d : minimised) {
            d->move(x, r.height() - d->height());
            x += d->width();
        }
        break;
    }
    default:
        break;
    }
}

DockPane *DockFrame::addPane(const QString &key, const QString &caption, QWidget *content)
{
    if (DockPane *existing = m_panes.value(key)) {
        // A content that has a parent, or is already the one in the pane, belongs to someone and
        // is left alone.
        if (content && !content->parent() && content != existing->widget())
            delete content;
        return existing;
    }
    auto *p = new DockPane(key, caption, content, this);
    m_panes.insert(key, p);
    // Each new pane starts at the left edge; dockPane moves it from there.
    addDockWidget(Qt::LeftDockWidgetArea, p);
    return p;
}

DockPane *DockFrame::pane(const QString &key) const
{
    return m_panes.value(key);
}

QList<DockPane *> DockFrame::panes() const
{
    // Only direct children count, so the panes of a frame nested in a document are not listed with
    // this frame's own.
    return findChildren<DockPane *>(QString(), Qt::FindDirectChildrenOnly);
}

// Without a usable neighbour the pane goes to the edge named by side, or for TabBeside is just
// shown where it is. A pane given as its own neighbour counts as no neighbour.
void DockFrame::dockPane(DockPane *pane, DockSide side, int sizeTwips, DockPane *relativeTo)
{
    if (!pane)
        return;
    if (relativeTo == pane)
        relativeTo = nullptr;
    if (side == DockSide::TabBeside) {
        if (relativeTo) {
            // Tabs need a neighbour that is docked, so one outside the layout is put at the left
            // edge first.
            if (dockWidgetArea(relativeTo) == Qt::NoDockWidgetArea)
                addDockWidget(Qt::LeftDockWidgetArea, relativeTo);
            tabifyDockWidget(relativeTo, pane);
        }
        pane->show();
        return;
    }
    const Qt::Orientation o
        = side == DockSide::Left || side == DockSide::Right ? Qt::Horizontal : Qt::Vertical;
    // Takes the pane out of its old place, which also hides it; hence the show() below.
    removeDockWidget(pane);
    // Next to a neighbour only the direction counts: Qt puts the second pane to the right of the
    // first, or below it.
    if (relativeTo && dockWidgetArea(relativeTo) != Qt::NoDockWidgetArea)
        splitDockWidget(relativeTo, pane, o);
    else
        addDockWidget(areaOf(side), pane);
    pane->show();
    // A size of 0 or less leaves the size to Qt; otherwise it is a width for Left and Right and a
    // height for Top and Bottom.
    if (sizeTwips > 0)
        resizeDocks({ pane }, { sizeTwips / kTwipsPerPixel }, o);
}

void DockFrame::showPane(DockPane *pane, bool shown)
{
    if (pane)
        pane->setVisible(shown);
}

DockPopup *DockFrame::addPopup(const QString &key, QWidget *content)
{
    // Unlike addPane, this leaves a content handed in for an existing key untouched, and it stays
    // with the caller.
    if (DockPopup *existing = m_popups.value(key))
        return existing;
    auto *p = new DockPopup(key, content, this);
    m_popups.insert(key, p);
    return p;
}

DockPopup *DockFrame::popup(const QString &key) const
{
    return m_popups.value(key);
}

void DockFrame::openPopup(DockPopup *popup, QPoint globalPos)
{
    if (!popup)
        return;
    // The pop-up is fitted to its content before it is placed, and the content gets the focus only
    // once it is on the screen.
    popup->adjustSize();
    popup->move(globalPos);
    popup->show();
    if (popup->content())
        popup->content()->setFocus(Qt::PopupFocusReason);
}

DockCommand *DockFrame::addCommand(const QString &key, const QString &caption, const QString &picture,
    const QString &group, DockTool kind, const QString &into)
{
    // For a key in use, the caption, picture, group and kind are ignored, but the command is still
    // appended to the menu named by into, so one command can stand in several menus.
    DockCommand *c = m_commands.value(key);
    if (!c) {
        c = new DockCommand(key, kind, this);
        c->setText(caption);
        c->setToolTip(caption);
        if (!picture.isEmpty())
            c->setPicture(picture);
        c->setGroup(group);
        if (kind == DockTool::Split) {
            // Filed under the command's own key, so into can name the split button. setMenu takes
            // no ownership, which is why removeCommands deletes the drop-down itself.
            auto *drop = new QMenu(this);
            drop->setObjectName(key);
            m_menus.insert(key, drop);
            c->setMenu(drop);
        }
        m_commands.insert(key, c);
        m_commandList << c;
    }
    if (!into.isEmpty())
        if (QMenu *m = menu(into))
            m->addAction(c);
    return c;
}

DockCommand *DockFrame::command(const QString &key) const
{
    return m_commands.value(key);
}

QList<DockCommand *> DockFrame::commandsInGroup(const QString &group) const
{
    // A separate list, so removeCommands can walk it while it changes m_commandList. An empty
    // group matches the commands that were given none.
    QList<DockCommand *> list;
    for (DockCommand *c : m_commandList)
        if (c->group() == group)
            list << c;
    return list;
}

void DockFrame::removeCommands(const QString &group)
{
    for (DockCommand *c : commandsInGroup(group)) {
        // Both tables hold plain pointers, so the command leaves them before it is deleted.
        // Commands in the drop-down of a removed Split command stay, unless they are in the group
        // too.
        m_commands.remove(c->key());
        m_commandList.removeAll(c);
        if (QMenu *drop = c->menu()) {
            m_menus.remove(c->key());
            drop->deleteLater();
        }
        delete c;
    }
}

QMenu *DockFrame::menu(const QString &key) const
{
    return m_menus.value(key);
}

QWidget *DockFrame::bar(const QString &key) const
{
    return m_bars.value(key);
}

QToolBar *DockFrame::toolBar(const QString &key) const
{
    return qobject_cast<QToolBar *>(bar(key));
}

void DockFrame::setBarVisible(const QString &key, bool visible)
{
    if (QWidget *b = bar(key))
        b->setVisible(visible);
}

bool DockFrame::barVisible(const QString &key) const
{
    QWidget *b = bar(key);
    // isHidden, unlike isVisible, lets a bar count as shown while the frame itself is not on the
    // screen.
    return b && !b->isHidden();
}

QLabel *DockFrame::statusPanel(const QString &key) const
{
    return m_panels.value(key);
}

void DockFrame::setStatusText(const QString &key, const QString &t)
{
    if (QLabel *p = statusPanel(key))
        p->setText(t);
}

QString DockFrame::statusText(const QString &key) const
{
    QLabel *p = statusPanel(key);
    return p ? p->text() : QString();
}

void DockFrame::setRedraw(bool on)
{
    // Kept so that DockRedrawGuard can put back what it found: with two guards nested, the inner
    // one restores false and only the outer one turns drawing on again.
    m_redraw = on;
    setUpdatesEnabled(on);
}

QMenu *DockFrame::createPopupMenu()
{
    // Bars are shown and hidden through the frame's own commands only, so that a command's
    // check state and its bar always agree.
    return nullptr;
}

bool DockFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        emit clientAreaChanged(m_area->geometry());
    return QMainWindow::eventFilter(watched, event);
}

void DockFrame::commandTriggered(DockCommand *command)
{
    // Qt has already flipped the check when a click arrives. Putting it back means a listener sees
    // the state before the click: at 0, the click makes it 1, this line returns it to 0, and the
    // listener decides whether to call setCheckedValue(1). setChecked does not raise triggered, so
    // this does not loop.
    if (command->isCheckable())
        command->setChecked(command->m_checkedByCode);
    if (command->kind() == DockTool::Popup)
        if (DockPopup *p = popup(command->target())) {
            // The mouse position serves when no visible tool-bar button shows the command, for
            // instance when it was chosen in a menu; otherwise the pop-up opens at the lower left
            // corner of the button.
            QPoint at = QCursor::pos();
            for (QObject *o : command->associatedObjects())
                if (auto *bar = qobject_cast<QToolBar *>(o))
                    if (QWidget *button = bar->widgetForAction(command); button && button->isVisible())
                        at = button->mapToGlobal(QPoint(0, button->height()));
            openPopup(p, at);
        }
    emit commandClick(command);
}

void DockFrame::focusMoved(QWidget *now)
{
    // Climbs from the focused widget to the nearest pane. Focus that leaves the application or
    // goes to a document changes nothing, so coming back to the same pane is not announced again.
    for (QWidget *w = now; w && w != this; w = w->parentWidget()) {
        if (auto *p = qobject_cast<DockPane *>(w)) {
            // The pane may belong to a nested frame, perhaps under the same key, so the pointers
            // are compared. The walk ends at the innermost pane either way.
            if (m_panes.value(p->key()) == p && m_activePane != p) {
                m_activePane = p;
                emit paneActivated(p);
            }
            return;
        }
    }
}
