#pragma once
// System parameters of sys_comm_para, read by number with the conversion the number calls for.

#include "foundation/LibDb.h"

#include <QVariant>

extern DbResult g_varSysPara;

// Loads the message table and the system parameters; 0, or -1 after reporting the error.
[[nodiscard]] int LIB_InitBaseData();

// The converted value of parameter `number`; empty text when the table is not loaded.
QVariant LIB_GetSysPara(int number);

// The conversion of a stored value for a parameter number (142 takes the value of 14).
QVariant LIB_ConvertSysPara(int number, const QString &stored);
