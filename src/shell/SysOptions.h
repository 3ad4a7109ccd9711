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

// What became of the mail password when the options were stored.
enum class MailPasswordKept {
    Kept, // in the secret store (or removed from it, when empty)
    NoService, // no secret service runs, so it is kept nowhere
    Refused, // the running secret service did not take it
};

// Stores every key of the section from the option variables, in the order of the option
// table. The mail password goes to the secret store only; the other keys are stored
// whatever became of it.
[[nodiscard]] MailPasswordKept LIB_WriteSysOptions(QSettings &store);
// The name under which the secret store keeps the mail password.
extern const QString kMailPasswordSecret;

// The journal-contents address with the keys and no values, as the options dialog previews it.
QString LIB_CCCPreview(const QString &baseUrl, const QString &issnKey, const QString &yearKey,
    const QString &volKey, const QString &issueKey);
// The journal-contents address of an issue from the option variables, each value percent-encoded.
QString LIB_CCCAddress(const QString &issn, const QString &year, const QString &volume, const QString &issue);

// A display-range choice (0 all years, 1 from a year on, 2 a range) whose years are four
// characters long where the choice uses them.
bool LIB_DisplayRangeValid(int choice, const QString &fromNow, const QString &from, const QString &to);
