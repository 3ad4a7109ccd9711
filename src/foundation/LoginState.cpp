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
