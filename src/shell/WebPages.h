#pragma once
// The web pages the main window opens: the update page, the home page, the online manual
// and the cloud portal. The addresses are settings of the per-user store, section "Online".

#include <QString>
#include <QUrl>

#include <functional>

QUrl LIB_UpdatePageUrl();
QUrl LIB_HomePageUrl();
// The manual's login page for a worker; it carries the worker number and nothing secret.
QUrl LIB_OnlineManualUrl(const QString &serviceBase, const QString &userNo);
// The cloud portal's address for the library named by system parameter 1 and the server's
// date, as text: every byte of the name stays percent-encoded, letters too, which a QUrl
// would decode.
QString LIB_CloudPortalAddress(const QString &portalPage, const QString &clientText,
    const QString &libraryName, const QString &serverDate);
// Opens the portal; the client text that signs its address is the deployment's secret,
// kept in the secret store under kCloudClientSecret. Without it nothing opens.
void LIB_OpenCloud();
inline constexpr const char *kCloudClientSecret = "CloudClient";

// Opens an address in the desktop's browser, without waiting. When no browser can be
// started the user is told so and shown the address, to open it by hand.
void LIB_OpenWebPage(const QUrl &url);
// The same for an address whose text must reach the browser exactly as written.
void LIB_OpenWebAddress(const QString &address);
// Tests see the addresses, as text, instead of a browser opening; the hook answers whether
// a browser started.
void LIB_SetWebPageHook(std::function<bool(const QString &)> hook);
