// The texts the storage windows make of an issue: its volume and issue text as the search
// shows it, the same with the user's volume and issue words as a store row takes it, and the
// name of its kind.

#include "storage/SnglStoreData.h"
#include "storage/StoreGrid.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace storetextstest {

TEST(StoreTexts, TheVolumeAndIssueOfASingleIssue)
{
    const struct
    {
        const char *joined, *shown;
    } cases[] = {
        { "3卷5期", "3卷5期" },
        { "卷5期", "5期" },
        { "3卷期", "3卷" },
        { "卷期", "期" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strSnglVolumeText(QString::fromUtf8(c.joined)), QString::fromUtf8(c.shown)) << c.joined;
}

TEST(StoreTexts, TheVolumeAndIssueWordsBeforeOrBehindTheNumbers)
{
    const struct
    {
        const char *text;
        int position;
        const char *result;
    } cases[] = {
        { "5卷3期", 0, "V.5N.3" },
        { "5卷3期", 1, "5V.3N." },
        { "5卷", 0, "V.5" },
        { "3期", 0, "N.3" },
        { "增刊", 0, "增刊" },
        { "5卷", 1, "5V." },
        { "5卷3期", 2, "5卷3期" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strStoreVolumeText(QString::fromUtf8(c.text), QStringLiteral("V."), QStringLiteral("N."), c.position),
            QString::fromUtf8(c.result))
            << c.text << " " << c.position;
}

TEST(StoreTexts, TheKindOfAnIssue)
{
    const struct
    {
        const char *code, *name;
    } cases[] = { { "0", "普通刊" }, { "1", "增刊" }, { "2", "副刊" }, { "3", "索引刊" }, { "4", "附件" },
        { "9", "合刊" }, { "7", "其他" }, { "", "其他" } };
    for (const auto &c : cases)
        EXPECT_EQ(strSnglKindName(QString::fromLatin1(c.code)), QString::fromUtf8(c.name)) << c.code;
}

} // namespace storetextstest
