/*
 * Tests how texts in a settings store become the program's options. LIB_OptionInt and
 * LIB_OptionBool turn one text into a value and fall back on a given default when it cannot be
 * read. LIB_ReadSysOptions takes the keys of the group OptSysParam and writes the results into
 * global variables. As globals outlive a test, a read has to set an option even when its key is
 * absent, or the value of an earlier read would remain.
 */
#include "shell/SysOptions.h"

#include "foundation/OptionVars.h"
#include "foundation/WindowHelpers.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SysOptions, ConversionsOfStoredTexts)
{
    // The default 9 occurs in none of the stored texts, so a 9 means that the text was not taken
    // as an integer. The two conversions differ: True gives no integer, while 0 counts as false.
    // Blanks around a number are ignored.
    const struct
    {
        const char *stored;
        int asInt; // with default 9
        bool asBool; // with default true
    } cases[] = {
        { "7", 7, true },
        { " 0 ", 0, false },
        { "-3", -3, true },
        { "True", 9, true },
        { "false", 9, false },
        { "abc", 9, true },
        { "", 9, true },
        { "70000", 9, true }, // beyond a 16-bit integer
        { "1.5", 9, true },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LIB_OptionInt(QString::fromLatin1(c.stored), 9), c.asInt) << c.stored;
        EXPECT_EQ(LIB_OptionBool(QString::fromLatin1(c.stored), true), c.asBool) << c.stored;
    }
    // The same text with the other default, which shows that the true in the table came from the
    // default.
    EXPECT_FALSE(LIB_OptionBool(QStringLiteral("abc"), false));
}

TEST(SysOptions, ReadsStoredValuesAndDefaults)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    store.beginGroup(QStringLiteral("OptSysParam"));
    store.setValue(QStringLiteral("QK_ORDER_ITYPE"), QStringLiteral("2"));
    store.setValue(QStringLiteral("QK_ORDER_FROM"), QStringLiteral("2020"));
    store.setValue(QStringLiteral("QK_ORDER_TO"), QStringLiteral("2024"));
    store.setValue(QStringLiteral("QK_BIND_ITYPE"), QStringLiteral("abc"));
    store.setValue(QStringLiteral("QK_blnPrintTrans"), QStringLiteral("False"));
    store.setValue(QStringLiteral("QK_AUTOBARCODE"), QStringLiteral("True"));
    store.setValue(QStringLiteral("FontName"), QStringLiteral("宋体"));
    store.setValue(QStringLiteral("FontSize"), QStringLiteral("10.5"));
    store.setValue(QStringLiteral("FontBold"), QStringLiteral("True"));
    store.setValue(QStringLiteral("BM_SUBID_REP"), QStringLiteral("124"));
    store.setValue(QStringLiteral("QK_strCustomVol"), QStringLiteral(" 册 "));
    store.setValue(QStringLiteral("QK_strPosition"), QStringLiteral("0"));
    store.setValue(QStringLiteral("QK_strLoca"), QStringLiteral("01"));
    store.endGroup();
    // Values left from an earlier read must not survive a key that is not stored.
    g_strCCCIssn = QStringLiteral("stale");
    // Set to the opposite of its default, so that the check for true below passes only after a
    // real reset.
    g_blnBindYear = false;

    LIB_ReadSysOptions(store);

    // No key was stored for entry 0, so it has type 0 and an empty range; entry 1 comes from the
    // QK_ORDER keys.
    EXPECT_EQ(g_intFilterType[0], 0);
    EXPECT_TRUE(g_strFilterRange[0][0].isEmpty());
    EXPECT_EQ(g_intFilterType[1], 2);
    EXPECT_EQ(g_strFilterRange[1][0], QStringLiteral("2020"));
    EXPECT_EQ(g_strFilterRange[1][1], QStringLiteral("2024"));
    EXPECT_EQ(g_intFilterType[2], 0) << "a stored text that is no number gives the default";
    EXPECT_FALSE(g_blnPrintTrans);
    EXPECT_TRUE(g_blnBindYear);
    EXPECT_TRUE(g_blnAutoProp);
    EXPECT_TRUE(g_blnAutoBarcode);
    EXPECT_EQ(g_strFontName, QStringLiteral("宋体"));
    EXPECT_EQ(g_strFontSize, QStringLiteral("10.5"));
    EXPECT_TRUE(g_blnFontBold);
    EXPECT_EQ(g_intSubIdRep, 124);
    EXPECT_FALSE(g_blnSmtpAuth);
    EXPECT_TRUE(g_strSmtpPwd.isEmpty());
    EXPECT_EQ(g_strCCCBaseUrl, kDefaultCCCBaseUrl);
    EXPECT_EQ(g_strCCCIssn, QStringLiteral("issn"));
    EXPECT_EQ(g_strCCCYear, QStringLiteral("year"));
    EXPECT_EQ(g_strCCCVol, QStringLiteral("volume"));
    EXPECT_EQ(g_strCCCIssue, QStringLiteral("issue"));
    EXPECT_EQ(g_strCustomVol, QStringLiteral(" 册 ")) << "texts are taken as stored";
    EXPECT_EQ(g_strCustomNo, QStringLiteral("期"));
    EXPECT_EQ(g_strPosition, QStringLiteral("0"));
    // Stored as QK_strLoca: key and variable do not share a name here.
    EXPECT_EQ(g_strDefLoca, QStringLiteral("01"));
    EXPECT_TRUE(g_strDefFund.isEmpty());
    EXPECT_TRUE(g_strCarrierCode.isEmpty());
}

TEST(SysOptions, EmptyStoreGivesTheStartUpDefaults)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    // When the tests run in one process, the globals still hold values of the test before, such as
    // 宋体 and 124, and this read has to replace them.
    LIB_ReadSysOptions(store);
    EXPECT_EQ(g_strFontName, QStringLiteral("Fixedsys"));
    EXPECT_EQ(g_strFontSize, QStringLiteral("12"));
    EXPECT_FALSE(g_blnFontBold);
    EXPECT_EQ(g_intSubIdRep, 31);
    EXPECT_TRUE(g_blnPrintTrans && g_blnBindYear && g_blnAutoProp);
    EXPECT_FALSE(g_blnAutoBarcode);
    EXPECT_EQ(g_strPosition, QStringLiteral("1"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g_intFilterType[i], 0) << i;
}

} // namespace
