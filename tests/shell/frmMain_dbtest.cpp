// The main window after a login: its layout, what it reads when it loads, the timers,
// the re-login and exit commands and closing.
#include "shell/frmMain.h"

#include "foundation/CodeTables.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/OptionVars.h"
#include "foundation/Startup.h"
#include "foundation/SysPara.h"
#include "foundation/WindowHelpers.h"
#include "foundation/frmQKLogo.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "shell/SysOptions.h"
#include "support/DbFixture.h"
#include "support/LoginWindows.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// A window that refuses to close while `refuse` is set.
class Feature : public QWidget
{
public:
    // Flip this after construction to make the next close attempt fail; the closing test sets it
    // on the second of three documents.
    bool refuse = false;
    // Points at a counter owned by the test. It has to be set before the widget can receive a
    // close event, because closeEvent dereferences it without a null check.
    int *closes = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Counting comes before the refusal check, so a refused close is counted as an ask as
        // well. A counter of 0 therefore means the document was not asked.
        ++*closes;
        if (refuse)
            e->ignore();
    }
};

// Fixture for the main window tests. SetUp points the user settings at a temporary directory,
// replaces the end of the process with a hook that records exit codes, writes known system
// parameters and takes a login state. The tests then call frmMain::instance(), which loads the
// window from that state, so anything a test wants the window to see at load has to be in place
// before that call.
class MainWindow : public DbTest
{
protected:
    // Lives as long as the fixture object, so a window built later in the same test still finds
    // what an earlier one stored. The directory is removed with the fixture.
    QTemporaryDir settingsDir;
    // Collects the codes passed to the end-process hook. An empty list means no exit was
    // requested.
    QList<int> exits;
    std::unique_ptr<platform::MessageBoxAnswerer> answerer;

    // The order matters: the base fixture comes first because the SQL below needs its database,
    // and the parameter rows are written before LIB_InitBaseData reads them.
    void SetUp() override
    {
        DbTest::SetUp();
        // QSettings::setPath does not affect settings objects that already exist, so the path is
        // redirected before the window or a test opens a store.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        LIB_SetEndProcessHook([this](int code) { exits << code; });
        for (const QString &sql : {
                 // Parameter 72 is deleted and not inserted again, which leaves the re-login timer
                 // off unless a test calls setPara(72, ...). Parameters 1 and 55 get fixed values
                 // that the load test looks for.
                 QStringLiteral("DELETE FROM sys_comm_para WHERE sys_para_code IN ('1','55','72')"),
                 QStringLiteral(
                     "INSERT INTO sys_comm_para (sys_para_code, sys_para_value) VALUES ('1', '测试图书馆')"),
                 QStringLiteral(
                     "INSERT INTO sys_comm_para (sys_para_code, sys_para_value) VALUES ('55', '2')"),
             })
            ASSERT_EQ(LIB_DB_Execute(sql), 0) << sql.toStdString();
        ASSERT_EQ(LIB_InitBaseData(), 0);
        LoginState s;
        // This user number shows up in the status bar text after the library name from parameter
        // 1.
        s.userNo = QStringLiteral("W001");
        LIB_TakeLoginState(s);
        answerer = std::make_unique<platform::MessageBoxAnswerer>();
    }
    // Undoes SetUp in reverse: the box answerer goes first, then the windows, and the base fixture
    // last.
    void TearDown() override
    {
        answerer.reset();
        closeLoginWindows();
        DbTest::TearDown();
    }
    // Replaces one system parameter and reloads the base data. Deleting before inserting leaves
    // one row for the code whether or not it existed. Call it before frmMain::instance() when the
    // window's loading depends on the value. An ASSERT that fails in here leaves only this helper,
    // not the calling test.
    void setPara(int number, const QString &value)
    {
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DELETE FROM sys_comm_para WHERE sys_para_code = %1")
                                     .arg(LIB_SqlStr(QString::number(number)))),
            0);
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral(
                      "INSERT INTO sys_comm_para (sys_para_code, sys_para_value) VALUES (%1, %2)")
                                     .arg(LIB_SqlStr(QString::number(number)), LIB_SqlStr(value))),
            0);
        ASSERT_EQ(LIB_InitBaseData(), 0);
    }
    // Counts the log rows written for this module. Loading the window adds one and closing it adds
    // another, so tests that look at closing or exiting take a count first and compare against it.
    int moduleRows()
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("SELECT count(*) FROM log_detl WHERE log_type = '60042'"
                                               " AND data1 = '连续出版物'"),
                      r),
            0);
        return r.value(0, 0).toInt();
    }
};

TEST_F(MainWindow, LoadsCaptionStatusEntryRowAndLayout)
{
    // The window is not shown here: caption, menus, timers and log row are expected to be ready as
    // soon as instance() returns.
    frmMain *m = frmMain::instance();
    const AppVersion v = LIB_AppVersion();
    EXPECT_EQ(m->windowTitle(), QStringLiteral("OrvaneTelmos%1.%2 - 连续出版物").arg(v.major).arg(v.minor));
    EXPECT_EQ(m->dsMain->statusText(QStringLiteral("sbMain")), QStringLiteral("测试图书馆 - W001"));
    // The three panels are looked up as labels by object name, so renaming one of them breaks this
    // check even if the bar looks the same.
    for (const char *panel : { "sbMain", "sbDate", "sbTime" })
        EXPECT_NE(m->findChild<QLabel *>(QString::fromLatin1(panel)), nullptr) << panel;
    // One row is the entry written by loading; the test database contributes none of its own.
    EXPECT_EQ(moduleRows(), 1);
    // This is the value SetUp stored for parameter 55.
    EXPECT_EQ(g_strDupMode, QStringLiteral("2"));
    EXPECT_TRUE(m->tmLink->isActive());
    // In milliseconds, so the keep-alive query runs once a minute.
    EXPECT_EQ(m->tmLink->interval(), 60000);
    EXPECT_FALSE(m->tmrReLogin->isActive()) << "parameter 72 is not set";
    EXPECT_TRUE(m->dsMain->resourceFile().endsWith(QStringLiteral("china.dlr")));

    QStringList menus;
    for (QAction *a : m->menuBar()->actions())
        menus << a->text();
    // The whole list is compared, so the order of the menus and their mnemonic letters count as
    // well as the words.
    EXPECT_EQ(menus,
        (QStringList { QStringLiteral("参数代码(&P)"), QStringLiteral("征订订购(&C)"),
            QStringLiteral("现刊管理(&N)"), QStringLiteral("过刊管理(&O)"), QStringLiteral("统计查询(&S)"),
            QStringLiteral("窗口(&W)"), QStringLiteral("帮助(&H)"), QStringLiteral("Orvane在线(&I)"),
            QStringLiteral("模块切换(&J)") }));
    auto *tools = m->findChild<QToolBar *>(QStringLiteral("tbToolBar"));
    ASSERT_NE(tools, nullptr);
    QStringList buttons;
    // Separators are actions too and would add an entry here, so the comparison below also fixes
    // that the eight buttons follow each other without one.
    for (QAction *a : tools->actions())
        buttons << a->objectName();
    EXPECT_EQ(buttons,
        (QStringList { "tbOrdCata", "tbOrdOrg", "tbNewCheck", "tbNewSurrend", "tbOldDown", "tbOldBind",
            "tbOldCheckStore", "tbOldSingleStore" }));
    // A sample of commands with the state they have straight after loading. Only the two bar
    // commands start checked, which matches both bars being visible by default.
    const struct
    {
        const char *key;
        const char *caption;
        bool enabled;
        bool checked;
    } commands[] = {
        { "mnuLogin", "重新登录", true, false },
        { "mnuExit", "退出系统", true, false },
        { "mnuOptSysParam", "系统选项", true, false },
        { "mnuOrdMarcTrans", "MARC征订数据转入", false, false }, // its window is not built yet
        { "mnuStatIndiAcct", "财产帐清单", false, false },
        { "mnuNewPresSurrend", "赠送与换出交接", false, false },
        { "mnuNewPresOut", "赠送与换出管理", false, false },
        { "mnuWinToolBar", "工具栏", true, true },
        { "mnuWinStatusBar", "状态栏", true, true },
        { "mnuHelpAbout", "关于(&A)...", true, false },
    };
    for (const auto &c : commands) {
        QAction *a = m->dsMain->command(QString::fromLatin1(c.key));
        // Stops the test at the first missing command, since the lines below dereference the
        // pointer.
        ASSERT_NE(a, nullptr) << c.key;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.key;
        EXPECT_EQ(a->isEnabled(), c.enabled) << c.key;
        EXPECT_EQ(a->isChecked(), c.checked) << c.key;
    }
}

// Mixes valid, malformed and absent keys in one store, so each way a value can be resolved is
// seen: taken as stored, replaced by its default, or dropped because it does not fit the module's
// data.
TEST_F(MainWindow, ReadsTheStoredOptionsWithTheirDefaults)
{
    {
        // The store is opened in a block of its own that ends before the window is created, so
        // loading finds the values already written.
        auto store = LIB_UserSettings();
        store->beginGroup(QStringLiteral("OptSysParam"));
        store->setValue(QStringLiteral("QK_ORDER_ITYPE"), QStringLiteral("2"));
        store->setValue(QStringLiteral("QK_ORDER_FROM"), QStringLiteral("2020"));
        store->setValue(QStringLiteral("QK_BIND_ITYPE"), QStringLiteral("abc")); // no number: the default
        // Booleans are kept as the words True and False, the same form the options dialog writes.
        store->setValue(QStringLiteral("QK_blnPrintTrans"), QStringLiteral("False"));
        store->setValue(QStringLiteral("FontName"), QStringLiteral("宋体"));
        store->setValue(QStringLiteral("FontSize"), QStringLiteral("10.5"));
        store->setValue(QStringLiteral("BM_SUBID_REP"), QStringLiteral("124"));
        store->setValue(QStringLiteral("QK_strLoca"), QStringLiteral("NOSUCH"));
        store->setValue(QStringLiteral("QK_strFund"), QStringLiteral("F1"));
    }
    frmMain::instance();
    // Index 0 has no stored key and index 2 has a malformed one; both end at 0. Only index 1,
    // stored as 2, keeps its value together with its start year 2020.
    EXPECT_EQ(g_intFilterType[0], 0);
    EXPECT_EQ(g_intFilterType[1], 2);
    EXPECT_EQ(g_strFilterRange[1][0], QStringLiteral("2020"));
    EXPECT_EQ(g_intFilterType[2], 0);
    EXPECT_FALSE(g_blnPrintTrans);
    // Nothing was stored for these three, so they show the defaults: two are on and one is off.
    // The same holds for the bold flag further down.
    EXPECT_TRUE(g_blnBindYear);
    EXPECT_TRUE(g_blnAutoProp);
    EXPECT_FALSE(g_blnAutoBarcode);
    EXPECT_EQ(g_strFontName, QStringLiteral("宋体"));
    EXPECT_EQ(g_strFontSize, QStringLiteral("10.5"));
    EXPECT_FALSE(g_blnFontBold);
    EXPECT_EQ(g_intSubIdRep, 124);
    // From here to the position, the values are again defaults for keys absent from the store.
    EXPECT_EQ(g_strCCCBaseUrl, kDefaultCCCBaseUrl);
    EXPECT_EQ(g_strCCCIssn, QStringLiteral("issn"));
    EXPECT_EQ(g_strCustomVol, QStringLiteral("卷"));
    EXPECT_EQ(g_strCustomNo, QStringLiteral("期"));
    EXPECT_EQ(g_strPosition, QStringLiteral("1"));
    EXPECT_TRUE(g_strDefLoca.isEmpty()) << "a default location not among the module's locations is dropped";
    EXPECT_TRUE(g_strDefFund.isEmpty()) << "and its fund with it";
    // Reads the store afresh, because the drop above concerns only the variables in memory.
    auto store = LIB_UserSettings();
    EXPECT_EQ(store->value(QStringLiteral("OptSysParam/QK_strLoca")).toString(), QStringLiteral("NOSUCH"))
        << "the stored options stay";
}

// Checks the interval arithmetic on the plain functions first, then the window's own timer with a
// single tick.
TEST_F(MainWindow, ReLoginClock)
{
    const struct
    {
        const char *para72;
        bool enabled;
        // Hours times 60: 1.5 gives 90 and 8 gives 480.
        long dueAt; // the minute the request comes; 0 never within a day
        const char *reason;
    } cases[] = {
        { "1.5", true, 90, "登录时间超过1.5小时，请重新验证密码" },
        { "8", true, 480, "登录时间超过8小时，请重新验证密码" }, { "0", false, 0, nullptr },
        { "-2", false, 0, nullptr }, { "abc", false, 0, nullptr },
        { "0.01", true, 0, nullptr }, // below a minute: the count never equals 0
    };
    for (const auto &c : cases) {
        // Text that is zero, negative or not a number has to come back as a value not above 0,
        // which is what switches the request off.
        const double h = LIB_ReLoginHours(QString::fromLatin1(c.para72));
        EXPECT_EQ(h > 0, c.enabled) << c.para72;
        long due = 0;
        // Walks the minutes of one day and stops at the first one that is due. For 1.5 hours the
        // loop ends at t = 90; if no minute matches, due stays 0 and equals the table's 0.
        for (long t = 1; t <= 24 * 60 && !due; ++t)
            if (LIB_ReLoginDue(h, t))
                due = t;
        EXPECT_EQ(due, c.dueAt) << c.para72;
        if (c.reason) {
            EXPECT_EQ(LIB_ReLoginReason(h), QString::fromUtf8(c.reason));
        }
    }
    // Has to come before instance(), because the window decides at load whether the re-login timer
    // runs.
    setPara(72, QStringLiteral("1.5"));
    frmMain *m = frmMain::instance();
    EXPECT_TRUE(m->tmrReLogin->isActive());
    EXPECT_EQ(g_lngReLoginTicks, 0);
    // Calls the timer's handler directly instead of waiting a minute. One tick brings the count to
    // 1, far from the 90 at which 1.5 hours would be reached.
    m->tmrReLogin_Timer();
    EXPECT_EQ(g_lngReLoginTicks, 1);
    EXPECT_TRUE(m->tmrReLogin->isActive()) << "enabled again after its tick";
    EXPECT_FALSE(frmQKLogo::isLoaded()) << "no request before the interval";
}

TEST_F(MainWindow, KeepAliveQuery)
{
    frmMain *m = frmMain::instance();
    // A value the query does not leave behind, so the 0 checked below must have been set by the
    // handler.
    g_intRet = -5;
    m->tmLink_Timer();
    // The leading blank belongs to the statement, as the comparison is exact.
    EXPECT_EQ(g_strSQL, QStringLiteral(" SELECT 1 from dual"));
    EXPECT_EQ(g_intRet, 0);
}

// Runs the exit command twice on one window: a cancelled attempt must leave it usable for the
// confirmed one.
TEST_F(MainWindow, ExitCommand)
{
    frmMain *m = frmMain::instance();
    // Taken after loading, so the entry row is already included and any further row would show.
    const int rowsAfterLoad = moduleRows();
    answerer->answerWith(platform::MsgButton::Cancel);
    m->subExitApp();
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_EQ(g_intRet, 2);
    answerer->answerWith(platform::MsgButton::Ok);
    m->subExitApp();
    // The hook only records the code, which is why the test can go on after the exit was
    // confirmed.
    EXPECT_EQ(exits, QList<int> { 0 });
    EXPECT_EQ(moduleRows(), rowsAfterLoad) << "the exit command writes no exit row";
}

// Closes the window with three documents open, once per case: the question is cancelled, the
// second document refuses, or everything agrees. Documents are asked in the order they were added,
// and one closed before a refusal stays closed.
TEST_F(MainWindow, ClosingAsksEveryDocumentInTurn)
{
    const struct
    {
        platform::MsgButton answer;
        bool secondRefuses;
        bool closes;
        // In the second case the first document has already gone when the second refuses, hence
        // false, true, true.
        std::vector<bool> docsOpen; // after the attempt
    } cases[] = {
        { platform::MsgButton::Cancel, false, false, { true, true, true } },
        { platform::MsgButton::Ok, true, false, { false, true, true } },
        { platform::MsgButton::Ok, false, true, { false, false, false } },
    };
    for (const auto &c : cases) {
        // The hook appends to one list for the whole test, so exit codes of an earlier case are
        // removed first.
        exits.clear();
        frmMain *m = frmMain::instance();
        m->show();
        // Read after instance(), so the entry row of this case's window does not count as its exit
        // row.
        const int rowsBefore = moduleRows();
        // Guarded pointers, because closing can delete a document; a deleted one reads as null in
        // the check below.
        QList<QPointer<QMdiSubWindow>> docs;
        QList<QPointer<Feature>> features;
        int closes[3] = {};
        for (const char *key : { "Catalog", "OrdManager", "NewCheck" }) {
            auto *f = new Feature;
            // Uses the size before the append, so the first widget gets counter 0, the next 1 and
            // the last 2. Moving this below the append would shift the indexes and run past the
            // array.
            f->closes = &closes[features.size()];
            features << f;
            docs << m->dsMain->addDocument(QString::fromLatin1(key), QString::fromLatin1(key), f);
        }
        features[1]->refuse = c.secondRefuses;
        answerer->answerWith(c.answer);
        QPointer<frmMain> guard = m;
        // The window must survive a successful close, since it is deleted explicitly at the end of
        // the loop body.
        m->setAttribute(Qt::WA_DeleteOnClose, false);
        const bool closed = m->close();
        EXPECT_EQ(closed, c.closes);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(!docs[i].isNull() && docs[i]->isVisible(), c.docsOpen[i]) << "document " << i;
        // The condition groups as (secondRefuses || !closes) ? 0 : 1, so the third document is
        // asked only in the last case.
        EXPECT_EQ(closes[2], c.secondRefuses || !c.closes ? 0 : 1) << "later documents are not asked";
        EXPECT_EQ(moduleRows() - rowsBefore, c.closes ? 1 : 0) << "the exit row only when the window closes";
        EXPECT_EQ(exits, c.closes ? QList<int> { 0 } : QList<int> {});
        delete m;
        // Carries out pending deferred deletions now. The counters belong to this pass of the
        // loop, so the widgets pointing at them should be gone before the next case begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The user opens the window menu with the mouse and clicks one of its entries.
void chooseFromWindowMenu(frmMain *m, const QString &key)
{
    QMenu *win = m->menu(QStringLiteral("mnuWin"));
    ASSERT_NE(win, nullptr);
    // Clicks the centre of the title in the menu bar, so the menu opens through the same events as
    // for a user.
    QTest::mouseClick(
        m->menuBar(), Qt::LeftButton, {}, m->menuBar()->actionGeometry(win->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([win] { return win->isVisible(); }));
    QAction *entry = m->command(key);
    // command() finds a command by key alone; this makes sure the entry really sits in the window
    // menu before its geometry is used for a click.
    ASSERT_TRUE(win->actions().contains(entry)) << key.toStdString();
    QTest::mouseClick(win, Qt::LeftButton, {}, win->actionGeometry(entry).center());
    // Lets work posted by the click finish before the caller looks at the result.
    QCoreApplication::processEvents();
}

// Takes each bar through hide and show, checking after every step that the command's check mark
// and the bar's visibility agree.
TEST_F(MainWindow, BarCommandsShowAndHideTheirBars)
{
    frmMain *m = frmMain::instance();
    m->show();
    // The simulated clicks go to a popup menu, so the window has to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    const struct
    {
        const char *command;
        QWidget *bar;
    } toggles[] = {
        { "mnuWinToolBar", m->findChild<QToolBar *>(QStringLiteral("tbToolBar")) },
        { "mnuWinStatusBar", m->statusBar() },
    };
    for (const auto &t : toggles) {
        SCOPED_TRACE(t.command);
        ASSERT_NE(t.bar, nullptr);
        DockCommand *c = m->command(QString::fromLatin1(t.command));
        EXPECT_EQ(c->checkedValue(), 1) << "checked, with the bar shown, at the start";
        EXPECT_TRUE(t.bar->isVisible());
        chooseFromWindowMenu(m, c->key());
        EXPECT_FALSE(t.bar->isVisible()) << "the first choice hides the bar";
        EXPECT_EQ(c->checkedValue(), 0);
        chooseFromWindowMenu(m, c->key());
        EXPECT_TRUE(t.bar->isVisible()) << "the second shows it again";
        EXPECT_EQ(c->checkedValue(), 1);
    }
    EXPECT_TRUE(m->redraw()) << "every command switches drawing on again";
}

// The documents are added in a known order, and both layouts are expected to place the first one
// at the left or at the top.
TEST_F(MainWindow, ArrangeCommandsLayTheDocumentsOut)
{
    frmMain *m = frmMain::instance();
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    DockDocument *a = m->addDocument(QStringLiteral("Catalog"), QStringLiteral("征订组织"), new QWidget);
    DockDocument *b = m->addDocument(QStringLiteral("OldBind"), QStringLiteral("装订组织"), new QWidget);
    chooseFromWindowMenu(m, QStringLiteral("mnuWinVertical"));
    EXPECT_EQ(a->geometry().top(), b->geometry().top()) << "纵向平铺: side by side";
    // QRect::right() is the last column inside the rectangle, so a strict less-than means the two
    // do not overlap.
    EXPECT_LT(a->geometry().right(), b->geometry().left());
    chooseFromWindowMenu(m, QStringLiteral("mnuWinHorizontal"));
    EXPECT_EQ(a->geometry().left(), b->geometry().left()) << "横向平铺: one above the other";
    EXPECT_LT(a->geometry().bottom(), b->geometry().top());
}

TEST_F(MainWindow, ShowDockFormKeepsOneDocumentPerKey)
{
    frmMain *m = frmMain::instance();
    m->show();
    auto *catalogue = new QWidget;
    catalogue->setWindowTitle(QStringLiteral("征订组织"));
    catalogue->resize(500, 300);
    auto *binding = new QWidget;
    binding->setWindowTitle(QStringLiteral("装订组织"));
    // Becomes null when the widget is destroyed, which is how the unloading is observed at the
    // end.
    QPointer<QWidget> guard = catalogue;

    m->ShowDockForm(QStringLiteral("Catalog"), catalogue);
    DockDocument *first = m->findDocument(QStringLiteral("Catalog"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("征订组织")) << "the window's caption";
    EXPECT_EQ(first->size(), QSize(500, 300)) << "the window's size";
    m->ShowDockForm(QStringLiteral("OldBind"), binding);
    EXPECT_EQ(m->activeDocument()->key(), QStringLiteral("OldBind"));

    // Passes the same key and window again while the other document is active: this has to
    // activate the existing document instead of adding a third.
    m->ShowDockForm(QStringLiteral("Catalog"), catalogue);
    EXPECT_EQ(m->findDocument(QStringLiteral("Catalog")), first) << "the same document";
    EXPECT_EQ(m->activeDocument(), first) << "brought to the front";
    EXPECT_EQ(m->documents().size(), 2);
    EXPECT_EQ(first->hostedWindow(), catalogue) << "the window keeps what it shows";

    EXPECT_TRUE(m->askClose(first));
    // The deletion is deferred and no event loop is running here, so it must be triggered by hand
    // before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "closing the document unloads its window";
    EXPECT_EQ(m->findDocument(QStringLiteral("Catalog")), nullptr) << "and frees the key";
}

// Closes and deletes one window, then builds a second that has to restore its place and bars from
// the user settings alone.
TEST_F(MainWindow, PlaceAndBarsAreKeptPerUser)
{
    frmMain *m = frmMain::instance();
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    m->setGeometry(QRect(40, 30, 640, 480));
    chooseFromWindowMenu(m, QStringLiteral("mnuWinToolBar"));
    // Read back instead of reusing the requested rectangle, as the window system or the layout may
    // have adjusted it.
    const QRect shownAt = m->geometry();
    answerer->answerWith(platform::MsgButton::Ok);
    m->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(m->close());
    // Needed so that the next instance() call builds a new window and reads the stored place.
    delete m;
    {
        auto store = LIB_UserSettings();
        EXPECT_EQ(store->value(QStringLiteral("frmMain/ToolBar")).toString(), QStringLiteral("0"));
        EXPECT_EQ(store->value(QStringLiteral("frmMain/StatusBar")).toString(), QStringLiteral("1"));
        EXPECT_EQ(store->value(QStringLiteral("frmMain/Width")).toString(), QString::number(shownAt.width()));
    }

    frmMain *again = frmMain::instance();
    EXPECT_EQ(again->geometry(), shownAt);
    EXPECT_FALSE(again->barVisible(QStringLiteral("tbToolBar")));
    EXPECT_EQ(again->command(QStringLiteral("mnuWinToolBar"))->checkedValue(), 0)
        << "the command matches its bar";
    EXPECT_TRUE(again->barVisible(QStringLiteral("sbStatusBar")));
}

// The exit command does not go through close() here, so it has to store the layout by itself.
TEST_F(MainWindow, ExitCommandKeepsThePlaceToo)
{
    frmMain *m = frmMain::instance();
    // Hides the bar directly, because the window is not shown and its menu cannot be clicked.
    m->dsMain->setBarVisible(QStringLiteral("sbStatusBar"), false);
    answerer->answerWith(platform::MsgButton::Ok);
    m->subExitApp();
    auto store = LIB_UserSettings();
    EXPECT_EQ(store->value(QStringLiteral("frmMain/StatusBar")).toString(), QStringLiteral("0"));
}

} // namespace
