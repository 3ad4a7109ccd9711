#include "shell/WebPages.h"

#include "foundation/LibEnv.h"
#include "foundation/SysPara.h"
#include "foundation/TextHelpers.h"
#include "foundation/WindowHelpers.h"
#include "foundation/clsMD5Chi.h"
#include "marc/WideText.h"

#include <QDesktopServices>
#include <QSettings>
#include <QUrlQuery>

namespace {

std::function<void(const QUrl &)> &webPageHook()
{
    static std::function<void(const QUrl &)> hook;
    return hook;
}

QString onlineSetting(const char *key, const QString &fallback)
{
    auto store = LIB_UserSettings();
    const QString v = store->value(QStringLiteral("Online/") + QString::fromLatin1(key)).toString().trimmed();
    return v.isEmpty() ? fallback : v;
}

QString withoutLibraryWord(const QString &name)
{
    int start = 1;
    return LIB_Replace(name, QStringLiteral("图书馆"), QString(), start);
}

} // namespace

QUrl LIB_UpdatePageUrl()
{
    return QUrl(
        onlineSetting("Site", QStringLiteral("https://www.example.com")) + QStringLiteral("/update.php"));
}

QUrl LIB_HomePageUrl()
{
    return QUrl(onlineSetting("Site", QStringLiteral("https://www.example.com")));
}

QUrl LIB_OnlineManualUrl(const QString &serviceBase, const QString &userNo)
{
    return QUrl(serviceBase + QStringLiteral("/manual/login.php?wkr_id=")
        + QString::fromLatin1(QUrl::toPercentEncoding(userNo)));
}

QUrl LIB_CloudPortalUrl(const QString &portalPage, const QString &clientText, const QString &libraryName,
    const QString &serverDate)
{
    const QString name = withoutLibraryWord(libraryName);
    QString date = serverDate;
    date.remove(QLatin1Char('-'));
    const QString crc = LIB_Md5Text(clientText + name + date).mid(3, 7).toLower();
    return QUrl(portalPage + strUrlEncodeUtf8(name) + QStringLiteral("&crc=") + crc);
}

void LIB_OpenCloud()
{
    const QString page
        = onlineSetting("CloudPage", QStringLiteral("https://cloud.example.com/visit.action?name="));
    const QString client = onlineSetting("CloudClient", QStringLiteral("serials-client-0001"));
    LIB_OpenWebPage(LIB_CloudPortalUrl(page, client, LIB_GetSysPara(1).toString(), LIB_GetEnv(1).toString()));
}

void LIB_OpenWebPage(const QUrl &url)
{
    if (webPageHook())
        webPageHook()(url);
    else
        QDesktopServices::openUrl(url);
}

void LIB_SetWebPageHook(std::function<void(const QUrl &)> hook)
{
    webPageHook() = std::move(hook);
}
