#include "foundation/Startup.h"

#include "foundation/AcqCodes.h"
#include "foundation/ClientUpdate.h"
#include "foundation/LoginTicket.h"
#include "foundation/QKBaseData.h"

#include "foundation/ClientVersion.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Login.h"
#include "foundation/Messages.h"
#include "foundation/SysPara.h"
#include "foundation/TextHelpers.h"
#include "foundation/frmQKLogo.h"
#include "foundation/frmWaitMsg.h"
#include "marc/CataBaseParam.h"
#include "marc/CardParam.h"
#include "marc/MarcIdxPara.h"
#include "platform/MessageBox.h"
#include "server/VersionText.h"

#include <QApplication>
#include <QComboBox>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTranslator>

#include <cstdio>
#include <unistd.h>

QString g_strCommand;

namespace {

std::function<void(int)> g_endProcessHook;

const QString kInitFailed = QStringLiteral("系统初始化出错，启动失败！");

void endProcess(int exitCode)
{
    if (g_endProcessHook) {
        g_endProcessHook(exitCode);
        return;
    }
    std::fflush(nullptr);
    ::_exit(exitCode);
}

// The texts carry no kind letter: they show whole, in an error box.
void errorBox(const QString &text)
{
    LIB_MsgBox(text);
}

// A start-up that fails ends with a status that says so.
constexpr int kStartFailed = 1;

void endWithBox(const QString &text)
{
    errorBox(text);
    LIB_EndApp(kStartFailed);
}

// Any failure from the code tables on, and any unexpected error: the database is left as it is.
void fatalEnd()
{
    errorBox(QStringLiteral("系统启动失败，程序将退出。"));
    LIB_CloseWaitMsg();
    endProcess(kStartFailed);
}

} // namespace

AppVersion LIB_AppVersion()
{
    return { SERIALS_VERSION_MAJOR, SERIALS_VERSION_MINOR, SERIALS_VERSION_REVISION };
}

QString LIB_ClientVersionText(const AppVersion &v)
{
    return server::versionText(v.major, v.minor, v.revision);
}

QString LIB_ClientVersionText()
{
    return LIB_ClientVersionText(LIB_AppVersion());
}

LoginCommand LIB_SplitLoginCommand(const QString &command)
{
    QString rest = command;
    LoginCommand out;
    out.user = LIB_GetToken(rest, QStringLiteral("/"));
    out.password = rest;
    return out;
}

void LIB_SetEndProcessHook(std::function<void(int)> hook)
{
    g_endProcessHook = std::move(hook);
}

void LIB_EndApp(int exitCode)
{
    LIB_DB_Close();
    endProcess(exitCode);
}

bool LIB_LoadQtTranslations(const QLocale &locale)
{
    auto *qt = new QTranslator(QCoreApplication::instance());
    if (!qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}

void LIB_StartUp(const QString &loginWord)
{
    try {
        QPointer<frmQKLogo> logo = frmQKLogo::instance();
        logo->show();
        logo->setCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();

        logo->ShowLogoStatus(QStringLiteral("取系统环境变量..."));
        QString why;
        if (LIB_PrepareProgramFolder(why) < 0)
            return endWithBox(QStringLiteral("系统环境出错，启动失败！\n") + why);
        if (LIB_ReadIniFile() < 0)
            return endWithBox(QStringLiteral("系统环境出错，启动失败！"));

        logo->ShowLogoStatus(QStringLiteral("连接数据库..."));
        LIB_RecordFirstWorkerInFile(); // a database created now keeps its first password on disk
        const int connected = LIB_DB_Connect();
        // A database created just now: its first worker's password goes to standard error,
        // and so does the reason when its file cannot be written; the start goes on.
        (void)LIB_ReportFirstWorker();
        if (connected < 0) {
            LIB_ShowError();
            return LIB_EndApp(kStartFailed);
        }

        logo->ShowLogoStatus(QStringLiteral("初始化系统使用的基本数据..."));
        if (LIB_InitBaseData() < 0)
            return endWithBox(kInitFailed);

        // The shared code tables load before the status changes.
        g_intRet = intLoadCodeTables();
        logo->ShowLogoStatus(QStringLiteral("初始化代码基本数据..."));
        if (g_intRet < 0)
            return fatalEnd();

        // Then, in this order, each result in g_intRet, the first negative one fatal: the
        // acquisitions code lists, the MARC index parameters, the cataloguing base parameter
        // files and the serials base data.
        const std::vector<std::function<int()>> dataLoaders = { intLoadCFCodes, intInitMarcIdxPara,
            [] { return intLoadCataBaseParam(1); }, intInitQKBaseData };
        for (const auto &load : dataLoaders) {
            g_intRet = load();
            if (g_intRet < 0)
                return fatalEnd();
        }

        // The updater's result does not matter.
        LIB_AutoUpdate();

        if (LIB_ClientVersionText() != LIB_GetSysPara(99).toString()) {
            platform::showMessageBox(platform::MsgIcon::Critical,
                QStringLiteral("客户端和服务端版本不一致。"), QStringLiteral("Orvane"));
            return LIB_EndApp(kStartFailed);
        }

        if (intLoadComposeParam() < 0)
            return endWithBox(kInitFailed);

        logo->ShowLogoStatus(QStringLiteral("用户登录"));
        logo->SetMode(QStringLiteral("登录"));

        g_strCommand = loginWord;
        if (!g_strCommand.isEmpty()) {
            logo->cboUser->setEditText(LIB_GetToken(g_strCommand, QStringLiteral("/")));
            logo->txtPwd->setText(g_strCommand);
            logo->cmdLogin_Click();
            // A used ticket is worth nothing, but it is not kept either.
            if (LIB_IsTicket(g_strCommand))
                g_strCommand.clear();
        }

        if (logo)
            logo->unsetCursor();
    } catch (...) {
        fatalEnd();
    }
}
