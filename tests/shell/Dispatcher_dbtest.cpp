// The main window's commands chosen with the mouse: the right check, docked documents,
// owned windows, the bars, the about view and the commands whose window is not built.
#include "shell/frmMain.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/LoginTicket.h"
#include "foundation/Messages.h"
#include "foundation/Startup.h"
#include "foundation/SysPara.h"
#include "foundation/frmQKLogo.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "shell/CommandTable.h"
#include "shell/SiblingModules.h"
#include "shell/WebPages.h"
#include "support/DbFixture.h"
#include "support/GeometryPrinter.h"
#include "support/LoginWindows.h"
#include "support/WorkerRights.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A feature window that counts its loads and shows the public text it was given.
class CountingWindow : public QWidget
{
public:
    // Raises a counter that the caller owns, so the pointer has to be valid while the window is
    // built and is not kept. The size of 420 x 260 is what a restored document is compared with
    // later.
    CountingWindow(const QString &caption, int *loads)
    {
        setWindowTitle(caption);
        resize(420, 260);
        ++*loads;
    }
};

// Replaces what the main window reaches outside itself: message boxes, the browser, the feature
// windows, the user's settings and the end of the process. SetUp logs in W001, who holds the
// rights 5035, 5013 and 5020 until a test puts another table in g_varRight. The tests then choose
// commands, mainly by mouse, and check which documents, windows, boxes and pages come of it.
class Dispatcher : public DbTest
{
protected:
    QTemporaryDir settingsDir;
    // Answers message boxes, which would otherwise wait for a user, and keeps their texts for the
    // checks.
    std::unique_ptr<platform::MessageBoxAnswerer> boxes;
    // How often each feature window was built, by its name. The address of an entry is used only
    // during the constructor, so it does not matter that a later insertion may move the entries.
    QHash<QString, int> loads;
    QList<QUrl> pages;
    // Makes the page hook report failure, as if no browser could be started. The address is
    // recorded all the same.
    bool browserMissing = false;
    // How the binding window's load fails: not at all, with its error left pending, or
    // reported by the window itself.
    enum class BindingLoad { Loads, FailsPending, FailsReported } bindingLoad = BindingLoad::Loads;
    // The feature windows that exist for these tests. A feature outside the list, such as
    // frmOrdManager, has no window unless a test registers one.
    const QStringList fakes = { "frmOldBind", "frmNewCheck", "frmOptBinder", "frmLogSearch", "frmOptLevel" };

    void SetUp() override
    {
        DbTest::SetUp();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        // Ending the process becomes an empty action, so that the main window cannot stop the
        // whole test run.
        LIB_SetEndProcessHook([](int) {});
        ASSERT_EQ(LIB_InitBaseData(), 0);
        LoginState s;
        s.userNo = QStringLiteral("W001");
        LIB_TakeLoginState(s);
        // W001 is not the super user, so its commands really depend on the rights table set next.
        g_strSuperUser = QStringLiteral("ADMIN");
        g_varRight = rightsTable({ "5035", "5013", "5020" });
        for (const QString &name : fakes)
            LIB_RegisterFeatureWindow(name, [this, name]() -> QWidget * {
                // Plays a load that hits a database error: the error state is set, shown at once
                // in the FailsReported case, and null is returned instead of a window. bindingLoad
                // is read at the time of the call, so a test may change it after SetUp.
                if (name == QLatin1String("frmOldBind") && bindingLoad != BindingLoad::Loads) {
                    LIB_SetErrState(1003, 942, QStringLiteral("table or view does not exist"),
                        QStringLiteral("frmOldBind"), QStringLiteral("SELECT * FROM no_such_table"));
                    if (bindingLoad == BindingLoad::FailsReported)
                        LIB_ShowError();
                    return nullptr;
                }
                return new CountingWindow(name, &loads[name]);
            });
        LIB_SetWebPageHook([this](const QString &u) {
            pages << QUrl(u);
            return !browserMissing;
        });
        boxes = std::make_unique<platform::MessageBoxAnswerer>();
    }
    void TearDown() override
    {
        // A null factory withdraws the registration. The factories capture this fixture and must
        // not outlive it.
        for (const QString &name : fakes)
            LIB_RegisterFeatureWindow(name, nullptr);
        LIB_SetWebPageHook(nullptr);
        // isLoaded is asked first, because instance() creates the window when there is none.
        if (frmMain::isLoaded()) {
            frmMain *m = frmMain::instance();
            // Deleting on close is switched off, so that the delete below is the only one.
            m->setAttribute(Qt::WA_DeleteOnClose, false);
            delete m;
        }
        // The answerer goes after the main window, so a box raised while the window is taken down
        // still gets its answer.
        boxes.reset();
        closeLoginWindows();
        g_varRight = DbResult();
        g_strSuperUser.clear();
        DbTest::TearDown();
    }

    // Creates the main window on first use and waits until it can take clicks. What the window
    // reads while it is built, such as the list of modules in the settings, has to be in place
    // before this call.
    frmMain *shownMain()
    {
        frmMain *m = frmMain::instance();
        m->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m));
        return m;
    }

    static void choose(frmMain *m, const QStringList &menus, const QString &key) { chooseMenu(m, menus, key); }

    // Clicks the button itself instead of triggering its action, so that a disabled button ignores
    // the click as it would for a user. The fatal checks leave only this function; the calling
    // test goes on after them.
    static void clickTool(frmMain *m, const QString &key)
    {
        QToolBar *bar = m->toolBar(QStringLiteral("tbToolBar"));
        ASSERT_NE(bar, nullptr);
        QWidget *button = bar->widgetForAction(m->command(key));
        ASSERT_NE(button, nullptr) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        // Handles the events that the click has posted, so the caller sees the finished state.
        QCoreApplication::processEvents();
    }

    static QStringList documentKeys(frmMain *m)
    {
        QStringList keys;
        for (DockDocument *d : m->documents())
            keys << d->key();
        return keys;
    }
};

TEST_F(Dispatcher, TheTableHoldsEveryCommandOnceWithItsRightAndTarget)
{
    QSet<QString> keys;
    for (const CommandEntry &e : LIB_CommandTable()) {
        // Asked before the insert, since a set takes a repeated key without complaint.
        EXPECT_FALSE(keys.contains(QString::fromLatin1(e.key))) << e.key << " twice";
        keys.insert(QString::fromLatin1(e.key));
    }
    int docked = 0, owned = 0, ownedWithRight = 0;
    QSet<QString> documents;
    for (const CommandEntry &e : LIB_CommandTable()) {
        docked += e.kind == CommandKind::Docked;
        owned += e.kind == CommandKind::Owned;
        // The right is a C text, so *e.right is its first character; an empty text ends at once
        // and counts as having no right.
        ownedWithRight += e.kind == CommandKind::Owned && *e.right;
        if (e.kind == CommandKind::Docked)
            documents.insert(QString::fromLatin1(e.document));
    }
    // There are fewer documents than docked commands because a menu entry and a tool button can
    // lead to the same one, as mnuOldBind and tbOldBind do. These totals pin the table, so adding
    // or removing such an entry means changing them too.
    EXPECT_EQ(docked, 23);
    EXPECT_EQ(documents.size(), 15);
    EXPECT_EQ(ownedWithRight, 24);
    EXPECT_EQ(owned - ownedWithRight, 12) << "and the about view besides";

    // Every command of the layout that is no menu of its own has an entry, except the window
    // list and the module menu's entries, which come from the user's settings.
    frmMain *m = frmMain::instance();
    const QList<QAction *> modules = m->menu(QStringLiteral("mnuJump"))->actions();
    for (DockCommand *c : m->commands()) {
        const bool isMenu = m->menu(c->key()) != nullptr;
        if (isMenu || c->key() == QLatin1String("mnuWinList") || c->kind() == DockTool::Separator
            || modules.contains(c))
            continue;
        // Null would mean a command that can be chosen but does nothing.
        EXPECT_NE(LIB_FindCommand(c->key()), nullptr) << c->key().toStdString();
    }

    // One sample or more of each kind shows which texts are filled: a docked command names a
    // window and a document, an owned one has no document, a right-only one has neither, and the
    // about view has a window but no right.
    const struct
    {
        const char *key;
        CommandKind kind;
        const char *right, *window, *document;
    } rows[] = {
        { "tbNewCheck", CommandKind::Docked, "5026", "frmNewCheck", "NewCheck" },
        { "mnuOldSingleStore", CommandKind::Docked, "5037", "frmOldSnglStore", "OldSnglStore" },
        { "mnuOldDeal", CommandKind::Docked, "5038", "frmOldFinal", "OldFinal" },
        { "mnuOptMaxNumber", CommandKind::Owned, "5015", "frmWkrMaxNumber", "" },
        { "mnuStatCheck", CommandKind::Owned, "", "frmStatArrival", "" },
        { "mnuNewPresOut", CommandKind::RightOnly, "5033", "", "" },
        { "mnuHelpAbout", CommandKind::About, "", "frmQKLogo", "" },
    };
    for (const auto &r : rows) {
        const CommandEntry *e = LIB_FindCommand(QString::fromLatin1(r.key));
        ASSERT_NE(e, nullptr) << r.key;
        EXPECT_EQ(e->kind, r.kind) << r.key;
        // These are C texts, so EXPECT_EQ would compare their addresses instead of their
        // characters.
        EXPECT_STREQ(e->right, r.right) << r.key;
        EXPECT_STREQ(e->window, r.window) << r.key;
        EXPECT_STREQ(e->document, r.document) << r.key;
    }
    EXPECT_EQ(LIB_FindCommand(QStringLiteral("mnuoldbind")), nullptr) << "keys compare exactly";
    EXPECT_EQ(LIB_FindCommand(QStringLiteral("mnuWinList")), nullptr);
}

TEST_F(Dispatcher, ARefusedRightShowsItsCodeAndOpensNothing)
{
    frmMain *m = shownMain();
    clickTool(m, QStringLiteral("tbNewCheck"));
    // The message's code is ECM504 followed by the number of the missing right, so 5026 gives
    // ECM5045026.
    EXPECT_EQ(boxes->texts(), QStringList { LIB_MsgShownText(QStringLiteral("ECM5045026")) });
    EXPECT_TRUE(m->documents().isEmpty());
    EXPECT_EQ(loads.value(QStringLiteral("frmNewCheck")), 0) << "the window is not even created";
    // Drawing has to be on after a refusal as well, not just after a document has opened.
    EXPECT_TRUE(m->redraw());

    // An open document of the same feature stays as it is after a refusal.
    g_varRight = rightsTable({ "5026" });
    clickTool(m, QStringLiteral("tbNewCheck"));
    ASSERT_EQ(documentKeys(m), QStringList { "NewCheck" });
    QWidget *shown = m->findDocument(QStringLiteral("NewCheck"))->hostedWindow();
    // The right is withdrawn while the document is open. The refusal that follows shows that the
    // check runs on each command, and the unchanged window and load count show that nothing behind
    // it was touched.
    g_varRight = rightsTable({});
    boxes->clear();
    choose(m, { "mnuNew" }, QStringLiteral("mnuNewCheck"));
    EXPECT_EQ(boxes->texts(), QStringList { LIB_MsgShownText(QStringLiteral("ECM5045026")) });
    EXPECT_EQ(m->findDocument(QStringLiteral("NewCheck"))->hostedWindow(), shown);
    EXPECT_EQ(loads.value(QStringLiteral("frmNewCheck")), 1);

    // Owned windows behind a right, and the switched-off commands raised by the frame.
    boxes->clear();
    choose(m, { "mnuOpt", "mnuBind" }, QStringLiteral("mnuOptBinder"));
    EXPECT_EQ(boxes->texts(), QStringList { LIB_MsgShownText(QStringLiteral("ECM5045013")) });
    EXPECT_EQ(LIB_FeatureInstance(QStringLiteral("frmOptBinder")), nullptr);
    boxes->clear();
    // The handler is called directly, because a click on a switched-off command would never reach
    // it.
    m->dsMain_CommandClick(m->command(QStringLiteral("mnuNewPresSurrend")));
    EXPECT_EQ(boxes->texts(), QStringList { LIB_MsgShownText(QStringLiteral("ECM5045032")) });
    g_varRight = rightsTable({ "5032" });
    boxes->clear();
    // Counted before and after, since a window opened by mistake might not be one that the test
    // knows by name.
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    m->dsMain_CommandClick(m->command(QStringLiteral("mnuNewPresSurrend")));
    EXPECT_TRUE(boxes->texts().isEmpty()) << "with the right nothing happens";
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);
}

TEST_F(Dispatcher, TheSameFeatureTwiceBringsTheSameDocumentToTheFront)
{
    frmMain *m = shownMain();
    clickTool(m, QStringLiteral("tbOldBind"));
    ASSERT_EQ(documentKeys(m), QStringList { "OldBind" });
    DockDocument *binding = m->findDocument(QStringLiteral("OldBind"));
    QWidget *window = binding->hostedWindow();
    EXPECT_EQ(binding->windowTitle(), QStringLiteral("frmOldBind")) << "the window's caption";
    EXPECT_TRUE(binding->isMaximized());
    // Another document is put in front first; otherwise the binding document would be active
    // anyway, and bringing it forward would prove nothing.
    m->addDocument(QStringLiteral("Other"), QStringLiteral("other"), new QWidget);
    EXPECT_EQ(m->activeDocument()->key(), QStringLiteral("Other"));

    choose(m, { "mnuOld" }, QStringLiteral("mnuOldBind"));
    EXPECT_EQ(m->findDocument(QStringLiteral("OldBind")), binding)
        << "the menu entry finds the same document";
    EXPECT_EQ(m->activeDocument(), binding) << "brought to the front";
    EXPECT_TRUE(binding->isMaximized());
    // The same pointer as before: the document still hosts the window it was opened with.
    EXPECT_EQ(binding->hostedWindow(), window);
    EXPECT_EQ(loads.value(QStringLiteral("frmOldBind")), 1) << "not loaded again";
    EXPECT_EQ(m->documents().size(), 2);
    EXPECT_TRUE(boxes->texts().isEmpty());
}

// Each document the tool bar opens or brings forward fills the document area, whichever was
// in front before; the one behind, restored, has its window's own size and its title bar
// inside the area.
TEST_F(Dispatcher, DocumentsOpenedAndSwitchedByTheToolBarFillTheArea)
{
    // The fixture's table lacks 5026, which tbNewCheck needs.
    g_varRight = rightsTable({ "5035", "5026" });
    frmMain *m = shownMain();
    // The visible part of the document area, taken before the first document opens. A maximized
    // document has to match this rectangle exactly.
    const QRect area = m->documentArea()->viewport()->rect();
    // The first two steps load their windows and the last two only switch between them, so both
    // ways to the front are tried and each load count stays at 1.
    const struct
    {
        const char *tool, *front;
    } steps[] = {
        { "tbOldBind", "OldBind" },
        { "tbNewCheck", "NewCheck" },
        { "tbOldBind", "OldBind" },
        { "tbNewCheck", "NewCheck" },
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(std::string(s.tool) + " after " + documentKeys(m).join(u',').toStdString());
        clickTool(m, QString::fromLatin1(s.tool));
        DockDocument *d = m->activeDocument();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->key(), QString::fromLatin1(s.front));
        EXPECT_TRUE(d->isMaximized());
        EXPECT_EQ(d->geometry(), area) << "not the window's own 420 x 260";
        QWidget *w = d->hostedWindow();
        // The 10 and 40 pixels allow for what the document's frame and title bar take from the
        // area.
        EXPECT_GE(w->width(), area.width() - 10);
        EXPECT_GE(w->height(), area.height() - 40) << "the window fills its document";
    }
    EXPECT_EQ(documentKeys(m), (QStringList { "OldBind", "NewCheck" }));
    EXPECT_EQ(loads.value(QStringLiteral("frmOldBind")), 1);
    EXPECT_EQ(loads.value(QStringLiteral("frmNewCheck")), 1);
    for (DockDocument *d : m->documents()) {
        SCOPED_TRACE(d->key().toStdString());
        // as the document's restore button does
        d->showNormal();
        // Lets the change of size reach the document and its window before they are measured.
        QCoreApplication::processEvents();
        EXPECT_EQ(d->size(), QSize(420, 260)) << "the window's own size";
        // Only the top left corner has to lie inside, since that is enough to take hold of the
        // title bar even if the window runs past the far edges.
        EXPECT_TRUE(area.contains(d->geometry().topLeft())) << "the title bar within reach";
    }
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'\n').toStdString();
}

TEST_F(Dispatcher, ClosingAndReopeningLoadsTheWindowAgain)
{
    frmMain *m = shownMain();
    clickTool(m, QStringLiteral("tbOldBind"));
    // A QPointer becomes null when its object is destroyed, which a plain pointer could not show.
    QPointer<QWidget> first = m->findDocument(QStringLiteral("OldBind"))->hostedWindow();
    ASSERT_TRUE(m->askClose(m->findDocument(QStringLiteral("OldBind"))));
    // Deferred deletions wait for an event loop that the test does not run, so they are delivered
    // by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "closing the document unloads the window";
    // The window has to be forgotten by name as well, or the next command would be given one that
    // no longer exists.
    EXPECT_EQ(LIB_FeatureInstance(QStringLiteral("frmOldBind")), nullptr);

    clickTool(m, QStringLiteral("tbOldBind"));
    EXPECT_EQ(documentKeys(m), QStringList { "OldBind" }) << "a new document under the key";
    EXPECT_EQ(loads.value(QStringLiteral("frmOldBind")), 2) << "the window's load ran again";
}

// A failed load is told once: by the window when it reported, else by the dispatcher.
TEST_F(Dispatcher, AWindowWhoseLoadFailsIsReportedOnce)
{
    for (BindingLoad how : { BindingLoad::FailsPending, BindingLoad::FailsReported }) {
        bindingLoad = how;
        boxes->clear();
        // The second round meets the same main window. As a failed load leaves no document behind,
        // both rounds start alike.
        frmMain *m = shownMain();
        clickTool(m, QStringLiteral("tbOldBind"));
        EXPECT_TRUE(m->documents().isEmpty());
        // A fatal check, because first() below needs a list that is not empty.
        ASSERT_EQ(boxes->texts().size(), 1) << int(how) << ": " << boxes->texts().join(u'|').toStdString();
        // The box has to tell the database error itself and not the general text that the program
        // went wrong.
        EXPECT_FALSE(boxes->texts().first().contains(QStringLiteral("程序运行出错"))) << int(how);
        EXPECT_TRUE(m->redraw());
    }
}

TEST_F(Dispatcher, OwnedWindowsAreShownOnceAndGetTheirText)
{
    frmMain *m = shownMain();
    choose(m, { "mnuOpt", "mnuBind" }, QStringLiteral("mnuOptBinder"));
    QWidget *binders = LIB_FeatureInstance(QStringLiteral("frmOptBinder"));
    ASSERT_NE(binders, nullptr);
    EXPECT_TRUE(binders->isVisible());
    // A widget with a parent is normally drawn inside it. This one has to be a window of its own
    // and still belong to the main window, which then also destroys it.
    EXPECT_TRUE(binders->isWindow());
    EXPECT_EQ(binders->parentWidget(), m) << "owned by the main window";
    EXPECT_TRUE(m->documents().isEmpty()) << "not docked";
    choose(m, { "mnuOpt", "mnuBind" }, QStringLiteral("mnuOptBinder"));
    EXPECT_EQ(LIB_FeatureInstance(QStringLiteral("frmOptBinder")), binders);
    EXPECT_EQ(loads.value(QStringLiteral("frmOptBinder")), 1);

    choose(m, { "mnuStat" }, QStringLiteral("mnuStatLogSearch"));
    QWidget *log = LIB_FeatureInstance(QStringLiteral("frmLogSearch"));
    ASSERT_NE(log, nullptr);
    // CountingWindow declares no such property, so the text arrives as a dynamic property set by
    // name.
    EXPECT_EQ(log->property("m_strLogHead").toString(), QStringLiteral("5"));
    // Overwritten on purpose: the value can come back only if the second command sets it again,
    // because the load count below shows that the window is still the first one.
    log->setProperty("m_strLogHead", QStringLiteral("x"));
    choose(m, { "mnuStat" }, QStringLiteral("mnuStatLogSearch"));
    EXPECT_EQ(log->property("m_strLogHead").toString(), QStringLiteral("5")) << "set again on every command";
    EXPECT_EQ(loads.value(QStringLiteral("frmLogSearch")), 1);
}

TEST_F(Dispatcher, TheSuperUserPassesEveryRight)
{
    g_varRight = rightsTable({});
    LoginState s;
    s.userNo = QStringLiteral("ADMIN");
    LIB_TakeLoginState(s);
    g_strSuperUser = QStringLiteral("ADMIN");
    // The super user and the empty table are set once more after the login state is taken, so the
    // test holds whatever that call does to them. With no right in the table, only the worker's
    // number can let the commands pass.
    g_varRight = rightsTable({});
    frmMain *m = shownMain();
    clickTool(m, QStringLiteral("tbNewCheck"));
    clickTool(m, QStringLiteral("tbOldBind"));
    choose(m, { "mnuOpt", "mnuOptKer" }, QStringLiteral("mnuOptLevel"));
    EXPECT_TRUE(boxes->texts().isEmpty());
    EXPECT_EQ(documentKeys(m), (QStringList { "NewCheck", "OldBind" }));
    EXPECT_NE(LIB_FeatureInstance(QStringLiteral("frmOptLevel")), nullptr);
}

TEST_F(Dispatcher, BarTogglesAndUnknownKeys)
{
    frmMain *m = shownMain();
    QToolBar *tools = m->toolBar(QStringLiteral("tbToolBar"));
    DockCommand *toggle = m->command(QStringLiteral("mnuWinToolBar"));
    // The first choice hides the bar and the second shows it again. The check mark has to follow
    // each time, from 0 back to 1.
    choose(m, { "mnuWin" }, QStringLiteral("mnuWinToolBar"));
    EXPECT_FALSE(tools->isVisible());
    EXPECT_EQ(toggle->checkedValue(), 0);
    choose(m, { "mnuWin" }, QStringLiteral("mnuWinToolBar"));
    EXPECT_TRUE(tools->isVisible());
    EXPECT_EQ(toggle->checkedValue(), 1);

    // The window list and a key no table knows do nothing.
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    // This command is in the frame but not in the command table, so the handler gets no entry for
    // it and has to return without doing anything.
    DockCommand *stray = m->addCommand(QStringLiteral("mnuNoSuchCommand"), QStringLiteral("x"));
    m->dsMain_CommandClick(stray);
    m->dsMain_CommandClick(m->command(QStringLiteral("mnuWinList")));
    EXPECT_TRUE(boxes->texts().isEmpty());
    EXPECT_TRUE(m->documents().isEmpty());
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);
    EXPECT_TRUE(m->redraw());
}

TEST_F(Dispatcher, FeaturesNotBuiltAreDisabledWithTheirToolTip)
{
    frmMain *m = shownMain();
    const struct
    {
        const char *key;
        bool enabled;
    } cases[] = {
        { "mnuOrdMarcTrans", false },
        { "tbOrdOrg", false },
        { "mnuOldDeal", false },
        { "mnuStatIndiAcct", false }, // switched off in the layout too
        { "mnuOldBind", true },
        { "tbOldBind", true },
        { "mnuOptSysParam", true },
        { "mnuHelpAbout", true },
    };
    for (const auto &c : cases) {
        DockCommand *cmd = m->command(QString::fromLatin1(c.key));
        ASSERT_NE(cmd, nullptr) << c.key;
        EXPECT_EQ(cmd->isEnabled(), c.enabled) << c.key;
        // The tool tip has to be there when a command is disabled and absent when it is enabled,
        // also for the entry that the layout itself switches off.
        EXPECT_EQ(cmd->toolTip() == kFeatureNotBuilt, !c.enabled && QByteArray(c.key) != "mnuHelpAbout")
            << c.key;
    }
    EXPECT_EQ(m->command(QStringLiteral("mnuOrdMarcTrans"))->text(), QStringLiteral("MARC征订数据转入"))
        << "the entry keeps its caption";
    QToolBar *bar = m->toolBar(QStringLiteral("tbToolBar"));
    // The button takes its state from the command, so disabling the command is enough to grey it.
    EXPECT_FALSE(bar->widgetForAction(m->command(QStringLiteral("tbOrdOrg")))->isEnabled());

    // A click on the disabled entry opens nothing.
    choose(m, { "mnuOrd" }, QStringLiteral("mnuOrdMarcTrans"));
    clickTool(m, QStringLiteral("tbOrdOrg"));
    EXPECT_TRUE(boxes->texts().isEmpty());
    EXPECT_TRUE(m->documents().isEmpty());

    // A window built later enables its commands.
    LIB_RegisterFeatureWindow(QStringLiteral("frmOrdManager"), [] { return new QWidget; });
    // Registering a window does not change the commands by itself; this call works out their
    // states again. One window enables both its tool button and its menu entry.
    m->showFeatureStates();
    EXPECT_TRUE(m->command(QStringLiteral("tbOrdOrg"))->isEnabled());
    EXPECT_TRUE(m->command(QStringLiteral("mnuOrdOrg"))->isEnabled());
    // Another feature's window must not enable this entry.
    EXPECT_FALSE(m->command(QStringLiteral("mnuStatIndiAcct"))->isEnabled());
    // frmOrdManager is not among the fakes, so TearDown would leave it registered for the tests
    // that follow.
    LIB_RegisterFeatureWindow(QStringLiteral("frmOrdManager"), nullptr);
}

TEST_F(Dispatcher, TheAboutViewIsTheLoginDialogsAboutFace)
{
    frmMain *m = shownMain();
    choose(m, { "mnuHelp" }, QStringLiteral("mnuHelpAbout"));
    // Checked before instance(), which could create the dialog itself and so hide that the command
    // did not.
    ASSERT_TRUE(frmQKLogo::isLoaded());
    frmQKLogo *about = frmQKLogo::instance();
    EXPECT_EQ(about->mode(), QStringLiteral("关于"));
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal()) << "modeless";
    EXPECT_EQ(about->parentWidget(), m) << "owned by the main window";
    EXPECT_TRUE(about->lblVersion->isVisible());
}

TEST_F(Dispatcher, WebPagesCarryTheWorkerNumberAndNothingSecret)
{
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DELETE FROM sys_comm_para WHERE sys_para_code = '2'")), 0);
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("INSERT INTO sys_comm_para (sys_para_code, sys_para_value)"
                                            " VALUES ('2', 'https://online.example.net')")),
        0);
    // SetUp has already loaded the base data, so it is loaded again to pick up the new address.
    ASSERT_EQ(LIB_InitBaseData(), 0);
    LoginState s;
    // The number holds a blank and an ampersand on purpose. They have to arrive as %20 and %26,
    // since a bare & would start another parameter in the query.
    s.userNo = QStringLiteral("W 1&x");
    // A password is set so that its absence from the address means something.
    s.userPwd = QStringLiteral("secret");
    LIB_TakeLoginState(s);
    frmMain *m = shownMain();
    choose(m, { "mnuOnline" }, QStringLiteral("mnuOnlineEnter"));
    choose(m, { "mnuHelp" }, QStringLiteral("mnuLastUpdate"));
    ASSERT_EQ(pages.size(), 2);
    // Compared in the fully encoded form, because the default form of a QUrl may show %20 as a
    // plain blank.
    EXPECT_EQ(pages[0].toString(QUrl::FullyEncoded),
        QStringLiteral("https://online.example.net/manual/login.php?wkr_id=W%201%26x"));
    EXPECT_FALSE(pages[0].toString().contains(QStringLiteral("secret")));
    EXPECT_TRUE(pages[1].path().endsWith(QStringLiteral("/update.php")));
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();

    // no browser to start: the user is told, with the address to open by hand
    browserMissing = true;
    choose(m, { "mnuOnline" }, QStringLiteral("mnuOnlineEnter"));
    ASSERT_EQ(boxes->texts().size(), 1);
    EXPECT_TRUE(boxes->texts()[0].contains(QStringLiteral("无法启动浏览器")));
    // The hook records an address before it reports failure, so the last page is the one that
    // could not be opened.
    EXPECT_TRUE(boxes->texts()[0].contains(pages.last().toString(QUrl::FullyEncoded)))
        << boxes->texts()[0].toStdString();
}

TEST_F(Dispatcher, AnInstallationWithoutModulesSaysSoInItsSwitchMenu)
{
    frmMain *m = shownMain();
    QMenu *jump = m->menu(QStringLiteral("mnuJump"));
    ASSERT_NE(jump, nullptr);
    // The settings folder is new and lists no modules, so the menu holds one disabled entry with
    // an explanation instead of being empty.
    ASSERT_EQ(jump->actions().size(), 1);
    EXPECT_EQ(jump->actions()[0]->text(), QStringLiteral("未配置可切换的模块"));
    EXPECT_FALSE(jump->actions()[0]->isEnabled());
}

TEST_F(Dispatcher, JumpCommandsRaiseARunningModuleOrStartItWithATicket)
{
    QTemporaryDir programs;
    // The program folder is global, so its value is kept here and put back at the end.
    const QString savedFolder = g_strSysPath[0];
    // QTemporaryDir gives its path without a closing slash, so one is added.
    g_strSysPath[0] = programs.path() + QLatin1Char('/');
    {
        // Only acq exists on disk. The settings below also name cat, which is left out for the
        // case of a missing program.
        QFile program(programs.filePath(QStringLiteral("acq")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        // A file made by QFile is not executable by default, so the owner's right to run it is
        // added.
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    }
    // Module names of this process only, so that tests running beside it do not answer.
    const QString tag = QString::number(QCoreApplication::applicationPid());
    {
        auto store = LIB_UserSettings();
        store->beginWriteArray(QStringLiteral("Modules"));
        const char *rows[][4]
            = { { "mnuJumpAcq", "采访", "采访", "acq" }, { "mnuJumpCat", "编目", "编目", "cat" } };
        for (int i = 0; i < 2; ++i) {
            store->setArrayIndex(i);
            store->setValue(QStringLiteral("Key"), QString::fromUtf8(rows[i][0]));
            store->setValue(QStringLiteral("Caption"), QString::fromUtf8(rows[i][1]));
            // The module is stored as 采访 plus the process number; the listener further down has to
            // use the same tag, or the jump would not find it.
            store->setValue(QStringLiteral("Module"), QString::fromUtf8(rows[i][2]) + tag);
            store->setValue(QStringLiteral("Program"), QString::fromUtf8(rows[i][3]));
        }
        store->endArray();
    }
    QList<QStringList> starts;
    LIB_SetProgramStartHook([&starts](const QString &program, const QStringList &args) {
        // Program and arguments go into one list, so index 0 is the program and index 1 the login
        // word. Returning true reports a start that worked, though nothing runs.
        starts << (QStringList { program } + args);
        return true;
    });
    frmMain *m = shownMain();
    QMenu *jump = m->menu(QStringLiteral("mnuJump"));
    ASSERT_NE(jump, nullptr);
    ASSERT_EQ(jump->actions().size(), 2);
    EXPECT_EQ(jump->actions()[0]->text(), QStringLiteral("采访"));

    // Not running: started with a ticket for the worker, never the password.
    choose(m, { "mnuJump" }, QStringLiteral("mnuJumpAcq"));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0][0], programs.filePath(QStringLiteral("acq")));
    ASSERT_EQ(starts[0].size(), 2);
    const QString word = starts[0][1];
    ASSERT_TRUE(word.startsWith(QStringLiteral("W001/") + kTicketMarker)) << word.toStdString();
    // The word is the worker's number, a slash, the marker and then the ticket. W001/ has 5
    // characters, so the ticket begins 5 plus the marker's length into the word.
    EXPECT_EQ(LIB_RedeemTicket(QStringLiteral("W001"), word.mid(5 + kTicketMarker.size())), 1)
        << "the receiving side can log the worker in once";

    // Running for this user: brought to the front, nothing started.
    const AppVersion v = LIB_AppVersion();
    int raised = 0;
    // Plays the running module: it listens under the caption that the jump looks for, made from
    // the version and the tagged name, and counts the requests to come to the front.
    QLocalServer *running = LIB_ListenAsModule(
        LIB_ModuleCaption(v.major, v.minor, QStringLiteral("采访") + tag), nullptr, [&raised] { ++raised; });
    ASSERT_NE(running, nullptr);
    choose(m, { "mnuJump" }, QStringLiteral("mnuJumpAcq"));
    // The request travels over a local socket, so the event loop has to run until it arrives.
    EXPECT_TRUE(QTest::qWaitFor([&raised] { return raised == 1; }));
    EXPECT_EQ(starts.size(), 1);
    // The listener was made without a parent, so nothing else deletes it.
    delete running;

    // A missing program gives a clear message and stores no ticket.
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DELETE FROM login_ticket")), 0);
    boxes->clear();
    choose(m, { "mnuJump" }, QStringLiteral("mnuJumpCat"));
    EXPECT_EQ(starts.size(), 1);
    ASSERT_EQ(boxes->texts().size(), 1);
    EXPECT_TRUE(boxes->texts()[0].contains(programs.filePath(QStringLiteral("cat"))))
        << boxes->texts()[0].toStdString();
    DbResult tickets;
    // The table was emptied just before the jump, so a count above 0 would be a ticket left behind
    // by the failed start.
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT count(*) FROM login_ticket"), tickets), 0);
    EXPECT_EQ(tickets.text(0, 0), QStringLiteral("0"));

    // The hook refers to the local list of starts, so it has to be gone before this function
    // returns.
    LIB_SetProgramStartHook(nullptr);
    g_strSysPath[0] = savedFolder;
}

TEST_F(Dispatcher, TheMainWindowListensOnItsModuleSocket)
{
    frmMain *m = shownMain();
    // The listener is a child of the main window, so it stops when the window is destroyed.
    auto *server = m->findChild<QLocalServer *>();
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->isListening());
    // The socket's name is derived from the window's title. A module that jumps here derives it
    // from the same caption, so a change to the title has to be made on both sides.
    EXPECT_EQ(server->serverName(), LIB_ModuleSocketName(m->windowTitle()))
        << "a jump from another module finds this window";
}

} // namespace
