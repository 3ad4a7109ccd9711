/*
 * Builds the addresses of the update page, home page, manual and cloud portal and passes them to
 * the desktop. Addresses taken from the settings fall back to built-in ones. Opening goes through
 * the hook when one is set, otherwise through Qt's desktop services or xdg-open, and a false
 * answer from whichever was used shows the address to the user.
 */
#include "shell/WebPages.h"

#include "foundation/LibEnv.h"
#include "foundation/SysPara.h"
#include "foundation/TextHelpers.h"
#include "foundation/WindowHelpers.h"
#include "foundation/clsMD5Chi.h"
#include "marc/WideText.h"
#include "platform/MessageBox.h"
#include "shell/SecretStore.h"

#include <QDesktopServices>
#include <QProcess>
#include <QSettings>
#include <QUrlQuery>

namespace {

// The function-local static is built at first use, so the hook can be set at any point of
// start-up. An empty function means the real browser is used.
std::function<bool(const QString &)> &webPageHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

// A missing, empty or blank setting gives the fallback, since the value is trimmed before the
// test.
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
    // Encoding keeps a reserved character inside the parameter: a worker number "a&b" is sent as
    // "a%26b" and starts no second parameter.
    return QUrl(serviceBase + QStringLiteral("/manual/login.php?wkr_id=")
        + QString::fromLatin1(QUrl::toPercentEncoding(userNo)));
}

QString LIB_CloudPortalAddress(const QString &portalPage, const QString &clientText,
    const QString &libraryName, const QString &serverDate)
{
    const QString name = withoutLibraryWord(libraryName);
    QString date = serverDate;
    // The date enters the digest without its dashes, "2024-05-01" as "20240501". The check value
    // is seven characters from the fourth on, in lower case: a digest starting "0123456789" gives
    // "3456789".
    date.remove(QLatin1Char('-'));
    const QString crc = LIB_Md5Text(clientText + name + date).mid(3, 7).toLower();
    return portalPage + strUrlEncodeUtf8(name) + QStringLiteral("&crc=") + crc;
}

void LIB_OpenCloud()
{
    const QString page
        = onlineSetting("CloudPage", QStringLiteral("https://cloud.example.com/visit.action?name="));
    // The client text signs the address; without it the portal could not check it.
    const std::optional<QString> client = LIB_SecretStore().read(QString::fromLatin1(kCloudClientSecret));
    if (!client || client->isEmpty())
        return;
    LIB_OpenWebAddress(
        LIB_CloudPortalAddress(page, *client, LIB_GetSysPara(1).toString(), LIB_GetEnv(1).toString()));
}

namespace {

void tellUnopened(const QString &address)
{
    platform::showMessageBox(platform::MsgIcon::Warning,
        QStringLiteral("无法启动浏览器打开网页，请在浏览器中打开以下地址：\n") + address,
        QStringLiteral("提示"));
}

} // namespace

void LIB_OpenWebPage(const QUrl &url)
{
    // The hook and the message get the fully encoded text, while the desktop service gets the QUrl
    // itself.
    const QString address = url.toString(QUrl::FullyEncoded);
    if (!(webPageHook() ? webPageHook()(address) : QDesktopServices::openUrl(url)))
        tellUnopened(address);
}

void LIB_OpenWebAddress(const QString &address)
{
    // the desktop's opener, given the address as its one argument
    if (!(webPageHook() ? webPageHook()(address)
                        : QProcess::startDetached(QStringLiteral("xdg-open"), { address })))
        tellUnopened(address);
}

void LIB_SetWebPageHook(std::function<bool(const QString &)> hook)
{
    webPageHook() = std::move(hook);
}
