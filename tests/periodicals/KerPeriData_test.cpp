// The printed list's table and heading, and the reading of a level node's key.

#include "periodicals/KerPeriData.h"
#include "periodicals/frmKerPeriTree.h"
#include "printing/PrintTable.h"

#include <gtest/gtest.h>

namespace {

// The flag is read as a number, so " 1 " and "1.0" count as ordered just like "1". "11" begins
// with a one but is another number, and an empty or non-numeric flag falls to 未订.
TEST(KerPeriPrintTable, OnlyAFlagThatReadsAsTheNumberOneIsOrdered)
{
    const struct
    {
        const char *flag, *shown;
    } cases[] = { { "1", "已订" }, { " 1 ", "已订" }, { "1.0", "已订" }, { "0", "未订" }, { "", "未订" },
        { "11", "未订" }, { "x", "未订" } };
    QList<QStringList> rows;
    // A source row has eight fields and the printed table seven columns: field 0 is dropped, the
    // flag in field 1 becomes column 1 and the language in field 7 becomes column 7.
    for (const auto &c : cases)
        rows << QStringList { QString(), QString::fromLatin1(c.flag), QStringLiteral("刊"),
            QStringLiteral("issn"), QStringLiteral("社"), QStringLiteral("2024"), QStringLiteral("中国"),
            QStringLiteral("汉语") };
    LIB_FillKerPeriPrintTable(rows);
    ASSERT_EQ(g_lngPrintRows, int(std::size(cases)));
    ASSERT_EQ(g_lngPrintCols, 7);
    EXPECT_EQ(g_varPrintData.text(1, 0), "是否订购");
    EXPECT_EQ(g_varPrintData.text(7, 0), "语种");
    // Row 0 of the printed table holds the captions and is not counted in g_lngPrintRows, so case
    // r is found at row r + 1.
    for (int r = 0; r < int(std::size(cases)); ++r) {
        EXPECT_EQ(g_varPrintData.text(1, r + 1), QString::fromUtf8(cases[r].shown)) << cases[r].flag;
        EXPECT_EQ(g_varPrintData.text(7, r + 1), "汉语");
    }
    // The globals still hold seven rows from the call above, so an empty list has to reset the
    // count.
    LIB_FillKerPeriPrintTable({});
    EXPECT_EQ(g_lngPrintRows, 0);
}

TEST(KerPeriPrintInfo, AnEmptyYearOrLevelLeavesItsValueEmpty)
{
    EXPECT_EQ(LIB_KerPeriPrintInfo(QStringLiteral("2023"), QStringLiteral("核心期刊"),
                  QStringLiteral("2026-12-01"), QStringLiteral("T001")),
        QStringList({ "重要期刊订购清单", "订购年：2023年", "期刊等级：核心期刊", "", "",
            "制表日期：2026-12-01   制表人员：T001", "" }));
    // The suffix 年 goes away together with an empty year: the line reads 订购年： and not 订购年：年.
    const QStringList empty
        = LIB_KerPeriPrintInfo(QString(), QString(), QStringLiteral("d"), QStringLiteral("w"));
    EXPECT_EQ(empty[1], "订购年：");
    EXPECT_EQ(empty[2], "期刊等级：");
}

TEST(KerPeriTreeKeys, ALevelNodeGivesItsParentsYearAndTheKeysLastCharacter)
{
    const struct
    {
        const char *key, *parentTag;
        bool level;
        const char *year, *code;
    } cases[] = { { "LP20231", "2023", true, "2023", "1" }, { "LP2024A", "2024", true, "2024", "A" },
        { "P2023", "", false, "", "" }, { "L", "2023", false, "", "" } };
    // year and code are new for each key, so a key that is no level node must leave both empty.
    // "LP20231" under the tag "2023" gives year "2023" and code "1"; a lone "L" is refused even
    // though its parent has a year.
    for (const auto &c : cases) {
        QString year, code;
        EXPECT_EQ(frmKerPeriTree::blnLevelOfNode(
                      QString::fromLatin1(c.key), QString::fromLatin1(c.parentTag), year, code),
            c.level)
            << c.key;
        EXPECT_EQ(year, QString::fromLatin1(c.year)) << c.key;
        EXPECT_EQ(code, QString::fromLatin1(c.code)) << c.key;
    }
}

} // namespace
