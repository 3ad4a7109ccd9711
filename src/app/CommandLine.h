#pragma once
// What the program's command line asks for, decided before any window or database is touched.

#include <QString>
#include <QStringList>

struct CommandLine
{
    enum class Action {
        Start, // the client, with an automatic login when `login` is not empty
        Help, // print the usage on standard output
        Version, // print the version on standard output
        SetDbPassword, // store the database password in the settings file
        Invalid, // print the usage on standard error, end with status 2
    };
    Action action = Action::Start;
    bool terminalMode = false; // "-t": the station is the remote client's name
    QString login; // "worker/password" for the automatic login
    bool ticket = false; // the login carries a one-time ticket from another module, not a password
};

// args: the words after the program name.
CommandLine parseCommandLine(const QStringList &args);

QString usageText(const QString &program);

// Status of a command line that is not understood.
inline constexpr int kUsageExitCode = 2;
