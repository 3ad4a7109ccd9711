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
