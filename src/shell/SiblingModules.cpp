/*
 * Switches between the suite's programs. Each main window listens on a local socket whose name
 * follows from its caption and the user, and LIB_JumpToModule connects to that name to find a
 * running copy. If none answers, it starts the program with a login word as its single argument.
 * Both sides must therefore use exactly the same caption.
 */
#include "shell/SiblingModules.h"

#include "foundation/ErrorReport.h"
#include "foundation/LoginTicket.h"
#include "foundation/Messages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>

namespace {

// While this is empty, LIB_JumpToModule starts real processes.
std::function<bool(const QString &, const QStringList &)> &startHook()
{
    static std::function<bool(const QString &, const QStringList &)> hook;
    return hook;
}

QString currentUser()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QDir::home().dirName() : user;
}

} // namespace

QList<ModuleEntry> LIB_ReadModuleTable(QSettings &settings)
{
    QList<ModuleEntry> table;
    const int n = settings.beginReadArray(QStringLiteral("Modules"));
    for (int i = 0; i < n; ++i) {
        settings.setArrayIndex(i);
        ModuleEntry e { settings.value(QStringLiteral("Key")).toString().trimmed(),
            settings.value(QStringLiteral("Caption")).toString(),
            settings.value(QStringLiteral("Module")).toString(),
            settings.value(QStringLiteral("Program")).toString().trimmed() };
        if (!e.key.isEmpty() && !e.program.isEmpty())
            table << e;
    }
    settings.endArray();
    return table;
}

QString LIB_ModuleSocketName(const QString &caption)
{
    // The caption may hold any character; the socket's name holds only its digest.
    const QByteArray id
        = QCryptographicHash::hash((caption + u'\n' + currentUser()).toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("serials-module-") + QString::fromLatin1(id.toHex().left(24));
}

QLocalServer *LIB_ListenAsModule(const QString &caption, QObject *parent, std::function<void()> raise)
{
    auto *server = new QLocalServer(parent);
    // Must precede listen, which applies the access option when it creates the socket.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = LIB_ModuleSocketName(caption);
    if (!server->listen(name)) {
        // A socket left behind by a copy that ended without closing it.
        QLocalServer::removeServer(name);
        if (!server->listen(name)) {
            delete server;
            return nullptr;
        }
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server, raise] {
        // One signal may stand for several waiting connections, so the queue is drained. No data
        // is read: connecting is itself the request to come forward.
        while (QLocalSocket *s = server->nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            s->disconnectFromServer();
            raise();
        }
    });
    return server;
}

JumpResult LIB_JumpToModule(
    const ModuleEntry &module, const QString &caption, const QString &programFolder, const QString &userNo)
{
    QLocalSocket probe;
    probe.connectToServer(LIB_ModuleSocketName(caption));
    // Waits up to half a second, blocking the caller, before treating the module as not running.
    if (probe.waitForConnected(500)) {
        probe.disconnectFromServer();
        return JumpResult::Raised;
    }
    const QString program = QDir(programFolder).filePath(module.program);
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable()) {
        LIB_MsgBox(QStringLiteral("E找不到模块程序：") + QDir::toNativeSeparators(program));
        return JumpResult::Missing;
    }
    // The ticket is requested after the file check, so a missing program doesn't leave an unused
    // one behind.
    const QString word = LIB_TicketLoginWord(userNo);
    if (word.isEmpty()) {
        LIB_ShowError();
        return JumpResult::Failed;
    }
    const QStringList args { word };
    const bool started = startHook() ? startHook()(program, args) : QProcess::startDetached(program, args);
    if (!started) {
        LIB_MsgBox(QStringLiteral("E模块程序无法启动：") + QDir::toNativeSeparators(program));
        return JumpResult::Failed;
    }
    return JumpResult::Started;
}

void LIB_SetProgramStartHook(std::function<bool(const QString &, const QStringList &)> hook)
{
    startHook() = std::move(hook);
}
