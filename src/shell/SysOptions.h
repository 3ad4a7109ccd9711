#pragma once
// The per-user system options: the keys of section "OptSysParam" of the per-user
// settings store, read into the option variables (OptionVars.h, the font options of
// WindowHelpers.h) once when the main window loads.

#include <QString>

class QSettings;

// The address of the outside journal-contents page used until the worker sets another.
extern const QString kDefaultCCCBaseUrl;

// Reads every key of the section, in the order of the option table, with its start-up
// default; a stored text that does not convert to its key's type gives the default too.
void LIB_ReadSysOptions(QSettings &store);

// The conversions of a stored text for the integer and truth-value keys.
int LIB_OptionInt(const QString &stored, int defaultValue);
bool LIB_OptionBool(const QString &stored, bool defaultValue);
