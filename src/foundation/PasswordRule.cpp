/*
 * Turns a password rule text into flags and a minimum length, tests and describes passwords by it,
 * and settles how a password is stored and compared. LIB_ParsePwdRule builds the PwdRule that the
 * check and the description take. Storing and matching both go through LIB_PwdStoredForm, so a
 * digest is made the same way on both sides as long as the same modes are passed. The modes come
 * in as arguments and no state is kept between calls.
 */
#include "foundation/PasswordRule.h"

#include "foundation/clsMD5Chi.h"

PwdRule LIB_ParsePwdRule(const QString &ruleText)
{
    PwdRule rule;
    if (ruleText.isEmpty() || ruleText == QLatin1String("00000"))
        return rule;
    rule.none = false;
    bool ok = false;
    // "101012" gives the flags "1010" and the length 12; "1010" alone is too short, so ok stays
    // false and the rule becomes unreadable.
    const int length = ruleText.size() >= 5 ? ruleText.mid(4).trimmed().toInt(&ok) : 0;
    if (!ok) {
        rule.unreadable = true;
        return rule;
    }
    rule.minLength = length;
    rule.flagText = ruleText.left(4);
    for (int i = 0; i < 4; ++i)
        rule.flags[i] = ruleText.at(i) == QLatin1Char('1');
    return rule;
}

bool blnCheckPwdRuleWith(const PwdRule &rule, const QString &password)
{
    if (rule.none)
        return true;
    if (rule.unreadable || password.size() < rule.minLength)
        return false;
    bool upper = false, lower = false, digit = false, symbol = false;
    for (QChar ch : password) {
        const char16_t c = ch.unicode();
        // Only ASCII letters and digits have classes of their own: a space, an accented letter or
        // a Chinese character counts as a symbol.
        if (c >= u'A' && c <= u'Z')
            upper = true;
        else if (c >= u'a' && c <= u'z')
            lower = true;
        else if (c >= u'0' && c <= u'9')
            digit = true;
        else
            symbol = true;
    }
    if (rule.flags[0] && !(upper && lower))
        return false;
    if (rule.flags[1] && !(upper || lower))
        return false;
    if (rule.flags[2] && !digit)
        return false;
    if (rule.flags[3] && !symbol)
        return false;
    return true;
}

QString strPwdRuleTextWith(const PwdRule &rule)
{
    if (rule.none || rule.unreadable)
        return QString();
    QString text = QStringLiteral("长度不少于") + QString::number(rule.minLength) + QStringLiteral("位");
    if (rule.flagText == QLatin1String("0000"))
        return text;
    text += QStringLiteral(",包含");
    if (rule.flags[0])
        text += QStringLiteral("大小写");
    if (rule.flags[1])
        text += QStringLiteral("字母");
    const bool wordBefore = rule.flags[0] || rule.flags[1];
    if (rule.flags[2])
        text += (wordBefore ? QStringLiteral("、") : QString()) + QStringLiteral("数字");
    if (rule.flags[3])
        text += (wordBefore || rule.flags[2] ? QStringLiteral("、") : QString()) + QStringLiteral("符号");
    return text;
}

bool LIB_IsPwdDigest(const QString &stored)
{
    if (stored.size() != 32)
        return false;
    for (QChar ch : stored) {
        const char16_t c = ch.unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

QString LIB_PwdStoredForm(const QString &password, bool ruleSet, bool digestMode)
{
    if (!digestMode)
        return password;
    // Without a rule "Abc" is digested as "ABC", so digest logins ignore case just as the plain
    // comparison does.
    return LIB_Md5Text(ruleSet ? password : password.toUpper());
}

bool LIB_PwdMatches(const QString &stored, const QString &typed, bool ruleSet, bool digestMode)
{
    if (digestMode && LIB_IsPwdDigest(stored))
        return stored == LIB_PwdStoredForm(typed, ruleSet, true);
    if (ruleSet)
        return stored == typed;
    return stored.toUpper() == typed.toUpper();
}
