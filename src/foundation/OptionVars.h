#pragma once
// The per-user options of the module, read once by the main window when it loads and
// changed afterwards only by the options dialog. The font options are in
// WindowHelpers.h.

#include <QString>

// Display ranges of four lists (0 catalogue tree, 1 order tree, 2 bind batches,
// 3 storage batches; element 4 unused): kind 0 all years, 1 from a start year on,
// 2 from a start year to an end year; the range texts are (list, 0 start / 1 end).
extern int g_intFilterType[5];
extern QString g_strFilterRange[5][2];
extern bool g_blnPrintTrans;
extern bool g_blnBindYear;
extern bool g_blnAutoProp;
extern bool g_blnAutoBarcode;
// The character code shown in place of the MARC subfield delimiter (31) by the editors.
extern int g_intSubIdRep;
extern QString g_strSmtpAddr;
extern QString g_strEmailAddr;
extern bool g_blnSmtpAuth;
extern QString g_strSmtpUser;
extern QString g_strSmtpPwd;
extern QString g_strCCCBaseUrl;
extern QString g_strCCCIssn;
extern QString g_strCCCYear;
extern QString g_strCCCVol;
extern QString g_strCCCIssue;
extern QString g_strCustomVol;
extern QString g_strCustomNo;
extern QString g_strPosition; // "0" the words stand in front of the numbers, "1" behind
extern QString g_strCarrierCode;
extern QString g_strDefLoca;
extern QString g_strDefFund;
