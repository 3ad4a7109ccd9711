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
// The cloud portal of the library named by system parameter 1, for the server's date.
QUrl LIB_CloudPortalUrl(const QString &portalPage, const QString &clientText, const QString &libraryName,
    const QString &serverDate);
void LIB_OpenCloud();

// Opens an address in the desktop's browser, without waiting; nothing is reported when it fails.
void LIB_OpenWebPage(const QUrl &url);
// Tests see the addresses instead of a browser opening.
void LIB_SetWebPageHook(std::function<void(const QUrl &)> hook);
