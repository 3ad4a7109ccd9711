#pragma once
// Logging a worker in at this station: the lock-out after wrong passwords, the check of
// the station against the worker's registered computers, the worker's rights and served
// locations; the password change; the station name and the words of the command line.
//
// A login attempt produces a LoginState of its own. It becomes the shared one only when
// the caller, after the rest of its checks (password rule, module right), hands it to
// LIB_TakeLoginState; a refused or abandoned attempt leaves the previous login in force.

#include "foundation/LoginState.h"
#include "foundation/PasswordRule.h"
#include "server/FirstWorker.h"

#include <QString>
#include <QStringList>

// What a login reads besides the worker's own rows: system parameters 70, 71, 73, 74 and
// 47, and the station.
struct LoginSettings
{
    int lockMinutes = 0; // 70: counting of wrong passwords is on from 1 minute
    int lockCount = 0; // 71: wrong passwords in a row that start a lock-out; 0 or less never
    PwdRule rule; // 73
    bool digestMode = false; // 74 = "1"
    bool branchMode = false; // 47 = "1"
    QString station; // upper-cased
    int termMode = 0; // 1 when the first command-line word is "-t"
};

// The settings from the system parameters, the command line and the computer.
LoginSettings LIB_LoginSettings();
// The terminal mode and station of a command line split by LIB_GetCmdArgs: terminal mode
// when the first word is exactly "-t"; the station is then the remote client's name, and
// otherwise (or when the session has no remote client) the computer's name.
void LIB_SetStation(LoginSettings &settings, const QStringList &words);

// 0 when the worker may log in: the new login state is then in `state` (not yet in
// force). -1 when refused or failed; every refusal has already been shown.
[[nodiscard]] int LIB_UserLoginWith(
    const LoginSettings &settings, const QString &userNo, const QString &password, LoginState &state);
// The same with LIB_LoginSettings(); the new login state is then LIB_NewLoginState().
[[nodiscard]] int LIB_UserLogin(const QString &userNo, const QString &password);
// The login state produced by the last LIB_UserLogin that returned 0.
const LoginState &LIB_NewLoginState();

// True when an accepted password has to be changed before the login may complete: the
// typed password breaks the password rule, or the worker's password was set to be
// changed at the next login (a generated first password).
bool LIB_PwdChangeDue(const QString &typedPassword, const LoginState &state);

// Stores a new password for the worker (the worker number is trimmed and upper-cased,
// the new password trimmed); True when stored. Refusals are shown; a failed statement is
// rolled back and left pending in the error state without a message.
[[nodiscard]] bool LIB_ChangePwd(const QString &userNo, const QString &newPwd, const QString &confirmPwd);
[[nodiscard]] bool LIB_ChangePwdWith(const PwdRule &rule, bool digestMode, const QString &userNo,
    const QString &newPwd, const QString &confirmPwd);

// The host name of this computer; empty when it cannot be had.
QString strGetComputerName();
// The name of the remote client of this session: the address in SSH_CLIENT (or
// SSH_CONNECTION), else the host part of REMOTEHOST; empty when the session has none.
// Also sets g_lngProcessId and g_lngSessionId.
QString strGetClientName();

// The words of the program's command line (the arguments after the program name):
// element 0 stays empty, elements 1..count hold the words; at most maxWords words.
QStringList LIB_GetCmdArgs(int maxWords = 10);
// The words of a given command line, split at blanks and tabs.
QStringList LIB_GetCmdArgsOf(const QString &commandLine, int maxWords = 10);

// The password made for the first worker when this process created the database: shown
// once on standard error, then forgotten. Where no recorder put it into its file before
// the worker's row committed, it is written to the file now. 0 when there was none or it
// was handed over, -1 when the file could not be written (the password has still been
// shown).
[[nodiscard]] int LIB_ReportFirstWorker();

// How a one-time password is shown to whoever hands it to the worker: the worker, the
// password and that it has to be changed at the first login, one line each.
QString LIB_OneTimePasswordText(const QString &workerNo, const QString &password);

// Makes a database that a connect creates keep its first worker's password in
// "first_login.txt" of the log folder, written before the worker's row commits and
// removed again when the row does not commit; a file that cannot be written leaves the
// database without the worker, and the connect fails.
void LIB_RecordFirstWorkerInFile();

// Writes the notice to "first_login.txt" in the folder, readable by its owner only. What
// stands at that name (an older file, or a link, which is not followed) is replaced.
// Returns the file's path; empty with the reason in `error` when it cannot be written.
QString LIB_WriteFirstLoginFile(
    const QString &folder, const server::FirstWorkerNotice &notice, QString *error);
// The folder of that file: the log folder (before the folder table is filled, LOG/ of
// the program folder).
QString LIB_FirstLoginFolder();
