/*
 * Reads the database password from standard input, twice and without echo at a terminal or as a
 * single line from a pipe or file, and has LIB_WriteDbPassword store it.
 */
#include "PasswordSwitch.h"

#include "foundation/LibEnv.h"

#include <QString>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

bool readLine(std::string &line)
{
    if (!std::getline(std::cin, line))
        return false;
    // getline removes only the line feed, so input with CR LF line ends would leave a CR in the
    // password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// Reads one line from the terminal with echo off.
bool readHidden(const char *prompt, std::string &line)
{
    std::cerr << prompt << std::flush;
    termios old {};
    const bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool ok = readLine(line);
    if (tty) {
        // Restored even when reading failed, or the shell would be left without echo. The line
        // feed stands in for the Enter that was not shown.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        std::cerr << '\n';
    }
    return ok;
}

} // namespace

int runSetDbPassword()
{
    std::string password;
    if (isatty(STDIN_FILENO)) {
        std::string again;
        if (!readHidden("Database password: ", password) || !readHidden("Again: ", again)) {
            std::cerr << "No password read.\n";
            return 2;
        }
        if (password != again) {
            std::cerr << "The two entries differ; nothing was written.\n";
            return 2;
        }
    } else if (!readLine(password)) {
        std::cerr << "No password on standard input.\n";
        return 2;
    }
    // Status 1 means that writing failed; 2, above, that no password was obtained.
    QString error;
    if (LIB_WriteDbPassword(QString::fromStdString(password), error) < 0) {
        std::cerr << error.toStdString() << '\n';
        return 1;
    }
    std::cerr << "Password written to " << LIB_SettingsFilePath().toStdString() << '\n';
    return 0;
}
