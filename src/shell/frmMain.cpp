/*
 * Runs the main window of the serials module: its menus and bars, the feature windows they open,
 * jumps to sibling modules, the timed re-login and the saved window place. The constructor builds
 * the layout, loads settings and parameters, restores the place and then listens for jumps, in
 * that order. A click arrives in dsMain_CommandClick(), which finds the key in the command table,
 * checks the right and passes on by kind; keys outside the table are tried as module jumps.
 * Closing asks the worker and then the open documents before the place and the closing log row are
 * written.
 */
#include "shell/frmMain.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "foundation/OptionVars.h"
#include "foundation/Startup.h"
#include "foundation/SysPara.h"
#include "foundation/WindowHelpers.h"
#include "foundation/frmQKLogo.h"
#include "shell/CommandTable.h"
#include "shell/SiblingModules.h"
#include "shell/SysOptions.h"
#include "shell/WebPages.h"
#include "shell/frmLogSearch.h"
#include "shell/frmLogStat.h"
#include "shell/frmOptSysParam.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLocalServer>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

#include <cmath>

QString g_strDupMode;
// Hours until the password is asked for again; 0 leaves the re-login timer stopped.
double g_dblReLoginHours = 0;
// Timer minutes counted since the start or the last timed prompt, compared with the hours by
// LIB_ReLoginDue().
long g_lngReLoginTicks = 0;

// Becomes null by itself when the window is destroyed, which isLoaded() and instance() depend on.
QPointer<frmMain> frmMain::s_instance;

namespace {

const QString kModuleName = QStringLiteral("连续出版物");
const QString kEntryLogCode = QStringLiteral("60042");

// The module's row of the operation log, as it opens and as it closes; a failure is told
// and the module goes on.
void writeEntryLog()
{
    if (LIB_WriteOperLog(kEntryLogCode, QString(), QString(), QString(), kModuleName, QString(), QString())
        != 0)
        LIB_ShowError();
}

// The window's layout: the menu bar, the tool bar and the status bar with their commands.
const DockLayout &mainLayout()
{
    // Built once, on the first call. The keys are compared as text with the command table, the two
    // small tables below and runAction(), so renaming one here means renaming it there. mnuJump
    // has no entries because buildLayout() adds them from the settings.
    static const DockLayout layout = {
        .menuBar = "mnuMenu",
        .menus = {
            { "mnuOpt", "参数代码(&P)",
                {
                    { "mnuOptLocaSort", "订户列表" },
                    { "mnuOptPubl", "发行商",
                        { { "mnuOptPublMan", "发行商管理" }, { "mnuOptPublSort", "发行商列表" } } },
                    { "mnuOptFund", "经费",
                        { { "mnuOptFundSrc", "经费项目管理" }, { "mnuOptFundAcct", "经费使用管理" },
                            { "mnuOptLocaAcctIn", "经费到款管理" }, { "mnuOptLocaFundBal", "经费结算" } } },
                    { "mnuOptKer", "重要期刊",
                        { { "mnuOptLevel", "期刊级别管理" }, { "mnuOptLevelMan", "重要期刊管理" } } },
                    { "mnuOptPrd", "优先阅览",
                        { { "mnuOptPriord", "优先阅览者管理" }, { "mnuOptPriordMan", "优先阅览管理" } } },
                    { "mnuBind", "装订",
                        { { "mnuOptBookSize", "开本管理" }, { "mnuOptBinder", "装订商管理" },
                            { "mnuOptBindPrice", "装订价格管理" } } },
                    { "mnuOptMaxNumber", "财产帐管理" },
                    { "mnuOptDealed", "过刊处理方式管理" },
                    { "mnuOptSysParam", "系统选项" },
                    { "mnuLogin", "重新登录" },
                    { "mnuExit", "退出系统" },
                } },
            { "mnuOrd", "征订订购(&C)",
                {
                    { "mnuOrdFormat", "征订数据转入格式" },
                    { "mnuOrdTrans", "征订数据转入" },
                    { "mnuOrdMarcTrans", "MARC征订数据转入" },
                    { "mnuOrdCata", "征订组织", {}, DockTool::Button, "OrdCata" },
                    { "mnuOrdOrg", "订购组织", {}, DockTool::Button, "OrdOrg" },
                    { "mnuOrdDepartOut", "院系征订数据导出" },
                    { "mnuOrdDepartIn", "院系征订数据导入" },
                    { "mnuOrdKer", "重要期刊订购目录" },
                    { "mnuNewPresDept", "赠换单位管理" },
                    { "mnuNewPresIn", "受赠与换入管理" },
                } },
            { "mnuNew", "现刊管理(&N)",
                {
                    { "mnuNewCheck", "现刊签收", {}, DockTool::Button, "NewCheck" },
                    { "mnuNewSurrend", "现刊交接", {}, DockTool::Button, "NewSurrend" },
                    { "mnuNewLack", "现刊催缺" },
                    { "mnuNewFirstRead", "优先阅览通知" },
                    { "mnuOrdLabel", "排架号管理" },
                    { "mnuNewMarcSame", "MARC批量查重" },
                } },
            { "mnuOld", "过刊管理(&O)",
                {
                    { "mnuOldDown", "过刊下架", {}, DockTool::Button, "OldDown" },
                    { "mnuOldBind", "装订组织", {}, DockTool::Button, "OldBind" },
                    { "mnuOldCheckStore", "验收典藏", {}, DockTool::Button, "OldCheckStore" },
                    { "mnuOldSingleStore", "单刊典藏", {}, DockTool::Button, "OldSingleStore" },
                    { "mnuOldDeal", "过刊处理" },
                    { "mnuOldRecycle", "财产号废号管理" },
                    { "mnuOldData", "数据管理" },
                    { "mnuOldDiscipline", "期刊学科导航" },
                } },
            { "mnuStat", "统计查询(&S)",
                {
                    { "mnuStatJob", "工作量统计" },
                    { "mnuStatLoca", "年度馆藏订购清单" },
                    { "mnuStatSort", "年度分类订购清单" },
                    { "mnuStatOther", "年度杂项订购清单" },
                    { "mnuStatLocaAll", "年度馆藏订购分布统计" },
                    { "mnuStatCheck", "年度签收清单" },
                    { .key = "mnuStatIndiAcct", .caption = "财产帐清单", .enabled = false },
                    { "mnuStatSearch", "期刊查询" },
                    { "mnuStatLogSearch", "日志查询" },
                    { "mnuStatLogStat", "日志统计" },
                } },
            { "mnuWin", "窗口(&W)",
                {
                    { "mnuWinToolBar", "工具栏", {}, DockTool::Toggle },
                    { "mnuWinStatusBar", "状态栏", {}, DockTool::Toggle },
                    { .key = "-", .kind = DockTool::Separator },
                    { "mnuWinHorizontal", "横向平铺" },
                    { "mnuWinVertical", "纵向平铺" },
                    { "mnuWinCascade", "层叠" },
                    { "mnuWinArrangeIcon", "排列图标" },
                    { "mnuWinList", "(List of Current Windows)", {}, DockTool::WindowList },
                } },
            { "mnuHelp", "帮助(&H)", { { "mnuLastUpdate", "最新更新" }, { "mnuHelpAbout", "关于(&A)..." } } },
            { "mnuOnline", "Orvane在线(&I)",
                { { "mnuOnlineEnter", "Orvane在线" }, { "mnuOnlineWeb", "Orvane主页" },
                    { "mnuOnlineCloud", "Orvane云平台" } } },
            { "mnuJump", "模块切换(&J)" },
        },
        .bars = {
            { "tbToolBar", "工具栏",
                {
                    { "tbOrdCata", "征订组织", {}, DockTool::Button, "OrdCata" },
                    { "tbOrdOrg", "订购组织", {}, DockTool::Button, "OrdOrg" },
                    { "tbNewCheck", "现刊签收", {}, DockTool::Button, "NewCheck" },
                    { "tbNewSurrend", "现刊交接", {}, DockTool::Button, "NewSurrend" },
                    { "tbOldDown", "过刊下架", {}, DockTool::Button, "OldDown" },
                    { "tbOldBind", "装订组织", {}, DockTool::Button, "OldBind" },
                    { "tbOldCheckStore", "验收典藏", {}, DockTool::Button, "OldCheckStore" },
                    { "tbOldSingleStore", "单刊典藏", {}, DockTool::Button, "OldSingleStore" },
                } },
        },
        .statusBar = "sbStatusBar",
        .panels = { { "sbMain", 1 }, { "sbDate" }, { "sbTime" } },
        .popupMenus = {},
        // Two commands of the layout stand on no menu and no bar.
        .loose = {
            { .key = "mnuNewPresSurrend", .caption = "赠送与换出交接", .enabled = false },
            { .key = "mnuNewPresOut", .caption = "赠送与换出管理", .enabled = false },
        },
    };
    return layout;
}

// The bar that each bar command shows and hides.
const struct
{
    // Key of the menu command whose checked value, 1 or 0, mirrors whether the bar is shown.
    const char *command;
    const char *bar;
} kBarToggles[] = {
    { "mnuWinToolBar", "tbToolBar" },
    { "mnuWinStatusBar", "sbStatusBar" },
};

// Window commands and the code each hands to dsMain->arrange(); mnuWinVertical, for example,
// passes 2.
const struct
{
    const char *command;
    int code;
} kArrangeCommands[] = {
    { "mnuWinCascade", 0 },
    { "mnuWinHorizontal", 1 },
    { "mnuWinVertical", 2 },
    { "mnuWinArrangeIcon", 3 },
};

const QString kPlaceSection = QStringLiteral("frmMain");
const QSize kDefaultSize(1024, 720);
// A saved place narrower or lower than this is refused by LIB_PlaceOnScreen().
const QSize kMinimumPlace(200, 150);

} // namespace

double LIB_ReLoginHours(const QString &stored)
{
    // Text such as "inf" or "nan" converts without an error, hence the finiteness test. " 1.5 "
    // gives 1.5, while an empty or non-numeric text gives 0 and so no timed re-login.
    bool ok = false;
    const double h = stored.trimmed().toDouble(&ok);
    return ok && std::isfinite(h) ? h : 0;
}

bool LIB_ReLoginDue(double hours, long ticks)
{
    // True at one exact count: 1.5 hours is 90 minutes, so tick 90 is due and 91 is not. The
    // caller must therefore test after each single step.
    return static_cast<long>(std::floor(hours * 60)) == ticks;
}

QString LIB_ReLoginReason(double hours)
{
    // Format g drops trailing zeros, so 2 hours reads "2" and one and a half "1.5".
    return QStringLiteral("登录时间超过") + QString::number(hours, 'g', 15)
        + QStringLiteral("小时，请重新验证密码");
}

QString LIB_MainStatusText(const QString &libraryName, const QString &userNo)
{
    return libraryName + QStringLiteral(" - ") + userNo;
}

QString LIB_ModuleCaption(int major, int minor, const QString &moduleName)
{
    // This text is also an address: the window listens under its title, and jumpTo() builds the
    // target's caption here. A change of its form in one module alone would keep the modules from
    // finding each other.
    return QStringLiteral("OrvaneTelmos%1.%2 - ").arg(major).arg(minor) + moduleName;
}

QString LIB_MainCaption(int major, int minor)
{
    return LIB_ModuleCaption(major, minor, kModuleName);
}

MainWindowPlace LIB_ReadMainPlace(QSettings &store)
{
    MainWindowPlace p;
    store.beginGroup(kPlaceSection);
    // A stored text that is no number leaves that part of the place at its default.
    const auto number = [&store](const char *key, int fallback) {
        bool ok = false;
        const int n = store.value(QString::fromLatin1(key)).toString().trimmed().toInt(&ok);
        return ok ? n : fallback;
    };
    // A missing size counts as 0, which leaves the geometry invalid; the window state then
    // defaults to maximised, and the stored left and top are not used.
    const int width = number("Width", 0), height = number("Height", 0);
    if (width > 0 && height > 0)
        p.geometry = QRect(number("Left", 0), number("Top", 0), width, height);
    // never left by the user: the first start opens maximised
    p.maximised = number("WindowState", p.geometry.isValid() ? 0 : 2) == 2;
    // A bar is hidden only by a stored 0; a missing or unreadable value shows it.
    p.toolBar = number("ToolBar", 1) != 0;
    p.statusBar = number("StatusBar", 1) != 0;
    store.endGroup();
    return p;
}

void LIB_WriteMainPlace(QSettings &store, const MainWindowPlace &p)
{
    store.beginGroup(kPlaceSection);
    // An invalid geometry leaves the four stored numbers as they were, while the state and the
    // bars are still written.
    if (p.geometry.isValid()) {
        store.setValue(QStringLiteral("Left"), QString::number(p.geometry.left()));
        store.setValue(QStringLiteral("Top"), QString::number(p.geometry.top()));
        store.setValue(QStringLiteral("Width"), QString::number(p.geometry.width()));
        store.setValue(QStringLiteral("Height"), QString::number(p.geometry.height()));
    }
    store.setValue(QStringLiteral("WindowState"), QString::number(p.maximised ? 2 : 0));
    store.setValue(QStringLiteral("ToolBar"), QString::number(p.toolBar ? 1 : 0));
    store.setValue(QStringLiteral("StatusBar"), QString::number(p.statusBar ? 1 : 0));
    store.endGroup();
}

QRect LIB_PlaceOnScreen(const QRect &saved, const QRect &available)
{
    // The null rectangle tells restorePlace() to keep the default size.
    if (!saved.isValid() || saved.width() < kMinimumPlace.width() || saved.height() < kMinimumPlace.height())
        return QRect();
    if (!available.isValid())
        return saved;
    // Shrinking comes first so that the moves below can succeed. On a 1920 by 1080 screen at 0,0,
    // a window 800 wide saved at left 1900 has its right edge at 2699; that is moved to 1919,
    // which puts the left edge at 1120.
    QRect r(saved.topLeft(), saved.size().boundedTo(available.size()));
    // A screen that has become smaller or was taken away must not leave the window out of reach.
    if (r.right() > available.right())
        r.moveRight(available.right());
    if (r.bottom() > available.bottom())
        r.moveBottom(available.bottom());
    // The left and top edges are corrected last; as the size already fits, this cannot push the
    // opposite edges off the screen.
    if (r.left() < available.left())
        r.moveLeft(available.left());
    if (r.top() < available.top())
        r.moveTop(available.top());
    return r;
}

frmMain *frmMain::instance()
{
    // s_instance is set only after the constructor returns. Code run from the constructor must not
    // call instance(), or it would start a second window.
    if (!s_instance)
        s_instance = new frmMain;
    return s_instance;
}

bool frmMain::isLoaded()
{
    // Asks without creating the window, unlike instance().
    return !s_instance.isNull();
}

frmMain::frmMain(QWidget *parent)
    : DockFrame(parent)
{
    LIB_UseCjkFont();
    setObjectName(QStringLiteral("frmMain"));
    // Closing destroys the window, and s_instance turns null with it.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kDefaultSize);
    // The order matters: Form_Load() starts the timer that buildLayout() creates and sets the
    // title that the beacon listens under, and restorePlace() ticks commands that must already
    // exist.
    buildLayout();
    Form_Load();
    restorePlace();
    // A jump from another module of the suite finds this window through its socket.
    m_beacon = LIB_ListenAsModule(windowTitle(), this, [this] {
        // Raising a window does not undo its being minimised.
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    });
}

void frmMain::buildLayout()
{
    applyLayout(mainLayout());
    // A window already registered under the name is kept. These registrations must precede
    // showFeatureStates(), which disables commands whose window is not built.
    if (!LIB_FeatureWindowBuilt(QStringLiteral("frmOptSysParam")))
        LIB_RegisterFeatureWindow(QStringLiteral("frmOptSysParam"), [] { return new frmOptSysParam; });
    if (!LIB_FeatureWindowBuilt(QStringLiteral("frmLogSearch")))
        LIB_RegisterFeatureWindow(QStringLiteral("frmLogSearch"), [] { return new frmLogSearch; });
    if (!LIB_FeatureWindowBuilt(QStringLiteral("frmLogStat")))
        LIB_RegisterFeatureWindow(QStringLiteral("frmLogStat"), [] { return new frmLogStat; });
    showFeatureStates();
    {
        auto store = LIB_UserSettings();
        m_modules = LIB_ReadModuleTable(*store);
    }
    // These keys are resolved through m_modules, but only after the command table has been
    // searched, so a module key equal to a table key would run the table's command.
    for (const ModuleEntry &m : m_modules)
        addCommand(m.key, m.caption, QString(), QString(), DockTool::Button, QStringLiteral("mnuJump"));
    // A disabled line keeps the jump menu from being empty.
    if (m_modules.isEmpty()) {
        addCommand(QStringLiteral("mnuJumpNone"), QStringLiteral("未配置可切换的模块"), QString(), QString(),
            DockTool::Button, QStringLiteral("mnuJump"));
        command(QStringLiteral("mnuJumpNone"))->setEnabled(false);
    }
    connect(this, &DockFrame::commandClick, this, &frmMain::dsMain_CommandClick);
    // The bar commands start ticked; restorePlace() later sets them to the saved state.
    for (const auto &t : kBarToggles)
        command(QString::fromLatin1(t.command))->setCheckedValue(1);
    statusBar()->setSizeGripEnabled(true);

    tmLink = new QTimer(this);
    tmLink->setObjectName(QStringLiteral("tmLink"));
    tmLink->setInterval(60000);
    connect(tmLink, &QTimer::timeout, this, &frmMain::tmLink_Timer);
    tmLink->start();
    tmrReLogin = new QTimer(this);
    tmrReLogin->setObjectName(QStringLiteral("tmrReLogin"));
    // One minute per tick is what makes the tick count comparable with hours * 60 in
    // LIB_ReLoginDue(); another interval would change the unit. Form_Load() decides whether this
    // timer starts at all.
    tmrReLogin->setInterval(60000);
    connect(tmrReLogin, &QTimer::timeout, this, &frmMain::tmrReLogin_Timer);
}

void frmMain::writeMainStatus()
{
    dsMain->setStatusText(
        QStringLiteral("sbMain"), LIB_MainStatusText(LIB_GetSysPara(1).toString(), g_strUserNo));
}

void frmMain::Form_Load()
{
    writeMainStatus();
    {
        auto store = LIB_UserSettings();
        LIB_ReadSysOptions(*store);
    }
    dsMain->setResourceFile(g_strSysPath[0] + QStringLiteral("china.dlr"));
    const AppVersion v = LIB_AppVersion();
    setWindowTitle(LIB_MainCaption(v.major, v.minor));
    writeEntryLog();
    // A default location for which intGetLocaIndex() gives a negative index is dropped, and the
    // default fund goes with it.
    if (!g_strDefLoca.isEmpty() && intGetLocaIndex(g_strDefLoca) < 0) {
        g_strDefLoca.clear();
        g_strDefFund.clear();
    }
    g_strDupMode = LIB_GetSysPara(55).toString();
    g_dblReLoginHours = LIB_ReLoginHours(LIB_GetSysPara(72).toString());
    // Zero or negative hours leave the timer stopped, so no timed prompt appears.
    if (g_dblReLoginHours > 0) {
        g_lngReLoginTicks = 0;
        tmrReLogin->start();
    }
}

void frmMain::dsMain_CommandClick(DockCommand *command)
{
    if (!command)
        return;
    // Held until the method returns, by whichever branch.
    DockRedrawGuard redrawOff(dsMain);
    const QString key = command->key();
    const CommandEntry *entry = LIB_FindCommand(key);
    // A key outside the table is either a module jump or nothing at all; jumps leave here, before
    // the right check below.
    if (!entry) {
        for (const ModuleEntry &m : m_modules)
            if (m.key == key) {
                jumpTo(m);
                break;
            }
        return;
    }
    // An empty right text means that none is needed. The check stands before the switch so that it
    // covers each kind of table entry.
    if (*entry->right && !LIB_CheckRight(QString::fromLatin1(entry->right), 0, true))
        return;
    switch (entry->kind) {
    case CommandKind::Docked:
        openDocument(*entry);
        break;
    case CommandKind::Owned:
        openOwnedWindow(*entry);
        break;
    case CommandKind::About:
        showAbout();
        break;
    case CommandKind::Action:
        runAction(key, command);
        break;
    // For such an entry the right check above is all that happens.
    case CommandKind::RightOnly:
        break;
    }
}

void frmMain::openDocument(const CommandEntry &entry)
{
    QWidget *w = loadFeature(entry);
    if (!w)
        return;
    // The document key makes a second click activate the open document instead of adding another.
    ShowDockForm(QString::fromLatin1(entry.document), w);
    if (DockDocument *active = dsMain->activeDocument())
        dsMain->maximize(active);
}

void frmMain::openOwnedWindow(const CommandEntry &entry)
{
    QWidget *w = loadFeature(entry);
    if (!w)
        return;
    // The value is handed over as a property before the window is shown, so it can be read by
    // then; an empty name means there is nothing to hand over.
    if (*entry.publicText)
        w->setProperty(entry.publicText, QString::fromUtf8(entry.publicValue));
    showOwned(w);
}

QWidget *frmMain::loadFeature(const CommandEntry &entry)
{
    const QString name = QString::fromLatin1(entry.window);
    // An unbuilt window is passed over silently, as showFeatureStates() has already disabled its
    // command and explained why in the tool tip. Callers must expect null.
    if (!LIB_FeatureWindowBuilt(name))
        return nullptr;
    QWidget *w = LIB_LoadFeatureWindow(name);
    // A window that reported its own failure leaves nothing pending: one message is enough.
    if (!w && LIB_ErrorPending())
        LIB_ShowError();
    return w;
}

void frmMain::showOwned(QWidget *w)
{
    // Setting a parent hides a widget and would by default make it a child inside the main window,
    // so it is done once and with the Window flag. From then on the main window owns it and
    // destroys it along with itself.
    if (w->parentWidget() != this)
        w->setParent(this, w->windowFlags() | Qt::Window);
    w->show();
    w->raise();
    w->activateWindow();
}

void frmMain::showAbout()
{
    // The same single window serves as login and as about box. It is made non-modal here because
    // tmrReLogin_Timer() takes a visible modal one for a login in progress.
    frmQKLogo *dlg = frmQKLogo::instance();
    dlg->SetMode(QStringLiteral("关于"));
    dlg->setModal(false);
    showOwned(dlg);
}

void frmMain::runAction(const QString &key, DockCommand *command)
{
    if (key == QLatin1String("mnuLogin")) {
        subReLogin();
        return;
    }
    if (key == QLatin1String("mnuExit")) {
        subExitApp();
        return;
    }
    for (const auto &t : kBarToggles)
        if (key == QLatin1String(t.command)) {
            // A checked value of 1 means the bar is shown, so a click asks for the opposite and
            // setBarShown() stores the new state.
            setBarShown(t.command, t.bar, command->checkedValue() != 1);
            return;
        }
    for (const auto &a : kArrangeCommands)
        if (key == QLatin1String(a.command)) {
            dsMain->arrange(a.code);
            return;
        }
    if (key == QLatin1String("mnuLastUpdate"))
        LIB_OpenWebPage(LIB_UpdatePageUrl());
    else if (key == QLatin1String("mnuOnlineWeb"))
        LIB_OpenWebPage(LIB_HomePageUrl());
    else if (key == QLatin1String("mnuOnlineEnter"))
        LIB_OpenWebPage(LIB_OnlineManualUrl(LIB_GetSysPara(2).toString(), g_strUserNo));
    else if (key == QLatin1String("mnuOnlineCloud"))
        LIB_OpenCloud();
}

void frmMain::jumpTo(const ModuleEntry &module)
{
    // The target is looked for under this module's own version numbers, combined with the other
    // module's name.
    const AppVersion v = LIB_AppVersion();
    LIB_JumpToModule(
        module, LIB_ModuleCaption(v.major, v.minor, module.moduleName), g_strSysPath[0], g_strUserNo);
}

void frmMain::showFeatureStates()
{
    for (const CommandEntry &e : LIB_CommandTable()) {
        // Only these two kinds open a feature window; the others keep the state the layout gave
        // them.
        if (e.kind != CommandKind::Docked && e.kind != CommandKind::Owned)
            continue;
        DockCommand *c = dsMain->command(QString::fromLatin1(e.key));
        if (!c)
            continue;
        // A command the layout switches off stays off whatever is built.
        if (!c->property("layoutEnabled").isValid())
            c->setProperty("layoutEnabled", c->isEnabled());
        // layoutEnabled is recorded once, on the first call. Read again later, isEnabled() could
        // return a state set by this method, and a command disabled for want of its window would
        // then stay off after the window was registered.
        const bool built = LIB_FeatureWindowBuilt(QString::fromLatin1(e.window));
        c->setEnabled(built && c->property("layoutEnabled").toBool());
        c->setToolTip(built ? c->text() : kFeatureNotBuilt);
    }
    // Qt menus show no tool tips unless told to, and the reason for a disabled command would stay
    // unseen.
    for (QMenu *m : findChildren<QMenu *>())
        m->setToolTipsVisible(true);
}

void frmMain::setBarShown(const char *commandKey, const char *barKey, bool shown)
{
    // Tick and bar change together here, so callers should not set one of them alone.
    if (DockCommand *c = dsMain->command(QString::fromLatin1(commandKey)))
        c->setCheckedValue(shown ? 1 : 0);
    dsMain->setBarVisible(QString::fromLatin1(barKey), shown);
}

void frmMain::ShowDockForm(const QString &key, QWidget *window)
{
    if (!window)
        return;
    // An open document is only brought forward, and the window passed in is then not added again.
    DockDocument *doc = dsMain->findDocument(key);
    if (!doc)
        doc = dsMain->addDocument(key, window->windowTitle(), window, true);
    else
        dsMain->activate(doc);
    dsMain->setDocumentSize(doc, doc->windowSize());
}

MainWindowPlace frmMain::place() const
{
    MainWindowPlace p;
    // A maximised or minimised window reports its normal geometry, so the size to return to is
    // what gets saved. A window minimised at that moment is stored as not maximised.
    p.geometry = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    p.maximised = isMaximized();
    p.toolBar = dsMain->barVisible(QStringLiteral("tbToolBar"));
    p.statusBar = dsMain->barVisible(QStringLiteral("sbStatusBar"));
    return p;
}

void frmMain::savePlace()
{
    auto store = LIB_UserSettings();
    LIB_WriteMainPlace(*store, place());
}

void frmMain::restorePlace()
{
    auto store = LIB_UserSettings();
    const MainWindowPlace p = LIB_ReadMainPlace(*store);
    // Without a screen the rectangle is null, and LIB_PlaceOnScreen() then checks only the minimum
    // size.
    const QRect available = screen() ? screen()->availableGeometry() : QRect();
    const QRect g = LIB_PlaceOnScreen(p.geometry, available);
    // An unusable place keeps the default size set in the constructor.
    if (g.isValid())
        setGeometry(g);
    // Comes after the geometry, so that leaving the maximised state returns to the saved place.
    if (p.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    setBarShown("mnuWinToolBar", "tbToolBar", p.toolBar);
    setBarShown("mnuWinStatusBar", "sbStatusBar", p.statusBar);
}

void frmMain::tmLink_Timer()
{
    // A tiny query each minute keeps traffic on the database connection; its row is discarded. It
    // overwrites the shared g_strSQL and g_intRet, so other code must not count on them across a
    // return to the event loop.
    g_strSQL = QStringLiteral(" SELECT 1 from dual");
    DbResult discarded;
    g_intRet = LIB_DB_Select(g_strSQL, discarded);
}

void frmMain::tmrReLogin_Timer()
{
    // exec() below runs its own event loop, in which a running timer would fire again; stopped, it
    // also leaves the time spent in the dialog uncounted.
    tmrReLogin->stop();
    ++g_lngReLoginTicks;
    // Equality is the only trigger, so a postponed prompt must step the count back: at 1.5 hours,
    // tick 90 returns to 89 and the next minute is 90 again.
    if (LIB_ReLoginDue(g_dblReLoginHours, g_lngReLoginTicks)) {
        if (frmQKLogo::isLoaded() && frmQKLogo::instance()->isModal() && frmQKLogo::instance()->isVisible()) {
            // The worker's own re-login is open: ask again a minute after it closes.
            --g_lngReLoginTicks;
        } else {
            // A new period begins with the prompt, not with a successful login.
            g_lngReLoginTicks = 0;
            QPointer<frmQKLogo> dlg = frmQKLogo::instance();
            dlg->SetMode(QStringLiteral("登录"));
            frmQKLogo::m_bReLogin = true;
            dlg->ShowLogoStatus(LIB_ReLoginReason(g_dblReLoginHours));
            dlg->SetStatusWarning(true);
            // The user number is filled in and locked, so this prompt asks for the current
            // worker's password and not for a change of user.
            dlg->cboUser->setEditText(g_strUserNo);
            dlg->cboUser->setEnabled(false);
            dlg->lblExit->hide();
            dlg->lblUpdate->hide();
            dlg->exec();
        }
    }
    // The window may have been destroyed while the dialog was open. The test reads only the static
    // pointer and the address, and touches the timer only if this window is still the current one.
    if (s_instance == this)
        tmrReLogin->start();
}

void frmMain::subReLogin()
{
    QPointer<frmQKLogo> dlg = frmQKLogo::instance();
    dlg->SetMode(QStringLiteral("登录"));
    frmQKLogo::m_bReLogin = true;
    dlg->ShowLogoStatus(QStringLiteral("用户重新登录"));
    dlg->exec();
    // The user field is not locked here, so another worker may have logged in and the status text
    // must follow g_strUserNo. A login not accepted leaves it unchanged.
    if (g_blnOK)
        writeMainStatus();
}

void frmMain::subExitApp()
{
    g_intRet = LIB_MsgBox(QStringLiteral("QCM000"));
    // An answer other than 1 leaves the program running; the place is saved before the program is
    // ended.
    if (g_intRet == 1) {
        savePlace();
        LIB_EndApp();
    }
}

bool frmMain::Form_QueryUnload()
{
    g_intRet = LIB_MsgBox(QStringLiteral("QCM000"));
    // Answer 2 keeps the window open before any document is asked.
    if (g_intRet == 2)
        return false;
    // The first document that refuses stops the closing; those before it have already been asked
    // by then.
    for (DockDocument *doc : dsMain->documents()) {
        if (!dsMain->askClose(doc))
            return false;
    }
    return true;
}

void frmMain::Form_Unload()
{
    // The place is read from the live window and the log row needs the database, so both come
    // before LIB_EndApp().
    savePlace();
    writeEntryLog();
    LIB_EndApp();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Form_Unload() ends the program, so it may run only when the worker and the open documents
    // have agreed.
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    event->accept();
    Form_Unload();
}
