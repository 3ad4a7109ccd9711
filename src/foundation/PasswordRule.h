#pragma once
// The library-wide password rule (system parameter 73) and the comparison of a
// typed password with the stored value. The *With forms take the rule text and
// modes as arguments; the others read the system parameters.

#include <QString>

// A rule text "FFFFn": four flags ("1" = required: both cases, a letter, a digit,
// a symbol) and the minimum length from the fifth character on.
struct PwdRule
{
    bool none = true; // empty or "00000"
    bool unreadable = false; // shorter than five characters or no number from the fifth on
    bool flags[4] = {};
    int minLength = 0;
    QString flagText; // the first four characters
};

PwdRule LIB_ParsePwdRule(const QString &ruleText);
// True when the password satisfies the rule; an unreadable rule fails every password.
bool blnCheckPwdRuleWith(const PwdRule &rule, const QString &password);
QString strPwdRuleTextWith(const PwdRule &rule);

// A stored value that is an MD5 text digest: 32 upper-case hexadecimal characters.
bool LIB_IsPwdDigest(const QString &stored);
// The value to store for a password: its digest (over the upper-cased form when no
// rule is set) in digest mode, else the text itself.
QString LIB_PwdStoredForm(const QString &password, bool ruleSet, bool digestMode);
// Whether the typed password logs in against the stored value. In digest mode a
// stored digest matches only the digest of the typed text, never the digest text
// itself; a stored plain text matches as in plain mode.
bool LIB_PwdMatches(const QString &stored, const QString &typed, bool ruleSet, bool digestMode);

// Reading system parameters 73 and 74.
PwdRule LIB_CurrentPwdRule();
bool LIB_PwdDigestMode();
// The rule check with an unreadable rule reported through the error reporter (and failed).
bool LIB_CheckPwdRuleShown(const PwdRule &rule, const QString &password);
bool blnCheckPwdRule(const QString &password);
QString strPwdRuleText();
