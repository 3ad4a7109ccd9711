/*
 * Defines the shared results of title searches and duplicate checks, with their values at
 * start-up.
 */
#include "foundation/QKBaseData.h"

bool g_blnSearchOK = false;
int g_intSearchAction = 0;
bool g_blnSearchOpt[3] = { false, false, false };
DbResult g_varSearchHits;
DbResult g_varSearchHits2;
DbResult g_varMarcDupHits;
MarcRecord g_udtFindMarc;
int g_intDupHits = 0;
QString g_strDupChecked = QStringLiteral("0");
