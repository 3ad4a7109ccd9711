/*
 * Keeps the login in force as global variables and moves it to and from a LoginState value as one
 * block. LIB_TakeLoginState overwrites the globals with a finished attempt, while LoginStateScope
 * does so only for its lifetime, from a snapshot it took first. mustChangePwd and the process and
 * session ids take no part in either copy.
 */
#include "foundation/LoginState.h"

QString g_strUserNo;
QString g_strUserPwd;
QString g_strStation;
int g_intTermMode = 0;
QString g_strLocation;
QString g_strBranchId;
QString g_strUserMail;
QString g_strUserTele;
QString g_strCatalogLevel;
bool g_blnSpecialRight = false;
DbResult g_varRight;
DbResult g_varUserLoca;
long g_lngProcessId = 0;
long g_lngSessionId = 0;
QString g_strSuperUser = QStringLiteral("SUPR");
bool g_blnOK = false;

LoginState LIB_CurrentLoginState()
{
    LoginState s;
    s.userNo = g_strUserNo;
    s.userPwd = g_strUserPwd;
    s.station = g_strStation;
    s.termMode = g_intTermMode;
    s.location = g_strLocation;
    // Marks the snapshot's branch as read, so that restoring it puts g_strBranchId back even when
    // that was empty.
    s.branchRead = true;
    s.branchId = g_strBranchId;
    s.mail = g_strUserMail;
    s.tele = g_strUserTele;
    s.catalogLevel = g_strCatalogLevel;
    s.specialRight = g_blnSpecialRight;
    s.right = g_varRight;
    s.userLoca = g_varUserLoca;
    return s;
}

void LIB_TakeLoginState(const LoginState &s)
{
    g_strUserNo = s.userNo;
    g_strUserPwd = s.userPwd;
    g_strStation = s.station;
    g_intTermMode = s.termMode;
    g_strLocation = s.location;
    if (s.branchRead)
        g_strBranchId = s.branchId;
    g_strUserMail = s.mail;
    g_strUserTele = s.tele;
    g_strCatalogLevel = s.catalogLevel;
    g_blnSpecialRight = s.specialRight;
    g_varRight = s.right;
    g_varUserLoca = s.userLoca;
}

LoginStateScope::LoginStateScope(const LoginState &state)
    : m_saved(LIB_CurrentLoginState())
{
    LIB_TakeLoginState(state);
}

LoginStateScope::~LoginStateScope()
{
    // Anything written to the copied globals during the scope is lost here, so nested scopes must
    // end in reverse order.
    LIB_TakeLoginState(m_saved);
}
