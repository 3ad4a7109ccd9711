#include "foundation/PasswordRule.h"

#include "foundation/clsMD5Chi.h"

#include <gtest/gtest.h>

TEST(PasswordRule, ParsesFlagsAndLength)
{
    struct Case
    {
        const char *text;
        bool none, unreadable;
        int minLength;
    } cases[] = {
        { "", true, false, 0 },
        { "00000", true, false, 0 },
        { "00008", false, false, 8 },
        { "11118", false, false, 8 },
        { "111112", false, false, 12 },
        { "1111", false, true, 0 },
        { "1111x", false, true, 0 },
        { "abc", false, true, 0 },
    };
    for (const Case &c : cases) {
        const PwdRule r = LIB_ParsePwdRule(QString::fromUtf8(c.text));
        EXPECT_EQ(r.none, c.none) << c.text;
        EXPECT_EQ(r.unreadable, c.unreadable) << c.text;
        EXPECT_EQ(r.minLength, c.minLength) << c.text;
    }
}

TEST(PasswordRule, ChecksPasswordsAgainstTheRule)
{
    struct Case
    {
        const char *rule;
        const char *password;
        bool passes;
    } cases[] = {
        { "", "", true }, { "00000", "x", true }, { "11118", "Abcdef1!", true },
        { "11118", "abcdef1!", false }, // no upper-case letter
        { "11118", "ABCDEF1!", false }, // no lower-case letter
        { "11118", "Abcdef1中", true }, // a Chinese character is a symbol
        { "11118", "Abcde1!", false }, // seven characters
        { "11118", "Abcdefg!", false }, // no digit
        { "11118", "Abcdefg1", false }, // no symbol
        { "01008", "12345678", false }, // no letter
        { "01008", "1234567a", true }, { "00108", "abcdefgh", false }, { "00108", "abcdefg1", true },
        { "00018", " bcdefgh", true }, // a blank is a symbol and counts in the length
        { "00008", "1234567", false }, { "20008", "12345678", true }, // flags other than "1" require nothing
        { "1111", "Abcdef1!", false }, // unreadable rule fails everything
        { "10004", "\xc3\x80\xc3\xa9xyz", false }, // accented letters are symbols, no upper case
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            blnCheckPwdRuleWith(LIB_ParsePwdRule(QString::fromUtf8(c.rule)), QString::fromUtf8(c.password)),
            c.passes)
            << c.rule << " / " << c.password;
}

TEST(PasswordRule, RuleText)
{
    struct Case
    {
        const char *rule;
        const char *text;
    } cases[] = {
        { "", "" },
        { "00000", "" },
        { "11118", "长度不少于8位,包含大小写字母、数字、符号" },
        { "00108", "长度不少于8位,包含数字" },
        { "00008", "长度不少于8位" },
        { "20008", "长度不少于8位,包含" },
        { "01016", "长度不少于6位,包含字母、符号" },
        { "10106", "长度不少于6位,包含大小写、数字" },
        { "00116", "长度不少于6位,包含数字、符号" },
        { "000106", "长度不少于6位,包含符号" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(strPwdRuleTextWith(LIB_ParsePwdRule(QString::fromUtf8(c.rule))), QString::fromUtf8(c.text))
            << c.rule;
}

TEST(PasswordRule, RecognisesStoredDigests)
{
    EXPECT_TRUE(LIB_IsPwdDigest(LIB_Md5Text("x")));
    EXPECT_FALSE(LIB_IsPwdDigest(LIB_Md5Text("x").toLower()));
    EXPECT_FALSE(LIB_IsPwdDigest(LIB_Md5Text("x").left(31)));
    EXPECT_FALSE(LIB_IsPwdDigest(LIB_Md5Text("x").left(31) + "G"));
    EXPECT_FALSE(LIB_IsPwdDigest("secret"));
}

TEST(PasswordRule, ComparesTypedWithStored)
{
    const QString dUpper = LIB_Md5Text("SECRET");
    const QString dExact = LIB_Md5Text("Secret");
    struct Case
    {
        QString stored, typed;
        bool ruleSet, digestMode, accepted;
    } cases[] = {
        // plain mode without a rule: letter case does not matter
        { "Secret", "sEcReT", false, false, true },
        { "Secret", "secret ", false, false, false },
        // plain mode with a rule: exact text only
        { "Secret", "Secret", true, false, true },
        { "Secret", "secret", true, false, false },
        // digest mode without a rule: digest of the upper-cased password
        { dUpper, "secret", false, true, true },
        { dUpper, "SeCrEt", false, true, true },
        { dUpper, "other", false, true, false },
        // digest mode with a rule: digest of the password as typed
        { dExact, "Secret", true, true, true },
        { dExact, "secret", true, true, false },
        // the stored digest itself typed as the password no longer logs in
        { dUpper, dUpper, false, true, false },
        { dExact, dExact, true, true, false },
        { dUpper, dUpper.toLower(), false, true, false },
        // plain values from before digest mode still work
        { "Secret", "SECRET", false, true, true },
        { "Secret", "Secret", true, true, true },
        { "Secret", "secret", true, true, false },
        // an empty stored value accepts only an empty password, in either mode
        { "", "", false, false, true },
        { "", "", false, true, true },
        { "", "x", false, true, false },
        { "", LIB_Md5Text(""), false, true, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(LIB_PwdMatches(c.stored, c.typed, c.ruleSet, c.digestMode), c.accepted)
            << c.stored.toStdString() << " / " << c.typed.toStdString() << " rule " << c.ruleSet << " digest "
            << c.digestMode;
}

TEST(PasswordRule, StoredForm)
{
    EXPECT_EQ(LIB_PwdStoredForm("Secret", false, false), "Secret");
    EXPECT_EQ(LIB_PwdStoredForm("Secret", true, false), "Secret");
    EXPECT_EQ(LIB_PwdStoredForm("Secret", false, true), LIB_Md5Text("SECRET"));
    EXPECT_EQ(LIB_PwdStoredForm("Secret", true, true), LIB_Md5Text("Secret"));
}
