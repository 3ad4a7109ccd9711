/*
 * Defines the shared option variables with the values that hold until they are assigned: flags
 * off, texts empty, filters showing all years.
 */
#include "foundation/OptionVars.h"

int g_intFilterType[5] = {};
QString g_strFilterRange[5][2];
bool g_blnPrintTrans = false;
bool g_blnBindYear = false;
bool g_blnAutoProp = false;
bool g_blnAutoBarcode = false;
// The delimiter's own code, so by default nothing is shown in its place.
int g_intSubIdRep = 31;
QString g_strSmtpAddr;
QString g_strEmailAddr;
bool g_blnSmtpAuth = false;
QString g_strSmtpUser;
QString g_strSmtpPwd;
QString g_strCCCBaseUrl;
QString g_strCCCIssn;
QString g_strCCCYear;
QString g_strCCCVol;
QString g_strCCCIssue;
QString g_strCustomVol;
QString g_strCustomNo;
QString g_strPosition;
QString g_strCarrierCode;
QString g_strDefLoca;
QString g_strDefFund;
