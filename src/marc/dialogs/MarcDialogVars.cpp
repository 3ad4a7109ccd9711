/*
 * Defines the strings that worksheet editors and their dialogs exchange.
 */
#include "marc/dialogs/MarcDialogVars.h"

QString g_strFixTag;
QString g_strFixText;
QString g_strPinyin;
