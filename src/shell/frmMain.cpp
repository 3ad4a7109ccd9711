#include "shell/frmMain.h"

#include "foundation/CodeTables.h"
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
#include "platform/DockContainer.h"
#include "shell/SysOptions.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <vector>

QString g_strDupMode;
double g_dblReLoginHours = 0;
long g_lngReLoginTicks = 0;

QPointer<frmMain> frmMain::s_instance;

namespace {

const QString kModuleName = QStringLiteral("连续出版物");
const QString kEntryLogCode = QStringLiteral("60042");

// One entry of the menu layout: a command, or a submenu when it has entries of its own.
struct MenuEntry
{
    const char *key;
    const char *caption;
    std::vector<MenuEntry> entries = {};
};

const std::vector<MenuEntry> &menuLayout()
{
    static const std::vector<MenuEntry> layout = {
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
                { "mnuOrdCata", "征订组织" },
                { "mnuOrdOrg", "订购组织" },
                { "mnuOrdDepartOut", "院系征订数据导出" },
                { "mnuOrdDepartIn", "院系征订数据导入" },
                { "mnuOrdKer", "重要期刊订购目录" },
                { "mnuNewPresDept", "赠换单位管理" },
                { "mnuNewPresIn", "受赠与换入管理" },
            } },
        { "mnuNew", "现刊管理(&N)",
            {
                { "mnuNewCheck", "现刊签收" },
                { "mnuNewSurrend", "现刊交接" },
                { "mnuNewLack", "现刊催缺" },
                { "mnuNewFirstRead", "优先阅览通知" },
                { "mnuOrdLabel", "排架号管理" },
                { "mnuNewMarcSame", "MARC批量查重" },
            } },
        { "mnuOld", "过刊管理(&O)",
            {
                { "mnuOldDown", "过刊下架" },
                { "mnuOldBind", "装订组织" },
                { "mnuOldCheckStore", "验收典藏" },
                { "mnuOldSingleStore", "单刊典藏" },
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
                { "mnuStatIndiAcct", "财产帐清单" },
                { "mnuStatSearch", "期刊查询" },
                { "mnuStatLogSearch", "日志查询" },
                { "mnuStatLogStat", "日志统计" },
            } },
        { "mnuWin", "窗口(&W)",
            {
                { "mnuWinToolBar", "工具栏" },
                { "mnuWinStatusBar", "状态栏" },
                { "mnuWinHorizontal", "横向平铺" },
                { "mnuWinVertical", "纵向平铺" },
                { "mnuWinCascade", "层叠" },
                { "mnuWinArrangeIcon", "排列图标" },
            } },
        { "mnuHelp", "帮助(&H)", { { "mnuLastUpdate", "最新更新" }, { "mnuHelpAbout", "关于(&A)..." } } },
        { "mnuOnline", "Orvane在线(&I)",
            { { "mnuOnlineEnter", "Orvane在线" }, { "mnuOnlineWeb", "Orvane主页" },
                { "mnuOnlineCloud", "Orvane云平台" } } },
        { "mnuJump", "模块切换(&J)" },
    };
    return layout;
}

struct ToolEntry
{
    const char *key;
    const char *caption;
};

const ToolEntry kToolBar[] = {
    { "tbOrdCata", "征订组织" },
    { "tbOrdOrg", "订购组织" },
    { "tbNewCheck", "现刊签收" },
    { "tbNewSurrend", "现刊交接" },
    { "tbOldDown", "过刊下架" },
    { "tbOldBind", "装订组织" },
    { "tbOldCheckStore", "验收典藏" },
    { "tbOldSingleStore", "单刊典藏" },
};

// Commands of the layout that the worker cannot choose.
const char *const kSwitchedOff[] = { "mnuStatIndiAcct", "mnuNewPresSurrend", "mnuNewPresOut" };

void addEntries(DockContainer *ds, QMenu *menu, const std::vector<MenuEntry> &entries)
{
    for (const MenuEntry &e : entries) {
        const QString key = QString::fromLatin1(e.key);
        const QString caption = QString::fromUtf8(e.caption);
        if (e.entries.empty()) {
            menu->addAction(ds->addCommand(key, caption));
        } else {
            QMenu *sub = menu->addMenu(caption);
            sub->setObjectName(key);
            addEntries(ds, sub, e.entries);
        }
    }
}

} // namespace

double LIB_ReLoginHours(const QString &stored)
{
    bool ok = false;
    const double h = stored.trimmed().toDouble(&ok);
    return ok && std::isfinite(h) ? h : 0;
}

bool LIB_ReLoginDue(double hours, long ticks)
{
    return static_cast<long>(std::floor(hours * 60)) == ticks;
}

QString LIB_ReLoginReason(double hours)
{
    return QStringLiteral("登录时间超过") + QString::number(hours, 'g', 15)
        + QStringLiteral("小时，请重新验证密码");
}

QString LIB_MainStatusText(const QString &libraryName, const QString &userNo)
{
    return libraryName + QStringLiteral(" - ") + userNo;
}

QString LIB_MainCaption(int major, int minor)
{
    return QStringLiteral("OrvaneTelmos%1.%2 - ").arg(major).arg(minor) + kModuleName;
}

frmMain *frmMain::instance()
{
    if (!s_instance)
        s_instance = new frmMain;
    return s_instance;
}

bool frmMain::isLoaded()
{
    return !s_instance.isNull();
}

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
{
    LIB_UseCjkFont();
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1024, 720);
    buildLayout();
    Form_Load();
}

void frmMain::buildLayout()
{
    dsMain = new DockContainer(this);
    connect(dsMain, &DockContainer::commandClick, this, &frmMain::dsMain_CommandClick);

    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuMenu"));
    for (const MenuEntry &m : menuLayout()) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(m.caption));
        menu->setObjectName(QString::fromLatin1(m.key));
        addEntries(dsMain, menu, m.entries);
    }
    // Two commands of the layout stand on no menu and no bar.
    dsMain->addCommand(QStringLiteral("mnuNewPresSurrend"), QStringLiteral("赠送与换出交接"));
    dsMain->addCommand(QStringLiteral("mnuNewPresOut"), QStringLiteral("赠送与换出管理"));
    for (const char *key : kSwitchedOff)
        dsMain->command(QString::fromLatin1(key))->setEnabled(false);

    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tbToolBar"));
    tools->setWindowTitle(QStringLiteral("工具栏"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->setMovable(false);
    for (const ToolEntry &t : kToolBar)
        tools->addAction(dsMain->addCommand(QString::fromLatin1(t.key), QString::fromUtf8(t.caption)));
    addToolBar(Qt::TopToolBarArea, tools);
    dsMain->addBar(tools->objectName(), tools);

    for (const char *key : { "mnuWinToolBar", "mnuWinStatusBar" }) {
        QAction *a = dsMain->command(QString::fromLatin1(key));
        a->setCheckable(true);
        a->setChecked(true);
    }

    QStatusBar *status = statusBar();
    status->setObjectName(QStringLiteral("sbStatusBar"));
    status->setSizeGripEnabled(true);
    dsMain->addStatusPanel(status, QStringLiteral("sbMain"), 1);
    dsMain->addStatusPanel(status, QStringLiteral("sbDate"));
    dsMain->addStatusPanel(status, QStringLiteral("sbTime"));
    dsMain->addBar(status->objectName(), status);

    tmLink = new QTimer(this);
    tmLink->setObjectName(QStringLiteral("tmLink"));
    tmLink->setInterval(60000);
    connect(tmLink, &QTimer::timeout, this, &frmMain::tmLink_Timer);
    tmLink->start();
    tmrReLogin = new QTimer(this);
    tmrReLogin->setObjectName(QStringLiteral("tmrReLogin"));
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
    LIB_WriteOperLog(kEntryLogCode, QString(), QString(), QString(), kModuleName, QString(), QString());
    if (!g_strDefLoca.isEmpty() && intGetLocaIndex(g_strDefLoca) < 0) {
        g_strDefLoca.clear();
        g_strDefFund.clear();
    }
    g_strDupMode = LIB_GetSysPara(55).toString();
    g_dblReLoginHours = LIB_ReLoginHours(LIB_GetSysPara(72).toString());
    if (g_dblReLoginHours > 0) {
        g_lngReLoginTicks = 0;
        tmrReLogin->start();
    }
}

void frmMain::dsMain_CommandClick(QAction *command)
{
    if (!command)
        return;
    const QString key = command->objectName();
    if (key == QLatin1String("mnuLogin"))
        subReLogin();
    else if (key == QLatin1String("mnuExit"))
        subExitApp();
}

void frmMain::tmLink_Timer()
{
    g_strSQL = QStringLiteral(" SELECT 1 from dual");
    DbResult discarded;
    g_intRet = LIB_DB_Select(g_strSQL, discarded);
}

void frmMain::tmrReLogin_Timer()
{
    tmrReLogin->stop();
    ++g_lngReLoginTicks;
    if (LIB_ReLoginDue(g_dblReLoginHours, g_lngReLoginTicks)) {
        if (frmQKLogo::isLoaded() && frmQKLogo::instance()->isModal() && frmQKLogo::instance()->isVisible()) {
            // The worker's own re-login is open: ask again a minute after it closes.
            --g_lngReLoginTicks;
        } else {
            g_lngReLoginTicks = 0;
            QPointer<frmQKLogo> dlg = frmQKLogo::instance();
            dlg->SetMode(QStringLiteral("登录"));
            frmQKLogo::m_bReLogin = true;
            dlg->ShowLogoStatus(LIB_ReLoginReason(g_dblReLoginHours));
            dlg->SetStatusWarning(true);
            dlg->cboUser->setEditText(g_strUserNo);
            dlg->cboUser->setEnabled(false);
            dlg->lblExit->hide();
            dlg->lblUpdate->hide();
            dlg->exec();
        }
    }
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
    if (g_blnOK)
        writeMainStatus();
}

void frmMain::subExitApp()
{
    g_intRet = LIB_MsgBox(QStringLiteral("QCM000"));
    if (g_intRet == 1)
        LIB_EndApp();
}

bool frmMain::Form_QueryUnload()
{
    g_intRet = LIB_MsgBox(QStringLiteral("QCM000"));
    if (g_intRet == 2)
        return false;
    for (QMdiSubWindow *doc : dsMain->documents()) {
        if (!dsMain->askClose(doc))
            return false;
    }
    return true;
}

void frmMain::Form_Unload()
{
    LIB_WriteOperLog(kEntryLogCode, QString(), QString(), QString(), kModuleName, QString(), QString());
    LIB_EndApp();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    event->accept();
    Form_Unload();
}
