#pragma once
// The other module programs of the suite: the jump menu's table (from the settings), and
// finding a module already running for this user through a local socket named after the
// module's caption and the user, or else starting its program with a one-time ticket.

#include <QList>
#include <QString>

#include <functional>

class QLocalServer;
class QObject;
class QSettings;

struct ModuleEntry
{
    QString key; // the command key of the jump menu
    QString caption; // the menu caption
    QString moduleName; // ends the module's main-window caption
    QString program; // the program file, in the program folder
};

// Section "Modules" of the settings: an array of Key, Caption, Module and Program; entries
// without a key or a program are left out.
QList<ModuleEntry> LIB_ReadModuleTable(QSettings &settings);

// The local socket of a module's main window with that caption for the current user.
QString LIB_ModuleSocketName(const QString &caption);

// Listens on the socket of this program's own main window; every connection calls `raise`.
// Nullptr when the name cannot be taken.
QLocalServer *LIB_ListenAsModule(const QString &caption, QObject *parent, std::function<void()> raise);

enum class JumpResult {
    Raised, // a running copy was asked to come to the front
    Started, // the program was started with a ticket for the worker
    Missing, // the program file is not there (a message was shown)
    Failed, // no ticket could be stored or the program did not start (reported)
};
// Switches to a module: the caption is the module's main-window caption; the program
// folder holds its program. The worker is handed over with a one-time ticket, never the password.
JumpResult LIB_JumpToModule(
    const ModuleEntry &module, const QString &caption, const QString &programFolder, const QString &userNo);

// Tests see the program and its arguments instead of a start.
void LIB_SetProgramStartHook(std::function<bool(const QString &program, const QStringList &args)> hook);
