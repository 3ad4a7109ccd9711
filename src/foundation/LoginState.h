#pragma once
// The login state shared by the whole client, replaced as a whole by each completed login.

#include "foundation/LibDb.h"

#include <QString>

extern QString g_strUserNo; // worker number (upper-cased, trimmed)
extern QString g_strUserPwd; // the stored password value (the digest in digest mode)
extern QString g_strStation; // station name
extern int g_intTermMode; // 1 when started with "-t"
extern QString g_strLocation; // location of this station for this worker
extern QString g_strBranchId; // branch of that location (branch mode only)
extern QString g_strUserMail;
extern QString g_strUserTele;
extern QString g_strCatalogLevel;
extern bool g_blnSpecialRight;
extern DbResult g_varRight; // one column modu_code: the worker's right codes
extern DbResult g_varUserLoca; // one column location: the locations the worker serves
extern long g_lngProcessId;
extern long g_lngSessionId;

// The super-user account name (a setting; "SUPR" unless configured otherwise).
extern QString g_strSuperUser;

extern bool g_blnOK; // outcome of the last login dialog: a login that completed

// What one login attempt produces before it becomes the shared state.
struct LoginState
{
    QString userNo, userPwd, station;
    int termMode = 0;
    QString location;
    bool branchRead = false; // the branch is taken over only when it was read
    QString branchId;
    QString mail, tele, catalogLevel;
    bool specialRight = false;
    DbResult right, userLoca;
    bool mustChangePwd = false; // the stored password is to be changed at this login
};

LoginState LIB_CurrentLoginState();
// Makes a completed login the shared one.
void LIB_TakeLoginState(const LoginState &state);

// Puts the given state in force for its lifetime and restores the previous one after,
// for checks and log rows that read the shared variables on behalf of an attempt that
// has not completed.
class LoginStateScope
{
public:
    explicit LoginStateScope(const LoginState &state);
    ~LoginStateScope();
    LoginStateScope(const LoginStateScope &) = delete;
    LoginStateScope &operator=(const LoginStateScope &) = delete;

private:
    LoginState m_saved;
};
